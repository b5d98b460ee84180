#pragma once

// The lines the process logs while a scope lives, for tests that check what
// was logged; the appender leaves with the scope.

#include <QStringList>
#include <memory>

#include "foundation/logger.h"

namespace tavlo::test {

class LinesAppender final : public TAppender {
 public:
  QStringList lines;
  QStringList errors;  // Error and Fatal lines only

 protected:
  void DoAppend(const TLoggingEvent* event) override {
    lines << event->Msg();
    if (event->Level() != nullptr && event->Level()->IsGreaterOrEqual(TLevel::Error())) errors << event->Msg();
  }
};

class ScopedLogLines {
 public:
  explicit ScopedLogLines(const QString& AName) : FLog(std::make_shared<LinesAppender>()), FName(AName) {
    FLog->SetName(AName);
    TLogger::GetInstance().AddAppender(FLog);
  }
  ~ScopedLogLines() { TLogger::GetInstance().RemoveAppender(FName); }
  ScopedLogLines(const ScopedLogLines&) = delete;
  ScopedLogLines& operator=(const ScopedLogLines&) = delete;

  const QStringList& Lines() const { return FLog->lines; }
  const QStringList& Errors() const { return FLog->errors; }
  // The errors besides failed web-service requests: a window's own start-up
  // calls (the update check) meet no service on a test machine, and on a loaded
  // one their failure may arrive while the test still listens.
  QStringList ErrorsBesidesServiceCalls() const {
    QStringList own;
    for (const QString& line : FLog->errors) {
      if (!line.startsWith(QStringLiteral("HttpRequest error."))) own << line;
    }
    return own;
  }
  void Clear() {
    FLog->lines.clear();
    FLog->errors.clear();
  }

 private:
  std::shared_ptr<LinesAppender> FLog;
  QString FName;
};

}  // namespace tavlo::test
