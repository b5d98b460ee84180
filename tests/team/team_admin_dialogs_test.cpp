// The group, invitation and company dialogs offscreen against the team stand-in.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "foundation/clipboard.h"
#include "foundation/enum_str_manager.h"
#include "support/fake_permission_access.h"
#include "team/company_info_dlg.h"
#include "team/group_info_dlg.h"
#include "team/invite_member_dlg.h"
#include "team/member_manager_dlg.h"
#include "team_admin_fixture.h"
#include "toolkit/list_box.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {
namespace {

class TeamAdminDialogsTest : public test::TeamAdminFixture {
 protected:
  // Shows the dialog application-modal but returns at once, unlike exec(), so the test body can go
  // on clicking and waiting while the dialog is open.
  template <typename T>
  static void ShowModalLike(T& ADialog) {
    ADialog.setWindowModality(Qt::ApplicationModal);
    ADialog.show();
  }
  // Turns each row into "name=id", with the id taken from Qt::UserRole, so one list comparison
  // checks order, names and ids together, as in "Design=7".
  static QStringList Groups(const TFrm_EnterpriseGroupInfoDlg& ADlg) {
    QStringList rows;
    for (int i = 0; i < ADlg.Lst_Members->count(); ++i)
      rows << QStringLiteral("%1=%2").arg(ADlg.Lst_Members->item(i)->text()).arg(ADlg.Lst_Members->item(i)->data(Qt::UserRole).toInt());
    return rows;
  }
};

TEST_F(TeamAdminDialogsTest, GroupsAreAddedAtTheEndAndRemovedAndTheOpenerHearsOfIt) {
  LogInAs(1);
  TFrm_EnterpriseGroupInfoDlg dlg;
  int told = 0;
  // Despite its name, this callback is expected after an addition too: told is 1 once Support is
  // added and 2 once Design is removed.
  dlg.FOnGroupRemove = [&told] { ++told; };
  ShowModalLike(dlg);
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg.IsBusy(); }));
  EXPECT_EQ(Groups(dlg), (QStringList{"Design=7", "Sales=8"}));

  // Blanks only: nothing to add, by button or Enter.
  QTest::keyClicks(dlg.Edt_Add, QStringLiteral("   "));
  EXPECT_FALSE(dlg.Btn_Add->isEnabled());
  QTest::keyClick(dlg.Edt_Add, Qt::Key_Return);
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/group/addgroup")).isEmpty());

  server.admin.nextGroup = 40;
  dlg.Edt_Add->clear();
  QTest::keyClicks(dlg.Edt_Add, QStringLiteral(" Support "));
  QTest::keyClick(dlg.Edt_Add, Qt::Key_Return);
  // Waiting for the row count as well as the busy state keeps an idle dialog that has not yet
  // received its third row from ending the wait early.
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg.IsBusy() && dlg.Lst_Members->count() == 3; }));
  EXPECT_EQ(Groups(dlg), (QStringList{"Design=7", "Sales=8", "Support=40"}));
  EXPECT_EQ(server.admin.groups[1].value(40), QStringLiteral("Support"));
  EXPECT_TRUE(dlg.Edt_Add->text().isEmpty());
  EXPECT_EQ(told, 1);

  // Row 0 is Design with id 7, so afterwards key 7 must be gone from the server's groups for team
  // 1.
  dlg.Lst_Members->setCurrentRow(0);
  ASSERT_TRUE(dlg.Btn_Remove->isEnabled());
  QTest::mouseClick(dlg.Btn_Remove, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg.IsBusy() && dlg.Lst_Members->count() == 2; }));
  EXPECT_EQ(Groups(dlg), (QStringList{"Sales=8", "Support=40"}));
  EXPECT_FALSE(server.admin.groups[1].contains(7));
  EXPECT_EQ(told, 2);
  // Removing the selected group must leave the button disabled although two rows remain; another
  // removal needs a new selection.
  EXPECT_FALSE(dlg.Btn_Remove->isEnabled());
  EXPECT_TRUE(test::TakeToasts().contains(QStringLiteral("Deleted successfully.")));
}

