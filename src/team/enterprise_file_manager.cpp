/*
 * Finds, names and deletes the local copies of team projects, using the file name as the only
 * index. Each lookup lists the folder afresh and splits the names at "_" into title, project GUID
 * and sync ID, so nothing is cached and a deletion shows at once. That works only while no part
 * holds a bare "_", which EscapeTitle and IsSafeID ensure for the names MakeFilePath builds.
 */
#include "team/enterprise_file_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "document/team_services.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "team/team_records.h"

namespace tavlo {

namespace {

// Cuts at the last dot only, so dots in a title survive: "v1.2_ab-1_.tvlt" gives "v1.2", "ab-1"
// and an empty third part, the mark of a copy never uploaded.
QStringList NameParts(const QString& AFileName) {
  QString base = QFileInfo(AFileName).fileName();
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) base.truncate(dot);
  return base.trimmed().split(QLatin1Char('_'));
}

QString Unescape(QString AText) { return AText.replace(TEnterpriseFileManager::kEscapedUnderscore, QStringLiteral("_")); }

}  // namespace

TEnterpriseFileManager& GetEnterpriseFileManager() {
  static TEnterpriseFileManager manager;
  return manager;
}

QString TEnterpriseFileManager::GetFileFolder() const {
  const QString folder = TeamCopiesFolder();
  QDir().mkpath(folder);
  return folder;
}

bool TEnterpriseFileManager::IsSafeID(const QString& AID) {
  static const QRegularExpression kSafe(QStringLiteral("^[A-Za-z0-9-]+$"));
  return kSafe.match(AID).hasMatch();
}

// The underscore is escaped last, after the forbidden characters and leading dots are gone: "
// .a/b_c" becomes "a-b{-}{-}{-}c". A title of dots alone ends up as "-".
QString TEnterpriseFileManager::EscapeTitle(const QString& ATitle) {
  QString title;
  for (const QChar c : ATitle.trimmed()) {
    if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) title += QLatin1Char('-');
    else title += c;
  }
  while (title.startsWith(QLatin1Char('.'))) title.remove(0, 1);
  if (title.isEmpty()) title = QStringLiteral("-");
  return title.replace(QStringLiteral("_"), kEscapedUnderscore);
}

QString TEnterpriseFileManager::MakeFilePath(const QString& ATitle, const QString& AGuid, const QString& ASyncID,
                                             bool AIsDeletedLocalFile) const {
  // Both identifiers are checked before anything is deleted. IsSafeID refuses an empty string, so
  // the empty sync ID of a copy never uploaded is let through separately.
  if (!IsSafeID(AGuid) || (!ASyncID.isEmpty() && !IsSafeID(ASyncID)))
    RaiseOlvarError(QStringLiteral("The team project's identifier is no safe file name part."));
  if (AIsDeletedLocalFile) {
    if (const QString byGuid = GetFilePathByGuid(AGuid); !byGuid.isEmpty()) QFile::remove(byGuid);
    // An empty sync ID would match the first copy never uploaded, perhaps another project's, so it
    // is not looked up.
    if (!ASyncID.isEmpty())
      if (const QString bySync = GetFilePathBySyncID(ASyncID); !bySync.isEmpty()) QFile::remove(bySync);
  }
  return GetFileFolder() + QLatin1Char('/') + EscapeTitle(ATitle) + QLatin1Char('_') + AGuid + QLatin1Char('_') +
         ASyncID + QStringLiteral(".tvlt");
}

std::vector<TEnterpriseFileManager::TEntry> TEnterpriseFileManager::Scan() const {
  std::vector<TEntry> entries;
  const QDir folder(GetFileFolder());
  for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
    entries.push_back({info.absoluteFilePath(), NameParts(info.fileName())});
  return entries;
}

QString TEnterpriseFileManager::GetFilePathByGuid(const QString& AGuid) const {
  for (const TEntry& entry : Scan())
    if (entry.Parts.size() > 2 && entry.Parts[1] == AGuid) return entry.Path;
  return {};
}

QString TEnterpriseFileManager::GetFilePathBySyncID(const QString& ASyncID) const {
  for (const TEntry& entry : Scan())
    if (entry.Parts.size() == 3 && entry.Parts[2] == ASyncID) return entry.Path;
  return {};
}

QString TEnterpriseFileManager::GetFileTitleName(const QString& AFilePath) {
  const QStringList parts = QFileInfo(AFilePath).fileName().split(QLatin1Char('_'));
  return parts.size() > 1 ? Unescape(parts.front()) : QString();
}

bool TEnterpriseFileManager::DeleteFileByFilePath(const QString& AFilePath) const {
  // A file already gone counts as deleted.
  if (!QFileInfo::exists(AFilePath)) return true;
  return QFile::remove(AFilePath);
}

bool TEnterpriseFileManager::DeleteFileBySyncID(const QString& ASyncID) const {
  const QString path = GetFilePathBySyncID(ASyncID);
  return path.isEmpty() || DeleteFileByFilePath(path);
}

void TEnterpriseFileManager::GetLocalFileProjects(std::vector<std::unique_ptr<TProjectInfo>>& AProjectList) const {
  AssertTrue(AProjectList.empty(), QStringLiteral("The project list must be empty."));
  for (const TEntry& entry : Scan()) {
    // Only names of exactly three parts with an empty sync ID qualify; uploaded copies and stray
    // files are skipped.
    if (entry.Parts.size() != 3 || !entry.Parts[2].isEmpty()) continue;
    auto info = std::make_unique<TProjectInfo>();
    info->FTitle = Unescape(entry.Parts[0]);
    info->SetIsPublished(false);
    info->SetIsMine(true);
    info->FLocalPath = entry.Path;
    info->FLastUpdatTime = QFileInfo(entry.Path).lastModified().toUTC();
    AProjectList.push_back(std::move(info));
  }
}

}  // namespace tavlo
