/*
 * Keeps a grid of equally sized cells filled with copies of one item and draws and edits that
 * grid. The first attached item is turned into seed XML, and Resize, through FillGrid, counts the
 * columns and rows that the frame holds, deletes items outside them and creates the missing ones
 * from the seed. Property setters work the other way round: they lay out the items and then fit
 * the frame to the grid, with filling switched off where the cells must stay as they are. Loading
 * stores plain values first, and doAfterNewComCreated then counts the cells, repairs the children
 * and takes the seed, in that order. Detached items keep their own content and share only the
 * item's repeat ID with the source.
 */
#include "components/containers/repeater.h"

#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "components/base/com_xml_helper.h"
#include "components/base/over_children_layer.h"
#include "core/editor_records.h"
#include "core/gaper_interface.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "document/container_limits.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kRepSelectColor = 0xFF007FFFu;

// "0x" hexadecimal or decimal colour text; 0 when it does not parse.
TAlphaColor RepColorFromText(const QString& AText) {
  const QString t = AText.trimmed();
  bool ok = false;
  // PropertyToXML writes the separator colour in decimal, so both forms have to give the same
  // value: 0xFFD0D0D0 and 4291875024 are one colour.
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const qulonglong v = t.mid(2).toULongLong(&ok, 16);
    // The mask keeps the low 32 bits, so text with more than eight hexadecimal digits loses its
    // leading ones instead of failing.
    return ok ? static_cast<TAlphaColor>(v & 0xFFFFFFFFu) : 0u;
  }
  return StoredToColor(t, 0u);
}

