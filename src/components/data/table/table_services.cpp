/*
 * Carries out edits on the table model: applies properties, tracks which cells, rows and columns
 * are selected, copies and pastes cells, and holds the command objects that change the grid. The
 * property service owns the facade to the model, and the selector and command services borrow it,
 * so it has to outlive them. SetService must link the three before a property can be applied to
 * the selection. Such a change reads the selection, fills the reusable commands and executes them.
 * Cells are passed around as raw pointers, so when the facade reports dropped cells they are
 * purged from the selection and the commands before the outer listener hears of it.
 */
#include "components/data/table/table_services.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>

#include "components/data/table/matrix_cells_map.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_utils.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/range.h"
#include "foundation/clipboard.h"

namespace tavlo {

namespace {

// Skips null and keeps the order of first insertion: appending an item that is already in the list
// does not move it to the end. The search is linear.
template <typename T>
void AppendTableItemOnce(QList<T*>& list, T* item) {
  if (item != nullptr && !list.contains(item)) list.append(item);
}

// Half-open containment: a point on the far edge belongs to the next rectangle.
bool ContainsTablePoint(const QRectF& r, const QPointF& p) {
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// QRect's bottom() and right() name the last row and column inside the range, hence the + 1: rows
// 2 to 4 give 4 - 2 + 1 = 3.
int TableRowSpan(const QRect& r) { return r.bottom() - r.top() + 1; }
int TableColSpan(const QRect& r) { return r.right() - r.left() + 1; }

}  // namespace

// TPropertyService

TPropertyService::TPropertyService()
    : TBaseService(nullptr),
      FOwnedFacade(std::make_unique<TDataDaoFacade>()),
      FDefaultThinckness(std::make_unique<TRange>(1, 1, 5, 1)),
      FDefaultCellRange(std::make_unique<TRange>(1, 20, 1000, 1)) {
  // The base class is constructed before the members, so it starts with null and receives the
  // facade here, once FOwnedFacade exists.
  FDataDaoFacade = FOwnedFacade.get();
  FOwnedFacade->SetOnCellsDropped([this](const TDroppedCells& gone) { ForgetCells(gone); });
}

TPropertyService::~TPropertyService() = default;

// Both pointers are borrowed and may still be null when other methods run. Until they are set,
// applying a property to the selection does nothing, and reading and saving XML work without the
// shared commands.
void TPropertyService::SetService(TSelectorService* ASelectorService, TCommandService* ACommandService) {
  FSelectorService = ASelectorService;
  FCommandService = ACommandService;
}

// Purges pointers to cells that are going away. The commands are reused and keep their cell lists
// after they ran, so without this a later run could reach a freed cell. The cells are compared by
// address.
void TPropertyService::ForgetCells(const TDroppedCells& ACells) {
  const auto gone = [&ACells](const TCellWrapper* cell) { return ACells.contains(cell); };
  FCells.removeIf(gone);
  if (FSelectorService != nullptr) FSelectorService->ForgetCells(ACells);
  if (FCommandService != nullptr) {
    FCommandService->ComboCellCommand()->MultiCellList.removeIf(gone);
    FCommandService->SplitCellCommand()->MultiCellList.removeIf(gone);
    FCommandService->SetCellCommonPropCommand()->MultiCellList.removeIf(gone);
  }
  // Comes last, so the listener already finds a selection and commands without the dropped cells.
  if (FOnCellsDropped) FOnCellsDropped(ACells);
}

// Handles two names, the table style and the whole text; another name leaves the model as it is.
void TPropertyService::AplayTableProperty(const QString& APropName, const QVariant& Value) {
  TTableData* table = FDataDaoFacade->GetTableData();
  TTableGrid* grid = FDataDaoFacade->TableGrid();
  if (APropName == QLatin1String("TableStyle")) {
    const auto style = static_cast<TTableStyle>(Value.toInt());
    table->FStyle = style;
    QList<TCellWrapper*> cells;
    FDataDaoFacade->GetTableCells(cells);
    // These styles define the fill. White goes on the table, the fill of the cells and columns is
    // switched off, and rows alone may get a fill of their own. The hidden-line styles skip this
    // block and so keep the fills.
    if (style == TTableStyle::tsNone || style == TTableStyle::tsTitle || style == TTableStyle::tsInterlace) {
      table->SetVariantProperty(table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFFFFFFFF));
      for (TCellWrapper* cell : cells) cell->SetPropertyEnable(table_keys::CellFillColor, false);
      for (int r = 0; r < grid->RowCount(); ++r) {
        TRowData* row = grid->GetRow(r);
        if (style == TTableStyle::tsTitle && r == 0) {
          row->SetVariantProperty(table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFF999999));
          row->SetPropertyEnable(table_keys::CellFillColor, true);
        } else if (style == TTableStyle::tsInterlace && r % 2 == 1) {
          // Interlace tints the rows with an odd zero-based index, so rows 1, 3 and 5 of a six-row
          // table. A row that gets neither tint nor title colour has its fill switched off below,
          // which clears the banding left by an earlier style.
          row->SetVariantProperty(table_keys::CellFillColor, QVariant::fromValue<quint32>(0xFFEEEEEE));
          row->SetPropertyEnable(table_keys::CellFillColor, true);
        } else {
          row->SetPropertyEnable(table_keys::CellFillColor, false);
        }
      }
      for (int c = 0; c < grid->ColCount(); ++c) grid->GetCol(c)->SetPropertyEnable(table_keys::CellFillColor, false);
    }
    // Resets the dividers to visible, grey, width 1. tsNone runs both blocks and so resets fills
    // as well as lines. The hidden styles also store visible lines on the cells; the hiding itself
    // happens where the divider lines are collected, by looking at the table's style.
    if (style == TTableStyle::tsNone || style == TTableStyle::tsHiddenRowLine ||
        style == TTableStyle::tsHiddenColLine || style == TTableStyle::tsHiddenLine) {
      for (TCellWrapper* cell : cells) {
        cell->SetVariantProperty(table_keys::CellLineVisible, true);
        cell->SetVariantProperty(table_keys::CellLineColor, QVariant::fromValue<quint32>(0xFFC5C5C5));
        cell->SetVariantProperty(table_keys::CellLineWidth, 1);
        cell->SetVariantProperty(table_keys::CellLineDashMode, 0);
      }
      // Rows and columns lose their own line settings, so a value set on a line before the style
      // change is switched off along with the cell values being replaced.
      for (const QString* key : {&table_keys::CellLineVisible, &table_keys::CellLineColor, &table_keys::CellLineWidth,
                                 &table_keys::CellLineDashMode}) {
        for (int r = 0; r < grid->RowCount(); ++r) grid->GetRow(r)->SetPropertyEnable(*key, false);
        for (int c = 0; c < grid->ColCount(); ++c) grid->GetCol(c)->SetPropertyEnable(*key, false);
      }
    }
  } else if (APropName == table_keys::Text) {
    // The text holds one field per slot, row by row, with tabs between fields but no mark at a
    // row's end. With 3 columns, slot row 1, column 2 takes field 1 * 3 + 2 = 5. When the fields
    // run out, the remaining cells keep their text. A merged cell is written once per slot it
    // covers, so its last slot decides.
    table->FText = Value.toString();
    const QStringList parts = table->FText.split(QLatin1Char('\t'));
    const int cols = grid->ColCount();
    for (int r = 0; r < grid->RowCount(); ++r) {
      for (int c = 0; c < cols; ++c) {
        const qsizetype i = static_cast<qsizetype>(r) * cols + c;
        if (i >= parts.size()) return;
        if (TCellWrapper* cell = FDataDaoFacade->GetCell(r, c)) cell->SetText(parts[i]);
      }
    }
  }
}

