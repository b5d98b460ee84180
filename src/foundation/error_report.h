#pragma once

#include <QString>
#include <exception>

namespace tavlo {

// Sends silent error event reports to the feedback service: fire and forget, never
// failing towards the caller. Nothing is sent while no endpoint is set.
class TFeskLogger {
 public:
  TFeskLogger() = delete;

  static void SetURL(const QString& url);
  static const QString& URL();
  // Reports the stack of the exception last recorded on this thread, with the
  // failing operation ("Class.Method") and its data source (usually a path).
  static void Submit(const QString& module, const QString& dataSource = QString());

 private:
  static void PostReport(const QString& stack, const QString& module, const QString& dataSource);
};

// The text an alert shows for a caught failure: the program's own errors show
// their message; anything else is reported under AModule and shows AFallback.
QString FailureAlertText(std::exception_ptr AError, const QString& AModule, const QString& AFallback);

}  // namespace tavlo
