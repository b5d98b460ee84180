#pragma once

// The team synchronisation of one open project: first upload, check, the
// choice of mine or theirs, pull, merge and the quiet state check. One object
// per project manager, made and freed with it; it owns the protocol client,
// the veil and the record of the synchronisation under way, and every request
// it starts dies with it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "document/team_services.h"
#include "team/enterprise_sync.h"
#include "team/team_records.h"

namespace tavlo {

class TFullScreenAlertWindow;
class TProjectManager;
class TProjectInfo;
struct TPublishProjectParam;

// What the synchronisation shows; the desktop's dialogs unless replaced.
class ITeamSyncUi {
 public:
  struct TSyncAnswer {
    bool Ok = false;
    bool UseMine = true;
    QString Comments;
  };
  virtual ~ITeamSyncUi() = default;
  // The modal sync dialog in AState for the project titled ATitle.
  virtual TSyncAnswer AskSync(TEnterpriseSyncState AState, const TSyncCheckInfo& AInfo, const QString& ATitle) = 0;
  // The size question; true for Yes.
  virtual bool AskTooLarge(const QString& AText) = 0;
  virtual void Alert(const QString& AText) = 0;
  virtual void Toast(const QString& AText) = 0;
  // An OK prompt with the "do not ask again" box (and a help link when given);
  // AAskAgain is false afterwards when the box was ticked.
  virtual void PromptOk(const QString& AText, const QString& AHelpText, const QString& AHelpURL, bool& AAskAgain);
  // A Yes/No question with that box; true for Yes.
  virtual bool PromptYesNo(const QString& AText, bool& AAskAgain);
  // The publish result dialog of a team project; its settings go to the
  // service's configuration of the project.
  virtual void ShowPublishResult(TProjectManager* AManager, const TPublishProjectParam& AParam);
};

// Not owned; nullptr goes back to the desktop's dialogs.
// test seam: scripted answers instead of the dialogs
void SetTeamSyncUi(ITeamSyncUi* AUi);
ITeamSyncUi& GetTeamSyncUi();
// At a start with no other instance running: the work files a sync killed in an
// earlier run left behind.
void CleanTeamSyncWorkFiles();

class TProjectHelper : public QObject, public ITeamProject {
  Q_OBJECT
 public:
  // Larger projects ask first.
  static constexpr qint64 kLargeProjectBytes = 52428800;
  static constexpr int kLargeProjectPages = 500;

  explicit TProjectHelper(TProjectManager* AManager);
  ~TProjectHelper() override;

  void EnterpriseSync(QObject* AComponent, TPublishProc APublishProc) override;
  void EnterpriseCheckProjectSyncState() override;
  void ScheduleStateCheck(int ADelayMs) override;
  // A quiet check is due or under way.
  bool IsStateCheckPending() const { return FStateCheckPending; }
  void EnterpriseCheckNewVersion(TFeskEnterpriseSync::TNewVersionProc ACallBackProc);

  // Page locks. Without a procedure the answers go into the page tree; page
  // IDs travel joined by ",".
  void EnterpriseGetPagesLockInfo(TFeskEnterpriseSync::TLockListProc ACallBackProc = {});
  void EnterpriseLockPages(const QString& APagesID, TFeskEnterpriseSync::TPagesProc ACallBackProc = {});
  void EnterpriseUnLockPages(const QString& APagesID);
  // Frees every lock the user holds in this project; with AIsNeedGetLockInfo
  // the locks are read again after a success.
  void EnterpriseFreeUserAllLockPages(bool AIsNeedGetLockInfo);  // test seam: kept for the tests.
  void SetPagesLockRequest(const QString& APagesID);
  void FreePagesLockRequest(const QString& APagesID);

  // Publishes the project on the service, synchronising first when the
  // project has changes to send; the result dialog shows where it lives.
  void EnterprisePublishAndSync();

  // Turns the open personal project into a team project in the copies folder;
  // the personal file stays as it was. AIsAlert: asked by the user (questions
  // and the veil).
  void EnterpriseUpdateToTeamFile(bool AIsAlert);
  // A personal project made from a team project container: team data gone,
  // the project ID renewed when AIsRestID. A personal container comes back as
  // it is; anything that is no project container gives nothing.
  static std::optional<QByteArray> TeamProjectExportPersonalProject(const QByteArray& ATeamProjectStream,
                                                                    bool AIsRestID);

  TFeskEnterpriseSync& EnterpriseSyncClient() { return FEnterpriseSync; }
  bool IsVeilShown() const { return FVeilShown; }
  TFullScreenAlertWindow* Veil() const;
  // Whether a synchronisation's record is alive (a request is under way).
  bool IsSyncing() const { return FWork != nullptr; }

 private:
  struct TSyncWork;

  void EnterpriseShowAlert(const QString& AHint);
  void EnterpriseHideAlert();
  void EnterprisePush(TPublishProc APublishProc);
  // Locks every visible page after the first upload, without a prompt.
  void AfterPush();
  // The lock list into the page tree: first nobody holds a page, then each lock.
  void ApplyPagesLockInfo(const QList<TEnterprisePageLockInfo>* ALocks, const TEnterpriseCallBackInfo& AResult);
  // The listed nodes of the page tree become the user's.
  void SetPagesLockIsMine(const QString& APagesID);
  void EnterprisePublish();
  // After a failed conversion: the personal project again, from its file.
  void ReopenPersonalProject(const QString& AFileName);
  void AfterPushIndex(const QString& ASyncID, const QString* AFile, const TEnterpriseCallBackInfo& AResult);
  void EnterpriseCheck(TPublishProc APublishProc);
  void EnterpriseAfterCheckComplete(const TSyncCheckInfo& AInfo, const QString& AFilePath,
                                    const TPublishProc& APublishProc, const TEnterpriseCallBackInfo& AResult);
  void DoExtractSyncData(bool AUseMine, const QString& AComments, const TPublishProc& APublishProc,
                         const TSyncCheckInfo& AInfo);
  void AfterPull(const QString* AFile, bool AIsIndexFile, const TEnterpriseCallBackInfo& AResult);
  // The patch: the pages to send, then the pulled ones, read from their file.
  void DoMerge();
  void AfterMerge(const QString* AFile, bool AIsIndexFile, const TEnterpriseCallBackInfo& AResult);
  // The project's index entry, written to a new file in the temporary folder.
  QString MakeIndexCopy();
  // Every way out of a synchronisation: veil hidden, psoNone, backups running,
  // temporary files gone; on failure psNeedSync and the toast, when given.
  void EndSync(bool AFailed, const QString& AToast = QString());
  void RunGuarded(const std::function<void()>& AStep);
  void NotifyState(bool ANeedSync);
  // The close that waited for the synchronisation goes on.
  void ContinueClose(bool ADeferred);

  TProjectManager* FManager;
  TFeskEnterpriseSync FEnterpriseSync;
  QPointer<TFullScreenAlertWindow> FVeil;
  bool FVeilShown = false;
  std::unique_ptr<TSyncWork> FWork;
  // The caller's component: when it is destroyed, the answers are dropped.
  QPointer<QObject> FComponent;
  bool FHasComponent = false;
  bool FStateCheckPending = false;
  // The project being published, until the answer.
  std::unique_ptr<TProjectInfo> FPublishInfo;
};

}  // namespace tavlo
