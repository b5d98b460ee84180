// Without a web service, each control that needs one says what would make it
// work where the user meets it: the menus' tooltips, the avatar and the
// "My libraries" pane.

#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include "app/lib_button_bar.h"
#include "app/main_actions.h"
#include "foundation/app_option.h"
#include "library_view_fixture.h"
#include "modal_recorder.h"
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

}  // namespace
}  // namespace tavlo::app
