#pragma once

// One user library: its information, its components and their operations.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/user_lib_asset.h"
#include "libraries/userlib/user_lib_types.h"

namespace pugi {
class xml_node;
}

namespace tavlo {

class TFeskUserLibComAsset;
class TFeskUserLibGroup;

// At most this many components fit in one library.
inline constexpr int kMaxUserLibComs = 500;
// At most this many pictures are imported at once.
inline constexpr int kMaxImportPictures = 100;

class TFeskUserLibAsset final : public IUserLibComTarget {
 public:
  // A new GUID as identifier when ALibID is empty; reads its information from
  // the account index.
  TFeskUserLibAsset(const QString& ALibID, TFeskUserLibGroup* AGroup);
  // The same with the information read from an account index already parsed.
  TFeskUserLibAsset(const QString& ALibID, TFeskUserLibGroup* AGroup, const pugi::xml_node& ALibs);
  ~TFeskUserLibAsset() override;
  TFeskUserLibAsset(const TFeskUserLibAsset&) = delete;
  TFeskUserLibAsset& operator=(const TFeskUserLibAsset&) = delete;

  // Reads the components when not read yet; false when they were.
  bool Load();
  // Clear, the information again from the account index, then Load.
  bool ReLoad();
  // Reloads when a removal found a component whose source had vanished; the
  // caller runs it once it holds no component of this library any more.
  bool ReLoadIfStale();
  void Clear();
  bool IsLoaded() const { return FIsLoaded; }
  // The library folder exists.
  bool CheckUserLib() const;
  // The library may be modified: not a public library.
  bool CheckPermission() const;
  QString GetPath() const;
  QString GetIndexPath() const;
  QString GetThumbFile() const;
  QString GetUploadPatchPath() const;

  // Adds a component: raises EFileNotFoundError with the path of a picture
  // that cannot be copied, EOlvarError for any other failure (an index that
  // cannot be written removes what was written for the component). Null when
  // the library folder is missing.
  TFeskUserLibComAsset* Add(const TFeskUserLibComAssetEntry& AComAsset);
  // Removes a component with its files. False when it cannot; a component
  // whose source vanished marks the library for ReLoadIfStale.
  bool Remove(TFeskUserLibComAsset* AComAsset);
  // Gives a component a new identifier and name; the old one stays in the
  // index as deleted. Any failure leaves the component as it was: false.
  bool Rename(TFeskUserLibComAsset* AComAsset, const QString& AName);
  TFeskUserLibComAsset* FindComAsset(const QString& AGuid) const;
  int GetAvailableComCount() const;
  void Sort(TUserLibSortType ASortType);
  // Writes name and description into the library index.
  bool EditInfo(const QString& AName, const QString& ADescription);
  bool ShowLib(bool AIsShow);
  // Deletes the library folder; false when that fails.
  bool DeleteLib();

  // Asks for picture files and hands each to AProc (see ImportPictureFiles).
  void ImportPictures(const std::function<void(const QString&)>& AProc);
  // The import of the chosen files: at most 100, under a veil over the main
  // window, stopping when the library is full. True when any was handed on.
  bool ImportPictureFiles(const QStringList& AFiles, const std::function<void(const QString&)>& AProc);

  // Writes the whole library to the ZIP file APath (".zip" files left out,
  // deeper folders flattened); false with APath deleted on failure.
  bool CompressLib(const QString& APath) const;
  // Applies the deletions in order (false at the first that fails or names no
  // component), then builds "upload.zip" of the listed components.
  bool AfterGetUserLibSyncInfoComplete(const QStringList& ADeleteFileNames, const QStringList& AUploadFileNames);
  // Saves ANewIndex as the library index; false when it is no XML or cannot be saved.
  bool AfterUploadUserLibPatchComplete(const QString& ANewIndex);
  // Merges a patch package; false (nothing written) when it is refused.
  bool AfterDownloadUserLibPatch(const QByteArray& AStream);

  // IUserLibComTarget: the folder exists and the library may be modified.
  bool IsAvailable() const override;
  bool AddComEntry(const TFeskUserLibComAssetEntry& AEntry) override;

  const TFeskUserLibInfo& UserLibInfo() const { return *FUserLibInfo; }
  TFeskUserLibInfo& UserLibInfo() { return *FUserLibInfo; }
  const QString& ID() const { return FUserLibInfo->FID; }
  const QString& Name() const { return FUserLibInfo->FName; }
  const QList<TFeskUserLibComAsset*>& AssetList() const { return FAssetList; }
  TFeskUserLibGroup* Group() const { return FGroup; }

  // Fills the information from the "lib" element of the account index with its
  // identifier; nothing changes when there is none.
  void ReadInfo(const pugi::xml_node& ALibs);
  void ReadInfoFromIndex();

 private:
  void ReadComponents();
  void BuildPatchPackage(const QStringList& AUploadFileNames);
  void TakeOff(TFeskUserLibComAsset* AComAsset);

  QList<TFeskUserLibComAsset*> FAssetList;  // owned
  bool FIsLoaded = false;
  TFeskUserLibGroup* FGroup;  // not owned
  std::unique_ptr<TFeskUserLibInfo> FUserLibInfo;
  bool FIsStale = false;
};

}  // namespace tavlo
