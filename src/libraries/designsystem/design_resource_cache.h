#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "libraries/designsystem/design_types.h"

namespace tavlo {

class TLibData;

// The library list and the selected library of one presenter, with their files.
class TDesignResourceCache {
 public:
  TDesignResourceCache();
  ~TDesignResourceCache();

  // The list index, then the selected library.
  void Load();
  // False for an empty ID or a missing or unreadable library file; else the file
  // becomes the selected library.
  bool LoadLib(const QString& libID);
  // The list index; nothing while the list is empty.
  void SaveLibs();
  // The selected library's content file; nothing without one.
  void SaveLib();
  // Replaces the list; the cache folders of libraries gone from it are deleted.
  void SetLibs(const QList<TLibRec>& libs);
  // Takes ownership; frees the previous library.
  void SetSelectedLib(std::unique_ptr<TLibData> lib);
  void SetSelectedLibID(const QString& id) { FSelectedLibID = id; }
  void SetSelectedType(TEntityType type) { FSelectedEntity = type; }
  void Clear();

  const QList<TLibRec>& Libs() const { return FLibs; }
  TLibData* SelectedLib() const { return FSelectedLib.get(); }
  TEntityType SelectedType() const { return FSelectedEntity; }
  const QString& SelectedLibID() const { return FSelectedLibID; }

 private:
  QList<TLibRec> FLibs;
  std::unique_ptr<TLibData> FSelectedLib;
  TEntityType FSelectedEntity = TEntityType::rtLogo;
  QString FSelectedLibID;
  QString FIndexFile;
};

}  // namespace tavlo
