#pragma once

// Keeps the open personal project in step with its copy in the project
// service: a check sends the file index, the service answers what must move,
// the sync dialog uploads a patch or downloads and merges one, and the caller's
// continuation runs once when the run has ended.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "cloud/cloud_data.h"
#include "cloud/cloud_progress_dialog.h"
#include "core/cloud_sync_service.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace platform {
class TRunTimer;
}
class TPublishManager;

class TCloudProjectSyncManager : public QObject, public ICloudProjectSyncManager {
  Q_OBJECT
 public:
  static constexpr int kCheckInterval = 300000;
  static constexpr qint64 kMaxPatchBytes = 52428800;
  static constexpr int kMaxPageCount = 200;

  explicit TCloudProjectSyncManager(QObject* AOwner = nullptr);
  // Whether an upload of that patch size and page count asks first.
  static bool IsTooLarge(qint64 APatchBytes, int APageCount) {
    return APatchBytes > kMaxPatchBytes || APageCount > kMaxPageCount;
  }
  ~TCloudProjectSyncManager() override;

  // ICloudProjectSyncManager
  bool IsAvailable() const override { return true; }
  void CheckSyncInfo(TSyncTrigger ATrigger, TCloseProjectCallBack ACallBack = {}) override;
  // A check, then the publish request and the result dialog.
  void PublishProject() override;
  bool CanPublish() const override { return IsLoggedIn(); }
  void SetProjectManager(TProjectManager* AManager) override;
  void SetPageWorker(IFeskPageWorker* AWorker) override;
  void MarkProjectStateToCreateNew() override { FProjectState = TCloudProjectState::cpsNone; }
  void MarkProjectStateToChange() override { FProjectState = TCloudProjectState::cpsModify; }
  bool IsRuning() const override { return FIsRuning; }
  bool IsLocked() const override { return FIsLocked; }
  void Locked() override { FIsLocked = true; }
  void UnLocked() override { FIsLocked = false; }
  TCallBackParamWhenCloseProject& CallBackParamWhenCloseProject() override { return FCallBackParamWhenCloseProject; }

  // Called when a run of a close ends, before its continuation.
  void SetCloseProjectCallBack(std::function<void()> AValue) { FCloseProjectCallBack = std::move(AValue); }

  // What the sync dialog calls.
  void DoPull(QObject* AOwner, TCloudProjectInfo& AProjectInfo);
  TPublishManager* PublishManager() const { return FPublishManager; }
  void DoPush(QObject* AOwner, TCloudProjectInfo& AProjectInfo, const QString& AComment);

  TCloudProjectState ProjectState() const { return FProjectState; }
  TCloudCheckedState CheckdState() const { return FCheckdState; }
  const TCloudProjectInfo& ProjectInfo() const { return FProjectInfo; }
  int CheckCount() const { return FCheckCount; }
  // test seam: whether the repeating check is waiting, for checks of its start and stop.
  bool IsCheckTimerActive() const;
  // Runs the retry timer's tick now (what the run clock does after kCheckInterval).
  void OnCheckTimer();
  TForm_CloudProgress* SyncProgressForm() const { return FSyncProgressForm; }

 private:
  void DoPublished(const nlohmann::ordered_json& AReply);
  void DoCallBack();
  void DoFinish();
  // ADownloadAgain false: the dialog's download stays off (the same would fail again).
  void ShowSyncError(const QString& AText, bool ADownloadAgain = true);
  void DoCloseSyncProgressForm(int AModalResult, std::function<void()> AProc);
  bool ValidateLimit();
  bool ValidateNeedSyncBeforClose();
  void PrepareLocalProjectInfo();
  void ParseSyncInfo(const nlohmann::ordered_json& AReply);
  void OnSyncInfo(const nlohmann::ordered_json& AReply);
  void OnSyncInfoFailed(const QString& AText);
  void DoShowSyncProgressForm(TCloudCheckedState AState);
  void DoCheckProjectExistCloud(QObject* AOwner, const QString& AProjectID, const QString& AFileName);
  void OnPatchReceived(TCloudProjectInfo AProjectInfo, const QString& APatchFile);
  void ShowWaitPanel();
  void CloseWaitPanel();
  void Defer(int AMilliseconds, std::function<void()> AProc);
  QObject* RequestOwner() const;
  QString ProjectID() const;
  QString ProjectTitle() const;
  bool IsLoggedIn() const;

  TPublishManager* FPublishManager = nullptr;  // a child
  QPointer<QObject> FPageWorkerObject;
  QMetaObject::Connection FPageWorkerGone;
  QMetaObject::Connection FProjectManagerGone;
  IFeskPageWorker* FPageWorker = nullptr;
  QPointer<TProjectManager> FProjectManager;
  std::function<void()> FCallBack;
  TSyncTrigger FSyncTrigger = TSyncTrigger::stCustom;
  bool FIsRuning = false;
  TCloudProjectState FProjectState = TCloudProjectState::cpsNone;
  TCloudCheckedState FCheckdState = TCloudCheckedState::csNone;
  QPointer<TFullScreenAlertWindow> FWaitPanel;
  TCloudProjectInfo FProjectInfo;
  nlohmann::ordered_json FPullIndex;
  nlohmann::ordered_json FPushIndex;
  QPointer<TForm_CloudProgress> FSyncProgressForm;
  TCloudSycnProgressProc FSyncProgressProc;
  TCallBackParamWhenCloseProject FCallBackParamWhenCloseProject;
  bool FIsLocked = false;
  std::function<void()> FCloseProjectCallBack;
  int FCheckCount = 0;
  platform::TRunTimer* FCheckTimer = nullptr;  // owned as a child
  TFeskPlatform FOpenProjectPlatform = TFeskPlatform::MtMobile;
};

}  // namespace tavlo
