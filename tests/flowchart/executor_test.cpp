/*
 * Checks the thread pool and the process-wide executor: the order in which tasks run, the thread
 * on which their end is reported, and what removal, termination, an exception or shutdown does to
 * them. Tasks write to a journal that tags entries with their thread, and a gate keeps one task
 * running while the test acts on those still queued. A typical case posts tasks, waits until the
 * gate is held, calls the pool, opens the gate, waits for the last expected entry and compares the
 * whole journal.
 */
#include "flowchart/executor.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "foundation/errors.h"

namespace tavlo::test {
namespace {

// Upper limit for a wait, so that a pool that stalls fails the test instead of hanging it. Waits
// end as soon as their condition holds, so a passing run does not spend this time.
constexpr auto kGenerousWait = std::chrono::seconds(60);

// What each procedure did, on which thread ("main" is the test's own thread),
// in the order it happened.
class Journal {
 public:
  void Add(const QString& entry) {
    const QString thread = std::this_thread::get_id() == main_ ? QStringLiteral("main") : QStringLiteral("worker");
    std::lock_guard<std::mutex> lock(mutex_);
    // Collects distinct thread ids, so a second worker thread would show up as a size of 2.
    if (thread == QLatin1String("worker")) workers_.insert(std::this_thread::get_id());
    entries_.append(entry + QLatin1Char('@') + thread);
    changed_.notify_all();
  }
  // Takes the entry with its thread tag, as in "done:C@worker". The condition is checked before
  // sleeping, so an entry written before the call is found too. The result is false after the time
  // limit.
  bool WaitFor(const QString& entry) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kGenerousWait, [&] { return entries_.contains(entry); });
  }
  // Returns a copy made under the lock, so the caller can compare it while tasks may still be
  // writing.
  QStringList Entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  size_t WorkerThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_.size();
  }

 private:
  // Taken at construction, so the journal must be created on the test's own thread. Any other
  // thread is tagged as a worker.
  std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  QStringList entries_;
  std::set<std::thread::id> workers_;
};

// A running procedure that holds the worker until the test lets it go.
class Gate {
 public:
  // Reports that it is held before it sleeps, which lets WaitHeld return. Both directions share
  // one condition variable and are told apart by the two flags. Open is not undone, so a Hold
  // after it returns at once.
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, kGenerousWait, [&] { return open_; });
  }
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kGenerousWait, [&] { return held_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool open_ = false;
};

QString StateName(TTaskState state) {
  // Indexed by the enumerator's value, so the order must match TTaskState. The spelling "runing"
  // also appears in the expected journals below.
  static const char* names[] = {"pending", "waiting", "runing", "interrupt", "done"};
  return QString::fromLatin1(names[static_cast<int>(state)]);
}

// What one case works with. The callbacks made by Post capture the scene's address, so a scene
// must stay where it was created.
struct Scene {
  TFeskThreadPool pool;
  Journal journal;
  Gate gate;
  std::map<QString, IWorkerTaskPtr> tasks;

  // A task that notes its run and done; "G" holds at the gate and then notes
  // the state it sees; "R" raises.
  IWorkerTaskPtr Post(const QString& name) {
    auto task = std::make_shared<TTaskEntity>(
        [this, name](IWorkerTask& self) {
          journal.Add(QStringLiteral("run:") + name);
          if (name == QLatin1String("G")) {
            gate.Hold();
            // Read after the gate has opened, so it shows what the test did to the task while it
            // was held.
            journal.Add(QStringLiteral("sees:") + StateName(self.GetState()));
          }
          // Thrown out of the run callback after the run is noted, so the pool has to deal with it
          // and still report the end.
          if (name == QLatin1String("R")) throw std::runtime_error("failing task");
        },
        [this, name](IWorkerTask&) { journal.Add(QStringLiteral("done:") + name); });
    // Keeps the task reachable for the steps and for the state check after the pool is finished
    // with it. A name used twice in a scene would replace the earlier task.
    tasks[name] = task;
    pool.AddTask(task);
    return task;
  }
};