// Writes the value at each level the selection covers: the table when all cells are selected, then
// whole rows, whole columns, and the cells themselves. Rows and columns whose cells were all
// picked one by one count as whole. The commands keep their fields between runs, so the lists,
// name, value and index have to be set before each Execute.
void TPropertyService::AplayVariantProperty(const QString& APropName, const QVariant& Value) {
  if (FSelectorService == nullptr || FCommandService == nullptr) return;
  if (FSelectorService->IsSelectedAll()) {
    TSetTablePropCommand* cmd = FCommandService->SetTableCommonPropCommand();
    cmd->TableData = FDataDaoFacade->GetTableData();
    cmd->PropName = APropName;
    cmd->PropValue = Value;
    cmd->Execute();
  }
  TSetRowPropCommand* rows = FCommandService->SetRowCommonPropCommand();
  FSelectorService->SelectedRowIndexes(rows->MultiIndexList);
  rows->PropName = APropName;
  rows->PropValue = Value;
  rows->TopIndex = TopCellEditIndex();
  rows->Execute();
  TSetColPropCommand* cols = FCommandService->SetColCommonPropCommand();
  FSelectorService->SelectedColIndexes(cols->MultiIndexList);
  cols->PropName = APropName;
  cols->PropValue = Value;
  cols->TopIndex = TopCellEditIndex();
  cols->Execute();
  TSetCellPropCommand* cells = FCommandService->SetCellCommonPropCommand();
  FSelectorService->GetSelectedCells(cells->MultiCellList);
  cells->PropName = APropName;
  cells->PropValue = Value;
  cells->TopIndex = TopCellEditIndex();
  cells->Execute();
}

// Sets one cell whatever is selected. It shares its command with the overload above and replaces
// the cell list there, and the cell stays in that list after the run.
void TPropertyService::AplayVariantProperty(TCellWrapper* ACell, const QString& APropName, const QVariant& Value) {
  if (FCommandService == nullptr) return;
  TSetCellPropCommand* cmd = FCommandService->SetCellCommonPropCommand();
  cmd->MultiCellList = {ACell};
  cmd->PropName = APropName;
  cmd->PropValue = Value;
  cmd->TopIndex = TopCellEditIndex();
  cmd->Execute();
}

// With several cells selected the last one in the list speaks for them; an empty selection shows
// the default value.
QVariant TPropertyService::CheckVariantProperty(const QList<TCellWrapper*>& ASelectedCells,
                                                const QString& APropName) const {
  return ASelectedCells.isEmpty() ? TTableUtils::GetDefaultProperty(APropName)
                                  : ASelectedCells.last()->GetPropertyToShow(APropName);
}

// Collects the horizontal dividers between rows, one segment per column, without the table's outer
// edge: 3 rows by 4 columns with no merges give 2 * 4 = 8 segments. Where a merged cell covers
// both slots, upper and lower are the same cell and no line is drawn through it.
void TPropertyService::GetDiliverHoriLine(QList<TCellLine>& ALines) const {
  ALines.clear();
  const TTableData* table = FDataDaoFacade->GetTableData();
  if (table->FStyle == TTableStyle::tsHiddenRowLine || table->FStyle == TTableStyle::tsHiddenLine) return;
  for (int r = 0; r + 1 < table->FRowCount; ++r) {
    for (int c = 0; c < table->FColCount; ++c) {
      const TCellWrapper* upper = FDataDaoFacade->GetCell(r, c);
      const TCellWrapper* lower = FDataDaoFacade->GetCell(r + 1, c);
      if (upper == nullptr || lower == nullptr || upper == lower) continue;
      // Two cells share this border, and the one edited later decides how it looks. With edit
      // indexes 5 above and 7 below, the lower cell's top line is used; on a tie the upper cell's
      // bottom line is used.
      TCellLine line = upper->GetEditIndex() < lower->GetEditIndex() ? lower->GetCellLine(TPosDirection::DtUp)
                                                                     : upper->GetCellLine(TPosDirection::DtDown);
      // The ends come from the single slot, not from the cell, because a merged cell may border
      // several different neighbours, each with its own segment.
      const QRectF a = table->GetCellArea(r, c);
      line.StartPoint = QPointF(a.left(), a.bottom());
      line.EndPoint = QPointF(a.left() + a.width(), a.bottom());
      ALines.append(line);
    }
  }
}

// The same for the vertical dividers between columns: the higher edit index decides, and on a tie
// the left cell's right line is used. 3 rows by 4 columns with no merges give 3 * 3 = 9 segments.
void TPropertyService::GetDiliverVerTCellLine(QList<TCellLine>& ALines) const {
  ALines.clear();
  const TTableData* table = FDataDaoFacade->GetTableData();
  if (table->FStyle == TTableStyle::tsHiddenColLine || table->FStyle == TTableStyle::tsHiddenLine) return;
  for (int r = 0; r < table->FRowCount; ++r) {
    for (int c = 0; c + 1 < table->FColCount; ++c) {
      const TCellWrapper* left = FDataDaoFacade->GetCell(r, c);
      const TCellWrapper* right = FDataDaoFacade->GetCell(r, c + 1);
      if (left == nullptr || right == nullptr || left == right) continue;
      TCellLine line = left->GetEditIndex() < right->GetEditIndex() ? right->GetCellLine(TPosDirection::DtLeft)
                                                                    : left->GetCellLine(TPosDirection::DtRight);
      const QRectF a = table->GetCellArea(r, c);
      line.StartPoint = QPointF(a.right(), a.top());
      line.EndPoint = QPointF(a.right(), a.top() + a.height());
      ALines.append(line);
    }
  }
}

// The width is derived from the column count, 20 units per column, so 5 columns need 100. The
// height is a stored value of the table and is not computed here.
QSizeF TPropertyService::GetTableMinSize() const {
  const TTableData* table = FDataDaoFacade->GetTableData();
  return QSizeF(table->FColCount * 20.0, table->FTableMinHeight);
}

QRectF TPropertyService::GetRowRectByIndex(int RowIndex) const {
  return FDataDaoFacade->GetTableData()->GetRowArea(RowIndex);
}

// Refills a member list and returns a reference to it, so the contents change with the next call
// and when cells are dropped. A caller that edits the table while looping should take a copy.
const QList<TCellWrapper*>& TPropertyService::GetAllCells() {
  FDataDaoFacade->GetTableCells(FCells);
  return FCells;
}

