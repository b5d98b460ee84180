#pragma once

// All user libraries of the signed-in account: the account index and the
// libraries it lists.

#include <QList>
#include <QString>
#include <functional>

#include "libraries/userlib/user_lib_sync_types.h"
#include "libraries/userlib/user_lib_types.h"

namespace pugi {
class xml_document;
class xml_node;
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
  // Picks the ".fskl" file a library is exported to (the library's name offered); empty when cancelled.
  std::function<QString(const QString&)> ChooseExportFile;
  // Asks a yes/no question; true for yes.
  std::function<bool(const QString&)> Confirm;
};
// The prompts in force (toasts, alerts and file dialogs by default).
TUserLibPrompts& UserLibPrompts();

class TFeskUserLibGroup {
 public:
  explicit TFeskUserLibGroup(bool AIsTestMode = false);
  ~TFeskUserLibGroup();
  TFeskUserLibGroup(const TFeskUserLibGroup&) = delete;
  TFeskUserLibGroup& operator=(const TFeskUserLibGroup&) = delete;

  // test seam: a library folder of the test's own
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
  bool GetLibShowState(const QString& ALibGuid) const;  // test seam: kept for the tests.
  TFeskUserLibAsset* FindLib(const QString& ALibGuid) const;
  void Sort();
  // Sets "ismotified" of the library in the account index.
  bool MarkLibModified(const QString& ALibGuid);

  // Writes the library's package; false (an existing file left whole) on failure.
  bool ExportLib(const QString& ALibGuid, const QString& AFileName);
  // Asks for a package and imports it; null when nothing was imported.
  TFeskUserLibAsset* ImportLib();
  TFeskUserLibAsset* ImportLibFile(const QString& AFileName);

  // What the library service's answers mean for the libraries. Each takes the
  // local identifier first and is false, with nothing changed, when the
  // library, the account index or a file write fails.
  bool AfterPublishComplete(const QString& ALibGuid, const QString& ALibID, const QString& ALibVersion);
  bool AfterUnpublishUserLibComplete(const QString& ALibGuid);
  bool AfterCheckSyncInfo(const QString& ALibGuid, TUserLibCloudState AState);
  bool AfterCheckLocalPublicLib(const QString& ALibGuid, TUserLibCloudState AState);
  bool AfterCheckDownloadPublicLibComplete(const QString& ALibGuid);
  bool AfterRemovePublicLibComplete(const QString& ALibGuid);
  // Unpacks a downloaded package through a complete staging folder: a refused
  // or damaged package leaves the library folder as it was.
  bool AfterDownloadUserLibComplete(const QString& ALibGuid, const QByteArray& AStream);
  // The library index becomes ANewIndex, then version, "ismotified" and
  // "isthumbmotified" are written: the exchange's last step.
  bool AfterUploadUserLibPatchComplete(const QString& ALibGuid, const QString& AVersion, const QString& ANewIndex);
  // Applies the deletions and builds "upload.zip". The library stays marked
  // modified with its old version until CommitUserLibSync or the patch upload
  // ends the exchange, so a chain that stops is repeated by the next sync.
  bool AfterGetUserLibSyncInfoComplete(const QString& ALibGuid, const QString& AVersion,
                                       const QStringList& AUploadFileNames, const QStringList& ADeleteFileNames,
                                       const QString& ANewIndex);
  // The new library index, name, description, version and "ismotified" False.
  bool CommitUserLibSync(const QString& ALibGuid, const QString& AVersion, const QString& ANewIndex);
  bool AfterGetAllCloudUserLibInfoComplete(const QList<TFeskUserLibSyncInfo>& ALibInfoList);
  bool AfterGetAllPublicLibInfoComplete(const QList<TFeskPublicLibInfo>& ALibInfoList);
  // Writes "templib.zip" into the library folder; its path, empty on failure.
  QString CompressLib(const QString& ALibGuid);

  const QList<TFeskUserLibAsset*>& UserLibList() const { return FUserLibList; }
  const QList<TFeskUserLibAsset*>& ShowUserLibList() const { return FShowUserList; }
  bool IsTestMode() const { return FIsTestMode; }

 private:
  // The account folder and an empty index when missing; false without a path.
  bool EnsureIndex() const;
  void RebuildIndex(const QString& APath);
  static void SortByName(QList<TFeskUserLibAsset*>& AList);
  // Loads the account index, lets AChange edit the library's element and saves;
  // false when any step fails.
  bool ChangeLibNode(const QString& ALibGuid, const std::function<void(pugi::xml_node&)>& AChange);
  bool MarkCloudDeleted(TFeskUserLibAsset* ALib);
  bool RecordCloudLib(TFeskUserLibAsset* ALib, const TFeskUserLibSyncInfo& AInfo);
  bool RecordPublicLib(TFeskUserLibAsset* ALib, const TFeskPublicLibInfo& AInfo, bool AKeepShow, bool ANeedDownload);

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
