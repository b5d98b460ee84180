// Team synchronisation on the container: the local index keeps deleted nodes
// in "deletes" and a local trash, the server's form has them inline; these
// operations convert between the two and merge what was downloaded.

#include <pugixml.hpp>

#include "core/document_interfaces.h"
#include "document/fesk_document.h"
#include "document/index_converters.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/project_manager_factory.h"
#include "document/upgrade_xml.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

// Moves the children of AFrom to the end of ATo, the last one first.
void MoveChildrenReversed(pugi::xml_node AFrom, pugi::xml_node ATo) {
  if (!AFrom) return;
  // Children a, b, c moved into a parent already holding x give x, c, b, a.
  for (pugi::xml_node child = AFrom.last_child(); child;) {
    // Read before the move: afterwards the child hangs under ATo, and its previous sibling would
    // be a node there.
    pugi::xml_node previous = child.previous_sibling();
    ATo.append_move(child);
    child = previous;
  }
}

}  // namespace

// Works on a parsed copy and assigns AIndexStream in the last step, so an error on the way leaves
// the bytes untouched. The error is swallowed, and the caller cannot tell it from an index with
// nothing to put back.
void TFeskDocument::PutDeletedNodesBack(QByteArray& AIndexStream) {
  try {
    pugi::xml_document index;
    ParseIndex(index, AIndexStream);
    pugi::xml_node root = index.document_element();
    pugi::xml_node pages = root.child("pages");
    pugi::xml_node deletes = root.child("deletes");
    // Without "pages" or "deletes", or when "deletes" holds neither list, the bytes are not even
    // rewritten.
    if (!pages || !deletes || (!deletes.child("pages") && !deletes.child("masters"))) return;
    pugi::xml_node masters = root.child("masters");
    // Deleted masters need a parent to return to, so a missing "masters" list is created, whereas
    // a missing "pages" list has already ended the call.
    if (!masters) masters = root.append_child("masters");
    MoveChildrenReversed(deletes.child("pages"), pages);
    MoveChildrenReversed(deletes.child("masters"), masters);
    AIndexStream = WritePageXml(index);
  } catch (...) {
    // The index stays as it was.
  }
}

// Returns the bytes of the index entry, not a path. The deleted nodes are put back in a loaded
// copy only; the entry in the container is not replaced here. The result is empty when the entry
// is missing or something raises.
std::optional<QByteArray> TFeskDocument::EnterpriseGetMainIndexFilePath(QByteArray& AStream) {
  std::optional<QByteArray> result;
  try {
    InContainer(AStream, TDocumentOpenMode::omReadWrite, TDocumentStatus::dsSaving, [&] {
      if (!FDocumentStrategy->IsExist(kIndexEntry)) return;
      QByteArray bytes;
      FDocumentStrategy->LoadResource(kIndexEntry, bytes);
      PutDeletedNodesBack(bytes);
      result = bytes;
    });
  } catch (...) {
    // The action may already have set the result when InContainer raises on its way out, so it is
    // dropped again.
    result.reset();
  }
  return result;
}

// The opposite direction to PutDeletedNodesBack, and strict where that one is lenient: an index
// that cannot be parsed raises, so it never reaches the container through the merge.
void TFeskDocument::ExtractDeleteData(QByteArray& AIndexStream) {
  try {
    // Also bounds the nesting the recursive step below walks.
    pugi::xml_document index;
    ParseIndex(index, AIndexStream);
    TIndexDataUpdateManager::ExtractDeleteNodesByPagesNode(index);
    AIndexStream = WritePageXml(index);
  } catch (...) {
    throw EOlvarError(QStringLiteral("TFeskDocument.ExtractDeleteData Error."));
  }
}

// Needs an open container whose index entry is still the local one, because the trash is taken
// from there. On return AIndexStream holds the merged index, the same bytes that were stored.
void TFeskDocument::MergeLocalTrash(QByteArray& AIndexStream) {
  if (!FDocumentStrategy->IsExist(kIndexEntry))
    throw EOlvarError(QStringLiteral("TFeskDocument.MergeLocalTrash main.tvlk missing."));
  DoMergeIndex(AIndexStream);
  // Must follow DoMergeIndex, which reads the local trash from the very entry this write replaces.
  FDocumentStrategy->AddResource(kIndexEntry, AIndexStream);
}

