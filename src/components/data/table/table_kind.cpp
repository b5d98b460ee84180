/*
 * Carries out the table component: user edits become commands run through the services, and the
 * laid-out table's size, cells and row links are brought back into the component. An edit opens an
 * undo recorder, fills a command and executes it, then calls TableAreaChanged when the cells
 * stayed the same, or MatrixChanged when lines were added or removed and the cell controls must be
 * rebuilt. FTable is the shared table data that sizing, text and painting read. While FIsLoaded is
 * false, Resize and the guarded edits return at once, so construction and reading can set sizes
 * and text without starting commands. Records nest by depth, and the outermost one makes the undo
 * step.
 */
#include "components/data/table/table_kind.h"

#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <cmath>
#include <limits>

#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_services.h"
#include "components/data/table/table_undo.h"
#include "components/data/table/table_utils.h"
#include "components/base/component_commands.h"
#include "core/undo_manager.h"
#include "foundation/assertions.h"
#include "foundation/xml_utils.h"
#include "core/editor_records.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/runtime_options.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// One canvas for measuring cell texts outside painting. Never freed: a painter
// ended after the application's fonts are gone would crash at exit.
TCanvas& TableMeasureCanvas() {
  // The image has to exist before the canvas that is bound to it. One pixel is enough, since the
  // canvas only measures.
  static auto* image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
  static auto* canvas = new TCanvas(image);
  return *canvas;
}

// Compared with the table's position plus the total size of the lines being resized, across for
// columns and down for rows.
const float kTableFarEdgeLimit = 6000;

}  // namespace

// --- Cell controls --------------------------------------------------------------

TCellControlBase::TCellControlBase(TTableData* ATableData) : FTableData(ATableData) {}

// The callback captures this control, so it is taken off the cell before the control goes; a later
// text change would otherwise call into freed memory. This also means that the cell must still be
// alive when its control is destroyed.
TCellControlBase::~TCellControlBase() {
  if (FCellData != nullptr) FCellData->FOnTextPropertyChange = nullptr;
}

// With null the control is left without a cell, and Paint, UpdateRect and AdjustTextHeight then do
// nothing.
void TCellControlBase::SetCellData(TCellWrapper* ACell) {
  FCellData = ACell;
  if (ACell == nullptr) return;
  UpdateRect();
  ACell->FOnTextPropertyChange = [this](TCellData*) { AdjustTextHeight(); };
}

void TCellControlBase::UpdateRect() {
  if (FCellData != nullptr) FBounds = FCellData->GetArea();
}

// Leaves the measured height in the cell, not in the control, after taking over the cell's present
// area.
void TCellControlBase::AdjustTextHeight() {
  if (FCellData == nullptr) return;
  UpdateRect();
  float w = static_cast<float>(FCellData->GetArea().width());
  // Without wrapping, or before the cell has a width, the text is measured against a width of 2 to
  // the power 31, so that no line is broken for lack of room.
  if (!FCellData->GetTextWordWrap() || w <= 0) w = 2147483648.0f;
  TCanvas& canvas = TableMeasureCanvas();
  TTableHelper::ApplayCanvasFont(canvas, FCellData);
  QSizeF size;
  MeasureMultiTextHeight(canvas, FCellData->Text(), size, w);
  // GetTextRect takes 5 off the top and the bottom, so 10 of the 12 are margin and 2 are spare: a
  // text 20 high asks for 32, which leaves 22 to draw in.
  FCellData->FTextHeight = static_cast<float>(size.height()) + 12;
}

QRectF TCellControlBase::GetTextRect() const {
  return QRectF(0, 0, FBounds.width(), FBounds.height()).adjusted(5, 5, -5, -5);
}

void TCellControlBase::Paint(TCanvas& ACanvas) {
  if (FCellData == nullptr || FTableData == nullptr || !FTableData->GetIsShow()) return;
  ACanvas.Save();
  // The guard restores the matrix on the early return for tiny cells too; without it the next cell
  // would be drawn shifted by this one's offset.
  const auto restore = qScopeGuard([&ACanvas] { ACanvas.Restore(); });
  ACanvas.MultiplyMatrix(QTransform::fromTranslate(FBounds.left(), FBounds.top()));
  const QRectF local(0, 0, FBounds.width(), FBounds.height());
  ACanvas.FillRect(local, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, FCellData->GetBackColor()));
  TTableHelper::ApplayCanvasFont(ACanvas, FCellData);
  ACanvas.Fill() = TBrush(TBrushKind::Solid, FCellData->GetTextColor());
  const QRectF textRect = GetTextRect();
  // A cell 10 or less wide or high has no room inside the margins: it keeps its background and
  // shows no text.
  if (textRect.width() <= 0 || textRect.height() <= 0) return;
  ACanvas.FillText(textRect, FCellData->Text(), FCellData->GetTextWordWrap(), 1, TFillTextFlags(),
                   TransTextHAlign(FCellData->GetTextHAlign()), TransTextVAlign(FCellData->GetTextVAlign()));
}

// --- Table ----------------------------------------------------------------------

TFeskTable::TFeskTable(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FPropertyService(std::make_unique<TPropertyService>()),
      FSelectorService(std::make_unique<TSelectorService>(FPropertyService.get())),
      FCommandService(std::make_unique<TCommandService>(FPropertyService.get(), this)),
      FThickness(std::make_unique<TRange>(1, 1, 5, 1)) {
  RegisterPublishedEnums<TTableStyle, TFeskStrokeDash>();
  FPropertyService->SetService(FSelectorService.get(), FCommandService.get());
  // The handler captures this component and erases controls whose destructors write to their
  // cells, so it has to be called while the dropped cells still exist.
  FPropertyService->SetOnCellsDropped([this](const TDroppedCells& gone) { CellsDropped(gone); });
  // Borrowed, not owned: the grid holds the object, and a grid that replaces another can take the
  // same one over through AdoptTableData, which keeps this pointer valid.
  FTable = FPropertyService->DataDaoFacade()->GetTableData();
}

// FIsLoaded goes first, so that a call coming back during teardown changes nothing. FEditor is
// emptied before Unbundling, so a ForgetEditor call from the editor finds no match and returns.
// The controls are cleared here while the services still hold the cells, because each control's
// destructor writes to its cell.
TFeskTable::~TFeskTable() {
  FIsLoaded = false;
  if (ITableEditor* editor = std::exchange(FEditor, nullptr)) editor->Unbundling();
  GetEditService().Unbind(FPropertyService->DataDaoFacade());
  FCellControls.clear();
}

TDataDaoFacade* TFeskTable::Facade() const { return FPropertyService->DataDaoFacade(); }

// The size is set while FIsLoaded is still false: Resize then returns early, and the default
// column widths and row heights are not run through the resize commands.
void TFeskTable::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  RebuildCellControls();
  UpdateRowItems();
  UpdateComSize();
  SetBorderVisible(true);
  TRange thickness(1, 1, 5, 1);
  FThickness->CopyFrom(&thickness);
  SetMinSize(FPropertyService->GetTableMinSize());
  FIsLoaded = true;
  // Read back once, as a saved table is: a snapshot read for undo then writes
  // what the table wrote before.
  pugi::xml_document written;
  // The element is copied into a document of its own, so that reading it does not depend on the
  // node the component hands out.
  written.append_copy(GetXmlNode());
  SetXmlNode(written.document_element());
}

