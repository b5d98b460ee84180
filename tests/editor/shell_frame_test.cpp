/*
 * Exercises a TFeskShellFrame on standalone pages: the padding and sizes it works out around the
 * page content, the pixels it paints and the device pictures it shows. Apart from the last test,
 * each builds a Fixture, hands its frame a page and then reads the geometry back or paints into an
 * image through Render. Geometry follows a setter at once, while pictures come later from the
 * event loop unless UpdateShellFace is called, so the test of the delayed path waits on the
 * Fixture's change counter. Painting tests call Fit first, because Render sizes its image from the
 * frame's own width and height. The last test reads the picture resources directly and pins their
 * measurements.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>

#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/editor_pictures.h"
#include "editor/overlays/shell_frame.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/resource_utils.h"
#include "platform/resource_manager.h"
#include "standalone_page_test_support.h"

namespace tavlo {
namespace {

using O = TFeskScreenOrientation;

using Page = test::StandalonePage;

struct Fixture {
  Fixture() : params(nullptr), frame(&owner, &params) {
    owner.SetSize(QSizeF(2000, 2000));
    // The callback captures this, so a Fixture has to stay where it was built. It is set after the
    // frame is constructed, so nothing the frame's constructor does is counted.
    frame.OnShellChange = [this](TFeskShellFrame*) { ++shellChanges; };
  }
  // Lays the frame out at its shell size, as the page editor does.
  void Fit() { frame.SetSize(frame.ShellSize()); }
  // Looks up the first QTimer among the frame's child objects and takes it for the reload timer. A
  // second timer owned by the frame could make this answer for the wrong one.
  bool ReloadPending() { return frame.findChild<QTimer*>()->isActive(); }

  // The frame is given the addresses of owner and params, so both are declared before it: they are
  // built first and destroyed after it.
  TControl owner;
  TFeskWorkerParams params;
  TFeskShellFrame frame;
  int shellChanges = 0;
};

// FramePadding packs four margins into a QRectF: x and y are the left and top margins, width and
// height the right and bottom ones. QRectF::right() therefore yields left plus right, and bottom()
// top plus bottom.
void ExpectPadding(const TFeskShellFrame& f, qreal l, qreal t, qreal r, qreal b, const char* name) {
  SCOPED_TRACE(name);
  EXPECT_NEAR(f.FramePadding().left(), l, 0.05);
  EXPECT_NEAR(f.FramePadding().top(), t, 0.05);
  EXPECT_NEAR(f.FramePadding().width(), r, 0.05);
  EXPECT_NEAR(f.FramePadding().height(), b, 0.05);
  // Right and bottom hold the totals the page editor adds to the content.
  EXPECT_NEAR(f.FramePadding().right(), l + r, 0.05);
  EXPECT_NEAR(f.FramePadding().bottom(), t + b, 0.05);
}

TEST(ShellFrame, PhoneFrameScalesTheDevicePictureAndTurnsWithTheOrientation) {
  struct Case {
    const char* name;
    QSize defaultSize;
    O orientation;
    TShellOS os;
    qreal l, t, r, b;
    QSizeF shell;
    QRectF content;
  };
  // Each side is a device measurement times page size over device screen size. For the iOS phone
  // the screen is 760 x 1342, so left is 48 * 375 / 760 = 23.68 and top 213 * 667 / 1342 = 105.86.
  // The shell adds both margins to the content, 375 + 23.68 + 21.71 = 420.4, and the content
  // rectangle starts at whole numbers, (24, 106). In the Android case 1370 / 685 = 2 is the factor
  // held at 1, so the height factor 1218 / 1218 becomes 0.5 and top is 117 * 0.5 = 58.5.
  const Case cases[] = {
      {"iOS portrait", {375, 667}, O::MoPortrait, TShellOS::SoIOS, 23.68, 105.86, 21.71, 106.36, {420.4, 879.2},
       {24, 106, 375, 667}},
      // A quarter turn counter-clockwise: the left frame is the device's top frame.
      {"iOS landscape", {375, 667}, O::MoLandscape, TShellOS::SoIOS, 105.86, 21.71, 106.36, 23.68, {879.2, 420.4},
       {106, 22, 667, 375}},
      // Twice the screen's width: that factor is held at 1 and the height's halved.
      {"Android wider than the device", {1370, 1218}, O::MoPortrait, TShellOS::SoAndroid, 36, 58.5, 35, 49.5,
       {1441, 1326}, {36, 58, 1370, 1218}},
  };
  for (const Case& c : cases) {
    Fixture f;
    Page page(TFeskPlatform::MtMobile, c.defaultSize, c.defaultSize, c.orientation);
    f.frame.SetCurrentPage(&page.page);
    f.frame.SetShellOS(c.os);
    ExpectPadding(f.frame, c.l, c.t, c.r, c.b, c.name);
    EXPECT_NEAR(f.frame.ShellSize().width(), c.shell.width(), 0.05) << c.name;
    EXPECT_NEAR(f.frame.ShellSize().height(), c.shell.height(), 0.05) << c.name;
    EXPECT_EQ(f.frame.ContentRect(), c.content) << c.name;
  }
}

TEST(ShellFrame, PlatformsWithoutDevicePicture) {
  struct Case {
    const char* name;
    TFeskPlatform platform;
    QSize pageSize;
    TShellDrawMode mode;
    QSizeF content;
    qreal l, t, r, b;
  };
  const auto M = TShellDrawMode::SmWireframe;
  // A page size of 0 x 0 selects the platform's own fallback content size, such as 800 x 600 for
  // desktop. The margins are fixed numbers here and do not scale with the page; a phone drawn
  // without a shell still keeps 10 above and below.
  const Case cases[] = {
      {"desktop", TFeskPlatform::MtDesktop, {1024, 768}, M, {1024, 768}, 8, 30, 8, 8},
      {"desktop without size", TFeskPlatform::MtDesktop, {0, 0}, M, {800, 600}, 8, 30, 8, 8},
      {"web without size", TFeskPlatform::MtWeb, {0, 0}, M, {1100, 6000}, 0, 0, 0, 0},
      {"web", TFeskPlatform::MtWeb, {1280, 900}, M, {1280, 900}, 0, 0, 0, 0},
      {"custom without size", TFeskPlatform::MtCustom, {0, 0}, M, {640, 480}, 0, 0, 0, 0},
      {"blank", TFeskPlatform::MtBlank, {0, 0}, M, {6000, 6000}, 0, 0, 0, 0},
      {"phone without shell", TFeskPlatform::MtMobile, {375, 667}, TShellDrawMode::SmNone, {375, 667}, 0, 10, 0, 10},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Only the phone case stores a default size; the others pass 0 x 0 there, so their content
    // size comes from the page size or the fallback.
    Page page(c.platform, c.platform == TFeskPlatform::MtMobile ? c.pageSize : QSize(0, 0), c.pageSize);
    f.frame.SetCurrentPage(&page.page);
    f.frame.SetShellDrawModel(c.mode);
    EXPECT_EQ(f.frame.ContentSize(), c.content) << c.name;
    ExpectPadding(f.frame, c.l, c.t, c.r, c.b, c.name);
    EXPECT_EQ(f.frame.ShellSize(), QSizeF(c.content.width() + c.l + c.r, c.content.height() + c.t + c.b)) << c.name;
    EXPECT_EQ(f.frame.ContentRect(), QRectF(QPointF(c.l, c.t), c.content)) << c.name;
  }
  // The desktop case of the table in figures, and a shell size handed back in.
  Fixture f;
  Page page(TFeskPlatform::MtDesktop, {0, 0}, {1024, 768});
  f.frame.SetCurrentPage(&page.page);
  EXPECT_EQ(f.frame.ShellSize(), QSizeF(1040, 806));
  // The reverse direction: a given shell size is kept and the margins are taken off to get the
  // content, 1240 - 16 = 1224 and 906 - 38 = 868.
  f.frame.RefreshSize(QSizeF(1240, 906));
  EXPECT_EQ(f.frame.ShellSize(), QSizeF(1240, 906));
  EXPECT_EQ(f.frame.ContentSize(), QSizeF(1224, 868));
}

// The frame painted at the zoom, as the page editor's view would, or at another
// scale of the picture.
QImage Render(TFeskShellFrame& frame, qreal zoom, qreal pictureScale = 0) {
  // The zoom the frame is told and the scale of the painter are separate. The frame picks its line
  // widths from the zoom, so a test can tell it 0.5 and still paint one pixel per page unit.
  frame.SetPageworkerScale(static_cast<float>(zoom));
  const qreal scale = pictureScale > 0 ? pictureScale : zoom;
  QImage image(QSize(std::ceil(frame.Width() * scale), std::ceil(frame.Height() * scale)),
               QImage::Format_ARGB32_Premultiplied);
  // QImage does not initialise its pixels. With a transparent start, a pixel the frame leaves
  // unpainted reads as 0, which the rounded corner checks depend on.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  // Painted directly, without a scene, so the style option and the widget are null and paint has
  // to manage without them.
  frame.paint(&painter, nullptr, nullptr);
  return image;
}

TEST(ShellFrame, GridIsOneScreenPixelZoomedInOnePageUnitZoomedOutEveryFourthLineFull) {
  Fixture f;
  Page page(TFeskPlatform::MtDesktop, {0, 0}, {200, 160});
  f.frame.SetCurrentPage(&page.page);
  f.Fit();
  f.frame.SetGridColor(0xFF000000);
  f.frame.SetIsShowGrid(true);
  const QPointF content = f.frame.ContentRect().topLeft();  // (8, 30)
  // Lines are 10 units apart, so 25 lies halfway between the lines at 20 and 30. A sample along
  // one axis then never hits a line of the other axis.
  const qreal midY = content.y() + 25, midX = content.x() + 25;  // between lines

  // Zoom 4: lines 0.25 page units wide fill exactly one device pixel.
  QImage image = Render(f.frame, 4);
  // Both samplers capture image by reference and so read whatever picture was rendered last. Their
  // factor of 4 fits only pictures made at scale 4, which is why the zoom 0.5 checks read pixels
  // directly. A line ends at its position: for 40 the place is 48 * 4 = 192, so pixel 191 is black
  // and 192 is page colour.
  auto column = [&](qreal pageX) { return qGray(image.pixel(int(std::floor(pageX * 4)), int(midY * 4))); };
  auto row = [&](qreal pageY) { return qGray(image.pixel(int(midX * 4), int(std::floor(pageY * 4)))); };
  for (int at : {40, 80, 120}) {
    EXPECT_EQ(column(content.x() + at - 0.125), 0) << at;
    EXPECT_EQ(column(content.x() + at + 0.125), 255) << at;  // the next device pixel is page colour
    EXPECT_EQ(row(content.y() + at - 0.125), 0) << at;
  }
  // The lines between are 0.4 strong.
  EXPECT_NEAR(column(content.x() + 10 - 0.125), 153, 3);
  // 50 is the fifth line and so a weaker one. Black at 0.4 over white leaves 255 * 0.6 = 153; the
  // tolerance allows for rounding in the blend.
  EXPECT_NEAR(row(content.y() + 50 - 0.125), 153, 3);
  // No line on the content's edges: the window frame shows there.
  EXPECT_EQ(column(content.x() - 0.125), 0x50);
  EXPECT_EQ(row(content.y() - 0.125), 0x50);

  // Zoom 0.5: lines one page unit wide, measured on a picture of one pixel per unit.
  image = Render(f.frame, 0.5, 1);
  // One device pixel at zoom 0.5 would be two page units, but the width stops at one. The line at
  // 40 then covers 47 to 48, pixel 47 alone, with page colour on both sides.
  const int x40 = int(content.x() + 40 - 0.5);
  EXPECT_EQ(qGray(image.pixel(x40, int(midY))), 0);
  EXPECT_EQ(qGray(image.pixel(x40 - 1, int(midY))), 255);
  EXPECT_EQ(qGray(image.pixel(x40 + 1, int(midY))), 255);

  // No grid in preview or when it is off.
  f.frame.SetIsPreview(true);
  image = Render(f.frame, 4);
  EXPECT_EQ(column(content.x() + 40 - 0.125), 255);
  // Preview goes off again before the grid does, so that the second check depends on the grid
  // switch alone.
  f.frame.SetIsPreview(false);
  f.frame.SetIsShowGrid(false);
  image = Render(f.frame, 4);
  EXPECT_EQ(column(content.x() + 40 - 0.125), 255);
}

TEST(ShellFrame, DesktopWindowAndWireframeDevicePaint) {
  {
    Fixture f;
    Page page(TFeskPlatform::MtDesktop, {0, 0}, {300, 200});
    f.frame.SetCurrentPage(&page.page);
    f.Fit();
    const QImage image = Render(f.frame, 1);
    EXPECT_EQ(image.pixel(4, 15), qRgb(0x50, 0x50, 0x50));        // title bar
    EXPECT_EQ(image.pixel(0, 0), 0u);                              // rounded corner left open
    EXPECT_EQ(image.pixel(100, 100), qRgb(0xFF, 0xFF, 0xFF));      // page background
    const int crossX = f.frame.Width() - 8 - 16 + 4, crossY = 15;  // centre of the close cross
    // The cross is drawn antialiased, so only a grey clearly lighter than the 0x50 title bar is
    // asked for, not an exact colour.
    EXPECT_GT(qGray(image.pixel(crossX, crossY)), 0xA0);
  }
  Fixture f;
  Page page(TFeskPlatform::MtMobile, {375, 667}, {375, 667});
  f.frame.SetCurrentPage(&page.page);
  f.frame.SetUseDefaultTheme(true);
  f.Fit();
  const QImage image = Render(f.frame, 1);
  EXPECT_EQ(image.pixel(0, 0), 0u);  // the corner radius, 375 / 16
  EXPECT_EQ(image.pixel(int(f.frame.Width() / 2), 10), qRgb(0x66, 0x66, 0x66));
  // The drag indicator's bars sit in the bottom frame.
  const int barsTop = int(std::trunc(f.frame.Height() - f.frame.FramePadding().bottom() / 4 - 5)) + 1;
  // FramePadding().bottom() is top plus bottom, here about 64.1 + 54.2 = 118.3. With a height near
  // 785.3 the row is trunc(785.3 - 29.6 - 5) + 1 = 751, below the content's end at about 731.
  EXPECT_EQ(image.pixel(int(f.frame.Width() / 2), barsTop), qRgb(0xFA, 0xFA, 0xFA));
}

TEST(ShellFrame, PicturesFollowABurstOfChangesOnce) {
  Fixture f;
  Page page(TFeskPlatform::MtMobile, {375, 667}, {375, 667});
  f.frame.SetCurrentPage(&page.page);
  // qWaitFor runs the event loop, which the delayed reload needs. Waiting for the first load keeps
  // it from mixing with the burst below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.shellChanges == 1; }, 30000));
  // Editing shows the Android wireframe: its centre pieces, no whole picture.
  EXPECT_EQ(f.frame.ShellDrawModel(), TShellDrawMode::SmWireframe);
  EXPECT_EQ(f.frame.ShellOS(), TShellOS::SoAndroid);
  ASSERT_NE(f.frame.TopCenter(), nullptr);
  EXPECT_EQ(f.frame.TopCenter()->height(), 117);
  EXPECT_EQ(f.frame.BorderBmp(), nullptr);

  f.frame.SetShellOS(TShellOS::SoIOS);
  f.frame.SetShellDrawModel(TShellDrawMode::SmNormal);
  f.frame.SetScreenOrientation(O::MoLandscape);
  // The geometry follows at once, the pictures later.
  EXPECT_NEAR(f.frame.FramePadding().left(), 105.86, 0.05);
  // No events have been processed since the setters ran, so the reload cannot have happened yet.
  EXPECT_EQ(f.frame.BorderBmp(), nullptr);
  // The turned shell has a new size; without this the frame would keep its old height and the
  // centring check at the end would compare against that.
  f.Fit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.shellChanges == 2; }, 30000));
  // The counter alone could be caught at 2 with another reload still queued. An idle timer shows
  // that the three setters shared one.
  EXPECT_FALSE(f.ReloadPending());
  ASSERT_NE(f.frame.BorderBmp(), nullptr);
  EXPECT_EQ(f.frame.BorderBmp()->size(), QSize(1771, 854));  // turned
  ASSERT_NE(f.frame.TopCenter(), nullptr);
  EXPECT_EQ(f.frame.TopCenter()->width(), 213);
  // The top piece fills the left frame's width, centred on the height.
  const QRectF top = f.frame.TopCenterRect();
  EXPECT_EQ(top.left(), 1);
  // The left margin of 105.86 rounds to 106, and the piece stays one unit clear of each side.
  EXPECT_EQ(top.width(), 106 - 2);
  EXPECT_NEAR(top.center().y(), f.frame.Height() / 2, 1);
}

TEST(ShellFrame, PreviewFollowsTheOptionsAndEditingReturnsToTheAndroidWireframe) {
  // The options outlive this test, so the last line sets SmNormal for those that follow. The
  // checks between are all EXPECT, which do not leave the function, so that line is reached even
  // when one fails.
  GetAppOption().Preview().PreviewShellDrawMode = TShellDrawMode::SmNone;
  Fixture f;
  Page page(TFeskPlatform::MtMobile, {375, 667}, {375, 667});
  f.frame.SetCurrentPage(&page.page);
  // Picking iOS first makes the return to Android at the end a real change and not just the
  // starting value.
  f.frame.SetShellOS(TShellOS::SoIOS);
  f.frame.SetIsPreview(true);
  EXPECT_EQ(f.frame.ShellDrawModel(), TShellDrawMode::SmNone);
  EXPECT_EQ(f.frame.ShellOS(), TShellOS::SoIOS);
  EXPECT_EQ(f.frame.FramePadding().top(), 10);
  f.frame.SetIsPreview(false);
  EXPECT_EQ(f.frame.ShellDrawModel(), TShellDrawMode::SmWireframe);
  EXPECT_EQ(f.frame.ShellOS(), TShellOS::SoAndroid);
  GetAppOption().Preview().PreviewShellDrawMode = TShellDrawMode::SmNormal;
}

TEST(ShellFrame, ShellFaceAppliesAtOnce) {
  Fixture f;
  Page page(TFeskPlatform::MtPad, {768, 1024}, {768, 1024});
  f.frame.SetCurrentPage(&page.page);
  const int before = f.shellChanges;
  f.frame.UpdateShellFace(QSize(768, 1024), O::MoLandscape, O::MoPortrait, TShellOS::SoIOS, TShellDrawMode::SmNormal);
  // No event loop runs between the call and this check, so the notification must come from inside
  // UpdateShellFace.
  EXPECT_EQ(f.shellChanges, before + 1);
  EXPECT_EQ(f.frame.ContentSize(), QSizeF(1024, 768));
  ASSERT_NE(f.frame.BorderBmp(), nullptr);
  EXPECT_EQ(f.frame.BorderBmp()->size(), QSize(2000, 1404));
  // Landscape pad: left frame from the device's top frame at 1024 / 1663.
  EXPECT_NEAR(f.frame.FramePadding().left(), 162 * 1024.0 / 1663, 0.01);
}

// The device pictures are decoded once and shared: a face switched away and
// back, on this frame or another, shows the same pictures, turned for landscape.
TEST(ShellFrame, AFaceSwitchedAwayAndBackShowsTheSamePictures) {
  Fixture f, other;
  Page page(TFeskPlatform::MtPad, {768, 1024}, {768, 1024});
  f.frame.SetCurrentPage(&page.page);
  other.frame.SetCurrentPage(&page.page);
  // Returns a QImage by value, so the pixels stay available after the frame moves on to another
  // face. A missing picture becomes a null image.
  const auto face = [&](Fixture& x, O orientation, TShellOS os) {
    x.frame.UpdateShellFace(QSize(768, 1024), orientation, O::MoPortrait, os, TShellDrawMode::SmNormal);
    return x.frame.BorderBmp() != nullptr ? *x.frame.BorderBmp() : QImage();
  };
  const QImage portrait = face(f, O::MoPortrait, TShellOS::SoIOS);
  // Two null images compare equal, so without these assertions the later comparisons could pass
  // with no pictures at all.
  ASSERT_FALSE(portrait.isNull());
  const QImage android = face(f, O::MoPortrait, TShellOS::SoAndroid);
  ASSERT_FALSE(android.isNull());
  EXPECT_NE(android, portrait);
  const QImage landscape = face(f, O::MoLandscape, TShellOS::SoIOS);
  EXPECT_EQ(landscape.size(), portrait.size().transposed());
  // QImage compares contents. Asking for portrait again after landscape shows that turning the
  // picture did not alter the upright one.
  EXPECT_EQ(face(f, O::MoPortrait, TShellOS::SoIOS), portrait);
  EXPECT_EQ(face(other, O::MoLandscape, TShellOS::SoIOS), landscape);
  EXPECT_EQ(face(other, O::MoPortrait, TShellOS::SoAndroid), android);
}

TEST(ShellFrame, DevicePicturesHaveTheMetricsOfTheirDevices) {
  InitEditorPictures();
  struct Device {
    const char* prefix;
    QSize full, screen;
    int top, bottom, left;
    int topWidth, bottomWidth;  // centre pieces; their height is the frame's
  };
  const Device devices[] = {
      {"phone_ios", {854, 1771}, {760, 1342}, 213, 214, 48, 360, 360},
      {"pad_ios", {1404, 2000}, {1251, 1663}, 162, 172, 78, 200, 200},
      {"phone_android", {756, 1434}, {685, 1218}, 117, 99, 36, 300, 300},
      {"pad_android", {1009, 1633}, {892, 1298}, 172, 164, 61, 240, 240},
  };
  for (const Device& d : devices) {
    const QString prefix = QString::fromLatin1(d.prefix);
    const std::unique_ptr<QImage> whole = LoadBitmapFromResourceKey(prefix + QStringLiteral("_whole"));
    ASSERT_NE(whole, nullptr) << d.prefix;
    EXPECT_EQ(whole->size(), d.full) << d.prefix;
    // The screen area is open exactly at the frame offsets.
    const QRect screen(QPoint(d.left, d.top), d.screen);
    // QRect::bottomRight() is the last pixel inside. For phone_ios the opening spans x 48 to 807
    // and y 213 to 1554, so the pixels one step outside, tested below, already belong to the
    // opaque frame.
    for (QPoint p : {screen.topLeft(), screen.bottomRight(), screen.center()}) {
      EXPECT_EQ(qAlpha(whole->pixel(p)), 0) << d.prefix;
    }
    EXPECT_EQ(qAlpha(whole->pixel(screen.left() - 1, screen.center().y())), 255) << d.prefix;
    EXPECT_EQ(qAlpha(whole->pixel(screen.center().x(), screen.top() - 1)), 255) << d.prefix;
    EXPECT_EQ(qAlpha(whole->pixel(screen.right() + 1, screen.center().y())), 255) << d.prefix;
    EXPECT_EQ(qAlpha(whole->pixel(screen.center().x(), screen.bottom() + 1)), 255) << d.prefix;
    // The keys are put together from parts, for example phone_ios_top_center_wireframe. Both
    // styles must have the same size, as the frame's measurements do not differ between them.
    for (const char* style : {"", "_wireframe"}) {
      const std::unique_ptr<QImage> top = LoadBitmapFromResourceKey(prefix + "_top_center" + style);
      const std::unique_ptr<QImage> bottom = LoadBitmapFromResourceKey(prefix + "_bottom_center" + style);
      ASSERT_TRUE(top && bottom) << d.prefix << style;
      EXPECT_EQ(top->size(), QSize(d.topWidth, d.top)) << d.prefix << style;
      EXPECT_EQ(bottom->size(), QSize(d.bottomWidth, d.bottom)) << d.prefix << style;
    }
  }
  EXPECT_FALSE(platform::ResourceManager().GetPicRes(QStringLiteral("mobile_screen_rotate")).isNull());
}

}  // namespace
}  // namespace tavlo
