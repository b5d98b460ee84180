/*
 * Carries the project index between its XML and the document's objects, with one wrapper for each
 * section under the root. ReadParams fills the objects and supplies defaults for what is absent;
 * WriteParams clears its section and rebuilds it from the objects, so whatever was not read into
 * them is gone after a save. Pages and trash share one recursive reader and writer, while masters
 * and deleted nodes are flat lists. Team attributes and deleted nodes are handled only when the
 * document says it is a team project, so that must be settled before the trees are read.
 */
#include "document/index_wrappers.h"

#include <QDateTime>
#include <QSet>
#include <QSize>
#include <cstring>
#include <optional>

#include "core/document_image_list.h"
#include "core/document_params.h"
#include "core/stored_values.h"
#include "document/abstract_document.h"
#include "document/container_limits.h"
#include "document/deleted_nodes.h"
#include "document/format_upgrade.h"
#include "document/format_version.h"
#include "document/page_tree.h"
#include "document/project_images.h"
#include "document/upgrade_xml.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/local_clock.h"
#include "foundation/message_strs.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

constexpr int kCodeLength = 10;

using upgrade::Attr;
using upgrade::SetAttr;

bool AttrBool(pugi::xml_node node, const char* name, bool whenUnreadable) {
  // The forms every page's flags are written in, read without making texts.
  const pugi::xml_attribute a = node.attribute(name);
  // An absent attribute counts as unreadable too.
  if (!a) return whenUnreadable;
  if (std::strcmp(a.value(), "True") == 0) return true;
  if (std::strcmp(a.value(), "False") == 0) return false;
  return StoredToBool(QString::fromUtf8(a.value()), whenUnreadable);
}

int AttrInt(pugi::xml_node node, const char* name, int whenUnreadable) {
  return StoredToInt(Attr(node, name), whenUnreadable);
}

// The ID a page, folder or master is known by; a node without one would have
// no entry to keep its data in, so the index is damaged.
QString NodeID(pugi::xml_node node, const char* what) {
  const QString id = TrimBlanks(Attr(node, "ID"));
  if (id.isEmpty())
    RaiseOlvarError(QStringLiteral("The project index holds a %1 without an ID.").arg(QLatin1String(what)));
  return id;
}

// The clock and the random source are asked only for what the index lacks:
// an open reads thousands of these.
QDateTime AttrDate(pugi::xml_node node, const char* name) {
  // An invalid date as the fallback marks that nothing usable was stored, so the current time is
  // taken only then.
  const QDateTime stored = StoredToDateTime(Attr(node, name), QDateTime());
  return stored.isValid() ? stored : QDateTime::currentDateTime();
}

// Tells an absent attribute from an empty one: code="" gives an empty string that AttrCode keeps,
// and only a missing code makes it draw a random one.
std::optional<QString> StoredCode(pugi::xml_node node, const char* name) {
  const pugi::xml_attribute stored = node.attribute(name);
  return stored ? std::optional<QString>(QString::fromUtf8(stored.value())) : std::nullopt;
}

QString AttrCode(pugi::xml_node node, const char* name) {
  std::optional<QString> stored = StoredCode(node, name);
  return stored ? std::move(*stored) : MakeRandomCode(kCodeLength);
}

template <TReflectedEnum E>
E AttrEnum(pugi::xml_node node, const char* name) {
  return StoredToEnum<E>(Attr(node, name));
}

// Sorting makes the written order independent of the list's own, so an unchanged set of pictures
// is saved the same way each time.
QStringList SortedKeys(const TDocumentImageList& list) {
  QStringList keys = list.Keys();
  keys.sort();
  return keys;
}

// The reader and the writer share this test, so orientation, scale and mobile type are stored and
// read for the same platforms.
bool IsMobileKind(TFeskPlatform platform) {
  return platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad;
}

// Stands in for a stored size of (0,0). MtCustom has no default: it leaves the switch and gives
// (0,0), on which ReadParams of the project parameters raises.
QSize DefaultPageSize(TFeskPlatform platform) {
  switch (platform) {
    case TFeskPlatform::MtWeb:
      return {1100, 6000};
    case TFeskPlatform::MtBlank:
      return {6000, 6000};
    case TFeskPlatform::MtDesktop:
      return {800, 600};
    case TFeskPlatform::MtMobile:
    case TFeskPlatform::MtPad:
      return {360, 640};
    case TFeskPlatform::MtCustom:
      break;
  }
  return {0, 0};
}