struct PoolCase {
  const char* name;
  std::function<void(Scene&)> steps;
  // The complete journal in order, so an extra entry fails the case as much as a missing one. The
  // states cover just the tasks named there.
  QStringList expected;
  std::map<QString, TTaskState> states;
};

TEST(TaskPoolTest, TasksRunInOrderAndEndOnTheThreadTheTableNames) {
  const PoolCase cases[] = {
      {"three posted while idle run in posting order",
       [](Scene& s) {
         s.Post("A");
         s.Post("B");
         s.Post("C");
         ASSERT_TRUE(s.journal.WaitFor("done:C@worker"));
       },
       {"run:A@worker", "done:A@worker", "run:B@worker", "done:B@worker", "run:C@worker", "done:C@worker"},
       {{"A", TTaskState::stDone}, {"C", TTaskState::stDone}}},
      {"a waiting task removed is done at once on the caller and never runs",
       [](Scene& s) {
         s.Post("G");
         s.Post("B");
         ASSERT_TRUE(s.gate.WaitHeld());
         s.pool.RemoveTask(s.tasks["B"]);
         // Marks the moment RemoveTask has returned. Since "done:B@main" comes before it, the done
         // callback ran inside that call.
         s.journal.Add("removed");
         s.gate.Open();
         // Z is queued behind the place B had. If B were still in the queue, its run would be in
         // the journal before Z's end.
         s.Post("Z");
         ASSERT_TRUE(s.journal.WaitFor("done:Z@worker"));
       },
       {"run:G@worker", "done:B@main", "removed@main", "sees:runing@worker", "done:G@worker", "run:Z@worker",
        "done:Z@worker"},
       {{"B", TTaskState::stWaiting}}},
      {"a running task removed runs to its end",
       [](Scene& s) {
         s.Post("G");
         ASSERT_TRUE(s.gate.WaitHeld());
         // Removal does not touch a task already running: it still sees the running state after
         // the gate opens.
         s.pool.RemoveTask(s.tasks["G"]);
         s.gate.Open();
         s.Post("Z");
         ASSERT_TRUE(s.journal.WaitFor("done:Z@worker"));
       },
       {"run:G@worker", "sees:runing@worker", "done:G@worker", "run:Z@worker", "done:Z@worker"},
       {{"G", TTaskState::stDone}}},
      {"terminating all: the running one sees the interrupt, the waiting ones end on the caller, later first",
       [](Scene& s) {
         s.Post("G");
         s.Post("B");
         s.Post("C");
         ASSERT_TRUE(s.gate.WaitHeld());
         // G is held at this point, so the ends of B and C are written during this call, before G
         // gets to note the state it sees.
         s.pool.TerminateAllTask();
         s.gate.Open();
         ASSERT_TRUE(s.journal.WaitFor("done:G@worker"));
       },
       {"run:G@worker", "done:C@main", "done:B@main", "sees:interrupt@worker", "done:G@worker"},
       {{"B", TTaskState::stInterrupt}, {"C", TTaskState::stInterrupt}}},
      {"a waiting task terminated ends on the caller; a running one only sees the interrupt",
       [](Scene& s) {
         s.Post("G");
         s.Post("B");
         ASSERT_TRUE(s.gate.WaitHeld());
         s.pool.TerminateTask(s.tasks["B"]);
         s.pool.TerminateTask(s.tasks["G"]);
         s.gate.Open();
         ASSERT_TRUE(s.journal.WaitFor("done:G@worker"));
       },
       {"run:G@worker", "done:B@main", "sees:interrupt@worker", "done:G@worker"},
       {{"B", TTaskState::stInterrupt}}},
      {"a raising task is done and the next one still runs",
       [](Scene& s) {
         s.Post("R");
         s.Post("Z");
         ASSERT_TRUE(s.journal.WaitFor("done:Z@worker"));
       },
       {"run:R@worker", "done:R@worker", "run:Z@worker", "done:Z@worker"},
       {{"R", TTaskState::stDone}}},
  };
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    // An ASSERT that fails inside the steps leaves just the lambda. The comparisons below still
    // run and show the journal.
    c.steps(scene);
    EXPECT_EQ(scene.journal.Entries(), c.expected);
    EXPECT_LE(scene.journal.WorkerThreads(), 1u);
    for (const auto& [task, state] : c.states)
      EXPECT_EQ(StateName(scene.tasks[task]->GetState()), StateName(state)) << task.toStdString();
  }
}

