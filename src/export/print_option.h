#pragma once

// What a print job prints and how: the scope, the paper, the sheet's margins
// and the placement of each page picture on its sheet.

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSize>
#include <QString>

class QImage;

namespace tavlo {

enum class TPrintType { PtProject, PtCurrentPage, PtMultiPage };

class TPrintPaperSize {
 public:
  TPrintPaperSize(int APaperSize, const QString& AName) : FPaperSize(APaperSize), FName(AName) {}
  TPrintPaperSize Clone() const { return *this; }
  int PaperSize() const { return FPaperSize; }
  const QString& Name() const { return FName; }
  // The page size of the paper code; A4 for a code outside the list.
  QPageSize::PageSizeId PageSizeId() const;

 private:
  int FPaperSize;
  QString FName;
};

// The papers the dialog offers, in its order.
QList<TPrintPaperSize> PrintPaperSizes();

class TPrintOption {
 public:
  const TPrintPaperSize* FPrintPaperSize = nullptr;  // not owned
  int FCopies = 1;
  bool FAutoRotate = true;
  bool FPositionCenter = true;
  QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
  float FMarginLeft = 1.0f;
  float FMarginTop = 1.0f;
  float FMarginRight = 1.0f;
  float FMarginBottom = 1.0f;
  TPrintType FPrintType = TPrintType::PtProject;
  int FZoomScale = 100;
  float FImageScale = 1.0f;
};

// Landscape for a picture wider than AScale x 1000 pixels and wider than high.
QPageLayout::Orientation GetOrientationByBitmap(const QImage* ABitmap, float AScale);
QPageLayout::Orientation GetOrientationBySize(const QSize& ASize, float AScale);

// Where a picture of AImage goes in AArea: fitted, zoomed by AZoomScale
// percent, centred (or from the top-left, rounded), then cut to the area.
QRectF PlacePrintImage(const QRectF& AArea, const QSizeF& AImage, int AZoomScale, bool ACenter);

// The printable rectangle of a sheet of ASheet device units at ADpi.
QRectF PrintableRect(const QRectF& ASheet, int ADpi, const TPrintOption& AOption);

// The orientation the job gives the printer: portrait while rotating
// automatically, else the chosen one.
QPageLayout::Orientation PrintSheetOrientation(const TPrintOption& AOption);

// How one page picture lands on its sheet. The print and its preview both
// take it from here, so the preview shows what the job prints.
struct TPrintSheetLayout {
  bool Turned = false;  // the picture is turned by 90 degrees clockwise
  QRectF Area;          // the printable rectangle; empty when the margins leave no room
  QRectF Placed;        // where the (turned) picture goes; empty for none
};

// ASheet: the sheet in device units at ADpi, in PrintSheetOrientation;
// AImage: the page picture's size, empty for none.
TPrintSheetLayout LayoutPrintSheet(const QSizeF& ASheet, int ADpi, const TPrintOption& AOption, const QSize& AImage);

// The margins leave no room on a sheet of ASheet device units (in the
// orientation the job prints) at ADpi: the text that says so, else empty.
QString MarginsRefusal(const QSizeF& ASheet, int ADpi, const TPrintOption& AOption);

// A stored image quality: 1, 2 or 3; any other stored value reads as 2.
int StoredImageScale(int AValue);

}  // namespace tavlo
