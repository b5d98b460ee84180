#pragma once

// The records the library service client fills from replies and hands to its
// callers.

#include <QList>
#include <QString>
#include <functional>

namespace tavlo {

enum class TUserLibCloudState { csNomarl, csDelete };
enum class TPublicLibItemChangeState { pcGetLibList, pcDownload, pcRemove };

struct TUserLibShareUserInfo {
  QString UserID;  // the service's account number as decimal text
  QString UserEmail;
};

// The outcome handed to every callback.
struct TUserLibSyncCallBackInfo {
  QString LibGuid;
  int Code = 0;
  QString ServerMessage;
  QList<TUserLibShareUserInfo> ShareUserList;
};
using TUserLibSyncCallBack = std::function<void(const TUserLibSyncCallBackInfo&)>;

// One entry of the account's cloud list; Name and Description URL-encoded as sent.
struct TFeskUserLibSyncInfo {
  QString LibID;
  QString Name;
  QString Description;
  QString Version;
  QString OwnerEmail;
  int SharedCount = 0;
  bool isPublic = false;
};

// One public library; Name and Description URL-encoded as sent, OwnerName plain.
struct TFeskPublicLibInfo {
  QString LibID;
  QString Name;
  QString Description;
  QString Version;
  int ShareCount = 0;
  QString ThumbURL;
  QString OwnerID;
  QString OwnerEmail;
  QString OwnerName;
  bool IsAdd = false;
  QString PreviewURL;
};

}  // namespace tavlo
