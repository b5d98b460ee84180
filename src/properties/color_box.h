#pragma once

#include <QWidget>

#include "core/color_value.h"
#include "core/enum_names.h"

class QPainter;

namespace tavlo {

TAVLO_ENUM(TLsColorBoxInnerStyle, isNone, isInner)

// A swatch painting a colour or a two-colour linear gradient, with an optional
// drop-down arrow.
class TLsColorBox : public QWidget {
  Q_OBJECT

 public:
  explicit TLsColorBox(QWidget* parent = nullptr);

  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor value);
  TColorFillKind FillKind() const { return FFillKind; }
  void SetFillKind(TColorFillKind value);
  const TFillGradient& Gradient() const { return FGradient; }
  void SetGradient(const TFillGradient& value);
  TLsColorBoxInnerStyle BoxStyle() const { return FStyle; }
  void SetBoxStyle(TLsColorBoxInnerStyle value);
  bool ShowArrow() const { return FShowArrow; }
  void SetShowArrow(bool value);

  // Where the colour is painted, in the box's own coordinates.
  QRectF ColorRect() const;
  // Paints the box into a painter that covers its rectangle.
  void PaintBox(QPainter& painter) const;

 protected:
  virtual void DoColorChanged(TAlphaColor AColor);
  virtual void DoGradientChanged(const TFillGradient& AGradient);
  void paintEvent(QPaintEvent* event) override;

  TAlphaColor FColor = 0;
  TColorFillKind FFillKind = TColorFillKind::ftSolid;
  TFillGradient FGradient;
  TLsColorBoxInnerStyle FStyle = TLsColorBoxInnerStyle::isNone;
  bool FShowArrow = false;
};

// Fills rect with the 10 x 10 white and light-grey checkerboard shown under
// translucent colours.
void FillCheckerboard(QPainter& painter, const QRectF& rect);

}  // namespace tavlo
