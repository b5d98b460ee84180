#pragma once

// A widget that paints its own background in one colour (panels, bars, lines).
#include <QColor>
#include <QPalette>
#include <QWidget>

#include "platform/alpha_color.h"

namespace tavlo {

inline void SetWindowFill(QWidget* AWidget, TAlphaColor AColor) {
  AWidget->setAutoFillBackground(true);
  QPalette fill = AWidget->palette();
  fill.setColor(QPalette::Window, QColor::fromRgba(AColor));
  AWidget->setPalette(fill);
}

}  // namespace tavlo
