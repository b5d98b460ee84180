/*
 * Checks the catalogue of component models: loading it from JSON, finding models, their measures
 * per platform, the lists built from them, their names and their pictures. The Catalogue tests
 * share one process-wide manager, which is reset, given a locale source, initialised with a skin
 * and then loaded, in that order. Locale, texts and platform can change afterwards, but kept
 * display names and search entries follow a change of texts or locale only once they are reset or
 * rebuilt. The remaining tests build single models from small JSON, or reset the shared manager
 * themselves before and after using it.
 */
#include <gtest/gtest.h>

#include <set>

#include "components/base/com_model_manager.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "platform/resource_manager.h"
#include "support/english_texts.h"

namespace tavlo {
namespace {

using test::BuiltInTable;

// The shipped catalogue, loaded for the wireframe skin with the English texts.
class Catalogue : public ::testing::Test {
 protected:
  // The reset comes first because the manager outlives a single test, and the texts are installed
  // before Load so that display names can be looked up. If Load fails, the ASSERT ends SetUp and
  // the test body is not run.
  void SetUp() override {
    ResetComModelManager();
    InstallMessageStrs(BuiltInTable(2));
    // The lambda reads the fixture's locale when it is called, so a test switches language by
    // assigning that field. It holds a pointer to the fixture, which is why TearDown resets the
    // manager before the fixture goes away.
    manager().SetLocaleSource([this] { return locale; });
    manager().Init(TFeskComponentSkinType::McWireframe);
    ASSERT_TRUE(manager().Load());
  }
  void TearDown() override {
    ResetComModelManager();
    test::ForgetInstalledTexts();
  }
  static TFeskComModelManager& manager() { return ComModelManager(); }
  // Keeps the order of the models, so the results serve both for comparing order and for finding
  // an index.
  static QStringList TypeIDs(const std::vector<TFeskComModel*>& models) {
    QStringList ids;
    for (const TFeskComModel* m : models) ids << m->GetTypeID();
    return ids;
  }
  TFeskLanguageLocale locale = TFeskLanguageLocale::mslEnglish;
};

TEST_F(Catalogue, LoadsEveryModelWithItsCommonPictures) {
  EXPECT_EQ(manager().AllModels().size(), 132u);
  std::set<QString> ids;
  for (const auto& m : manager().AllModels()) ids.insert(m->GetTypeID());
  // A set drops repeats, so the same number as above proves that no two models share a type ID.
  EXPECT_EQ(ids.size(), 132u);
  EXPECT_EQ(manager().CommonSeparatorBmp().size(), QSize(2, 16));
  EXPECT_EQ(manager().CommonCheckMarkBmp().size(), QSize(12, 10));
  EXPECT_EQ(manager().CommonDotBmp().size(), QSize(6, 6));
  EXPECT_EQ(manager().CommonHLineBmp().size(), QSize(80, 1));
  EXPECT_EQ(manager().CommonVLineBmp().size(), QSize(1, 80));
  EXPECT_EQ(manager().GetDefaultSelectedColor(), 0xFF41C7DBu);
  // Clear drops the common pictures along with the models.
  manager().Clear();
  EXPECT_TRUE(manager().AllModels().empty());
  EXPECT_TRUE(manager().CommonDotBmp().isNull());
}

TEST_F(Catalogue, LooksModelsUpByExactTypeID) {
  // The lookup respects letter case, although the keys inside a model's JSON do not.
  EXPECT_EQ(manager().GetModel("button"), nullptr);
  EXPECT_EQ(manager().GetModel("Master"), nullptr);
  ASSERT_NE(manager().GetModel("Button"), nullptr);
  EXPECT_EQ(manager().GetModel("Button")->GetTypeID(), "Button");
  // The blank belongs to the type ID and has to be given as it stands.
  ASSERT_NE(manager().GetModel("Top ActionBar"), nullptr);
}

TEST_F(Catalogue, PerPlatformSizesTextSizesAndColours) {
  const TFeskComModel& button = *manager().GetModel("Button");
  // Phone and pad share one width, and the blank platform goes with the desktop's 72. The custom
  // platform has no measure and gives 0, not the width of another platform.
  const std::pair<TFeskPlatform, int> widths[] = {{TFeskPlatform::MtMobile, 78}, {TFeskPlatform::MtPad, 78},
                                                  {TFeskPlatform::MtWeb, 100},   {TFeskPlatform::MtDesktop, 72},
                                                  {TFeskPlatform::MtBlank, 72},  {TFeskPlatform::MtCustom, 0}};
  for (const auto& [platform, width] : widths) {
    EXPECT_EQ(button.GetMeasureWidthByPlatform(platform), width) << EnumToName(platform).toStdString();
  }
  EXPECT_EQ(button.GetMeasureHeightByPlatform(TFeskPlatform::MtMobile), 36);
  EXPECT_EQ(button.GetTextSizeByPlatform(TFeskPlatform::MtMobile), 14);
  EXPECT_EQ(button.GetTextSizeByPlatform(TFeskPlatform::MtDesktop), 12);
  EXPECT_DOUBLE_EQ(button.GetBackgroundAlpha(), 1);
  EXPECT_DOUBLE_EQ(button.GetBorderAlpha(), 1);
  EXPECT_TRUE(button.GetIsMultilineText());
  EXPECT_EQ(button.ComClassify(), TFeskComsClassify::McBasic);

  const TFeskComModel& input = *manager().GetModel("TextInput");
  EXPECT_EQ(input.GetMeasureWidthByPlatform(TFeskPlatform::MtMobile), 138);
  EXPECT_EQ(input.GetMeasureHeightByPlatform(TFeskPlatform::MtMobile), 36);
  EXPECT_EQ(input.GetMeasureHeightByPlatform(TFeskPlatform::MtWeb), 24);

  const TFeskComModel& label = *manager().GetModel("Label");
  EXPECT_EQ(label.GetTextSizeByPlatform(TFeskPlatform::MtMobile), 14);
  EXPECT_EQ(label.GetTextSizeByPlatform(TFeskPlatform::MtWeb), 12);

  // A model without text size, text alpha or colours reads the defaults.
  const TFeskComModel& timer = *manager().GetModel("Timer");
  EXPECT_EQ(timer.GetTextSizeByPlatform(TFeskPlatform::MtMobile), 12);
  EXPECT_DOUBLE_EQ(timer.GetTextAlpha(), 1);
  EXPECT_EQ(timer.GetBackgroundColor(), 0xFFFFFF);
  EXPECT_EQ(timer.GetBorderColor(), 0);
  EXPECT_FALSE(timer.GetIsParseText());

  EXPECT_EQ(manager().GetModel("LinkBar")->GetTextColor(), 0x085394);
  EXPECT_EQ(manager().GetModel("List")->GetInterlaceColor(), 0xEEEEEE);
  EXPECT_TRUE(manager().GetModel("List")->GetIsParseText());
  const TFeskComModel& iphone = *manager().GetModel("IPhone");
  ASSERT_EQ(iphone.ImageAssetData().size(), 3u);
  EXPECT_EQ(iphone.ImageAssetData()[0]->SourceID(), "phone_frame_a.png");
  EXPECT_EQ(iphone.ImageAssetData()[0]->Scale9(), (TScale9Rect{30, 87, 372, 609}));
  EXPECT_EQ(iphone.ImageAssetData()[2]->SourceID(), "HLine_1.png");
}

TEST_F(Catalogue, PlatformListsFollowThePlatform) {
  // Mobile is the platform in force before a test picks one.
  EXPECT_EQ(manager().Platforms(), TFeskPlatform::MtMobile);
  // Device frames: left out of the mobile list and offered for web pages.
  const QStringList devices = {"IPhone", "IPad", "Phone", "TabletPC", "IPhone2", "IPad2", "Android", "TabletPC2"};
  manager().SetPlatforms(TFeskPlatform::MtMobile);
  QStringList ids = TypeIDs(manager().Models());
  for (const QString& id : devices) EXPECT_FALSE(ids.contains(id)) << id.toStdString();
  EXPECT_FALSE(ids.contains("PageControl"));
  EXPECT_TRUE(ids.contains("PopupMenu"));
  // GetCount follows the list for the current platform, not the full catalogue.
  EXPECT_EQ(manager().GetCount(), ids.size());

  manager().SetPlatforms(TFeskPlatform::MtWeb);
  ids = TypeIDs(manager().Models());
  for (const QString& id : devices) EXPECT_TRUE(ids.contains(id)) << id.toStdString();
  EXPECT_FALSE(ids.contains("PopupMenu"));
  EXPECT_FALSE(ids.contains("PageControl"));
  // Never offered, still found for pages that hold one.
  EXPECT_NE(manager().GetModel("PageControl"), nullptr);
}

TEST_F(Catalogue, HistoryKeepsTwelveNewestFirst) {
  // Thirteen kinds for twelve places, so adding the last one pushes out "Button", the oldest.
  const QStringList kinds = {"Button", "Label", "TextArea", "Shape", "Circle", "Line", "Icon",
                             "Image", "TextInput", "Panel", "Timer", "HRule", "VRule"};
  for (const QString& kind : kinds) manager().AddHistory(kind);
  QStringList expected = kinds.mid(1);
  // Reversed, the expected list starts with VRule, HRule, Timer and ends with Label.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(TypeIDs(manager().HistoryModels()), expected);

  // Adding the kind that is already in front changes neither order nor length.
  manager().AddHistory("VRule");
  EXPECT_EQ(TypeIDs(manager().HistoryModels()), expected);

  // A kind already in the history moves to the front and is not listed twice: VRule, HRule, Timer
  // becomes Timer, VRule, HRule.
  manager().AddHistory(manager().GetModel("Timer"));  // the third
  expected.move(2, 0);
  EXPECT_EQ(TypeIDs(manager().HistoryModels()), expected);
  EXPECT_EQ(manager().HistoryModels().size(), 12u);
}

TEST_F(Catalogue, QuickSearchEntriesByLocale) {
  manager().SetPlatforms(TFeskPlatform::MtWeb);
  // GetItem takes the same index as Models(), so positions are looked up in the current platform's
  // list. Another SetPlatforms call could make such an index point at a different kind.
  const int triangle = static_cast<int>(TypeIDs(manager().Models()).indexOf("Triangle"));
  ASSERT_GE(triangle, 0);
  // A model without a search entry still holds its place and yields null. Callers therefore have
  // to check for null even when the index is in range.
  EXPECT_EQ(manager().GetItem(triangle), nullptr);
  EXPECT_EQ(manager().GetItem(-1), nullptr);
  EXPECT_EQ(manager().GetItem(manager().GetCount()), nullptr);

  const int button = static_cast<int>(TypeIDs(manager().Models()).indexOf("Button"));
  ISearchData* entry = manager().GetItem(button);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetMatchContent(), "Button");
  EXPECT_EQ(entry->GetDisplayName(), "Button");
  EXPECT_EQ(entry->GetKey(), "Button");
  EXPECT_FALSE(entry->GetBitmap().isNull());

