/*
 * Checks how a page view moves its preview images from one page to the next, how the play helper
 * picks animation lengths, and how the selector shows and reports the animation kinds. The view
 * and helper tests make a manual timeline, start an animation, then advance virtual time to read
 * values at the moments that matter. The waiting play is the exception: it makes no manual
 * timeline and has to return by itself. The selector tests need no time at all.
 */
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QImage>
#include <QPainter>
#include <QPropertyAnimation>

#include "interactions/ani_selector.h"
#include "interactions/ani_util.h"
#include "interactions/page_view.h"
#include "support/manual_timeline.h"

namespace tavlo::test {
namespace {

using K = TFeskLinkAnimateType;

class PageTransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.SetBounds(0, 0, 375, 667);
    view.FOnAniFinished = [this](TPageView*) { ++finished; };
  }
  // The path, start and stop values an image's animation was given; empty
  // when it has none running.
  static QString Motion(TPreviewImg* img) {
    TFeskFloatAni* ani = img->Ani();
    if (ani == nullptr || ani->state() == QAbstractAnimation::Stopped) return QStringLiteral("still");
    return QStringLiteral("%1 %2 -> %3")
        .arg(QString::fromLatin1(ani->propertyName()))
        .arg(ani->startValue().toDouble())
        .arg(ani->endValue().toDouble());
  }

  // Declared before the view, so it is built first and destroyed after the view and its
  // animations.
  ManualTimeline timeline;
  TPageView view;
  int finished = 0;
};

