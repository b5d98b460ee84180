#include "document/team_index_info.h"

#include <pugixml.hpp>
#include <sstream>

#include "document/project_default_strategy.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {
const QString kIndexEntry = QStringLiteral("Main.tvlk");
}

bool ClearStreamIndexTeamInfo(QByteArray& AStream) {
  try {
    QByteArray result = AStream;
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(result, TDocumentOpenMode::omReadWrite);
    // Leaving early drops the open archive unwritten.
    if (!zip.IsExist(kIndexEntry)) return false;
    QByteArray index;
    zip.LoadResource(kIndexEntry, index);
    pugi::xml_document doc;
    if (!doc.load_buffer(index.constData(), size_t(index.size()), pugi::parse_default, pugi::encoding_utf8) ||
        !doc.document_element())
      return false;
    pugi::xml_node root = doc.document_element();
    const QByteArray id = GetGUID().toUtf8();
    pugi::xml_attribute attr = root.attribute("ID");
    if (!attr) attr = root.append_attribute("ID");
    attr.set_value(id.constData());
    while (pugi::xml_node team = root.child("enterprise")) root.remove_child(team);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration | pugi::format_write_bom,
             pugi::encoding_utf8);
    zip.AddResource(kIndexEntry, QByteArray::fromStdString(out.str()));
    zip.AfterSave();
    AStream = result;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tavlo
