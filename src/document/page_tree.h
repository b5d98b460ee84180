#pragma once

// The nodes of a project: pages, master pages, folders and the three root
// modules (main, master, trash). A node owns its children.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

#include "core/document_types.h"
#include "core/enum_names.h"
#include "document/document_globals.h"
#include "foundation/observer.h"
#include "foundation/option_types.h"

namespace tavlo {

class TFeskAbstractDocument;
class TFeskAbstractPageDocument;
class TFeskPageDocument;
class TFeskMasterDocument;
class TFeskComLinkSources;
class TDocumentImageList;
class TFeskMasterPage;
class TFeskPage;

TAVLO_ENUM(TNodeDataType, ndtPageData, ndtMasterPageData, ndtModuleData, ndtMainModuleData,
           ndtMasterModuleData, ndtMainRecoveryModuleData)
using TNodeDataTypes = TEnumSet<TNodeDataType>;


using TFeskNodeList = QList<class TFeskAbstractNode*>;

// Container entries of a page, a master page and their thumbnail, by node ID.
QString PageEntryName(const QString& AID);
QString MasterEntryName(const QString& AID);
QString ThumbEntryName(const QString& AID);
// The IDs of the pages and masters whose entries, named as above, are added.
struct TStoredPageIds {
  QSet<QString> Pages;
  QSet<QString> Masters;
  void Add(const QString& AEntryName);
};

// Sent to a node's observers when the node is being freed; carries the node for
// identification only.
class TFeskNodeReleaseMessage : public TMessage {
 public:
  explicit TFeskNodeReleaseMessage(TFeskAbstractNode* node) : Node(node) {}
  TFeskAbstractNode* Node;
};

class TFeskAbstractNode {
 public:
  // ARandomCode: the code a node read back was stored with; a new one otherwise.
  TFeskAbstractNode(TFeskAbstractNode* AParentNode, const QString& AID,
                    std::optional<QString> ARandomCode = std::nullopt);
  virtual ~TFeskAbstractNode();
  TFeskAbstractNode(const TFeskAbstractNode&) = delete;
  TFeskAbstractNode& operator=(const TFeskAbstractNode&) = delete;

  // A new node of the same class (the virtual constructor); not added to any list.
  virtual std::unique_ptr<TFeskAbstractNode> NewInstance(TFeskAbstractNode* AParentNode,
                                                         const QString& AID) const = 0;

  const QString& ID() const { return FID; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& Value);
  bool IsModified() const { return FIsModified; }
  void SetIsModified(bool Value);
  // Modified by a change of the tree around the node, which undo never takes back.
  void MarkStructureChanged();
  const QString& RandomCode() const { return FRandomCode; }
  bool IsSpecialModified() const { return FIsSpecialModified; }
  void SetIsSpecialModified(bool Value) { FIsSpecialModified = Value; }
  TNodeDataType NodeDataType() const { return FNodeDataType; }
  int GetLevel() const;
  const QString& GetIndexTitle() const { return FIndexTitle; }
  void SetTitleIndex();
  QString GetTitleWithIndex() const;
  // Children; in team projects without deleted ones and those under a deleted ancestor.
  // A new list each call, so nested walks over the same node stay sound.
  TFeskNodeList GetNodeItems() const;
  TFeskNodeList GetNodeItemsWithoutHide() const;
  // The raw child list.
  const TFeskNodeList& AllNodeItems() const { return FNodeItems; }
  bool IsExpanded() const { return FIsExpanded; }
  void SetIsExpanded(bool Value) { FIsExpanded = Value; }
  TFeskPageStatus PageStatus() const { return FPageStatus; }
  void SetPageStatus(TFeskPageStatus Value);
  TFeskAbstractNode* ParentNode() const { return FParentNode; }
  const QDateTime& CreateDate() const { return FCreateDate; }
  void SetCreateDate(const QDateTime& Value) { FCreateDate = Value; }
  int Author() const { return FAuthor; }
  void SetAuthor(int Value) { FAuthor = Value; }
  bool IsDataModified() const { return FIsDataModified; }
  void SetIsDataModified(bool Value);
  const QDateTime& ModifiedDate() const { return FModifiedDate; }
  void SetModifiedDate(const QDateTime& Value) { FModifiedDate = Value; }
  bool IsDeleted() const { return FIsDeleted; }
  void SetIsDeleted(bool Value);
  bool IsFolder() const { return FIsFolder; }
  void SetIsFolder(bool Value) { FIsFolder = Value; }
  bool IsShowNode() const { return FIsShowNode; }
  void SetIsShowNode(bool Value) { FIsShowNode = Value; }
  bool GetIsShowNodeInTree() const;
  int SyncVersion() const { return FSyncVersion; }
  void SetSyncVersion(int Value) { FSyncVersion = Value; }
  int LastEditor() const { return FLastEditor; }
  void SetLastEditor(int Value) { FLastEditor = Value; }
  const TEnterprisePageLockInfo& LockEidtorInfo() const { return FLockEditor; }
  void SetLockEidtorInfo(const TEnterprisePageLockInfo& Value);
  bool IsLockRequest() const { return FIsLockRequest; }
  void SetIsLockRequest(bool Value) { FIsLockRequest = Value; }
  void SetRandomCode(const QString& Value) { FRandomCode = Value; }