  // Assigning the locale alone does not touch entries already built; they have to be loaded again
  // before the change shows.
  locale = TFeskLanguageLocale::mslJapanese;
  manager().LoadQuickSearchEntry();
  // Japanese adds a second part after the comma. Both parts read "Button" here, with the English
  // texts still installed.
  EXPECT_EQ(manager().GetItem(button)->GetMatchContent(), "Button,Button");

  // Chinese: initials of the Chinese name, the "t" variant for a leading "d",
  // the name and the search keyword.
  InstallMessageStrs(BuiltInTable(0));
  // Names taken from the previous texts must be dropped before the entries are rebuilt, or the
  // entries would be made from the English names.
  manager().ResetComModelDispalyName();
  locale = TFeskLanguageLocale::mslChinese;
  manager().LoadQuickSearchEntry();
  const QString name = manager().GetModel("Button")->GetDisplayName();
  const QStringList parts = manager().GetItem(button)->GetMatchContent().split(',');
  ASSERT_GE(parts.size(), 4);
  EXPECT_EQ(parts.first(), "Button");
  EXPECT_EQ(parts[parts.size() - 2], name);
  EXPECT_EQ(parts.last(), "anniu");
  int withD = 0;
  for (int i = 0; i < manager().GetCount(); ++i) {
    const ISearchData* item = manager().GetItem(i);
    // Kinds without an entry are skipped, just as a caller walking the list has to do.
    if (item == nullptr) continue;
    const QStringList p = item->GetMatchContent().split(',');
    // Has to be an ASSERT, because p[1] and p[2] are read below.
    ASSERT_GE(p.size(), 4) << item->GetKey().toStdString();
    if (!p[1].startsWith('D', Qt::CaseInsensitive)) continue;
    ++withD;
    // The variant replaces just the first letter: initials "dhk" would be followed by "thk".
    EXPECT_EQ(p[2], "t" + p[1].mid(1)) << item->GetKey().toStdString();
  }
  // Guards against a loop that met no initials with a "d" and so checked nothing.
  EXPECT_GT(withD, 0);
}

TEST_F(Catalogue, EveryModelHasADisplayNameInEveryLanguage) {
  // The shown name need not resemble the type ID: Webcam is titled "Avatar".
  EXPECT_EQ(manager().GetModel("Webcam")->GetDisplayName(), "Avatar");
  EXPECT_EQ(manager().GetModel("TextArea")->GetDisplayName(), "Text Area");
  EXPECT_EQ(manager().GetModel("ContentPanel")->GetDisplayName(), "Stack Panel");
  // "(", ")" and blanks are left out of the message name.
  EXPECT_EQ(manager().GetModel("Avatar(Mobile)")->GetDisplayName(),
            MessageStrs()[TFeskMessageID::msgComTitleAvatarMobile]);
  EXPECT_EQ(manager().GetModel("Top ActionBar")->GetDisplayName(),
            MessageStrs()[TFeskMessageID::msgComTitleTopActionBar]);
  // The comparison above would also hold if both texts were empty, so the message itself is
  // checked too.
  EXPECT_FALSE(MessageStrs()[TFeskMessageID::msgComTitleTopActionBar].isEmpty());
  for (int language = 0; language < 4; ++language) {
    InstallMessageStrs(BuiltInTable(language));
    // Without this the models could still answer with the names of the language before, and the
    // later tables would go unchecked.
    manager().ResetComModelDispalyName();
    for (const auto& model : manager().AllModels()) {
      EXPECT_FALSE(model->GetDisplayName().isEmpty()) << language << " " << model->GetTypeID().toStdString();
    }
  }
  // Building a model with an unknown ID succeeds; the error comes when its display name is first
  // asked for.
  TFeskComModel nameless(nlohmann::ordered_json{{"ID", "NoSuchKind"}}, TFeskComponentSkinType::McWireframe);
  try {
    nameless.GetDisplayName();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Display name is null.");
  }
}

TEST_F(Catalogue, TranchePicturesLoadAndMissingOnesLoadAsNone) {
  // The flag tells whether the kind has a thumbnail at double size. Where it has none, the picture
  // must be null, not a scaled copy of the small one.
  const std::pair<const char*, bool> kinds[] = {
      {"Label", true},        {"TextInput", true},     {"TextArea", true},        {"LabelTextInput", false},
      {"Button", true},       {"RadioButton", false},  {"RadioButtonGroup", false}, {"Shape", true},
      {"Circle", true},       {"Image", true},         {"Svg", false},            {"Timer", false}};
  for (const auto& [kind, twice] : kinds) {
    const TFeskComModel& model = *manager().GetModel(kind);
    EXPECT_EQ(model.ThumbBmp().size(), QSize(32, 32)) << kind;
    EXPECT_EQ(model.ThumbBmp2x().isNull(), !twice) << kind;
    if (twice) {
      EXPECT_EQ(model.ThumbBmp2x().size(), QSize(64, 64)) << kind;
    }
    // A model's further pictures must load as well; an asset whose file cannot be found would give
    // a null picture here.
    for (const auto& asset : model.ImageAssetData()) EXPECT_FALSE(asset->GetResourceBitmap().isNull()) << kind;
  }
  // "Triangle" names a double-size thumbnail this program does not carry yet.
  EXPECT_TRUE(manager().GetModel("Triangle")->ThumbBmp2x().isNull());
}

// A kind the library offers shows a picture on its tile and, for the pop-up
// kinds and the timer, on its marker on the page.
TEST_F(Catalogue, EveryKindTheLibraryOffersHasItsThumbnail) {
  int offered = 0;
  for (const auto& model : manager().AllModels()) {
    // A model without a classify value is not offered in the library and may do without a
    // thumbnail.
    if (!model->ComClassify()) continue;
    ++offered;
    EXPECT_EQ(model->ThumbBmp().size(), QSize(32, 32)) << model->GetTypeID().toStdString();
  }
  // Makes sure the skip above did not pass over most of the 132 models.
  EXPECT_GT(offered, 100);
}

TEST(CatalogueModel, NinePatchSlicesOfTheBackground) {
  // One array holds different kinds of element: "bg" with its four edges describes the background,
  // while a non-empty "source" adds an image asset. The empty source and the lone "url_rect" add
  // none, which leaves one asset.
  const auto data = nlohmann::ordered_json::parse(R"json({"ID": "Test", "WIREFRAME": [
      {"bg": "test_nine_patch.png", "left": 10, "top": 8, "right": 30, "bottom": 22},
      {"source": "other.png", "left": 1, "right": 2}, {"source": ""}, {"url_rect": "(1,2,3,4)"}]})json");
  TFeskComModel model(data, TFeskComponentSkinType::McWireframe);
  ASSERT_EQ(model.ImageAssetData().size(), 1u);
  // Edges not given are 0, here top and bottom.
  EXPECT_EQ(model.ImageAssetData()[0]->Scale9(), (TScale9Rect{1, 0, 2, 0}));
  EXPECT_EQ(model.GetScale9ContentRect(), (TScale9Rect{10, 8, 30, 22}));
  model.LoadAssetBmp();
  ASSERT_EQ(model.AssetBmp().size(), QSize(40, 30));
  // The rectangles hold edges, not widths. The 40 by 30 picture is cut at x 10 and 30 and at y 8
  // and 22, so the right column runs from 30 to 40 and the bottom row from 22 to 30.
  const TScale9Slices& s = model.Slices();
  EXPECT_EQ(s.LT, (TScale9Rect{0, 0, 10, 8}));
  EXPECT_EQ(s.T, (TScale9Rect{10, 0, 30, 8}));
  EXPECT_EQ(s.RT, (TScale9Rect{30, 0, 40, 8}));
  EXPECT_EQ(s.L, (TScale9Rect{0, 8, 10, 22}));
  EXPECT_EQ(s.R, (TScale9Rect{30, 8, 40, 22}));
  EXPECT_EQ(s.LB, (TScale9Rect{0, 22, 10, 30}));
  EXPECT_EQ(s.B, (TScale9Rect{10, 22, 30, 30}));
  EXPECT_EQ(s.RB, (TScale9Rect{30, 22, 40, 30}));

  // No skin for McNone; no slices for a content rectangle without height.
  TFeskComModel none(data, TFeskComponentSkinType::McNone);
  EXPECT_EQ(none.GetScale9ContentRect(), TScale9Rect{});
  none.LoadAssetBmp();
  EXPECT_TRUE(none.AssetBmp().isNull());
  // Top and bottom are both 8, so the middle row has no height and the result stays empty
  // throughout.
  EXPECT_EQ(ComputeScale9Slices(40, 30, {10, 8, 30, 8}), TScale9Slices{});
}

