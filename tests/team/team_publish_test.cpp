// Publishing a team project: synchronising first when it has changes, the
// result dialog's record, and the service's refusals.

#include <gtest/gtest.h>

#include "cloud/publish_result.h"
#include "team_members_fixture.h"

namespace tavlo {
namespace {

using test::StandInReply;

// Records the result dialog instead of showing it.
class PublishUi final : public ITeamSyncUi {
 public:
  // Only a reference is kept, so the recorder must outlive this object. Because the other calls
  // pass straight through to it, a test can go on reading ui.toasts while this class stands in as
  // the registered UI.
  explicit PublishUi(RecordingSyncUi& ARecorder) : recorder(ARecorder) {}
  TSyncAnswer AskSync(TEnterpriseSyncState AState, const TSyncCheckInfo& AInfo, const QString& ATitle) override {
    return recorder.AskSync(AState, AInfo, ATitle);
  }
  bool AskTooLarge(const QString& AText) override { return recorder.AskTooLarge(AText); }
  void Alert(const QString& AText) override { recorder.Alert(AText); }
  void Toast(const QString& AText) override { recorder.Toast(AText); }
  // Appending, rather than overwriting, lets a test tell one dialog from two by the size of the
  // list. The manager is not listed: a second call would leave only the last one in shownFor.
  void ShowPublishResult(TProjectManager* AManager, const TPublishProjectParam& AParam) override {
    shownFor = AManager;
    shown << AParam;
  }
  RecordingSyncUi& recorder;
  TProjectManager* shownFor = nullptr;
  QList<TPublishProjectParam> shown;
};

class TeamPublishTest : public TeamMembersFixture {
 protected:
  void SetUp() override {
    TeamMembersFixture::SetUp();
    // Registered after the base set-up, so a UI registered there could not take this one's place.
    SetTeamSyncUi(&publishUi);
  }
  // Publishes and waits for every request to end.
  void Publish(TProjectManager& AManager) {
    Helper(AManager)->EnterprisePublishAndSync();
    // No open request is not enough on its own, since that is also true for a moment between two
    // steps of a sync. The operation must be over and no state check pending as well. A time-out
    // fails the test but returns only from this helper, so the caller's next checks still run.
    ASSERT_TRUE(test::WaitUntil([&] {
      return GetNetworkServiceGroup().Count() == 0 &&
             AManager.SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone &&
             !Helper(AManager)->IsStateCheckPending();
    }));
  }
  int Requests(const char* AOperation) const {
    return static_cast<int>(server.RequestsTo(QStringLiteral("/v6/coprojectsync/") + QLatin1String(AOperation)).size());
  }

  // The recorder comes from the base fixture, so it exists before this member is built and is
  // still there when it is destroyed.
  PublishUi publishUi{ui};
};

TEST_F(TeamPublishTest, ModifiedDataSyncsFirstAndTheResultDialogGetsWhereItLives) {
  UploadShop();
  Turn(a);
  Edit(*managerA, home, QStringLiteral("A's home"));
  // The flag is set by hand to bring the project to psNeedSync, which the next line asserts.
  // Without that state the publish would go out at once, as the second half of the test shows, and
  // the merge count below would be 0.
  managerA->GetDocument()->EnterpriseParams().IsModified = true;
  ASSERT_EQ(managerA->SyncState(), TEnterpriseProjectSyncState::psNeedSync);
  // The first upload has already left requests and toasts behind, so both records are emptied to
  // make the counts below those of the publish alone.
  server.ClearRequests();
  ui.toasts.clear();
  Publish(*managerA);
  EXPECT_GE(Requests("check"), 1) << "the sync's check, then the reload's";
  EXPECT_EQ(Requests("merge"), 1);
  ASSERT_EQ(Requests("publish"), 1);
  // The merge came first: the publish request is the last one of the two.
  const QList<test::StandInRequest>& all = server.Requests();
  // Each index ends at the last match. The start value of -1 would let a missing merge pass the
  // comparison below, and the count of one merge above is what rules that out.
  qsizetype mergeAt = -1, publishAt = -1;
  for (qsizetype i = 0; i < all.size(); ++i) {
    if (all[i].path.endsWith(QStringLiteral("/merge"))) mergeAt = i;
    if (all[i].path.endsWith(QStringLiteral("/publish"))) publishAt = i;
  }
  EXPECT_LT(mergeAt, publishAt);
  EXPECT_TRUE(ui.toasts.isEmpty()) << "the publish step replaces the success toast";

  const QString syncID = managerA->GetDocument()->EnterpriseParams().SyncID;
  const test::TeamStandInShare& share = server.projects[syncID].share;
  EXPECT_TRUE(share.published);
  ASSERT_EQ(publishUi.shown.size(), 1);
  const TPublishProjectParam& shown = publishUi.shown.front();
  EXPECT_EQ(publishUi.shownFor, managerA.get());
  EXPECT_EQ(shown.ID, syncID);
  EXPECT_EQ(shown.Key, share.key);
  // The record carries the share address twice: URL and ShareURL both come from the share's one
  // shareURL.
  EXPECT_EQ(shown.URL, share.shareURL);
  EXPECT_EQ(shown.ShareURL, share.shareURL);
  EXPECT_EQ(shown.Password, share.password);
  EXPECT_TRUE(shown.IsTeamProject);
  EXPECT_EQ(shown.Platform, TFeskPlatform::MtWeb);
  EXPECT_FALSE(Helper(*managerA)->IsVeilShown());

  // Nothing to send: the publish goes out at once.
  server.ClearRequests();
  // The first publish merged the change, so this one skips the sync: no check request, and again
  // exactly one publish.
  Publish(*managerA);
  EXPECT_EQ(Requests("check"), 0);
  EXPECT_EQ(Requests("publish"), 1);
}

TEST_F(TeamPublishTest, AFailedSyncSendsNoPublishRequest) {
  UploadShop();
  Turn(a);
  Edit(*managerA, home, QStringLiteral("A's home"));
  managerA->GetDocument()->EnterpriseParams().IsModified = true;
  server.Override(QStringLiteral("merge"), StandInReply::Json(5, QStringLiteral("Merge refused.")));
  server.ClearRequests();
  Publish(*managerA);
  EXPECT_EQ(Requests("merge"), 1);
  EXPECT_EQ(Requests("publish"), 0);
  EXPECT_TRUE(publishUi.shown.isEmpty());
  EXPECT_EQ(ui.toasts.last(), QStringLiteral("Merge refused."));
  EXPECT_FALSE(Helper(*managerA)->IsVeilShown());
}

// B is no contributor of A's project: the service refuses, its message a toast.
TEST_F(TeamPublishTest, APublishByANonContributorIsRefused) {
  UploadShop();
  CopyForB();
  Turn(b);
  ui.toasts.clear();
  Publish(*managerB);
  EXPECT_EQ(Requests("publish"), 1);
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("You are not a contributor of this project.")});
  EXPECT_TRUE(publishUi.shown.isEmpty());
  EXPECT_FALSE(server.projects.first().share.published);
  EXPECT_FALSE(Helper(*managerB)->IsVeilShown());
}

}  // namespace
}  // namespace tavlo
