// Without a web service, each control that needs one says what would make it
// work where the user meets it: the menus' tooltips, the avatar, the
// "My libraries" pane, the start page's team buttons and the sync button.

#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <optional>

#include "app/lib_button_bar.h"
#include "app/main_actions.h"
#include "app/panels/startup_frame.h"
#include "app/service_notes.h"
#include "document/document_globals.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "library_view_fixture.h"
#include "modal_recorder.h"
#include "support/drawn_text.h"
#include "support/fake_project_displays.h"
#include "team/team_services_impl.h"
#include "toolkit/hint_manager.h"
#include "toolkit/icon_zoomer.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

using test::WaitUntil;

class ServiceNotes : public test::LibraryViewFixture {
 protected:
  void SetUp() override {
    LibraryViewFixture::SetUp();
    users.LogOut();
    users.SetAvailable(false);
  }
  void TearDown() override {
    QToolTip::hideText();
    LibraryViewFixture::TearDown();
  }
  // The tooltip a hover over the item shows, asked through the menu's own event.
  static QString HoverTip(QMenu* AMenu, const char* AAction) {
    QAction* action = nullptr;
    for (QAction* item : AMenu->actions()) {
      if (item->objectName() == QLatin1String(AAction)) action = item;
    }
    if (action == nullptr) return QStringLiteral("<no item>");
    QToolTip::hideText();
    const QPoint at = AMenu->actionGeometry(action).center();
    QHelpEvent hover(QEvent::ToolTip, at, AMenu->mapToGlobal(at));
    QApplication::sendEvent(AMenu, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  // Whether a label draws the whole of AText as written: its ink against the
  // text's drawn plainly, its lines broken where the label breaks them.
  static void ExpectDrawn(QLabel* ALabel, const QString& AText) {
    ASSERT_NE(ALabel, nullptr);
    EXPECT_EQ(ALabel->text(), AText);
    const QSize drawn = test::DrawnInk(ALabel);
    const QSize asWritten =
        test::PlainInk(ALabel->font(), AText, ALabel->wordWrap() ? ALabel->contentsRect().width() : 0);
    EXPECT_TRUE(test::SameInk(drawn, asWritten)) << "drawn " << drawn.width() << "x" << drawn.height()
                                                 << ", as written " << asWritten.width() << "x" << asWritten.height();
  }
  // A team project file made where no service runs, as "New project" of the
  // team tab made one before it said why it could not.
  QString LocalTeamFile() { return TeamProjectFile(QStringLiteral("Local team")); }

};

TEST_F(ServiceNotes, DisabledMenuItemsSayWhichSettingWouldTurnThemOn) {
  TFrm_Main& form = ShownWindow();
  // The window's rules have looked at the actions once.
  ASSERT_TRUE(WaitUntil([&] {
    form.RequestActionsUpdate();
    return form.Actions()->Action("Act_FollowSocial1")->toolTip().contains(QLatin1String("services.ini"));
  }));
  auto* help = form.Control<TLSSpeedButton>(QStringLiteral("Btn_Help"));
  ASSERT_NE(help, nullptr);
  QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(5, 5));
  QMenu* menu = form.HelpPopup();
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
  const struct {
    const char* action;
    const char* says;
  } cases[] = {{"Act_FollowSocial1", "FollowSocial1URL in services.ini"},
               {"Act_JoinCommunity", "JoinCommunityURL in services.ini"},
               {"Act_FollowChat", "no follow-us dialog"}};
  for (const auto& c : cases) EXPECT_TRUE(HoverTip(menu, c.action).contains(QLatin1String(c.says))) << c.action;
  // An item that works carries no note.
  EXPECT_FALSE(form.Actions()->Action("Act_About")->toolTip().contains(QLatin1String("services.ini")));
  menu->close();

  QMenu* cloud = form.MainHotPopup()->findChild<QMenu*>(QStringLiteral("Mu_CloudProject_Hot"));
  ASSERT_NE(cloud, nullptr);
  cloud->popup(form.mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(WaitUntil([&] { return cloud->isVisible(); }));
  EXPECT_TRUE(HoverTip(cloud, "Act_CloudProjectSync").contains(QLatin1String("ApiBase in services.ini")));
  cloud->close();
}

TEST_F(ServiceNotes, TheLibraryPaneAndTheAvatarSayTheAccountServiceIsMissing) {
  TFrm_Main& form = ShownWindow();
  ASSERT_NE(OpenPage(form), nullptr);
  QWidget* pane = form.Control(QStringLiteral("Pnl_MyLibs"));
  ASSERT_TRUE(WaitUntil([&] { return pane->findChild<QLabel*>(QStringLiteral("Lab_MyLibsNote")) != nullptr; }));
  QTest::mouseClick(form.LibsButtonBar()->Tab(TLibType::LtUserLibs), Qt::LeftButton, {}, QPoint(5, 5));
  auto* note = pane->findChild<QLabel*>(QStringLiteral("Lab_MyLibsNote"));
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->textFormat(), Qt::PlainText);
  EXPECT_TRUE(note->text().contains(QLatin1String("docs/accounts.md")));

  auto* avatar = form.findChild<TFeskReviewMessageIcon*>(QStringLiteral("Btn_UserAvatar"));
  ASSERT_NE(avatar, nullptr);
  test::ModalRecorder modals;
  QTest::mouseClick(avatar, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return !modals.shown.isEmpty(); }));
  EXPECT_TRUE(modals.shown[0].contains(QLatin1String("ApiBase in services.ini"))) << modals.shown[0].toStdString();
}

