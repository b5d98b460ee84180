/*
 * Checks how a popup's rectangle is kept inside an area, first as plain arithmetic on given
 * rectangles and then with a real popup on the primary screen.
 */
#include "toolkit/screen_placement.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace tavlo {
namespace {

// The right and bottom limits are applied first, then the left and top, which win. For x=1450 and
// width 300 the limit is 1600 - 300 = 1300; for width 2000 it is -400, so the left edge 0 applies.
TEST(ScreenPlacement, APopupIsShiftedOnlyAsFarAsItMustToStayInside) {
  const QRect area(0, 0, 1600, 1000);
  const struct {
    const char* name;
    QRect wanted;
    QPoint placed;
  } cases[] = {
      {"inside: kept", QRect(100, 100, 300, 400), QPoint(100, 100)},
      {"past the right edge: moved left", QRect(1450, 100, 300, 400), QPoint(1300, 100)},
      {"past the bottom: moved up", QRect(100, 800, 300, 400), QPoint(100, 600)},
      {"left of and above the area: moved in", QRect(-50, -20, 300, 400), QPoint(0, 0)},
      {"wider than the area: its left edge shows", QRect(200, 0, 2000, 400), QPoint(0, 0)},
      {"exactly at the right edge: kept", QRect(1300, 0, 300, 400), QPoint(1300, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeptInside(c.wanted, area), c.placed);
  }
  // An area that does not start at the origin: the result follows the area's own corner, not zero.
  EXPECT_EQ(KeptInside(QRect(5, 5, 10, 10), QRect(100, 100, 400, 300)), QPoint(100, 100));
  EXPECT_EQ(KeptInside(QRect(5, 5, 10, 10), QRect()), QPoint(5, 5)) << "no area: left where asked";
}

TEST(ScreenPlacement, APopupOpenedAtTheRightEdgeOfTheScreenStaysOnIt) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  QFrame popup(nullptr, Qt::Popup);
  popup.resize(300, 200);
  // Asks for a place 20 pixels from the right edge, so a popup 300 wide would reach far past it.
  // The height fits, so y must stay as asked.
  MovePopupOnScreen(&popup, QPoint(area.right() - 20, area.top() + 10));
  EXPECT_TRUE(area.contains(popup.geometry())) << popup.x() << "," << popup.y();
  EXPECT_EQ(popup.y(), area.top() + 10);
}

}  // namespace
}  // namespace tavlo
