#pragma once

#include <QImage>
#include <QList>

namespace tavlo {

class TFeskComponent;

// Pictures of components painted from the live editor items onto a
// transparent bitmap of scale 1. A null image stands for "no picture".
class TExportBitmapUtil {
 public:
  TExportBitmapUtil() = delete;

  // One component at AScale, cut to its valid bounds, without its flags.
  // None for none, and on any error.
  static QImage SnapBitmap(TFeskComponent* AControl, float AScale);
  // Several sibling components in one picture cut to their common valid
  // bounds, each painted at its bounds. With AIgnoreInVisibleComs hidden ones
  // and invisible interactive kinds are left out. None when nothing is left
  // or the common bounds are empty.
  static QImage SnapBitmap(const QList<TFeskComponent*>& AControls, bool AIgnoreInVisibleComs,
                           float AScale);
};

}  // namespace tavlo