// The team attributes shared by page and master elements, in written order.
void WriteTeamDates(pugi::xml_node e, const TFeskAbstractNode& node) {
  SetAttr(e, "createdate", DateTimeToStored(node.CreateDate()));
  SetAttr(e, "modifieddate", DateTimeToStored(node.ModifiedDate()));
}

// Kept apart from WriteTeamDates because masters need these attributes without createdate; they
// store their creation date as createDate.
void WriteTeamSync(pugi::xml_node e, const TFeskAbstractNode& node) {
  SetAttr(e, "isdeleted", BoolToStored(node.IsDeleted()));
  SetAttr(e, "ismodified", BoolToStored(node.IsDataModified()));
  SetAttr(e, "syncversion", IntToStored(node.SyncVersion()));
  SetAttr(e, "lasteditor", IntToStored(node.LastEditor()));
}

// ismodified first: marking data modified stamps the modification date.
void ReadTeamAttributes(pugi::xml_node e, TFeskAbstractNode& node) {
  node.SetIsDataModified(AttrBool(e, "ismodified", false));
  node.SetModifiedDate(AttrDate(e, "modifieddate"));
  node.SetCreateDate(AttrDate(e, "createdate"));
  node.SetAuthor(AttrInt(e, "author", 0));
  node.SetIsDeleted(AttrBool(e, "isdeleted", false));
  node.SetSyncVersion(AttrInt(e, "syncversion", 0));
  node.SetLastEditor(AttrInt(e, "lasteditor", 0));
}

// A file may be opened while its version or its minimum allowed version is not
// newer than this program's; otherwise EIngoreInfoError with the high-version
// message.
void CheckVersionGate(const QString& AVersion, const QString& AMinAllowVersion, const QString& ACurrentVersion) {
  // At a current version of 2.9, an index of 3.0 that allows 2.1 opens, because only the first
  // test holds. With 3.0 in both places it raises.
  if (CompareFormatVersion(AVersion, ACurrentVersion) > 0 && CompareFormatVersion(AMinAllowVersion, ACurrentVersion) > 0)
    throw EIngoreInfoError(MessageStrs()[TFeskMessageID::msgProjectOpenErrorByHighVersion]);
}

// Includes node itself, so a caller that wants to leave out a subtree's root passes its children
// one by one.
void CollectSubtreeIDs(const TFeskAbstractNode* node, QStringList& ids) {
  ids.append(node->ID());
  for (const TFeskAbstractNode* child : node->AllNodeItems()) CollectSubtreeIDs(child, ids);
}

}  // namespace

// Base.

TAbstractDocumentIndexReader::TAbstractDocumentIndexReader(TFeskParamBase* AParams, pugi::xml_node AXmlNode)
    : FParams(AParams), FXmlNode(AXmlNode) {
  // The base constructor runs before the derived ones bind *AParams to a reference, so a null
  // pointer meets this check first.
  AssertTrue(AParams != nullptr, QStringLiteral("An index wrapper needs its parameter object"));
  AssertTrue(static_cast<bool>(AXmlNode), QStringLiteral("An index wrapper needs the index root"));
}

TAbstractDocumentIndexReader::TAbstractDocumentIndexReader(pugi::xml_node AXmlNode) : FXmlNode(AXmlNode) {
  AssertTrue(static_cast<bool>(AXmlNode), QStringLiteral("An index wrapper needs the index root"));
}

TAbstractDocumentIndexReader::~TAbstractDocumentIndexReader() = default;

pugi::xml_node TAbstractDocumentIndexReader::RootChild(const char* AName) const {
  // A copy of the handle, because append_child is not const; it refers to the same element. Since
  // a missing child is added, even ReadParams can change the tree.
  pugi::xml_node root = FXmlNode;
  pugi::xml_node child = root.child(AName);
  return child ? child : root.append_child(AName);
}

pugi::xml_node TAbstractDocumentIndexReader::ParamsChild(const char* AName) const {
  pugi::xml_node params = RootChild("params");
  pugi::xml_node child = params.child(AName);
  return child ? child : params.append_child(AName);
}

// Page parameters.

TFeskPageParamWrapper::TFeskPageParamWrapper(TFeskPageParam* AParams, pugi::xml_node AXmlNode)
    : TAbstractDocumentIndexReader(AParams, AXmlNode), FPageParam(*AParams) {}

