/*
 * Reads and edits a table through a facade that owns the grid of lines and the map of cells, and
 * through commands that work on both. A structural command changes the grid, has it laid out,
 * brings the cell map in step and then releases the retired cells; that order matters, as the map
 * reads the grid's new size. Size commands change line values and recalculate, while property
 * commands store a value at one level and switch off the flags of the levels below. Execute tells
 * by its result whether the command took effect, and views are told only then.
 */
#include "components/data/table/table_commands.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "components/base/table_interfaces.h"
#include "components/data/table/matrix_cells_map.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_utils.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

// Sizes are whole numbers; NaN and sizes below the least a line may have are refused.
bool IsUsableTableSize(float value) { return !std::isnan(value) && value >= 20; }

// Asks for the first child again on each turn, because a removed node can't be used to step on.
// The null node at the end counts as false.
void RemoveTableChildren(pugi::xml_node node, const char* name) {
  while (pugi::xml_node child = node.child(name)) node.remove_child(child);
}

}  // namespace

// TDataDaoFacade

TDataDaoFacade::TDataDaoFacade()
    : FTableGrid(std::make_unique<TTableGrid>()),
      FMatrixCellsMap(std::make_unique<TMatrixCellsMap>(FTableGrid.get())) {}

TDataDaoFacade::~TDataDaoFacade() {
  // The map goes with its grid; its retired cells hold no freed rows.
  FMatrixCellsMap.reset();
  FTableGrid.reset();
}

TTableData* TDataDaoFacade::GetTableData() const { return FTableGrid->TableData(); }
TRowData* TDataDaoFacade::GetRowData(int AIndex) const { return FTableGrid->GetRow(AIndex); }
TColData* TDataDaoFacade::GetColData(int AIndex) const { return FTableGrid->GetCol(AIndex); }
TCellWrapper* TDataDaoFacade::GetCell(int ARowIndex, int AColIndex) const {
  return FMatrixCellsMap->GetCell(ARowIndex, AColIndex);
}

// Takes the two indexes in either order and adds to the list without clearing it. If either end
// lies outside the grid nothing is added: the range isn't clipped.
void TDataDaoFacade::GetRangeRows(int AFirstIndex, int ASecondIndex, QList<TRowData*>& ARowList) const {
  const int lo = std::min(AFirstIndex, ASecondIndex);
  const int hi = std::max(AFirstIndex, ASecondIndex);
  if (lo < 0 || hi >= FTableGrid->RowCount()) return;
  for (int i = lo; i <= hi; ++i) {
    if (!ARowList.contains(FTableGrid->GetRow(i))) ARowList.append(FTableGrid->GetRow(i));
  }
}

// Works as GetRangeRows does, with the same all or nothing check.
void TDataDaoFacade::GetRangeCols(int AFirstIndex, int ASecondIndex, QList<TColData*>& AColList) const {
  const int lo = std::min(AFirstIndex, ASecondIndex);
  const int hi = std::max(AFirstIndex, ASecondIndex);
  if (lo < 0 || hi >= FTableGrid->ColCount()) return;
  for (int i = lo; i <= hi; ++i) {
    if (!AColList.contains(FTableGrid->GetCol(i))) AColList.append(FTableGrid->GetCol(i));
  }
}

void TDataDaoFacade::GetRowCells(QList<TCellWrapper*>& RowCells, int RowIndex) const {
  RowCells.clear();
  if (RowIndex < 0 || RowIndex >= FTableGrid->RowCount()) return;
  for (int c = 0; c < FTableGrid->ColCount(); ++c) {
    TCellWrapper* cell = GetCell(RowIndex, c);
    // A cell over several columns repeats in neighbouring slots, so comparing with the last entry
    // settles most repeats before the list is searched.
    if (cell != nullptr && (RowCells.isEmpty() || RowCells.last() != cell) && !RowCells.contains(cell)) {
      RowCells.append(cell);
    }
  }
}

// Lists the cells from top to bottom, each once, as GetRowCells does from left to right.
void TDataDaoFacade::GetColCells(QList<TCellWrapper*>& ColCells, int ColIndex) const {
  ColCells.clear();
  if (ColIndex < 0 || ColIndex >= FTableGrid->ColCount()) return;
  for (int r = 0; r < FTableGrid->RowCount(); ++r) {
    TCellWrapper* cell = GetCell(r, ColIndex);
    if (cell != nullptr && (ColCells.isEmpty() || ColCells.last() != cell) && !ColCells.contains(cell)) {
      ColCells.append(cell);
    }
  }
}

