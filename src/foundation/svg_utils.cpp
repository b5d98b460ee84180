/*
 * Rewrites an SVG so that its root carries no size of its own and the output has no byte above
 * 0x7F. The text becomes a pugixml tree, the root loses three attributes, the XML declaration is
 * made to name US-ASCII, and the tree is saved as UTF-8. A last pass turns the characters beyond
 * ASCII in that output into references, and only this makes the declared encoding true.
 */
#include "foundation/svg_utils.h"

#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "foundation/errors.h"

namespace tavlo {

namespace {

// Every character beyond ASCII as a numeric character reference.
QByteArray ToAsciiReferences(const std::string& utf8) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(utf8.size()));
  const QString text = QString::fromStdString(utf8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t code = text.at(i).unicode();
    if (code < 0x80) {
      out.append(static_cast<char>(code));
      continue;
    }
    // XML allows no reference to a lone surrogate, so both halves must become one: D83D DE00
    // leaves as the single code 1F600.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    out.append("&#x").append(QByteArray::number(static_cast<uint>(code), 16).toUpper()).append(';');
  }
  return out;
}

}  // namespace

QByteArray StripSvgSizeAttributes(const QByteArray& svg) {
  if (svg.isEmpty()) return {};
  pugi::xml_document doc;
  // parse_default drops declarations, doctypes, comments and processing instructions; without the
  // added flags they would be lost from the saved text.
  const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype |
                           pugi::parse_comments | pugi::parse_pi;
  const pugi::xml_parse_result result =
      doc.load_buffer(svg.constData(), static_cast<size_t>(svg.size()), options);
  if (!result) {
    throw Exception(QStringLiteral("The SVG text is not readable: %1 at offset %2.")
                        .arg(QString::fromUtf8(result.description()))
                        .arg(result.offset));
  }
  if (pugi::xml_node root = doc.document_element()) {
    for (const char* name : {"width", "height", "viewBox"}) root.remove_attribute(name);
  }
  pugi::xml_node declaration = doc.first_child();
  if (declaration.type() != pugi::node_declaration) {
    declaration = doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
  }
  // The declaration's attributes have a fixed order: version, encoding, standalone.
  if (!declaration.attribute("encoding")) {
    if (pugi::xml_attribute version = declaration.attribute("version")) {
      declaration.insert_attribute_after("encoding", version);
    } else {
      declaration.prepend_attribute("encoding");
    }
  }
  declaration.attribute("encoding") = "US-ASCII";
  std::ostringstream stream;
  // The tree holds a declaration by now, so pugixml does not write a default one of its own.
  doc.save(stream, "", pugi::format_raw, pugi::encoding_utf8);
  return ToAsciiReferences(stream.str());
}

}  // namespace tavlo