// A ceiling of a quotient that fits an int; the divisor is never below 1.
int RepCeilCount(double ALength, double AStep) {
  const double step = std::max(AStep, 1.0);
  // A partly covered step counts as a whole one: a length of 250 over a step of 120 is 2.08 and
  // gives 3. A negative length gives 0.
  const double count = std::ceil(std::max(ALength, 0.0) / step);
  // Written as a negated less-than so that NaN and infinity also land here; casting either of them
  // to int would be undefined.
  if (!(count < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return static_cast<int>(count);
}

// The row takes the upper 32 bits and the column the lower ones, so row 2, column 3 becomes
// 8589934595. Going through quint32 keeps a negative column from spreading its sign bits over the
// row.
qint64 RepCellKey(int ARow, int ACol) { return (static_cast<qint64>(ARow) << 32) | static_cast<quint32>(ACol); }

// Copies the repeat IDs of ASource onto ATarget along both trees; false when
// the trees differ.
bool RepCopyRepeatIDs(TFeskComponent* ASource, TFeskComponent* ATarget) {
  // The ID is written before anything is compared, so a false result can leave ATarget partly
  // rewritten. NormalizeItems deals with that by detaching such an item and giving it the source's
  // ID again at the top.
  ATarget->SetRepeatID(ASource->RepeatID());
  auto* sourceGroup = qobject_cast<TFeskGroup*>(ASource);
  auto* targetGroup = qobject_cast<TFeskGroup*>(ATarget);
  if ((sourceGroup == nullptr) != (targetGroup == nullptr)) return false;
  if (ASource->TypeID() != ATarget->TypeID() && sourceGroup == nullptr) return false;
  if (sourceGroup == nullptr) return true;
  const TFeskComList& from = sourceGroup->Items();
  const TFeskComList& to = targetGroup->Items();
  // Children are paired by position, which only works when both groups hold the same number in the
  // same order.
  if (from.size() != to.size()) return false;
  for (int i = 0; i < from.size(); ++i) {
    if (from[i]->TypeID() != to[i]->TypeID()) return false;
    if (!RepCopyRepeatIDs(from[i], to[i])) return false;
  }
  return true;
}

}  // namespace

// Item.

TFeskRepeaterItem::TFeskRepeaterItem(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskCreateChildableGroup(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FRepeater(qobject_cast<TFeskRepeater*>(AParentGroup)) {
  // The marks are painted through a layer of their own, whose bounds Resize has to keep in step.
  // FRepeater is null when the parent group is not a repeater, which is why the methods below test
  // it before use.
  FMarks = new TOverChildrenLayer(this, [this](TCanvas& canvas) { DrawMarks(canvas); });
}

void TFeskRepeaterItem::Resize() {
  TFeskCreateChildableGroup::Resize();
  if (FMarks != nullptr) FMarks->FollowOwner();
}

// Position and size of an item belong to its repeater, so moving and direct editing are switched
// off and the item is locked. Relative child coordinates let the content travel with the cell when
// RelayoutItems moves it.
void TFeskRepeaterItem::DoConstruct() {
  TFeskCreateChildableGroup::DoConstruct();
  FColor = 0;
  SetIsAutoSize(true);
  SetIsIgnoreParentGroupEdit(true);
  SetIsSupportSetAsSource(false);
  SetIsSupportSetAsTarget(false);
  SetChildrenCoordinateMode(TGroupChildCoordinateMode::cmRelative);
  SetIsChildrenLayoutAutoSize(false);
  SetIsAllowEmpty(true);
  SetCanEdited(false);
  SetCanMove(false);
  SetClipChildren(true);
  SetIsLocked(true, false);
  FIsDetached = false;
  // The repeater finds the pressed cell from the coordinates in TriggerMouseDown, so the item
  // itself takes no hits. XMLToProperty and doSetIsPreview set this again after their base calls
  // for the same reason.
  SetHitTest(false);
}

QString TFeskRepeaterItem::GetDisplayName() { return MessageStrs()[TFeskMessageID::msgComTitleRepeaterItem]; }

void TFeskRepeaterItem::SetIsMouseDown(bool Value) {
  if (FIsMouseDown == Value) return;
  FIsMouseDown = Value;
  Repaint();
}

// This item still counts as attached here, so two are needed for one to remain as the source of
// the seed. With three items of which one is detached, one more may go, and then no other.
bool TFeskRepeaterItem::CanDetach() {
  if (FRepeater == nullptr) return false;
  int attached = 0;
  for (TFeskRepeaterItem* item : FRepeater->RepeaterItems()) {
    if (!item->GetIsDetached()) ++attached;
  }
  return attached >= 2;
}

void TFeskRepeaterItem::SetIsDetached(bool Value) {
  if (FIsDetached == Value) return;
  if (Value) {
    if (!CanDetach()) return;
    FIsDetached = true;
  } else {
    FIsDetached = false;
    // The content has to be replaced before the seed is refreshed: with the flag cleared this item
    // may be the first attached one, and the seed would otherwise be taken from its old content.
    if (FRepeater != nullptr) FRepeater->AttachItem(this);
    if (FRepeater != nullptr) FRepeater->RefreshSeedXML();
  }
  Repaint();
}

void TFeskRepeaterItem::PropertyToXML(pugi::xml_node ComNode) {
  TFeskCreateChildableGroup::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("row"), FRow);
  WriteXmlInteger(QStringLiteral("col"), FCol);
  // The key is part of the stored format in this spelling; XMLToProperty reads it and
  // CreateItemsFromSeed writes it, so all three must change together.
  WriteXmlBoolean(QStringLiteral("isDetched"), FIsDetached);
}

void TFeskRepeaterItem::XMLToProperty(pugi::xml_node ComNode) {
  TFeskCreateChildableGroup::XMLToProperty(ComNode);
  // The clamp runs on the 64-bit value, before the narrowing to int, so an oversized number
  // becomes the int maximum and a negative one becomes 0 instead of wrapping.
  FRow = static_cast<int>(std::clamp<qint64>(ReadXmlInteger(QStringLiteral("row")), 0, std::numeric_limits<int>::max()));
  FCol = static_cast<int>(std::clamp<qint64>(ReadXmlInteger(QStringLiteral("col")), 0, std::numeric_limits<int>::max()));
  FIsDetached = ReadXmlBoolean(QStringLiteral("isDetched"));
  SetHitTest(false);
}

void TFeskRepeaterItem::doSetIsPreview(bool Value) {
  TFeskCreateChildableGroup::doSetIsPreview(Value);
  SetHitTest(false);
}

void TFeskRepeaterItem::doSetIsEditing(bool Value) {
  TFeskCreateChildableGroup::doSetIsEditing(Value);
  if (FRepeater != nullptr) FRepeater->ItemEditingChanged(this, Value);
}

void TFeskRepeaterItem::DrawMarks(TCanvas& ACanvas) {
  if (!IsDrawingEnabled() || IsPaintingPreview() || FRepeater == nullptr || !FRepeater->IsSelected()) return;
  const QRectF r = LocalRect();
  if (FIsDetached) {
    // A detached item is marked by a small triangle in its top left corner, with legs of 8 units
    // along the two edges.
    QPainterPath triangle;
    triangle.moveTo(r.left(), r.top() + 8);
    triangle.lineTo(r.left(), r.top());
    triangle.lineTo(r.left() + 8, r.top());
    triangle.closeSubpath();
    ACanvas.FillPath(triangle, 1, TBrush(TBrushKind::Solid, kRepSelectColor));
  }
  if (FIsMouseDown && FRepeater->IsShow()) {
    ACanvas.FillRect(r, 0, 0, AllCorners(), 0.1, TBrush(TBrushKind::Solid, kRepSelectColor));
  }
}

// Repeater.

TFeskRepeater::TFeskRepeater(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                             int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FCellWidth(std::make_unique<TRange>(10, 10, 10000, 1)),
      FCellHeight(std::make_unique<TRange>(10, 10, 10000, 1)),
      FRowGap(std::make_unique<TRange>(20, 0, 1000, 1)),
      FColumnGap(std::make_unique<TRange>(20, 0, 1000, 1)),
      FSeparatorThickness(std::make_unique<TRange>(1, 1, 5, 1)),
      FSeparatorMargin(std::make_unique<TRange>(0, 0, 10000, 1)),
      FThickness(std::make_unique<TRange>(1, 1, 5, 1)) {
  RegisterPublishedEnum<TRepeatLayout>();
  RegisterPublishedEnum<TFeskStrokeDash>();
  FSeparatorColor = 0xFFD0D0D0u;
  SetClipChildren(true);
  SetChildrenCoordinateMode(TGroupChildCoordinateMode::cmRelative);
  SetIsChildrenLayoutAutoSize(false);
  SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
  FShowSeparator = false;
  SetMinSize(QSizeF(kMinItemSize, kMinItemSize));
  FColor = 0x00FFFFFFu;
  FFill = TBrush(TBrushKind::Solid, FColor);
  SetBorderVisible(false);
  FGaperStroke = TStrokeBrush(TBrushKind::Solid, 0xFFFF0000u, 1);
  // The gaps are held twice: layout and drawing read these floats, while FColumnGap and FRowGap
  // carry the published value with its range. Whoever changes one has to change the other;
  // FItemWidth and FItemHeight pair with FCellWidth and FCellHeight in the same way.
  FHoriGap = 20;
  FVertGap = 20;
  SetIsSupportSetAsSource(false);
  FMarks = new TOverChildrenLayer(this, [this](TCanvas& canvas) { DrawMarks(canvas); });
}

QString TFeskRepeater::GetDisplayName() { return MessageStrs()[TFeskMessageID::msgComTitleRepeater]; }

// Setters and Resize use this as their gate: without a page worker, or while a preview is painted,
// values are stored but no item is moved, created or deleted.
bool TFeskRepeater::InEditor() const { return PageWorker() != nullptr && !IsPaintingPreview(); }

// The cells start this far from the left and top edges, and twice this amount is added to the
// frame. A hidden border takes no room, whatever FThickness holds.
float TFeskRepeater::BorderInset() const { return BorderVisible() ? FThickness->Value : 0; }

// The items come in child order, on which GetSourceItem and NormalizeItems rely. The list is a
// copy, so callers may delete items while they walk it.
QList<TFeskRepeaterItem*> TFeskRepeater::RepeaterItems() const {
  QList<TFeskRepeaterItem*> items;
  for (TFeskComponent* com : Items()) {
    if (auto* item = qobject_cast<TFeskRepeaterItem*>(com)) items << item;
  }
  return items;
}

// If every item is detached the first one is returned, so the result is null only for a repeater
// without items. Resize recognises that fallback by the detached flag and attaches the item again.
TFeskRepeaterItem* TFeskRepeater::GetSourceItem() const {
  const QList<TFeskRepeaterItem*> items = RepeaterItems();
  for (TFeskRepeaterItem* item : items) {
    if (!item->GetIsDetached()) return item;
  }
  return items.isEmpty() ? nullptr : items.first();
}

// Properties.

void TFeskRepeater::AfterGridPropChanged(bool AFillGrid) {
  // A pending shift left over from editing an item must not run in the RelayoutItems call below,
  // since a property change is not the end of an edit.
  FNeedAdjustItemPos = false;
  if (!InEditor()) return;
  RelayoutItems();
  if (AFillGrid) {
    FitSizeToGrid();
  } else {
    // FitSizeToGrid changes the size and so leads to Resize, which would fill the grid. With the
    // flag down the present columns and rows survive and only the frame follows; the former value
    // is put back rather than set to true.
    const bool canCreate = FCanCreateItems;
    FCanCreateItems = false;
    FitSizeToGrid();
    FCanCreateItems = canCreate;
  }
}

void TFeskRepeater::SetCellWidth(const TRange* Value) {
  if (Value == nullptr) return;
  FItemWidth = std::max(kMinItemSize, Value->Value);
  FCellWidth->CopyFrom(Value);
  // CopyFrom also brings in the unclamped value, so the clamped one is written over it; otherwise
  // the published width and the width used for layout could differ.
  FCellWidth->Value = FItemWidth;
  AfterGridPropChanged(false);
}

void TFeskRepeater::SetCellHeight(const TRange* Value) {
  if (Value == nullptr) return;
  FItemHeight = std::max(kMinItemSize, Value->Value);
  FCellHeight->CopyFrom(Value);
  FCellHeight->Value = FItemHeight;
  AfterGridPropChanged(false);
}

// Changes the value but not the limits of FColumnGap, and keeps the present cells. SetColumnGap
// takes over a whole range and lets the grid refill.
void TFeskRepeater::SetHoriGap(float Value) {
  FHoriGap = std::max(0.0f, Value);
  FColumnGap->Value = FHoriGap;
  AfterGridPropChanged(false);
}

void TFeskRepeater::SetVertGap(float Value) {
  FVertGap = std::max(0.0f, Value);
  FRowGap->Value = FVertGap;
  AfterGridPropChanged(false);
}

void TFeskRepeater::SetRowGap(const TRange* Value) {
  if (Value == nullptr) return;
  FRowGap->CopyFrom(Value);
  FVertGap = std::max(0.0f, FRowGap->Value);
  AfterGridPropChanged(true);
}

void TFeskRepeater::SetColumnGap(const TRange* Value) {
  if (Value == nullptr) return;
  FColumnGap->CopyFrom(Value);
  FHoriGap = std::max(0.0f, FColumnGap->Value);
  AfterGridPropChanged(true);
}

void TFeskRepeater::SetThickness(const TRange* Value) {
  if (Value == nullptr) return;
  FThickness->CopyFrom(Value);
  AfterGridPropChanged(true);
}

void TFeskRepeater::SetRepeatLayout(TRepeatLayout Value) {
  FRepeatLayout = Value;
  if (!InEditor()) return;
  UpdatePropsEnabled();
  FNeedAdjustItemPos = false;
  RelayoutItems();
}

void TFeskRepeater::SetShowSeparator(bool Value) {
  FShowSeparator = Value;
  UpdatePropsEnabled();
  Repaint();
}

void TFeskRepeater::SetSeparatorColor(TAlphaColor Value) {
  FSeparatorColor = Value;
  Repaint();
}

void TFeskRepeater::SetDashMode(TFeskStrokeDash Value) {
  FDashMode = Value;
  Repaint();
}

void TFeskRepeater::SetSeparatorDashMode(TFeskStrokeDash Value) {
  FSeparatorDashMode = Value;
  Repaint();
}

void TFeskRepeater::SetSeparatorMargin(const TRange* Value) {
  FSeparatorMargin->CopyFrom(Value);
  Repaint();
}

void TFeskRepeater::SetSeparatorThickness(const TRange* Value) {
  FSeparatorThickness->CopyFrom(Value);
  Repaint();
}

void TFeskRepeater::DoSetBorderVisible(bool Value) {
  TFeskPanelGroupBase::DoSetBorderVisible(Value);
  // While it is made or read there are no items to lay out yet.
  if (!InEditor() || RepeaterItems().isEmpty()) return;
  RelayoutItems();
  // Showing or hiding the border moves each cell by its thickness and changes the frame by twice
  // that, so the items are placed first and the frame then follows.
  FitSizeToGrid();
  UpdatePropsEnabled();
}

void TFeskRepeater::UpdatePropsEnabled() {
  TFeskPanelGroupBase::UpdatePropsEnabled();
  // A gap matters only along a direction that can hold more than one cell: rlVert leaves RowGap
  // enabled and disables ColumnGap, rlHori does the opposite, and rlTile enables both.
  const bool rows = FRepeatLayout == TRepeatLayout::rlTile || FRepeatLayout == TRepeatLayout::rlVert;
  const bool cols = FRepeatLayout == TRepeatLayout::rlTile || FRepeatLayout == TRepeatLayout::rlHori;
  SetPropEnabled(QStringLiteral("RowGap"), rows);
  SetPropEnabled(QStringLiteral("ColumnGap"), cols);
  for (const char* name : {"SeparatorColor", "SeparatorThickness", "SeparatorMargin", "SeparatorDashMode"})
    SetPropEnabled(QLatin1String(name), FShowSeparator);
  for (const char* name : {"BorderColor", "DashMode", "Thickness"}) SetPropEnabled(QLatin1String(name), BorderVisible());
}

// XML.

void TFeskRepeater::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  // Sizes are stored as whole numbers with halves going to the even neighbour, so 2.5 is saved as
  // 2 and 3.5 as 4. A fraction does not survive saving.
  WriteXmlInteger(QStringLiteral("horiGap"), RoundHalfEvenInt(FHoriGap));
  WriteXmlInteger(QStringLiteral("vertGap"), RoundHalfEvenInt(FVertGap));
  WriteXmlString(QStringLiteral("layout"), EnumToStored(FRepeatLayout));
  WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
  WriteXmlBoolean(QStringLiteral("showSeparator"), FShowSeparator);
  WriteXmlInteger(QStringLiteral("separatorThickness"), RoundHalfEvenInt(FSeparatorThickness->Value));
  // Always written: the table's default is hexadecimal text, the value decimal.
  pugi::xml_node separatorColor = ComNode.child("separatorColor");
  // An element that is already there is reused, so that the node never ends up with a second
  // separatorColor.
  if (!separatorColor) separatorColor = ComNode.append_child("separatorColor");
  separatorColor.text().set(QString::number(FSeparatorColor).toUtf8().constData());
  WriteXmlInteger(QStringLiteral("separatorMargin"), RoundHalfEvenInt(FSeparatorMargin->Value));
  WriteXmlString(QStringLiteral("separatorDashMode"), EnumToStored(FSeparatorDashMode));
  WriteXmlInteger(QStringLiteral("thickness"), RoundHalfEvenInt(FThickness->Value));
  WriteXmlInteger(QStringLiteral("itemWidth"), RoundHalfEvenInt(FItemWidth));
  WriteXmlInteger(QStringLiteral("itemHeight"), RoundHalfEvenInt(FItemHeight));
}

void TFeskRepeater::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  // Clamping happens on the 64-bit integer before the conversion. Whole numbers up to 1000000 fit
  // a float exactly, so nothing is rounded on reading.
  const auto readInt = [this](const char* AName, qint64 AMin, qint64 AMax) {
    return static_cast<float>(std::clamp<qint64>(ReadXmlInteger(QLatin1String(AName)), AMin, AMax));
  };
  // The fields are filled directly because the setters may lay out the grid and resize the frame,
  // while the remaining values are still unread.
  FHoriGap = readInt("horiGap", 0, 1000000);
  FColumnGap->Value = FHoriGap;
  FVertGap = readInt("vertGap", 0, 1000000);
  FRowGap->Value = FVertGap;
  FRepeatLayout = StoredToEnum<TRepeatLayout>(ReadXmlString(QStringLiteral("layout")));
  FShowSeparator = ReadXmlBoolean(QStringLiteral("showSeparator"));
  FSeparatorThickness->Value = readInt("separatorThickness", 0, 1000000);
  FSeparatorColor = RepColorFromText(ReadXmlString(QStringLiteral("separatorColor")));
  FSeparatorMargin->Value = readInt("separatorMargin", 0, 1000000);
  FThickness->Value = readInt("thickness", 0, 1000000);
  // 0 stays 0 here: the first item's size replaces it after loading.
  FItemWidth = readInt("itemWidth", 0, 1000000);
  FItemHeight = readInt("itemHeight", 0, 1000000);
  FDashMode = StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode")));
  FSeparatorDashMode = StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("separatorDashMode")));
  FCellWidth->Value = FItemWidth;
  FCellHeight->Value = FItemHeight;
  FCanCreateItems = true;
  FNeedAdjustItemPos = false;
}

