#include "foundation/deferred_call.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/application.h"
#include "platform/main_thread.h"

namespace tavlo {

void CallByTimeOut(int delayMs, std::function<void()> proc, QObject* owner) {
  if (!proc) return;
  if (delayMs == 0) {
    proc();
    return;
  }
  platform::CallLater(owner, delayMs, std::move(proc));
}

void CallBySyncThread(std::function<void()> proc) {
  if (!proc) return;
  QObject* app = QCoreApplication::instance();
  if (app == nullptr) return;  // no event loop will ever run it
  // Always queued, so a caller on the main thread finishes its handler first.
  QMetaObject::invokeMethod(
      app, [proc = std::move(proc)] { platform::Guarded(proc); }, Qt::QueuedConnection);
}

}  // namespace tavlo
