/*
 * Exercises registration, notification order and message ownership of the observable. Recorders
 * append their tag to a shared log, so its text gives both who was called and in what order.
 * Counted messages keep a live count outside themselves, which shows whether a message was freed
 * without touching it afterwards.
 */
#include <gtest/gtest.h>

#include <QString>
#include <stdexcept>

#include "foundation/observer.h"

using namespace tavlo;

namespace {

struct CountedMessage : TMessage {
  explicit CountedMessage(int* alive) : alive_(alive) { ++*alive_; }
  ~CountedMessage() override { --*alive_; }
  int* alive_;
};

// The tag is logged before the optional throw, so a failing observer still shows up in the log.
struct Recorder : IObserver {
  Recorder(QString* log, char tag, bool raise = false) : log_(log), tag_(tag), raise_(raise) {}
  void DoObserverNotify(TMessage* msg) override {
    *log_ += tag_;
    EXPECT_NE(dynamic_cast<CountedMessage*>(msg), nullptr);
    if (raise_) throw std::runtime_error("observer failed");
  }
  QString* log_;
  char tag_;
  bool raise_;
};

}  // namespace

TEST(Observer, RegistrationIsOnceAndNotificationInRegistrationOrder) {
  QString log;
  Recorder a(&log, 'a'), b(&log, 'b');
  auto observable = CreateObservable();
  observable->RegObserver(&b);
  observable->RegObserver(&a);
  // The second registration of b neither adds an entry nor moves it, and null is ignored, which
  // leaves two observers in the order b, a.
  observable->RegObserver(&b);
  observable->RegObserver(nullptr);
  EXPECT_EQ(observable->GetObserverCount(), 2);

  int alive = 0;
  observable->NotifyObservers(new CountedMessage(&alive), true);
  EXPECT_EQ(log, QStringLiteral("ba"));
  EXPECT_EQ(alive, 0);

  observable->UnRegObserver(&b);
  observable->UnRegObserver(&b);
  observable->UnRegObserver(nullptr);
  EXPECT_EQ(observable->GetObserverCount(), 1);
  observable->UnRegObserver(&a);
  EXPECT_EQ(observable->GetObserverCount(), 0);

  // Dispose frees the message also without observers; without dispose it stays.
  observable->NotifyObservers(new CountedMessage(&alive), true);
  EXPECT_EQ(alive, 0);
  // This message lives on the stack, so it must be sent with dispose false; deleting it would be
  // undefined behaviour.
  CountedMessage kept(&alive);
  observable->NotifyObservers(&kept, false);
  EXPECT_EQ(alive, 1);
}

TEST(Observer, FailingObserverStopsTheNotificationButTheMessageIsFreed) {
  QString log;
  Recorder a(&log, 'a'), bad(&log, 'x', true), c(&log, 'c');
  TOlvarObservable observable;
  observable.RegObserver(&a);
  observable.RegObserver(&bad);
  observable.RegObserver(&c);
  int alive = 0;
  EXPECT_THROW(observable.NotifyObservers(new CountedMessage(&alive), true), std::runtime_error);
  // The exception reaches the caller after a and bad ran; c never gets its turn, yet the count
  // below is back at 0.
  EXPECT_EQ(log, QStringLiteral("ax"));
  EXPECT_EQ(alive, 0);
  observable.UnRegObserver(&a);
  observable.UnRegObserver(&bad);
  observable.UnRegObserver(&c);
}

TEST(Observer, ObserverLeavingDuringNotificationIsSafe) {
  struct Leaver : IObserver {
    IObservable* source = nullptr;
    IObserver* other = nullptr;
    int calls = 0;
    void DoObserverNotify(TMessage*) override {
      ++calls;
      // Both removals happen while the observable is still walking its observers, so the walk must
      // cope with losing the current entry and one not yet reached.
      source->UnRegObserver(this);
      source->UnRegObserver(other);
    }
  };
  QString log;
  TOlvarObservable observable;
  Leaver leaver;
  Recorder after(&log, 'z');
  leaver.source = &observable;
  leaver.other = &after;
  observable.RegObserver(&leaver);
  observable.RegObserver(&after);
  int alive = 0;
  observable.NotifyObservers(new CountedMessage(&alive), true);
  EXPECT_EQ(leaver.calls, 1);
  EXPECT_TRUE(log.isEmpty());  // unregistered before its turn
  EXPECT_EQ(observable.GetObserverCount(), 0);
}

TEST(Observer, QueryInterfaceAnswersOnlyDeclaredInterfaces) {
  struct IFoo {
    virtual ~IFoo() = default;
  };
  struct Obj : TCommonInterfaced, IObserver {
    void DoObserverNotify(TMessage*) override {}
  };
  Obj obj;
  // IObserver is the second base of Obj, so the expected pointer is the converted one, not simply
  // the object's start address.
  EXPECT_EQ(obj.QueryInterface<IObserver>(), static_cast<IObserver*>(&obj));
  EXPECT_EQ(obj.QueryInterface<IFoo>(), nullptr);
}
