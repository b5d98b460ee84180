/*
 * Paints TBasicShape and TBasicIcon through MakeControlBitmap and checks single pixels, along with
 * the values and change marks that the setters leave. The icon tests put a fake icon source into
 * the shared page upgrade environment, where a PNG is found by its identifier and a glyph by font
 * name and code; an icon that finds nothing draws a placeholder. Setters gather change marks and
 * preparing the glyph for painting empties them, so it matters when a test reads them.
 */
#include "components/base/basic_controls.h"

#include <QImage>
#include <QMap>
#include <gtest/gtest.h>

#include "core/asset_data.h"
#include "core/range.h"
#include "document/page_upgrade_environment.h"
#include "foundation/errors.h"
#include "platform/control_bitmap.h"
#include "support/fake_icon_source.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

constexpr TAlphaColor kGreen = 0xFF00FF00u;
constexpr TAlphaColor kBlue = 0xFF0000FFu;
constexpr TAlphaColor kRed = 0xFFFF0000u;

using test::FakeIconSource;

// The control painted on transparent, saved for a person to look at.
QImage Render(QGraphicsItem* control, const QString& name) {
  const QImage image = MakeControlBitmap(control);
  image.save(test::OutputFolder() + QStringLiteral("/%1.png").arg(name));
  return image;
}

// Allows each colour channel to be off by up to 15 and asks for alpha above 240, so rounding in
// the painting does not fail a check.
bool Opaque(const QImage& image, int x, int y, TAlphaColor color) {
  const QColor c = image.pixelColor(x, y);
  const QColor want = QColor::fromRgba(color);
  return c.alpha() > 240 && std::abs(c.red() - want.red()) < 16 && std::abs(c.green() - want.green()) < 16 &&
         std::abs(c.blue() - want.blue()) < 16;
}
// Alpha from 16 to 240 is neither clear nor opaque, so a pixel that is not clear need not pass
// Opaque.
bool Clear(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) < 16; }

TEST(BasicShape, FillsRectangleOrEllipseWithBorderInside) {
  struct Case {
    TBasicShapeType type;
    bool border;
  };
  for (const Case c : {Case{TBasicShapeType::SbRectangle, false}, Case{TBasicShapeType::SbRectangle, true},
                       Case{TBasicShapeType::SbEllipse, false}, Case{TBasicShapeType::SbEllipse, true}}) {
    SCOPED_TRACE(EnumNames<TBasicShapeType>()[int(c.type)].toStdString() + (c.border ? " border" : ""));
    TBasicShape shape;
    shape.SetSize(QSizeF(40, 20));
    shape.SetShapeType(c.type);
    shape.SetBackgroundColor(kGreen);
    shape.SetBorderColor(kBlue);
    shape.SetRadiusX(8);  // radii never round the rectangle
    shape.SetRadiusY(8);
    TRange thickness(2, 0, 10, 1);
    shape.SetThickness(&thickness);
    EXPECT_EQ(shape.Thickness()->Value, 2);
    shape.SetBorderVisible(c.border);
    const QImage image = Render(&shape, QStringLiteral("basic_shape_%1%2").arg(int(c.type)).arg(c.border));

    EXPECT_TRUE(Opaque(image, 20, 10, kGreen));
    if (c.type == TBasicShapeType::SbRectangle) {
      // Square corners; the border covers exactly two pixels at each edge.
      const TAlphaColor edge = c.border ? kBlue : kGreen;
      // In a 40 x 20 picture a border of 2 covers columns 0, 1, 38 and 39 and rows 0, 1, 18 and
      // 19. So (38, 10) is still border, while (2, 10) below is already fill.
      for (const QPoint p : {QPoint(0, 0), QPoint(39, 19), QPoint(1, 10), QPoint(38, 10), QPoint(20, 1)}) {
        EXPECT_TRUE(Opaque(image, p.x(), p.y(), edge)) << p.x() << "," << p.y();
      }
      EXPECT_TRUE(Opaque(image, 2, 10, kGreen));
      EXPECT_TRUE(Opaque(image, 20, 2, kGreen));
    } else {
      // The ellipse leaves the corners of its box unpainted. On the middle row it reaches the left
      // edge, so x = 1 falls on the border and x = 5 on the fill.
      EXPECT_TRUE(Clear(image, 0, 0));
      EXPECT_TRUE(Clear(image, 39, 19));
      EXPECT_TRUE(Opaque(image, 1, 10, c.border ? kBlue : kGreen));
      EXPECT_TRUE(Opaque(image, 5, 10, kGreen));
    }
  }
}

