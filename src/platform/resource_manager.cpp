/*
 * Loads embedded pictures by name and keeps them in a map, so a loaded one is not decoded again
 * until Clear. GetPicRes answers from the map and otherwise calls Add, which searches the resource
 * folder and stores what LoadPicture returns. Pictures put in with AddBitmap share that map, so
 * one stored under a resource's name is returned instead of the embedded picture.
 */
#include "platform/resource_manager.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at global scope.
static void InitPictureResources() { Q_INIT_RESOURCE(resource_pictures); }

namespace tavlo::platform {

TResourceManager::TResourceManager() {
  // Resources compiled into a static library register only when asked.
  InitPictureResources();
}

QString TResourceManager::ResourceFolder() { return QStringLiteral(":/Resource/images"); }

QPixmap LoadPicture(const QString& path) {
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    const QSize size = renderer.defaultSize();
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      renderer.render(&painter);
    }
    // Set after painting, so that the renderer fills the full pixel size: a 24 x 24 SVG becomes 48
    // x 48 pixels and still measures 24 x 24 when drawn.
    image.setDevicePixelRatio(2.0);
    return QPixmap::fromImage(image);
  }
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  return QPixmap::fromImage(image);
}

QPixmap TResourceManager::GetPicRes(const QString& name) {
  const auto it = bitmapRes_.find(name);
  if (it != bitmapRes_.end()) return it->second;
  return Add(name);
}

QPixmap TResourceManager::Add(const QString& resName) {
  if (bitmapRes_.count(resName) != 0) {
    throw EResourcePictureError(QStringLiteral("Duplicate resource picture: %1").arg(resName));
  }
  const QString base = ResourceFolder() + QLatin1Char('/') + resName;
  // The first name that exists decides: when it cannot be decoded, Add throws without trying the
  // next.
  for (const QString& candidate :
       {base, base + QStringLiteral(".png"), base + QStringLiteral(".svg")}) {
    if (!QFile::exists(candidate)) continue;
    QPixmap picture = LoadPicture(candidate);
    if (picture.isNull()) {
      throw EResourcePictureError(QStringLiteral("Resource picture cannot be read: %1").arg(resName));
    }
    bitmapRes_.emplace(resName, picture);
    return picture;
  }
  throw EResourcePictureError(QStringLiteral("Resource picture not found: %1").arg(resName));
}

void TResourceManager::AddBitmap(const QString& key, const QPixmap& value) { bitmapRes_[key] = value; }

QPixmap TResourceManager::GetBmpData(const QString& key) const {
  // Looks without loading: an embedded picture not yet requested gives a null pixmap.
  const auto it = bitmapRes_.find(key);
  return it == bitmapRes_.end() ? QPixmap() : it->second;
}

bool TResourceManager::Contains(const QString& key) const { return bitmapRes_.count(key) != 0; }

void TResourceManager::Clear() { bitmapRes_.clear(); }

TResourceManager& ResourceManager() {
  static TResourceManager manager;
  return manager;
}

}  // namespace tavlo::platform
