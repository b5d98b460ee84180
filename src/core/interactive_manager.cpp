#include "core/interactive_manager.h"

namespace tavlo {

namespace {

// Without a registered run time nothing starts, so nothing is ever running or
// waiting to be stopped.
class TIdleInteractiveManager final : public IInteractiveManager {
 public:
  void Start(TFeskComponent*, TInteractiveBehaviour*, TFeskComponent*) override {}
  void TerminateAll() override {}
  TInteractiveWorkStateType GetState() const override { return TInteractiveWorkStateType::wsNone; }
  void SetTerminateFinishProc(std::function<void()>) override {}
};

IInteractiveManager* gManager = nullptr;

}  // namespace

IInteractiveManager& GetInteractiveManager() {
  static TIdleInteractiveManager idle;
  return gManager != nullptr ? *gManager : idle;
}

void SetInteractiveManager(IInteractiveManager* AManager) {
  gManager = AManager;
}

}  // namespace tavlo
