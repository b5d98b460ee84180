#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <memory>

namespace tavlo {

// One picture shared by every user of files with the same content.
struct TCacheEntity {
  std::unique_ptr<QImage> Bitmap;
  int RefCount = 0;
  QString MD5;
};

// Decoded pictures shared by content (MD5 of the file's bytes), with reference
// counts. Safe to use from any thread.
class TFeskImageCache {
 public:
  TFeskImageCache();
  ~TFeskImageCache();
  TFeskImageCache(const TFeskImageCache&) = delete;
  TFeskImageCache& operator=(const TFeskImageCache&) = delete;

  // The shared picture of the file, counting one reference; null when the file
  // is missing, unreadable or not a picture. Never raises.
  const QImage* GetBitmap(const QString& filename);
  // The cached picture with that content hash, counting one reference; null when none.
  const QImage* GetBitmapByMD5(const QString& md5);
  // Releases one reference; the picture is freed with its last one. A picture
  // that is not cached (or null) is ignored.
  void DecrementReference(const QImage* bitmap);

  // For tests and diagnostics.
  int ReferenceCount(const QImage* bitmap) const;
  int Count() const;

 private:
  const QImage* AddOrReference(const QString& md5, std::unique_ptr<QImage> decoded);

  QHash<QString, TCacheEntity*> FCacheList;
  mutable QMutex FLoadCritical;
};

// The process-wide cache, alive until the process ends.
TFeskImageCache& FeskImageCache();

}  // namespace tavlo
