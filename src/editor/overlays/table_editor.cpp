/*
 * Lays an editing overlay over a table: header bars, resize lines, append buttons, a cell layer
 * and a text box. These children turn mouse input into calls on TTableEditor, which passes
 * selection to the selector service and changes to the table in FMaster. Refresh rebuilds the
 * children from the table's data and is the way back to a consistent state after a change. Drags
 * alter only the overlay until the button is released. Table, services, rows and cells are
 * borrowed pointers, so the table has to report its end through Unbundling and lost cells through
 * CellsDropped.
 */
#include "editor/overlays/table_editor.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTextBlock>
#include <algorithm>
#include <cmath>
#include <optional>

#include "components/base/fesk_group.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_kind.h"
#include "components/data/table/table_services.h"
#include "components/data/table/table_undo.h"
#include "foundation/font_manager.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/ui_services.h"
#include "platform/alpha_color.h"

namespace tavlo::table_views {

namespace {

const TAlphaColor kTableEdSelectedFill = 0xFF41C7D6;
const TAlphaColor kTableEdHoverFill = 0xFFDDDDDD;
const TAlphaColor kTableEdRestFill = 0xFFEEEEEE;
const TAlphaColor kTableEdLightedFill = 0xFFBEEDF3;
const TAlphaColor kTableEdDivider = 0xFFC5C5C5;
const TAlphaColor kTableEdOutline = 0xFF666666;
const TAlphaColor kTableEdSelBorder = 0xAA41C7D6;
const TAlphaColor kTableEdHoverFrame = 0xFFF95555;
// Row bars are 40 wide and column bars 20 high, so both end at -8 and leave a gap of 8 to the
// table, whose corner is at 0, 0.
const float kTableEdRowBarX = -48;
const float kTableEdColBarY = -28;

// Built through fromRgba because constructing a QColor straight from the number would drop the
// alpha that the selection border needs.
QColor ColorOf(TAlphaColor c) { return QColor::fromRgba(c); }

// Rounds the edges instead of the size, so neighbouring cells keep a common border.
QRectF RoundedRect(const QRectF& r) {
  return QRectF(QPointF(RoundHalfEven(r.left()), RoundHalfEven(r.top())),
                QPointF(RoundHalfEven(r.right()), RoundHalfEven(r.bottom())));
}

// Leading and trailing blanks and control characters removed.
QString TrimCellText(const QString& AText) {
  qsizetype a = 0;
  qsizetype b = AText.size();
  while (a < b && (AText[a].isSpace() || AText[a].category() == QChar::Other_Control)) ++a;
  while (b > a && (AText[b - 1].isSpace() || AText[b - 1].category() == QChar::Other_Control)) --b;
  // Text made of blanks alone leaves a equal to b and gives an empty string; blanks inside the
  // text are kept.
  return AText.mid(a, b - a);
}

}  // namespace

// Counts in base 26 without a zero digit, hence the n - 1 in both steps. Index 0 gives A and 25
// gives Z. Index 26 starts with n = 27, yields A, goes on with n = 1 and yields A again: AA. A
// negative index gives an empty string.
QString ColumnLetters(int AColIndex) {
  QString s;
  int n = AColIndex + 1;
  while (n > 0) {
    const int r = (n - 1) % 26;
    s.prepend(QChar(u'A' + r));
    n = (n - 1) / 26;
  }
  return s;
}

// Paints what lies over the children: the resize guide and the append preview.
class TTopPainter : public TControl {
 public:
  TTopPainter(TTableEditor* AMaster) : TControl(AMaster), FMaster(AMaster) {
    SetHitTest(false);
    setAcceptedMouseButtons(Qt::NoButton);
    // Above the bars at 1, the resize lines and append buttons at 2 and the cell editor at 5.
    setZValue(10);
  }
  // The bounds are borrowed from the editor, so a change of the editor's size changes them without
  // this item noticing; GeometryChanging is there to tell Qt.
  QRectF boundingRect() const override { return FMaster->boundingRect(); }
  void GeometryChanging() { prepareGeometryChange(); }

 protected:
  void Paint(QPainter* painter) override { FMaster->PaintAfterChildren(painter); }

 private:
  TTableEditor* FMaster;
};

// --- Controls --------------------------------------------------------------------

TCustomTableEditControl::TCustomTableEditControl(TTableEditor* AMaster) : TControl(AMaster), FMaster(AMaster) {
  setAcceptHoverEvents(true);
}

// Shift wins when both keys are held, and any other modifier counts as a plain press.
THotKey TCustomTableEditControl::HotKeyOf(Qt::KeyboardModifiers AShift) {
  if (AShift.testFlag(Qt::ShiftModifier)) return THotKey::tsmShift;
  if (AShift.testFlag(Qt::ControlModifier)) return THotKey::tsmCtrl;
  return THotKey::tsmNormal;
}

void TCustomTableEditControl::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  // The menu comes from the right press; the frame's component menu stays away.
  event->accept();
}

void TCustomTableEditControl::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  FIsHover = true;
  TControl::hoverEnterEvent(event);
}

void TCustomTableEditControl::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  FIsHover = false;
  TControl::hoverLeaveEvent(event);
}

void TSelectableControl::SetIsSelected(bool Value) {
  if (FIsSelected == Value) return;
  FIsSelected = Value;
  Repaint();
}

TAlphaColor TSelectableControl::StateFill() const {
  // Selection hides the hover colour, so a selected item looks the same under the pointer.
  if (FIsSelected) return kTableEdSelectedFill;
  return FIsHover ? kTableEdHoverFill : kTableEdRestFill;
}

void TGlobalBtn::Paint(QPainter* painter) {
  painter->fillRect(LocalRect(), ColorOf(StateFill()));
  const QRectF r = LocalRect();
  QPolygonF tri;
  tri << QPointF(r.right(), r.bottom() - 8) << QPointF(r.right(), r.bottom()) << QPointF(r.right() - 8, r.bottom());
  painter->setPen(Qt::NoPen);
  painter->setBrush(ColorOf(kTableEdOutline));
  painter->drawPolygon(tri);
}

void TGlobalBtn::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  // The release must lie on the button too, so dragging off it before letting go cancels the
  // click.
  if (button == Qt::LeftButton && LocalRect().contains(point)) FMaster->DoEditAction(this);
}

TBaseBarItem::TBaseBarItem(TTableEditor* AMaster, TBarItemMode AMode)
    : TSelectableControl(AMaster), FBarItemMode(AMode) {
  SetCursor(Qt::PointingHandCursor);
  setZValue(1);
}

void TBaseBarItem::SetIsLighted(bool Value) {
  if (FIsLighted == Value) return;
  FIsLighted = Value;
  Repaint();
}

TAlphaColor TBaseBarItem::ItemFill() const {
  const TAlphaColor fill = StateFill();
  // The light colour replaces the resting fill alone; a selected or hovered item keeps its
  // stronger colour.
  return FIsLighted && fill == kTableEdRestFill ? kTableEdLightedFill : fill;
}

void TBaseBarItem::SetIsShowPopupBtn(bool Value) {
  if (FIsShowPopupBtn == Value) return;
  FIsShowPopupBtn = Value;
  // Forgotten with each switch, so a corner that appears again does not start out as hovered. The
  // next mouse move sets it anew.
  FIsOverPopupBtn = false;
  Repaint();
}

// The whole 8 x 8 corner reacts to the pointer, although only the triangle in its lower right half
// is painted.
QRectF TBaseBarItem::PopupBtnRect() const {
  const QRectF r = LocalRect();
  return QRectF(r.right() - 8, r.bottom() - 8, 8, 8);
}

TAlphaColor TBaseBarItem::PopupBtnFill() const { return FIsOverPopupBtn ? 0xFF000000 : kTableEdOutline; }

void TBaseBarItem::Paint(QPainter* painter) {
  painter->fillRect(LocalRect(), ColorOf(ItemFill()));
  QFont font(GetSysDefaultFontFamily());
  font.setPixelSize(14);
  painter->setFont(font);
  painter->setPen(Qt::black);
  painter->drawText(RoundedRect(LocalRect()), Qt::AlignCenter, Label());
  if (!FIsShowPopupBtn) return;
  // A right triangle with its right angle at the bottom right.
  const QRectF b = PopupBtnRect();
  const QPolygonF tri{QPointF(b.right(), b.top()), b.bottomRight(), b.bottomLeft()};
  painter->setPen(Qt::NoPen);
  painter->setBrush(ColorOf(PopupBtnFill()));
  painter->drawPolygon(tri);
}

