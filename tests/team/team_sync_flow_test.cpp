// Team synchronisation of real project files: two copies of one project,
// users taking turns on one loopback team service.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <optional>
#include <pugixml.hpp>

#include "document/container_limits.h"

#include "team_members_fixture.h"

namespace tavlo {
namespace {

using test::StandInReply;

class TeamSyncFlowTest : public TeamMembersFixture {};

TEST_F(TeamSyncFlowTest, TheFirstUploadNamesTheCopyAndTheNextSyncIsACheck) {
  UploadShop();
  const QString syncID = managerA->GetDocument()->EnterpriseParams().SyncID;
  const QString guid = managerA->GetID();
  // The sync ID exists only once the service has answered, so the copy must end up under a name
  // that holds it as the third part, after title and guid.
  EXPECT_EQ(QFileInfo(managerA->FileName()).fileName(), QStringLiteral("Shop_%1_%2.tvlt").arg(guid, syncID));
  EXPECT_TRUE(server.projects.contains(syncID));
  EXPECT_EQ(ui.asked, QStringList{QStringLiteral("push:Shop")});
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("Upload successfully.")});
  EXPECT_EQ(managerA->SyncState(), TEnterpriseProjectSyncState::psNone);
  EXPECT_FALSE(Helper(*managerA)->IsVeilShown());
  EXPECT_TRUE(TempFiles().isEmpty());
  // The file itself holds the sync ID: a new manager reads it.
  auto reader = NewManager();
  ASSERT_TRUE(reader->OpenProject(nullptr, nullptr, managerA->FileName(), false));
  EXPECT_EQ(reader->GetDocument()->EnterpriseParams().SyncID, syncID);
  // The second manager on this file goes away before managerA syncs it again.
  reader.reset();

  server.ClearRequests();
  Sync(*managerA);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectsync/push")).size(), 0);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectsync/check")).size(), 1);
  EXPECT_EQ(ui.toasts.last(), QStringLiteral("Sync successfully.")) << "code 2: nothing to do";
}

// Three syncs are needed for both copies to meet. A's first sends the home page up, B's then pulls
// it and merges the second page, and A's last one fetches what B added. As no page was edited by
// both, no conflict question may come up on the way.
TEST_F(TeamSyncFlowTest, EditsOfDifferentPagesMeetInBothCopies) {
  UploadShop();
  CopyForB();
  Turn(a);
  Edit(*managerA, home, QStringLiteral("A wrote home"));
  Turn(b);
  Edit(*managerB, second, QStringLiteral("B wrote second"));
  Turn(a);
  Sync(*managerA);
  Turn(b);
  Sync(*managerB);
  Turn(a);
  Sync(*managerA);
  EXPECT_TRUE(ui.alerts.isEmpty()) << ui.alerts.join(u'|').toStdString();
  EXPECT_TRUE(ui.conflicts.isEmpty());
  const QStringList ids{home, second};
  // Compares the stored entries of both pages, not just the remarks, so any difference between the
  // two files in these pages would show.
  EXPECT_EQ(PageEntries(managerA->FileName(), ids), PageEntries(managerB->FileName(), ids));
  EXPECT_EQ(Remark(managerB->FileName(), home), QStringLiteral("A wrote home"));
  EXPECT_EQ(Remark(managerA->FileName(), second), QStringLiteral("B wrote second"));
  EXPECT_EQ(managerA->SyncState(), TEnterpriseProjectSyncState::psNone);
  EXPECT_EQ(managerB->SyncState(), TEnterpriseProjectSyncState::psNone);
}

// B's sync only pulls A's page: afterwards neither copy is told of a newer
// version (the question the page locks ask first).
TEST_F(TeamSyncFlowTest, AMemberWhoOnlyPulledLeavesEveryCopyInStepWithTheService) {
  UploadShop();
  CopyForB();
  Turn(a);
  Edit(*managerA, home, QStringLiteral("A wrote home"));
  Sync(*managerA);
  Turn(b);
  Sync(*managerB);
  ASSERT_EQ(Remark(managerB->FileName(), home), QStringLiteral("A wrote home"));
  Turn(a);
  Sync(*managerA);
  for (auto* manager : {managerA.get(), managerB.get()}) {
    Turn(manager == managerA.get() ? a : b);
    // The optional tells "no answer yet" from "answered: nothing newer". A plain bool starting as
    // false would pass without the callback ever having run.
    std::optional<bool> newer;
    Helper(*manager)->EnterpriseCheckNewVersion([&](bool ANewer, const TEnterpriseCallBackInfo&) { newer = ANewer; });
    ASSERT_TRUE(test::WaitUntil([&] { return newer.has_value(); }));
    EXPECT_FALSE(*newer) << (manager == managerA.get() ? "A" : "B");
  }
  EXPECT_TRUE(ui.alerts.isEmpty()) << ui.alerts.join(u'|').toStdString();
}

