// The run time through StartInteraction on real kinds, at exact virtual times.

#include "interaction_test_support.h"
#include "support/fake_container_kinds.h"

namespace tavlo::test {
namespace {

using Mode = TInteractiveExecuteMode;

// finishes gains one entry for each run that ends: false when it completed, true when it was
// terminated. The tests click, advance the virtual time and compare against exact moments; a run
// starts 10 ms after its click.
class RunTimeTest : public InteractionTest {};

TEST_F(RunTimeTest, DelaysAndModesActAtTheirVirtualTimes) {
  struct Case {
    Mode mode;
    int delay;
    bool animated;
  };
  QList<Case> cases;
  // Two modes, three delays and both ways of acting make twelve cases. A delay of -1 is expected
  // to act like 0.
  for (Mode mode : {Mode::emSequence, Mode::emParallel}) {
    for (int delay : {0, 500, -1}) {
      for (bool animated : {true, false}) cases.append({mode, delay, animated});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 delay %2 %3")
                     .arg(EnumToName(c.mode))
                     .arg(c.delay)
                     .arg(c.animated ? "animated" : "immediate")
                     .toStdString());
    auto* source = Add("Button", QRectF(0, 0, 80, 30));
    auto* target = Add("Shape", QRectF(10, 100, 100, 50));
    const int interpolation = c.animated ? 1 : 0;
    AddCmd(source, target, "Move",
           {{"ByX", 200}, {"ByY", 0}, {"AniDuration", 200}, {"AniInterpolation", interpolation}, {"Delay", c.delay}});
    // ToHeight adds here: 50 on top of a height of 50 is expected to end at 100.
    AddCmd(source, target, "Resize",
           {{"ToHeight", 50}, {"AniDuration", 200}, {"AniInterpolation", interpolation}, {"Delay", c.delay}});
    BehaviourOf(source)->ExecMode = c.mode;
    TargetOf(source)->ExecMode = c.mode;
    Preview();
    // Cleared after Preview, so that the list holds only what the click brings about.
    finishes.clear();

    const qint64 t0 = timeline.Now();
    const int wait = qMax(c.delay, 0);
    const int length = c.animated ? 200 : 0;
    const qint64 xAt = t0 + 10 + wait;
    // In a sequence the resize begins after the move's length and its own wait. Animated with
    // delay 500: the move starts at 10 + 500 = 510, the resize at 510 + 200 + 500 = 1210 and it
    // ends at 1410. In parallel both start at 510.
    const qint64 yAt = c.mode == Mode::emSequence ? xAt + length + wait : xAt;
    Click(source);
    timeline.AdvanceTo(xAt - 1);
    EXPECT_FLOAT_EQ(target->GetX(), 10);
    timeline.AdvanceTo(xAt);
    // At its start an animation still shows the old value, 10, while an immediate command is
    // already at 210.
    EXPECT_FLOAT_EQ(target->GetX(), c.animated ? 10 : 210);
    if (c.animated) {
      timeline.AdvanceTo(xAt + 100);
      EXPECT_FLOAT_EQ(target->GetX(), 110);
    }
    timeline.AdvanceTo(xAt + length);
    EXPECT_FLOAT_EQ(target->GetX(), 210);
    // Without a gap, as in parallel or for immediate commands with no delay, there is no moment at
    // which only the move has acted.
    if (yAt > xAt) {
      timeline.AdvanceTo(yAt - 1);
      EXPECT_FLOAT_EQ(target->Height(), 50);
    }
    timeline.AdvanceTo(yAt + length);
    EXPECT_FLOAT_EQ(target->Height(), 100);
    EXPECT_EQ(finishes, QList<bool>({false}));
    EXPECT_EQ(manager.GetState(), TInteractiveWorkStateType::wsNone);
    timeline.Advance(1000);
    EXPECT_EQ(finishes.size(), 1);
    delete source;
    delete target;
  }
}

TEST_F(RunTimeTest, ASecondClickWhileRunningStartsNothing) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  AddCmd(source, target, "Move", {{"ByX", 200}, {"AniDuration", 200}});
  Preview();
  Click(source);
  timeline.Advance(100);
  // The move runs from 10 to 210 ms, so this click falls into it. Had it counted, the later checks
  // would find 410 and two finishes.
  Click(source);
  timeline.Advance(1000);
  EXPECT_FLOAT_EQ(target->GetX(), 210);
  EXPECT_EQ(finishes.size(), 1);
  // Once finished, the next click runs again.
  Click(source);
  timeline.Advance(1000);
  EXPECT_FLOAT_EQ(target->GetX(), 410);
}

TEST_F(RunTimeTest, ABusyTargetStartsOnlyForASourceThatTerminatesItsWork) {
  auto* first = Add("Button", QRectF(0, 0, 80, 30));
  auto* plain = Add("Button", QRectF(0, 40, 80, 30));
  auto* terminator = Add("Button", QRectF(0, 80, 80, 30));
  auto* target = Add("Shape", QRectF(10, 200, 100, 50));
  AddCmd(first, target, "Move", {{"ByX", 200}, {"AniDuration", 1000}});
  AddCmd(plain, target, "Move", {{"ByX", 0}, {"ByY", 40}, {"AniDuration", 100}});
  // Terminate stands before the move and takes no time, so the target is free when the move's turn
  // comes.
  AddCmd(terminator, target, "Terminate", {{"AniInterpolation", 0}});
  AddCmd(terminator, target, "Move", {{"ByX", 0}, {"ByY", 60}, {"AniDuration", 100}});
  Preview();

  Click(first);
  timeline.Advance(110);
  Click(plain);
  // Far longer than the 110 ms the plain move would need, so an unchanged Y means it was refused
  // and not just waiting to start.
  timeline.Advance(300);
  EXPECT_FLOAT_EQ(target->GetY(), 200);  // the plain run never started
  // The first move is still on its way here, at 400 of its 1000 ms. No interpolation is given, so
  // only the range is checked.
  const float midway = target->GetX();
  EXPECT_GT(midway, 10);
  EXPECT_LT(midway, 210);

  Click(terminator);
  // Only the 10 ms before the start pass, so the end of the first move is due to Terminate and not
  // to time.
  timeline.Advance(10);
  // The first run's move was ended (at its end value) and reported terminated.
  TInteractiveWorker* run = manager.FindWorkerBySourceCom(first);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->State(), TInteractiveWorkStateType::wsNone);
  EXPECT_TRUE(run->Items(0)->Items(0)->LastFinishByTerminate());
  EXPECT_FLOAT_EQ(target->GetX(), 210);
  timeline.Advance(100);
  EXPECT_FLOAT_EQ(target->GetY(), 260);
  EXPECT_EQ(manager.GetState(), TInteractiveWorkStateType::wsNone);
}