void TFeskRepeater::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  const QList<TFeskRepeaterItem*> items = RepeaterItems();
  if (items.isEmpty()) {
    // A size read as 0 without an item to take it from is still a cell.
    FItemWidth = std::max(kMinItemSize, FItemWidth);
    FItemHeight = std::max(kMinItemSize, FItemHeight);
  } else {
    if (FItemWidth == 0) FItemWidth = items.first()->Width();
    if (FItemHeight == 0) FItemHeight = items.first()->Height();
    FItemWidth = std::max(kMinItemSize, FItemWidth);
    FItemHeight = std::max(kMinItemSize, FItemHeight);
  }
  FCellWidth->Value = FItemWidth;
  FCellHeight->Value = FItemHeight;
  // Columns and rows are not stored, so they are derived from the loaded frame and cell size:
  // width 340 with cells of 100 and a gap of 20 gives 3. This must come before NormalizeItems,
  // which numbers the items by FCols.
  FCols = std::max(1, ColsFor(Width(), FItemWidth));
  FRows = std::max(1, RowsFor(Height(), FItemHeight));
  NormalizeItems();
  if (InEditor() && !RepeaterItems().isEmpty()) {
    // Taken only after normalising, so that the seed carries the repeat IDs just assigned and
    // comes from an item that stays.
    RefreshSeedXML();
    for (TFeskRepeaterItem* item : RepeaterItems()) AttachMirrorListeners(item);
  }
}

