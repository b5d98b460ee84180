// The library service from the real window: the "My libraries" pane's sync,
// manager and subscribe buttons against the library stand-in on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "app/main_form.h"
#include "document/project_manager.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager.h"
#include "libraries/userlib/user_lib_manager_dlg.h"
#include "libraries/userlib/user_lib_panel.h"
#include "libraries/userlib/user_lib_public_dlg.h"
#include "libraries/userlib/user_lib_sync_all.h"
#include "support/next_alert.h"
#include "support/next_dialog.h"
#include "support/stand_in_thread.h"
#include "support/userlib_service_stand_in.h"
#include "toolkit/alert_forms.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

class UserLibSyncWindowTest : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    // The base address goes in before RefreshURLs, which rebuilds the service addresses from the
    // settings; TearDown repeats the pair in the same order with the defaults.
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok-d"));
    libs.AddAccount(QStringLiteral("tok-d"),
                    {QStringLiteral("5"), QStringLiteral("designer@example.org"), QStringLiteral("Dee")});
    // Saved before the three replacements below. Two of them capture this fixture, so they must
    // not outlive it; TearDown puts the saved set back first.
    saved = UserLibPrompts();
    UserLibPrompts().Toast = [this](const QString& AText) { toasts << AText; };
    UserLibPrompts().Alert = [this](const QString& AText) { alerts << AText; };
    UserLibPrompts().Confirm = [](const QString&) { return true; };
    TFeskUserLibGroup group;
    group.Load();
    TFeskUserLibAsset* kit = group.CreateLib(QStringLiteral("Kit"), QString());
    ASSERT_NE(kit, nullptr);
    QImage thumb(100, 100, QImage::Format_ARGB32);
    // A new QImage holds uninitialized pixels, so it is filled before use.
    thumb.fill(Qt::blue);
    ASSERT_NE(kit->Add({QStringLiteral("Btn"),
                        QStringLiteral("<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
                                       "<control controlTypeID=\"Button\"><caption>Btn</caption></control></ComponentLib>"),
                        thumb}),
              nullptr);
    // Only the id is kept: the group above is a local that ends with SetUp, and the tests find the
    // library again in the manager's own group.
    kitID = kit->ID();
    OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument*) {});
    // The left panel has to show and the user libraries be selected, or the visibility check on
    // the sync button in SyncAll() fails.
    win->SetLeftPanelHidden(false);
    win->SwitchLibrary(TLibType::LtUserLibs);
  }
  void TearDown() override {
    UserLibPrompts() = saved;
    WindowReachFixture::TearDown();
    // Requests still under way are let run out before the token and the addresses change beneath
    // them.
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // Looked up afresh on each call. findChild gives null when the pane holds no such frame, hence
  // the null checks before a panel is first used.
  TFrame_UserLibs* Panel() const { return win->Control(QStringLiteral("Pnl_MyLibs"))->findChild<TFrame_UserLibs*>(); }
  // Clicks the pane's sync button and waits for the loop's end.
  void SyncAll() {
    TFrame_UserLibs* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Btn_Sync()->isVisible());
    // A run ends in a toast or in an alert, so both lists are counted together. If an earlier run
    // left one toast, this starts at 1 and the wait below ends at 2, whichever list grew.
    const int before = static_cast<int>(toasts.size() + alerts.size());
    QTest::mouseClick(panel->Btn_Sync(), Qt::LeftButton);
    // Checked straight after the click, before any waiting: the veil must already stand when the
    // click handler returns.
    EXPECT_NE(panel->SyncAll()->Veil(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return toasts.size() + alerts.size() > before; }));
    // There is no second wait here. By the time the message is seen, the run must have stopped and
    // taken its veil away.
    EXPECT_FALSE(panel->SyncAll()->IsRunning());
    EXPECT_EQ(panel->SyncAll()->Veil(), nullptr);
  }

  ServiceStandIn server;
  // Built on the server, so it is declared after it: members are constructed in this order and
  // destroyed in reverse.
  UserLibServiceStandIn libs{server};
  TUserLibPrompts saved;
  QStringList toasts;
  QStringList alerts;
  QString kitID;
};

