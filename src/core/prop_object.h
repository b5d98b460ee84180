#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/component_state.h"
#include "core/undo_object.h"

class QObject;
class QWidget;

namespace tavlo {

struct THiddenEnumEntry;
struct TPropMapEntry;

struct TPropHiddenEnumRecord {
  QString PropName;
  QString ChildPropName;
  QList<int> Ids;
};

// One property row of the property panel.
class TFeskPropObject {
 public:
  explicit TFeskPropObject(QString propName);
  ~TFeskPropObject();

  const QString& GetPropName() const { return FPropName; }
  const QString& PropName() const { return FPropName; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  QWidget* PropControl() const { return FPropControl; }
  void SetPropControl(QWidget* c) { FPropControl = c; }
  QWidget* TitleControl() const { return FTitleControl; }
  void SetTitleControl(QWidget* c) { FTitleControl = c; }
  const TPropMapEntry* Entry() const { return FEntry; }
  void SetEntry(const TPropMapEntry* e) { FEntry = e; }
  const QVariant& Value() const { return FValue; }
  void SetValue(const QVariant& v) { FValue = v; }
  TFeskComState* State() const { return FState.get(); }
  void SetState(std::unique_ptr<TFeskComState> state) { FState = std::move(state); }
  const TPropHiddenEnumRecord& PropHiddenEnumRecord() const { return FPropHiddenEnumRecord; }

  // Takes the hidden values when the entry's property name begins with this
  // row's name (case-sensitive); raises EConvertError for an id that is not an
  // integer.
  void SetPropHiddenEnumEntry(const THiddenEnumEntry& hiddenEntry);

 private:
  QWidget* FPropControl = nullptr;
  bool FVisible = true;
  bool FEnabled = false;
  TPropHiddenEnumRecord FPropHiddenEnumRecord;
  std::unique_ptr<TFeskComState> FState;
  QVariant FValue;
  QWidget* FTitleControl = nullptr;
  const TPropMapEntry* FEntry = nullptr;
  QString FPropName;
};

// A property value was changed in a panel.
using TFeskPropertyChangeEvent =
    std::function<void(QObject* sender, const QString& propName, const QVariant& value,
                       TFeskComState* state, IUndoValuePtr undoValue, bool isUpdateSelection)>;
// A property of one page link was changed, or the link removed.
using TFeskLinkPropChangeEvent_ls = std::function<void(
    QObject* sender, const QString& propName, const QVariant& value, int linkIndex,
    bool isRemoveAction, TFeskComState* state, IUndoValuePtr undoValue, bool isUpdateSelection)>;
// A parameter of an interaction command was changed.
using TInteractiveParamChangedEvent =
    std::function<void(QObject* sender, const QString& comandName, const QString& paramName,
                       const QVariant& value)>;

}  // namespace tavlo
