/*
 * Pins down the ways work reaches the main thread: run at once when already there, queued by a
 * worker, run while the worker waits, or delayed and tied to an owner object. The test bodies run
 * on the main thread, so work sent from a worker gets its turn when WaitUntil lets events through.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>

#include "platform/main_thread.h"
#include "support/test_environment.h"

using namespace tavlo::platform;
using tavlo::test::WaitUntil;

TEST(MainThread, QueueRunsInlineOnMainThreadAndQueuesFromWorkers) {
  int inlineRuns = 0;
  QueueOnMainThread([&] { ++inlineRuns; });
  EXPECT_EQ(inlineRuns, 1);

  std::atomic<bool> ranOnMain{false};
  std::unique_ptr<QThread> worker(QThread::create([&] {
    QueueOnMainThread([&] { ranOnMain = IsMainThread(); });
  }));
  worker->start();
  // Blocking is fine here because queueing does not wait for the call, which is still pending when
  // the worker ends.
  worker->wait();
  EXPECT_TRUE(WaitUntil([&] { return ranOnMain.load(); }));
}

TEST(MainThread, SyncBlocksUntilRunAndCarriesExceptionsBack) {
  int value = 0;
  bool workerSawValue = false;
  bool workerCaught = false;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    SyncOnMainThread([&] { value = 42; });
    workerSawValue = value == 42;
    try {
      SyncOnMainThread([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
      workerCaught = true;
    }
  }));
  worker->start();
  // A plain wait() would lock up: the worker waits for the main thread, which would be waiting for
  // the worker.
  ASSERT_TRUE(WaitUntil([&] { return worker->isFinished(); }));
  EXPECT_TRUE(workerSawValue);
  EXPECT_TRUE(workerCaught);
}

TEST(MainThread, CallLaterRunsInDelayOrderAndDropsCallsOfDestroyedOwners) {
  QString order;
  auto owner = std::make_unique<QObject>();
  auto doomed = std::make_unique<QObject>();
  CallLater(owner.get(), 30, [&] { order += 'c'; });
  CallLater(owner.get(), 10, [&] { order += 'b'; });
  CallLater(owner.get(), 0, [&] { order += 'a'; });
  CallLater(doomed.get(), 5, [&] { order += 'x'; });
  doomed.reset();
  // No events have run yet, so even the call with delay 0 is still pending.
  EXPECT_TRUE(order.isEmpty());
  // A later call marks the end: by the time it ran, a call run twice or a
  // dropped one run all the same would show before it.
  CallLater(owner.get(), 60, [&] { order += 'z'; });
  ASSERT_TRUE(WaitUntil([&] { return order.endsWith(u'z'); }));
  EXPECT_EQ(order, QStringLiteral("abcz"));
}