TEST_F(TeamAdminDialogsTest, AFailedGroupReadIsToldAndEndsTheBusyState) {
  LogInAs(1);
  // Pairs a failing reply with the toast it must cause: a JSON reply with code 9 has its own
  // message shown, while a plain-text reply with status 500 falls back to the dialog's general
  // text.
  struct Case {
    test::StandInReply reply;
    QString toast;
  };
  const QList<Case> cases{{test::StandInReply::Json(9, "Groups are down."), "Groups are down."},
                          {test::StandInReply::Text("", "text/plain", 500), "Failed to get group list."}};
  for (const Case& c : cases) {
    // The responder captures the case by value, so it does not depend on the local list. It is set
    // before the dialog is shown, because showing starts the read.
    server.SetResponder(QStringLiteral("/v6/group/getgroups"), [c](const test::StandInRequest&) { return c.reply; });
    TFrm_EnterpriseGroupInfoDlg dlg;
    ShowModalLike(dlg);
    ASSERT_TRUE(test::WaitUntil([&] { return !dlg.IsBusy(); }));
    // Comparing the whole list demands exactly one toast per pass. Taking the toasts also empties
    // the list, otherwise the second pass would still see the first message.
    EXPECT_EQ(test::TakeToasts(), QStringList{c.toast});
    EXPECT_EQ(dlg.Lst_Members->count(), 0);
  }
}

TEST_F(TeamAdminDialogsTest, TheAdministrationDialogReadsAgainAfterAGroupChange) {
  LogInAs(1);
  test::FakePermissionAccess permissions;
  permissions.team[TEnterpriseRole::erOwner] = {TOperationName::soGroupEditInfo};
  TFrm_EnterpriseMemberManager manager;
  ShowModalLike(manager);
  // The combo box holds one entry more than there are groups: Design and Sales make 3, and adding
  // Ops makes 4.
  ASSERT_TRUE(test::WaitUntil([&] { return !manager.IsWaiting() && manager.Cmb_Group->count() == 3; }));
  // Armed before the click below, so that the handler is ready when the group dialog opens.
  test::NextOtherDialog answer(&manager, [&](QDialog* ADialog) {
    auto* groups = qobject_cast<TFrm_EnterpriseGroupInfoDlg*>(ADialog);
    // A failed ASSERT inside this lambda leaves only the lambda, not the test; the code after the
    // click still runs.
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return !groups->IsBusy(); }));
    QTest::keyClicks(groups->Edt_Add, QStringLiteral("Ops"));
    QTest::mouseClick(groups->Btn_Add, Qt::LeftButton);
    ASSERT_TRUE(test::WaitUntil([&] { return !groups->IsBusy(); }));
    QTest::mouseClick(groups->Btn_Close, Qt::LeftButton);
  });
  // Forgets the requests of the first load, so the single members request counted at the end can
  // only come from the reread after the group change.
  server.ClearRequests();
  QTest::mouseClick(manager.Lab_GroupManager, Qt::LeftButton);
  ASSERT_TRUE(answer.Answered());
  ASSERT_TRUE(test::WaitUntil([&] { return manager.Cmb_Group->count() == 4; }));
  EXPECT_GE(manager.Cmb_Group->findText(QStringLiteral("Ops")), 1);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/team/members")).size(), 1);
}

TEST_F(TeamAdminDialogsTest, TheInvitationCannotCloseWhileItFetchesAndCopiesTheLink) {
  LogInAs(1);
  server.admin.hold << QStringLiteral("/team/invitationlink");
  auto dlg = std::make_unique<TFormInviteMember>();
  ShowModalLike(*dlg);
  ASSERT_TRUE(test::WaitUntil([&] { return server.PendingReplies() == 1; }));
  EXPECT_TRUE(dlg->IsWaiting());
  EXPECT_FALSE(dlg->Btn_Copy->isEnabled());
  // Neither Cancel nor Escape may close the dialog while the link is being fetched; the same
  // Cancel button works once the reply is in.
  QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_TRUE(dlg->isVisible());
  server.ReleaseHeldReplies();
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsWaiting(); }));
  const QString link = server.BaseURL() + QStringLiteral("/join?team=1");
  EXPECT_EQ(dlg->Edt_URL->text(), link);
  QTest::mouseClick(dlg->Btn_Copy, Qt::LeftButton);
  EXPECT_EQ(GetClipboardText(), link);
  EXPECT_EQ(test::TakeToasts(), QStringList{"Invitation link copied to clipboad."});
  QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
  EXPECT_FALSE(dlg->isVisible());

  // Refused (a member asks): the box stays empty, the text is toasted, the dialog closes.
  server.admin.hold.clear();
  // The new login must precede the new dialog, which asks for the link as the current user.
  // Nothing is held any more, so the reply comes without a release.
  LogInAs(3);
  dlg = std::make_unique<TFormInviteMember>();
  ShowModalLike(*dlg);
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsWaiting(); }));
  EXPECT_TRUE(dlg->Edt_URL->text().isEmpty());
  EXPECT_EQ(test::TakeToasts(), QStringList{"You are not allowed to do this."});
  QTest::mouseClick(dlg->Btn_Copy, Qt::LeftButton);
  EXPECT_EQ(GetClipboardText(), QString());
  EXPECT_EQ(test::TakeToasts(), QStringList{"Invitation link copied to clipboad."});
  QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
  EXPECT_FALSE(dlg->isVisible());
}

