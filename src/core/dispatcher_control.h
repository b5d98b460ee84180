#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "core/dispatcher_messages.h"
#include "platform/control.h"

namespace tavlo {

// The class of a message: the dispatch key.
using TFeskCustomMessageClass = std::type_index;

template <typename M>
TFeskCustomMessageClass MessageClassOf() {
  static_assert(std::is_base_of_v<TFeskCustomMessage, M>);
  return std::type_index(typeid(M));
}

// A handler: a method bound to an object. Two handlers are the same when both
// the object and the method are; MessageEvent builds one.
struct TFeskCustomMessageEvent {
  const void* Object = nullptr;
  QByteArray Method;
  std::function<void(TFeskCustomMessage* AMessage)> Call;

  explicit operator bool() const { return static_cast<bool>(Call); }
  bool operator==(const TFeskCustomMessageEvent& other) const {
    return Object == other.Object && Method == other.Method;
  }
};

template <typename T>
TFeskCustomMessageEvent MessageEvent(T* object, void (T::*method)(TFeskCustomMessage*)) {
  TFeskCustomMessageEvent event;
  event.Object = object;
  event.Method = QByteArray(typeid(T).name()) +
                 QByteArray(reinterpret_cast<const char*>(&method), sizeof(method));
  event.Call = [object, method](TFeskCustomMessage* message) { (object->*method)(message); };
  return event;
}

// A control that routes message objects to the handlers other objects
// registered on it, per message class. Main thread only. Nothing reaches the
// control's parent or children.
class TFeskDispatcherControl : public TControl {
  Q_OBJECT
 public:
  explicit TFeskDispatcherControl(QGraphicsItem* parent = nullptr);
  ~TFeskDispatcherControl() override;

  // A second registration of the same handler for a class changes nothing.
  void AddEventListener(TFeskCustomMessageClass AMessageClass, const TFeskCustomMessageEvent& AEvent);
  // Removes the first occurrence; a class left without handlers loses its entry.
  void RemoveEventListener(TFeskCustomMessageClass AMessageClass,
                           const TFeskCustomMessageEvent& AEvent);
  template <typename M>
  void AddEventListener(const TFeskCustomMessageEvent& AEvent) {
    AddEventListener(MessageClassOf<M>(), AEvent);
  }
  template <typename M>
  void RemoveEventListener(const TFeskCustomMessageEvent& AEvent) {
    RemoveEventListener(MessageClassOf<M>(), AEvent);
  }

  // Delivers the message to the handlers of its class, over a copy of the list
  // taken at the start, and frees it whatever happens. Nothing is delivered
  // while no other object watches the control's release (IsFreeNotifyWatched).
  // A disabled class drops the message; with AutoEnabledAfterExecute the class
  // is enabled again afterwards, unless the control was freed or released by a
  // handler, which also ends the delivery. A raising handler ends it too and
  // leaves the flag as it was; the error goes on to the caller.
  void DispatchEvent(std::unique_ptr<TFeskCustomMessage> AMessage, bool AutoEnabledAfterExecute);

  void DisabledExecuteBy(TFeskCustomMessageClass AMessageClass);
  void EnabledExecuteBy(TFeskCustomMessageClass AMessageClass);
  template <typename M>
  void DisabledExecuteBy() {
    DisabledExecuteBy(MessageClassOf<M>());
  }
  template <typename M>
  void EnabledExecuteBy() {
    EnabledExecuteBy(MessageClassOf<M>());
  }

  // For inspection: handlers registered for a class (0 when it has no entry),
  // whether it has an entry, and whether it is disabled.
  int ListenerCount(TFeskCustomMessageClass AMessageClass) const;  // test seam: kept for the tests.
  bool HasListenerEntry(TFeskCustomMessageClass AMessageClass) const;  // test seam: kept for the tests.
  bool IsExecuteDisabled(TFeskCustomMessageClass AMessageClass) const;

 private:
  std::unordered_map<TFeskCustomMessageClass, QList<TFeskCustomMessageEvent>> FMessageEventDictionary;
  std::unordered_map<TFeskCustomMessageClass, bool> FMessageStateDictionary;  // true: disabled
};

}  // namespace tavlo
