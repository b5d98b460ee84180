/*
 * Checks that TLocalClockHold freezes LocalNow for the holding thread alone, nested holds
 * included, and that time moves on once the outer hold ends.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <optional>
#include <thread>

#include "foundation/local_clock.h"
#include "support/test_environment.h"

using namespace tavlo;
using tavlo::test::WaitUntil;

TEST(LocalClock, AHoldKeepsItsTimeOnItsOwnThreadWhileItLives) {
  QDateTime held;
  std::optional<QDateTime> elsewhere;
  {
    const TLocalClockHold hold;
    held = LocalNow();
    // Real time must pass the held moment first, or an unheld clock could give equal values too.
    ASSERT_TRUE(WaitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > held.toMSecsSinceEpoch() + 2; }));
    EXPECT_EQ(LocalNow(), held);
    {
      // Holds nest: the outer one's time stands.
      const TLocalClockHold inner;
      EXPECT_EQ(LocalNow(), held);
    }
    EXPECT_EQ(LocalNow(), held);
    std::thread([&] { elsewhere = LocalNow(); }).join();
  }
  ASSERT_TRUE(elsewhere.has_value());
  EXPECT_GT(*elsewhere, held);
  EXPECT_GT(LocalNow(), held);
}
