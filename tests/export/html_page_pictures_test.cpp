/*
 * Draws a small phone project into page pictures and checks the PNG bytes at one and two times the
 * page size, the colour where a shape lies, and the list of link areas. The pages are built first
 * and one is opened in phoneWorker; DrawHtmlPagePictures then gets pairs of a page ID and the name
 * its picture carries. The pictures come back in the order of the pairs.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "export/export_html.h"
#include "core/page_links.h"
#include "export_fixture.h"

namespace tavlo::test {
namespace {

using HtmlPagePictures = PhoneExportTest;

TEST_F(HtmlPagePictures, EachPageIsDrawnAtBothScalesWithItsLinkedComponentsPlaced) {
  TFeskPage* second = AddPhonePage(QStringLiteral("Second"));
  // Builds a control with one page link. %4 and %5 serve twice, so the link area covers the whole
  // component. The colour 4280444620 is 0xFF2266CC, which the pixel checks look for.
  const auto linked = [](const char* AID, QRect ARect, const QString& ATarget) {
    return QStringLiteral("<control controlID=\"%1\" controlTypeID=\"Shape\" x=\"%2\" y=\"%3\" w=\"%4\" h=\"%5\">"
                          "<color>4280444620</color><links eventType=\"AtClick\">"
                          "<link targetPageID=\"%6\" linkType=\"ltPageLink\" title=\"\">"
                          "<area shape=\"0\" alt=\"\" ID=\"{%1}\" coords=\"(0,0,%4,%5)\"/></link></links></control>")
        .arg(QLatin1String(AID))
        .arg(ARect.x())
        .arg(ARect.y())
        .arg(ARect.width())
        .arg(ARect.height())
        .arg(ATarget);
  };
  // The second page is made before this one because the GO link needs its ID. NO has no link, so
  // it must not appear in Links.
  TFeskPage* first = AddPhonePage(
      QStringLiteral("First"), QSize(375, 667), nullptr,
      linked("GO", QRect(60, 200, 240, 120), second->ID()) + linked("BK", QRect(10, 500, 50, 40), kLinkCommandBack) +
          QStringLiteral(R"x(<control controlID="NO" controlTypeID="Shape" x="10" y="600" w="50" h="40"/>)x"));
  ASSERT_TRUE(phoneWorker.LoadPage(second, false, true));

  const QList<THtmlPagePicture> pictures = DrawHtmlPagePictures(
      &phoneWorker, phone.get(), {{first->ID(), QStringLiteral("P-1")}, {QStringLiteral("missing"), QStringLiteral("X")},
                                  {second->ID(), QStringLiteral("P-2")}});
  ASSERT_EQ(pictures.size(), 2) << "a page that is not found gets no picture";
  EXPECT_EQ(phoneWorker.GetCurrentPage(), second) << "the page that was open comes back";
  const THtmlPagePicture& one = pictures.first();
  EXPECT_EQ(one.PageID, QStringLiteral("P-1"));
  EXPECT_EQ(one.Size, QSize(375, 667));
  const QImage single = QImage::fromData(one.Png1x, "PNG");
  const QImage twice = QImage::fromData(one.Png2x, "PNG");
  EXPECT_EQ(single.size(), QSize(375, 667));
  EXPECT_EQ(twice.size(), QSize(750, 1334));
  // (180, 260) is the middle of GO: 60 + 240 / 2 and 200 + 120 / 2. The 2x picture doubles both.
  EXPECT_EQ(single.pixel(180, 260), qRgb(0x22, 0x66, 0xCC)) << "the shape drawn where it lies";
  EXPECT_EQ(twice.pixel(360, 520), qRgb(0x22, 0x66, 0xCC));
  ASSERT_EQ(one.Links.size(), 2) << "only components with page links";
  EXPECT_EQ(one.Links.at(0).Rect, QRectF(60, 200, 240, 120));
  EXPECT_EQ(one.Links.at(0).Target, second->ID());
  EXPECT_EQ(one.Links.at(1).Rect, QRectF(10, 500, 50, 40));
  EXPECT_EQ(one.Links.at(1).Target, QStringLiteral("command:back"));
  EXPECT_TRUE(pictures.at(1).Links.isEmpty());
}

}  // namespace
}  // namespace tavlo::test
