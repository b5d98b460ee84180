#pragma once

// A personal cloud for the main window's tests: records each check, and holds
// the close callback until Finish() when asked to, as a synchronisation that
// takes a while does. Registered for its lifetime.

#include <QList>
#include <utility>

#include "core/cloud_sync_service.h"

namespace tavlo::test {

class FakeCloudSync final : public ICloudProjectSyncManager {
 public:
  FakeCloudSync() { SetCloudProjectSyncManager(this); }
  ~FakeCloudSync() override { SetCloudProjectSyncManager(nullptr); }
  FakeCloudSync(const FakeCloudSync&) = delete;
  FakeCloudSync& operator=(const FakeCloudSync&) = delete;

  bool IsAvailable() const override { return true; }
  void CheckSyncInfo(TSyncTrigger ATrigger, TCloseProjectCallBack ACallBack) override {
    checks << ATrigger;
    if (ATrigger != TSyncTrigger::stClose) return;
    pending = std::move(ACallBack);
    if (!holdClose) Finish();
  }
  // Ends the held synchronisation of a close; its callback's errors pass on.
  void Finish() {
    TCloseProjectCallBack callBack = std::move(pending);
    pending = nullptr;
    if (callBack) callBack();
  }
  void PublishProject() override { ++publishCalls; }
  bool CanPublish() const override { return canPublish; }
  void SetProjectManager(TProjectManager* AManager) override { manager = AManager; }
  void SetPageWorker(IFeskPageWorker* AWorker) override { worker = AWorker; }
  void MarkProjectStateToCreateNew() override { ++markedNew; }
  void MarkProjectStateToChange() override {}
  bool IsRuning() const override { return pending != nullptr; }
  bool IsLocked() const override { return locked; }
  void Locked() override { locked = true; }
  void UnLocked() override { locked = false; }
  TCallBackParamWhenCloseProject& CallBackParamWhenCloseProject() override { return params; }

  QList<TSyncTrigger> checks;
  bool holdClose = false;
  bool locked = false;
  int markedNew = 0;
  int publishCalls = 0;
  bool canPublish = false;
  TProjectManager* manager = nullptr;
  IFeskPageWorker* worker = nullptr;
  TCloseProjectCallBack pending;
  TCallBackParamWhenCloseProject params;
};

}  // namespace tavlo::test
