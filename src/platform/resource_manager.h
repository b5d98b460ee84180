#pragma once

#include <QPixmap>
#include <QString>
#include <map>
#include <stdexcept>

namespace tavlo::platform {

// Raised when a picture is not among the embedded resources or cannot be decoded.
class EResourcePictureError : public std::runtime_error {
 public:
  explicit EResourcePictureError(const QString& message)
      : std::runtime_error(message.toStdString()) {}
};

// Name-to-picture cache over the embedded resources under ":/Resource/images".
// A name is looked up as given, then with ".png" and ".svg"; SVG pictures are
// rendered at twice their size with a device pixel ratio of 2. The manager keeps
// the pictures; callers get implicitly shared copies.
class TResourceManager {
 public:
  TResourceManager();

  // The picture stored under the name, loading it on first use. A failed load
  // raises EResourcePictureError and caches nothing.
  QPixmap GetPicRes(const QString& name);
  // Loads the embedded picture and stores it under its name; storing a name twice
  // through Add is an error.
  QPixmap Add(const QString& resName);
  // Stores a picture under a key, replacing one stored there.
  void AddBitmap(const QString& key, const QPixmap& value);
  // The stored picture, or a null pixmap.
  QPixmap GetBmpData(const QString& key) const;
  bool Contains(const QString& key) const;
  void Clear();

  static QString ResourceFolder();

 private:
  std::map<QString, QPixmap> bitmapRes_;
};

// The process-wide manager, created on first use.
TResourceManager& ResourceManager();

// Loads a picture from a resource or file path (SVG rendered at 2x); a null pixmap
// when it cannot be read.
QPixmap LoadPicture(const QString& path);

}  // namespace tavlo::platform
