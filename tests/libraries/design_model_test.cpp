/*
 * Checks the data model behind a design library without any network: colour texts, parsing of the
 * service's JSON into entities, sections and resources, saving and reading back, searching, and
 * the JSON texts written for new styles and sections. Most of the parsing tests start from
 * kLibrary, whose entries are chosen so that each exercises a rule, such as a reference by ID, a
 * file extension in capitals or a size ending in a half. The expected values therefore depend on
 * that text and have to change with it.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/errors.h"
#include "libraries/designsystem/design_cache_paths.h"
#include "libraries/designsystem/lib_data.h"
#include "support/fake_user_manager.h"

namespace tavlo {
namespace {

// A library as the service sends it: every entity, a font and a colour referred to by ID.
const char* const kLibrary = R"J({
  "_id": "lib1", "name": "Brand", "updateAt": "2026-03-04T05:06:07.000Z",
  "font": [{"items": [{"_id": "aaaaaaaaaaaaaaaaaaaaaaaa", "family": "DejaVu Sans"}]}],
  "logo": [{"_id": "s0", "name": "Logos", "items": [
      {"_id": "l1", "name": "Mark", "URL": "http://x/mark.png", "dimensions": {"width": 40.5, "height": 41.5}}]}],
  "color": [{"_id": "s1", "name": "Main", "items": [
      {"_id": "0123456789abcdef01234567", "name": "Ink", "value": "#1B1B1B"},
      {"_id": "c2", "name": "Accent", "desc": "Call to action", "value": "rgba(10,20,30,0.5)"}]}],
  "icon": [{"_id": "s2", "name": "Icons", "items": [
      {"_id": "i1", "name": "Star", "URL": "http://x/star.SVG"},
      {"_id": "i2", "name": "Spin", "extension": ".gif", "URL": "http://x/spin"},
      {"_id": "i3", "name": "Arrow", "URL": "http://x/arrow.svg"}]}],
  "image": [],
  "FontStyle": [{"_id": "s4", "name": "Text", "items": [
      {"_id": "f1", "name": "Title", "fontFamily": "aaaaaaaaaaaaaaaaaaaaaaaa",
       "textColor": "0123456789abcdef01234567", "backgroundColor": "bbbbbbbbbbbbbbbbbbbbbbbb",
       "fontSize": 18, "lineHeight": 6, "alignment": "right", "underline": true,
       "fontVariant": "I7", "sampleText": "Größe"}]}],
  "component": [{"_id": "s5", "name": "Parts", "items": [
      {"_id": "k1", "name": "Ours", "source": "tavlo", "URL": "http://x/k1.png", "fileURL": "http://x/k1.zip"},
      {"_id": "k2", "name": "Foreign", "source": "Sketch", "URL": "http://x/k2.jpg"},
      {"_id": "k3", "name": "Plain", "URL": "http://x/k3.jpg"}]}]
})J";

class DesignModelTest : public testing::Test {
 protected:
  void SetUp() override { users.LogIn(QStringLiteral("ann@example.com")); }
  test::FakeUserManager users;
};

// Six hex digits get full opacity, eight start with the alpha. In rgba the alpha is a fraction:
// 0.5 * 255 = 127.5 becomes 128, or 0x80, and 10, 20, 30 become 0A, 14, 1E. Colour names are
// matched in any case, with or without "cl". An unknown name or an empty text gives 0 instead of
// an error.
TEST(DesignColorText, ParsesEveryFormAndWritesItBack) {
  struct Case {
    const char* text;
    quint32 color;
  } cases[] = {
      {"#1B1B1B", 0xFF1B1B1B}, {"#801B1B1B", 0x801B1B1B}, {"$FF0000", 0xFFFF0000},
      {"rgba(10,20,30,0.5)", 0x800A141E}, {"rgba( 10, 20, 30, 0 )", 0x000A141E},
      {"rgb(10,20,30)", 0xFF0A141E}, {"clRed", 0xFFFF0000}, {"red", 0xFFFF0000}, {"CLRED", 0xFFFF0000},
      {"nosuch", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorText(QString::fromUtf8(c.text)), c.color) << c.text;
  // Text that begins like a number or a function but is malformed throws, unlike an unknown name.
  // The last entry has nine hex digits, more than 32 bits can hold.
  for (const char* bad : {"#zz", "#", "rgb(1,2)", "rgba(1,2,3,x)", "$123456789"}) {
    EXPECT_THROW(ParseColorText(QString::fromLatin1(bad)), EConvertError) << bad;
  }
  EXPECT_EQ(ColorToHexText(0xFF0A141E, QStringLiteral("#")), QStringLiteral("#FF0A141E"));
  EXPECT_EQ(ColorToHexText(0x0000000A, QString()), QStringLiteral("0000000A"));
  // Two decimals lose precision: 0x80 is 128 / 255 = 0.50196 and is written as 0.50.
  EXPECT_EQ(ColorToRGBAText(0x800A141E), QStringLiteral("rgba(10,20,30,0.50)"));
  // A reference is exactly 24 hex digits in either case; the two refused texts have 23 digits and
  // a g at the end.
  EXPECT_TRUE(IsStoreReference(QStringLiteral("0123456789abcdefABCDEF01")));
  EXPECT_FALSE(IsStoreReference(QStringLiteral("0123456789abcdefABCDEF0")));
  EXPECT_FALSE(IsStoreReference(QStringLiteral("0123456789abcdefABCDEF0g")));
}

TEST_F(DesignModelTest, ParsesKindsReferencesAndSizes) {
  TLibData lib;
  lib.Parse(TDesignJson::parse(kLibrary));
  EXPECT_EQ(lib.FName, QStringLiteral("Brand"));
  EXPECT_EQ(lib.FUpdateAt.toUTC().toString(Qt::ISODate), QStringLiteral("2026-03-04T05:06:07Z"));

  auto* logo = dynamic_cast<TBitmapResData*>(lib.GetEntity(TEntityType::rtLogo)->GetSection("s0")->GetResource("l1"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->FSize, QSizeF(40, 42));  // halves to even
  EXPECT_EQ(logo->FFileName, GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("l1.png"));

  TSectionData* icons = lib.GetEntity(TEntityType::rtIcon)->GetSection("s2");
  // The extension is compared as written, so a URL ending in ".SVG" does not make an SVG resource
  // and falls back to dtPNG, while FExtension keeps the capitals.
  EXPECT_EQ(icons->GetResource("i1")->FType, TResDataType::dtPNG);  // ".SVG" is compared with case
  EXPECT_EQ(dynamic_cast<TImageResData*>(icons->GetResource("i1"))->FExtension, QStringLiteral(".SVG"));
  // The URL of this entry has no extension; the separate "extension" field decides the type.
  EXPECT_EQ(icons->GetResource("i2")->FType, TResDataType::dtGIF);
  auto* svg = dynamic_cast<TSVGResData*>(icons->GetResource("i3"));
  ASSERT_NE(svg, nullptr);
  // An SVG serves as its own thumbnail, so both names lead to the same file.
  EXPECT_EQ(svg->FThumbFile, svg->FFileName);

  TSectionData* parts = lib.GetEntity(TEntityType::rtComponent)->GetSection("s5");
  auto* ours = dynamic_cast<TComResData*>(parts->GetResource("k1"));
  ASSERT_NE(ours, nullptr);
  // With the source "tavlo", URL is the thumbnail and fileURL the package, and the two are cached
  // under different folders.
  EXPECT_EQ(ours->FSourceType, TComResourceType::Tavlo);
  EXPECT_EQ(ours->FThumbURL, QStringLiteral("http://x/k1.png"));
  EXPECT_EQ(ours->FSourceFileName, GetComponentCachePath(QStringLiteral("lib1")) + QStringLiteral("k1.zip"));
  EXPECT_EQ(ours->FThumbFile, GetThumbCachePath(QStringLiteral("lib1")) + QStringLiteral("k1.png"));
  // A component from another source, or with none given, is kept as a plain bitmap. Its extension
  // is .png even though the URL ends in .jpg.
  for (const char* id : {"k2", "k3"}) {
    auto* pic = dynamic_cast<TBitmapResData*>(parts->GetResource(QString::fromLatin1(id)));
    ASSERT_NE(pic, nullptr) << id;
    EXPECT_EQ(pic->FExtension, QStringLiteral(".png")) << id;
  }

  auto* style = dynamic_cast<TFontStyleResData*>(lib.GetEntity(TEntityType::rtFontStyle)->GetSection("s4")->GetResource("f1"));
  ASSERT_NE(style, nullptr);
  // The style holds a 24-digit ID here; the name comes from the entry with that ID in the
  // library's "font" list.
  EXPECT_EQ(style->FFontFamily, QStringLiteral("DejaVu Sans"));
  // Looked up in the same way: the ID belongs to the colour Ink, #1B1B1B, which is given full
  // opacity.
  EXPECT_EQ(style->FTextColor, 0xFF1B1B1Bu);
  EXPECT_EQ(style->FBackgroundColor, 0u);  // a reference the store does not hold
  EXPECT_EQ(style->FTextAlign, TDesignTextAlign::Trailing);
  // The variant "I7" is lowered to "i7" and yields italic and bold; underline comes from its own
  // field.
  EXPECT_EQ(style->FFontStyles, fsItalic | fsBold | fsUnderline);
  EXPECT_EQ(style->FFontVariant, QStringLiteral("i7"));
  EXPECT_EQ(style->FText, QString::fromUtf8("Größe"));
  EXPECT_TRUE(style->FIsExistFont);
}

// The letter i means italic, and a digit of 5 or more means bold: n4 is regular, n5 already bold.
// A missing digit, or a missing variant, adds no weight.
TEST_F(DesignModelTest, FontVariantDecoding) {
  struct Case {
    const char* variant;
    TDesignFontStyles styles;
  } cases[] = {{"i7", fsItalic | fsBold}, {"n4", 0}, {"i", fsItalic}, {"", 0}, {"n5", fsBold}};
  for (const Case& c : cases) {
    TFontStyleResData res;
    res.AssignedFromJSON(TDesignJson{{"fontVariant", c.variant}});
    EXPECT_EQ(res.FFontStyles, c.styles) << c.variant;
  }
}

// A size no integer holds makes the resource a bad one; one in range is read.
TEST_F(DesignModelTest, FontSizesOutOfRangeAreRefused) {
  // Converting a double that does not fit the integer type is undefined in C++, so the range has
  // to be tested before the conversion. 4294967296 is 2 to the power of 32, just past what 32 bits
  // hold.
  for (const double size : {1e300, -1e300, 4294967296.0}) {
    TFontStyleResData res;
    EXPECT_THROW(res.AssignedFromJSON(TDesignJson{{"fontSize", size}}), EOlvarError) << size;
  }
  TFontStyleResData res;
  // A size sent as text is accepted as well as a number.
  res.AssignedFromJSON(TDesignJson{{"fontSize", "24"}});
  EXPECT_EQ(res.FFontSize, 24);
}

TEST_F(DesignModelTest, SaveThenParseKeepsSectionsResourcesAndAlignment) {
  TLibData lib;
  lib.Parse(TDesignJson::parse(kLibrary));
  const QString file = GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("index.json");
  lib.Save(file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const TDesignJson saved = TDesignJson::parse(f.readAll().toStdString());
  // The service's "FontStyle" and "URL" are saved in lower case, so Parse has to accept both
  // spellings for the file to be readable again.
  EXPECT_TRUE(saved.contains("fontstyle"));
  EXPECT_TRUE(saved["logo"][0]["items"][0].contains("url"));

  TLibData again;
  again.Parse(file);
  for (int t = 0; t < kEntityTypeCount; ++t) {
    const auto& a = lib.GetEntity(static_cast<TEntityType>(t))->Sections();
    const auto& b = again.GetEntity(static_cast<TEntityType>(t))->Sections();
    // The sizes are asserted, not merely expected, because the loops below index both lists with
    // the same position.
    ASSERT_EQ(a.size(), b.size()) << t;
    for (std::size_t s = 0; s < a.size(); ++s) {
      EXPECT_EQ(a[s]->FID, b[s]->FID);
      ASSERT_EQ(a[s]->Resources().size(), b[s]->Resources().size());
      for (std::size_t r = 0; r < a[s]->Resources().size(); ++r) {
        const TResDataBase& x = *a[s]->Resources()[r];
        const TResDataBase& y = *b[s]->Resources()[r];
        EXPECT_EQ(x.FResID, y.FResID);
        EXPECT_EQ(x.FType, y.FType);
        // Comparing the JSON covers the fields each resource type writes, without naming them
        // here.
        EXPECT_EQ(x.ToJSON(), y.ToJSON()) << x.FResID.toStdString();
      }
    }
  }
  auto* style = dynamic_cast<TFontStyleResData*>(again.GetEntity(TEntityType::rtFontStyle)->GetSection("s4")->GetResource("f1"));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->FTextAlign, TDesignTextAlign::Trailing);
  // The URL was stored under the lower-case key, so this shows that the key is also read back.
  EXPECT_EQ(dynamic_cast<TImageResData*>(again.GetEntity(TEntityType::rtLogo)->Sections()[0]->Resources()[0].get())->FURL,
            QStringLiteral("http://x/mark.png"));
}

// The names are lowered but the pattern is not, so a caller must pass lower case to find a name:
// "but" finds Button and, through its description, Frame, while "Button" finds nothing. Colour
// digits are compared in capitals, which is why "1B" finds #1B1B1B.
TEST_F(DesignModelTest, SearchMatchesLowerCaseNamesAndColourDigits) {
  TLibData lib;
  lib.Parse(TDesignJson::parse(R"J({"_id":"lib1","color":[{"_id":"s","items":[
      {"_id":"c1","name":"Button","value":"#1B1B1B"},{"_id":"c2","name":"Frame","desc":"for buttons","value":"#00FF00"}]}]})J"));
  TSectionData* s = lib.GetEntity(TEntityType::rtColor)->GetSection("s");
  auto ids = [&](const char* pattern) {
    QStringList out;
    for (TResDataBase* r : s->GetFilterResources(QString::fromLatin1(pattern))) out << r->FResID;
    return out.join(u',');
  };
  EXPECT_EQ(ids("but"), QStringLiteral("c1,c2"));
  EXPECT_EQ(ids("Button"), QString());
  EXPECT_EQ(ids("1B"), QStringLiteral("c1"));
}

TEST(DesignFontStyleRec, WritesTheServiceText) {
  TFontStyleRec rec;
  rec.Name = QStringLiteral("Title");
  rec.FontFamily = QStringLiteral("DejaVu Sans");
  rec.Text = QStringLiteral("Hi");
  // Bold and italic are folded into the variant "i7", whereas underline gets a key of its own.
  rec.FontStyles = fsBold | fsItalic | fsUnderline;
  rec.BackgroundColor = 0x00000000;
  rec.TextColor = 0xFF0A141E;
  rec.FontSize = 14;
  rec.LineHeight = 2;
  rec.Align = TDesignTextAlign::Trailing;
  // An exact text, so key order matters. Alpha is written as a fraction, 0xFF as 1.00 and 0x00 as
  // 0.00, and Trailing becomes "right".
  EXPECT_EQ(rec.ToJSONString(),
            QString::fromUtf8(R"J({"name":"Title","fontFamily":"DejaVu Sans","sampleText":"Hi","underline":true,)J"
                              R"J("backgroundColor":"rgba(0,0,0,0.00)","textColor":"rgba(10,20,30,1.00)",)J"
                              R"J("fontSize":14,"lineHeight":2,"alignment":"right","fontVariant":"i7"})J"));
  // The kind and the library ID do not appear in this JSON; just the name and the description are
  // written.
  TSectionRec section{QString::fromUtf8("Größe 分類"), QStringLiteral("d"), TEntityType::rtIcon, QStringLiteral("lib1")};
  EXPECT_EQ(section.ToJSON(), QString::fromUtf8(R"J({"name":"Größe 分類","desc":"d"})J"));
}

}  // namespace
}  // namespace tavlo
