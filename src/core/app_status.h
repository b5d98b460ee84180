#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/enum_names.h"

namespace tavlo {

// What long-running thing the application is busy with; asNormal is the only idle value.
TAVLO_ENUM(TFeskAppStatus, asNormal, asOpeningProject, asClosingProject, asExporting, asPreview,
           asSuspend, asQuitApp)

// The one record of the application's busy state. A busy status turns away any
// other until it is restored, and one "open this file" request can wait for the
// next restore. Main thread only; the lock is a plain flag, not a mutex.
class TFeskAppStatusManager {
 public:
  using TStatusProc = std::function<void(const QString&)>;
  using TNotifyEvent = std::function<void(TFeskAppStatusManager* sender)>;

  TFeskAppStatus AppStatus() const { return FAppStatus; }
  // Enters a busy status; asNormal, or any call while busy, is ignored.
  void SetAppStatus(TFeskAppStatus AppStatus);
  // Leaves the busy status when it is the current one, then runs a pending request.
  void RestoreAppStatus(TFeskAppStatus AppStatus);

  const QString& FilePath() const { return FFilePath; }
  void SetFilePath(const QString& value) { FFilePath = value; }
  const TStatusProc& StatusProc() const { return FStatusProc; }
  // Parks the request run at the next successful restore; a second one replaces the first.
  void SetStatusProc(TStatusProc value) { FStatusProc = std::move(value); }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent value) { FOnChange = std::move(value); }

 private:
  void DoChange();

  TFeskAppStatus FAppStatus = TFeskAppStatus::asNormal;
  bool FIsAppStatusLocked = false;
  TNotifyEvent FOnChange;
  QString FFilePath;
  TStatusProc FStatusProc;
};

// The process-wide manager, created on first use.
TFeskAppStatusManager& GetAppStatusManager();
// Frees it at finalisation (and between tests); the next use makes a fresh one.
void FreeAppStatusManager();

}  // namespace tavlo
