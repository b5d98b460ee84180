#pragma once

// Writes the whole flow chart as PNG (or any writable image type) files: one
// file, or horizontal bands when the chart is too large for one surface.

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class QObject;

namespace tavlo {

class TPageFlowChartContent;
class TPageFlowScrollView;

struct TFlowChartExportOptions {
  bool TransparentBackground = false;
  bool ContainLinkLine = true;
};

// The surface limits; tests lower them to exercise parts and tiles on a small chart.
struct TFlowChartExportLimits {
  qint64 MaxPartPixels = 40'000'000;
  int MaxTileSize = 3000;
};

// One file of the export: the band of the content it shows and where it goes.
struct TFlowChartExportPart {
  QRect Rect;
  QString FileName;
};

class TFlowChartImageExport {
 public:
  // Exports asynchronously (the content's loading is awaited without a nested
  // event loop); done gets the success after the veil is gone, the view is
  // back and a failure has been alerted. Returns the running export, which
  // deletes itself when it ends.
  static QObject* Run(TPageFlowScrollView& view, TPageFlowChartContent& content, const QString& fileName,
                      const TFlowChartExportOptions& options, std::function<void(bool)> done);
  // Stops a running export at once: the chart's settings are back as before
  // it, its veil is gone, nothing is alerted and done is not called.
  static void Cancel(QObject* AExport);

  // The limits every export uses; tests set and restore them.
  static TFlowChartExportLimits& Limits();

  // The parts for a content of AWidth x AHeight pixels: one part, or bands of
  // AHeight / count rows from the top (the last takes the rest) named
  // "<name>_<n>.<ext>" in the folder of AFileName.
  static QList<TFlowChartExportPart> PlanParts(int AWidth, int AHeight, const QString& AFileName,
                                               const TFlowChartExportLimits& ALimits);
  // The tiles of one part, relative to it: column by column, top to bottom
  // within a column.
  static QList<QRect> PlanTiles(QSize APartSize, int AMaxTileSize);
};

}  // namespace tavlo