void TFeskTable::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

// The message separates the cell texts with commas, the table with tabs. XMLToProperty spreads the
// text over the cells only if the parts match the slots, so the default table of three by three
// needs nine parts.
void TFeskTable::InitDefaultText() {
  FText = Msg(TFeskMessageID::msgComDefaultTextTable);
  FText.replace(QLatin1Char(','), QLatin1Char('\t'));
}

void TFeskTable::InitInteractiveCmdsSupported() {
  // A table has no one colour to set: its cells carry their own.
  TInteractiveCommandList* cmds = InteractiveCmdsSupported();
  cmds->InitVisibilityCmd();
  cmds->InitMoveCmd();
  cmds->InitScaleCmd();
  cmds->InitResizeCmd();
  cmds->InitRotateCmd();
}

void TFeskTable::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  if (IWorkerEditor* editor = PageLayer() != nullptr ? PageLayer()->GetWorkerEditor() : nullptr) {
    editor->DisplayPropertiesInInspector(QStringLiteral("MultilineText"), false, false);
  }
  UpdateCellPropsEnabled();
}

// These properties act on cells, so they are enabled only while cells, and not the table as a
// whole, are selected.
void TFeskTable::UpdateCellPropsEnabled() {
  for (const char* name : {"CellFillColor", "CellLineVisible", "CellLineColor", "CellLineDashMode", "CellLineWidth",
                           "TextWordWrap", "CellWidth", "CellHeight"}) {
    SetPropEnabled(QString::fromLatin1(name), !FIsSelectedTable);
  }
}

// Focus-cell readers and selection writers.

TCellWrapper* TFeskTable::FocusCell() const {
  // The cell selected last is the focus cell; null when nothing is selected, which callers must
  // check.
  const QList<TCellWrapper*>& cells = FSelectorService->SelectedCells();
  return cells.isEmpty() ? nullptr : cells.last();
}

// Passes all selected cells to the service, not just the focus cell. An invalid variant turns into
// 0, false or empty text in the getters built on this; those that return a range clamp it, so 0
// shows as a line width of 1 or a cell size of 20.
QVariant TFeskTable::FocusValue(const QString& APropName) const {
  QList<TCellWrapper*> cells;
  FSelectorService->GetSelectedCells(cells);
  return FPropertyService->CheckVariantProperty(cells, APropName);
}

// Opens no undo record of its own; that is up to the caller, through BeginPropertyRecord. The
// check keeps setters that run while an element is being read from writing into the cells.
void TFeskTable::ApplyToSelection(const QString& APropName, const QVariant& Value) {
  if (!FIsLoaded) return;
  FPropertyService->AplayVariantProperty(APropName, Value);
  Repaint();
}

TAlphaColor TFeskTable::CellFillColor() const { return FocusValue(table_keys::CellFillColor).toUInt(); }
void TFeskTable::SetCellFillColor(TAlphaColor Value) {
  ApplyToSelection(table_keys::CellFillColor, QVariant::fromValue<quint32>(Value));
}
bool TFeskTable::CellLineVisible() const { return FocusValue(table_keys::CellLineVisible).toBool(); }
void TFeskTable::SetCellLineVisible(bool Value) { ApplyToSelection(table_keys::CellLineVisible, Value); }
TAlphaColor TFeskTable::CellLineColor() const { return FocusValue(table_keys::CellLineColor).toUInt(); }
void TFeskTable::SetCellLineColor(TAlphaColor Value) {
  ApplyToSelection(table_keys::CellLineColor, QVariant::fromValue<quint32>(Value));
}
TFeskStrokeDash TFeskTable::CellLineDashMode() const {
  return static_cast<TFeskStrokeDash>(FocusValue(table_keys::CellLineDashMode).toInt());
}
void TFeskTable::SetCellLineDashMode(TFeskStrokeDash Value) {
  ApplyToSelection(table_keys::CellLineDashMode, static_cast<int>(Value));
}
// The range belongs to the property service and is overwritten by the next call, so a caller that
// needs the value later has to copy it.
TRange* TFeskTable::CellLineWidth() const {
  TRange* range = FPropertyService->DefaultThinckness();
  range->Value = std::clamp(FocusValue(table_keys::CellLineWidth).toFloat(), 1.0f, 5.0f);
  return range;
}
void TFeskTable::SetCellLineWidth(const TRange* Value) {
  if (Value != nullptr) ApplyToSelection(table_keys::CellLineWidth, Value->Value);
}
// Shares one range object with CellHeight: reading the height after the width changes the value
// behind the pointer returned first.
TRange* TFeskTable::CellWidth() const {
  TRange* range = FPropertyService->DefaultCellRange();
  range->Value = std::clamp(FocusValue(table_keys::CellWidth).toFloat(), 20.0f, 1000.0f);
  return range;
}
TRange* TFeskTable::CellHeight() const {
  TRange* range = FPropertyService->DefaultCellRange();
  range->Value = std::clamp(FocusValue(table_keys::CellHeight).toFloat(), 20.0f, 1000.0f);
  return range;
}
void TFeskTable::SetCellWidth(const TRange* Value) { SetCellSpan(Value, false); }
void TFeskTable::SetCellHeight(const TRange* Value) { SetCellSpan(Value, true); }