TEST(BasicShape, UnknownShapeTypeRaisesWhilePainting) {
  TBasicShape shape;
  shape.SetSize(QSizeF(10, 10));
  // The setter takes the value without complaint; the exception has to come from painting, which
  // is why only that call stands inside the try.
  shape.SetShapeType(static_cast<TBasicShapeType>(5));
  try {
    MakeControlBitmap(static_cast<QGraphicsItem*>(&shape));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("UnKnown Error."));
  }
}

class BasicIconTest : public ::testing::Test {
 protected:
  // The environment is shared by the whole process and points at a member of this fixture, so
  // TearDown has to reset it before the fixture is gone.
  void SetUp() override { PageUpgradeEnvironment().IconSource = &source; }
  void TearDown() override { ResetPageUpgradeEnvironment(); }

  // A mark on the top half of the left edge of an 8 x 8 picture, so that
  // every flip and turn moves it somewhere else.
  static QImage Mark() {
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) image.setPixel(0, y, qRgba(0, 0, 0, 255));
    return image;
  }

  // An L of a glyph: a bar along the top and one down the left, 16 units
  // square; the library's text has no size attributes.
  static QByteArray Glyph() {
    return QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"0\" y=\"0\" width=\"16\" height=\"4\"/>"
        "<rect x=\"0\" y=\"0\" width=\"4\" height=\"16\"/></svg>");
  }

  // The font name and code are the key under which the tests insert glyphs into the source; the
  // url names a file that is tried before it.
  static TSvgAssetData GlyphRef(const QString& url = QString()) {
    TSvgAssetData glyph;
    glyph.SetFontName(QStringLiteral("TestFont"));
    glyph.SetFontCode(0xE001);
    glyph.SetURL(url);
    return glyph;
  }

  FakeIconSource source;
};

TEST_F(BasicIconTest, SettersStoreAndMarkOnlyChanges) {
  TBasicIcon icon;
  EXPECT_TRUE(icon.SvgData()->IsEmpty());
  EXPECT_EQ(icon.SvgData()->GetFontCode(), -1);
  EXPECT_TRUE(icon.PropChangeActions().Empty());

  // The colour is given with alpha 0 and stored opaque: 0x00FF0000 becomes 0xFFFF0000.
  icon.SetColor(0x00FF0000u);
  EXPECT_EQ(icon.Color(), 0xFFFF0000u);
  EXPECT_TRUE(icon.PropChangeActions().Contains(TBasicIconPropChangeAction::paSetColor));

  // Unchanged values mark nothing.
  TBasicIcon fresh;
  fresh.SetRotationAngle(TRotationAngle::TdZero);
  fresh.SetFlipHorizontal(false);
  fresh.SetFlipVertical(false);
  EXPECT_TRUE(fresh.PropChangeActions().Empty());

  // The glyph's preparation applies and empties the marks; the same rotation again marks nothing.
  source.glyphs.insert(SvgGlyphId(QStringLiteral("TestFont"), 0xE001), Glyph());
  fresh.SetSize(QSizeF(16, 16));
  const TSvgAssetData glyph = GlyphRef();
  fresh.SetSvgData(&glyph);
  fresh.SetRotationAngle(TRotationAngle::TdNinety);
  EXPECT_TRUE(fresh.PropChangeActions().Contains(TBasicIconPropChangeAction::paSetRotation));
  MakeControlBitmap(static_cast<QGraphicsItem*>(&fresh));
  EXPECT_TRUE(fresh.PropChangeActions().Empty());
  // The new angle is compared with the stored one, not with the marks, so the repeat stays
  // unmarked although painting has emptied them.
  fresh.SetRotationAngle(TRotationAngle::TdNinety);
  EXPECT_TRUE(fresh.PropChangeActions().Empty());
  EXPECT_EQ(fresh.RotationAngle(), TRotationAngle::TdNinety);

  // One reference at a time.
  TIconAssetData png;
  png.SetID(QStringLiteral("mark"));
  // Setting a PNG clears the glyph reference and hides its image, and setting a glyph clears the
  // PNG, so it is never open which of the two to draw.
  fresh.SetIconData(&png);
  EXPECT_TRUE(fresh.SvgData()->IsEmpty());
  EXPECT_FALSE(fresh.SvgImage()->Visible());
  fresh.SetSvgData(&glyph);
  EXPECT_TRUE(fresh.IconData()->IsEmpty());
  EXPECT_EQ(fresh.SvgData()->GetFontName(), QStringLiteral("TestFont"));
}

