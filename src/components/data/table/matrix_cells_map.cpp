/*
 * Keeps a matrix of slots in step with the list of cells that owns them, so that a cell can be
 * found by row and column. A rebuild lets the listed cells claim their slots and fills the rest
 * with new cells; inserts, deletes, merges and splits patch the matrix in place when CanUpdate
 * allows it and rebuild it otherwise. The grid has to be changed before the map is told, as sizes
 * are read from it. Cells that drop out move to the retired list and stay alive there, so pointers
 * to them hold until the owner takes them.
 */
#include "components/data/table/matrix_cells_map.h"

#include <algorithm>

#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_utils.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

// Trims leading and trailing blanks and control characters.
QString TrimMergedText(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= 32) ++begin;
  while (end > begin && text[end - 1].unicode() <= 32) --end;
  // For a text of blanks only, begin has reached end, and this gives an empty string.
  return text.mid(begin, end - begin);
}

}  // namespace

// The default cells must be listed before the rebuild, which then fills the slots they leave open.
TMatrixCellsMap::TMatrixCellsMap(TTableGrid* AGridDao) : FGridDao(AGridDao) {
  InitDefaultCells();
  RebuildMatrix();
}

// Leaves list and matrix empty: GetCell returns null for every slot until ReadFromXML or
// RebuildMatrix has run.
TMatrixCellsMap::TMatrixCellsMap(TTableGrid* AGridDao, TEmpty) : FGridDao(AGridDao) {}

TMatrixCellsMap::~TMatrixCellsMap() = default;

// Puts the three parts of the message into the first row as its texts. If the message doesn't
// split into exactly three parts, no cell is made here and the rebuild supplies blank ones.
void TMatrixCellsMap::InitDefaultCells() {
  const QStringList parts = Msg(TFeskMessageID::msgComDefaultTextTable).split(QLatin1Char(','));
  if (parts.size() != 3) return;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Each point is a range of first and last index, so (r, r) is one row alone.
      auto cell = std::make_unique<TCellWrapper>(FGridDao, QPoint(r, r), QPoint(c, c));
      if (r == 0) cell->SetText(parts[c]);
      AddCurrent(std::move(cell));
    }
  }
}

// Cells claim slots first and the gaps are filled after, or new cells would stand where listed
// ones belong.
void TMatrixCellsMap::RebuildMatrix() {
  const int rows = FGridDao->RowCount();
  const int cols = FGridDao->ColCount();
  FMatrix.clear();
  FMatrix.reserve(rows);
  for (int r = 0; r < rows; ++r) FMatrix.append(QList<TCellWrapper*>(cols, nullptr));
  PlaceCells();
  FillEmptySlots();
}

// When the argument is moved out of FCurrentCells it leaves a null there, which the caller has to
// close.
void TMatrixCellsMap::Retire(std::unique_ptr<TCellWrapper> ACell) { FInvalidCells.push_back(std::move(ACell)); }

// The index is taken before the push, so it equals the cell's place in the list. RetireCells and
// GetTableCells find a cell by it without a search.
void TMatrixCellsMap::AddCurrent(std::unique_ptr<TCellWrapper> ACell) {
  ACell->FMapIndex = FCurrentCells.size();
  FCurrentCells.push_back(std::move(ACell));
}

void TMatrixCellsMap::CompactCells() {
  // Cells before the first hole keep their place: only the moved ones are told.
  const auto hole = std::find(FCurrentCells.begin(), FCurrentCells.end(), nullptr);
  const auto first = static_cast<std::size_t>(hole - FCurrentCells.begin());
  // From A, null, B, null, C the list becomes A, B, C; first is 1, so B is told 1 and C is told 2.
  // Without a hole, first equals the size and nothing changes.
  FCurrentCells.erase(std::remove(hole, FCurrentCells.end(), nullptr), FCurrentCells.end());
  for (std::size_t i = first; i < FCurrentCells.size(); ++i) FCurrentCells[i]->FMapIndex = i;
}

