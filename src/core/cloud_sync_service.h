#pragma once

// What the main window needs of the personal-cloud synchronisation: the check it
// runs on open and close, its lock, and the record of what a close that waited
// for a synchronisation is to do afterwards. The cloud layer registers the real
// manager; until then there is nothing to synchronise, so a close check calls
// back at once and nothing else happens.

#include <QString>
#include <functional>

#include "core/document_types.h"
#include "core/editor_records.h"
#include "core/editor_types.h"
#include "foundation/named_enum.h"

namespace tavlo {

class IFeskPageWorker;
class TProjectManager;

// What asks for a synchronisation check.
TAVLO_ENUM(TSyncTrigger, stClose, stOpen, stPublish, stCustom)

// What to do once a close that waited for a synchronisation has happened.
struct TCallBackParamWhenCloseProject {
  TFeskProjectParams FProjectParams;
  TProjectCloseTrigger FCloseTrigger = TProjectCloseTrigger::_ctCustom;
  QString FOpenFileName;
  TFeskProjectType FProjectType = TFeskProjectType::ptPersonalProject;

  // Each form resets the record first.
  void BuilderParams(TProjectCloseTrigger ATrigger, const QString& AFileName);
  void BuilderParams(TProjectCloseTrigger ATrigger, const TFeskProjectParams& AParams, TFeskProjectType AType);
};

class ICloudProjectSyncManager {
 public:
  using TCloseProjectCallBack = std::function<void()>;

  virtual ~ICloudProjectSyncManager() = default;
  // False while no cloud service is present.
  virtual bool IsAvailable() const = 0;
  // Starts a check; with stClose, ACallBack runs on the main thread once the
  // synchronisation has finished (at once when there is nothing to do).
  virtual void CheckSyncInfo(TSyncTrigger ATrigger, TCloseProjectCallBack ACallBack = {}) = 0;
  virtual void PublishProject() = 0;
  // Whether PublishProject can reach a service; false without the cloud layer.
  virtual bool CanPublish() const { return false; }
  // Not owned; nullptr forgets them.
  virtual void SetProjectManager(TProjectManager* AManager) = 0;
  virtual void SetPageWorker(IFeskPageWorker* AWorker) = 0;
  virtual void MarkProjectStateToCreateNew() = 0;
  virtual void MarkProjectStateToChange() = 0;
  // A synchronisation is under way.
  virtual bool IsRuning() const = 0;
  // While locked, a close runs no synchronisation of its own.
  virtual bool IsLocked() const = 0;
  virtual void Locked() = 0;
  virtual void UnLocked() = 0;
  virtual TCallBackParamWhenCloseProject& CallBackParamWhenCloseProject() = 0;
};

// Not owned; nullptr removes it.
void SetCloudProjectSyncManager(ICloudProjectSyncManager* manager);
// The registered manager, or nullptr while none is.
ICloudProjectSyncManager* RegisteredCloudProjectSyncManager();
// The registered manager; until one is registered, one with nothing to
// synchronise: never running, a close check calling back at once.
ICloudProjectSyncManager& GetCloudProjectSyncManager();

}  // namespace tavlo
