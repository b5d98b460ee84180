// The contributors of a team project: the model's list operations, the
// presenter against the team stand-in with a recording view, and the dialog
// offscreen driven by clicks, typing and the picker.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "account/access_manager.h"
#include "account/member_list_item.h"
#include "support/drawn_text.h"
#include "elision_ink.h"
#include "support/fake_permission_access.h"
#include "team/member_manager_model.h"
#include "team/project_contributors_dlg.h"
#include "team/project_contributors_presenter.h"
#include "team/select_member_dlg.h"
#include "team_admin_fixture.h"
#include "toolkit/alert.h"
#include "toolkit/list_box.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {
namespace {

// Sets the owner flag and the project role together, since the code under test keeps the two in
// step.
TEnterpriseMember Contributor(int AID, bool AOwner = false) {
  TEnterpriseMember m = test::TeamAdminFixture::Person(AID);
  m.FIsProjectOwner = AOwner;
  m.FProjectRole = AOwner ? TEnterpriseProjectRole::prOwner : TEnterpriseProjectRole::prMember;
  return m;
}

QList<int> Ids(const QList<TEnterpriseMember>& AMembers) {
  QList<int> ids;
  for (const TEnterpriseMember& m : AMembers) ids << m.FID;
  return ids;
}

// Logs calls as text in the order they come. "done" stands for AfterAddMember, which arrives after
// a finished read and also after a failed addition by e-mail, so it means the end of the busy
// state rather than a success.
class ContributorsRecordingView final : public IEnterpriseProjectContributorsView {
 public:
  void RefreshMemberList(const QList<TEnterpriseMember>& AMembers) override { Log("refresh", AMembers); }
  void AddMembers(const QList<TEnterpriseMember>& AMembers) override { Log("add", AMembers); }
  void RemoveMembers(const QList<TEnterpriseMember>& AMembers) override { Log("remove", AMembers); }
  void ShowAddMember(const QList<TEnterpriseMember>&) override { calls << QStringLiteral("picker"); }
  void AfterChangeOwner() override { calls << QStringLiteral("owner"); }
  void AfterAddMember() override { calls << QStringLiteral("done"); }
  void ToastHint(const QString& AText) override { calls << QStringLiteral("toast:") + AText; }
  QStringList calls;

 private:
  void Log(const char* AWhat, const QList<TEnterpriseMember>& AMembers) {
    calls << QLatin1String(AWhat) + QLatin1Char(':') + test::TeamAdminFixture::Emails(AMembers).join(QLatin1Char(','));
  }
};

// Project p1 belongs to Ann, with Bob and Cy as contributors. The permission fake starts without
// any grants, so rights come from ownership unless a test adds some.
class ContributorsFixture : public test::TeamAdminFixture {
 protected:
  void SetUp() override {
    TeamAdminFixture::SetUp();
    test::TeamAdminProject shop;
    shop.title = QStringLiteral("Shop");
    server.admin.AddProject(QStringLiteral("p1"), 1, shop);
    server.admin.AddContributor(QStringLiteral("p1"), QStringLiteral("bob@t.example"));
    server.admin.AddContributor(QStringLiteral("p1"), QStringLiteral("cy@t.example"));
  }
  static TEnterpriseProjectInfo Shop(qint32 AOwner = 1, bool AIsMine = false) {
    TEnterpriseProjectInfo info;
    info.FServerID = QStringLiteral("p1");
    info.FTitle = QStringLiteral("Shop");
    info.FOwner = AOwner;
    info.FIsMine = AIsMine;
    return info;
  }
  QStringList StandInContributors() { return server.projects[QStringLiteral("p1")].share.contributors; }

