#pragma once

// What the page editor needs of a user component library: whether it can take
// components now, and adding one entry (a library sheet with its thumbnail).
// The libraries layer implements it; the window hands the library the user
// chose to the editor.

#include <QImage>
#include <QString>

namespace tavlo {

struct TFeskUserLibComAssetEntry {
  QString Name;
  QString Source;  // the library sheet; its "URL" texts are absolute image paths
  QImage Thumb;
};

class IUserLibComTarget {
 public:
  virtual ~IUserLibComTarget() = default;
  // False when the library cannot take components (its folder is gone, or it
  // may not be modified).
  virtual bool IsAvailable() const = 0;
  // Writes the entry into the library's own files (the caller keeps the
  // thumbnail). Raises EFileNotFoundError with the path of a picture that
  // cannot be copied, EOlvarError for other failures; false when nothing was added.
  virtual bool AddComEntry(const TFeskUserLibComAssetEntry& AEntry) = 0;
};

}  // namespace tavlo