void TFeskPageParamWrapper::ReadParams() {
  const pugi::xml_node e = ParamsChild("pageParam");
  FPageParam.Version = Attr(e, "version", QStringLiteral("1.0"));
  // An absent minimum reads as this program's own version, so the gate lets the file through
  // whatever its version says.
  FPageParam.MinAllowVersion = Attr(e, "minAllowVersion", QLatin1String(kCurrentPageVersion));
  CheckVersionGate(FPageParam.Version, FPageParam.MinAllowVersion, QLatin1String(kCurrentPageVersion));
}

void TFeskPageParamWrapper::WriteParams() {
  pugi::xml_node e = ParamsChild("pageParam");
  // The versions that were read are not written back: the file is saved in the current format, and
  // a program that applies the same check with an older page version refuses it.
  ClearXMLNode(e);
  SetAttr(e, "version", QLatin1String(kCurrentPageVersion));
  SetAttr(e, "minAllowVersion", QLatin1String(kCurrentPageVersion));
}

// Project parameters.

TFeskProjectParamWrapper::TFeskProjectParamWrapper(TFeskProjectParam* AParams, pugi::xml_node AXmlNode)
    : TAbstractDocumentIndexReader(AParams, AXmlNode), FProjectParam(*AParams) {}

void TFeskProjectParamWrapper::ReadParams() {
  const pugi::xml_node e = ParamsChild("projectParam");
  const QString current = QLatin1String(kCurrentIndexVersion);
  FProjectParam.Version = Attr(e, "version", QStringLiteral("1.0"));
  FProjectParam.MinAllowVersion = Attr(e, "minAllowVersion", current);
  // Checked before the other attributes, so the values of a refused file are not interpreted.
  CheckVersionGate(FProjectParam.Version, FProjectParam.MinAllowVersion, current);

  FProjectParam.ID = TrimBlanks(Attr(XmlNode(), "ID"));
  FProjectParam.Title = TrimBlanks(Attr(XmlNode(), "name"));

  TFeskProjectParams& p = FProjectParam.Params;
  p.FeskPlatform = AttrEnum<TFeskPlatform>(e, "platform");
  // On other platforms these three fields keep what they held before.
  if (IsMobileKind(p.FeskPlatform)) {
    p.ScreenOrientation = AttrEnum<TFeskScreenOrientation>(e, "orientation");
    p.PageRatio = static_cast<float>(StoredToFloat(Attr(e, "mobileScreenScale"), 0));
    p.FMobileType = AttrEnum<TFeskMobileType>(e, "mobileType");
  }
  // Both sides must be 0 to count as unset. MtDesktop with (0,0) becomes 800 by 600, while
  // MtCustom with (0,0) finds no default and stops the open below.
  QSize size = StoredToSize(TrimBlanks(Attr(e, "pageSize", QStringLiteral("(0,0)"))));
  if (size.width() == 0 && size.height() == 0) size = DefaultPageSize(p.FeskPlatform);
  if (size.width() == 0 && size.height() == 0)
    throw EOlvarError(MessageStrs()[TFeskMessageID::msgProjectOpenErrorByConfigInfo]);
  p.FDefaultPageSize = size;
  p.FBackgroundColor = StoredToColor(Attr(e, "backgroundColor"), 0);
  p.FDefaultFontSize = AttrInt(e, "fontSize", 0);
  p.FDefaultFontFamily = Attr(e, "fontFamily");
  FProjectParam.ProjectType = AttrEnum<TFeskProjectType>(e, "projectType");
  p.FIsShowIndexTitle = AttrBool(e, "isShowTitleIndex", false);
  FProjectParam.Filename_2_2_8_version = Attr(e, "filename_2_2_8");
}

