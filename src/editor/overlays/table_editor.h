#pragma once

// The editing overlay of a table: header bars, a cell layer that selects by
// press and drag, resize handles, append buttons, the in-place cell editor
// and the row, column and cell menu. A child of the selection frame, filling it.

#include <QAction>
#include <QList>
#include <QPlainTextEdit>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "components/base/table_interfaces.h"
#include "components/data/table/table_utils.h"
#include "platform/control.h"

class QGraphicsProxyWidget;
class QMenu;

namespace tavlo {

class TFeskGroup;
class TBaseMultiData;
class TCellWrapper;
class TColData;
class TPropertyService;
class TRowData;
class TSelectorService;
class TTableData;

namespace table_views {

class TTableEditor;
class TTopPainter;

// Column letters: A..Z, then AA.., ZZ, AAA...
QString ColumnLetters(int AColIndex);

class TCustomTableEditControl : public TControl {
  Q_OBJECT
 public:
  explicit TCustomTableEditControl(TTableEditor* AMaster);
  static THotKey HotKeyOf(Qt::KeyboardModifiers AShift);

 protected:
  void MouseEnter() override { Repaint(); }
  void DoMouseLeave() override { Repaint(); }
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

  TTableEditor* FMaster;
  THotKey FHotKey = THotKey::tsmNormal;
  bool FIsHover = false;
};

class TSelectableControl : public TCustomTableEditControl {
  Q_OBJECT
 public:
  using TCustomTableEditControl::TCustomTableEditControl;
  bool IsSelected() const { return FIsSelected; }
  void SetIsSelected(bool Value);
  // Selected, else hovered, else at rest.
  TAlphaColor StateFill() const;

 protected:
  bool FIsSelected = false;
};

// The corner button: selects every cell.
class TGlobalBtn : public TSelectableControl {
  Q_OBJECT
 public:
  using TSelectableControl::TSelectableControl;

 protected:
  void Paint(QPainter* painter) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
};

// One row or column header.
class TBaseBarItem : public TSelectableControl {
  Q_OBJECT
 public:
  TBaseBarItem(TTableEditor* AMaster, TBarItemMode AMode);
  TBarItemMode Mode() const { return FBarItemMode; }
  bool IsLighted() const { return FIsLighted; }
  void SetIsLighted(bool Value);
  virtual int Index() const = 0;
  virtual QString Label() const = 0;
  // The fill the item paints: lighted items at rest take the light blue.
  TAlphaColor ItemFill() const;
  // The 8 x 8 menu button in the item's bottom-right corner, shown while the
  // item is the only selected row or column.
  bool IsShowPopupBtn() const { return FIsShowPopupBtn; }
  void SetIsShowPopupBtn(bool Value);
  QRectF PopupBtnRect() const;
  TAlphaColor PopupBtnFill() const;

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DoMouseLeave() override;

  TBarItemMode FBarItemMode;
  bool FIsShowPopupBtn = false;
  bool FIsOverPopupBtn = false;
  bool FIsLighted = false;
  bool FMousePressed = false;
  QPointF FOldDownPos;
};

class TRowBarItem : public TBaseBarItem {
  Q_OBJECT
 public:
  explicit TRowBarItem(TTableEditor* AMaster) : TBaseBarItem(AMaster, TBarItemMode::imRow) {}
  void SetRowData(TRowData* ARow);
  TRowData* RowData() const { return FRowData; }
  int Index() const override;
  QString Label() const override { return QString::number(Index() + 1); }

 private:
  TRowData* FRowData = nullptr;
};

class TColumnBarItem : public TBaseBarItem {
  Q_OBJECT
 public:
  explicit TColumnBarItem(TTableEditor* AMaster) : TBaseBarItem(AMaster, TBarItemMode::imColumn) {}
  void SetColData(TColData* ACol);
  TColData* ColData() const { return FColData; }
  int Index() const override;
  QString Label() const override { return FColNum; }

 private:
  TColData* FColData = nullptr;
  QString FColNum;
};

// One layer over the whole table: finds the cell under the pointer, selects
// by press and drag, opens the cell editor on a double click and draws the
// hover frame of the cell under the pointer.
class TCellCoverFrame : public TCustomTableEditControl {
  Q_OBJECT
 public:
  explicit TCellCoverFrame(TTableEditor* AMaster);
  TCellWrapper* CellAt(QPointF APoint) const;
  void ForgetCells(const TDroppedCells& ACells);

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DblClick() override;

