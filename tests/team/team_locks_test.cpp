// Page locks of a team project: two members on one loopback team service,
// taking, refusing and handing over pages; the locks the synchronisation
// itself takes and reads.

#include <gtest/gtest.h>

#include "core/editor_messages.h"
#include "foundation/app_option.h"
#include "platform/message_bus.h"
#include "team_members_fixture.h"

namespace tavlo {
namespace {

using test::StandInReply;

// The tests look at a lock from both sides: Holder reads what a member's open document believes,
// ServerHolders what the service has on its books. The request helpers wait for the answer, so
// both can be compared right after the call.
class TeamLocksTest : public TeamMembersFixture {
 protected:
  void SetUp() override {
    TeamMembersFixture::SetUp();
    // The base fixture frees the locks of the upload unless told otherwise; here they are the
    // subject, so after UploadShop Ann (11) still holds Home and Second.
    keepUploadLocks = true;
    GetAppOption().IsPromptLockPage = true;
    GetAppOption().IsPromptUnLockPage = false;
  }
  // Runs one lock request of AManager to its answer.
  void Lock(TProjectManager& AManager, const QString& AIDs) {
    // The request is answered once the service group is empty. A failed ASSERT in this helper
    // leaves only the helper; the calling test runs on.
    Helper(AManager)->EnterpriseLockPages(AIDs);
    ASSERT_TRUE(test::WaitUntil([&] { return GetNetworkServiceGroup().Count() == 0; }));
  }
  void UnLock(TProjectManager& AManager, const QString& AIDs) {
    Helper(AManager)->EnterpriseUnLockPages(AIDs);
    ASSERT_TRUE(test::WaitUntil([&] { return GetNetworkServiceGroup().Count() == 0; }));
  }
  void ReadLocks(TProjectManager& AManager) {
    Helper(AManager)->EnterpriseGetPagesLockInfo();
    ASSERT_TRUE(test::WaitUntil([&] { return GetNetworkServiceGroup().Count() == 0; }));
  }
  static TFeskAbstractNode* Node(TProjectManager& AManager, const QString& AID) {
    return AManager.GetDocument()->GetMainModule()->FindNodeByID(AID);
  }
  // Tells three cases apart: -1 for a page that is not in the tree, 0 for a page nobody holds,
  // otherwise the user ID of the holder.
  static int Holder(TProjectManager& AManager, const QString& AID) {
    TFeskAbstractNode* node = Node(AManager, AID);
    return node != nullptr ? node->LockEidtorInfo().UserID : -1;
  }
  // Merges the books of the projects into one map from page ID to user ID. It is meant for tests
  // with a single project: a page ID found in two books would keep the holder read last.
  QMap<QString, int> ServerHolders() const {
    QMap<QString, int> result;
    for (const auto& book : server.locks.holders)
      for (auto it = book.cbegin(); it != book.cend(); ++it) result[it.key()] = it->id;
    return result;
  }
  QList<test::StandInRequest> LockRequests() const {
    return server.RequestsTo(QStringLiteral("/v6/coprojectlock/lock"));
  }
  // Looks for the field where a request can carry it, in this order: form fields, multipart parts,
  // query string. A test thus does not depend on how the client encodes the call.
  static QString FormValue(const test::StandInRequest& ARequest, const QString& AName) {
    for (const auto& [key, value] : ARequest.FormFields())
      if (key == AName) return value;
    for (const test::StandInPart& part : ARequest.Parts())
      if (part.name == AName) return QString::fromUtf8(part.data);
    return ARequest.QueryValue(AName);
  }
};

TEST_F(TeamLocksTest, TheFirstUploadLocksEveryVisiblePageInOneRequestWithoutAPrompt) {
  // Cleared before the upload, so that the single lock request counted below is the one the upload
  // makes.
  server.ClearRequests();
  UploadShop();
  const QList<test::StandInRequest> requests = LockRequests();
  ASSERT_EQ(requests.size(), 1);
  // One request names both pages, joined by a comma in the order of the tree.
  EXPECT_EQ(FormValue(requests.front(), QStringLiteral("pageIDs")), home + QLatin1Char(',') + second);
  EXPECT_EQ(FormValue(requests.front(), QStringLiteral("id")), managerA->GetDocument()->EnterpriseParams().SyncID);
  EXPECT_FALSE(requests.front().QueryValue(QStringLiteral("Token")).isEmpty());
  // The lock prompt is switched on in SetUp, so the empty list shows that the upload's own locking
  // does not go through it.
  EXPECT_TRUE(ui.prompts.isEmpty());
  EXPECT_EQ(Holder(*managerA, home), 11);
  EXPECT_EQ(Holder(*managerA, second), 11);
  EXPECT_FALSE(Node(*managerA, home)->IsLockRequest());
  EXPECT_EQ(ServerHolders(), (QMap<QString, int>{{home, 11}, {second, 11}}));
}

TEST_F(TeamLocksTest, APageHeldByOneMemberIsRefusedToTheOtherUntilItIsFreed) {
  UploadShop();
  CopyForB();
  // The start-of-editing prompt: shown once, then switched off by its box.
  Turn(a);
  // Home is still locked from the upload; it is freed so that the next Lock has a free page to
  // take.
  UnLock(*managerA, home);
  EXPECT_EQ(Holder(*managerA, home), 0);
  // The first Lock prompts and, with the box ticked, clears IsPromptLockPage. The prompt list is
  // not cleared afterwards, so a size of 1 after the second Lock means that no new prompt came.
  ui.tickBox = true;
  Lock(*managerA, home);
  EXPECT_EQ(ui.prompts, QStringList{Msg(TFeskMessageID::msgEnterpriseProjectHelperPageStartEditHint)});
  EXPECT_FALSE(GetAppOption().IsPromptLockPage);
  UnLock(*managerA, home);
  Lock(*managerA, home);
  EXPECT_EQ(ui.prompts.size(), 1) << "the box switched the prompt off for good";
  EXPECT_EQ(Holder(*managerA, home), 11);

  // B reads the locks: Home held by Ann, and B's editor may not touch it.
  Turn(b);
  auto* tree = static_cast<test::FakeProjectDisplay*>(managerB->Display());
  ASSERT_NE(tree, nullptr);
  // Home is open in B's display before the locks are read, as the lock message checked below
  // concerns the page being edited.
  tree->OpenPage(managerB->GetDocument()->FindAllPageByID(home));
  QList<bool> canEdit;
  // The lambda writes into canEdit, which is declared first and therefore outlives the
  // subscription. Several messages may arrive, so the checks look at the last one.
  platform::Subscription seen(platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>(
      [&](const TFeskPageLockedMessage& AMessage) { canEdit << AMessage.FIsCanEdit; }));
  ReadLocks(*managerB);
  EXPECT_EQ(Holder(*managerB, home), 11);
  EXPECT_EQ(Node(*managerB, home)->LockEidtorInfo().UserName, QStringLiteral("Ann"));
  ASSERT_FALSE(canEdit.isEmpty());
  EXPECT_FALSE(canEdit.last());

  // B's own request is refused by the service, its message a toast.
  ui.toasts.clear();
  Lock(*managerB, home);
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("\"Home\" is being edited by Ann.")});
  EXPECT_FALSE(Node(*managerB, home)->IsLockRequest());
  EXPECT_EQ(ServerHolders().value(home), 11);

