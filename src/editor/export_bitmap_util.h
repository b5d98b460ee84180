#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <memory>

namespace tavlo {

class TFeskComponent;
class TFeskGroup;
class TFeskPageWorker;
class TExportOptions;

// A snapshot of a component with its position in its parent.
class TFeskComSnapBmpData {
 public:
  TFeskComSnapBmpData(const QImage& ABitmap, const QPointF& APoint) : Bitmap(ABitmap), Point(APoint) {}
  QImage Bitmap;
  QPointF Point;
};

// Pictures of components and pages painted from the live editor items onto
// bitmaps of scale 1 (premultiplied ARGB). A null image stands for "no
// picture". Every switch a picture makes on the editor is undone afterwards,
// also after an error; the selection stays cleared by page pictures.
class TExportBitmapUtil {
 public:
  TExportBitmapUtil() = delete;

  // One component at AScale, cut to its valid bounds, without its flags.
  // None for none, and on any error.
  static QImage SnapBitmap(TFeskComponent* AControl, float AScale);
  // Several sibling components in one picture cut to their common valid
  // bounds, each painted at its bounds. With AIgnoreInVisibleComs hidden ones
  // and invisible interactive kinds are left out. None when nothing is left
  // or the common bounds are empty. Each component keeps its own flags and
  // selection.
  static QImage SnapBitmap(const QList<TFeskComponent*>& AControls, bool AIgnoreInVisibleComs,
                           float AScale);
  // None unless ACom is a comment component.
  // test seam: the snapshot of a comment component, checked on its own.
  static std::unique_ptr<TFeskComSnapBmpData> SnapComBmpData(TFeskComponent* ACom, float AScale);
  // The page picture; OImgScale receives the zoom used (left alone for an
  // empty web or blank page). Errors propagate after the restoration.
  static QImage SnapBitmapWithImg(TFeskPageWorker* APageWorker, const TExportOptions& AOptions, float& OImgScale);
  static QImage SnapBitmapWithImg(TFeskPageWorker* APageWorker, const TExportOptions& AOptions);
  // The whole page editor painted into a transparent bitmap of ABitmapSize.
  // The three flags of every component under AGroup: off, or as the setting
  // IsShowComLinkFlag has them.
};

// The page picture for HTML use; AOffset is where its origin lies in page
// coordinates. Each component keeps its own opacity and visibility. An error
// is reported and raised again after the restoration.
QImage SnapBitmapWithExport(TFeskPageWorker* APageWorker, const TExportOptions& AOptions, QPointF& AOffset);
QImage SnapBitmapWithExport(TFeskPageWorker* APageWorker, const TExportOptions& AOptions);

}  // namespace tavlo
