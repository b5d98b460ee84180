/*
 * Turns the XML index of an icon library into its parameters and a flat list of items. The groups
 * are read first into a lookup table, because each item refers to its group by name and takes over
 * that group's priority and display name. Structural faults such as a missing section or an
 * undeclared group throw, while unreadable enum values and priorities fall back to defaults.
 */
#include "assets/icons/icon_lib_document.h"

#include <QHash>
#include <pugixml.hpp>

#include "foundation/errors.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

template <typename E>
E ReadIconEnum(const pugi::xml_node& node, const char* name) {
  // The position in the name table is used as the enum value, so the table must follow the order
  // of the enumerators. A missing attribute reads as an empty string in pugixml and takes the same
  // path as an unknown name.
  const qsizetype at = EnumNames<E>().indexOf(QString::fromUtf8(node.attribute(name).value()));
  return at < 0 ? kUnknownIconEnum<E> : static_cast<E>(at);
}

QString NodeText(const pugi::xml_node& node) { return QString::fromUtf8(node.text().get()); }

// pugixml returns a null node for a missing child, and iterating over it would look like an empty
// section; throwing here tells the two apart.
pugi::xml_node RequiredChild(const pugi::xml_node& parent, const char* name) {
  pugi::xml_node child = parent.child(name);
  if (!child) throw EOlvarError(QStringLiteral("Icon index lacks \"%1\".").arg(QString::fromUtf8(name)));
  return child;
}

// What an item inherits from its group, with the name already resolved to display text.
struct TIconGroupItem {
  int Priority = 0;
  QString GroupName;
};

}  // namespace

QString TIconLibDocument::GetGroupName(const QString& langKey) {
  if (langKey.isEmpty()) throw EOlvarError(QStringLiteral("UnKnown Error."));
  // The key is completed to a message name: "Arrow" is looked up as "msgArrow". A key without such
  // a message throws, which stops the whole load.
  const std::optional<TFeskMessageID> id = MessageIDFromName(QStringLiteral("msg") + langKey);
  if (!id) throw EOlvarError(QStringLiteral("Icon group %1 name is null.").arg(langKey));
  return Msg(*id);
}

// Everything is collected in locals and moved into the members at the end, so an exception on the
// way leaves the previously loaded library intact.
void TIconLibDocument::LoadFromStream(const QByteArray& stream) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(stream.constData(), static_cast<size_t>(stream.size()));
  if (!parsed) throw EOlvarError(QStringLiteral("Icon index is not XML: ") + QString::fromUtf8(parsed.description()));
  const pugi::xml_node root = doc.document_element();

  TIconLibParams params;
  const pugi::xml_node paramsNode = RequiredChild(root, "params");
  params.OwnerType = ReadIconEnum<TIconOwnerType>(paramsNode, "OwnerType");
  params.SortType = ReadIconEnum<TIconSortType>(paramsNode, "SortType");
  params.LibName = QString::fromUtf8(paramsNode.attribute("Name").value());

  QHash<QString, TIconGroupItem> groups;
  for (const pugi::xml_node& group : RequiredChild(root, "groups").children("group")) {
    const QString groupID = QString::fromUtf8(group.attribute("name").value());
    if (groups.contains(groupID)) throw EOlvarError(QStringLiteral("Icon group %1 declared twice.").arg(groupID));
    bool ok = false;
    const int priority = QString::fromUtf8(group.attribute("priority").value()).toInt(&ok);
    // A missing or non-numeric priority becomes 0; the group is still accepted.
    groups.insert(groupID, {ok ? priority : 0, GetGroupName(QString::fromUtf8(group.attribute("langKey").value()))});
  }

  std::vector<TIconLibItem> items;
  for (const pugi::xml_node& node : RequiredChild(root, "items").children("item")) {
    TIconLibItem item;
    item.ID = QString::fromUtf8(node.attribute("id").value()).trimmed();
    const QString groupText = NodeText(node.child("group"));
    // The group text is compared untrimmed, unlike the identifier and search texts, so surrounding
    // blanks in it make the lookup fail and the load throw.
    const auto group = groups.constFind(groupText);
    if (group == groups.constEnd()) throw EOlvarError(groupText + QStringLiteral(" missing."));
    item.Priority = group->Priority;
    item.GroupName = group->GroupName;
    const pugi::xml_node keys = node.child("searchKey");
    if (!keys) throw EOlvarError(QStringLiteral("Icon item %1 lacks \"searchKey\".").arg(item.ID));
    // Just the "searchKey" element is mandatory; a language missing inside it gives an empty text,
    // because pugixml reads a null node as empty.
    item.SearchZn = NodeText(keys.child("zhCN")).trimmed();
    item.SearchEn = NodeText(keys.child("enUS")).trimmed();
    item.SearchSpell = NodeText(keys.child("zhSpell")).trimmed();
    items.push_back(std::move(item));
  }
  FLibParams = std::move(params);
  FLibItemList = std::move(items);
}

}  // namespace tavlo