  // A frees Home; B takes it and may edit it.
  Turn(a);
  UnLock(*managerA, home);
  // A page without an entry and an entry with user ID 0 both count as free.
  EXPECT_EQ(ServerHolders().value(home, 0), 0);
  Turn(b);
  Lock(*managerB, home);
  EXPECT_EQ(ServerHolders().value(home), 22);
  EXPECT_EQ(Holder(*managerB, home), 22);
  EXPECT_FALSE(Node(*managerB, home)->IsLockRequest());
  EXPECT_TRUE(canEdit.last());
}

// Reading the locks: a project never uploaded needs no request; a lock of a
// page outside the tree changes nothing; a failed reading leaves no holder.
TEST_F(TeamLocksTest, ReadingTheLocksTouchesOnlyPagesOfTheTree) {
  Turn(a);
  managerA = NewManager();
  ASSERT_TRUE(managerA->CreateNew(nullptr, nullptr, WebParams()));
  managerA->GetDocument()->AddPage(managerA->GetDocument()->GetMainModule(), QStringLiteral("Second"));
  server.ClearRequests();
  // No wait follows: without a SyncID the locks are set to the current user at once, and the
  // request list must stay empty.
  Helper(*managerA)->EnterpriseGetPagesLockInfo();
  for (TFeskAbstractNode* node : managerA->GetDocument()->GetMainModule()->GetAllVisibleNodes(false))
    EXPECT_EQ(node->LockEidtorInfo().UserID, 11) << node->Title().toStdString();
  EXPECT_TRUE(server.Requests().isEmpty());
  // The manager goes before UploadShop assigns a new one, so the two do not exist side by side.
  managerA.reset();

  UploadShop();
  TFeskDocument* document = managerA->GetDocument();
  TFeskAbstractNode* master = document->AddMaster(QStringLiteral("Frame"));
  ASSERT_NE(master, nullptr);
  const QString syncID = document->EnterpriseParams().SyncID;
  // Written straight into the service's book, as if Bo held both. The master belongs to the
  // document but not to the page tree, and the other ID to no page; neither may change a holder.
  server.locks.holders[syncID][master->ID()] = {22, QStringLiteral("Bo"), {}};
  server.locks.holders[syncID][QStringLiteral("no-such-page")] = {22, QStringLiteral("Bo"), {}};
  ReadLocks(*managerA);
  EXPECT_EQ(master->LockEidtorInfo().UserID, 0);
  EXPECT_EQ(Holder(*managerA, home), 11);

  // Two kinds of failure: an HTTP 500 with a body that is not JSON, and a proper JSON answer with
  // error code 5. In both cases Ann's 11 must give way to 0, as holders that could not be
  // confirmed are not kept.
  for (const StandInReply& failure : {StandInReply::Text("<html>oops</html>", "text/html", 500), StandInReply::Json(5, "No.")}) {
    server.locks.overrides[QStringLiteral("getlocks")] = failure;
    ReadLocks(*managerA);
    EXPECT_EQ(Holder(*managerA, home), 0);
    EXPECT_EQ(Holder(*managerA, second), 0);
  }
}