// Each cell is counted together with the gap after it. With cells of 100 and a gap of 20, width
// 360 gives 3 columns; 361 gives a fourth, of which one unit shows and the rest is clipped.
int TFeskRepeater::ColsFor(float AWidth, float AItemWidth) const {
  return RepCeilCount(AWidth, static_cast<double>(std::max(AItemWidth, kMinItemSize)) + FHoriGap);
}

int TFeskRepeater::RowsFor(float AHeight, float AItemHeight) const {
  return RepCeilCount(AHeight, static_cast<double>(std::max(AItemHeight, kMinItemSize)) + FVertGap);
}

void TFeskRepeater::NormalizeItems() {
  // Only items belong in a repeater.
  const TFeskComList children = Items();
  // The loop walks a copy of the child list backwards, because DropOnNormalize takes children out
  // of the real one.
  for (qsizetype i = children.size() - 1; i >= 0; --i) {
    if (qobject_cast<TFeskRepeaterItem*>(children[i]) == nullptr) DropOnNormalize(children[i]);
  }
  // Several leading items claiming the first cell: the first one stays.
  QList<TFeskRepeaterItem*> items = RepeaterItems();
  int leading = 0;
  while (leading < items.size() && items[leading]->Row() == 0 && items[leading]->Col() == 0) ++leading;
  if (leading >= 2) {
    // Only an unbroken run at the start is thinned out. A later item that also claims row 0,
    // column 0 is kept and gets a new cell from the numbering below.
    for (int i = leading - 1; i >= 1; --i) DropOnNormalize(items[i]);
    items = RepeaterItems();
  }
  // Row by row in child order.
  const int cols = std::max(1, FCols);
  bool changed = false;
  for (int i = 0; i < items.size(); ++i) {
    // The position in the list decides the cell and replaces what was stored: with 3 columns, item
    // 5 goes to column 2 of row 1.
    const int col = i % cols;
    const int row = i / cols;
    if (items[i]->Col() != col || items[i]->Row() != row) {
      items[i]->SetCol(col);
      items[i]->SetRow(row);
      changed = true;
    }
  }
  if (changed) RelayoutItems();
  if (items.isEmpty()) return;
  for (TFeskRepeaterItem* item : items) {
    if (item->GetIsDetached() && item->RepeatID().isEmpty()) AssignMissingRepeatIDs(item);
  }
  TFeskRepeaterItem* source = GetSourceItem();
  // Stored repeat IDs are kept when the source has one. Otherwise the source gets new IDs and each
  // attached item receives them by position, so that matching components share an ID.
  if (source->RepeatID().isEmpty()) {
    AssignMissingRepeatIDs(source);
    for (TFeskRepeaterItem* item : items) {
      if (item == source || item->GetIsDetached()) continue;
      if (!RepCopyRepeatIDs(source, item)) {
        // A tree that differs from the source cannot be matched component by component, so the
        // item becomes detached, fills its empty IDs itself and shares only the item's own ID.
        item->SetDetachedFlag(true);
        AssignMissingRepeatIDs(item);
        item->SetRepeatID(source->RepeatID());
      }
    }
  }
  for (TFeskRepeaterItem* item : items) {
    if (item->GetIsDetached()) item->SetRepeatID(source->RepeatID());
  }
}

void TFeskRepeater::DropOnNormalize(TFeskComponent* ACom) {
  // The IDs are noted before DeleteItem runs, since the components cannot be asked for them
  // afterwards. Those nested inside a group are included.
  FDroppedOnLoadIDs << ACom->ID();
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    TFeskComList inside;
    group->GetAllChildComs(inside);
    for (TFeskComponent* com : inside) FDroppedOnLoadIDs << com->ID();
  }
  DeleteItem(ACom);
}

void TFeskRepeater::AssignMissingRepeatIDs(TFeskComponent* ACom) {
  if (ACom == nullptr) return;
  // An existing ID is kept, so running this twice over a tree changes nothing the second time.
  if (ACom->RepeatID().isEmpty()) ACom->SetRepeatID(GetGUID());
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    for (TFeskComponent* child : group->Items()) AssignMissingRepeatIDs(child);
  }
}

// Grid.

void TFeskRepeater::RelayoutItems() {
  const float t = BorderInset();
  // In a layout of one row or one column the frame's cross size follows the cell plus both border
  // sides. Resize derives the cell from the frame by the same sum, so the two agree.
  if (FRepeatLayout == TRepeatLayout::rlHori) {
    SetSize(QSizeF(Width(), FItemHeight + 2 * t));
  } else if (FRepeatLayout == TRepeatLayout::rlVert) {
    SetSize(QSizeF(FItemWidth + 2 * t, Height()));
  }
  // Read only after SetSize above, because that can run Resize and with it FillGrid, which creates
  // and deletes items.
  const QList<TFeskRepeaterItem*> items = RepeaterItems();
  IFeskPageWorker* worker = PageWorker();
  // After an item was edited, its content may no longer start at the cell's origin. With content
  // at (15, -5) in a repeater at (100, 100), the repeater moves to (115, 95) and the children move
  // back by the same amount, so they stay where they were on the page. A second run finds the
  // content at (0, 0) and does nothing.
  if (worker != nullptr && !worker->GetIsEditingRepeater() && FNeedAdjustItemPos && !items.isEmpty()) {
    const QRectF content = items.first()->GetAvailableComsRect(items.first()->Items());
    if (!items.first()->Items().isEmpty() && content.topLeft() != QPointF(0, 0)) {
      const QPointF shift = content.topLeft();
      SetPosition(Position() + shift);
      for (TFeskRepeaterItem* item : items) {
        // The shift is measured on the first item alone but applied to the children of every item,
        // detached ones included, because the whole repeater has moved.
        for (TFeskComponent* child : item->Items()) child->SetPosition(child->Position() - shift);
      }
    }
  }
  for (TFeskRepeaterItem* item : items) {
    // Giving the cell its size must not alter the children, so that behaviour is off during
    // SetSize and then put back to what it was.
    const bool follow = item->IsAllowChildChangeByResize();
    item->SetIsAllowChildChangeByResize(false);
    if (FRepeatLayout == TRepeatLayout::rlVert) {
      item->SetCol(0);
      FCols = 1;
    } else if (FRepeatLayout == TRepeatLayout::rlHori) {
      item->SetRow(0);
      FRows = 1;
    }
    // For column 2 with cells of 100, a gap of 20 and a border of 1, the left edge is 2 * 120 + 1
    // = 241.
    item->SetPosition(QPointF(item->Col() * (FItemWidth + FHoriGap) + t, item->Row() * (FItemHeight + FVertGap) + t));
    item->SetSize(QSizeF(FItemWidth, FItemHeight));
    item->SetIsAllowChildChangeByResize(follow);
  }
  Repaint();
}

void TFeskRepeater::FitSizeToGrid() {
  const float border = BorderVisible() ? 2 * FThickness->Value : 0;
  // A grid of n cells has n - 1 gaps, so one is taken off again: three cells of 100 with gaps of
  // 20 and a border of 1 need 3 * 120 - 20 + 2 = 342.
  const float w = (FItemWidth + FHoriGap) * std::max(1, FCols) - FHoriGap + border;
  const float h = (FItemHeight + FVertGap) * std::max(1, FRows) - FVertGap + border;
  SetOldBoundBeforeEdit(QRectF(OldBoundBeforeEdit().topLeft(), QSizeF(w, h)));
  SetSize(QSizeF(w, h));
  if (PageWorker() != nullptr && PageLayer()->GetWorkerEditor() != nullptr) {
    PageLayer()->GetWorkerEditor()->UpdateSelection(false);
  }
}

