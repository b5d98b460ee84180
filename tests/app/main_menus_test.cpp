// The main menu under the program button, its recent and language submenus,
// the help menu, the toolbar buttons and the texts after a language switch.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QTest>

#include "app/lib_button_bar.h"
#include "app/main_actions.h"
#include "app/multi_instance_manager.h"
#include "document/recent_projects.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "library_view_fixture.h"
#include "modal_recorder.h"
#include "support/fake_team_services.h"
#include "toolkit/hint_manager.h"
#include "toolkit/icon_zoomer.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

using test::WaitUntil;

// The hint is read from the widget's dynamic property, which gives an empty string when it was
// never set, so a missing hint fails the comparisons below with a readable message. The widget
// itself must exist, as the pointer is used unchecked.
QString HintOfControl(const QWidget* AControl) { return AControl->property(kHintProperty).toString(); }

// Looks up by object name through all levels of children and returns null when nothing matches.
// The callers use the result directly, so the names passed in have to match exactly.
QMenu* SubMenu(QMenu* AMenu, const char* AName) { return AMenu->findChild<QMenu*>(QString::fromLatin1(AName)); }

// The texts of a menu's items, separators left out.
QStringList ItemTexts(QMenu* AMenu) {
  QStringList texts;
  for (QAction* action : AMenu->actions()) {
    // Separators would shift the positions that the recent-menu test indexes by number.
    if (!action->isSeparator()) texts << action->text();
  }
  return texts;
}

// The project history is reached through a global accessor and outlives a single test, so the
// fixture empties it on both sides of each test. Without that, rows left by one test would change
// the numbering that another one expects.
class MainMenus : public test::LibraryViewFixture {
 protected:
  void SetUp() override {
    LibraryViewFixture::SetUp();
    GetHistoryProjectManager().CleanAll();
    // The current project's name is set apart from the list, so it is reset on its own as well as
    // the entries.
    GetHistoryProjectManager().SetCurrentProjectFileName(QString());
  }
  void TearDown() override {
    GetHistoryProjectManager().CleanAll();
    LibraryViewFixture::TearDown();
  }
  // Existing files entered in the history so that the first named is the newest.
  QStringList History(const QStringList& ANames) {
    const QString folder = test::MakeTempFolder(QStringLiteral("recent"));
    QStringList paths;
    for (const QString& name : ANames) {
      paths << folder + QLatin1Char('/') + name;
      // The file has to be on disk, because the menu leaves out entries whose file is gone. The
      // content is only a filler, as no test here opens these files.
      test::WriteFileBytes(paths.back(), "PK");
    }
    // Entered from last to first: for {A, B} first B, then A, which makes A the newest. The
    // returned list keeps the caller's order, so paths[0] is the path expected in the first row.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) GetHistoryProjectManager().AddProject(*it);
    return paths;
  }
};

