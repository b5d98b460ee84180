/*
 * Tests the narrow bar of three tabs that switches the property panel's page. The fixture counts
 * two separate events: OnItemClick for a click on a tab, and OnChanged only when that click
 * selects another one. The drawing test renders the bar to an image and counts red pixels, so it
 * checks what is visible and not just the stored state. The last test follows the tabs' hints
 * through a language switch and back.
 */
#include "properties/prop_icon_navigate_bar.h"

#include <gtest/gtest.h>

#include <QTest>

#include "prefixed_language.h"
#include "toolkit/hint_manager.h"

namespace tavlo::test {
namespace {

using T = TFeskComPropPanelType;

class NavigateBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadEnglish());
    bar = std::make_unique<TFrame_PropIconNavigateBar>();
    bar->resize(25, 300);
    // The start tab is chosen before the handlers are attached, so both counters begin at zero in
    // any case.
    bar->SetPropType(T::PtProperty);
    bar->OnItemClick = [this](QObject*) { ++itemClicks; };
    bar->OnChanged = [this](QObject*) { ++changes; };
    bar->show();
  }

  // How many pixels of the bar's picture inside the rectangle are the selected red.
  int RedPixels(const QImage& picture, const QRect& area) const {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      // The left edge is held at 0 because a tab may begin outside the bar, where the picture has
      // no pixels to read.
      for (int x = qMax(0, area.left()); x <= area.right(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        // The icon red F95555 is 249, 85, 85 and passes. White fails on green and blue, black
        // fails on red, and an edge pixel blended half with white has a green of 170 and is not
        // counted.
        if (c.red() > 200 && c.green() < 140 && c.blue() < 140) ++count;
      }
    }
    return count;
  }

  std::unique_ptr<TFrame_PropIconNavigateBar> bar;
  int itemClicks = 0;
  int changes = 0;
};

TEST_F(NavigateBarTest, AClickOnTheSelectedTabRaisesOnlyTheItemClick) {
  QTest::mouseClick(bar->Rect_Property, Qt::LeftButton);
  EXPECT_EQ(itemClicks, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(bar->GetPropType(), T::PtProperty);

  QTest::mouseClick(bar->Rect_Interactive, Qt::LeftButton);
  EXPECT_EQ(itemClicks, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar->GetPropType(), T::PtInteraction);

  // Setting the page from outside raises neither.
  bar->SetPropType(T::PtLink);
  EXPECT_EQ(itemClicks, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar->GetPropType(), T::PtLink);
}

TEST_F(NavigateBarTest, OnlyTheSelectedTabShowsTheRedIconAndTheEdgeOpensBesideIt) {
  // Black lines on white surfaces leave the icon as the only source of red in the picture.
  bar->SetStrokeColor(0xFF000000);
  bar->SetFillColor(0xFFFFFFFF);
  bar->SetSelColor(0xFFFFFFFF);
  // The bar starts on the property tab, so this order makes each round select a different tab from
  // the one before.
  const std::pair<T, TPropNavTab*> cases[] = {
      {T::PtLink, bar->Rect_PageLink}, {T::PtInteraction, bar->Rect_Interactive}, {T::PtProperty, bar->Rect_Property}};
  for (const auto& [type, selected] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    bar->SetPropType(type);
    const QImage picture = bar->grab().toImage();
    for (TPropNavTab* tab : {bar->Rect_Property, bar->Rect_Interactive, bar->Rect_PageLink}) {
      const int red = RedPixels(picture, tab->geometry());
      if (tab == selected) {
        EXPECT_GT(red, 10) << tab->objectName().toStdString();
        EXPECT_TRUE(tab->BorderVisible());
      } else {
        EXPECT_EQ(red, 0) << tab->objectName().toStdString();
        EXPECT_FALSE(tab->BorderVisible());
      }
    }
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the row after
    // it. The upper line must stop right where the selected tab begins, and the lower one must
    // start right below it and reach the bar's last row.
    EXPECT_EQ(bar->Line_Start->geometry().bottom() + 1, selected->y());
    EXPECT_EQ(bar->Line_End->y(), selected->geometry().bottom() + 1);
    EXPECT_EQ(bar->Line_End->geometry().bottom(), bar->height() - 1);
  }
  // The red copies keep each pixel's opacity.
  const QImage normal = bar->Img_PageLink->Bitmaps().back().convertToFormat(QImage::Format_ARGB32);
  const QImage red = bar->Img_PageLink_Sel->Bitmaps().back().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(normal.size(), red.size());
  ASSERT_EQ(bar->Img_PageLink->Bitmaps().size(), bar->Img_PageLink_Sel->Bitmaps().size());
  int visible = 0;
  for (int y = 0; y < normal.height(); ++y) {
    for (int x = 0; x < normal.width(); ++x) {
      const QRgb n = normal.pixel(x, y);
      const QRgb r = red.pixel(x, y);
      ASSERT_EQ(qAlpha(r), qAlpha(n));
      // Colour is compared only where the pixel is fully opaque; for the others the equal opacity
      // checked above is enough.
      if (qAlpha(n) < 255) continue;
      ++visible;
      EXPECT_EQ(r, 0xFFF95555u);
    }
  }
  // Without an opaque pixel the loop would have compared no colours and passed for nothing.
  EXPECT_GT(visible, 0);
}

TEST_F(NavigateBarTest, ALanguageSwitchChangesTheThreeHints) {
  auto hints = [this] {
    QStringList out;
    for (QWidget* tab : {bar->Rect_Property, bar->Rect_Interactive, bar->Rect_PageLink})
      out << tab->property(kHintProperty).toString();
    return out;
  };
  EXPECT_EQ(hints(), (QStringList{QStringLiteral("Properties"), QStringLiteral("Interactions"),
                                  QStringLiteral("Page links")}));
  ASSERT_TRUE(SwitchToPrefixedLanguage());
  // The hints are kept and the language is switched back before comparing, so a mismatch does not
  // leave the next test in the wrong language.
  const QStringList switched = hints();
  ASSERT_TRUE(SwitchToEnglish());
  EXPECT_EQ(switched, (QStringList{QStringLiteral("FR Properties"), QStringLiteral("FR Interactions"),
                                   QStringLiteral("FR Page links")}));
  EXPECT_EQ(hints().front(), QStringLiteral("Properties"));
}

}  // namespace
}  // namespace tavlo::test