void TFeskProjectParamWrapper::WriteParams() {
  const QString current = QLatin1String(kCurrentIndexVersion);
  // Set one by one without clearing, because the root also holds the other sections.
  SetAttr(XmlNode(), "version", current);
  SetAttr(XmlNode(), "name", FProjectParam.Title);
  SetAttr(XmlNode(), "ID", FProjectParam.ID);

  pugi::xml_node e = ParamsChild("projectParam");
  ClearXMLNode(e);
  const TFeskProjectParams& p = FProjectParam.Params;
  SetAttr(e, "version", current);
  SetAttr(e, "minAllowVersion", current);
  SetAttr(e, "platform", EnumToStored(p.FeskPlatform));
  if (IsMobileKind(p.FeskPlatform)) {
    SetAttr(e, "orientation", EnumToStored(p.ScreenOrientation));
    SetAttr(e, "mobileScreenScale", FloatToStored(p.PageRatio));
    SetAttr(e, "mobileType", EnumToStored(p.FMobileType));
  }
  SetAttr(e, "pageSize", SizeToStored(p.FDefaultPageSize));
  SetAttr(e, "backgroundColor", ColorToStored(p.FBackgroundColor));
  SetAttr(e, "fontSize", IntToStored(p.FDefaultFontSize));
  SetAttr(e, "fontFamily", p.FDefaultFontFamily);
  SetAttr(e, "projectType", EnumToStored(FProjectParam.ProjectType));
  SetAttr(e, "isShowTitleIndex", BoolToStored(p.FIsShowIndexTitle));
  // Written only when there is one, so projects that never had the attribute do not gain it.
  if (!FProjectParam.Filename_2_2_8_version.isEmpty())
    SetAttr(e, "filename_2_2_8", FProjectParam.Filename_2_2_8_version);
}

// Images.

TFeskImagesWrapper::TFeskImagesWrapper(TDocumentImageList* AImageList, pugi::xml_node AXmlNode)
    : TAbstractDocumentIndexReader(AXmlNode), FImageList(AImageList) {
  AssertTrue(AImageList != nullptr, QStringLiteral("The images wrapper needs an image list"));
}

void TFeskImagesWrapper::ReadParams() {
  const pugi::xml_node e = RootChild("images");
  for (pugi::xml_node child : e.children()) {
    if (child.type() != pugi::node_element) continue;
    const QString key = Attr(child, "key");
    // Keys become file names in the cache; anything not key-shaped names no picture.
    if (key.isEmpty() || !IsImageKey(key) || FImageList->Contain(key)) continue;
    // Only the key is known here. The entity is handed to the list through Add, and this method
    // does not free it. The Contain test above keeps a repeated key from making a second one.
    auto* entity = new TImageCacheEntity();
    entity->Key = key;
    FImageList->Add(key, entity);
  }
}

void TFeskImagesWrapper::WriteParams() {
  pugi::xml_node e = RootChild("images");
  // Keys that were skipped on reading are not in the list and disappear from the index here.
  ClearXMLNode(e);
  for (const QString& key : SortedKeys(*FImageList)) SetAttr(e.append_child("image"), "key", key);
}

// Enterprise.

TFeskEnterpriseInfoWrapper::TFeskEnterpriseInfoWrapper(TFeskEnterpriseParam* AParams, pugi::xml_node AXmlNode)
    : TAbstractDocumentIndexReader(AParams, AXmlNode), FEnterpriseParam(*AParams) {}

void TFeskEnterpriseInfoWrapper::ReadParams() {
  // RootChild adds the element when it is absent, so after this call its presence no longer tells
  // a team project from a personal one.
  const pugi::xml_node e = RootChild("enterprise");
  FEnterpriseParam.SyncID = Attr(e, "syncid");
  FEnterpriseParam.Author = AttrInt(e, "author", 0);
  FEnterpriseParam.SyncVersion = AttrInt(e, "syncversion", 0);
  FEnterpriseParam.IsModified = AttrBool(e, "ismodified", false);
  FEnterpriseParam.CreateTime = AttrDate(e, "createtime");
  FEnterpriseParam.IsProjectTileModified = AttrBool(e, "istitlemodified", false);
}

void TFeskEnterpriseInfoWrapper::WriteParams() {
  pugi::xml_node e = RootChild("enterprise");
  ClearXMLNode(e);
  SetAttr(e, "syncid", FEnterpriseParam.SyncID);
  SetAttr(e, "author", IntToStored(FEnterpriseParam.Author));
  SetAttr(e, "syncversion", IntToStored(FEnterpriseParam.SyncVersion));
  SetAttr(e, "ismodified", BoolToStored(FEnterpriseParam.IsModified));
  SetAttr(e, "createtime", DateTimeToStored(FEnterpriseParam.CreateTime));
  SetAttr(e, "istitlemodified", BoolToStored(FEnterpriseParam.IsProjectTileModified));
}

// Deleted nodes.

TFeskDeletedDataWrapper::TFeskDeletedDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode)
    : TAbstractDocumentIndexReader(AXmlNode), FDocument(ADocument) {
  AssertTrue(ADocument != nullptr, QStringLiteral("The deleted-nodes wrapper needs a document"));
}