TEST_F(MainMenus, TheProgramButtonOpensTheMainMenuInItsOrder) {
  TFrm_Main& form = ShownWindow();
  auto* button = form.Control<TLSSpeedButton>(QStringLiteral("Btn_Tavlo"));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  QMenu* menu = form.MainHotPopup();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  QStringList names;
  // Separators are written as "|" so that the grouping is compared along with the order. Hidden
  // entries are in the list too: "Mu_Language" is expected here although its entry is checked to
  // be invisible below. A submenu's entry carries the same object name as the menu that SubMenu
  // finds.
  for (QAction* action : menu->actions()) names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
  EXPECT_EQ(names, (QStringList{"Act_ProjectNew", "Act_ProjectOpen", "Mu_OpenRecent_Hot", "Mu_PersonalProjectHot",
                                "Mu_TeamProjectHot", "Mu_CloudProject_Hot", "|", "Act_ProjectSave", "Act_ProjectSaveAs",
                                "Act_ProjectClose", "Act_ProjectHistory", "|", "Mu_Export", "Act_PrintCurrentPage", "|",
                                "Act_Display_Setting", "Mu_Language", "Mu_NewWindowApp", "|", "Act_Login",
                                "Act_Exit"}));
  EXPECT_EQ(SubMenu(menu, "Mu_OpenRecent_Hot")->title(), MessageStrs()[TFeskMessageID::msgMainRecentProject]);
  EXPECT_FALSE(SubMenu(menu, "Mu_Language")->menuAction()->isVisible());
  menu->close();
  // The first popup has to be gone before the help button is pressed, so that two popups are never
  // open together.
  ASSERT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));

  // The help button opens its menu, feedback left out.
  auto* help = form.Control<TLSSpeedButton>(QStringLiteral("Btn_Help"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return form.HelpPopup()->isVisible(); }));
  EXPECT_FALSE(form.Actions()->Action("Act_UserFeedback")->isVisible());
  EXPECT_TRUE(form.Actions()->Action("Act_About")->isVisible());
  // Every row the menu shows says what it does.
  for (QAction* row : form.HelpPopup()->actions()) {
    if (row->isVisible() && !row->isSeparator()) {
      EXPECT_FALSE(row->text().isEmpty()) << row->objectName().toStdString();
    }
  }
  EXPECT_EQ(HintOfControl(help), MessageStrs()[TFeskMessageID::msgHelp]);
  form.HelpPopup()->close();
}

TEST_F(MainMenus, ReopenListsOtherExistingProjectsNumberedAndTeamFilesByTitle) {
  test::FakeTeamServices team;
  TFrm_Main& form = ShownWindow();
  QMenu* recent = SubMenu(form.MainHotPopup(), "Mu_OpenRecent_Hot");
  const QString clearAll = MessageStrs()[TFeskMessageID::msgCleanAll];

  // Only the open project: disabled, with "Clear all" alone.
  const QStringList only = History({QStringLiteral("Open.tvlp")});
  // Making the only entry the current project leaves nothing else to reopen, which is what
  // disables the submenu.
  GetHistoryProjectManager().SetCurrentProjectFileName(only.front());
  EXPECT_FALSE(form.GetRecentMemuEnable());
  EXPECT_FALSE(recent->menuAction()->isEnabled());
  EXPECT_EQ(ItemTexts(recent), QStringList{clearAll});

  // Ten others: two blanks after 1 to 9, one after 10; a vanished file is skipped.
  GetHistoryProjectManager().CleanAll();
  QStringList names;
  for (int i = 1; i <= 10; ++i) names << QStringLiteral("p%1.tvlp").arg(i);
  // The second insertion counts with the first already made. The list becomes p1, p2, Team, p3,
  // p4, Vanished, p5 to p10, so the team file is at index 2, the vanished one at 5 and p5 at 6.
  names.insert(2, QStringLiteral("Team.tvlt"));
  names.insert(5, QStringLiteral("Vanished.tvlp"));
  const QStringList paths = History(names);
  // The fake finds a title by the file's full path, so the key must be the very path entered in
  // the history.
  team.titles.insert(paths[2], QStringLiteral("Alpha team"));
  // Removed only after it was entered, so the history still holds a path with no file behind it.
  ASSERT_TRUE(QFile::remove(paths[5]));
  GetHistoryProjectManager().SetCurrentProjectFileName(QString());
  form.UpdateRecentMenu();
  const QStringList texts = ItemTexts(recent);
  // Twelve names less the vanished one give eleven rows, and "Clear all" makes twelve again.
  ASSERT_EQ(texts.size(), 12);
  EXPECT_TRUE(recent->menuAction()->isEnabled());
  EXPECT_EQ(texts[0], QStringLiteral("1  ") + paths[0]);
  EXPECT_EQ(texts[2], QStringLiteral("3  { Alpha team }"));
  // The skipped file leaves no gap in the numbers: from here on texts[i] belongs to paths[i + 1].
  EXPECT_EQ(texts[5], QStringLiteral("6  ") + paths[6]);
  EXPECT_EQ(texts[8], QStringLiteral("9  ") + paths[9]);
  EXPECT_EQ(texts[9], QStringLiteral("10 ") + paths[10]);
  EXPECT_EQ(texts[10], QStringLiteral("11 ") + paths[11]);
  EXPECT_EQ(texts[11], clearAll);
}

