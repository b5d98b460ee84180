#pragma once

// All user libraries of the signed-in account: the account index and the
// libraries it lists.

#include <QList>
#include <QString>
#include <functional>

#include "libraries/userlib/user_lib_types.h"

namespace pugi {
class xml_document;
}

namespace tavlo {

class TFeskUserLibAsset;

// How the libraries tell the user; tests replace them.
struct TUserLibPrompts {
  std::function<void(const QString&)> Toast;
  std::function<void(const QString&)> Alert;
  // Picks a package file to import; empty when cancelled.
  std::function<QString()> ChoosePackage;
  // Picks picture files to import; empty when cancelled.
  std::function<QStringList()> ChoosePictures;
};
// The prompts in force (toasts, alerts and file dialogs by default).
TUserLibPrompts& UserLibPrompts();

class TFeskUserLibGroup {
 public:
  explicit TFeskUserLibGroup(bool AIsTestMode = false);
  ~TFeskUserLibGroup();
  TFeskUserLibGroup(const TFeskUserLibGroup&) = delete;
  TFeskUserLibGroup& operator=(const TFeskUserLibGroup&) = delete;

  void SetTestModeFeskData(const QString& APath);
  // The account folder; the test folder in test mode; empty while nobody is signed in.
  QString GetPath() const;
  QString GetIndexPath() const;
  // Reads the account index again (always true). An index that does not
  // parse is kept as "Index_<time>.xml" and rebuilt from the library folders.
  bool Load();
  void BuildAssets() { Load(); }
  void Clear();
  // Creates a library; its local identifier, empty on failure.
  QString Add(const TFeskUserLibEntry& ALibEntry, const QString& ALibID);
  TFeskUserLibAsset* CreateLib(const QString& ALibName, const QString& ALibDescription);
  bool RemoveLib(TFeskUserLibAsset* AUserLib, bool AIsDeleteXmlNode);
  bool EditLibInfo(const QString& ALibGuid, const QString& AName, bool AIsThumbMotified,
                   const QString& ADescription);
  bool ShowLib(const QString& ALibGuid, bool AIsShow);
  bool GetLibShowState(const QString& ALibGuid) const;
  TFeskUserLibAsset* FindLib(const QString& ALibGuid) const;
  bool ReloadLib(const QString& ALibGuid);
  void Sort();
  // Sets "ismotified" of the library in the account index.
  bool MarkLibModified(const QString& ALibGuid);

  // Writes the library's package; false (an existing file left whole) on failure.
  bool ExportLib(const QString& ALibGuid, const QString& AFileName);
  // Asks for a package and imports it; null when nothing was imported.
  TFeskUserLibAsset* ImportLib();
  TFeskUserLibAsset* ImportLibFile(const QString& AFileName);

  const QList<TFeskUserLibAsset*>& UserLibList() const { return FUserLibList; }
  const QList<TFeskUserLibAsset*>& ShowUserLibList() const { return FShowUserList; }
  bool IsTestMode() const { return FIsTestMode; }

 private:
  // The account folder and an empty index when missing; false without a path.
  bool EnsureIndex() const;
  void RebuildIndex(const QString& APath);
  static void SortByName(QList<TFeskUserLibAsset*>& AList);

  QList<TFeskUserLibAsset*> FUserLibList;  // owned
  QList<TFeskUserLibAsset*> FShowUserList;
  bool FIsTestMode;
  QString FTestPath;
};

// The signed-in user's account identifier, e-mail and nick name; empty while
// nobody is signed in.
QString UserLibCurrentUserID();
QString UserLibCurrentUserEmail();
QString UserLibCurrentUserNickName();

}  // namespace tavlo