// Lists each cell once, in row order of the first slot where it is met.
void TDataDaoFacade::GetTableCells(QList<TCellWrapper*>& TableCells) const {
  TableCells.clear();
  // A cell is marked at its place in the map's list; one found elsewhere
  // (none between commands) goes into a set instead.
  const auto& current = FMatrixCellsMap->CurrentCells();
  std::vector<bool> listed(current.size());
  QSet<const TCellWrapper*> seen;
  TableCells.reserve(static_cast<qsizetype>(current.size()));
  for (int r = 0; r < FTableGrid->RowCount(); ++r) {
    for (int c = 0; c < FTableGrid->ColCount(); ++c) {
      TCellWrapper* cell = GetCell(r, c);
      if (cell == nullptr) continue;
      const std::size_t at = cell->FMapIndex;
      // The index counts only if the list holds this very cell there; otherwise a mark could hide
      // another cell.
      if (at < current.size() && current[at].get() == cell) {
        if (listed[at]) continue;
        listed[at] = true;
      } else if (seen.contains(cell)) {
        continue;
      } else {
        seen.insert(cell);
      }
      TableCells.append(cell);
    }
  }
}

// Gives an empty list if the rectangle leaves the grid. With left past right, the inner loop
// doesn't run and the list stays empty too.
void TDataDaoFacade::GetCellsByIndexBounds(const QRect& AIndexBounds, QList<TCellWrapper*>& ACellList) const {
  ACellList.clear();
  const QRect& b = AIndexBounds;
  if (b.top() < 0 || b.left() < 0 || b.top() > b.bottom() || b.bottom() >= FTableGrid->RowCount() ||
      b.right() >= FTableGrid->ColCount()) {
    return;
  }
  for (int r = b.top(); r <= b.bottom(); ++r) {
    for (int c = b.left(); c <= b.right(); ++c) {
      TCellWrapper* cell = GetCell(r, c);
      if (cell != nullptr && !ACellList.contains(cell)) ACellList.append(cell);
    }
  }
}

// Grows a box over the cells and, with IsFilled, compares its slots with those the cells cover.
// Cells of two slots and one slot in a box of two by two give 3 against 4, so there is a gap. The
// answer is then the single slot (0, 0), which TComboCellCommand turns away as too small.
QRect TDataDaoFacade::GetCellsIndexBounds(const QList<TCellWrapper*>& ACells, bool IsFilled) const {
  if (ACells.isEmpty()) return IndexRect(0, 0, 0, 0);
  QRect result = ACells.first()->GetIndexBounds();
  qint64 n = 0;
  for (const TCellWrapper* cell : ACells) {
    const QRect b = cell->GetIndexBounds();
    result = TTableHelper::ComboRange(result, b);
    n += SlotCount(b);
  }
  if (IsFilled && n != SlotCount(result)) return IndexRect(0, 0, 0, 0);
  return result;
}

// Uses the same count as GetCellsIndexBounds. The list must name each cell once, since a repeat is
// counted twice.
bool TDataDaoFacade::IsCanCombo(const QList<TCellWrapper*>& ACells) const {
  if (ACells.size() < 2) return false;
  QRect result = ACells.first()->GetIndexBounds();
  qint64 n = 0;
  for (const TCellWrapper* cell : ACells) {
    const QRect b = cell->GetIndexBounds();
    result = TTableHelper::ComboRange(result, b);
    n += SlotCount(b);
  }
  return n == SlotCount(result);
}

// At the table's edge the cell itself is returned, so the caller stays where it is instead of
// getting null.
TCellWrapper* TDataDaoFacade::GetNeighborCellData(TCellWrapper* ACell, TPosDirection Direction, bool IsAutoWrap) const {
  if (ACell == nullptr) return nullptr;
  const QRect b = ACell->GetIndexBounds();
  switch (Direction) {
    case TPosDirection::DtLeft: return b.left() == 0 ? ACell : GetCell(b.top(), b.left() - 1);
    case TPosDirection::DtRight:
      if (b.right() + 1 < FTableGrid->ColCount()) return GetCell(b.top(), b.right() + 1);
      // Wrapping goes below the whole cell: one in the last column over rows 1 and 2 leads to row
      // 3, column 0.
      if (IsAutoWrap && b.bottom() + 1 < FTableGrid->RowCount()) return GetCell(b.bottom() + 1, 0);
      return ACell;
    case TPosDirection::DtUp: return b.top() == 0 ? ACell : GetCell(b.top() - 1, b.left());
    case TPosDirection::DtDown:
      return b.bottom() + 1 >= FTableGrid->RowCount() ? ACell : GetCell(b.bottom() + 1, b.left());
  }
  // Reached only by a value that is none of the four directions.
  throw Exception(QStringLiteral("Undefined direction."));
}

