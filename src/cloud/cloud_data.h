#pragma once

// The personal cloud's records: a cloud project as the service describes it,
// one revision of it, the call-back records of the requests and the procedure
// types through which the dialogs hand work to the managers.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "core/cloud_sync_service.h"
#include "foundation/named_enum.h"
#include "foundation/option_types.h"

namespace tavlo {

TAVLO_ENUM(TCloudCheckedState, csPull, csPush, csConflict, csNone)
TAVLO_ENUM(TCloudProjectState, cpsFinish, cpsModify, cpsNone)

// One cloud project, local and cloud data together.
struct TCloudProjectInfo {
  QDateTime FLatestVersionTime;  // local time; invalid when the service gave none
  QString ID;                    // cloud identifier
  QString Name;
  QString Path;                  // the local project file
  QString LastDate;
  QString IndexJson;
  QString key;                   // view code of a published mobile or tablet project
  bool PublishedState = false;
  QString Version;
  QString PageVersion;
  QString ShareURL;
  QString Password;
  TFeskPlatform platform = TFeskPlatform::MtMobile;
  int PageCount = 0;

  // Members missing or of another type read as empty, false or 0.
  void ParseFromJSON(const nlohmann::ordered_json& AJson);
  void SetLatestVersionTime(const QDateTime& AValue);
};

// The text of a cloud time: "MM/dd/yyyy hh:mm", without the time at midnight.
QString CloudDateText(const QDateTime& AValue);
// A Unix time in seconds as local time.
QDateTime CloudTimeFromUnix(qint64 ASeconds);
// A reply's Unix time member: an invalid time when it is absent or no number; a
// number outside the range of seconds raises EOlvarError (a bad reply).
QDateTime CloudTimeMember(const nlohmann::ordered_json& AReply, const char* AKey);

// One revision of a cloud project; Version 1 is the oldest.
struct TCloudRevisionInfo {
  int Version = 0;
  QDateTime SyncTime;
  QString Comments;
  QString DownloadURL;
  QString PreviewURL;  // "-" when the revision has no preview
};
using TCloudRevisionList = QList<TCloudRevisionInfo>;

struct TNetCallBackInfo {
  QString ProjectID;
  int Code = 0;  // 0 = success
  QString ServerMessage;
};

struct TCloudProjectResetURLCallBackInfo {
  int Code = 0;
  QString ServerMessage;
  QString URL;
  QString Key;
};

struct TLocalProjectInfo {
  QString Name;
  int PageCount = 0;
  QDateTime LastUpdateTime;
};

// The owner argument is the object the callee parents its requests and dialogs to.
using TCloudPushProc = std::function<void(QObject* AOwner, TCloudProjectInfo& AProjectInfo, const QString& AComment)>;
using TCloudPullProc = std::function<void(QObject* AOwner, TCloudProjectInfo& AProjectInfo)>;
using TCloudNotifyReviewProc = std::function<void(QObject* AOwner, TCloudProjectInfo& AProjectInfo)>;
using TCloudHtmlOptionSetProc = std::function<void(QObject* AOwner, TCloudProjectInfo& AProjectInfo,
                                                   std::function<void(const TCloudProjectInfo&)> ACallBack)>;
using TCloudSycnProgressProc = std::function<void(int APercent)>;

}  // namespace tavlo
