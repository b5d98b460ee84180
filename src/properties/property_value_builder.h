#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/prop_object.h"

class QWidget;

namespace tavlo {

class TFeskComponent;
class TFeskPropPanelBase;
class TLsSpinBox;
class TPropLayout;
struct TPropMapEntry;

// Decides which properties of the selected components are edited, makes and
// fills one editor per property and turns every edit into one change event.
// It never changes a component itself, except the icon-enumeration holders
// that components hand out for editing.
class TPropertyValueBuidler : public QObject {
  Q_OBJECT

 public:
  TPropertyValueBuidler();
  ~TPropertyValueBuidler() override;

  bool IsUpdateProperties() const { return FIsUpdateProperties; }
  void SetIsUpdateProperties(bool Value) { FIsUpdateProperties = Value; }
  QStringList& IncludeOnlyPropsList() { return FIncludeOnlyPropsList; }
  QStringList& ExcludePropsList() { return FExCludePropsList; }
  QStringList& ExcludeDefaultPropsList() { return FExcludeDefaultPropsList; }
  const QList<TFeskComponent*>& ComList() const { return FComList; }
  const std::vector<std::unique_ptr<TFeskPropObject>>& PropObjects() const { return FPropObjects; }
  // Frees the property objects of the last build.
  void ClearPropObjects();
  bool IsPropNotifyPageWorker() const { return FIsPropNotifyPageWorker; }
  TFeskPropPanelBase* MasterPanel() const { return FMasterPanel; }
  void SetMasterPanel(TFeskPropPanelBase* Value) { FMasterPanel = Value; }
  bool IsAssginValueDoing() const { return FIsAssginValueDoing; }

  // Sender is the builder; its ComList is the component list of the change.
  TFeskPropertyChangeEvent OnPropertyValueChange;

  // Takes the components in their order; the list is not kept.
  void SetCurrentComList(const QList<TFeskComponent*>& AComList);
  // Raises "Com list count is zero." without components, and the table's
  // fixed text for a published name without a row.
  void BuildComPropjects();
  bool IsSelSameTypeCom(QString& ASameTypeID) const;
  TFeskPropObject* AddPropObject(TFeskComponent* ACom, const QString& APropName);
  // Exact name; null when none.
  TFeskPropObject* FindPropObject(const QString& Propname) const;

  // The row's editor by the table's editor class name; null for a name the
  // table does not list or an editor kind it cannot make.
  QWidget* CreatePropControl(TPropLayout* APropLayout, const QString& APropName);
  // Fills the editor from the last component (or the state's value).
  void AssignValueToPropControl(QWidget* APropControl, TFeskPropObject* APropObject);
  // Shows a refreshed value in an editor that was filled before; reports
  // nothing.
  void RefreshPropControl(TFeskPropObject* APropObject);
  void ValidateBoundValue(TLsSpinBox* ASpnBox, const QString& Propname, const QVariant& PropValue);
  void DispatchPropStateChange(TFeskPropObject* Obj);

 private:
  friend class TPropEditorFill;

  bool IsExcluded(const QString& APropName) const;
  // Stores the value in the object and reports it.
  void ReportValue(TFeskPropObject* Obj, const QVariant& AValue, const IUndoValuePtr& AUndoValue);
  void DoPropertyValueChange(TFeskPropObject* Obj, const IUndoValuePtr& AUndoValue);
  TFeskComponent* LastCom() const { return FComList.isEmpty() ? nullptr : FComList.last(); }
  void SetBoundLimits(TLsSpinBox* ASpnBox, const QString& Propname);

  bool FIsUpdateProperties = false;
  QStringList FIncludeOnlyPropsList;
  QStringList FExCludePropsList;
  QStringList FExcludeDefaultPropsList;
  QList<TFeskComponent*> FComList;
  std::vector<std::unique_ptr<TFeskPropObject>> FPropObjects;
  // Copies of the table rows the objects refer to, so they stay valid when a
  // language change rebuilds the table before the next load.
  std::vector<std::unique_ptr<TPropMapEntry>> FEntries;
  bool FIsPropNotifyPageWorker = false;
  TFeskPropPanelBase* FMasterPanel = nullptr;
  bool FIsAssginValueDoing = false;
};

// The comma-separated default exclusion list every builder starts with.
QString DefaultExcludedPropNames();

}  // namespace tavlo