TEST_F(TeamAdminDialogsTest, TheCompanyNameCannotBeLeftEmptyAndBlanksAreTrimmed) {
  TFrm_EnterpriseCompanyInfoDlg dlg;
  // The values are name, phone and home page, in that order. The phone is not edited here and must
  // come back unchanged from GetInfo.
  dlg.SetInfo({QStringLiteral("Acme"), QStringLiteral("555-1"), QStringLiteral("acme.example")});
  ShowModalLike(dlg);
  dlg.Edt_CompanyName->clear();
  QTest::keyClicks(dlg.Edt_CompanyName, QStringLiteral("   "));
  EXPECT_FALSE(dlg.Btn_OK->isEnabled());
  // With only blanks in the name, Cancel and Escape are refused as well, and a prompt names the
  // reason.
  QTest::mouseClick(dlg.Btn_Cancel, Qt::LeftButton);
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_NE(TPromptMessage::Current(), nullptr);
  EXPECT_EQ(TPromptMessage::Current()->TextLabel()->text(), QStringLiteral("Company name required."));

  // The three blanks are still in the box, so the text becomes "   Beta Ltd " and GetInfo must
  // return "Beta Ltd". Typing a real name also takes the prompt away and enables OK.
  QTest::keyClicks(dlg.Edt_CompanyName, QStringLiteral("Beta Ltd "));
  EXPECT_TRUE(dlg.Btn_OK->isEnabled());
  EXPECT_EQ(TPromptMessage::Current(), nullptr);
  dlg.Edt_Website->setText(QStringLiteral("  beta.example "));
  QTest::mouseClick(dlg.Btn_OK, Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), modal::mrOk);
  const TEnterpriseCompanyInfo info = dlg.GetInfo();
  EXPECT_EQ(info.FName, QStringLiteral("Beta Ltd"));
  EXPECT_EQ(info.FHomePage, QStringLiteral("beta.example"));
  EXPECT_EQ(info.FPhone, QStringLiteral("555-1"));
}

TEST_F(TeamAdminDialogsTest, ACompanyChangeIsSentTrimmedAndTheNextOpeningShowsIt) {
  LogInAs(1);
  test::FakePermissionAccess permissions;
  permissions.team[TEnterpriseRole::erOwner] = {TOperationName::soCompanyEditInfo};
  int changes = 0;
  {
    TFrm_EnterpriseMemberManager manager;
    manager.FOnInfoChange = [&changes] { ++changes; };
    ShowModalLike(manager);
    ASSERT_TRUE(test::WaitUntil([&] { return !manager.IsWaiting() && manager.Lst_Members->count() == 4; }));
    test::NextOtherDialog answer(&manager, [&](QDialog* ADialog) {
      auto* company = qobject_cast<TFrm_EnterpriseCompanyInfoDlg*>(ADialog);
      ASSERT_NE(company, nullptr);
      EXPECT_EQ(company->Edt_CompanyName->text(), QStringLiteral("Acme"));
      company->Edt_CompanyName->setText(QStringLiteral(" Beta "));
      company->Edt_Website->setText(QStringLiteral(" beta.example"));
      QTest::mouseClick(company->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(manager.Lab_EditCompanyInfo, Qt::LeftButton);
    ASSERT_TRUE(answer.Answered());
    // The label is awaited because the change first goes to the server; the callback count and the
    // stored pair are checked only after it shows the trimmed name.
    ASSERT_TRUE(test::WaitUntil([&] { return manager.Lab_Company->text() == QLatin1String("Beta"); }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(server.admin.companies.value(1), qMakePair(QStringLiteral("Beta"), QStringLiteral("beta.example")));
    EXPECT_EQ(account::GetUserManager().CurrentUser()->EnterpriseInfo().FCompanyInfo.FPhone, QString());
  }
  server.ClearRequests();
  // The first manager is already destroyed. This one is neither shown nor waited for, so its label
  // must be filled during construction from data the client already holds, without sending another
  // update.
  TFrm_EnterpriseMemberManager again;
  EXPECT_EQ(again.Lab_Company->text(), QStringLiteral("Beta"));
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/team/updateteam")).isEmpty());
}

TEST_F(TeamAdminDialogsTest, TheHelpAddressCarriesNoToken) {
  // Logging in first means the address is built while a user session exists, and it must still
  // contain no "sid".
  LogInAs(1);
  const QString url = TeamManagementHelpURL();
  EXPECT_TRUE(url.contains(QStringLiteral("id=teammanage")));
  EXPECT_FALSE(url.contains(QStringLiteral("sid")));
}

}  // namespace
}  // namespace tavlo
