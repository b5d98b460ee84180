/*
 * Checks the geometry and painting of drawn device shells: default sizes, borders, screen
 * rectangle, side buttons, status bars and glyphs. Most tests set up a TShellBox, paint it into an
 * image through Render and then read single pixels or the screen rectangle the paint worked out.
 * The sizing tests go the other way, from a content size to the device around it. The last test
 * writes pictures for viewing and confirms that the content handler is called and its drawing
 * reaches the screen.
 */
#include "toolkit/device_shell_painter.h"

#include <QDir>
#include <QGraphicsScene>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "support/test_environment.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {
namespace {

// Paints the box on a bitmap with room for its side buttons; box (0, 0) is at (5, 5).
QImage Render(TShellBox& box) {
  // Ten extra pixels leave five on each side, and the translation moves the box there. Box point
  // (x, y) is therefore image pixel (5 + x, 5 + y), the form used in the pixel checks below.
  QImage image(int(box.Width()) + 10, int(box.Height()) + 10, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(5, 5);
  TCanvas canvas(&painter);
  box.Paint(canvas);
  return image;
}

// Returns the box it was given, so that set-up and Render fit into one expression. Stretch mode,
// colours and side buttons are left alone and carry over from earlier calls on the same box.
TShellBox& Upright(TShellBox& box, TShellType type, QSizeF size, bool statusBar) {
  box.SetShellType(type);
  box.SetDirection(TDirection::SmVert);
  box.SetSize(size);
  box.SetShowStatusBar(statusBar);
  return box;
}

TEST(DeviceShell, DefaultGeometryTable) {
  struct {
    TShellType type;
    QSizeF size;
    float radius;
    QMarginsF margins;
  } rows[] = {
      {TShellType::stAndroid, {344, 702}, 40, {18, 63, 18, 90}},
      {TShellType::stIOS, {340, 702}, 45, {20, 83, 20, 83}},
      {TShellType::stTablet, {521, 702}, 25, {35, 58, 35, 68}},
      {TShellType::stIPad, {491, 702}, 25, {32, 67, 32, 67}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(GetShellDefaultSize(r.type), r.size);
    EXPECT_EQ(GetShellDefaultBorderRadius(r.type), r.radius);
    EXPECT_EQ(GetDefaultBorderMargin(r.type), r.margins);
  }
  // The value 9 matches no row of the table; an unknown type gets square corners.
  EXPECT_EQ(GetShellDefaultBorderRadius(static_cast<TShellType>(9)), 0);
}

TEST(DeviceShell, ScreenRectangleWithAndWithoutStatusBar) {
  TShellBox box;
  Render(Upright(box, TShellType::stAndroid, {344, 702}, false));
  // RectFCoords takes left, top, right and bottom. The right edge is 344 - 18 = 326 and the bottom
  // 702 - 90 = 612, from the Android margins in the table above.
  EXPECT_EQ(box.ScreenRect(), RectFCoords(18, 63, 326, 612));
  Render(Upright(box, TShellType::stAndroid, {344, 702}, true));
  // The status bar takes 20 from the top of the screen, 63 + 20 = 83, and the other three edges
  // stay put.
  EXPECT_EQ(box.ScreenRect(), RectFCoords(18, 83, 326, 612));

  // On its side the device's top is at the left.
  box.SetDirection(TDirection::SmHori);
  box.SetSize({702, 344});
  box.SetShowStatusBar(false);
  Render(box);
  // The margins turn with the device: the top's 63 is now at the left, the bottom's 90 at the
  // right, 702 - 90 = 612, and the sides' 18 at top and bottom, 344 - 18 = 326.
  EXPECT_EQ(box.ScreenRect(), RectFCoords(63, 18, 612, 326));

  // Twice the default size: borders keep their widths, the speaker slot grows.
  const QImage big = Render(Upright(box, TShellType::stAndroid, {688, 1404}, false));
  EXPECT_EQ(box.ScreenRect(), RectFCoords(18, 63, 670, 1314));
  const int slotRow = 5 + 28;  // 25.5 + 3 down the slot's axis
  // The slot is centred on 344, half of 688. The samples lie two pixels inside its ends and four
  // outside, clear of the smoothed edge pixels.
  EXPECT_EQ(big.pixel(5 + 282, slotRow), 0xFF5A5E5Fu);  // slot runs from 280 to 408
  EXPECT_EQ(big.pixel(5 + 406, slotRow), 0xFF5A5E5Fu);
  EXPECT_EQ(big.pixel(5 + 276, slotRow), 0xFFF8F9F9u);
  EXPECT_EQ(big.pixel(5 + 412, slotRow), 0xFFF8F9F9u);

  // Equal factors from the smaller side stop at 1.5.
  box.SetScreenBorderStretchMode(TScreenBorderStretchMode::bmEqualityMin);
  // Ten times the default in both directions, so the limit decides the factor here and not the
  // size.
  Render(Upright(box, TShellType::stAndroid, {3440, 7020}, false));
  EXPECT_EQ(box.ScreenRect().topLeft(), QPointF(27, 94));  // 18 x 1.5, 63 x 1.5 = 94.5 to even
}

TEST(DeviceShell, EmptyScreenIsNeitherFilledNorFramed) {
  TShellBox box;
  box.SetScreenBorderStretchMode(TScreenBorderStretchMode::bmFiexd);
  // A width of 36 is used up by the two fixed side borders of 18, which leaves a screen of zero
  // width.
  const QImage image = Render(Upright(box, TShellType::stAndroid, {36, 702}, false));
  EXPECT_EQ(box.ScreenRect().width(), 0);
  EXPECT_EQ(image.pixel(5 + 18, 5 + 300), 0xFFF8F9F9u);  // body, no white screen
  EXPECT_EQ(image.pixel(5 + 17, 5 + 300), 0xFFF8F9F9u);  // no screen line
}

TEST(DeviceShell, ButtonColourFollowsTheBody) {
  TShellBox box;
  EXPECT_EQ(box.ButtonColor(), 0xFF5A5E5Fu);
  box.SetShellBackground(0xFF000000);
  // The colour is derived from the body on each change: a black body gives a light grey, a white
  // one a middle grey, so the buttons stand out from either.
  EXPECT_EQ(box.ButtonColor(), 0xFF999999u);
  box.SetShellBackground(0xFFFFFFFF);
  EXPECT_EQ(box.ButtonColor(), 0xFF808080u);
}

TEST(DeviceShell, SideButtonsOutsideAndNoHits) {
  TShellBox box;
  box.SetShowVolumnButtons(true);
  const QImage image = Render(Upright(box, TShellType::stAndroid, {344, 702}, false));
  // x = 345 is just beyond the body's right edge at 344, where the side buttons are drawn.
  EXPECT_EQ(image.pixel(5 + 345, 5 + 150), 0xFF999999u);  // rocker from 100 to 200, 4 thick
  EXPECT_EQ(qAlpha(image.pixel(5 + 345, 5 + 210)), 0);
  // The body of 344 x 702 grown by five on each side, so that a scene repaints the protruding
  // buttons too.
  EXPECT_EQ(box.boundingRect(), QRectF(-5, -5, 354, 712));

  QGraphicsScene scene;
  auto* shell = new TShellBox;
  shell->SetSize({100, 100});
  scene.addItem(shell);
  // The point is the middle of the 100 x 100 shell, yet the scene finds no item there: the shell
  // takes no part in hit testing, and items behind it stay reachable.
  EXPECT_TRUE(scene.items(QPointF(50, 50)).isEmpty());
}

TEST(DeviceShell, StatusBarForegroundAgainstBackground) {
  for (TAlphaColor bg : {0xFFFFFFFFu, 0xFF000000u}) {
    for (bool ios : {true, false}) {
      QImage image(360, 20, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      {
        // Lives in a block of its own, so that painting has ended before the image is read.
        TCanvas canvas(&image);
        if (ios)
          DrawIOSStatusBar(canvas, QRectF(0, 0, 360, 20), bg, 1, 1);
        else
          DrawAndroidStatusBar(canvas, QRectF(0, 0, 360, 20), bg, 1, 1);
      }
      const QRgb opposite = bg == 0xFFFFFFFFu ? 0xFF000000u : 0xFFFFFFFFu;
      int background = 0, foreground = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 360; ++x) {
          // Only exact colours are counted; the blended pixels at glyph edges fall into neither
          // sum.
          background += image.pixel(x, y) == bg;
          foreground += image.pixel(x, y) == opposite;
        }
      EXPECT_GT(background, 360 * 20 / 2) << ios;
      EXPECT_GT(foreground, 40) << ios;  // glyphs and texts in the opposite colour
    }
  }
}

TEST(DeviceShell, GlyphSizes) {
  struct {
    TShellGlyph glyph;
    QSizeF size;
  } glyphs[] = {{TShellGlyph::Menu, {20.0, 11.8}},        {TShellGlyph::Home, {25.7, 16.5}},
                {TShellGlyph::Back, {20.5, 15.3}},        {TShellGlyph::Wifi, {12.5, 9.0}},
                {TShellGlyph::BatteryLying, {23.3, 9.5}}, {TShellGlyph::BatteryStanding, {7.2, 9.8}}};
  for (const auto& g : glyphs) {
    // Paths must start at the origin and have the listed size, so that code placing them can rely
    // on a plain shift and scale.
    const QRectF b = ShellGlyphPath(g.glyph).boundingRect();
    EXPECT_NEAR(b.left(), 0, 1e-6);
    EXPECT_NEAR(b.top(), 0, 1e-6);
    EXPECT_NEAR(b.width(), g.size.width(), 1e-6) << int(g.glyph);
    EXPECT_NEAR(b.height(), g.size.height(), 1e-6) << int(g.glyph);
  }
}

TEST(DeviceShell, SizeByContentSize) {
  // Each row gives the device size for a content size and the screen rectangle within it. In the
  // first, 308 + 18 + 18 = 344 and 549 + 63 + 90 = 702. Half the content halves the borders too:
  // 154 + 9 + 9 = 172. In the bmEqualityMin row the content is twice the default, and the borders
  // double from 18 and 63 to 36 and 126.
  struct {
    QSizeF content;
    TDirection direction;
    bool statusBar;
    TScreenBorderStretchMode mode;
    QSizeF device;
    QRectF screen;
  } cases[] = {
      {{308, 549}, TDirection::SmVert, false, TScreenBorderStretchMode::bmDifferent, {344, 702},
       {18, 63, 308, 549}},
      {{308, 549}, TDirection::SmVert, true, TScreenBorderStretchMode::bmDifferent, {344, 722},
       {18, 83, 308, 549}},
      {{549, 308}, TDirection::SmHori, false, TScreenBorderStretchMode::bmDifferent, {702, 344},
       {63, 18, 549, 308}},
      {{154, 274.5}, TDirection::SmVert, false, TScreenBorderStretchMode::bmDifferent, {172, 351},
       {9, 32, 154, 274.5}},  // 31.5 rounds to even
      {{616, 549}, TDirection::SmVert, false, TScreenBorderStretchMode::bmDifferent, {652, 702},
       {18, 63, 616, 549}},  // factors limited to 1
      {{616, 1098}, TDirection::SmVert, false, TScreenBorderStretchMode::bmEqualityMin, {688, 1404},
       {36, 126, 616, 1098}},
      {{616, 549}, TDirection::SmVert, false, TScreenBorderStretchMode::bmFiexd, {652, 702},
       {18, 63, 616, 549}},
  };
  for (const auto& c : cases) {
    QRectF screen;
    EXPECT_EQ(CalculateSizeByContentSize(c.content, screen, TShellType::stAndroid, c.direction,
                                         c.statusBar, c.mode),
              c.device)
        << c.content.width() << "x" << c.content.height();
    EXPECT_EQ(screen, c.screen);
  }
}

// Pictures for a person to look at: phones and a tablet with status bars.
TEST(DeviceShell, RendersShellsToPng) {
  const QString folder = test::OutputFolder();
  // 308 x 549 is the default Android screen without a status bar; the other shells scale the
  // picture to their own screen.
  QImage content(308, 549, QImage::Format_ARGB32);
  {
    QPainter p(&content);
    QLinearGradient g(0, 0, 0, 549);
    g.setColorAt(0, QColor(0x41, 0xC7, 0xD6));
    g.setColorAt(1, QColor(0xF4, 0xBE, 0x48));
    p.fillRect(content.rect(), g);
  }
  struct {
    const char* name;
    TShellType type;
    TDirection direction;
    TShellStyle style;
    QSizeF size;
  } shells[] = {
      {"shell_android_phone.png", TShellType::stAndroid, TDirection::SmVert,
       TShellStyle::sSimulation, {344, 702}},
      {"shell_ios_phone.png", TShellType::stIOS, TDirection::SmVert, TShellStyle::sSimulation,
       {340, 702}},
      {"shell_android_tablet.png", TShellType::stTablet, TDirection::SmVert,
       TShellStyle::sSimulation, {521, 702}},
      {"shell_ipad_landscape.png", TShellType::stIPad, TDirection::SmHori,
       TShellStyle::sSimulation, {702, 491}},
      {"shell_ios_wireframe.png", TShellType::stIOS, TDirection::SmVert, TShellStyle::sWireframe,
       {340, 702}},
      {"shell_android_landscape.png", TShellType::stAndroid, TDirection::SmHori,
       TShellStyle::sSimulation, {702, 344}},
  };
  for (const auto& s : shells) {
    TShellBox box;
    box.SetShellType(s.type);
    box.SetDirection(s.direction);
    box.SetShellStyle(s.style);
    box.SetShowVolumnButtons(true);
    box.SetSize(s.size);
    bool painted = false;
    // Runs during the paint, so the screen rectangle must be worked out before the handler is
    // called.
    box.SetOnContentPainting([&](TShellBox* sender, TCanvas& canvas) {
      painted = true;
      canvas.DrawBitmap(content, QRectF(0, 0, 308, 549), sender->ScreenRect(), 1);
    });
    const QImage image = Render(box);
    EXPECT_TRUE(painted);
    EXPECT_GT(box.ScreenRect().width(), 0);
    const QString path = QDir(folder).filePath(QString::fromLatin1(s.name));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // The screen shows the content below the status bar.
    const QPointF mid = box.ScreenRect().center() + QPointF(5, 5);
    // The gradient contains no white, so a white middle would mean that the content was not drawn.
    EXPECT_NE(image.pixel(mid.toPoint()), 0xFFFFFFFFu);
  }

  TShellBox box;
  box.SetDirection(TDirection::SmVert);
  QImage out;
  box.PaintToBitmap(QSizeF(308, 549), content, TShellType::stAndroid, out);
  ASSERT_EQ(out.size(), QSize(344, 702));
  // The status bar takes its 20 out of the screen, 63 + 20 = 83, and the device keeps its height
  // of 702.
  EXPECT_EQ(box.ScreenRect(), RectFCoords(18, 83, 326, 612));
  ASSERT_TRUE(out.save(QDir(folder).filePath(QStringLiteral("shell_paint_to_bitmap.png"))));
}

}  // namespace
}  // namespace tavlo