void TFeskRepeater::CapGrid(int& ACols, int& ARows) {
  ACols = std::max(1, ACols);
  ARows = std::max(1, ARows);
  const int pageMax = MaxItemsForPage();
  const int maxItems = std::max(1, std::min(kMaxItems, pageMax));
  // The product is formed in 64 bits because RepCeilCount may return the int maximum for both
  // counts.
  if (static_cast<qint64>(ACols) * ARows <= maxItems) return;
  if (maxItems < kMaxItems && maxItems == pageMax) {
    TLogger::GetInstance().Warn(QStringLiteral("Repeater \"%1\": a grid of %2 x %3 items is refused; the page keeps at most %4 "
                                               "components, which leaves room for %5 items.")
                                    .arg(ID())
                                    .arg(ACols)
                                    .arg(ARows)
                                    .arg(ContainerLimits().MaxComponentsPerPage)
                                    .arg(maxItems));
  } else {
    TLogger::GetInstance().Warn(QStringLiteral("Repeater \"%1\": a grid of %2 x %3 items is refused; it keeps at most %4 items.")
                                    .arg(ID())
                                    .arg(ACols)
                                    .arg(ARows)
                                    .arg(kMaxItems));
  }
  // Columns are served first and rows get what is left: with room for 50, a request of 20 x 10
  // becomes 20 x 2, and 100 x 1 becomes 50 x 1. At least one row remains.
  ACols = std::min(ACols, maxItems);
  ARows = std::max(1, std::min(ARows, maxItems / ACols));
}

int TFeskRepeater::MaxItemsForPage() {
  TFeskGroup* root = RootGroupOf(this);
  if (root == nullptr || root == this) return kMaxItems;
  // Each item is counted at the size of the largest one (or of the seed), so
  // the saved page never passes the limit that a reopening enforces.
  int perItem = 1;
  pugi::xml_document seed;
  if (LoadXmlText(seed, FSeedXML)) {
    // An item costs its nested controls plus itself, hence the 1 added here and in the loop below.
    if (pugi::xml_node item = seed.document_element().child("control")) {
      perItem = static_cast<int>(item.select_nodes(".//control").size()) + 1;
    }
  }
  for (TFeskRepeaterItem* item : RepeaterItems()) perItem = std::max(perItem, item->GetComCount() + 1);
  // What lies outside is the page's count less the repeater's content and the repeater itself,
  // which then takes one place of the room. With a limit of 1000, 200 on the page, 150 in the
  // repeater and 5 per item: 49 others, room for 950, so 190 items before the clamp.
  const qint64 others = static_cast<qint64>(root->GetComCount()) - GetComCount() - 1;
  const qint64 room = ContainerLimits().MaxComponentsPerPage - others - 1;
  return static_cast<int>(std::clamp<qint64>(room / perItem, 0, kMaxItems));
}

void TFeskRepeater::DeleteItem(TFeskComponent* AItem) {
  // Both references are dropped before the deletion, so that nothing reached from DeleteCom2 finds
  // the item as pressed or edited. FillGrid can remove either of them when the frame shrinks.
  if (AItem == FDownItem) FDownItem = nullptr;
  if (AItem == FEditingItem) FEditingItem = nullptr;
  DeleteCom2(AItem, false, false, false);
}

// Each point is a column (x) and a row (y). No cells, a seed that does not parse or a seed without
// a control leaves the grid as it is, without an error.
void TFeskRepeater::CreateItemsFromSeed(const QList<QPoint>& ACells, QSizeF AFirstSize) {
  if (ACells.isEmpty()) return;
  pugi::xml_document seed;
  if (!LoadXmlText(seed, FSeedXML)) return;
  pugi::xml_node seedItem = seed.document_element().child("control");
  if (!seedItem) return;
  // Cells are made in batches from one parse of the seed: one creation per
  // cell would renumber the whole grid every time. A batch stays well inside
  // what one creation may hold.
  const qsizetype perItem = static_cast<qsizetype>(seedItem.select_nodes(".//control").size()) + 1;
  // The batch shrinks as the item grows: an item of one control gives 200 per batch, one of 50
  // gives 40, and one of 3000 still gives 1, so the loop always advances.
  const qsizetype batch = std::clamp<qsizetype>(2000 / perItem, 1, 200);
  for (qsizetype start = 0; start < ACells.size(); start += batch) {
    pugi::xml_document sheet;
    pugi::xml_node list = sheet.append_child("sheet");
    for (qsizetype k = start; k < std::min(start + batch, ACells.size()); ++k) {
      const QPoint cell = ACells[k];
      pugi::xml_node copy = list.append_copy(seedItem);
      // These positions leave out the border; FillGrid calls RelayoutItems afterwards, which sets
      // the final ones.
      SetAttrInt(copy, QStringLiteral("x"), RoundHalfEvenInt((AFirstSize.width() + FHoriGap) * cell.x()));
      SetAttrInt(copy, QStringLiteral("y"), RoundHalfEvenInt((AFirstSize.height() + FVertGap) * cell.y()));
      SetChildStr(copy, QStringLiteral("row"), QString::number(cell.y()));
      SetChildStr(copy, QStringLiteral("col"), QString::number(cell.x()));
      // The seed can come from a detached item when no attached one is left, but its copies must
      // start out attached.
      SetChildStr(copy, QStringLiteral("isDetched"), BoolToStored(false));
    }
    // All copies in the batch carry the component IDs of the seed, so they need new ones before
    // they are created.
    TComXmlHelper::RenewComIDs(list, -1);
    TFeskComList created;
    CreateComItemsByXMLNode(list, &created, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmAuto, false);
    for (TFeskComponent* com : created) {
      auto* item = qobject_cast<TFeskRepeaterItem*>(com);
      if (item == nullptr) {
        DeleteCom2(com, false, false, false);
        continue;
      }
      item->SetHitTest(false);
      AttachMirrorListeners(item);
    }
  }
}

void TFeskRepeater::FillGrid() {
  if (FSeedDirty) RefreshSeedXML();
  // Laying out at the end can set the size and return here through Resize; the flag stops that
  // nested fill.
  if (FSeedXML.isEmpty() || FIsFilling) return;
  FIsFilling = true;
  SuspendDrawing();
  // Drawing and FIsFilling have to be restored on an exception too, or the repeater would stay
  // suspended and never fill again.
  try {
    QList<TFeskRepeaterItem*> items = RepeaterItems();
    if (!items.isEmpty()) {
      const float firstW = std::max(kMinItemSize, items.first()->Width());
      const float firstH = std::max(kMinItemSize, items.first()->Height());
      int cols = FRepeatLayout == TRepeatLayout::rlVert ? 1 : ColsFor(Width(), firstW);
      int rows = FRepeatLayout == TRepeatLayout::rlHori ? 1 : RowsFor(Height(), firstH);
      CapGrid(cols, rows);
      FCols = cols;
      FRows = rows;
      // Items that still fit are left alone, which keeps the content of detached ones. The walk
      // runs backwards over the copied list.
      for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items[i]->Row() >= rows || items[i]->Col() >= cols) DeleteItem(items[i]);
      }
      items = RepeaterItems();
      // Only empty cells are created: growing from 2 x 2 to 3 columns asks for column 2 of rows 0
      // and 1 and nothing else.
      QSet<qint64> taken;
      for (TFeskRepeaterItem* item : items) taken.insert(RepCellKey(item->Row(), item->Col()));
      QList<QPoint> missing;  // (column, row)
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
          if (!taken.contains(RepCellKey(i, j))) missing << QPoint(j, i);
        }
      }
      CreateItemsFromSeed(missing, QSizeF(firstW, firstH));
    }
    RelayoutItems();
  } catch (...) {
    ResumeDrawing();
    FIsFilling = false;
    throw;
  }
  ResumeDrawing();
  FIsFilling = false;
  Repaint();
}

