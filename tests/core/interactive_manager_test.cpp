/*
 * Checks the process-wide slot for the interactive manager: the default one ignores calls and
 * reports wsNone, a registered one receives them, and registering nullptr brings the default back.
 */
#include <gtest/gtest.h>

#include "core/interactive_manager.h"

namespace tavlo {
namespace {

class RecordingManager : public IInteractiveManager {
 public:
  int starts = 0;
  void Start(TFeskComponent*, TInteractiveBehaviour*, TFeskComponent*) override { ++starts; }
  void TerminateAll() override {}
  TInteractiveWorkStateType GetState() const override { return TInteractiveWorkStateType::wsRunning; }
  void SetTerminateFinishProc(std::function<void()>) override {}
};

TEST(InteractiveManager, DefaultRunsNothingUntilOneIsRegistered) {
  IInteractiveManager& idle = GetInteractiveManager();
  bool finished = false;
  idle.SetTerminateFinishProc([&] { finished = true; });
  idle.Start(nullptr, nullptr, nullptr);
  idle.TerminateAll();
  EXPECT_EQ(idle.GetState(), TInteractiveWorkStateType::wsNone);
  EXPECT_FALSE(finished);

  RecordingManager manager;
  // The slot refers to this local object from here on, so it must be cleared before the test
  // returns.
  SetInteractiveManager(&manager);
  GetInteractiveManager().Start(nullptr, nullptr, nullptr);
  EXPECT_EQ(manager.starts, 1);
  EXPECT_EQ(GetInteractiveManager().GetState(), TInteractiveWorkStateType::wsRunning);
  SetInteractiveManager(nullptr);
  // Comparing addresses proves that the very same default object is back.
  EXPECT_EQ(&GetInteractiveManager(), &idle);
}

}  // namespace
}  // namespace tavlo
