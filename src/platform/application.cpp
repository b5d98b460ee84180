#include "platform/application.h"

#include <QMutex>
#include <cstdio>

namespace tavlo::platform {

namespace {
QMutex g_handlerLock;
UnhandledExceptionHandler& Handler() {
  static UnhandledExceptionHandler handler;
  return handler;
}
}  // namespace

void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler) {
  QMutexLocker lock(&g_handlerLock);
  Handler() = std::move(handler);
}

void ReportUnhandledException(std::exception_ptr error) {
  UnhandledExceptionHandler handler;
  {
    QMutexLocker lock(&g_handlerLock);
    handler = Handler();
  }
  if (handler) {
    try {
      handler(error);
      return;
    } catch (...) {
      // A failing handler must not take the process down; fall through to stderr.
    }
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unhandled exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unhandled exception of unknown type\n");
  }
}

TavloApplication::TavloApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TavloApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportUnhandledException(std::current_exception());
    return false;
  }
}

}  // namespace tavlo::platform
