/*
 * Drives page locking in the project tree through the real main window. Mouse clicks and menu
 * entries go in; the requests recorded by a fake team service, the lock states of the items, the
 * hints and the toasts are checked. Open has to run first in a test, since it sets the window and
 * tree pointers that the other helpers use. The service answers through the event loop, so tests
 * wait for the state they expect, or let due answers run before checking that nothing more was
 * sent. Starting locks are written straight into the document's nodes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "app/main_form.h"
#include "app/panels/project_tree.h"
#include "document/fesk_document.h"
#include "main_window_project_fixture.h"
#include "support/drawn_text.h"
#include "support/fake_document_user.h"
#include "support/fake_team_services.h"
#include "support/test_environment.h"
#include "toolkit/hint_manager.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// SetUp logs in the first user, so locks under that ID count as one's own. The second stands for
// somebody else, whom Held names Ann. A holder ID of 0 means that nobody has the lock.
constexpr int kLocksMe = 7;
constexpr int kLocksOther = 8;

// Toasts are searched among all widgets of the application, hidden ones included. The texts serve
// the failure messages and the check that no toast came up.
QStringList LocksToastTexts() {
  QStringList texts;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
  return texts;
}

// The text must match exactly. Null means there is no such toast yet, so callers can use the
// result as a wait condition.
TToast* LocksToast(const QString& text) {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* toast = qobject_cast<TToast*>(widget); toast != nullptr && toast->Label()->text() == text) return toast;
  return nullptr;
}

// Removes what earlier cases or tests left, so that a wait for a text cannot be met by an old
// toast.
void DropLocksToasts() {
  // Collected first: a toast takes its children along.
  QList<QPointer<TToast>> toasts;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* toast = qobject_cast<TToast*>(widget)) toasts << toast;
  // A QPointer becomes null when its toast has already gone with a parent, and deleting null does
  // nothing, so no toast is deleted twice.
  for (const QPointer<TToast>& toast : toasts) delete toast.data();
}

// The real window over a team project with a sync ID: the tree holds F (P1 with
// C1, P2 with C2), then P3; the logged-in user is 7, a member.
class ProjectTreeLocksWindowTest : public MainWindowProjectFixture {
 protected:
  // The fake answers through zero-delay timers, one step of a chain per pass
  // of the event loop: enough passes run every answer already due, however
  // loaded the machine is.
  static void RunDueAnswers() {
    // Meant for checks that nothing further is sent, where there is no condition to wait for.
    for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    // The current texts are copied, changed and installed as a whole, so the other messages stay
    // as they were.
    TFeskMessageStrs strs = MessageStrs();
    using M = TFeskMessageID;
    strs[M::msgEnterpriseProjectTreeCannotLockByLockHint] =
        QStringLiteral("Unable to get the editing permission for this page is being edited by others.");
    strs[M::msgEnterpriseProjectTreeCannotLockByNewVersionHint] =
        QStringLiteral("A new version is detected. Please sync the project before editing.");
    strs[M::msgEnterpriseProjectTreeCannotLockBySyncHint] =
        QStringLiteral("Please sync the project before any operation.");
    strs[M::msgEnterpriseProjectTreeCannotLockGroupByChildLockHint] =
        QStringLiteral("This folder is temporarily not editable for a child folder/page is being edited.");
    strs[M::msgEnterpriseProjectTreeCannotLockPageByChildLockHint] =
        QStringLiteral("This page is temporarily not editable for a child folder/page is being edited.");
    strs[M::msgEnterpriseProjectTreeClickToUnLock] = QStringLiteral("Click to end editing");
    // The holder's name replaces %s, and the line break makes this a hint of two lines.
    strs[M::msgEnterpriseProjectTreeClickToLockByLocked] =
        QStringLiteral("%s is editing this page.\nClick to get the editing permission.");
    InstallMessageStrs(strs);
    user.LogIn(QString::number(kLocksMe), QStringLiteral("me"));
    users.LogIn(QStringLiteral("me@example.com"));
    users.userID = QString::number(kLocksMe);
    // With role 2 a click on a lock icon asks for the lock; the guest test changes the role to 3.
    users.teamRole = 2;
  }
  void TearDown() override {
    DropLocksToasts();
    MainWindowProjectFixture::TearDown();
  }

  // Opens a fresh project in the window and turns it into a team project in memory. The result is
  // null when the project did not open or its display is not the real tree, so tests assert on it
  // before using any other helper.
  TFeskProjectTree* Open() {
    win = &ShownWindow();
    win->resize(1200, 1000);
    win->activateWindow();
    // The counter outlives the single test, so every call gets a file name of its own: locks1,
    // locks2 and so on.
    static int made = 0;
    const QString path =
        MakeProject(QStringLiteral("locks%1").arg(++made), TFeskPlatform::MtWeb, [](TFeskDocument* document) {
          for (TFeskPage* page : document->GetAllPages()) {
            if (page->Title() == QLatin1String("P1")) document->AddPage(page, QStringLiteral("C1"));
            if (page->Title() == QLatin1String("P2")) document->AddPage(page, QStringLiteral("C2"));
          }
        });
    // The real tree has to be registered before the file is opened, because the cast below expects
    // it as the manager's display.
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    win->SetLeftPanelHidden(false);
    if (win->ProjectManager() == nullptr) return nullptr;
    TFeskDocument* document = win->ProjectManager()->GetDocument();
    // Project type and sync ID are set on the open document, and the tree is loaded again after
    // that.
    document->ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
    document->EnterpriseParams().SyncID = QStringLiteral("sync-1");
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
    tree = dynamic_cast<TFeskProjectTree*>(win->ProjectManager()->Display());
    if (tree == nullptr) return nullptr;
    tree->LoadProject(true);
    // The child pages C1 and C2 need visible rows, otherwise they would have no lock icon to point
    // at.
    tree->expandAll();
    return tree;
  }
  // The first node with the title wins, which matters once a clone has repeated the titles. Null
  // comes back for an unknown title, and most helpers use the result unchecked.
  TFeskAbstractNode* Of(const QString& title) const {
    for (TFeskAbstractNode* node : win->ProjectManager()->GetDocument()->GetAllNodes(
             {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData}))
      if (node->Title() == title) return node;
    return nullptr;
  }
  // Joins the IDs with commas in the given order, as they follow "lock:" or "unlock:" in the
  // recorded calls, so the order of the titles is part of the check.
  QString IDs(std::initializer_list<const char*> titles) const {
    QStringList ids;
    for (const char* title : titles) ids << Of(QString::fromLatin1(title))->ID();
    return ids.join(u',');
  }
  // The page ID is needed for entries of the server's list; a lock set directly on a node goes
  // without it.
  static TEnterprisePageLockInfo Held(int userID, const QString& pageID = {}) {
    TEnterprisePageLockInfo lock;
    lock.PageID = pageID;
    lock.UserID = userID;
    lock.UserName = userID == kLocksMe ? QStringLiteral("me") : QStringLiteral("Ann");
    return lock;
  }
  // Sets the lock on the node without asking the service, so the recorded calls stay untouched.
  void Hold(const char* title, int userID) { Of(QString::fromLatin1(title))->SetLockEidtorInfo(Held(userID)); }
  TFeskTreeViewItem* ItemOf(const char* title) const { return tree->FindTreeViewItem(Of(QString::fromLatin1(title))); }
  // The pointer comes over the item's lock icon, then presses it through the window.
  void ClickLock(const char* title) {
    // A failed ASSERT leaves only this helper and the calling test goes on, so the title is added
    // to the messages.
    TFeskTreeViewItem* item = ItemOf(title);
    ASSERT_NE(item, nullptr) << title;
    const QRect icon = tree->LockImageRect(item);
    ASSERT_FALSE(icon.isEmpty()) << title << " shows a lock icon";
    Hover(icon.center());
    // The press is sent to the window and reaches whatever lies on top at that point, so the spot
    // over the icon must be visible first.
    ASSERT_TRUE(WaitUntil([&] { return tree->LockImageSpot()->isVisible(); }));
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, tree->viewport()->mapTo(win, icon.center()));
  }
  // The pointer moves through the window to a point of the tree's viewport.
  // A move to where the pointer already is (say, left there by an earlier test) is no move: it comes from aside.
  void Hover(QPoint at) {
    QTest::mouseMove(win->windowHandle(), tree->viewport()->mapTo(win, at - QPoint(40, 0)));
    QTest::mouseMove(win->windowHandle(), tree->viewport()->mapTo(win, at));
  }
  // Reads the text from the spot's property, so it can be checked without waiting for the bubble.
  QString SpotHint() const { return tree->LockImageSpot()->property(kHintProperty).toString(); }
  // The project menu opened by a right click on the item, and a click on one of its entries.
  void ChooseFromMenu(const char* title, const char* entry) {
    const QPoint at = tree->visualItemRect(ItemOf(title)).center();
    QTest::mouseClick(win->windowHandle(), Qt::RightButton, Qt::NoModifier, tree->viewport()->mapTo(win, at));
    QMenu* menu = win->ProjectsPopup();
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    // Entries are found by object name, so the wording of the menu does not matter.
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
    ASSERT_NE(action, nullptr) << entry;
    ASSERT_TRUE(action->isVisible() && action->isEnabled()) << entry;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    // Until the popup has closed, it would take the mouse events meant for the window.
    ASSERT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));
  }

  // Records the requests in calls and the releases in freed, while lockList, newVersion and
  // lockReply set what it answers.
  FakeTeamServices team;
  FakeDocumentUser user;
  // Both pointers are borrowed and null until Open has set them; the tests never delete them.
  TFrm_Main* win = nullptr;
  TFeskProjectTree* tree = nullptr;
};

TEST_F(ProjectTreeLocksWindowTest, AHeldPageIsGivenBackWithItsFoldersAndAFreeOneAskedForWithItsFreeChildren) {
  ASSERT_NE(Open(), nullptr);
  Hold("F", kLocksMe);
  Hold("P1", kLocksMe);
  Hold("C1", kLocksMe);
  // C2 is held as well but lies in the branch of P2, so it shows that giving back P1 does not
  // release every lock.
  Hold("C2", kLocksMe);
  EXPECT_EQ(ItemOf("P1")->LockType(), TItemLockType::ltLockMine);

  Hover(tree->LockImageRect(ItemOf("P1")).center());
  ASSERT_TRUE(WaitUntil([&] { return tree->LockImageSpot()->isVisible(); }));
  EXPECT_EQ(SpotHint(), QStringLiteral("Click to end editing")) << "the hint manager has the icon's hint";
  EXPECT_TRUE(GetHintManager().IsHooked(tree->LockImageSpot()));
  ClickLock("P1");
  EXPECT_EQ(tree->MultiSelected(), TFeskTreeViewItemList{ItemOf("P1")});
  // P1 goes first, then its child C1, then the folder F above them. The request is sent during the
  // click; the locks vanish only with the answer, hence the wait that follows.
  ASSERT_EQ(team.calls, QStringList{QStringLiteral("unlock:") + IDs({"P1", "C1", "F"})});
  ASSERT_TRUE(WaitUntil([&] { return Of(QStringLiteral("F"))->LockEidtorInfo().UserID == 0; }));
  for (const char* title : {"P1", "C1", "F"}) {
    EXPECT_EQ(ItemOf(title)->LockType(), TItemLockType::ltUnlock) << title;
    EXPECT_FALSE(Of(QString::fromLatin1(title))->IsLockRequest()) << title;
  }
  EXPECT_TRUE(SpotHint().startsWith(QStringLiteral("None."))) << "the hint follows the lock";

  // The server's list is read first: P3 turns out to be Ann's, C2 is still ours.
  team.calls.clear();
  // The list names only P3 and C2, which leaves P2 free to be asked for.
  team.lockList = {Held(kLocksOther, Of(QStringLiteral("P3"))->ID()), Held(kLocksMe, Of(QStringLiteral("C2"))->ID())};
  ClickLock("P2");
  // Each request waits for the answer to the one before: version, then the list of locks, then the
  // lock itself. C2 is already ours, so only P2 is requested.
  ASSERT_TRUE(WaitUntil([&] { return team.calls.size() == 3; })) << team.calls.join(u' ').toStdString();
  EXPECT_EQ(team.calls, (QStringList{QStringLiteral("version"), QStringLiteral("locks"),
                                     QStringLiteral("lock:") + IDs({"P2"})}))
      << "only the free visible part of P2's subtree is asked for";
  // P3 was not clicked; its state comes from the list that was read for P2.
  EXPECT_EQ(ItemOf("P3")->LockType(), TItemLockType::ltLockOthers);
  ASSERT_TRUE(WaitUntil([&] { return ItemOf("P2")->LockType() == TItemLockType::ltLockMine; }));
  EXPECT_FALSE(Of(QStringLiteral("P2"))->IsLockRequest());
  Hover(tree->LockImageRect(ItemOf("P3")).center());
  EXPECT_EQ(SpotHint(), QStringLiteral("Ann is editing this page.\nClick to get the editing permission."));
  // The pointer resting on the icon brings the hint bubble, with both lines.
  ASSERT_TRUE(WaitUntil([&] { return tree->LockImageSpot()->isVisible(); }));
  // The pointer was already in place when the spot appeared, so a move by one more pixel gives the
  // spot a mouse event of its own.
  QTest::mouseMove(win->windowHandle(),
                   tree->viewport()->mapTo(win, tree->LockImageRect(ItemOf("P3")).center() + QPoint(1, 1)));
  ASSERT_TRUE(WaitUntil([&] { return GetHintManager().IsShowing(); }));
  QLabel* bubbleText = GetHintManager().TextLabel();
  // The size of the drawn text is compared with the same hint painted plainly in the label's font,
  // so a lost line break would show as a different size.
  const QSize drawn = test::DrawnInk(bubbleText);
  const QSize asWritten = test::PlainInk(bubbleText->font(), SpotHint());
  EXPECT_TRUE(test::SameInk(drawn, asWritten))
      << "drawn " << drawn.width() << "x" << drawn.height() << ", as written " << asWritten.width() << "x"
      << asWritten.height();
}

TEST_F(ProjectTreeLocksWindowTest, RefusalsAreToldAndNothingIsSent) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* clicked;
    QStringList calls;
    QString toast;
    int duration;
  };
  const QString childPage =
      QStringLiteral("This page is temporarily not editable for a child folder/page is being edited.");
  const QString childFolder =
      QStringLiteral("This folder is temporarily not editable for a child folder/page is being edited.");
  const QString sync = QStringLiteral("Please sync the project before any operation.");
  // The rows run in order on one tree and build on each other. Ann's lock on C1 from the first row
  // also blocks the folder F in the second. A newer version ends the chain after the first
  // request, and the last two rows are refused before any request.
  const Case cases[] = {
      {"a child held by another user",
       [&] { team.lockList = {Held(kLocksOther, Of(QStringLiteral("C1"))->ID())}; },
       "P1",
       {QStringLiteral("version"), QStringLiteral("locks")},
       childPage,
       2000},
      {"a folder over it", [] {}, "F", {QStringLiteral("version"), QStringLiteral("locks")}, childFolder, 2000},
      {"a newer server version",
       [&] { team.newVersion = true; },
       "P3",
       {QStringLiteral("version")},
       QStringLiteral("A new version is detected. Please sync the project before editing."),
       TToast::kDefaultDuration},
      {"unsynchronised changes",
       [&] {
         // The row before switched this on, and it would otherwise stay on.
         team.newVersion = false;
         // P3 is now our own, so the click would give it back. The unsynchronised change stops
         // that too, and the lock must still be there after the loop.
         Hold("P3", kLocksMe);
         win->ProjectManager()->GetDocument()->EnterpriseParams().IsModified = true;
       },
       "P3",
       {},
       sync,
       TToast::kDefaultDuration},
      {"no sync ID",
       [&] { win->ProjectManager()->GetDocument()->EnterpriseParams().SyncID.clear(); },
       "P3",
       {},
       sync,
       TToast::kDefaultDuration},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last two rows expect the same text, so a toast left from the first of them would satisfy
    // the second.
    DropLocksToasts();
    team.calls.clear();
    c.arrange();
    ClickLock(c.clicked);
    ASSERT_TRUE(WaitUntil([&] { return LocksToast(c.toast) != nullptr; })) << LocksToastTexts().join(u'|').toStdString();
    EXPECT_EQ(LocksToast(c.toast)->Duration(), c.duration);
    // The toast can appear while answers are still due. Running them first lets a request sent too
    // late show up in the exact comparison below.
    RunDueAnswers();
    EXPECT_EQ(team.calls, c.calls);
  }
  EXPECT_EQ(Of(QStringLiteral("P3"))->LockEidtorInfo().UserID, kLocksMe) << "nothing was given back";
}

TEST_F(ProjectTreeLocksWindowTest, AGuestsClickOnlySelects) {
  ASSERT_NE(Open(), nullptr);
  // The role changes after the project is open. The icon is still shown and can be pressed, as
  // ClickLock requires, but the press only selects the row.
  users.teamRole = 3;
  ClickLock("P3");
  EXPECT_EQ(tree->MultiSelected(), TFeskTreeViewItemList{ItemOf("P3")});
  // A lock request starts with a chain of calls, so due answers run before the lists are found
  // empty.
  RunDueAnswers();
  EXPECT_TRUE(team.calls.isEmpty());
  EXPECT_TRUE(LocksToastTexts().isEmpty());
}

TEST_F(ProjectTreeLocksWindowTest, TheMenuLocksTheSelectionAndGivesEveryLockBack) {
  ASSERT_NE(Open(), nullptr);
  ChooseFromMenu("P3", "Mu_ProjectLockPage");
  ASSERT_TRUE(WaitUntil([&] { return ItemOf("P3")->LockType() == TItemLockType::ltLockMine; }));
  EXPECT_EQ(team.calls, (QStringList{QStringLiteral("version"), QStringLiteral("locks"),
                                     QStringLiteral("lock:") + IDs({"P3"})}));

  team.calls.clear();
  // P3 is still locked from the first half, so two locks are held now.
  Hold("P2", kLocksMe);
  ChooseFromMenu("P2", "Mu_ProjectUnLockAllPages");
  // The menu was opened on P2, yet P3 is given back too: the command covers all own locks and not
  // only the selection.
  EXPECT_EQ(team.calls, QStringList{QStringLiteral("unlock:") + IDs({"P2", "P3"})}) << "in tree order";
  ASSERT_TRUE(WaitUntil([&] { return ItemOf("P3")->LockType() == TItemLockType::ltUnlock; }));
  EXPECT_FALSE(tree->CanUnlockAllPages());
}

TEST_F(ProjectTreeLocksWindowTest, CreatedNodesAskForTheirLocksChildrenFirst) {
  ASSERT_NE(Open(), nullptr);
  // Every node in the branch of F is held beforehand; only P3 is left free.
  for (const char* title : {"F", "P1", "C1", "P2", "C2"}) Hold(title, kLocksMe);
  // The service refuses the request, which must not keep the new nodes marked as waiting for a
  // lock.
  team.lockReply = {5, QStringLiteral("refused")};

  // A new page in F: its ID alone.
  ChooseFromMenu("P1", "Mu_ProjectNewPage");
  // Exactly one call means that a created node is asked for directly, without the version and lock
  // list requests that precede a click on an icon.
  ASSERT_EQ(team.calls.size(), 1);
  // The prefix "lock:" has five characters, so the rest is the ID of the new page.
  const QString created = team.calls[0].mid(5);
  TFeskAbstractNode* page = win->ProjectManager()->GetDocument()->FindNodeByID(created);
  ASSERT_NE(page, nullptr);
  // The menu was opened on P1, and the new page becomes its sibling in F, not its child.
  EXPECT_EQ(page->ParentNode(), Of(QStringLiteral("F")));
  ASSERT_TRUE(WaitUntil([&] { return team.freed == QStringList{created}; })) << "freed whatever the server said";
  EXPECT_FALSE(page->IsLockRequest());
  // If the new page is being renamed, Escape ends that before the next menu is opened.
  if (tree->EditingItem() != nullptr) QTest::keyClick(tree->RenameEditor(), Qt::Key_Escape);

  // A clone of P1: the clone, then C1's clone before it... each child after its own children.
  team.calls.clear();
  // The menu is opened on F, so the whole folder is cloned with its pages and the page just
  // created.
  ChooseFromMenu("F", "Mu_ProjectClone");
  ASSERT_EQ(team.calls.size(), 1) << team.calls.join(u' ').toStdString();
  const QStringList ids = team.calls[0].mid(5).split(u',');
  TFeskDocument* document = win->ProjectManager()->GetDocument();
  QStringList titles;
  for (const QString& id : ids) titles << document->FindNodeByID(id)->Title();
  // Six IDs: the new folder, the clones of C1, P1, C2 and P2, and the clone of the new page.
  ASSERT_EQ(ids.size(), 6);
  EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("C1"), QStringLiteral("P1"), QStringLiteral("C2"),
                                        QStringLiteral("P2"), page->Title()}));
  EXPECT_NE(ids[0], Of(QStringLiteral("F"))->ID()) << "the new folder comes first";
  // Index 2 is the clone of P1. Its parent is the new folder at index 0, so the IDs belong to the
  // clone and not to the original branch.
  EXPECT_EQ(document->FindNodeByID(ids[2])->ParentNode(), document->FindNodeByID(ids[0]));
  // The first entry is the page created earlier; the second holds all six cloned IDs as one
  // string.
  ASSERT_TRUE(WaitUntil([&] { return team.freed.size() == 2; }));
  EXPECT_EQ(team.freed[1], team.calls[0].mid(5));
}

TEST_F(ProjectTreeLocksWindowTest, WithoutTheCollaborationServiceTheClickSaysItIsNotAvailable) {
  ASSERT_NE(Open(), nullptr);
  // The service is taken away only after the project is open, so just the click has to do without
  // it.
  SetTeamServices(nullptr);
  const QString unavailable = QStringLiteral("The collaboration service is not available.");
  ClickLock("P3");
  EXPECT_TRUE(WaitUntil([&] { return LocksToast(unavailable) != nullptr; })) << LocksToastTexts().join(u'|').toStdString();
  EXPECT_EQ(ItemOf("P3")->LockType(), TItemLockType::ltUnlock);
  // The checks above do not end the test when they fail, so the fake is put back in any case
  // before teardown.
  SetTeamServices(&team);
}

}  // namespace
}  // namespace tavlo::test