TEST_F(MainMenus, WithAProjectOpenEveryLanguageItemIsDisabled) {
  TFrm_Main& form = ShownWindow();
  QMenu* language = SubMenu(form.MainHotPopup(), "Mu_Language");
  // An empty menu would let the loops below pass without checking a single item.
  ASSERT_FALSE(language->actions().isEmpty());
  for (QAction* item : language->actions()) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
  ASSERT_NE(OpenPage(form), nullptr);
  QTest::mouseClick(form.Control(QStringLiteral("Btn_Tavlo")), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return form.MainHotPopup()->isVisible(); }));
  for (QAction* item : language->actions()) EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  // Disabling the items must not lose the tick: exactly one language stays marked.
  int checked = 0;
  for (QAction* item : language->actions()) checked += item->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
  form.MainHotPopup()->close();
}

TEST_F(MainMenus, ASwitchToJapaneseRenewsCaptionsAndHintsAndKeepsUngroup) {
  TFrm_Main& form = ShownWindow();
  EXPECT_TRUE(HintOfControl(form.Control(QStringLiteral("Btn_Run"))).endsWith(QStringLiteral(" (F5)")));
  TMainActions& actions = *form.Actions();
  TMainActionStates states = TMainActionStates::Initial();
  // With this tag the group action reads "ungroup", so its caption depends on state and not on the
  // language alone. A switch that merely reloaded each action's default caption would bring back
  // the wrong text.
  states.GroupTag = 1;
  actions.ApplyStates(states, states);
  ASSERT_EQ(actions.Action("Act_Group")->text(), MessageStrs()[TFeskMessageID::msgUnGroup]);

  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("ja-JP")));
  // Taken after the switch, so the expected texts are the Japanese ones. Once the altered table is
  // installed further down, the expectations come from that copy instead.
  const TFeskMessageStrs& texts = MessageStrs();
  EXPECT_EQ(actions.Action("Act_Group")->text(), texts[TFeskMessageID::msgUnGroup]);
  EXPECT_EQ(actions.Action("Act_ProjectNew")->text(), texts[TFeskMessageID::msgMainNewProject]);
  EXPECT_EQ(SubMenu(form.MainHotPopup(), "Mu_OpenRecent_Hot")->title(), texts[TFeskMessageID::msgMainRecentProject]);
  EXPECT_EQ(form.MainHotPopup()->findChild<QAction*>(QStringLiteral("Mu_NewWindowApp"))->text(),
            texts[TFeskMessageID::msgMainNewWindow]);
  const struct {
    const char* button;
    TFeskMessageID text;
  } hints[] = {{"Btn_Save", TFeskMessageID::msgSave},       {"Btn_Undo", TFeskMessageID::msgUndo},
               {"Btn_Export", TFeskMessageID::msgExport},   {"Btn_formatPainter", TFeskMessageID::msgFormatPainter},
               {"Btn_AutoFit", TFeskMessageID::msgAutoFitTips}, {"Btn_Help", TFeskMessageID::msgHelp},
               {"Btn_Setting", TFeskMessageID::msgOption},  {"Btn_Run", TFeskMessageID::msgPreview},
               {"Btn_Group", TFeskMessageID::msgCombineGroup}, {"Btn_UnGroup", TFeskMessageID::msgUnGroup}};
  for (const auto& row : hints) {
    // Only the beginning is compared, since a shortcut in brackets may follow the text.
    EXPECT_TRUE(HintOfControl(form.Control(QString::fromLatin1(row.button))).startsWith(texts[row.text])) << row.button;
  }
  // One key groups and ungroups (the action's tag picks which), so both hints name it.
  for (const char* button : {"Btn_Group", "Btn_UnGroup"}) {
    EXPECT_TRUE(HintOfControl(form.Control(QString::fromLatin1(button))).endsWith(QStringLiteral(" (Ctrl+G)"))) << button;
  }
  EXPECT_TRUE(HintOfControl(form.Control(QStringLiteral("Btn_Run"))).endsWith(QStringLiteral(" (F5)")));
  // The library bar's tabs are hinted in a changed language too (the tables
  // share their tab names so far, so the change brings its own).
  TFeskMessageStrs changed = MessageStrs();
  const std::pair<TLibType, TFeskMessageID> tabs[] = {{TLibType::LtCom, TFeskMessageID::msgComs},
                                                       {TLibType::LtIcon, TFeskMessageID::msgIcon},
                                                       {TLibType::LtUserLibs, TFeskMessageID::msgUserLib},
                                                       {TLibType::LtMaster, TFeskMessageID::msgMaster}};
  for (const auto& [tab, text] : tabs) changed[text] = QStringLiteral("Tab ") + changed[text];
  InstallMessageStrs(changed);
  // The altered table is installed without a language switch, so the observers are told by hand.
  // They must be told after the installation, or they would read the old texts again.
  GetLanguageManager().Observable().NotifyObservers(new TLanguageChangedMessage, true);
  for (const auto& [tab, text] : tabs) {
    EXPECT_EQ(HintOfControl(form.LibsButtonBar()->Tab(tab)), changed[text] + QStringLiteral(" (Ctrl+Tab)"))
        << changed[text].toStdString();
  }
  // The language is shared by the whole process, so it goes back to English for the tests that
  // follow. The ungroup caption has to survive this second switch too.
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
  EXPECT_EQ(actions.Action("Act_Group")->text(), MessageStrs()[TFeskMessageID::msgUnGroup]);
}