TEST(TaskPoolTest, AddingNothingFailsItsAssertion) {
  TFeskThreadPool pool;
  EXPECT_THROW(pool.AddTask(nullptr), EAssertionFailed);
  // Unlike adding, removing or terminating nothing is accepted. An exception from either call
  // would fail the test.
  pool.RemoveTask(nullptr);
  pool.TerminateTask(nullptr);
}

TEST(TaskPoolTest, StoppingThePoolWithTasksQueuedJoinsTheWorkerWithoutRunningThem) {
  Journal journal;
  Gate gate;
  auto pool = std::make_unique<TFeskThreadPool>();
  auto post = [&](const QString& name, bool hold) {
    pool->AddTask(std::make_shared<TTaskEntity>(
        [&, name, hold](IWorkerTask&) {
          journal.Add("run:" + name);
          if (hold) gate.Hold();
        },
        [&, name](IWorkerTask&) { journal.Add("done:" + name); }));
  };
  post("G", true);
  post("B", false);
  ASSERT_TRUE(gate.WaitHeld());
  // reset() empties the unique_ptr before the pool's destructor runs, so the quit flag must be
  // read through a pointer taken beforehand.
  TFeskThreadPool* raw = pool.get();
  // The pool's end waits for the worker, which G is holding. It therefore runs on a thread of its
  // own, leaving the test free to open the gate.
  std::thread stopper([&] { pool.reset(); });
  // Let the held task go only once the pool was told to quit.
  const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
  while (!raw->IsQuit() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  gate.Open();
  stopper.join();
  EXPECT_EQ(pool, nullptr);
  // B has neither a run nor a done entry: a task still queued when the pool ends is dropped
  // without a callback.
  EXPECT_EQ(journal.Entries(), QStringList({"run:G@worker", "done:G@worker"}));
}

// A task that waits on another thread until it is interrupted does not hold up the pool's end.
TEST(TaskPoolTest, StoppingThePoolInterruptsTheRunningTask) {
  Journal journal;
  auto pool = std::make_unique<TFeskThreadPool>();
  pool->AddTask(std::make_shared<TTaskEntity>(
      [&](IWorkerTask& task) {
        journal.Add("run");
        while (task.GetState() == TTaskState::stRuning) std::this_thread::yield();
        journal.Add(task.GetState() == TTaskState::stInterrupt ? "interrupted" : "other");
      },
      nullptr));
  // The task has to be running first. Still in the queue, it would be dropped and nothing would be
  // tested.
  ASSERT_TRUE(journal.WaitFor("run@worker"));
  // The task's loop ends just when its state changes, so the pool must interrupt it before joining
  // the worker, or this call would not return.
  pool.reset();
  EXPECT_EQ(journal.Entries(), QStringList({"run@worker", "interrupted@worker"}));
}

TEST(TaskPoolTest, TheExecutorPostsToTheProcessPool) {
  TExecutor::Initialise();
  Journal journal;
  IWorkerTaskPtr task =
      TExecutor::Post([&](IWorkerTask&) { journal.Add("run"); }, [&](IWorkerTask&) { journal.Add("done"); });
  // Waits for the done entry because that callback is the last one to use the local journal.
  ASSERT_TRUE(journal.WaitFor("done@worker"));
  EXPECT_EQ(journal.Entries(), QStringList({"run@worker", "done@worker"}));
  TExecutor::Finalise();
  EXPECT_THROW(TExecutor::Post(nullptr, nullptr), EAssertionFailed);
}

}  // namespace
}  // namespace tavlo::test
