/*
 * Runs posted tasks on one worker thread and reports each finished or withdrawn task through its
 * done procedure. Posting queues a task under FWorkerGuard and raises an event; the worker wakes,
 * drains the waiting list and keeps each task in the running list while its procedures run. The
 * task's atomic state decides whether its running procedure is still called. The TExecutor calls
 * forward to one process-wide pool, so Initialise has to come before them.
 */
#include "flowchart/executor.h"

#include <QtGlobal>
#include <algorithm>
#include <exception>

#include "foundation/assertions.h"

namespace tavlo {

TFeskThreadPool::TFeskThreadPool() { DoCreateThread(); }

TFeskThreadPool::~TFeskThreadPool() {
  FIsQuit.store(true);
  {
    // A running task that waits on the main thread must not hold up the join.
    std::lock_guard<std::mutex> lock(FWorkerGuard);
    for (const IWorkerTaskPtr& task : FTaskRuningList) task->ChangeState(TTaskState::stRuning, TTaskState::stInterrupt);
  }
  // The quit flag must already be set here: a worker woken earlier could find no work, sleep again
  // and leave the join waiting forever.
  SignalEvent();
  if (FWorker.joinable()) FWorker.join();
}

void TFeskThreadPool::DoCreateThread() {
  FWorker = std::thread([this] { WorkerLoop(); });
}

// Signals do not add up: three posts before the worker wakes leave one true flag, which is why
// WorkerLoop empties the whole list per wake-up.
void TFeskThreadPool::SignalEvent() {
  {
    std::lock_guard<std::mutex> lock(FEventGuard);
    FEventSignalled = true;
  }
  FEventCondition.notify_one();
}

void TFeskThreadPool::WaitEvent() {
  std::unique_lock<std::mutex> lock(FEventGuard);
  // The predicate lets a signal raised before the wait through at once and sends a spurious
  // wake-up back to sleep.
  FEventCondition.wait(lock, [this] { return FEventSignalled; });
  FEventSignalled = false;
}

void TFeskThreadPool::AddTask(const IWorkerTaskPtr& ATask) {
  AssertTrue(ATask != nullptr);
  ATask->SetState(TTaskState::stPending);
  bool released = false;
  {
    std::lock_guard<std::mutex> lock(FWorkerGuard);
    // Released together with queueing: the worker never takes a task that is
    // still pending, and a task interrupted meanwhile is neither queued nor
    // reported again here.
    if (ATask->ChangeState(TTaskState::stPending, TTaskState::stWaiting)) {
      FTaskWaitingList.push_back(ATask);
      released = true;
    }
  }
  if (released) SignalEvent();
}

// Withdraws a task only while it waits; one the worker has taken is left alone. The done procedure
// runs on the caller's thread and still sees stWaiting.
void TFeskThreadPool::RemoveTask(const IWorkerTaskPtr& ATask) {
  if (ATask == nullptr) return;
  bool removed = false;
  {
    std::lock_guard<std::mutex> lock(FWorkerGuard);
    removed = TakeWaiting(ATask);
  }
  if (removed) ATask->TaskDone();
}

bool TFeskThreadPool::TakeWaiting(const IWorkerTaskPtr& ATask) {
  const auto it = std::find(FTaskWaitingList.begin(), FTaskWaitingList.end(), ATask);
  if (it == FTaskWaitingList.end()) return false;
  FTaskWaitingList.erase(it);
  return true;
}

void TFeskThreadPool::TerminateTask(const IWorkerTaskPtr& ATask) {
  if (ATask == nullptr) return;
  bool removed = false;
  {
    std::lock_guard<std::mutex> lock(FWorkerGuard);
    if (TakeWaiting(ATask)) {
      ATask->SetState(TTaskState::stInterrupt);
      removed = true;
    } else if (std::find(FTaskRuningList.begin(), FTaskRuningList.end(), ATask) != FTaskRuningList.end()) {
      // Only marks the task; the worker reports it. If it was taken but not yet started, RunTask's
      // change from stWaiting fails and the running procedure is skipped.
      ATask->SetState(TTaskState::stInterrupt);
    }
  }
  // Reported after the lock: a done procedure may post or remove tasks itself.
  if (removed) ATask->TaskDone();
}

void TFeskThreadPool::TerminateAllTask() {
  std::deque<IWorkerTaskPtr> waiting;
  {
    std::lock_guard<std::mutex> lock(FWorkerGuard);
    for (const IWorkerTaskPtr& task : FTaskRuningList) task->ChangeState(TTaskState::stRuning, TTaskState::stInterrupt);
    waiting.swap(FTaskWaitingList);
  }
  // Works from the back, so with A, B and C waiting the done procedures run for C, B, then A, on
  // the caller's thread.
  while (!waiting.empty()) {
    IWorkerTaskPtr task = std::move(waiting.back());
    waiting.pop_back();
    task->SetState(TTaskState::stInterrupt);
    task->TaskDone();
  }
}

void TFeskThreadPool::WorkerLoop() {
  while (!FIsQuit.load()) {
    WaitEvent();
    if (FIsQuit.load()) {
      SignalEvent();
      break;
    }
    for (;;) {
      IWorkerTaskPtr task;
      {
        std::lock_guard<std::mutex> lock(FWorkerGuard);
        // A quitting pool runs nothing more.
        if (FTaskWaitingList.empty() || FIsQuit.load()) break;
        task = FTaskWaitingList.front();
        FTaskWaitingList.pop_front();
        // Both lists change under one lock, so TerminateTask finds the task in one or the other.
        FTaskRuningList.push_back(task);
      }
      RunTask(task);
    }
  }
}

void TFeskThreadPool::RunTask(const IWorkerTaskPtr& ATask) {
  if (ATask->ChangeState(TTaskState::stWaiting, TTaskState::stRuning)) {
    try {
      ATask->TaskRuning();
    } catch (...) {
    }
    ATask->SetState(TTaskState::stDone);
  }
  try {
    ATask->TaskDone();
  } catch (const std::exception& e) {
    // Nothing above the worker could catch it: the thread would end the process.
    qWarning("A task's done procedure raised on the worker: %s", e.what());
  } catch (...) {
    qWarning("A task's done procedure raised on the worker");
  }
  // ATask refers to WorkerLoop's own pointer, not to the list's element, so it stays valid through
  // the erase.
  std::lock_guard<std::mutex> lock(FWorkerGuard);
  const auto it = std::find(FTaskRuningList.begin(), FTaskRuningList.end(), ATask);
  if (it != FTaskRuningList.end()) FTaskRuningList.erase(it);
}

namespace {
std::unique_ptr<TFeskThreadPool>& ThePool() {
  static std::unique_ptr<TFeskThreadPool> pool;
  return pool;
}

TFeskThreadPool& Pool() {
  AssertTrue(ThePool() != nullptr, QStringLiteral("The task pool is not running"));
  return *ThePool();
}
}  // namespace

IWorkerTaskPtr TExecutor::Post(TTaskProc ATaskRuningProc, TTaskProc ATaskDoneProc) {
  IWorkerTaskPtr task = std::make_shared<TTaskEntity>(std::move(ATaskRuningProc), std::move(ATaskDoneProc));
  Pool().AddTask(task);
  return task;
}

void TExecutor::Remove(const IWorkerTaskPtr& ATask) { Pool().RemoveTask(ATask); }

void TExecutor::TerminateTask(const IWorkerTaskPtr& ATask) { Pool().TerminateTask(ATask); }

void TExecutor::TerminateAllTask() { Pool().TerminateAllTask(); }

void TExecutor::Initialise() {
  if (ThePool() == nullptr) ThePool() = std::make_unique<TFeskThreadPool>();
}

// Blocks until the worker has left its current task, because the pool's destructor joins it.
void TExecutor::Finalise() { ThePool().reset(); }

}  // namespace tavlo