  test::FakePermissionAccess permissions;
};

TEST(ContributorsModelTest, AddRemoveAndChangeOwnerKeepOneEntryPerMember) {
  TEnterpriseProjectContributorsModel model;
  model.RefreshMemberList({Contributor(1, true), Contributor(3), Contributor(4)});
  TEnterpriseMember newBob = Contributor(3);
  newBob.FName = QStringLiteral("Robert");
  model.AddMember({newBob, Contributor(2)});
  // A known ID is taken out and appended again with the new data instead of being changed in
  // place: from 1, 3, 4 Bob's old entry goes, then the new Bob and Ada follow, which gives 1, 4,
  // 3, 2.
  EXPECT_EQ(Ids(model.GetContributors()), (QList<int>{1, 4, 3, 2}));
  EXPECT_EQ(model.GetContributors()[2].FName, QStringLiteral("Robert"));

  // Removing an ID that is not in the list changes nothing.
  model.RemoveMember({Contributor(99)});
  EXPECT_EQ(Ids(model.GetContributors()), (QList<int>{1, 4, 3, 2}));
  model.RemoveMember({Contributor(4)});
  EXPECT_EQ(Ids(model.GetContributors()), (QList<int>{1, 3, 2}));

  // Three things have to move together: the owner flag, the project role and the owner's ID in the
  // project record. The order of the entries stays.
  model.ChangeOwner(Contributor(3));
  int owners = 0;
  for (const TEnterpriseMember& m : model.GetContributors()) {
    owners += m.FIsProjectOwner ? 1 : 0;
    EXPECT_EQ(m.FIsProjectOwner, m.FID == 3);
    EXPECT_EQ(m.FProjectRole, m.FID == 3 ? TEnterpriseProjectRole::prOwner : TEnterpriseProjectRole::prMember);
  }
  EXPECT_EQ(owners, 1);
  EXPECT_EQ(model.ProjectInfo().FOwner, 3);
  EXPECT_EQ(Ids(model.GetContributors()), (QList<int>{1, 3, 2}));
}

// First the ownership rule is tried with no rights granted, then the way through the team role,
// which needs the team ID from the read.
TEST_F(ContributorsFixture, OwnershipChecksNeedAKnownNonZeroIdAndTheReadTeamIdCounts) {
  struct Case {
    const char* userID;
    qint32 owner;
    bool isMine;
    bool owns;
  };
  // Nothing is granted to any role: only ownership passes.
  const QList<Case> cases{{"1", 1, false, true},  {"1", 2, true, true},   {"1", 2, false, false},
                          {"abc", 0, false, false}, {"0", 0, false, false}, {"", 0, false, false}};
  for (const Case& c : cases) {
    LogInAs(1);
    account::GetUserManager().CurrentUser()->SetID(QLatin1String(c.userID));
    ContributorsRecordingView view;
    TEnterpriseProjectContributorsPresenter presenter(&view);
    presenter.SetProjectInfo(Shop(c.owner, c.isMine));
    EXPECT_EQ(presenter.CheckPermission(TOperationName::soProjectMemberInvite), c.owns)
        << c.userID << " owner " << c.owner;
  }

  // An administrator of the project's team may invite once the read told the team.
  permissions.team[TEnterpriseRole::erAdmin] = {TOperationName::soProjectMemberInvite};
  LogInAs(2);
  GetAccessManager().SetUserRoleInfo(TEnterpriseRole::erAdmin);
  ContributorsRecordingView view;
  TEnterpriseProjectContributorsPresenter presenter(&view);
  presenter.SetProjectInfo(Shop());
  // The role and the grant are already in place, but the project record has no team ID yet, so the
  // team right does not count.
  EXPECT_FALSE(presenter.CheckPermission(TOperationName::soProjectMemberInvite));
  presenter.GetMemberList();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 2; }));
  EXPECT_EQ(view.calls, (QStringList{"refresh:ann@t.example,bob@t.example,cy@t.example", "done"}));
  // The read has filled in team 1, and the same question as before is now answered with yes.
  EXPECT_EQ(presenter.GetProjectInfo().FTeamID, 1);
  EXPECT_TRUE(presenter.CheckPermission(TOperationName::soProjectMemberInvite));
}

