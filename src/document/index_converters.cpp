/*
 * Upgrades a loaded project index in place, one step for each old version range, editing the
 * pugixml tree and at times reading or writing container entries through the strategy. The steps
 * build on each other and need ascending order: the 1.3 step puts platform into projectParam and
 * the 1.7 step fills pageSize, and the 1.8 step derives mobileType from both. The 2.2 step renames
 * the modules tree to pages, so steps that look for modules must come before it and the 2.9
 * extraction of deleted nodes after it.
 */
#include "document/index_converters.h"

#include <QByteArray>
#include <cstring>

#include "core/document_interfaces.h"
#include "core/editor_types.h"
#include "core/enum_names.h"
#include "document/format_upgrade.h"
#include "document/format_version.h"
#include "document/page_document.h"
#include "document/project_images.h"
#include "document/upgrade_xml.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"

namespace tavlo {

using namespace upgrade;

namespace {

pugi::xml_node Root(pugi::xml_document& index) { return index.document_element(); }

// Gives a null handle when either level is absent. pugixml lets that be read as empty, but nothing
// can be set on it, so steps that write test it first or get the element through Child.
pugi::xml_node ProjectParam(pugi::xml_document& index) {
  return Root(index).child("params").child("projectParam");
}

bool HasElementChildren(const pugi::xml_node& node) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}

void LoadEntry(IDocumentStrategy* strategy, const QString& name, pugi::xml_document& doc) {
  QByteArray bytes;
  strategy->LoadResource(name, bytes);
  const pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
  if (!r)
    throw EOlvarError(QStringLiteral("%1: malformed XML (%2).").arg(name, QString::fromUtf8(r.description())));
}

QStringList EntriesWith(IDocumentStrategy* strategy, const QString& prefix) {
  QStringList out;
  for (const QString& n : strategy->GetFileNames())
    if (n.startsWith(prefix) && n.endsWith(QLatin1String(".tvlb"))) out << n;
  return out;
}

// "(w,h)"; raises when the parts are not integers.
QSize ReadPageSize(pugi::xml_document& index) {
  return StrToSize(Attr(ProjectParam(index), "pageSize", QStringLiteral("(0,0)")).trimmed());
}

// Gives pages without a status psWhite and keeps a status already stored. Only modules and pages
// are entered; the modules themselves get theirs from ConvertModulesPageStatus in the 2.1 step.
void DoCompatiblePageStatus(pugi::xml_node node) {
  for (pugi::xml_node c : ElementChildren(node)) {
    const QString name = QString::fromUtf8(c.name());
    if (name == QLatin1String("module")) {
      DoCompatiblePageStatus(c);
    } else if (name == QLatin1String("page")) {
      if (!c.attribute("status")) SetAttr(c, "status", EnumToName(TFeskPageStatus::psWhite));
      DoCompatiblePageStatus(c);
    }
  }
}

void ConvertModulesPageStatus(pugi::xml_node node) {
  for (pugi::xml_node c : ElementChildren(node)) {
    if (std::strcmp(c.name(), "module") == 0) SetAttr(c, "status", EnumToName(TFeskPageStatus::psWhite));
    if (HasElementChildren(c)) ConvertModulesPageStatus(c);
  }
}

void ConvertModulesPageData(pugi::xml_node node) {
  if (std::strcmp(node.name(), "modules") == 0) node.set_name("pages");
  for (pugi::xml_node c : ElementChildren(node)) {
    if (HasElementChildren(c)) ConvertModulesPageData(c);
    if (std::strcmp(c.name(), "module") == 0) {
      // Renaming ends the difference between folder and page, so isfolder takes it over. The else
      // matters: c is now called page, and a second separate test would set the flag back to
      // False.
      c.set_name("page");
      SetAttr(c, "isfolder", QStringLiteral("True"));
    } else if (std::strcmp(c.name(), "page") == 0) {
      SetAttr(c, "isfolder", QStringLiteral("False"));
    }
  }
}

bool IsSynced(const pugi::xml_node& node) { return ToInt(Attr(node, "syncversion"), 0) != 0; }

// Empties element: descendants called name with a nonzero syncversion go to target marked deleted,
// and the rest is destroyed. Children are handled before their parent, so a moved node arrives
// without child elements and target becomes a flat list.
void MoveNodeToDeletes(pugi::xml_node element, pugi::xml_node target, const char* name) {
  for (pugi::xml_node c = element.last_child(); c;) {
    // Taken before the move, because afterwards the siblings of c are those in target.
    pugi::xml_node prev = c.previous_sibling();
    if (c.type() == pugi::node_element) {
      if (HasElementChildren(c)) MoveNodeToDeletes(c, target, name);
      if (std::strcmp(c.name(), name) == 0 && IsSynced(c)) {
        SetAttr(c, "isdeleted", QStringLiteral("True"));
        target.append_move(c);
      }
    }
    c = prev;
  }
  while (element.first_child()) element.remove_child(element.first_child());
}

// Searches for nodes marked isdeleted and takes their whole subtree along, even children without
// the mark. Take a deleted folder F with syncversion 4 holding pages P with 3 and Q with 0: Q is
// destroyed, P and then F are appended to target. Had F been unsynced, P would still move and F
// would be removed.
void DoExtractDeleteNode(pugi::xml_node element, pugi::xml_node target, const char* name) {
  for (pugi::xml_node c = element.last_child(); c;) {
    pugi::xml_node prev = c.previous_sibling();
    if (c.type() == pugi::node_element) {
      if (HasElementChildren(c)) DoExtractDeleteNode(c, target, name);
      if (std::strcmp(c.name(), name) == 0 && ToBool(Attr(c, "isdeleted"), false)) {
        MoveNodeToDeletes(c, target, name);
        if (IsSynced(c)) {
          SetAttr(c, "isdeleted", QStringLiteral("True"));
          target.append_move(c);
        } else {
          element.remove_child(c);
        }
      }
    }
    c = prev;
  }
}

}  // namespace

