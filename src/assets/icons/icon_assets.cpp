/*
 * Gives icons their pictures on demand. An asset starts with an identifier; the first request for
 * its bitmap or contents asks the library to load the entry, and the library calls back into Load
 * on the same asset while the getter still holds the lock. That is why the mutexes are recursive.
 * GetURL builds on those getters and exports the result to a temporary file whose path is
 * remembered. An asset without a library or identifier loads nothing by itself and has just what
 * Load or Assign gave it.
 */
#include "assets/icons/icon_assets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/svg_utils.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// Creates the temporary folder if needed; the GUID keeps the files of different assets, and of
// repeated exports, apart.
QString NewIconTempPath(const QString& extension) {
  QDir().mkpath(GetTempPath());
  return GetTempPath() + u'/' + GetGUID() + extension;
}

bool WriteIconTempFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // A short write counts as a failure, and without commit QSaveFile leaves no file at the path.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

void TFeskBaseIconAsset::Clear() {
  FID.clear();
  FShowTags.clear();
  FSearchKeys.clear();
  FDisplaySearchKey.clear();
  FPriority = 0;
}

void TFeskBaseIconAsset::SetID(const QString& entryName) { SetIdentifiers(entryName, entryName); }

void TFeskBaseIconAsset::Assign(TFeskBaseIconAsset& source) {
  FID = source.FID;
  FShowTags = source.FShowTags;
  FPriority = source.FPriority;
  FSearchKeys = source.FSearchKeys;
  FDisplaySearchKey = source.FDisplaySearchKey;
}

// The base part empties the identifier first, so GetBitmap cannot load the old picture again
// before SetID is called.
void TFeskIconAsset::Clear() {
  TFeskBaseIconAsset::Clear();
  QMutexLocker lock(&FLock);
  FBitmap = QImage();
}

void TFeskIconAsset::Assign(TFeskBaseIconAsset& source) {
  TFeskBaseIconAsset::Assign(source);
  auto* png = dynamic_cast<TFeskIconAsset*>(&source);
  if (!png || png == this) return;
  // Fetched before this asset's lock is taken, and it may make the source load its picture.
  // Holding both locks at once could deadlock two threads that assign a pair of assets to each
  // other.
  const QImage bitmap = png->GetBitmap();
  QMutexLocker lock(&FLock);
  if (!bitmap.isNull()) FBitmap = bitmap;
}

void TFeskIconAsset::Load(const QByteArray* stream) {
  if (!stream) return;
  QImage decoded;
  // A failed decode leaves the asset without a picture.
  if (!decoded.loadFromData(*stream)) decoded = QImage();
  QMutexLocker lock(&FLock);
  FBitmap = decoded;
}

void TFeskIconAsset::AddRecent() {
  if (IconAssetLib()) IconAssetLib()->AddRecent(this);
}

QImage TFeskIconAsset::GetBitmap() {
  QMutexLocker lock(&FLock);
  // A null bitmap is the sign of "not loaded", so an entry that failed to decode is extracted
  // again on the next call.
  if (FBitmap.isNull() && !ID().isEmpty() && IconAssetLib()) IconAssetLib()->CallLoadResource(this);
  return FBitmap;
}

QString TFeskIconAsset::GetURL() const {
  QMutexLocker lock(&FLock);
  // The file may have been removed from the temporary folder since; then a new one is written
  // under a new name.
  if (!FTempPath.isEmpty() && QFileInfo::exists(FTempPath)) return FTempPath;
  FTempPath = NewIconTempPath(QStringLiteral(".png"));
  try {
    const QImage bitmap = const_cast<TFeskIconAsset*>(this)->GetBitmap();
    // The path is stored before the picture is saved, so each failure has to clear it; otherwise
    // callers would receive the path of a file that was not written.
    if (bitmap.isNull() || !bitmap.save(FTempPath, "PNG")) FTempPath.clear();
  } catch (const Exception&) {
    FTempPath.clear();
  }
  return FTempPath;
}