void TFeskDocument::DoMergeIndex(QByteArray& AIndexStream) {
  try {
    QByteArray localBytes;
    FDocumentStrategy->LoadResource(kIndexEntry, localBytes);
    pugi::xml_document local;
    ParseIndex(local, localBytes);
    const pugi::xml_node trash = local.document_element().child("trash");
    // With no local trash the downloaded index is kept byte for byte, including a "trash" of its
    // own.
    if (!trash) return;
    pugi::xml_document index;
    ParseIndex(index, AIndexStream);
    pugi::xml_node root = index.document_element();
    // Readers take the first "trash": a downloaded one would hide ours.
    upgrade::RemoveChildren(root, "trash");
    // A copy, since the node belongs to another document and pugixml moves nodes only within one.
    root.append_copy(trash);
    AIndexStream = WritePageXml(index);
  } catch (...) {
    throw EOlvarError(QStringLiteral("TFeskDocument.MergeLocalTrash DoMergeIndex Error."));
  }
}

void TFeskDocument::EnterpriseUpdateIndexData(QByteArray& AStream, QByteArray& AIndexStream) {
  InContainer(AStream, TDocumentOpenMode::omReadWrite, TDocumentStatus::dsSaving, [&] {
    // Extraction comes first because MergeLocalTrash stores the index as it then stands.
    ExtractDeleteData(AIndexStream);
    MergeLocalTrash(AIndexStream);
  });
}

void TFeskDocument::EnterpriseUpdatePagesData(QByteArray& AStream, QByteArray& AUpdateStream, bool AIsIndexFile,
                                              const QStringList& ARemovePages) {
  // AIsIndexFile tells what AUpdateStream is: the bare index XML, or a container whose entries are
  // merged one by one. Pages are removed after the merge in both cases, so a listed page that also
  // came with the update goes too.
  InContainer(AStream, TDocumentOpenMode::omReadWrite, TDocumentStatus::dsSaving, [&] {
    if (AIsIndexFile) {
      ExtractDeleteData(AUpdateStream);
      MergeLocalTrash(AUpdateStream);
    } else {
      MergeUpdateData(AUpdateStream);
    }
    RemovePagesData(ARemovePages);
  });
}

void TFeskDocument::EnterpriseUpdatePagesData(QByteArray& AStream, const TEntryFeed& AFeed,
                                              const QStringList& ARemovePages) {
  InContainer(AStream, TDocumentOpenMode::omReadWrite, TDocumentStatus::dsSaving, [&] {
    AFeed(*FDocumentStrategy, [&](const QString& AName, const QByteArray& ABytes) {
      // The feed's bytes are const, while MergeUpdateEntry rewrites an index in place.
      QByteArray bytes = ABytes;
      MergeUpdateEntry(AName, bytes);
    });
    RemovePagesData(ARemovePages);
  });
}

void TFeskDocument::MergeUpdateData(QByteArray& AUpdateStream) {
  std::unique_ptr<IDocumentStrategy> source = GetProjectManagerFactory().CreateDocumentStrategy();
  source->BeforeSave(AUpdateStream, TDocumentOpenMode::omRead);
  try {
    for (const QString& name : source->GetFileNames()) {
      QByteArray bytes;
      source->LoadResource(name, bytes);
      MergeUpdateEntry(name, bytes);
    }
  } catch (...) {
    // AfterSave pairs with BeforeSave on the failing path as well; the error then travels on to
    // the caller.
    source->AfterSave();
    throw;
  }
  source->AfterSave();
}

void TFeskDocument::MergeUpdateEntry(const QString& AName, QByteArray& ABytes) {
  // The comparison ignores case, so an index entry spelled differently is still merged and not
  // stored over the local trash as an ordinary resource.
  if (AName.compare(kIndexEntry, Qt::CaseInsensitive) == 0) {
    ExtractDeleteData(ABytes);
    MergeLocalTrash(ABytes);
  } else {
    AddPackedResource(*FDocumentStrategy, AName, ABytes);
  }
}

void TFeskDocument::RemovePagesData(const QStringList& ARemovePages) {
  // An identifier the trash module still finds is skipped, so a page lying in the local trash
  // keeps its entries.
  for (const QString& id : ARemovePages)
    if (FTrashModule->FindNodeByID(id) == nullptr) RemovePageEntries(id, false);
}

void TFeskDocument::ExtractPagesData(QByteArray& AStream, const QStringList& APageArray,
                                     const QStringList& AMasterArray) {
  // Identifiers that match nothing are skipped silently; pages are listed before masters.
  QList<TFeskAbstractNode*> list;
  for (const QString& id : APageArray)
    if (TFeskPage* page = FindAllPageByID(id)) list.append(page);
  for (const QString& id : AMasterArray)
    if (TFeskMasterPage* master = FindMasterByID(id)) list.append(master);
  // The flag has to be lowered on both ways out, or later writes would still count as extraction.
  FIsExtracting = true;
  try {
    InternalWrite(AStream, list, false, false);
  } catch (...) {
    FIsExtracting = false;
    throw;
  }
  FIsExtracting = false;
}

}  // namespace tavlo
