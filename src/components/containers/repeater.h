#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

#include "components/base/fesk_childable_group.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/group_kind_interfaces.h"
#include "core/editor_types.h"
#include "core/range.h"
#include "platform/canvas.h"

namespace tavlo {

class TFeskCustomMessage;

class TFeskRepeater;
class TOverChildrenLayer;
class TCanvas;

// "RepeaterItem": one cell of a repeater, a group holding one copy of the
// repeated content. It never takes mouse hits.
class TFeskRepeaterItem : public TFeskCreateChildableGroup, public IRepeaterItem {
  Q_OBJECT
  Q_PROPERTY(int ColIndex READ Col WRITE SetCol)
  Q_PROPERTY(int RowIndex READ Row WRITE SetRow)
  Q_PROPERTY(bool IsDetached READ GetIsDetached WRITE SetIsDetached)

 public:
  TFeskRepeaterItem(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                    int AZOrder);

  int Col() const { return FCol; }
  void SetCol(int Value) { FCol = Value; }
  int Row() const { return FRow; }
  void SetRow(int Value) { FRow = Value; }
  TFeskRepeater* Repeater() const { return FRepeater; }
  bool IsMouseDown() const { return FIsMouseDown; }
  void SetIsMouseDown(bool Value);
  // Detaching needs another attached item; attaching takes the source
  // item's content.
  bool CanDetach();

  // IRepeaterItem
  void SetIsDetached(bool Value) override;
  bool GetIsDetached() override { return FIsDetached; }
  // Sets the flag alone, without the content exchange of attaching.
  void SetDetachedFlag(bool Value) { FIsDetached = Value; }

  QString GetDisplayName() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doSetIsPreview(bool Value) override;
  void doSetIsEditing(bool Value) override;

 protected:
  void DoConstruct() override;
  void Resize() override;

 private:
  // The detached mark and the pressed fill, over the item's content.
  void DrawMarks(TCanvas& ACanvas);

  TOverChildrenLayer* FMarks = nullptr;
  int FCol = 0;
  int FRow = 0;
  QPointer<TFeskRepeater> FRepeater;
  bool FIsMouseDown = false;
  bool FIsDetached = false;
};

// "Repeater": repeats one designed cell in a grid of rows and columns.
class TFeskRepeater : public TFeskPanelGroupBase, public IRepeater {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SeparatorColor,BorderColor")
  Q_PROPERTY(tavlo::TRepeatLayout RepeatLayout READ RepeatLayout WRITE SetRepeatLayout)
  Q_PROPERTY(tavlo::TRange* RowGap READ RowGap WRITE SetRowGap)
  Q_PROPERTY(tavlo::TRange* ColumnGap READ ColumnGap WRITE SetColumnGap)
  Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
  Q_PROPERTY(quint32 SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(tavlo::TFeskStrokeDash SeparatorDashMode READ SeparatorDashMode WRITE SetSeparatorDashMode)
  Q_PROPERTY(tavlo::TRange* SeparatorMargin READ SeparatorMargin WRITE SetSeparatorMargin)
  Q_PROPERTY(tavlo::TRange* SeparatorThickness READ SeparatorThickness WRITE SetSeparatorThickness)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TRange* CellWidth READ CellWidth WRITE SetCellWidth)
  Q_PROPERTY(tavlo::TRange* CellHeight READ CellHeight WRITE SetCellHeight)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(float HoriGap READ HoriGap WRITE SetHoriGap)
  Q_PROPERTY(float VertGap READ VertGap WRITE SetVertGap)
  Q_PROPERTY(QString SeedXML READ SeedXML)

 public:
  // The most items a grid holds; a larger grid is refused and logged.
  static constexpr int kMaxItems = 10000;
  // No item is smaller than this.
  static constexpr float kMinItemSize = 10;

  TFeskRepeater(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);