TEST(CatalogueModel, KeysIgnoreLetterCaseAndPlatformsAndClassifyAreRead) {
  // Mixes upper and lower case in the keys and gives zeros, unknown names and a bad colour, to
  // show which of them are replaced, skipped or refused.
  const auto data = nlohmann::ordered_json::parse(R"({"id": "K", "backgroundAlpha": 0.5, "BACKGROUNDCOLOR": "00ff80",
      "textAlpha": 0, "measureWidth": 50, "MOBILE": {"measureWidth": 0}, "web": {"measureWidth": 70},
      "platform": [{"owner": "MtWeb"}, {"owner": "Nowhere"}, {"owner": "MtBlank"}],
      "classify": {"owner": "McRapid"}, "paddingLeft": 3, "paddingBottom": 4, "borderColor": "xyz"})");
  TFeskComModel model(data, TFeskComponentSkinType::McWireframe);
  EXPECT_EQ(model.GetTypeID(), "K");
  EXPECT_DOUBLE_EQ(model.GetBackgroundAlpha(), 0.5);
  EXPECT_EQ(model.GetBackgroundColor(), 0x00FF80);
  // A text alpha of 0 counts as not set and reads as 1, the same value a model without the key
  // gives.
  EXPECT_DOUBLE_EQ(model.GetTextAlpha(), 1);
  // The mobile width of 0 also counts as not set, so the general 50 applies; web has its own 70.
  EXPECT_EQ(model.GetMeasureWidthByPlatform(TFeskPlatform::MtMobile), 50);
  EXPECT_EQ(model.GetMeasureWidthByPlatform(TFeskPlatform::MtWeb), 70);
  // "Nowhere" names no platform and is left out without stopping the others.
  EXPECT_EQ(model.SupportPlatforms(), (TFeskPlatforms{TFeskPlatform::MtWeb, TFeskPlatform::MtBlank}));
  EXPECT_FALSE(model.ComClassify().has_value());
  EXPECT_EQ(model.GetPadding(), QMargins(3, 0, 0, 4));
  // A bad colour is noticed when it is read; building the model with it did not fail.
  EXPECT_THROW(model.GetBorderColor(), EConvertError);
}