void TPropertyService::ReadFromXML(pugi::xml_node XML) {
  // The table-level values are taken only once the grid and cells were read.
  TTableData read;
  read.ReadFromXML(XML);
  if (FCommandService != nullptr) {
    TInitFromXmlCommand* cmd = FCommandService->InitFromXmlCommand();
    cmd->XML = XML;
    cmd->Execute();
  } else {
    FDataDaoFacade->ReadFromXML(XML);
  }
  FDataDaoFacade->GetTableData()->CopyDataFrom(read);
  // New edits have to rank above the loaded ones, or a fresh line setting would lose to an old
  // neighbour. With a loaded maximum of 9, a counter of 4 becomes 10, while a counter of 15 stays,
  // so it does not run backwards.
  FTopCellEditIndex = std::max(FTopCellEditIndex, FDataDaoFacade->GetTopEditIndex() + 1);
}

void TPropertyService::SaveToXML(pugi::xml_node XML, bool AWithoutCells) {
  FDataDaoFacade->GetTableData()->SaveToXML(XML);
  // Without a command service a local command does the work. It lives in the optional until the
  // function returns, which covers the use of the pointer below.
  std::optional<TSaveToXmlCommand> own;
  TSaveToXmlCommand* cmd = FCommandService != nullptr ? FCommandService->SaveToXmlCommand()
                                                      : &own.emplace(FDataDaoFacade, nullptr);
  cmd->XML = XML;
  cmd->WithoutCells = AWithoutCells;
  cmd->Execute();
  // The command is shared, so the flag is put back; otherwise a later run that does not set it
  // would leave the cells out too.
  cmd->WithoutCells = false;
}

// Keeps the two lists in row order, so that entry i belongs to row i. The rows hold plain pointers
// into the lists, which own the entries. After rows were inserted, deleted or moved, the pointers
// held by the rows tell which entry goes where, and the lists are rearranged to match.
void TPropertyService::UpdateInteractiveLinks(std::vector<std::unique_ptr<TInteractiveEntry>>& InteractiveItems,
                                              std::vector<std::unique_ptr<__TFeskLink>>& LinkItems) {
  TTableGrid* grid = FDataDaoFacade->TableGrid();
  const int n = grid->RowCount();
  bool anyHeld = false;
  for (int i = 0; i < n; ++i) {
    const TRowData* row = grid->GetRow(i);
    anyHeld = anyHeld || row->Interactive != nullptr || row->Link != nullptr;
  }
  const auto entries = static_cast<int>(InteractiveItems.size());
  const auto links = static_cast<int>(LinkItems.size());
  // No row holds an entry yet, as with a table just built or read, so rows and entries are paired
  // by index.
  if (!anyHeld) {
    for (int i = 0; i < n; ++i) {
      TRowData* row = grid->GetRow(i);
      row->Interactive = i < entries ? InteractiveItems[static_cast<std::size_t>(i)].get() : nullptr;
      row->Link = i < links ? LinkItems[static_cast<std::size_t>(i)].get() : nullptr;
    }
  }
  // A row without an entry is a new one and takes from the end of the list. With rows holding e0
  // and e1, a row inserted between them and a list e0, e1, e2, the new row takes e2, and the swap
  // below makes the list e0, e2, e1.
  int k = entries - 1;
  for (int i = 0; i < n; ++i) {
    TRowData* row = grid->GetRow(i);
    if (row->Interactive == nullptr && row->Link == nullptr && k >= 0) {
      row->Interactive = InteractiveItems[static_cast<std::size_t>(k)].get();
      row->Link = k < links ? LinkItems[static_cast<std::size_t>(k)].get() : nullptr;
      --k;
    }
    // Swaps rather than erases, so entries stay owned and the pointers in the rows stay valid.
    // When the first of three rows was deleted, the list e0, e1, e2 becomes e1, e0, e2 and then
    // e1, e2, e0. The leftover thus ends up at the tail, where the trimming afterwards removes it;
    // trimming first would drop e2.
    const auto swapInto = [i](auto& list, const auto* item) {
      for (std::size_t j = 0; j < list.size(); ++j) {
        if (list[j].get() == item && static_cast<int>(j) != i && i < static_cast<int>(list.size())) {
          std::swap(list[j], list[static_cast<std::size_t>(i)]);
          return;
        }
      }
    };
    swapInto(InteractiveItems, row->Interactive);
    swapInto(LinkItems, row->Link);
  }
  while (static_cast<int>(InteractiveItems.size()) > n) InteractiveItems.pop_back();
  while (static_cast<int>(LinkItems.size()) > n) LinkItems.pop_back();
}

// TSelectorService

TSelectorService::TSelectorService(TPropertyService* APropertyService)
    : TBaseService(APropertyService->DataDaoFacade()) {}

// Leaves FLastMouseOnItem alone, because a Shift click clears the selection first and then still
// needs the anchor.
void TSelectorService::ClearSelected() {
  FSelectedCells.clear();
  FSelectedRows.clear();
  FSelectedCols.clear();
  FMultiSelectedCells.clear();
  FMultiSelectedRows.clear();
  FMultiSelectedCols.clear();
  FRangeSelectedCells.clear();
  FRangeSelectedRows.clear();
  FRangeSelectedCols.clear();
}

// Derives the selected cells, rows and columns from the two sources: single picks (multi) and
// ranges. It has to run after those source lists change, since other methods read the derived
// lists.
void TSelectorService::RebuildSelection() {
  FSelectedCells.clear();
  FSelectedRows.clear();
  FSelectedCols.clear();
  QList<TCellWrapper*> cells;
  for (TRowData* row : FMultiSelectedRows) {
    FDataDaoFacade->GetRowCells(cells, row->FItemIndex);
    for (TCellWrapper* cell : cells) {
      // A picked row takes over its separately picked cells. Otherwise they would stay selected
      // after the row is toggled off, and would be given a rectangle of their own on top of the
      // row's. Columns do the same below.
      FMultiSelectedCells.removeAll(cell);
      AppendTableItemOnce(FSelectedCells, cell);
    }
    AppendTableItemOnce(FSelectedRows, row);
  }
  for (TRowData* row : FRangeSelectedRows) {
    FDataDaoFacade->GetRowCells(cells, row->FItemIndex);
    for (TCellWrapper* cell : cells) AppendTableItemOnce(FSelectedCells, cell);
    AppendTableItemOnce(FSelectedRows, row);
  }
  for (TColData* col : FMultiSelectedCols) {
    FDataDaoFacade->GetColCells(cells, col->FItemIndex);
    for (TCellWrapper* cell : cells) {
      FMultiSelectedCells.removeAll(cell);
      AppendTableItemOnce(FSelectedCells, cell);
    }
    AppendTableItemOnce(FSelectedCols, col);
  }
  for (TColData* col : FRangeSelectedCols) {
    FDataDaoFacade->GetColCells(cells, col->FItemIndex);
    for (TCellWrapper* cell : cells) AppendTableItemOnce(FSelectedCells, cell);
    AppendTableItemOnce(FSelectedCols, col);
  }
  // Single picks are added last, so a newly picked cell that was not selected by other means ends
  // the list, the position CheckVariantProperty reads from a list it is given.
  for (TCellWrapper* cell : FRangeSelectedCells) AppendTableItemOnce(FSelectedCells, cell);
  for (TCellWrapper* cell : FMultiSelectedCells) AppendTableItemOnce(FSelectedCells, cell);
}

