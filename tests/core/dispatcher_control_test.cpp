/*
 * Pins down how a control hands typed messages to its registered handlers. Handlers are filed
 * under the exact message class and recognised by object plus method. A dispatch takes ownership
 * of the message, runs over the handler list as it stood at the start, and stops early when a
 * handler throws or gets rid of the control. Nothing is delivered until the control has had a
 * free-notification watcher, so most tests build theirs with WatchedControl. Listener logs the
 * calls in order, and its action lets a test interfere in the middle of a delivery.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <stdexcept>

#include "core/dispatcher_control.h"

namespace tavlo {
namespace {

// A message that counts its instances, so a test sees it freed.
class CountedMessage : public TFeskComBoundsChangeMessage {
 public:
  // Tests set this to 0 before a dispatch and expect 0 after it, which shows the message was freed
  // whether it was delivered, dropped or cut short by an exception.
  static inline int alive = 0;
  CountedMessage() { ++alive; }
  ~CountedMessage() override { --alive; }
};

// Records the calls of its two methods; the test may give it something to do.
class Listener {
 public:
  explicit Listener(QString name, QStringList* log) : name_(std::move(name)), log_(log) {}
  void OnMessage(TFeskCustomMessage* message) {
    // The log entry and the sender are taken before the action runs, because the action may delete
    // the control that is sending.
    log_->append(name_);
    lastSender = message->Sender();
    if (action) action();
  }
  void OnOther(TFeskCustomMessage*) { log_->append(name_ + "-other"); }
  // Each call builds a new event object, so removal works only because handlers are compared by
  // object and method, not by event instance.
  TFeskCustomMessageEvent Event() { return MessageEvent(this, &Listener::OnMessage); }
  TFeskCustomMessageEvent OtherEvent() { return MessageEvent(this, &Listener::OnOther); }

  std::function<void()> action;
  TControl* lastSender = nullptr;

 private:
  QString name_;
  QStringList* log_;
};

const TFeskCustomMessageClass kBounds = MessageClassOf<TFeskComBoundsChangeMessage>();
// CountedMessage needs its own key: handlers are looked up by the message's exact class, so those
// filed under its base class would not be found.
const TFeskCustomMessageClass kCounted = MessageClassOf<CountedMessage>();

// A control that the tests watch, as the outline tree and repeaters do.
std::unique_ptr<TFeskDispatcherControl> WatchedControl(QObject* watcher) {
  auto control = std::make_unique<TFeskDispatcherControl>();
  // The callback can be empty, since it is the presence of a watcher that lets the control
  // deliver.
  control->AddFreeNotify(watcher, [](TControl*) {});
  return control;
}

void Send(TFeskDispatcherControl& control) {
  // The true asks the control to enable a disabled class again once that class has swallowed a
  // message.
  control.DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), true);
}

TEST(DispatcherControl, DeliversOverTheListTakenAtTheStart) {
  QObject watcher;
  auto control = WatchedControl(&watcher);
  QStringList log;
  Listener a("a", &log), b("b", &log), c("c", &log);
  control->AddEventListener(kBounds, a.Event());
  control->AddEventListener(kBounds, b.Event());
  // a removes b and adds c: b still hears this message, c only the next one.
  a.action = [&] {
    control->RemoveEventListener(kBounds, b.Event());
    control->AddEventListener(kBounds, c.Event());
  };
  Send(*control);
  EXPECT_EQ(log, QStringList({"a", "b"}));
  EXPECT_EQ(a.lastSender, control.get());

  log.clear();
  // With the action gone, the second message shows the changed list without a altering it again.
  a.action = nullptr;
  Send(*control);
  EXPECT_EQ(log, QStringList({"a", "c"}));
}

TEST(DispatcherControl, HandlerIdentityIsObjectAndMethod) {
  TFeskDispatcherControl control;
  QStringList log;
  Listener a("a", &log), b("b", &log);
  // Twice registered, once removed: no handler and no entry left.
  control.AddEventListener(kBounds, a.Event());
  control.AddEventListener(kBounds, a.Event());
  // Adding the same handler again has no effect, which is why a single removal is enough below.
  EXPECT_EQ(control.ListenerCount(kBounds), 1);
  control.RemoveEventListener(kBounds, a.Event());
  // Removing the last handler also drops the entry for the class, not just its contents.
  EXPECT_FALSE(control.HasListenerEntry(kBounds));
  // The same method on two objects, and two methods of one object, are distinct.
  control.AddEventListener(kBounds, a.Event());
  control.AddEventListener(kBounds, b.Event());
  control.AddEventListener(kBounds, a.OtherEvent());
  EXPECT_EQ(control.ListenerCount(kBounds), 3);
  control.RemoveEventListener(kBounds, b.Event());
  EXPECT_EQ(control.ListenerCount(kBounds), 2);
  // Removing a handler that is not there, or from a class without entry, is harmless.
  control.RemoveEventListener(kBounds, b.Event());
  control.RemoveEventListener(MessageClassOf<TFeskUnGroupMessage>(), a.Event());
  EXPECT_EQ(control.ListenerCount(kBounds), 2);
}

TEST(DispatcherControl, FreeingOrReleasingInAHandlerEndsDelivery) {
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "release" : "free");
    QObject watcher;
    // The handler deletes the control itself, so the unique_ptr must give it up or it would be
    // deleted twice.
    auto* control = WatchedControl(&watcher).release();
    // QPointer turns null when the object is destroyed, so the test can ask about the control
    // after it is gone.
    QPointer<TFeskDispatcherControl> guard(control);
    int told = 0;
    control->AddFreeNotify(&watcher, [&](TControl*) { ++told; });
    QStringList log;
    Listener a("a", &log), b("b", &log);
    control->AddEventListener(kCounted, a.Event());
    control->AddEventListener(kCounted, b.Event());
    a.action = [&] {
      // This leaves a trace for the release pass: the flag is still set afterwards, which shows
      // that the dispatch skipped its re-enabling step once the control had been released.
      control->DisabledExecuteBy(kCounted);
      if (release) {
        control->Release();
      } else {
        delete control;
      }
    };
    CountedMessage::alive = 0;
    control->DispatchEvent(std::make_unique<CountedMessage>(), true);
    // b was registered second and must not be called on a control that is gone or about to go.
    EXPECT_EQ(log, QStringList({"a"}));
    EXPECT_EQ(CountedMessage::alive, 0);
    if (release) {
      ASSERT_FALSE(guard.isNull());
      EXPECT_TRUE(control->IsExecuteDisabled(kCounted));  // not re-enabled
      EXPECT_EQ(told, 0);
      // Release only schedules the deletion, and no event loop runs here, so the deferred delete
      // is pushed through by hand. Until then the watcher has not been told.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(told, 1);
  }
}

TEST(DispatcherControl, DisabledClassDropsExactlyOneMessage) {
  QObject watcher;
  auto control = WatchedControl(&watcher);
  QStringList log;
  Listener a("a", &log);
  control->AddEventListener(kBounds, a.Event());
  control->DisabledExecuteBy(kBounds);
  Send(*control);
  EXPECT_TRUE(log.isEmpty());
  // The dropped message itself lifted the block, so the next one arrives without a call to
  // EnabledExecuteBy.
  EXPECT_FALSE(control->IsExecuteDisabled(kBounds));
  Send(*control);
  EXPECT_EQ(log, QStringList({"a"}));

  // Without re-enabling, a disabled class stays disabled.
  control->DisabledExecuteBy(kBounds);
  // Passing false is what differs from Send(): the message is dropped all the same, but the flag
  // remains.
  control->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), false);
  EXPECT_TRUE(control->IsExecuteDisabled(kBounds));

  // A class without handlers keeps its flag through any number of dispatches.
  const auto group = MessageClassOf<TFeskGroupMessage>();
  control->DisabledExecuteBy(group);
  for (int i = 0; i < 3; ++i) {
    control->DispatchEvent(std::make_unique<TFeskGroupMessage>(nullptr, QList<TFeskComponent*>()),
                           true);
  }
  EXPECT_TRUE(control->IsExecuteDisabled(group));
  // Dispatching did not clear the flag, so it takes the explicit call to do so.
  control->EnabledExecuteBy(group);
  EXPECT_FALSE(control->IsExecuteDisabled(group));
}

TEST(DispatcherControl, NothingIsDeliveredWithoutAWatcherOrAMessage) {
  QStringList log;
  Listener a("a", &log);
  TFeskDispatcherControl unwatched;
  unwatched.AddEventListener(kBounds, a.Event());
  CountedMessage::alive = 0;
  unwatched.DispatchEvent(std::make_unique<CountedMessage>(), true);
  // The message is freed even though no handler was given it.
  EXPECT_EQ(CountedMessage::alive, 0);
  // A watcher that leaves again does not end the control's taking part.
  {
    QObject watcher;
    unwatched.AddFreeNotify(&watcher, [](TControl*) {});
    unwatched.RemoveFreeNotify(&watcher);
  }
  // The control may deliver by now, so the empty log shows that a null message is ignored for its
  // own sake.
  unwatched.DispatchEvent(nullptr, true);
  EXPECT_TRUE(log.isEmpty());
  Send(unwatched);
  EXPECT_EQ(log, QStringList({"a"}));
}

TEST(DispatcherControl, OnlyTheDispatchingControlsHandlersHear) {
  QObject watcher;
  auto parent = WatchedControl(&watcher);
  auto* child = new TFeskDispatcherControl(parent.get());
  // The child gets its own watcher, so that each control is able to deliver and a silent handler
  // can only mean that messages do not pass between parent and child.
  child->AddFreeNotify(&watcher, [](TControl*) {});
  QStringList log;
  Listener onParent("parent", &log), onChild("child", &log), other("other", &log);
  parent->AddEventListener(kBounds, onParent.Event());
  child->AddEventListener(kBounds, onChild.Event());
  // This form names the message class as a template argument instead of passing a key such as
  // kBounds.
  child->AddEventListener<TFeskUnGroupMessage>(other.Event());
  Send(*child);
  EXPECT_EQ(log, QStringList({"child"}));
  log.clear();
  Send(*parent);
  EXPECT_EQ(log, QStringList({"parent"}));
  log.clear();
  // Delivery is by the exact class of the message.
  child->DispatchEvent(std::make_unique<TFeskUnGroupMessage>("p", "g"), true);
  EXPECT_EQ(log, QStringList({"other"}));
}

TEST(DispatcherControl, ARaisingHandlerStopsDeliveryAndReachesTheSender) {
  QObject watcher;
  auto control = WatchedControl(&watcher);
  QStringList log;
  Listener a("a", &log), b("b", &log);
  control->AddEventListener(kCounted, a.Event());
  control->AddEventListener(kCounted, b.Event());
  a.action = [] { throw std::runtime_error("boom"); };
  CountedMessage::alive = 0;
  // The exception passes through DispatchEvent to the caller. b is never reached, and the message
  // is still freed while the stack unwinds.
  EXPECT_THROW(control->DispatchEvent(std::make_unique<CountedMessage>(), true),
               std::runtime_error);
  EXPECT_EQ(log, QStringList({"a"}));
  EXPECT_EQ(CountedMessage::alive, 0);
}

TEST(DispatcherControl, MessagesCarryTheirArgumentsInConstructorOrder) {
  TFeskComPropertyChangeMessage prop("Text", QVariant(QStringLiteral("Hi")), nullptr, true);
  EXPECT_EQ(prop.PropName(), "Text");
  EXPECT_EQ(prop.PropValue().toString(), "Hi");
  EXPECT_TRUE(prop.IsForceApply());
  TFeskCreateComsFromXMLMessage xml("<c/>", TCreateComFromXMLZOrderMode::zmForceEqualEx,
                                    QPointF(3, 4));
  EXPECT_EQ(xml.ZorderMode(), TCreateComFromXMLZOrderMode::zmForceEqualEx);
  EXPECT_EQ(xml.Point(), QPointF(3, 4));
  TFeskUnGroupMessage ungroup("parent", "dissolved");
  EXPECT_EQ(ungroup.ParentGroupRepeatID(), "parent");
  EXPECT_EQ(ungroup.UnGroupRepeatID(), "dissolved");
  TFeskArrowPointChangedMessage arrow(QPointF(1, 1), QPointF(2, 2), QPointF(3, 3));
  EXPECT_EQ(arrow.ControllPoint(), QPointF(3, 3));
  TAutoFitParams params;
  params.ImageCategory = "People";
  int calls = 0;
  // The counter rises only if the category is "People", so a final 1 shows that both the function
  // and its parameters came through the message intact.
  TFeskAutoFitMessage fit([&](IAutoFitCom*, const TAutoFitParams& p, bool) { calls += p.ImageCategory == "People"; },
                          params);
  fit.AutoFitMethod()(nullptr, fit.AutoFitParams(), false);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tavlo
