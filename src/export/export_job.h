#pragma once

// The exports' small job runner: the main thread touches the project and hands
// values to a pool thread, which does the file work; progress and the result
// (or the exception) come back to the main thread by queued calls, so no event
// loop is ever nested.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tavlo {

// What a pool job sees of its owner: the cancel request and "n / N" progress.
class TExportJobProgress {
 public:
  bool IsCancelled() const { return FCancelled.load(); }
  void Cancel() { FCancelled.store(true); }
  // Queued to the main thread's progress callback.
  void Report(int ACurrent, int ATotal);

  QPointer<QObject> FContext;
  std::function<void(int ACurrent, int ATotal)> FOnProgress;

 private:
  std::atomic<bool> FCancelled{false};
};

// The pool the export jobs run on (a few threads, never the UI thread).
QThreadPool& ExportThreadPool();

// Frees what the crypto library keeps for the calling thread (libzip draws the
// names of its temporary files from it). A pool thread ends detached: the
// library's clean-up at process exit would otherwise free the same state a
// second time while the ending thread frees it, which aborts the program.
void ReleaseThreadCryptoState();

// Runs AWork on the pool; ADone receives its value or its exception on the
// main thread, unless AContext is gone by then. AProgress may be empty.
template <typename TResult>
std::shared_ptr<TExportJobProgress> RunExportJob(
    QObject* AContext, std::function<TResult(TExportJobProgress&)> AWork,
    std::function<void(std::optional<TResult>, std::exception_ptr)> ADone,
    std::function<void(int, int)> AProgress = {}) {
  auto progress = std::make_shared<TExportJobProgress>();
  progress->FContext = AContext;
  progress->FOnProgress = std::move(AProgress);
  QPointer<QObject> context(AContext);
  ExportThreadPool().start([progress, context, work = std::move(AWork), done = std::move(ADone)]() mutable {
    std::optional<TResult> value;
    std::exception_ptr error;
    try {
      value.emplace(work(*progress));
    } catch (...) {
      error = std::current_exception();
    }
    ReleaseThreadCryptoState();
    // Checked on the main thread, where the context lives and dies.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, done = std::move(done), value = std::move(value), error]() mutable {
          if (!context.isNull()) done(std::move(value), error);
        },
        Qt::QueuedConnection);
  });
  return progress;
}

}  // namespace tavlo