TEST(CatalogueLoading, RelaxedSyntaxAndFailures) {
  ResetComModelManager();
  TFeskComModelManager& manager = ComModelManager();
  manager.Init(TFeskComponentSkinType::McWireframe);
  // A byte order mark, a root key in capitals, a repeated "ID" and trailing commas must all be
  // accepted.
  EXPECT_TRUE(manager.LoadFromJson("\xEF\xBB\xBF{\"COMMODELS\": [{\"ID\": \"A\", \"ID\": \"A\", "
                                   "\"platform\": [{\"owner\": \"all\"},],},],}"));
  ASSERT_EQ(manager.AllModels().size(), 1u);
  // The owner "all" puts the model in the current platform's list without naming that platform.
  EXPECT_EQ(manager.Models().size(), 1u);

  // Init empties the catalogue. Otherwise the count after the next load would be 2, with "A" left
  // over from the first one.
  manager.Init(TFeskComponentSkinType::McWireframe);
  EXPECT_FALSE(manager.LoadFromJson("{\"comModels\": [{\"ID\": \"A\"}, 3, {\"ID\": \"B\"}]}"));
  EXPECT_EQ(manager.AllModels().size(), 1u);  // what was built before the failure stays
  EXPECT_FALSE(manager.LoadFromJson("{\"comModels\": [}"));
  // An empty list is well-formed JSON, yet the root has to be an object.
  EXPECT_FALSE(manager.LoadFromJson("[]"));
  ResetComModelManager();
}