// The first start: the team tab's three buttons and the cloud entry of the
// open menu follow the window's rules by themselves, and say why they do nothing.
TEST_F(ServiceNotes, TheStartPagesTeamButtonsSayWhatWouldMakeThemWork) {
  TFrm_Main& form = ShownWindow();
  TFrameStartup* page = form.FrameStartup();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return page->isVisible(); }));
  const QString note = AccountServiceNote();
  // Nothing here asks the window's rules: the page hears of them itself.
  ASSERT_TRUE(WaitUntil([&] { return page->Mu_Cloud->toolTip() == note; }));

  QTest::mouseClick(page->Rect_Open, Qt::LeftButton, {}, QPoint(4, 4));
  ASSERT_TRUE(WaitUntil([&] { return page->Pop_OpenProject->isVisible(); }));
  EXPECT_FALSE(page->Mu_Cloud->isEnabled());
  const QString local = HoverTip(page->Pop_OpenProject, "Mu_Local");
  EXPECT_TRUE(local.isEmpty()) << "an entry that works has no note: " << local.toStdString();
  EXPECT_EQ(HoverTip(page->Pop_OpenProject, "Mu_Cloud"), note);
  page->Pop_OpenProject->close();

  QTest::mouseClick(page->Tab_Collaboration, Qt::LeftButton, {}, page->Tab_Collaboration->tabRect(1).center());
  ASSERT_TRUE(WaitUntil([&] { return page->Btn_TeamManager->isVisible(); }));
  for (QPushButton* button : {page->Btn_NewCollaboration, page->Btn_OpenCollaboration, page->Btn_TeamManager}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(button->toolTip(), note);
    EXPECT_TRUE(button->isEnabled()) << "a click says why";
    ExpectDrawn(test::HoverToolTip(button, button->rect().center()), note);
    QToolTip::hideText();
    test::ModalRecorder modals;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !modals.shown.isEmpty(); }));
    EXPECT_EQ(modals.shown.size(), 1);
    EXPECT_TRUE(modals.shown[0].contains(note)) << modals.shown[0].toStdString();
  }
  EXPECT_EQ(form.ProjectManager(), nullptr) << "no team project is made without the service";
}

// A team project made before, opened where no service runs: its sync button
// says why it cannot sync, in its hint and when clicked.
TEST_F(ServiceNotes, ALocalTeamProjectsSyncButtonSaysWhyItCannotSync) {
  RegisterTeamServices();
  const auto unregister = qScopeGuard([] { UnRegisterTeamServices(); });
  const QString path = LocalTeamFile();
  TFrm_Main& form = ShownWindow();
  {
    test::ModalRecorder modals;
    form.OpenProjectFromFile(path, true);
  }
  ASSERT_NE(form.ProjectManager(), nullptr);
  ASSERT_EQ(GetCurrentProjectType(), TFeskProjectType::ptTeamProject);
  auto* button = form.Control<TLSSpeedButton>(QStringLiteral("Btn_SyncProject"));
  ASSERT_NE(button, nullptr);
  const QString note = AccountServiceNote();
  ASSERT_TRUE(WaitUntil([&] { return button->isVisible() && button->isEnabled(); }));
  EXPECT_FALSE(form.Actions()->Action("Act_EnterpriseSync")->isEnabled());

  QTest::mouseMove(form.windowHandle(), button->mapTo(&form, button->rect().center()));
  ASSERT_TRUE(WaitUntil([&] { return GetHintManager().IsShowing(); }));
  const QString hint = GetHintManager().TextLabel()->text();
  EXPECT_TRUE(hint.startsWith(QStringLiteral("Cloud sync"))) << hint.toStdString();
  EXPECT_TRUE(hint.endsWith(QLatin1Char('\n') + note)) << hint.toStdString();
  ExpectDrawn(GetHintManager().TextLabel(), hint);

  test::ModalRecorder modals;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return !modals.shown.isEmpty(); }));
  EXPECT_EQ(modals.shown.size(), 1);
  EXPECT_TRUE(modals.shown[0].contains(note)) << modals.shown[0].toStdString();
  EXPECT_EQ(form.ProjectManager()->SyncOperationState(), TEnterpriseProjectSyncOperation::psoNone);
}

}  // namespace
}  // namespace tavlo::app