// Puts one tab between slots, also from one row to the next, so the text doesn't show where rows
// end. A merged cell gives its text once for each slot it covers.
QString TDataDaoFacade::GetTableText() const {
  QString text;
  for (int r = 0; r < FTableGrid->RowCount(); ++r) {
    for (int c = 0; c < FTableGrid->ColCount(); ++c) {
      if (r > 0 || c > 0) text += QLatin1Char('\t');
      if (const TCellWrapper* cell = GetCell(r, c)) text += cell->Text();
    }
  }
  return text;
}

// Starts at 0, so the result is never negative.
qint64 TDataDaoFacade::GetTopEditIndex() const {
  qint64 top = 0;
  QList<TCellWrapper*> cells;
  GetTableCells(cells);
  for (const TCellWrapper* cell : cells) top = std::max(top, cell->GetEditIndex());
  return top;
}

void TDataDaoFacade::ReadFromXML(pugi::xml_node ANode) {
  // The new grid and map are built beside the old ones, and the grid is read first because the map
  // places its cells on it.
  auto grid = std::make_unique<TTableGrid>(TTableGrid::TEmpty{});
  grid->ReadFromXML(ANode);
  auto map = std::make_unique<TMatrixCellsMap>(grid.get(), TMatrixCellsMap::TEmpty{});
  map->ReadFromXML(ANode);
  // Old cells and table data move over before their owners are replaced, so pointers held
  // elsewhere outlive the old grid.
  map->AdoptRetiredCells(*FMatrixCellsMap);
  grid->AdoptTableData(*FTableGrid);
  // The old map goes before the old grid it points to.
  FMatrixCellsMap = std::move(map);
  FTableGrid = std::move(grid);
  // Comes last, so that the callback runs with the new table in place.
  ReleaseRetiredCells();
}

void TDataDaoFacade::ReleaseRetiredCells() {
  // TakeRetiredCells swaps lists, so this one must be empty or old cells would return to the map
  // as retired.
  FReleased.clear();
  FMatrixCellsMap->TakeRetiredCells(FReleased);
  // The callback gets the pointers while the cells are still alive; they are destroyed only after
  // it returns.
  if (!FReleased.empty() && FOnCellsDropped) {
    std::vector<const TCellWrapper*> cells;
    cells.reserve(FReleased.size());
    for (const auto& cell : FReleased) cells.push_back(cell.get());
    FOnCellsDropped(TDroppedCells(std::move(cells)));
  }
  FReleased.clear();
}

// TBaseCommand

TBaseCommand::TBaseCommand(TDataDaoFacade* ADataDaoFacade, ITable* ATable)
    : FTableView(ATable), FDataDaoFacade(ADataDaoFacade) {}

TBaseCommand::~TBaseCommand() = default;

TTableGrid* TBaseCommand::TableGrid() const { return FDataDaoFacade->TableGrid(); }
TMatrixCellsMap* TBaseCommand::MatrixCellsMap() const { return FDataDaoFacade->MatrixCellsMap(); }

// Calls DoNotifyChanged for false as well; the overrides check FIsChanged themselves.
void TBaseCommand::SetIsChanged(bool Value) {
  FIsChanged = Value;
  DoNotifyChanged();
}

// The lock is a flag and not a count, so the first EndTransation opens it however often this was
// called.
void TBaseCommand::BeginTransation() { FIsNotifyLocked = true; }

void TBaseCommand::EndTransation() {
  FIsNotifyLocked = false;
  // Makes up for notices held back by the lock, as one call that goes by the last FIsChanged.
  DoNotifyChanged();
}

// Calls each cell's text callback, where one is set, with no property named. The size commands use
// it when column widths change.
void TBaseCommand::RefreshCellTextHeights() {
  QList<TCellWrapper*> cells;
  FDataDaoFacade->GetTableCells(cells);
  for (TCellWrapper* cell : cells) {
    if (cell->FOnTextPropertyChange) cell->FOnTextPropertyChange(nullptr);
  }
}

