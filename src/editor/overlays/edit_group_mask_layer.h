#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include "platform/alpha_color.h"
#include "platform/control.h"

namespace tavlo {

class TFeskPageWorker;

// Dims everything but the group being edited: a dark, almost transparent
// layer over the page's view with a rectangular hole over the edited group's
// content. It takes no mouse hits, so clicks go through to the editor.
class TFeskEditGroupMaskLayer : public TControl {
  Q_OBJECT
 public:
  explicit TFeskEditGroupMaskLayer(TFeskPageWorker* AOwner);
  ~TFeskEditGroupMaskLayer() override;

  TFeskPageWorker* PageWorker() const { return FPageWorker; }
  void SetPageWorker(TFeskPageWorker* Value) { FPageWorker = Value; }
  // The hole, in the mask's coordinates; (0, 0, 0, 0) paints nothing.
  QRectF HollowRect() const { return FHollowRect; }
  void SetHollowRect(const QRectF& Value);
  // The dimmed area, the mask's own rectangle.
  QRectF MaskRect() const { return FMaskRect; }
  void SetMaskRect(const QRectF& Value);
  TAlphaColor MaskColor() const { return FMaskColor; }
  float MaskAlpha() const { return FMaskAlpha; }
  // Fills the parent item, as a client-aligned control does.
  void AlignToParent();

  QImage MakeScreenshotWithNotScenceScale();
  QImage MakeScreenshotScaleSize(QSizeF ASize);

 protected:
  void Paint(QPainter* painter) override;

 private:
  QRectF FHollowRect;
  QPainterPath FPath;
  TAlphaColor FMaskColor = 0xFF000000;
  float FMaskAlpha = 0.08f;
  TFeskPageWorker* FPageWorker = nullptr;
  QRectF FMaskRect;
};

}  // namespace tavlo