void TFeskSvgAsset::Clear() {
  TFeskBaseIconAsset::Clear();
  QMutexLocker lock(&FLock);
  FContents.clear();
  FHasContents = false;
  FSvg.clear();
  FSvgBuilt = false;
  FCode = -1;
  FTempPath.clear();
}

// The base name is read as hexadecimal: in a library named "lib", "e6a1.svg" gets code 59041 and
// identifier "lib_e6a1.svg", while the internal code stays "e6a1.svg". A name that is not
// hexadecimal, such as "logo.svg", gets code -1.
void TFeskSvgAsset::SetID(const QString& entryName) {
  if (!IconAssetLib()) {
    TFeskBaseIconAsset::SetID(entryName);
    return;
  }
  bool ok = false;
  const int code = QFileInfo(entryName).completeBaseName().toInt(&ok, 16);
  FCode = ok ? code : -1;
  const QString libName = LibName();
  SetIdentifiers(libName.isEmpty() ? entryName : libName + u'_' + entryName, entryName);
}

void TFeskSvgAsset::Assign(TFeskBaseIconAsset& source) {
  TFeskBaseIconAsset::Assign(source);
  auto* glyph = dynamic_cast<TFeskSvgAsset*>(&source);
  if (!glyph || glyph == this) return;
  // The stored bytes are preferred, as the SVG can be derived from them again. A source that has
  // just a built SVG passes that on, marked as built because there are no contents to build it
  // from.
  const QByteArray contents = glyph->GetContents();
  if (!contents.isEmpty()) {
    Load(&contents);
    return;
  }
  const QByteArray svg = glyph->GetSvg();
  if (svg.isEmpty()) return;
  QMutexLocker lock(&FLock);
  FSvg = svg;
  FSvgBuilt = true;
}

void TFeskSvgAsset::Load(const QByteArray* stream) {
  if (!stream) return;
  QMutexLocker lock(&FLock);
  // The built SVG belongs to the previous contents, so it is dropped and GetSvg builds it anew.
  FSvg.clear();
  FSvgBuilt = false;
  FContents = *stream;
  // Set even for an empty stream, so an empty entry is not extracted again on each request.
  FHasContents = true;
}

void TFeskSvgAsset::AddRecent() {
  if (IconAssetLib()) IconAssetLib()->AddRecent(this);
}

QByteArray TFeskSvgAsset::GetContents() const {
  QMutexLocker lock(&FLock);
  if (!FHasContents && !ID().isEmpty() && IconAssetLib())
    IconAssetLib()->CallLoadResource(const_cast<TFeskSvgAsset*>(this));
  return FContents;
}

QByteArray TFeskSvgAsset::GetSvg() const {
  QMutexLocker lock(&FLock);
  if (!FSvgBuilt) {
    // Takes the same lock a second time and may trigger the load, which takes it a third time.
    const QByteArray contents = GetContents();
    if (!contents.isEmpty()) {
      try {
        FSvg = StripSvgSizeAttributes(contents);
        // Marked as built on success alone; after a parse error the next call tries again and this
        // one returns an empty array.
        FSvgBuilt = true;
      } catch (const Exception&) {
        FSvg.clear();
      }
    }
  }
  return FSvg;
}

QString TFeskSvgAsset::GetURL() const {
  QMutexLocker lock(&FLock);
  if (!FTempPath.isEmpty() && QFileInfo::exists(FTempPath)) return FTempPath;
  FTempPath.clear();
  const QByteArray contents = GetContents();
  if (contents.isEmpty()) return FTempPath;
  const QString path = NewIconTempPath(QStringLiteral(".svg"));
  // Writes the stored bytes, size attributes included, not the result of GetSvg. The path is
  // remembered once the file exists, so a failure leaves it empty and a later call retries.
  if (WriteIconTempFile(path, contents)) {
    FTempPath = path;
  } else {
    TLogger::GetInstance().Error(
        QStringLiteral("save icon font [name=%1, code=%2] error.").arg(LibName()).arg(FCode));
  }
  return FTempPath;
}

}  // namespace tavlo