 private:
  QTimer FTimer;
  bool FIsDbClicked = false;
  bool FIsOnOtherCom = false;
  bool FMousePressed = false;
  QPointF FOldDownPos;
  TCellWrapper* FPressedCell = nullptr;
  TCellWrapper* FHoverCell = nullptr;
};

// A control dragged to change a size.
class TSizeAdjuster : public TCustomTableEditControl {
  Q_OBJECT
 public:
  using TCustomTableEditControl::TCustomTableEditControl;
  bool IsHoriDirection() const { return FIsHoriDirection; }
  void SetIsHoriDirection(bool Value);
  TBaseMultiData* MultiData() const { return FMultiData; }
  void SetMultiData(TBaseMultiData* Value);
  const QRectF& SizeRect() const { return FSizeRect; }
  float Offset() const { return FOffset; }
  float DValue() const { return FDValue; }
  float MaxSizeValue() const { return FMaxSizeValue; }
  void SetMaxSizeValue(float Value) { FMaxSizeValue = Value; }
  bool IsPushOther() const { return FIsPushOther; }
  void SetIsPushOther(bool Value) { FIsPushOther = Value; }
  bool IsMousePressed() const { return FIsMousePressed; }
  THotKey HotKey() const { return FHotKey; }
  // Ends a drag.
  void Reset();

 protected:
  virtual void DirectionChanged() {}
  virtual void MultiDataChanged() {}
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  virtual void AfterMove() = 0;
  // The pointer in the overlay's coordinates.
  QPointF ParentPoint(QPointF ALocal) const;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

  QPointF FScenePos;
  bool FHasScenePos = false;
  bool FIsHoriDirection = false;
  bool FIsPushOther = true;
  bool FIsMousePressed = false;
  QPointF FMouseDownPos;
  QPointF FOldPosition;
  float FStartSize = 0;
  float FOffset = 0;
  float FDValue = 0;
  QRectF FSizeRect;
  float FMaxSizeValue = 1000;
  TBaseMultiData* FMultiData = nullptr;
};

// The resize handle at the far edge of a row or column header.
class TSeparateLine : public TSizeAdjuster {
  Q_OBJECT
 public:
  explicit TSeparateLine(TTableEditor* AMaster);

 protected:
  void DirectionChanged() override;
  void MultiDataChanged() override;
  void AfterMove() override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DblClick() override;
  void MouseEnter() override;
  void DoMouseLeave() override;

 private:
  QTimer FTimer;
  bool FIsDbClicked = false;
};

// Adds rows below or columns to the right: one by a click, several by a drag.
class TAppendBtn : public TSizeAdjuster {
  Q_OBJECT
 public:
  explicit TAppendBtn(TTableEditor* AMaster);
  float NewItemValue() const { return FNewItemValue; }
  int AppendCount() const { return FAppendCount; }

 protected:
  void DirectionChanged() override;
  void MultiDataChanged() override;
  void AfterMove() override;
  void Paint(QPainter* painter) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

 private:
  float FNewItemValue = 30;
  int FAppendCount = 0;
};

// The in-place cell editor: a memo without scroll bars.
class TEditControl : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TEditControl(TTableEditor* AMaster);
  TCellWrapper* CellData() const { return FCellData; }
  void SetCellData(TCellWrapper* ACell);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TTableEditor* FMaster;
  TCellWrapper* FCellData = nullptr;
};

// One entry of the overlay's menu.
class TMenuItemEx : public QAction {
  Q_OBJECT
 public:
  TMenuItemEx(const TMenuItemConfig& AConfig, int AItemIndex, QObject* AParent);
  TEditAction EditAction() const { return FAction; }
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value) { FItemIndex = Value; }

 private:
  TEditAction FAction;
  int FItemIndex;
};

class TTableEditor : public TControl, public ITableEditor {
  Q_OBJECT
 public:
  explicit TTableEditor(QGraphicsItem* AParent);
  ~TTableEditor() override;

  ITable* Master() const { return FMaster; }
  void SetMaster(ITable* Value);
  TSelectorService* SelectorService() const { return FSelectorSevice; }
  TPropertyService* PropertyService() const { return FPropertyService; }
  TTableData* TableData() const { return FTableData; }
  float EditorWidth() const { return FEditorWidth; }
  float EditorHeight() const { return FEditorHeight; }
  bool IsInputerPopup() const { return FIsInputerPopup; }
  bool IsQuikeEdit() const { return FIsQuikeEdit; }
  void SetIsQuikeEdit(bool Value) { FIsQuikeEdit = Value; }
  TSizeAdjuster* PressedSeparate() const { return FPressedAdjuster; }
  void SetPressedSeparate(TSizeAdjuster* Value);

