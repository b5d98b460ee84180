/*
 * Turns the permissions XML into two lists of role entries, one from the team section and one from
 * the project section. The text comes from the built-in resource or from the caller, and each
 * constructor passes it through Read once. ReadSection walks the roles there and has ReadRules
 * fill in the rules of each. Everything is copied out, so nothing refers to the parsed document
 * afterwards. A missing section or attribute is no error: it gives an empty list or a fallback
 * value.
 */
#include "team/permission_document.h"

#include <QFile>
#include <QtCore/qglobal.h>
#include <pugixml.hpp>

#include "foundation/errors.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void InitPermissionResources() { Q_INIT_RESOURCE(permission_resources); }

namespace tavlo {

namespace permission_reading {

QString Attribute(const pugi::xml_node& ANode, const char* AName) {
  return QString::fromUtf8(ANode.attribute(AName).value());
}

// A missing or unreadable state becomes 0, which refuses: " 1 " gives 1, "yes" gives 0, and "2"
// stays 2 and refuses as well.
qint32 State(const pugi::xml_node& ANode) {
  bool ok = false;
  const qint32 state = Attribute(ANode, "state").trimmed().toInt(&ok, 10);
  return ok ? state : 0;
}

void ReadRules(const pugi::xml_node& ARole, TAbstractOperationData& AData) {
  for (const pugi::xml_node item : ARole.child("single").children()) {
    if (item.type() != pugi::node_element) continue;
    AData.FSingleList.push_back({State(item), StrToEnum<TOperationName>(Attribute(item, "operation"))});
  }
  for (const pugi::xml_node item : ARole.child("toOther").children()) {
    if (item.type() != pugi::node_element) continue;
    // Team checks compare only the target team role and project checks only the target project
    // role, so the fallback for the other attribute changes no answer.
    AData.FToOtherList.push_back({StrToEnum<TEnterpriseRole>(Attribute(item, "targetTeamRole")),
                                  StrToEnum<TEnterpriseProjectRole>(Attribute(item, "targetProjectRole")), State(item),
                                  StrToEnum<TOperationName>(Attribute(item, "operation"))});
  }
}

// Every role element of a section; one naming no role grants nothing to anyone
// rather than standing for the type's first role.
template <typename TData, typename TRole>
void ReadSection(const pugi::xml_node& ASection, std::vector<std::unique_ptr<TData>>& AList) {
  for (const pugi::xml_node role : ASection.children()) {
    if (role.type() != pugi::node_element) continue;
    const std::optional<TRole> name = TryStrToEnum<TRole>(Attribute(role, "name"));
    if (!name) continue;
    auto data = std::make_unique<TData>();
    data->FRole = *name;
    ReadRules(role, *data);
    AList.push_back(std::move(data));
  }
}

}  // namespace permission_reading

TPermissionDocument::TPermissionDocument() { Read(DefaultDocument()); }

TPermissionDocument::TPermissionDocument(const QByteArray& AXml) { Read(AXml); }

QByteArray TPermissionDocument::DefaultDocument() {
  // The static runs the initialiser once, at the first call; the comma gives it a value to store.
  static const bool initialised = (InitPermissionResources(), true);
  Q_UNUSED(initialised);
  QFile resource(QStringLiteral(":/enterprise_permission_default"));
  if (!resource.open(QIODevice::ReadOnly))
    throw EOlvarError(QStringLiteral("The resource \"enterprise_permission_default\" is missing."));
  return resource.readAll();
}

void TPermissionDocument::Read(const QByteArray& AXml) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(AXml.constData(), static_cast<size_t>(AXml.size()));
  if (!parsed)
    throw EOlvarError(QStringLiteral("The permissions document is no well-formed XML: %1")
                          .arg(QString::fromUtf8(parsed.description())));
  const pugi::xml_node root = document.document_element();
  permission_reading::ReadSection<TTeamOperationData, TEnterpriseRole>(root.child("team"), FTeamList);
  permission_reading::ReadSection<TProjectOperationData, TEnterpriseProjectRole>(root.child("project"), FProjectList);
}

}  // namespace tavlo
