#pragma once

// The project document bound to its ZIP container: opening reads the index,
// upgrades old data and parks page bytes in the data store; writing puts the
// modified pages, the regenerated index and the configuration files back.
// Also the container side of images and of team synchronisation.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/document_types.h"
#include "document/abstract_document.h"

namespace pugi {
class xml_document;
}

namespace tavlo {

class IDocumentStrategy;
class TDocumentImageList;
class TImageCacheCheck;
struct TOpenEntries;
struct TStoredPageIds;
template <class Result>
class TSideWork;
struct TImageCacheEntity;

TAVLO_ENUM(TDocumentStatus, dsNormal, dsOpening, dsSaving)

class TFeskDocument : public TFeskAbstractDocument {
 public:
  // An empty project with a new ID; strategy and data store come from the
  // registered project factory.
  TFeskDocument();
  ~TFeskDocument() override;

  // TFeskAbstractDocument.
  IDocumentDataStore* GetDocumentDataStore() override;
  TFeskMainModule* GetMainModule() const override;
  TFeskMainMasterModule* GetMasterModule() const override;
  TFeskMainTrashModule* GetTrashModule() const override;
  TFeskDeletedNodesModule* GetDeletedModule() const override;
  // Turns the page's image keys into cache paths; other texts are cleared.
  void ResolvePageImagePaths(TFeskAbstractPage* APage) override;
  // Stores the page's data in the data store and unloads it.
  void CleanPageData(TFeskAbstractPage* APage) override;
  void SetLastOpenPage(TFeskPage* APage) override;
  // Personal projects carry their file's name as their title.
  virtual void SyncTitleWithFileName(const QString& AName);

  // Reads the project file (omRead, no file name). A file that cannot be read
  // raises EIngoreInfoError "Failed to read file!\r\n" + the reason.
  void Open(const QString& AFilename);
  // Reads the container in AStream; omReadWrite also upgrades old data inside it.
  void Open(QByteArray& AStream, TDocumentOpenMode AOpenMode, const QString& AWithoutExtensionFilename);
  // Writes every (IsAlwaySave) or each modified page and master, the index and
  // the configuration files into the container in AStream. With
  // IsUpdateModified the written nodes count as saved, removed pages lose their
  // entries and unused images are dropped. A failure restores modified flags.
  void Write(QByteArray& AStream, bool IsAlwaySave, bool IsUpdateModified);
  // Write, and the result replaces AFilename atomically (temporary file in its
  // folder, synced, renamed), written from the one buffer the container is
  // built in. A failure raises (EInOutError for the file) and leaves the file
  // and AStream as they were, the modified flags restored.
  void WriteFile(QByteArray& AStream, const QString& AFilename, bool IsAlwaySave, bool IsUpdateModified);
  // The page format read is older than the current one.
  bool IsNeedUpgradePageData() const;
  // The index format read is older than the current one.
  bool IsNeedUpdateIndexData() const;
  // Marks modified again what the last write marked saved.
  void RestoreBeforeSaveNodeModified();

  TDocumentOpenMode OpenMode() const { return FOpenMode; }
  void SetOpenMode(TDocumentOpenMode Value) { FOpenMode = Value; }
  TDocumentOpenPlatform OpenPlatform() const { return FOpenPlatform; }
  void SetOpenPlatform(TDocumentOpenPlatform Value) { FOpenPlatform = Value; }
  TDocumentType DocumentType() const { return FDocumentType; }
  void SetDocumentType(TDocumentType Value) { FDocumentType = Value; }
  TDocumentStatus DocumentStatus() const { return FDocumentStatus; }
  // Opening and saving start only from dsNormal; dsNormal always applies.
  void SetDocumentStatus(TDocumentStatus Value);

  TDocumentImageList& ImageList() const { return *FImageList; }

