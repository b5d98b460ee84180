// The share dialog of a published library against the stand-in: the shared
// accounts, adding by e-mail, the member picker, removing ticked members.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "account/enterprise_types.h"
#include "account/member_list_item.h"
#include "foundation/enum_str_manager.h"
#include "foundation/language_manager.h"
#include "libraries/userlib/user_lib_share_dlg.h"
#include "support/next_dialog.h"
#include "team/select_member_dlg.h"
#include "toolkit/list_box.h"
#include "user_lib_sync_fixture.h"

namespace tavlo::test {
namespace {

class UserLibShareDlgTest : public UserLibSyncTest {
 protected:
  void SetUp() override {
    UserLibSyncTest::SetUp();
    RegisterAccountEnumTexts(EnumStrManager());
    EnumStrManager().RegisterEnumStrings();
    libs.AddAccount(QStringLiteral("tok-y"), {QStringLiteral("80"), QStringLiteral("cy@team.org"), QStringLiteral("Cy")});
    libs.AddAccount(QStringLiteral("tok-e"), {QStringLiteral("81"), QStringLiteral("eve@team.org"), QStringLiteral("Eve")});
    kit = a.group->CreateLib(QStringLiteral("Kit"), QString());
    ASSERT_NE(kit, nullptr);
    kit->UserLibInfo().FLibID = QStringLiteral("lib9");
    UserLibServiceStandIn::Library lib;
    lib.cloudID = QStringLiteral("lib9");
    lib.ownerEmail = QStringLiteral("a@b.c");
    libs.AddLibrary(lib);
  }
  // The dialog, shown, once the shared accounts are read.
  std::unique_ptr<TFrm_EnterpriseLibShareDlg> Open() {
    // The dialog needs its library before it is shown. Waiting for IsBusy() to end keeps tests
    // from reading the list while the shared accounts are still on their way.
    auto dialog = std::make_unique<TFrm_EnterpriseLibShareDlg>();
    dialog->SetUserLib(kit);
    dialog->show();
    EXPECT_TRUE(WaitUntil([&] { return !dialog->IsBusy(); }));
    return dialog;
  }
  // Every request sent to the share address so far, so tests can check that nothing was sent as
  // well as what was.
  QList<StandInRequest> Shares() const { return server.RequestsTo(QStringLiteral("/v6/lib/share")); }

  // Created by the group of account a. The fixture only keeps the pointer.
  TFeskUserLibAsset* kit = nullptr;
};

TEST_F(UserLibShareDlgTest, NobodyYetThenOneAccountByEmailAndBadAddressesRefusedUnsent) {
  auto dialog = Open();
  EXPECT_FALSE(dialog->Lab_NoMember()->isHidden());
  EXPECT_EQ(dialog->Lab_ShareCount()->text(), QStringLiteral("0 shares"));
  // Well formed apart from its length: 41 letters plus the 10 characters of "@b.cd.efgh".
  const QString tooLong = QString(41, u'a') + QStringLiteral("@b.cd.efgh");  // 51 characters
  ASSERT_EQ(tooLong.size(), 51);
  for (const QString& bad : {tooLong, QStringLiteral("c@localhost"), QStringLiteral("nobody")}) {
    SCOPED_TRACE(bad.toStdString());
    // Cleared for each address, so one toast per attempt can be counted.
    toasts.clear();
    dialog->Edt_UserEmail()->setText(bad);
    QTest::mouseClick(dialog->Btn_Add(), Qt::LeftButton);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.last(), QStringLiteral("Please enter a correct email account."));
  }
  // Lets a request that was only queued go out before the check that none was sent.
  QCoreApplication::processEvents();
  EXPECT_TRUE(Shares().isEmpty());
  // Blanks around a good address are trimmed; Enter adds like the button.
  dialog->Edt_UserEmail()->setText(QStringLiteral("  cy@team.org "));
  QTest::keyClick(dialog->Edt_UserEmail(), Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return !dialog->IsBusy() && dialog->Lst_User()->count() == 1; }));
  ASSERT_EQ(Shares().size(), 1);
  EXPECT_EQ(UserLibServiceStandIn::Field(Shares()[0], "emails"), QStringLiteral("cy@team.org"));
  EXPECT_EQ(dialog->Lab_ShareCount()->text(), QStringLiteral("1 shares"));
  EXPECT_TRUE(dialog->Lab_NoMember()->isHidden());
  // The count is also written back to the local library, not just to the label.
  EXPECT_EQ(kit->UserLibInfo().FShareCount, 1);
}