TEST_F(ContributorsFixture, PresenterChangesTheModelOnlyOnSuccessInReplyOrder) {
  LogInAs(1);
  ContributorsRecordingView view;
  TEnterpriseProjectContributorsPresenter presenter(&view);
  presenter.SetProjectInfo(Shop());
  presenter.GetMemberList();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 2; }));
  view.calls.clear();

  // Two additions answered in reverse order land in the order of the replies.
  server.admin.hold << QStringLiteral("/coprojectsync/addcontributor");
  presenter.AddMembers({Contributor(2)});
  presenter.AddMembers({Contributor(5)});
  ASSERT_TRUE(test::WaitUntil([&] { return server.PendingReplies() == 2; }));
  // Dee was asked for second but is answered first, so she is added before Ada and the list ends
  // in 5, 2.
  server.ReleaseLastHeldReply();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 2; }));
  server.ReleaseFirstHeldReply();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 4; }));
  // For each addition the toast comes before the new entry reaches the view.
  EXPECT_EQ(view.calls, (QStringList{"toast:Added successfully.", "add:dee@t.example", "toast:Added successfully.",
                                     "add:ada@t.example"}));
  EXPECT_EQ(Ids(presenter.GetContributors()), (QList<int>{1, 3, 4, 5, 2}));
  // Without this the requests of the cases below could be held back as well.
  server.admin.hold.clear();
  view.calls.clear();

  // Refusals and failures leave list and record alone.
  struct Case {
    // Each case names the path that is made to fail, the call that uses it and the toast expected.
    // The cases run on one presenter, so a change left behind by one would show in the next.
    const char* path;
    std::function<void()> call;
    QString toast;
  };
  const QList<Case> cases{
      {"/v6/coprojectsync/removecontributor", [&] { presenter.RemoveMembers({Contributor(3)}); }, "No way."},
      {"/v6/coprojectsync/updateowner", [&] { presenter.ChangeOwner(Contributor(3)); }, "No way."},
      {"/v6/coprojectsync/addcontributor", [&] { presenter.AddContributor(QStringLiteral("x@t.example")); },
       "No way."},
  };
  for (const Case& c : cases) {
    server.SetResponder(QLatin1String(c.path),
                        [](const test::StandInRequest&) { return test::StandInReply::Json(3, "No way."); });
    view.calls.clear();
    c.call();
    // An addition by e-mail reports "done" before its toast, so the wait looks at the last line
    // rather than at the number of lines.
    ASSERT_TRUE(test::WaitUntil([&] { return !view.calls.isEmpty() && view.calls.last().startsWith("toast"); }));
    EXPECT_EQ(view.calls.last(), QStringLiteral("toast:") + c.toast) << c.path;
    EXPECT_EQ(Ids(presenter.GetContributors()), (QList<int>{1, 3, 4, 5, 2})) << c.path;
    EXPECT_EQ(presenter.GetProjectInfo().FOwner, 1) << c.path;
  }
  // A failed addition by e-mail ends the busy state before the toast.
  EXPECT_EQ(view.calls, (QStringList{"done", "toast:No way."}));
}

TEST_F(ContributorsFixture, AGuestContributorAddingPastTheDialogIsRefusedAndTheListStays) {
  LogInAs(4);
  ContributorsRecordingView view;
  TEnterpriseProjectContributorsPresenter presenter(&view);
  presenter.SetProjectInfo(Shop());
  presenter.GetMemberList();
  ASSERT_TRUE(test::WaitUntil([&] { return view.calls.size() == 2; }));
  view.calls.clear();
  presenter.AddMembers({Contributor(2)});
  ASSERT_TRUE(test::WaitUntil([&] { return !view.calls.isEmpty(); }));
  EXPECT_EQ(view.calls, QStringList{"toast:You are not allowed to do this."});
  EXPECT_EQ(Ids(presenter.GetContributors()), (QList<int>{1, 3, 4}));
  EXPECT_EQ(StandInContributors(), (QStringList{"ann@t.example", "bob@t.example", "cy@t.example"}));
}

// Opens the real dialog on project p1 and works it through its rows and buttons, keeping the owner
// IDs that the dialog reports to its caller.
class ProjectContributorsDialogTest : public ContributorsFixture {
 protected:
  std::unique_ptr<TFrm_EnterpriseProjectContributors> Open(const TEnterpriseProjectInfo& AInfo) {
    auto dlg = std::make_unique<TFrm_EnterpriseProjectContributors>();
    // Set before the project info, because that call starts the read, and a reply that names
    // another owner may already trigger the callback.
    dlg->FOnChangeOwner = [this](qint32 AOwner) { owners << AOwner; };
    dlg->SetProjectInfo(AInfo);
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->show();
    EXPECT_TRUE(test::WaitUntil([&] { return !dlg->IsBusy(); }));
    return dlg;
  }
  static QStringList Rows(const TFrm_EnterpriseProjectContributors& ADlg) {
    QStringList rows;
    for (int i = 0; i < ADlg.Lst_Members->count(); ++i) {
      const auto* item = static_cast<TMemberListBoxItem*>(ADlg.Lst_Members->item(i));
      // A row with a role text gets " *" after its address, which marks the project owner in the
      // expected lists.
      rows << item->MemberInfo().FEmail + (item->Parts().Role.isEmpty() ? QString() : QStringLiteral(" *"));
    }
    return rows;
  }
  // A click ticks the row, and a second click on it takes the tick away again.
  static void ClickRow(TFrm_EnterpriseProjectContributors& ADlg, int ARow) {
    QListWidget* list = ADlg.Lst_Members;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(ARow)).center());
  }
  QList<qint32> owners;
};

