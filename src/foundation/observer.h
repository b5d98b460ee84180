#pragma once

#include <memory>
#include <vector>

namespace tavlo {

// Base of the message objects that observables hand to their observers.
// Concrete messages derive from it; observers tell them apart by dynamic_cast.
class TMessage {
 public:
  virtual ~TMessage() = default;
};

// Base of objects used through interfaces but owned and freed explicitly: an
// interface pointer never keeps the object alive nor frees it.
class TCommonInterfaced {
 public:
  TCommonInterfaced() = default;
  TCommonInterfaced(const TCommonInterfaced&) = delete;
  TCommonInterfaced& operator=(const TCommonInterfaced&) = delete;
  virtual ~TCommonInterfaced() = default;

  // The object as interface I when its class implements it, otherwise null.
  template <typename I>
  I* QueryInterface() {
    return dynamic_cast<I*>(this);
  }
};

class IObserver {
 public:
  virtual ~IObserver() = default;
  virtual void DoObserverNotify(TMessage* msg) = 0;
};

class IObservable {
 public:
  virtual ~IObservable() = default;
  // A null or already registered observer is ignored; otherwise it is appended.
  virtual void RegObserver(IObserver* observer) = 0;
  // A null or unknown observer is ignored.
  virtual void UnRegObserver(IObserver* observer) = 0;
  // Calls every observer, first registered first. With dispose the message is
  // deleted afterwards, also when an observer raised (the exception then
  // propagates and the observers behind it are not called).
  virtual void NotifyObservers(TMessage* msg, bool dispose) = 0;
  virtual int GetObserverCount() const = 0;
};

// The observable's implementation. Observers are not owned; they unregister
// before they are destroyed.
class TOlvarObservable : public IObservable {
 public:
  ~TOlvarObservable() override;
  void RegObserver(IObserver* observer) override;
  void UnRegObserver(IObserver* observer) override;
  // Observers registered during a notification are not called by it; those
  // unregistered during it are not called any more.
  void NotifyObservers(TMessage* msg, bool dispose) override;
  int GetObserverCount() const override;

 private:
  std::vector<IObserver*> observers_;
};

std::unique_ptr<IObservable> CreateObservable();

// Empty base of memento objects.
class TAbstractMemento {
 public:
  virtual ~TAbstractMemento() = default;
};

}  // namespace tavlo
