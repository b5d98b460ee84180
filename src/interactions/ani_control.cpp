/*
 * Keeps a widget's position and opacity as fractional properties that an animation can drive, and
 * paints its fill with the opacity of the controls around it multiplied in. The fractions stay in
 * FX and FY, so small animation steps are not lost to whole pixels.
 */
#include "interactions/ani_control.h"

#include <QPainter>
#include <cmath>

namespace tavlo {

TAniControl::TAniControl(QWidget* AOwner) : QWidget(AOwner) {}

void TAniControl::SetPositionX(qreal AValue) {
  FX = AValue;
  move(static_cast<int>(std::lround(FX)), static_cast<int>(std::lround(FY)));
}

void TAniControl::SetPositionY(qreal AValue) {
  FY = AValue;
  move(static_cast<int>(std::lround(FX)), static_cast<int>(std::lround(FY)));
}

void TAniControl::SetPosition(qreal AX, qreal AY) {
  // Stored without moving; SetPositionY then makes the one move with both values.
  FX = AX;
  SetPositionY(AY);
}

void TAniControl::SetOpacity(qreal AValue) {
  FOpacity = AValue;
  update();
}

qreal TAniControl::AbsoluteOpacity() const {
  qreal result = FOpacity;
  // Plain widgets in between are passed over, not treated as an end: 0.5 inside a control of 0.5
  // gives 0.25.
  for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (const auto* control = qobject_cast<const TAniControl*>(w)) result *= control->Opacity();
  }
  return result;
}

void TAniControl::SetFill(TAlphaColor AValue) {
  if (FFill == AValue) return;
  FFill = AValue;
  update();
}

void TAniControl::paintEvent(QPaintEvent*) {
  if (qAlpha(FFill) == 0) return;
  QPainter painter(this);
  painter.setOpacity(AbsoluteOpacity());
  painter.fillRect(rect(), QColor::fromRgba(FFill));
}

QByteArray AniPathToControlProperty(const QString& APath) {
  if (APath.compare(QLatin1String("Position.X"), Qt::CaseInsensitive) == 0) return "PositionX";
  if (APath.compare(QLatin1String("Position.Y"), Qt::CaseInsensitive) == 0) return "PositionY";
  if (APath.compare(QLatin1String("Opacity"), Qt::CaseInsensitive) == 0) return "Opacity";
  return APath.toLatin1();
}

}  // namespace tavlo
