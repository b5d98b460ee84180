/*
 * Checks how the store behind GetColorsManager() loads and saves its recent colours, favourites
 * and expand modes as XML. The fixture points a fresh store at GlobalColors.xml in a temporary
 * folder but does not load it, so a case calls Load itself or goes through Reload. Cases either
 * write raw XML and inspect the parsed lists, or fill the lists, save, and compare the file or a
 * reloaded store. The store is one shared object, so it is freed before and after every case.
 */
#include "properties/colors_manager.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <csignal>
#include <pugixml.hpp>

#include "support/test_environment.h"

namespace tavlo {
namespace {

class ColorsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeColorsManager();
    folder_ = test::MakeTempFolder(QStringLiteral("colors"));
    path_ = QDir(folder_).filePath(QStringLiteral("GlobalColors.xml"));
    GetColorsManager().SetFilePath(path_);
  }
  void TearDown() override { FreeColorsManager(); }

  // A fresh store over the same file, loaded.
  TFeskColorsManager& Reload() {
    // References to the previous store are dead after this, so callers go on with the returned
    // one. Anything not saved beforehand is lost, which makes the file the only source of what is
    // checked.
    FreeColorsManager();
    GetColorsManager().SetFilePath(path_);
    GetColorsManager().Load();
    return GetColorsManager();
  }

  void WriteFile(const QByteArray& xml) { test::WriteFileBytes(path_, xml); }

  QString folder_;
  QString path_;
};

TEST_F(ColorsManagerTest, MissingFileLoadsEmptyAndSaveWritesTheEmptySkeleton) {
  TFeskColorsManager& store = GetColorsManager();
  store.Load();
  EXPECT_TRUE(store.GlobalRecentColors.empty());
  EXPECT_TRUE(store.GlobalFavoriteColors.empty());
  EXPECT_TRUE(store.GlobalExpandModes.Empty());
  EXPECT_FALSE(store.GetIsPopup());

  store.Save();
  const QByteArray bytes = test::ReadFileBytes(path_);
  EXPECT_FALSE(bytes.startsWith("<?xml"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(bytes.constData(), bytes.size()));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "Tavlo");
  EXPECT_STREQ(root.attribute("version").value(), "1.0");
  std::vector<std::string> children;
  // The three sections have to be written even when they hold nothing, in this order and without
  // child nodes.
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
    children.emplace_back(n.name());
    EXPECT_FALSE(n.first_child()) << n.name();
  }
  EXPECT_EQ(children, (std::vector<std::string>{"recentColors", "favoriteColors", "expandModes"}));
}

TEST_F(ColorsManagerTest, EntriesReadColoursAsLow32BitsAndMissingGradientAsZeros) {
  // Covers the tolerant parts of reading. 4294901760 is 0xFFFF0000, and the negative -16776961
  // wraps to 4278190335, which is 0xFF0000FF. Unreadable numbers become 0, an unknown fillKind
  // becomes ftSolid, and an entry counts whatever its element is called.
  WriteFile(
      "<Tavlo version=\"1.0\"><recentColors>"
      "<recentColors color=\"4294901760\" fillKind=\"ftSolid\"/>"
      "<anyName color=\"-1\" fillKind=\"nonsense\"/>"
      "<recentColors color=\"junk\" fillKind=\"ftGradient\"><gradient startColor=\"-16776961\" "
      "endColor=\"4278190335\" startRatio=\"x\" angle=\"45\"/></recentColors>"
      "</recentColors><favoriteColors/>"
      "<expandModes><expandMode>emFavorite</expandMode><expandMode>emNothing</expandMode>"
      "<expandMode>emFavorite</expandMode></expandModes></Tavlo>");
  TFeskColorsManager& store = Reload();
  ASSERT_EQ(store.GlobalRecentColors.size(), 3u);
  const TColorValue& red = *store.GlobalRecentColors[0];
  EXPECT_EQ(red.Color, 0xFFFF0000u);
  EXPECT_EQ(red.Gradient, TFillGradient{});
  EXPECT_EQ(store.GlobalRecentColors[1]->Color, 0xFFFFFFFFu);
  EXPECT_EQ(store.GlobalRecentColors[1]->FillKind, TColorFillKind::ftSolid);
  const TColorValue& grad = *store.GlobalRecentColors[2];
  EXPECT_EQ(grad.Color, 0u);
  EXPECT_EQ(grad.FillKind, TColorFillKind::ftGradient);
  EXPECT_EQ(grad.Gradient.Color, 0xFF0000FFu);
  EXPECT_EQ(grad.Gradient.Color1, 0xFF0000FFu);
  EXPECT_EQ(grad.Gradient.ColorRatio, 0.f);
  EXPECT_EQ(grad.Gradient.Angle, 45);
  // The unknown emNothing is skipped and the repeated emFavorite collapses, because the modes form
  // a set.
  EXPECT_EQ(store.GlobalExpandModes, TLsColorBoxExpandModes{TLsColorBoxExpandMode::emFavorite});

  // The solid entry without "gradient" gets one of zeros on the next save.
  store.Save();
  pugi::xml_document doc;
  const QByteArray bytes = test::ReadFileBytes(path_);
  ASSERT_TRUE(doc.load_buffer(bytes.constData(), bytes.size()));
  const pugi::xml_node first = doc.document_element().child("recentColors").first_child();
  EXPECT_STREQ(first.name(), "recentColors");
  // Colours go out as unsigned decimals, so the value matches the text it was read from.
  EXPECT_STREQ(first.attribute("color").value(), "4294901760");
  const pugi::xml_node gradient = first.child("gradient");
  ASSERT_TRUE(gradient);
  for (const char* name : {"startColor", "endColor", "startRatio", "endRatio", "angle"})
    EXPECT_STREQ(gradient.attribute(name).value(), "0") << name;
  EXPECT_STREQ(doc.document_element().child("expandModes").child("expandMode").text().get(),
               "emFavorite");
}

