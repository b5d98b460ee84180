#pragma once

#include <QList>
#include <memory>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace tavlo {

class TTableData;
class TRowData;
class TColData;

// Limits of a table: more rows, columns or slots are refused on reading and
// never reached by inserting. Every slot of a table stored without cells is
// made on reading and written back as a cell; every row is an item with its
// link, within a component's link limit.
inline constexpr int kTableMaxLines = 1000;
inline constexpr qint64 kTableMaxSlots = 10000;

// The rows and columns of a table and its layout. Deleted rows and columns
// are kept until the grid is cleared: cells and selections may still hold them.
class TTableGrid {
 public:
  // The default table: three rows of 30, three columns of 180.
  TTableGrid();
  struct TEmpty {};
  // No rows and no columns: a grid about to be read.
  explicit TTableGrid(TEmpty);
  ~TTableGrid();
  TTableGrid(const TTableGrid&) = delete;
  TTableGrid& operator=(const TTableGrid&) = delete;

  // Raises on a table without rows, on sizes that are not numbers and on a
  // table beyond the limits; the grid is then unusable.
  void ReadFromXML(pugi::xml_node ANode);
  void SaveToXML(pugi::xml_node ANode);
  void Calculate();
  // Lays out again after rows were inserted or deleted from AFirstRow on: the
  // rows above it and the columns are laid out as they were.
  void CalculateRowsFrom(int AFirstRow);
  // Lays out again after columns were inserted or deleted: the rows are laid
  // out as they were, only as wide as the table now is.
  void CalculateColumns();
  bool DoInsertRow(int AIndex);
  bool DoInsertCol(int AIndex);
  bool DoDeleteRow(int AIndex);
  bool DoDeleteCol(int AIndex);
  TRowData* GetRow(int RowIndex) const;
  TColData* GetCol(int ColIndex) const;
  int RowCount() const { return static_cast<int>(FRows.size()); }
  int ColCount() const { return static_cast<int>(FCols.size()); }

  TTableData* TableData() const { return FTable.get(); }
  // Takes over the other grid's table data object, so that whoever holds it
  // keeps a valid one, and lays itself out into it.
  void AdoptTableData(TTableGrid& AOther);
  void ClearAll();

 private:
  std::unique_ptr<TTableData> FTable;
  std::vector<std::unique_ptr<TRowData>> FRows;
  std::vector<std::unique_ptr<TColData>> FCols;
  std::vector<std::unique_ptr<TRowData>> FInvalidRows;
  std::vector<std::unique_ptr<TColData>> FInvalidCols;
  // Per laid-out row: the top and bottom of the slots of the rows up to it.
  std::vector<std::pair<double, double>> FRowSpans;

  // The columns' lists; the table's width.
  float LayOutCols();
  void LayOutRowsFrom(std::size_t AFirst, float x);
  void LayOutColBounds(float x);
};

}  // namespace tavlo
