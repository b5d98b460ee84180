#pragma once

#include <QList>
#include <QRect>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace tavlo {

class TCellWrapper;
class TTableGrid;

// The cells of a table and the slot each stands in. Cells that leave the
// table are kept (retired) until the map is destroyed.
class TMatrixCellsMap {
 public:
  // The default cells over the grid's three by three slots.
  explicit TMatrixCellsMap(TTableGrid* AGridDao);
  struct TEmpty {};
  TMatrixCellsMap(TTableGrid* AGridDao, TEmpty);
  ~TMatrixCellsMap();
  TMatrixCellsMap(const TMatrixCellsMap&) = delete;
  TMatrixCellsMap& operator=(const TMatrixCellsMap&) = delete;

  void ReBuild();
  void RebuildMatrix();
  bool ComboCell(const QRect& AIndexBounds, bool AIsComboText);
  bool SplitCell(TCellWrapper* ACell);
  TCellWrapper* GetCell(int RowIndex, int ColIndex) const;
  void ReadFromXML(pugi::xml_node ANode);
  const std::vector<std::unique_ptr<TCellWrapper>>& CurrentCells() const { return FCurrentCells; }

  // Takes over every cell of the other map as retired, emptied of its rows
  // and columns (the other map's grid is about to be freed).
  void AdoptRetiredCells(TMatrixCellsMap& AOther);

 private:
  void InitDefaultCells();
  void RetireAllCells();
  void Retire(std::unique_ptr<TCellWrapper> ACell);
  void PlaceCells();
  void FillEmptySlots();

  TTableGrid* FGridDao;
  QList<QList<TCellWrapper*>> FMatrix;
  std::vector<std::unique_ptr<TCellWrapper>> FInvalidCells;
  std::vector<std::unique_ptr<TCellWrapper>> FCurrentCells;
};

}  // namespace tavlo