// Gives the selected rows or columns a new size. If the focus cell spans several lines, the value
// is meant for the whole cell: its own lines absorb the difference one after another, and the
// other selected lines get an equal share of the value.
void TFeskTable::SetCellSpan(const TRange* Value, bool AIsRow) {
  if (!FIsLoaded || Value == nullptr) return;
  TTableEditRecorder record(this, true);
  TCellWrapper* focus = FocusCell();
  if (focus == nullptr) return;
  const float v = Value->Value;
  QList<float> sizes = AIsRow ? FTable->FRowHeights : FTable->FColWidths;
  const QRect bounds = focus->GetIndexBounds();
  const int first = AIsRow ? bounds.top() : bounds.left();
  const int last = AIsRow ? bounds.bottom() : bounds.right();
  const int span = last - first + 1;
  // The focus cell's own rows (columns) and their new sizes.
  QList<QPair<int, float>> own;
  float h = v;
  if (span > 1) {
    const QString key = AIsRow ? table_keys::CellHeight : table_keys::CellWidth;
    // d is the change still to be placed. With two rows of 30 shown as 60 and a new height of 80,
    // d is 20: the first row becomes 50, the second keeps its 30.
    float d = v - focus->GetPropertyToShow(key).toFloat();
    bool done = false;
    for (int i = first; i <= last; ++i) {
      if (done) break;
      const float size = sizes.value(i);
      if (size + d >= 20) {
        own.append({i, size + d});
        done = true;
      } else {
        own.append({i, 20});
        // A line cannot go below 20, so the rest of the change moves on to the next. From 30 and
        // 30 to 45, d is -15: the first row stops at 20 and leaves -5, the second becomes 25,
        // together 45. If all lines reach 20, the cell stays larger than asked.
        d = d + size - 20;
      }
    }
    // For the other selected lines only: a height of 45 over two rows gives them 22 each.
    h = std::trunc(v / span);
  }
  QList<int> indexes;
  if (AIsRow) {
    FSelectorService->GetRowIndexesByCells(indexes);
  } else {
    FSelectorService->GetColIndexesByCells(indexes);
  }
  const float position = AIsRow ? GetY() : GetX();
  // A size that would reach too far is refused as a whole, where LimitSize would reduce it: ten
  // rows of 600 from position 1000 end at 7000, so nothing changes and the editor only updates its
  // selection. The focus cell's own lines are still counted here.
  if (indexes.size() * h + position > kTableFarEdgeLimit) {
    if (IWorkerEditor* editor = PageLayer() != nullptr ? PageLayer()->GetWorkerEditor() : nullptr) {
      editor->UpdateSelection(true);
    }
    return;
  }
  // The focus cell's lines are set one by one below; left in the list they would first take the
  // equal share too.
  if (span > 1) {
    for (int i = first; i <= last; ++i) indexes.removeAll(i);
  }
  TBatchAdjustGridCommand* cmd =
      AIsRow ? FCommandService->ChangeRowHeightCommand() : FCommandService->ChangeColWidthCommand();
  // The command object is held by the command service and is used by the other resize methods too,
  // so its fields are filled before it runs.
  cmd->IsAdjustRow = AIsRow;
  cmd->MultiIndexList = indexes;
  cmd->NewValue = h;
  if (!indexes.isEmpty()) cmd->Execute();
  // One run for each line, because a run carries a single size for all its indexes.
  for (const auto& [index, size] : own) {
    cmd->MultiIndexList = {index};
    cmd->NewValue = size;
    cmd->Execute();
  }
  // Relaxed before the component takes the new size, so that the old minimum cannot hold a table
  // that has become smaller. TableAreaChanged sets the proper minimum again.
  RelaxMinSize();
  TableAreaChanged();
}

TTableStyle TFeskTable::TableStyle() const { return FTable->FStyle; }
void TFeskTable::SetTableStyle(TTableStyle Value) {
  FPropertyService->AplayTableProperty(QStringLiteral("TableStyle"), static_cast<int>(Value));
  Repaint();
}

TAlphaColor TFeskTable::GetCellTextColor() const { return FocusValue(table_keys::TextColor).toUInt(); }
void TFeskTable::SetCellTextColor(TAlphaColor Value) {
  ApplyToSelection(table_keys::TextColor, QVariant::fromValue<quint32>(Value));
}
int TFeskTable::GetCellTextSize() const { return FocusValue(table_keys::TextSize).toInt(); }
void TFeskTable::SetCellTextSize(int Value) { ApplyToSelection(table_keys::TextSize, Value); }
// Fills and returns the component's own styles object, so the result holds only until the next
// call.
TFontStylesEnum* TFeskTable::GetCellStylesEnum() {
  TFontStylesEnum* styles = GetStylesEnum();
  styles->FontStyles = TextToFontStyles(FocusValue(table_keys::TextFontStyles).toString(), nullptr);
  return styles;
}
void TFeskTable::SetCellStylesEnum(TFontStylesEnum* Value) {
  if (Value == nullptr) return;
  ApplyToSelection(table_keys::TextFontStyles, FontStylesToText(Value->FontStyles));
}
QString TFeskTable::GetTextFontFamily() const { return FocusValue(table_keys::TextFontFamily).toString(); }
void TFeskTable::SetTextFontFamily(const QString& Value) { ApplyToSelection(table_keys::TextFontFamily, Value); }

QString TFeskTable::GetFontWeightStyle() { return FocusValue(table_keys::FontWeightStyle).toString(); }
// Both the component and the selected cells take the value, while the getter reads it from the
// cells alone. The alignment setters below work the same way.
void TFeskTable::SetFontWeightStyle(const QString& Value) {
  TFeskTextComponent::SetFontWeightStyle(Value);
  ApplyToSelection(table_keys::FontWeightStyle, Value);
}
void TFeskTable::SetTextHAlign(THoriAlign Value) {
  TFeskTextComponent::SetTextHAlign(Value);
  ApplyToSelection(table_keys::TextAlign, static_cast<int>(Value));
}
void TFeskTable::SetTextVAlign(TVertAlign Value) {
  TFeskTextComponent::SetTextVAlign(Value);
  ApplyToSelection(table_keys::TextVAlign, static_cast<int>(Value));
}
THoriAlign TFeskTable::GetTextHAlign() {
  return static_cast<THoriAlign>(FocusValue(table_keys::TextAlign).toInt());
}
TVertAlign TFeskTable::GetTextVAlign() {
  return static_cast<TVertAlign>(FocusValue(table_keys::TextVAlign).toInt());
}
// An open text input is closed before the cells change their wrapping.
void TFeskTable::doTextWordWrapChanged(bool Value) {
  TFeskTextComponent::doTextWordWrapChanged(Value);
  if (FEditor != nullptr) FEditor->CloseTextInputer();
  ApplyToSelection(table_keys::TextWordWrap, Value);
}
bool TFeskTable::GetTextWordWrap() { return FocusValue(table_keys::TextWordWrap).toBool(); }

void TFeskTable::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // The comparison stops a loop: text gathered from the cells is put into both FText members, so
  // it is not written back to the cells it came from. While reading, the text is applied but the
  // row heights are left as stored.
  if (FText != FTable->FText) {
    FPropertyService->AplayTableProperty(table_keys::Text, FText);
    if (FIsLoaded) AutoRowHeight();
  }
}

void TFeskTable::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  Repaint();
}

void TFeskTable::SetDashMode(TFeskStrokeDash Value) {
  FDashMode = Value;
  Repaint();
}

// Size and area.

void TFeskTable::UpdateComSize() {
  if (FTable == nullptr) return;
  SetSize(QSizeF(RoundHalfEven(FTable->FTableWidth), RoundHalfEven(FTable->FTableHeight)));
}

// Called before the table may shrink; the real minimum is set again once the new layout is known.
void TFeskTable::RelaxMinSize() { SetMinSize(QSizeF(4, 4)); }

// Works the opposite way to UpdateComSize: the component was resized, and the table has to follow.
void TFeskTable::Resize() {
  TFeskTextComponent::Resize();
  if (!FIsLoaded) return;
  // Both sides are rounded as UpdateComSize rounds them: a table 90.4 wide gives a component of
  // 90, which counts as equal. Without this the component's own size update would start another
  // resize command.
  const bool widthDiffers = RoundHalfEven(Width()) != RoundHalfEven(FTable->FTableWidth);
  const bool heightDiffers = RoundHalfEven(Height()) != RoundHalfEven(FTable->FTableHeight);
  if (!widthDiffers && !heightDiffers) return;
  if (widthDiffers) {
    TChangeTableWidthCommand* cmd = FCommandService->ChangeTableWidthCommand();
    cmd->NewValue = Width();
    cmd->Execute();
  }
  if (heightDiffers) {
    TChangeTableHeightCommand* cmd = FCommandService->ChangeTableHeightCommand();
    cmd->NewValue = Height();
    cmd->Execute();
  }
  // The table may settle on another size than the one asked for, so the component takes the
  // table's size back.
  TableAreaChanged();
}