void TIndexDataUpdateManager::ConvertIndex_1_3_AndBelow(pugi::xml_node root) {
  if (pugi::xml_node images = root.child("_images_")) {
    images.set_name("images");
    const QString prefix = kImageFolderName;
    for (pugi::xml_node img : ElementChildren(images)) {
      const QString key = Attr(img, "key");
      // The extra 1 skips the separator after the folder name: with a six-letter folder, the key
      // starts at index 7.
      if (img.attribute("key") && key.startsWith(prefix)) SetAttr(img, "key", key.mid(prefix.size() + 1));
    }
  }
  // Read before the loop below removes the attributes. Without a platform the step ends there, so
  // a scale on its own is dropped.
  const QString platform = Attr(root, "platform");
  const QString scale = Attr(root, "mobileScreenScale");
  for (const char* n : {"platform", "mobileScreenScale", "addTime"}) root.remove_attribute(n);
  if (platform.isEmpty()) return;
  pugi::xml_node params = Child(root, "params");
  Child(params, "pageParam");
  pugi::xml_node project = Child(params, "projectParam");
  SetAttr(project, "platform", platform);
  if (!scale.isEmpty()) SetAttr(project, "mobileScreenScale", scale);
}

void TIndexDataUpdateManager::ConvertIndex_1_5_AndBelow(Doc& index, IDocumentStrategy* strategy,
                                                         TDocumentOpenMode mode) {
  pugi::xml_node images = Child(Root(index), "images");
  // The keys are copied out first, since clearing images removes the elements they come from. Only
  // key survives the rebuild.
  QStringList keys;
  for (pugi::xml_node c : ElementChildren(images)) keys << Attr(c, "key");
  ClearXMLNode(images);
  for (const QString& k : keys) SetAttr(images.append_child("image"), "key", k);
  const QString linkSource = QStringLiteral("Config/ComLinkSource.xml");
  // Only an open for writing may change the container, so other modes leave the entry where it is.
  if (mode == TDocumentOpenMode::omReadWrite && strategy && strategy->IsExist(linkSource))
    strategy->RemoveResource(linkSource);
}

