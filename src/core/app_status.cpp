#include "core/app_status.h"

namespace tavlo {

void TFeskAppStatusManager::SetAppStatus(TFeskAppStatus AppStatus) {
  if (AppStatus == TFeskAppStatus::asNormal || FIsAppStatusLocked) return;
  FAppStatus = AppStatus;
  FIsAppStatusLocked = true;
  DoChange();
}

void TFeskAppStatusManager::RestoreAppStatus(TFeskAppStatus AppStatus) {
  // Restoring asNormal while idle is no transition: nothing fires and nothing runs.
  if (AppStatus != FAppStatus || !FIsAppStatusLocked) return;
  FAppStatus = TFeskAppStatus::asNormal;
  FIsAppStatusLocked = false;
  DoChange();
  if (FStatusProc) {
    // Cleared before the call, so a request that parks another one keeps it.
    TStatusProc proc = std::move(FStatusProc);
    FStatusProc = nullptr;
    proc(FFilePath);
  }
}

void TFeskAppStatusManager::DoChange() {
  if (FOnChange) FOnChange(this);
}

namespace {
std::unique_ptr<TFeskAppStatusManager>& Instance() {
  static std::unique_ptr<TFeskAppStatusManager> manager;
  return manager;
}
}  // namespace

TFeskAppStatusManager& GetAppStatusManager() {
  auto& manager = Instance();
  if (!manager) manager = std::make_unique<TFeskAppStatusManager>();
  return *manager;
}

void FreeAppStatusManager() { Instance().reset(); }

}  // namespace tavlo
