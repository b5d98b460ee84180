#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace tavlo::platform {

// Receives every exception that would otherwise cross the event loop.
using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);
// Hands the exception to the installed handler, or logs it to stderr when none is set.
void ReportUnhandledException(std::exception_ptr error);

// Runs fn; an exception it raises goes to the unhandled-exception handler instead
// of unwinding into Qt.
template <typename Fn>
void Guarded(Fn&& fn) {
  try {
    fn();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

// Every label of automatic text format becomes plain text when it is first
// polished (subclasses of Qt's own excepted).
void MakeLabelPlain(QObject* receiver);

// QApplication whose event delivery never lets an exception escape into Qt,
// and whose labels show their texts as plain text (MakeLabelPlain).
class TavloApplication : public QApplication {
  Q_OBJECT
 public:
  TavloApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tavlo::platform
