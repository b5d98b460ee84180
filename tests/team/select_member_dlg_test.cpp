// The member picker offscreen against the team stand-in: which members it
// lists, ticking rows, a failed read and a picker closed while it reads.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "account/member_list_item.h"
#include "team/select_member_dlg.h"
#include "team_admin_fixture.h"
#include "toolkit/list_box.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {
namespace {

// Checks which team members the picker offers, how ticking rows drives the OK button and the
// selection, and how the dialog copes with a failed or abandoned read. Open fills in the dialog's
// settings before showing it, and Read then waits until it is no longer busy; rows can be compared
// or clicked after that. The signed-in user matters, since the list depends on who is asking, so
// each test logs in before opening the picker.
class SelectMemberDlgTest : public test::TeamAdminFixture {
 protected:
  std::unique_ptr<TFrm_EnterpriseSelectMemberDlg> Open(const TSelectMemberDlgInfo& AInfo) {
    auto dlg = std::make_unique<TFrm_EnterpriseSelectMemberDlg>();
    dlg->InitDlgInfo(AInfo);
    dlg->show();
    return dlg;
  }
  // A failed read ends the busy state too, so true means finished and not successful.
  static bool Read(const TFrm_EnterpriseSelectMemberDlg& ADlg) {
    return test::WaitUntil([&] { return !ADlg.IsBusy(); });
  }
  static QStringList Rows(const TFrm_EnterpriseSelectMemberDlg& ADlg) {
    QStringList rows;
    for (int i = 0; i < ADlg.Lst_Members->count(); ++i)
      rows << static_cast<TMemberListBoxItem*>(ADlg.Lst_Members->item(i))->MemberInfo().FEmail;
    return rows;
  }
  static void ClickRow(TFrm_EnterpriseSelectMemberDlg& ADlg, int ARow) {
    QListWidget* list = ADlg.Lst_Members;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(ARow)).center());
  }
};

TEST_F(SelectMemberDlgTest, ListsTheTeamWithoutContributorsAndWithTheUserOnlyWhenAsked) {
  LogInAs(1);
  struct Case {
    bool containSelf;
    QList<int> added;
    QStringList rows;
  };
  // The user is ann, number 1. Adding 3 and 4 takes bob and cy off the list; leaving out the user
  // and adding 2 takes off ann and ada.
  const QList<Case> cases{
      {true, {}, {"ann@t.example", "ada@t.example", "bob@t.example", "cy@t.example"}},
      {false, {}, {"ada@t.example", "bob@t.example", "cy@t.example"}},
      {true, {3, 4}, {"ann@t.example", "ada@t.example"}},
      {false, {2}, {"bob@t.example", "cy@t.example"}},
  };
  for (const Case& c : cases) {
    TSelectMemberDlgInfo info{QStringLiteral("Pick"), QStringLiteral("Take"), QStringLiteral("Leave"), c.containSelf,
                              {}};
    for (int id : c.added) info.FAddMembers << Person(id);
    auto dlg = Open(info);
    // Checked straight after show(), before the reply can be handled: OK must stay disabled while
    // the list is being read.
    EXPECT_TRUE(dlg->IsBusy());
    EXPECT_FALSE(dlg->Btn_OK->isEnabled());
    ASSERT_TRUE(Read(*dlg));
    EXPECT_EQ(Rows(*dlg), c.rows) << c.containSelf << c.added.size();
    EXPECT_EQ(dlg->Title(), QStringLiteral("Pick"));
    EXPECT_EQ(dlg->Btn_OK->text(), QStringLiteral("Take"));
    EXPECT_EQ(dlg->Btn_Cancel->text(), QStringLiteral("Leave"));
    EXPECT_TRUE(dlg->Lab_Hint->isHidden());
  }
}

TEST_F(SelectMemberDlgTest, TicksEnableOkAndTheSelectionRunsFromTheLastRow) {
  LogInAs(3);  // a member: the read makes the user's own team role "member"
  // The role is set wrong on purpose, so that the check for erMember below passes only if the read
  // has replaced it.
  account::GetUserManager().CurrentUser()->EnterpriseInfo().FRole = TEnterpriseRole::erOwner;
  auto dlg = Open({QStringLiteral("Pick"), QStringLiteral("OK"), QStringLiteral("Cancel"), false, {}});
  ASSERT_TRUE(Read(*dlg));
  EXPECT_EQ(account::GetUserManager().CurrentUser()->EnterpriseInfo().FRole, TEnterpriseRole::erMember);
  ASSERT_EQ(Rows(*dlg), (QStringList{"ann@t.example", "ada@t.example", "cy@t.example"}));

  ClickRow(*dlg, 0);
  ClickRow(*dlg, 2);
  EXPECT_TRUE(dlg->Btn_OK->isEnabled());
  // Rows 0 and 2 are ticked, and the result starts with cy from row 2, then ann from row 0.
  EXPECT_EQ(Emails(dlg->GetSelectMembers()), (QStringList{"cy@t.example", "ann@t.example"}));
  // A second click on a ticked row takes the tick away; OK stays enabled until the last tick is
  // gone.
  ClickRow(*dlg, 2);
  EXPECT_EQ(Emails(dlg->GetSelectMembers()), QStringList{"ann@t.example"});
  ClickRow(*dlg, 0);
  EXPECT_FALSE(dlg->Btn_OK->isEnabled());
  EXPECT_TRUE(dlg->GetSelectMembers().isEmpty());

  ClickRow(*dlg, 1);
  QTest::mouseClick(dlg->Btn_OK, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), modal::mrOk);
  // The selection can still be read after OK has closed the dialog, which is when a caller needs
  // it.
  EXPECT_EQ(Emails(dlg->GetSelectMembers()), QStringList{"ada@t.example"});
}

TEST_F(SelectMemberDlgTest, AFailedReadShowsTheServiceTextAndCancelStillCloses) {
  LogInAs(1);
  // A reply with a code other than 0 counts as a failure, and its message is what the hint must
  // show.
  server.SetResponder(QStringLiteral("/v6/team/members"),
                      [](const test::StandInRequest&) { return test::StandInReply::Json(9, "The team is closed."); });
  auto dlg = Open({QStringLiteral("Pick"), QStringLiteral("OK"), QStringLiteral("Cancel"), true, {}});
  ASSERT_TRUE(Read(*dlg));
  EXPECT_FALSE(dlg->Lab_Hint->isHidden());
  EXPECT_EQ(dlg->Lab_Hint->text(), QStringLiteral("The team is closed."));
  EXPECT_EQ(dlg->Lst_Members->count(), 0);
  EXPECT_FALSE(dlg->Btn_OK->isEnabled());
  QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
  EXPECT_EQ(dlg->result(), modal::mrCancel);
}

TEST_F(SelectMemberDlgTest, APickerClosedWhileReadingIsCalledBackByNothing) {
  LogInAs(1);
  server.admin.hold << QStringLiteral("/team/members");
  auto dlg = Open({QStringLiteral("Pick"), QStringLiteral("OK"), QStringLiteral("Cancel"), true, {}});
  ASSERT_TRUE(server.WaitForRequests(1));
  // Waits until the reply is really being held, so that the dialog is destroyed in the middle of
  // its read.
  ASSERT_TRUE(test::WaitUntil([&] { return server.PendingReplies() == 1; }));
  dlg.reset();
  server.ReleaseHeldReplies();
  // The released reply must run its course without touching the deleted dialog, and the network
  // group must end up empty.
  EXPECT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  EXPECT_EQ(server.PendingReplies(), 0);
}

}  // namespace
}  // namespace tavlo
