#pragma once

// The recently used icons of one library group, kept in a small XML file.

#include <QList>
#include <QString>

namespace tavlo {

struct TIconRecentData {
  QString ID;
  QString LibName;
  bool operator==(const TIconRecentData&) const = default;
};

inline constexpr int kIconRecentMaxCount = 40;

class TIconRecentImp {
 public:
  explicit TIconRecentImp(QString fileName);

  // A missing file leaves the list as it is; an unreadable one empties it.
  void LoadRecent(QList<TIconRecentData>& list) const;
  // The list first, then older entries of the file, at most 40; a failed
  // write leaves no file.
  void SaveRecent(const QList<TIconRecentData>& list) const;

 private:
  QString FFilename;
};

}  // namespace tavlo
