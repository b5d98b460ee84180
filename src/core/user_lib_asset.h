#pragma once

// What the page editor needs of the user component libraries: adding an
// entry, a library sheet with its thumbnail, to the library the user adds to.
// The library layer registers the real library; until then no user library
// can be used and nothing is added.

#include <QImage>
#include <QString>

namespace tavlo {

struct TFeskUserLibComAssetEntry {
  QString Name;
  QString Source;  // the library sheet
  QImage Thumb;
};

class TFeskUserLibAsset {
 public:
  virtual ~TFeskUserLibAsset() = default;
  // False while no user library can be used.
  virtual bool IsAvailable() const = 0;
  // Writes the entry into the library's own files (the caller keeps the
  // thumbnail); false when the library cannot be used.
  virtual bool Add(const TFeskUserLibComAssetEntry& AEntry) = 0;
};

// Not owned; nullptr removes it.
void SetUserComLibrary(TFeskUserLibAsset* ALibrary);
// The registered library; until one is registered, one that is not available
// and adds nothing.
TFeskUserLibAsset& GetUserComLibrary();

}  // namespace tavlo
