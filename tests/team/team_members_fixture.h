#pragma once

// Two members of one team project taking turns on one loopback team service.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "document/backup_manager.h"
#include "document/document_globals.h"
#include "document/project_manager_fixture.h"
#include "document/page_document.h"
#include "foundation/app_folders.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/fake_document_user.h"
#include "support/loopback_relay.h"
#include "support/team_service_stand_in.h"
#include "team/project_helper.h"
#include "team/team_services_impl.h"

namespace tavlo {

// Answers the sync dialog and records what the synchronisation shows.
class RecordingSyncUi final : public ITeamSyncUi {
 public:
  // The question is logged with its kind, such as "push:Shop"; any state other than ssPush is
  // logged as "sync:". The conflict list is replaced on each call, while the other lists grow
  // until a test clears them.
  TSyncAnswer AskSync(TEnterpriseSyncState AState, const TSyncCheckInfo& AInfo, const QString& ATitle) override {
    asked << (AState == TEnterpriseSyncState::ssPush ? QStringLiteral("push:") : QStringLiteral("sync:")) + ATitle;
    conflicts = AInfo.PageConflictInfo.ServerMessage + AInfo.MasterConflictInfo.ServerMessage;
    // Runs before the answer is put together, so a test can act while the dialog is up and can
    // still change answerOk or useMine for this very question.
    if (onAsk) onAsk();
    return {answerOk, useMine, QStringLiteral("my comment")};
  }
  bool AskTooLarge(const QString&) override {
    asked << QStringLiteral("too large");
    return tooLargeYes;
  }
  void Alert(const QString& AText) override { alerts << AText; }
  void Toast(const QString& AText) override { toasts << AText; }
  // AAskAgain is touched only when the box is ticked; otherwise the caller's value stays as it
  // was.
  void PromptOk(const QString& AText, const QString&, const QString&, bool& AAskAgain) override {
    prompts << AText;
    if (tickBox) AAskAgain = false;
  }
  bool PromptYesNo(const QString& AText, bool& AAskAgain) override {
    prompts << AText;
    if (tickBox) AAskAgain = false;
    return answerYes;
  }
  QStringList asked, conflicts, alerts, toasts, prompts;
  bool tickBox = false;
  bool answerYes = true;
  bool answerOk = true;
  bool useMine = true;
  bool tooLargeYes = true;
  std::function<void()> onAsk;  // runs when the sync dialog is asked
};

// The same person as three parts of the program see them: the ID for the login, the token for the
// requests and the folder for the local files.
struct TeamUserTurn {
  QString id, token, dataRoot;
};

// Two members A and B of one team project on one loopback team service,
// taking turns (each with its own data root and token).
class TeamMembersFixture : public test::ProjectManagerFixture {
 protected:
  void SetUp() override {
    ProjectManagerFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    // The variable belongs to the whole process and Turn overwrites it, so its value is kept for
    // TearDown.
    oldData = qgetenv("XDG_DATA_HOME");
    GetServiceSettings() = TServiceSettings::Defaults();
    // Requests go through the relay, which can cut an upload in half.
    relay = std::make_unique<test::LoopbackRelay>(server.Port());
    // The port is the relay's, not the server's, so that the traffic can be interrupted on the
    // way.
    GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(relay->Port());
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    test::InstallProjectManagerTexts();
    TURLHelper::RefreshURLs();
    RegisterTeamServices();
    SetTeamSyncUi(&ui);
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
    a = {QStringLiteral("11"), QStringLiteral("token-a"), test::MakeTempFolder(QStringLiteral("userA"))};
    b = {QStringLiteral("22"), QStringLiteral("token-b"), test::MakeTempFolder(QStringLiteral("userB"))};
    // The numeric IDs 11 and 22 must match the ID texts above: the service reports holders as
    // numbers, while the login uses the text.
    server.AddUser(a.token, {11, QStringLiteral("Ann"), QStringLiteral("ann@example.org")});
    server.AddUser(b.token, {22, QStringLiteral("Bo"), QStringLiteral("bo@example.org")});
  }
  void TearDown() override {
    // The managers go first, while the UI and the team services they work with are still
    // registered; then the open calls run out.
    managerA.reset();
    managerB.reset();
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetTeamSyncUi(nullptr);
    UnRegisterTeamServices();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    qputenv("XDG_DATA_HOME", oldData);
  }

