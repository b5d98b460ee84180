/*
 * Runs small SVG texts through StripSvgSizeAttributes and checks the result both as raw bytes and
 * as a document parsed again. The byte checks cover the XML declaration and the ASCII-only output,
 * while the parsed checks cover attributes and text. One case also draws the output with
 * QSvgRenderer, so a result that is valid XML but unreadable as SVG fails too.
 */
#include "foundation/svg_utils.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "foundation/errors.h"

namespace tavlo {
namespace {

void Parse(pugi::xml_document& doc, const QByteArray& text) {
  EXPECT_TRUE(doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default | pugi::parse_declaration));
}

TEST(SvgUtils, StripsOnlyTheRootSizeAttributes) {
  // The nested svg and the rect carry size attributes of their own, so a removal that reached
  // below the root would fail the later "0 0 5 5" and "20" checks.
  const QByteArray svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"red\">"
      "<svg width=\"5\" height=\"5\" viewBox=\"0 0 5 5\"/><rect x=\"2\" y=\"2\" width=\"20\" height=\"20\"/></svg>";
  const QByteArray out = StripSvgSizeAttributes(svg);
  pugi::xml_document doc;
  Parse(doc, out);
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "svg");
  for (const char* gone : {"width", "height", "viewBox"}) EXPECT_FALSE(root.attribute(gone)) << gone;
  EXPECT_STREQ(root.attribute("fill").value(), "red");
  EXPECT_STREQ(root.child("svg").attribute("viewBox").value(), "0 0 5 5");
  EXPECT_STREQ(root.child("rect").attribute("width").value(), "20");
  EXPECT_TRUE(out.startsWith("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>")) << out.constData();
}

TEST(SvgUtils, WritesAsciiThatDrawsTheSameAndKeepsTheDeclarationOrder) {
  const QByteArray svg =
      "<?xml version=\"1.0\" standalone=\"no\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
      "<title>Glyph \xE2\x98\x85 \xF0\x9F\x99\x82</title><rect width=\"10\" height=\"5\" fill=\"#0000FF\"/></svg>";
  const QByteArray out = StripSvgSizeAttributes(svg);
  // Plain char may be signed, in which case a byte such as 0xE2 would be negative and pass the
  // comparison without the cast.
  for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << out.constData();
  EXPECT_TRUE(out.contains("&#x2605;")) << out.constData();
  // This character lies above U+FFFF, so it must become one reference, not one for each UTF-16
  // surrogate.
  EXPECT_TRUE(out.contains("&#x1F642;")) << out.constData();
  // XML fixes the order version, encoding, standalone, so the added encoding has to go between the
  // two that were there.
  EXPECT_TRUE(out.startsWith("<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"no\"?>")) << out.constData();
  pugi::xml_document doc;
  Parse(doc, out);
  EXPECT_EQ(QString::fromUtf8(doc.document_element().child("title").text().get()),
            QString::fromUtf8("Glyph \xE2\x98\x85 \xF0\x9F\x99\x82"));

  // The declared encoding is one the SVG renderer reads.
  QSvgRenderer renderer(out);
  ASSERT_TRUE(renderer.isValid());
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  // The rect starts at the origin, so its blue replaces the white fill in this corner once the
  // output really draws.
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(SvgUtils, EmptyInputGivesEmptyOutputAndBrokenInputRaises) {
  EXPECT_TRUE(StripSvgSizeAttributes(QByteArray()).isEmpty());
  EXPECT_THROW(StripSvgSizeAttributes("<svg><g></svg>"), Exception);
  EXPECT_THROW(StripSvgSizeAttributes("not xml at all <"), Exception);
}

}  // namespace
}  // namespace tavlo
