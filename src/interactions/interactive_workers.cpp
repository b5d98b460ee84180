/*
 * Runs interactions as a tree of workers: the manager holds one worker per started source
 * component, that worker holds one per checked target, and that one holds one per checked command.
 * Starts travel down the tree and finishes travel back up through OnFinish, each level counting
 * its children's reports until the count reaches their number. Parallel mode starts the children
 * together, while sequence mode starts the next one from the previous one's report. A child may
 * finish inside its own Start, so state and handlers must be in place before a child is started.
 * Auto-recovery targets alternate between a forward run and a replay, remembered in the model's
 * ShouldRecovery.
 */
#include "interactions/interactive_workers.h"

#include <exception>

#include "components/base/fesk_component.h"
#include "core/float_ani.h"
#include "core/interaction_model.h"
#include "core/interactive_commands.h"
#include "foundation/deferred_call.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/sys_utils.h"
#include "interactions/cmd_param_panel.h"
#include "interactions/command_registry.h"
#include "platform/run_clock.h"

namespace tavlo {

namespace {

constexpr int kStartDelayMs = 10;
const QString kHover = QStringLiteral("Hover");

}  // namespace

// --- command worker ------------------------------------------------------------

TInteractiveCommandWorker::TInteractiveCommandWorker(TInteractiveCommand* ACommand, TFeskComponent* ATargetCom,
                                                     bool IsDoRecovery)
    : FCommand(ACommand), FTargetCom(ATargetCom), FIsDoRecovery(IsDoRecovery) {}

// OnFinish goes first, so stopping the animations cannot report into an owner that is itself being
// torn down.
TInteractiveCommandWorker::~TInteractiveCommandWorker() {
  OnFinish = nullptr;
  FreeAnis();
}

// Works on a copy with the members already emptied. Entries whose animation died with its
// component read as null and are skipped.
void TInteractiveCommandWorker::FreeAnis() {
  const TFloatAniList anis = FAniItems;
  FAniItems.clear();
  FFinishedAnis.clear();
  for (const QPointer<TFeskFloatAni>& ani : anis) {
    if (ani == nullptr) continue;
    // Both finish routes, the callback and the destroyed signal, are cut before stop and delete;
    // otherwise the delete itself would count as a terminated finish.
    ani->OnFinish = nullptr;
    disconnect(ani, nullptr, this, nullptr);
    ani->stop();
    delete ani.data();
  }
}

void TInteractiveCommandWorker::LogError(const QString& AMessage) {
  TLogger::GetInstance().Error(
      QStringLiteral("Interaction command \"%1\": %2").arg(FCommand != nullptr ? FCommand->CmdName : QString(), AMessage));
}

// Parses the command into animations or a direct action, then runs it at once or after UsedDelay.
// The parser is created on the first start and reused afterwards. An unknown command name is
// logged and reported as a normal, not terminated, finish, so a surrounding sequence moves on to
// its next command.
void TInteractiveCommandWorker::Start() {
  if (FCommand == nullptr || FState != TInteractiveWorkStateType::wsNone) return;
  // The animations of an earlier start go with it.
  FreeAnis();
  FItemFinishCount = 0;
  FDone = false;
  try {
    if (!FParser) {
      const TParserFactory factory = GetCommandParserClass(FCommand->CmdName);
      if (!factory) throw Exception(QStringLiteral("the command is unknown."));
      FParser = factory();
    }
    FParser->SetCommand(FCommand);
    FParser->SetTargetCom(FTargetCom);
    FParser->SetIsDoRecovery(FIsDoRecovery);
    FParser->ParseCommand(FAniItems);
    FState = TInteractiveWorkStateType::wsRunning;
    const bool animated = FParser->IsNeedAniWork();
    // With no animation there would be no finish event to wait for, so the command ends here.
    if (animated && FAniItems.isEmpty()) {
      ReportFinish(false);
      return;
    }
    const int delay = FCommand->UsedDelay;
    // A delay below 1 runs without the timer, so OnFinish may already have fired when Start
    // returns.
    if (delay < 1) {
      if (animated) {
        StartAnis();
      } else {
        DoDirect();
      }
      return;
    }
    if (!FDelayTimer) FDelayTimer = std::make_unique<platform::TRunTimer>();
    FDelayTimer->OnTimeout = [this, animated] {
      if (animated) {
        StartAnis();
      } else {
        DoDirect();
      }
    };
    FDelayTimer->Start(delay);
  } catch (...) {
    LogError(ExceptionMessage(std::current_exception()));
    // FDone tells whether the finish was already reported before the exception; a second report
    // would push the owner's count one too far.
    if (!FDone) ReportFinish(false);
  }
}

// Has its own exception handling because the delay timer also calls it, after the try block in
// Start has been left.
void TInteractiveCommandWorker::StartAnis() {
  try {
    if (FParser->AniBeginProc()) FParser->AniBeginProc()();
    // The loop walks a copy, because a finish handler fired by a started animation may change the
    // member list.
    const TFloatAniList anis = FAniItems;
    for (const QPointer<TFeskFloatAni>& ani : anis) {
      if (ani == nullptr) continue;
      if (ani->duration() == 0) ani->setDuration(1);
      TFeskFloatAni* raw = ani.data();
      ani->OnFinish = [this](TFeskFloatAni* sender) { AniFinished(sender, sender->IsFinishByTernimate()); };
      // An animation freed with its component ends as terminated.
      connect(raw, &QObject::destroyed, this, [this, raw] { AniFinished(raw, true); });
      platform::StartRunAnimation(raw);
      // Catches an animation that already stopped while starting. If its callback came as well,
      // the finished set drops the second report.
      if (ani != nullptr && !ani->IsRunning()) AniFinished(raw, ani->IsFinishByTernimate());
      // The last animation may have ended the whole command inside this loop, and then nothing
      // more may be started.
      if (FState == TInteractiveWorkStateType::wsNone) return;
    }
  } catch (...) {
    LogError(ExceptionMessage(std::current_exception()));
    if (!FDone) ReportFinish(false);
  }
}

// Counts each animation once, whichever route reports it; the pointer serves only as a key, since
// the object may be in destruction. With three animations the first two calls return at counts 1
// and 2, and the third closes the command. The terminated flag passed on is that of the animation
// that finished last.
void TInteractiveCommandWorker::AniFinished(QObject* AAni, bool AByTerminate) {
  if (FState == TInteractiveWorkStateType::wsNone || FFinishedAnis.contains(AAni)) return;
  FFinishedAnis.insert(AAni);
  ++FItemFinishCount;
  if (FItemFinishCount < FAniItems.size()) return;
  // Set to idle before the end procedure runs, so finish calls arriving during it are ignored.
  FState = TInteractiveWorkStateType::wsNone;
  if (!AByTerminate && FParser->AniEndProc()) {
    try {
      FParser->AniEndProc()();
    } catch (...) {
      LogError(ExceptionMessage(std::current_exception()));
    }
  }
  ReportFinish(AByTerminate);
}

void TInteractiveCommandWorker::DoDirect() {
  try {
    const std::function<void()> action = FParser->DirectProc();
    // A fire command reports first, so in a sequence the next command's Start runs before this
    // action does. Other commands report only after their action has returned. The action is
    // copied out beforehand and does not depend on the parser afterwards.
    if (GetCommandIsFire(FCommand->CmdName)) {
      ReportFinish(false);
      if (action) action();
    } else {
      if (action) action();
      ReportFinish(false);
    }
  } catch (...) {
    LogError(ExceptionMessage(std::current_exception()));
    if (!FDone) ReportFinish(false);
  }
}

// State and flags are settled before the callback, so the owner sees an idle worker.
void TInteractiveCommandWorker::ReportFinish(bool AByTerminate) {
  FState = TInteractiveWorkStateType::wsNone;
  FDone = true;
  FLastByTerminate = AByTerminate;
  if (OnFinish) OnFinish(AByTerminate);
}

// Ends the command in whatever phase it is: unstarted, waiting for its delay, or animating. An
// unstarted command reports too, because the owner's count needs a report from each of its
// children.
void TInteractiveCommandWorker::Terminate() {
  if (FState == TInteractiveWorkStateType::wsNone) {
    // Never started in this run: it ends as terminated; a finished one is done.
    if (!FDone) ReportFinish(true);
    return;
  }
  if (FDelayTimer && FDelayTimer->IsActive()) {
    FDelayTimer->Stop();
    ReportFinish(true);
    return;
  }
  bool anyLeft = false;
  const TFloatAniList anis = FAniItems;
  for (const QPointer<TFeskFloatAni>& ani : anis) {
    if (ani == nullptr || FFinishedAnis.contains(ani.data())) continue;
    anyLeft = true;
    ani->Ternimate();
    // The animation that completed the count has already reported the finish through AniFinished.
    if (FState == TInteractiveWorkStateType::wsNone) return;
  }
  if (!anyLeft && FState != TInteractiveWorkStateType::wsNone) ReportFinish(true);
}

// --- target worker -------------------------------------------------------------

TInteractiveTargetWorker::TInteractiveTargetWorker(TInteractiveTarget* ATarget)
    : FTarget(ATarget), FTargetCom(ATarget != nullptr ? ATarget->TargetCom() : nullptr) {}

TInteractiveTargetWorker::~TInteractiveTargetWorker() { OnFinish = nullptr; }

bool TInteractiveTargetWorker::IsReplaySequence() const {
  return FIsReplay && FTarget->ExecMode == TInteractiveExecuteMode::emSequence;
}

// Shifts the delays by one place around the list, unchecked commands included, so that a reversed
// replay keeps the gaps of the forward run. Delays 5, 0, 20 become 0, 20, 5: played backwards, the
// third command waits 5, the second 20 and the first 0, matching the forward gaps of 20 and 0. The
// other direction turns 0, 20, 5 back into 5, 0, 20.
void TInteractiveTargetWorker::RotateDelays(bool ATowardsFront) {
  TInteractiveCommandList& commands = FTarget->Commands();
  const int n = commands.Count();
  if (n < 2) return;
  if (ATowardsFront) {
    const int first = commands.Items(0)->UsedDelay;
    for (int i = 0; i < n - 1; ++i) commands.Items(i)->UsedDelay = commands.Items(i + 1)->UsedDelay;
    commands.Items(n - 1)->UsedDelay = first;
  } else {
    const int last = commands.Items(n - 1)->UsedDelay;
    for (int i = n - 1; i > 0; --i) commands.Items(i)->UsedDelay = commands.Items(i - 1)->UsedDelay;
    commands.Items(0)->UsedDelay = last;
  }
}

void TInteractiveTargetWorker::Start() {
  if (FTarget == nullptr || FState != TInteractiveWorkStateType::wsNone) return;
  FItemFinishCount = 0;
  FTargetItemsTerminating = false;
  FDone = false;
  // Fixed for the whole run, because ShouldRecovery in the model flips when the run ends.
  FIsReplay = FTarget->IsAutoRecovery && FTarget->ShouldRecovery;
  // This changes UsedDelay in the model itself, so it must come before the commands start and read
  // it; ItemFinished turns the delays back.
  if (IsReplaySequence()) RotateDelays(true);
  FItems.clear();
  for (const auto& command : FTarget->Commands()) {
    if (!command->IsChecked) continue;
    auto worker = std::make_unique<TInteractiveCommandWorker>(command.get(), FTargetCom, FIsReplay);
    worker->OnFinish = [this](bool byTerminate) { ItemFinished(byTerminate); };
    FItems.push_back(std::move(worker));
  }
  if (FItems.empty()) {
    ReportFinish(false);
    return;
  }
  // Must precede the starts: a command finishing at once calls ItemFinished, which goes on to the
  // next one only while the state is running.
  FState = TInteractiveWorkStateType::wsRunning;
  if (FTarget->ExecMode == TInteractiveExecuteMode::emParallel) {
    for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->Start();
  } else {
    (FIsReplay ? FItems.back() : FItems.front())->Start();
  }
}

void TInteractiveTargetWorker::ItemFinished(bool AByTerminate) {
  ++FItemFinishCount;
  const int n = static_cast<int>(FItems.size());
  if (FItemFinishCount >= n) {
    if (FTarget->IsAutoRecovery) {
      if (IsReplaySequence()) RotateDelays(false);
      // The next start takes the opposite direction: a forward run is followed by a replay, and
      // the replay by a forward run. A terminated run flips it too.
      FTarget->ShouldRecovery = !FTarget->ShouldRecovery;
    }
    ReportFinish(AByTerminate);
    return;
  }
  if (FTarget->ExecMode == TInteractiveExecuteMode::emSequence && !AByTerminate && !FTargetItemsTerminating &&
      FState == TInteractiveWorkStateType::wsRunning) {
    // A replay walks backwards. With three commands it starts at index 2; after one finish the
    // next is 3 - 1 - 1 = 1, after two it is 0. A forward run uses the count itself as the index.
    const int next = FIsReplay ? n - FItemFinishCount - 1 : FItemFinishCount;
    FItems[static_cast<size_t>(next)]->Start();
  }
}

TInteractiveCommandWorker* TInteractiveTargetWorker::FindCommand(const QString& ACmdName) const {
  for (const auto& item : FItems) {
    if (item->Command() != nullptr && item->Command()->CmdName == ACmdName) return item.get();
  }
  return nullptr;
}

// --- worker --------------------------------------------------------------------

TInteractiveWorker::TInteractiveWorker(TFeskComponent* ASourceCom) : FSource(ASourceCom) {
  FID = GetGUID() + (ASourceCom != nullptr
                         ? QStringLiteral("_source_") + QLatin1String(ASourceCom->metaObject()->className())
                         : QStringLiteral("_"));
}

TInteractiveWorker::~TInteractiveWorker() { OnFinish = nullptr; }

// Builds fresh target workers for the checked targets and starts them all, or just the first in
// sequence mode.
void TInteractiveWorker::Start(TInteractiveBehaviour* ABehaviour) {
  FBehaviour = ABehaviour;
  if (ABehaviour == nullptr || FState != TInteractiveWorkStateType::wsNone) return;
  FItemFinishCount = 0;
  FTargetItemsTerminating = false;
  FDone = false;
  try {
    FItems.clear();
    for (const auto& target : ABehaviour->Targets()) {
      if (!target->IsChecked) continue;
      auto worker = std::make_unique<TInteractiveTargetWorker>(target.get());
      worker->OnFinish = [this](bool byTerminate) { ItemFinished(byTerminate); };
      // The target component learns its source before any command runs on it.
      if (worker->TargetCom() != nullptr) worker->TargetCom()->SetInteractiveSourceCom(FSource);
      FItems.push_back(std::move(worker));
    }
    if (FItems.empty()) {
      ReportFinish(false);
      return;
    }
    FState = TInteractiveWorkStateType::wsRunning;
    if (ABehaviour->ExecMode == TInteractiveExecuteMode::emParallel) {
      for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->Start();
    } else {
      FItems.front()->Start();
    }
  } catch (...) {
    TLogger::GetInstance().Error(QStringLiteral("Interaction start: ") + ExceptionMessage(std::current_exception()));
    if (!FDone) ReportFinish(false);
  }
}

// Same counting as in the target worker, but without a replay, so the order is forward. A
// terminated target does not start the next one.
void TInteractiveWorker::ItemFinished(bool AByTerminate) {
  ++FItemFinishCount;
  const int n = static_cast<int>(FItems.size());
  if (FItemFinishCount >= n) {
    ReportFinish(AByTerminate);
    return;
  }
  if (FBehaviour->ExecMode == TInteractiveExecuteMode::emSequence && !AByTerminate && !FTargetItemsTerminating &&
      FState == TInteractiveWorkStateType::wsRunning) {
    FItems[static_cast<size_t>(FItemFinishCount)]->Start();
  }
}

TInteractiveCommandWorker* TInteractiveWorker::FindCommand(const QString& ACmdName) const {
  for (const auto& item : FItems) {
    if (TInteractiveCommandWorker* found = item->FindCommand(ACmdName)) return found;
  }
  return nullptr;
}

// --- manager -------------------------------------------------------------------

TInteractiveManager::TInteractiveManager() = default;

// Handlers are cut before the workers are destroyed, so none can call back into a manager that is
// going away.
TInteractiveManager::~TInteractiveManager() {
  for (auto& worker : FRunning) worker->OnFinish = nullptr;
  FRunning.clear();
  ClearTrashPool();
  FExtraFinishProcs.clear();
}

// A component is busy as the source of a running worker or as the target of a running target
// worker. Null is not busy.
bool TInteractiveManager::IsBusy(const TFeskComponent* ACom) const {
  if (ACom == nullptr) return false;
  for (const auto& worker : FRunning) {
    if (worker->State() != TInteractiveWorkStateType::wsRunning) continue;
    if (worker->Source() == ACom) return true;
  }
  for (const auto& worker : FRunning) {
    for (int i = 0; i < worker->Count(); ++i) {
      TInteractiveTargetWorker* target = worker->Items(i);
      if (target->State() == TInteractiveWorkStateType::wsRunning && target->TargetCom() == ACom) return true;
    }
  }
  return false;
}

// Refuses the run if the source is busy, or if a target is busy and the source has no terminate
// command for it. An accepted run starts only after the delay, so the behaviour, captured as a
// plain pointer, must outlive that wait; manager and source are guarded.
void TInteractiveManager::Start(TFeskComponent* ASourceCom, TInteractiveBehaviour* Bahaviour,
                                TFeskComponent* RootSource) {
  if (Bahaviour == nullptr || ASourceCom == nullptr || IsBusy(ASourceCom)) return;
  for (int i = Bahaviour->Targets().Count() - 1; i >= 0; --i) {
    TFeskComponent* target = Bahaviour->Targets().Items(i)->TargetCom();
    if (IsBusy(target) && !ASourceCom->HasTerminteCmd(target)) return;
  }
  FIsFreeze = true;
  FIsTerminate = false;
  QPointer<TInteractiveManager> self(this);
  QPointer<TFeskComponent> source(ASourceCom);
  CallByTimeOut(
      kStartDelayMs,
      [self, source, Bahaviour] {
        if (self != nullptr) self->DeferredStart(source, Bahaviour);
      },
      ASourceCom);
}

void TInteractiveManager::DeferredStart(TFeskComponent* ASourceCom, TInteractiveBehaviour* ABehaviour) {
  if (ASourceCom == nullptr) {
    FState = TInteractiveWorkStateType::wsNone;
    FItemFinishCount = 0;
    return;
  }
  // Workers parked by the last start are idle: they go now.
  ClearTrashPool();
  // Runs backwards so that erasing an entry does not shift those still to be visited. Finished
  // workers are parked rather than freed and stay alive until the next start.
  for (int i = static_cast<int>(FRunning.size()) - 1; i >= 0; --i) {
    if (FRunning[static_cast<size_t>(i)]->State() == TInteractiveWorkStateType::wsRunning) continue;
    FTrash.push_back(std::move(FRunning[static_cast<size_t>(i)]));
    FRunning.erase(FRunning.begin() + i);
  }
  FState = TInteractiveWorkStateType::wsNone;
  // Workers still running stay in the list and have yet to report, so counting from 0 fits: one of
  // them plus the new one makes two reports to wait for.
  FItemFinishCount = 0;
  // TerminateAll was called during the start delay, which cancels this start.
  if (FIsTerminate) return;
  auto owned = std::make_unique<TInteractiveWorker>(ASourceCom);
  TInteractiveWorker* worker = owned.get();
  FRunning.push_back(std::move(owned));
  FState = TInteractiveWorkStateType::wsRunning;
  FIsFreeze = false;
  worker->OnFinish = [this, worker](bool byTerminate) { WorkerFinished(worker, byTerminate); };
  worker->Start(ABehaviour);
}

// Tells the source about its own finish at once, but closes the manager's run only when all listed
// workers have reported. An exception from the source is logged so that the closing still happens.
void TInteractiveManager::WorkerFinished(TInteractiveWorker* AWorker, bool AByTerminate) {
  if (FState == TInteractiveWorkStateType::wsNone) return;
  ++FItemFinishCount;
  if (TFeskComponent* source = AWorker->Source()) {
    try {
      source->doAfterInteractionFinish(AByTerminate);
    } catch (...) {
      TLogger::GetInstance().Error(QStringLiteral("Interaction finish: ") + ExceptionMessage(std::current_exception()));
    }
  }
  if (FItemFinishCount < static_cast<int>(FRunning.size())) return;
  FState = TInteractiveWorkStateType::wsNone;
  FItemFinishCount = 0;
  if (!FExtraFinishProcs.empty()) {
    FIsFreeze = true;
    // Taken out of the member first, so a procedure registered by one of these calls waits for the
    // next finish instead of changing the list being walked.
    const std::vector<std::function<void()>> procs = std::move(FExtraFinishProcs);
    FExtraFinishProcs.clear();
    for (const auto& proc : procs) proc();
    FIsFreeze = false;
  }
  if (FOnFinish) FOnFinish(AByTerminate);
  if (AByTerminate && FTerminateFinishProc) FTerminateFinishProc();
}

void TInteractiveManager::TerminateAll() {
  FIsTerminate = true;
  if (FState != TInteractiveWorkStateType::wsRunning) return;
  // Terminating runs finish handlers, so the workers are gathered first and the loop does not
  // depend on FRunning.
  std::vector<TInteractiveWorker*> workers;
  for (const auto& worker : FRunning) workers.push_back(worker.get());
  for (TInteractiveWorker* worker : workers) worker->Terminate();
}

void TInteractiveManager::TerminateWorker(TInteractiveWorker* AWorker) {
  if (AWorker != nullptr) AWorker->Terminate();
}

// Stops what other sources are doing to this component, leaving the caller's own run alone.
// Targets are matched by ID, and all are collected before the first is terminated, since that can
// set off finish handlers.
void TInteractiveManager::TerminateWorkerByTargetCom(TFeskComponent* ATerminateSourceCom, TFeskComponent* ATargetCom) {
  if (FState != TInteractiveWorkStateType::wsRunning || ATargetCom == nullptr) return;
  try {
    QList<TInteractiveTargetWorker*> found;
    for (const auto& worker : FRunning) {
      if (worker->Source() == ATerminateSourceCom) continue;
      for (int i = 0; i < worker->Count(); ++i) {
        TInteractiveTargetWorker* target = worker->Items(i);
        if (target->Target() != nullptr && target->Target()->TargetID == ATargetCom->ID() && !found.contains(target)) {
          found << target;
        }
      }
    }
    for (TInteractiveTargetWorker* target : found) target->Terminate();
  } catch (...) {
    // Swallowed: a failed termination leaves the other run as it is.
  }
}

void TInteractiveManager::TerminateHoveredWorker(TFeskComponent* ASourceCom) {
  for (const auto& worker : FRunning) {
    if (worker->Source() == ASourceCom && worker->FindCommand(kHover) != nullptr) {
      worker->Terminate();
      // Leaves right after the first match, because the finish handlers may have changed the list
      // under the loop.
      return;
    }
  }
}

// May return a finished worker, since those stay listed until the next deferred start.
TInteractiveWorker* TInteractiveManager::FindWorkerBySourceCom(TFeskComponent* ASourceCom) {
  for (const auto& worker : FRunning) {
    if (worker->Source() == ASourceCom) return worker.get();
  }
  return nullptr;
}

// Registered procedures run once, when the current run closes, and are then dropped. Empty ones
// are ignored.
void TInteractiveManager::RegisterExtraFinishProc(std::function<void()> AProc) {
  if (AProc) FExtraFinishProcs.push_back(std::move(AProc));
}

void TInteractiveManager::ClearTrashPool() {
  try {
    FTrash.clear();
  } catch (...) {
    TLogger::GetInstance().Error(QStringLiteral("TInteractiveManager.ClearTrashPool Error!"));
    FTrash.clear();
  }
}

// --- registration --------------------------------------------------------------

namespace {
// Created on first use and empty until InitialiseInteractions fills it.
std::unique_ptr<TInteractiveManager>& Instance() {
  static std::unique_ptr<TInteractiveManager> manager;
  return manager;
}
}  // namespace

// Commands and their frames are registered before the manager becomes reachable. A repeated call
// keeps the existing manager.
void InitialiseInteractions() {
  TInteractiveCommandRegistry::Initialise();
  RegisterInteractionCommandFrames();
  if (!Instance()) Instance() = std::make_unique<TInteractiveManager>();
  SetInteractiveManager(Instance().get());
}

void FinaliseInteractions() {
  // The shared pointer is withdrawn before the manager is destroyed, so code running during the
  // teardown cannot fetch a dangling one. The registry goes last.
  SetInteractiveManager(nullptr);
  Instance().reset();
  TInteractiveCommandRegistry::Finalise();
}

}  // namespace tavlo