TEST_F(RunTimeTest, OnlyUncheckedTargetsCompleteAtOnce) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  AddCmd(source, target, "Move", {{"AniInterpolation", 0}});
  // With no checked target there is nothing to run, yet the run still has to report its finish and
  // leave the manager idle.
  TargetOf(source)->IsChecked = false;
  Preview();
  Click(source);
  timeline.Advance(10);
  EXPECT_EQ(finishes, QList<bool>({false}));
  EXPECT_FLOAT_EQ(target->GetX(), 10);
  EXPECT_EQ(manager.GetState(), TInteractiveWorkStateType::wsNone);
}

TEST_F(RunTimeTest, TerminateAllInTheFirstDelayOfASequenceEndsEveryCommand) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  for (int i = 0; i < 3; ++i) AddCmd(source, target, "Move", {{"AniInterpolation", 0}, {"Delay", 500}});
  TargetOf(source)->ExecMode = Mode::emSequence;
  int terminateFinished = 0;
  manager.SetTerminateFinishProc([&] { ++terminateFinished; });
  Preview();
  Click(source);
  timeline.Advance(100);
  manager.TerminateAll();
  // Untouched, the three delays of 500 ms would be over by 1510. Nothing moves after the
  // termination, though the second and third commands had not even begun to wait.
  timeline.Advance(2000);
  TInteractiveWorker* run = manager.FindWorkerBySourceCom(source);
  ASSERT_NE(run, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(run->Items(0)->Items(i)->LastFinishByTerminate()) << i;
  EXPECT_FLOAT_EQ(target->GetX(), 10);
  EXPECT_EQ(terminateFinished, 1);
  EXPECT_EQ(finishes, QList<bool>({true}));
  EXPECT_EQ(manager.GetState(), TInteractiveWorkStateType::wsNone);
}

