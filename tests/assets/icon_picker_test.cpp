/*
 * Drives the icon picker's widgets and checks the layout, announcements and events that result.
 * TagBarTest feeds the tag bar with tags built from assets in memory, while IconPickerTest writes
 * real packages into a temporary library folder and lets the global icon manager load them into a
 * panel. The manager's event callbacks add lines to a log, which tests compare after sending mouse
 * or key input. The manager is shared state: its folder must be set and filled before it loads,
 * and teardown frees it again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "assets/icon_package_writer.h"
#include "assets/icons/icon_manager.h"
#include "assets/icons/icon_panels.h"
#include "assets/icons/icon_tag_bar.h"
#include "foundation/app_folders.h"
#include "foundation/language_manager.h"
#include "support/english_texts.h"
#include "support/test_environment.h"
#include "toolkit/icon_zoomer.h"
#include "toolkit/list_box.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"

namespace tavlo {
namespace {

using test::IconItemSpec;
using test::IconPackageSpec;

// Tags without assets: the bar only reads their titles.
class TagBarTest : public testing::Test {
 protected:
  // A fixed text width makes chip positions independent of the installed fonts. The callbacks are
  // set before the tags arrive, because SetIconTags already announces one. host_ is the bar's
  // parent and deletes it.
  void SetUp() override {
    InstallMessageStrs(test::BuiltInTable(2));
    host_.resize(400, 300);
    bar_ = new TFeskIconTagPanel(&host_);
    bar_->MeasureText = [](const QString&) { return 53; };  // chips 53 + 6 + 1 = 60 wide
    bar_->OnTagChange = [this](TIconTagSource* tag) { announced_ << tag->Title(); };
  }
  void TearDown() override { test::ForgetInstalledTexts(); }

  // "All", "Recent" and count - 2 group tags named G1, G2, ...
  void Load(int count) {
    assets_.clear();
    QList<TFeskBaseIconAsset*> list;
    // "All" and "Recent" come from LoadTags itself, so Load(5) makes three groups, G1 to G3.
    for (int i = 1; i <= count - 2; ++i) {
      assets_.push_back(std::make_unique<TFeskIconAsset>(nullptr));
      assets_.back()->SetShowTags(QStringLiteral("G%1").arg(i));
      // Falling priorities, 99 for G1 and 98 for G2, keep the tags in numeric order; with equal
      // ones the text would decide and G10 would come before G2.
      assets_.back()->SetPriority(100 - i);
      list.append(assets_.back().get());
    }
    tags_ = std::make_unique<TIconTags>();
    tags_->LoadTags(list);
  }

  QList<QPoint> Positions() const {
    QList<QPoint> at;
    for (const TFeskIconTag* chip : bar_->TagList()) at << chip->pos();
    return at;
  }

  QWidget host_;
  TFeskIconTagPanel* bar_;
  // Owns the assets that the tags were loaded from by raw pointer, so it must live as long as
  // those tags are used.
  std::vector<std::unique_ptr<TFeskIconAsset>> assets_;
  std::unique_ptr<TIconTags> tags_;
  QStringList announced_;
};

// Chips start at 2 and step by 62, their 60 plus a gap of 2. A fifth in the first row would span
// 250 to 310, beyond the width of 300, so it wraps to the next row, 22 lower. The bar sets its own
// height from the rows: the 10 given here becomes 43.
TEST_F(TagBarTest, ChipsFlowInRowsAndTheBarTakesTheirHeight) {
  Load(5);
  bar_->resize(300, 10);
  bar_->SetIconTags(tags_.get());
  EXPECT_EQ(Positions(), QList<QPoint>({{2, 0}, {64, 0}, {126, 0}, {188, 0}, {2, 22}}));
  EXPECT_EQ(bar_->height(), 43);
  EXPECT_EQ(bar_->TagList()[0]->width(), 60);
  EXPECT_TRUE(bar_->MoreButton() == nullptr || bar_->MoreButton()->isHidden());
  // SetIconTags checks "All" and announces it.
  EXPECT_TRUE(bar_->TagList()[0]->IsChecked());
  // value() returns an empty string for an index out of range, so a missing announcement fails the
  // comparison instead of crashing.
  EXPECT_EQ(announced_.value(announced_.size() - 1), "All");
}

// Four chips fit in a row of 300, so 40 tags would need ten rows, more than the bar gives them.
// The menu must list the rest in tag order, from the first index without a chip, so that no tag is
// lost or listed twice.
TEST_F(TagBarTest, TagsBeyondTheMaximumHeightGoIntoTheMoreMenu) {
  Load(40);
  bar_->resize(300, 10);
  bar_->SetIconTags(tags_.get());
  const int shown = static_cast<int>(bar_->TagList().size());
  ASSERT_LT(shown, 40);
  TLSSpeedButton* more = bar_->MoreButton();
  ASSERT_NE(more, nullptr);
  EXPECT_FALSE(more->isHidden());
  // The button sits at the right edge, at x 282, level with the last row of chips.
  EXPECT_EQ(more->geometry(), QRect(300 - 18, bar_->TagList().last()->y(), 18, 20));
  QStringList menu;
  for (QAction* entry : bar_->MoreMenu()->actions()) menu << entry->text();
  QStringList missing;
  for (int i = shown; i < 40; ++i) missing << tags_->GetTags()[i]->Title();
  EXPECT_EQ(menu, missing);

  // Choosing an entry of the menu checks it and announces its tag.
  announced_.clear();
  bar_->MoreMenu()->actions().last()->trigger();
  EXPECT_EQ(announced_, QStringList({missing.last()}));
  // The chosen tag has no chip, so the "All" chip checked before must be cleared too.
  for (const TFeskIconTag* chip : bar_->TagList()) EXPECT_FALSE(chip->IsChecked());
}

// The choice must survive a new layout: the clicked tag is announced again and exactly one chip is
// checked. At a width of 130 only two chips fit in a row, at 2 and 64, so the layout really
// changes.
TEST_F(TagBarTest, AClickedTagIsAnnouncedAgainAfterAResize) {
  Load(6);
  bar_->resize(300, 10);
  bar_->SetIconTags(tags_.get());
  // Qt holds back a hidden widget's resize event until it is shown, so the host must be visible
  // for the later resize to act at once.
  host_.show();
  TFeskIconTag* chip = bar_->TagList()[3];
  // Index 3 is G2, after "All", "Recent" and G1. The title is copied so that the chip pointer is
  // not needed after the resize.
  const QString title = chip->Text();
  QTest::mouseClick(chip, Qt::LeftButton);
  EXPECT_EQ(announced_.last(), title);
  announced_.clear();
  bar_->resize(130, 10);
  ASSERT_FALSE(announced_.isEmpty());
  EXPECT_EQ(announced_.last(), title);
  int checked = 0;
  for (const TFeskIconTag* shown : bar_->TagList()) checked += shown->IsChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
}

// A small program folder: three PNG icons, one glyph package per expected
// name, read by the manager into a picker panel.
class IconPickerTest : public testing::Test {
 protected:
  // The order matters: the library path comes first since the folders made next depend on it,
  // packages are written before LoadLibrary reads them, and the panel exists before BuildLibrary
  // fills it. A failed ASSERT here makes GoogleTest skip the test body but still run TearDown.
  void SetUp() override {
    ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
    SetIconLibPath(test::MakeTempFolder(QStringLiteral("libs")));
    QDir().mkpath(GetLibWireframeIconPath());
    QDir().mkpath(GetLibIconPath() + QStringLiteral("/svg"));
    IconPackageSpec pngs;
    pngs.groups = test::LetterAndArrowGroups();
    pngs.items = {{QStringLiteral("A.png"), QStringLiteral("Letter"), QStringLiteral("a"), {}, {}, test::PngBytes(0xFFFF0000)},
                  {QStringLiteral("B.png"), QStringLiteral("Letter"), QStringLiteral("b"), {}, {}, test::PngBytes(0xFF00FF00)},
                  {QStringLiteral("C.png"), QStringLiteral("Symbol"), QStringLiteral("c"), {}, {}, test::PngBytes(0xFF0000FF)}};
    // "charge" gets the three icons, and "free", written second, an emptied list. Swapping the
    // names would empty both, and the classic list would no longer have three rows.
    for (const char* name : {"charge", "free"}) {
      if (QString::fromLatin1(name) == QLatin1String("free")) pngs.items.clear();
      ASSERT_TRUE(test::WriteIconPackage(GetLibWireframeIconPath() + QStringLiteral("/%1.fski2").arg(name), pngs));
    }
    for (const QString& name : GetSvgLibArry()) {
      IconPackageSpec glyphs;
      glyphs.libName = name;
      glyphs.groups = test::LetterAndArrowGroups();
      // File names repeat in each library, so only the library name in the ID tells two F000.svg
      // apart. Seven keywords are more than a preview shows.
      glyphs.items = {{QStringLiteral("F000.svg"), QStringLiteral("Letter"), QStringLiteral("k1,k2,k3,k4,k5,k6,k7"), {}, {}, test::GlyphSvg()},
                      {QStringLiteral("F001.svg"), QStringLiteral("Emotion"), QStringLiteral("smile"), {}, {}, test::GlyphSvg()}};
      ASSERT_TRUE(test::WriteIconPackage(GetLibIconPath() + QStringLiteral("/svg/") + name + QStringLiteral(".fski2"), glyphs));
    }
    GetIconManager().SetPreviewerMode(true);
    GetIconManager().LoadLibrary();
    window_.resize(240 + 2, 600);
    GetIconManager().CreateLibPanel(&window_);
    GetIconManager().BuildLibrary();
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    TFeskIconEvent& events = GetIconManager().Event();
    // The callbacks capture this fixture, so the manager must not call them after TearDown, which
    // frees it.
    events.OnSearchEvent = [this](TFeskBaseIconAsset* asset) { log_ << "search " + Id(asset); };
    events.OnStartDragEvent = [this](QWidget*, TFeskBaseIconAsset* asset) { log_ << "start " + Id(asset); };
    events.OnEndDragEvent = [this](QWidget*, TFeskBaseIconAsset* asset) { log_ << "end " + Id(asset); };
  }
  void TearDown() override {
    FreeIconManager();
    SetIconLibPath(QString());
    test::ForgetInstalledTexts();
  }

  // Null is expected input: a drag released too far away ends with no asset.
  static QString Id(const TFeskBaseIconAsset* asset) { return asset ? asset->ID() : QStringLiteral("none"); }
  TFrame_IconPanel& Panel() { return *GetIconManager().IconDisplay(); }

  QWidget window_;
  QStringList log_;
};

// Integer division decides: 79 / 80 + 1 is 1, 80 / 80 + 1 is 2 and 240 / 80 + 1 is 4. Even a width
// of 0 gives one column.
TEST(IconListColumns, OneColumnPerEightyPixelsPlusOne) {
  const struct {
    int width, columns;
  } cases[] = {{240, 4}, {160, 3}, {79, 1}, {80, 2}, {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(IconListColumns(c.width), c.columns) << c.width;
}

TEST_F(IconPickerTest, ListsFollowTheirWidth) {
  TLSListBox* list = Panel().VectorIcons()->VisibleList();
  ASSERT_NE(list, nullptr);
  for (int width : {240, 160, 79}) {
    list->resize(width, 300);
    // The property alone could be right while the rows wrap wrongly, so the row rectangles are
    // checked as well.
    EXPECT_EQ(list->property("ColumnCount").toInt(), IconListColumns(width)) << width;
    // The list shows that many rows side by side, then wraps.
    const int columns = IconListColumns(width);
    // Guards item(columns) below, which would be null in a shorter list.
    ASSERT_GT(list->count(), columns);
    EXPECT_EQ(list->visualItemRect(list->item(columns - 1)).y(), list->visualItemRect(list->item(0)).y()) << width;
    EXPECT_GT(list->visualItemRect(list->item(columns)).y(), list->visualItemRect(list->item(0)).y()) << width;
  }
}

// Each axis is judged by itself, with up to 4 pixels counting as near: (-4, 4) still gives the
// icon though it is about 5.7 pixels away, while (5, 0) does not. The end event comes either way,
// so the log shows an end for each start.
TEST_F(IconPickerTest, AReleaseNearThePressGivesTheIconAndFartherNone) {
  TLSListBox* list = Panel().VectorIcons()->VisibleList();
  ASSERT_GT(list->count(), 0);
  const QPoint at = list->visualItemRect(list->item(0)).center();
  const QString first = Id(IconRowAsset(list->item(0)));
  ASSERT_TRUE(first.endsWith("_F000.svg"));
  const struct {
    QPoint offset;
    bool icon;
  } cases[] = {{{3, 0}, true}, {{0, -3}, true}, {{-4, 4}, true}, {{5, 0}, false}, {{0, 5}, false}, {{-5, 0}, false}};
  for (const auto& c : cases) {
    log_.clear();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at + c.offset);
    EXPECT_EQ(log_, QStringList({"start " + first, "end " + (c.icon ? first : QStringLiteral("none"))}))
        << c.offset.x() << "," << c.offset.y();
  }
}

// Qt reports Return and the keypad's Enter as different keys; each list gets one of them. Both
// results go into one log, so their order is checked too.
TEST_F(IconPickerTest, EnterRaisesSearchInTheClassicListAndEndDragInTheVectorList) {
  TLSListBox* vector = Panel().VectorIcons()->VisibleList();
  vector->setCurrentRow(1);
  const QString second = Id(IconRowAsset(vector->item(1)));
  QTest::keyClick(vector, Qt::Key_Return);
  Panel().MenuItemClassicIcon()->trigger();
  EXPECT_EQ(Panel().LibraryType(), TFeskIconLibraryType::iltClassicIcon);
  TLSListBox* classic = Panel().ClassicIcons()->VisibleList();
  ASSERT_EQ(classic->count(), 3);
  classic->setCurrentRow(2);
  QTest::keyClick(classic, Qt::Key_Enter);
  EXPECT_EQ(log_, QStringList({"end " + second, "search C.png"}));
  EXPECT_TRUE(second.endsWith("_F001.svg"));
}

TEST_F(IconPickerTest, ClassicWhenCheckedDoesNothing) {
  Panel().MenuItemClassicIcon()->trigger();
  ASSERT_FALSE(Panel().MenuItemClassicIcon()->icon().isNull());
  EXPECT_TRUE(Panel().MenuItemVectorIcon()->icon().isNull());
  TLSListBox* classic = Panel().ClassicIcons()->VisibleList();
  // The selected row serves as a trace: it shows whether the second trigger rebuilt the list.
  classic->setCurrentRow(1);
  Panel().MenuItemClassicIcon()->trigger();
  // Not rebuilt: the row stays selected, the library stays.
  EXPECT_EQ(classic->currentRow(), 1);
  EXPECT_EQ(Panel().LibraryType(), TFeskIconLibraryType::iltClassicIcon);
}

// SetCurrent picks a tag, BuildLibrary brings the lists in line with it, and FillCount tells how
// often a list was filled. Choosing Recent twice in a row adds one fill. Going to "All", which is
// filled already, adds none, and returning to Recent adds the second, which brings in the icon
// used meanwhile.
TEST_F(IconPickerTest, RecentChosenTwiceBuildsOnceAndShowsIconsUsedInBetween) {
  TFrame_VectorIcons* picker = Panel().VectorIcons();
  TIconTags* tags = picker->IconTags();
  const int before = picker->FillCount();
  tags->SetCurrent(tags->GetRecent());
  picker->BuildLibrary();
  tags->SetCurrent(tags->GetRecent());
  picker->BuildLibrary();
  EXPECT_EQ(picker->FillCount(), before + 1);
  EXPECT_EQ(picker->VisibleList(), picker->RecentList());
  EXPECT_EQ(picker->RecentList()->count(), 0);

  GetIconManager().FindSvgAsset("ovIcoFont_F001.svg")->AddRecent();
  tags->SetCurrent(tags->GetAll());
  picker->BuildLibrary();
  tags->SetCurrent(tags->GetRecent());
  picker->BuildLibrary();
  ASSERT_EQ(picker->RecentList()->count(), 1);
  EXPECT_EQ(IconRowAsset(picker->RecentList()->item(0))->ID(), "ovIcoFont_F001.svg");
  // "All" is filled only the first time.
  EXPECT_EQ(picker->FillCount(), before + 2);
}

TEST_F(IconPickerTest, AGlyphPreviewShowsFiveKeywords) {
  TFrame_VectorIcons* picker = Panel().VectorIcons();
  TLSListBox* list = picker->VisibleList();
  const QPoint at = list->visualItemRect(list->item(0)).center();
  // Two moves to different points make sure that the pointer really moves within the row.
  QTest::mouseMove(list->viewport(), at - QPoint(1, 1));
  QTest::mouseMove(list->viewport(), at);
  ASSERT_EQ(picker->Zoomer()->Asset(), IconRowAsset(list->item(0)));
  EXPECT_EQ(picker->Zoomer()->DisplayText()->DrawnLines(), QStringList({"k1", "k2", "k3", "k4", "k5"}));
  EXPECT_EQ(picker->Zoomer()->size(), QSize(164, 164));
}

// Each glyph library has one icon with the keyword "smile", its F001.svg, so the eight hits come
// from eight libraries.
TEST_F(IconPickerTest, SearchFindsGlyphsByKeyword) {
  TLsSearchEdit* search = Panel().VectorIcons()->SearchEdit();
  Panel().SetSearchFocus();
  // focusWidget() tells the focus within the window even when that window is not the active one.
  EXPECT_EQ(window_.focusWidget(), search);
  QTest::keyClicks(search, QStringLiteral("smile"));
  search->SearchNow();
  ASSERT_EQ(search->SearchResultList().size(), 8);
  QTest::keyClick(search, Qt::Key_Down);
  QTest::keyClick(search, Qt::Key_Return);
  // Exactly one line: typing and stepping through the results log nothing, only the final Return
  // does.
  ASSERT_EQ(log_.size(), 1);
  EXPECT_TRUE(log_[0].startsWith("search ") && log_[0].endsWith("_F001.svg")) << log_[0].toStdString();
}

}  // namespace
}  // namespace tavlo