TEST_F(UserLibSyncWindowTest, SyncAllPublishesThenChecksAndShowsAFailurePerLibrary) {
  SyncAll();
  EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'|').toStdString();
  EXPECT_EQ(toasts.last(), QStringLiteral("Libraries have been synchronized successfully."));
  ASSERT_EQ(libs.Libraries().size(), 1);
  EXPECT_EQ(libs.Libraries().first().rootAttrs.value(QStringLiteral("name")), QStringLiteral("Kit"));
  const TFeskUserLibAsset* kit = GetUserLibManager().UserLibGroup()->FindLib(kitID);
  ASSERT_NE(kit, nullptr);
  EXPECT_TRUE(kit->UserLibInfo().FIsShared);
  // The next run checks; a refusal becomes one line of the alert.
  libs.SetFault(QStringLiteral("/v6/lib/check"), StandInReply::Json(5, QStringLiteral("quota")));
  SyncAll();
  ASSERT_EQ(alerts.size(), 1);
  // The alert has one line per failed library, made of its name, the service's message and a line
  // break, so a single library still ends in a newline.
  EXPECT_EQ(alerts.last(), QStringLiteral("Kit: quota\n"));
}

TEST_F(UserLibSyncWindowTest, TheManagerDialogOpensFromThePaneAndItsShowBoxRebuildsThePanel) {
  TFrame_UserLibs* panel = Panel();
  ASSERT_NE(panel, nullptr);
  // One drawer, for Kit. Without this the later check for an empty panel would prove nothing.
  ASSERT_EQ(panel->Grids().size(), 1);
  // An ASSERT inside the lambda leaves only the lambda, not the test. The flag is set near its
  // end, so it shows that the checks before it were reached.
  bool seen = false;
  // Set up before the click, so that it is in place when the dialog opens.
  NextDialog answer([&](QDialog* ADialog) {
    auto* dialog = qobject_cast<TFrm_UserLibManagerDlg*>(ADialog);
    ASSERT_NE(dialog, nullptr);
    // The rows come from a service reply, so they are not there as soon as the dialog opens.
    ASSERT_TRUE(WaitUntil([&] { return dialog->IsListed(); }));
    EXPECT_TRUE(GetUserLibManager().IsShowManagerDlg());
    ASSERT_EQ(dialog->Items().size(), 1);
    TFrame_UserLibItem* item = dialog->Items().first();
    EXPECT_EQ(item->objectName(), QStringLiteral("Item_0"));
    EXPECT_EQ(item->Lab_Name()->text(), QStringLiteral("Kit"));
    // An own library not shared yet: upload, no share, no sync.
    EXPECT_FALSE(item->Btn_Publish()->isHidden());
    EXPECT_TRUE(item->Btn_Share()->isHidden());
    EXPECT_TRUE(item->Btn_Sync()->isHidden());
    // One click must untick the box, which also shows that a library starts out as shown.
    QTest::mouseClick(item->Chk_LibShow(), Qt::LeftButton);
    EXPECT_FALSE(item->Chk_LibShow()->isChecked());
    // The panel rebuilt at once, with no drawer left.
    EXPECT_TRUE(Panel()->Grids().isEmpty());
    seen = true;
    ADialog->reject();
  });
  QTest::mouseClick(panel->Btn_Manager(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); }));
  EXPECT_TRUE(seen);
  // The flag was true while the dialog was open and must fall when it closes, here through
  // reject().
  EXPECT_FALSE(GetUserLibManager().IsShowManagerDlg());
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/lib/list")).size() >= 1);
}

TEST_F(UserLibSyncWindowTest, ThePublicDialogSaysWhenThereIsNoPublicLibrary) {
  TFrame_UserLibs* panel = Panel();
  ASSERT_NE(panel, nullptr);
  // Copied out while the dialog exists. If a check in the lambda stops early, the text stays empty
  // and the last comparison fails.
  QString shown;
  NextDialog answer([&](QDialog* ADialog) {
    auto* dialog = qobject_cast<TFrm_PublicLibManagerDlg*>(ADialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return dialog->IsListed(); }));
    // isHidden() asks about the widget's own state, whatever its parents do, so it means the list
    // was hidden on purpose.
    EXPECT_TRUE(dialog->ScrollBox_Download()->isHidden());
    shown = dialog->Lab_NoLibs()->text();
    ADialog->reject();
  });
  QTest::mouseClick(panel->Btn_Subscribe(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); }));
  EXPECT_EQ(shown, QStringLiteral("No libraries found."));
}