void TFeskTable::NotifyEditor(const QStringList& APropNames) {
  if (IWorkerEditor* editor = PageLayer() != nullptr ? PageLayer()->GetWorkerEditor() : nullptr) {
    editor->NotifyPropertiesChange(this, APropNames);
  }
}

// For edits that keep the same cells: sizes, link areas and editor are refreshed, and the existing
// controls are only measured again.
void TFeskTable::TableAreaChanged() {
  if (!FIsLoaded) return;
  UpdateComSize();
  SetMinSize(FPropertyService->GetTableMinSize());
  NotifyEditor({QStringLiteral("Width"), QStringLiteral("Height")});
  UpdateCellControlRects();
  UpdateRowLinkAreas();
  if (IWorkerEditor* editor = PageLayer() != nullptr ? PageLayer()->GetWorkerEditor() : nullptr) {
    editor->UpdateSelection(true);
  }
  if (FEditor != nullptr) FEditor->Refresh();
  Repaint();
}

// For edits that add, remove or replace cells or lines. Controls hold pointers to single cells and
// links go by row number, so both are brought up to date before the editor refreshes.
void TFeskTable::MatrixChanged() {
  if (!FIsLoaded) return;
  UpdateComSize();
  SetMinSize(FPropertyService->GetTableMinSize());
  NotifyEditor({QStringLiteral("Width"), QStringLiteral("Height")});
  RebuildCellControls();
  UpdateRowItems();
  if (IWorkerEditor* editor = PageLayer() != nullptr ? PageLayer()->GetWorkerEditor() : nullptr) {
    editor->UpdateSelection(true);
  }
  if (FEditor != nullptr) FEditor->Refresh();
  Repaint();
}

// The old controls go before new ones are made. The other way round, an old control's destructor
// would clear the callback that its successor has just set on the same cell, and text changes
// would no longer be measured.
void TFeskTable::RebuildCellControls() {
  FCellControls.clear();
  for (TCellWrapper* cell : FPropertyService->GetAllCells()) {
    auto control = std::make_unique<TTextCell>(FTable);
    control->SetCellData(cell);
    // Measured at once, so a table read back from its element writes the same heights.
    control->AdjustTextHeight();
    FCellControls.push_back(std::move(control));
  }
  Repaint();
}

// The controls are erased before the editor is told, so nothing is left here to paint or measure a
// dropped cell.
void TFeskTable::CellsDropped(const TDroppedCells& ACells) {
  std::erase_if(FCellControls, [&ACells](const auto& control) { return ACells.contains(control->CellData()); });
  if (FEditor != nullptr) FEditor->CellsDropped(ACells);
}

// AdjustTextHeight also takes over each cell's new area, so no separate UpdateRect is needed.
void TFeskTable::UpdateCellControlRects() {
  // Heights measured before the columns took their new widths are measured again.
  for (const auto& control : FCellControls) control->AdjustTextHeight();
}

void TFeskTable::UpdateRowItems() {
  // The two loops below only add, until there is at least one link and one entry for each row; the
  // links must exist before their areas can be set.
  const int n = FTable->FRowCount;
  while (Links()->Count() < n) AddLink(QString(), nullptr);
  while (InteractiveEntries()->GetCount() < n) AddEntry(nullptr);
  FPropertyService->UpdateInteractiveLinks(InteractiveEntries()->RawItems(), Links()->RawItems());
  UpdateRowLinkAreas();
  FTextItemsList.clear();
  // The language table's text holds "%d".
  for (int i = 1; i <= n; ++i) {
    // replace works in place, so each row starts from a fresh copy that still holds the
    // placeholder. Items are numbered from 1: row index 0 is item 1.
    FTextItemsList.append(QString(Msg(TFeskMessageID::msgComInteractiveTextTable)).replace(QLatin1String("%d"), QString::number(i)));
  }
}

void TFeskTable::UpdateRowLinkAreas() {
  // Bounded by both counts, since there may be fewer links than rows while the table is changing.
  for (int i = 0; i < FTable->FRowCount && i < Links()->Count(); ++i) {
    const QRectF r = FPropertyService->GetRowRectByIndex(i);
    Links()->Items(i)->Area().Coords = r;
    SyncEntryAreaWithLink(i);
  }
}

// Lowers a size so that the lines end at the limit: ten lines of 700 from position 1000 would
// reach 8000, so each gets 5000 / 10 = 500. With no lines the size is returned as it is, which
// also avoids dividing by zero.
float TFeskTable::LimitSize(float ASize, int ACount, float APosition) {
  if (ACount > 0 && ACount * ASize + APosition > kTableFarEdgeLimit) {
    return std::trunc((kTableFarEdgeLimit - APosition) / ACount);
  }
  return ASize;
}

// ITable.

QList<float> TFeskTable::RowHeights() { return FTable->FRowHeights; }
QList<float> TFeskTable::ColumnWidths() { return FTable->FColWidths; }

// An action on a selected line applies to all selected lines, one on another line to that line
// alone. The result is never empty, which RunInsert needs to take the lowest and highest line.
QList<int> TFeskTable::TargetLines(bool ARows, int AIndex) const {
  QList<int> lines;
  if (ARows) {
    FSelectorService->SelectedRowIndexes(lines);
  } else {
    FSelectorService->SelectedColIndexes(lines);
  }
  if (!lines.contains(AIndex)) lines = {AIndex};
  return lines;
}

namespace {

// A merged cell gives one rectangle over all the slots it covers.
QList<QRect> SlotsOf(const QList<TCellWrapper*>& ACells) {
  QList<QRect> bounds;
  for (const TCellWrapper* cell : ACells) {
    if (cell != nullptr) bounds.append(cell->GetIndexBounds());
  }
  return bounds;
}

}  // namespace

// QRect built from two points includes both corners: rows 2 to 3 of a table with three columns
// give columns 0 to 2. The max keeps column or row 0 in the rectangle when the count is zero.
QRect TFeskTable::LineSlots(bool ARows, int AFirst, int ALast) const {
  if (ARows) return QRect(QPoint(0, AFirst), QPoint(std::max(0, FTable->FColCount - 1), ALast));
  return QRect(QPoint(AFirst, 0), QPoint(ALast, std::max(0, FTable->FRowCount - 1)));
}