TEST_F(UserLibShareDlgTest, TwoMembersChosenInThePickerAreSentTogetherAndCountOnce) {
  // Has to be on the server before Open(), which reads the shared accounts.
  libs.Find(QStringLiteral("lib9"))->shares << QStringLiteral("cy@team.org");
  auto dialog = Open();
  ASSERT_EQ(dialog->Lst_User()->count(), 1);
  int offered = 0;
  // Set up before the click that opens the picker. An ASSERT in here leaves only the lambda, and
  // offered would then stay 0 and fail the check after it.
  NextDialog pick([&](QDialog* ADialog) {
    auto* picker = qobject_cast<TFrm_EnterpriseSelectMemberDlg*>(ADialog);
    ASSERT_NE(picker, nullptr);
    // The picker reads its members from the server, so they are not there when it opens.
    ASSERT_TRUE(WaitUntil([&] { return !picker->IsBusy() && picker->Lst_Members->count() >= 2; }));
    // The picker leaves out the account already shared with; tick two.
    offered = picker->Lst_Members->count();
    for (int i = 0; i < 2; ++i) {
      QListWidgetItem* item = picker->Lst_Members->item(i);
      // A click on a row ticks it, so no check box has to be found.
      QTest::mouseClick(picker->Lst_Members->viewport(), Qt::LeftButton, Qt::NoModifier,
                        picker->Lst_Members->visualItemRect(item).center());
    }
    QTest::mouseClick(picker->Btn_OK, Qt::LeftButton);
  });
  QTest::mouseClick(dialog->Btn_RecentAdd(), Qt::LeftButton);
  ASSERT_TRUE(pick.Answered());
  ASSERT_TRUE(WaitUntil([&] { return Shares().size() == 1 && !dialog->IsBusy(); }));
  // Both addresses travel in one request, separated by a comma.
  const QStringList sent = UserLibServiceStandIn::Field(Shares()[0], "emails").split(u',');
  EXPECT_EQ(sent.size(), 2);
  EXPECT_FALSE(sent.contains(QStringLiteral("cy@team.org")));
  EXPECT_GE(offered, 2);
  EXPECT_EQ(toasts.last(), QStringLiteral("Shared successfully."));
  // One account shared before plus the two new ones.
  EXPECT_EQ(dialog->Lab_ShareCount()->text(), QStringLiteral("3 shares"));
  EXPECT_EQ(dialog->Lst_User()->count(), 3);
}

TEST_F(UserLibShareDlgTest, TickedRowsWithoutASelectedRowRemoveNothingAndClosingCancels) {
  libs.Find(QStringLiteral("lib9"))->shares << QStringLiteral("cy@team.org");
  auto dialog = Open();
  ASSERT_EQ(dialog->Lst_User()->count(), 1);
  auto* row = dynamic_cast<TMemberListBoxItem*>(dialog->Lst_User()->item(0));
  ASSERT_NE(row, nullptr);
  row->SetIsChecked(true);
  // Leaves the row ticked but no row current, the state in which removing must do nothing.
  dialog->Lst_User()->setCurrentItem(nullptr);
  // A disabled button ignores clicks. Enabling it by force makes sure the click reaches the
  // handler, so it is the handler that holds back.
  dialog->Btn_Remove()->setEnabled(true);
  QTest::mouseClick(dialog->Btn_Remove(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/lib/unshare")).isEmpty());
  // A request still running when the dialog closes reports nothing.
  StandInReply held = StandInReply::Json(0, QString());
  // A held reply stays open until it is released, which keeps the request running for as long as
  // the test needs.
  held.held = true;
  libs.SetFault(QStringLiteral("/v6/lib/share"), held);
  toasts.clear();
  dialog->Edt_UserEmail()->setText(QStringLiteral("eve@team.org"));
  QTest::mouseClick(dialog->Btn_Add(), Qt::LeftButton);
  // The request must have reached the server before the dialog goes, or there would be nothing to
  // cancel.
  ASSERT_TRUE(WaitUntil([&] { return server.PendingReplies() == 1; }));
  // Destroys the dialog first and releases the reply afterwards, so an answer that still got
  // through would find no dialog.
  dialog.reset();
  server.ReleaseHeldReplies();
  // Waits until no network service is left, so that a late toast would have had its chance to
  // appear before the list is checked.
  EXPECT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace
}  // namespace tavlo::test