void TBaseBarItem::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  FHotKey = HotKeyOf(shift);
  // The corner opens the menu with the left button, but only while it is shown, which
  // RefreshBarStates allows for a single selected row or column.
  const bool onPopupBtn = FIsShowPopupBtn && button == Qt::LeftButton && PopupBtnRect().contains(point);
  if ((button == Qt::RightButton && shift == Qt::NoModifier) || onPopupBtn) {
    // Returning before FMousePressed is set keeps later moves from turning the menu press into a
    // range selection.
    FMaster->PopupMenuFor(this, nullptr);
    return;
  }
  FMaster->SelectByPressed(this, nullptr, FHotKey);
  FMousePressed = true;
  FOldDownPos = point;
}

void TBaseBarItem::DoMouseLeave() {
  FIsOverPopupBtn = false;
  TSelectableControl::DoMouseLeave();
}

void TBaseBarItem::MouseMove(Qt::KeyboardModifiers, QPointF point) {
  // Tracked with or without a pressed button, and repainted only when the pointer enters or leaves
  // the corner.
  const bool over = FIsShowPopupBtn && PopupBtnRect().contains(point);
  if (over != FIsOverPopupBtn) {
    FIsOverPopupBtn = over;
    Repaint();
  }
  // Ranges are drawn out with a plain press only; a press with Shift or Ctrl has already had its
  // effect in MouseDown.
  if (!FMousePressed || FHotKey != THotKey::tsmNormal || FMaster->IsInputerPopup()) return;
  // Moves of less than 4 units on both axes count as a shaky click. The point stays in this item's
  // coordinates even when the pointer is over another bar, because the pressed item receives the
  // moves.
  if (std::abs(point.x() - FOldDownPos.x()) >= 4 || std::abs(point.y() - FOldDownPos.y()) >= 4) {
    FMaster->SelectByPressedMove(this, nullptr, point);
  }
}

void TBaseBarItem::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  FMousePressed = false;
  FOldDownPos = QPointF();
}

void TRowBarItem::SetRowData(TRowData* ARow) {
  FRowData = ARow;
  // Takes its place from the row's area, with a fixed x and width. A null row leaves the bounds
  // alone, and Index then returns -1.
  if (ARow != nullptr) SetBounds(QRectF(kTableEdRowBarX, ARow->FAreaBound.top(), 40, ARow->FAreaBound.height()));
}

int TRowBarItem::Index() const { return FRowData != nullptr ? FRowData->FItemIndex : -1; }

void TColumnBarItem::SetColData(TColData* ACol) {
  FColData = ACol;
  if (ACol == nullptr) return;
  SetBounds(QRectF(ACol->FAreaBound.left(), kTableEdColBarY, ACol->FAreaBound.width(), 20));
  // The letters are derived from the index here, so an item bound to another column shows the
  // right name.
  FColNum = ColumnLetters(ACol->FItemIndex);
}

int TColumnBarItem::Index() const { return FColData != nullptr ? FColData->FItemIndex : -1; }

// --- Cell layer ----------------------------------------------------------------

TCellCoverFrame::TCellCoverFrame(TTableEditor* AMaster) : TCustomTableEditControl(AMaster) {
  SetCursor(Qt::PointingHandCursor);
  FTimer.setSingleShot(true);
  FTimer.setInterval(200);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this] { FIsDbClicked = false; });
}

// Finds the row and column by the positions of their bottom and right edges. No table, no property
// service or a negative index on either axis gives null, which callers have to expect.
TCellWrapper* TCellCoverFrame::CellAt(QPointF APoint) const {
  TTableData* data = FMaster->TableData();
  TPropertyService* property = FMaster->PropertyService();
  if (data == nullptr || property == nullptr) return nullptr;
  const int row = TSelectorService::IndexAtPosition(data->FRowsBottomY, static_cast<float>(APoint.y()));
  const int col = TSelectorService::IndexAtPosition(data->FColsRightX, static_cast<float>(APoint.x()));
  if (row < 0 || col < 0) return nullptr;
  return property->DataDaoFacade()->GetCell(row, col);
}

// The pointers are borrowed, so a cell that leaves the table must be forgotten before the next
// move, double click or paint uses it.
void TCellCoverFrame::ForgetCells(const TDroppedCells& ACells) {
  if (ACells.contains(FPressedCell)) FPressedCell = nullptr;
  if (ACells.contains(FHoverCell)) FHoverCell = nullptr;
}

void TCellCoverFrame::Paint(QPainter* painter) {
  if (!FIsHover || FIsOnOtherCom || FMousePressed || FMaster->IsInputerPopup() || FHoverCell == nullptr) return;
  // The same half unit on all four sides moves the frame instead of shrinking it: a pen 1 wide
  // then fills whole pixels, and the right and bottom lines fall just past the cell's edge.
  const QRectF r = RoundedRect(FHoverCell->GetArea()).adjusted(0.5, 0.5, 0.5, 0.5);
  painter->setOpacity(0.4);
  painter->setPen(QPen(ColorOf(kTableEdHoverFrame), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(r);
}

void TCellCoverFrame::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  // Asked first, so that a component lying on the table gets the press and the cell beneath it is
  // not selected. Adding the layer's position turns the point into overlay coordinates.
  if (FMaster->IsClickOtherCom(button, shift, point + Position())) return;
  TCellWrapper* cell = CellAt(point);
  if (cell == nullptr) return;
  FHotKey = HotKeyOf(shift);
  if (button == Qt::RightButton && shift == Qt::NoModifier) {
    FMaster->PopupMenuFor(this, cell);
    return;
  }
  FMaster->SelectByPressed(this, cell, FHotKey);
  FMousePressed = true;
  // Kept as the fixed end of a range drag and for DblClick, which receives no point of its own.
  FPressedCell = cell;
  FOldDownPos = point;
  Repaint();
}

void TCellCoverFrame::DblClick() {
  FIsDbClicked = true;
  FTimer.start();
  if (FPressedCell != nullptr) FMaster->PopupTextInputer(FPressedCell);
}

void TCellCoverFrame::MouseMove(Qt::KeyboardModifiers, QPointF point) {
  if (FMousePressed && FHotKey == THotKey::tsmNormal && !FMaster->IsInputerPopup() &&
      (std::abs(point.x() - FOldDownPos.x()) >= 4 || std::abs(point.y() - FOldDownPos.y()) >= 4)) {
    // The layer's own coordinates are passed on; SelectByPressedMove makes them relative to the
    // pressed cell.
    FMaster->SelectByPressedMove(this, FPressedCell, point);
  }
  const bool other = FMaster->IsOnOtherCom(point + Position());
  TCellWrapper* hover = CellAt(point);
  // Compared with the last state so that moving within one cell causes no repaint.
  if (other != FIsOnOtherCom || hover != FHoverCell) {
    FIsOnOtherCom = other;
    FHoverCell = hover;
    Repaint();
  }
}

void TCellCoverFrame::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  FMousePressed = false;
  FOldDownPos = QPointF();
  // The release that ends a double click comes after the editor has opened, so focus and selection
  // are given to the text box once more and typing replaces the old text.
  if (FMaster->IsInputerPopup() && FMaster->EditControl() != nullptr) {
    FMaster->EditControl()->setFocus();
    FMaster->EditControl()->selectAll();
  }
  Repaint();
}

// --- Size adjusters ----------------------------------------------------------------

void TSizeAdjuster::SetIsHoriDirection(bool Value) {
  FIsHoriDirection = Value;
  DirectionChanged();
}

void TSizeAdjuster::SetMultiData(TBaseMultiData* Value) {
  FMultiData = Value;
  MultiDataChanged();
}

QPointF TSizeAdjuster::ParentPoint(QPointF ALocal) const {
  // The event's scene point: a local point can lag behind a control moved during the drag.
  return FHasScenePos && parentItem() != nullptr ? parentItem()->mapFromScene(FScenePos) : mapToParent(ALocal);
}

void TSizeAdjuster::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // Stored before the base handler runs, so that ParentPoint works with this event's position and
  // not the previous one.
  FScenePos = event->scenePos();
  FHasScenePos = true;
  TCustomTableEditControl::mousePressEvent(event);
}

void TSizeAdjuster::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  FScenePos = event->scenePos();
  FHasScenePos = true;
  TCustomTableEditControl::mouseMoveEvent(event);
}