  // Managers that are already open stay open, but folders and requests now belong to AUser. Call
  // it before working through the other member's manager, or the request carries the wrong token.
  void Turn(const TeamUserTurn& AUser) {
    qputenv("XDG_DATA_HOME", AUser.dataRoot.toUtf8());
    SetHttpToken(AUser.token);
    user.LogIn(AUser.id);
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  }
  // Can be null, which is why Sync checks the result before using it.
  static TProjectHelper* Helper(TProjectManager& AManager) { return TTeamServices::HelperOf(&AManager); }
  // Runs a synchronisation to its end.
  void Sync(TProjectManager& AManager) {
    TProjectHelper* helper = Helper(AManager);
    ASSERT_NE(helper, nullptr);
    // The wait below ends after a refused or failed synchronisation as well; whether it worked is
    // for the caller to check.
    helper->EnterpriseSync(nullptr, {});
    // The synchronisation ends, and so does the state check its reload asked for.
    ASSERT_TRUE(test::WaitUntil([&] {
      return AManager.SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone &&
             !helper->IsStateCheckPending();
    }));
  }
  // A's new team project "Shop" with the pages Home and Second, uploaded.
  void UploadShop() {
    Turn(a);
    managerA = NewManager();
    ASSERT_TRUE(managerA->CreateNew(nullptr, nullptr, WebParams()));
    TFeskDocument* document = managerA->GetDocument();
    document->ProjectParam().Title = QStringLiteral("Shop");
    document->AddPage(document->GetMainModule(), QStringLiteral("Second"));
    Sync(*managerA);
    // A missing SyncID means the upload did not succeed; the toasts in the message tell why.
    ASSERT_FALSE(managerA->GetDocument()->EnterpriseParams().SyncID.isEmpty()) << ui.toasts.join(u'|').toStdString();
    // The synchronisation reloads the project, so the document is fetched again instead of using
    // the pointer from before. Finding Home through the main module also ties the ID to the page
    // tree.
    home = managerA->GetDocument()->GetMainModule()->FindNodeByID(PageID(*managerA, QStringLiteral("Home")))->ID();
    second = PageID(*managerA, QStringLiteral("Second"));
    // The upload locked every page for A; the sync turns need them free.
    ASSERT_TRUE(test::WaitUntil([&] { return server.locks.holders.value(managerA->GetDocument()->EnterpriseParams().SyncID).size() == 2; }));
    // This empties the service's book only; the holders already noted in A's document stay until
    // its locks are read again.
    if (!keepUploadLocks) server.locks.holders.clear();
  }
  // B's copy of A's file, opened.
  void CopyForB() {
    Turn(b);
    // The folder is looked up after Turn(b), so that it is B's. The file name stays the same as
    // A's.
    const QString target = QDir(TeamCopiesFolder()).filePath(QFileInfo(managerA->FileName()).fileName());
    QDir().mkpath(TeamCopiesFolder());
    // QFile::copy does not overwrite, so a copy from an earlier call has to go first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(managerA->FileName(), target));
    managerB = NewManager();
    ASSERT_TRUE(managerB->OpenProject(nullptr, nullptr, target, false));
  }
  // Gives the first page with this title, or an empty ID if there is none; tests that use it need
  // distinct titles.
  static QString PageID(TProjectManager& AManager, const QString& ATitle) {
    for (TFeskPage* page : AManager.GetDocument()->GetAllPages())
      if (page->Title() == ATitle) return page->ID();
    return {};
  }
  void Edit(TProjectManager& AManager, const QString& APageID, const QString& AText) {
    TFeskPage* page = AManager.GetDocument()->FindAllPageByID(APageID);
    ASSERT_NE(page, nullptr);
    page->GetPageDocument()->SetRemark(AText);
    // The page is marked by hand because the remark is set on its page document; Save then finds a
    // changed page.
    page->SetIsModified(true);
    ASSERT_TRUE(AManager.Save());
  }
  QString Remark(const QString& AFile, const QString& APageID) {
    // A separate manager reads the file from disk, so the result shows what was saved and not what
    // an open manager holds in memory. The two bracketed texts tell an unreadable file from a
    // missing page.
    auto reader = NewManager();
    if (!reader->OpenProject(nullptr, nullptr, AFile, false)) return QStringLiteral("<unreadable>");
    TFeskPage* page = reader->GetDocument()->FindAllPageByID(APageID);
    return page != nullptr ? page->GetPageDocument()->GetRemark() : QStringLiteral("<missing>");
  }
  // Work files left in the temporary folder or the sync folder.
  static QStringList TempFiles() {
    QStringList files;
    // The temporary folder is shared with other programs, so only certain endings count there; in
    // the sync folder every file does, marked by a prefix.
    for (const QFileInfo& info : QDir(GetTempPath()).entryInfoList({"*.tvlk", "*.json", "*.zip"}, QDir::Files))
      files << info.fileName();
    for (const QFileInfo& info : QDir(TeamSyncWorkFolder()).entryInfoList(QDir::Files))
      files << QStringLiteral("teamsync/") + info.fileName();
    return files;
  }
  // The bytes of each page's entry in the file.
  static QMap<QString, QByteArray> PageEntries(const QString& AFile, const QStringList& AIDs) {
    QMap<QString, QByteArray> result;
    const auto entries = test::TeamServiceStandIn::Entries(test::ReadAll(AFile));
    // An entry belongs to a page if its name contains the page's ID; PNG entries are left out. An
    // ID without an entry adds nothing to the map.
    for (auto it = entries.begin(); it != entries.end(); ++it)
      for (const QString& id : AIDs)
        if (it.key().contains(id) && !it.key().endsWith(QStringLiteral(".png"))) result[it.key()] = it.value();
    return result;
  }

  test::TeamServiceStandIn server;
  std::unique_ptr<test::LoopbackRelay> relay;
  test::FakeDocumentUser user;
  RecordingSyncUi ui;
  TeamUserTurn a, b;
  // Declared after the server, the UI and the user, so the managers would be destroyed before
  // these even without TearDown.
  std::unique_ptr<TProjectManager> managerA, managerB;
  QString home, second;
  QByteArray oldData;
  // To keep the locks, a derived fixture sets this before it calls UploadShop, the only place that
  // reads it.
  bool keepUploadLocks = false;
};

}  // namespace tavlo