// Selects the cells as a range and not as single picks, so they are shown as one joined rectangle.
// The anchor for a later Shift click is kept.
void TSelectorService::SelectAll() {
  ClearSelected();
  FDataDaoFacade->GetTableCells(FRangeSelectedCells);
  RebuildSelection();
}

// The range spanned by both cells, widened where a merged cell sticks out of it. From row 0 to row
// 2 in column 0, a merged cell on row 1 that covers columns 0 and 1 widens the result to columns 0
// to 1. Neither cell may be null.
QRect TSelectorService::GetCoverRange(TCellWrapper* A, TCellWrapper* B) const {
  const QRect spanned = TTableHelper::ComboRange(A->GetIndexBounds(), B->GetIndexBounds());
  QList<TCellWrapper*> cells;
  FDataDaoFacade->GetCellsByIndexBounds(spanned, cells);
  return cells.isEmpty() ? spanned : FDataDaoFacade->GetCellsIndexBounds(cells, false);
}

// Turns a range into single picks, so that Ctrl can take one cell out of it. The row and column
// versions below serve the same purpose.
void TSelectorService::MoveRangeCellsToMulti() {
  for (TCellWrapper* cell : FRangeSelectedCells) AppendTableItemOnce(FMultiSelectedCells, cell);
  FRangeSelectedCells.clear();
}

void TSelectorService::MoveRangeRowsToMulti() {
  for (TRowData* row : FRangeSelectedRows) AppendTableItemOnce(FMultiSelectedRows, row);
  FRangeSelectedRows.clear();
}

void TSelectorService::MoveRangeColsToMulti() {
  for (TColData* col : FRangeSelectedCols) AppendTableItemOnce(FMultiSelectedCols, col);
  FRangeSelectedCols.clear();
}

// Returns whether the selection was rebuilt; a null cell, or a Ctrl click refused because of a
// picked line, gives false and changes nothing.
bool TSelectorService::SelectCell(TCellWrapper* ACell, THotKey HotKey) {
  if (ACell == nullptr) return false;
  switch (HotKey) {
    case THotKey::tsmNormal:
      ClearSelected();
      FLastMouseOnItem = ACell;
      FMultiSelectedCells.append(ACell);
      break;
    case THotKey::tsmCtrl: {
      const QRect b = ACell->GetIndexBounds();
      // A cell inside a row or column picked as a whole cannot be toggled by itself, as the line
      // would select it again on the rebuild. The cell's top-left slot is what is looked up.
      if (FMultiSelectedRows.contains(FDataDaoFacade->GetRowData(b.top())) ||
          FMultiSelectedCols.contains(FDataDaoFacade->GetColData(b.left()))) {
        return false;
      }
      // With a range of A, B and C, a Ctrl click on B first makes all three single picks and then
      // removes B, leaving A and C.
      if (FRangeSelectedCells.contains(ACell)) MoveRangeCellsToMulti();
      if (!FMultiSelectedCells.contains(ACell)) {
        FMultiSelectedCells.append(ACell);
        FLastMouseOnItem = ACell;
      } else {
        FMultiSelectedCells.removeAll(ACell);
        // A cell that was just deselected must not serve as the start of the next Shift range.
        if (FLastMouseOnItem == ACell) FLastMouseOnItem = nullptr;
      }
      break;
    }
    case THotKey::tsmShift: {
      ClearSelected();
      // A header anchor gives no cell range: the cell starts a new one.
      auto* anchor = dynamic_cast<TCellWrapper*>(FLastMouseOnItem);
      if (anchor != nullptr && anchor->GetIsEnable()) {
        // The anchor is not moved here, so repeated Shift clicks stretch or shrink the range from
        // the same starting cell.
        FDataDaoFacade->GetCellsByIndexBounds(GetCoverRange(anchor, ACell), FRangeSelectedCells);
      } else {
        FLastMouseOnItem = ACell;
        FRangeSelectedCells.append(ACell);
      }
      break;
    }
  }
  RebuildSelection();
  return true;
}

bool TSelectorService::SelectCell(float X, float Y, THotKey AHotKey) {
  const TTableData* table = FDataDaoFacade->GetTableData();
  const int row = IndexAtPosition(table->FRowsBottomY, Y);
  const int col = IndexAtPosition(table->FColsRightX, X);
  return SelectCell(FDataDaoFacade->GetCell(row, col), AHotKey);
}

// Follows the cell version, with rows as items. A Shift click needs a valid row as anchor; after a
// click on a cell or a column the cast gives null and the row starts a new range.
void TSelectorService::SelectRow(TRowData* ARow, THotKey HotKey) {
  if (ARow == nullptr) return;
  switch (HotKey) {
    case THotKey::tsmNormal:
      ClearSelected();
      FMultiSelectedRows.append(ARow);
      FLastMouseOnItem = ARow;
      break;
    case THotKey::tsmCtrl:
      if (FRangeSelectedRows.contains(ARow)) MoveRangeRowsToMulti();
      if (!FMultiSelectedRows.contains(ARow)) {
        FMultiSelectedRows.append(ARow);
        FLastMouseOnItem = ARow;
      } else {
        FMultiSelectedRows.removeAll(ARow);
        if (FLastMouseOnItem == ARow) FLastMouseOnItem = nullptr;
      }
      break;
    case THotKey::tsmShift: {
      ClearSelected();
      auto* anchor = dynamic_cast<TRowData*>(FLastMouseOnItem);
      if (anchor != nullptr && !anchor->IsInvalid()) {
        FDataDaoFacade->GetRangeRows(anchor->FItemIndex, ARow->FItemIndex, FRangeSelectedRows);
      } else {
        FLastMouseOnItem = ARow;
        FRangeSelectedRows.append(ARow);
      }
      break;
    }
  }
  RebuildSelection();
}

void TSelectorService::SelectCol(TColData* ACol, THotKey HotKey) {
  if (ACol == nullptr) return;
  switch (HotKey) {
    case THotKey::tsmNormal:
      ClearSelected();
      FMultiSelectedCols.append(ACol);
      FLastMouseOnItem = ACol;
      break;
    case THotKey::tsmCtrl:
      if (FRangeSelectedCols.contains(ACol)) MoveRangeColsToMulti();
      if (!FMultiSelectedCols.contains(ACol)) {
        FMultiSelectedCols.append(ACol);
        FLastMouseOnItem = ACol;
      } else {
        FMultiSelectedCols.removeAll(ACol);
        if (FLastMouseOnItem == ACol) FLastMouseOnItem = nullptr;
      }
      break;
    case THotKey::tsmShift: {
      ClearSelected();
      auto* anchor = dynamic_cast<TColData*>(FLastMouseOnItem);
      if (anchor != nullptr && !anchor->IsInvalid()) {
        FDataDaoFacade->GetRangeCols(anchor->FItemIndex, ACol->FItemIndex, FRangeSelectedCols);
      } else {
        FLastMouseOnItem = ACol;
        FRangeSelectedCols.append(ACol);
      }
      break;
    }
  }
  RebuildSelection();
}