// The pane's sync with the library stand-in on a thread of its own: what the
// window does while the veil stands, and what the user reads when the service
// refuses.
using LibStandIn = StandInThread<UserLibServiceStandIn>;

// The caption goes into the XML unescaped, so pass plain text without characters such as < or &.
QString VeilComponentSheet(const QString& ACaption) {
  return QStringLiteral("<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">"
                        "<control controlTypeID=\"Button\"><caption>%1</caption></control></ComponentLib>")
      .arg(ACaption);
}

// The signed-in "designer@example.org" holds the library "Kit" with "Btn"; a
// blank project is open and the pane shows the libraries.
class UserLibSyncVeilWindowTest : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    ASSERT_TRUE(stand.IsListening());
    GetServiceSettings().ApiBase = stand.ApiBase();
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok-d"));
    stand.Run([](ServiceStandIn&, UserLibServiceStandIn& ALibs) {
      ALibs.AddAccount(QStringLiteral("tok-d"),
                       {QStringLiteral("5"), QStringLiteral("designer@example.org"), QStringLiteral("Dee")});
    });
    TFeskUserLibGroup group;
    group.Load();
    TFeskUserLibAsset* kit = group.CreateLib(QStringLiteral("Kit"), QString());
    ASSERT_NE(kit, nullptr);
    ASSERT_NE(kit->Add({QStringLiteral("Btn"), VeilComponentSheet(QStringLiteral("Btn")), Thumb()}), nullptr);
    kitID = kit->ID();
    OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument*) {});
    win->SetLeftPanelHidden(false);
    win->SwitchLibrary(TLibType::LtUserLibs);
  }
  void TearDown() override {
    // A test that stops early can leave list replies held, and the wait for open requests below
    // would then have nothing to end it. Holding is switched off first, so that no new reply is
    // caught after the release.
    stand.Run([](ServiceStandIn& AServer, UserLibServiceStandIn& ALibs) {
      ALibs.Hold(QStringLiteral("/v6/lib/list"), false);
      AServer.ReleaseHeldReplies();
    });
    WindowReachFixture::TearDown();
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  static QImage Thumb() {
    QImage thumb(100, 100, QImage::Format_ARGB32);
    thumb.fill(Qt::blue);
    return thumb;
  }
  TFrame_UserLibs* Panel() const { return win->Control(QStringLiteral("Pnl_MyLibs"))->findChild<TFrame_UserLibs*>(); }
  // Unlike SyncAll() in the fixture above, this returns right after the click, so that a test can
  // act while the veil stands.
  void ClickSync() {
    TFrame_UserLibs* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Btn_Sync()->isVisible());
    QTest::mouseClick(panel->Btn_Sync(), Qt::LeftButton);
  }
  // Both conditions are needed: the run has stopped and the window is free again.
  bool SyncEnded() const { return !Panel()->SyncAll()->IsRunning() && Panel()->SyncAll()->Veil() == nullptr; }

  LibStandIn stand;
  QString kitID;
};

