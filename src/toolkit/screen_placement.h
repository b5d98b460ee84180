#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace tavlo {

// The top-left corner nearest to AWanted's at which a rectangle of AWanted's
// size lies inside AArea; a rectangle larger than the area keeps the area's
// left or top edge, so that its start shows.
QPoint KeptInside(const QRect& AWanted, const QRect& AArea);

// Moves a pop-up window to AGlobalPos, shifted as little as needed to stay
// on the available area of the screen under that point.
void MovePopupOnScreen(QWidget* APopup, const QPoint& AGlobalPos);

}  // namespace tavlo
