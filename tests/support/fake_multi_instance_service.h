/*
 * Gives tests a multi-instance service with fixed answers and no effect on other processes.
 * Construction registers it with TFeskServices and destruction removes it. In between, the code
 * under test gets the port chosen by the test, while the used and released lists show what it did
 * with it.
 */
#pragma once

// A multi-instance service that hands out one given port and records which
// ports were marked used and released; registered while it lives.

#include <QList>

#include "core/fesk_services.h"
#include "core/multi_instance_service.h"

namespace tavlo::test {

class FakeMultiInstanceService : public IMultiInstanceService {
 public:
  explicit FakeMultiInstanceService(int port) : port_(port) { TFeskServices::RegisterService(this, 0); }
  ~FakeMultiInstanceService() override { TFeskServices::UnRegisterService(this); }

  void RefreshServiceState() override {}
  // Returns the same port on every call, even after SetUsePort, because the lists are records and
  // do not affect the answer.
  int GetAvailablePort() override { return port_; }
  void SetUsePort(int Port) override { used << Port; }
  void ReleaseProt(int Port) override { released << Port; }
  bool IsProjectOpened(const QString&) override { return false; }
  void SetOpenProject(const QString&) override {}
  void SetCloseProject(const QString&) override {}
  void OpenProjectByExternalInstance(const QString&) override {}
  void IncrementProcessCount() override {}
  void DecrementProcessCount() override {}
  bool IsNeedCleanTemp() override { return true; }
  int GetProcessCount() override { return processCount; }
  bool GetUserLogin() override { return false; }
  void SetUserLogin(bool) override {}
  void RegisterUserNotification(IUserInfoChange*) override {}

  // Keeps call order and repeats, so marking one port twice leaves two entries.
  QList<int> used;
  QList<int> released;
  int processCount = 1;

 private:
  int port_;
};

}  // namespace tavlo::test