TEST_F(TeamSyncFlowTest, BothEditingOnePageAsksAndTheChoiceDecides) {
  // Each pass builds its own project and its own two copies. A syncs first, so by B's sync the
  // service already holds a different home page and B has to choose.
  for (const bool mine : {false, true}) {
    SCOPED_TRACE(mine ? "mine" : "theirs");
    UploadShop();
    CopyForB();
    Turn(a);
    Edit(*managerA, home, QStringLiteral("A's home"));
    Sync(*managerA);
    Turn(b);
    Edit(*managerB, home, QStringLiteral("B's home"));
    ui.useMine = mine;
    Sync(*managerB);
    EXPECT_EQ(ui.conflicts, QStringList{QStringLiteral("Home")});
    if (!mine) {
      EXPECT_EQ(Remark(managerB->FileName(), home), QStringLiteral("A's home"));
      // The backup taken before the pull still holds B's page.
      QStringList backups;
      // QDir::Time sorts the newest first, so the front entry is the backup made last.
      for (const QFileInfo& info : QDir(GetBackupPath()).entryInfoList(QDir::Files, QDir::Time)) backups << info.filePath();
      ASSERT_FALSE(backups.isEmpty());
      EXPECT_EQ(Remark(backups.front(), home), QStringLiteral("B's home"));
    } else {
      // With "mine" B's page has replaced A's on the service, and A's copy learns of it only by
      // another sync.
      Turn(a);
      Sync(*managerA);
      EXPECT_EQ(Remark(managerA->FileName(), home), QStringLiteral("B's home"));
      EXPECT_EQ(Remark(managerB->FileName(), home), QStringLiteral("B's home"));
    }
    // Both managers and all recorded answers go before the next pass, whose conflict list must
    // again hold exactly one entry.
    managerA.reset();
    managerB.reset();
    ui = RecordingSyncUi();
    ui.useMine = true;
  }
}