TEST_F(PageTransitionsTest, EveryKindMovesTheImagesFromAndToItsValues) {
  struct Case {
    K kind;
    QString next;
    QString current;
  };
  // The offsets are the view's own size: 375 across, 667 down. A push moves both images by that
  // much, a slide only the next one, and a fade changes opacity alone.
  const QList<Case> cases = {
      {K::AmPushLeft, "PositionX 375 -> 0", "PositionX 0 -> -375"},
      {K::AmPushRight, "PositionX -375 -> 0", "PositionX 0 -> 375"},
      {K::AmPushUp, "PositionY 667 -> 0", "PositionY 0 -> -667"},
      {K::AmPushDown, "PositionY -667 -> 0", "PositionY 0 -> 667"},
      {K::AmSlideLeft, "PositionX 375 -> 0", "still"},
      {K::AmSlideRight, "PositionX -375 -> 0", "still"},
      {K::AmSlideUp, "PositionY 667 -> 0", "still"},
      {K::AmSlideDown, "PositionY -667 -> 0", "still"},
      {K::AmFade, "Opacity 0 -> 1", "Opacity 1 -> 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumToName(c.kind).toStdString());
    view.Clear();
    finished = 0;
    view.Skip(c.kind, 200, 0);
    EXPECT_EQ(Motion(view.NextImg()), c.next);
    EXPECT_EQ(Motion(view.CurrentImg()), c.current);
    timeline.Advance(100);
    if (c.current == "still") {
      EXPECT_DOUBLE_EQ(view.CurrentImg()->PositionX(), 0);
      EXPECT_DOUBLE_EQ(view.CurrentImg()->PositionY(), 0);
    }
    EXPECT_EQ(finished, 0);
    timeline.Advance(100);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(view.NextImg()->PositionX(), 0);
    EXPECT_DOUBLE_EQ(view.NextImg()->PositionY(), 0);
  }
}

TEST_F(PageTransitionsTest, KindsWithoutAnimationFinishBeforeSkipReturns) {
  for (K kind : {K::AmNone, K::AmIris}) {
    finished = 0;
    // No time is advanced after this call, so the count of 1 can only come from within it; the 280
    // ms go unused.
    view.Skip(kind, 280, 0);
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(PageTransitionsTest, ADelayWaitsExactlyThatLong) {
  view.Skip(K::AmSlideLeft, 100, 300);
  EXPECT_TRUE(view.IsDelaying());
  // The start falls at 300 ms, not at 299, and the 100 ms of motion end at 400.
  timeline.Advance(299);
  EXPECT_EQ(Motion(view.NextImg()), "still");
  timeline.Advance(1);
  EXPECT_EQ(Motion(view.NextImg()), "PositionX 375 -> 0");
  timeline.Advance(100);
  EXPECT_EQ(finished, 1);
  // Stop during a delay: nothing runs.
  view.Skip(K::AmSlideLeft, 100, 300);
  view.Stop();
  timeline.Advance(1000);
  EXPECT_EQ(finished, 1);
}

TEST_F(PageTransitionsTest, ASnapshotFillsTheImageFromItsTopLeftPart) {
  QImage snapshot(750, 1500, QImage::Format_ARGB32);
  snapshot.fill(Qt::red);
  QPainter painter(&snapshot);
  painter.fillRect(0, 1320, 750, 14, Qt::green);
  // The snapshot is twice as wide as the image, so 667 rows show 1334 of its 1500 and the blue
  // part falls outside. Squeezing the whole height in would instead put row 1349, a blue one, at
  // image row 600.
  painter.fillRect(0, 1334, 750, 166, Qt::blue);
  painter.end();
  TPreviewImg img;
  img.resize(375, 667);
  img.SetBitmap(snapshot);
  const QImage shown = img.grab().toImage();
  // grab() gives device pixels, so the coordinates below hold only at a pixel ratio of 1, which
  // this size confirms.
  ASSERT_EQ(shown.size(), QSize(375, 667));
  EXPECT_EQ(QColor(shown.pixel(100, 10)), QColor(Qt::red));
  EXPECT_EQ(QColor(shown.pixel(100, 600)), QColor(Qt::red));
  // Rows 1320..1333 of the snapshot are the image's last rows.
  EXPECT_EQ(QColor(shown.pixel(100, 663)), QColor(Qt::green));
}

class AniUtilTest : public ::testing::Test {
 protected:
  AniUtilTest() {
    current.setParent(&owner);
    target.setParent(&owner);
  }
  // The duration of the target's running animation of the property.
  int DurationOn(TAniControl& control, const char* property) {
    for (QObject* child : control.children()) {
      auto* ani = qobject_cast<QPropertyAnimation*>(child);
      if (ani != nullptr && ani->propertyName() == property && ani->state() != QAbstractAnimation::Stopped) {
        return ani->duration();
      }
    }
    return -1;
  }
  ManualTimeline timeline;
  // The controls are members and also children of this widget. Being declared first, it is
  // destroyed last, when the controls have already left it; otherwise it would delete objects that
  // are not on the heap.
  QWidget owner;
  TAniControl current;
  TAniControl target;
};

TEST_F(AniUtilTest, PlayStretchesVerticalKindsOnPortraitsAndFadesOnLargeControls) {
  struct Case {
    QSize size;
    K kind;
    const char* property;
    int ms;
  };
  // All rows ask for 200 ms. Up and down get 300 when the height is at least the width, a square
  // included. Fades go by area: 10000 keeps 200, 10100 gives 300, 250000 still 300 and 250500
  // gives 400.
  const QList<Case> cases = {
      {{375, 667}, K::AmPushUp, "PositionY", 300},  {{667, 375}, K::AmPushUp, "PositionY", 200},
      {{100, 100}, K::AmSlideDown, "PositionY", 300}, {{100, 100}, K::AmFade, "Opacity", 200},
      {{101, 100}, K::AmFade, "Opacity", 300},       {{500, 500}, K::AmFade, "Opacity", 300},
      {{500, 501}, K::AmFade, "Opacity", 400},       {{375, 667}, K::AmPushLeft, "PositionX", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width() * c.size.height());
    current.resize(c.size);
    target.resize(c.size);
    TAniUtil::Play(c.kind, &current, &target, false, 200);
    EXPECT_EQ(DurationOn(target, c.property), c.ms);
    timeline.Advance(1000);
  }
}

TEST(AniUtilWait, AWaitingPlayReturnsOnceItsAnimationEnded) {
  QWidget owner;
  TAniControl current(&owner);
  TAniControl target(&owner);
  current.resize(100, 50);
  target.resize(100, 50);
  TAniUtil::Play(K::AmSlideLeft, &current, &target, true, 30);
  EXPECT_DOUBLE_EQ(target.PositionX(), 0);
  EXPECT_EQ(target.findChildren<QPropertyAnimation*>().size(), 0);
}

TEST(AniSelector, AllKindsGiveTenTilesEndingWithNoneAndNoIris) {
  TAniSelector selector;
  selector.SetData(TAniSelector::kAllKinds);
  QStringList keys;
  for (TAniSelectorItem* item : selector.Items()) keys << item->PictureKey();
  EXPECT_EQ(keys, QStringList({"pushLeft", "pushRight", "pushUp", "pushDown", "left", "right", "up", "down",
                               "fade", "none"}));
  // The mask has one bit for each kind, at the kind's enum value: 1 is bit 0, AmNone, and the bit
  // of AmIris gives no tile.
  selector.SetData(1u << static_cast<int>(K::AmIris));
  EXPECT_TRUE(selector.Items().isEmpty());
  selector.SetData(1);
  ASSERT_EQ(selector.Items().size(), 1);
  EXPECT_EQ(selector.Items()[0]->AniType(), K::AmNone);
}

TEST(AniSelector, SelectingATileDeselectsTheOthersAndReportsIt) {
  TAniSelector selector;
  selector.SetData(TAniSelector::kAllKinds);
  QList<K> reported;
  selector.FOnItemSelectedChange = [&](TAniSelector*, TAniSelectorItem* item) { reported << item->AniType(); };
  selector.SetAniType(K::AmFade);
  // Choosing the selected kind again must not report: three calls, two reports.
  selector.SetAniType(K::AmFade);
  selector.SetAniType(K::AmPushUp);
  EXPECT_EQ(reported, QList<K>({K::AmFade, K::AmPushUp}));
  int selected = 0;
  for (TAniSelectorItem* item : selector.Items()) {
    if (item->Selected()) {
      ++selected;
      EXPECT_EQ(item->Fill(), TAniSelectorItem::kSelectedFill);
    } else {
      EXPECT_EQ(item->Fill(), TAniSelectorItem::kFill);
      EXPECT_EQ(item->TargetRect()->Fill(), TAniSelectorItem::kTargetFill);
    }
  }
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(selector.SelItem()->AniType(), K::AmPushUp);
  EXPECT_FALSE(selector.Items()[0]->PictureKey().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
