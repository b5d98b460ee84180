/*
 * Loads small icon packages from disk and checks what the assets read from them give back. The
 * fixture writes a spec as a ZIP into a temporary folder, and a TIconAssetLib or TIconLoadStrategy
 * then reads that file. Tests pick assets by position, so the item order in the two package
 * builders matters. Some of those items have no entry, or bytes that are no picture, for the
 * failure tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "assets/icons/icon_lib_group.h"
#include "assets/icon_package_writer.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::IconItemSpec;
using test::IconPackageSpec;

class IconPackageTest : public testing::Test {
 protected:
  // Must come before a load: a group key without a text makes the load fail, as the broken index
  // test shows.
  void SetUp() override { InstallMessageStrs(test::BuiltInTable(2)); }
  void TearDown() override { test::ForgetInstalledTexts(); }

  // Numbers the files p1, p2 and so on, so a second package in one test does not overwrite the
  // first. A failed write is recorded, but the test goes on with the path.
  QString Write(const IconPackageSpec& spec) {
    const QString path = folder_ + QStringLiteral("/p") + QString::number(++count_) + QStringLiteral(".fski2");
    EXPECT_TRUE(test::WriteIconPackage(path, spec));
    return path;
  }

  QString folder_ = test::MakeTempFolder(QStringLiteral("icons"));
  int count_ = 0;
};

// The second item has no bytes, so WriteIconPackage lists it in the index but adds no ZIP entry.
IconPackageSpec GlyphPackage() {
  IconPackageSpec spec;
  spec.libName = QStringLiteral("ovFontAwesome");
  spec.groups = test::LetterAndArrowGroups();
  spec.items = {{QStringLiteral("F000.svg"), QStringLiteral("Letter"), QStringLiteral("glass"), {}, {}, test::GlyphSvg()},
                {QStringLiteral("E900.svg"), QStringLiteral("Direction/Arrow"), QStringLiteral("up"), {}, {}, {}}};
  return spec;
}

IconPackageSpec PngPackage() {
  IconPackageSpec spec;
  spec.groups = test::LetterAndArrowGroups();
  spec.items = {{QStringLiteral(" A.png "), QStringLiteral("Letter"), QStringLiteral("a"), {}, {}, test::PngBytes(0xFFFF0000)},
                {QStringLiteral("B.png"), QStringLiteral("Symbol"), QStringLiteral("b"), {}, {}, QByteArray("not a png")},
                {QStringLiteral("C.png"), QStringLiteral("Letter"), QStringLiteral("c"), {}, {}, {}}};
  return spec;
}

// An ID is the library name, an underscore and the item's file name; without a library name it is
// the file name alone. Title and priority come from the item's group: Direction/Arrow brings 5,
// and Symbol, whose priority text is "x", brings 0.
TEST_F(IconPackageTest, EntriesGiveIdentifiersCodesAndTitles) {
  TIconAssetLib<TFeskSvgAsset> glyphs(nullptr);
  glyphs.LoadFromFile(Write(GlyphPackage()));
  TIconAssetLib<TFeskIconAsset> pngs(nullptr);
  pngs.LoadFromFile(Write(PngPackage()));
  ASSERT_EQ(glyphs.Assets().size(), 2u);
  ASSERT_EQ(pngs.Assets().size(), 3u);

  struct Case {
    TFeskBaseIconAsset* asset;
    QString id, internalCode, libName, title;
    int priority;
  };
  const Case cases[] = {
      {glyphs.Assets()[0].get(), "ovFontAwesome_F000.svg", "F000.svg", "ovFontAwesome", "Letter", 6},
      {glyphs.Assets()[1].get(), "ovFontAwesome_E900.svg", "E900.svg", "ovFontAwesome", "Direction/Arrow", 5},
      {pngs.Assets()[0].get(), "A.png", "A.png", "", "Letter", 6},
      {pngs.Assets()[1].get(), "B.png", "B.png", "", "Symbol", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    EXPECT_EQ(c.asset->ID(), c.id);
    EXPECT_EQ(c.asset->InternalCode(), c.internalCode);
    EXPECT_EQ(c.asset->LibName(), c.libName);
    EXPECT_EQ(c.asset->ShowTags(), c.title);
    EXPECT_EQ(c.asset->Priority(), c.priority);
  }
  // The font code is the hexadecimal number in the file name: F000.svg gives 0xF000, that is
  // 61440.
  EXPECT_EQ(glyphs.Assets()[0]->GetFontCode(), 0xF000);
  EXPECT_EQ(glyphs.Assets()[1]->GetFontCode(), 0xE900);
  // The index writes this keyword as " a ", so the comparison also shows that the blanks are gone.
  EXPECT_EQ(pngs.Assets()[0]->SearchKey(), "a");
  EXPECT_EQ(glyphs.SortType(), TIconSortType::StNone);
  EXPECT_EQ(glyphs.OwnerType(), TIconOwnerType::CtSystem);
}

// In the first two cases the item's group G is declared and only its text key is bad; in the third
// the key is good but the item names an undeclared group.
TEST_F(IconPackageTest, BrokenIndexesAreRefusedWithTheirTexts) {
  struct Case {
    const char* name;
    QString langKey;
    QString itemGroup;
    QString message;
  };
  const Case cases[] = {
      {"unknown key", QStringLiteral("IconTagNope"), QStringLiteral("G"), QStringLiteral("Icon group IconTagNope name is null.")},
      {"empty key", QString(), QStringLiteral("G"), QStringLiteral("UnKnown Error.")},
      {"undeclared group", QStringLiteral("IconTagLetter"), QStringLiteral("Ghost"), QStringLiteral("Ghost missing.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IconPackageSpec spec;
    spec.groups = {{QStringLiteral("G"), QStringLiteral("1"), c.langKey}};
    spec.items = {{QStringLiteral("A.png"), c.itemGroup, {}, {}, {}, test::PngBytes(0xFF000000)}};
    TIconLoadStrategy strategy;
    try {
      strategy.SetFilename(Write(spec));
      // Reached only when SetFilename did not throw; without it the skipped message check would go
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const EOlvarError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // A refused load leaves no document behind, and extraction throws although the ZIP does
    // contain A.png.
    EXPECT_EQ(strategy.GetLibDocument(), nullptr);
    QByteArray bytes;
    EXPECT_THROW(strategy.ExtractAssetStream(QStringLiteral("A.png"), bytes), EOlvarError);
  }
}

TEST_F(IconPackageTest, FilesThatAreNoPackagesAreRefused) {
  const QString text = folder_ + QStringLiteral("/text.fski2");
  test::WriteFileBytes(text, "plain text");
  const QString noIndex = folder_ + QStringLiteral("/noindex.fski2");
  ASSERT_TRUE(test::WriteZip(noIndex, {{QStringLiteral("A.png"), test::PngBytes(0xFF000000)}}));
  // A new strategy for each path keeps one failure from influencing the next null check.
  for (const QString& path : {text, noIndex, folder_ + QStringLiteral("/missing.fski2")}) {
    TIconLoadStrategy strategy;
    EXPECT_THROW(strategy.SetFilename(path), EOlvarError) << path.toStdString();
    EXPECT_EQ(strategy.GetLibDocument(), nullptr);
  }
}

// GetSvg gives a changed copy: the stored root has width, height and viewBox for 24 units, and
// these must be gone while the path stays. GetURL names a file with the bytes as stored, so the
// two results differ.
TEST_F(IconPackageTest, GlyphSvgLosesItsSizeButItsFileKeepsTheStoredBytes) {
  TIconAssetLib<TFeskSvgAsset> glyphs(nullptr);
  glyphs.LoadFromFile(Write(GlyphPackage()));
  TFeskSvgAsset& glyph = *glyphs.Assets()[0];
  pugi::xml_document doc;
  const QByteArray svg = glyph.GetSvg();
  ASSERT_TRUE(doc.load_buffer(svg.constData(), static_cast<size_t>(svg.size())));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "svg");
  for (const char* attribute : {"width", "height", "viewBox"}) EXPECT_FALSE(root.attribute(attribute)) << attribute;
  EXPECT_TRUE(root.child("path"));

  const QString url = glyph.GetURL();
  ASSERT_FALSE(url.isEmpty());
  EXPECT_EQ(test::ReadFileBytes(url), test::GlyphSvg());
  EXPECT_TRUE(url.startsWith(GetTempPath()));
  EXPECT_TRUE(url.endsWith(QStringLiteral(".svg")));
}

// GetURL hands out the same file while it exists. Once that file was removed from outside, the
// next call writes a new one under another name.
TEST_F(IconPackageTest, TemporaryFilesAreReusedUntilDeleted) {
  TIconAssetLib<TFeskSvgAsset> glyphs(nullptr);
  glyphs.LoadFromFile(Write(GlyphPackage()));
  TIconAssetLib<TFeskIconAsset> pngs(nullptr);
  pngs.LoadFromFile(Write(PngPackage()));
  const std::vector<std::function<QString()>> urls{[&] { return glyphs.Assets()[0]->GetURL(); },
                                                   [&] { return pngs.Assets()[0]->GetURL(); }};
  for (const auto& url : urls) {
    const QString first = url();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(url(), first);
    ASSERT_TRUE(QFile::remove(first));
    const QString second = url();
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFileInfo::exists(second));
  }
  // Reads the rewritten file back to show that it holds the real picture. 0xFFFF0000 is opaque red
  // in ARGB order, and PNG keeps it exactly.
  const QImage written(pngs.Assets()[0]->GetURL());
  EXPECT_EQ(written.pixel(1, 1), 0xFFFF0000u);
}

// GetBitmap tells two failures apart: bytes that do not decode give a null image, a missing entry
// throws. GetURL throws for neither and returns an empty string, so callers must test for that.
TEST_F(IconPackageTest, MissingOrBrokenEntriesGiveNoPicture) {
  TIconAssetLib<TFeskIconAsset> pngs(nullptr);
  pngs.LoadFromFile(Write(PngPackage()));
  TFeskIconAsset& broken = *pngs.Assets()[1];
  TFeskIconAsset& missing = *pngs.Assets()[2];
  EXPECT_TRUE(broken.GetBitmap().isNull());
  EXPECT_TRUE(broken.GetURL().isEmpty());
  EXPECT_THROW(missing.GetBitmap(), EOlvarError);
  EXPECT_TRUE(missing.GetURL().isEmpty());

  TIconAssetLib<TFeskSvgAsset> glyphs(nullptr);
  glyphs.LoadFromFile(Write(GlyphPackage()));
  EXPECT_THROW(glyphs.Assets()[1]->GetSvg(), EOlvarError);
}

// Assign carries over the ID and the picture but leaves InternalCode empty. Clear sets the font
// code to -1, not 0.
TEST_F(IconPackageTest, AssignCopiesThePictureAndClearResets) {
  TIconAssetLib<TFeskIconAsset> pngs(nullptr);
  pngs.LoadFromFile(Write(PngPackage()));
  TFeskIconAsset copy(nullptr);
  copy.Assign(*pngs.Assets()[0]);
  EXPECT_EQ(copy.ID(), "A.png");
  EXPECT_TRUE(copy.InternalCode().isEmpty());
  EXPECT_EQ(copy.GetBitmap().pixel(0, 0), 0xFFFF0000u);

  TIconAssetLib<TFeskSvgAsset> glyphs(nullptr);
  glyphs.LoadFromFile(Write(GlyphPackage()));
  TFeskSvgAsset glyph(nullptr);
  glyph.Assign(*glyphs.Assets()[0]);
  EXPECT_EQ(glyph.GetContents(), test::GlyphSvg());
  glyph.Clear();
  EXPECT_EQ(glyph.GetFontCode(), -1);
  EXPECT_TRUE(glyph.ID().isEmpty());
  EXPECT_TRUE(glyph.GetContents().isEmpty());
}

}  // namespace
}  // namespace tavlo