void TFeskRepeater::Resize() {
  TFeskPanelGroupBase::Resize();
  if (FMarks != nullptr) FMarks->FollowOwner();
  if (!InEditor()) return;
  // The seed is taken before FillGrid, which may delete the very item that it comes from.
  RefreshSeedXML();
  const float t = BorderInset();
  if (FRepeatLayout == TRepeatLayout::rlHori) {
    // Here the frame drives the cell, the reverse of RelayoutItems: a height of 100 with a border
    // of 1 gives cells of 98, but never less than kMinItemSize.
    FItemHeight = std::max(kMinItemSize, Height() - 2 * t);
    FCellHeight->Value = FItemHeight;
  } else if (FRepeatLayout == TRepeatLayout::rlVert) {
    FItemWidth = std::max(kMinItemSize, Width() - 2 * t);
    FCellWidth->Value = FItemWidth;
  }
  if (FCanCreateItems) FillGrid();
  const QList<TFeskRepeaterItem*> items = RepeaterItems();
  if (!items.isEmpty()) {
    TFeskRepeaterItem* source = GetSourceItem();
    if (source->GetIsDetached()) {
      // One attached item always remains.
      source->SetDetachedFlag(false);
      source->Repaint();
      RefreshSeedXML();
    }
  }
}

void TFeskRepeater::RefreshSeedXML() {
  FSeedDirty = false;
  TFeskRepeaterItem* source = GetSourceItem();
  // Without items the former seed text stays in place.
  if (source == nullptr) return;
  FSeedXML = GetComXmlDataSheet(source);
}

void TFeskRepeater::CreateSeed(const QString& ASeedSheet, float AWidth, float AHeight) {
  FSeedXML = ASeedSheet;
  FItemWidth = std::max(kMinItemSize, AWidth);
  FItemHeight = std::max(kMinItemSize, AHeight);
  FCellWidth->Value = FItemWidth;
  FCellHeight->Value = FItemHeight;
  TFeskComList created;
  try {
    CreateComItemsByXMLStr(ASeedSheet, &created, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmAuto, true);
    auto* item = created.isEmpty() ? nullptr : qobject_cast<TFeskRepeaterItem*>(created.first());
    if (item == nullptr) throw EOlvarError(QStringLiteral("no item"));
    AssignMissingRepeatIDs(item);
    if (PageWorker() != nullptr) AttachMirrorListeners(item);
    item->SetCol(0);
    item->SetRow(0);
    item->SetHitTest(false);
    // The seed is read back from the created item rather than kept as ASeedSheet, because only now
    // does it hold the repeat IDs assigned above; copies made from it share them.
    RefreshSeedXML();
    FRows = 1;
    FCols = 1;
  } catch (const std::exception&) {
    // What a failed seed made does not stay in the repeater.
    for (TFeskComponent* com : created) {
      if (Items().contains(com)) DeleteCom2(com, false, false, false);
    }
    throw EOlvarError(QStringLiteral("Error. Repeater''s seed cannot create."));
  }
  FCanCreateItems = true;
}

void TFeskRepeater::AppendRow() {
  float h = (FItemHeight + FVertGap) * FRows - FVertGap;
  if (BorderVisible()) h += 2 * FThickness->Value;
  // A frame that cuts off the last row is first extended to show it whole; only one that already
  // does gains a row. With 3 rows of 100 and gaps of 20, a height of 300 becomes 340, and 340
  // becomes 460, which Resize counts as 4 rows.
  if (Height() >= h) h += FItemHeight + FVertGap;
  if (IFeskPageWorker* worker = PageWorker()) {
    worker->AssignComPropValue({this}, QStringLiteral("Height"), true, nullptr, nullptr, QVariant(h));
  }
}

void TFeskRepeater::AppendColumn() {
  float w = (FItemWidth + FHoriGap) * FCols - FHoriGap;
  if (BorderVisible()) w += 2 * FThickness->Value;
  if (Width() >= w) w += FItemWidth + FHoriGap;
  if (IFeskPageWorker* worker = PageWorker()) {
    worker->AssignComPropValue({this}, QStringLiteral("Width"), true, nullptr, nullptr, QVariant(w));
  }
}

void TFeskRepeater::AssignRangeProp(const QString& APropName, const TRange& AValue) {
  IFeskPageWorker* worker = PageWorker();
  if (worker == nullptr) return;
  // The variant below holds a pointer to this local, so it is valid only during the call; the
  // range setters take over the content with CopyFrom.
  TRange value;
  value.CopyFrom(&AValue);
  worker->AssignComPropValue({this}, APropName, true, nullptr, nullptr, QVariant::fromValue(&value));
}

void TFeskRepeater::ResetLayout(bool AMode, TGaperDownMode ADownPos, float AGap) {
  if (AMode) {
    // The edge held decides what changes: dpTop is the lower edge of a cell and alters its height,
    // the other edge alters the gap. Columns work alike with dpLeft. For a cell edge AGap is a
    // difference, so -30 on a cell of 100 gives 70.
    if (ADownPos != TGaperDownMode::dpTop) {
      FVertGap = AGap;
      AssignRangeProp(QStringLiteral("RowGap"), TRange(AGap, FRowGap->Min, FRowGap->Max, FRowGap->Frequency));
    } else {
      const float value = std::max(kMinItemSize, AGap + FCellHeight->Value);
      AssignRangeProp(QStringLiteral("CellHeight"), TRange(value, FCellHeight->Min, FCellHeight->Max, FCellHeight->Frequency));
    }
  } else if (ADownPos == TGaperDownMode::dpLeft) {
    const float value = std::max(kMinItemSize, AGap + FItemWidth);
    AssignRangeProp(QStringLiteral("CellWidth"), TRange(value, FCellWidth->Min, FCellWidth->Max, FCellWidth->Frequency));
  } else {
    FHoriGap = AGap;
    AssignRangeProp(QStringLiteral("ColumnGap"), TRange(AGap, FColumnGap->Min, FColumnGap->Max, FColumnGap->Frequency));
  }
}

IRepeaterItem* TFeskRepeater::DownItem() { return FDownItem.data(); }

