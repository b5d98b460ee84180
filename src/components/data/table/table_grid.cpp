/*
 * Keeps the rows and columns of a table and turns their sizes into places: running edge sums,
 * bounds, counts and the table's total size, all stored in the shared FTable. Columns are laid out
 * first, because each row rectangle needs the total width; rows follow, and the column rectangles
 * come last, as they need the vertical span of the rows. Inserting and deleting change just the
 * lists, so item indexes and bounds stay stale until the caller runs one of the Calculate methods.
 * Those differ in how much of the previous layout they keep.
 */
#include "components/data/table/table_grid.h"

#include <algorithm>
#include <cmath>

#include "components/data/table/table_data.h"
#include "foundation/errors.h"

namespace tavlo {

// A new table is 3 by 3, which lays out as 540 wide and 90 high.
TTableGrid::TTableGrid() : FTable(std::make_unique<TTableData>()) {
  for (int i = 0; i < 3; ++i) FRows.push_back(std::make_unique<TRowData>(30));
  for (int i = 0; i < 3; ++i) FCols.push_back(std::make_unique<TColData>(180));
  Calculate();
}

TTableGrid::TTableGrid(TEmpty) : FTable(std::make_unique<TTableData>()) {}

TTableGrid::~TTableGrid() = default;

// Also frees the deleted rows and columns kept aside, so no pointer to them may be used
// afterwards. The layout in FTable is untouched until the next Calculate.
void TTableGrid::ClearAll() {
  FRows.clear();
  FCols.clear();
  FInvalidRows.clear();
  FInvalidCols.clear();
}

// The old rows and columns go before the checks, so a throw leaves the grid without either.
// Counting first rejects an oversized table before a single row object is made.
void TTableGrid::ReadFromXML(pugi::xml_node ANode) {
  ClearAll();
  const pugi::xml_node rows = ANode.child("rows");
  const pugi::xml_node cols = ANode.child("cols");
  qint64 rowCount = 0;
  qint64 colCount = 0;
  for (pugi::xml_node row = rows.child("row"); row; row = row.next_sibling("row")) ++rowCount;
  for (pugi::xml_node col = cols.child("col"); col; col = col.next_sibling("col")) ++colCount;
  // Every slot needs a row and a column; a table without either has nothing to lay out.
  if (rowCount == 0) throw Exception(QStringLiteral("The table has no rows."));
  if (colCount == 0) throw Exception(QStringLiteral("The table has no columns."));
  if (rowCount > kTableMaxLines || colCount > kTableMaxLines || rowCount * colCount > kTableMaxSlots) {
    throw Exception(QStringLiteral("The table is too large: %1 rows and %2 columns (at most %3 of each and %4 cells).")
                        .arg(rowCount)
                        .arg(colCount)
                        .arg(kTableMaxLines)
                        .arg(kTableMaxSlots));
  }
  for (pugi::xml_node row = rows.child("row"); row; row = row.next_sibling("row")) {
    auto data = std::make_unique<TRowData>(25);
    data->ReadFromXML(row);
    FRows.push_back(std::move(data));
  }
  for (pugi::xml_node col = cols.child("col"); col; col = col.next_sibling("col")) {
    auto data = std::make_unique<TColData>(100);
    data->ReadFromXML(col);
    FCols.push_back(std::move(data));
  }
  Calculate();
}

// Deleted rows and columns held in the invalid lists are not written.
void TTableGrid::SaveToXML(pugi::xml_node ANode) {
  pugi::xml_node rows = ANode.append_child("rows");
  for (const auto& row : FRows) row->SaveToXML(rows.append_child("row"));
  pugi::xml_node cols = ANode.append_child("cols");
  for (const auto& col : FCols) col->SaveToXML(cols.append_child("col"));
}

void TTableGrid::Calculate() { LayOutRowsFrom(0, LayOutCols()); }

// Returns the table width and renumbers the columns. Widths 100, 50 and 80 give right edges 100,
// 150 and 230, and the result 230.
float TTableGrid::LayOutCols() {
  TTableData& t = *FTable;
  t.FColWidths.clear();
  t.FColsRightX.clear();
  // Columns are laid out only under rows; a slot's place is the running sums
  // of the sizes before it (GetCellArea).
  float x = 0;
  if (FRows.empty()) return x;
  t.FColWidths.reserve(static_cast<qsizetype>(FCols.size()));
  t.FColsRightX.reserve(static_cast<qsizetype>(FCols.size()));
  for (std::size_t c = 0; c < FCols.size(); ++c) {
    TColData& col = *FCols[c];
    t.FColWidths.append(col.FItemValue);
    col.FItemIndex = static_cast<qint32>(c);
    x += col.FItemValue;
    t.FColsRightX.append(x);
  }
  return x;
}

// For changes to columns alone: row heights and order must be as last laid out, since just the
// counts are compared here.
void TTableGrid::CalculateColumns() {
  TTableData& t = *FTable;
  const auto rows = static_cast<qsizetype>(FRows.size());
  // Without a layout of these rows to keep, the whole table is laid out.
  if (rows == 0 || t.FRowHeights.size() != rows || t.FRowBounds.size() != rows ||
      FRowSpans.size() != FRows.size()) {
    return Calculate();
  }
  const float x = LayOutCols();
  // The rows keep their places and heights (read from the layout, not from
  // each row): only their width is the table's new one.
  for (qsizetype r = 0; r < rows; ++r) {
    const float y = r == 0 ? 0.0f : t.FRowsBottomY[r - 1];
    const QRectF rowRect(0, y, x, t.FRowHeights[r]);
    t.FRowBounds[r] = rowRect;
    FRows[static_cast<std::size_t>(r)]->FAreaBound = rowRect;
  }
  LayOutColBounds(x);
}

// AFirstRow must not lie after the first changed row, because the rows above it keep their stored
// places.
void TTableGrid::CalculateRowsFrom(int AFirstRow) {
  const TTableData& t = *FTable;
  // Without a layout of these columns to keep, the whole table is laid out.
  if (FRows.empty() || FCols.empty() || t.FColWidths.size() != static_cast<qsizetype>(FCols.size())) {
    return Calculate();
  }
  const qsizetype laidOut = std::min<qsizetype>(t.FRowHeights.size(), static_cast<qsizetype>(FRowSpans.size()));
  // Starts no later than the end of the stored layout or of the rows. With 3 rows laid out and a
  // fourth appended, a request for 9 starts at 3, so the new row is still placed.
  const qsizetype first = std::clamp<qsizetype>(AFirstRow, 0, std::min<qsizetype>(laidOut, RowCount()));
  LayOutRowsFrom(static_cast<std::size_t>(first), t.FColsRightX.last());
}

// Cuts the stored lists back to AFirst and resumes from the last kept entry. Rows above AFirst
// keep their old width too, so x may differ from the last layout only when AFirst is 0.
void TTableGrid::LayOutRowsFrom(std::size_t AFirst, float x) {
  TTableData& t = *FTable;
  t.FRowHeights.resize(static_cast<qsizetype>(AFirst));
  t.FRowsBottomY.resize(static_cast<qsizetype>(AFirst));
  t.FRowBounds.resize(static_cast<qsizetype>(AFirst));
  FRowSpans.resize(AFirst);
  t.FRowHeights.reserve(static_cast<qsizetype>(FRows.size()));
  t.FRowsBottomY.reserve(static_cast<qsizetype>(FRows.size()));
  t.FRowBounds.reserve(static_cast<qsizetype>(FRows.size()));
  FRowSpans.reserve(FRows.size());
  // The vertical span every column takes: the union of its slots, kept per
  // row so that a layout from a row on starts from the rows above it.
  double top = AFirst == 0 ? 0 : FRowSpans[AFirst - 1].first;
  double bottom = AFirst == 0 ? 0 : FRowSpans[AFirst - 1].second;
  float y = AFirst == 0 ? 0.0f : t.FRowsBottomY[static_cast<qsizetype>(AFirst) - 1];
  for (std::size_t r = AFirst; r < FRows.size(); ++r) {
    TRowData& row = *FRows[r];
    const float h = row.FItemValue;
    row.FItemIndex = static_cast<qint32>(r);
    t.FRowHeights.append(h);
    const QRectF rowRect(0, y, x, h);
    t.FRowBounds.append(rowRect);
    row.FAreaBound = rowRect;
    // A negative height makes the slot reach upwards: at y 50 a height of -20 covers 30 to 50, and
    // the next row starts at 30. The span therefore needs a minimum and maximum, not just the last
    // bottom edge.
    const double slotTop = h < 0 ? static_cast<double>(y) + h : y;
    const double slotBottom = h < 0 ? static_cast<double>(y) : static_cast<double>(y) + h;
    top = r == 0 ? slotTop : std::min(top, slotTop);
    bottom = r == 0 ? slotBottom : std::max(bottom, slotBottom);
    FRowSpans.emplace_back(top, bottom);
    y += h;
    t.FRowsBottomY.append(y);
  }
  LayOutColBounds(x);
}

// Needs FRowSpans and FColsRightX to be current, so it runs after both.
void TTableGrid::LayOutColBounds(float x) {
  TTableData& t = *FTable;
  t.FColBounds.clear();
  if (!FRows.empty()) {
    const double top = FRowSpans.back().first;
    const double bottom = FRowSpans.back().second;
    t.FColBounds.reserve(static_cast<qsizetype>(FCols.size()));
    for (std::size_t c = 0; c < FCols.size(); ++c) {
      TColData& col = *FCols[c];
      const double left = c == 0 ? 0.0 : static_cast<double>(t.FColsRightX[static_cast<qsizetype>(c) - 1]);
      const double w = col.FItemValue;
      // A negative width is turned into a normal rectangle: left 180 and width -30 give x 150 and
      // width 30. Row rectangles keep their negative height instead.
      const QRectF colRect(w < 0 ? left + w : left, top, std::abs(w), bottom - top);
      t.FColBounds.append(colRect);
      col.FAreaBound = colRect;
    }
  }
  const float y = t.FRowsBottomY.isEmpty() ? 0.0f : t.FRowsBottomY.last();
  t.FTableWidth = FRows.empty() ? 0 : x;
  t.FTableHeight = y;
  t.FRowCount = static_cast<qint32>(t.FRowHeights.size());
  t.FColCount = static_cast<qint32>(t.FColWidths.size());
  // The table height with the last row counted as 20: three rows of 30 give 90 - 30 + 20 = 80.
  t.FTableMinHeight = t.FRowHeights.isEmpty() ? 20 : t.FTableHeight - t.FRowHeights.last() + 20;
}

// AIndex may equal the row count, which appends. A refused call returns false and changes nothing.
bool TTableGrid::DoInsertRow(int AIndex) {
  if (AIndex < 0 || AIndex > RowCount()) return false;
  if (RowCount() + 1 > kTableMaxLines || static_cast<qint64>(RowCount() + 1) * ColCount() > kTableMaxSlots) {
    return false;
  }
  // Height and auto-height come from the row above, or from the old first row when inserting at 0;
  // the style comes from the table.
  const TRowData& templ = *FRows[static_cast<std::size_t>(AIndex == 0 ? 0 : AIndex - 1)];
  auto row = std::make_unique<TRowData>(templ.FItemValue);
  row->FIsAutoHeight = templ.FIsAutoHeight;
  row->CopyDataFrom(*FTable);
  FRows.insert(FRows.begin() + AIndex, std::move(row));
  return true;
}

bool TTableGrid::DoInsertCol(int AIndex) {
  if (AIndex < 0 || AIndex > ColCount()) return false;
  if (ColCount() + 1 > kTableMaxLines || static_cast<qint64>(ColCount() + 1) * RowCount() > kTableMaxSlots) {
    return false;
  }
  const TColData& templ = *FCols[static_cast<std::size_t>(AIndex == 0 ? 0 : AIndex - 1)];
  auto col = std::make_unique<TColData>(templ.FItemValue);
  col->CopyDataFrom(*FTable);
  FCols.insert(FCols.begin() + AIndex, std::move(col));
  return true;
}

bool TTableGrid::DoDeleteRow(int AIndex) {
  // The last row stays, as DoInsertRow reads an existing one.
  if (AIndex < 0 || AIndex >= RowCount() || RowCount() == 1) return false;
  auto it = FRows.begin() + AIndex;
  (*it)->FItemIndex = -1;
  // Kept rather than freed, because cells hold plain pointers to their rows; the index -1 marks it
  // as no longer in the table.
  FInvalidRows.push_back(std::move(*it));
  FRows.erase(it);
  return true;
}

// Works as DoDeleteRow does, with the column parked in FInvalidCols.
bool TTableGrid::DoDeleteCol(int AIndex) {
  if (AIndex < 0 || AIndex >= ColCount() || ColCount() == 1) return false;
  auto it = FCols.begin() + AIndex;
  (*it)->FItemIndex = -1;
  FInvalidCols.push_back(std::move(*it));
  FCols.erase(it);
  return true;
}

TRowData* TTableGrid::GetRow(int RowIndex) const {
  return RowIndex >= 0 && RowIndex < RowCount() ? FRows[static_cast<std::size_t>(RowIndex)].get() : nullptr;
}

TColData* TTableGrid::GetCol(int ColIndex) const {
  return ColIndex >= 0 && ColIndex < ColCount() ? FCols[static_cast<std::size_t>(ColIndex)].get() : nullptr;
}

// The adopted data carries a layout of the other grid's lines, so it is rebuilt from this grid's
// own. AOther receives this grid's former data and is not laid out again here.
void TTableGrid::AdoptTableData(TTableGrid& AOther) {
  std::swap(FTable, AOther.FTable);
  Calculate();
}

}  // namespace tavlo
