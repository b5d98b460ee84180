#pragma once

#include <QList>
#include <QRect>
#include <QSet>
#include <memory>
#include <utility>
#include <pugixml.hpp>
#include <vector>

namespace tavlo {

class TCellWrapper;
class TTableGrid;

// The cells of a table and the slot each stands in. Cells that leave the
// table are kept (retired) until their owner takes them, once whatever holds
// them was told (TDataDaoFacade::ReleaseRetiredCells).
class TMatrixCellsMap {
 public:
  // The default cells over the grid's three by three slots.
  explicit TMatrixCellsMap(TTableGrid* AGridDao);
  struct TEmpty {};
  TMatrixCellsMap(TTableGrid* AGridDao, TEmpty);
  ~TMatrixCellsMap();
  TMatrixCellsMap(const TMatrixCellsMap&) = delete;
  TMatrixCellsMap& operator=(const TMatrixCellsMap&) = delete;

  void RebuildMatrix();
  // The grid gained ACount rows (columns when not ARows) at AIndex and is laid
  // out: cells that span the gap cover its slots, the other slots get new cells.
  void LinesInserted(bool ARows, int AIndex, int ACount);
  // The grid lost the rows (columns) that stood at AIndexes, highest first,
  // and is laid out.
  void LinesDeleted(bool ARows, const QList<int>& AIndexes);
  bool ComboCell(const QRect& AIndexBounds, bool AIsComboText);
  bool SplitCell(TCellWrapper* ACell);
  TCellWrapper* GetCell(int RowIndex, int ColIndex) const;
  void ReadFromXML(pugi::xml_node ANode);
  const std::vector<std::unique_ptr<TCellWrapper>>& CurrentCells() const { return FCurrentCells; }

  // Takes over every cell of the other map as retired, emptied of its rows
  // and columns (the other map's grid is about to be freed).
  void AdoptRetiredCells(TMatrixCellsMap& AOther);
  // Swaps the retired cells into the empty AInto, so that both lists keep
  // their room for the next edits.
  void TakeRetiredCells(std::vector<std::unique_ptr<TCellWrapper>>& AInto) { AInto.swap(FInvalidCells); }
  std::size_t RetiredCellCount() const { return FInvalidCells.size(); }

 private:
  void InitDefaultCells();
  void RetireAllCells();
  void Retire(std::unique_ptr<TCellWrapper> ACell);
  void AddCurrent(std::unique_ptr<TCellWrapper> ACell);
  // Closes the holes retired cells left in the list, keeping its order.
  void CompactCells();
  void PlaceCells();
  void FillEmptySlots();
  // New cells for the empty slots of the rectangle, in row order.
  void FillEmptySlots(const QRect& AIndexBounds);
  // Moves the cells out of the table; only an exact matrix retires cells.
  void RetireCells(const std::vector<TCellWrapper*>& ACells);
  // Whether the matrix is FGridDao's size before ARowDelta rows and AColDelta
  // columns were added, and every cell stands in its own slots alone.
  bool CanUpdate(int ARowDelta, int AColDelta) const;

  TTableGrid* FGridDao;
  QList<QList<TCellWrapper*>> FMatrix;
  // No two cells claimed one slot at the last rebuild: the matrix can then be
  // updated where it changed instead of rebuilt.
  bool FIsExact = false;
  std::vector<std::unique_ptr<TCellWrapper>> FInvalidCells;
  // Without holes between commands: only a rebuild leaves some, and closes them.
  std::vector<std::unique_ptr<TCellWrapper>> FCurrentCells;
};

}  // namespace tavlo
