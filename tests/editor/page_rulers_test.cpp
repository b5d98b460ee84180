// The rulers' ticks and labels, their pixels, and guide lines on a real work
// container: conversions while scrolled, drags from the default buttons and
// drops outside the content.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>

#include "editor/guide_lines.h"
#include "editor/page_rulers.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "page_worker_test_support.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::PageWorkerHarness;
using test::ProjectParamsFor;

const TRulerTick* TickAt(const QList<TRulerTick>& ticks, double pos) {
  for (const TRulerTick& tick : ticks) {
    if (tick.Pos == pos) return &tick;
  }
  return nullptr;
}

QStringList Labels(const QList<TRulerTick>& ticks) {
  QStringList labels;
  for (const TRulerTick& tick : ticks) {
    if (!tick.Label.isEmpty()) labels << tick.Label;
  }
  return labels;
}

// -- ticks ---------------------------------------------------------------------

TEST(RulerTicksTest, PixelModeAtFullZoomMarksEveryTenHundredsLongAndLabelled) {
  // Origin at 50, a long scale: ticks 10 px apart.
  const auto ticks = RulerTicks(true, TFeskRulerMode::rmPixel, 1.0, 50, 10, 2000);
  struct Row {
    double pos;  // the page coordinate of the tick
    double from;
    TAlphaColor color;
    const char* label;
  } rows[] = {
      {0, 0, 0xFFFF461F, ""},      // the origin: long, its own colour, no label
      {10, 14.5, 0xFFB9B9B9, ""},  // short
      {50, 9.5, 0xFFB9B9B9, ""},   // middle
      {100, 0, 0xFFB9B9B9, "100"},
      {200, 0, 0xFFB9B9B9, "200"},
      {-50, 9.5, 0xFFB9B9B9, ""},  // before the origin, mirrored
      {-10, 14.5, 0xFFB9B9B9, ""},
  };
  for (const Row& row : rows) {
    const TRulerTick* tick = TickAt(ticks, 50 + row.pos - 0.5);
    ASSERT_NE(tick, nullptr) << row.pos;
    EXPECT_EQ(tick->From, row.from) << row.pos;
    EXPECT_EQ(tick->Color, row.color) << row.pos;
    EXPECT_EQ(tick->Label, QString::fromLatin1(row.label)) << row.pos;
  }
  // Backwards the ticks end before -step; the long one at -50 is no multiple of N.
  EXPECT_EQ(TickAt(ticks, -50 - 10 - 0.5), nullptr);
  EXPECT_EQ(Labels(ticks).mid(0, 3), QStringList({"100", "200", "300"}));
}

TEST(RulerTicksTest, AQuarterZoomLabelsEveryTwoHundredWithoutShortTicks) {
  const auto ticks = RulerTicks(true, TFeskRulerMode::rmPixel, 0.25, 0, 2.5, 400);
  for (const TRulerTick& tick : ticks) EXPECT_NE(tick.From, 14.5) << "no short ticks at " << tick.Pos;
  // Middle ticks every 50 page px (12.5 px) start at 9.5.
  const TRulerTick* middle = TickAt(ticks, 11.5);  // Round(12.5) = 12, halves to even
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->From, 9.5);
  const QStringList labels = Labels(ticks);
  ASSERT_GE(labels.size(), 3);
  EXPECT_EQ(labels.mid(0, 3), QStringList({"200", "400", "600"}));
}