TEST_F(MainMenus, ToolbarButtonsRunTheirActionsAndFollowTheirState) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(OpenPage(form), nullptr);
  form.ActionListUpdate();
  for (const char* name : {"Btn_Run", "Btn_Save", "Btn_Undo", "Btn_Redo", "Btn_Group", "Btn_UnGroup", "Btn_Export",
                           "Btn_formatPainter", "Btn_TransToRepeater", "Btn_AutoFit", "Btn_Enterprise",
                           "Btn_SyncProject"}) {
    EXPECT_NE(form.Control(QString::fromLatin1(name)), nullptr) << name;
  }
  // Nothing to undo: the undo button follows its action.
  EXPECT_EQ(form.Control(QStringLiteral("Btn_Undo"))->isEnabled(), form.Actions()->Action("Act_Undo")->isEnabled());
  auto* exportButton = form.Control<TLSSpeedButton>(QStringLiteral("Btn_Export"));
  QTest::mouseClick(exportButton, Qt::LeftButton, {}, QPoint(10, 10));
  auto* exports = form.findChild<QMenu*>(QStringLiteral("Popup_Export"));
  ASSERT_TRUE(WaitUntil([&] { return exports->isVisible(); }));
  // The same action object is expected, not just an equal caption, so the menu row shares its
  // state with the rest of the window.
  EXPECT_EQ(exports->actions().front(), form.Actions()->Action("Act_ExportImages"));
  exports->close();
}

