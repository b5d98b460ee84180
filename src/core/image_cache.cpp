/*
 * Shares decoded pictures between files with equal bytes. GetBitmap reads and hashes the file,
 * tries GetBitmapByMD5, and on a miss decodes and hands the result to AddOrReference. Each
 * successful lookup adds a reference that the caller gives back through DecrementReference. One
 * mutex guards the table and the counts; reading, hashing and decoding run outside it.
 */
#include "core/image_cache.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "foundation/logger.h"

namespace tavlo {

TFeskImageCache::TFeskImageCache() = default;

// Frees the remaining entries whatever their counts, so no picture pointer may be used after the
// cache is gone.
TFeskImageCache::~TFeskImageCache() { qDeleteAll(FCacheList); }

const QImage* TFeskImageCache::GetBitmap(const QString& filename) {
  try {
    if (filename.isEmpty() || !QFileInfo(filename).isFile()) return nullptr;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return nullptr;
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
    // The reference is already counted inside this call. It takes the non-recursive mutex itself,
    // so GetBitmap must not hold it here.
    if (const QImage* cached = GetBitmapByMD5(md5)) return cached;
    // QImage decoding is safe on any thread, so no hand-over to the main thread
    // is needed; only the dictionary is guarded.
    auto decoded = std::make_unique<QImage>();
    if (!decoded->loadFromData(data) || decoded->isNull()) return nullptr;
    return AddOrReference(md5, std::move(decoded));
  } catch (...) {
    return nullptr;
  }
}

const QImage* TFeskImageCache::GetBitmapByMD5(const QString& md5) {
  QMutexLocker lock(&FLoadCritical);
  TCacheEntity* entity = FCacheList.value(md5, nullptr);
  if (entity == nullptr) return nullptr;
  ++entity->RefCount;
  TLogger::GetInstance().Debug(QStringLiteral("Reference image: %1, Count: %2")
                                   .arg(md5)
                                   .arg(entity->RefCount));
  return entity->Bitmap.get();
}

const QImage* TFeskImageCache::AddOrReference(const QString& md5,
                                              std::unique_ptr<QImage> decoded) {
  QMutexLocker lock(&FLoadCritical);
  // The second lookup is needed because the lock was free while decoding. If two threads miss on
  // the same content, the first inserts with count 1; the second raises it to 2 and its own
  // decoded copy is discarded.
  if (TCacheEntity* entity = FCacheList.value(md5, nullptr)) {
    // Another caller cached the same content meanwhile; its picture wins.
    ++entity->RefCount;
    TLogger::GetInstance().Debug(QStringLiteral("Reference image: %1, Count: %2")
                                     .arg(md5)
                                     .arg(entity->RefCount));
    return entity->Bitmap.get();
  }
  auto* entity = new TCacheEntity{std::move(decoded), 1, md5};
  FCacheList.insert(md5, entity);
  TLogger::GetInstance().Debug(
      QStringLiteral("Add image: %1, Count: %2").arg(md5).arg(entity->RefCount));
  return entity->Bitmap.get();
}

void TFeskImageCache::DecrementReference(const QImage* bitmap) {
  if (bitmap == nullptr) return;
  QMutexLocker lock(&FLoadCritical);
  // The table is keyed by hash but callers hold only the picture, so the entry is found by
  // comparing pointers.
  for (auto it = FCacheList.begin(); it != FCacheList.end(); ++it) {
    TCacheEntity* entity = it.value();
    if (entity->Bitmap.get() != bitmap) continue;
    if (--entity->RefCount <= 0) {
      TLogger::GetInstance().Debug(QStringLiteral("Free image: %1").arg(entity->MD5));
      // Erasing ends the use of the iterator; the return below leaves the loop before it could be
      // advanced.
      FCacheList.erase(it);
      delete entity;
    }
    return;
  }
}

int TFeskImageCache::ReferenceCount(const QImage* bitmap) const {
  QMutexLocker lock(&FLoadCritical);
  for (const TCacheEntity* entity : FCacheList) {
    if (entity->Bitmap.get() == bitmap) return entity->RefCount;
  }
  return 0;
}

int TFeskImageCache::Count() const {
  QMutexLocker lock(&FLoadCritical);
  return static_cast<int>(FCacheList.size());
}

TFeskImageCache& FeskImageCache() {
  static TFeskImageCache cache;
  return cache;
}

}  // namespace tavlo
