/*
 * Lets tests run the page tree, page loading and notifications without a project file.
 * MemoryDocument answers the abstract document's requests for its modules and data store, while
 * store and resolved stay public so that a test can place entries and see what was touched.
 * RecordingNotify turns callbacks into strings in call order, which tests compare as lists.
 */
#pragma once

// A project document held entirely in memory: the three root modules, the
// deleted-node records and a data store of bytes by entry path.

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

#include "core/document_interfaces.h"
#include "document/abstract_document.h"
#include "document/deleted_nodes.h"
#include "document/document_notify.h"

namespace tavlo::test {

class MemoryDataStore final : public IDocumentDataStore {
 public:
  bool IsExist(const QString& path) override { return entries.contains(path); }
  void LoadResource(const QString& path, QByteArray& stream) override;
  // Replaces the bytes of an entry that already exists under the same path.
  void AddResource(const QString& path, const QByteArray& stream) override { entries.insert(path, stream); }
  void RemoveResource(const QString& path) override { entries.remove(path); }

  QHash<QString, QByteArray> entries;
};

class MemoryDocument final : public TFeskAbstractDocument {
 public:
  MemoryDocument();
  ~MemoryDocument() override;

  IDocumentDataStore* GetDocumentDataStore() override { return &store; }
  TFeskMainModule* GetMainModule() const override { return main_.get(); }
  TFeskMainMasterModule* GetMasterModule() const override { return master_.get(); }
  TFeskMainTrashModule* GetTrashModule() const override { return trash_.get(); }
  TFeskDeletedNodesModule* GetDeletedModule() const override { return deleted_.get(); }
  // Resolves nothing; it notes the page ID so a test can check that the request was made, and for
  // which page.
  void ResolvePageImagePaths(TFeskAbstractPage* APage) override { resolved.append(APage->ID()); }
  // Stores the page's XML and unloads it, as the container does.
  void CleanPageData(TFeskAbstractPage* APage) override;

  MemoryDataStore store;
  QStringList resolved;

 private:
  // The destructor resets the three roots by hand, so deleted_, store and the base class still
  // exist while their nodes are freed.
  std::unique_ptr<TFeskMainModule> main_;
  std::unique_ptr<TFeskMainMasterModule> master_;
  std::unique_ptr<TFeskMainTrashModule> trash_;
  std::unique_ptr<TFeskDeletedNodesModule> deleted_;
};

// Records every notification as "<kind>:<title>".
class RecordingNotify final : public IDocumentNotify {
 public:
  // The title is taken as text at the time of the call, so the log stays valid after the node is
  // freed.
  void NotfiyAddNode(TFeskAbstractNode* n) override { log.append("add:" + n->Title()); }
  void NotifyRemoveNode(TFeskAbstractNode* n, bool) override { log.append("remove:" + n->Title()); }
  void NotifyMoveToTrashNode(TFeskAbstractNode* n, bool) override { log.append("trash:" + n->Title()); }
  void NotifyModifiedChange(TFeskAbstractNode* n) override { log.append("modified:" + n->Title()); }
  void NotifyTitleChange(TFeskAbstractNode* n) override { log.append("title:" + n->Title()); }
  void NotifyNodeLockChange(TFeskAbstractNode* n) override { log.append("lock:" + n->Title()); }
  void NotifyTrashChange() override { log.append(QStringLiteral("trashchange")); }

  // The caret and the colon anchor the match: "trash" picks "trash:A" but not "trashchange".
  QStringList Only(const QString& kind) const { return log.filter(QRegularExpression("^" + kind + ":")); }

  QStringList log;
};

QStringList Titles(const TFeskNodeList& nodes);

}  // namespace tavlo::test