void TSizeAdjuster::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  FScenePos = event->scenePos();
  FHasScenePos = true;
  TCustomTableEditControl::mouseReleaseEvent(event);
}

void TSizeAdjuster::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
  FScenePos = event->scenePos();
  FHasScenePos = true;
  TCustomTableEditControl::hoverMoveEvent(event);
}

// Ends a drag without applying it; RefreshSelect uses it to cancel one, and the later release then
// finds nothing pressed. FOffset is left alone because TSeparateLine::MouseUp still reads it
// afterwards.
void TSizeAdjuster::Reset() {
  FMaster->SetPressedSeparate(nullptr);
  FIsMousePressed = false;
  FMouseDownPos = QPointF();
}

void TSizeAdjuster::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, QPointF point) {
  FHotKey = HotKeyOf(shift);
  // Ctrl lets a column push the ones after it instead of taking width from its neighbour.
  // RefreshBarStates sets the flag of the column lines afresh.
  if (FHotKey == THotKey::tsmCtrl) FIsPushOther = true;
  // A second button pressed during a drag must not move its starting point.
  if (FIsMousePressed) return;
  FIsMousePressed = true;
  // In the overlay's coordinates: the control moves under the pointer.
  FMouseDownPos = ParentPoint(point);
  FOldPosition = Position();
  // The size at the press is the fixed base for the whole drag, while FSizeRect changes with each
  // move.
  FStartSize = static_cast<float>(FIsHoriDirection ? FSizeRect.height() : FSizeRect.width());
  FOffset = 0;
  FDValue = 0;
  FMaster->SetPressedSeparate(this);
}

void TSizeAdjuster::MouseMove(Qt::KeyboardModifiers, QPointF point) {
  if (!FIsMousePressed) return;
  // The size follows the pointer from the press, so repeated moves do not add up.
  const QPointF moved = ParentPoint(point) - FMouseDownPos;
  const auto total = static_cast<float>(FIsHoriDirection ? moved.y() : moved.x());
  const auto size = static_cast<float>(FIsHoriDirection ? FSizeRect.height() : FSizeRect.width());
  // No size goes below 20. From 100, with the pointer 30 and then 50 away from the press, the
  // wanted sizes are 130 and 150.
  float wanted = std::max(20.0f, FStartSize + total);
  // For a column the limit protects the next column, so it does not apply while the following
  // columns are pushed along.
  if (FIsHoriDirection || !FIsPushOther) wanted = std::min(wanted, FMaxSizeValue);
  // The step since the last move, 30 and then 20 in that example, while FOffset holds the total of
  // 30 and then 50. It must be taken before FSizeRect gets the new size.
  FDValue = wanted - size;
  if (FIsHoriDirection) {
    FSizeRect.setHeight(wanted);
    SetPosition(FOldPosition + QPointF(0, wanted - FStartSize));
  } else {
    FSizeRect.setWidth(wanted);
    SetPosition(FOldPosition + QPointF(wanted - FStartSize, 0));
  }
  FOffset = wanted - FStartSize;
  AfterMove();
}

TSeparateLine::TSeparateLine(TTableEditor* AMaster) : TSizeAdjuster(AMaster) {
  // Above the bar items at 1, so the strip where two of them meet can be grabbed.
  setZValue(2);
  FTimer.setSingleShot(true);
  FTimer.setInterval(200);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this] { FIsDbClicked = false; });
}

void TSeparateLine::DirectionChanged() {
  if (FIsHoriDirection) {
    // Only the coordinate across the bar is set here; the one along it comes from the row or
    // column in MultiDataChanged.
    SetSize(QSizeF(40, 8));
    SetPosition(QPointF(kTableEdRowBarX, Position().y()));
  } else {
    SetSize(QSizeF(8, 20));
    SetPosition(QPointF(Position().x(), kTableEdColBarY));
  }
  // Starting limit for both directions; BindBarData narrows it for columns that have a right
  // neighbour.
  FMaxSizeValue = 1000;
}

void TSeparateLine::MultiDataChanged() {
  if (FMultiData == nullptr) return;
  // A copy of the area, so a drag changes this rectangle and leaves the table's own data
  // untouched.
  FSizeRect = FMultiData->FAreaBound;
  if (FIsHoriDirection) {
    // The line is 8 thick and centred on the edge: a bottom edge at 100 gives a line from 96 to
    // 104.
    SetPosition(QPointF(kTableEdRowBarX, RoundHalfEven(FSizeRect.bottom() - 4)));
  } else {
    SetPosition(QPointF(RoundHalfEven(FSizeRect.right() - 4), kTableEdColBarY));
  }
}

void TSeparateLine::AfterMove() { FMaster->UpdateByDragSeparate(this); }

void TSeparateLine::MouseEnter() { SetCursor(FIsHoriDirection ? Qt::SizeVerCursor : Qt::SizeHorCursor); }
void TSeparateLine::DoMouseLeave() { SetCursor(Qt::ArrowCursor); }

void TSeparateLine::DblClick() {
  // The release of the double click follows shortly after; the flag makes MouseUp treat it as a
  // request to fit the size. The timer drops it after 200 ms, so a later drag is not mistaken for
  // one.
  FIsDbClicked = true;
  FTimer.start();
}

void TSeparateLine::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  // Read before Reset clears it. It is false when the drag was cancelled in between, and the
  // release then changes nothing.
  const bool wasPressed = FIsMousePressed;
  Reset();
  if (!wasPressed) return;
  if (FIsDbClicked) {
    FMaster->AplaySeparateDbClick(this);
  } else if (FOffset != 0) {
    // A drag that ended at its starting size is not reported, so the table sees no empty change.
    FMaster->ChangeByDrag(this);
  }
}

TAppendBtn::TAppendBtn(TTableEditor* AMaster) : TSizeAdjuster(AMaster) {
  SetSize(QSizeF(16, 16));
  SetCursor(Qt::PointingHandCursor);
  setZValue(2);
}

void TAppendBtn::DirectionChanged() {
  setToolTip(Msg(FIsHoriDirection ? TFeskMessageID::msgDragAppendRow : TFeskMessageID::msgDragAppendCol));
}

void TAppendBtn::MultiDataChanged() {
  if (FMultiData == nullptr) return;
  // The last row or column serves as the model: its size is used for the new ones in the count and
  // in the preview.
  FNewItemValue = FMultiData->FItemValue;
  const QRectF a = FMultiData->FAreaBound;
  // The rectangle starts 20 thick, the minimum that MouseMove enforces. Dragging back over the
  // table therefore leaves the offset at 0 and never makes it negative.
  FSizeRect = FIsHoriDirection ? QRectF(QPointF(-40, a.bottom()), QPointF(0, a.bottom() + 20))
                               : QRectF(QPointF(a.right(), -20), QPointF(a.right() + 20, 0));
}

void TAppendBtn::AfterMove() {
  // A started row or column counts in full: with a size of 30, an offset of 30 gives 1 and an
  // offset of 31 gives 2. A size of 0 gives no items and avoids the division.
  FAppendCount = FNewItemValue > 0 ? static_cast<int>(std::ceil(FOffset / FNewItemValue)) : 0;
  FMaster->UpdateByDragAppend(this);
}

void TAppendBtn::Paint(QPainter* painter) {
  const QRectF r = RoundedRect(LocalRect());
  const QPointF c = r.center();
  painter->setPen(QPen(ColorOf(FIsHover ? kTableEdSelectedFill : 0xFF000000), 2));
  painter->drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x() + 6, c.y()));
  painter->drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
}

void TAppendBtn::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF point) {
  if (FIsMousePressed) {
    const QPointF moved = Position() - FOldPosition;
    const QPointF pointer = ParentPoint(point) - FMouseDownPos;
    // A plain click appends one item, although an offset of 0 would count as none. Pointer and
    // button must both have stayed within 4 units, so a drag sideways is no click.
    if (std::abs(pointer.x()) <= 4 && std::abs(pointer.y()) <= 4 &&
        std::abs(moved.x()) <= 4 && std::abs(moved.y()) <= 4) {
      FAppendCount = 1;
    }
    // The table rebuilds the overlay, buttons included, after the append.
    const int count = FAppendCount;
    // Zeroed while Reset repaints, then put back because AppendByDrag reads the count from this
    // button.
    FAppendCount = 0;
    Reset();
    FAppendCount = count;
    FMaster->AppendByDrag(this);
    // A leftover count would show up in the preview of the next press.
    FAppendCount = 0;
  }
}