// Under the veil the project stays: Ctrl+W and the close box wait until the
// sync is done, and the sync completes; afterwards Ctrl+W closes as always.
TEST_F(UserLibSyncVeilWindowTest, CtrlWAndTheCloseBoxUnderTheSyncVeilLeaveTheProjectOpen) {
  // Held before the click, so that the run's first list request is already caught.
  stand.Run([](ServiceStandIn&, UserLibServiceStandIn& ALibs) { ALibs.Hold(QStringLiteral("/v6/lib/list"), true); });
  win->activateWindow();
  // Key presses and the focus widget depend on an active window.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
  // An ASSERT in the helper returns only from the helper; the wrapper makes its failure end the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(ClickSync());
  // The request has arrived and its reply is held, so the sync is now stuck midway and cannot
  // finish during the checks.
  ASSERT_TRUE(WaitUntil([&] { return stand.RequestCount(QStringLiteral("/v6/lib/list")) == 1; }));
  ASSERT_NE(Panel()->SyncAll()->Veil(), nullptr);
  TProjectManager* project = win->ProjectManager();
  ASSERT_NE(project, nullptr);

  // The key goes where a user's would, to the focused widget, or to the window when nothing has
  // the focus.
  QWidget* focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
  QTest::keyClick(focused, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(win->ProjectManager(), project) << "Ctrl+W waits for the sync";
  // close() returns false when the window ignores the close event.
  EXPECT_FALSE(win->close()) << "so does the close box";
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(win->ProjectManager(), project);
  EXPECT_TRUE(Panel()->SyncAll()->IsRunning());

  stand.Run([](ServiceStandIn& AServer, UserLibServiceStandIn& ALibs) {
    ALibs.Hold(QStringLiteral("/v6/lib/list"), false);
    AServer.ReleaseHeldReplies();
  });
  ASSERT_TRUE(WaitUntil([&] { return SyncEnded(); }));
  EXPECT_EQ(win->ProjectManager(), project);
  const TFeskUserLibAsset* kit = GetUserLibManager().UserLibGroup()->FindLib(kitID);
  ASSERT_NE(kit, nullptr);
  EXPECT_TRUE(kit->UserLibInfo().FIsShared) << "the sync went on to publish Kit";

  // Asked again, since the focus may have moved when the veil went.
  focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
  QTest::keyClick(focused, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([&] { return win->ProjectManager() == nullptr; })) << "without a veil Ctrl+W closes";
}

// A refused patch upload (an HTTP error carrying the service's reply) shows
// the service's message, not the client's "Failed to sync.".
TEST_F(UserLibSyncVeilWindowTest, AServiceErrorOnThePatchUploadShowsTheServicesMessage) {
  // This run publishes Kit. Only a library already shared sends its later changes as a patch.
  ASSERT_NO_FATAL_FAILURE(ClickSync());
  ASSERT_TRUE(WaitUntil([&] { return SyncEnded(); }));
  TFeskUserLibAsset* kit = GetUserLibManager().UserLibGroup()->FindLib(kitID);
  ASSERT_NE(kit, nullptr);
  ASSERT_TRUE(kit->UserLibInfo().FIsShared) << "the first run published Kit";
  // The new component gives the second run something to upload.
  ASSERT_NE(kit->Add({QStringLiteral("More"), VeilComponentSheet(QStringLiteral("More")), Thumb()}), nullptr);
  stand.Run([](ServiceStandIn&, UserLibServiceStandIn& ALibs) {
    // Two different codes: 500 is the HTTP status, 507 stands inside the JSON body. The text
    // expected below comes from the body.
    ALibs.SetFault(QStringLiteral("/v6/lib/patch"),
                   StandInReply::Text(R"({"code":507,"message":"The library storage is full."})", "application/json",
                                      500));
  });
  // This fixture leaves the prompts alone, so the alert is a real one and needs an answerer before
  // the click.
  test::NextAlert answer;
  ASSERT_NO_FATAL_FAILURE(ClickSync());
  ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); })) << "the failure is shown in an alert";
  // Exactly one request: a refused patch is not sent again within the run.
  EXPECT_EQ(stand.RequestCount(QStringLiteral("/v6/lib/patch")), 1);
  // Trimming drops the line break that ends each library's line.
  EXPECT_EQ(answer.Text().trimmed(), QStringLiteral("Kit: The library storage is full."));
  ASSERT_TRUE(WaitUntil([&] { return SyncEnded(); }));
  kit = GetUserLibManager().UserLibGroup()->FindLib(kitID);
  ASSERT_NE(kit, nullptr);
  EXPECT_FALSE(QFileInfo::exists(kit->GetUploadPatchPath())) << "the package goes";
}

}  // namespace
}  // namespace tavlo::test
