/*
 * Keeps a plain list of observer pointers in registration order and walks a copy of it when a
 * message goes out. Linear searches keep duplicates out of the list, so a single erase is enough
 * to end an observer's calls.
 */
#include "foundation/observer.h"

#include <QString>
#include <algorithm>

#include "foundation/debug_hooks.h"

namespace tavlo {

TOlvarObservable::~TOlvarObservable() {
  DebugAssert(observers_.empty(), QString::fromUtf8("存在观察源未调用UnRegObserver函数"));
}

void TOlvarObservable::RegObserver(IObserver* observer) {
  if (observer == nullptr) return;
  if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) return;
  observers_.push_back(observer);
}

void TOlvarObservable::UnRegObserver(IObserver* observer) {
  if (observer == nullptr) return;
  const auto it = std::find(observers_.begin(), observers_.end(), observer);
  if (it != observers_.end()) observers_.erase(it);
}

void TOlvarObservable::NotifyObservers(TMessage* msg, bool dispose) {
  // Taking ownership before the first call frees the message even when an observer throws; without
  // dispose this stays null and the caller keeps the message.
  std::unique_ptr<TMessage> owned(dispose ? msg : nullptr);
  // A snapshot, so that observers may (un)register while being told.
  const std::vector<IObserver*> snapshot = observers_;
  for (IObserver* observer : snapshot) {
    // The live list is searched before each call because an earlier observer may have
    // unregistered, and even destroyed, this one.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) continue;
    observer->DoObserverNotify(msg);
  }
}

int TOlvarObservable::GetObserverCount() const { return static_cast<int>(observers_.size()); }

std::unique_ptr<IObservable> CreateObservable() { return std::make_unique<TOlvarObservable>(); }

}  // namespace tavlo