// Each row breaks one step of B's sync, and after each the same state must be found: B's file byte
// for byte as before, the page still marked as changed, a sync still due, and the service's
// project untouched. All rows run on the same pending change, so one row that lost it would also
// fail the rows after it.
TEST_F(TeamSyncFlowTest, AFailedStepLosesNothing) {
  struct Row {
    const char* name;
    const char* op;
    StandInReply reply;
    bool guest;
    bool alert;  // the check alerts, later steps toast
    bool cut = false;  // the merge upload is cut in half on its way
    const char* said = "";  // the toast's text, when the row names one
  };
  StandInReply refused = StandInReply::Json(7, QStringLiteral("The merge was refused: the service is read-only."));
  refused.status = 500;
  // A held reply is not sent until it is released, so the client's read time-out has to end the
  // merge.
  StandInReply held = StandInReply::Json(0);
  held.held = true;
  const Row rows[] = {
      {"check: HTTP 500 with HTML", "check", StandInReply::Text("<html>down</html>", "text/html", 500), false, true},
      {"check: code 5", "check", StandInReply::Json(5, QStringLiteral("Busy.")), false, true},
      {"pull: code 5", "pull", StandInReply::Json(5, QStringLiteral("Busy.")), false, false},
      {"pull: download fails", "files", StandInReply::Text("<html>gone</html>", "text/html", 500), false, false},
      {"merge: HTTP 500", "merge", StandInReply::Text("<html>down</html>", "text/html", 500), false, false},
      {"merge: HTTP 500 with the service's message", "merge", refused, false, false, false,
       "The merge was refused: the service is read-only."},
      {"merge: no JSON", "merge", StandInReply::Text("{oops", "application/json"), false, false},
      {"merge: time-out", "merge", held, false, false},
      {"merge: a guest", "", StandInReply(), true, false},
      {"merge: the upload cut in half", "", StandInReply(), false, false, true},
  };
  UploadShop();
  CopyForB();
  Turn(a);
  Edit(*managerA, home, QStringLiteral("A's change"));
  Sync(*managerA);
  Turn(b);
  Edit(*managerB, second, QStringLiteral("B's change"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui = RecordingSyncUi();
    const QByteArray before = test::ReadAll(managerB->FileName());
    // A copy rather than a reference, since it is compared below with what the service holds after
    // the sync.
    const auto project = server.projects.first();
    // An empty op means that no reply is replaced; such a row fails through the guest role or the
    // cut connection instead.
    if (*row.op) server.Override(QString::fromLatin1(row.op), row.reply);
    if (row.guest) server.users[b.token].role = QStringLiteral("guest");
    // The relay's counter runs on over the rows, so only its growth says whether this row's
    // request was cut.
    const int cuts = relay->Cuts();
    if (row.cut) relay->CutRequest("POST /v6/coprojectsync/merge", 500);
    // The held reply would otherwise keep the row waiting for the full 180,000 ms; 300 ms brings
    // the time-out quickly. The long limit is set again for every other row.
    Helper(*managerB)->EnterpriseSyncClient().SetReadTimeout(row.reply.held ? 300 : 180000);
    Sync(*managerB);
    // Everything the row changed is undone before the checks, so that a failing check cannot carry
    // its fault over into the next row.
    relay->ClearCut();
    server.ClearOverrides();
    server.ReleaseHeldReplies();
    server.users[b.token].role = QStringLiteral("member");
    // Fails in both directions: when the cut row was never really cut, and when another row was.
    EXPECT_EQ(relay->Cuts() > cuts, row.cut);
    EXPECT_EQ(test::ReadAll(managerB->FileName()), before);
    EXPECT_TRUE(managerB->GetDocument()->FindAllPageByID(second)->IsDataModified());
    EXPECT_EQ(managerB->EnterpriseSyncState(), TEnterpriseProjectSyncState::psNeedSync);
    // The user must be able to go on working: no operation left running, no veil over the window,
    // backups switched on again and no temporary file left.
    EXPECT_EQ(managerB->SyncOperationState(), TEnterpriseProjectSyncOperation::psoNone);
    EXPECT_FALSE(Helper(*managerB)->IsVeilShown());
    EXPECT_TRUE(managerB->BackupManager()->GetBackupEnable());
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(u',').toStdString();
    EXPECT_EQ(server.projects.first().container, project.container);
    EXPECT_EQ(server.projects.first().version, project.version);
    // Exactly one message per failure: an alert if the check failed, a toast if a later step did.
    EXPECT_EQ(ui.alerts.size(), row.alert ? 1 : 0);
    EXPECT_EQ(ui.toasts.size(), row.alert ? 0 : 1) << ui.toasts.join(u'|').toStdString();
    if (*row.said) {
      EXPECT_EQ(ui.toasts, QStringList{QString::fromUtf8(row.said)});
    }
  }
  // After all that the change still goes up.
  ui = RecordingSyncUi();
  Sync(*managerB);
  EXPECT_TRUE(ui.alerts.isEmpty());
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("Sync successfully.")});
  EXPECT_EQ(Remark(managerB->FileName(), home), QStringLiteral("A's change"));
  Turn(a);
  Sync(*managerA);
  EXPECT_EQ(Remark(managerA->FileName(), second), QStringLiteral("B's change"));
}