  // Published properties.
  TRepeatLayout RepeatLayout() const { return FRepeatLayout; }
  void SetRepeatLayout(TRepeatLayout Value);
  TRange* RowGap() const { return FRowGap.get(); }
  void SetRowGap(const TRange* Value);
  TRange* ColumnGap() const { return FColumnGap.get(); }
  void SetColumnGap(const TRange* Value);
  bool ShowSeparator() const { return FShowSeparator; }
  void SetShowSeparator(bool Value);
  TAlphaColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TAlphaColor Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  TFeskStrokeDash SeparatorDashMode() const { return FSeparatorDashMode; }
  void SetSeparatorDashMode(TFeskStrokeDash Value);
  TRange* SeparatorMargin() const { return FSeparatorMargin.get(); }
  void SetSeparatorMargin(const TRange* Value);
  TRange* SeparatorThickness() const { return FSeparatorThickness.get(); }
  void SetSeparatorThickness(const TRange* Value);
  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  TRange* CellWidth() const { return FCellWidth.get(); }
  void SetCellWidth(const TRange* Value);
  TRange* CellHeight() const { return FCellHeight.get(); }
  void SetCellHeight(const TRange* Value);
  float HoriGap() const { return FHoriGap; }
  void SetHoriGap(float Value);
  float VertGap() const { return FVertGap; }
  void SetVertGap(float Value);
  const QString& SeedXML() const { return FSeedXML; }

  // State.
  float ItemWidth() const { return FItemWidth; }
  float ItemHeight() const { return FItemHeight; }
  int Cols() const { return FCols; }
  int Rows() const { return FRows; }
  bool CanCreateItems() const { return FCanCreateItems; }
  bool IsOpen() const { return FIsOpen; }
  void SetIsOpen(bool Value);
  TFeskRepeaterItem* EditingItem() const { return FEditingItem; }
  TFeskRepeaterItem* DownItemObject() const { return FDownItem; }
  // The items in child order.
  QList<TFeskRepeaterItem*> RepeaterItems() const;
  // The first attached item, or the first item when all are detached.
  TFeskRepeaterItem* GetSourceItem() const;
  // The border thickness when the border shows, else 0.
  float BorderInset() const;

  // IRepeater
  void CreateSeed(const QString& ASeedSheet, float AWidth, float AHeight) override;
  void ResetLayout(bool AMode, TGaperDownMode ADownPos, float AGap) override;
  IRepeaterItem* DownItem() override;
  TGaperMode UpdateGaperRect(IGaper* AGaper, QSizeF AFrameSize, QPointF APos) override;

  // Editor operations.
  void RelayoutItems();
  void FitSizeToGrid();
  void FillGrid();
  void RefreshSeedXML();
  void NormalizeItems();
  // The stored controls the normalising of a load left out on purpose (what
  // is not an item, and items repeating the first cell), with their content.
  const QStringList& DroppedOnLoadIDs() const { return FDroppedOnLoadIDs; }
  void AppendRow();
  void AppendColumn();
  // Dissolves the repeater into plain components, item by item.
  void ReleaseRepeat();
  // Makes the item at X, Y (local) the down item.
  void TriggerMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  // Whether a component of the type may be made inside an item.
  static bool ValidateInsertComType(const QString& ATypeID);
  // Whether a copy sheet may be inserted into an item; false for text that
  // is not XML and for a sheet without any control. Never raises.
  static bool ValidateInsertXML(const QString& AXmlStr);
  static bool ValidateInsertXML(const pugi::xml_node& AXMLNode);
  // Replaces the item's content by a copy of the source item's.
  void AttachItem(TFeskRepeaterItem* AItem);
  // Every component in ACom (itself included) without a repeat ID gets one.
  static void AssignMissingRepeatIDs(TFeskComponent* ACom);
  void ItemEditingChanged(TFeskRepeaterItem* AItem, bool AValue);

  // Mirroring: edits in the edited item repeat in the other attached items.
  // Registers (removes) the handlers on ACom and everything inside it.
  void AttachMirrorListeners(TFeskComponent* ACom);
  void DetachMirrorListeners(TFeskComponent* ACom);
  // The first component in ARoot (itself included, depth first) with the ID.
  static TFeskComponent* FindByRepeatID(TFeskComponent* ARoot, const QString& ARepeatID);
  // The same through a map per searched component, built on first need and
  // checked on each use; a miss walks the tree and builds the map again.
  TFeskComponent* FindMirrored(TFeskComponent* ARoot, const QString& ARepeatID);
  // Forgets the maps; structural edits call it.
  void ClearRepeatIDMaps() { FRepeatIDMaps.clear(); }
  // The prompt shown when editing begins, while the editor option asks for
  // it; its don't-ask-again box turns the option off.
  void ShowTips();

  QString GetDisplayName() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doAfterNewComCreated() override;
  void DoDoubleClickAfterSelected(float AMouseX, float AMouseY) override;
  TFeskGroup* GetChildGroupIfIgnoreSelfEdit() override;
  void doSetIsEditing(bool Value) override;
  void UpdatePropsEnabled() override;