TEST(CatalogueFonts, SketchSkinUsesItsFamilyUnlessChinese) {
  ResetComModelManager();
  TFeskComModelManager& manager = ComModelManager();
  TFeskLanguageLocale locale = TFeskLanguageLocale::mslEnglish;
  // Captures a local by reference, so the reset at the end of the test must run while that
  // variable still exists.
  manager.SetLocaleSource([&locale] { return locale; });
  manager.Init(TFeskComponentSkinType::McSketch);
  EXPECT_EQ(manager.GetFontFamily(), TFeskComModelManager::kDefaultSketchFontFamily);
  EXPECT_EQ(manager.GetDefaultSelectedColor(), 0xFFCCCCCCu);
  manager.SetSketchFontFamily("Hand");
  EXPECT_EQ(manager.GetFontFamily(), "Hand");
  // The family follows the locale at the time of the call; neither Init nor Load is needed in
  // between.
  locale = TFeskLanguageLocale::mslChinese;
  EXPECT_NE(manager.GetFontFamily(), "Hand");
  manager.Init(TFeskComponentSkinType::McWireframe);
  locale = TFeskLanguageLocale::mslEnglish;
  EXPECT_NE(manager.GetFontFamily(), "Hand");
  // The common pictures are there after Init; this test does not call Load.
  EXPECT_FALSE(manager.CommonDotBmp().isNull());
  ResetComModelManager();
}

TEST(ResourceBitmaps, CachedUnderTheirKey) {
  // The cache is shared by the whole process, so it is emptied first to make the next call read
  // from the path.
  platform::ResourceManager().Clear();
  const QPixmap first = GetResourceBmp("dot-key", "components/wireframe/commons/Dot.png");
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.size(), QSize(6, 6));
  EXPECT_TRUE(platform::ResourceManager().Contains("dot-key"));
  // The cached picture wins over the path.
  EXPECT_EQ(GetResourceBmp("dot-key", "components/wireframe/commons/HLine_1.png").size(), QSize(6, 6));
  EXPECT_TRUE(GetResourceBmp("none-key", "components/wireframe/none.png").isNull());
  // A failed load leaves no entry, so a null picture is not kept under the key.
  EXPECT_FALSE(platform::ResourceManager().Contains("none-key"));
  platform::ResourceManager().Clear();
}

}  // namespace
}  // namespace tavlo
