#pragma once

// The interaction run time as components and the editor call it. The preview
// library registers the real one; until then interactions do not run.

#include <functional>

#include "core/interaction_types.h"

namespace tavlo {

class TFeskComponent;
class TInteractiveBehaviour;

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
};

// The registered manager, or one that runs nothing and is never running.
IInteractiveManager& GetInteractiveManager();
// Not owned; nullptr goes back to the default.
void SetInteractiveManager(IInteractiveManager* AManager);

}  // namespace tavlo