// Sizes

bool TBatchAdjustGridCommand::Execute() {
  if (!IsUsableTableSize(NewValue)) return false;
  // Cuts off the fraction, so 45.9 becomes 45 before it is compared with the present size.
  const float value = std::trunc(NewValue);
  bool changed = false;
  for (int index : MultiIndexList) {
    if (IsAdjustRow) {
      TRowData* row = TableGrid()->GetRow(index);
      if (row == nullptr || row->FItemValue == value) continue;
      row->FItemValue = value;
      // A height set by hand ends the automatic one, or TAdjustByTextComamnd would overwrite it.
      row->FIsAutoHeight = false;
      changed = true;
    } else {
      TColData* col = TableGrid()->GetCol(index);
      if (col == nullptr || col->FItemValue == value) continue;
      col->FItemValue = value;
      changed = true;
      RefreshCellTextHeights();
    }
  }
  if (!changed) return false;
  // One layout after all lines are set; nothing is laid out again if no value changed.
  TableGrid()->Calculate();
  if (FTableView != nullptr) FTableView->TableAreaChanged();
  return true;
}

bool TAdjustBetweenColCommand::Execute() {
  if (!IsUsableTableSize(NewValue)) return false;
  TColData* col = TableGrid()->GetCol(AdjustIndex);
  if (col == nullptr) return false;
  const float d = NewValue - col->FItemValue;
  if (d == 0) return false;
  col->FItemValue = std::trunc(NewValue);
  // The right neighbour gives what this column gains. With widths 100 and 80, a new value of 120
  // makes d 20 and the neighbour 60, so the sum stays 180. The last column has no neighbour, and
  // the table's width changes instead.
  if (TColData* next = TableGrid()->GetCol(AdjustIndex + 1)) next->FItemValue = std::trunc(next->FItemValue - d);
  TableGrid()->Calculate();
  RefreshCellTextHeights();
  return true;
}

TAdjustByTextComamnd::TAdjustByTextComamnd(TDataDaoFacade* ADataDaoFacade, ITable* ATable)
    : TBatchAdjustGridCommand(ADataDaoFacade, ATable) {
  IsAdjustRow = true;
}

float TAdjustByTextComamnd::GetRowTextHeight(int AIndex) const {
  // The least height a row gets, also when it has no cells that count.
  float h = 30;
  QList<TCellWrapper*> cells;
  FDataDaoFacade->GetRowCells(cells, AIndex);
  for (const TCellWrapper* cell : cells) {
    const QRect b = cell->GetIndexBounds();
    // A cell over several rows is left out, since no single row has to hold its height.
    if (b.top() == b.bottom() && cell->FTextHeight > h) h = cell->FTextHeight;
  }
  return h;
}

bool TAdjustByTextComamnd::Execute() {
  bool changed = false;
  for (int index : MultiIndexList) {
    TRowData* row = TableGrid()->GetRow(index);
    // Rows with a height set by hand are passed over.
    if (row == nullptr || !row->FIsAutoHeight) continue;
    const float h = std::trunc(GetRowTextHeight(index));
    if (h == row->FItemValue) continue;
    row->FItemValue = h;
    changed = true;
  }
  if (changed) TableGrid()->Calculate();
  return changed;
}

// Turns automatic height back on first, as the inherited Execute skips rows without it. The result
// tells whether a height changed, not whether a flag did.
bool TRecoveryAutoHeightCommand::Execute() {
  for (int index : MultiIndexList) {
    if (TRowData* row = TableGrid()->GetRow(index)) row->FIsAutoHeight = true;
  }
  return TAdjustByTextComamnd::Execute();
}

