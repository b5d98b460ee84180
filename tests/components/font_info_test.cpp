/*
 * Runs a font info object against a small stub loader and checks which face it settles on for a
 * family, a weight style or a set of style flags, which events it raises, and how a font element
 * is written and read back. The stub reaches the object through the font manager returned by
 * GetFontManager, so the fixture installs it and loads before a test body runs and takes it out
 * afterwards. Handlers append event names to one list, which tests clear just before the step they
 * measure.
 */
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <tuple>

#include "components/base/font_info.h"

namespace tavlo {
namespace {

// Two installed families with fixed faces; "Missing" is not installed.
class TTwoFamilies : public TFamilyLoader {
 public:
  QString GetDefaultFamily() override { return "Sans"; }
  void GetAvailableFontFamilies(QStringList& AList) override { AList << "Sans" << "Serif" << "Wide"; }
  void GetAvailableFamilyMembers(const QString& AFamily, std::vector<std::unique_ptr<TFontInfo>>& AList) override {
    if (AFamily == "Wide") {
      // A family as a full installation lists it: light and condensed faces
      // besides the four usual ones, the light one first by weight.
      for (const auto& [style, weight, italic] : std::initializer_list<std::tuple<const char*, int, bool>>{
               {"ExtraLight", 200, false}, {"Book", 400, false}, {"Condensed", 400, false},
               {"Condensed Oblique", 400, true}, {"Oblique", 400, true}, {"Bold", 700, false},
               {"Condensed Bold", 700, false}, {"Bold Oblique", 700, true}, {"Condensed Bold Oblique", 700, true}})
        AddFace(AList, AFamily, QStringLiteral("Wide ") + QLatin1String(style), QLatin1String(style), weight, italic);
    } else if (AFamily == "Sans") {
      AddFace(AList, AFamily, "Sans", "Regular", 400, false);
      AddFace(AList, AFamily, "Sans Bold", "Bold", 700, false);
      // Sans has no bold italic face here, yet the style list expected of it further down holds
      // "Bold Italic", so that entry has to come from the code under test.
      AddFace(AList, AFamily, "Sans Italic", "Italic", 400, true);
    } else {
      // Any name other than Wide and Sans gets these faces, so "Missing" counts as not installed
      // because the family list leaves it out, not because this method refuses it.
      AddFace(AList, AFamily, "Serif", "Regular", 400, false);
      AddFace(AList, AFamily, "Serif Bold", "Bold", 700, false);
    }
  }
};

class FontInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory has to be in place before Load, or the load would not read the stub's families.
    GetFontManager().SetLoaderFactory([] { return std::make_unique<TTwoFamilies>(); });
    GetFontManager().Load();
    info.SetOnFamilyChange([this](TFeskFontInfo*) { events << "family"; });
    info.SetOnFontStyleChange([this](TFeskFontInfo*) { events << "style"; });
    info.SetOnWeightChange([this](TFeskFontInfo*) { events << "weight"; });
  }
  void TearDown() override {
    // The manager outlives the fixture, so the factory and the loaded families are both dropped
    // here; otherwise the next test could start with these faces.
    GetFontManager().SetLoaderFactory({});
    GetFontManager().Clear();
  }
  TFeskFontInfo info;
  QStringList events;
};

TEST_F(FontInfo, FamilyFallsBackToTheDefaultFamilyThenToNone) {
  info.SetDefaultFontFamily("Serif");
  EXPECT_EQ(info.GetFamily(), "Serif");
  EXPECT_EQ(info.GetWeightStyle(), "Regular");
  // An unknown name falls back to Serif, the default set above, and HasFamily still holds because
  // a family was found.
  info.SetFamily("Missing");
  EXPECT_EQ(info.GetFamily(), "Serif");
  EXPECT_TRUE(info.HasFamily());
  info.SetFamily("Sans");
  EXPECT_EQ(info.GetFamily(), "Sans");
  // The order is regular, italic, bold, bold italic, while the loader lists Bold before Italic.
  EXPECT_EQ(info.GetFontWeightStyleList(), QStringList() << "Regular" << "Italic" << "Bold" << "Bold Italic");

  // Without a default set on the object there is nothing to fall back on: the loader's own
  // default, Sans, does not step in.
  TFeskFontInfo lone;
  lone.SetFamily("Missing");
  EXPECT_EQ(lone.GetFamily(), QString());
  EXPECT_FALSE(lone.HasFamily());
  EXPECT_TRUE(lone.GetFontWeightStyleList().isEmpty());
  lone.SetWeightStyle("Bold");  // no family: nothing to take it from
  EXPECT_EQ(lone.GetWeightStyle(), QString());
}

