#pragma once

#include <QList>

#include "core/interaction_model.h"
#include "core/interactive_manager.h"

namespace tavlo::test {

// An interaction manager that records what it is asked to start; registered
// for its lifetime.
class RecordingInteractiveManager final : public IInteractiveManager {
 public:
  struct TStart {
    TFeskComponent* Source = nullptr;
    TInteractiveBehaviour* Behaviour = nullptr;
    TFeskComponent* RootSource = nullptr;
  };

  RecordingInteractiveManager() { SetInteractiveManager(this); }
  ~RecordingInteractiveManager() override { SetInteractiveManager(nullptr); }
  RecordingInteractiveManager(const RecordingInteractiveManager&) = delete;
  RecordingInteractiveManager& operator=(const RecordingInteractiveManager&) = delete;

  QList<TStart> starts;
  // The titles of the started behaviours, in order.
  QStringList Titles() const {
    QStringList titles;
    for (const TStart& start : starts) titles << start.Behaviour->Title;
    return titles;
  }

  void Start(TFeskComponent* ASourceCom, TInteractiveBehaviour* Bahaviour,
             TFeskComponent* RootSource) override {
    starts.append({ASourceCom, Bahaviour, RootSource});
  }
  // Terminating sets running off; with holdTermination the runs end only
  // at FinishTermination, which then calls the finish procedure.
  void TerminateAll() override {
    ++terminations;
    if (!holdTermination) FinishTermination();
  }
  void FinishTermination() {
    running = false;
    const std::function<void()> proc = terminateFinish;
    if (proc) proc();
  }
  TInteractiveWorkStateType GetState() const override {
    return running ? TInteractiveWorkStateType::wsRunning : TInteractiveWorkStateType::wsNone;
  }
  void SetTerminateFinishProc(std::function<void()> AProc) override { terminateFinish = std::move(AProc); }

  bool running = false;
  bool holdTermination = false;
  int terminations = 0;
  std::function<void()> terminateFinish;
};

}  // namespace tavlo::test