namespace {

void ReadDeletedList(pugi::xml_node section, TFeskDeletedNodeItems& items, bool masters) {
  AssertTrue(items.empty(), QStringLiteral("The deleted-node list must be empty before reading"));
  // Deleted masters are stored as page elements too, as WriteDeletedList does, so masters only
  // decides the type given below.
  for (pugi::xml_node e : section.children("page")) {
    const QString id = TrimBlanks(Attr(e, "ID"));
    // The first entry with an ID wins; later ones are ignored.
    if (TFeskDeletedNodesModule::FindNodeData(id, items) != nullptr) continue;
    auto data = std::make_unique<TFeskDeletedNodeData>();
    data->ID = id;
    data->Title = TrimBlanks(Attr(e, "name"));
    data->IsFloder = AttrBool(e, "isfolder", false);
    data->IsDeleted = AttrBool(e, "isdeleted", false);
    data->IsModified = AttrBool(e, "ismodified", false);
    data->Author = AttrInt(e, "author", 0);
    data->SyncVersion = AttrInt(e, "syncversion", 0);
    data->LastEditor = AttrInt(e, "lasteditor", 0);
    data->CreatedateDate = AttrDate(e, "createdate");
    data->ModifiedDate = AttrDate(e, "modifieddate");
    // The list decides before the flag: an entry among the masters is ndtMasterPageData even if
    // isfolder says True.
    data->NodeDataType = masters          ? TNodeDataType::ndtMasterPageData
                         : data->IsFloder ? TNodeDataType::ndtModuleData
                                          : TNodeDataType::ndtPageData;
    items.push_back(std::move(data));
  }
}

void WriteDeletedList(pugi::xml_node section, const TFeskDeletedNodeItems& items) {
  for (const auto& data : items) {
    pugi::xml_node e = section.append_child("page");
    SetAttr(e, "name", data->Title);
    SetAttr(e, "ID", data->ID);
    SetAttr(e, "isfolder", BoolToStored(data->IsFloder));
    SetAttr(e, "isdeleted", BoolToStored(data->IsDeleted));
    SetAttr(e, "ismodified", BoolToStored(data->IsModified));
    SetAttr(e, "author", IntToStored(data->Author));
    SetAttr(e, "syncversion", IntToStored(data->SyncVersion));
    SetAttr(e, "lasteditor", IntToStored(data->LastEditor));
    SetAttr(e, "createdate", DateTimeToStored(data->CreatedateDate));
    SetAttr(e, "modifieddate", DateTimeToStored(data->ModifiedDate));
  }
}

}  // namespace

void TFeskDeletedDataWrapper::ReadParams() {
  const pugi::xml_node e = RootChild("deletes");
  if (!FDocument->IsTeamProject()) return;
  TFeskDeletedNodesModule* module = FDocument->GetDeletedModule();
  AssertTrue(module != nullptr, QStringLiteral("The document has no deleted-nodes module"));
  // A missing section is a null handle, whose children are an empty range, so the list stays
  // empty.
  ReadDeletedList(e.child("pages"), module->PageItems(), false);
  ReadDeletedList(e.child("masters"), module->MasterItems(), true);
}

void TFeskDeletedDataWrapper::WriteParams() {
  pugi::xml_node e = RootChild("deletes");
  // Cleared before the team test, so a personal project is left with an empty deletes element.
  ClearXMLNode(e);
  if (!FDocument->IsTeamProject()) return;
  TFeskDeletedNodesModule* module = FDocument->GetDeletedModule();
  AssertTrue(module != nullptr, QStringLiteral("The document has no deleted-nodes module"));
  WriteDeletedList(e.append_child("pages"), module->PageItems());
  WriteDeletedList(e.append_child("masters"), module->MasterItems());
}

// Page-tree base.

TFeskDataWrapperBase::TFeskDataWrapperBase(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode)
    : TAbstractDocumentIndexReader(AXmlNode), FDocument(ADocument) {
  AssertTrue(ADocument != nullptr, QStringLiteral("A page-tree wrapper needs a document"));
}

// Passes an empty callback, with which ReadImageKeys returns at once: the tree is read and no
// picture key is reported.
void TFeskDataWrapperBase::ReadParams() { ReadParams(TImageReadCallback()); }

bool TFeskDataWrapperBase::IsTeam() const { return FDocument->IsTeamProject(); }