TEST(RulerTicksTest, PercentModeOnAPage400WideCountsToAHundredAtTheRightEdge) {
  // Step S.width / 100 = 4; the scale is longer than the page.
  const auto ticks = RulerTicks(true, TFeskRulerMode::rmPercent, 1.0, 0, 4, 800);
  EXPECT_NE(TickAt(ticks, 4 - 0.5), nullptr);
  EXPECT_NE(TickAt(ticks, 8 - 0.5), nullptr);
  const QStringList labels = Labels(ticks);
  ASSERT_GE(labels.size(), 10);
  EXPECT_EQ(labels.mid(0, 10), QStringList({"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
  const TRulerTick* hundred = TickAt(ticks, 400 - 0.5);
  ASSERT_NE(hundred, nullptr);
  EXPECT_EQ(hundred->Label, QStringLiteral("100"));
}

TEST(RulerTicksTest, ATopLabelWithinTwoStepsOfTheEndIsLeftOutTheLeftRulerKeepsIt) {
  // The tick at 100 lies 15 px before the end: within two steps (20).
  const auto top = RulerTicks(true, TFeskRulerMode::rmPixel, 1.0, 0, 10, 115);
  ASSERT_NE(TickAt(top, 99.5), nullptr);
  EXPECT_TRUE(TickAt(top, 99.5)->Label.isEmpty());
  const auto left = RulerTicks(false, TFeskRulerMode::rmPixel, 1.0, 0, 10, 115);
  EXPECT_EQ(TickAt(left, 99.5)->Label, QStringLiteral("100"));
  // The left ruler's short ticks start at 15.
  EXPECT_EQ(TickAt(left, 9.5)->From, 15);
}

// -- rulers and guides on a work container --------------------------------------

class PageRulersTest : public ::testing::Test {
 protected:
  PageRulersTest() : harness(ProjectParamsFor(TFeskPlatform::MtWeb), QSize(800, 600)) {}
  void SetUp() override {
    Container().SetIsShowRuler(true);
    Container().SetIsShowGuideLines(true);
    test::DrainPostedEvents();
  }
  TFeskPageWorkContainer& Container() { return harness.Container(); }
  TFeskRulerManager* Rulers() { return Container().RulerManager(); }
  // Press, moves and release through the container's window, as delivered by
  // the window system.
  void Drag(QWidget* from, QPoint start, QList<QPoint> path) {
    QWindow* window = Container().windowHandle();
    QWidget* top = &Container();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from->mapTo(top, start));
    for (const QPoint& p : path) QTest::mouseMove(window, from->mapTo(top, p));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from->mapTo(top, path.isEmpty() ? start : path.back()));
    test::DrainPostedEvents();
  }

  PageWorkerHarness harness;
};

TEST_F(PageRulersTest, TheTopRulerShowsItsTicksLabelsAndFillInPixels) {
  const QPointF origin = Container().PageOriginInRuler();
  TRuler* ruler = Rulers()->HoriRuler();
  const QImage shot = ruler->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // A tick at p falls on the pixel column Round(p) - 1 of the scale.
  const auto column = [&](double pageX) {
    return ruler->Content()->x() + static_cast<int>(std::nearbyint(origin.x() + pageX)) - 1;
  };
  ASSERT_LT(column(110), shot.width());
  // The long tick at 100 runs across the ruler; the middle one at 50 from 9.5;
  // the short one at 10 from 14.5.
  EXPECT_EQ(shot.pixel(column(100), 1), 0xFFB9B9B9u);
  EXPECT_EQ(shot.pixel(column(50), 5), 0xFFFFFFFFu);
  EXPECT_EQ(shot.pixel(column(50), 12), 0xFFB9B9B9u);
  EXPECT_EQ(shot.pixel(column(10), 12), 0xFFFFFFFFu);
  EXPECT_EQ(shot.pixel(column(10), 16), 0xFFB9B9B9u);
  // The edge line is the last row; the label "100" is dark, right of its tick.
  EXPECT_EQ(shot.pixel(column(30), 19), 0xFFB9B9B9u);
  int dark = 0;
  for (int x = column(100) + 2; x < column(100) + 20; ++x) {
    for (int y = 0; y < 12; ++y) dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(dark, 3) << "the label is drawn";
  const QImage corner = Rulers()->RulerCorner()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(corner.pixel(10, 10), 0xFFE5E5E5u);
}

// Page offset to ruler and back is exact on a centred page while scrolled
// sideways; a vertical guide stored "120" comes back at another zoom.
TEST_F(PageRulersTest, AVerticalGuideAt120KeepsItsOffsetAcrossZoomAndSidewaysScrolling) {
  TFeskPageWorker& worker = harness.Worker();
  Container().LoadGuideLines({TGuideLineValue{true, false, 120}});
  ASSERT_EQ(Container().Buttons().size(), 1);
  TGuideLineButton* guide = Container().Buttons().front();
  EXPECT_EQ(guide->Center(), Container().OffsetToRulerValue(true, 120));
  EXPECT_EQ(Container().GuideLineOffsets().front().Value, 120.0f);
  for (float zoom : {2.0f, 0.5f, 1.5f}) {
    worker.SetScaleValue(zoom);
    Container().ScrollArea()->ReAlign(0, 0);
    Container().ScrollArea()->HoriScrollBar()->SetValue(Container().ScrollArea()->HoriScrollBar()->Max());
    test::DrainPostedEvents();
    const QPointF origin = Container().PageOriginInRuler();
    EXPECT_NEAR(guide->Center(), 120 * zoom + origin.x(), 0.5) << zoom;
    for (float offset : {0.0f, 37.0f, 120.0f, 1099.0f}) {
      EXPECT_EQ(Container().RulerValueToOffset(true, Container().OffsetToRulerValue(true, offset)), offset) << zoom;
    }
    EXPECT_EQ(Container().GuideLineOffsets().front().Value, 120.0f) << "stored as it was loaded";
    // Snapping reads it in content coordinates.
    ASSERT_EQ(Container().GuideLineList().size(), 1);
    EXPECT_NEAR(Container().GuideLineList().front().Value, 120, 1.0 / zoom) << zoom;
  }
}

// A default button moved 3 px makes no guide, 4 px one; a guide dropped back
// on the ruler goes; in percent mode no value label shows.
TEST_F(PageRulersTest, DefaultButtonsMakeAGuideAfterMoreThanThreePixels) {
  TGuideLineDefaultButton* button = Container().DefaultHoriButton();
  ASSERT_TRUE(button->isVisible());
  const QPoint centre = button->rect().center();
  Drag(button, centre, {centre + QPoint(3, 0), centre + QPoint(3, 3)});
  EXPECT_TRUE(Container().Buttons().isEmpty());
  // Moved 4 px right, then dragged into the page and released there.
  const QPoint inPage = button->mapFrom(&Container(), QPoint(300, 300));
  QList<QPoint> path = {centre + QPoint(4, 0), inPage};
  QWindow* window = Container().windowHandle();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, button->mapTo(&Container(), centre));
  for (const QPoint& p : path) QTest::mouseMove(window, button->mapTo(&Container(), p));
  // The label shows the distance while dragging, in pixel mode.
  EXPECT_TRUE(Container().GuideLineValueShower()->isVisible());
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, button->mapTo(&Container(), inPage));
  test::DrainPostedEvents();
  ASSERT_EQ(Container().Buttons().size(), 1);
  TGuideLineButton* guide = Container().Buttons().front();
  EXPECT_TRUE(guide->IsHori());
  EXPECT_FALSE(Container().GuideLineValueShower()->isVisible());
  const float expected = Container().RulerValueToOffset(true, guide->Center());
  EXPECT_EQ(guide->AbsoluteOffsetValue(), expected);

  // Percent mode: no label while dragging; dropped back on the ruler it goes.
  Rulers()->SetRulerMode(TFeskRulerMode::rmPercent);
  TGuideLine* line = guide->Line();
  const QPoint onLine(2, 100);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, line->mapTo(&Container(), onLine));
  const QPoint onRuler(10, 100);  // over the left ruler
  QTest::mouseMove(window, onRuler);
  EXPECT_FALSE(Container().GuideLineValueShower()->isVisible());
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onRuler);
  test::DrainPostedEvents();
  EXPECT_TRUE(Container().Buttons().isEmpty()) << "dropped on the ruler, the guide goes";
  EXPECT_TRUE(Container().GuideLineList().isEmpty());
}

}  // namespace
}  // namespace tavlo
