#pragma once

// The local copies of team projects: one folder of the data root, each copy
// named "<title>_<project GUID>_<sync ID>.tvlt" with the title's "_" written
// as "{-}{-}{-}".

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tavlo {

class TProjectInfo;

class TEnterpriseFileManager {
 public:
  static inline const QString kEscapedUnderscore = QStringLiteral("{-}{-}{-}");

  // The copies folder; created when missing.
  QString GetFileFolder() const;
  // The copy path for these values. The title part is made a safe file name; a
  // GUID or sync ID outside [A-Za-z0-9-] raises EOlvarError. With
  // AIsDeletedLocalFile the copies found by GUID and sync ID are deleted first.
  QString MakeFilePath(const QString& ATitle, const QString& AGuid, const QString& ASyncID,
                       bool AIsDeletedLocalFile) const;
  QString GetFilePathByGuid(const QString& AGuid) const;
  QString GetFilePathBySyncID(const QString& ASyncID) const;
  // The title a copy's name holds; empty for a name without "_".
  static QString GetFileTitleName(const QString& AFilePath);
  bool DeleteFileByFilePath(const QString& AFilePath) const;
  bool DeleteFileBySyncID(const QString& ASyncID) const;
  // One entry per copy never uploaded. AProjectList must be empty.
  void GetLocalFileProjects(std::vector<std::unique_ptr<TProjectInfo>>& AProjectList) const;

  // The title as it stands in a file name: "_" escaped, characters no file
  // name may hold replaced by "-", no leading dot, never empty.
  static QString EscapeTitle(const QString& ATitle);
  // Project GUIDs and sync IDs come from files and servers: only [A-Za-z0-9-].
  static bool IsSafeID(const QString& AID);

 private:
  // Name parts of every file directly in the folder, in listing order.
  struct TEntry {
    QString Path;
    QStringList Parts;
  };
  std::vector<TEntry> Scan() const;
};

TEnterpriseFileManager& GetEnterpriseFileManager();

}  // namespace tavlo