void TIndexDataUpdateManager::ConvertIndex_1_6_AndBelow(Doc& index, IDocumentStrategy* strategy,
                                                         const QString& pageVersion) {
  // Both ends are included, and parts compare as numbers: 3.4 is handled, 3.10 is not, since 10 is
  // above 4.
  if (!strategy || CompareFormatVersion(pageVersion, QStringLiteral("3.1")) < 0 ||
      CompareFormatVersion(pageVersion, QStringLiteral("3.4")) > 0)
    return;
  for (const QString& name : EntriesWith(strategy, QStringLiteral("Master"))) {
    pugi::xml_document master;
    LoadEntry(strategy, name, master);
    const QString id = Attr(master.document_element(), "ID");
    pugi::xml_node refs = master.document_element().child("refPages");
    if (!refs) continue;
    pugi::xml_node target;
    for (pugi::xml_node m : Children(Root(index).child("masters"), "master"))
      if (Attr(m, "ID") == id) {
        target = m;
        break;
      }
    if (!target) continue;
    pugi::xml_node into = Child(target, "refPages");
    // append_copy, because r belongs to another document and pugixml moves nodes only within one.
    for (pugi::xml_node r : ElementChildren(refs)) into.append_copy(r);
  }
}

void TIndexDataUpdateManager::ConvertIndex_1_7_AndBelow(Doc& index, IDocumentStrategy* strategy) {
  QSize size = ReadPageSize(index);
  if (size == QSize(0, 0) && strategy) {
    for (const QString& name : EntriesWith(strategy, QStringLiteral("TVLB"))) {
      pugi::xml_document page;
      LoadEntry(strategy, name, page);
      const QSize s(int(ToInt(Attr(page.document_element(), "defaultW"), 0)),
                    int(ToInt(Attr(page.document_element(), "defaultH"), 0)));
      // The first page with a size other than (0,0) decides for the project. When no page has one,
      // pageSize stays as it was and the index reader falls back to the platform's default.
      if (s != QSize(0, 0)) {
        size = s;
        break;
      }
    }
  }
  if (size != QSize(0, 0))
    SetAttr(Child(Child(Root(index), "params"), "projectParam"), "pageSize",
            QStringLiteral("(%1,%2)").arg(size.width()).arg(size.height()));
}

void TIndexDataUpdateManager::ConvertIndex_1_8_AndBelow(Doc& index) {
  const QSize size = ReadPageSize(index);
  const TFeskPlatform platform =
      TryNameToEnum<TFeskPlatform>(Attr(ProjectParam(index), "platform")).value_or(TFeskPlatform::MtMobile);
  std::optional<TFeskMobileType> type;
  // Sizes must match exactly: on MtMobile (375,667) gives mmtIOS and (360,640) mmtAndroid; on
  // MtPad (768,1024) gives mmtPad but (1024,768) mmtTablet. Other platforms leave type empty and
  // get no mobileType.
  if (platform == TFeskPlatform::MtMobile) {
    const bool ios = size == QSize(320, 568) || size == QSize(375, 667) || size == QSize(414, 736);
    type = ios ? TFeskMobileType::mmtIOS : TFeskMobileType::mmtAndroid;
  } else if (platform == TFeskPlatform::MtPad) {
    type = size == QSize(768, 1024) ? TFeskMobileType::mmtPad : TFeskMobileType::mmtTablet;
  }
  if (type) SetAttr(Child(Child(Root(index), "params"), "projectParam"), "mobileType", EnumToName(*type));
  if (pugi::xml_node modules = Root(index).child("modules")) DoCompatiblePageStatus(modules);
}