TGaperMode TFeskRepeater::UpdateGaperRect(IGaper* AGaper, QSizeF AFrameSize, QPointF APos) {
  if (AGaper == nullptr) return TGaperMode::gmNone;
  AGaper->Init(FHoriGap, FVertGap);
  const float f = AGaper->GripSize();
  const float t = BorderInset();
  // The walk begins one stretch before the pointer's, because the leading edge of a cell is tested
  // only as the end of the stretch before it. With cells of 100 and gaps of 20, a pointer at 470
  // starts at 240 and can test the edges 340, 360, 460 and 480.
  const auto firstNear = [](float AStart, float AStep, double APoint) {
    // Only the stretches around the pointer can match: a huge grid is not
    // walked from its first cell on every move.
    return std::max(0.0, std::floor((APoint - AStart) / AStep) - 1);
  };
  bool columnFound = false;
  if (FRepeatLayout != TRepeatLayout::rlVert) {
    const float step = FItemWidth + FHoriGap;
    float x = t + static_cast<float>(firstNear(t, step, APos.x()) * step);
    for (int n = 0; x + FItemWidth < Width() - t && n < 4 && !columnFound; ++n) {
      const float m = x + FItemWidth;
      // With no gap the two edges coincide, so the cell edge is skipped and the same place answers
      // as a gap edge, which lets a gap of 0 be widened again.
      if (FHoriGap > 0 && m - f < APos.x() && APos.x() < m + f) {
        AGaper->SetReferencePoint(-FItemWidth);
        AGaper->UpdateBounds(TGaperMode::gmHori, QRectF(QPointF(m, 0), QPointF(m + FHoriGap, AFrameSize.height())),
                             m - FItemWidth + kMinItemSize, TGaperDownMode::dpLeft);
        columnFound = true;
        break;
      }
      x = m + FHoriGap;
      if (x - f < APos.x() && APos.x() < x + f) {
        AGaper->UpdateBounds(TGaperMode::gmHori, QRectF(QPointF(x - FHoriGap, 0), QPointF(x, AFrameSize.height())),
                             x - FHoriGap - FItemWidth + kMinItemSize, TGaperDownMode::dpRight);
        columnFound = true;
      }
    }
  }
  bool rowFound = false;
  if (FRepeatLayout != TRepeatLayout::rlHori) {
    const float step = FItemHeight + FVertGap;
    float y = t + static_cast<float>(firstNear(t, step, APos.y()) * step);
    for (int n = 0; y + FItemHeight < Height() - t && n < 4 && !rowFound; ++n) {
      const float m = y + FItemHeight;
      if (FVertGap > 0 && m - f < APos.y() && APos.y() < m + f) {
        AGaper->SetReferencePoint(-FItemHeight);
        AGaper->UpdateBounds(TGaperMode::gmVert, QRectF(QPointF(0, m), QPointF(AFrameSize.width(), m + FVertGap)),
                             m - FItemHeight + kMinItemSize, TGaperDownMode::dpTop);
        rowFound = true;
        break;
      }
      y = m + FVertGap;
      if (y - f < APos.y() && APos.y() < y + f) {
        AGaper->UpdateBounds(TGaperMode::gmVert, QRectF(QPointF(0, y - FVertGap), QPointF(AFrameSize.width(), y)),
                             y - FVertGap - FItemHeight + kMinItemSize, TGaperDownMode::dpBottom);
        rowFound = true;
      }
    }
  }
  // Where both a row edge and a column edge match, the row wins. Its UpdateBounds call was also
  // the later one, so the mode returned fits the bounds held by AGaper.
  if (rowFound) return TGaperMode::gmVert;
  return columnFound ? TGaperMode::gmHori : TGaperMode::gmNone;
}

void TFeskRepeater::TriggerMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  FDownItem = nullptr;
  for (TFeskRepeaterItem* item : RepeaterItems()) {
    if (FDownItem == nullptr && item->mapRectToParent(item->LocalRect()).contains(QPointF(X, Y))) FDownItem = item;
  }
  // A press in a gap or on the border finds no item, and every highlight is then cleared.
  for (TFeskRepeaterItem* item : RepeaterItems()) item->SetIsMouseDown(item == FDownItem);
}

void TFeskRepeater::AttachItem(TFeskRepeaterItem* AItem) {
  TFeskRepeaterItem* source = nullptr;
  for (TFeskRepeaterItem* item : RepeaterItems()) {
    // AItem has already lost its detached flag when SetIsDetached calls this, so it has to be left
    // out or it could be chosen as its own source.
    if (item != AItem && !item->GetIsDetached()) {
      source = item;
      break;
    }
  }
  if (AItem == nullptr || source == nullptr) return;
  const QString sheet = source->GetComsXmlDataSheet(source->Items());
  AItem->SelNone(false);
  const TFeskComList old = AItem->Items();
  for (TFeskComponent* com : old) AItem->AddComToSelItems(com);
  // The old children are announced as removed while they still exist; the deletion follows.
  AItem->NotificationComsRemove(old);
  for (qsizetype i = old.size() - 1; i >= 0; --i) AItem->DeleteCom2(old[i], false, false, false);
  // An empty source leaves AItem empty as well.
  if (!sheet.isEmpty()) {
    QString copy = sheet;
    TComXmlHelper::RenewComIDsInXml(copy, -1);
    AItem->CreateComItemsByXMLStr(copy, nullptr, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmAuto, false);
  }
  // The item itself is not recreated, only its children are, so its own ID is set separately.
  AItem->SetRepeatID(source->RepeatID());
  AttachMirrorListeners(AItem);
  AItem->Repaint();
}

void TFeskRepeater::ReleaseRepeat() {
  TFeskComList all;
  GetAllChildComs(all);
  for (TFeskComponent* com : all) com->SetRepeatID(QString());
  // The listeners go before the items are ungrouped, so that the changes made by ungrouping one
  // item are not mirrored into the others.
  for (TFeskRepeaterItem* item : RepeaterItems()) DetachMirrorListeners(item);
  IFeskPageWorker* worker = PageWorker();
  const QList<TFeskRepeaterItem*> items = RepeaterItems();
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    items[i]->SetIsAllowEmpty(false);
    if (worker != nullptr) worker->UnGroupItem(items[i], false, nullptr, false);
  }
  FDownItem = nullptr;
  FEditingItem = nullptr;
}

bool TFeskRepeater::ValidateInsertComType(const QString& ATypeID) {
  static const QStringList kRefused = {
      QStringLiteral("Panel"),         QStringLiteral("ImageCarousel"), QStringLiteral("ContentPanel"),
      QStringLiteral("PopupPanel"),    QStringLiteral("PopupMenu"),     QStringLiteral("AlertWindow"),
      QStringLiteral("SlidingDrawer"), QStringLiteral("StackPanel"),    QStringLiteral("ImageSlider"),
      QStringLiteral("ScrollView"),    QStringLiteral("Repeater"),      QStringLiteral("RepeaterItem")};
  // The comparison is exact and case-sensitive, and a type that is not in the list is accepted.
  return !kRefused.contains(ATypeID);
}

bool TFeskRepeater::ValidateInsertXML(const QString& AXmlStr) {
  pugi::xml_document document;
  if (AXmlStr.trimmed().isEmpty() || !LoadXmlText(document, AXmlStr)) return false;
  return ValidateInsertXML(document.document_element());
}

bool TFeskRepeater::ValidateInsertXML(const pugi::xml_node& AXMLNode) {
  if (!AXMLNode) return false;
  // The path looks below AXMLNode at any depth, so one refused control nested in a group rejects
  // the whole text, while the type of AXMLNode itself is not tested. No control at all also counts
  // as a refusal.
  const pugi::xpath_node_set controls = AXMLNode.select_nodes(".//control");
  if (controls.empty()) return false;
  for (const pugi::xpath_node& control : controls) {
    if (!ValidateInsertComType(GetAttrStr(control.node(), QStringLiteral("controlTypeID")))) return false;
  }
  return true;
}

// Editing.

void TFeskRepeater::DoDoubleClickAfterSelected(float AMouseX, float AMouseY) {
  FEditingItem = nullptr;
  for (TFeskRepeaterItem* item : RepeaterItems()) {
    // The gap to the right of and below a cell belongs to it, so a double click between cells
    // still opens one: with cells of 100 and a gap of 20, x = 110 opens the first column.
    const QRectF r = item->mapRectToParent(item->LocalRect()).adjusted(0, 0, FHoriGap, FVertGap);
    if (r.contains(QPointF(AMouseX, AMouseY))) {
      FEditingItem = item;
      break;
    }
  }
}

