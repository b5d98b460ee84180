/*
 * Keeps pop-up windows within the screen's available area by clamping their top-left corner.
 */
#include "toolkit/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tavlo {

QPoint KeptInside(const QRect& AWanted, const QRect& AArea) {
  if (AArea.isEmpty()) return AWanted.topLeft();
  // QRect::right() is the last pixel inside, hence the + 1: in an area 1920 wide from 0, a 200
  // wide pop-up wanted at 1800 moves to 1720.
  const int x = std::max(AArea.left(), std::min(AWanted.left(), AArea.right() + 1 - AWanted.width()));
  const int y = std::max(AArea.top(), std::min(AWanted.top(), AArea.bottom() + 1 - AWanted.height()));
  return {x, y};
}

void MovePopupOnScreen(QWidget* APopup, const QPoint& AGlobalPos) {
  QScreen* screen = QGuiApplication::screenAt(AGlobalPos);
  if (screen == nullptr) screen = APopup->screen();
  const QRect wanted(AGlobalPos, APopup->size());
  APopup->move(screen != nullptr ? KeptInside(wanted, screen->availableGeometry()) : AGlobalPos);
}

}  // namespace tavlo