TEST_F(BasicIconTest, PngIconIsRecolouredMirroredAndTurned) {
  source.pngs.insert(QStringLiteral("mark"), Mark());
  struct Case {
    bool flipH, flipV;
    TRotationAngle angle;
    QPoint inked, clear;
  };
  // The mark covers (0, 0) to (0, 3). A horizontal flip takes (0, 1) to (7, 1). A quarter turn
  // clockwise takes (x, y) to (7 - y, x), so (0, 1) lands on (6, 0); half a turn gives (7, 6) and
  // three quarters give (1, 7).
  const Case cases[] = {
      {false, false, TRotationAngle::TdZero, {0, 1}, {0, 6}},
      {true, false, TRotationAngle::TdZero, {7, 1}, {0, 1}},
      {false, true, TRotationAngle::TdZero, {0, 6}, {0, 1}},
      {false, false, TRotationAngle::TdNinety, {6, 0}, {1, 0}},
      {false, false, TRotationAngle::TdOneHundredEighty, {7, 6}, {7, 1}},
      {false, false, TRotationAngle::TdTwoHundredSeventy, {1, 7}, {6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("h %1 v %2 angle %3").arg(c.flipH).arg(c.flipV).arg(int(c.angle)).toStdString());
    TBasicIcon icon;
    icon.SetSize(QSizeF(8, 8));
    TIconAssetData png;
    png.SetID(QStringLiteral("mark"));
    icon.SetIconData(&png);
    icon.SetColor(kRed);
    icon.SetFlipHorizontal(c.flipH);
    icon.SetFlipVertical(c.flipV);
    icon.SetRotationAngle(c.angle);
    const QImage image = Render(&icon, QStringLiteral("basic_icon_png_%1%2_%3").arg(c.flipH).arg(c.flipV).arg(int(c.angle)));
    // The placeholder leaves this null, so a bitmap here shows that the PNG was found before its
    // pixels are checked.
    ASSERT_NE(icon.DrawingBmp(), nullptr);
    EXPECT_TRUE(Opaque(image, c.inked.x(), c.inked.y(), kRed));
    EXPECT_TRUE(Clear(image, c.clear.x(), c.clear.y()));
    // This point lies off the mark in each row of the table; ink here would mean that the
    // recolouring filled the background too.
    EXPECT_TRUE(Clear(image, 4, 4));
  }
}

TEST_F(BasicIconTest, MissingIconDrawsThePlaceholder) {
  // A PNG identifier no library holds, a glyph with neither file nor library, and no libraries at all.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    // Only the last round runs without a source, so the earlier ones are not affected, and
    // TearDown resets the environment.
    if (variant == 2) PageUpgradeEnvironment().IconSource = nullptr;
    TBasicIcon icon;
    icon.SetSize(QSizeF(32, 32));
    icon.SetColor(kBlue);
    TIconAssetData png;
    png.SetID(QStringLiteral("nowhere"));
    const TSvgAssetData glyph = GlyphRef();
    if (variant == 1) icon.SetSvgData(&glyph);
    else icon.SetIconData(&png);
    const QImage image = Render(&icon, QStringLiteral("basic_icon_placeholder_%1").arg(variant));
    EXPECT_EQ(icon.DrawingBmp(), nullptr);
    // A 1 px outline with corners rounded by a quarter of 16.
    EXPECT_TRUE(Opaque(image, 16, 0, kBlue));
    EXPECT_TRUE(Opaque(image, 0, 16, kBlue));
    EXPECT_TRUE(Clear(image, 16, 1));
    EXPECT_TRUE(Clear(image, 16, 16));
    EXPECT_TRUE(Clear(image, 0, 0));
  }
  // Wider than 64: the outline is 2 px.
  TBasicIcon wide;
  wide.SetSize(QSizeF(65, 65));
  const QImage image = Render(&wide, QStringLiteral("basic_icon_placeholder_wide"));
  // Row 1 is inked and row 2 is clear, so the outline takes rows 0 and 1. Only alpha is compared,
  // because this icon was given no colour.
  EXPECT_GT(qAlpha(image.pixel(32, 1)), 240);
  EXPECT_TRUE(Clear(image, 32, 2));
}