void TFeskDataWrapperBase::ReadImageKeys(pugi::xml_node AXmlNode, TFeskAbstractPage* APage,
                                         const TImageReadCallback& AImageProc) {
  if (!AImageProc) return;
  for (pugi::xml_node image : AXmlNode.child("images").children("image")) {
    const QString key = Attr(image, "key");
    if (!key.isEmpty() && IsImageKey(key)) AImageProc(key, APage);
  }
}

void TFeskDataWrapperBase::WriteImageKeys(pugi::xml_node AXmlNode, const TFeskAbstractPage* APage) {
  // No images element is written for a page without pictures; the reader finds a null handle there
  // and loops over nothing.
  if (APage->ImageList().Count() == 0) return;
  pugi::xml_node images = AXmlNode.append_child("images");
  for (const QString& key : SortedKeys(APage->ImageList())) SetAttr(images.append_child("image"), "key", key);
}

// Trees of pages.

namespace {

// Shared by all levels of one ReadModule call. ReadIDs holds the IDs of nodes already appended to
// a parent. LastOpen may return to null when its page is dropped, while LastOpenSet stays true, so
// the document-wide clearing is done once.
struct TTreeReadState {
  QSet<QString> ReadIDs;
  TFeskPage* LastOpen = nullptr;
  bool LastOpenSet = false;
  int MaxDepth = 0;
};

}  // namespace

// Works depth first: a node gets its attributes, then its children, and is appended to its parent
// last. Until then the unique_ptr owns it, so an error raised on the way does not leak it.
void TFeskMainDataWrapperBase::ReadModule(pugi::xml_node ASection, TFeskAbstractNode* AModule,
                                          const TImageReadCallback& AImageProc) {
  // ReadIDs starts empty and knows nothing of nodes already in the module, so duplicates of those
  // would pass unnoticed.
  AssertTrue(AModule->AllNodeItems().isEmpty(), QStringLiteral("A module must be empty before it is read"));
  TTreeReadState state;
  state.MaxDepth = ContainerLimits().MaxNestingDepth;
  const bool team = IsTeam();
  // Nothing listens to nodes that are not in the tree yet, and the codes their
  // setters would renew are replaced by the stored ones: the setters only flag
  // them.
  const TNotificationPause pause(Document());
  const TLocalClockHold clock;

  std::function<void(pugi::xml_node, TFeskAbstractNode*, int)> readChildren =
      [&](pugi::xml_node parentElement, TFeskAbstractNode* parent, int depth) {
        for (pugi::xml_node e : parentElement.children()) {
          if (e.type() != pugi::node_element) continue;
          // An element name holds no blanks to trim.
          if (std::strcmp(e.name(), "images") == 0) continue;
          // Anything but page and images stops the whole read. The images element of a page was
          // handled when that page read its keys.
          if (std::strcmp(e.name(), "page") != 0) RaiseUnknownError();
          // Direct children of the section have depth 1. With a limit of 3, a page on the third
          // level loads and its child raises at depth 4, which also bounds the recursion.
          if (depth > state.MaxDepth)
            RaiseOlvarError(QStringLiteral("The project index nests pages deeper than %1 levels.").arg(state.MaxDepth));

          // Read first, because it picks the class to create and the word used in the error for a
          // missing ID.
          const bool isFolder = AttrBool(e, "isfolder", false);
          const QString id = NodeID(e, isFolder ? "folder" : "page");
          std::unique_ptr<TFeskAbstractNode> node;
          // A page is made with its stored code: no new one is drawn to be replaced.
          const std::optional<QString> code = isFolder ? std::nullopt : StoredCode(e, "code");
          if (isFolder) {
            node = std::make_unique<TFeskModule>(parent, id);
          } else {
            node = std::make_unique<TFeskPage>(parent, id, code);
          }
          // Title and status first: their setters mark the node modified, which
          // dates its data change; the stored code and dates go on top.
          node->SetTitle(TrimBlanks(Attr(e, "name")));
          node->SetIsExpanded(AttrBool(e, "expanded", false));
          node->SetPageStatus(AttrEnum<TFeskPageStatus>(e, "status"));
          // The pause leaves the setters above with only a flag, so the data mark is set by hand.
          // In a team project ReadTeamAttributes then replaces it with the stored ismodified.
          if (node->IsModified()) node->SetIsDataModified(true);
          node->SetIsFolder(isFolder);
          node->SetIsShowNode(AttrBool(e, "isshownode", true));
          if (auto* page = dynamic_cast<TFeskPage*>(node.get())) {
            page->SetRandomCode(code ? *code : MakeRandomCode(kCodeLength));
            page->SetThumbCode(AttrCode(e, "thumbCode"));
            if (AttrBool(e, "isLastOpen", false)) {
              // Of several pages marked last open, the last one read keeps the
              // mark. The document clears the others once; after that only
              // the one this section marked can carry it (a walk per page
              // would make a crafted index quadratic).
              if (state.LastOpen != nullptr) state.LastOpen->SetIsLastOpenDirect(false);
              // For marked pages A and then B, A goes through SetIsLastOpen, which deals with the
              // rest of the document. At B the line above unmarks A, and B is marked directly.
              if (state.LastOpenSet) {
                page->SetIsLastOpenDirect(true);
              } else {
                page->SetIsLastOpen(true);
                state.LastOpenSet = true;
              }
              state.LastOpen = page;
            }
            ReadImageKeys(e, page, AImageProc);
          }
          if (team) ReadTeamAttributes(e, *node);
          // The subtree is read even for a node that turns out to be a duplicate, so damage inside
          // it still raises.
          readChildren(e, node.get(), depth + 1);

          if (state.ReadIDs.contains(id)) {
            // A duplicate is dropped with its subtree; its children's IDs stay free.
            QStringList dropped;
            // The IDs below the duplicate were added while it was being read and belong to no node
            // that stays, so they are freed for later pages. If a dropped folder held K, a later K
            // is accepted.
            for (const TFeskAbstractNode* child : node->AllNodeItems()) CollectSubtreeIDs(child, dropped);
            for (const QString& d : dropped) state.ReadIDs.remove(d);
            // node is destroyed at continue. Walking up from LastOpen shows whether the marked
            // page is node or lies below it; the pointer must then be cleared, or the next marked
            // page would write through freed memory.
            for (const TFeskAbstractNode* n = state.LastOpen; n != nullptr; n = n->ParentNode())
              if (n == node.get()) state.LastOpen = nullptr;
            continue;
          }
          state.ReadIDs.insert(id);
          parent->AppendNewNode(node.release());
        }
      };
  readChildren(ASection, AModule, 1);
}

