// The project members dialog, its latest-added picker and the name dialog
// against the team stand-in.

#include <gtest/gtest.h>

#include "elision_ink.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "account/dialog_steps.h"
#include "document/fesk_document.h"
#include "document/project_manager_fixture.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/drawn_text.h"
#include "support/fake_user_manager.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"
#include "team/contributors_dialog.h"
#include "team/contributors_name.h"
#include "team/team_manager.h"
#include "team/team_records.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/speed_button.h"

namespace tavlo {
namespace {

using test::ModalSteps;
using C = TFrm_EnterpriseContributorsDlg;

// Gives one string per row, so a single comparison covers the texts, their order and the creator
// tag; a row whose role tag is visible becomes for example "Ann [creator]".
QStringList Shown(const QList<TMemberItem*>& ARows) {
  QStringList shown;
  for (TMemberItem* row : ARows) shown << row->ShownText() + (row->RoleTagVisible() ? QStringLiteral(" [creator]") : QString());
  return shown;
}

// Each toast found overwrites the text, so the last one listed wins. Without a toast the result is
// empty, which the picker test reads as "nothing reported yet".
QString ToastText(QWidget* AOn) {
  QString text;
  for (TToast* toast : AOn->findChildren<TToast*>()) text = toast->Label()->text();
  return text;
}

class ContributorsDialogTest : public test::ProjectManagerFixture {
 protected:
  void SetUp() override {
    ProjectManagerFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok-ann"));
    users.LogIn(QStringLiteral("ann@t.example"));
    TTeamManager::ResetInstance();
    main.resize(1000, 700);
    main.show();
    SetMainForm(&main);
    server.AddUser(QStringLiteral("tok-ann"), {11, QStringLiteral("Ann"), QStringLiteral("ann@t.example"), 1,
                                               QStringLiteral("member")});
    // Bo's name is two blanks, not empty: the tests expect his row to show the e-mail address
    // instead.
    server.AddUser(QStringLiteral("tok-bo"), {22, QStringLiteral("  "), QStringLiteral("bo@t.example"), 1,
                                              QStringLiteral("member")});
    for (int i = 0; i < 3; ++i)
      server.AddUser(QStringLiteral("tok-%1").arg(i), {30 + i, QStringLiteral("P%1").arg(i),
                                                       QStringLiteral("p%1@t.example").arg(i), 1, QStringLiteral("member")});
    test::TeamAdminProject shop;
    shop.title = QStringLiteral("Shop");
    server.admin.AddProject(QStringLiteral("s1"), 11, shop);
    // Bo is in the project and also among Ann's contacts below, so the picker has one contact to
    // leave out: its test expects only P0, P1 and P2.
    server.admin.AddContributor(QStringLiteral("s1"), QStringLiteral("bo@t.example"));
    // Ann added the three people to other projects lately; p0 is already here.
    server.projectCalls.contacts[QStringLiteral("ann@t.example")] = {
        QStringLiteral("p0@t.example"), QStringLiteral("p1@t.example"), QStringLiteral("p2@t.example"),
        QStringLiteral("bo@t.example")};
    // The local record carries the id under which the service knows the project; a different id
    // would ask for another project's members.
    project.FID = QStringLiteral("s1");
    project.FTitle = QStringLiteral("Shop");
    project.SetIsMine(true);
  }
  void TearDown() override {
    // Calls still under way finish before the token, settings and URLs they may use are put back.
    // The result is not checked, so a timeout here does not fail the test.
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    // The main form is a member of this fixture, so the global pointer to it is cleared before the
    // widget is destroyed.
    SetMainForm(nullptr);
    TTeamManager::ResetInstance();
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // The condition given with the steps on the members dialog: it holds once there is a row, so
  // that a step does not judge a list still waiting for its reply.
  static bool Read(C* d) { return !d->Rows().isEmpty(); }
  // Finds the row by its shown text, so Bo is selected by his address as long as he has no name.
  // Without a match the current row stays as it was; with equal texts the last one ends up
  // selected.
  static void Select(C* d, const QString& AText) {
    for (int i = 0; i < d->Rows().size(); ++i)
      if (d->Rows()[i]->ShownText() == AText) d->Lst_Members->setCurrentRow(i);
  }
  // The steps have to be registered before this call: the tests check Done() right after it, so
  // the dialog must open, be worked and close within it. AManager may be null where no open
  // document is involved.
  void Show(TProjectManager* AManager) { TTeamManager::Instance().EnterpriseContributors(&main, project, true, AManager); }

  test::TeamServiceStandIn server;
  test::FakeUserManager users;
  QWidget main;
  TProjectInfo project;
};

TEST_F(ContributorsDialogTest, TheOwnerSeesEveryoneCanNeitherRemoveNorRenameHimselfAndTheOpenProjectTakesTheList) {
  auto manager = NewManager();
  // A real document is opened, so that the end of the test can check the member list arriving
  // there too.
  ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, WebParams()));
  ModalSteps steps;
  QStringList shown;
  QString title, count;
  // Each flag starts as the opposite of what is expected, so a step that never runs cannot pass.
  bool ownRemovable = true, otherRemovable = false, inputShown = false;
  steps.On<C>(
      [&](C* d) {
        title = d->Title();
        shown = Shown(d->Rows());
        count = d->Txt_ProjectInfo->text();
        inputShown = d->Lay_Input->isVisibleTo(d) && d->Lay_Action->isVisibleTo(d);
        Select(d, QStringLiteral("Ann"));
        // Either button being enabled makes this true, so the later EXPECT_FALSE proves both are
        // disabled for Ann. For Bo the two are joined with && instead, which proves both enabled.
        ownRemovable = d->Btn_Remove->isEnabled() || d->Btn_Edit->isEnabled();
        Select(d, QStringLiteral("bo@t.example"));
        otherRemovable = d->Btn_Remove->isEnabled() && d->Btn_Edit->isEnabled();
        d->Btn_Close->click();
      },
      Read);
  Show(manager.get());
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(title, "Project member-Shop");
  EXPECT_EQ(shown, QStringList({"Ann [creator]", "bo@t.example"}));
  EXPECT_EQ(count, "2 member(s) in total.");
  EXPECT_TRUE(inputShown);
  EXPECT_FALSE(ownRemovable);
  EXPECT_TRUE(otherRemovable);
  // Read from the document, not the dialog. The roles are those within the project, owner and
  // contributor, although both users were added to the team as "member".
  QStringList members;
  for (const TEnterpriseMemberInfo& m : manager->GetDocument()->EnterpriseParams().MemberList)
    members << m.FEmail + QLatin1Char(' ') + m.FRole;
  EXPECT_EQ(members, QStringList({"ann@t.example owner", "bo@t.example contributor"}));
}

// A long project title: the title ends in an ellipsis left of the close box,
// and the prompt inside the e-mail edit stays within the edit.
TEST_F(ContributorsDialogTest, ALongTitleEndsInAnEllipsisLeftOfTheCloseBoxAndThePromptStaysInItsEdit) {
  project.FTitle = QStringLiteral("Mobile phone shop redesign for the spring campaign with every checkout page");
  ModalSteps steps;
  QRect titleInk, closeBox, promptInk;
  bool titleDots = false, promptDots = false, promptWider = false;
  int editWidth = 0;
  QString fullTitle;
  steps.On<C>(
      [&](C* d) {
        // The window must be exposed and its pending events handled before measuring; otherwise
        // the grabs could show labels that are not yet laid out or shortened.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        test::DrainPostedEvents();
        // The title's ink and the close box are both mapped into the title bar, so their edges can
        // be compared directly.
        QWidget* bar = d->LabTitle()->parentWidget();
        titleInk = test::LabelInkIn(d->LabTitle(), bar);
        closeBox = QRect(d->BtnCloseWin()->mapTo(bar, QPoint(0, 0)), d->BtnCloseWin()->size());
        titleDots = test::InkEndsInEllipsis(d->LabTitle());
        fullTitle = d->Title();
        promptInk = test::LabelInkIn(d->Lab_Prompt, d->Edt_UserEmail);
        editWidth = d->Edt_UserEmail->width();
        // Whether the whole prompt fits depends on the font. With an advance of 190 from x 8 in an
        // edit 180 wide, 198 > 180 and dots are required below; a prompt that fits needs none.
        promptWider = d->Lab_Prompt->fontMetrics().horizontalAdvance(d->Lab_Prompt->text()) + d->Lab_Prompt->x() >
                      editWidth;
        promptDots = test::InkEndsInEllipsis(d->Lab_Prompt);
        d->Btn_Close->click();
      },
      Read);
  Show(nullptr);
  ASSERT_TRUE(steps.Done());
  // Only the drawing is shortened: Title() still returns the full text.
  EXPECT_EQ(fullTitle, QStringLiteral("Project member-") + project.FTitle);
  // An empty rectangle ends at -1 and would pass the comparison below with nothing drawn, hence
  // this check first.
  ASSERT_FALSE(titleInk.isEmpty());
  EXPECT_LT(titleInk.right(), closeBox.left()) << "the title runs under the close box";
  EXPECT_TRUE(titleDots) << "the title is cut without an ellipsis";
  ASSERT_FALSE(promptInk.isEmpty());
  EXPECT_LT(promptInk.right(), editWidth) << "the prompt runs past its edit";
  if (promptWider) {
    EXPECT_TRUE(promptDots) << "the prompt is cut without an ellipsis";
  }
}

TEST_F(ContributorsDialogTest, AMemberWhoIsNotTheOwnerSeesNoControls) {
  // Only the local flag changes; on the service Ann still owns s1. So it is this flag that decides
  // whether the controls show.
  project.SetIsMine(false);
  ModalSteps steps;
  bool controls = true;
  steps.On<C>(
      [&](C* d) {
        controls = d->Lay_Input->isVisibleTo(d) || d->Lay_Action->isVisibleTo(d);
        QTest::keyClick(d, Qt::Key_Escape);
      },
      Read);
  Show(nullptr);
  ASSERT_TRUE(steps.Done());
  EXPECT_FALSE(controls);
}

TEST_F(ContributorsDialogTest, AddingByEmailChecksTheAddressAndRemovingUpdatesTheCount) {
  ModalSteps steps;
  QString badToast;
  QStringList afterAdd, afterRemove;
  QString countAfterRemove;
  steps.On<C>(
      [&](C* d) {
        d->Edt_UserEmail->setText(QStringLiteral("not an address"));
        d->Btn_Add->click();
        // Read straight after the click without waiting: the address is checked locally, and the
        // zero requests counted next confirm that nothing was sent.
        badToast = ToastText(d);
        const int sentBefore = static_cast<int>(server.RequestsTo(QStringLiteral("/v6/coprojectsync/addcontributor")).size());
        EXPECT_EQ(sentBefore, 0);
        d->Edt_UserEmail->setText(QStringLiteral("p1@t.example"));
        // Return in the edit has to add just as the button does. The new row appears only after
        // the service's answer, so the wait is for the count to go from 2 to 3.
        QTest::keyClick(d->Edt_UserEmail, Qt::Key_Return);
        ASSERT_TRUE(test::WaitUntil([d] { return d->Rows().size() == 3; }));
        afterAdd = Shown(d->Rows());
        Select(d, QStringLiteral("bo@t.example"));
        d->Btn_Remove->click();
        ASSERT_TRUE(test::WaitUntil([d] { return d->Rows().size() == 2; }));
        afterRemove = Shown(d->Rows());
        countAfterRemove = d->Txt_ProjectInfo->text();
        d->Btn_Close->click();
      },
      Read);
  Show(nullptr);
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(badToast, "Please enter a correct email account.");
  EXPECT_EQ(afterAdd, QStringList({"Ann [creator]", "bo@t.example", "P1"}));
  EXPECT_EQ(afterRemove, QStringList({"Ann [creator]", "P1"}));
  EXPECT_EQ(countAfterRemove, "2 member(s) in total.");
  EXPECT_EQ(server.projects[QStringLiteral("s1")].share.contributors,
            QStringList({"ann@t.example", "p1@t.example"}));
}

TEST_F(ContributorsDialogTest, ThePickerInvitesTheTickedAndStaysOpenWithARefusedOne) {
  // p2 goes away before the invitation: the service refuses that one.
  ModalSteps steps;
  QStringList offered, left;
  bool addEnabledBeforeTick = true;
  QStringList after;
  // Starts with a text that no success leaves behind, since the expected value is empty.
  QString boxes = QStringLiteral("<not shown>");
  steps.On<C>(
      [&](C* d) {
        boxes = test::MissingGlyphs(d->Btn_RecentAdd->font(), d->Btn_RecentAdd->text());
        // The picker opens and closes within this click, driven by the second step below, so the
        // next line already sees the list as the picker left it.
        d->Btn_RecentAdd->click();
        after = Shown(d->Rows());
        d->Btn_Close->click();
      },
      Read);
  steps.On<TFrm_EnterpriseAddContributorDlg>(
      [&](TFrm_EnterpriseAddContributorDlg* p) {
        offered = Shown(p->Rows());
        addEnabledBeforeTick = p->Btn_Add->isEnabled();
        for (int i = 0; i < p->Lst_Members->count(); ++i) {
          QListWidgetItem* item = p->Lst_Members->item(i);
          QTest::mouseClick(p->Lst_Members->viewport(), Qt::LeftButton, {},
                            p->Lst_Members->visualItemRect(item).center());
        }
        // The picker has already offered p2 when the address changes on the service, so the
        // invitation names someone it no longer knows.
        for (auto it = server.users.begin(); it != server.users.end(); ++it)
          if (it.value().email == QLatin1String("p2@t.example")) it.value().email = QStringLiteral("gone@t.example");
        p->Btn_Add->click();
        // Waits for both effects of a partly refused invitation: the two accepted people leave the
        // list, 3 rows becoming 1, and a toast reports the refusal.
        ASSERT_TRUE(test::WaitUntil([p] { return p->Rows().size() == 1 && !ToastText(p).isEmpty(); }));
        left = Shown(p->Rows());
        p->Btn_Cancel->click();
      },
      [](TFrm_EnterpriseAddContributorDlg* p) { return !p->Rows().isEmpty(); });
  Show(nullptr);
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(boxes, QString()) << "the picker's button draws its symbol";
  EXPECT_EQ(offered, QStringList({"P0", "P1", "P2"}));
  EXPECT_FALSE(addEnabledBeforeTick);
  EXPECT_EQ(left, QStringList{"P2"});
  // The comparison includes order: p1 stands before p0 here, although the picker lists P0 first.
  EXPECT_EQ(server.projects[QStringLiteral("s1")].share.contributors,
            QStringList({"ann@t.example", "bo@t.example", "p1@t.example", "p0@t.example"}));
  // Closed without OK: the list was not read again.
  EXPECT_EQ(after, QStringList({"Ann [creator]", "bo@t.example"}));
}

TEST_F(ContributorsDialogTest, ANameCannotBeBlankAndAGivenNameIsShown) {
  ModalSteps steps;
  bool okWithBlanks = true;
  QStringList after;
  steps.On<C>(
      [&](C* d) {
        Select(d, QStringLiteral("bo@t.example"));
        d->Btn_Edit->click();
        after = Shown(d->Rows());
        d->Btn_Close->click();
      },
      Read);
  steps.On<TFormSetContributorName>([&](TFormSetContributorName* n) {
    n->Edt_NickName->setText(QStringLiteral("   "));
    okWithBlanks = n->Btn_Ok->isEnabled();
    // The blanks around the name must be gone both in the row and on the service, where "Bobby" is
    // expected.
    n->Edt_NickName->setText(QStringLiteral("  Bobby "));
    QTest::keyClick(n->Edt_NickName, Qt::Key_Return);
  });
  Show(nullptr);
  ASSERT_TRUE(steps.Done());
  EXPECT_FALSE(okWithBlanks);
  EXPECT_EQ(after, QStringList({"Ann [creator]", "Bobby"}));
  // The name is kept under 11, the id of Ann who gave it, and then under Bo's address.
  EXPECT_EQ(server.admin.names[11]["bo@t.example"], "Bobby");
}

}  // namespace
}  // namespace tavlo
