#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/multi_instance_service.h"

namespace pugi {
class xml_node;
}

namespace tavlo {

namespace platform {
class TInstanceServer;
class TNamedLock;
class TSharedBlock;
}  // namespace platform

// An instance is known by its ID, the process ID; it is alive while its own
// socket answers.
using TInstanceLiveness = std::function<bool(qint64 instanceID)>;

// Base of the four services: each keeps its part of the shared state in memory
// and reads and writes its own element of the shared XML. Its own namespace:
// the table's services have a base of the same name.
namespace instance_services {
class TBaseService {
 public:
  virtual ~TBaseService() = default;
  std::function<void()> OnRequestLoad;
  std::function<void()> OnRequestSave;

  virtual void RefreshState() {}
  virtual void ReadXml(const pugi::xml_node& node) = 0;
  virtual void WriteXml(pugi::xml_node node) = 0;

 protected:
  void RequestLoad() { if (OnRequestLoad) OnRequestLoad(); }
  void RequestSave() { if (OnRequestSave) OnRequestSave(); }
};
}  // namespace instance_services

class TUserServiceImp : public instance_services::TBaseService {
 public:
  TUserServiceImp();
  void RefreshState() override;
  void ReadXml(const pugi::xml_node& node) override;
  void WriteXml(pugi::xml_node node) override;

  bool GetUserLogin() const { return FHasLogin; }
  void SetUserLogin(bool Login);
  void RegisterUserNotification(IUserInfoChange* notification) { FUserNotification = notification; }
  const QString& RandCode() const { return FRandCode; }

 private:
  IUserInfoChange* FUserNotification = nullptr;
  bool FHasLogin = false;
  bool FConfigLogin = false;
  QString FRandCode;
  QString FConfigRandCode;
  bool FIsRefresh = false;
};

class TProcessServiceImp : public instance_services::TBaseService {
 public:
  TProcessServiceImp(qint64 ownID, TInstanceLiveness isAlive);
  void ReadXml(const pugi::xml_node& node) override;
  void WriteXml(pugi::xml_node node) override;

  void IncrementProcessCount();
  void DecrementProcessCount();
  int GetProcessCount();
  int Count() const { return FCount; }
  QList<qint64> Handles() const { return FProcessList; }

 private:
  void DropDeadEntries();

  qint64 FOwnID;
  TInstanceLiveness FIsAlive;
  int FCount = 0;
  QList<qint64> FProcessList;
};

struct TProjectEntry {
  QString Path;
  qint64 Handle = 0;
};

class TProjectServiceImp : public instance_services::TBaseService {
 public:
  TProjectServiceImp(qint64 ownID, TInstanceLiveness isAlive);
  void ReadXml(const pugi::xml_node& node) override;
  void WriteXml(pugi::xml_node node) override;

  bool IsProjectOpened(const QString& Path);
  void SetOpenProject(const QString& Path);
  void SetCloseProject(const QString& Path);
  // The instance listing the path, or 0.
  qint64 FindHandle(const QString& Path) const;
  const QList<TProjectEntry>& Projects() const { return FProjectList; }

 private:
  int IndexOf(const QString& Path) const;

  qint64 FOwnID;
  TInstanceLiveness FIsAlive;
  QList<TProjectEntry> FProjectList;
};

class TWebServiceImp : public instance_services::TBaseService {
 public:
  void ReadXml(const pugi::xml_node& node) override;
  void WriteXml(pugi::xml_node node) override;

  int GetAvailablePort();
  void SetUsePort(int Port);
  void ReleaseProt(int Port);
  const QList<int>& Ports() const { return FWebPortList; }

 private:
  QList<int> FWebPortList;
};

// The preview ports tried in order (as the program has always listed them), and
// the port used when every one is taken.
const QList<int>& PreviewPortTable();
inline constexpr int kFallbackPreviewPort = 8456;

// Coordinates the running instances of the program through the shared block.
// Every read and write of the block takes the lock for at most 2,000 ms and is
// skipped silently when it cannot; a write replaces the whole block with this
// instance's view. Main thread only.
class TMultiInstanceManager : public IMultiInstanceService {
 public:
  // folder: where the block, the lock and the sockets live (empty: the per-user
  // instance folder); instanceID: this instance's ID (0: the process ID).
  explicit TMultiInstanceManager(const QString& folder = QString(), qint64 instanceID = 0);
  ~TMultiInstanceManager() override;

  void RefreshServiceState() override;
  int GetAvailablePort() override;
  void SetUsePort(int Port) override;
  void ReleaseProt(int Port) override;
  bool IsProjectOpened(const QString& Path) override;
  void SetOpenProject(const QString& Path) override;
  void SetCloseProject(const QString& Path) override;
  void OpenProjectByExternalInstance(const QString& Path) override;
  // Sends the project to a running instance that has no project open (its start
  // page); true when one took it.
  bool HandProjectToIdleInstance(const QString& Path);
  void IncrementProcessCount() override;
  void DecrementProcessCount() override;
  bool IsNeedCleanTemp() override;
  int GetProcessCount() override;
  bool GetUserLogin() override;
  void SetUserLogin(bool Login) override;
  void RegisterUserNotification(IUserInfoChange* UserNotification) override;

  // Switches every read and write of the block on or off; the services keep answering.
  void SetEnable(bool Value) { FEnable = Value; }
  bool Enable() const { return FEnable; }
  // Runs when another instance asks this one to come to the front.
  void SetOnActivate(std::function<void()> handler);
  // Runs with the project file of each acceptable "open" request; the others
  // are dropped with a log line.
  void SetOnOpenRequest(std::function<void(const QString&)> handler);

  // True when the instance with that ID answers on its socket.
  bool ValiateWindowHandle(qint64 Handle) const;
  qint64 InstanceID() const { return FInstanceID; }
  const QString& Folder() const { return FFolder; }
  TUserServiceImp& UserService() { return *FUserService; }
  TProjectServiceImp& ProjectService() { return *FProjectService; }
  TProcessServiceImp& ProcessService() { return *FProcessService; }
  TWebServiceImp& WebService() { return *FWebService; }

  // The text a write would store now.
  QByteArray BuildXml();

 private:
  void CheckService();
  void ReadSharedBlock();
  void WriteSharedBlock();

  std::unique_ptr<TProjectServiceImp> FProjectService;
  std::unique_ptr<TWebServiceImp> FWebService;
  std::unique_ptr<TProcessServiceImp> FProcessService;
  std::unique_ptr<TUserServiceImp> FUserService;
  bool FEnable = true;
  QString FFolder;
  qint64 FInstanceID = 0;
  std::unique_ptr<platform::TNamedLock> FGlobalMutex;
  std::unique_ptr<platform::TSharedBlock> FBlock;
  std::unique_ptr<platform::TInstanceServer> FServer;
};

// The process-wide manager; null before it is created and after it is freed.
TMultiInstanceManager* GetMultiInstanceManager();
void CreateMultiInstanceManager();
void FreeMultiInstanceManager();

}  // namespace tavlo
