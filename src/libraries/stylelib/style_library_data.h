#pragma once

// Style libraries on disk: the account index of libraries, one library read
// from its folder (or all of them at once), the styles of one component type
// and one style with its property values. Paths end with "/".

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/named_enum.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tavlo {

TAVLO_ENUM(TLibSyncType, lsNew, lsDel, lsSync, lsNone)
TAVLO_ENUM(TComStyleLibraryActionType, atLoadLibrarys, atAddLibrary, atChangeLibrary, atSwitchLibrary,
           atAddStyle, atRemoveStyle)

class TStyleLibrary;
class TComStyleLibraryManager;
using TStyleLibraryChangeEvent =
    std::function<void(TComStyleLibraryManager* Sender, TComStyleLibraryActionType AActionType)>;

// Library and style identifiers name folders and files: only these may.
bool IsSafeStyleLibraryID(const QString& AID);
// The "createtime" text: "yyyy-MM-dd hh:mm:ss", a blank after it unless the
// time is midnight.
QString StyleCreateTimeToText(const QDateTime& ATime);
// The current time for a text that does not read.
QDateTime StyleCreateTimeFromText(const QString& AText);
// The account folder of an e-mail address below ARoot (with "/"): Base64 of
// its UTF-8 bytes, "/" of the alphabet written "_" so it never nests.
QString StyleAccountFolder(const QString& ARoot, const QString& AEmail);

class TStyleProp {
 public:
  TStyleProp(QString AName, QVariant AValue) : FPropValue(std::move(AValue)), FPropName(std::move(AName)) {}
  const QVariant& PropValue() const { return FPropValue; }
  void SetPropValue(const QVariant& AValue) { FPropValue = AValue; }
  const QString& PropName() const { return FPropName; }
  std::unique_ptr<TStyleProp> Clone() const { return std::make_unique<TStyleProp>(FPropName, FPropValue); }

 private:
  QVariant FPropValue;
  QString FPropName;
};

class TComStyleEntry {
 public:
  // Takes the library's identifier and folders when one is given.
  explicit TComStyleEntry(const TStyleLibrary* ALibrary = nullptr);

  void AppendProp(const QString& APropName, const QVariant& APropValue);
  bool TryGetValue(const QString& AKey, QVariant& OValue) const;
  void Clear() { FStylePropList.clear(); }
  const std::vector<std::unique_ptr<TStyleProp>>& Props() const { return FStylePropList; }
  // Values copied; not deleted, not synchronised, no thumbnail.
  std::unique_ptr<TComStyleEntry> Clone() const;

  void ParseFromXML(const pugi::xml_node& ANode);
  void SaveToXML(pugi::xml_node ANode) const;
  // Writes the style file, then frees the values (also when writing failed).
  // Raises when the file cannot be written.
  void SaveToFile();
  // The type defaults, then the file's values; nothing when values are held.
  // Raises when the file is missing or not well-formed (no values are kept).
  void LoadFromFile();

  const QString& StyleID() const { return FStyleID; }
  void SetStyleID(const QString& V) { FStyleID = V; }
  const QString& StyleName() const { return FStyleName; }
  void SetStyleName(const QString& V) { FStyleName = V; }
  const QString& Owner() const { return FOwner; }
  void SetOwner(const QString& V) { FOwner = V; }
  const QString& ComTypeID() const { return FComTypeID; }
  void SetComTypeID(const QString& V) { FComTypeID = V; }
  const QImage& Thumb() const { return FThumb; }
  void SetThumb(const QImage& V) { FThumb = V; }
  const QString& CloudID() const { return FCloudID; }
  void SetCloudID(const QString& V) { FCloudID = V; }
  bool IsDeleted() const { return FIsDeleted; }
  void SetIsDeleted(bool V) { FIsDeleted = V; }
  bool IsSync() const { return FIsSync; }
  void SetIsSync(bool V) { FIsSync = V; }
  const QDateTime& CreateTime() const { return FCreateTime; }
  void SetCreateTime(const QDateTime& V) { FCreateTime = V; }
  const QString& LibID() const { return FLibID; }
  // The library a style read with all libraries belongs to.
  void SetLibrary(const QString& ALibID, const QString& ALibraryPath);
  QString FileName() const { return FLibStylePath + FStyleID + QStringLiteral(".xml"); }
  QString ThumbFile() const { return FLibThumbPath + FStyleID + QStringLiteral(".png"); }

 private:
  std::vector<std::unique_ptr<TStyleProp>> FStylePropList;
  QString FStyleID;
  QString FStyleName;
  QString FOwner;
  QString FLibID;
  QString FLibStylePath;
  QString FLibThumbPath;
  QString FComTypeID;
  QImage FThumb;
  QDateTime FCreateTime;
  QString FCloudID;
  bool FIsDeleted = false;
  bool FIsSync = false;
};

class TComStyleList {
 public:
  explicit TComStyleList(QString AComTypeID) : FComTypeID(std::move(AComTypeID)) {}
  const QString& ComTypeID() const { return FComTypeID; }
  int Count() const { return static_cast<int>(FComStyleEntryList.size()); }
  TComStyleEntry* GetItemByIndex(int AIndex) const;
  const std::vector<std::unique_ptr<TComStyleEntry>>& ComStyleEntryList() const { return FComStyleEntryList; }

  // Takes the style unless its identifier is present and AIsForceReplace is
  // false; then AValue comes back untouched (false).
  bool AppendStyle(std::unique_ptr<TComStyleEntry>& AValue, bool AIsForceReplace);
  bool ContainerStyleID(const QString& AStyleID, int& OIndex) const;
  // A synchronised style is marked deleted and stays; another is taken out
  // into ORemoved (the caller frees it). True when one was found.
  bool RemoveStyle(const QString& AStyleID, std::unique_ptr<TComStyleEntry>* ORemoved = nullptr);
  void SaveToXML(pugi::xml_node ANode) const;

 private:
  QString FComTypeID;
  std::vector<std::unique_ptr<TComStyleEntry>> FComStyleEntryList;
  // The identifiers in the list: appending thousands stays linear.
  QSet<QString> FStyleIDs;
};

class TStyleLibrary {
 public:
  TStyleLibrary();
  ~TStyleLibrary();
  void Clear() { FComLibraryList.clear(); }

  const QString& ID() const { return FID; }
  void SetID(const QString& V) { FID = V; }
  const QString& Name() const { return FName; }
  void SetName(const QString& V) { FName = V; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& V) { FDescription = V; }
  const QString& LibID() const { return FLibID; }
  void SetLibID(const QString& V) { FLibID = V; }
  int Version() const { return FVersion; }
  void SetVersion(int V) { FVersion = V; }
  bool IsAll() const { return FIsAll; }
  const QString& LibraryPath() const { return FLibraryPath; }
  void SetLibraryPath(const QString& AFolder);
  const QString& IndexFile() const { return FIndexFileName; }
  const QString& ThumbsPath() const { return FThumbsPath; }
  const QString& StylesPath() const { return FStylesPath; }
  const std::vector<std::unique_ptr<TComStyleList>>& ComLibraryList() const { return FComLibraryList; }

  // Raises (logged) when an index is not well-formed.
  void Load();
  void ParseFromXML(const pugi::xml_document& AXMLDocument);
  // Raises when the folders cannot be made or the index cannot be written.
  void Save();
  TComStyleList* FilterByComTypeID(const QString& AComTypeID) const;
  // Frees AStyleEntry when its identifier is there already.
  TComStyleList* AppendComStyle(std::unique_ptr<TComStyleEntry> AStyleEntry);
  void IsSync();
  // Writes the library package into AFolder and returns its path; raises when
  // a listed file is missing.
  QString Zip(const QString& AFolder);  // test seam: kept for the tests.

 private:
  void ReadIndex(const QString& AFile, bool AIsAll, bool AKeepAll);
  void ReadIndexDocument(const pugi::xml_document& ADoc, bool AIsAll, bool AKeepAll);

  QString FID;
  QString FName;
  std::vector<std::unique_ptr<TComStyleList>> FComLibraryList;
  QString FIndexFileName;
  QString FThumbsPath;
  QString FLibraryPath;
  QString FLibID;
  QString FDescription;
  bool FIsAll = false;
  QString FStylesPath;
  int FVersion = 0;
};

class TLibraryRec {
 public:
  std::unique_ptr<TLibraryRec> Clone() const { return std::make_unique<TLibraryRec>(*this); }
  bool IsModify() const { return FIsModify; }
  // Kept only for a library with a cloud identifier.
  void SetIsModify(bool AValue) { FIsModify = AValue && !LibID.isEmpty(); }
  QString LibraryDirectoryName() const { return ID + QLatin1Char('/'); }
  QString StylesDirectoryName() const { return ID + QStringLiteral("/styles/"); }
  QString ThumbsDirectoryName() const { return ID + QStringLiteral("/thumbs/"); }
  QString ToString() const { return ID; }

  QString ID;
  QString Name;
  QString OwnerEmail;
  QString LibID;
  int Version = 0;
  QString Description;
  int SharedCount = 0;
  bool IsDelete = false;
  bool IsNew = false;
  TLibSyncType SyncType = TLibSyncType::lsNone;

 private:
  bool FIsModify = false;
};

// Not owning.
class TLibraryRecList : public std::vector<TLibraryRec*> {
 public:
  bool TryGetValue(const QString& ALibID, TLibraryRec*& OValue) const;
};

class TStyleLibraryIndex {
 public:
  explicit TStyleLibraryIndex(const QString& ALibraryPath);
  ~TStyleLibraryIndex();

  void Reload(const QString& ALibraryPath);
  // Raises when the index file is not well-formed.
  void Load();
  void LoadFromBytes(const QByteArray& AData);
  void LoadFromXML(const pugi::xml_document& AXMLDom);
  // Raises when the file cannot be written.
  void Save();
  void Clear();

  const QString& LibraryPath() const { return FLibraryPath; }
  const QString& IndexFileName() const { return FIndexFileName; }
  const QString& Version() const { return FVersion; }
  const TLibraryRecList& LibraryList() const { return FLibraryList; }
  TLibraryRec* SelectedItem() const { return FSelectedItem; }
  void SetSelectedItem(TLibraryRec* V) { FSelectedItem = V; }
  int Count() const { return static_cast<int>(FLibraryList.size()); }
  TLibraryRec* Items(int AIndex) const;
  TLibraryRec* ItemByID(const QString& AID) const;
  int ItemIndexByID(const QString& AID) const;
  int AppendLibrary(const TLibraryRec& ALibrary);
  // The caller owns the record taken out.
  std::unique_ptr<TLibraryRec> Remove(const QString& ALocalID);
  void DeleteLibSource(const QString& AID);
  void DeleteLibSource(TLibraryRec* ALib);
  void UpdateCloudInfo(const QString& AID, const QString& ALibID, int AVersion);
  // Nil for a folder that is missing (or an identifier that may not name one);
  // an empty identifier gives all libraries.
  std::unique_ptr<TStyleLibrary> GetStyleLibrary(const QString& ALibraryID) const;
  // "All styles", then one line per record with the record.
  void BuilderItems(QStringList& ATexts, std::vector<TLibraryRec*>& AObjects) const;
  // Rebuilds the records from the library folders' own indexes (an account
  // folder that lost its "index.xml"); true when one was found.
  bool RebuildFromFolders(const QString& AOwner);

 private:
  void SetFolder(const QString& ALibraryPath);

  TLibraryRecList FLibraryList;
  QString FIndexFileName;
  QString FVersion;
  QString FLibraryPath;
  TLibraryRec* FSelectedItem = nullptr;
};

}  // namespace tavlo
