#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "libraries/designsystem/design_types.h"

namespace tavlo {

class TImageResData;
class TComResData;

// Resource files and thumbnails of the shown library.
class TDesignImgCache {
 public:
  static TDesignImgCache& I();
  // test seam: a fresh cache per test
  static void DisposeOf();

  void QueryImageCache(QObject* owner, const TImageResData& res, TCacheCallBack callback);
  void QueryComCache(QObject* owner, const TComResData& res, TCacheCallBack callback);
  // Deletes the cached files of these resources in the folders of LibID.
  void ClearCacheByDelIDs(const QStringList& ids);
  void Clear();

  const QString& LibID() const { return FLibID; }
  void SetLibID(const QString& id) { FLibID = id; }
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& name) { FUserName = name; }

 private:
  QString FLibID;
  QString FUserName;
};

}  // namespace tavlo
