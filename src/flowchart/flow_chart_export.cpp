#include "flowchart/flow_chart_export.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "flowchart/flowchart_image_cache.h"
#include "flowchart/page_flow_content.h"
#include "foundation/assertions.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "platform/control_bitmap.h"
#include "toolkit/alert.h"
#include "toolkit/exported_place.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kTransparentBackground = 0x00FFFFFF;

QString FailureText(TLastErrorType AType) {
  switch (AType) {
    case TLastErrorType::ertOutOfMemory:
      return MessageStrs()[TFeskMessageID::msgFlowChartExportFailureByMemory];
    case TLastErrorType::ertIsBeingUsed:
      return MessageStrs()[TFeskMessageID::msgFlowChartExportFailureByBeingUseed];
    default:
      return MessageStrs()[TFeskMessageID::msgFlowChartExportFailure];
  }
}

// One export from start to completion. It lives as a child of the view: when
// the chart goes away mid-export, the export goes with it and so does its veil.
class TExportJob : public QObject {
 public:
  TExportJob(TPageFlowScrollView& AView, TPageFlowChartContent& AContent, const QString& AFileName,
             const TFlowChartExportOptions& AOptions, std::function<void(bool)> ADone)
      : QObject(&AView), FView(&AView), FContent(&AContent), FFileName(AFileName), FOptions(AOptions),
        FDone(std::move(ADone)), FLimits(TFlowChartImageExport::Limits()) {}

  ~TExportJob() override { delete FVeil.data(); }

  void Start() {
    FViewport = QPoint(FView->horizontalScrollBar()->value(), FView->verticalScrollBar()->value());
    FVeil = new TFullScreenAlertWindow(FView);
    FVeil->SetPrompt(MessageStrs()[TFeskMessageID::msgFlowChartExportingImage], QString());
    TFlowChartParams& params = FContent->Params();
    FBackgroundColor = params.BackgroundColor();
    FShowLineMode = params.ShowLinkLineMode();
    // Keys and clicks reach the chart under the veil: none may close or rebuild it meanwhile.
    FWasEnabled = FContent->Enable();
    FContent->SetEnable(false);
    if (FOptions.TransparentBackground) params.SetBackgroundColor(kTransparentBackground);
    params.SetShowLinkLineMode(FOptions.ContainLinkLine ? TShowLinkLineMode::lmShowAll : TShowLinkLineMode::lmNone);
    FContent->SelNone();
    FSize = FloorSize();
    FParts = TFlowChartImageExport::PlanParts(FSize.width(), FSize.height(), FFileName, FLimits);
    if (FParts.isEmpty()) return Finish(false);
    Later([this] { StartPart(); });
  }

  QSize FloorSize() const {
    return QSize(static_cast<int>(std::floor(FContent->Width())), static_cast<int>(std::floor(FContent->Height())));
  }

  void Cancel() {
    if (FEnded) return;
    FEnded = true;
    Restore();
    FDone = nullptr;
    deleteLater();
  }

