#include "platform/application.h"

#include <QLabel>
#include <QMutex>
#include <cstdio>
#include <cstring>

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

void MakeLabelPlain(QObject* receiver) {
  auto* label = qobject_cast<QLabel*>(receiver);
  if (label == nullptr || label->textFormat() != Qt::AutoText) return;
  // Qt's own label kinds (tool tips) keep their formats.
  const char* kind = label->metaObject()->className();
  if (kind[0] == 'Q' && std::strcmp(kind, "QLabel") != 0) return;
  label->setTextFormat(Qt::PlainText);
}

bool TavloApplication::notify(QObject* receiver, QEvent* event) {
  // Labels show names, titles and messages from users and services: a text
  // that looks like markup is shown as typed. A label meant to render markup
  // says Qt::RichText.
  if (event->type() == QEvent::Polish && receiver->isWidgetType()) MakeLabelPlain(receiver);
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportUnhandledException(std::current_exception());
    return false;
  }
}

}  // namespace tavlo::platform
