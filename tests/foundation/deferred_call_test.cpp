#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <memory>

#include "foundation/deferred_call.h"
#include "platform/main_thread.h"
#include "support/test_environment.h"

using namespace tavlo;
using tavlo::test::WaitUntil;

TEST(DeferredCall, ZeroDelayRunsInlineOthersRunLaterInDelayOrder) {
  QString order;
  // The delays lie far apart: a loaded machine may pause between two calls,
  // and a pause longer than the gap would order them by that pause instead.
  CallByTimeOut(500, [&] { order += 'c'; });
  CallByTimeOut(1, [&] { order += 'b'; });
  CallByTimeOut(0, [&] { order += 'a'; });
  EXPECT_EQ(order, QStringLiteral("a"));  // the delayed ones wait for the event loop
  // A later call marks the end; each one before it ran exactly once.
  CallByTimeOut(1000, [&] { order += 'z'; });
  ASSERT_TRUE(WaitUntil([&] { return order.endsWith(u'z'); }));
  EXPECT_EQ(order, QStringLiteral("abcz"));
}

TEST(DeferredCall, DestroyingTheOwnerCancels) {
  int runs = 0;
  bool keptRan = false;
  auto owner = std::make_unique<QObject>();
  QObject keeper;
  CallByTimeOut(5, [&] { ++runs; }, owner.get());
  CallByTimeOut(30, [&] { keptRan = true; }, &keeper);
  owner.reset();
  ASSERT_TRUE(WaitUntil([&] { return keptRan; }));
  EXPECT_EQ(runs, 0);
}

TEST(DeferredCall, SyncThreadCallRunsAfterTheCurrentHandlerOnTheMainThread) {
  QString order;
  CallBySyncThread([&] { order += 'p'; });
  order += 'h';  // the rest of the caller's handler
  EXPECT_EQ(order, QStringLiteral("h"));
  ASSERT_TRUE(WaitUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, QStringLiteral("hp"));

  bool onMain = false;
  bool done = false;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    CallBySyncThread([&] {
      onMain = platform::IsMainThread();
      done = true;
    });
  }));
  worker->start();
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  worker->wait();
  EXPECT_TRUE(onMain);
}