// Binary search in ascending far edges. Returns -1 for an empty list or a position outside 0 to
// the last edge. A position on a shared edge belongs to the earlier line: with edges 20, 50, 90,
// position 50 gives index 1 and 60 gives 2.
int TSelectorService::IndexAtPosition(const QList<float>& AEdges, float v) {
  if (AEdges.isEmpty() || v < 0 || v > AEdges.last()) return -1;
  int lo = 0;
  int hi = static_cast<int>(AEdges.size()) - 1;
  while (true) {
    if (v <= AEdges[lo]) return lo;
    // This test is what ends the loop. The edge at hi is at or beyond v throughout, so once lo and
    // hi are neighbours, either the test above or this one holds. Without it, mid would stay equal
    // to lo and the search would spin.
    if (hi > 0 && AEdges[hi - 1] < v && v <= AEdges[hi]) return hi;
    const int mid = (lo + hi) / 2;
    if (v >= AEdges[mid]) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
}

int TSelectorService::ColIndexAtX(float x) const {
  const TTableData* table = FDataDaoFacade->GetTableData();
  if (table->FColsRightX.isEmpty() || x < 0 || x > table->FColsRightX.last()) return -1;
  // Tries the column reached last and two on either side before searching the whole list, since a
  // drag mostly moves by small steps. The stored index may be out of range after columns went,
  // hence the bounds check. The centre's y is used so that x alone decides.
  if (FLastMouseOnColIndex >= 0) {
    for (int d : {0, -1, 1, -2, 2}) {
      const int i = FLastMouseOnColIndex + d;
      if (i < 0 || i >= table->FColBounds.size()) continue;
      const QRectF& r = table->FColBounds[i];
      if (ContainsTablePoint(r, QPointF(x, r.center().y()))) return i;
    }
  }
  // Also needed for the table's far edge, which the half-open rectangles above leave out but the
  // edge search still counts as the last column.
  return IndexAtPosition(table->FColsRightX, x);
}

int TSelectorService::RowIndexAtY(float y) const {
  const TTableData* table = FDataDaoFacade->GetTableData();
  if (table->FRowsBottomY.isEmpty() || y < 0 || y > table->FRowsBottomY.last()) return -1;
  if (FLastMouseOnRowIndex >= 0) {
    for (int d : {0, -1, 1, -2, 2}) {
      const int i = FLastMouseOnRowIndex + d;
      if (i < 0 || i >= table->FRowBounds.size()) continue;
      const QRectF& r = table->FRowBounds[i];
      if (ContainsTablePoint(r, QPointF(r.center().x(), y))) return i;
    }
  }
  return IndexAtPosition(table->FRowsBottomY, y);
}

// Extends a range while dragging from ACell. X and Y are relative to that cell and may be
// negative: for a cell at (100, 40), the offset (30, -10) is the table point (130, 30), above the
// cell. Returns true when the range was rebuilt.
bool TSelectorService::SelectRangeCellByMove(TCellWrapper* ACell, float X, float Y) {
  if (ACell == nullptr) return false;
  if (FLastMouseOnRowIndex < 0 || FLastMouseOnColIndex < 0) {
    const QRect b = ACell->GetIndexBounds();
    FLastMouseOnRowIndex = b.top();
    FLastMouseOnColIndex = b.left();
  }
  const QPointF p = ACell->GetArea().topLeft() + QPointF(X, Y);
  const QRectF last = FDataDaoFacade->GetTableData()->GetCellArea(FLastMouseOnRowIndex, FLastMouseOnColIndex);
  // While the pointer stays within the same slot the range cannot change, so the rebuild is
  // skipped.
  if (!last.isEmpty() && ContainsTablePoint(last, p)) return false;
  const int col = ColIndexAtX(static_cast<float>(p.x()));
  const int row = RowIndexAtY(static_cast<float>(p.y()));
  // Outside the table the range reached so far is kept.
  if (col < 0 || row < 0) return false;
  ClearSelected();
  FLastMouseOnRowIndex = row;
  FLastMouseOnColIndex = col;
  FDataDaoFacade->GetCellsByIndexBounds(GetCoverRange(ACell, FDataDaoFacade->GetCell(row, col)), FRangeSelectedCells);
  RebuildSelection();
  return true;
}

// Drags over rows from ARow. Here FLastMouseOnItem holds the row reached last, so movement within
// that row returns early. The range itself is measured from ARow, not from that row.
bool TSelectorService::SelectRangeRowByMove(TRowData* ARow, float X, float Y) {
  if (ARow == nullptr) return false;
  if (FLastMouseOnItem == nullptr) FLastMouseOnItem = ARow;
  const QPointF p = ARow->LocalToAbsolute(QPointF(X, Y));
  if (FLastMouseOnItem->Contains(p)) return false;
  TRowData* reached = FDataDaoFacade->GetRowData(RowIndexAtY(static_cast<float>(p.y())));
  // Stored even when it is null: after the pointer left the table, the next move starts again from
  // ARow instead of comparing with an outdated row.
  FLastMouseOnItem = reached;
  if (reached == nullptr) return false;
  ClearSelected();
  FDataDaoFacade->GetRangeRows(ARow->FItemIndex, reached->FItemIndex, FRangeSelectedRows);
  RebuildSelection();
  return true;
}

bool TSelectorService::SelectRangeColByMove(TColData* ACol, float X, float Y) {
  if (ACol == nullptr) return false;
  if (FLastMouseOnItem == nullptr) FLastMouseOnItem = ACol;
  const QPointF p = ACol->LocalToAbsolute(QPointF(X, Y));
  if (FLastMouseOnItem->Contains(p)) return false;
  TColData* reached = FDataDaoFacade->GetColData(ColIndexAtX(static_cast<float>(p.x())));
  FLastMouseOnItem = reached;
  if (reached == nullptr) return false;
  ClearSelected();
  FDataDaoFacade->GetRangeCols(ACol->FItemIndex, reached->FItemIndex, FRangeSelectedCols);
  RebuildSelection();
  return true;
}

// Moves the selection from a single cell to its neighbour. With none or several cells selected, or
// no other cell in that direction, the selection stays and the result is false.
bool TSelectorService::SwitchSelect(TPosDirection Direction, bool IsAotoWrap) {
  TCellWrapper* cell = GetSelOneCell();
  if (cell == nullptr) return false;
  TCellWrapper* next = FDataDaoFacade->GetNeighborCellData(cell, Direction, IsAotoWrap);
  if (next == nullptr || next == cell) return false;
  ClearSelected();
  FMultiSelectedCells.append(next);
  RebuildSelection();
  return true;
}

// Looks at picks and ranges of cells, not at the derived list. Otherwise picking every column by
// its header would make every row count as selected too.
bool TSelectorService::IsCellPicked(const TCellWrapper* ACell) const {
  return FMultiSelectedCells.contains(ACell) || FRangeSelectedCells.contains(ACell);
}

bool TSelectorService::IsRowFullySelected(int ARowIndex) const {
  QList<TCellWrapper*> cells;
  FDataDaoFacade->GetRowCells(cells, ARowIndex);
  // The check for an empty list is needed because all_of is true for no elements, which would
  // report a row without cells as selected.
  return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [this](auto* c) { return IsCellPicked(c); });
}

