/*
 * Runs the icon manager on small packages written to a temporary folder and checks loading,
 * lookup, recent icons, language changes and failures. Package specs are written as .fski2 files,
 * LoadLibrary reads them, and the tests then look assets up by identifier. The manager is shared
 * by the whole process, so the fixture frees it after each test. A test that frees it midway gets
 * a new one, which needs the previewer mode set again before it can load these packages without
 * fonts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "assets/icons/icon_manager.h"
#include "assets/icon_package_writer.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::IconItemSpec;
using test::IconPackageSpec;

// Gives two icons, for example "f.png" and "f.png2". The first is green and has the extra keywords
// that the language test looks for; the second is blue, has none and sits in a nested group.
IconPackageSpec Pngs(const QString& sortType, const QString& firstId) {
  IconPackageSpec spec;
  spec.sortType = sortType;
  spec.groups = test::LetterAndArrowGroups();
  spec.items = {{firstId, QStringLiteral("Letter"), QStringLiteral("letter,a"), QStringLiteral("zi"),
                 QStringLiteral("zimu"), test::PngBytes(0xFF00FF00)},
                {firstId + QStringLiteral("2"), QStringLiteral("Direction/Arrow"), QStringLiteral("arrow"), {}, {},
                 test::PngBytes(0xFF0000FF)}};
  return spec;
}

// The file name carries the glyph's code in hexadecimal and the library name becomes the prefix of
// the identifier: "F000.svg" in ovFontAwesome is found as "ovFontAwesome_F000.svg" with code
// 0xF000.
IconPackageSpec Glyphs(const QString& libName) {
  IconPackageSpec spec;
  spec.libName = libName;
  spec.groups = test::LetterAndArrowGroups();
  spec.items = {{QStringLiteral("F000.svg"), QStringLiteral("Letter"), QStringLiteral("glass"), {}, {}, test::GlyphSvg()},
                {QStringLiteral("F001.svg"), QStringLiteral("Emotion"), QStringLiteral("smile"), {}, {}, test::GlyphSvg(16)}};
  return spec;
}

// A program folder with the two PNG packages and the icon-font packages; the
// manager reads it through the icon-library override.
class IconManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
    root_ = test::MakeTempFolder(QStringLiteral("libs"));
    // Must come before the folders are made, because the path functions below follow this
    // override.
    SetIconLibPath(root_);
    QDir().mkpath(GetLibWireframeIconPath());
    QDir().mkpath(SvgFolder());
    // The folder lists "charge" before "free"; "free" is to come first.
    WritePng(QStringLiteral("charge"), Pngs(QStringLiteral("StTop"), QStringLiteral("c.png")));
    WritePng(QStringLiteral("free"), Pngs(QStringLiteral("StMostTop"), QStringLiteral("f.png")));
    // The shipped "OvIonicons" package names its library "ovIonicons".
    for (const QString& name : GetSvgLibArry())
      ASSERT_TRUE(test::WriteIconPackage(SvgFolder() + u'/' + name + QStringLiteral(".fski2"),
                                         Glyphs(name == "OvIonicons" ? QStringLiteral("ovIonicons") : name)));
    // The packages come without font files, and outside this mode the load checks for fonts and
    // throws.
    GetIconManager().SetPreviewerMode(true);
  }
  void TearDown() override {
    // Freed while the override still points to the test's folder, and before the next test writes
    // its own packages.
    FreeIconManager();
    SetIconLibPath(QString());
    test::ForgetInstalledTexts();
  }

  static QString SvgFolder() { return GetLibIconPath() + QStringLiteral("/svg"); }
  // Returns void because ASSERT_TRUE can only be used in a function that does.
  static void WritePng(const QString& name, const IconPackageSpec& spec) {
    ASSERT_TRUE(test::WriteIconPackage(GetLibWireframeIconPath() + u'/' + name + QStringLiteral(".fski2"), spec));
  }
  // Covers the PNG library only and keeps its order, so comparing the list also checks the
  // sorting.
  static QStringList AllIds() {
    QStringList ids;
    for (const TFeskIconAsset* asset : GetIconManager().IconLibrary().GetAllAssets()) ids << asset->ID();
    return ids;
  }

  QString root_;
};

TEST_F(IconManagerTest, LoadsBothGroupsInSortOrderAndFindsExactIdentifiers) {
  GetIconManager().LoadLibrary();
  EXPECT_EQ(AllIds(), QStringList({"f.png", "f.png2", "c.png", "c.png2"}));
  EXPECT_EQ(GetIconManager().SvgLibrary().GetAllAssets().size(), 16);  // eight distinct packages

  // An exact match, then the same identifier in other case, an empty one, and one without its
  // library prefix; only the first may be found.
  const struct {
    QString id;
    bool found;
  } glyphs[] = {{"ovFontAwesome_F000.svg", true}, {"ovfontawesome_f000.svg", false}, {"", false}, {"F000.svg", false}};
  for (const auto& c : glyphs) EXPECT_EQ(GetIconManager().FindSvgAsset(c.id) != nullptr, c.found) << c.id.toStdString();
  EXPECT_EQ(GetIconManager().FindSvgAsset("ovFontAwesome_F000.svg")->GetFontCode(), 0xF000);
  EXPECT_EQ(GetIconManager().FindPngAsset("c.png")->SearchKey(), "letter,a");
  EXPECT_EQ(GetIconManager().FindPngAsset("C.PNG"), nullptr);
}

TEST_F(IconManagerTest, IsTheProgramsIconSource) {
  GetIconManager().LoadLibrary();
  IPngIconSource* source = PageUpgradeEnvironment().IconSource;
  ASSERT_EQ(source, &GetIconManager());
  // Opaque green is the colour Pngs gives the first icon of a package.
  EXPECT_EQ(source->FindPngIcon("f.png").pixel(0, 0), 0xFF00FF00u);
  EXPECT_TRUE(source->FindPngIcon("none.png").isNull());
  const QByteArray glyph = source->FindSvgGlyph(SvgGlyphId("ovIonicons", 0xF001));
  EXPECT_TRUE(glyph.contains("<path"));
  EXPECT_FALSE(glyph.contains("viewBox"));

  // The caller hands over plain data, not an asset; font name and code must be enough to find the
  // library's own asset, here ovIcoFont_F001.svg.
  TSvgAssetData applied;
  applied.SetFontName(QStringLiteral("ovIcoFont"));
  applied.SetFontCode(0xF001);
  source->AddRecent(applied);
  TIconAssetData png;
  png.SetID(QStringLiteral("c.png2"));
  source->AddRecent(png);
  EXPECT_EQ(GetIconManager().SvgLibrary().GetIconTags()->GetRecent()->List(),
            QList<TFeskBaseIconAsset*>({GetIconManager().FindSvgAsset("ovIcoFont_F001.svg")}));
  EXPECT_EQ(GetIconManager().IconLibrary().GetIconTags()->GetRecent()->List().value(0)->ID(), "c.png2");

  FreeIconManager();
  // The environment must not keep pointing to a manager that is gone.
  EXPECT_EQ(PageUpgradeEnvironment().IconSource, nullptr);
}

TEST_F(IconManagerTest, RecentIconsSurviveTheManager) {
  GetIconManager().LoadLibrary();
  GetIconManager().FindSvgAsset("ovFontAwesome_F000.svg")->AddRecent();
  GetIconManager().FindSvgAsset("oviconfontB_F001.svg")->AddRecent();
  FreeIconManager();
  // The list has to be on disk once the manager is freed, since the next manager can only get it
  // from there.
  ASSERT_TRUE(QFileInfo::exists(GetConfigPath() + QStringLiteral("/svg_icon.xml")));

  GetIconManager().SetPreviewerMode(true);
  GetIconManager().LoadLibrary();
  QStringList recent;
  for (TFeskBaseIconAsset* asset : GetIconManager().SvgLibrary().GetIconTags()->GetRecent()->List())
    recent << asset->ID();
  // The icon used last comes first, the reverse of the order in which they were added.
  EXPECT_EQ(recent, QStringList({"oviconfontB_F001.svg", "ovFontAwesome_F000.svg"}));
}

TEST_F(IconManagerTest, ASecondLoadInTheSameLanguageDoesNothing) {
  GetIconManager().LoadLibrary();
  TFeskIconAsset* before = GetIconManager().FindPngAsset("f.png");
  // With the package gone, a real second load would fail, so no exception and the same asset
  // pointer show that nothing was read again.
  ASSERT_TRUE(QFile::remove(GetLibWireframeIconPath() + QStringLiteral("/free.fski2")));
  EXPECT_NO_THROW(GetIconManager().LoadLibrary());
  EXPECT_EQ(GetIconManager().FindPngAsset("f.png"), before);
}

TEST_F(IconManagerTest, AMissingPackageFailsAndKeepsTheLoadedLibraries) {
  GetIconManager().LoadLibrary();
  ASSERT_TRUE(QFile::remove(GetLibWireframeIconPath() + QStringLiteral("/free.fski2")));
  try {
    // Called on the library itself, because LoadLibrary would return early for the same language.
    GetIconManager().IconLibrary().LoadLibs();
    ADD_FAILURE() << "loaded";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), "Icon resource directory lost.");
  }
  // A missing file is noticed before the loaded libraries are dropped, unlike a broken one, which
  // is noticed too late to keep them.
  EXPECT_EQ(AllIds(), QStringList({"f.png", "f.png2", "c.png", "c.png2"}));
  EXPECT_NE(GetIconManager().FindPngAsset("f.png"), nullptr);
}

TEST_F(IconManagerTest, ABrokenPackageEmptiesItsGroup) {
  GetIconManager().LoadLibrary();
  // The file exists, so the load gets past the missing-package check and fails while reading.
  test::WriteFileBytes(GetLibWireframeIconPath() + QStringLiteral("/free.fski2"), "not a zip");
  EXPECT_THROW(GetIconManager().IconLibrary().LoadLibs(), EOlvarError);
  EXPECT_TRUE(AllIds().isEmpty());
  EXPECT_EQ(GetIconManager().IconLibrary().GetIconTags(), nullptr);
  // The icons of the intact "charge" package go as well, and the tags are null until a load
  // succeeds.
  EXPECT_EQ(GetIconManager().FindPngAsset("c.png"), nullptr);
}

TEST_F(IconManagerTest, StrayFilesInThePackageFolderStay) {
  const QString stray = GetLibWireframeIconPath() + QStringLiteral("/notes.txt");
  test::WriteFileBytes(stray, "mine");
  GetIconManager().LoadLibrary();
  EXPECT_TRUE(QFileInfo::exists(stray));
  // Two packages of two icons each; the text file adds nothing.
  EXPECT_EQ(AllIds().size(), 4);
}

TEST_F(IconManagerTest, ALanguageSwitchReloadsTheKeywords) {
  GetIconManager().LoadLibrary();
  TFeskIconAsset* english = GetIconManager().FindPngAsset("c.png");
  EXPECT_EQ(english->SearchKey(), "letter,a");
  EXPECT_EQ(english->DisplaySearchKey(), "letter,a");
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("zh-CN")));
  // Looked up again instead of reusing the earlier pointer, because the switch reloads the library
  // without a call to LoadLibrary.
  TFeskIconAsset* chinese = GetIconManager().FindPngAsset("c.png");
  ASSERT_NE(chinese, nullptr);
  // The Chinese key puts "zi" before the English words and "zimu" after them; the displayed key
  // leaves "zimu" out.
  EXPECT_EQ(chinese->SearchKey(), "zi,letter,a,zimu");
  EXPECT_EQ(chinese->DisplaySearchKey(), "zi,letter,a");
  EXPECT_EQ(GetIconManager().IconLibrary().GetIconTags()->GetAll()->Title(), Msg(TFeskMessageID::msgAll));
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
  EXPECT_EQ(GetIconManager().FindPngAsset("c.png")->SearchKey(), "letter,a");
}

TEST_F(IconManagerTest, FontChecksNameTheirFailures) {
  const QString fonts = SvgFolder() + QStringLiteral("/fonts");
  // The folder exists but is empty, so the first check fails on the font file itself.
  QDir().mkpath(fonts);
  try {
    CheckIconFont(SvgFolder(), QStringLiteral("ovFontAwesome"));
    ADD_FAILURE() << "no font file";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), Msg(TFeskMessageID::msgMainFontMissing));
  }
  // A font file of another family.
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                          fonts + QStringLiteral("/OvIonicons.ttf")));
  // Now a file with the expected name is there, so it is the family inside it that fails the
  // check, with a different message.
  try {
    CheckIconFont(SvgFolder(), QStringLiteral("ovIonicons"));
    ADD_FAILURE() << "wrong family";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), Msg(TFeskMessageID::msgMainFontError));
  }
  // Outside the viewer the load stops at the first library without its font.
  FreeIconManager();
  // The new manager is not in previewer mode, so the fonts are required. The PNG icons still load,
  // and only the SVG library ends up empty.
  EXPECT_THROW(GetIconManager().LoadLibrary(), EOlvarError);
  EXPECT_TRUE(GetIconManager().SvgLibrary().GetAllAssets().isEmpty());
  EXPECT_EQ(AllIds().size(), 4);
}

}  // namespace
}  // namespace tavlo