bool TFeskTable::RunInsert(TInsertCommand* ACmd, bool ARows, int AIndex, TTableInsertMode AMode, int ACount) {
  if (!FIsLoaded) return false;
  const QList<int> lines = TargetLines(ARows, AIndex);
  // Only cells across the place of the new lines grow; the rest move.
  const int at = AMode == TTableInsertMode::timAppend ? *std::max_element(lines.begin(), lines.end()) + 1
                                                      : *std::min_element(lines.begin(), lines.end());
  // Appending after rows 1 and 2 makes the place 3, so rows 2 and 3 are recorded: a merged cell
  // that lies across that boundary covers both. The recorder comes before Execute, as it needs the
  // state before the edit.
  TTableEditRecorder record(this, QList<QRect>{LineSlots(ARows, at - 1, at)});
  ACmd->MultiIndexList = lines;
  ACmd->InsertMode = AMode;
  ACmd->InsertNum = ACount;
  const bool ok = ACmd->Execute();
  if (ok) MatrixChanged();
  return ok;
}

// Each deleted line is recorded over its full length before the command runs, so the cells on it
// can be brought back by undo.
bool TFeskTable::RunDelete(TDeleteCommand* ACmd, bool ARows, int AIndex) {
  if (!FIsLoaded) return false;
  const QList<int> lines = TargetLines(ARows, AIndex);
  QList<QRect> area;
  for (int line : lines) area.append(LineSlots(ARows, line, line));
  TTableEditRecorder record(this, area);
  ACmd->MultiIndexList = lines;
  const bool ok = ACmd->Execute();
  if (ok) {
    RelaxMinSize();
    // The selection may still hold cells of the deleted lines, so it is emptied before
    // MatrixChanged lets the editor refresh.
    FSelectorService->ClearSelected();
    MatrixChanged();
  }
  return ok;
}

bool TFeskTable::InsertRow(int RowIndex, TTableInsertMode TableInsertMode, int RowCount) {
  return RunInsert(FCommandService->InsertRowCommand(), true, RowIndex, TableInsertMode, RowCount);
}

bool TFeskTable::InsertCol(int ColIndex, TTableInsertMode TableInsertMode, int ColCount) {
  return RunInsert(FCommandService->InsertColCommand(), false, ColIndex, TableInsertMode, ColCount);
}

bool TFeskTable::DeleteCol(int ColIndex) { return RunDelete(FCommandService->DeleteColCommand(), false, ColIndex); }

bool TFeskTable::DeleteRow(int RowIndex) { return RunDelete(FCommandService->DeleteRowCommand(), true, RowIndex); }

void TFeskTable::ComboCell() {
  if (!FIsLoaded) return;
  TComboCellCommand* cmd = FCommandService->ComboCellCommand();
  FSelectorService->GetSelectedCells(cmd->MultiCellList);
  // One rectangle around the whole selection is recorded, because merging makes a single cell of
  // it. The cells are fetched first, since the rectangle is derived from them.
  TTableEditRecorder record(this, QList<QRect>{Facade()->GetCellsIndexBounds(cmd->MultiCellList, true)});
  cmd->IsComboText = true;
  cmd->Execute();
}

void TFeskTable::SplitCell() {
  if (!FIsLoaded) return;
  TSplitCellCommand* cmd = FCommandService->SplitCellCommand();
  FSelectorService->GetSelectedCells(cmd->MultiCellList);
  // Splitting stays within the slots each selected cell already covers, so those are enough to
  // record.
  TTableEditRecorder record(this, SlotsOf(cmd->MultiCellList));
  cmd->Execute();
}

void TFeskTable::ChangeRowHeight(int RowIndex, float ANewHeight, THotKey AHotKey) {
  if (!FIsLoaded) return;
  TTableEditRecorder record(this, true);
  TBatchAdjustGridCommand* cmd = FCommandService->ChangeRowHeightCommand();
  cmd->IsAdjustRow = true;
  // Ctrl and Shift resize every row; otherwise the rows from the selection are taken, or the given
  // row alone if it is not among them.
  if (AHotKey == THotKey::tsmCtrl || AHotKey == THotKey::tsmShift) {
    cmd->MultiIndexList.clear();
    for (int i = 0; i < FTable->FRowCount; ++i) cmd->MultiIndexList.append(i);
  } else {
    FSelectorService->SelectedRowIndexes(cmd->MultiIndexList);
    if (!cmd->MultiIndexList.contains(RowIndex)) cmd->MultiIndexList = {RowIndex};
  }
  // A height that would reach beyond the limit is lowered, not refused.
  cmd->NewValue = LimitSize(std::trunc(ANewHeight), static_cast<int>(cmd->MultiIndexList.size()),
                            GetY());
  if (cmd->Execute()) {
    RelaxMinSize();
    TableAreaChanged();
  }
}

// Takes one of two commands: the batch command gives several columns the same width, held to the
// far edge limit, while a single column goes to the adjusting command with its width neither
// truncated nor limited here.
void TFeskTable::ChangeColWidth(int ColIndex, float ANewWidth, THotKey AHotKey) {
  if (!FIsLoaded) return;
  TTableEditRecorder record(this, true);
  QList<int> selected;
  FSelectorService->SelectedColIndexes(selected);
  bool ok = false;
  if (AHotKey == THotKey::tsmCtrl || AHotKey == THotKey::tsmShift || (selected.contains(ColIndex) && selected.size() > 1)) {
    TBatchAdjustGridCommand* cmd = FCommandService->ChangeColWidthCommand();
    cmd->IsAdjustRow = false;
    // Only a plain drag keeps to the selected columns; with a key held every column is resized,
    // even if several are selected.
    if (AHotKey == THotKey::tsmNormal) {
      cmd->MultiIndexList = selected;
    } else {
      cmd->MultiIndexList.clear();
      for (int i = 0; i < FTable->FColCount; ++i) cmd->MultiIndexList.append(i);
    }
    cmd->NewValue = LimitSize(std::trunc(ANewWidth), static_cast<int>(cmd->MultiIndexList.size()),
                              GetX());
    ok = cmd->Execute();
  } else {
    TAdjustBetweenColCommand* cmd = FCommandService->AdjustColWidthCommand();
    cmd->AdjustIndex = ColIndex;
    cmd->NewValue = ANewWidth;
    ok = cmd->Execute();
  }
  if (ok) TableAreaChanged();
}

void TFeskTable::AutoRowHeight() {
  if (!FIsLoaded) return;
  // Inside an edit that already records, such as DeleteSelCellsContent, this only raises the
  // depth, and the outer record covers the heights too.
  TTableEditRecorder record(this, true);
  TAdjustByTextComamnd* cmd = FCommandService->AdjustRowHeightCommand();
  cmd->MultiIndexList.clear();
  for (int i = 0; i < FTable->FRowCount; ++i) cmd->MultiIndexList.append(i);
  if (cmd->Execute()) {
    RelaxMinSize();
    TableAreaChanged();
  } else {
    // The text may have changed even where the command reports no change in the rows, so the table
    // is painted again.
    Repaint();
  }
}

void TFeskTable::AdjustRowByText(int RowIndex) {
  if (!FIsLoaded) return;
  TTableEditRecorder record(this, true);
  TRecoveryAutoHeightCommand* cmd = FCommandService->RecoveryAutoHeightCommand();
  FSelectorService->SelectedRowIndexes(cmd->MultiIndexList);
  if (!cmd->MultiIndexList.contains(RowIndex)) cmd->MultiIndexList = {RowIndex};
  if (cmd->Execute()) {
    RelaxMinSize();
    TableAreaChanged();
  }
}

