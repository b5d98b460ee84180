/*
 * Gives callers a synchronisation manager to talk to whether or not a cloud layer has registered
 * one. Requests go to the registered manager, else to a built-in stand-by that does no work but
 * still lets a close go on. The record filled by BuilderParams lives in the manager and carries
 * what is to follow the close.
 */
#include "core/cloud_sync_service.h"

namespace tavlo {

void TCallBackParamWhenCloseProject::BuilderParams(TProjectCloseTrigger ATrigger, const QString& AFileName) {
  *this = {};
  // The reset above runs before the arguments are read, so they must not refer to this record's
  // own fields.
  FCloseTrigger = ATrigger;
  FOpenFileName = AFileName;
}

void TCallBackParamWhenCloseProject::BuilderParams(TProjectCloseTrigger ATrigger, const TFeskProjectParams& AParams,
                                                   TFeskProjectType AType) {
  *this = {};
  FCloseTrigger = ATrigger;
  FProjectParams = AParams;
  FProjectType = AType;
}

namespace {

class TNoCloudSyncManager final : public ICloudProjectSyncManager {
 public:
  bool IsAvailable() const override { return false; }
  void CheckSyncInfo(TSyncTrigger ATrigger, TCloseProjectCallBack ACallBack) override {
    // The callback runs inside this call, before it returns, even while locked; for the other
    // triggers it is dropped.
    if (ATrigger == TSyncTrigger::stClose && ACallBack) ACallBack();
  }
  void PublishProject() override {}
  void SetProjectManager(TProjectManager*) override {}
  void SetPageWorker(IFeskPageWorker*) override {}
  void MarkProjectStateToCreateNew() override {}
  void MarkProjectStateToChange() override {}
  bool IsRuning() const override { return false; }
  bool IsLocked() const override { return locked_; }
  void Locked() override { locked_ = true; }
  void UnLocked() override { locked_ = false; }
  TCallBackParamWhenCloseProject& CallBackParamWhenCloseProject() override { return params_; }

 private:
  bool locked_ = false;
  TCallBackParamWhenCloseProject params_;
};

ICloudProjectSyncManager* g_cloudSync = nullptr;

}  // namespace

// The pointer is kept as it is, so a manager must be removed with nullptr before it is destroyed.
void SetCloudProjectSyncManager(ICloudProjectSyncManager* manager) { g_cloudSync = manager; }

ICloudProjectSyncManager* RegisteredCloudProjectSyncManager() { return g_cloudSync; }

ICloudProjectSyncManager& GetCloudProjectSyncManager() {
  static TNoCloudSyncManager none;
  // The stand-by's lock and close record are not carried over when a real manager is registered.
  return g_cloudSync != nullptr ? *g_cloudSync : none;
}

}  // namespace tavlo
