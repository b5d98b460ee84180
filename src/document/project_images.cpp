#include "document/project_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QThread>

#include "core/document_interfaces.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"

namespace tavlo {

const QLatin1String kImageFolderName("0EDCD3EB-42DB-412B-9411-E5DD751EB4BA");

namespace {

constexpr qint64 kCacheMaxAgeDays = 3;

bool WriteCacheFile(const QString& path, const QByteArray& bytes, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool IsImageKey(const QString& key) {
  static const QRegularExpression pattern(
      QStringLiteral("^[0-9A-Fa-f]{32}(\\.[A-Za-z0-9_\\-]{1,16})?$"));
  return pattern.match(key).hasMatch();
}

QString MakeImageKey(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return GetFileMD5(fileName) + (dot >= 0 ? name.mid(dot) : QString());
}

QString ImageEntryName(const QString& key) {
  if (!IsImageKey(key)) return QString();
  return kImageFolderName + QLatin1Char('/') + key;
}

QString ImageCacheFolder() { return GetTempPath() + QLatin1Char('/') + kImageFolderName; }

QString ImageCacheFile(const QString& key) {
  if (!IsImageKey(key)) return QString();
  const QString path = ImageCacheFolder() + QLatin1Char('/') + key;
  return IsInImageCache(path) ? path : QString();
}

bool IsInImageCache(const QString& fileName) {
  if (fileName.isEmpty()) return false;
  const QString folder = QDir::cleanPath(QFileInfo(ImageCacheFolder()).absoluteFilePath());
  const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
  if (!path.startsWith(folder + QLatin1Char('/'))) return false;
  // A link inside the cache could point anywhere.
  return !QFileInfo(path).isSymLink() && !path.mid(folder.size() + 1).contains(QLatin1Char('/'));
}

QString ExtractImageToCache(IDocumentStrategy& strategy, const QString& key) {
  const QString entry = ImageEntryName(key);
  if (entry.isEmpty() || !strategy.IsExist(entry)) return QString();
  const QString path = ImageCacheFile(key);
  if (path.isEmpty()) return QString();

  const QFileInfo info(path);
  if (info.exists()) {
    bool stale = !info.isFile() || info.isSymLink();
    if (!stale) {
      const QDateTime now = FileClockNow();
      const qint64 days = qAbs(FileCreationTime(path).secsTo(now)) / (24 * 60 * 60);
      stale = days > kCacheMaxAgeDays;
    }
    // The digest part of the key is the MD5 of the picture: a cached copy
    // that no longer matches it was changed behind our back.
    if (!stale) stale = GetFileMD5(path).compare(key.left(32), Qt::CaseInsensitive) != 0;
    if (stale) DeleteFileIfExists(path);
  }
  if (!QFileInfo::exists(path)) {
    ForceDirectory(ImageCacheFolder());
    QByteArray bytes;
    strategy.LoadResource(entry, bytes);
    QString error;
    if (!WriteCacheFile(path, bytes, error)) {
      TLogger::GetInstance().Error(QStringLiteral("ReadImagesIndex ") + error);
      QThread::msleep(1);
      if (!QFileInfo::exists(path) && !WriteCacheFile(path, bytes, error)) {
        TLogger::GetInstance().Error(QStringLiteral("ReadImagesIndex ") + error);
        throw EOlvarError(MessageStrs()[TFeskMessageID::msgProjectOpenErrorByExtractImage] + error);
      }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(FileClockNow(), QFileDevice::FileModificationTime))
      TLogger::GetInstance().Error(QStringLiteral("set file create time error. path = ") + path);
  }
  return path;
}

bool IsPullablePicture(const QString& fileName, qint64 maxBytes) {
  const QFileInfo info(fileName);
  if (!info.isFile()) return false;
  if (IsInImageCache(fileName)) return true;
  if (info.size() > maxBytes) return false;
  QImageReader reader(fileName);
  return reader.canRead();
}

}  // namespace tavlo