bool TChangeTableWidthCommand::Execute() {
  const TTableData* table = FDataDaoFacade->GetTableData();
  const double W = NewValue;
  const double width = table->FTableWidth;
  // A width of zero or less is refused before it is divided by.
  if (std::isnan(W) || W == width || width <= 0) return false;
  const double ratio = W / width;
  const int count = TableGrid()->ColCount();
  QList<double> widths;
  double s = 0;
  double f = 0;
  for (int i = 0; i < count; ++i) {
    // Here f is the exact running total and s the whole widths given out, so each fraction carries
    // into the next column. Three columns of 50 stretched to 200 become 66, 67 and 67, and the
    // last takes whatever remains.
    f += TableGrid()->GetCol(i)->FItemValue * ratio;
    double w = i == count - 1 ? std::trunc(W - s) : std::trunc(f - s);
    if (w < 20) w = 20;
    s += w;
    widths.append(w);
  }
  // Raising columns to 20 can overshoot W. Widths 100, 20 and 20 shrunk to 70 first give 50, 20
  // and 20, which is 20 too many.
  double excess = s - W;
  for (int i = 0; excess > 0 && i < count; ++i) {
    const double old = widths[i];
    // Takes the excess from the left, down to 20 for each column: the 50 above becomes 30 and the
    // sum is 70. If all columns reach 20 the rest of the excess stays, and the table is wider than
    // asked.
    widths[i] = old - excess > 20 ? old - excess : 20;
    excess -= old - widths[i];
  }
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    TColData* col = TableGrid()->GetCol(i);
    // Compared as float, the type the width is stored in.
    if (col->FItemValue == static_cast<float>(widths[i])) continue;
    col->FItemValue = static_cast<float>(widths[i]);
    changed = true;
  }
  if (changed) {
    TableGrid()->Calculate();
    RefreshCellTextHeights();
  }
  return changed;
}

bool TChangeTableHeightCommand::Execute() {
  const float d = NewValue - FDataDaoFacade->GetTableData()->FTableHeight;
  if (std::isnan(d) || d == 0) return false;
  TRowData* last = TableGrid()->GetRow(TableGrid()->RowCount() - 1);
  // The last row takes the whole difference: going from 300 to 340 makes a last row of 50 into 90.
  // A difference lost in the truncation changes nothing.
  const float h = std::trunc(last->FItemValue + d);
  if (h == last->FItemValue) return false;
  last->FItemValue = h;
  // Keeps the text fitting from undoing the new height.
  last->FIsAutoHeight = false;
  TableGrid()->Calculate();
  return true;
}

// Structure

bool TInsertCommand::Execute() {
  if (MultiIndexList.isEmpty()) return false;
  // Sorted, so that first and last are the lowest and highest index: for 4 and 1, prepending
  // inserts at 1 and appending at 5.
  std::sort(MultiIndexList.begin(), MultiIndexList.end());
  int p = 0;
  switch (InsertMode) {
    case TTableInsertMode::timPrepend: p = MultiIndexList.first(); break;
    case TTableInsertMode::timAppend: p = MultiIndexList.last() + 1; break;
    default: throw Exception(QStringLiteral("UnKnown Error."));
  }
  int inserted = 0;
  while (inserted < InsertNum && InsertAt(p)) ++inserted;
  // The loop ends at the first refusal. Lines inserted until then stay and are counted, so fewer
  // than InsertNum is still a success.
  if (inserted == 0) return false;
  if (IsRows()) {
    // The layout has to be done before LinesInserted. Rows above p keep their places, so only
    // those from p on are calculated.
    TableGrid()->CalculateRowsFrom(p);
  } else {
    TableGrid()->CalculateColumns();
  }
  MatrixCellsMap()->LinesInserted(IsRows(), p, inserted);
  FDataDaoFacade->ReleaseRetiredCells();
  return true;
}

bool TInsertRowCommand::InsertAt(int AIndex) { return TableGrid()->DoInsertRow(AIndex); }
bool TInsertColCommand::InsertAt(int AIndex) { return TableGrid()->DoInsertCol(AIndex); }

