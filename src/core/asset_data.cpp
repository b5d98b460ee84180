/*
 * Holds references to icons, either an image file or a font glyph, and turns them to and from a
 * single "#"-separated text. The image kind also decodes its file on demand and caches the result
 * behind a mutex, and whatever replaces the reference as a whole also replaces or drops that
 * cache. Writing the text goes through the virtual getters, so an adapter writes its library
 * item's values and not its own empty fields.
 */
#include "core/asset_data.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "foundation/errors.h"

namespace tavlo {

namespace {
// Text before and after the first "#"; without "#", nothing before and the whole text after.
std::pair<QString, QString> SplitAtFirstHash(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char('#'));
  if (at < 0) return {QString(), text};
  return {text.left(at), text.mid(at + 1)};
}
}  // namespace

QImage TIconAssetData::GetBitmap() {
  {
    // The lock is held only to look at the cache, not while the file is read and decoded, so a
    // slow load does not block other callers.
    QMutexLocker lock(&FBitmapLock);
    if (!FBitmap.isNull()) return FBitmap;
  }
  const QString url = GetURL();
  // A path that is not an existing file keeps its URL, so a later call can still find the file.
  if (url.isEmpty() || !QFileInfo(url).isFile()) return QImage();
  QFile file(url);
  QByteArray data;
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    SetURL(QString());
    return QImage();
  }
  // QImage decodes safely on any thread; only the cached picture is shared.
  QImage decoded;
  if (!decoded.loadFromData(data)) return QImage();
  QMutexLocker lock(&FBitmapLock);
  // Two threads may decode the same file at once; the first picture stored wins and both return
  // it.
  if (FBitmap.isNull()) FBitmap = decoded;
  return FBitmap;
}

void TIconAssetData::SetBitmap(const QImage& bitmap) {
  QMutexLocker lock(&FBitmapLock);
  // The deep copy keeps the cache independent of the pixel buffer the caller passed in.
  FBitmap = bitmap.isNull() ? QImage() : bitmap.copy();
}

bool TIconAssetData::HasCachedBitmap() const {
  QMutexLocker lock(&FBitmapLock);
  return !FBitmap.isNull();
}

void TIconAssetData::Assign(IIconAssetData& asset) {
  if (&asset == this) return;
  FID = asset.GetID();
  // The URL is read before GetBitmap, which may clear it in the source when the file cannot be
  // read.
  FURL = asset.GetURL();
  SetBitmap(asset.GetBitmap());
}

void TIconAssetData::Clear() {
  FID.clear();
  FURL.clear();
  SetBitmap(QImage());
}

QVariant TIconAssetData::ToValue() const {
  return QVariant(GetID() + QLatin1Char('#') + GetURL());
}

void TIconAssetData::ParseValue(const QVariant& value) {
  if (value.isNull()) return;
  auto [id, url] = SplitAtFirstHash(value.toString());
  FID = id;
  FURL = url;
  SetBitmap(QImage());
}

QString TIconAssetData::ToString() const { throw Exception(QStringLiteral("UnKnown Error.")); }

void TSvgAssetData::Assign(const ISvgAssetData& asset) {
  FURL = asset.GetURL();
  FFontName = asset.GetFontName();
  FFontCode = asset.GetFontCode();
}

void TSvgAssetData::Clear() {
  FURL.clear();
  FFontName.clear();
  FFontCode = -1;
}

QVariant TSvgAssetData::ToValue() const {
  return QVariant(GetFontName() + QLatin1Char('#') + QString::number(GetFontCode()) +
                  QLatin1Char('#') + GetURL());
}

void TSvgAssetData::ParseValue(const QVariant& value) {
  if (value.isNull()) return;
  auto [name, rest] = SplitAtFirstHash(value.toString());
  // "Icons#59#a#b.svg" splits into "Icons" and "59#a#b.svg", then into 59 and "a#b.svg". With one
  // "#", as in "Icons#59", the code becomes -1 and "59" the URL.
  auto [codeText, url] = SplitAtFirstHash(rest);
  bool ok = false;
  const int code = codeText.trimmed().toInt(&ok);
  FFontName = name;
  FFontCode = ok ? code : -1;
  FURL = url;
}

QString TSvgAssetData::ToString() const { throw Exception(QStringLiteral("UnKnown Error.")); }

}  // namespace tavlo
