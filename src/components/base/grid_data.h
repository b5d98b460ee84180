#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tavlo {

// Rows of values into which the grouped check box and radio button kinds lay
// out their items before drawing them in columns. Rows may differ in length.
class TGridData {
 public:
  enum class TDataFitMode { dfLefRight, dfTopBottom };

  void Clear();
  // Each text becomes a value; see the overload for values.
  void FitData(const QStringList& AValue, int ColumnCount, TDataFitMode FitMode);
  // Replaces the grid with the values in ColumnCount columns, filled row by
  // row (dfLefRight) or column by column (dfTopBottom). ColumnCount must be
  // above 0, else Exception "Incorrect ColumnCount".
  void FitData(const QVariantList& AValue, int ColumnCount, TDataFitMode FitMode);

  // The value, or an unassigned one when row or column is out of range.
  QVariant GetCell(int Row, int Column) const;
  // The row (owned by the grid), or null when out of range.
  const QVariantList* GetRow(int Row) const;
  int GetRowCount() const { return static_cast<int>(FData.size()); }
  // The column's value in every row (unassigned where a row is too short);
  // none when Column is not below GetColumnCount().
  std::optional<QVariantList> GetColumn(int Column) const;  // test seam: kept for the tests.
  // The length of the longest row.
  int GetColumnCount() const;
  // Row at or beyond the row count appends one new row. A column beyond the
  // row's end pads the row with unassigned values first; a negative column
  // raises Exception.
  void SetCell(int Row, int Column, const QVariant& Value);

 private:
  QList<QVariantList> FData;
};

}  // namespace tavlo