bool TDeleteCommand::Execute() {
  if (MultiIndexList.isEmpty()) return false;
  std::sort(MultiIndexList.begin(), MultiIndexList.end());
  // The lines as they stood: a deleted one is marked, wherever it was when
  // deleted. Deleting from the highest index down, the line deleted at i
  // stood at i or, after earlier deletions at i, at most one further per
  // deletion: every deleted line stood in [lo, hi).
  const qsizetype count = IsRows() ? TableGrid()->RowCount() : TableGrid()->ColCount();
  const qsizetype lo = std::clamp<qsizetype>(MultiIndexList.first(), 0, count);
  const qsizetype hi = std::clamp<qsizetype>(MultiIndexList.last() + MultiIndexList.size(), lo, count);
  // These pointers are read after the deletions, so this relies on the grid keeping deleted lines
  // alive until then. For indexes 1 and 1 in five rows the range is 1 to 2: the second deletion
  // takes the row that first stood at 2.
  QList<const TBaseMultiData*> lines;
  lines.reserve(hi - lo);
  for (qsizetype i = lo; i < hi; ++i) {
    const int at = static_cast<int>(i);
    lines.append(IsRows() ? static_cast<const TBaseMultiData*>(TableGrid()->GetRow(at)) : TableGrid()->GetCol(at));
  }
  bool deleted = false;
  // DeleteAt stands before the "or", so that an earlier success doesn't skip the later deletions.
  for (auto it = MultiIndexList.crbegin(); it != MultiIndexList.crend(); ++it) deleted = DeleteAt(*it) || deleted;
  if (!deleted) return false;
  QList<int> gone;
  // Runs downwards because LinesDeleted wants the highest index first; gone.last() is therefore
  // the lowest deleted row, from which the layout starts.
  for (qsizetype i = hi - 1; i >= lo; --i) {
    if (lines[i - lo]->IsInvalid()) gone.append(static_cast<int>(i));
  }
  if (IsRows() && !gone.isEmpty()) {
    TableGrid()->CalculateRowsFrom(gone.last());
  } else if (!IsRows()) {
    TableGrid()->CalculateColumns();
  } else {
    TableGrid()->Calculate();
  }
  MatrixCellsMap()->LinesDeleted(IsRows(), gone);
  FDataDaoFacade->ReleaseRetiredCells();
  return true;
}

bool TDeleteRowCommand::DeleteAt(int AIndex) { return TableGrid()->DoDeleteRow(AIndex); }
bool TDeleteColCommand::DeleteAt(int AIndex) { return TableGrid()->DoDeleteCol(AIndex); }

bool TComboCellCommand::Execute() {
  // Cleared so that a command run again doesn't keep its former result when it returns early.
  FIsChanged = false;
  if (MultiCellList.size() < 2) return false;
  // With IsFilled set, cells that leave a gap come back as one slot, and the next line refuses
  // them.
  const QRect b = FDataDaoFacade->GetCellsIndexBounds(MultiCellList, true);
  if (IsOneSlot(b)) return false;
  // Views are told here, while the merged cells are still alive; they are released only
  // afterwards.
  SetIsChanged(MatrixCellsMap()->ComboCell(b, IsComboText));
  FDataDaoFacade->ReleaseRetiredCells();
  return FIsChanged;
}

// Stays silent while the lock is on; EndTransation calls it again.
void TComboCellCommand::DoNotifyChanged() {
  if (!FIsChanged || FIsNotifyLocked || FTableView == nullptr) return;
  FTableView->RefreshSelect();
  FTableView->PropertyChanged(table_keys::Text);
  FTableView->MatrixChanged();
}

bool TSplitCellCommand::Execute() {
  bool split = false;
  for (TCellWrapper* cell : MultiCellList) {
    // An earlier step may have disabled a listed cell, and one of a single slot has nothing to
    // split.
    if (cell == nullptr || !cell->GetIsEnable() || IsOneSlot(cell->GetIndexBounds())) continue;
    // SplitCell comes first, so that it runs for every cell and not just until the first success.
    split = MatrixCellsMap()->SplitCell(cell) || split;
  }
  // One notice for all splits together, after the matrix is complete.
  SetIsChanged(split);
  FDataDaoFacade->ReleaseRetiredCells();
  return split;
}

// Gives the notices of a merge first and then clears the selection they refreshed.
void TSplitCellCommand::DoNotifyChanged() {
  if (!FIsChanged || FIsNotifyLocked || FTableView == nullptr) return;
  TComboCellCommand::DoNotifyChanged();
  FTableView->ClearSelect();
  FTableView->PropertyChanged(table_keys::Text);
}

// Properties

bool TBaseSetCommonPropCommand::Execute() {
  // Each subclass only stores the value in DoExecute; the notice to the view is shared here and
  // left out on failure.
  const bool result = DoExecute();
  if (result && FTableView != nullptr) FTableView->PropertyChanged(PropName);
  return result;
}