  virtual TFeskAbstractDocument* GetDocument() const;
  virtual TFeskAbstractNode* GetRootNode() const;
  virtual void AssignNode(const TFeskAbstractNode& Source);
  virtual QString GetPath() const = 0;
  virtual QString GetTreePath(const QString& ADelimiter) const;
  virtual bool IsRootNode() const { return false; }
  virtual bool IsLockedEditor() const;

  // Takes ownership of ANode.
  void AddNode(TFeskAbstractNode* ANode, bool AutoRename, bool IsNotify);
  void InsertNode(int AIndex, TFeskAbstractNode* ANode, bool AutoRename, bool IsNotify);
  // AddNode without renaming or telling anyone, for a node made for this
  // parent and in no list yet (as reading a tree makes them): nothing to look
  // for among the children.
  void AppendNewNode(TFeskAbstractNode* ANode);
  // Without IsNeedFree ownership goes back to the caller.
  void RemoveNode(TFeskAbstractNode* ANode, bool IsNeedFree);
  void RemoveAllNode(bool IsNeedFree);
  // A copy with a new ID (IsChangeID) or the same; nullptr when cloning failed.
  // Callers bracket it with the clone hub's BeforeClone / AfterClone.
  std::unique_ptr<TFeskAbstractNode> Clone(bool ADeep, bool IsChangeID) const;
  QString GetUniqueChildTitle(const TFeskAbstractNode* ANode) const;

  // The first node of that ID below this one, in tree order. A root node answers
  // from an index that any change of any tree renews.
  TFeskAbstractNode* FindNodeByID(const QString& AID) const;
  // Changes whenever a node is inserted, removed, reordered or freed anywhere.
  static quint64 TreeGeneration();
  bool IsExistNode(const QString& AID) const { return FindNodeByID(AID) != nullptr; }
  bool IsParentDeleted() const;
  bool IsTrashNode() const;
  void MoveToParent(TFeskAbstractNode* AParentNode);
  void MoveToTrash();

  void SetDefaultLockInfo(bool IsNotified);
  void SetLockInfoIsMine();
  bool CanLockCurrentPage() const;
  QString GetAllVisibleMyLockNodesID(bool IsIncludeSelf) const;
  QString GetAllVisibleNoLockNodesID(bool IsIncludeSelf) const;
  TFeskNodeList GetAllParentsAndChildrenNode() const;

  // Finder walks from this node.
  TFeskNodeList GetAllNodes(bool IsIncludeSelf, TNodeDataTypes ANodeTypes) const;
  TFeskNodeList GetAllNodesWithoutHide(bool IsIncludeSelf, bool IsIncludeDeleted, TNodeDataTypes ANodeTypes,
                                       bool AIsContainsParentHide) const;
  int GetAllNodeCount(bool IsIncludeSelf, bool IsIncludeDeleted, TNodeDataTypes ANodeTypes) const;
  TFeskNodeList GetAllVisibleNodes(bool IsIncludeSelf) const;
  int GetAllVisibleNodeCount(bool IsIncludeSelf, TNodeDataTypes ANodeTypes) const;
  TFeskAbstractNode* GetFirstNode(TNodeDataType ADataType) const;
  TFeskAbstractNode* GetFirstVisibleNode(TNodeDataType ADataType) const;
  TFeskAbstractNode* GetLastNode(TNodeDataType ADataType) const;
  TFeskAbstractNode* GetPreviousNode(TNodeDataType ADataType) const;
  TFeskAbstractNode* GetNextNode(TNodeDataType ADataType) const;

