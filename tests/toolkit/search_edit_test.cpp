/*
 * Checks a search box that looks up typed text in an adapter and lists the matches, page by page,
 * in a drop-down. Typing starts a delayed search, while SearchNow runs it at once; the tests use
 * both ways. The matches are pointers to entries that the adapter owns, so each adapter is
 * declared before the box that uses it. Choosing a row by Enter or a click hands its entry to a
 * callback and closes the drop-down.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "support/test_environment.h"
#include "toolkit/search_data.h"
#include "toolkit/search_edit.h"

using namespace tavlo;

namespace {

// The shown name differs from the matched text, so a test can tell which of the two a row
// displays.
class Entry : public ISearchData {
 public:
  explicit Entry(QString match) : match_(std::move(match)) {}
  QString GetMatchContent() const override { return match_; }
  QString GetDisplayName() const override { return QStringLiteral("shown ") + match_; }
  QString GetKey() const override { return match_; }
  QPixmap GetBitmap() const override { return {}; }

 private:
  QString match_;
};

// Owns its entries and hands out plain pointers, which stay good as long as the adapter lives.
class Adapter : public ISearchDataAdapter {
 public:
  void Add(const QString& match) { entries_.push_back(std::make_unique<Entry>(match)); }
  // Adds a null entry that still counts in GetCount, so the search has to skip it.
  void AddMissing() { entries_.push_back(nullptr); }
  int GetCount() const override { return static_cast<int>(entries_.size()); }
  ISearchData* GetItem(int index) const override { return entries_[index].get(); }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

// Reads every entry, so it relies on the result list holding no null.
QStringList Keys(const QList<ISearchData*>& list) {
  QStringList keys;
  for (auto* d : list) keys << d->GetKey();
  return keys;
}

// Shows the box with the focus; gaining the focus clears the box, so typing waits.
void ShowFocused(TLsSearchEdit& edit) {
  edit.show();
  edit.activateWindow();
  edit.setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return edit.hasFocus(); }));
}

// Types the text into the box and waits for the delayed search to run,
// however long the machine takes to fire its timer.
void Type(TLsSearchEdit& edit, const QString& text) {
  QTest::keyClicks(&edit, text);
  ASSERT_TRUE(test::WaitUntil([&] { return !edit.SearchPending(); }));
}

}  // namespace

// The blanks and the tab around the query are dropped and case is ignored, so "bUtToN" finds three
// of the five texts, in the order they were added.
TEST(SearchEdit, FindsTrimmedQueryIgnoringCaseInAdapterOrder) {
  Adapter adapter;
  for (const char* s : {"Button", "label", "RadioButton", "Tab", "BUTTON bar"}) adapter.Add(QString::fromLatin1(s));
  adapter.AddMissing();
  TLsSearchEdit edit;
  edit.SetAdapter(&adapter);
  edit.show();
  edit.setText(QStringLiteral("  bUtToN\t"));
  // Runs the search directly, with no wait for the typing delay.
  edit.SearchNow();
  EXPECT_EQ(Keys(edit.SearchResultList()), (QStringList{"Button", "RadioButton", "BUTTON bar"}));
  EXPECT_TRUE(edit.Popup()->IsOpen());
  EXPECT_EQ(edit.ListView()->ShowCount(), 3);
  EXPECT_EQ(edit.ListView()->ItemIndex(), 0);
  EXPECT_EQ(edit.ListView()->GetItem(1)->GetText(), "shown RadioButton");
  // No page bar: the drop-down holds the used rows and the two list margins.
  EXPECT_EQ(edit.Popup()->size(), QSize(350, 2 + 3 * 22));

  // A query without matches closes the open drop-down and sets the page index to -1; one of blanks
  // alone opens nothing.
  edit.setText(QStringLiteral("zzz"));
  edit.SearchNow();
  EXPECT_FALSE(edit.Popup()->IsOpen());
  EXPECT_TRUE(edit.SearchResultList().isEmpty());
  EXPECT_EQ(edit.CurrentShowIndex(), -1);
  edit.setText(QStringLiteral(" \t"));
  edit.SearchNow();
  EXPECT_FALSE(edit.Popup()->IsOpen());
}

// 23 matches in pages of 10 make three pages, the last with 3 rows. Down on row 9 goes to row 0 of
// the next page, and Up there returns to row 9.
TEST(SearchEdit, PagesAndArrowKeysCrossPages) {
  Adapter adapter;
  for (int i = 0; i < 23; ++i) adapter.Add(QStringLiteral("item%1").arg(i));
  TLsSearchEdit edit;
  edit.SetAdapter(&adapter);
  ShowFocused(edit);
  Type(edit, QStringLiteral("item"));
  ASSERT_TRUE(edit.Popup()->IsOpen());
  EXPECT_EQ(edit.TotalNumberPages(), 3);
  EXPECT_EQ(edit.CurrentShowIndex(), 0);

  // The search selects row 0, so nine presses reach the last row of the page without leaving it.
  for (int i = 0; i < 9; ++i) QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.ListView()->ItemIndex(), 9);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.CurrentShowIndex(), 1);
  EXPECT_EQ(edit.ListView()->ItemIndex(), 0);
  EXPECT_EQ(edit.ListView()->GetItem(0)->GetText(), "shown item10");
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.CurrentShowIndex(), 0);
  EXPECT_EQ(edit.ListView()->ItemIndex(), 9);

  QTest::keyClick(&edit, Qt::Key_PageDown);
  QTest::keyClick(&edit, Qt::Key_PageDown);
  EXPECT_EQ(edit.CurrentShowIndex(), 2);
  EXPECT_EQ(edit.ListView()->ShowCount(), 3);
  EXPECT_TRUE(edit.ListView()->GetItem(2)->isVisibleTo(edit.ListView()));
  // The row widgets are kept from page to page; those past the last match are hidden.
  EXPECT_FALSE(edit.ListView()->GetItem(3)->isVisibleTo(edit.ListView()));
  // There is no page after the last one, so the key changes nothing.
  QTest::keyClick(&edit, Qt::Key_PageDown);
  EXPECT_EQ(edit.CurrentShowIndex(), 2);
  QTest::keyClick(&edit, Qt::Key_Down);
  QTest::keyClick(&edit, Qt::Key_Down);
  // One press more than there are rows left to move to; the selection stops on the last row, 2.
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.ListView()->ItemIndex(), 2);

  // Enter chooses the selected row and closes the drop-down.
  ISearchData* chosen = nullptr;
  edit.OnSearchResult = [&](ISearchData* d) { chosen = d; };
  QTest::keyClick(&edit, Qt::Key_Return);
  ASSERT_NE(chosen, nullptr);
  // Row 2 of page 2 is entry 2 * 10 + 2 = 22, so the choice takes the page into account.
  EXPECT_EQ(chosen->GetKey(), "item22");
  EXPECT_FALSE(edit.Popup()->IsOpen());
  // Choosing also clears the result, so no pages remain.
  EXPECT_EQ(edit.TotalNumberPages(), 0);
}

// A choice by Enter needs both press and release in the box. Otherwise an Enter that was pressed
// in another window and released here would pick a row by accident.
TEST(SearchEdit, EnterChoosesOnlyAfterEnterWasPressedInTheBoxAndEscapeCloses) {
  Adapter adapter;
  adapter.Add(QStringLiteral("alpha"));
  TLsSearchEdit edit;
  edit.SetAdapter(&adapter);
  ShowFocused(edit);
  int results = 0;
  edit.OnSearchResult = [&](ISearchData*) { ++results; };
  Type(edit, QStringLiteral("al"));
  ASSERT_TRUE(edit.Popup()->IsOpen());
  // A release of Enter whose press went elsewhere chooses nothing.
  QTest::keyRelease(&edit, Qt::Key_Return);
  EXPECT_EQ(results, 0);
  EXPECT_TRUE(edit.Popup()->IsOpen());
  // Escape closes the list without choosing: the single result counted further down comes from the
  // row click.
  QTest::keyClick(&edit, Qt::Key_Escape);
  EXPECT_FALSE(edit.Popup()->IsOpen());
  // Row click chooses too.
  Type(edit, QStringLiteral("p"));
  ASSERT_TRUE(edit.Popup()->IsOpen());
  QTest::mouseClick(edit.ListView()->GetItem(0), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(results, 1);

  // Without an adapter typing searches nothing.
  TLsSearchEdit bare;
  // Typing must be harmless here, and the pending search must still end, since Type waits for it.
  ShowFocused(bare);
  Type(bare, QStringLiteral("al"));
  EXPECT_FALSE(bare.Popup()->IsOpen());
}

// The button unit shrinks from 30 to 20 pixels between widths 170 and 150, and at 110 the bar
// disappears. Each button is two units wide, so the pair takes 120 or 80 pixels, inside a holder
// of 150 or 90.
TEST(SearchEdit, PageBarUnitFollowsTheDropDownWidth) {
  Adapter adapter;
  for (int i = 0; i < 12; ++i) adapter.Add(QStringLiteral("x%1").arg(i));
  struct Case {
    int width;
    bool barShown;
    int unit;
    int holder;
  };
  for (const Case& c : {Case{350, true, 30, 150}, Case{170, true, 30, 150}, Case{150, true, 20, 90},
                        Case{120, true, 20, 90}, Case{110, false, 0, 0}}) {
    SCOPED_TRACE(c.width);
    TLsSearchEdit edit;
    edit.SetAdapter(&adapter);
    // The mode is set before the search, so the drop-down is sized with the bar from the start.
    edit.SetNavigationBarMode(TNavigationBarMode::nbmUseBar);
    edit.SetDropItemWidth(c.width);
    edit.show();
    edit.setText(QStringLiteral("x"));
    edit.SearchNow();
    ASSERT_TRUE(edit.Popup()->IsOpen());
    EXPECT_EQ(edit.NavigationBar()->isVisibleTo(edit.Popup()), c.barShown);
    if (c.barShown) {
      EXPECT_EQ(edit.PreviousSearch()->size(), QSize(2 * c.unit, c.unit));
      EXPECT_EQ(edit.NextSearch()->width(), 2 * c.unit);
      EXPECT_EQ(edit.PageToolbar()->width(), c.holder);
      // Two list margins, the 50-pixel bar and ten rows of 22 give 272; without the bar the height
      // is 222.
      EXPECT_EQ(edit.Popup()->height(), 2 + 50 + 10 * 22);
      // Twelve matches make two pages, and the first is showing: there is a next page but no
      // previous one.
      EXPECT_TRUE(edit.NextSearch()->isEnabled());
      EXPECT_FALSE(edit.PreviousSearch()->isEnabled());
    } else {
      EXPECT_EQ(edit.Popup()->height(), 2 + 10 * 22);
    }
    EXPECT_EQ(edit.Popup()->width(), c.width);
  }
}

TEST(SearchEdit, FocusClearsTheTextAndThePromptShowsWhenEmpty) {
  TLsSearchEdit edit;
  edit.SetPromptText(QStringLiteral("Search"));
  edit.setText(QStringLiteral("old"));
  EXPECT_FALSE(edit.PromptVisible());
  // Delivered by hand, so the test does not depend on the window system granting the focus.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&edit, &in);
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_TRUE(edit.PromptVisible());
  EXPECT_EQ(edit.placeholderText(), "Search");
}

// Covers two ways to lose the drop-down: the focus moving to another box, and a press on a widget
// that takes no focus, where the box keeps its own. After closing, neither the old row nor Enter
// may choose.
TEST(SearchEdit, TheDropDownClosesOnFocusLossAndOnAClickElsewhereAndAClosedOneFiresNothing) {
  Adapter adapter;
  adapter.Add(QStringLiteral("alpha"));
  QWidget window;
  window.resize(400, 300);
  auto* edit = new TLsSearchEdit(&window);
  edit->setGeometry(10, 10, 200, 24);
  auto* other = new QLineEdit(&window);
  other->setGeometry(10, 200, 200, 24);
  auto* elsewhere = new QWidget(&window);
  elsewhere->setGeometry(250, 100, 100, 100);
  edit->SetAdapter(&adapter);
  int results = 0;
  edit->OnSearchResult = [&](ISearchData*) { ++results; };
  window.show();
  window.activateWindow();
  edit->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return edit->hasFocus(); }));

  // Focus moves to another box.
  Type(*edit, QStringLiteral("al"));
  ASSERT_TRUE(edit->Popup()->IsOpen());
  // Kept from the open list so that the same row can be clicked after closing.
  TSearchListViewItem* row = edit->ListView()->GetItem(0);
  other->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return other->hasFocus(); }));
  EXPECT_FALSE(edit->Popup()->IsOpen());
  // The closed drop-down's row and Enter choose nothing.
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(results, 0);

  // A click on a part of the window that takes no focus.
  edit->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return edit->hasFocus(); }));
  // Coming back with the focus emptied the box, so the query starts anew.
  Type(*edit, QStringLiteral("al"));
  ASSERT_TRUE(edit->Popup()->IsOpen());
  // A plain QWidget has no focus policy, so no focus change happens and the press itself has to
  // close the list.
  QTest::mousePress(elsewhere, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(edit->Popup()->IsOpen());
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(results, 0);

  // A click inside the drop-down still chooses.
  Type(*edit, QStringLiteral("p"));
  ASSERT_TRUE(edit->Popup()->IsOpen());
  // The row lies in the drop-down, so this press must not be taken for one elsewhere, which would
  // close the list before the choice.
  QTest::mouseClick(edit->ListView()->GetItem(0), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(results, 1);
}
