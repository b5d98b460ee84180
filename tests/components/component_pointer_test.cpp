/*
 * Drives components with synthetic mouse input sent to a real graphics view and checks what they
 * start, follow, select or display. Two clocks are in play: tick differences come from a counter
 * that the tests advance by hand, while timers and delayed links run on the Qt event loop in real
 * time. Scene points are mapped to viewport pixels before each press or release. Effects are then
 * read back from a recording interaction manager, a fake page worker or the component itself. Most
 * tests first build components, then switch them to preview.
 */
#include <QGraphicsView>
#include <QTest>
#include <QTimer>

#include "components/basic/basic_kinds.h"
#include "components/basic/button_kinds.h"
#include "core/component_state.h"
#include "factory_test_support.h"
#include "platform/tick_count.h"
#include "support/fake_interactive_manager.h"

namespace tavlo::test {
namespace {

// Pointer input through a view on the page's scene, with the tick count
// under the test's control.
class ComponentPointerTest : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    // The basic kinds must be registered before a test asks the factory for one by name, as the
    // radio button test does.
    RegisterBasicKinds(FeskFactory());
  }
  void SetUp() override {
    KindsTest::SetUp();
    // The installed lambda reads the fixture's counter through this, so it must not outlive the
    // fixture. The source it replaces is kept for TearDown to put back.
    previousTicks = platform::SetTickSource([this] { return now; });
    root->SetIsEditing(true);
    worker.activeGroup = root;
    view.setScene(&scene);
    view.setSceneRect(0, 0, 375, 667);
    // The view is larger than the 375 by 667 scene rectangle, so the whole page fits without
    // scrolling, but scene and viewport coordinates differ.
    view.resize(420, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  void TearDown() override {
    platform::SetTickSource(previousTicks);
    KindsTest::TearDown();
  }

  // A component at (50, 50) whose entry starts a behaviour titled by the
  // event for each of the events.
  TFeskComponent* Interactive(TFeskGroup* parent, const QStringList& events) {
    TFeskComponent* com = AddCom(parent, QRectF(50, 50, 100, 40));
    TInteractiveEntry* entry = com->InteractiveEntries()->Items(0);
    // The area spans the whole component, so a press at scene (60, 60), which is local (10, 10),
    // falls inside it.
    entry->Area().Coords = com->LocalRect();
    // The title repeats the event name, which lets Titles() show which events started something
    // and in what order. An empty list leaves the entry with an area but no targets.
    for (const QString& event : events) entry->CreateNewTarget(event, com->ID(), true).Behaviour->Title = event;
    return com;
  }
  static void LinkTo(TFeskComponent* com, const QString& page) {
    __TFeskLink* link = com->Links()->Items(0);
    link->Area().Coords = com->LocalRect();
    link->SetTargetPageID(page);
  }
  void Preview(TFeskPlatform platform, const QList<TFeskComponent*>& coms) {
    // The worker gets its platform and preview flag before any component enters preview, so
    // whatever a component reads from it on entry is already in place.
    worker.platform = platform;
    worker.isPreview = true;
    for (TFeskComponent* com : coms) com->SetIsPreview(true);
  }
  QPoint At(QPointF scenePoint) { return view.mapFromScene(scenePoint); }
  void Press(QPointF p) { QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(p)); }
  void Release(QPointF p) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(p)); }
  void Click(QPointF p) {
    Press(p);
    Release(p);
  }

  // Moves only when a test adds to it, so a press and release with no addition between them carry
  // the same tick.
  quint32 now = 1000;
  platform::TickSource previousTicks;
  QGraphicsView view;
  RecordingInteractiveManager interactions;
};