  // The node's subject for observers, created on first request.
  IObservable* Observable();

  bool IsPageKind() const {
    return FNodeDataType == TNodeDataType::ndtPageData || FNodeDataType == TNodeDataType::ndtMasterPageData;
  }

 protected:
  void NotifyTitleChangeToRoot(TFeskAbstractNode* ANode) const;
  // Team-project creation data: author, dates, not deleted, modified, never synchronised.
  void InitTeamCreation();

  QString FID;
  QString FTitle;
  QDateTime FCreateDate;
  QString FRandomCode;
  bool FIsExpanded = false;
  TFeskAbstractNode* FParentNode = nullptr;
  TFeskNodeList FNodeItems;
  TFeskPageStatus FPageStatus = TFeskPageStatus::psWhite;
  bool FIsDeleted = false;
  QDateTime FModifiedDate;
  bool FIsFolder = false;
  bool FIsDataModified = false;
  int FAuthor = 0;
  int FSyncVersion = 0;
  int FLastEditor = 0;
  TEnterprisePageLockInfo FLockEditor;
  bool FIsLockRequest = false;
  bool FIsShowNode = true;
  QString FIndexTitle;
  bool FIsModified = true;
  bool FIsSpecialModified = false;
  TNodeDataType FNodeDataType = TNodeDataType::ndtPageData;

 protected:
  static void TreeChanged();

 private:
  struct TIDIndex {
    quint64 Generation = 0;
    QHash<QString, TFeskAbstractNode*> Nodes;
  };
  TFeskAbstractNode* WalkForID(const QString& AID) const;
  void DoMoveToTrash();
  std::unique_ptr<IObservable> FObservable;
  QMutex FObservableLock;
  mutable std::unique_ptr<TIDIndex> FIDIndex;
  mutable QMutex FIDIndexLock;
  void DoGetNodeList(TFeskAbstractNode* ANode, TFeskNodeList& AList, TFeskAbstractDocument* ADocument);
};

class TFeskAbstractPage : public TFeskAbstractNode {
 public:
  TFeskAbstractPage(TFeskAbstractNode* AParentNode, const QString& AID,
                    std::optional<QString> ARandomCode = std::nullopt);
  ~TFeskAbstractPage() override;

  void AssignNode(const TFeskAbstractNode& Source) override;

  virtual std::unique_ptr<TFeskAbstractPageDocument> CreatePageDocument() const = 0;
  virtual void LoadPage();
  virtual void RecyclePage();
  virtual void LoadThumb();
  virtual void CreateNew();
  // Appends the page XML to the stream.
  virtual void SaveToStream(QByteArray& AStream);
  virtual void BeforeUpdateData() {}
  virtual void AfterUpdateData() {}
  virtual QString GetThumbPath() const;

  TFeskAbstractPageDocument* GetAbstractPageDocument();
  // The document if loaded, without loading it.
  TFeskAbstractPageDocument* LoadedPageDocument() const { return FAbstractPageDocument.get(); }
  const QImage* GetThumb();
  void SetThumb(const QImage* Value);
  bool IsNeedMakeThumb();
  const QString& ThumbCode() const { return FThumbCode; }
  void SetThumbCode(const QString& Value) { FThumbCode = Value; }
  bool IsLoaded() const { return FIsLoaded; }
  bool IsLoadedThumb() const { return FIsLoadedThumb; }
  TDocumentImageList& ImageList() const { return *FImageList; }
  TFeskComLinkSources& LinkSources() const { return *FLinkSources; }
  const QPointF& LastPagePosition() const { return FPageLastPosition; }
  void SetLastPagePosition(const QPointF& Value) { FPageLastPosition = Value; }
  bool IsLoadToWorker() const { return FIsLoadToWorker; }
  void SetIsLoadToWorker(bool Value);  // test seam: kept for the tests.

 protected:
  bool FIsLoaded = false;
  bool FIsLoadedThumb = false;
  std::unique_ptr<TFeskAbstractPageDocument> FAbstractPageDocument;
  std::unique_ptr<QImage> FThumb;
  QString FThumbCode;
  std::unique_ptr<TFeskComLinkSources> FLinkSources;
  std::unique_ptr<TDocumentImageList> FImageList;
  QPointF FPageLastPosition;
  bool FIsLoadToWorker = false;
};

class TFeskPage final : public TFeskAbstractPage {
 public:
  TFeskPage(TFeskAbstractNode* AParentNode, const QString& AID, std::optional<QString> ARandomCode = std::nullopt);
  std::unique_ptr<TFeskAbstractNode> NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const override;
  QString GetPath() const override;
  std::unique_ptr<TFeskAbstractPageDocument> CreatePageDocument() const override;
  void CreateNew() override;
  void AfterUpdateData() override;