TEST_F(ColorsManagerTest, CutOffFileLoadsEmptyEvenAfterReadableEntries) {
  // The text stops in the middle of an attribute name, after two complete recent entries. A
  // partial parse could deliver those two, so the empty lists show that a broken file is rejected
  // as a whole.
  WriteFile(
      "<Tavlo version=\"1.0\"><recentColors><recentColors color=\"4294901760\"/>"
      "<recentColors color=\"4278190335\"/></recentColors><favoriteColors><favoriteColors colo");
  TFeskColorsManager& store = GetColorsManager();
  // Set before Load and without Reload, to show that a failed load also clears what the store
  // already held.
  store.GlobalExpandModes.Include(TLsColorBoxExpandMode::emAdvance);
  store.Load();
  EXPECT_TRUE(store.GlobalRecentColors.empty());
  EXPECT_TRUE(store.GlobalFavoriteColors.empty());
  EXPECT_TRUE(store.GlobalExpandModes.Empty());
}

TEST_F(ColorsManagerTest, RoundTripKeepsRatiosUnderACommaLocaleAndEveryRecentEntry) {
  // Stays in force for the whole case, so that both saving and loading run while the C locale uses
  // a decimal comma.
  test::CommaDecimalLocale comma;
  TFeskColorsManager& store = GetColorsManager();
  for (int i = 0; i < 25; ++i) {
    auto value = std::make_unique<TColorValue>();
    value->Color = 0xFF000000u | static_cast<TAlphaColor>(i);
    store.GlobalRecentColors.push_back(std::move(value));
  }
  auto fav = std::make_unique<TColorValue>();
  fav->Color = 0x80112233u;
  fav->FillKind = TColorFillKind::ftGradient;
  fav->Gradient = TFillGradient{0xFFFF0000u, 0xFF0000FFu, 0.25f, 0.75f, 270};
  store.GlobalFavoriteColors.push_back(std::move(fav));
  store.GlobalExpandModes = {TLsColorBoxExpandMode::emGlobalFavorite, TLsColorBoxExpandMode::emAdvance};
  store.Save();
  // Looks at the raw text because a round trip alone would also pass if writing and reading both
  // used "0,25".
  EXPECT_TRUE(test::ReadFileBytes(path_).contains("startRatio=\"0.25\""));

  TFeskColorsManager& loaded = Reload();
  ASSERT_EQ(loaded.GlobalRecentColors.size(), 25u);
  // The last of the 25 entries has i = 24, which is 0x18, so neither the count nor the order was
  // cut on the way.
  EXPECT_EQ(loaded.GlobalRecentColors[24]->Color, 0xFF000018u);
  ASSERT_EQ(loaded.GlobalFavoriteColors.size(), 1u);
  const TColorValue& back = *loaded.GlobalFavoriteColors[0];
  EXPECT_EQ(back.Color, 0x80112233u);
  EXPECT_EQ(back.FillKind, TColorFillKind::ftGradient);
  EXPECT_EQ(back.Gradient, (TFillGradient{0xFFFF0000u, 0xFF0000FFu, 0.25f, 0.75f, 270}));
  EXPECT_EQ(loaded.GlobalExpandModes, (TLsColorBoxExpandModes{TLsColorBoxExpandMode::emGlobalFavorite,
                                                              TLsColorBoxExpandMode::emAdvance}));
}

TEST_F(ColorsManagerTest, FailedWriteKeepsTheOldFile) {
  TFeskColorsManager& store = GetColorsManager();
  store.GlobalFavoriteColors.push_back(std::make_unique<TColorValue>());
  store.GlobalFavoriteColors.back()->Color = 0xFF123456u;
  store.Save();
  const QByteArray old = test::ReadFileBytes(path_);
  ASSERT_FALSE(old.isEmpty());

  // Makes the next save far larger than the size limit set below, so it must fail partway.
  for (int i = 0; i < 200; ++i) store.GlobalRecentColors.push_back(std::make_unique<TColorValue>());
  {
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error instead, and Save gets to handle it.
    auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    limit.rlim_cur = static_cast<rlim_t>(old.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    store.Save();
    // The limit applies to the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
  }
  EXPECT_EQ(test::ReadFileBytes(path_), old);
  // Hidden files are listed too, so a leftover temporary file with a dot name would also show up.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("GlobalColors.xml")});
  ASSERT_EQ(Reload().GlobalFavoriteColors.size(), 1u);
  EXPECT_EQ(GetColorsManager().GlobalFavoriteColors[0]->Color, 0xFF123456u);
}

}  // namespace
}  // namespace tavlo