bool TSelectorService::IsColFullySelected(int AColIndex) const {
  QList<TCellWrapper*> cells;
  FDataDaoFacade->GetColCells(cells, AColIndex);
  return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [this](auto* c) { return IsCellPicked(c); });
}

// Gives the rows selected as a whole, without duplicates but not sorted: rows picked in the order
// 3, 1 together with all the cells of row 0 give 3, 1, 0. Negative indexes are left out.
void TSelectorService::SelectedRowIndexes(QList<int>& AIndexes) const {
  AIndexes.clear();
  const auto add = [&AIndexes](int i) {
    if (i >= 0 && !AIndexes.contains(i)) AIndexes.append(i);
  };
  for (const TRowData* row : FMultiSelectedRows) add(row->FItemIndex);
  for (const TRowData* row : FRangeSelectedRows) add(row->FItemIndex);
  for (int r = 0; r < FDataDaoFacade->TableGrid()->RowCount(); ++r) {
    if (IsRowFullySelected(r)) add(r);
  }
}

void TSelectorService::SelectedColIndexes(QList<int>& AIndexes) const {
  AIndexes.clear();
  const auto add = [&AIndexes](int i) {
    if (i >= 0 && !AIndexes.contains(i)) AIndexes.append(i);
  };
  for (const TColData* col : FMultiSelectedCols) add(col->FItemIndex);
  for (const TColData* col : FRangeSelectedCols) add(col->FItemIndex);
  for (int c = 0; c < FDataDaoFacade->TableGrid()->ColCount(); ++c) {
    if (IsColFullySelected(c)) add(c);
  }
}

// Gives the rows the selection touches, where SelectedRowIndexes wants them covered in full. A
// selected column crosses the whole table, so it yields all rows at once. A merged cell on rows 1
// to 3 adds 1, 2 and 3.
void TSelectorService::GetRowIndexesByCells(QList<int>& AIndexes) const {
  AIndexes.clear();
  const auto add = [&AIndexes](int i) {
    if (i >= 0 && !AIndexes.contains(i)) AIndexes.append(i);
  };
  if (!FMultiSelectedCols.isEmpty() || !FRangeSelectedCols.isEmpty()) {
    for (int r = 0; r < FDataDaoFacade->TableGrid()->RowCount(); ++r) add(r);
    return;
  }
  for (const TRowData* row : FMultiSelectedRows) add(row->FItemIndex);
  for (const TRowData* row : FRangeSelectedRows) add(row->FItemIndex);
  for (const auto* list : {&FMultiSelectedCells, &FRangeSelectedCells}) {
    for (const TCellWrapper* cell : *list) {
      if (!cell->GetIsEnable()) continue;
      const QRect b = cell->GetIndexBounds();
      for (int r = b.top(); r <= b.bottom(); ++r) add(r);
    }
  }
}

void TSelectorService::GetColIndexesByCells(QList<int>& AIndexes) const {
  AIndexes.clear();
  const auto add = [&AIndexes](int i) {
    if (i >= 0 && !AIndexes.contains(i)) AIndexes.append(i);
  };
  if (!FMultiSelectedRows.isEmpty() || !FRangeSelectedRows.isEmpty()) {
    for (int c = 0; c < FDataDaoFacade->TableGrid()->ColCount(); ++c) add(c);
    return;
  }
  for (const TColData* col : FMultiSelectedCols) add(col->FItemIndex);
  for (const TColData* col : FRangeSelectedCols) add(col->FItemIndex);
  for (const auto* list : {&FMultiSelectedCells, &FRangeSelectedCells}) {
    for (const TCellWrapper* cell : *list) {
      if (!cell->GetIsEnable()) continue;
      const QRect b = cell->GetIndexBounds();
      for (int c = b.left(); c <= b.right(); ++c) add(c);
    }
  }
}

// Works on the derived list, so selecting all rows by their headers counts as well. The set avoids
// a linear search per cell. A table without cells gives true.
bool TSelectorService::IsSelectedAll() const {
  QList<TCellWrapper*> cells;
  FDataDaoFacade->GetTableCells(cells);
  const QSet<const TCellWrapper*> selected(FSelectedCells.cbegin(), FSelectedCells.cend());
  return std::all_of(cells.begin(), cells.end(), [&selected](const TCellWrapper* c) { return selected.contains(c); });
}

bool TSelectorService::IsCanComboCells() const { return FDataDaoFacade->IsCanCombo(FSelectedCells); }

// Appends to the caller's list without clearing it. Cells taken over by a picked row or column are
// no longer among the single picks and add no rectangle of their own.
void TSelectorService::SelectedMuitRects(QList<QRectF>& Rects) const {
  for (const TCellWrapper* cell : FMultiSelectedCells) Rects.append(cell->GetArea());
  for (const TRowData* row : FMultiSelectedRows) Rects.append(row->FAreaBound);
  for (const TColData* col : FMultiSelectedCols) Rects.append(col->FAreaBound);
}

// Joins the range into one rectangle. Cells are tried first, then rows, then columns, moving on
// while the result is empty. Starting from a null rectangle works because united() then returns
// the other one.
QRectF TSelectorService::SelectedRangeRect() const {
  QRectF r;
  for (const TCellWrapper* cell : FRangeSelectedCells) {
    if (cell->GetIsEnable()) r = r.united(cell->GetArea());
  }
  if (r.isEmpty()) {
    for (const TRowData* row : FRangeSelectedRows) r = r.united(row->FAreaBound);
  }
  if (r.isEmpty()) {
    for (const TColData* col : FRangeSelectedCols) r = r.united(col->FAreaBound);
  }
  return r;
}

// Returns null both for no usable cell and for more than one. Disabled cells are not counted.
TCellWrapper* TSelectorService::GetSelOneCell() const {
  TCellWrapper* one = nullptr;
  for (TCellWrapper* cell : FSelectedCells) {
    if (!cell->GetIsEnable()) continue;
    if (one != nullptr) return nullptr;
    one = cell;
  }
  return one;
}

// Finds room for the editor by taking in neighbours. With word wrap it grows downwards and
// ATextHeight is a height; without it, it grows to the right and the same argument is compared
// with the width.
QRectF TSelectorService::GetExtendEditingRect(TCellWrapper* AEditingCell, float ATextHeight) const {
  if (AEditingCell == nullptr) return {};
  QRectF rect = AEditingCell->GetArea();
  const bool wrap = AEditingCell->GetTextWordWrap();
  const TPosDirection dir = wrap ? TPosDirection::DtDown : TPosDirection::DtRight;
  TCellWrapper* current = AEditingCell;
  const auto size = [wrap](const QRectF& r) { return wrap ? r.height() : r.width(); };
  // Without a further neighbour the rectangle doubles: a cell 30 high that needs 100 takes in one
  // of 40 below to reach 70, then becomes 140. The test for a size above 0 matters, as doubling
  // zero would loop forever.
  while (size(rect) < ATextHeight && size(rect) > 0) {
    TCellWrapper* next = FDataDaoFacade->GetNeighborCellData(current, dir, false);
    if (next == nullptr || next == current) {
      if (wrap) {
        rect.setHeight(rect.height() * 2);
      } else {
        rect.setWidth(rect.width() * 2);
      }
      continue;
    }
    rect = rect.united(next->GetArea());
    current = next;
  }
  return rect;
}