  // Raises EConvertError when the loaded document is not a page document.
  TFeskPageDocument* GetPageDocument();
  bool IsLastOpen() const { return FIsLastOpen; }
  void SetIsLastOpen(bool Value);
  void SetIsLastOpenDirect(bool Value) { FIsLastOpen = Value; }
  QList<TFeskMasterPage*> GetUsingMasters();

 private:
  bool FIsLastOpen = false;
};

class TFeskMasterPage final : public TFeskAbstractPage {
 public:
  TFeskMasterPage(TFeskAbstractNode* AParentNode, const QString& AID);
  std::unique_ptr<TFeskAbstractNode> NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const override;
  QString GetPath() const override;
  QString GetTreePath(const QString& ADelimiter) const override;
  void AssignNode(const TFeskAbstractNode& Source) override;
  std::unique_ptr<TFeskAbstractPageDocument> CreatePageDocument() const override;
  void CreateNew() override;

  // Raises EConvertError when the loaded document is not a master document.
  TFeskMasterDocument* GetMasterDocument();
  // AMarkModified false only brings the record in line with what the stored pages already say.
  void AddPageReference(const QString& APageID, int ARefCount, bool AMarkModified = true);
  void RemovePageReference(const QString& APageID, bool AMarkModified = true);
  QStringList ToPageReferenceArray() const { return FPageReferences.keys(); }
  const QHash<QString, int>& PageReferences() const { return FPageReferences; }
  void CleanupPageReferences();

 private:
  QHash<QString, int> FPageReferences;
};

class TFeskAbstractModule : public TFeskAbstractNode {
 public:
  using TFeskAbstractNode::TFeskAbstractNode;
};

class TFeskModule : public TFeskAbstractModule {
 public:
  TFeskModule(TFeskAbstractNode* AParentNode, const QString& AID);
  std::unique_ptr<TFeskAbstractNode> NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const override;
  QString GetPath() const override;
  void CreateNew();
};

class TFeskAbstractMainModule : public TFeskModule {
 public:
  explicit TFeskAbstractMainModule(TFeskAbstractDocument* ADocument);
  TFeskAbstractDocument* GetDocument() const override { return FDocument; }
  TFeskAbstractNode* GetRootNode() const override { return const_cast<TFeskAbstractMainModule*>(this); }
  bool IsRootNode() const override { return true; }
  bool IsLockedEditor() const override { return true; }
  TFeskPage* GetFirstPage() const;
  TFeskPage* GetFirstVisiblePage() const;

 private:
  TFeskAbstractDocument* FDocument;
};

class TFeskMainModule final : public TFeskAbstractMainModule {
 public:
  explicit TFeskMainModule(TFeskAbstractDocument* ADocument);
  std::unique_ptr<TFeskAbstractNode> NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const override;
};

class TFeskMainTrashModule final : public TFeskAbstractMainModule {
 public:
  explicit TFeskMainTrashModule(TFeskAbstractDocument* ADocument);
  std::unique_ptr<TFeskAbstractNode> NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const override;
  QString GetTreePath(const QString& ADelimiter) const override;
};

class TFeskMainMasterModule final : public TFeskAbstractModule {
 public:
  explicit TFeskMainMasterModule(TFeskAbstractDocument* ADocument);
  std::unique_ptr<TFeskAbstractNode> NewInstance(TFeskAbstractNode* AParentNode, const QString& AID) const override;
  TFeskAbstractDocument* GetDocument() const override { return FDocument; }
  TFeskAbstractNode* GetRootNode() const override { return const_cast<TFeskMainMasterModule*>(this); }
  bool IsRootNode() const override { return true; }
  bool IsLockedEditor() const override { return true; }
  QString GetPath() const override;
  TAssetSortType SortType() const { return FSortType; }
  void SetSortType(TAssetSortType Value);
  void Sort();
  QList<TFeskMasterPage*> ToArray() const;

 private:
  TFeskAbstractDocument* FDocument;
  TAssetSortType FSortType = TAssetSortType::stSortByName;
};

}  // namespace tavlo