void TFeskMainDataWrapperBase::WriteModule(pugi::xml_node ASection, const TFeskAbstractNode* AModule) {
  ClearXMLNode(ASection);
  const bool team = IsTeam();
  std::function<void(pugi::xml_node, const TFeskAbstractNode*)> writeChildren = [&](pugi::xml_node parentElement,
                                                                                   const TFeskAbstractNode* parent) {
    for (const TFeskAbstractNode* node : parent->AllNodeItems()) {
      // Personal projects keep nothing of deleted nodes.
      if (!team && node->IsDeleted()) continue;
      pugi::xml_node e = parentElement.append_child("page");
      // Null for nodes that are not pages, which therefore get no code, thumbCode, isLastOpen or
      // images.
      const auto* page = dynamic_cast<const TFeskPage*>(node);
      SetAttr(e, "name", TrimBlanks(node->Title()));
      SetAttr(e, "ID", node->ID());
      SetAttr(e, "expanded", BoolToStored(node->IsExpanded()));
      if (page != nullptr) {
        SetAttr(e, "code", page->RandomCode());
        SetAttr(e, "thumbCode", page->ThumbCode());
        // Left out when false, since the reader takes an absent mark as False.
        if (page->IsLastOpen()) SetAttr(e, "isLastOpen", BoolToStored(true));
      }
      SetAttr(e, "status", EnumToStored(node->PageStatus()));
      SetAttr(e, "isfolder", BoolToStored(node->NodeDataType() == TNodeDataType::ndtModuleData));
      SetAttr(e, "isshownode", BoolToStored(node->IsShowNode()));
      if (team) {
        SetAttr(e, "author", IntToStored(node->Author()));
        WriteTeamDates(e, *node);
        WriteTeamSync(e, *node);
      }
      // Stands beside the child pages in the same element, which is why ReadModule skips images
      // among the children.
      if (page != nullptr) WriteImageKeys(e, page);
      writeChildren(e, node);
    }
  };
  writeChildren(ASection, AModule);
}

TFeskMainDataWrapper::TFeskMainDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode)
    : TFeskMainDataWrapperBase(ADocument, AXmlNode) {}

void TFeskMainDataWrapper::ReadParams(const TImageReadCallback& AImageProc) {
  ReadModule(RootChild("pages"), Document()->GetMainModule(), AImageProc);
}