TFeskGroup* TFeskRepeater::GetChildGroupIfIgnoreSelfEdit() {
  // Editing can start without a double click on a cell; the first item is then opened, and null is
  // returned only when there are no items.
  if (FEditingItem == nullptr) {
    const QList<TFeskRepeaterItem*> items = RepeaterItems();
    if (!items.isEmpty()) FEditingItem = items.first();
  }
  return FEditingItem.data();
}

void TFeskRepeater::doSetIsEditing(bool Value) {
  TFeskPanelGroupBase::doSetIsEditing(Value);
  if (Value) {
    FDownItem = nullptr;
    for (TFeskRepeaterItem* item : RepeaterItems()) item->SetIsMouseDown(false);
  }
}

void TFeskRepeater::ItemEditingChanged(TFeskRepeaterItem* AItem, bool AValue) {
  // Leaving is handled when the item's editing really ends (a nested group
  // entered inside the item also clears its editing flag).
  if (!AValue || AItem == nullptr) return;
  AItem->SetIsMouseDown(false);
  SetIsOpen(true);
  // Only a request for later: RelayoutItems acts on it once the worker no longer reports that a
  // repeater is being edited.
  FNeedAdjustItemPos = true;
}

void TFeskRepeater::ShowTips() {
  TWorkerData& option = GetAppOption().Worker();
  if (!option.IsPromptWhenRepeaterEdited) return;
  bool promptAgain = option.IsPromptWhenRepeaterEdited;
  TAlert::PromptAgain({TDialogButtonType::BtOk}, MessageStrs()[TFeskMessageID::msgComRepeaterEditingPrompt], promptAgain,
                      QString(), QString(), QString());
  option.IsPromptWhenRepeaterEdited = promptAgain;
}

void TFeskRepeater::SetIsOpen(bool Value) {
  if (FIsOpen == Value) return;
  FIsOpen = Value;
  Repaint();
}

// Drawing.

void TFeskRepeater::DrawCom() {
  TFeskPanelGroupBase::DrawCom();
  DrawSeparators();
}

void TFeskRepeater::DrawSeparators() {
  if (!FShowSeparator || FIsOpen || Canvas() == nullptr) return;
  const float s = FSeparatorThickness->Value;
  const float m = FSeparatorMargin->Value;
  const float t = BorderInset();
  TStrokeBrush stroke(TBrushKind::Solid, FSeparatorColor, s);
  stroke.Dash = GetDashMode(FSeparatorDashMode);
  const float half = s / 2;
  // Lines of odd thickness are moved by half a unit so that they cover whole units: thickness 1
  // gives 0.5 and thickness 2 gives 0.
  const float frac = half - std::floor(half);
  {
    const float x0 = half + m + t;
    const float x1 = Width() - m - half - t;
    if (x0 < x1) {
      for (int p = 1; p < FRows; ++p) {
        // The line runs through the middle of the gap before row p: with cells of 100 and a gap of
        // 20, the first lies at 120 - 10 = 110. Half a gap is rounded to a whole number, so a gap
        // of 5 takes off 2.
        const float y = (FItemHeight + FVertGap) * p - static_cast<float>(RoundHalfEven(FVertGap / 2)) + t;
        if (y >= Height()) break;
        Canvas()->DrawLine(QPointF(x0, y - frac), QPointF(x1, y - frac), 1, stroke);
      }
    }
  }
  const float y0 = half + m + t;
  const float y1 = Height() - m - half - t;
  if (y0 < y1) {
    for (int p = 1; p < FCols; ++p) {
      const float x = (FItemWidth + FHoriGap) * p - static_cast<float>(RoundHalfEven(FHoriGap / 2)) + t;
      if (x >= Width()) break;
      Canvas()->DrawLine(QPointF(x - frac, y0), QPointF(x - frac, y1), 1, stroke);
    }
  }
}

void TFeskRepeater::DrawMarks(TCanvas& ACanvas) {
  if (IsPaintingPreview() || PageWorker() == nullptr || !IsDrawingEnabled()) return;
  const float t = BorderInset();
  if (!IsEditing() && !FIsOpen && BorderVisible()) {
    const float th = FThickness->Value;
    TStrokeBrush stroke(TBrushKind::Solid, BorderColor(), th);
    stroke.Dash = GetDashMode(FDashMode);
    // A stroke is centred on its path, so the rectangle is drawn in by half the thickness to keep
    // the border inside the frame.
    ACanvas.DrawRect(LocalRect().adjusted(th / 2, th / 2, -th / 2, -th / 2), 0, 0, AllCorners(), 1, stroke);
  }
  if (IsSelected() && !FIsOpen) {
    const float g = FGaperStroke.Thickness / 2;
    TStrokeBrush red(TBrushKind::Solid, 0xFFFF0000u, FGaperStroke.Thickness);
    TStrokeBrush grey(TBrushKind::Solid, 0x40000000u, FGaperStroke.Thickness);
    if (FRepeatLayout != TRepeatLayout::rlVert) {
      float x = FItemWidth + t;
      // Lines alternate between the end of a cell (red) and the start of the next (grey): 100,
      // 120, 220, 240 for cells of 100 and gaps of 20. The bound on n allows two lines per item.
      for (int n = 0; x < Width() - t && n < 2 * kMaxItems; ++n) {
        ACanvas.DrawLine(QPointF(x + g, g), QPointF(x + g, Height() - g), 1, n % 2 == 0 ? red : grey);
        // With a gap of 0 the two lines still lie half a unit apart.
        x += n % 2 == 0 ? std::max(FHoriGap, 0.5f) : FItemWidth;
      }
    }
    if (FRepeatLayout != TRepeatLayout::rlHori) {
      float y = FItemHeight + t;
      for (int n = 0; y < Height() - t && n < 2 * kMaxItems; ++n) {
        ACanvas.DrawLine(QPointF(g, y + g), QPointF(Width() - g, y + g), 1, n % 2 == 0 ? red : grey);
        y += n % 2 == 0 ? std::max(FVertGap, 0.5f) : FItemHeight;
      }
    }
  }
  if (FIsOpen && FEditingItem != nullptr) {
    const QRectF r = FEditingItem->mapRectToParent(FEditingItem->LocalRect());
    if (!r.isEmpty()) {
      TStrokeBrush open(TBrushKind::Solid, 0x4041C7D6u, 3);
      // Moved out by half of its thickness of 3, the frame surrounds the open cell without
      // covering its content.
      ACanvas.DrawRect(r.adjusted(-1.5, -1.5, 1.5, 1.5), 0, 0, AllCorners(), 1, open);
    }
  }
}

void TFeskRepeater::DrawHoverFrame() { DrawSelectedFrame(); }

void TFeskRepeater::DrawSelectedFrame() {
  if (Canvas() == nullptr) return;
  const float th = GetSelectionStrokeThickness();
  // DrawHoverFrame shares this method, so the tint depends on the selection: hovering over an
  // unselected repeater shows the outline alone.
  if (IsSelected()) Canvas()->FillRect(LocalRect(), 0, 0, AllCorners(), 0.1, TBrush(TBrushKind::Solid, kRepSelectColor));
  TStrokeBrush stroke(TBrushKind::Solid, kRepSelectColor, th);
  Canvas()->DrawRect(LocalRect().adjusted(th / 2, th / 2, -th / 2, -th / 2), 0, 0, AllCorners(), 1, stroke);
}

}  // namespace tavlo
