/*
 * Covers delivery by message type, the order of handlers, unsubscribing in the middle of a
 * delivery and a token that unsubscribes at the end of its scope. Ping carries a value into the
 * log, while Pong is there to show that a handler of another type stays quiet.
 */
#include <gtest/gtest.h>

#include "platform/message_bus.h"

using namespace tavlo::platform;

namespace {
struct Ping {
  int value = 0;
};
struct Pong {};
}  // namespace

TEST(MessageBus, DeliversByExactClassInSubscriptionOrder) {
  MessageBus bus;
  QString log;
  auto a = bus.Subscribe<Ping>([&](const Ping& p) { log += QStringLiteral("a%1").arg(p.value); });
  bus.Subscribe<Ping>([&](const Ping& p) { log += QStringLiteral("b%1").arg(p.value); });
  bus.Subscribe<Pong>([&](const Pong&) { log += QStringLiteral("pong"); });
  bus.Publish(Ping{7});
  EXPECT_EQ(log, QStringLiteral("a7b7"));
  bus.Unsubscribe(a);
  log.clear();
  bus.Publish(Ping{1});
  EXPECT_EQ(log, QStringLiteral("b1"));
}

TEST(MessageBus, HandlerMayUnsubscribeALaterHandlerDuringDelivery) {
  MessageBus bus;
  int secondRuns = 0;
  MessageBus::SubscriptionId second = 0;
  // Captures second by reference, since its id is assigned after this handler is subscribed.
  bus.Subscribe<Ping>([&](const Ping&) { bus.Unsubscribe(second); });
  second = bus.Subscribe<Ping>([&](const Ping&) { ++secondRuns; });
  bus.Publish(Ping{});
  EXPECT_EQ(secondRuns, 0);
  EXPECT_EQ(bus.SubscriberCount(typeid(Ping)), 1);
}

TEST(MessageBus, SubscriptionTokenUnsubscribesWhenDestroyed) {
  MessageBus bus;
  int runs = 0;
  {
    Subscription token(bus.Subscribe<Ping>([&](const Ping&) { ++runs; }), &bus);
    bus.Publish(Ping{});
  }
  // The token is gone by now, so this message finds no handler and runs stays 1.
  bus.Publish(Ping{});
  EXPECT_EQ(runs, 1);
}