// Reads the cells, so they must still exist. For cells that are being freed use ForgetCells, which
// goes by address.
void TSelectorService::FilterInvalidCell() {
  const auto dead = [](const TCellWrapper* c) { return !c->GetIsEnable(); };
  FSelectedCells.removeIf(dead);
  FMultiSelectedCells.removeIf(dead);
  FRangeSelectedCells.removeIf(dead);
}

// The row and column lists are left as they are, because they hold no cells. If the anchor was a
// dropped cell it is cleared, so the next Shift click starts a new range.
void TSelectorService::ForgetCells(const TDroppedCells& ACells) {
  const auto gone = [&ACells](const TCellWrapper* cell) { return ACells.contains(cell); };
  FSelectedCells.removeIf(gone);
  FMultiSelectedCells.removeIf(gone);
  FRangeSelectedCells.removeIf(gone);
  // Compared, not read: after a read from XML the anchor may be a row of the grid that went.
  if (FLastMouseOnItem == nullptr) return;
  for (const TCellWrapper* cell : ACells) {
    if (static_cast<const TBaseData*>(cell) == FLastMouseOnItem) FLastMouseOnItem = nullptr;
  }
}

void TSelectorService::GetSelectedCells(QList<TCellWrapper*>& ACells) const { ACells = FSelectedCells; }

// TEditService

TEditService::TEditService() = default;
TEditService::~TEditService() = default;

// Points the shared edit service at one table's services, which it borrows. Cells copied earlier
// are kept, so they can be pasted after another table has been bound.
void TEditService::Bind(TSelectorService* ASelectorService, TDataDaoFacade* ADataDaoFacade,
                        TCommandService* ACommandService) {
  FSelectorService = ASelectorService;
  FDataDaoFacade = ADataDaoFacade;
  FCommandService = ACommandService;
}

void TEditService::Unbind(const TDataDaoFacade* ADataDaoFacade) {
  // A table that goes away must not cut off another one that was bound in the meantime.
  if (ADataDaoFacade != FDataDaoFacade) return;
  FSelectorService = nullptr;
  FDataDaoFacade = nullptr;
  FCommandService = nullptr;
}

// Copies the selection into a grid as large as its bounds. Slots that were not selected stay null,
// and a merged cell puts the same pointer in each slot it covers. FCellDatas owns the copies; the
// grid merely points to them, and the pointers hold while the vector grows.
void TEditService::CaptureSelection() {
  const QList<TCellWrapper*>& cells = FSelectorService->SelectedCells();
  const QRect B = FDataDaoFacade->GetCellsIndexBounds(cells, false);
  FCopyStructure.clear();
  FCellDatas.clear();
  FComboRanges.clear();
  for (int r = 0; r < TableRowSpan(B); ++r) FCopyStructure.append(QList<TCellData*>(TableColSpan(B), nullptr));
  for (const TCellWrapper* cell : cells) {
    if (!cell->GetIsEnable()) continue;
    // Stored relative to the selection's corner, so the block can be placed elsewhere: with bounds
    // starting at row 2, column 1, a cell on rows 2 to 3 and columns 1 to 2 becomes rows 0 to 1,
    // columns 0 to 1.
    const QRect R = cell->GetIndexBounds().translated(-B.left(), -B.top());
    FCellDatas.push_back(cell->CopyCellData());
    TCellData* copy = FCellDatas.back().get();
    for (int r = R.top(); r <= R.bottom(); ++r) {
      for (int c = R.left(); c <= R.right(); ++c) FCopyStructure[r][c] = copy;
    }
    if (!IsOneSlot(R)) FComboRanges.append(R);
  }
}

QString TEditService::BuildCopyText() const {
  // One field per position, so the text keeps its columns in other programs;
  // a merged cell's text stands at its last position.
  QStringList lines;
  for (int r = 0; r < FCopyStructure.size(); ++r) {
    const QList<TCellData*>& row = FCopyStructure[r];
    QStringList fields;
    for (int c = 0; c < row.size(); ++c) {
      const TCellData* entry = row[c];
      // Equal pointers mean the same merged cell, so the text is written where neither the slot
      // below nor the one to the right belongs to it. For a merge of 2 by 2 that is the second
      // field of the second line.
      const bool belowSame = r + 1 < FCopyStructure.size() && FCopyStructure[r + 1][c] == entry;
      const bool rightSame = c + 1 < row.size() && row[c + 1] == entry;
      fields.append(entry != nullptr && !belowSame && !rightSame ? entry->Text() : QString());
    }
    lines.append(fields.join(QLatin1Char('\t')));
  }
  return lines.join(QStringLiteral("\r\n"));
}

// Keeps the text it put on the clipboard, by which a later paste recognises its own copy. The
// result is false even after a copy; the table itself is not changed.
bool TEditService::CopySelCellsContent() {
  if (!IsBound()) return false;
  CaptureSelection();
  FCopyText = BuildCopyText();
  SetClipboardText(FCopyText);
  return false;
}

// How many lines a paste covers: as many whole repeats as fit, but at least one full source. A
// target of 7 and a source of 3 give 6; a target of 2 and a source of 3 give 3, reaching past the
// selection. ASource must not be zero.
int TEditService::FitCount(int ATarget, int ASource) {
  return ASource < ATarget ? (ATarget / ASource) * ASource : ASource;
}

bool TEditService::PasteSelCellsContent() {
  // Nothing selected gives no place to paste to (the bounds would name the first slot).
  if (!IsBound() || FSelectorService->SelectedCells().isEmpty()) return false;
  const QRect T = FDataDaoFacade->GetCellsIndexBounds(FSelectorService->SelectedCells(), false);
  const QString text = GetClipboardText();
  // Unchanged clipboard text means the captured cells can be used, which also carry the merged
  // ranges. Other text is pasted as plain fields.
  return text != FCopyText ? PasteText(text, T) : PasteCopiedCells(T);
}

