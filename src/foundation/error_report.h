#pragma once

#include <QString>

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

}  // namespace tavlo