void TIndexDataUpdateManager::ConvertIndex_2_0_AndBelow(Doc& index) {
  pugi::xml_node params = Root(index).child("params");
  if (pugi::xml_node p = params.child("pageParam")) SetAttr(p, "minAllowVersion", QStringLiteral("4.1"));
  if (pugi::xml_node p = params.child("projectParam")) SetAttr(p, "minAllowVersion", QStringLiteral("2.1"));
}

void TIndexDataUpdateManager::ConvertIndex_2_1_AndBelow(Doc& index, IDocumentStrategy* strategy,
                                                         const QString& withoutExtensionFilename) {
  pugi::xml_node root = Root(index);
  if (pugi::xml_node modules = root.child("modules")) ConvertModulesPageStatus(modules);
  for (pugi::xml_node m : ElementChildren(root.child("masters")))
    SetAttr(m, "status", EnumToName(TFeskPageStatus::psWhite));
  pugi::xml_node others = root.child("others");
  if (pugi::xml_node favourites = others.child("favoriteColors")) {
    pugi::xml_document colors;
    pugi::xml_node c = colors.append_child("colors");
    SetAttr(c, "version", QStringLiteral("1.0"));
    for (pugi::xml_node f : ElementChildren(favourites)) c.append_copy(f);
    if (strategy) strategy->AddResource(QStringLiteral("Config/Colors.xml"), WritePageXml(colors));
    root.remove_child(others);
  }
  // Keeps the file name only when it differs from the project name; the index reader and writer
  // then carry filename_2_2_8 along.
  if (Attr(root, "name") != withoutExtensionFilename)
    SetAttr(Child(Child(root, "params"), "projectParam"), "filename_2_2_8", withoutExtensionFilename);
}

void TIndexDataUpdateManager::ConvertIndex_2_2_AndBelow(Doc& index) {
  if (pugi::xml_node modules = Root(index).child("modules")) ConvertModulesPageData(modules);
}

void TIndexDataUpdateManager::ConvertIndex_2_3_AndBelow(Doc& index) {
  pugi::xml_node project = ProjectParam(index);
  if (!project) return;
  // The enterprise element is the sole sign of a team project here, and TFeskEnterpriseInfoWrapper
  // creates it when absent, so this must run before that wrapper touches the tree.
  const bool team = bool(Root(index).child("enterprise"));
  SetAttr(project, "projectType",
          EnumToName(team ? TFeskProjectType::ptTeamProject : TFeskProjectType::ptPersonalProject));
}

QStringList TIndexDataUpdateManager::ConvertIndex_2_5_AndBelow(IDocumentStrategy* strategy) {
  QStringList pictures;
  UpgradePagesData(strategy, {}, &pictures);
  return pictures;
}

void TIndexDataUpdateManager::ConvertIndex_2_8_AndBelow(Doc&) {}

void TIndexDataUpdateManager::ConvertIndex_2_9_AndBelow(Doc& index) {
  pugi::xml_node root = Root(index);
  pugi::xml_node deletes = Child(root, "deletes");
  // Listed before the new pages element is added, so that it is not moved into itself. The reverse
  // loop turns a, b, c into c, b, a, the same last-to-first order the extraction appends in.
  const std::vector<pugi::xml_node> old = ElementChildren(deletes);
  pugi::xml_node deletedPages = deletes.append_child("pages");
  for (auto it = old.rbegin(); it != old.rend(); ++it) deletedPages.append_move(*it);
  ExtractDeleteNodesByPagesNode(index);
}

void TIndexDataUpdateManager::ExtractDeleteNodesByPagesNode(Doc& index) {
  pugi::xml_node root = Root(index);
  pugi::xml_node pages = root.child("pages");
  if (!pages) return;
  pugi::xml_node deletes = Child(root, "deletes");
  DoExtractDeleteNode(pages, Child(deletes, "pages"), "page");
  if (pugi::xml_node masters = root.child("masters"))
    DoExtractDeleteNode(masters, Child(deletes, "masters"), "master");
}

}  // namespace tavlo
