/*
 * Moves work onto the thread that owns the QCoreApplication, at once or after a delay. Queued and
 * blocking calls are posted to the application object, so its event loop must be running for them
 * to finish. Delayed calls use a run timer when a clock is installed and the caller is on the main
 * thread, otherwise a plain Qt timer.
 */
#include "platform/main_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <exception>

#include "platform/application.h"
#include "platform/run_clock.h"

namespace tavlo::platform {

namespace {
QObject* MainContext() { return QCoreApplication::instance(); }
}  // namespace

bool IsMainThread() {
  auto* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void QueueOnMainThread(std::function<void()> fn) {
  // On the main thread fn runs at once, ahead of work queued earlier from other threads.
  if (IsMainThread()) {
    Guarded(fn);
    return;
  }
  QMetaObject::invokeMethod(MainContext(), [fn = std::move(fn)] { Guarded(fn); },
                            Qt::QueuedConnection);
}

void SyncOnMainThread(std::function<void()> fn) {
  if (IsMainThread() || MainContext() == nullptr) {
    fn();
    return;
  }
  // The queued lambda refers to error and done on this stack, which is valid because acquire holds
  // this frame until release.
  std::exception_ptr error;
  QSemaphore done;
  QMetaObject::invokeMethod(
      MainContext(),
      [&] {
        try {
          fn();
        } catch (...) {
          error = std::current_exception();
        }
        done.release();
      },
      Qt::QueuedConnection);
  done.acquire();
  if (error) std::rethrow_exception(error);
}

void CallLater(QObject* owner, int delayMs, std::function<void()> fn) {
  QObject* context = owner != nullptr ? owner : MainContext();
  if (RunClock() != nullptr && IsMainThread()) {
    // On an installed run clock; the timer goes with its owner.
    auto* timer = new TRunTimer(context);
    timer->OnTimeout = [timer, fn = std::move(fn)] {
      timer->deleteLater();
      fn();
    };
    timer->Start(delayMs);
    return;
  }
  QPointer<QObject> guard(context);
  // The timer has no parent, since an object with a parent cannot be moved to another thread.
  auto* timer = new QTimer();
  timer->setSingleShot(true);
  timer->moveToThread(MainContext()->thread());
  // The timer lives with the context so that destroying the owner drops the call.
  QObject::connect(timer, &QTimer::timeout, context, [timer, guard, fn = std::move(fn)] {
    timer->deleteLater();
    if (guard.isNull()) return;
    Guarded(fn);
  });
  QObject::connect(context, &QObject::destroyed, timer, &QObject::deleteLater);
  const int delay = delayMs < 0 ? 0 : delayMs;
  if (IsMainThread()) {
    timer->start(delay);
  } else {
    // A Qt timer can be started only from its own thread, so the start is posted there.
    QMetaObject::invokeMethod(timer, [timer, delay] { timer->start(delay); }, Qt::QueuedConnection);
  }
}

}  // namespace tavlo::platform