void TMatrixCellsMap::PlaceCells() {
  const int rows = FGridDao->RowCount();
  const int cols = FGridDao->ColCount();
  FIsExact = true;
  // Backwards, so that where two cells claim one slot the earlier in the list is written last and
  // keeps it.
  for (auto it = FCurrentCells.rbegin(); it != FCurrentCells.rend(); ++it) {
    TCellWrapper* cell = it->get();
    if (cell == nullptr) continue;
    if (!cell->GetIsEnable()) {
      // Leaves a null in the list instead of erasing, as erasing would upset the running iterator;
      // CompactCells closes it after the loop.
      Retire(std::move(*it));
      continue;
    }
    cell->ResetIndexBounds();
    const QRect b = cell->GetIndexBounds();
    // Bounds are clipped to the grid, so a range read from XML that runs past the last line can't
    // index outside the matrix.
    for (int r = std::max(0, b.top()); r <= std::min(b.bottom(), rows - 1); ++r) {
      TCellWrapper** slotsOfRow = FMatrix[r].data();
      for (int c = std::max(0, b.left()); c <= std::min(b.right(), cols - 1); ++c) {
        // One shared slot is enough to rule out patching in place until a later rebuild finds
        // none.
        if (slotsOfRow[c] != nullptr) FIsExact = false;
        slotsOfRow[c] = cell;
      }
    }
  }
  CompactCells();
}

void TMatrixCellsMap::FillEmptySlots() {
  const QString family = TCellWrapper::DefaultFontFamily();
  for (int r = 0; r < FMatrix.size(); ++r) {
    for (int c = 0; c < FMatrix[r].size(); ++c) {
      if (FMatrix[r][c] != nullptr) continue;
      auto cell = std::make_unique<TCellWrapper>(FGridDao, QPoint(r, r), QPoint(c, c), family);
      FMatrix[r][c] = cell.get();
      AddCurrent(std::move(cell));
    }
  }
}

// The rectangle isn't clipped: it has to lie inside the matrix.
void TMatrixCellsMap::FillEmptySlots(const QRect& AIndexBounds) {
  const QString family = TCellWrapper::DefaultFontFamily();
  for (int r = AIndexBounds.top(); r <= AIndexBounds.bottom(); ++r) {
    for (int c = AIndexBounds.left(); c <= AIndexBounds.right(); ++c) {
      if (FMatrix[r][c] != nullptr) continue;
      auto cell = std::make_unique<TCellWrapper>(FGridDao, QPoint(r, r), QPoint(c, c), family);
      FMatrix[r][c] = cell.get();
      AddCurrent(std::move(cell));
    }
  }
}

// The matrix still points at the retired cells afterwards, so a rebuild has to follow.
void TMatrixCellsMap::RetireAllCells() {
  for (auto& cell : FCurrentCells) {
    if (cell != nullptr) Retire(std::move(cell));
  }
  FCurrentCells.clear();
}

void TMatrixCellsMap::RetireCells(const std::vector<TCellWrapper*>& ACells) {
  // The last cell takes each retired one's place. The list's order decides
  // only where cells claim one slot together, and a matrix with such cells
  // is rebuilt, never updated by a retire.
  for (TCellWrapper* cell : ACells) {
    const std::size_t i = cell->FMapIndex;
    // The index has to lead back to the same cell. A cell listed twice in ACells fails this the
    // second time, as its place is gone or taken by another.
    if (i >= FCurrentCells.size() || FCurrentCells[i].get() != cell) continue;
    Retire(std::move(FCurrentCells[i]));
    // Retiring B from A, B, C, D moves D to place 1 and gives A, D, C. The last cell needs only
    // the pop, without a move onto itself.
    if (i + 1 < FCurrentCells.size()) {
      FCurrentCells[i] = std::move(FCurrentCells.back());
      FCurrentCells[i]->FMapIndex = i;
    }
    FCurrentCells.pop_back();
  }
}

// Deletions pass a negative delta: a grid at 4 rows after losing 2 asks for a matrix of 6. The
// tests for more than zero lines come before FMatrix[0] is read.
bool TMatrixCellsMap::CanUpdate(int ARowDelta, int AColDelta) const {
  const int rows = FGridDao->RowCount() - ARowDelta;
  const int cols = FGridDao->ColCount() - AColDelta;
  return FIsExact && rows > 0 && cols > 0 && FMatrix.size() == rows && FMatrix[0].size() == cols;
}

