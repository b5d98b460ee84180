#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/prop_map.h"
#include "properties/prop_layout.h"
#include "toolkit/accordion.h"

namespace tavlo {

class TFeskComponent;
class TPropertyValueBuidler;
class TStateButton;

// 1: rows stacked top to bottom; 0: rows side by side.
enum class TPropLayoutMode { lmHorizontal = 0, lmVertical = 1 };

// A panel of property rows: all rows are made once from the property-name
// table by Initia; each selection hides every row and shows and fills those
// of the properties the selected components have.
class TFeskPropPanelBase : public TLsAccordion {
  Q_OBJECT

 public:
  explicit TFeskPropPanelBase(QWidget* AOwner = nullptr);
  ~TFeskPropPanelBase() override;

  // Builds the rows; called once after the panel is set up. Raises "Prop'
  // AccordionItem can not found." for a row whose category has no group.
  void Initia();
  virtual void LoadProperties(const QList<TFeskComponent*>& AComList);
  void UpdatePropControlValue(const QStringList& PropNameArr);
  void ResetPropTitleString();
  void SetPropEnable(const QString& PropName, bool Value);
  bool SetPropVisible(const QString& PropName, bool Value, bool IsUpdateAtOnce);
  // Before Initia.
  void SetLayoutMode(TPropLayoutMode Value) { FLayoutMode = Value; }
  TPropLayoutMode LayoutMode() const { return FLayoutMode; }
  bool IsUseGroup() const { return FIsUseGroup; }
  // Lays the visible rows out again.
  void RelayoutRows();

  TPropertyValueBuidler* Builder() const { return FBuilder.get(); }
  const std::vector<TPropMapEntry>& PropEntryList() const { return FPropEntryList; }
  const std::vector<TPropControlCache>& PropControlCacheList() const { return FPropControlCacheList; }
  // The row of the property name (without regard to case); null when none.
  TPropLayout* FindRow(const QString& APropName) const;

  std::function<void(QObject* Sender)> OnLoadFinished;
  // A state button was clicked (its state popup is open by then).
  std::function<void(TStateButton* AButton)> OnStateButtonClick;

 protected:
  virtual void RefreshLayoutAfterLoadProperties() {}
  virtual void doSetPropLayoutAppearancee(TPropLayout* APropLayout) {}
  void SetIsUseGroup(bool Value) { FIsUseGroup = Value; }
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool IsTakenEntry(const TPropMapEntry& AEntry, const QStringList& ATaken) const;
  void ApplyGroupExpandState();
  void LayoutRow(TPropLayout* ARow);
  const TPropMapEntry* EntryOf(const QString& APropName) const;
  TLsAccordionItem* GroupOf(const QString& ACategory) const;

  std::vector<TPropMapEntry> FPropEntryList;
  TPropLayoutMode FLayoutMode = TPropLayoutMode::lmVertical;
  bool FIsUseGroup = false;
  std::unique_ptr<TPropertyValueBuidler> FBuilder;
  std::vector<TPropControlCache> FPropControlCacheList;
  // Every row in table order.
  QList<TPropLayout*> FRows;
};

}  // namespace tavlo