// Fills the page with AControls controls whose texts hardly compress (90,000
// characters each, within the page limits): tens of MB of ZIP.
void FillLarge(TProjectManager& AManager, const QString& APageID, int AControls) {
  TFeskPage* page = AManager.GetDocument()->FindAllPageByID(APageID);
  ASSERT_NE(page, nullptr);
  pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
  // A fixed seed gives the same content on every run, so the sizes compared in the tests do not
  // vary.
  QRandomGenerator random(128);
  // 67,500 bytes become 90,000 characters in Base64, as every 3 bytes give 4 characters. With 330
  // controls that is 29,700,000 characters of text. Random Base64 packs to about three quarters,
  // some 22 million bytes, which is just above the 20 MiB the test asks for.
  QByteArray raw(67500, Qt::Uninitialized);
  for (int c = 0; c < AControls; ++c) {
    // Fills the whole buffer anew for each control. Repeating one text would let the ZIP shrink it
    // to almost nothing.
    for (char& byte : raw) byte = static_cast<char>(random.bounded(256));
    pugi::xml_node control = controls.append_child("control");
    control.append_attribute("controlID").set_value(QStringLiteral("L-%1").arg(c).toUtf8().constData());
    control.append_attribute("controlTypeID").set_value("Button");
    control.append_child("controlProperties").append_child("text").text().set(raw.toBase64().constData());
  }
  // The nodes went straight into the page's XML, so the page is marked as changed by hand before
  // the save.
  page->SetIsModified(true);
  ASSERT_TRUE(AManager.Save());
}

// A pulls nothing large but B pulls A's page of tens of MB: read from the
// downloaded file entry by entry, sent on in the patch and merged. A patch the
// project could not hold, or a page beyond the page limits, is refused before
// the merge goes out, with nothing changed on either side.
TEST_F(TeamSyncFlowTest, ALargeUpdateIsPulledAndMergedFromItsFileAndOneTooLargeIsRefusedBeforeTheMerge) {
  UploadShop();
  CopyForB();
  Turn(a);
  FillLarge(*managerA, home, 330);
  Sync(*managerA);
  ASSERT_EQ(ui.toasts.last(), QStringLiteral("Sync successfully.")) << ui.toasts.join(u'|').toStdString();
  ASSERT_GT(server.projects.first().container.size(), 20 * 1024 * 1024) << "tens of MB on the service";
  Turn(b);
  Edit(*managerB, second, QStringLiteral("B's change"));

  // The patch the service would send, served as it is: the service itself
  // works under the same limits the rows lower.
  QMap<QString, QByteArray> patch;
  // The patch is made of the project's index and the entries named after the home page. The slash
  // before the ID and the dot after it make the whole file name match, whatever its folder or
  // extension.
  const auto entries = test::TeamServiceStandIn::Entries(server.projects.first().container);
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it.key() == TFeskDocument::kIndexEntry || it.key().contains(QLatin1Char('/') + home + QLatin1Char('.')))
      patch[it.key()] = it.value();
  const QByteArray patchBytes = test::TeamServiceStandIn::Container(patch);
  ASSERT_GT(patchBytes.size(), 20 * 1024 * 1024);
  // Each row lowers one limit below what the patch needs. The patch is over 20 MiB, so a total of
  // 16 MiB refuses it as a whole, and the message quotes that lowered limit. The page alone is
  // over 25 million bytes, so a page limit of 1 MiB refuses it under the plain text.
  const struct {
    const char* name;
    std::function<void(TContainerLimits&)> lower;
    QString said;
  } rows[] = {
      {"larger than a project may hold", [](TContainerLimits& ALimits) { ALimits.MaxTotalSize = 16 * 1024 * 1024; },
       QStringLiteral("Failed to merge file. The update from the service is larger than a project can hold (16 MiB "
                      "in all, 512 MiB in one part); nothing was merged.")},
      {"a page beyond the page limits", [](TContainerLimits& ALimits) { ALimits.MaxPageBytes = 1024 * 1024; },
       QStringLiteral("Failed to merge file.")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ui = RecordingSyncUi();
    const QByteArray before = test::ReadAll(managerB->FileName());
    const auto project = server.projects.first();
    const QByteArray answer = "{\"patch\":\"" + server.BaseURL().toUtf8() + "/files?n=big\",\"index\":\"\"}";
    server.Override(QStringLiteral("pull"), StandInReply::Json(0, {}, answer));
    server.Override(QStringLiteral("files"), StandInReply::Text(patchBytes, "application/octet-stream"));
    // The limits drop once the check has answered.
    ui.onAsk = [&] { row.lower(ContainerLimits()); };
    server.ClearRequests();
    Sync(*managerB);
    // Put back before the checks, because the limits are global and would also bind the rest of
    // this test and the tests after it.
    ContainerLimits() = TContainerLimits();
    server.ClearOverrides();
    EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectsync/pull")).size(), 1);
    // One pull and no merge: the refusal has to come between the two, so the service never sees a
    // request it would have to undo.
    EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectsync/merge")).size(), 0) << "nothing goes out";
    EXPECT_EQ(ui.toasts, QStringList{row.said});
    EXPECT_EQ(test::ReadAll(managerB->FileName()), before);
    EXPECT_EQ(server.projects.first().container, project.container);
    EXPECT_EQ(server.projects.first().version, project.version);
    EXPECT_EQ(managerB->EnterpriseSyncState(), TEnterpriseProjectSyncState::psNeedSync);
    EXPECT_TRUE(managerB->BackupManager()->GetBackupEnable());
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(u',').toStdString();
  }

  ui = RecordingSyncUi();
  // The same pending change with the normal limits and the service's real answers, which shows
  // that the refusals left B's copy fit to sync.
  Sync(*managerB);
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("Sync successfully.")});
  EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(u',').toStdString();
  const QMap<QString, QByteArray> pulled = PageEntries(managerB->FileName(), {home});
  EXPECT_EQ(pulled, PageEntries(managerA->FileName(), {home}));
  // Fatal, because first() on an empty map is not allowed.
  ASSERT_EQ(pulled.size(), 1);
  EXPECT_GT(pulled.first().size(), 25 * 1000 * 1000);
  EXPECT_EQ(Remark(managerB->FileName(), second), QStringLiteral("B's change"));
  const auto stored = test::TeamServiceStandIn::Entries(server.projects.first().container);
  // After B's merge the service must still hold A's large page byte for byte, though B sent it on
  // in its own patch.
  for (auto it = pulled.begin(); it != pulled.end(); ++it) EXPECT_EQ(stored.value(it.key()), it.value());
}