  // Controls, for tests and painting.
  TGlobalBtn* GlobalBtn() const { return FGlobalBtn; }
  TAppendBtn* AppendRowBtn() const { return FAppendRowBtn; }
  TAppendBtn* AppendColBtn() const { return FAppendColBtn; }
  TCellCoverFrame* CellLayer() const { return FCellLayer; }
  TEditControl* EditControl() const { return FEditControl; }
  QMenu* PopupMenu() const { return FPopupMenu.get(); }
  const QList<TRowBarItem*>& RowBarItems() const { return FRowBarItems; }
  const QList<TColumnBarItem*>& ColBarItems() const { return FColBarItems; }
  const QList<TSeparateLine*>& RowSeparates() const { return FRowSeparates; }
  const QList<TSeparateLine*>& ColSeparates() const { return FColSeparates; }
  const QList<TMenuItemEx*>& MenuItems() const { return FMenuItems; }

  // ITableEditor
  void Refresh() override;
  void RefreshSelect() override;
  void Unbundling() override;
  void HideSelf() override;
  void ShowSelf() override;
  void CloseTextInputer() override;
  void DispatchCellClick(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y) override;
  void CellsDropped(const TDroppedCells& ACells) override;

  void PopupTextInputer(TCellWrapper* ACell);
  void SelectByPressed(QObject* Sender, TCellWrapper* ACell, THotKey AHotKey);
  void SelectByPressedMove(QObject* Sender, TCellWrapper* ACell, QPointF ALocal);
  // Selects the item alone unless it is already selected.
  void SelectByRightClick(QObject* Sender, TCellWrapper* ACell);
  void UpdateByDragSeparate(TSizeAdjuster* ASeparate);
  void ChangeByDrag(TSizeAdjuster* ASeparateLine);
  void AplaySeparateDbClick(TSizeAdjuster* ASepate);
  void UpdateByDragAppend(TAppendBtn* AAppendBtn);
  void AppendByDrag(TAppendBtn* AAppendBtn);
  bool IsOnOtherCom(QPointF APos);
  bool IsClickOtherCom(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF APos);
  // Opens the menu of the item (row or column header, or the cell layer) at
  // the pointer, unless AExec is false.
  void PopupMenuFor(QObject* Sender, TCellWrapper* ACell, bool AExec = true);
  void DoEditAction(QObject* Sender);
  void CommitAndMoveSelection(int AKey);
  // Keyboard on the overlay; true when used.
  bool KeyDown(int Key, const QString& KeyChar, Qt::KeyboardModifiers Shift);
  void EditorTextChanged();

  QRectF boundingRect() const override;

 protected:
  void Paint(QPainter* painter) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Claims the keys that open the cell editor before the window's shortcuts.
  bool sceneEvent(QEvent* event) override;

 private:
  // Whether KeyDown would use the key.
  bool WantsKey(int Key, const QString& KeyChar, Qt::KeyboardModifiers Shift) const;
  void SyncBarItems();
  void SyncSeparates();
  void BindBarData();
  void RefreshBarStates();
  void LayoutButtons();
  void InitMenuConfigs();
  void PaintAfterChildren(QPainter* painter);
  void PaintAppendPreview(QPainter* painter);

  ITable* FMaster = nullptr;
  TPropertyService* FPropertyService = nullptr;
  TSelectorService* FSelectorSevice = nullptr;
  TTableData* FTableData = nullptr;
  float FEditorWidth = 0;
  float FEditorHeight = 0;
  bool FIsInputerPopup = false;
  bool FIsQuikeEdit = false;
  TGlobalBtn* FGlobalBtn = nullptr;
  TAppendBtn* FAppendRowBtn = nullptr;
  TAppendBtn* FAppendColBtn = nullptr;
  TEditControl* FEditControl = nullptr;
  QGraphicsProxyWidget* FEditProxy = nullptr;
  std::unique_ptr<QMenu> FPopupMenu;
  TCellCoverFrame* FCellLayer = nullptr;
  // Paints the guide and the append preview over the children.
  TTopPainter* FTopPainter = nullptr;
  QList<TRowBarItem*> FRowBarItems;
  QList<TColumnBarItem*> FColBarItems;
  QList<TSeparateLine*> FRowSeparates;
  QList<TSeparateLine*> FColSeparates;
  QList<TMenuItemEx*> FMenuItems;
  TSizeAdjuster* FPressedAdjuster = nullptr;
  QList<TMenuItemConfig> FRowMenuItems;
  QList<TMenuItemConfig> FColMenuItems;
  QList<TMenuItemConfig> FCellMenuItems;
  bool FInCommit = false;

  friend class TTopPainter;
};

}  // namespace table_views

// The single selected component of the group when it is a table showing a
// cell selection (cell mode), else none.
ITable* SelectedCellModeTable(TFeskGroup* AActiveGroup);
// The overlay of the single selected table of the group, or none.
table_views::TTableEditor* SelectedTableEditor(TFeskGroup* AActiveGroup);

}  // namespace tavlo
