/*
 * Follows the shared picture cursor through one cycle of setting, showing, moving, closing and
 * releasing. Its position is compared in host window coordinates, and the application's override
 * cursor shows whether it is active.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "foundation/errors.h"
#include "toolkit/image_cursor.h"

using namespace tavlo;

TEST(ImageCursor, HotSpotLandsUnderThePointAndShowOnlyMovesAVisiblePicture) {
  QWidget window;
  window.setGeometry(100, 80, 800, 600);
  window.show();
  TCustomCursor* cursor = TCustomCursor::GetCustomCursor();
  EXPECT_EQ(cursor, TCustomCursor::GetCustomCursor());
  cursor->SetHostWindow(&window);
  QPixmap picture(40, 30);
  picture.fill(Qt::red);
  cursor->SetCursor(picture, 10, 5);
  EXPECT_EQ(cursor->Size(), QSizeF(40, 30));

  cursor->Show(500, 400);
  EXPECT_TRUE(cursor->Visible());
  // Show takes a screen point and puts the hot spot there, so the picture's corner is at 500 - 10
  // = 490 and 400 - 5 = 395 before mapping into the window.
  EXPECT_EQ(cursor->Position(), QPointF(window.mapFromGlobal(QPoint(490, 395))));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), QPoint(10, 5));

  cursor->Show(510, 420);  // moves only: one override cursor stays
  EXPECT_EQ(cursor->Position(), QPointF(window.mapFromGlobal(QPoint(500, 415))));
  cursor->Close();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  cursor->Close();  // closing a hidden picture does nothing
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_THROW(cursor->SetCursor(QStringLiteral("/no/such/picture.png"), 0, 0), EConvertError);
  TCustomCursor::Release();
}