TEST_F(TeamSyncFlowTest, AFirstUploadCutInHalfLeavesNoSyncIDAndTheNextSyncUploadsAgain) {
  Turn(a);
  managerA = NewManager();
  ASSERT_TRUE(managerA->CreateNew(nullptr, nullptr, WebParams()));
  managerA->GetDocument()->ProjectParam().Title = QStringLiteral("Cut");
  // The connection breaks during the first upload. The project may take a sync ID only from a
  // completed push, so it must still have none afterwards, and the service must have stored
  // nothing.
  relay->CutRequest("POST /v6/coprojectsync/push", 500);
  Sync(*managerA);
  relay->ClearCut();
  EXPECT_GE(relay->Cuts(), 1);
  EXPECT_TRUE(managerA->GetDocument()->EnterpriseParams().SyncID.isEmpty());
  EXPECT_EQ(managerA->SyncState(), TEnterpriseProjectSyncState::psNeedSync);
  EXPECT_EQ(ui.toasts, QStringList{QStringLiteral("Failed to upload file.")});
  EXPECT_TRUE(server.projects.isEmpty());
  Sync(*managerA);
  // With no sync ID the second sync is a first upload once more, so the same push question comes
  // twice. One project on the service shows that the broken try left no double.
  EXPECT_EQ(ui.asked, (QStringList{QStringLiteral("push:Cut"), QStringLiteral("push:Cut")}));
  EXPECT_EQ(server.projects.size(), 1);
  EXPECT_FALSE(managerA->GetDocument()->EnterpriseParams().SyncID.isEmpty());
}

TEST_F(TeamSyncFlowTest, TheSizeGateAsksAboveItsLimitsAndNoStopsWithoutLoss) {
  UploadShop();
  CopyForB();
  Turn(b);
  TFeskDocument* document = managerB->GetDocument();
  // Stops exactly at the limit of 500 pages. The gate opens only above it, so this sync asks
  // nothing, and the one page added below brings the question.
  while (document->GetAllPageCount() < TProjectHelper::kLargeProjectPages)
    document->AddPage(document->GetMainModule(), QStringLiteral("Filler"));
  ASSERT_TRUE(managerB->Save());
  ui.useMine = true;
  Sync(*managerB);
  EXPECT_FALSE(ui.asked.contains(QStringLiteral("too large"))) << "500 pages ask nothing";
  // Fetched again instead of reusing the pointer, as the sync in between may have given the
  // manager another document.
  document = managerB->GetDocument();
  document->AddPage(document->GetMainModule(), QStringLiteral("One more"));
  ASSERT_TRUE(managerB->Save());
  // Read after the save, so the bytes already include the extra page: answering no must keep that
  // page and leave the sync due.
  const QByteArray before = test::ReadAll(managerB->FileName());
  ui = RecordingSyncUi();
  ui.tooLargeYes = false;
  Sync(*managerB);
  EXPECT_TRUE(ui.asked.contains(QStringLiteral("too large")));
  EXPECT_EQ(test::ReadAll(managerB->FileName()), before);
  EXPECT_EQ(managerB->EnterpriseSyncState(), TEnterpriseProjectSyncState::psNeedSync);
  EXPECT_TRUE(managerB->BackupManager()->GetBackupEnable());
}