  // Images.
  // Fills the image list from the index being read and starts looking at the
  // cached pictures (and, for the ZIP container, at which ones it holds).
  std::unique_ptr<TImageCacheCheck> ReadImagesIndex();
  // Extracts the pictures the look found missing or stale; keys left without
  // a picture (the container lacks it, or its cached copy is a link) leave the
  // project's image list and every page's.
  void FinishImagesIndex(TImageCacheCheck& ACheck);
  // Turns the local picture paths of the page into keys, stores the pictures
  // and rebuilds the page's image list; loads the page when needed.
  void SaveImageToZipForLoadXml(TFeskAbstractPage* APage);
  // Stores the pictures of the page's image list.
  void SaveImageToZipForNotLoadXml(TFeskAbstractPage* APage);
  // Puts one picture into the container unless it is there.
  void SaveImageEntityToZip(TImageCacheEntity* AEntity);
  // Drops images no page names any more, from the list and the container.
  void CleanupUnusedImages();

  // Team synchronisation.
  // The container's index with the deleted nodes back in their sections;
  // nothing when there is no readable index.
  std::optional<QByteArray> EnterpriseGetMainIndexFilePath(QByteArray& AStream);
  // Moves deleted nodes of a downloaded index into its "deletes" section.
  void ExtractDeleteData(QByteArray& AIndexStream);
  // Puts the local trash into the index and makes it the container's index;
  // needs an open container.
  void MergeLocalTrash(QByteArray& AIndexStream);
  void EnterpriseUpdateIndexData(QByteArray& AStream, QByteArray& AIndexStream);
  // Merges downloaded data (an index, or an archive of entries) and drops the
  // pages deleted elsewhere unless they sit in the local trash.
  void EnterpriseUpdatePagesData(QByteArray& AStream, QByteArray& AUpdateStream, bool AIsIndexFile,
                                 const QStringList& ARemovePages);
  // The same with the archive handed over entry by entry: AFeed calls its sink
  // once per entry (the index merged, every other entry added packed, so the
  // container never holds them whole) and may then work on the container.
  using TEntrySink = std::function<void(const QString& AName, const QByteArray& ABytes)>;
  using TEntryFeed = std::function<void(IDocumentStrategy& AContainer, const TEntrySink& ASink)>;
  void EnterpriseUpdatePagesData(QByteArray& AStream, const TEntryFeed& AFeed, const QStringList& ARemovePages);
  // Writes the listed pages and masters with the index into a new container.
  void ExtractPagesData(QByteArray& AStream, const QStringList& APageArray, const QStringList& AMasterArray);

  // Every page and master without stored data gets a new empty document; their
  // IDs are kept for PagesWithoutData. AStored holds pages known to be in the
  // data store (what an open just put there), found without a lookup.
  void CheckEmptyPageSourceAndNewPageSource(const TStoredPageIds& AStored);
  // Pages and masters the last open found no entry for (opened empty).
  const QStringList& PagesWithoutData() const { return FPagesWithoutData; }
  // Clears the modified flags of every node and of the three modules.
  void ResetAllNodeModified();
  // The progress callback of opening and upgrading (stages 0 to 3).
  void DocumentUpdateProgress(int AStage, int ATotal, int APosition);
  // Progress is told only to a listener, and only while pages are upgraded.
  bool TellsUpdateProgress() const;

  // The project index parsed from ABytes; raises EOlvarError when it is not
  // well-formed, has no root or nests too deeply.
  static void ParseIndex(pugi::xml_document& ADocument, const QByteArray& ABytes);
  // The entry of the project index.
  static const QString kIndexEntry;

 private:
  void DoOpen(const QByteArray& AStream, const QString& AWithoutExtensionFilename, QStringList& AUpdatedPages);
  void ReadIndex(const QString& AWithoutExtensionFilename, QStringList& AUpdatedPages);
  // Starts sorting out, on a pool thread, what the open copies into the data
  // store and what it keeps unread.
  void StartSortingEntries();
  void CopyEntriesToDataStore(TOpenEntries& AEntries);
  void ReadConfigFiles();
  void LoadUpdatedPages(const QStringList& APageIDs);
  void DoOpenAfterSaveAllPageToDataStore();
  void SavePageToDataStore(TFeskAbstractPage* APage);
  // Every node of the tree, the masters and the trash, parents first.
  QList<TFeskAbstractNode*> AllTreeNodes() const;
  // A node of the tree, the masters or the trash, or one of the modules.
  TFeskAbstractNode* FindAnyNode(const QString& AID) const;

