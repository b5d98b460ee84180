#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tavlo {

enum class TTaskState : std::uint8_t { stPending = 0, stWaiting = 1, stRuning = 2, stInterrupt = 3, stDone = 4 };

// A task of the single-worker pool; the pool's lists and the poster share it.
class IWorkerTask {
 public:
  virtual ~IWorkerTask() = default;
  virtual void SetState(TTaskState AState) = 0;
  virtual TTaskState GetState() const = 0;
  // Moves the state from AExpected to ANew only when it still is AExpected.
  virtual bool ChangeState(TTaskState AExpected, TTaskState ANew) = 0;
  virtual void TaskRuning() = 0;
  virtual void TaskDone() = 0;
};
using IWorkerTaskPtr = std::shared_ptr<IWorkerTask>;

class TDefaultTaskEntity : public IWorkerTask {
 public:
  void SetState(TTaskState AState) override { FState.store(AState); }
  TTaskState GetState() const override { return FState.load(); }
  bool ChangeState(TTaskState AExpected, TTaskState ANew) override {
    return FState.compare_exchange_strong(AExpected, ANew);
  }

 private:
  std::atomic<TTaskState> FState{TTaskState::stPending};
};

using TTaskProc = std::function<void(IWorkerTask&)>;

class TTaskEntity : public TDefaultTaskEntity {
 public:
  TTaskEntity(TTaskProc ARuningProc, TTaskProc ADoneProc)
      : FRuningProc(std::move(ARuningProc)), FDoneProc(std::move(ADoneProc)) {}
  void TaskRuning() override {
    if (FRuningProc) FRuningProc(*this);
  }
  void TaskDone() override {
    if (FDoneProc) FDoneProc(*this);
  }
  const TTaskProc& RuningProc() const { return FRuningProc; }
  const TTaskProc& DoneProc() const { return FDoneProc; }

 private:
  TTaskProc FRuningProc;
  TTaskProc FDoneProc;
};

// One worker thread running posted tasks one at a time, in posting order.
// The destructor asks the worker to quit and joins it: tasks still waiting
// are dropped without their done procedures.
class TFeskThreadPool {
 public:
  TFeskThreadPool();
  ~TFeskThreadPool();
  TFeskThreadPool(const TFeskThreadPool&) = delete;
  TFeskThreadPool& operator=(const TFeskThreadPool&) = delete;

  void AddTask(const IWorkerTaskPtr& ATask);
  void RemoveTask(const IWorkerTaskPtr& ATask);
  void TerminateTask(const IWorkerTaskPtr& ATask);
  void TerminateAllTask();
  bool IsQuit() const { return FIsQuit.load(); }

 private:
  void DoCreateThread();
  void WorkerLoop();
  void RunTask(const IWorkerTaskPtr& ATask);
  void SignalEvent();
  void WaitEvent();
  // Takes ATask out of the waiting list; the caller holds FWorkerGuard.
  bool TakeWaiting(const IWorkerTaskPtr& ATask);

  std::atomic<bool> FIsQuit{false};
  std::mutex FWorkerGuard;
  // The auto-reset event: one signal lets one wait through.
  std::mutex FEventGuard;
  std::condition_variable FEventCondition;
  bool FEventSignalled = false;
  std::deque<IWorkerTaskPtr> FTaskWaitingList;
  std::vector<IWorkerTaskPtr> FTaskRuningList;
  std::thread FWorker;
};

// Class methods over the process's one pool.
class TExecutor {
 public:
  TExecutor() = delete;
  static IWorkerTaskPtr Post(TTaskProc ATaskRuningProc, TTaskProc ATaskDoneProc);
  static void Remove(const IWorkerTaskPtr& ATask);
  static void TerminateTask(const IWorkerTaskPtr& ATask);
  static void TerminateAllTask();
  // Start-up and shutdown of the process's pool.
  static void Initialise();
  static void Finalise();
};

}  // namespace tavlo
