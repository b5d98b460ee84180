#pragma once

// The value types of team work: the check answer with its page sets, the
// result of one team request, project entries with change events, revisions,
// and the colour tag of a member name.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <utility>
#include <vector>

#include "platform/alpha_color.h"
#include "foundation/option_types.h"

namespace tavlo {

struct TSyncInfo {
  QStringList AddPages;
  QStringList UpdatePages;
  QStringList RemovePages;
  bool IsEmpty() const { return AddPages.isEmpty() && UpdatePages.isEmpty() && RemovePages.isEmpty(); }
  // Every entry of this set, then every entry of AExtra not yet present, per list.
  static TSyncInfo Union(const TSyncInfo& APlain, const TSyncInfo& AExtra);
};

struct TSyncConflictPagesInfo {
  TSyncInfo LocalInfo;
  TSyncInfo RemoteInfo;
};

struct TSyncConflictInfo {
  TSyncConflictPagesInfo MinSyncInfo;
  TSyncConflictPagesInfo TheirsSyncInfo;
  QStringList ServerMessage;
};

struct TSyncCheckInfo {
  qint32 BaseVersion = 0;
  QStringList Meta;
  QString ShareURL;
  TSyncConflictInfo PageConflictInfo;
  TSyncInfo PageLocalInfo;
  TSyncInfo PageRemoteInfo;
  TSyncConflictInfo MasterConflictInfo;
  TSyncInfo MasterLocalInfo;
  TSyncInfo MasterRemoteInfo;

  bool PageHasConflict() const { return !PageConflictInfo.ServerMessage.isEmpty(); }
  bool MasterHasConflict() const { return !MasterConflictInfo.ServerMessage.isEmpty(); }
  bool IsNeedDownloadData() const;
  // Only the page remote sets count.
  bool IsNeedUploadData() const;
  // Fills the record from a check reply's "payload"; a missing part is empty.
  static TSyncCheckInfo FromPayload(const nlohmann::ordered_json& APayload);
};

struct TEnterpriseCallBackInfo {
  qint32 Code = 0;
  QString ServerMessage;
};

enum class TEnterpriseSyncState { ssPush, ssCheck, ssSync };
enum class TSyncProjectAction { paPublished, paPassword, paCopyURL, paCheck, paDownload, paHistory, paRemove, paReview, paTeam };

// Handlers by event type; each handler once, run from the last added to the first.
class TDispatcher {
 public:
  using TNotifyEvent = std::function<void(TDispatcher* ASender)>;
  TDispatcher() = default;
  virtual ~TDispatcher() = default;
  TDispatcher(const TDispatcher&) = delete;
  TDispatcher& operator=(const TDispatcher&) = delete;

  // AReceiver and AKey name the handler: the same pair is added once.
  void AddEvent(const QString& AEventType, const void* AReceiver, int AKey, TNotifyEvent AHandler);
  void RemoveEvent(const QString& AEventType, const void* AReceiver, int AKey);
  void Trigger(const QString& AEventType);

 private:
  struct THandler {
    const void* Receiver;
    int Key;
    TNotifyEvent Proc;
  };
  std::vector<std::pair<QString, std::vector<THandler>>> FEventList;
};

// One team project as the service lists it or as a local copy.
class TProjectInfo : public TDispatcher {
 public:
  static inline const QString kChange = QStringLiteral("Change");

  QString FID;
  QString FTitle;
  QDateTime FLastUpdatTime;
  TFeskPlatform FPlatform = TFeskPlatform::MtMobile;
  QString FQRCodeURL;
  QString FVersion;
  QString FPageVersion;
  QString FLocalPath;
  qint32 FTeamID = 0;

  const QString& Key() const { return FCode; }
  void SetKey(const QString& Value) { Change(FCode, Value); }
  bool IsMine() const { return FIsMine; }
  void SetIsMine(bool Value) { Change(FIsMine, Value); }
  bool IsPublished() const { return FIsPublished; }
  void SetIsPublished(bool Value) { Change(FIsPublished, Value); }
  const QString& Password() const { return FSharePassword; }
  void SetPassword(const QString& Value) { Change(FSharePassword, Value); }
  const QString& ShareURL() const { return FURL; }
  void SetShareURL(const QString& Value) { Change(FURL, Value); }

  static std::unique_ptr<TProjectInfo> ParseFromJSON(const nlohmann::ordered_json& AJson);
  std::unique_ptr<TProjectInfo> Clone() const;
  // Expires with the object: a late reply finds out whether its project is gone.
  std::weak_ptr<const bool> Life() const { return FLife; }

 private:
  template <typename T>
  void Change(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Trigger(kChange);
  }
  QString FCode;
  bool FIsPublished = false;
  QString FURL;
  QString FSharePassword;
  bool FIsMine = false;
  std::shared_ptr<const bool> FLife = std::make_shared<const bool>(true);
};

struct TProjectHistoryVersionInfo {
  qint32 Version = 0;
  QString Owner;
  QDateTime SyncTime;
  QString Comments;
  QString DownloadURL;
  QString PreviewURL;
  static TProjectHistoryVersionInfo CreateFrom(const nlohmann::ordered_json& AJson);
};

// True when the trimmed text holds wide East-Asian characters, which a
// double-byte code page writes in two bytes each.
bool HasMultiByteChars(const QString& AText);
// The avatar colour of a member name and the letter printed on it.
TAlphaColor GetMemberTagColor(const QString& AName, QString& ALetter);

}  // namespace tavlo