// --- Cell editor and menu entries --------------------------------------------------

TEditControl::TEditControl(TTableEditor* AMaster) : FMaster(AMaster) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameStyle(QFrame::NoFrame);
  // Tab has to arrive in keyPressEvent, where it commits the text, instead of moving the focus on.
  setTabChangesFocus(false);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { FMaster->EditorTextChanged(); });
}

void TEditControl::SetCellData(TCellWrapper* ACell) {
  FCellData = ACell;
  // Null unbinds the cell and leaves the text in place, because CloseTextInputer reads it after
  // this call.
  if (ACell == nullptr) return;
  QFont font(ACell->GetFontFamily());
  font.setPixelSize(ACell->GetFontSize());
  setFont(font);
  // Replacing the text raises textChanged and so EditorTextChanged, which looks at the cell stored
  // above.
  setPlainText(TrimCellText(ACell->Text()));
  setLineWrapMode(ACell->GetTextWordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TEditControl::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Ctrl+Enter and Tab commit the text, while Enter alone adds a line. In quick editing the arrow
  // keys commit too and move on to another cell.
  const bool commitKey = ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                          event->modifiers().testFlag(Qt::ControlModifier)) ||
                         key == Qt::Key_Tab ||
                         (FMaster->IsQuikeEdit() && (key == Qt::Key_Left || key == Qt::Key_Right ||
                                                     key == Qt::Key_Up || key == Qt::Key_Down));
  if (commitKey && FMaster->IsInputerPopup()) {
    // The Enter key of the number pad is passed on as Return, so the selection code has one key to
    // handle.
    FMaster->CommitAndMoveSelection(key == Qt::Key_Enter ? Qt::Key_Return : key);
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TEditControl::mousePressEvent(QMouseEvent* event) {
  // A click into the text ends quick editing: from then on the arrow keys move the caret.
  FMaster->DoEditAction(this);
  QPlainTextEdit::mousePressEvent(event);
}

TMenuItemEx::TMenuItemEx(const TMenuItemConfig& AConfig, int AItemIndex, QObject* AParent)
    : QAction(AConfig.Text, AParent), FAction(AConfig.Action), FItemIndex(AItemIndex) {
  // An entry without an action is drawn as a separator, whatever its text.
  setSeparator(AConfig.Action == TEditAction::eaNone);
}

// --- Overlay -----------------------------------------------------------------------

TTableEditor::TTableEditor(QGraphicsItem* AParent) : TControl(AParent) {
  // The overlay itself lets the mouse through; the cell layer, bars and buttons on it take the
  // input. It stays focusable because the keys are handled here.
  SetHitTest(false);
  setAcceptedMouseButtons(Qt::NoButton);
  setFlag(ItemIsFocusable, true);
  FCellLayer = new TCellCoverFrame(this);
  FGlobalBtn = new TGlobalBtn(this);
  FGlobalBtn->SetBounds(QRectF(kTableEdRowBarX, kTableEdColBarY, 48, 28));
  FGlobalBtn->setZValue(1);
  FGlobalBtn->setToolTip(Msg(TFeskMessageID::msgSelectAll));
  FAppendRowBtn = new TAppendBtn(this);
  FAppendRowBtn->SetIsHoriDirection(true);
  FAppendColBtn = new TAppendBtn(this);
  FAppendColBtn->SetIsHoriDirection(false);
  FPopupMenu = std::make_unique<QMenu>();
  FEditControl = new TEditControl(this);
  FEditProxy = new QGraphicsProxyWidget(this);
  // The proxy takes over the text box and deletes it along with itself.
  FEditProxy->setWidget(FEditControl);
  FEditProxy->setZValue(5);
  FEditProxy->setVisible(false);
  FTopPainter = new TTopPainter(this);
  // Reads the position of the select-all button, so it has to follow that button's SetBounds.
  LayoutButtons();
  InitMenuConfigs();
  setVisible(false);
}

TTableEditor::~TTableEditor() {
  MarkDestroying();
  // The editor may be going down with the page: the table only forgets the overlay.
  if (auto* table = dynamic_cast<TFeskTable*>(std::exchange(FMaster, nullptr))) table->ForgetEditor(this);
}

// The texts are fetched once, when the overlay is built. PopupMenuFor later picks one of the three
// lists by what was pressed.
void TTableEditor::InitMenuConfigs() {
  using A = TEditAction;
  const auto item = [](A action, TFeskMessageID id) { return TMenuItemConfig{action, Msg(id)}; };
  const TMenuItemConfig line{A::eaNone, QStringLiteral("-")};
  FRowMenuItems = {item(A::eaPrependRow, TFeskMessageID::msgAboveInsertOne),
                   item(A::eaAppendRow, TFeskMessageID::msgBottomInsertOne),
                   line,
                   item(A::eaPrepend3Rows, TFeskMessageID::msgAboveInsertThree),
                   item(A::eaAppend3Rows, TFeskMessageID::msgBottomInsertThree),
                   line,
                   item(A::eaRemoveRow, TFeskMessageID::msgDelete)};
  FColMenuItems = {item(A::eaPrependColumn, TFeskMessageID::msgLeftInsertOne),
                   item(A::eaAppendColumn, TFeskMessageID::msgRightInsertOne),
                   line,
                   item(A::eaPrepend3Columns, TFeskMessageID::msgLeftInsertThree),
                   item(A::eaAppend3Columns, TFeskMessageID::msgRightInsertThree),
                   line,
                   item(A::eaRemoveColumn, TFeskMessageID::msgDelete)};
  FCellMenuItems = {item(A::eaCutText, TFeskMessageID::msgCut),
                    item(A::eaCopyText, TFeskMessageID::msgCopy),
                    item(A::eaPasteText, TFeskMessageID::msgPaste),
                    line,
                    item(A::eaComboCell, TFeskMessageID::msgComboCell),
                    item(A::eaSplitCell, TFeskMessageID::msgSplitCell)};
}

// The margin of 50 covers the bars, which reach 48 to the left and 28 above, and the append
// buttons, which end 20 beyond the table.
QRectF TTableEditor::boundingRect() const {
  // The header bars and buttons lie outside the table.
  return LocalRect().adjusted(-50, -50, 50, 50);
}

void TTableEditor::SetMaster(ITable* Value) {
  if (Value == FMaster) return;
  if (FMaster != nullptr) {
    // Cleared before the old table is told, so a call coming back from it finds no master and does
    // not go round in circles.
    ITable* old = std::exchange(FMaster, nullptr);
    old->SetTableEditor(nullptr);
  }
  FMaster = Value;
  // Only a TFeskTable supplies the services and the data. For any other table, or null, they stay
  // null, which is why many methods check them in addition to FMaster.
  if (auto* table = dynamic_cast<TFeskTable*>(Value)) {
    FSelectorSevice = table->GetSelectorService();
    FPropertyService = table->GetPropertyService();
    FTableData = table->GetTableMode();
    table->SetTableEditor(this);
    Refresh();
  } else {
    FSelectorSevice = nullptr;
    FPropertyService = nullptr;
    FTableData = nullptr;
  }
}

// Unlike HideSelf this throws away the text being edited: writing it would need the table. With
// the cell unbound, a later CloseTextInputer returns at once.
void TTableEditor::Unbundling() {
  // The table is going: nothing is asked of it any more.
  FMaster = nullptr;
  FSelectorSevice = nullptr;
  FPropertyService = nullptr;
  FTableData = nullptr;
  FEditControl->SetCellData(nullptr);
  FIsInputerPopup = false;
  FEditProxy->setVisible(false);
  setVisible(false);
}

// Without this call the hovered, pressed and edited cells would go on pointing to cells the table
// no longer has.
void TTableEditor::CellsDropped(const TDroppedCells& ACells) {
  FCellLayer->ForgetCells(ACells);
  if (ACells.contains(FEditControl->CellData())) {
    // The cell under the cell editor left the table: its text has nowhere to go.
    FEditControl->SetCellData(nullptr);
    FIsInputerPopup = false;
    FEditProxy->setVisible(false);
  }
}

void TTableEditor::HideSelf() {
  // Commits the open text first, so hiding the overlay loses no input.
  CloseTextInputer();
  setVisible(false);
}

void TTableEditor::ShowSelf() {
  setVisible(true);
  // Comes second because an item takes the focus at once only while it is visible.
  setFocus();
}

void TTableEditor::SetPressedSeparate(TSizeAdjuster* Value) {
  FPressedAdjuster = Value;
  Repaint();
  // The guide line and the append preview are painted by the top painter from this pointer, so
  // that item needs its own update; null makes them vanish.
  FTopPainter->update();
}

void TTableEditor::Refresh() {
  // The pending text is written first because it can change row heights, which the steps below
  // read.
  CloseTextInputer();
  if (FMaster == nullptr || FTableData == nullptr) return;
  prepareGeometryChange();
  // The counts of bars and lines must match the table before BindBarData walks them with one
  // index, and the bars must be bound before their states are set. BindBarData also supplies the
  // width and height used for the sizes further down.
  SyncBarItems();
  SyncSeparates();
  BindBarData();
  RefreshBarStates();
  FCellLayer->SetBounds(QRectF(0, 0, FEditorWidth, FEditorHeight));
  SetSize(QSizeF(FEditorWidth, FEditorHeight));
  FTopPainter->GeometryChanging();
  LayoutButtons();
  Repaint();
  FTopPainter->update();
}

// Adds or removes at the end only, so list positions keep matching row and column indexes and
// existing items are reused.
void TTableEditor::SyncBarItems() {
  while (FRowBarItems.size() > FTableData->FRowCount) delete FRowBarItems.takeLast();
  while (FRowBarItems.size() < FTableData->FRowCount) FRowBarItems.append(new TRowBarItem(this));
  while (FColBarItems.size() > FTableData->FColCount) delete FColBarItems.takeLast();
  while (FColBarItems.size() < FTableData->FColCount) FColBarItems.append(new TColumnBarItem(this));
}

void TTableEditor::SyncSeparates() {
  while (FRowSeparates.size() > FTableData->FRowCount) delete FRowSeparates.takeLast();
  while (FRowSeparates.size() < FTableData->FRowCount) {
    FRowSeparates.append(new TSeparateLine(this));
    // The direction gives the line its size and its fixed coordinate, so it is set right after
    // creation.
    FRowSeparates.last()->SetIsHoriDirection(true);
  }
  while (FColSeparates.size() > FTableData->FColCount) delete FColSeparates.takeLast();
  while (FColSeparates.size() < FTableData->FColCount) {
    FColSeparates.append(new TSeparateLine(this));
    FColSeparates.last()->SetIsHoriDirection(false);
  }
}

void TTableEditor::BindBarData() {
  TDataDaoFacade* facade = FPropertyService->DataDaoFacade();
  for (int i = 0; i < FRowBarItems.size(); ++i) {
    FRowBarItems[i]->SetRowData(facade->GetRowData(i));
    // Bars and lines share the index, which holds because SyncBarItems and SyncSeparates bring
    // both lists to the same length.
    FRowSeparates[i]->SetMultiData(facade->GetRowData(i));
  }
  const QList<float>& widths = FTableData->FColWidths;
  for (int j = 0; j < FColBarItems.size(); ++j) {
    FColBarItems[j]->SetColData(facade->GetColData(j));
    FColSeparates[j]->SetMultiData(facade->GetColData(j));
    // A column may take from its right neighbour until that one is down to 20: widths of 100 and
    // 80 give a limit of 160. The last column has no neighbour and gets 1000.
    FColSeparates[j]->SetMaxSizeValue(j + 1 < widths.size() ? widths[j] + widths[j + 1] - 20 : 1000);
  }
  FAppendRowBtn->SetIsHoriDirection(true);
  FAppendRowBtn->SetMultiData(facade->GetRowData(FTableData->FRowCount - 1));
  FAppendColBtn->SetIsHoriDirection(false);
  FAppendColBtn->SetMultiData(facade->GetColData(FTableData->FColCount - 1));
  // Taken from the table, which also discards any size left over from a drag preview.
  FEditorHeight = FTableData->FTableHeight;
  FEditorWidth = FTableData->FTableWidth;
}

void TTableEditor::RefreshBarStates() {
  if (FMaster == nullptr) return;
  QList<int> lighted;
  FMaster->LightedRowIndexes(lighted);
  for (int i = 0; i < FRowBarItems.size(); ++i) FRowBarItems[i]->SetIsLighted(lighted.contains(i));
  lighted.clear();
  FMaster->LightedColIndexes(lighted);
  for (int j = 0; j < FColBarItems.size(); ++j) FColBarItems[j]->SetIsLighted(lighted.contains(j));
  QList<int> rows;
  FMaster->SelectedRowIndexes(rows);
  for (int i = 0; i < FRowBarItems.size(); ++i) {
    const bool only = rows.contains(i) && rows.size() == 1;
    FRowBarItems[i]->SetIsSelected(rows.contains(i));
    // With several rows selected, no bar shows the corner for the menu.
    FRowBarItems[i]->SetIsShowPopupBtn(only);
    // The line lies above the bar and would cover the menu corner, so it gives up the last 8 units
    // there: 32 instead of 40. Columns do the same with 12 instead of 20.
    FRowSeparates[i]->SetSize(QSizeF(only ? 32 : 40, 8));
  }
  QList<int> cols;
  FMaster->SelectedColIndexes(cols);
  for (int j = 0; j < FColBarItems.size(); ++j) {
    const bool only = cols.contains(j) && cols.size() == 1;
    FColBarItems[j]->SetIsSelected(cols.contains(j));
    FColBarItems[j]->SetIsShowPopupBtn(only);
    FColSeparates[j]->SetSize(QSizeF(8, only ? 12 : 20));
    // Within a selection of several columns the following ones move along, instead of the
    // neighbour paying for the change.
    FColSeparates[j]->SetIsPushOther(cols.size() > 1 && cols.contains(j));
  }
  FGlobalBtn->SetIsSelected(FMaster->IsSelectedAll());
}

void TTableEditor::LayoutButtons() {
  const QPointF g = FGlobalBtn->Position();
  // Centres the 16-wide button on the 40-wide row bar: 12 from the bar's left edge at -48, so it
  // runs from -36 to -20, and 4 below the table. The column button sits in the same way beside the
  // 20-high column bar.
  FAppendRowBtn->SetPosition(QPointF(RoundHalfEven((40.0 - 16) / 2 + g.x()), FEditorHeight + 4));
  FAppendColBtn->SetPosition(QPointF(FEditorWidth + 4, RoundHalfEven((20.0 - 16) / 2) + g.y()));
}

// For a changed selection on an unchanged table: the open text is committed and a running drag
// cancelled, but bars and lines keep their places.
void TTableEditor::RefreshSelect() {
  CloseTextInputer();
  if (FPressedAdjuster != nullptr) FPressedAdjuster->Reset();
  RefreshBarStates();
  Repaint();
  FCellLayer->Repaint();
}

void TTableEditor::DispatchCellClick(Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  if (FMaster == nullptr) return;
  // The point is in table coordinates, with the right and bottom edges already outside. The
  // modifiers are ignored, so this is a plain selection.
  if (X >= 0 && X < FEditorWidth && Y >= 0 && Y < FEditorHeight) FMaster->SelectCell(X, Y, THotKey::tsmNormal);
}

// Selecting.

void TTableEditor::SelectByPressed(QObject* Sender, TCellWrapper* ACell, THotKey AHotKey) {
  if (FMaster == nullptr || FSelectorSevice == nullptr) return;
  // The type of the sender decides what gets selected; the bars pass no cell, and the cell layer
  // passes the one under the pointer.
  if (auto* row = qobject_cast<TRowBarItem*>(Sender)) {
    FSelectorSevice->SelectRow(row->RowData(), AHotKey);
  } else if (auto* col = qobject_cast<TColumnBarItem*>(Sender)) {
    FSelectorSevice->SelectCol(col->ColData(), AHotKey);
  } else if (ACell != nullptr) {
    FSelectorSevice->SelectCell(ACell, AHotKey);
  }
  FMaster->SelectChanged();
}

void TTableEditor::SelectByPressedMove(QObject* Sender, TCellWrapper* ACell, QPointF ALocal) {
  if (FMaster == nullptr || FSelectorSevice == nullptr) return;
  bool changed = false;
  const auto x = static_cast<float>(ALocal.x());
  const auto y = static_cast<float>(ALocal.y());
  if (auto* row = qobject_cast<TRowBarItem*>(Sender)) {
    changed = FSelectorSevice->SelectRangeRowByMove(row->RowData(), x, y);
  } else if (auto* col = qobject_cast<TColumnBarItem*>(Sender)) {
    changed = FSelectorSevice->SelectRangeColByMove(col->ColData(), x, y);
  } else if (ACell != nullptr) {
    // The cell layer sends its own coordinates, while the service gets them relative to the
    // pressed cell: for a cell at 100, 40 the point 130, 30 becomes 30, -10. The bars already send
    // points relative to themselves.
    const QPointF local = ALocal - ACell->GetArea().topLeft();
    changed = FSelectorSevice->SelectRangeCellByMove(ACell, static_cast<float>(local.x()),
                                                     static_cast<float>(local.y()));
  }
  // Moves arrive in quick succession, so the table is told only when the range really changed.
  if (changed) FMaster->SelectChanged();
}

// A press on something already selected keeps the selection, so the menu can act on all of it.
// Anything else is selected on its own first.
void TTableEditor::SelectByRightClick(QObject* Sender, TCellWrapper* ACell) {
  if (FMaster == nullptr || FSelectorSevice == nullptr) return;
  if (auto* row = qobject_cast<TRowBarItem*>(Sender)) {
    if (FSelectorSevice->SelectedRows().contains(row->RowData())) return;
    FSelectorSevice->SelectRow(row->RowData(), THotKey::tsmNormal);
  } else if (auto* col = qobject_cast<TColumnBarItem*>(Sender)) {
    if (FSelectorSevice->SelectedCols().contains(col->ColData())) return;
    FSelectorSevice->SelectCol(col->ColData(), THotKey::tsmNormal);
  } else {
    if (ACell == nullptr || FSelectorSevice->SelectedCells().contains(ACell)) return;
    FSelectorSevice->SelectCell(ACell, THotKey::tsmNormal);
  }
  FMaster->SelectChanged();
}

bool TTableEditor::IsOnOtherCom(QPointF APos) { return FMaster != nullptr && FMaster->IsOnOtherCom(APos); }

bool TTableEditor::IsClickOtherCom(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF APos) {
  if (FMaster == nullptr || !FMaster->IsOnOtherCom(APos)) return false;
  FMaster->TriggerMouseDown(Button, Shift, APos);
  // True tells the cell layer that the press has been passed on and must not select a cell as
  // well.
  return true;
}

// Resizing and appending.

void TTableEditor::UpdateByDragSeparate(TSizeAdjuster* ASeparate) {
  // The positions below are shifted step by step, so this has to be the change since the last move
  // and not the total.
  const float d = ASeparate->DValue();
  if (d == 0 || ASeparate->MultiData() == nullptr) return;
  const int i = ASeparate->MultiData()->FItemIndex;
  // The row grows, everything below it moves down, and the overlay gets taller by the same amount.
  if (ASeparate->IsHoriDirection()) {
    if (i < FRowBarItems.size()) FRowBarItems[i]->SetSize(FRowBarItems[i]->Size() + QSizeF(0, d));
    for (int k = i + 1; k < FRowBarItems.size(); ++k) FRowBarItems[k]->SetPosition(FRowBarItems[k]->Position() + QPointF(0, d));
    FAppendRowBtn->SetPosition(FAppendRowBtn->Position() + QPointF(0, d));
    FEditorHeight += d;
  } else if (ASeparate->IsPushOther() || i + 1 >= FColBarItems.size()) {
    if (i < FColBarItems.size()) FColBarItems[i]->SetSize(FColBarItems[i]->Size() + QSizeF(d, 0));
    for (int k = i + 1; k < FColBarItems.size(); ++k) FColBarItems[k]->SetPosition(FColBarItems[k]->Position() + QPointF(d, 0));
    FAppendColBtn->SetPosition(FAppendColBtn->Position() + QPointF(d, 0));
    FEditorWidth += d;
  } else {
    // Here the neighbour pays: with widths 100 and 80 a step of 10 gives 110 and 70, and the total
    // width stays. The test above guarantees that column i + 1 exists.
    FColBarItems[i]->SetSize(FColBarItems[i]->Size() + QSizeF(d, 0));
    FColBarItems[i + 1]->SetPosition(FColBarItems[i + 1]->Position() + QPointF(d, 0));
    FColBarItems[i + 1]->SetSize(FColBarItems[i + 1]->Size() - QSizeF(d, 0));
  }
  if (Width() != FEditorWidth || Height() != FEditorHeight) {
    // The bounds of both items follow from the size, so Qt has to hear of the change for both
    // before SetSize.
    prepareGeometryChange();
    FTopPainter->GeometryChanging();
    SetSize(QSizeF(FEditorWidth, FEditorHeight));
  }
  Repaint();
  FTopPainter->update();
}

void TTableEditor::ChangeByDrag(TSizeAdjuster* ASeparateLine) {
  if (FMaster == nullptr || ASeparateLine->MultiData() == nullptr) return;
  const int index = ASeparateLine->MultiData()->FItemIndex;
  if (ASeparateLine->IsHoriDirection()) {
    // The table gets the final size, not the steps, together with the key held at the press.
    FMaster->ChangeRowHeight(index, static_cast<float>(ASeparateLine->SizeRect().height()), ASeparateLine->HotKey());
  } else {
    FMaster->ChangeColWidth(index, static_cast<float>(ASeparateLine->SizeRect().width()), ASeparateLine->HotKey());
  }
}

void TTableEditor::AplaySeparateDbClick(TSizeAdjuster* ASepate) {
  if (FMaster == nullptr || ASepate->MultiData() == nullptr) return;
  // Fitting the size to the text exists for rows; a double click on a column line changes nothing.
  if (ASepate->IsHoriDirection()) FMaster->AdjustRowByText(ASepate->MultiData()->FItemIndex);
}

// Shows the appended rows or columns in the overlay alone. The table is changed by AppendByDrag on
// release, whose Refresh puts the overlay back to the table's real size.
void TTableEditor::UpdateByDragAppend(TAppendBtn* AAppendBtn) {
  if (AAppendBtn->DValue() == 0) return;
  QSizeF want;
  if (AAppendBtn->IsHoriDirection()) {
    FEditorHeight += AAppendBtn->DValue();
    want = QSizeF(Width(), Height() + AAppendBtn->AppendCount() * AAppendBtn->NewItemValue());
  } else {
    FEditorWidth += AAppendBtn->DValue();
    want = QSizeF(Width() + AAppendBtn->AppendCount() * AAppendBtn->NewItemValue(), Height());
  }
  if (want != Size()) {
    prepareGeometryChange();
    FTopPainter->GeometryChanging();
    SetSize(want);
  }
  Repaint();
  FTopPainter->update();
}

void TTableEditor::AppendByDrag(TAppendBtn* AAppendBtn) {
  if (FMaster == nullptr || FTableData == nullptr) return;
  if (AAppendBtn->IsHoriDirection()) {
    // Appends behind the last row, with the number that the drag or click left in the button.
    FMaster->InsertRow(FTableData->FRowCount - 1, TTableInsertMode::timAppend, AAppendBtn->AppendCount());
  } else {
    FMaster->InsertCol(FTableData->FColCount - 1, TTableInsertMode::timAppend, AAppendBtn->AppendCount());
  }
  // A drag that added nothing leaves the overlay as the table is.
  Refresh();
}

// Menu.

void TTableEditor::PopupMenuFor(QObject* Sender, TCellWrapper* ACell, bool AExec) {
  if (FMaster == nullptr) return;
  // Has to come first, since the enabled state of the combine and split entries depends on the
  // selection.
  SelectByRightClick(Sender, ACell);
  const QList<TMenuItemConfig>* configs = &FCellMenuItems;
  // Stays 0 for the cell menu, whose actions work on the selection and take no index.
  int index = 0;
  if (auto* row = qobject_cast<TRowBarItem*>(Sender)) {
    configs = &FRowMenuItems;
    index = row->Index();
  } else if (auto* col = qobject_cast<TColumnBarItem*>(Sender)) {
    configs = &FColMenuItems;
    index = col->Index();
  }
  // The menu owns its entries and frees them here.
  FPopupMenu->clear();
  // These pointers refer to the entries the menu has just freed, so the list must not outlive
  // them.
  FMenuItems.clear();
  for (const TMenuItemConfig& config : *configs) {
    auto* item = new TMenuItemEx(config, index, FPopupMenu.get());
    if (config.Action == TEditAction::eaComboCell) item->setEnabled(FSelectorSevice->IsCanComboCells());
    if (config.Action == TEditAction::eaSplitCell) {
      for (TCellWrapper* cell : FSelectorSevice->SelectedCells()) {
        // One enabled cell of a single row and column is enough to disable splitting, even when
        // others in the selection are merged.
        if (cell->GetIsEnable() && cell->GetRowCount() == 1 && cell->GetColCount() == 1) item->setEnabled(false);
      }
    }
    // The menu opens without waiting, so the choice arrives later through this signal, with the
    // entry itself telling action and index.
    QObject::connect(item, &QAction::triggered, this, [this, item] { DoEditAction(item); });
    FPopupMenu->addAction(item);
    FMenuItems.append(item);
  }
  // Without AExec the entries are built but the menu stays closed.
  if (AExec) FPopupMenu->popup(QCursor::pos());
}

void TTableEditor::DoEditAction(QObject* Sender) {
  // A press in the text box comes through here merely to end quick editing, so it is handled
  // before the table is looked at.
  if (qobject_cast<TEditControl*>(Sender) != nullptr) {
    FIsQuikeEdit = false;
    return;
  }
  if (FMaster == nullptr) return;
  if (Sender == FGlobalBtn) {
    FMaster->SelectAll();
    return;
  }
  auto* item = qobject_cast<TMenuItemEx*>(Sender);
  if (item == nullptr) return;
  const int index = item->GetItemIndex();
  using A = TEditAction;
  switch (item->EditAction()) {
    case A::eaPrependRow: FMaster->InsertRow(index, TTableInsertMode::timPrepend, 1); break;
    case A::eaAppendRow: FMaster->InsertRow(index, TTableInsertMode::timAppend, 1); break;
    case A::eaPrepend3Rows: FMaster->InsertRow(index, TTableInsertMode::timPrepend, 3); break;
    case A::eaAppend3Rows: FMaster->InsertRow(index, TTableInsertMode::timAppend, 3); break;
    case A::eaRemoveRow: FMaster->DeleteRow(index); break;
    case A::eaPrependColumn: FMaster->InsertCol(index, TTableInsertMode::timPrepend, 1); break;
    case A::eaAppendColumn: FMaster->InsertCol(index, TTableInsertMode::timAppend, 1); break;
    case A::eaPrepend3Columns: FMaster->InsertCol(index, TTableInsertMode::timPrepend, 3); break;
    case A::eaAppend3Columns: FMaster->InsertCol(index, TTableInsertMode::timAppend, 3); break;
    case A::eaRemoveColumn: FMaster->DeleteCol(index); break;
    case A::eaCutText:
      // Copied before deleting, as afterwards there would be nothing left to copy.
      FMaster->CopySelCellsContent();
      FMaster->DeleteSelCellsContent();
      break;
    case A::eaCopyText: FMaster->CopySelCellsContent(); break;
    case A::eaPasteText: FMaster->PasteSelCellsContent(); break;
    case A::eaComboCell: FMaster->ComboCell(); break;
    case A::eaSplitCell: FMaster->SplitCell(); break;
    case A::eaNone: break;
  }
}

// The cell editor.

void TTableEditor::PopupTextInputer(TCellWrapper* ACell) {
  // A second call while the editor is open is ignored, so it cannot replace text that has not been
  // committed.
  if (ACell == nullptr || FIsInputerPopup) return;
  FIsInputerPopup = true;
  // Arrow keys commit and move on until a click into the text turns this off.
  FIsQuikeEdit = true;
  FEditControl->SetCellData(ACell);
  const QRectF area = ACell->GetArea();
  // The cell's area and the proxy share the overlay's coordinates, so no mapping is needed.
  FEditProxy->setPos(area.topLeft());
  FEditProxy->resize(area.size());
  FEditProxy->setVisible(true);
  FEditControl->selectAll();
  // Keys reach an embedded widget through the focus of the scene, so the proxy needs it as well as
  // the text box.
  FEditProxy->setFocus();
  FEditControl->setFocus();
  QTextCursor cursor = FEditControl->textCursor();
  cursor.select(QTextCursor::Document);
  FEditControl->setTextCursor(cursor);
  FCellLayer->Repaint();
}

// Enlarges the text box when its text no longer fits. Deleting text does not shrink it again; the
// next opening starts from the cell's area.
void TTableEditor::EditorTextChanged() {
  TCellWrapper* cell = FEditControl->CellData();
  if (!FIsInputerPopup || FMaster == nullptr || cell == nullptr || FSelectorSevice == nullptr) return;
  const QSizeF size = FEditProxy->size();
  const QFontMetricsF metrics(FEditControl->font());
  if (cell->GetTextWordWrap() && size.width() > 0) {
    // Wrapped text grows downwards. It is measured at the width less 8, with a height no text is
    // expected to reach; a text 40 high then needs 40 + 6 + 8 = 54.
    const QRectF text = metrics.boundingRect(QRectF(0, 0, size.width() - 8, 100000),
                                             Qt::TextWordWrap, FEditControl->toPlainText());
    const qreal needed = text.height() + 6 + 8;
    if (size.height() < needed) {
      FEditProxy->resize(size.width(), FSelectorSevice->GetExtendEditingRect(cell, static_cast<float>(needed)).height());
    }
  } else {
    qreal needed = 0;
    for (const QString& line : FEditControl->toPlainText().split(QLatin1Char('\n'))) {
      // Unwrapped text grows sideways by its longest line: lines of 50 and 90 need 102.
      needed = std::max(needed, metrics.horizontalAdvance(line) + 12);
    }
    if (size.width() < needed) {
      FEditProxy->resize(FSelectorSevice->GetExtendEditingRect(cell, static_cast<float>(needed)).width(), size.height());
    }
  }
}

void TTableEditor::CloseTextInputer() {
  TCellWrapper* cell = FEditControl != nullptr ? FEditControl->CellData() : nullptr;
  // Writing the text can lead back here, for instance through Refresh, so a running commit or an
  // editor already closed ends the call at once.
  if (cell == nullptr || !FIsInputerPopup || FInCommit) return;
  FInCommit = true;
  const auto done = qScopeGuard([this] { FInCommit = false; });
  FIsInputerPopup = false;
  // Asked before the proxy is hidden, since hiding takes the focus away.
  const bool hadFocus = FEditControl->hasFocus();
  FEditProxy->setVisible(false);
  // The local pointer keeps the cell for the write below, while the text box no longer refers to
  // it when the table starts to react.
  FEditControl->SetCellData(nullptr);
  if (FPropertyService != nullptr && FMaster != nullptr) {
    auto* table = dynamic_cast<TFeskTable*>(FMaster);
    std::optional<TTableEditRecorder> record;
    // Started before the text is written and kept until the end of this block, so the record spans
    // the text, the row heights and the notification.
    if (table != nullptr) record.emplace(table, QList<QRect>{cell->GetIndexBounds()});
    const QString text = TrimCellText(FEditControl->toPlainText());
    FPropertyService->AplayVariantProperty(cell, table_keys::Text, text);
    FMaster->AutoRowHeight();
    FMaster->PropertyChanged(table_keys::Text);
  }
  // Returns the focus to the overlay, so that the next key reaches KeyDown.
  if (hadFocus || isVisible()) setFocus();
  FCellLayer->Repaint();
}

void TTableEditor::CommitAndMoveSelection(int AKey) {
  // The text has to be written before the selection moves. With no editor open this does nothing
  // and the key simply moves the selection.
  CloseTextInputer();
  if (FMaster == nullptr) return;
  GetEditService().SwitchSelect(AKey);
  FMaster->SelectChanged();
}

// Returns true when the key is used up; keyPressEvent passes the others on.
bool TTableEditor::KeyDown(int Key, const QString& KeyChar, Qt::KeyboardModifiers Shift) {
  if (FSelectorSevice == nullptr || FMaster == nullptr) return false;
  if (Key == Qt::Key_Escape) return true;
  // Tab comes before the test for an open editor because it commits the text as well as moving on.
  if (Key == Qt::Key_Tab) {
    CommitAndMoveSelection(Qt::Key_Tab);
    return true;
  }
  if (FIsInputerPopup) return false;
  TCellWrapper* cell = FSelectorSevice->GetSelOneCell();
  if (cell == nullptr) return false;
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    PopupTextInputer(cell);
    return true;
  }
  if (!KeyChar.isEmpty() && KeyChar[0].isPrint() && !Shift.testFlag(Qt::ControlModifier)) {
    // Opens the editor with the cell's text and then replaces that with the typed character, so
    // typing on a selected cell overwrites it.
    PopupTextInputer(cell);
    FEditControl->setPlainText(KeyChar);
    QTextCursor cursor = FEditControl->textCursor();
    // Setting the text puts the caret at its start, so without this step the second character
    // would land before the first.
    cursor.movePosition(QTextCursor::End);
    FEditControl->setTextCursor(cursor);
    return true;
  }
  return false;
}

bool TTableEditor::WantsKey(int Key, const QString& KeyChar, Qt::KeyboardModifiers Shift) const {
  if (FSelectorSevice == nullptr || FMaster == nullptr || FIsInputerPopup) return false;
  if (FSelectorSevice->GetSelOneCell() == nullptr) return false;
  // Enter with Ctrl is left to the shortcuts.
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) return !Shift.testFlag(Qt::ControlModifier);
  return !KeyChar.isEmpty() && KeyChar[0].isPrint() && !Shift.testFlag(Qt::ControlModifier) &&
         !Shift.testFlag(Qt::AltModifier);
}