void TMatrixCellsMap::LinesInserted(bool ARows, int AIndex, int ACount) {
  if (ACount <= 0) return;
  if (!CanUpdate(ARows ? ACount : 0, ARows ? 0 : ACount)) return RebuildMatrix();
  const int rows = FGridDao->RowCount();
  const int cols = FGridDao->ColCount();
  const int end = AIndex + ACount;
  QSet<TCellWrapper*> spanning;
  if (ARows) {
    for (int i = 0; i < ACount; ++i) FMatrix.insert(AIndex, QList<TCellWrapper*>(cols, nullptr));
    for (int c = 0; c < cols; ++c) {
      TCellWrapper* above = AIndex > 0 ? FMatrix[AIndex - 1][c] : nullptr;
      // The line that stood at AIndex is now at end. With AIndex 1 and ACount 2, rows 0 and 3 are
      // compared: the same cell in both means it spans the gap. At the table's edge there is
      // nothing to span.
      if (above == nullptr || end >= rows || FMatrix[end][c] != above) continue;
      spanning.insert(above);
      for (int r = AIndex; r < end; ++r) FMatrix[r][c] = above;
    }
  } else {
    for (int r = 0; r < rows; ++r) {
      FMatrix[r].insert(AIndex, ACount, nullptr);
      TCellWrapper* before = AIndex > 0 ? FMatrix[r][AIndex - 1] : nullptr;
      if (before == nullptr || end >= cols || FMatrix[r][end] != before) continue;
      spanning.insert(before);
      for (int c = AIndex; c < end; ++c) FMatrix[r][c] = before;
    }
  }
  // A cell across the gap takes the new lines between its own.
  for (TCellWrapper* cell : spanning) cell->ResetIndexBounds();
  // Slots a spanning cell took are no longer null and are passed over.
  FillEmptySlots(ARows ? IndexRect(0, AIndex, cols - 1, end - 1) : IndexRect(AIndex, 0, end - 1, rows - 1));
}

