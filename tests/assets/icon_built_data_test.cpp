// The icon packages the build makes from the free icon sets: every package
// loads and the glyphs the program itself asks for draw.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "assets/icons/icon_manager.h"
#include "document/page_upgrade_environment.h"
#include "foundation/app_folders.h"
#include "foundation/language_manager.h"
#include "properties/font_selector.h"
#include "support/english_texts.h"

namespace tavlo {
namespace {

class IconBuiltDataTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
    // The build puts the packages in "libs" beside the test programs' folder.
    SetIconLibPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libs"));
    GetIconManager().SetPreviewerMode(true);
    GetIconManager().LoadLibrary();
  }
  void TearDown() override {
    FreeIconManager();
    SetIconLibPath(QString());
    test::ForgetInstalledTexts();
  }
};

// The pixels a glyph drawn at 48 x 48 covers; -1 when the SVG does not parse.
int PaintedPixels(const QByteArray& svg) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return -1;
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  int painted = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  }
  return painted;
}

TEST_F(IconBuiltDataTest, AllTenPackagesLoadAndEveryFontLibraryHoldsAHundredDrawableGlyphs) {
  const TPngIconLibrary& png = GetIconManager().IconLibrary();
  const TSvgIconLibrary& svg = GetIconManager().SvgLibrary();
  EXPECT_EQ(png.Libs().size() + svg.Libs().size(), 10u);
  for (const auto& lib : png.Libs()) EXPECT_FALSE(lib->Assets().empty()) << lib->GetLibName().toStdString();
  for (const auto& lib : svg.Libs()) {
    SCOPED_TRACE(lib->GetLibName().toStdString());
    int valid = 0;
    for (const auto& asset : lib->Assets()) valid += QSvgRenderer(asset->GetSvg()).isValid() ? 1 : 0;
    EXPECT_GE(valid, 100);
    EXPECT_EQ(valid, static_cast<int>(lib->Assets().size())) << "every glyph parses";
  }
}

TEST_F(IconBuiltDataTest, TheGlyphsTheProgramAsksForDrawSomething) {
  // Named as the avatar kinds name them: by font family, which for one library is spelt unlike its name.
  QStringList ids;
  for (int code = 0xE900; code <= 0xE904; ++code) ids << SvgGlyphId(QStringLiteral("oviconfontB"), code);
  ids << SvgGlyphId(QStringLiteral("OvIonicons"), 0xF2D8) << SvgGlyphId(QStringLiteral("ovIonicons"), 0xF2D8);
  for (const QString& id : std::as_const(ids)) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_GT(PaintedPixels(GetIconManager().FindSvgGlyph(id)), 20);
  }
  EXPECT_TRUE(GetIconManager().FindSvgGlyph(SvgGlyphId(QStringLiteral("OvIonicons"), 0xE8FF)).isEmpty());
}

// Loaded as the program loads them, the fonts go into the application's
// fonts under their libraries' names and stay out of the font chooser.
TEST_F(IconBuiltDataTest, EachFontCarriesItsLibrarysFamilyAndTheFontChooserListsNone) {
  FreeIconManager();
  GetIconManager().SetPreviewerMode(false);
  ASSERT_NO_THROW(GetIconManager().LoadLibrary()) << "a font whose family differs from its library fails the load";
  const QStringList families = QFontDatabase::families();
  const QStringList offered = SelectableFontFamilies();
  for (const QString& lib : GetSvgLibArry()) {
    SCOPED_TRACE(lib.toStdString());
    EXPECT_TRUE(families.contains(lib));
    EXPECT_FALSE(offered.contains(lib));
  }
}

}  // namespace
}  // namespace tavlo