TEST_F(FontInfo, AFamilyWithLightAndCondensedFacesShowsItsRegularFaceForEachStyle) {
  info.SetDefaultFontFamily("Wide");
  // Book wins although ExtraLight is listed first and Condensed has the same weight of 400.
  EXPECT_EQ(info.GetWeightStyle(), "Book");
  EXPECT_EQ(info.GetFontWeight(), 400);
  const struct {
    TFontStyles styles;
    const char* face;
  } cases[] = {{TFontStyles{TFontStyle::fsItalic}, "Oblique"},
               {TFontStyles{TFontStyle::fsBold}, "Bold"},
               {TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}, "Bold Oblique"},
               {TFontStyles{}, "Book"}};
  // One object goes through the rows, so each starts from the style before it. The last row clears
  // both flags and must come back from Bold Oblique to Book.
  for (const auto& c : cases) {
    info.SetFontStyle(c.styles);
    EXPECT_EQ(info.GetWeightStyle(), c.face);
  }
  // The light face stays reachable by its name.
  info.SetWeightStyle("ExtraLight");
  EXPECT_EQ(info.GetFontWeight(), 200);
}

// A text stored without a family (no "font" element) shows in the default
// family, as the page's family reaches the texts that have none.
TEST_F(FontInfo, AStoredTextWithoutAFamilyTakesTheDefaultFamily) {
  info.SetDefaultFontFamily("Wide");
  pugi::xml_document doc;
  pugi::xml_node control = doc.append_child("control");
  info.XMLToProperty(control);
  // Cleared after the read, so that the check at the end sees just what SetFamily raises.
  events.clear();
  info.SetFamily(QString());
  EXPECT_EQ(info.GetFamily(), "Wide");
  EXPECT_EQ(info.GetWeightStyle(), "Book");
  // Not a change of the user's: a family event would mark the text as leaving the page's font.
  EXPECT_FALSE(events.contains("family"));
}

TEST_F(FontInfo, WeightStyleAndFontStyleFollowEachOther) {
  info.SetFamily("Sans");
  events.clear();
  // Regular is already in force and an empty name is ignored, so neither call raises an event.
  info.SetWeightStyle("Regular");
  info.SetWeightStyle(QString());
  EXPECT_TRUE(events.isEmpty());

  info.SetWeightStyle("Bold");
  EXPECT_EQ(info.GetFontWeight(), 700);
  EXPECT_TRUE(info.GetFontStyle().Contains(TFontStyle::fsBold));
  EXPECT_EQ(events, QStringList() << "weight" << "style");

  events.clear();
  // The given set replaces the flags instead of adding to them: bold goes, and the Italic face is
  // listed at 400 against 700 before, so a weight event comes along with the style event.
  info.SetFontStyle(TFontStyles{TFontStyle::fsItalic});
  EXPECT_EQ(info.GetWeightStyle(), "Italic");
  EXPECT_EQ(events, QStringList() << "weight" << "style");
  events.clear();
  info.SetFontStyle(TFontStyles{TFontStyle::fsItalic});
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(FontInfo, FontElementRoundTrip) {
  info.SetFamily("Sans");
  info.SetWeightStyle("Bold");
  pugi::xml_document doc;
  pugi::xml_node control = doc.append_child("control");
  info.PropertyToXML(control);
  std::ostringstream out;
  // Raw format adds no indentation or line breaks, which lets the whole element be compared as one
  // string.
  control.print(out, "", pugi::format_raw);
  EXPECT_EQ(out.str(),
            "<control><font family=\"Sans\" displayName=\"Sans+Bold\" postScript=\"\" weightStyle=\"Bold\" "
            "weight=\"700\" isBold=\"True\" isItalic=\"False\"/></control>");

  TFeskFontInfo read;
  read.XMLToProperty(control);
  // Reading takes over the weight, the flags and the display name, with the plus sign turned back
  // into a space, but leaves the family empty until SetFamily is called.
  EXPECT_EQ(read.GetFamily(), QString());
  EXPECT_EQ(read.GetFontWeight(), 700);
  EXPECT_TRUE(read.FontInfo().IsBold);
  EXPECT_EQ(read.FontInfo().DisplayName, "Sans Bold");
  // The text component then applies family and weight style; the family loads
  // although it equals the stored one.
  read.SetFamily("Sans");
  read.SetWeightStyle("Bold");
  EXPECT_EQ(read.GetFamily(), "Sans");
  EXPECT_EQ(read.GetWeightStyle(), "Bold");

  pugi::xml_document empty;
  pugi::xml_node bare = empty.append_child("control");
  TFeskFontInfo none;
  none.XMLToProperty(bare);
  // Without a font element the weight stays 0 rather than becoming 400.
  EXPECT_EQ(none.GetFontWeight(), 0);
  EXPECT_FALSE(none.FontInfo().IsBold);
  EXPECT_FALSE(none.FontInfo().IsItalic);
}

}  // namespace
}  // namespace tavlo