 protected:
  void DoSetBorderVisible(bool Value) override;
  void Resize() override;
  void DrawCom() override;
  void DrawHoverFrame() override;
  void DrawSelectedFrame() override;

 private:
  bool InEditor() const;
  // Columns and rows a size of AWidth x AHeight holds.
  int ColsFor(float AWidth, float AItemWidth) const;
  int RowsFor(float AHeight, float AItemHeight) const;
  // Shrinks a requested grid to kMaxItems, and to what the page's component
  // limit leaves room for, logging the refusal.
  void CapGrid(int& ACols, int& ARows);
  // The most items the page's component limit allows this repeater.
  int MaxItemsForPage();
  // Creates an item from the seed in each cell (column, row).
  void CreateItemsFromSeed(const QList<QPoint>& ACells, QSizeF AFirstSize);
  void DeleteItem(TFeskComponent* AItem);
  void DropOnNormalize(TFeskComponent* ACom);
  void AfterGridPropChanged(bool AFillGrid);
  // Assigns a range value through the page editor as one undo step.
  void AssignRangeProp(const QString& APropName, const TRange& AValue);
  void DrawSeparators();
  // The border, the gap guides and the open item's outline, over the items.
  void DrawMarks(TCanvas& ACanvas);

  // The mirroring handlers, one per message class.
  void OnComPropertyChanged(TFeskCustomMessage* AMessage);
  void OnComStateChanged(TFeskCustomMessage* AMessage);
  void OnComZOrderChanged(TFeskCustomMessage* AMessage);
  void OnComBoundsChanged(TFeskCustomMessage* AMessage);
  void OnArrowPointChanged(TFeskCustomMessage* AMessage);
  void OnComCreated(TFeskCustomMessage* AMessage);
  void OnComsAddFromXML(TFeskCustomMessage* AMessage);
  void OnComsGrouped(TFeskCustomMessage* AMessage);
  void OnComsUnGrouped(TFeskCustomMessage* AMessage);
  void OnComsZOrderChanged(TFeskCustomMessage* AMessage);
  void OnComsRemoved(TFeskCustomMessage* AMessage);
  void OnGroupEditChanged(TFeskCustomMessage* AMessage);
  void OnAutoFit(TFeskCustomMessage* AMessage);
  // The attached items other than the edited one, in child order.
  QList<TFeskRepeaterItem*> OtherItems() const;
  bool EditingItemAttached() const;
  void ApplyMirroredBounds(TFeskRepeaterItem* AItem, const QString& ARepeatID, const QRectF& ARect,
                           bool AChildrenFollow);
  static void PlaceByTextAlign(TFeskComponent* ACom, const QRectF& ARect);
  static QPointF PositionInItem(TFeskComponent* ACom);
  // Re-lays the items and fits the size without making items, refreshing the
  // editor's frame; with ARefreshSeed the seed is marked for a refresh.
  void Finish(bool ARefreshSeed);

  float FItemWidth = kMinItemSize;
  float FItemHeight = kMinItemSize;
  TStrokeBrush FGaperStroke;
  float FHoriGap = 20;
  float FVertGap = 20;
  std::unique_ptr<TRange> FCellWidth;
  std::unique_ptr<TRange> FCellHeight;
  QString FSeedXML;
  QPointer<TFeskRepeaterItem> FEditingItem;
  int FCols = 1;
  int FRows = 1;
  TRepeatLayout FRepeatLayout = TRepeatLayout::rlTile;
  bool FCanCreateItems = false;
  std::unique_ptr<TRange> FRowGap;
  std::unique_ptr<TRange> FColumnGap;
  bool FShowSeparator = false;
  TAlphaColor FSeparatorColor = 0xFFD0D0D0u;
  std::unique_ptr<TRange> FSeparatorThickness;
  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
  TFeskStrokeDash FSeparatorDashMode = TFeskStrokeDash::SdSolid;
  std::unique_ptr<TRange> FSeparatorMargin;
  std::unique_ptr<TRange> FThickness;
  QPointer<TFeskRepeaterItem> FDownItem;
  TOverChildrenLayer* FMarks = nullptr;
  bool FIsOpen = false;
  bool FNeedAdjustItemPos = false;
  bool FIsFilling = false;
  // The seed is refreshed once, before it is next used, after mirrored edits.
  bool FSeedDirty = false;
  QStringList FDroppedOnLoadIDs;
  QHash<TFeskComponent*, QHash<QString, QPointer<TFeskComponent>>> FRepeatIDMaps;
};

}  // namespace tavlo
