/*
 * Builds and tears down the in-memory project document and supplies the storage side that page
 * loading and unloading rely on. CleanPageData writes a page into the store and then unloads it;
 * LoadResource hands the bytes back when the page is read again.
 */
#include "memory_document.h"

#include "document/page_document.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"

namespace tavlo::test {

void MemoryDataStore::LoadResource(const QString& path, QByteArray& stream) {
  // QHash::value would return empty bytes for an unknown path, so the check turns a missing entry
  // into an error.
  if (!entries.contains(path)) RaiseErrorText(QStringLiteral("ID not exist."));
  stream = entries.value(path);
}

MemoryDocument::MemoryDocument()
    : main_(std::make_unique<TFeskMainModule>(this)),
      master_(std::make_unique<TFeskMainMasterModule>(this)),
      trash_(std::make_unique<TFeskMainTrashModule>(this)),
      deleted_(std::make_unique<TFeskDeletedNodesModule>()) {
  // The default titles of new nodes, as the English table has them.
  TFeskMessageStrs strs = MessageStrs();
  strs[TFeskMessageID::msgPage] = QStringLiteral("Page");
  strs[TFeskMessageID::msgMaster] = QStringLiteral("Master");
  strs[TFeskMessageID::msgModule] = QStringLiteral("Folder");
  InstallMessageStrs(strs);
  main_->SetTitle(QStringLiteral("Main"));
  master_->SetTitle(QStringLiteral("Masters"));
  trash_->SetTitle(QStringLiteral("Trash"));
}

MemoryDocument::~MemoryDocument() {
  // Nodes talk to the document while they go; free them before its parts.
  main_.reset();
  master_.reset();
  trash_.reset();
}

void MemoryDocument::CleanPageData(TFeskAbstractPage* APage) {
  QByteArray bytes;
  APage->SaveToStream(bytes);
  store.AddResource(APage->GetPath(), bytes);
  // Must come after AddResource: RecyclePage raises an error when the store has no entry for the
  // page's path.
  APage->RecyclePage();
}

QStringList Titles(const TFeskNodeList& nodes) {
  QStringList titles;
  for (const TFeskAbstractNode* n : nodes) titles.append(n->Title());
  return titles;
}

}  // namespace tavlo::test
