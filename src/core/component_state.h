#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QObject;

namespace tavlo {

// The value a property takes in one named interaction state of a component.
class TFeskComState {
 public:
  TFeskComState(QString propName, QString stateType)
      : FPropName(std::move(propName)), FStateType(std::move(stateType)) {}

  const QString& PropName() const { return FPropName; }
  void SetPropName(const QString& v) { FPropName = v; }
  const QString& StateType() const { return FStateType; }
  void SetStateType(const QString& v) { FStateType = v; }
  bool IsChecked() const { return FIsChecked; }
  void SetIsChecked(bool v) { FIsChecked = v; }
  const QVariant& Value() const { return FValue; }
  void SetValue(const QVariant& v) { FValue = v; }
  const QVariant& OldValue() const { return FOldValue; }
  void SetOldValue(const QVariant& v) { FOldValue = v; }
  const QVariant& PropValue() const { return FPropValue; }
  void SetPropValue(const QVariant& v) { FPropValue = v; }

 private:
  QString FPropName;
  QString FStateType;
  QVariant FOldValue;
  bool FIsChecked = false;
  QVariant FValue;
  QVariant FPropValue;
};

// The states of one component: at most one entry per (property, state type).
// The list keeps its own copies; it never holds a state it was handed.
class TFeskComStateList {
 public:
  // sourceCom is the component owning the list (not owned).
  explicit TFeskComStateList(QObject* sourceCom);
  ~TFeskComStateList();
  TFeskComStateList(const TFeskComStateList&) = delete;
  TFeskComStateList& operator=(const TFeskComStateList&) = delete;

  QObject* SourceCom() const { return FSourceCom; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TFeskComState* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }

  // Exact, case-sensitive match of both names; null when absent.
  TFeskComState* FindItem(const QString& propName, const QString& stateType) const;
  // True when any state exists for the property.
  bool ExistItem(const QString& propName) const;
  // Merges an edited state: a checked state is added or updated (value and flag),
  // an unchecked one removes the entry of its pair.
  void UpdateItem(const TFeskComState* sourceState);
  // Appends a copy as it stands (reading a stored list).
  void Add(const TFeskComState& state);
  void DisposeAll();  // test seam: kept for the tests.

 private:
  QObject* FSourceCom;
  std::vector<std::unique_ptr<TFeskComState>> FItems;
};

}  // namespace tavlo
