#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "foundation/side_work.h"
#include "support/test_environment.h"

using namespace tavlo;
using tavlo::test::WaitUntil;

TEST(SideWork, EveryPartComesOutAsItsWorkGivesItInAnyOrder) {
  // Enough parts for every helper; failures on some parts reach the owner
  // whichever thread met them first.
  TSideWork<qint64> work(
      500,
      [](qsizetype i) -> qint64 {
        if (i % 97 == 3) throw std::runtime_error("part " + std::to_string(i));
        return qint64(i) * i + 7;
      },
      3);
  for (qsizetype i = work.Count() - 1; i >= 0; --i) {
    if (i % 97 == 3)
      EXPECT_THROW(work.Take(i), std::runtime_error) << i;
    else
      EXPECT_EQ(work.Take(i), qint64(i) * i + 7) << i;
  }
}

TEST(SideWork, TheOwnerNeverWaitsForAThreadThatStalls) {
  if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "no pool thread beside the owner";
  // Work on any thread but the owner's stalls until released at the end.
  struct Gate {
    std::mutex Lock;
    std::condition_variable Opened;
    bool Open = false;
    std::atomic<int> Stalled{0};
  };
  const auto gate = std::make_shared<Gate>();
  QThread* const owner = QThread::currentThread();
  {
    TSideWork<int> work(
        8,
        [gate, owner](qsizetype i) {
          if (QThread::currentThread() != owner) {
            ++gate->Stalled;
            std::unique_lock<std::mutex> lock(gate->Lock);
            gate->Opened.wait(lock, [&] { return gate->Open; });
          }
          return int(i) + 100;
        },
        1);
    ASSERT_TRUE(WaitUntil([&] { return gate->Stalled.load() > 0; }));
    for (qsizetype i = 0; i < work.Count(); ++i) EXPECT_EQ(work.Take(i), int(i) + 100);
  }
  // The stalled thread finishes after its owner is gone, touching only what it shares.
  {
    const std::lock_guard<std::mutex> lock(gate->Lock);
    gate->Open = true;
  }
  gate->Opened.notify_all();
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(gate->Stalled.load(), 1);
}