TEST_F(ComponentPointerTest, OnAWebPageTwoReleasesInsideTheWindowMakeOneDoubleClick) {
  struct Case {
    quint32 gap;
    QStringList started;
  };
  // Each release starts atClick, and a second release 200 ticks after the first also starts
  // atDoubleClick. A gap of 120 is too short and one of 450 too long, so those cases give two
  // plain clicks.
  const QList<Case> cases = {
      {200, {"atClick", "atClick", "atDoubleClick"}},
      {120, {"atClick", "atClick"}},
      {450, {"atClick", "atClick"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    TFeskComponent* com = Interactive(root, {"atClick", "atDoubleClick"});
    Preview(TFeskPlatform::MtWeb, {com});
    interactions.starts.clear();
    Click(QPointF(60, 60));
    // Click does not move the counter, so this gap is exactly the distance between the two
    // releases.
    now += c.gap;
    Click(QPointF(60, 60));
    EXPECT_EQ(interactions.Titles(), c.started);
    for (const auto& start : interactions.starts) EXPECT_EQ(start.Source, com);
    // The next case puts its component at the same spot, so this one has to go or the two would be
    // stacked under the pointer.
    delete com;
  }
}

TEST_F(ComponentPointerTest, OnAPhonePageALongPressStartsAndAShortOneClicks) {
  TFeskComponent* com = Interactive(root, {"atClick", "atLongPress"});
  Preview(TFeskPlatform::MtMobile, {com});

  Press(QPointF(60, 60));
  ASSERT_NE(com->LongPressTimer(), nullptr);
  // Waiting spins the event loop until the real timer fires. The counter stands still meanwhile,
  // so it is advanced by hand before the release to make the hold 900 ticks long.
  QTRY_VERIFY_WITH_TIMEOUT(!interactions.starts.isEmpty(), 20000);
  now += 900;
  Release(QPointF(60, 60));
  // The release after a long press must not add an atClick to the list.
  EXPECT_EQ(interactions.Titles(), QStringList({"atLongPress"}));

  interactions.starts.clear();
  // Puts the second press well away from the first release in ticks, so the two are not close
  // neighbours in time.
  now += 5000;
  Press(QPointF(60, 60));
  now += 300;
  // A fresh wait, so that however slow this machine is the release comes first.
  com->LongPressTimer()->start();
  Release(QPointF(60, 60));
  EXPECT_EQ(interactions.Titles(), QStringList({"atClick"}));
  // The short release must also stop the timer, otherwise a long press could still start after the
  // click.
  EXPECT_FALSE(com->LongPressTimer()->isActive());
}

TEST_F(ComponentPointerTest, AClickOnAPageLinkFollowsItLaterInsteadOfTheClickInteraction) {
  TFeskComponent* com = Interactive(root, {"atClick"});
  QStringList followed;
  // The callback runs from the event loop after Click has returned. It captures locals by
  // reference, so the test has to stay in scope while it waits.
  com->SetOnTriggerLinkEvent([&](TFeskComponent* source, __TFeskLink* target) {
    if (source == com) followed << target->TargetPageID();
  });
  LinkTo(com, QStringLiteral("PAGE-2"));
  Preview(TFeskPlatform::MtWeb, {com});
  Click(QPointF(70, 70));
  QTRY_COMPARE_WITH_TIMEOUT(followed, QStringList({"PAGE-2"}), 10000);
  // Checked after the link has been followed, so an atClick interaction started at the press, at
  // the release or during the wait would show up here.
  EXPECT_TRUE(interactions.starts.isEmpty());
}

TEST_F(ComponentPointerTest, OnlyTheLinksOwnEventSchedulesItAndAFreedComponentFollowsNothing) {
  struct Case {
    TPageLinkEventType link;
    const char* event;
    bool scheduled;
  };
  // TriggerInteraction returns true when the event matches the one set on the link. A double-click
  // link therefore ignores atClick, and atMouseEnter does not set off a click link.
  const Case cases[] = {
      {TPageLinkEventType::AtClick, "atClick", true},
      {TPageLinkEventType::AtDoubleClick, "atClick", false},
      {TPageLinkEventType::AtDoubleClick, "atDoubleClick", true},
      {TPageLinkEventType::AtRightClick, "atRightClick", true},
      {TPageLinkEventType::AtClick, "atMouseEnter", false},
  };
  int followed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // With no interaction targets, the link is the one thing that can make TriggerInteraction
    // return true.
    TFeskComponent* com = Interactive(root, {});
    LinkTo(com, QStringLiteral("PAGE-2"));
    com->SetLinkEvent(c.link);
    com->SetOnTriggerLinkEvent([&](TFeskComponent*, __TFeskLink*) { ++followed; });
    TTriggerRecord trigger;
    // The point (5, 5) lies inside the link's area, which covers the 100 by 40 component, so the
    // trigger must come back with a link.
    com->FillTrigger(trigger, QPointF(5, 5));
    ASSERT_NE(trigger.Link, nullptr);
    EXPECT_EQ(com->TriggerInteraction(QString::fromLatin1(c.event), trigger, false), c.scheduled);
    // Freed before the call is due: nothing is followed.
    delete com;
  }
  // A link scheduled after all those shows that their time has come.
  TFeskComponent* other = Interactive(root, {});
  LinkTo(other, QStringLiteral("PAGE-3"));
  bool otherFollowed = false;
  other->SetOnTriggerLinkEvent([&](TFeskComponent*, __TFeskLink*) { otherFollowed = true; });
  TTriggerRecord trigger;
  other->FillTrigger(trigger, QPointF(5, 5));
  // No link event is set on this component, so the result also shows that a link answers to
  // atClick by default.
  EXPECT_TRUE(other->TriggerInteraction(QStringLiteral("atClick"), trigger, false));
  QTRY_VERIFY_WITH_TIMEOUT(otherFollowed, 10000);
  EXPECT_EQ(followed, 0);
}

TEST_F(ComponentPointerTest, InPreviewOnlyAPlainNestedComponentWithoutAnythingToDoLetsPressesThrough) {
  struct Case {
    const char* name;
    bool nested;
    std::function<void(TFeskComponent*)> give;
    bool hitTest;
  };
  // Each row but the first gives the component one reason to keep taking presses: its place on the
  // page, something to do, a checked state or the force flag.
  const QList<Case> cases = {
      {"plain in a group", true, [](TFeskComponent*) {}, false},
      {"on the page", false, [](TFeskComponent*) {}, true},
      {"with a page link", true, [](TFeskComponent* com) { LinkTo(com, QStringLiteral("PAGE-2")); }, true},
      {"with an interaction", true,
       [](TFeskComponent* com) {
         TInteractiveEntry* entry = com->InteractiveEntries()->Items(0);
         entry->Area().Coords = com->LocalRect();
         entry->CreateNewTarget(QStringLiteral("atClick"), com->ID(), true);
       },
       true},
      {"with a URL", true, [](TFeskComponent* com) { com->SetExternalURL(QStringLiteral("http://a.example/")); },
       true},
      {"with all states checked", true,
       [](TFeskComponent* com) {
         TFeskComState state(QStringLiteral("Caption"), QStringLiteral("state_mouseOver"));
         state.SetIsChecked(true);
         com->States()->Add(state);
       },
       true},
      {"forced", true, [](TFeskComponent* com) { com->SetIsForceHitTestInPreview(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFeskGroup* group = AddGroup(root);
    TFeskComponent* com = AddCom(c.nested ? group : root, QRectF(0, 0, 40, 40));
    AddCom(group, QRectF(50, 0, 40, 40));
    // The reason is added before preview begins, because the hit test is expected to be settled
    // once SetIsPreview returns.
    c.give(com);
    com->SetIsPreview(true);
    EXPECT_EQ(com->HitTest(), c.hitTest);
    com->SetIsPreview(false);
    EXPECT_TRUE(com->HitTest()) << "leaving preview restores the hit test";
    // Deleting the group frees its children, so a nested component is gone already. One placed on
    // the page belongs to root and needs its own delete.
    delete group;
    if (!c.nested) delete com;
  }
  // A locked component keeps what it had.
  TFeskGroup* group = AddGroup(root);
  TFeskComponent* locked = AddCom(group);
  AddCom(group);
  // Apart from the lock this matches the plain nested case, which loses its hit test in preview,
  // so the lock alone accounts for the different result.
  locked->SetIsLocked(true, false);
  locked->SetIsPreview(true);
  EXPECT_TRUE(locked->HitTest());
}

TEST_F(ComponentPointerTest, StatesFollowPressAndHoverAndLeavingPreviewRestoresThem) {
  TFeskComponent* com = Interactive(root, {});
  com->SetCaption(QStringLiteral("normal"));
  for (const auto& [type, value] : {std::pair{"state_mouseDown", "down"}, std::pair{"state_mouseOver", "over"}}) {
    TFeskComState state(QStringLiteral("Caption"), QString::fromLatin1(type));
    state.SetIsChecked(true);
    state.SetValue(QString::fromLatin1(value));
    com->States()->Add(state);
  }
  // The dictionary holds the value to go back to. RemarkText is changed during preview and must
  // read "before" again afterwards.
  com->InteractivePropDictionary().push_back({QStringLiteral("RemarkText"), QStringLiteral("before")});
  Preview(TFeskPlatform::MtWeb, {com});
  com->SetRemarkText(QStringLiteral("changed by an interaction"));

  Press(QPointF(60, 60));
  EXPECT_EQ(com->Caption(), QStringLiteral("down"));
  Release(QPointF(60, 60));
  // The pointer is still over the component after the release, so the hover caption shows rather
  // than the normal one.
  EXPECT_EQ(com->Caption(), QStringLiteral("over"));

  com->SetIsPreview(false);
  EXPECT_EQ(com->Caption(), QStringLiteral("normal"));
  EXPECT_EQ(com->RemarkText(), QStringLiteral("before"));

  // The property named to be ignored keeps the interaction's value.
  com->SetIsPreview(true);
  com->SetRemarkText(QStringLiteral("kept"));
  // Named after the value has changed but before preview ends, since leaving preview is the step
  // that restores properties.
  com->SetIgnoreRestorePropName(QStringLiteral("RemarkText"));
  com->SetIsPreview(false);
  EXPECT_EQ(com->RemarkText(), QStringLiteral("kept"));
}

TEST_F(ComponentPointerTest, InTheEditorAPressSelectsAddsWithShiftAndOtherwiseReachesTheEditor) {
  TFeskComponent* a = AddCom(root, QRectF(10, 10, 40, 40));
  TFeskComponent* b = AddCom(root, QRectF(100, 10, 40, 40));
  Click(QPointF(20, 20));
  EXPECT_EQ(root->SelItems(), QList<TFeskComponent*>({a}));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, At(QPointF(110, 20)));
  EXPECT_EQ(root->SelItems(), QList<TFeskComponent*>({a, b}));

  // Clears the calls made by the two selecting clicks, so the counts below come from the click on
  // empty page alone.
  worker.calls.clear();
  Click(QPointF(300, 300));
  EXPECT_EQ(worker.CountOf(QStringLiteral("WorkerMouseDown")), 1);
  EXPECT_EQ(worker.CountOf(QStringLiteral("SelComsInSpecifiedGroup")), 0);
  // The hit area reaches slightly past the 40 by 40 bounds: half a unit outside is accepted, while
  // 1.5 units past the right edge is not.
  EXPECT_TRUE(a->PointInObjectLocal(40.5f, -0.5f));
  EXPECT_FALSE(a->PointInObjectLocal(41.5f, 20));
}

TEST_F(ComponentPointerTest, PreviewPressesCheckARadioButtonAndNoneInTheEditor) {
  auto* radio = qobject_cast<TFeskRadioButton*>(FeskFactory().CreateComponent(QStringLiteral("RadioButton"), root, &worker, -1));
  ASSERT_NE(radio, nullptr);
  radio->SetBounds(QRectF(50, 50, 120, 30));
  radio->SetCheckBoxStatus(TFeskComStatus::MfEnabled);
  // The worker is not in preview yet, so this click must leave the status alone. The same click
  // after Preview selects the button.
  Click(QPointF(60, 60));
  EXPECT_EQ(radio->CheckBoxStatus(), TFeskComStatus::MfEnabled);
  Preview(TFeskPlatform::MtWeb, {radio});
  Click(QPointF(60, 60));
  EXPECT_EQ(radio->CheckBoxStatus(), TFeskComStatus::MfSelected);
}

}  // namespace
}  // namespace tavlo::test