void TFeskTable::SelectAll() {
  FSelectorService->SelectAll();
  SelectChanged();
}

void TFeskTable::SelectCell(float X, float Y, THotKey AHotKey) {
  // The table stops being selected as a whole before a cell is picked, so that SelectChanged shows
  // the editor and enables the cell properties.
  SetIsSelectTable(false);
  if (FSelectorService->SelectCell(X, Y, AHotKey)) SelectChanged();
}

void TFeskTable::SelectedRowIndexes(QList<int>& RowIndexes) { FSelectorService->SelectedRowIndexes(RowIndexes); }
void TFeskTable::SelectedColIndexes(QList<int>& ColIndexes) { FSelectorService->SelectedColIndexes(ColIndexes); }
void TFeskTable::LightedRowIndexes(QList<int>& RowIndexes) { FSelectorService->GetRowIndexesByCells(RowIndexes); }
void TFeskTable::LightedColIndexes(QList<int>& ColIndexes) { FSelectorService->GetColIndexesByCells(ColIndexes); }
bool TFeskTable::IsSelectedAll() { return FSelectorService->IsSelectedAll(); }

void TFeskTable::TriggerMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF AMousePos) {
  // Puts the table back into whole-table selection first, so the press is handled as one on the
  // component and not on a cell.
  SwitchToCheckTable();
  MouseDown(Button, Shift, AMousePos);
}

bool TFeskTable::IsOnOtherCom(QPointF AMousePos) {
  if (PageLayer() == nullptr) return true;
  return !PageLayer()->IsTopComOnPos(mapToScene(AMousePos));
}

void TFeskTable::SelectedMuitRects(QList<QRectF>& Rects) { FSelectorService->SelectedMuitRects(Rects); }
QRectF TFeskTable::SelectedRangeRect() { return FSelectorService->SelectedRangeRect(); }

// Heights follow only properties that affect the text's height. For a text change the joined text
// is gathered from the cells again and stored in both places, so doTextChanged finds no difference
// and does not write it back.
void TFeskTable::PropertyChanged(const QString& APropName) {
  if (!FIsLoaded) return;
  if (TTableUtils::IsTextHeightProp(APropName)) AutoRowHeight();
  if (APropName == table_keys::Text) {
    const QString text = Facade()->GetTableText();
    FTable->FText = text;
    FText = text;
  }
  MarkPageModified();
}

void TFeskTable::MarkPageModified() {
  if (IFeskPageWorker* worker = PageWorker()) worker->SetCurrentPageIsModified(true);
}

void TFeskTable::SelectChanged() {
  // The flag is set for the whole application while the inspector is notified. The guard puts the
  // earlier value back, not false, so a call made while it was already set leaves it set, and an
  // exception cannot leave it behind.
  const QString flag = QStringLiteral("isFreezedWorker");
  const QVariant was = TAppRuntimeOptions::GetProperties(flag);
  TAppRuntimeOptions::SetProperties(flag, true);
  {
    const auto restore = qScopeGuard([&] { TAppRuntimeOptions::SetProperties(flag, was); });
    NotifyEditor({QStringLiteral("FontWeightStyle"), QStringLiteral("TextFontFamily"), QStringLiteral("TextSize"),
                  QStringLiteral("TextColor"), QStringLiteral("TextHAlignEnum"), QStringLiteral("TextVAlignEnum"),
                  QStringLiteral("StylesEnum"), QStringLiteral("CellLineVisible"), QStringLiteral("CellLineColor"),
                  QStringLiteral("CellLineDashMode"), QStringLiteral("CellLineWidth"),
                  QStringLiteral("CellFillColor"), QStringLiteral("TextWordWrap"), QStringLiteral("Width"),
                  QStringLiteral("Height"), QStringLiteral("CellWidth"), QStringLiteral("CellHeight")});
  }
  UpdateCellPropsEnabled();
  if (FEditor != nullptr) {
    if (FIsSelectedTable) {
      FEditor->HideSelf();
    } else {
      FEditor->ShowSelf();
    }
    FEditor->RefreshSelect();
  }
}

void TFeskTable::RefreshSelect() { FSelectorService->FilterInvalidCell(); }

// Resize directions, position and size belong to the table as a whole and are switched off while
// cells are selected. It neither clears the cell selection nor announces a change; callers do that
// themselves.
void TFeskTable::SetIsSelectTable(bool Value) {
  FIsSelectedTable = Value;
  SetSizeModes(Value ? TComSizeModes{TDirection::SmHori, TDirection::SmVert} : TComSizeModes{});
  for (const char* name : {"Width", "Height", "X", "Y"}) SetPropEnabled(QString::fromLatin1(name), Value);
  if (FEditor != nullptr) {
    if (Value) {
      FEditor->HideSelf();
    } else {
      FEditor->ShowSelf();
    }
  }
}

void TFeskTable::SetTableEditor(ITableEditor* AEditor) {
  if (AEditor != nullptr) {
    GetEditService().Bind(FSelectorService.get(), Facade(), FCommandService.get());
  } else {
    // Runs while FEditor still points to the old editor, so that its open text input is closed
    // before it is let go.
    SwitchToCheckTable();
    GetEditService().Unbind(Facade());
  }
  FEditor = AEditor;
  // With a new editor this also hides it, which is why FEditor is set first: it stays hidden until
  // a cell is selected.
  SetIsSelectTable(true);
}

void TFeskTable::ForgetEditor(ITableEditor* AEditor) {
  // An editor that was already replaced must not unbind its successor. Unlike SetTableEditor with
  // null, nothing is called on the editor here.
  if (FEditor != AEditor) return;
  FEditor = nullptr;
  GetEditService().Unbind(Facade());
}

void TFeskTable::SwitchSelect(TPosDirection Direction) {
  if (FSelectorService->SwitchSelect(Direction, false)) SelectChanged();
}

bool TFeskTable::DeleteSelCellsContent() {
  QList<TCellWrapper*> cells;
  FSelectorService->GetSelectedCells(cells);
  if (cells.isEmpty()) return false;
  TTableEditRecorder record(this, SlotsOf(cells));
  for (TCellWrapper* cell : cells) cell->SetText(QString());
  // Both copies of the joined text are renewed after the cells are emptied; a stale one would make
  // doTextChanged see a difference.
  FTable->FText = Facade()->GetTableText();
  FText = FTable->FText;
  AutoRowHeight();
  MarkPageModified();
  Repaint();
  return true;
}

bool TFeskTable::CopySelCellsContent() {
  GetEditService().CopySelCellsContent();
  return false;
}

bool TFeskTable::PasteSelCellsContent() {
  // No area is given, since the cells that the paste will touch are not known here.
  TTableEditRecorder record(this);
  const bool pasted = GetEditService().PasteSelCellsContent();
  if (pasted) {
    AutoRowHeight();
    RebuildCellControls();
    NotifyEditor({QStringLiteral("TextSize"), QStringLiteral("TextHAlignEnum"), QStringLiteral("TextVAlignEnum"),
                  QStringLiteral("TextColor"), QStringLiteral("TextWordWrap"), QStringLiteral("TextFontFamily"),
                  QStringLiteral("FontWeightStyle"), QStringLiteral("StylesEnum")});
  }
  return pasted;
}

