#pragma once

// The interaction run time as components and the editor call it. The
// interactions library registers the real one at start-up; until then, and
// whenever none is registered, interactions do not run.

#include <functional>

#include "core/interaction_types.h"

namespace tavlo {

class TFeskComponent;
class TInteractiveBehaviour;
class TInteractiveWorker;

class IInteractiveManager {
 public:
  virtual ~IInteractiveManager() = default;
  // Runs the behaviour's targets and commands in preview; nothing without a behaviour.
  virtual void Start(TFeskComponent* ASourceCom, TInteractiveBehaviour* Bahaviour,
                     TFeskComponent* RootSource) = 0;
  // Stops every running interaction; the finish procedure runs once all stopped.
  virtual void TerminateAll() = 0;
  virtual TInteractiveWorkStateType GetState() const = 0;
  virtual void SetTerminateFinishProc(std::function<void()> AProc) = 0;

  // What the run time's own users call; the idle manager answers "nothing".
  virtual void TerminateWorker(TInteractiveWorker* AWorker) {}
  // Ends the work of other sources' runs on the target.
  virtual void TerminateWorkerByTargetCom(TFeskComponent* ATerminateSourceCom,
                                          TFeskComponent* ATargetCom) {}
  virtual void TerminateHoveredWorker(TFeskComponent* ASourceCom) {}
  virtual TInteractiveWorker* FindWorkerBySourceCom(TFeskComponent* ASourceCom) { return nullptr; }
  // Runs once at the next moment every run has completed.
  virtual void RegisterExtraFinishProc(std::function<void()> AProc) {}
  // Frees the finished runs kept since the last start.
  virtual void ClearTrashPool() {}
  // Called with the terminated flag when every run has completed.
  virtual void SetOnFinish(std::function<void(bool IsByTerminate)> AEvent) {}
};

// The registered manager, or one that runs nothing and is never running.
IInteractiveManager& GetInteractiveManager();
// Not owned; nullptr goes back to the default.
void SetInteractiveManager(IInteractiveManager* AManager);

}  // namespace tavlo