void TMatrixCellsMap::LinesDeleted(bool ARows, const QList<int>& AIndexes) {
  if (AIndexes.isEmpty()) return;
  const auto n = static_cast<int>(AIndexes.size());
  if (!CanUpdate(ARows ? -n : 0, ARows ? 0 : -n)) return RebuildMatrix();
  // A cell covers a run of slots along a line, so within one line its
  // repeats stand together; only several lines can bring it back later.
  std::vector<TCellWrapper*> touched;
  touched.reserve(static_cast<std::size_t>(ARows ? FMatrix[0].size() : FMatrix.size()) * AIndexes.size());
  const auto touch = [&touched](TCellWrapper* cell) {
    if (touched.empty() || touched.back() != cell) touched.push_back(cell);
  };
  // Highest first, so removing one line leaves the indexes still to come valid.
  for (int index : AIndexes) {
    if (ARows) {
      for (TCellWrapper* cell : std::as_const(FMatrix[index])) touch(cell);
      FMatrix.removeAt(index);
    } else {
      for (QList<TCellWrapper*>& row : FMatrix) {
        touch(row[index]);
        row.removeAt(index);
      }
    }
  }
  if (AIndexes.size() > 1) {
    // Sorting by address brings repeats together, which unique needs; the order has no meaning
    // beyond that.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  }
  std::vector<TCellWrapper*> gone;
  gone.reserve(touched.size());
  for (TCellWrapper* cell : touched) {
    // The deleted direction first: a cell of one slot is then found gone
    // without reading its other lines.
    const bool live = ARows ? cell->HasLiveRow() && cell->HasLiveCol() : cell->HasLiveCol() && cell->HasLiveRow();
    if (live) {
      // The cell lost only part of its lines and stays, with smaller bounds.
      cell->ResetIndexBounds();
    } else {
      gone.push_back(cell);
    }
  }
  RetireCells(gone);
}

// Merges into the top left cell, which takes over the rows and columns of the whole rectangle.
// Returns false without a change if the rectangle leaves the grid.
bool TMatrixCellsMap::ComboCell(const QRect& AIndexBounds, bool AIsComboText) {
  if (FMatrix.isEmpty() || FMatrix[0].isEmpty()) return false;
  const QRect& b = AIndexBounds;
  if (b.left() < 0 || b.right() >= FGridDao->ColCount() || b.top() < 0 || b.bottom() >= FGridDao->RowCount()) {
    return false;
  }
  // Cells reaching out of the rectangle would leave slots behind: those are
  // found by a whole rebuild.
  bool inside = CanUpdate(0, 0);
  for (int r = b.top(); inside && r <= b.bottom(); ++r) {
    for (int c = b.left(); inside && c <= b.right(); ++c) inside = b.contains(FMatrix[r][c]->GetIndexBounds());
  }
  TCellWrapper* m = FMatrix[b.top()][b.left()];
  QString t = m->Text();
  QSet<TCellWrapper*> merged;
  for (int r = b.top(); r <= b.bottom(); ++r) {
    for (int c = b.left(); c <= b.right(); ++c) {
      TCellWrapper* cell = FMatrix[r][c];
      if (cell != m) {
        cell->Detach();
        merged.insert(cell);
        // Takes a cell's text only at its first slot. A cell over rows 0 and 1 is found again at
        // row 1 with itself above, and is passed over. This reads the matrix, so the slots may be
        // rewritten only after the loop.
        const bool first = !(r > b.top() && FMatrix[r - 1][c] == cell) && !(c > b.left() && FMatrix[r][c - 1] == cell);
        if (first) {
          // Texts A, B and C join to one text with two spaces between them; otherwise the first
          // text that isn't empty is kept.
          if (AIsComboText) {
            t += QStringLiteral("  ") + cell->Text();
          } else if (t.isEmpty()) {
            t = cell->Text();
          }
        }
      }
      m->AddRow(FGridDao->GetRow(r));
      m->AddCol(FGridDao->GetCol(c));
    }
  }
  // Trimming also drops the separators that empty cells added at either end.
  m->SetVariantProperty(table_keys::Text, TrimMergedText(t));
  if (!inside) {
    RebuildMatrix();
    return true;
  }
  for (int r = b.top(); r <= b.bottom(); ++r) {
    for (int c = b.left(); c <= b.right(); ++c) FMatrix[r][c] = m;
  }
  m->ResetIndexBounds();
  RetireCells(std::vector<TCellWrapper*>(merged.cbegin(), merged.cend()));
  return true;
}

bool TMatrixCellsMap::SplitCell(TCellWrapper* ACell) {
  if (ACell == nullptr) return false;
  // Copied before Detach, which takes away the rows and columns the bounds come from.
  const QRect b = ACell->GetIndexBounds();
  if (IsOneSlot(b)) return false;
  const bool update = CanUpdate(0, 0) && GetCell(b.top(), b.left()) == ACell;
  // The cell itself lives on in its top left slot, so its text and settings stay there. Splitting
  // rows 1 to 2 and columns 0 to 1 keeps it at (1, 0) and makes three new cells.
  ACell->Detach();
  ACell->AddRow(FGridDao->GetRow(b.top()));
  ACell->AddCol(FGridDao->GetCol(b.left()));
  if (!update) {
    RebuildMatrix();
    return true;
  }
  for (int r = b.top(); r <= b.bottom(); ++r) {
    for (int c = b.left(); c <= b.right(); ++c) FMatrix[r][c] = r == b.top() && c == b.left() ? ACell : nullptr;
  }
  ACell->ResetIndexBounds();
  FillEmptySlots(b);
  return true;
}

// Checks against the matrix and not the grid, whose sizes differ while an edit is under way.
TCellWrapper* TMatrixCellsMap::GetCell(int RowIndex, int ColIndex) const {
  if (RowIndex < 0 || RowIndex >= FMatrix.size()) return nullptr;
  const QList<TCellWrapper*>& row = FMatrix[RowIndex];
  return ColIndex >= 0 && ColIndex < row.size() ? row[ColIndex] : nullptr;
}

// The grid must have been read already, since the cells refer to its lines. Without a "cells"
// element the loop finds no children and the rebuild makes blank cells throughout.
void TMatrixCellsMap::ReadFromXML(pugi::xml_node ANode) {
  RetireAllCells();
  for (pugi::xml_node child : ANode.child("cells").children()) {
    if (child.type() != pugi::node_element) continue;
    const QPoint rows = TTableUtils::GetIndexRange(QString::fromUtf8(child.attribute("rows").value()));
    const QPoint cols = TTableUtils::GetIndexRange(QString::fromUtf8(child.attribute("cols").value()));
    auto cell = std::make_unique<TCellWrapper>(FGridDao, rows, cols);
    cell->ReadFromXML(child);
    AddCurrent(std::move(cell));
  }
  RebuildMatrix();
}

void TMatrixCellsMap::AdoptRetiredCells(TMatrixCellsMap& AOther) {
  for (auto* list : {&AOther.FCurrentCells, &AOther.FInvalidCells}) {
    for (auto& cell : *list) {
      if (cell == nullptr) continue;
      // Detached before the grid is changed, so the cell keeps no rows or columns of the old grid.
      cell->Detach();
      cell->SetGridDao(FGridDao);
      FInvalidCells.push_back(std::move(cell));
    }
    list->clear();
  }
  // The slots point at cells this map now owns, so they are dropped too.
  AOther.FMatrix.clear();
}

}  // namespace tavlo
