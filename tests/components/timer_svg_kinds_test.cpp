/*
 * Checks two component kinds, the timer and the SVG picture. The timer tests set an interval,
 * start the timer directly or through an interaction, and look at what it triggered: followed
 * links are collected in a list by the fixture's callback, and started interactions by a recording
 * manager. The SVG tests write small files into a temporary folder, hand over their paths and
 * sample pixels of the painted result. Both kinds are also copied through their XML and compared
 * as written text.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "components/basic/svg_kind.h"
#include "components/basic/timer_kind.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/range.h"
#include "shape_picture_test_support.h"
#include "foundation/app_folders.h"
#include "support/fake_interactive_manager.h"

namespace tavlo::test {
namespace {

class TimerAndSvg : public ShapePictureKindsTest {
 protected:
  TFeskTimer* MakeTimer(float interval) {
    auto* timer = new TFeskTimer(root, QStringLiteral("Timer"), &worker, -1);
    timer->AfterConstruction();
    TRange value(interval, 0, 100000, 100);
    timer->SetInterval(&value);
    // Stands in for page navigation: a followed link leaves just its target page's ID in the list.
    timer->SetOnTriggerLinkEvent([this](TFeskComponent*, __TFeskLink* link) { followed << link->TargetPageID(); });
    return timer;
  }
  TFeskSvg* MakeSvg() {
    return Create<TFeskSvg>(QStringLiteral("Svg"));
  }
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  QStringList followed;
  QTemporaryDir dir;
  RecordingInteractiveManager interactions;
};

// Timer.

TEST_F(TimerAndSvg, TimerWithIntervalZeroFiresAtOnceAndFollowsItsLink) {
  auto* timer = MakeTimer(0);
  // The component's first link gets the target.
  ASSERT_GE(timer->Links()->Count(), 1);
  timer->Links()->Items(0)->SetTargetPageID(QStringLiteral("PAGE-2"));
  timer->Start();
  // Checked straight after Start with no event loop run in between, so an interval of 0 has to
  // fire inside the call itself.
  EXPECT_EQ(followed, QStringList{"PAGE-2"});
  // With a link target to follow, no interaction is started.
  EXPECT_TRUE(interactions.starts.isEmpty());
}

TEST_F(TimerAndSvg, TimerWithoutTargetRunsItsLoadInteractionsAfterTheWait) {
  auto* timer = MakeTimer(100);
  TInteractiveEntry* entry = timer->InteractiveEntries()->Items(0);
  TFeskComponent* target = AddCom(root);
  entry->CreateNewTarget(QStringLiteral("atLoad"), target->ID(), true);
  timer->StartInteraction(QStringLiteral("atLoad"), entry, nullptr);
  // The event name is kept while the timer waits, because firing needs it to find the behaviours
  // to run.
  EXPECT_EQ(timer->TriggerEventType(), QStringLiteral("atLoad"));
  // Runs the event loop until the timer has fired. The limit of ten seconds is far above the 100
  // ms wait, so a slow machine does not fail the test.
  QTRY_VERIFY_WITH_TIMEOUT(!interactions.starts.isEmpty(), 10000);
  ASSERT_EQ(interactions.starts.size(), 1);
  EXPECT_EQ(interactions.starts[0].Source, timer);
  EXPECT_EQ(interactions.starts[0].Behaviour, entry->Data()->GetEvent(QStringLiteral("atLoad"))->Behaviours().Items(0));
  EXPECT_EQ(entry->Data()->GetEvent(QStringLiteral("atLoad"))->Behaviours().Items(0)->Targets().Items(0)->TargetCom(),
            target);
  EXPECT_TRUE(followed.isEmpty());
}

TEST_F(TimerAndSvg, TimerLeavingPreviewStops) {
  // Five seconds is long enough that the timer is still waiting when preview is switched off.
  auto* timer = MakeTimer(5000);
  timer->SetIsPreview(true);
  timer->Start();
  ASSERT_TRUE(timer->PlatformTimer()->isActive());
  timer->SetIsPreview(false);
  EXPECT_FALSE(timer->PlatformTimer()->isActive());
  EXPECT_TRUE(timer->TriggerEventType().isEmpty());
}

TEST_F(TimerAndSvg, TimerIgnoresEventsItDoesNotOfferAndKeepsItsFirstInterval) {
  auto* timer = MakeTimer(300);
  timer->StartInteraction(QStringLiteral("atClick"), timer->InteractiveEntries()->Items(0), nullptr);
  // The platform timer does not exist until a first start, and an event that is not offered does
  // not count as one.
  EXPECT_EQ(timer->PlatformTimer(), nullptr);
  EXPECT_TRUE(timer->TriggerEventType().isEmpty());

  // An entry without the event: the timer starts with no trigger type, so
  // firing follows only a link (there is none here).
  timer->StartInteraction(QStringLiteral("atLoad"), timer->InteractiveEntries()->Items(0), nullptr);
  ASSERT_NE(timer->PlatformTimer(), nullptr);
  EXPECT_TRUE(timer->TriggerEventType().isEmpty());
  EXPECT_EQ(timer->PlatformTimer()->interval(), 300);
  timer->Stop();
  TRange longer(5000, 0, 100000, 100);
  timer->SetInterval(&longer);
  timer->Start();
  // The platform timer was made with 300 at the first start and is used again, so the later 5000
  // does not reach it.
  EXPECT_EQ(timer->PlatformTimer()->interval(), 300);
  EXPECT_TRUE(timer->PlatformTimer()->isActive());
  timer->Stop();
  EXPECT_FALSE(timer->PlatformTimer()->isActive());
  EXPECT_TRUE(timer->TriggerEventType().isEmpty());
}

TEST_F(TimerAndSvg, TimerStoresItsIntervalAndOffersOnlyLoad) {
  auto* timer = MakeTimer(1000);
  // 1000 is the default and is left out of the XML; 2500 below is written.
  EXPECT_FALSE(timer->GetXmlNode().child("interval"));
  TRange value(2500, 0, 100000, 100);
  timer->SetInterval(&value);
  const pugi::xml_node node = timer->GetXmlNode();
  EXPECT_STREQ(node.child_value("interval"), "2500");
  auto* copy = MakeTimer(1000);
  copy->ComXMLToProperty(node);
  EXPECT_EQ(copy->Interval()->Value, 2500);
  // The two timers have different IDs, which would show in the written text, so the copy takes
  // over the original's.
  copy->ResetID(timer->ID());
  EXPECT_EQ(Written(*copy), Written(*timer));

  TEventRecoList events;
  timer->GetSourceEvents(events);
  ASSERT_EQ(events.Count(), 1);
  EXPECT_EQ(events.Items(0)->EventType, QStringLiteral("atLoad"));
  EXPECT_EQ(timer->EditMode(), TModeGroupEditMode::emReadonly);
  EXPECT_FALSE(timer->IsSupportSetAsTarget());
}

// SVG.

const QByteArray kOffsetSquare =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
    "<rect x=\"40\" y=\"40\" width=\"20\" height=\"20\" fill=\"#000000\"/></svg>";

TEST_F(TimerAndSvg, SvgSetURLIgnoresTheSamePathEmptyAndMissingFiles) {
  auto* svg = MakeSvg();
  const QString path = WriteFile(QStringLiteral("a.svg"), kOffsetSquare);
  svg->SetURL(path);
  EXPECT_EQ(svg->URL(), path);
  // After a valid path, the same path again, an empty one and a missing file each leave the URL as
  // it was.
  for (const QString& value : {path, QString(), dir.filePath(QStringLiteral("missing.svg"))}) {
    svg->SetURL(value);
    EXPECT_EQ(svg->URL(), path);
  }
}

// The drawing is fitted by what it paints, not by its view box. Fitted by the view box, the square
// would cover 24 to 36 of the 60 units, and the probes at 3 and 56 would stay white. Its black
// fill gives way to the component's red.
TEST_F(TimerAndSvg, SvgDrawingIsFittedToTheComponentAndTinted) {
  auto* svg = MakeSvg();
  svg->SetSize(QSizeF(60, 60));
  svg->SetColor(0xFFFF0000u);
  svg->SetURL(WriteFile(QStringLiteral("square.svg"), kOffsetSquare));
  const QImage image = PaintAlone(*svg, QStringLiteral("svg_tinted.png"));
  ASSERT_NE(svg->SvgImage(), nullptr);
  EXPECT_FALSE(svg->IsBadSVG());
  // The 20 x 20 square fills the whole component in the component colour.
  for (QPoint p : {QPoint(3, 3), QPoint(30, 30), QPoint(56, 56)}) {
    EXPECT_EQ(image.pixel(p), 0xFFFF0000u) << p.x() << "," << p.y();
  }
  // Taken before the copy is made and compared at the end, once the copy has the same ID.
  const std::string written = Written(*svg);
  auto* copy = MakeSvg();
  copy->ComXMLToProperty(svg->GetXmlNode());
  EXPECT_EQ(copy->URL(), svg->URL());
  copy->ResetID(svg->ID());
  EXPECT_EQ(Written(*copy), written);
}

TEST_F(TimerAndSvg, BrokenSvgShowsTheRedCaptionBox) {
  auto* svg = MakeSvg();
  svg->SetSize(QSizeF(150, 150));
  svg->SetCaption(QStringLiteral("Logo"));
  // The file exists, so the path is accepted. The markup breaks off in the middle of a tag, and
  // the fault shows up when the component is painted.
  svg->SetURL(WriteFile(QStringLiteral("broken.svg"), "<svg><rect"));
  const QImage image = PaintAlone(*svg, QStringLiteral("svg_broken.png"));
  EXPECT_TRUE(svg->IsBadSVG());
  EXPECT_EQ(svg->SvgImage(), nullptr);
  // The caption box sits in the middle; its corner area is red.
  bool red = false;
  // Scans two rows over a stretch of the box, since the caption's glyphs may cover some of the
  // pixels.
  for (int x = 60; x < 90 && !red; ++x) red = image.pixel(x, 66) == 0xFFFF0000u || image.pixel(x, 70) == 0xFFFF0000u;
  EXPECT_TRUE(red);
  // Well above the caption box the component leaves the white ground unpainted.
  EXPECT_EQ(image.pixel(75, 20), 0xFFFFFFFFu);
}

TEST_F(TimerAndSvg, SvgSourceURLCopiesOnlySvgFiles) {
  auto* svg = MakeSvg();
  // The suffix decides, and a png leaves the URL empty. The next call shows that upper case .SVG
  // is accepted and that the copy gets a lower case suffix.
  svg->SetSourceURL(WriteFile(QStringLiteral("x.png"), "not a picture"));
  EXPECT_TRUE(svg->URL().isEmpty());
  svg->SetSourceURL(WriteFile(QStringLiteral("x.SVG"), kOffsetSquare));
  EXPECT_TRUE(svg->URL().startsWith(GetTempPath()));
  EXPECT_TRUE(svg->URL().endsWith(QStringLiteral(".svg")));
  QFile copy(svg->URL());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  // The copy in the temporary folder must match the source byte for byte.
  EXPECT_EQ(copy.readAll(), kOffsetSquare);
}

}  // namespace
}  // namespace tavlo::test
