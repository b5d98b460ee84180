#pragma once

#include <QPixmap>
#include <QString>

namespace tavlo {

// One searchable entry of a search source.
class ISearchData {
 public:
  virtual ~ISearchData() = default;
  virtual QString GetMatchContent() const = 0;
  virtual QString GetDisplayName() const = 0;
  virtual QString GetKey() const = 0;
  virtual QPixmap GetBitmap() const = 0;
};

// The entries a search box looks through; it owns them, and they stay valid while
// the search box uses the adapter.
class ISearchDataAdapter {
 public:
  virtual ~ISearchDataAdapter() = default;
  virtual int GetCount() const = 0;
  // Null for an entry that is missing.
  virtual ISearchData* GetItem(int index) const = 0;
};

}  // namespace tavlo