// Makes the table's value apply throughout: its own flag goes on, and the flag for this property
// goes off in the rows, columns and cells, whose values would otherwise stand in its way.
bool TSetTablePropCommand::DoExecute() {
  if (TableData == nullptr) return false;
  TableData->SetVariantProperty(PropName, PropValue);
  TableData->SetPropertyEnable(PropName, true);
  TTableGrid* grid = TableGrid();
  const TBaseDataEnable::TEnableFlag flag = TBaseDataEnable::EnableFlagOf(PropName);
  for (int r = 0; r < grid->RowCount(); ++r) grid->GetRow(r)->SetPropertyEnable(flag, false);
  for (int c = 0; c < grid->ColCount(); ++c) grid->GetCol(c)->SetPropertyEnable(flag, false);
  for (int r = 0; r < grid->RowCount(); ++r) {
    for (int c = 0; c < grid->ColCount(); ++c) {
      if (TCellWrapper* cell = FDataDaoFacade->GetCell(r, c)) cell->SetPropertyEnable(flag, false);
    }
  }
  return true;
}

// Switches the flag off only in the cells of the given rows, leaving the column flags alone.
// Indexes without a row are skipped.
bool TSetRowPropCommand::DoExecute() {
  const TBaseDataEnable::TEnableFlag flag = TBaseDataEnable::EnableFlagOf(PropName);
  for (int index : MultiIndexList) {
    TRowData* row = TableGrid()->GetRow(index);
    if (row == nullptr) continue;
    row->SetVariantProperty(PropName, PropValue, TopIndex);
    row->SetPropertyEnable(PropName, true);
    for (int c = 0; c < TableGrid()->ColCount(); ++c) {
      if (TCellWrapper* cell = FDataDaoFacade->GetCell(index, c)) cell->SetPropertyEnable(flag, false);
    }
  }
  return true;
}

// Does for columns what TSetRowPropCommand does for rows; the row flags stay as they are.
bool TSetColPropCommand::DoExecute() {
  const TBaseDataEnable::TEnableFlag flag = TBaseDataEnable::EnableFlagOf(PropName);
  for (int index : MultiIndexList) {
    TColData* col = TableGrid()->GetCol(index);
    if (col == nullptr) continue;
    col->SetVariantProperty(PropName, PropValue, TopIndex);
    col->SetPropertyEnable(PropName, true);
    for (int r = 0; r < TableGrid()->RowCount(); ++r) {
      if (TCellWrapper* cell = FDataDaoFacade->GetCell(r, index)) cell->SetPropertyEnable(flag, false);
    }
  }
  return true;
}

// Cells are the lowest level, so there are no flags below them to switch off.
bool TSetCellPropCommand::DoExecute() {
  for (TCellWrapper* cell : MultiCellList) {
    if (cell == nullptr) continue;
    cell->SetPropertyEnable(PropName, true);
    cell->SetVariantProperty(PropName, PropValue, TopIndex);
  }
  return true;
}

// Reading and writing

bool TInitFromXmlCommand::Execute() {
  // Replaces the whole grid and map, so line and cell pointers taken before must not be used after
  // it.
  FDataDaoFacade->ReadFromXML(XML);
  return true;
}

bool TSaveToXmlCommand::Execute() {
  // Writing twice into one element replaces the table instead of repeating it.
  for (const char* name : {"cells", "rows", "cols"}) RemoveTableChildren(XML, name);
  // The element is written even with WithoutCells set, and is then empty.
  pugi::xml_node cells = XML.append_child("cells");
  if (!WithoutCells) {
    QList<TCellWrapper*> list;
    FDataDaoFacade->GetTableCells(list);
    // A merged cell is listed once and written as one element with its whole range.
    for (TCellWrapper* cell : list) WriteTableCell(cells, cell, cell->GetIndexBounds());
  }
  TableGrid()->SaveToXML(XML);
  return true;
}

// Writes the "rows" and "cols" ranges that TMatrixCellsMap::ReadFromXML reads back. The bounds are
// an argument, so a caller can write a cell at a place other than its own.
void WriteTableCell(pugi::xml_node ACells, TCellWrapper* ACell, const QRect& ABounds) {
  pugi::xml_node node = ACells.append_child("cell");
  // The UTF-8 bytes live only until the end of the statement, which is enough because pugixml
  // copies the value.
  node.append_attribute("rows").set_value(TTableUtils::RectToRowRangeStr(ABounds).toUtf8().constData());
  node.append_attribute("cols").set_value(TTableUtils::RectToColRangeStr(ABounds).toUtf8().constData());
  ACell->SaveToXML(node);
}

}  // namespace tavlo
