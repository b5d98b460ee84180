/*
 * Checks how a TFeskFloatAni ends and how interpolation types map to Qt easing curves. The ending
 * tests count the calls of OnFinish and read the termination mark from inside the handler, for a
 * running, an idle, a handlerless and an endlessly looping animation.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "core/float_ani.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

TEST(FloatAni, TernimateRunningAnimationFinishesOnceThroughStop) {
  QObject target;
  target.setProperty("opacity", 0.0);
  TFeskFloatAni ani;
  ani.setTargetObject(&target);
  ani.setPropertyName("opacity");
  ani.setStartValue(0.0);
  ani.setEndValue(1.0);
  // A minute is far longer than the test takes, so only Ternimate can end the animation.
  ani.setDuration(60000);
  int calls = 0;
  bool terminatedSeen = false;
  ani.OnFinish = [&](TFeskFloatAni* sender) {
    ++calls;
    // Read inside the handler, which shows that the mark is already set when OnFinish runs.
    terminatedSeen = sender->IsFinishByTernimate();
  };
  ani.start();
  ASSERT_TRUE(ani.IsRunning());
  ani.Ternimate();
  EXPECT_FALSE(ani.IsRunning());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(terminatedSeen);
  // Terminating jumps to the end value instead of leaving the property where it was.
  EXPECT_DOUBLE_EQ(target.property("opacity").toDouble(), 1.0);
  EXPECT_TRUE(ani.IsFinishByTernimate());
}

TEST(FloatAni, NaturalEndAndIdleTernimate) {
  TFeskFloatAni ani;
  ani.setStartValue(0.0);
  ani.setEndValue(1.0);
  ani.setDuration(10);
  int calls = 0;
  // Starts as true so that the false expected after a natural end must have been written by the
  // handler.
  bool terminated = true;
  ani.OnFinish = [&](TFeskFloatAni* sender) {
    ++calls;
    terminated = sender->IsFinishByTernimate();
  };
  ani.start();
  ASSERT_TRUE(test::WaitUntil([&] { return calls == 1; }));
  EXPECT_FALSE(terminated);

  ani.Ternimate();  // not running: the handler is called directly
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(terminated);

  TFeskFloatAni bare;
  bare.Ternimate();  // no handler: only the mark
  EXPECT_TRUE(bare.IsFinishByTernimate());
}

TEST(FloatAni, Interpolations) {
  using T = TAniInterpolationType;
  EXPECT_EQ(TransInterpolation2Fmx(T::aiNone), QEasingCurve::Linear);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiLinear), QEasingCurve::Linear);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiAccelerative), QEasingCurve::InCirc);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiBack), QEasingCurve::InBack);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiElastic), QEasingCurve::InElastic);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiBounce), QEasingCurve::InBounce);
  // A value outside the enumeration falls back to Linear.
  EXPECT_EQ(TransInterpolation2Fmx(static_cast<T>(42)), QEasingCurve::Linear);
  // The second argument swaps each In curve for its Out counterpart; Linear has no such pair and
  // stays the same.
  EXPECT_EQ(TransInterpolation2Fmx(T::aiLinear, true), QEasingCurve::Linear);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiAccelerative, true), QEasingCurve::OutCirc);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiBack, true), QEasingCurve::OutBack);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiElastic, true), QEasingCurve::OutElastic);
  EXPECT_EQ(TransInterpolation2Fmx(T::aiBounce, true), QEasingCurve::OutBounce);
}

TEST(FloatAni, TernimatingAnEndlessLoopReportsItsFinishOnce) {
  QObject target;
  target.setProperty("opacity", 0.0);
  TFeskFloatAni ani;
  ani.setTargetObject(&target);
  ani.setPropertyName("opacity");
  ani.setStartValue(0.0);
  ani.setEndValue(1.0);
  ani.setDuration(60000);
  // In Qt a loop count of -1 repeats until stopped, so there is no natural end that could report a
  // finish.
  ani.setLoopCount(-1);
  int calls = 0;
  ani.OnFinish = [&](TFeskFloatAni*) { ++calls; };
  ani.start();
  ani.Ternimate();
  EXPECT_FALSE(ani.IsRunning());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tavlo
