/*
 * Drives a library tab bar by clicks and by its setters, and checks what it shows and which
 * callbacks it raises. The fixture records the calls in two lists, so the tests can compare whole
 * sequences and not just the last value. The two settings follow different rules: choosing a
 * library type is reported even when it repeats the current one, while the expand state is
 * reported on a change alone but refreshes its hint and pictures regardless.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>

#include "app/lib_button_bar.h"
#include "foundation/language_manager.h"
#include "support/test_environment.h"
#include "toolkit/hint_manager.h"

namespace tavlo {
namespace {

class LibButtonBarTest : public testing::Test {
 protected:
  void SetUp() override {
    // Needed because the hints are compared as English text. A failed ASSERT in SetUp makes gtest
    // skip the test body, so no test meets a null bar.
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    bar = std::make_unique<TFrame_LibButtonBar>();
    bar->resize(300, 170);
    // The picture checks rely on this: isVisible() is false for a child whose parent is not shown.
    bar->show();
    // Connected after the bar has been built and shown, so the lists start empty and hold only
    // what a test causes.
    bar->LibTypeChangedProc = [this](TLibType type) { procCalls.push_back(type); };
    bar->OnLibsExpandStateChageProc = [this](TLibsExpandState state) { expandCalls.push_back(state); };
  }
  // Five pixels in from the corner keeps the click clear of the one-pixel overlap between
  // neighbouring tabs.
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }
  QString Hint(QWidget* widget) const { return widget->property(kHintProperty).toString(); }

  std::unique_ptr<TFrame_LibButtonBar> bar;
  std::vector<TLibType> procCalls;
  std::vector<TLibsExpandState> expandCalls;
};

TEST_F(LibButtonBarTest, TabsSitInVisualOrderWithTheirTypesAsTagsAndShortcutHints) {
  std::vector<QWidget*> tabs;
  for (int i = 0; i < 4; ++i) tabs.push_back(bar->Tab(static_cast<TLibType>(i)));
  // Sorted by position because the order on screen is not that of the enum: the expected tags 0,
  // 1, 3, 2 put type 3 before type 2.
  std::sort(tabs.begin(), tabs.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  std::vector<int> tags;
  for (QWidget* tab : tabs) tags.push_back(tab->property("Tag").toInt());
  EXPECT_EQ(tags, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(tabs[1]->x() - tabs[0]->x(), 34);  // neighbours overlap by one pixel

  EXPECT_EQ(Hint(bar->Tab(TLibType::LtCom)), QStringLiteral("Components (Ctrl+Tab)"));
  EXPECT_EQ(Hint(bar->Tab(TLibType::LtIcon)), QStringLiteral("Icons (Ctrl+Tab)"));
  EXPECT_EQ(Hint(bar->Tab(TLibType::LtUserLibs)), QStringLiteral("My Libraries (Ctrl+Tab)"));
  EXPECT_EQ(Hint(bar->Tab(TLibType::LtMaster)), QStringLiteral("Master (Ctrl+Tab)"));
  EXPECT_EQ(Hint(bar->RectLayout()), QStringLiteral("Expand"));
  EXPECT_EQ(bar->RectTitle()->Fill(), 0xFFD9D9D9u);

  bar->SetLibType(TLibType::LtIcon);
  // Only the writing of the file is checked; the picture is not compared with anything.
  EXPECT_TRUE(bar->grab(QRect(0, 0, 300, 24)).save(test::OutputFolder() + QStringLiteral("/lib_button_bar.png")));
}

TEST_F(LibButtonBarTest, EveryTabClickAndEverySetRefreshesAndRaisesTheCallback) {
  Click(bar->Tab(TLibType::LtMaster));
  Click(bar->Tab(TLibType::LtMaster));  // the selected tab again
  bar->SetLibType(TLibType::LtIcon);
  bar->SetLibType(TLibType::LtIcon);
  // Two clicks and two sets give four calls. The second of each pair repeats the current type and
  // is still reported.
  EXPECT_EQ(procCalls, (std::vector<TLibType>{TLibType::LtMaster, TLibType::LtMaster, TLibType::LtIcon,
                                               TLibType::LtIcon}));
  for (int i = 0; i < 4; ++i) {
    const auto type = static_cast<TLibType>(i);
    const bool selected = type == TLibType::LtIcon;
    SCOPED_TRACE(i);
    // The selected tab has an opaque fill; 0 has zero alpha, so the others are transparent.
    EXPECT_EQ(bar->Tab(type)->Fill(), selected ? 0xFFFAFAFAu : 0u);
    EXPECT_EQ(bar->TabPicture(type, true)->isVisible(), selected);
    EXPECT_EQ(bar->TabPicture(type, false)->isVisible(), !selected);
  }
  // The selected tab is in front of its neighbours.
  EXPECT_EQ(bar->Tab(TLibType::LtIcon)->parentWidget()->children().last(), bar->Tab(TLibType::LtIcon));

  // The event, when assigned, is raised instead of the procedure, never both.
  std::vector<TLibType> eventCalls;
  bar->OnLibTypeChanged = [&](TLibType type) { eventCalls.push_back(type); };
  Click(bar->Tab(TLibType::LtUserLibs));
  EXPECT_EQ(eventCalls, std::vector<TLibType>{TLibType::LtUserLibs});
  // Still the four calls from before, so the fifth change went to the event alone.
  EXPECT_EQ(procCalls.size(), 4u);
}

TEST_F(LibButtonBarTest, TheExpandStateRaisesOnlyOnChangeButAlwaysSetsHintAndPictures) {
  struct Step {
    const char* what;
    std::function<void()> act;
    TLibsExpandState state;
    size_t calls;
  };
  // The steps build on each other: each starts from the state the one before it left, and calls is
  // a running total. The first expects no call, so the bar must begin in esNormal. A click leads
  // from esMin or esNormal to esMax and from esMax to esNormal, so no click here leads back to
  // esMin.
  const std::vector<Step> steps = {
      {"same value", [&] { bar->SetLibsExpandState(TLibsExpandState::esNormal); }, TLibsExpandState::esNormal, 0},
      {"to esMin", [&] { bar->SetLibsExpandState(TLibsExpandState::esMin); }, TLibsExpandState::esMin, 1},
      {"click from esMin", [&] { Click(bar->RectLayout()); }, TLibsExpandState::esMax, 2},
      {"same esMax", [&] { bar->SetLibsExpandState(TLibsExpandState::esMax); }, TLibsExpandState::esMax, 2},
      {"click from esMax", [&] { Click(bar->RectLayout()); }, TLibsExpandState::esNormal, 3},
      {"click from esNormal", [&] { Click(bar->RectLayout()); }, TLibsExpandState::esMax, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Scramble what the call must set again in every case.
    bar->RectLayout()->setProperty(kHintProperty, QString());
    // Both pictures get the opposite of what the step must show. Otherwise a repeated value that
    // did nothing would pass on the state left by the step before.
    bar->ImgMax()->setVisible(step.state == TLibsExpandState::esMax);
    bar->ImgRestore()->setVisible(step.state != TLibsExpandState::esMax);
    step.act();
    EXPECT_EQ(bar->LibsExpandState(), step.state);
    EXPECT_EQ(expandCalls.size(), step.calls);
    const bool max = step.state == TLibsExpandState::esMax;
    EXPECT_EQ(Hint(bar->RectLayout()), max ? QStringLiteral("Restore") : QStringLiteral("Expand"));
    EXPECT_EQ(bar->ImgMax()->isVisible(), !max);
    EXPECT_EQ(bar->ImgRestore()->isVisible(), max);
  }
  EXPECT_EQ(expandCalls, (std::vector<TLibsExpandState>{TLibsExpandState::esMin, TLibsExpandState::esMax,
                                                        TLibsExpandState::esNormal, TLibsExpandState::esMax}));
}

}  // namespace
}  // namespace tavlo
