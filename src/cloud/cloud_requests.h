#pragma once

// The personal cloud's calls to the project service. Each operation builds one
// call, parents it to the owner (destroyed first, it calls nothing back),
// starts it and returns at once; answers come on the main thread. Every value
// put into an address is percent-encoded once.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "cloud/cloud_data.h"

namespace tavlo {

class TCloudRequest {
 public:
  using TFail = std::function<void(const QString& AText)>;
  using TReply = std::function<void(const nlohmann::ordered_json& AReply)>;
  using TDone = std::function<void()>;
  using TProgress = std::function<void(int APercent)>;

  TCloudRequest() = delete;

  static void GetSyncInfo(QObject* AOwner, const TCloudProjectInfo& AProjectInfo, const QString& AProjectID,
                          TReply ASuccess, TFail AFail);
  static void Push(QObject* AOwner, const QString& ATitle, const QString& APatchFile, const QString& AProjectID,
                   const QString& ADiff, const QString& AMessage, TReply ASuccess, TFail AFail, TProgress AProgress);
  static void Pull(QObject* AOwner, const QString& ATitle, const QString& AProjectID, const QString& ADiff,
                   TReply ASuccess, TFail AFail);
  // A patch streams to AFileName (replaced only when every byte came), up to
  // MaxPatchBytes. A patch past that cap goes to APastCap with the reason, any
  // other failure to AFail.
  static void DownloadPatch(QObject* AOwner, const QString& AURL, const QString& AFileName, TDone ASuccess,
                            TFail AFail, TFail APastCap, TProgress AProgress);
  // A patch is part of a project: no larger than a project container may be,
  // as large as any patch an upload may send.
  static qint64 MaxPatchBytes();
  static void Publish(QObject* AOwner, const QString& ACloudID, bool AShowIndicator, TReply ASuccess, TFail AFail);
  static void UnPublish(QObject* AOwner, const QString& ACloudID, TDone ASuccess, TFail AFail);
  static void UploadImage(QObject* AOwner, const QString& AFile, std::function<void(const QString& AURL)> ASuccess,
                          TFail AFail);
  static void SetSharePassword(QObject* AOwner, const QString& ACloudID, const QString& APassword, TDone ASuccess,
                               TFail AFail);
  static void SetConfig(QObject* AOwner, const QString& ACloudID, const QString& AConfig, TDone ASuccess = {},
                        TFail AFail = {});
  static void RequestCloudProjectList(QObject* AOwner,
                                      std::function<void(const QList<TCloudProjectInfo>&)> ASuccess, TFail AFail);
  static void RemoveProject(QObject* AOwner, const QString& ACloudID, TDone ASuccess, TFail AFail);
  static void RequestDownloadURL(QObject* AOwner, const QString& ACloudID,
                                 std::function<void(const QString& AURL)> ASuccess, TFail AFail);
  // A whole project: streams to AFileName (replaced only when every byte came).
  static constexpr qint64 kMaxProjectDownloadBytes = 2048LL * 1024 * 1024;
  static void DownloadProjectFile(QObject* AOwner, const QString& AURL, const QString& AFileName, TDone ASuccess,
                                  TFail AFail, TProgress AProgress);
  static void CheckProjectExist(QObject* AOwner, const QString& ATitle, const QString& AProjectID, TReply ASuccess,
                                TFail AFail);
};

// The revisions of one cloud project, the download of one revision and the
// reset of a share link. Each callback is a single slot: a second call before
// the first answers replaces the first's.
class TCloudProjectNet {
 public:
  using TListCallBack = std::function<void(const TCloudRevisionList&, const TNetCallBackInfo&)>;
  using TCallBack = std::function<void(const TNetCallBackInfo&)>;
  using TResetCallBack = std::function<void(const TCloudProjectResetURLCallBackInfo&)>;

  // The list holds the oldest revision first, numbered 1. A failure of the
  // request itself answers with code 1 and the transport's text.
  void GetProjectInfoList(QObject* AFreeComponent, const QString& AProjectName, TListCallBack ACallBackProc,
                          const QString& AProjectID);
  // Saves the revision to ASaveName; code 0 when it was written.
  void DownloadProject(QObject* AFreeComponent, const QString& AProjectID, std::function<void(int)> AProcessCallBackProc,
                       TCallBack ACallBackProc, const QString& ASaveName, const QString& aurl);
  void ResetProjectURL(QObject* AOwner, const QString& aid, TResetCallBack ACallBackProc);

  const TCloudRevisionList& CloudProjectList() const { return FCloudProjectList; }

 private:
  TCloudRevisionList FCloudProjectList;
  TNetCallBackInfo FCallBackInfo;
  TCallBack FCallBackProc;
  std::function<void(int)> FProcessCallBackProc;
  QString FDownloadFileName;
  TListCallBack FGetCloudProjectInfoListCallBackProc;
};

}  // namespace tavlo
