#pragma once

// The project document without its storage: parameters, the root modules
// (given by the container), finding, the node factories, master reference
// counts, link bookkeeping, clone brackets and the change listener.

#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/document_params.h"
#include "document/page_tree.h"

namespace tavlo {

class IDocumentDataStore;
class IDocumentNotify;
class IDocumentUpdateNotify;
class IDocumentPageDataManagement;
class TFeskDocumentPageDataManagement;
class TFeskDocumentFinder;
class TFeskDocumentNotifyAdapter;
class TFeskCloneNodeHubs;
class TFeskDeletedNodesModule;

class TFeskAbstractDocument {
 public:
  TFeskAbstractDocument();
  virtual ~TFeskAbstractDocument();
  TFeskAbstractDocument(const TFeskAbstractDocument&) = delete;
  TFeskAbstractDocument& operator=(const TFeskAbstractDocument&) = delete;

  virtual IDocumentDataStore* GetDocumentDataStore() = 0;
  virtual TFeskMainModule* GetMainModule() const = 0;
  virtual TFeskMainMasterModule* GetMasterModule() const = 0;
  virtual TFeskMainTrashModule* GetTrashModule() const = 0;
  virtual TFeskDeletedNodesModule* GetDeletedModule() const = 0;
  // After a page document was loaded: turns its image references into local paths.
  virtual void ResolvePageImagePaths(TFeskAbstractPage* APage) = 0;
  // Stores the page's data in the data store and unloads it.
  virtual void CleanPageData(TFeskAbstractPage* APage) = 0;
  virtual void SuspendNotification();
  virtual void RestartNotification();
  // Marks APage the last open page; clears the mark on every other page.
  virtual void SetLastOpenPage(TFeskPage* APage);

  bool GetIsModified() const;
  void SetIsModified(bool Value);
  bool GetCanUpdate() const { return FRefUpdateCount == 0; }
  int RefUpdateCount() const { return FRefUpdateCount; }
  TFeskCloneNodeHubs* GetCloneHubs();
  TFeskDocumentNotifyAdapter* GetNotification();
  void RegisterDocumentNotify(IDocumentNotify* ADocumentNotify);
  void RegisterUpdateNotify(IDocumentUpdateNotify* AUpdateNotify) { FDocumentUpdateNotify = AUpdateNotify; }
  IDocumentUpdateNotify* DocumentUpdateNotify() const { return FDocumentUpdateNotify; }
  IDocumentPageDataManagement* GetPageDataManagement() const;
  TFeskDocumentFinder* Finder() const { return FFinder.get(); }
  QStringList& RemoveItems() { return FRemoveItems; }

  TFeskPageParam& PageParam() { return *FPageParam; }
  TFeskProjectParam& ProjectParam() { return *FProjectParam; }
  const TFeskProjectParam& ProjectParam() const { return *FProjectParam; }
  TFeskPreviewParam& PreviewParam() { return *FPreviewParam; }
  TFeskColorParams& ColorParams() { return *FColorParams; }
  TFeskEnterpriseParam& EnterpriseParams() { return *FEnterpriseParam; }
  bool IsTeamProject() const { return FProjectParam->ProjectType == TFeskProjectType::ptTeamProject; }

  TFeskAbstractNode* FindNodeByID(const QString& AID) const;
  TFeskPage* FindAllPageByID(const QString& AID) const;
  TFeskPage* FindPageByID(const QString& AID) const;
  TFeskMasterPage* FindMasterByID(const QString& AID) const;
  TFeskNodeList GetAllNodes(TNodeDataTypes ANodeTypes) const;
  int GetAllPageCount() const;
  QList<TFeskPage*> GetAllPages() const;
  QList<TFeskPage*> GetAllPagesWithoutHide(bool AIsContainParentHide) const;
  TFeskPage* GetFirstPage() const;
  TFeskPage* GetFirstVisiblePage() const;
  void TraverseAllNodes(const std::function<void(TFeskAbstractNode*)>& AProc, TNodeDataTypes ADataTypes,
                        bool ATraverseRecovery) const;
  void TraverseAllPages(const std::function<void(TFeskPage*)>& AProc) const;

  TFeskPage* AddPage(TFeskAbstractNode* AParentNode, const QString& ATitle);
  TFeskModule* AddModule(TFeskAbstractNode* AParentNode, const QString& ATitle);
  TFeskMasterPage* AddMaster(const QString& ATitle);

  void RefreshMasterReferenceInPage(TFeskPage* APage);
  void RemoveMasterReferenceByRemovePageID(const QString& APageID);
  void CleanLinkPageReferenceWhenRemovePage(TFeskAbstractPage* APage);
  // Debugging aid: true when no node is marked modified.
  bool AssertAllNodeModifiedEqualFalse() const;

 private:
  TFeskAbstractNode* AddNewNode(const QString& ATitle, TFeskAbstractNode* AParentNode, TNodeDataType AKind);

  int FRefUpdateCount = 0;
  std::unique_ptr<TFeskDocumentFinder> FFinder;
  std::unique_ptr<TFeskDocumentNotifyAdapter> FNotifyAdapter;
  std::unique_ptr<TFeskDocumentPageDataManagement> FPageDataManagement;
  IDocumentUpdateNotify* FDocumentUpdateNotify = nullptr;
  std::unique_ptr<TFeskCloneNodeHubs> FCloneHubs;
  QStringList FRemoveItems;
  std::unique_ptr<TFeskPageParam> FPageParam;
  std::unique_ptr<TFeskProjectParam> FProjectParam;
  std::unique_ptr<TFeskPreviewParam> FPreviewParam;
  std::unique_ptr<TFeskColorParams> FColorParams;
  std::unique_ptr<TFeskEnterpriseParam> FEnterpriseParam;
  QMutex FLock;
  // The page last marked last-open, trusted while no tree has changed since.
  TFeskPage* FLastOpenPage = nullptr;
  quint64 FLastOpenGeneration = 0;
};

// Holds the document's notifications for a block and resumes them however the
// block is left. A null document pauses nothing.
class TNotificationPause {
 public:
  explicit TNotificationPause(TFeskAbstractDocument* ADocument) : FDocument(ADocument) {
    if (FDocument != nullptr) FDocument->SuspendNotification();
  }
  ~TNotificationPause() {
    if (FDocument != nullptr) FDocument->RestartNotification();
  }
  TNotificationPause(const TNotificationPause&) = delete;
  TNotificationPause& operator=(const TNotificationPause&) = delete;

 private:
  TFeskAbstractDocument* FDocument;
};

}  // namespace tavlo
