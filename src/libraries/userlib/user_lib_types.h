/*
 * Plain value records that carry library and component data between the index files, the sync code
 * and the rest of the program. They check nothing and do not touch the disk; whoever changes a
 * field must also save the matching index entry. The text getters return references into the
 * record, so they show later changes and must not outlive it.
 */
#pragma once

// The records of the user component libraries.

#include <QDateTime>
#include <QString>

namespace tavlo {

enum class TUserLibSortType { stSortByLibName, stSortByLibTime };

// The data of a library to create; an empty ThumbPath means the default thumbnail.
struct TFeskUserLibEntry {
  QString Name;
  QString Description;
  QString ThumbPath;
};

// The in-memory copy of a library's account-index entry (names decoded).
struct TFeskUserLibInfo {
  // The library's identifier on this machine, by which its entry in the group's index is found;
  // FLibID below is the service's identifier.
  QString FID;
  QString FName;
  QString FDescription;
  QString FVersion;
  QString FOwnerID;
  QString FOwnerName;
  QString FOwnerEmail;
  bool FIsShared = false;
  int FShareCount = 0;
  bool FIsMotified = false;
  bool FIsShow = false;
  bool FIsDeleted = false;
  // Empty while the library is not published, so an empty value must not be used to look one up.
  QString FLibID;
  bool FIsNeedDownLoad = false;
  bool FIsCloudDeleted = false;
  bool FIsPublicLib = false;
  bool FIsAddPublicLib = false;
  QString FPreviewURL;
  // Makes the next patch carry the library's thumbnail, even when no component changed.
  bool FIsThumbMotified = false;

  const QString& ID() const { return FID; }
  const QString& Name() const { return FName; }
  const QString& Description() const { return FDescription; }
  const QString& LibID() const { return FLibID; }
  const QString& Version() const { return FVersion; }
  const QString& OwnerID() const { return FOwnerID; }
  const QString& OwnerName() const { return FOwnerName; }
  const QString& OwnerEmail() const { return FOwnerEmail; }
  bool IsShared() const { return FIsShared; }
  int ShareCount() const { return FShareCount; }
  bool IsMotified() const { return FIsMotified; }
  bool IsShow() const { return FIsShow; }
  bool IsDeleted() const { return FIsDeleted; }
  bool IsNeedDownlaod() const { return FIsNeedDownLoad; }
  bool IsCloudDeleted() const { return FIsCloudDeleted; }
  bool IsPublicLib() const { return FIsPublicLib; }
  bool IsAddPublicLib() const { return FIsAddPublicLib; }
  const QString& PreviewURL() const { return FPreviewURL; }
  bool IsThumbMotified() const { return FIsThumbMotified; }
};

// One component's information.
struct TFeskComponentInfo {
  QString FID;
  QString FName;
  bool FIsDeleted = false;
  QDateTime FCreateTime;
  int FOwner = 0;

  const QString& ID() const { return FID; }
  const QString& Name() const { return FName; }
  bool IsDeleted() const { return FIsDeleted; }
  const QDateTime& CreateTime() const { return FCreateTime; }
  int Owner() const { return FOwner; }
};

}  // namespace tavlo