TEST_F(TeamLocksTest, AGuestsLockIsRefusedAndNoHolderChanges) {
  UploadShop();
  Turn(a);
  // Freed beforehand, so the refusal below can only come from B's role and not from Ann's lock.
  UnLock(*managerA, second);
  CopyForB();
  // Only the service's user table changes, so it is the service that turns the request down.
  server.users[b.token].role = QStringLiteral("guest");
  const QMap<QString, int> before = ServerHolders();
  Lock(*managerB, second);
  EXPECT_EQ(ui.toasts.last(), QStringLiteral("Guests may not edit pages."));
  EXPECT_EQ(ServerHolders(), before);
  EXPECT_EQ(Holder(*managerB, second), 0);
  EXPECT_FALSE(Node(*managerB, second)->IsLockRequest());
}

// B changed Home while A holds it: the service refuses the merge and B loses nothing.
TEST_F(TeamLocksTest, AMergeOfAPageHeldByAnotherIsRefusedAndTheFileKeepsItsBytes) {
  UploadShop();
  CopyForB();
  Turn(b);
  // Edit also saves, so the bytes taken next already contain B's change; that change is what a
  // refused merge must preserve.
  Edit(*managerB, home, QStringLiteral("B's home"));
  const QByteArray before = test::ReadAll(managerB->FileName());
  const int version = server.projects.first().version;
  ui.toasts.clear();
  // Sync waits for the operation to end, not to succeed, so it returns normally after a refusal
  // too.
  Sync(*managerB);
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("\"Home\" is being edited by Ann.")});
  EXPECT_EQ(test::ReadAll(managerB->FileName()), before);
  EXPECT_EQ(managerB->SyncState(), TEnterpriseProjectSyncState::psNeedSync);
  EXPECT_EQ(server.projects.first().version, version);
  EXPECT_FALSE(Helper(*managerB)->IsVeilShown());
}

// Freeing all of the user's locks: one request, then the locks are read again.
TEST_F(TeamLocksTest, FreeingAllLocksReadsThemAgainAfterASuccess) {
  UploadShop();
  // The order of the passes matters: the first frees the locks without reading them, the second
  // sends the same request and then reads. Only that reading brings the holder in A's document to
  // 0, as checked after the loop.
  for (const bool readAgain : {false, true}) {
    SCOPED_TRACE(readAgain ? "read again" : "not read");
    server.ClearRequests();
    Helper(*managerA)->EnterpriseFreeUserAllLockPages(readAgain);
    ASSERT_TRUE(test::WaitUntil([&] { return GetNetworkServiceGroup().Count() == 0; }));
    const QList<test::StandInRequest> frees = server.RequestsTo(QStringLiteral("/v6/coprojectlock/freeall"));
    ASSERT_EQ(frees.size(), 1);
    EXPECT_EQ(FormValue(frees.front(), QStringLiteral("id")), managerA->GetDocument()->EnterpriseParams().SyncID);
    EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectlock/getlocks")).size(), readAgain ? 1 : 0);
    EXPECT_TRUE(ServerHolders().isEmpty());
  }
  EXPECT_EQ(Holder(*managerA, home), 0) << "read again: nobody holds Home";
}

// With nobody signed in, a page nobody holds is nobody's to edit.
TEST_F(TeamLocksTest, APageNobodyHoldsIsNotEditableWhileNobodyIsSignedIn) {
  UploadShop();
  auto* tree = static_cast<test::FakeProjectDisplay*>(managerA->Display());
  tree->OpenPage(managerA->GetDocument()->FindAllPageByID(second));
  QList<bool> canEdit;
  platform::Subscription seen(platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>(
      [&](const TFeskPageLockedMessage& AMessage) { canEdit << AMessage.FIsCanEdit; }));
  user.LogOut();
  // Sets the page's lock state locally, without a request to the service. With the user logged
  // out, the message that follows must not allow editing.
  Node(*managerA, second)->SetDefaultLockInfo(true);
  ASSERT_FALSE(canEdit.isEmpty());
  EXPECT_FALSE(canEdit.last());
}

}  // namespace
}  // namespace tavlo