bool TEditService::PasteCopiedCells(const QRect& T) {
  if (FCopyStructure.isEmpty() || FCopyStructure.first().isEmpty()) return false;
  const int n = static_cast<int>(FCopyStructure.size());
  const int m = static_cast<int>(FCopyStructure.first().size());
  // A single copied cell fills all selected cells, whatever their shape, and needs no merging.
  if (n == 1 && m == 1 && FCopyStructure[0][0] != nullptr) {
    const QList<TCellWrapper*>& selected = FSelectorService->SelectedCells();
    for (TCellWrapper* cell : selected) cell->PasteTextFrom(FCopyStructure[0][0]);
    return !selected.isEmpty();
  }
  const int rows = FitCount(TableRowSpan(T), n);
  const int cols = FitCount(TableColSpan(T), m);
  TComboCellCommand* combo = FCommandService->ComboCellCommand();
  // Between here and EndTransation there is no early return, so the pair stays matched; a failed
  // merge leaves the loops through the flag instead.
  combo->BeginTransation();
  bool merged = true;
  // Merges come before the text, once for every repeat of the block. With 5 selected rows and 2
  // copied ones, rows is 4 and the blocks start at offsets 0 and 2. If one merge fails, no text is
  // pasted.
  for (int r0 = T.top(); merged && r0 + n <= T.top() + rows; r0 += n) {
    for (int c0 = T.left(); merged && c0 + m <= T.left() + cols; c0 += m) {
      for (const QRect& range : FComboRanges) {
        QList<TCellWrapper*> cells;
        FDataDaoFacade->GetCellsByIndexBounds(range.translated(c0, r0), cells);
        // The range already lies in a single cell, so there is nothing to merge.
        if (cells.size() == 1) continue;
        combo->MultiCellList = cells;
        // The texts are written afterwards from the copy, so the merge need not join them.
        combo->IsComboText = false;
        if (!combo->Execute()) {
          merged = false;
          break;
        }
      }
    }
  }
  bool pasted = false;
  if (merged) {
    for (int r = T.top(); r < T.top() + rows; ++r) {
      for (int c = T.left(); c < T.left() + cols; ++c) {
        // The remainder repeats the copied block: with the target starting at row 2 and 2 copied
        // rows, row 5 takes copied row (5 - 2) % 2 = 1. Slots that were not part of the copy leave
        // the target cell untouched, and slots without a cell are passed over.
        const TCellData* entry = FCopyStructure[(r - T.top()) % n][(c - T.left()) % m];
        TCellWrapper* cell = FDataDaoFacade->GetCell(r, c);
        if (entry == nullptr || cell == nullptr) continue;
        cell->PasteTextFrom(entry);
        pasted = true;
      }
    }
  }
  combo->EndTransation();
  return pasted;
}

bool TEditService::PasteText(const QString& AText, const QRect& T) {
  // Cuts blanks, tabs and line breaks from the end. Other programs often close the text with a
  // line break, which would otherwise count as one more, empty line.
  QString text = AText;
  while (!text.isEmpty() && text.back().unicode() < 33) text.chop(1);
  if (text.isEmpty()) return false;
  // Lines end with CRLF, LF or CR: text from other programs uses any of them.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
  QList<QStringList> lines;
  qsizetype F = 0;
  // The pattern tries CRLF before its single characters, so a CRLF counts as one break and gives
  // no blank line in between.
  for (const QString& line : text.split(lineBreak)) {
    lines.append(line.split(QLatin1Char('\t')));
    F = std::max(F, lines.last().size());
  }
  if (lines.isEmpty() || F == 0) return false;
  const int n = static_cast<int>(lines.size());
  const int m = static_cast<int>(lines.first().size());
  const int rows = FitCount(TableRowSpan(T), n);
  const int cols = FitCount(TableColSpan(T), m);
  // Fills from the last slot to the first and wraps around in the source to repeat it. If the
  // first line is the widest, cols is a multiple of the field count, so fi is back at the last
  // field when a new row starts.
  int li = n - 1;
  qsizetype fi = F - 1;
  bool pasted = false;
  for (int r = T.top() + rows - 1; r >= T.top(); --r) {
    for (int c = T.left() + cols - 1; c >= T.left(); --c) {
      if (TCellWrapper* cell = FDataDaoFacade->GetCell(r, c)) {
        const QStringList& fields = lines[li];
        // A line with fewer fields than the widest empties the cells it has no field for. Slots
        // without a cell are skipped, so pasting does not add rows or columns.
        cell->SetText(fi < fields.size() ? fields[fi].trimmed() : QString());
        pasted = true;
      }
      if (--fi < 0) fi = F - 1;
    }
    if (--li < 0) li = n - 1;
  }
  return pasted;
}

// Enter moves down like the Down key. Keys not listed, among them Right and Tab, move right, and
// Tab alone asks the neighbour lookup to wrap.
bool TEditService::SwitchSelect(int Key) {
  if (!IsBound()) return false;
  TPosDirection dir = TPosDirection::DtRight;
  switch (Key) {
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter: dir = TPosDirection::DtDown; break;
    case Qt::Key_Up: dir = TPosDirection::DtUp; break;
    case Qt::Key_Left: dir = TPosDirection::DtLeft; break;
    default: break;
  }
  return FSelectorService->SwitchSelect(dir, Key == Qt::Key_Tab);
}

namespace {
std::unique_ptr<TEditService>& TableEditServiceSlot() {
  static std::unique_ptr<TEditService> service;
  return service;
}
}  // namespace

// Creates the service on first use, unbound and with nothing copied. A reference obtained here
// ends with ResetEditService, so fetch it again instead of storing it.
TEditService& GetEditService() {
  auto& slot = TableEditServiceSlot();
  if (!slot) slot = std::make_unique<TEditService>();
  return *slot;
}

// Also discards the copied cells and the remembered clipboard text.
void ResetEditService() { TableEditServiceSlot().reset(); }

// TCommandService

TCommandService::TCommandService(TPropertyService* APropertyService, ITable* ATable)
    : TBaseService(APropertyService->DataDaoFacade()), FTable(ATable) {
  TDataDaoFacade* f = FDataDaoFacade;
  // Row heights and column widths share one command class, told apart by IsAdjustRow. The commands
  // are built once and reused, so values from an earlier run remain until a caller overwrites
  // them.
  FChangeRowHeightCommand = std::make_unique<TBatchAdjustGridCommand>(f, ATable);
  FChangeRowHeightCommand->IsAdjustRow = true;
  FChangeColWidthCommand = std::make_unique<TBatchAdjustGridCommand>(f, ATable);
  FAdjustColWidthCommand = std::make_unique<TAdjustBetweenColCommand>(f, ATable);
  FAdjustRowHeightCommand = std::make_unique<TAdjustByTextComamnd>(f, ATable);
  FRecoveryAutoHeightCommand = std::make_unique<TRecoveryAutoHeightCommand>(f, ATable);
  FChangeTableWidthCommand = std::make_unique<TChangeTableWidthCommand>(f, ATable);
  FChangeTableHeightCommand = std::make_unique<TChangeTableHeightCommand>(f, ATable);
  FInsertRowCommand = std::make_unique<TInsertRowCommand>(f, ATable);
  FInsertColCommand = std::make_unique<TInsertColCommand>(f, ATable);
  FDeleteRowCommand = std::make_unique<TDeleteRowCommand>(f, ATable);
  FDeleteColCommand = std::make_unique<TDeleteColCommand>(f, ATable);
  FComboCellCommand = std::make_unique<TComboCellCommand>(f, ATable);
  FSplitCellCommand = std::make_unique<TSplitCellCommand>(f, ATable);
  FSetTableCommonPropCommand = std::make_unique<TSetTablePropCommand>(f, ATable);
  FSetRowCommonPropCommand = std::make_unique<TSetRowPropCommand>(f, ATable);
  FSetColCommonPropCommand = std::make_unique<TSetColPropCommand>(f, ATable);
  FSetCellCommonPropCommand = std::make_unique<TSetCellPropCommand>(f, ATable);
  FInitFromXmlCommand = std::make_unique<TInitFromXmlCommand>(f, ATable);
  FSaveToXmlCommand = std::make_unique<TSaveToXmlCommand>(f, ATable);
}

// Destroying the owned commands needs their complete classes, which table_commands.h supplies
// here.
TCommandService::~TCommandService() = default;

}  // namespace tavlo
