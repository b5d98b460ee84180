#pragma once

// The parts of one job done side by side: pool threads take parts as soon as
// they start, and the owner takes each part's result when it needs it, in any
// order. The owner never waits for a thread: a part no thread has begun it
// does itself, and a part a thread took but has not finished (a busy machine
// may not run that thread for a while) it does again. So a part's work must
// give the same result however often it runs, and it must hold, by value,
// everything it reads: threads that start late outlive the owner.
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavlo {

// Side work pays only where a pool thread is ready for it: starting one costs
// about what a part of an open does. The program keeps the threads it started.
inline void KeepPoolThreads() { QThreadPool::globalInstance()->setExpiryTimeout(-1); }

template <class Result>
class TSideWork {
 public:
  // AHelpers pool threads at most, fewer on a machine with fewer cores, and
  // none when there are fewer than AMinPartsPerHelper parts for each.
  TSideWork(qsizetype ACount, std::function<Result(qsizetype)> AWork, int AHelpers, qsizetype AMinPartsPerHelper = 1)
      : FShared(std::make_shared<Shared>(ACount, std::move(AWork))) {
    const qsizetype helpers = std::min<qsizetype>({qsizetype(AHelpers), qsizetype(QThread::idealThreadCount()) - 1,
                                                   ACount / std::max<qsizetype>(1, AMinPartsPerHelper)});
    for (qsizetype h = 0; h < helpers; ++h)
      QThreadPool::globalInstance()->start([shared = FShared] { shared->Help(); });
  }
  ~TSideWork() { FShared->Abandoned.store(true, std::memory_order_relaxed); }
  TSideWork(const TSideWork&) = delete;
  TSideWork& operator=(const TSideWork&) = delete;

  qsizetype Count() const { return FShared->Count; }

  // Part AIndex's result; each part is taken once.
  Result Take(qsizetype AIndex) {
    Shared& shared = *FShared;
    const auto at = static_cast<size_t>(AIndex);
    int state = kFree;
    if (shared.State[at].compare_exchange_strong(state, kTaken, std::memory_order_acq_rel) ||
        state == kTaken)
      return shared.Work(AIndex);
    return std::move(*shared.Results[at]);
  }

 private:
  enum : int { kFree, kTaken, kDone };
  struct Shared {
    const qsizetype Count;
    const std::function<Result(qsizetype)> Work;
    std::vector<std::optional<Result>> Results;
    std::unique_ptr<std::atomic<int>[]> State;
    std::atomic<qsizetype> Next{0};
    std::atomic<bool> Abandoned{false};
    Shared(qsizetype ACount, std::function<Result(qsizetype)> AWork)
        : Count(ACount),
          Work(std::move(AWork)),
          Results(static_cast<size_t>(ACount)),
          State(new std::atomic<int>[static_cast<size_t>(ACount)]{}) {}
    void Help() {
      for (qsizetype i; !Abandoned.load(std::memory_order_relaxed) && (i = Next.fetch_add(1)) < Count;) {
        const auto at = static_cast<size_t>(i);
        int state = kFree;
        // The owner may have taken it first.
        if (!State[at].compare_exchange_strong(state, kTaken, std::memory_order_acq_rel)) continue;
        try {
          Results[at].emplace(Work(i));
        } catch (...) {
          // Left taken: the owner does it again and meets the failure itself.
          continue;
        }
        State[at].store(kDone, std::memory_order_release);
      }
    }
  };
  std::shared_ptr<Shared> FShared;
};

}  // namespace tavlo