TEST_F(ProjectContributorsDialogTest, TicksDecideWhichActionsAreEnabled) {
  LogInAs(1);
  auto dlg = Open(Shop());
  ASSERT_EQ(Rows(*dlg), (QStringList{"ann@t.example *", "bob@t.example", "cy@t.example"}));
  EXPECT_EQ(dlg->Txt_ProjectInfo->text(), QStringLiteral("Shop, 3 member(s) in total."));
  EXPECT_FALSE(dlg->Lay_Input->isHidden());
  EXPECT_FALSE(dlg->Lay_Action->isHidden());
  struct Case {
    QList<int> rows;
    bool remove;
    bool transfer;
  };
  // Removal needs at least one tick and no tick on the owner in row 0. A transfer needs exactly
  // one tick, also not on the owner, so ticking rows 1 and 2 allows removal alone.
  const QList<Case> cases{{{}, false, false}, {{1}, true, true}, {{1, 2}, true, false}, {{0}, false, false},
                          {{0, 1}, false, false}};
  for (const Case& c : cases) {
    for (int row : c.rows) ClickRow(*dlg, row);
    EXPECT_EQ(dlg->Btn_Remove->isEnabled(), c.remove) << c.rows.size();
    EXPECT_EQ(dlg->Btn_ChangeOwner->isEnabled(), c.transfer) << c.rows.size();
    // Clicking the same rows again clears the ticks, so the next case starts from none.
    for (int row : c.rows) ClickRow(*dlg, row);
  }
}

// A long project title gives way before the action buttons: nothing of it is
// drawn under "Delete", and the buttons stay whole inside the dialog.
TEST_F(ProjectContributorsDialogTest, ALongTitleStopsShortOfTheActionButtons) {
  LogInAs(1);
  TEnterpriseProjectInfo info = Shop();
  info.FTitle = QStringLiteral("Mobile phone shop redesign for the spring campaign with every checkout page");
  auto dlg = Open(info);
  // The test measures what is drawn, so the window has to be exposed and laid out first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  ASSERT_FALSE(dlg->Lay_Action->isHidden());
  test::DrainPostedEvents();
  const QRect ink = test::LabelInkIn(dlg->Txt_ProjectInfo, dlg.get());
  // Both buttons are mapped into the dialog's coordinates, the same ones the label's ink is
  // measured in, so that the edges can be compared.
  const QRect remove(dlg->Btn_Remove->mapTo(dlg.get(), QPoint(0, 0)), dlg->Btn_Remove->size());
  const QRect change(dlg->Btn_ChangeOwner->mapTo(dlg.get(), QPoint(0, 0)), dlg->Btn_ChangeOwner->size());
  // An empty rectangle has its right edge left of the button and would pass the next check without
  // any text drawn.
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_LT(ink.right(), remove.left()) << "the title runs under Delete";
  // What shows is the line with its title shortened in the middle, the count
  // whole at its end, not a line cut off mid-letter.
  QLabel* line = dlg->Txt_ProjectInfo;
  const QString full = QStringLiteral("%1, 3 member(s) in total.").arg(info.FTitle);
  // The label keeps the whole line as its text; shortening it is a matter of drawing alone.
  ASSERT_EQ(line->text(), full);
  // Works out the expected line from the label's real width, so the check does not depend on one
  // font. Cutting in the middle keeps the count at the end readable.
  const QString shortened = line->fontMetrics().elidedText(full, Qt::ElideMiddle, line->contentsRect().width());
  ASSERT_NE(shortened, full) << "the case needs a line wider than its room";
  EXPECT_TRUE(shortened.endsWith(QStringLiteral("in total.")));
  EXPECT_TRUE(test::DrawnAs(line, shortened)) << "the line is not drawn shortened";
  EXPECT_TRUE(dlg->rect().contains(remove) && dlg->rect().contains(change));
  EXPECT_GE(remove.width(), dlg->Btn_Remove->sizeHint().width()) << "Delete is squeezed";
}