TEST_F(RunTimeTest, AutoRecoveryReplaysInReverseWithMirroredGaps) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  // ByX is left out in this and some other tests; the expected step from 10 to 210 rests on a
  // default of 200.
  AddCmd(source, target, "Move", {{"AniInterpolation", 0}, {"Delay", 0}});
  AddCmd(source, target, "Resize", {{"AniInterpolation", 0}, {"ToWidth", 20}, {"Delay", 300}});
  AddCmd(source, target, "Rotate", {{"AniInterpolation", 0}, {"ToAngle", 90}, {"Delay", 100}});
  TInteractiveTarget* model = TargetOf(source);
  model->ExecMode = Mode::emSequence;
  model->IsAutoRecovery = true;
  Preview();

  // Each run: when the move, the resize and the rotation act after the click.
  auto run = [&](float x, float width, float angle) {
    const qint64 t0 = timeline.Now();
    QList<qint64> moved, resized, rotated;
    const float x0 = target->GetX(), w0 = target->Width(), a0 = target->GetRotateAngle();
    Click(source);
    // One millisecond at a time, noting the first at which each value differs from its start. 600
    // steps reach past the last act at 410.
    for (int i = 0; i < 600; ++i) {
      timeline.Advance(1);
      if (moved.isEmpty() && target->GetX() != x0) moved << timeline.Now() - t0;
      if (resized.isEmpty() && target->Width() != w0) resized << timeline.Now() - t0;
      if (rotated.isEmpty() && target->GetRotateAngle() != a0) rotated << timeline.Now() - t0;
    }
    EXPECT_FLOAT_EQ(target->GetX(), x);
    EXPECT_FLOAT_EQ(target->Width(), width);
    EXPECT_FLOAT_EQ(target->GetRotateAngle(), angle);
    // value(0) gives 0 for something that never acted, and 0 matches no expected time.
    return QList<qint64>{moved.value(0), resized.value(0), rotated.value(0)};
  };
  EXPECT_EQ(run(210, 120, 90), QList<qint64>({10, 310, 410}));
  // Backwards the gaps keep their places between the same neighbours: rotation at 10, then 100 to
  // the resize at 110, then 300 to the move at 410.
  EXPECT_EQ(run(10, 100, 0), QList<qint64>({410, 110, 10}));
  EXPECT_EQ(run(210, 120, 90), QList<qint64>({10, 310, 410}));
  QList<int> delays;
  for (const auto& command : model->Commands()) delays << command->UsedDelay;
  // After a backward and another forward run the commands have to hold their own delays again.
  EXPECT_EQ(delays, QList<int>({0, 300, 100}));
}

