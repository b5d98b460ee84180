#pragma once

#include <QMutex>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace tavlo::platform {

// Publish and subscribe by message class. Delivery is synchronous, on the
// publishing thread, in subscription order, and by exact class only.
class MessageBus {
 public:
  using SubscriptionId = std::uint64_t;

  static MessageBus& Default();

  template <typename M>
  SubscriptionId Subscribe(std::function<void(const M&)> handler) {
    return AddHandler(std::type_index(typeid(M)), [handler = std::move(handler)](const void* m) {
      handler(*static_cast<const M*>(m));
    });
  }

  void Unsubscribe(SubscriptionId id);

  template <typename M>
  void Publish(const M& message) {
    Deliver(std::type_index(typeid(M)), &message);
  }

  // test seam: tells tests that subscribers left.
  int SubscriberCount(std::type_index type) const;
  void Clear();

 private:
  using Handler = std::function<void(const void*)>;
  struct Entry {
    SubscriptionId id;
    std::shared_ptr<Handler> handler;
  };
  SubscriptionId AddHandler(std::type_index type, Handler handler);
  void Deliver(std::type_index type, const void* message);

  mutable QMutex lock_;
  SubscriptionId nextId_ = 1;
  std::map<std::type_index, std::vector<Entry>> handlers_;
};

// Unsubscribes on destruction; hold one in an object that subscribes.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(MessageBus::SubscriptionId id, MessageBus* bus = &MessageBus::Default())
      : id_(id), bus_(bus) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = other.id_;
      bus_ = other.bus_;
      other.id_ = 0;
    }
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (id_ != 0 && bus_ != nullptr) bus_->Unsubscribe(id_);
    id_ = 0;
  }

 private:
  MessageBus::SubscriptionId id_ = 0;
  MessageBus* bus_ = nullptr;
};

}  // namespace tavlo::platform
