#pragma once

// What the radio and check-box kinds share: the markup of an item line, the
// grid of items in columns, and stored ranges held to their bounds.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/editor_types.h"

namespace tavlo {

class TGridData;
class TRange;

struct TItemMarkup {
  TFeskComStatus Status = TFeskComStatus::MfEnabled;
  QString Text;
};

// The state and shown text of an item line whose marks are AOpen ATick AClose
// ("[x]", "(o)"): ticked, blank, empty, and the disabled forms between "-"
// marks. The tick is compared without case; anything else is an enabled item
// shown trimmed.
TItemMarkup ParseItemMarkup(const QString& ALine, QChar AOpen, QChar ATick, QChar AClose);

// Fills AData with the items in AColumns columns, row by row, and ABounds with
// the width of each cell's column: AWidth with one column, else the largest
// AMeasure of the column's items. Returns the number of rows.
int LayoutItemGrid(const QStringList& AItems, int AColumns, float AWidth,
                   const std::function<float(const QString&)>& AMeasure, TGridData& AData,
                   TGridData& ABounds);

// The item rectangles as the grid draws them: row by row, each cell as wide as
// its bounds and AItemHeight high (one column spans AWidth), AColumnGap and
// ARowGap apart; ACount items at most.
QList<QRectF> ItemGridRects(const TGridData& ABounds, int AColumns, int ACount, float AWidth,
                            float AItemHeight, float ARowGap, float AColumnGap);

// ARange with its value replaced by AStored held to its bounds (stored values
// feed the layout loops).
void CopyHeldRange(const TRange& ARange, float AStored, TRange& AOut);

}  // namespace tavlo