void TFeskTable::SwitchToCheckTable() {
  if (FIsSelectedTable) return;
  // Closed while its cell is still selected, before the selection is cleared below.
  if (FEditor != nullptr) FEditor->CloseTextInputer();
  SetIsSelectTable(true);
  FSelectorService->ClearSelected();
  SelectChanged();
}

void TFeskTable::ClearSelect() {
  FSelectorService->ClearSelected();
  SelectChanged();
}

// Undo.

bool TFeskTable::StartRecord() {
  // The depth is raised even when nothing will be recorded, so each begin is matched by one
  // EndEditRecord. True comes back only for the outermost begin with undo enabled on a loaded
  // table, and only then do the callers store the state before the edit.
  if (FRecordDepth++ > 0) return false;
  IFeskPageWorker* worker = PageWorker();
  TUndoManager* undo = worker != nullptr ? worker->GetUndoManager() : nullptr;
  FRecording = FIsLoaded && undo != nullptr && undo->Enable();
  return FRecording;
}

// The light form keeps only row and column sizes; the full form keeps the table's XML, which costs
// more but covers any edit.
void TFeskTable::BeginEditRecord(bool ASizesOnly) {
  if (!StartRecord()) return;
  FRecordSizesOnly = ASizesOnly;
  if (ASizesOnly) {
    FRecordSizes = std::make_unique<TTableSizes>(TableSizes(this));
  } else {
    FRecordBefore = TableXmlBytes(this);
  }
}

void TFeskTable::BeginPropertyRecord(const QString& APropName) {
  // The properties that act on the selected cells, lines or table alone.
  static const QSet<QString> kCellProps{
      QStringLiteral("CellFillColor"),  QStringLiteral("CellLineVisible"), QStringLiteral("CellLineColor"),
      QStringLiteral("CellLineDashMode"), QStringLiteral("CellLineWidth"), QStringLiteral("TextFontFamily"),
      QStringLiteral("TextColor"),      QStringLiteral("TextSize"),        QStringLiteral("StylesEnum"),
      QStringLiteral("FontWeightStyle"), QStringLiteral("TextHAlignEnum"), QStringLiteral("TextVAlignEnum")};
  // The cell sizes change the sizes of rows or columns alone.
  if (APropName == QLatin1String("CellWidth") || APropName == QLatin1String("CellHeight")) {
    BeginEditRecord(true);
    return;
  }
  // Listing single cells pays only for a part of the table. With the whole table selected, or for
  // a property not in the set, the full form is taken.
  if (FIsSelectedTable || !kCellProps.contains(APropName) || FSelectorService->IsSelectedAll()) {
    BeginEditRecord();
    return;
  }
  QList<TCellWrapper*> cells;
  FSelectorService->GetSelectedCells(cells);
  QList<QRect> area = SlotsOf(cells);
  QList<int> lines;
  FSelectorService->SelectedRowIndexes(lines);
  // Selected lines are added in full to the selected cells, so a property applied to a whole row
  // or column is covered along its length.
  for (int row : lines) area.append(LineSlots(true, row, row));
  FSelectorService->SelectedColIndexes(lines);
  for (int col : lines) area.append(LineSlots(false, col, col));
  BeginCellsRecord(area);
}

void TFeskTable::BeginCellsRecord(const QList<QRect>& AArea) {
  if (StartRecord()) FRecordCells = std::make_unique<TTableCellsRecord>(this, AArea);
}

void TFeskTable::EndEditRecord() {
  // The order of the tests matters: a stray end at depth 0 returns without counting below zero, an
  // inner end only lowers the depth, and the outermost one clears FRecording and goes on only if
  // it was set. Two begins and two ends thus take the depth from 2 to 1 and to 0, and only the
  // last end records.
  if (FRecordDepth == 0 || --FRecordDepth > 0 || !std::exchange(FRecording, false)) return;
  if (FRecordCells != nullptr) {
    // Moved out of the member first, so that the next record starts empty even if Finish raises.
    const std::unique_ptr<TTableCellsRecord> cells = std::move(FRecordCells);
    if (std::unique_ptr<TCommandBase> step = cells->Finish()) RecordComCommand(this, std::move(step));
    return;
  }
  if (FRecordSizesOnly) {
    std::unique_ptr<TTableSizes> before = std::move(FRecordSizes);
    TTableSizes after = TableSizes(this);
    // An edit that left all sizes as they were makes no undo step.
    if (before == nullptr || after == *before) return;
    RecordComCommand(this, std::make_unique<TTableSizesCmd>(this, std::move(*before), std::move(after)));
    return;
  }
  const std::string before = std::exchange(FRecordBefore, std::string());
  const std::string after = TableXmlBytes(this);
  // Equal bytes mean that nothing changed, so no step is made.
  if (after == before) return;
  RecordComCommand(this, std::make_unique<TTableSnapshotCmd>(this, before, after));
}

pugi::xml_node TFeskTable::ElementNode(bool AWithoutCells) {
  // PropertyToXML reads the flag during GetXmlNode. The guard resets it even on an exception;
  // otherwise a later save would leave the cells out.
  FXmlWithoutCells = AWithoutCells;
  const auto restore = qScopeGuard([this] { FXmlWithoutCells = false; });
  return GetXmlNode();
}

void TFeskTable::RestoreSnapshot(const QString& AControlXml) {
  pugi::xml_document doc;
  // Raised before anything is touched, so the table keeps its state when the text cannot be
  // parsed.
  if (!LoadXmlText(doc, AControlXml)) RaiseErrorText(QStringLiteral("The table snapshot is not valid XML."));
  RestoreSnapshot(doc.document_element());
}

void TFeskTable::RestoreSnapshot(pugi::xml_node AControl) {
  // The text input is closed and the selection emptied before reading replaces the cells they
  // refer to.
  SwitchToCheckTable();
  SetXmlNode(AControl);
  FSelectorService->ClearSelected();
  SetIsSelectTable(true);
  MatrixChanged();
  SelectChanged();
}

void TFeskTable::RestoreSizes(const TTableSizes& ASizes) {
  TTableGrid* grid = Facade()->TableGrid();
  // Sizes are matched to lines by index alone, so both counts are checked before the first change.
  if (ASizes.RowHeights.size() != grid->RowCount() || ASizes.ColWidths.size() != grid->ColCount()) {
    RaiseErrorText(QStringLiteral("The table's rows and columns are not the ones recorded."));
  }
  SwitchToCheckTable();
  // Sized as reading the element sizes it: the component takes the table's
  // size as it is, without resizing the columns to its minimum size.
  FIsLoaded = false;
  RelaxMinSize();
  for (int r = 0; r < grid->RowCount(); ++r) {
    // Written straight into the rows and columns without a command; the single Calculate below
    // then lays out all of them. The automatic flag returns with the height, so a row that
    // followed its text does so again.
    grid->GetRow(r)->FItemValue = ASizes.RowHeights[r];
    grid->GetRow(r)->FIsAutoHeight = ASizes.AutoRows[r];
  }
  for (int c = 0; c < grid->ColCount(); ++c) grid->GetCol(c)->FItemValue = ASizes.ColWidths[c];
  grid->Calculate();
  SetMinSize(FPropertyService->GetTableMinSize());
  UpdateComSize();
  // Set before the calls below, because TableAreaChanged returns at once on a table that is not
  // loaded.
  FIsLoaded = true;
  FSelectorService->ClearSelected();
  SetIsSelectTable(true);
  TableAreaChanged();
  SelectChanged();
}

