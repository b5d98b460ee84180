#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "libraries/designsystem/design_types.h"

namespace tavlo {

class TFeskComponent;

// A picture (and, for a component resource, a package) to upload.
struct TDesignUploadItem {
  QString PictureFile;  // a temporary file; deleted on every outcome
  double Width = 0;
  double Height = 0;
  QString Caption;
  QString TypeID;
  // Makes the component package (a temporary file); empty result when it failed.
  std::function<QString()> MakePackage;
};

// The calls of the design-system service. Every outcome reaches the callback or
// the failure procedure on the main thread, never both; a destroyed owner cancels
// the request and nothing is called. While the API base is not set, nothing is
// sent and every call fails as a transport failure would.
class TDesignUtils {
 public:
  // A picture larger than this is not sent.
  static constexpr qint64 kMaxPictureBytes = 5242880;
  // A reply of the service larger than this fails its call.
  static constexpr qint64 kMaxReplyBytes = 16LL * 1024 * 1024;

  static void Sigin(QObject* owner, const QString& email, const QString& password, TOnlineRequest callback,
                    TRequestError failure);
  // The callback receives the whole reply; its "payload" is the list.
  static void RequestMyLibs(QObject* owner, const QString& token, TOnlineRequest callback, TRequestError failure);
  static void RequestLibInfoByID(QObject* owner, const QString& token, const QString& libID, TOnlineRequest callback,
                                 TRequestError failure);
  static void ResponseNewSection(QObject* owner, const QString& token, const TSectionRec& rec, TOnlineRequest callback,
                                 TRequestError failure);
  static void ResponseRes(QObject* owner, const QString& token, const TResponseResDataRec& rec,
                          TOnlineRequest callback, TRequestError failure);
  static void NotifyLibUpdated(const QString& token, const QString& libID);
  static void UploadComImage(QObject* owner, const QString& token, TFeskComponent* com, TOnlineRequest callback,
                             TRequestError failure);
  static void UploadComSource(QObject* owner, const QString& token, TFeskComponent* com, TOnlineRequest callback,
                              TRequestError failure);

  // The uploads once the component's picture is a file.
  static void UploadImageFile(QObject* owner, const QString& token, const TDesignUploadItem& item,
                              TOnlineRequest callback, TRequestError failure);
  static void UploadSourceFiles(QObject* owner, const QString& token, const TDesignUploadItem& item,
                                TOnlineRequest callback, TRequestError failure);
  // The picture of com as a new PNG file in the temporary folder; empty on failure.
  static TDesignUploadItem MakeUploadItem(TFeskComponent* com);
};

}  // namespace tavlo