  // With AFilename the result also replaces that file.
  void InternalWrite(QByteArray& AStream, const QList<TFeskAbstractNode*>& ASaveList, bool IsAlwaySave,
                     bool IsUpdateModified, const QString& AFilename = QString());
  QList<TFeskAbstractNode*> InternalExtractSaveNodes(bool IsAlwaySave) const;
  void SavePageToContainer(TFeskAbstractPage* APage, bool IsAlwaySave);
  void SaveThumbToContainer(TFeskAbstractPage* APage);
  void RemovePageEntries(const QString& AID, bool AWithDataStore);
  QByteArray BuildIndex();
  void WriteConfigFiles();
  // Replaces the entry unless it already holds exactly these bytes.
  void StoreChangedEntry(const QString& AName, const QByteArray& ABytes);
  // Keeps, as they are stored, the entries of the container in AStream that
  // the document does not read, and puts them into every container it writes.
  void KeepUnreadEntries(const QByteArray& AStream, const QStringList& ANames);
  void WriteUnreadEntries();

  // A picture a converter wrote while upgrading: copied into the cache and
  // made one of the project's images. Returns its cache path.
  QString ImportUpgradePicture(TFeskAbstractPage* APage, const QString& AFileName);
  // The project's image of AKey, stored into the container; made from
  // AFileName (copied into the cache) when the project has none yet.
  TImageCacheEntity* StoreImageFile(const QString& AFileName, const QString& AKey);
  // Writes the cache copy of a project image again from the open container.
  void RestoreCacheFile(TImageCacheEntity* AEntity);

  // Counts, per image, the pages whose image list names it.
  void CleanupPageImages();

  void MergeUpdateData(QByteArray& AUpdateStream);
  // One entry of downloaded data: the index merged with ours, any other added.
  void MergeUpdateEntry(const QString& AName, QByteArray& ABytes);
  void DoMergeIndex(QByteArray& AIndexStream);
  void RemovePagesData(const QStringList& ARemovePages);
  // Moves the records of "deletes" back to the end of "pages" and "masters".
  static void PutDeletedNodesBack(QByteArray& AIndexStream);


  // Runs AProc with the container in AStream open in AOpenMode and status
  // AStatus; the container is closed, the mode returns to omRead and the status
  // to dsNormal whatever happens, then AOnFailure runs before a failure goes
  // on. Refused, changing nothing, while another operation has it open.
  void InContainer(QByteArray& AStream, TDocumentOpenMode AOpenMode, TDocumentStatus AStatus,
                   const std::function<void()>& AProc, const std::function<void()>& AOnFailure = {});

  std::unique_ptr<IDocumentStrategy> FDocumentStrategy;
  std::unique_ptr<IDocumentDataStore> FDocumentDataStore;
  std::unique_ptr<TFeskMainModule> FMainModule;
  std::unique_ptr<TFeskMainMasterModule> FMasterModule;
  std::unique_ptr<TFeskMainTrashModule> FTrashModule;
  std::unique_ptr<TFeskDeletedNodesModule> FDeletedNodes;
  std::unique_ptr<TDocumentImageList> FImageList;
  std::unique_ptr<pugi::xml_document> FIndexDom;
  std::unique_ptr<TSideWork<TOpenEntries>> FSortedEntries;  // while opening
  QStringList FPreviousModified;  // IDs: nodes may be freed before a restore
  // A small container of the entries read from the project that the document
  // does not read itself (what peers wrote), compressed bytes as they were.
  QByteArray FUnreadEntries;
  QStringList FPagesWithoutData;
  // Picture files written by the converters during this open.
  QSet<QString> FUpgradePictures;
  TDocumentOpenMode FOpenMode = TDocumentOpenMode::omRead;
  TDocumentOpenPlatform FOpenPlatform = TDocumentOpenPlatform::opDesktop;
  TDocumentType FDocumentType = TDocumentType::dtNormal;
  TDocumentStatus FDocumentStatus = TDocumentStatus::dsNormal;
  bool FIsExtracting = false;
  bool FContainerOpen = false;
};

}  // namespace tavlo
