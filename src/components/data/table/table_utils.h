#pragma once

// Class operations shared by the table model, its commands and services, and
// the types of the table's editing menu.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

#include "foundation/named_enum.h"

class QFont;

namespace tavlo {

class TCanvas;
class TCellWrapper;

TAVLO_ENUM(TEditAction, eaPrependRow, eaAppendRow, eaPrepend3Rows, eaAppend3Rows, eaRemoveRow, eaPrependColumn,
           eaAppendColumn, eaPrepend3Columns, eaAppend3Columns, eaRemoveColumn, eaCutText, eaCopyText, eaPasteText,
           eaComboCell, eaSplitCell, eaNone)
TAVLO_ENUM(TBarItemMode, imRow, imColumn)

// One entry of the table's editing menu; eaNone is a separator.
struct TMenuItemConfig {
  TEditAction Action = TEditAction::eaNone;
  QString Text;
};

// Index rectangles are inclusive slot ranges: left()/right() are the first and
// last column, top()/bottom() the first and last row.
inline QRect IndexRect(int ALeft, int ATop, int ARight, int ABottom) {
  return QRect(QPoint(ALeft, ATop), QPoint(ARight, ABottom));
}
// Whether the rectangle covers one slot (the empty result (0,0,0,0) included).
inline bool IsOneSlot(const QRect& r) { return r.right() == r.left() && r.bottom() == r.top(); }
inline qint64 SlotCount(const QRect& r) {
  return static_cast<qint64>(r.bottom() - r.top() + 1) * (r.right() - r.left() + 1);
}

class TTableUtils {
 public:
  TTableUtils() = delete;
  static QVariant GetDefaultProperty(const QString& APropName);
  static bool IsTextHeightProp(const QString& APropName);
  // "a,b" gives (a, b); anything else (0, 0).
  static QPoint GetIndexRange(const QString& AIndexStr);
  static QPoint GetIndexRange(int AIndex) { return QPoint(AIndex, AIndex); }
  static QString RectToRowRangeStr(const QRect& AIndexBound);
  static QString RectToColRangeStr(const QRect& AIndexBound);
};

class TTableHelper {
 public:
  TTableHelper() = delete;
  // The canvas font takes the cell's font description and its shown text size.
  static void ApplayCanvasFont(TCanvas& ACanvas, TCellWrapper* ACell);
  static void ApplayCanvasFont(TCanvas& ACanvas, const QFont& AFont);
  static QRect ComboRange(const QRect& FirstRange, const QRect& SecondRange);
};

}  // namespace tavlo
