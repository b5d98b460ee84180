/*
 * Supplies the XML operations of the abstract serialiser, with pugixml handles into one document
 * as nodes. The document starts with a declaration alone, is filled by the Add and Write methods
 * or replaced by LoadDocument, and goes out through SaveDocument. Numbers pass through WriteString
 * and ReadString, where attribute or child element is chosen. A missing entry reads as nullopt,
 * unlike one that is present but empty.
 */
#include "foundation/xml_serializer.h"

#include <sstream>

#include "foundation/json_writer.h"

namespace tavlo {

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }
QString FromUtf8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TXmlSerializer::TXmlSerializer(const TTypeInfo* rootType) : TAbstractSerializer(rootType) { NewDocument(); }

TXmlSerializer::~TXmlSerializer() = default;

void TXmlSerializer::NewDocument() {
  FXmlDocument.reset();
  pugi::xml_node declaration = FXmlDocument.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
}

// An existing root element is returned whatever its name; name counts only when a root has to be
// created. After a failed load the null handle makes lookups find nothing, as pugixml answers
// calls on it with empty results.
TXmlSerializer::TNode TXmlSerializer::GetRootNode(const QString& name) {
  if (FLoadFailed) return TNode();
  pugi::xml_node root = FXmlDocument.document_element();
  if (!root) root = FXmlDocument.append_child(Utf8(name).c_str());
  return root;
}

int TXmlSerializer::GetChildCount(TNode node) {
  int count = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) ++count;
  return count;
}

// Walks from the first child and counts as GetChildCount does, so 0 to count - 1 are the valid
// indexes; a higher one gives a null node.
TXmlSerializer::TNode TXmlSerializer::GetChildByIndex(TNode node, int index) {
  pugi::xml_node child = node.first_child();
  for (int i = 0; child && i < index; ++i) child = child.next_sibling();
  return child;
}

TXmlSerializer::TNode TXmlSerializer::FindChildNode(TNode node, const QString& name) {
  return node.child(Utf8(name).c_str());
}

TXmlSerializer::TNode TXmlSerializer::AddObjectNode(TNode parent, const QString& name) {
  return parent.append_child(Utf8(name).c_str());
}

TXmlSerializer::TNode TXmlSerializer::AddArrayNode(TNode parent, const QString& name) {
  return parent.append_child(Utf8(name).c_str());
}

// Appends without looking for an existing entry: writing a name twice gives two, and reading by
// name then finds the first.
void TXmlSerializer::WriteString(TNode node, const QString& name, bool isAttribute, const QString& value) {
  if (isAttribute) {
    node.append_attribute(Utf8(name).c_str()) = Utf8(value).c_str();
    return;
  }
  node.append_child(Utf8(name).c_str()).text().set(Utf8(value).c_str());
}

void TXmlSerializer::WriteInt64(TNode node, const QString& name, bool isAttribute, qint64 value) {
  WriteString(node, name, isAttribute, QString::number(value));
}

void TXmlSerializer::WriteFloat(TNode node, const QString& name, bool isAttribute, double value) {
  WriteString(node, name, isAttribute, FormatGeneralFloat(value));
}

std::optional<QString> TXmlSerializer::ReadString(TNode node, const QString& name, int index, bool isAttribute) {
  if (isAttribute) {
    pugi::xml_attribute a = node.attribute(Utf8(name).c_str());
    if (!a) return std::nullopt;
    return FromUtf8(a.value());
  }
  // Index -1 looks the child up by name; another index picks by position and ignores the name.
  pugi::xml_node child = index == -1 ? node.child(Utf8(name).c_str()) : GetChildByIndex(node, index);
  if (!child) return std::nullopt;
  return FromUtf8(child.text().get());
}

// Text that is no integer or is out of range reads as 0, not nullopt: " 12 " gives 12, "abc" gives
// 0.
std::optional<qint64> TXmlSerializer::ReadInt64(TNode node, const QString& name, int index, bool isAttribute) {
  const auto text = ReadString(node, name, index, isAttribute);
  if (!text) return std::nullopt;
  bool ok = false;
  const qint64 v = text->trimmed().toLongLong(&ok, 10);
  return ok ? v : 0;
}

std::optional<double> TXmlSerializer::ReadFloat(TNode node, const QString& name, int index, bool isAttribute) {
  const auto text = ReadString(node, name, index, isAttribute);
  if (!text) return std::nullopt;
  bool ok = false;
  const double v = text->trimmed().toDouble(&ok);
  // Malformed text raises an error here, where ReadInt64 falls back to 0.
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(*text));
  return v;
}

void TXmlSerializer::LoadDocument(const QByteArray& stream) {
  FXmlDocument.reset();
  const pugi::xml_parse_result result =
      FXmlDocument.load_buffer(stream.constData(), static_cast<size_t>(stream.size()),
                               pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
  // Well-formed input without a root element counts as failed too.
  FLoadFailed = !result || !FXmlDocument.document_element();
}

std::optional<QByteArray> TXmlSerializer::SaveDocument() {
  std::ostringstream out;
  FXmlDocument.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string text = out.str();
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tavlo