void TFeskMainDataWrapper::WriteParams() { WriteModule(RootChild("pages"), Document()->GetMainModule()); }

TFeskMainRecoveryDataWrapper::TFeskMainRecoveryDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode)
    : TFeskMainDataWrapperBase(ADocument, AXmlNode) {}

void TFeskMainRecoveryDataWrapper::ReadParams(const TImageReadCallback& AImageProc) {
  // Trash is a read of its own with a fresh ID set, so a page may have the same ID here and under
  // pages.
  ReadModule(RootChild("trash"), Document()->GetTrashModule(), AImageProc);
}

void TFeskMainRecoveryDataWrapper::WriteParams() { WriteModule(RootChild("trash"), Document()->GetTrashModule()); }

// Masters.

TFeskMasterDataWrapper::TFeskMasterDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode)
    : TFeskDataWrapperBase(ADocument, AXmlNode) {}

void TFeskMasterDataWrapper::ReadParams(const TImageReadCallback& AImageProc) {
  TFeskMainMasterModule* module = Document()->GetMasterModule();
  AssertTrue(module->AllNodeItems().isEmpty(), QStringLiteral("The master module must be empty before it is read"));
  const bool team = IsTeam();
  for (pugi::xml_node e : RootChild("masters").children()) {
    if (e.type() != pugi::node_element) continue;
    auto master = std::make_unique<TFeskMasterPage>(module, NodeID(e, "master"));
    if (pugi::xml_node refs = e.child("refPages")) {
      // Drops whatever references the new master started with, so that only stored ones count.
      // keys() returns a separate list, so removing inside the loop does not disturb it.
      for (const QString& id : master->PageReferences().keys()) master->RemovePageReference(id);
      for (pugi::xml_node ref : refs.children("page")) {
        const QString pageID = TrimBlanks(Attr(ref, "ID"));
        const int count = AttrInt(ref, "refCount", 0);
        // An absent or unreadable refCount reads as 0 and is ignored, like a page without an ID.
        if (!pageID.isEmpty() && count > 0) master->AddPageReference(pageID, count);
      }
    }
    ReadImageKeys(e, master.get(), AImageProc);
    // The setters above mark the node modified (new code, new date); the stored values go on top.
    master->SetTitle(TrimBlanks(Attr(e, "name")));
    master->SetPageStatus(AttrEnum<TFeskPageStatus>(e, "status"));
    master->SetRandomCode(AttrCode(e, "code"));
    // WriteParams stores no lower-case createdate for masters, so this sets the current time as
    // creation date, and the createDate line below puts the stored one on top. The two must stay
    // in this order.
    if (team) ReadTeamAttributes(e, *master);
    // Written for every project, with a capital D.
    master->SetCreateDate(AttrDate(e, "createDate"));
    // Added only when complete, and the unique_ptr gives up ownership in the same call.
    module->AddNode(master.release(), false, false);
  }
}

void TFeskMasterDataWrapper::WriteParams() {
  pugi::xml_node section = RootChild("masters");
  ClearXMLNode(section);
  const bool team = IsTeam();
  for (const TFeskAbstractNode* node : Document()->GetMasterModule()->AllNodeItems()) {
    const auto* master = dynamic_cast<const TFeskMasterPage*>(node);
    if (master == nullptr) continue;
    pugi::xml_node e = section.append_child("master");
    SetAttr(e, "name", master->Title());
    SetAttr(e, "ID", master->ID());
    SetAttr(e, "code", master->RandomCode());
    SetAttr(e, "status", EnumToStored(master->PageStatus()));
    SetAttr(e, "createDate", DateTimeToStored(master->CreateDate()));
    if (team) {
      SetAttr(e, "author", IntToStored(master->Author()));
      SetAttr(e, "modifieddate", DateTimeToStored(master->ModifiedDate()));
      WriteTeamSync(e, *master);
    }
    // An empty refPages still matters: its presence makes the reader clear the references a new
    // master starts with.
    pugi::xml_node refs = e.append_child("refPages");
    QStringList ids = master->PageReferences().keys();
    ids.sort();
    for (const QString& id : ids) {
      pugi::xml_node ref = refs.append_child("page");
      SetAttr(ref, "ID", id);
      SetAttr(ref, "refCount", IntToStored(master->PageReferences().value(id)));
    }
    WriteImageKeys(e, master);
  }
}

}  // namespace tavlo