TEST_F(RunTimeTest, ImmediateOnlyCommandsWithAnimationEndAtOnceWithoutActing) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* label = Add("Label", QRectF(10, 100, 100, 30));
  auto* popup = AddFake<FakePopupPanel>(QRectF(200, 100, 100, 100));
  auto* other = Add("Button", QRectF(0, 40, 80, 30));
  auto* moved = Add("Shape", QRectF(10, 300, 50, 50));
  AddCmd(other, moved, "Move", {{"AniDuration", 1000}});
  AddCmd(source, label, "Set Text", {{"ToValue", "changed"}, {"AniInterpolation", 1}});
  AddCmd(source, moved, "Terminate", {{"AniInterpolation", 1}});
  AddCmd(source, popup, "Popup State Change", {{"AniInterpolation", 1}});
  BehaviourOf(source)->ExecMode = Mode::emParallel;
  Preview();
  const QString before = label->property("Text").toString();
  // property() gives an empty string for a name that does not exist; then the comparison below
  // would hold whatever happened.
  ASSERT_FALSE(before.isEmpty());

  Click(other);
  timeline.Advance(20);
  finishes.clear();
  Click(source);
  timeline.Advance(10);
  EXPECT_EQ(label->property("Text").toString(), before);
  EXPECT_TRUE(popup->calls.isEmpty());
  EXPECT_EQ(manager.FindWorkerBySourceCom(source)->State(), TInteractiveWorkStateType::wsNone);
  // Past the 1010 ms the other move needs, which therefore reaches 210 by itself.
  timeline.Advance(2000);
  EXPECT_FLOAT_EQ(moved->GetX(), 210);  // not terminated: it ran to its end
  EXPECT_FALSE(manager.FindWorkerBySourceCom(other)->Items(0)->Items(0)->LastFinishByTerminate());
}

TEST_F(RunTimeTest, AZeroDurationStillFinishesAfterOneMillisecond) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  AddCmd(source, target, "Move", {{"AniDuration", 0}});
  Preview();
  Click(source);
  timeline.Advance(10);
  // At 10 ms the move has started but not ended, even with a duration of 0; the end comes with the
  // next millisecond.
  EXPECT_TRUE(finishes.isEmpty());
  timeline.Advance(1);
  EXPECT_FLOAT_EQ(target->GetX(), 210);
  EXPECT_EQ(finishes, QList<bool>({false}));
}

TEST_F(RunTimeTest, StartErrorsAreLoggedAndLeaveTheManagerIdle) {
  struct Case {
    const char* name;
    std::function<void(TFeskComponent* source, TFeskComponent* target)> build;
    QString logged;
  };
  const QList<Case> cases = {
      {"unknown command",
       [](TFeskComponent* s, TFeskComponent* t) { AddCmd(s, t, "Jump", {{"AniInterpolation", 0}}); },
       "the command is unknown."},
      {"scroll on a button",
       [](TFeskComponent* s, TFeskComponent* t) { AddCmd(s, t, "Scroll Position", {{"AniInterpolation", 0}}); },
       "This command's target component must be a TFeskScrollView type."},
      {"raises after a delay",
       [](TFeskComponent* s, TFeskComponent* t) {
         // The wait of 100 ms makes the next command fail in a later timer step and not during the
         // start of the run; moving by 0 keeps X out of it.
         AddCmd(s, t, "Move", {{"AniInterpolation", 0}, {"ByX", 0}, {"Delay", 100}});
         AddCmd(s, t, "Hover", {{"AniInterpolation", 0}});
       },
       "This command's target component must be a TFeskHoverPanel type."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* source = Add("Button", QRectF(0, 0, 80, 30));
    auto* target = Add("Shape", QRectF(10, 100, 100, 50));
    c.build(source, target);
    TargetOf(source)->ExecMode = Mode::emSequence;
    // Follows the failing command: 10 + 5 = 15 shows that the sequence went on, and 20 that the
    // next click works.
    AddCmd(source, target, "Move", {{"AniInterpolation", 0}, {"ByX", 5}});
    Preview();
    log->lines.clear();
    finishes.clear();
    Click(source);
    timeline.Advance(200);
    EXPECT_EQ(manager.GetState(), TInteractiveWorkStateType::wsNone);
    EXPECT_EQ(finishes, QList<bool>({false}));
    ASSERT_FALSE(log->lines.isEmpty());
    EXPECT_TRUE(log->lines.last().endsWith(c.logged)) << log->lines.last().toStdString();
    // The commands after the failing one ran; so does the next click.
    EXPECT_FLOAT_EQ(target->GetX(), 15);
    Click(source);
    timeline.Advance(200);
    EXPECT_FLOAT_EQ(target->GetX(), 20);
    EXPECT_EQ(finishes.size(), 2);
    delete source;
    delete target;
  }
}

TEST_F(RunTimeTest, AThousandRunsKeepAsManyObjectsAsTen) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  AddCmd(source, target, "Move", {{"ByX", 1}, {"AniDuration", 5}});
  Preview();
  auto runs = [&](int count) {
    for (int i = 0; i < count; ++i) {
      Click(source);
      // A run takes 10 + 5 = 15 ms, so 20 end it before the next click.
      timeline.Advance(20);
    }
  };
  runs(10);
  // The counts are taken after ten runs, not before the first, so what the first runs leave behind
  // is part of the baseline; the 990 that follow may add nothing.
  const qsizetype children = target->children().size();
  const int running = manager.RunningCount();
  const int trash = manager.TrashCount();
  runs(990);
  EXPECT_FLOAT_EQ(target->GetX(), 1010);
  EXPECT_EQ(target->children().size(), children);
  EXPECT_EQ(manager.RunningCount(), running);
  EXPECT_EQ(manager.TrashCount(), trash);
  EXPECT_EQ(manager.ExtraFinishProcCount(), 0);
  manager.ClearTrashPool();
  EXPECT_EQ(manager.TrashCount(), 0);
}

