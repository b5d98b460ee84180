#pragma once

// Small types of the component base: size modes, selection mode, supported
// states, saved property values, property-change listeners and trigger-event
// lists.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/enum_names.h"
#include "core/interaction_model.h"
#include "foundation/sys_utils.h"

namespace tavlo {

class TFeskComponent;

// Directions in which the user may resize a component.
using TComSizeModes = TDirections;

// SmManual: hover follows the component's own selection test.
TAVLO_ENUM(TSelectionMode, SmAuto, SmManual)

// A state type the state editor offers, with its caption.
struct TFeskComStateReco {
  QString StateType;
  QString Caption;
};

// A property value saved before an interaction changed it.
struct TPropNameValue {
  QString PropName;
  QVariant Value;
};

// A property-change listener: a method bound to an object. Two listeners are
// the same when both the object and the method are.
struct TComPropertyChangeEvent {
  const void* Object = nullptr;
  QByteArray Method;
  std::function<void(TFeskComponent* ACom, const QString& APropName, const QVariant& AValue)> Call;

  bool operator==(const TComPropertyChangeEvent& other) const {
    return Object == other.Object && Method == other.Method;
  }
};

template <typename T>
TComPropertyChangeEvent PropertyChangeEvent(
    T* object, void (T::*method)(TFeskComponent*, const QString&, const QVariant&)) {
  TComPropertyChangeEvent event;
  event.Object = object;
  event.Method = QByteArray(typeid(T).name()) +
                 QByteArray(reinterpret_cast<const char*>(&method), sizeof(method));
  event.Call = [object, method](TFeskComponent* c, const QString& n, const QVariant& v) {
    (object->*method)(c, n, v);
  };
  return event;
}

// Trigger events a component offers, in order; each record is owned by the list.
class TEventRecoList : public TInteractiveList<TEventReco> {
 public:
  // Index of the first record with that caption; -1 when none.
  int IndexOfCaption(const QString& ACaption) const;
  QStringList EventTypes() const;  // test seam: kept for the tests.
};

}  // namespace tavlo