// Bob contributes but neither owns the project nor has a granted right. The input and the actions
// are hidden, and clicking a row must not tick it either.
TEST_F(ProjectContributorsDialogTest, ANonOwnerWithoutRightsGetsNoInputAndNoTicks) {
  LogInAs(3);
  auto dlg = Open(Shop());
  EXPECT_TRUE(dlg->Lay_Input->isHidden());
  EXPECT_TRUE(dlg->Lay_Action->isHidden());
  ClickRow(*dlg, 1);
  EXPECT_TRUE(GetSelectedMembers(*dlg->Lst_Members).isEmpty());
}

TEST_F(ProjectContributorsDialogTest, AnEmailIsTrimmedAndCheckedBeforeItIsSent) {
  LogInAs(1);
  auto dlg = Open(Shop());
  // Clears toasts from the opening, since the comparisons below expect exactly one.
  test::TakeToasts();
  // 39 letters and the 12 characters after them make 51.
  const QString longAddress = QString(39, QLatin1Char('a')) + QStringLiteral("@t.example.o");  // 51 characters
  ASSERT_EQ(longAddress.size(), 51);
  for (const QString& bad : {longAddress, QStringLiteral("not an address")}) {
    dlg->Edt_UserEmail->setText(bad);
    QTest::mouseClick(dlg->Btn_Add, Qt::LeftButton);
    EXPECT_EQ(test::TakeToasts(), QStringList{"Please enter a correct email account."});
  }
  // Both addresses were turned down in the dialog, before any request went out.
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/coprojectsync/addcontributor")).isEmpty());

  dlg->Edt_UserEmail->clear();
  EXPECT_FALSE(dlg->Lab_Prompt->isHidden());
  QTest::keyClicks(dlg->Edt_UserEmail, QStringLiteral("  ada@t.example "));
  EXPECT_TRUE(dlg->Lab_Prompt->isHidden());
  QTest::keyClick(dlg->Edt_UserEmail, Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return dlg->Lst_Members->count() == 4 && !dlg->IsBusy(); }));
  EXPECT_EQ(StandInContributors().last(), QStringLiteral("ada@t.example"));
  EXPECT_EQ(dlg->Txt_ProjectInfo->text(), QStringLiteral("Shop, 4 member(s) in total."));
  // The field is emptied after a success, ready for the next address.
  EXPECT_TRUE(dlg->Edt_UserEmail->text().isEmpty());
}

TEST_F(ProjectContributorsDialogTest, RemovingTwoDeletesBothRowsAndCountsAgain) {
  LogInAs(1);
  auto dlg = Open(Shop());
  ClickRow(*dlg, 1);
  ClickRow(*dlg, 2);
  QTest::mouseClick(dlg->Btn_Remove, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsBusy(); }));
  EXPECT_EQ(Rows(*dlg), QStringList{"ann@t.example *"});
  EXPECT_EQ(dlg->Txt_ProjectInfo->text(), QStringLiteral("Shop, 1 member(s) in total."));
  EXPECT_EQ(StandInContributors(), QStringList{"ann@t.example"});
  // The ticked rows are gone with their ticks, so the button has to be disabled again by itself.
  EXPECT_FALSE(dlg->Btn_Remove->isEnabled());
}

