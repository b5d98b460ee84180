/*
 * Keeps handlers per exact message type and calls them on the thread that publishes. One mutex
 * guards the table and the id counter, but it is released before a handler runs, so a handler may
 * call back into the bus. Ids start at 1 and count up, which leaves 0 free to mean no
 * subscription.
 */
#include "platform/message_bus.h"

namespace tavlo::platform {

MessageBus& MessageBus::Default() {
  static MessageBus bus;
  return bus;
}

MessageBus::SubscriptionId MessageBus::AddHandler(std::type_index type, Handler handler) {
  QMutexLocker guard(&lock_);
  const SubscriptionId id = nextId_++;
  handlers_[type].push_back(Entry{id, std::make_shared<Handler>(std::move(handler))});
  return id;
}

void MessageBus::Unsubscribe(SubscriptionId id) {
  QMutexLocker guard(&lock_);
  for (auto& [type, entries] : handlers_) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->id == id) {
        entries.erase(it);
        return;
      }
    }
  }
}

void MessageBus::Deliver(std::type_index type, const void* message) {
  // Copy first: a handler may subscribe or unsubscribe while we deliver.
  std::vector<Entry> snapshot;
  {
    QMutexLocker guard(&lock_);
    auto it = handlers_.find(type);
    if (it == handlers_.end()) return;
    // The copied entries share ownership of the handlers, so one that unsubscribes itself stays
    // alive until it returns. A handler added during this delivery waits for the next message.
    snapshot = it->second;
  }
  for (const auto& entry : snapshot) {
    {
      // Skip handlers removed by an earlier handler of this delivery.
      QMutexLocker guard(&lock_);
      const auto& current = handlers_[type];
      bool alive = false;
      for (const auto& e : current) alive = alive || e.id == entry.id;
      if (!alive) continue;
    }
    (*entry.handler)(message);
  }
}

int MessageBus::SubscriberCount(std::type_index type) const {
  QMutexLocker guard(&lock_);
  auto it = handlers_.find(type);
  return it == handlers_.end() ? 0 : static_cast<int>(it->second.size());
}

void MessageBus::Clear() {
  QMutexLocker guard(&lock_);
  handlers_.clear();
}

}  // namespace tavlo::platform
