/*
 * Turns text items into a grid for item-list components: reads the state marks of a line, spreads
 * items over rows and columns with a width per column, and turns those widths into rectangles.
 * LayoutItemGrid fills the bounds that ItemGridRects then reads, so it has to run first with the
 * same column count.
 */
#include "components/basic/item_grid.h"

#include <algorithm>

#include "components/base/grid_data.h"
#include "core/range.h"
#include "foundation/int_text.h"

namespace tavlo {

// With "[", "x" and "]" as marks, "[x] Tea" is selected, "[ ] Tea" or "[]Tea" enabled, and "-[ ]
// Tea-" disabled, each with the text "Tea". The tick matches in either case. A leading dash
// without a closing one is no mark, so the whole line stays as text.
TItemMarkup ParseItemMarkup(const QString& ALine, QChar AOpen, QChar ATick, QChar AClose) {
  const QString line = TrimBlanks(ALine);
  const QString ticked = QString(AOpen) + ATick + AClose;
  const QString blank = QString(AOpen) + u' ' + AClose;
  const QString empty = QString(AOpen) + AClose;
  const auto starts = [&line](const QString& prefix) {
    return line.startsWith(prefix, Qt::CaseInsensitive);
  };
  const bool endsDash = line.endsWith(u'-');
  const auto between = [&line](qsizetype lead) { return line.mid(lead, line.size() - lead - 1); };
  TItemMarkup result;
  if (starts(ticked)) {
    result = {TFeskComStatus::MfSelected, line.mid(3)};
  } else if (starts(blank)) {
    result = {TFeskComStatus::MfEnabled, line.mid(3)};
  } else if (starts(empty)) {
    result = {TFeskComStatus::MfEnabled, line.mid(2)};
  } else if (endsDash && starts(u'-' + blank) && line.size() >= 5) {
    result = {TFeskComStatus::MfDisabled, between(4)};
  } else if (endsDash && starts(u'-' + empty) && line.size() >= 4) {
    result = {TFeskComStatus::MfDisabled, between(3)};
  } else if (endsDash && starts(u'-' + ticked) && line.size() >= 5) {
    result = {TFeskComStatus::MfSelectedAndDisabled, between(4)};
  } else {
    return {TFeskComStatus::MfEnabled, line};
  }
  qsizetype first = 0;
  while (first < result.Text.size() && result.Text.at(first).unicode() < 33) ++first;
  result.Text = result.Text.mid(first);
  return result;
}

int LayoutItemGrid(const QStringList& AItems, int AColumns, float AWidth,
                   const std::function<float(const QString&)>& AMeasure, TGridData& AData,
                   TGridData& ABounds) {
  AData.FitData(AItems, AColumns, TGridData::TDataFitMode::dfLefRight);
  ABounds.Clear();
  const int rows = AData.GetRowCount();
  // A single column takes the full width without measuring.
  if (AColumns <= 1) {
    for (int r = 0; r < rows; ++r) ABounds.SetCell(r, 0, AWidth);
    return rows;
  }
  for (int c = 0; c < AColumns; ++c) {
    float width = 0;
    for (int r = 0; r < rows; ++r) {
      const QVariant cell = AData.GetCell(r, c);
      // Empty cells are skipped in measuring but still get the column's width: texts of 40 and 55
      // make both rows 55 wide.
      if (cell.isValid() && !cell.toString().isEmpty()) width = std::max(width, AMeasure(cell.toString()));
    }
    for (int r = 0; r < rows; ++r) ABounds.SetCell(r, c, width);
  }
  return rows;
}

// Goes row by row and stops after ACount rectangles, so unused cells of the last row get none.
// With width 55, height 20 and gaps of 5 and 10, the second column starts at x 65 and the second
// row at y 25.
QList<QRectF> ItemGridRects(const TGridData& ABounds, int AColumns, int ACount, float AWidth,
                            float AItemHeight, float ARowGap, float AColumnGap) {
  QList<QRectF> rects;
  float y = 0;
  for (int r = 0; r < ABounds.GetRowCount() && rects.size() < ACount; ++r) {
    float x = 0;
    for (int c = 0; c < AColumns && rects.size() < ACount; ++c) {
      QRectF rect(x, y, ABounds.GetCell(r, c).toFloat(), AItemHeight);
      if (AColumns == 1) rect = QRectF(0, y, AWidth, AItemHeight);
      rects.append(rect);
      x += static_cast<float>(rect.width()) + AColumnGap;
    }
    y += AItemHeight + ARowGap;
  }
  return rects;
}

void CopyHeldRange(const TRange& ARange, float AStored, TRange& AOut) {
  AOut.CopyFrom(&ARange);
  // Set after the copy, so the stored value, held within the range, replaces the copied one.
  AOut.Value = ARange.Clamped(AStored);
}

}  // namespace tavlo
