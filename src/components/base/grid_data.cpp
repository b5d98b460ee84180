/*
 * Lays a flat list of values out in rows and gives access by cell, row or column. FitData builds
 * the whole grid anew, while SetCell changes or extends it one value at a time, so rows can end at
 * different lengths and readers must expect short ones.
 */
#include "components/base/grid_data.h"

#include <algorithm>

#include "foundation/errors.h"

namespace tavlo {

void TGridData::Clear() { FData.clear(); }

void TGridData::FitData(const QStringList& AValue, int ColumnCount, TDataFitMode FitMode) {
  QVariantList values;
  values.reserve(AValue.size());
  for (const QString& text : AValue) values.append(text);
  FitData(values, ColumnCount, FitMode);
}

void TGridData::FitData(const QVariantList& AValue, int ColumnCount, TDataFitMode FitMode) {
  // Checked before Clear, so a refused call leaves the old grid in place.
  if (ColumnCount <= 0) throw Exception(QStringLiteral("Incorrect ColumnCount"));
  Clear();
  const int count = static_cast<int>(AValue.size());
  // Rounds up: 7 values in 3 columns give (7 + 2) / 3 = 3 rows, and an empty list gives none.
  const int rows = (count + ColumnCount - 1) / ColumnCount;
  FData.resize(rows);
  int next = 0;
  if (FitMode == TDataFitMode::dfTopBottom) {
    // Appending puts each value in the right column because the columns before it are already
    // full. Seven values in 3 columns become rows 0 3 6, 1 4 and 2 5. Four values make 2 rows and
    // fill only 2 columns, so GetColumnCount then returns 2.
    for (int column = 0; column < ColumnCount && next < count; ++column) {
      for (int row = 0; row < rows && next < count; ++row) FData[row].append(AValue.at(next++));
    }
  } else {
    for (int row = 0; row < rows && next < count; ++row) {
      for (int column = 0; column < ColumnCount && next < count; ++column) {
        FData[row].append(AValue.at(next++));
      }
    }
  }
}

QVariant TGridData::GetCell(int Row, int Column) const {
  const QVariantList* row = GetRow(Row);
  if (!row || Column < 0 || Column >= row->size()) return {};
  return row->at(Column);
}

const QVariantList* TGridData::GetRow(int Row) const {
  if (Row < 0 || Row >= FData.size()) return nullptr;
  // The pointer refers to the grid's own storage, so it must not be kept across Clear, FitData or
  // SetCell.
  return &FData.at(Row);
}

std::optional<QVariantList> TGridData::GetColumn(int Column) const {
  if (Column < 0 || Column >= GetColumnCount()) return std::nullopt;
  QVariantList out;
  out.reserve(FData.size());
  for (int row = 0; row < FData.size(); ++row) out.append(GetCell(row, Column));
  return out;
}

int TGridData::GetColumnCount() const {
  qsizetype longest = 0;
  for (const QVariantList& row : FData) longest = std::max(longest, row.size());
  return static_cast<int>(longest);
}

void TGridData::SetCell(int Row, int Column, const QVariant& Value) {
  if (Column < 0) throw Exception(QStringLiteral("Column index out of bounds (%1)").arg(Column));
  // A negative row appends as well, and the value lands in the new last row whatever Row was: with
  // 3 rows, Row 10 writes to row 3.
  if (Row < 0 || Row >= FData.size()) {
    FData.append(QVariantList());
    Row = static_cast<int>(FData.size()) - 1;
  }
  QVariantList& row = FData[Row];
  if (Column < row.size()) {
    row[Column] = Value;
    return;
  }
  while (row.size() < Column) row.append(QVariant());
  row.append(Value);
}

}  // namespace tavlo
