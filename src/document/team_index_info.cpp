/*
 * Opens a project ZIP held in a byte array, gives the root of its index a fresh ID, drops the
 * enterprise children and packs it again.
 */
#include "document/team_index_info.h"

#include <pugixml.hpp>

#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/upgrade_xml.h"
#include "foundation/sys_utils.h"

namespace tavlo {

bool ClearStreamIndexTeamInfo(QByteArray& AStream) {
  try {
    // The work is done on a copy, and AStream is assigned only after AfterSave has returned, so a
    // failure at any earlier step leaves the caller's bytes unchanged.
    QByteArray result = AStream;
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(result, TDocumentOpenMode::omReadWrite);
    // Leaving early drops the open archive unwritten.
    const QString& entry = TFeskDocument::kIndexEntry;
    if (!zip.IsExist(entry)) return false;
    QByteArray index;
    zip.LoadResource(entry, index);
    pugi::xml_document doc;
    TFeskDocument::ParseIndex(doc, index);
    pugi::xml_node root = doc.document_element();
    upgrade::SetAttr(root, "ID", GetGUID());
    upgrade::RemoveChildren(root, "enterprise");
    zip.AddResource(entry, WritePageXml(doc));
    zip.AfterSave();
    AStream = result;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tavlo