// Showing.

void TFeskTable::DoSetIsShowInParent(bool Value) {
  TFeskTextComponent::DoSetIsShowInParent(Value);
  // Kept in the table data as well, because the cell controls know only that object and ask it
  // whether to paint.
  FTable->FIsParentShow = Value;
  Repaint();
}

void TFeskTable::DoSetIsShow(bool Value) {
  TFeskTextComponent::DoSetIsShow(Value);
  FTable->FIsShow = Value;
  Repaint();
}

// Painting.

void TFeskTable::DrawCom() {
  TFeskTextComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr || !FTable->GetIsShow()) return;
  for (const auto& control : FCellControls) control->Paint(*canvas);
}

// Lines and border are drawn in this later pass, so the cell backgrounds filled by DrawCom do not
// cover them.
void TFeskTable::AfterPaint() {
  TFeskTextComponent::AfterPaint();
  if (Canvas() == nullptr || !FTable->GetIsShow() || !IsShowInParent()) return;
  DrawCellLines();
  DrawOuterBorder();
}

void TFeskTable::DrawCellLines() {
  TCanvas* canvas = Canvas();
  QList<TCellLine> lines;
  QList<TCellLine> vertical;
  FPropertyService->GetDiliverHoriLine(lines);
  // Taken before the vertical lines are appended: the index is all that tells the two kinds apart
  // in the loop.
  const qsizetype horizontalCount = lines.size();
  FPropertyService->GetDiliverVerTCellLine(vertical);
  lines.append(vertical);
  const auto w = static_cast<float>(Width());
  const auto h = static_cast<float>(Height());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const TCellLine& line = lines[i];
    if (!line.IsShow) continue;
    const float t = line.Thinckness;
    // A line of odd width is moved by half a pixel to fill whole pixels: width 1 at 30 is drawn at
    // 30.5 and covers 30 to 31, while width 2 at 30 covers 29 to 31 without a shift. The width is
    // rounded half to even, so 2.5 counts as 2.
    const float o = RoundHalfEvenInt(t) % 2 != 0 ? 0.5f : 0.0f;
    TStrokeBrush stroke(TBrushKind::Solid, line.Color, t);
    stroke.Dash = GetDashMode(line.DashMode);
    QPointF a(RoundHalfEven(line.StartPoint.x()) + o, RoundHalfEven(line.StartPoint.y()) + o);
    QPointF b(RoundHalfEven(line.EndPoint.x()) + o, RoundHalfEven(line.EndPoint.y()) + o);
    if (i < horizontalCount) {
      // The ends are kept half a line width inside the table. With a table 90 wide and a line of
      // 3, the ends at 0.5 and 90.5 become 1.5 and 88.5.
      a.setX(std::max<qreal>(a.x(), t / 2));
      b.setX(std::min<qreal>(b.x(), w - t / 2));
    } else {
      a.setY(std::max<qreal>(a.y(), t / 2));
      b.setY(std::min<qreal>(b.y(), h - t / 2));
    }
    canvas->DrawLine(a, b, 1, stroke);
  }
}

void TFeskTable::DrawOuterBorder() {
  if (!BorderVisible()) return;
  const float t = FThickness->Value;
  // The hover colour replaces the border's own colour on screen, but not in a preview.
  const TAlphaColor color = IsHovered() && !IsPaintingPreview() ? 0xAA41C7D6u : BorderColor();
  TStrokeBrush stroke(TBrushKind::Solid, color, t);
  stroke.Dash = GetDashMode(FDashMode);
  // A stroke lies half on each side of its path, so the rectangle is drawn in by half the
  // thickness: a border of 4 moves in by 2 and stays within the component.
  const QRectF r = LocalRect().adjusted(t / 2, t / 2, -t / 2, -t / 2);
  Canvas()->DrawRect(r, 0, 0, AllCorners(), 1, stroke);
}

// XML.

void TFeskTable::PropertyToXML(pugi::xml_node ComNode) {
  // Gathered before the base class writes its properties, so that the text saved is the cells'
  // present one.
  FText = Facade()->GetTableText();
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("thickness"), RoundHalfEvenInt(FThickness->Value));
  // A solid border and the style tsNone are not written, so their absence in the element stands
  // for them.
  if (FDashMode != TFeskStrokeDash::SdSolid) WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
  if (FTable->FStyle != TTableStyle::tsNone) {
    WriteXmlString(QStringLiteral("tableStyle"), EnumToStored(FTable->FStyle));
  }
  FPropertyService->SaveToXML(ComNode, FXmlWithoutCells);
}

void TFeskTable::XMLToProperty(pugi::xml_node ComNode) {
  // Stays false until the last line, so size and text changes on the way do not run commands or
  // fit row heights.
  FIsLoaded = false;
  RelaxMinSize();
  TFeskTextComponent::XMLToProperty(ComNode);
  // A missing or out-of-range thickness reads into 1..5: a pen of width 0
  // would be a one-pixel line, not "no border".
  const qint64 thickness = ReadXmlInteger(QStringLiteral("thickness"));
  FThickness->Value = static_cast<float>(std::clamp<qint64>(thickness, 1, 5));
  FDashMode = StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode")));
  const TTableStyle style = StoredToEnum<TTableStyle>(ReadXmlString(QStringLiteral("tableStyle")));
  // An element without its grid keeps the table it was made with.
  if (ComNode.child("rows") || ComNode.child("cols") || ComNode.child("cells")) FPropertyService->ReadFromXML(ComNode);
  // Assigned only after the grid has been read, so the element's own style is the one that stays.
  FTable->FStyle = style;
  RebuildCellControls();
  UpdateRowItems();
  FTable->FIsShow = IsShow();
  const QStringList parts = FText.split(QLatin1Char('\t'));
  // The joined text is applied only if it has one part for each slot: three by three needs nine
  // parts, that is eight tabs. With another count the cells keep the texts they have. The product
  // is taken in the wider type so that it cannot overflow int.
  if (parts.size() == static_cast<qsizetype>(FTable->FRowCount) * FTable->FColCount) {
    FPropertyService->AplayTableProperty(table_keys::Text, FText);
  }
  // The minimum is set before the size, and both only after the text has been applied, since they
  // come from the finished table.
  SetMinSize(FPropertyService->GetTableMinSize());
  UpdateComSize();
  FIsLoaded = true;
}

}  // namespace tavlo