TEST_F(MainMenus, UnreadNoticesShowTheirCountAndOnlyHigherLevelsAnimate) {
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(users.Events().OnLoginStateChange);
  users.Events().OnLoginStateChange();
  TFeskReviewMessageIcon* avatar = form.UserAvatar();
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->parentWidget()->objectName(), QStringLiteral("Lay_User"));
  EXPECT_EQ(HintOfControl(avatar), QStringLiteral("designer@example.org"));
  EXPECT_TRUE(users.noticesStarted);
  EXPECT_FALSE(form.Actions()->Action("Act_Login")->isVisible());
  // Each number in a list is the level of one notice. The badge counts them all whatever their
  // level, while a single one above level 1 starts the animation: {1, 2, 1} shows "3" and
  // animates. The rows share one avatar, so the empty last row also proves that the badge and the
  // animation left by the row before are cleared.
  const struct {
    const char* name;
    QList<int> levels;
    bool badge;
    QString text;
    bool animates;
  } rows[] = {
      {"120 of level 1", QList<int>(120, 1), true, QStringLiteral("120"), false},
      {"one of level 2 among them", {1, 2, 1}, true, QStringLiteral("3"), true},
      {"one of level 3", {3}, true, QStringLiteral("1"), true},
      {"none", {}, false, QString(), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    users.SetNotices(row.levels);
    auto* badge = avatar->findChild<QWidget*>(QStringLiteral("Rect_NoticeState"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->isVisible(), row.badge);
    if (row.badge) {
      EXPECT_EQ(badge->findChild<QLabel*>(QStringLiteral("Txt_NoticeCount"))->text(), row.text);
      // The size stays the same for "120" as for "1".
      EXPECT_EQ(badge->size(), QSize(16, 16));
    }
    EXPECT_EQ(avatar->IsPlay(), row.animates);
  }

  // Logging out stops the notices and asks for a login again.
  users.LogOut();
  users.Events().OnLoginStateChange();
  EXPECT_FALSE(users.noticesStarted);
  EXPECT_EQ(HintOfControl(avatar), MessageStrs()[TFeskMessageID::msgLogin]);
  EXPECT_TRUE(form.Actions()->Action("Act_Login")->isVisible());
}

TEST_F(MainMenus, LogoutIsRefusedWhileAnotherInstanceRuns) {
  ShownWindow();
  ASSERT_TRUE(users.Events().OnBeforeLogout);
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  ASSERT_NE(instances, nullptr);
  {
    // This recorder lives in its own block, so it is gone before the second one starts and the two
    // counts cannot mix.
    test::ModalRecorder modals;
    EXPECT_TRUE(users.Events().OnBeforeLogout());
    EXPECT_TRUE(modals.shown.isEmpty());
  }
  // A second manager over the same folder plays the other instance, so no real second process has
  // to be started.
  auto other = std::make_unique<TMultiInstanceManager>(instances->Folder(), 900077);
  other->IncrementProcessCount();
  // The count was raised through the other object, so the window's manager is refreshed before it
  // is asked.
  instances->RefreshServiceState();
  ASSERT_GE(instances->GetProcessCount(), 2);
  test::ModalRecorder modals;
  EXPECT_FALSE(users.Events().OnBeforeLogout());
  ASSERT_EQ(modals.shown.size(), 1);
  EXPECT_TRUE(modals.shown.front().contains(MessageStrs()[TFeskMessageID::msgUserLogoutErrorByMultiProcess]));
  // Takes back the count made above, as the folder is shared with the manager that later tests
  // use.
  other->DecrementProcessCount();
}

TEST_F(MainMenus, AWindowMaximisedBeforeAMinimiseComesBackMaximised) {
  TFrm_Main& form = ShownWindow();
  const struct {
    Qt::WindowStates before;
    Qt::WindowStates after;
  } rows[] = {{Qt::WindowMaximized, Qt::WindowMaximized}, {Qt::WindowNoState, Qt::WindowNoState}};
  for (const auto& row : rows) {
    form.setWindowState(row.before);
    form.setWindowState(Qt::WindowMinimized);
    // Each call replaces the whole state, so minimising drops the maximised flag and this call
    // asks for a plain window. Only a state remembered by the window itself can bring "maximised"
    // back. The second row runs on the same window, so it also shows that the memory of the first
    // is not kept too long.
    form.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(form.windowState(), row.after);
  }
}

}  // namespace
}  // namespace tavlo::app