TEST_F(ProjectContributorsDialogTest, TransferGoesToTheTickedRowAfterAYesNamingIt) {
  LogInAs(1);
  auto dlg = Open(Shop());
  ClickRow(*dlg, 1);                         // Bob ticked
  dlg->Lst_Members->setCurrentRow(2);        // Cy selected
  QString asked;
  // Answers No first and Yes second with the same tick in place, so the tick has to survive the
  // refusal.
  for (int answer : {modal::mrNo, modal::mrYes}) {
    // Must exist before the click, so that it is ready to answer the question the click opens.
    test::NextOtherDialog reply(dlg.get(), [&](QDialog* ADialog) {
      for (QLabel* label : ADialog->findChildren<QLabel*>()) asked += label->text();
      ADialog->done(answer);
    });
    QTest::mouseClick(dlg->Btn_ChangeOwner, Qt::LeftButton);
    ASSERT_TRUE(reply.Answered());
    EXPECT_TRUE(asked.contains(QStringLiteral("Transfer this project to Bob?"))) << asked.toStdString();
    if (answer == modal::mrNo) {
      EXPECT_FALSE(dlg->IsBusy());
      // After a No the dialog is not busy and no request has been sent.
      EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/coprojectsync/updateowner")).isEmpty());
    }
  }
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsBusy(); }));
  EXPECT_EQ(server.projects[QStringLiteral("p1")].owner, 3);
  // The owner's mark moves from Ann to Bob while the rows keep their order.
  EXPECT_EQ(Rows(*dlg), (QStringList{"ann@t.example", "bob@t.example *", "cy@t.example"}));
  // Told once, with the new owner's ID. The project then no longer counts as the user's own.
  EXPECT_EQ(owners, QList<qint32>{3});
  EXPECT_FALSE(dlg->Presenter().GetProjectInfo().FIsMine);
}

TEST_F(ProjectContributorsDialogTest, ThePickerOffersTheTeamWithoutContributorsAndAddsThePicked) {
  LogInAs(1);
  auto dlg = Open(Shop());
  QStringList offered;
  test::NextOtherDialog pick(dlg.get(), [&](QDialog* ADialog) {
    auto* picker = qobject_cast<TFrm_EnterpriseSelectMemberDlg*>(ADialog);
    // A fatal assertion here leaves the lambda, not the test; the check for an answer after the
    // click is made outside.
    ASSERT_NE(picker, nullptr);
    // The picker does its own read, so its list is complete just when it is no longer busy.
    ASSERT_TRUE(test::WaitUntil([&] { return !picker->IsBusy(); }));
    EXPECT_EQ(picker->Title(), QStringLiteral("Add members"));
    for (int i = 0; i < picker->Lst_Members->count(); ++i)
      offered << static_cast<TMemberListBoxItem*>(picker->Lst_Members->item(i))->MemberInfo().FEmail;
    QListWidget* list = picker->Lst_Members;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(picker->Btn_OK, Qt::LeftButton);
  });
  EXPECT_EQ(test::MissingGlyphs(dlg->Btn_RecentAdd->font(), dlg->Btn_RecentAdd->text()), QString())
      << "the picker's button draws its symbol";
  QTest::mouseClick(dlg->Btn_RecentAdd, Qt::LeftButton);
  ASSERT_TRUE(pick.Answered());
  // The team is Ann, Ada, Bob and Cy. Three of them already contribute, which leaves Ada.
  EXPECT_EQ(offered, QStringList{"ada@t.example"});
  ASSERT_TRUE(test::WaitUntil([&] { return !dlg->IsBusy(); }));
  EXPECT_EQ(Rows(*dlg).last(), QStringLiteral("ada@t.example"));
  EXPECT_EQ(dlg->Txt_ProjectInfo->text(), QStringLiteral("Shop, 4 member(s) in total."));
  EXPECT_TRUE(test::TakeToasts().contains(QStringLiteral("Added successfully.")));
  // The picker must not remain as a child of the dialog after it has been closed.
  EXPECT_TRUE(dlg->findChildren<TFrm_EnterpriseSelectMemberDlg*>().isEmpty());
}

TEST_F(ProjectContributorsDialogTest, ADialogClosedWhileReadingIsCalledBackByNothing) {
  LogInAs(1);
  server.admin.hold << QStringLiteral("/coprojectsync/contributors");
  auto dlg = std::make_unique<TFrm_EnterpriseProjectContributors>();
  int called = 0;
  dlg->FOnChangeOwner = [&called](qint32) { ++called; };
  dlg->SetProjectInfo(Shop(2));  // the reply names another owner: a callback, if it came
  ASSERT_TRUE(test::WaitUntil([&] { return server.PendingReplies() == 1; }));
  dlg.reset();
  server.ReleaseHeldReplies();
  // Waits for the network services to finish first; checking the counter earlier could miss a late
  // callback.
  EXPECT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace tavlo