TEST_F(BasicIconTest, GlyphIsTintedAndMirroredButNeverTurned) {
  source.glyphs.insert(SvgGlyphId(QStringLiteral("TestFont"), 0xE001), Glyph());
  // Builds a new icon for each picture, so no flip or angle carries over from the one before.
  auto render = [&](bool flipH, TRotationAngle angle, const QString& name) {
    TBasicIcon icon;
    icon.SetSize(QSizeF(16, 16));
    icon.SetColor(kBlue);
    const TSvgAssetData glyph = GlyphRef();
    icon.SetSvgData(&glyph);
    icon.SetFlipHorizontal(flipH);
    icon.SetRotationAngle(angle);
    const QImage image = Render(&icon, name);
    EXPECT_TRUE(icon.SvgImage()->Visible());
    return image;
  };
  const QImage plain = render(false, TRotationAngle::TdZero, QStringLiteral("basic_icon_glyph"));
  // The bars of the L are 4 units thick and the icon is 16 wide, so (8, 1) lies on the top bar and
  // (1, 8) on the left one, while (12, 12) and (14, 8) lie in the open part.
  EXPECT_TRUE(Opaque(plain, 8, 1, kBlue));
  EXPECT_TRUE(Opaque(plain, 1, 8, kBlue));
  EXPECT_TRUE(Clear(plain, 12, 12));
  EXPECT_TRUE(Clear(plain, 14, 8));

  const QImage turned = render(false, TRotationAngle::TdNinety, QStringLiteral("basic_icon_glyph_turned"));
  // The angle is accepted but must not change a single pixel of a glyph, unlike a PNG icon.
  EXPECT_EQ(turned, plain);

  const QImage mirrored = render(true, TRotationAngle::TdZero, QStringLiteral("basic_icon_glyph_mirrored"));
  // Mirroring moves the left bar to columns 12 to 15, so (14, 8), clear before, is inked now, and
  // (1, 8) is clear.
  EXPECT_TRUE(Opaque(mirrored, 14, 8, kBlue));
  EXPECT_TRUE(Clear(mirrored, 1, 8));
}

TEST_F(BasicIconTest, GlyphFileComesBeforeTheLibraryUnlessUnreadable) {
  // The library's glyph is a filled square; the file draws the L.
  source.glyphs.insert(SvgGlyphId(QStringLiteral("TestFont"), 0xE001),
                       QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">"
                                         "<rect x=\"2\" y=\"2\" width=\"8\" height=\"8\"/></svg>"));
  const QString folder = test::MakeTempFolder(QStringLiteral("glyphs"));
  const QString good = folder + QStringLiteral("/good.svg");
  const QString bad = folder + QStringLiteral("/bad.svg");
  test::WriteFileBytes(good, QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
                                               "viewBox=\"0 0 64 64\"><rect x=\"0\" y=\"0\" width=\"16\" height=\"4\"/>"
                                               "<rect x=\"0\" y=\"0\" width=\"4\" height=\"16\"/></svg>"));
  test::WriteFileBytes(bad, QByteArrayLiteral("not svg at all"));
  struct Case {
    QString url;
    bool fromFile;
  };
  // A file that exists but holds no SVG and a file that is missing must both lead to the library's
  // glyph, not to the placeholder.
  for (const Case& c : {Case{good, true}, Case{bad, false}, Case{folder + QStringLiteral("/missing.svg"), false}}) {
    SCOPED_TRACE(c.url.toStdString());
    TBasicIcon icon;
    icon.SetSize(QSizeF(16, 16));
    // The reference carries the file's path as well as the font name and code, so the icon still
    // has something to look up when the file fails.
    const TSvgAssetData glyph = GlyphRef(c.url);
    icon.SetSvgData(&glyph);
    const QImage image = Render(&icon, QStringLiteral("basic_icon_glyph_file_%1").arg(c.fromFile));
    // The file's L fills the icon whatever its view box said; the library's square fills it all.
    EXPECT_TRUE(Opaque(image, 1, 8, 0xFF000000u));
    // This point lies in the open part of the file's L but is covered by the library's square, so
    // it tells which of the two was drawn.
    EXPECT_EQ(Clear(image, 12, 12), c.fromFile);
  }
}

}  // namespace
}  // namespace tavlo