bool TTableEditor::sceneEvent(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (WantsKey(key->key(), key->text(), key->modifiers())) {
      // Accepting this event makes Qt deliver the key as an ordinary key press, so a one-letter
      // shortcut cannot take it away from the selected cell.
      event->accept();
      return true;
    }
  }
  return TControl::sceneEvent(event);
}

void TTableEditor::keyPressEvent(QKeyEvent* event) {
  if (KeyDown(event->key(), event->text(), event->modifiers())) {
    event->accept();
    return;
  }
  // An ignored key goes on to the parent item.
  event->ignore();
}

// Painting.

void TTableEditor::Paint(QPainter* painter) {
  if (FMaster == nullptr) return;
  QList<QRectF> rects;
  // The separate rectangles and the selected range are drawn alike; whichever does not apply may
  // be empty and is skipped below.
  FMaster->SelectedMuitRects(rects);
  rects.append(FMaster->SelectedRangeRect());
  painter->setPen(QPen(ColorOf(kTableEdSelBorder), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter->setBrush(Qt::NoBrush);
  for (const QRectF& r : rects) {
    if (r.isEmpty()) continue;
    painter->drawRect(RoundedRect(r).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

void TTableEditor::PaintAfterChildren(QPainter* painter) {
  if (FMaster == nullptr) return;
  const QRectF box = QRectF(QPointF(kTableEdRowBarX, kTableEdColBarY), QPointF(FEditorWidth, FEditorHeight))
                         .adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal L = box.left();
  const qreal T = box.top();
  const qreal R = box.right();
  const qreal B = box.bottom();
  painter->setPen(QPen(ColorOf(kTableEdOutline), 1));
  painter->setBrush(Qt::NoBrush);
  // Follows the outer edges of the bars, not the table: from the foot of the row bar up its left
  // side, along the top and down the end of the column bar. The 39 and 19 end it at -8.5, on the
  // inner edges of the bars.
  const QPointF outline[] = {{L + 39, B}, {L, B}, {L, T}, {R, T}, {R, T + 19}};
  painter->drawPolyline(outline, 5);
  painter->setPen(QPen(ColorOf(kTableEdDivider), 1));
  const QPointF g = FGlobalBtn->Position();
  for (TRowBarItem* item : FRowBarItems) {
    // Uses the bars' current positions, so the dividers follow a running drag.
    const qreal y = item->Position().y() + 0.5;
    painter->drawLine(QPointF(g.x() + 1.5, y), QPointF(g.x() + 39.5, y));
  }
  for (TColumnBarItem* item : FColBarItems) {
    const qreal x = item->Position().x() + 0.5;
    painter->drawLine(QPointF(x, g.y() + 1.5), QPointF(x, g.y() + 19.5));
  }
  if (auto* line = dynamic_cast<TSeparateLine*>(FPressedAdjuster)) {
    painter->setPen(QPen(QColor::fromRgba(0xFFFF0000), 1));
    if (line->IsHoriDirection()) {
      // The line is 8 thick, so 4 finds its middle and 0.5 puts the pen on whole pixels: position
      // 96 gives 100.5.
      const qreal y = RoundHalfEven(line->Position().y()) + 4.5;
      painter->drawLine(QPointF(g.x() + 0.5, y), QPointF(RoundHalfEven(FEditorWidth - 0.5), y));
    } else {
      const qreal x = RoundHalfEven(line->Position().x()) + 4.5;
      painter->drawLine(QPointF(x, g.y() + 0.5), QPointF(x, RoundHalfEven(FEditorHeight) - 0.5));
    }
  }
  if (dynamic_cast<TAppendBtn*>(FPressedAdjuster) != nullptr) PaintAppendPreview(painter);
}

void TTableEditor::PaintAppendPreview(QPainter* painter) {
  // Relies on the caller having checked the type; with a resize line pressed this cast would be
  // invalid.
  auto* btn = static_cast<TAppendBtn*>(FPressedAdjuster);
  if (FTableData == nullptr) return;
  painter->setPen(QPen(ColorOf(kTableEdDivider), 1));
  const float v = btn->NewItemValue();
  int rows = FTableData->FRowCount;
  int cols = FTableData->FColCount;
  qreal finalW = FTableData->FTableWidth;
  qreal finalH = FTableData->FTableHeight;
  if (btn->IsHoriDirection()) {
    qreal y = FTableData->FTableHeight;
    for (int i = 0; i < btn->AppendCount(); ++i) {
      // Starts 1 higher than the previous end, so neighbouring rectangles share a border line.
      // From a height of 100, two rows of 30 end at 160.
      painter->drawRect(QRectF(QPointF(0, y - 1), QPointF(FEditorWidth, y + v)).adjusted(0.5, 0.5, -0.5, -0.5));
      y += v;
    }
    // Carries the inner column borders on through the new rows. The last edge is left out because
    // the rectangles draw the right border.
    for (int k = 0; k + 1 < FTableData->FColsRightX.size(); ++k) {
      const qreal x = FTableData->FColsRightX[k] + 0.5;
      painter->drawLine(QPointF(x, btn->SizeRect().top()), QPointF(x, y - 0.5));
    }
    rows += btn->AppendCount();
    finalH = y;
  } else {
    qreal x = FTableData->FTableWidth;
    for (int i = 0; i < btn->AppendCount(); ++i) {
      painter->drawRect(QRectF(QPointF(x - 1, 0), QPointF(x + v, FEditorHeight)).adjusted(0.5, 0.5, -0.5, -0.5));
      x += v;
    }
    for (int k = 0; k + 1 < FTableData->FRowsBottomY.size(); ++k) {
      const qreal y = FTableData->FRowsBottomY[k] + 0.5;
      painter->drawLine(QPointF(btn->SizeRect().left(), y), QPointF(x - 0.5, y));
    }
    cols += btn->AppendCount();
    finalW = x;
  }
  // The label appears once something would be added: two more rows on a table of 3 by 4 show 5 x
  // 4, centred below the new corner.
  if (finalW != FTableData->FTableWidth || finalH != FTableData->FTableHeight) {
    painter->setPen(Qt::black);
    painter->drawText(QRectF(finalW - 30, finalH, 60, 30), Qt::AlignCenter,
                      QStringLiteral("%1 x %2").arg(rows).arg(cols));
  }
}

}  // namespace tavlo::table_views

namespace tavlo {

// Gives the table only while its cells are being selected. No group, no single selected item or an
// item of another kind gives null, since the cast passes null through.
ITable* SelectedCellModeTable(TFeskGroup* AActiveGroup) {
  auto* table = AActiveGroup != nullptr ? dynamic_cast<ITable*>(AActiveGroup->GetSelOneItem()) : nullptr;
  return table != nullptr && !table->IsSelectTable() ? table : nullptr;
}

// Does not ask for the selection mode, so it also finds the overlay of a table selected as a
// whole; a table without an editor gives null.
table_views::TTableEditor* SelectedTableEditor(TFeskGroup* AActiveGroup) {
  auto* table = AActiveGroup != nullptr ? dynamic_cast<ITable*>(AActiveGroup->GetSelOneItem()) : nullptr;
  return table != nullptr ? dynamic_cast<table_views::TTableEditor*>(table->GetEditor()) : nullptr;
}

}  // namespace tavlo
