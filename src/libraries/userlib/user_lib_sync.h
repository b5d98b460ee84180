#pragma once

// The client of the library service for the signed-in account's component
// libraries. Every operation keeps its library, cloud identifier and callback
// in its own requests, so an operation started before another one reported
// never acts on the other's library, and reports once (an empty callback is
// not called).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "libraries/userlib/user_lib_sync_types.h"

namespace tavlo {

class TFeskUserLibGroup;
class TFeskUserLibManager;

// Packages and patches larger than this are refused.
inline constexpr qint64 kMaxUserLibPackageBytes = 512LL * 1024 * 1024;

// "publicthumb" under the user-library folder of the data root.
QString GetPublicLibThumbPath();
// The thumbnail file of a public library; empty when the identifier is no plain name.
QString PublicLibThumbFile(const QString& ALibID);

class TFeskUserLibSync : public QObject {
  Q_OBJECT
 public:
  explicit TFeskUserLibSync(QObject* AParent = nullptr);
  ~TFeskUserLibSync() override;

  TFeskUserLibGroup* UserLibGroup() const { return FUserlibGroup; }
  void SetUserLibGroup(TFeskUserLibGroup* AGroup) { FUserlibGroup = AGroup; }
  // The manager whose panel is rebuilt and whose events are raised; none in
  // tests of the client alone (the rebuild flag is then kept here).
  void SetManager(TFeskUserLibManager* AManager) { FManager = AManager; }
  bool IsNeedBuildLibrary() const;

  void CheckSyncInfo(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc);
  void SyncUserLib(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc);
  void PublishUserLib(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc);
  void RemovePublishUserLib(const QString& ALibGuid, const QString& ALibID, TUserLibSyncCallBack ACallBackProc);
  void RemoveUserLib(const QString& ALibGuid, const QString& ALibID, TUserLibSyncCallBack ACallBackProc);
  void DownloadUserLib(const QString& ALibGuid, const QString& ALibID, TUserLibSyncCallBack ACallBackProc);
  void GetAllCloudUserLibInfo(QObject* AFreeComponent, TUserLibSyncCallBack ACallBackProc);
  void GetAllPublicLibInfo(QObject* AFreeComponent, TUserLibSyncCallBack ACallBackProc);
  void DownloadPublicLib(const QString& ALibGuid, const QString& ALibID, TUserLibSyncCallBack ACallBackProc);
  void RemovePublicLib(const QString& ALibGuid, const QString& ALibID, TUserLibSyncCallBack ACallBackProc);

  // The operation the library items and the side panel choose for one library:
  // download, sync or check.
  void SyncOne(const QString& ALibGuid, TUserLibSyncCallBack ACallBackProc);

 private:
  struct TOp;
  void DoSync(const TOp& AOp);
  void DoDownload(const TOp& AOp);
  void DoPatchUpload(const TOp& AOp, const QString& AVersion, const QString& ANewIndex);
  void MarkDeletedAndReport(const TOp& AOp, int ACode, const QString& AMessage);
  void RebuildDeferred();
  void RebuildNow(const QString& AShowLibGuid);
  void RaiseNeedBuild();
  void FetchPublicThumb(const TFeskPublicLibInfo& AInfo);

  TFeskUserLibGroup* FUserlibGroup = nullptr;  // not owned
  TFeskUserLibManager* FManager = nullptr;  // not owned
  bool FIsNeedBuildLibrary = false;
};

}  // namespace tavlo
