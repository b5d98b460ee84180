/*
 * Routes a message object to the handlers registered for its class. One map holds the handlers and
 * a second the disabled flags, both keyed by message class and independent of each other, so a
 * class can be disabled before it has a handler. DispatchEvent reads both and may clear the flag
 * at its end.
 */
#include "core/dispatcher_control.h"

namespace tavlo {

TFeskDispatcherControl::TFeskDispatcherControl(QGraphicsItem* parent) : TControl(parent) {}

TFeskDispatcherControl::~TFeskDispatcherControl() {
  MarkDestroying();
}

void TFeskDispatcherControl::AddEventListener(TFeskCustomMessageClass AMessageClass,
                                              const TFeskCustomMessageEvent& AEvent) {
  QList<TFeskCustomMessageEvent>& list = FMessageEventDictionary[AMessageClass];
  // Equality looks at object and method, not at Call, so a handler built anew by MessageEvent is
  // recognised as the same.
  if (!list.contains(AEvent)) list.append(AEvent);
}

void TFeskDispatcherControl::RemoveEventListener(TFeskCustomMessageClass AMessageClass,
                                                 const TFeskCustomMessageEvent& AEvent) {
  auto it = FMessageEventDictionary.find(AMessageClass);
  if (it == FMessageEventDictionary.end()) return;
  it->second.removeOne(AEvent);
  // Keeps empty lists out of the map, so having an entry means having at least one handler.
  if (it->second.isEmpty()) FMessageEventDictionary.erase(it);
}

void TFeskDispatcherControl::DispatchEvent(std::unique_ptr<TFeskCustomMessage> AMessage,
                                           bool AutoEnabledAfterExecute) {
  // The message dies with this frame on every path, a raising handler included.
  if (!IsFreeNotifyWatched()) return;
  if (!AMessage) return;
  AMessage->SetSender(this);
  // This is the dynamic type and is matched exactly: a handler registered for TFeskCustomMessage
  // does not receive a TFeskComBoundsChangeMessage.
  const TFeskCustomMessageClass messageClass(typeid(*AMessage));
  auto it = FMessageEventDictionary.find(messageClass);
  if (it == FMessageEventDictionary.end()) return;

  if (!IsExecuteDisabled(messageClass)) {
    // Handlers may add or remove listeners while they run, and removing the last one erases the
    // entry behind it. A handler removed during the delivery still gets this message.
    const QList<TFeskCustomMessageEvent> handlers = it->second;
    // A handler may free the control; the guard tells without touching it.
    QPointer<TFeskDispatcherControl> self(this);
    for (const TFeskCustomMessageEvent& handler : handlers) {
      if (handler) handler.Call(AMessage.get());
      // The guard must be tested first, because the other two calls need a living control.
      if (self.isNull() || IsDestroying() || IsReleased()) return;
    }
  }
  // Also reached when the class was disabled, which makes a one-time mute: after
  // DisabledExecuteBy, a dispatch with this argument true drops its message and the next one is
  // delivered.
  if (AutoEnabledAfterExecute && !IsDestroying() && !IsReleased()) {
    FMessageStateDictionary[messageClass] = false;
  }
}

void TFeskDispatcherControl::DisabledExecuteBy(TFeskCustomMessageClass AMessageClass) {
  // A flag, not a counter: one EnabledExecuteBy undoes any number of these calls.
  FMessageStateDictionary[AMessageClass] = true;
}

void TFeskDispatcherControl::EnabledExecuteBy(TFeskCustomMessageClass AMessageClass) {
  FMessageStateDictionary[AMessageClass] = false;
}

int TFeskDispatcherControl::ListenerCount(TFeskCustomMessageClass AMessageClass) const {
  auto it = FMessageEventDictionary.find(AMessageClass);
  return it == FMessageEventDictionary.end() ? 0 : static_cast<int>(it->second.size());
}

bool TFeskDispatcherControl::HasListenerEntry(TFeskCustomMessageClass AMessageClass) const {
  return FMessageEventDictionary.find(AMessageClass) != FMessageEventDictionary.end();
}

bool TFeskDispatcherControl::IsExecuteDisabled(TFeskCustomMessageClass AMessageClass) const {
  auto it = FMessageStateDictionary.find(AMessageClass);
  return it != FMessageStateDictionary.end() && it->second;
}

}  // namespace tavlo