TEST_F(RunTimeTest, ComponentsFreedUnderARunEndItCleanly) {
  // A target freed while it animates: its command ends as terminated.
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  AddCmd(source, target, "Move", {{"AniDuration", 1000}});
  Preview();
  Click(source);
  timeline.Advance(100);
  ASSERT_EQ(manager.GetState(), TInteractiveWorkStateType::wsRunning);
  // The state is read straight after, without advancing time, so the run has to end within the
  // delete itself.
  delete target;
  EXPECT_EQ(manager.GetState(), TInteractiveWorkStateType::wsNone);
  EXPECT_EQ(finishes, QList<bool>({true}));
  Click(source);  // its target is gone: nothing starts
  timeline.Advance(100);
  EXPECT_EQ(finishes.size(), 1);

  // A source freed before its start: the deferred start is dropped.
  auto* other = Add("Button", QRectF(0, 40, 80, 30));
  auto* moved = Add("Shape", QRectF(10, 300, 100, 50));
  AddCmd(other, moved, "Move", {{"AniInterpolation", 0}});
  Preview();
  Click(other);
  timeline.Advance(5);
  delete other;
  timeline.Advance(100);
  EXPECT_FLOAT_EQ(moved->GetX(), 10);
  EXPECT_EQ(manager.GetState(), TInteractiveWorkStateType::wsNone);
  // The parked run of the freed components goes with the next start.
  auto* third = Add("Button", QRectF(0, 80, 80, 30));
  AddCmd(third, moved, "Move", {{"AniInterpolation", 0}});
  Preview();
  Click(third);
  timeline.Advance(20);
  EXPECT_FLOAT_EQ(moved->GetX(), 210);
  manager.ClearTrashPool();
  EXPECT_EQ(manager.TrashCount(), 0);
}

TEST_F(RunTimeTest, ExtraFinishProceduresRunOnceWhenEverythingCompleted) {
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* target = Add("Shape", QRectF(10, 100, 100, 50));
  AddCmd(source, target, "Move", {{"AniDuration", 50}});
  Preview();
  int extra = 0;
  Click(source);
  timeline.Advance(20);
  manager.RegisterExtraFinishProc([&] { ++extra; });
  // Start at 10 and 50 ms of motion end at 60: 20 + 39 stops one short of it, and the next
  // millisecond completes the run.
  timeline.Advance(39);
  EXPECT_EQ(extra, 0);
  timeline.Advance(1);
  EXPECT_EQ(extra, 1);
  Click(source);
  timeline.Advance(100);
  // Procedures are dropped once called, so the second run ends without this one.
  EXPECT_EQ(extra, 1);
}

}  // namespace
}  // namespace tavlo::test