TEST_F(TeamSyncFlowTest, AMergeWhileClosingHandsOverWithoutReopening) {
  UploadShop();
  Turn(a);
  Edit(*managerA, home, QStringLiteral("closing"));
  int closes = 0;
  // A set close procedure is what marks the manager as closing. The sync must then end by calling
  // it once, in place of reopening the merged file and telling of success, yet the file on disk
  // has to hold the edit.
  managerA->SetCloseProc([&](QObject*) { ++closes; });
  server.ClearRequests();
  Sync(*managerA);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(managerA->GetDocument()->EnterpriseParams().IsModified);
  EXPECT_TRUE(ui.toasts.isEmpty() || ui.toasts.last() != QStringLiteral("Sync successfully."));
  EXPECT_EQ(Remark(managerA->FileName(), home), QStringLiteral("closing"));
  EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(TeamSyncFlowTest, ATeamCopyTakesItsNameOnSaveAndAReloadChecksTheStateLater) {
  UploadShop();
  const QString first = managerA->FileName();
  int saveAsDialogs = 0;
  dialogs.saveNames.clear();
  // A renamed project moves to the name of its new title; nothing is asked.
  managerA->GetDocument()->GetMainModule()->SetTitle(QStringLiteral("Shop 2"));
  managerA->GetDocument()->SetIsModified(true);
  ASSERT_TRUE(managerA->Save());
  EXPECT_EQ(QFileInfo(managerA->FileName()).fileName(),
            QStringLiteral("Shop 2_%1_%2.tvlt").arg(managerA->GetID(), managerA->GetDocument()->EnterpriseParams().SyncID));
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_TRUE(QFileInfo::exists(managerA->FileName()));
  // Save-as of a team project writes its own place without a dialog.
  ASSERT_TRUE(managerA->SaveAs());
  saveAsDialogs = static_cast<int>(dialogs.log.filter(QStringLiteral("SaveDialog")).size());
  EXPECT_EQ(saveAsDialogs, 0) << dialogs.log.join(u'|').toStdString();
  // A move never replaces another file: the old name stays.
  const QString taken = QFileInfo(managerA->FileName()).absolutePath() + QStringLiteral("/Shop 3_%1_%2.tvlt")
                            .arg(managerA->GetID(), managerA->GetDocument()->EnterpriseParams().SyncID);
  // Takes the name the next title would lead to. The save itself still succeeds, but under the old
  // name, and the foreign file keeps its content.
  test::WriteAll(taken, "someone else's");
  const QString before = managerA->FileName();
  managerA->GetDocument()->GetMainModule()->SetTitle(QStringLiteral("Shop 3"));
  managerA->GetDocument()->SetIsModified(true);
  ASSERT_TRUE(managerA->Save());
  EXPECT_EQ(managerA->FileName(), before);
  EXPECT_EQ(test::ReadAll(taken), QByteArray("someone else's"));

  server.ClearRequests();
  // Counted right after the call returns, without waiting: the reload must not send the check
  // itself.
  managerA->ReloadProjectThrowException(false);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectsync/check")).size(), 0) << "the check comes later";
  // The locks are read first, then the check goes out.
  ASSERT_TRUE(test::WaitUntil([&] { return server.RequestsTo(QStringLiteral("/v6/coprojectsync/check")).size() == 1; }));
  // By the time the check has arrived, the one request for the locks must already be on record,
  // which shows their order.
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/coprojectlock/getlocks")).size(), 1);
}

}  // namespace
}  // namespace tavlo
