/*
 * Does the arithmetic that puts a page picture on a sheet of paper. LayoutPrintSheet takes the
 * margins off the sheet with PrintableRect, decides whether to turn the picture, then has
 * PlacePrintImage fit and zoom it into what remains. MarginsRefusal applies the same test to the
 * same rectangle, so its text appears when the layout has no area. The functions keep no state.
 */
#include "export/print_option.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

// The codes are those PrintPaperSizes lists; a paper added there needs a case here too, or it
// comes out as A4.
QPageSize::PageSizeId TPrintPaperSize::PageSizeId() const {
  switch (FPaperSize) {
    case 8: return QPageSize::A3;
    case 9: return QPageSize::A4;
    case 11: return QPageSize::A5;
    case 70: return QPageSize::A6;
    case 6: return QPageSize::Statement;
    case 1: return QPageSize::Letter;
    case 5: return QPageSize::Legal;
    case 34: return QPageSize::EnvelopeB5;
    case 28: return QPageSize::EnvelopeC5;
    case 20: return QPageSize::Comm10E;
    case 27: return QPageSize::EnvelopeDL;
    case 37: return QPageSize::EnvelopeMonarch;
    default: return QPageSize::A4;
  }
}

QList<TPrintPaperSize> PrintPaperSizes() {
  return {{8, QStringLiteral("A3")},         {9, QStringLiteral("A4")},     {11, QStringLiteral("A5")},
          {70, QStringLiteral("A6")},        {6, QStringLiteral("Statement")}, {1, QStringLiteral("Letter")},
          {5, QStringLiteral("Legal")},      {34, QStringLiteral("EVN_B5")}, {28, QStringLiteral("ENV_C5")},
          {20, QStringLiteral("ENV_10")},    {27, QStringLiteral("ENV_DL")}, {37, QStringLiteral("ENV_Monarch")}};
}

QPageLayout::Orientation GetOrientationBySize(const QSize& ASize, float AScale) {
  // Both comparisons are strict: at scale 1 a 1600 x 900 picture is landscape, while 1000 x 500
  // stays portrait.
  if (!ASize.isEmpty() && ASize.width() > AScale * 1000 && ASize.width() > ASize.height()) {
    return QPageLayout::Landscape;
  }
  return QPageLayout::Portrait;
}

QPageLayout::Orientation GetOrientationByBitmap(const QImage* ABitmap, float AScale) {
  return GetOrientationBySize(ABitmap != nullptr ? ABitmap->size() : QSize(), AScale);
}

QRectF PlacePrintImage(const QRectF& AArea, const QSizeF& AImage, int AZoomScale, bool ACenter) {
  if (AImage.width() <= 0 || AImage.height() <= 0 || AArea.width() <= 0 || AArea.height() <= 0) return {};
  // The smaller ratio keeps the whole picture inside. For an area of 700 x 1000 and a picture of
  // 1400 x 1000 the ratios are 0.5 and 1, giving 700 x 500; a zoom of 200 makes that 1400 x 1000,
  // and the final cut leaves 700 x 1000.
  const double fit = std::min(AArea.width() / AImage.width(), AArea.height() / AImage.height());
  const double zoom = AZoomScale / 100.0;
  const QSizeF scaled = AImage * fit * zoom;
  QRectF placed;
  if (ACenter) {
    placed = QRectF(AArea.left() + (AArea.width() - scaled.width()) / 2,
                    AArea.top() + (AArea.height() - scaled.height()) / 2, scaled.width(), scaled.height());
  } else {
    placed = QRectF(AArea.left(), AArea.top(), RoundHalfEven(scaled.width()), RoundHalfEven(scaled.height()));
  }
  return placed.intersected(AArea);
}

QRectF PrintableRect(const QRectF& ASheet, int ADpi, const TPrintOption& AOption) {
  // Margins are in centimetres: at 300 dpi one is about 118.11 units, so a 1 cm left margin on a
  // sheet starting at 0 ends at 118.
  const double dpcm = ADpi / 2.54;
  const double left = RoundHalfEven(ASheet.left() + dpcm * AOption.FMarginLeft);
  const double top = RoundHalfEven(ASheet.top() + dpcm * AOption.FMarginTop);
  const double right = RoundHalfEven(ASheet.right() - dpcm * AOption.FMarginRight);
  const double bottom = RoundHalfEven(ASheet.bottom() - dpcm * AOption.FMarginBottom);
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPageLayout::Orientation PrintSheetOrientation(const TPrintOption& AOption) {
  return AOption.FAutoRotate ? QPageLayout::Portrait : AOption.FOrientation;
}

TPrintSheetLayout LayoutPrintSheet(const QSizeF& ASheet, int ADpi, const TPrintOption& AOption, const QSize& AImage) {
  TPrintSheetLayout layout;
  const QRectF area = PrintableRect(QRectF(QPointF(0, 0), ASheet), ADpi, AOption);
  if (area.width() <= 0 || area.height() <= 0) return layout;
  layout.Area = area;
  if (AImage.isEmpty()) return layout;
  // Swapping the sides below makes the fit use the turned shape: 1600 x 900 is placed as 900 x
  // 1600.
  layout.Turned = AOption.FAutoRotate && GetOrientationBySize(AImage, 1) == QPageLayout::Landscape;
  layout.Placed = PlacePrintImage(area, QSizeF(layout.Turned ? AImage.transposed() : AImage), AOption.FZoomScale,
                                  AOption.FPositionCenter);
  return layout;
}

QString MarginsRefusal(const QSizeF& ASheet, int ADpi, const TPrintOption& AOption) {
  const QRectF area = PrintableRect(QRectF(QPointF(0, 0), ASheet), ADpi, AOption);
  if (area.width() > 0 && area.height() > 0) return {};
  // Back to centimetres: 2480 units at 300 dpi read as 21.0. The lower bound of 1 prevents a
  // division by zero.
  const double widthCm = ASheet.width() * 2.54 / std::max(ADpi, 1);
  const double heightCm = ASheet.height() * 2.54 / std::max(ADpi, 1);
  return FormatArgs(Msg(M::msgPrintMarginsNoRoom),
                    {QString::number(widthCm, 'f', 1), QString::number(heightCm, 'f', 1)});
}

int StoredImageScale(int AValue) { return AValue >= 1 && AValue <= 3 ? AValue : 2; }

}  // namespace tavlo
