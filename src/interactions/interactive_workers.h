#pragma once

// The interaction run time: a manager runs one worker per started behaviour;
// a worker runs its checked targets, a target worker its checked commands, in
// sequence or in parallel; a command worker turns its command into animations
// or an immediate action through its parser, after the command's delay. Each
// level reports its completion (and whether termination caused it) upwards.
// An error while a command starts or acts is logged and the command counts as
// completed, so every level returns to idle.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

#include "core/interaction_types.h"
#include "core/interactive_manager.h"
#include "interactions/interactive_cmd_parser.h"

namespace tavlo {

class TInteractiveCommand;
class TInteractiveTarget;

namespace platform {
class TRunTimer;
}

// Named apart from the component model's finish event of the same shape.
using TInteractionFinishEvent = std::function<void(bool IsByTerminate)>;

class TInteractiveCommandWorker : public QObject {
  Q_OBJECT
 public:
  TInteractiveCommandWorker(TInteractiveCommand* ACommand, TFeskComponent* ATargetCom, bool IsDoRecovery);
  ~TInteractiveCommandWorker() override;

  void Start();
  void Terminate();

  TInteractionFinishEvent OnFinish;
  TInteractiveCommand* Command() const { return FCommand; }
  TFeskComponent* TargetCom() const { return FTargetCom; }
  TInteractiveWorkStateType State() const { return FState; }
  // Whether the last completion was caused by termination.
  bool LastFinishByTerminate() const { return FLastByTerminate; }
  const TFloatAniList& AniItems() const { return FAniItems; }

 private:
  void StartAnis();
  void DoDirect();
  void AniFinished(QObject* AAni, bool AByTerminate);
  void ReportFinish(bool AByTerminate);
  void FreeAnis();
  void LogError(const QString& AMessage);

  TInteractiveCommand* FCommand;
  QPointer<TFeskComponent> FTargetCom;
  bool FIsDoRecovery;
  std::unique_ptr<TFeskInteractiveCmdParser> FParser;
  std::unique_ptr<platform::TRunTimer> FDelayTimer;
  TFloatAniList FAniItems;
  QSet<const QObject*> FFinishedAnis;
  TInteractiveWorkStateType FState = TInteractiveWorkStateType::wsNone;
  int FItemFinishCount = 0;
  bool FDone = false;  // reported since the last start
  bool FLastByTerminate = false;
};

// The run of a list of items (a target's commands, a behaviour's targets):
// its state, how many items finished and the one finish report.
template <class TItem>
class TItemListRun {
 public:
  void Terminate() {
    if (FState == TInteractiveWorkStateType::wsNone) {
      if (!FDone) ReportFinish(true);
      return;
    }
    FTargetItemsTerminating = true;
    for (size_t i = 0; i < FItems.size() && FState == TInteractiveWorkStateType::wsRunning; ++i) {
      FItems[i]->Terminate();
    }
  }
  TInteractionFinishEvent OnFinish;
  TInteractiveWorkStateType State() const { return FState; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TItem* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }

 protected:
  void ReportFinish(bool AByTerminate) {
    FState = TInteractiveWorkStateType::wsNone;
    FItemFinishCount = 0;
    FTargetItemsTerminating = false;
    FDone = true;
    if (OnFinish) OnFinish(AByTerminate);
  }

  std::vector<std::unique_ptr<TItem>> FItems;
  TInteractiveWorkStateType FState = TInteractiveWorkStateType::wsNone;
  int FItemFinishCount = 0;
  bool FTargetItemsTerminating = false;
  bool FDone = false;
};

class TInteractiveTargetWorker : public TItemListRun<TInteractiveCommandWorker> {
 public:
  explicit TInteractiveTargetWorker(TInteractiveTarget* ATarget);
  ~TInteractiveTargetWorker();

  void Start();
  TInteractiveCommandWorker* FindCommand(const QString& ACmdName) const;

  TInteractiveTarget* Target() const { return FTarget; }
  TFeskComponent* TargetCom() const { return FTargetCom; }

 private:
  void ItemFinished(bool AByTerminate);
  bool IsReplaySequence() const;
  void RotateDelays(bool ATowardsFront);

  TInteractiveTarget* FTarget;
  QPointer<TFeskComponent> FTargetCom;
  bool FIsReplay = false;
};

class TInteractiveWorker : public TItemListRun<TInteractiveTargetWorker> {
 public:
  explicit TInteractiveWorker(TFeskComponent* ASourceCom);
  ~TInteractiveWorker();

  void Start(TInteractiveBehaviour* ABehaviour);
  TInteractiveCommandWorker* FindCommand(const QString& ACmdName) const;

  const QString& ID() const { return FID; }
  TFeskComponent* Source() const { return FSource; }

 private:
  void ItemFinished(bool AByTerminate);

  QString FID;
  QPointer<TFeskComponent> FSource;
  TInteractiveBehaviour* FBehaviour = nullptr;
};

class TInteractiveManager final : public QObject, public IInteractiveManager {
  Q_OBJECT
 public:
  TInteractiveManager();
  ~TInteractiveManager() override;

  // IInteractiveManager
  void Start(TFeskComponent* ASourceCom, TInteractiveBehaviour* Bahaviour, TFeskComponent* RootSource) override;
  void TerminateAll() override;
  TInteractiveWorkStateType GetState() const override { return FState; }
  void SetTerminateFinishProc(std::function<void()> AProc) override { FTerminateFinishProc = std::move(AProc); }
  void TerminateWorker(TInteractiveWorker* AWorker) override;
  void TerminateWorkerByTargetCom(TFeskComponent* ATerminateSourceCom, TFeskComponent* ATargetCom) override;
  void TerminateHoveredWorker(TFeskComponent* ASourceCom) override;
  TInteractiveWorker* FindWorkerBySourceCom(TFeskComponent* ASourceCom) override;
  void RegisterExtraFinishProc(std::function<void()> AProc) override;
  void ClearTrashPool() override;
  void SetOnFinish(std::function<void(bool IsByTerminate)> AEvent) override { FOnFinish = std::move(AEvent); }

  // Busy: the source of a running worker, or the live target of a running
  // target worker.
  bool IsBusy(const TFeskComponent* ACom) const;
  int RunningCount() const { return static_cast<int>(FRunning.size()); }
  int TrashCount() const { return static_cast<int>(FTrash.size()); }
  int ExtraFinishProcCount() const { return static_cast<int>(FExtraFinishProcs.size()); }
  TInteractiveWorker* Running(int AIndex) const { return FRunning.at(static_cast<size_t>(AIndex)).get(); }

 private:
  void DeferredStart(TFeskComponent* ASourceCom, TInteractiveBehaviour* ABehaviour);
  void WorkerFinished(TInteractiveWorker* AWorker, bool AByTerminate);

  std::vector<std::unique_ptr<TInteractiveWorker>> FRunning;
  std::vector<std::unique_ptr<TInteractiveWorker>> FTrash;
  std::vector<std::function<void()>> FExtraFinishProcs;
  int FItemFinishCount = 0;
  bool FIsTerminate = false;
  bool FIsFreeze = false;
  TInteractiveWorkStateType FState = TInteractiveWorkStateType::wsNone;
  std::function<void(bool)> FOnFinish;
  std::function<void()> FTerminateFinishProc;
};

// Creates the process-wide manager and registers it with the core; the
// command registry starts listening for languages.
void InitialiseInteractions();
// Unregisters and frees the manager and the registry.
void FinaliseInteractions();

}  // namespace tavlo
