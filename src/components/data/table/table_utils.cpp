/*
 * Small stateless helpers for the table: default property values by name, conversion between slot
 * ranges and their "first,last" text, and the choice of canvas font.
 */
#include "components/data/table/table_utils.h"

#include <QFont>

#include "components/base/com_model_manager.h"
#include "components/base/font_info.h"
#include "components/data/table/table_data.h"
#include "core/enum_names.h"
#include "platform/canvas.h"

namespace tavlo {

// A name that is not listed gives an invalid QVariant, which callers can tell from a real default
// with isValid.
QVariant TTableUtils::GetDefaultProperty(const QString& APropName) {
  using namespace table_keys;
  if (APropName == TextSize) return 12;
  if (APropName == TextFontFamily) return ComModelManager().GetFontFamily();
  if (APropName == TextWordWrap) return true;
  if (APropName == FontWeightStyle) return QString();
  // Colours are stored as quint32 because a value such as 0xFFFFFFFF does not fit a signed int.
  if (APropName == CellFillColor) return QVariant::fromValue<quint32>(0xFFFFFFFF);
  if (APropName == TextColor) return QVariant::fromValue<quint32>(0xFF000000);
  if (APropName == TextAlign) return Ord(THoriAlign::HaCenter);
  if (APropName == TextVAlign) return Ord(TVertAlign::VaMiddle);
  if (APropName == TextFontStyles) return QStringLiteral("[]");
  if (APropName == CellLineVisible) return true;
  if (APropName == CellLineWidth) return 1;
  if (APropName == CellLineColor) return QVariant::fromValue<quint32>(0xFFC5C5C5);
  if (APropName == CellLineDashMode) return Ord(TFeskStrokeDash::SdSolid);
  // TPropertyService hands out edit indexes from 1 upwards, so 0 lies below all of them.
  if (APropName == EditIndex) return 0;
  if (APropName == CellWidth) return 180.0f;
  if (APropName == CellHeight) return 30.0f;
  return {};
}

bool TTableUtils::IsTextHeightProp(const QString& APropName) {
  using namespace table_keys;
  return APropName == Text || APropName == TextFontFamily || APropName == TextSize || APropName == TextWordWrap ||
         APropName == TextFontStyles || APropName == FontWeightStyle;
}

// "2,5" gives (2, 5), and spaces around the numbers are allowed. Text without exactly two whole
// numbers gives (0, 0), which looks the same as a real "0,0".
QPoint TTableUtils::GetIndexRange(const QString& AIndexStr) {
  const QStringList parts = AIndexStr.split(QLatin1Char(','));
  if (parts.size() != 2) return {0, 0};
  bool okA = false;
  bool okB = false;
  const int a = parts[0].trimmed().toInt(&okA);
  const int b = parts[1].trimmed().toInt(&okB);
  return okA && okB ? QPoint(a, b) : QPoint(0, 0);
}

// QRect's bottom is inclusive: top 2 with height 4 gives "2,5", a form GetIndexRange reads back.
QString TTableUtils::RectToRowRangeStr(const QRect& AIndexBound) {
  return QString::number(AIndexBound.top()) + QLatin1Char(',') + QString::number(AIndexBound.bottom());
}

QString TTableUtils::RectToColRangeStr(const QRect& AIndexBound) {
  return QString::number(AIndexBound.left()) + QLatin1Char(',') + QString::number(AIndexBound.right());
}

void TTableHelper::ApplayCanvasFont(TCanvas& ACanvas, TCellWrapper* ACell) {
  // Without a cell the canvas keeps the font it had.
  if (ACell == nullptr) return;
  ACanvas.Font() = MakeTextFont(ACell->FontInfo(), ACell->GetFontSize());
}

void TTableHelper::ApplayCanvasFont(TCanvas& ACanvas, const QFont& AFont) { ACanvas.Font() = AFont; }

// The smallest range that covers both, including slots between them: columns 0 to 1 in row 0 with
// column 3 in row 2 gives columns 0 to 3, rows 0 to 2. An empty QRect is not skipped; its left and
// top of 0 still count.
QRect TTableHelper::ComboRange(const QRect& FirstRange, const QRect& SecondRange) {
  return IndexRect(std::min(FirstRange.left(), SecondRange.left()), std::min(FirstRange.top(), SecondRange.top()),
                   std::max(FirstRange.right(), SecondRange.right()),
                   std::max(FirstRange.bottom(), SecondRange.bottom()));
}

}  // namespace tavlo