 private:
  // The next step runs from the event loop: the veil paints, and a long
  // export never nests one step inside another.
  void Later(std::function<void()> AStep) {
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(AStep)] {
          if (!FEnded) step();
        },
        Qt::QueuedConnection);
  }

  // The chart as the user had it; the settings the export changed are theirs again.
  void Restore() {
    TFlowChartParams& params = FContent->Params();
    params.SetBackgroundColor(FBackgroundColor);
    params.SetShowLinkLineMode(FShowLineMode);
    FContent->SetEnable(FWasEnabled);
    delete FVeil.data();
  }

  void StartPart() {
    const QRect part = FParts[FPart].Rect;
    try {
      FSurface = QImage(part.size(), QImage::Format_ARGB32_Premultiplied);
    } catch (const std::bad_alloc&) {
      FSurface = QImage();
    }
    // Its tiles cover it whole.
    if (FSurface.isNull()) return Finish(false, TLastErrorType::ertOutOfMemory);
    FTiles = TFlowChartImageExport::PlanTiles(part.size(), FLimits.MaxTileSize);
    FTile = 0;
    LoadTile();
  }

  // Only the boxes of the tile's band keep pictures, so memory stays bounded.
  void LoadTile() {
    const QRect tile = FTiles[FTile].translated(FParts[FPart].Rect.topLeft());
    FContent->LoadRange(std::max(0, tile.top() - 1), std::min(tile.bottom() + 2, FSize.height()));
    QPointer<TExportJob> self(this);
    FContent->WaitLoadingDone([self] {
      if (self) self->Later([job = self.data()] { job->PaintTile(); });
    });
  }

  void PaintTile() {
    // A relayout started meanwhile (the view resized): its lines and boxes come first.
    if (!FContent->IsPagesLoadDone()) return LoadTile();
    if (FloorSize() != FSize) return Finish(false);
    const QRect tile = FTiles[FTile];
    try {
      // A bitmap of the tile's own: boxes set clips of their own while they paint.
      QImage bitmap(tile.size(), QImage::Format_ARGB32_Premultiplied);
      if (bitmap.isNull()) return Finish(false, TLastErrorType::ertOutOfMemory);
      // The chart's background first: the raster engine's antialiased fill of a
      // rectangle reaching far beyond a small bitmap leaves its edge rows a shade
      // short of opaque, and the chart's own fill then lands on the same colour.
      bitmap.fill(QColor::fromRgba(FContent->Params().BackgroundColor()));
      QPainter painter(&bitmap);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
      painter.translate(-(FParts[FPart].Rect.topLeft() + tile.topLeft()));
      PaintControlTo(FContent, painter, ControlLocalRect(FContent));
      painter.end();
      QPainter copy(&FSurface);
      copy.setCompositionMode(QPainter::CompositionMode_Source);
      copy.drawImage(tile.topLeft(), bitmap);
    } catch (const std::bad_alloc&) {
      return Finish(false, TLastErrorType::ertOutOfMemory);
    } catch (const std::exception& e) {
      TLogger::GetInstance().Error(QStringLiteral("Painting the flow chart for export failed: %1").arg(e.what()));
      return Finish(false);
    } catch (...) {
      TLogger::GetInstance().Error(QStringLiteral("Painting the flow chart for export failed"));
      return Finish(false);
    }
    if (++FTile < FTiles.size()) return Later([this] { LoadTile(); });
    SavePart();
  }

  void SavePart() {
    const QString fileName = FParts[FPart].FileName;
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    int errorCode = 0;
    const bool written = WriteFileAtomically(
        fileName, [&](QIODevice& device) { return QImageWriter(&device, format).write(FSurface); }, &errorCode);
    FSurface = QImage();
    if (!written) {
      TLogger::GetInstance().Error(QStringLiteral("Exporting the flow chart to %1 failed").arg(fileName));
      return Finish(false, LastErrorTypeOf(errorCode));
    }
    FFiles.append(fileName);
    if (++FPart < FParts.size()) return Later([this] { StartPart(); });
    Finish(true);
  }

  void Finish(bool ASuccess, TLastErrorType AError = TLastErrorType::ertOther) {
    FEnded = true;
    Restore();
    // The export dropped the pictures outside its bands: back where the user was, with pictures.
    FView->horizontalScrollBar()->setValue(FViewport.x());
    FView->verticalScrollBar()->setValue(FViewport.y());
    FContent->LoadVisibleItems();
    if (ASuccess) {
      ShowExportedPlace(FFiles.size() == 1 ? FFiles.first() : QFileInfo(FFiles.first()).absolutePath());
    } else {
      TAlert::Ok(FailureText(AError));
    }
    const std::function<void(bool)> done = std::move(FDone);
    deleteLater();
    if (done) done(ASuccess);
  }

  TPageFlowScrollView* FView;
  TPageFlowChartContent* FContent;
  QString FFileName;
  TFlowChartExportOptions FOptions;
  std::function<void(bool)> FDone;
  TFlowChartExportLimits FLimits;
  QPointer<TFullScreenAlertWindow> FVeil;
  QPoint FViewport;
  TAlphaColor FBackgroundColor = 0;
  TShowLinkLineMode FShowLineMode = TShowLinkLineMode::lmShowAll;
  bool FWasEnabled = true;
  bool FEnded = false;
  QSize FSize;
  QList<TFlowChartExportPart> FParts;
  qsizetype FPart = 0;
  QList<QRect> FTiles;
  qsizetype FTile = 0;
  QImage FSurface;
  QStringList FFiles;
};

}  // namespace

TFlowChartExportLimits& TFlowChartImageExport::Limits() {
  static TFlowChartExportLimits limits;
  return limits;
}

QObject* TFlowChartImageExport::Run(TPageFlowScrollView& view, TPageFlowChartContent& content,
                                    const QString& fileName, const TFlowChartExportOptions& options,
                                    std::function<void(bool)> done) {
  auto* job = new TExportJob(view, content, fileName, options, std::move(done));
  QPointer<QObject> running(job);
  job->Start();
  return running.data();
}

void TFlowChartImageExport::Cancel(QObject* AExport) {
  if (auto* job = dynamic_cast<TExportJob*>(AExport)) job->Cancel();
}

QList<TFlowChartExportPart> TFlowChartImageExport::PlanParts(int AWidth, int AHeight, const QString& AFileName,
                                                             const TFlowChartExportLimits& ALimits) {
  if (AWidth <= 0 || AHeight <= 0) return {};
  const qint64 pixels = qint64(AWidth) * AHeight;
  const qint64 count = std::max<qint64>(1, (pixels + ALimits.MaxPartPixels - 1) / ALimits.MaxPartPixels);
  if (count == 1) return {{QRect(0, 0, AWidth, AHeight), AFileName}};
  const QFileInfo info(AFileName);
  const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
  const int band = static_cast<int>(AHeight / count);
  QList<TFlowChartExportPart> parts;
  for (int i = 0; i < count; ++i) {
    const int top = i * band;
    const int height = i + 1 == count ? AHeight - top : band;
    const QString name = QStringLiteral("%1_%2%3").arg(info.completeBaseName()).arg(i + 1).arg(suffix);
    parts.append({QRect(0, top, AWidth, height), QDir::toNativeSeparators(info.dir().filePath(name))});
  }
  return parts;
}

QList<QRect> TFlowChartImageExport::PlanTiles(QSize APartSize, int AMaxTileSize) {
  QList<QRect> tiles;
  for (int x = 0; x < APartSize.width(); x += AMaxTileSize) {
    for (int y = 0; y < APartSize.height(); y += AMaxTileSize) {
      tiles.append(QRect(x, y, std::min(AMaxTileSize, APartSize.width() - x),
                         std::min(AMaxTileSize, APartSize.height() - y)));
    }
  }
  return tiles;
}

}  // namespace tavlo
