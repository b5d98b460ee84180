// Property access by name, property-change listeners and the panel's change
// report of the component base.

#include <exception>

#include "components/base/fesk_component.h"
#include "core/published_props.h"
#include "foundation/logger.h"

namespace tavlo {

// Any exception from the read ends here: it is logged with the type and property name, and the
// caller gets an invalid QVariant. Callers therefore need to check for an invalid value rather
// than catch.
QVariant TFeskComponent::GetComponentPropValue(const QString& PropName) {
  try {
    return ReadPublishedProperty(*this, PropName, FTypeID);
  } catch (...) {
    TLogger::GetInstance().Error(QStringLiteral("GetComponentPropValue error: TypeID = ") + FTypeID +
                                 QStringLiteral(" PropName = ") + PropName);
    return QVariant();
  }
}

// An unpublished name returns before the worker's inspector flag is touched. For a published one,
// the flag is raised only for the length of the write.
void TFeskComponent::SetComponentPropValue(const QString& PropName, const QVariant& Value) {
  if (!HasPublishedProperty(*metaObject(), PropName)) return;
  IFeskPageWorker* worker = PageWorker();
  if (worker != nullptr) worker->SetIsValueFromInspector(true);
  try {
    WritePublishedProperty(*this, PropName, Value);
  } catch (...) {
    // The property keeps its value.
  }
  // Sits after the catch so that a write that raised also lowers the flag.
  if (worker != nullptr) worker->SetIsValueFromInspector(false);
}

QVariant TFeskComponent::GetPropObjectValue(const QMetaProperty& APropInfo, QObject* APropObject) {
  return ReadPropObjectValue(APropInfo, APropObject, FTypeID);
}

void TFeskComponent::AddPropertyChangeNotify(const TComPropertyChangeEvent& AEvent) {
  if (!FPropertyChangeEventList) {
    FPropertyChangeEventList = std::make_unique<std::vector<TComPropertyChangeEvent>>();
  }
  // The list holds an event at most once, so one RemovePropertyChangeNotify undoes any number of
  // equal adds.
  for (const TComPropertyChangeEvent& e : *FPropertyChangeEventList) {
    if (e == AEvent) return;
  }
  FPropertyChangeEventList->push_back(AEvent);
}

void TFeskComponent::RemovePropertyChangeNotify(const TComPropertyChangeEvent& AEvent) {
  if (!FPropertyChangeEventList) return;
  auto& list = *FPropertyChangeEventList;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == AEvent) {
      list.erase(it);
      return;
    }
  }
}

void TFeskComponent::NotifyPropertyChange(const QString& APropName, const QVariant& AValue) {
  if (!FPropertyChangeEventList) return;
  // Listeners are called from the newest to the oldest. The test comes before the decrement: with
  // 3 entries i runs 2, 1, 0, and an empty list makes no pass.
  for (size_t i = FPropertyChangeEventList->size(); i-- > 0;) {
    (*FPropertyChangeEventList)[i].Call(this, APropName, AValue);
  }
}

void TFeskComponent::NotifyPanelOfProperties(const QStringList& ANames) {
  if (FPageLayer == nullptr || FPageLayer->GetWorkerEditor() == nullptr) return;
  FPageLayer->GetWorkerEditor()->NotifyPropertiesChange(this, ANames);
}

// An unpublished name is dropped silently.
void TFeskComponent::NotifyPanelOfPublishedProperty(const char* APropName) {
  if (HasPublishedProperty(*metaObject(), APropName)) NotifyPanelOfProperties({QString::fromLatin1(APropName)});
}

void TFeskComponent::PropChangedProc(const QString& APropName, const QVariant& Value,
                                     const QVariant& UndoValue, TFeskComState* State) {
  // The handler runs before the listeners and takes the old value ahead of the new one, unlike
  // this method's own parameter order.
  if (FOnPropChanged) FOnPropChanged(this, APropName, UndoValue, State, Value);
  const QMetaProperty prop = FindPublishedProperty(*metaObject(), APropName);
  // A name that is not published gives an invalid property and takes the else branch, so its
  // listeners still receive the plain value.
  if (prop.isValid() && IsObjectProperty(prop)) {
    // Listeners of an object-valued property get the object itself, as a number.
    QObject* object = PropertyObject(prop.read(this));
    NotifyPropertyChange(APropName, QVariant::fromValue(reinterpret_cast<qint64>(object)));
  } else {
    NotifyPropertyChange(APropName, Value);
  }
}

}  // namespace tavlo
