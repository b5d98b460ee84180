#pragma once

#include <QString>

#include "core/fesk_services.h"

namespace tavlo {

// Told when another instance of the program changed the login state.
class IUserInfoChange {
 public:
  virtual ~IUserInfoChange() = default;
  virtual void ReloadUserInfo() = 0;
};

// What the running instances of the program share: who runs, who has which
// project open, the login state and the preview ports in use. Found in the
// service registry; absent in viewer mode's later subsystems.
class IMultiInstanceService : public IServiceBase {
 public:
  // Re-reads the shared state; errors are logged and swallowed.
  virtual void RefreshServiceState() = 0;
  // Re-reads the shared state and returns the first free port of the preview
  // table (not reserved), or the fallback port.
  virtual int GetAvailablePort() = 0;
  virtual void SetUsePort(int Port) = 0;
  virtual void ReleaseProt(int Port) = 0;
  // Whether a live instance other than this one has the project open.
  virtual bool IsProjectOpened(const QString& Path) = 0;
  virtual void SetOpenProject(const QString& Path) = 0;
  virtual void SetCloseProject(const QString& Path) = 0;
  // Asks the instance that has the project open to come to the front.
  virtual void OpenProjectByExternalInstance(const QString& Path) = 0;
  virtual void IncrementProcessCount() = 0;
  virtual void DecrementProcessCount() = 0;
  // True when this is the only running instance.
  virtual bool IsNeedCleanTemp() = 0;
  virtual int GetProcessCount() = 0;
  virtual bool GetUserLogin() = 0;
  virtual void SetUserLogin(bool Login) = 0;
  // Not owned; the registrant outlives the service or clears it with nullptr.
  virtual void RegisterUserNotification(IUserInfoChange* UserNotification) = 0;
};

}  // namespace tavlo
