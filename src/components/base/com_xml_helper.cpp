/*
 * Rewrites page XML, in place or into new documents: fresh component IDs, order numbers, inlined
 * pages, expanded masters and a scroll view for tall mobile pages. The text methods share
 * ChangeXmlText, which parses, edits and writes back. Both page builders start with
 * BuildPageDocument, where TPageSourceBuilder inlines included pages level by level, then number
 * the components and expand masters last; the preview does its conversion before the numbering.
 * Pages and masters are copied before they are changed, so the project's own documents keep their
 * content. ElementsBelow and ChildElements collect nodes beforehand, which lets loops edit the
 * tree.
 */
#include "components/base/com_xml_helper.h"

#include <QHash>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "components/base/clip_area_alias.h"
#include "components/base/com_default_data.h"
#include "components/base/fesk_factory.h"
#include "core/enum_names.h"
#include "core/page_links.h"
#include "document/abstract_document.h"
#include "document/clip_area.h"
#include "document/container_limits.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

const QString kControlID = QStringLiteral("controlID");
const QString kControlTypeID = QStringLiteral("controlTypeID");
const QString kZOrder = QStringLiteral("zOrder");
const QString kChildren = QStringLiteral("groupChildrenDescriptors");

bool IsNamed(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}
bool IsControl(const pugi::xml_node& node) { return IsNamed(node, "control"); }

QString TypeOf(const pugi::xml_node& control) { return GetAttrStr(control, kControlTypeID); }

// Visits the elements below node in document order without recursion; when
// visit answers false the element's own descendants are skipped.
template <typename F>
void WalkElementsBelow(const pugi::xml_node& node, F&& visit) {
  // After an element without children, or one whose descendants are skipped, the walk climbs until
  // an ancestor has a next sibling. It stops on reaching node itself, so the siblings of node stay
  // out of it. The visitor must leave the visited element in the tree, as the walk goes on from
  // there.
  pugi::xml_node current = node.first_child();
  while (current) {
    bool descend = true;
    if (current.type() == pugi::node_element) descend = visit(current);
    if (descend && current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current != node && !current.next_sibling()) current = current.parent();
    if (current == node) break;
    current = current.next_sibling();
  }
}

// The starting node is not part of the result, even if it has the name; callers that need it add
// it themselves.
std::vector<pugi::xml_node> ElementsBelow(const pugi::xml_node& node, const char* name) {
  std::vector<pugi::xml_node> found;
  WalkElementsBelow(node, [&](const pugi::xml_node& e) {
    if (std::strcmp(e.name(), name) == 0) found.push_back(e);
    return true;
  });
  return found;
}

// The list is a snapshot that skips text and comments, so callers may append to or remove from the
// parent while they go through it.
std::vector<pugi::xml_node> ChildElements(const pugi::xml_node& node) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) found.push_back(child);
  }
  return found;
}

pugi::xml_node EnsureChild(pugi::xml_node parent, const QString& name) {
  pugi::xml_node child = GetChildNode(parent, name);
  return child ? child : parent.append_child(name.toUtf8().constData());
}

// Parses the text, runs change on its document and writes it back; every
// error leaves the text as it was.
template <typename F>
void ChangeXmlText(QString& AXmlStr, F&& change) {
  // The text is assigned as the last step, so an exception while parsing, changing or writing
  // leaves it whole.
  try {
    pugi::xml_document doc;
    ReadPageXml(doc, AXmlStr.toUtf8());
    change(doc.document_element());
    AXmlStr = WritePageXmlText(doc);
  } catch (...) {
  }
}

void RenumberChildren(const pugi::xml_node& AElement, int AFirst) {
  // Numbers go to all child elements in document order, whatever their names: with AFirst 3, three
  // children get 3, 4 and 5.
  for (const pugi::xml_node& child : ChildElements(AElement)) SetAttrInt(child, kZOrder, AFirst++);
}

// The included page's "controls", when the first page link of the control
// applies an included page.
QString IncludedPageID(const pugi::xml_node& control) {
  // The first element under "links" decides alone; an included page named by a later link is not
  // looked at.
  pugi::xml_node link = GetChildNode(control, QStringLiteral("links")).first_child();
  while (link && link.type() != pugi::node_element) link = link.next_sibling();
  if (!link) return QString();
  if (NameToEnum<TFeskLinkType>(GetAttrStr(link, QStringLiteral("linkType"))) !=
      TFeskLinkType::ltIncludePage)
    return QString();
  // The comparison is exact, so a missing attribute or a "true" in lower case means that the page
  // is not applied.
  if (GetAttrStr(link, QStringLiteral("isApplyIncludePage")) != QLatin1String("True")) return QString();
  return GetAttrStr(link, QStringLiteral("targetPageID"));
}

// Content panels keep only the state they show.
void MakeContentCom(const pugi::xml_node& AElement) {
  for (const pugi::xml_node& child : ChildElements(AElement)) {
    if (IsNamed(child, "groupChildrenDescriptors")) {
      MakeContentCom(child);
    } else if (!IsControl(child)) {
      continue;
    } else if (TFeskFactory::IsContentIncludePageLinkCom(TypeOf(child))) {
      // With four states and a selectedIndex of 2, the third state stays as the single one and the
      // index becomes 0 to match. An index outside the list leaves the panel with all its states.
      const int index = GetChildInt(child, QStringLiteral("selectedIndex"), 0);
      pugi::xml_node states = GetChildNode(child, kChildren);
      const std::vector<pugi::xml_node> items = ChildElements(states);
      if (index < 0 || index >= static_cast<int>(items.size())) continue;
      // The chosen state is saved in a document of its own because the loop below removes all
      // states, and a handle to a removed node is no longer valid.
      pugi::xml_document kept;
      kept.append_copy(items[static_cast<size_t>(index)]);
      while (states.first_child()) states.remove_child(states.first_child());
      states.append_copy(kept.first_child());
      SetChildInt(child, QStringLiteral("selectedIndex"), 0);
    } else {
      MakeContentCom(child);
    }
  }
}

// Inlines included pages into a stand-alone page document. The page source
// drops pop-ups and timers of included pages and shows content panels in
// their current state; the preview lifts those kinds to the page's own level.
class TPageSourceBuilder {
 public:
  TPageSourceBuilder(TFeskAbstractDocument* ADocument, bool AIsPreview, pugi::xml_node ATop)
      : FDocument(ADocument), FIsPreview(AIsPreview), FTop(ATop) {}

  // AVisited: the pages being inlined along the current path.
  void Add(pugi::xml_node ATarget, const pugi::xml_node& ASource, QStringList& AVisited) {
    // This edits the source itself, so callers must pass a private copy and not the data of a
    // loaded page; BuildPageDocument and Include both do.
    if (!FIsPreview) MakeContentCom(ASource);
    std::vector<pugi::xml_node> copies;
    // All children are copied before any of them is searched for included pages. At the page's own
    // level ATarget is also FTop, so a component lifted out of an included page would otherwise
    // land between the page's own components.
    for (const pugi::xml_node& child : ChildElements(ASource)) {
      const bool invisual = TFeskFactory::IsInvisualInteractiveCom(TypeOf(child));
      if (invisual && !FIsPreview) continue;
      copies.push_back((invisual ? FTop : ATarget).append_copy(child));
    }
    for (const pugi::xml_node& copy : copies) {
      // The copied component itself may include a page, as well as any below it.
      std::vector<pugi::xml_node> controls{copy};
      // The controls are listed before Include adds to them. What an included page brings in is
      // handled by the nested Add, and would be searched twice if it showed up here.
      for (const pugi::xml_node& c : ElementsBelow(copy, "control")) controls.push_back(c);
      for (const pugi::xml_node& control : controls) Include(control, AVisited);
    }
  }

 private:
  void Include(pugi::xml_node AControl, QStringList& AVisited) {
    const QString pageID = IncludedPageID(AControl);
    // The check covers the current path, not the whole document. If a page includes B and C and
    // both include D, then D is inlined twice, but a link from D back to B below B is ignored.
    if (pageID.isEmpty() || AVisited.contains(pageID) || FDocument == nullptr) return;
    TFeskPage* page = FDocument->FindPageByID(pageID);
    if (page == nullptr) return;
    // Every level adds at least two elements, so a longer path could only
    // give a document deeper than any page may be.
    if (AVisited.size() >= ContainerLimits().MaxNestingDepth / 2)
      throw EOlvarError(QStringLiteral("Invalid project file: included pages are nested too deeply"));
    TFeskPageDocument* pageDocument = page->GetPageDocument();
    const pugi::xml_node controls = pageDocument != nullptr ? pageDocument->GetControlsData() : pugi::xml_node();
    AVisited.append(pageID);
    pugi::xml_node target = EnsureChild(AControl, kChildren);
    if (controls) {
      pugi::xml_document copy;
      pugi::xml_node source = copy.append_copy(controls);
      // Every inlined copy gets its own component IDs, so a page that is included twice does not
      // repeat them, and link targets inside the copy follow.
      TComXmlHelper::RenewNodeComIDs(source);
      Add(target, source, AVisited);
    }
    // Taking the page off the path again lets a neighbouring component include the same page.
    AVisited.removeLast();
  }

  TFeskAbstractDocument* FDocument;
  bool FIsPreview;
  pugi::xml_node FTop;
};

// The root element of a loaded page document.
pugi::xml_node PageRoot(TFeskPageDocument* APageDocument, pugi::xml_document& AScratch) {
  // The answer is a handle either into the page's loaded document or into AScratch, so AScratch
  // must live as long as the result is used. Without a page document it is an empty node, from
  // which pugixml reads no attributes and no children.
  if (APageDocument == nullptr) return pugi::xml_node();
  if (pugi::xml_node controls = APageDocument->GetControlsData()) return controls.parent();
  QByteArray bytes;
  APageDocument->SaveToStream(bytes);
  ReadPageXml(AScratch, bytes);
  return AScratch.document_element();
}

// A new document "zodido" with the page's root attributes.
std::unique_ptr<pugi::xml_document> NewPageDocument(const pugi::xml_node& APageRoot) {
  auto result = std::make_unique<pugi::xml_document>();
  pugi::xml_node root = result->append_child("zodido");
  for (const pugi::xml_attribute& a : APageRoot.attributes()) root.append_attribute(a.name()).set_value(a.value());
  return result;
}

std::unique_ptr<pugi::xml_document> BuildPageDocument(TFeskPage* APage, bool AIsPreview) {
  pugi::xml_document scratch;
  TFeskPageDocument* pageDocument = APage->GetPageDocument();
  const pugi::xml_node pageRoot = PageRoot(pageDocument, scratch);
  std::unique_ptr<pugi::xml_document> result = NewPageDocument(pageRoot);
  pugi::xml_node root = result->document_element();
  if (!AIsPreview) {
    // The "param" element goes into the page source and is left out of the preview.
    if (const pugi::xml_node param = pageRoot.child("param")) root.append_copy(param);
  }
  pugi::xml_node controls = root.append_child("controls");
  // The page counts as visited, so no included page can bring it back.
  QStringList visited{APage->ID()};
  pugi::xml_document source;
  // Add may strip content panels in its source, so it works on a copy of the page's controls. A
  // page without controls gives an empty source and an empty "controls" element.
  if (const pugi::xml_node own = pageRoot.child("controls")) source.append_copy(own);
  TPageSourceBuilder(APage->GetDocument(), AIsPreview, controls).Add(controls, source.first_child(), visited);
  // Inlining can make the tree deeper than any single page was, so the depth is checked on the
  // finished result.
  CheckXmlNestingDepth(*result, QStringLiteral("page source"));
  return result;
}

bool TextIsTrue(const QString& text) {
  return text.trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

bool IsCommentControl(const pugi::xml_node& control) {
  const QString type = TypeOf(control);
  if (TFeskFactory::IsInvisualInteractiveCom(type)) return true;
  // The component's own element outranks the default of its type, so a "False" here holds even
  // where the default is "True".
  if (pugi::xml_node own = GetChildNode(control, QStringLiteral("isCommentCom"))) {
    return TextIsTrue(XmlTextContent(own));
  }
  if (type.isEmpty()) return false;
  const TFeskComDefaultData* defaults = ComDefaultDataMaps().GetComDefaultData(type);
  return defaults != nullptr && TextIsTrue(defaults->GetDefault(QStringLiteral("isCommentCom")));
}

using TElementTexts = std::initializer_list<std::pair<const char*, QString>>;

void AddAttrs(pugi::xml_node node, TElementTexts attrs) {
  for (const auto& [name, value] : attrs) node.append_attribute(name).set_value(value.toUtf8().constData());
}

void AddTextChildren(pugi::xml_node node, TElementTexts children) {
  for (const auto& [name, value] : children) node.append_child(name).text().set(value.toUtf8().constData());
}

// The elements of the scroll view and of its content panel, in stored order;
// only the view says whether it scrolls sideways.
void AddViewChildren(pugi::xml_node node, const QString& caption, bool isView, bool borderVisible,
                     const QString& alias) {
  const QString yes = QStringLiteral("True");
  const QString no = QStringLiteral("False");
  AddTextChildren(node, {{"isShow", yes}, {"caption", caption}, {"locked", no}, {"sizeLocked", no}});
  if (isView) AddTextChildren(node, {{"canHoriScroll", no}});
  AddTextChildren(node, {{"color", QStringLiteral("4294967295")},
                         {"borderVisible", borderVisible ? yes : no},
                         {"borderColor", QStringLiteral("4282664004")},
                         {"isAutoSize", no},
                         {"status", QStringLiteral("MsEnabled")},
                         {"opacity", QStringLiteral("1")},
                         {"isCommentCom", no},
                         {"canMove", yes},
                         {"alias", alias}});
}

QString Int(double value) { return QString::number(RoundHalfEvenInt(value)); }

// Fills AElement as a scroll view over the clip rectangle with an empty
// content panel; answers the content panel's children element.
pugi::xml_node CreateScrollViewControl(pugi::xml_node AElement, const QRectF& AClip, const QSizeF& ADevice,
                                       const QSizeF& AMeasured) {
  const QString yes = QStringLiteral("True");
  const QString zero = QStringLiteral("0");
  AElement.set_name("control");
  // The clip rectangle and both sizes arrive 3 wider on each side, and the 3 and 6 here undo that.
  // A clip area at (0, 64) sized 375 by 900 arrives as (-3, 61) sized 381 by 906; with a measured
  // height 333 above the device's, the view gets y 64 and height 906 - 333 - 6 = 567.
  AddAttrs(AElement, {{"controlID", GetGUID()},
                      {"controlTypeID", QStringLiteral("ScrollView")},
                      {"x", Int(AClip.left() + 3)},
                      {"y", Int(AClip.top() + 3)},
                      {"w", Int(AClip.width() - 6)},
                      {"h", Int(AClip.height() - (AMeasured.height() - ADevice.height()) - 6)},
                      {"measuredW", zero},
                      {"measuredH", zero},
                      {"zOrder", zero},
                      {"isClipArea", yes},
                      {"isHitTestInPreview", yes}});
  AddViewChildren(AElement, QStringLiteral("ScrollView"), true, true,
                  ClipAreaAlias());

  // The panel takes the full height of the clip rectangle, while the view around it is shorter by
  // the height that does not fit the device.
  pugi::xml_node panel = AElement.append_child("groupChildrenDescriptors").append_child("control");
  AddAttrs(panel, {{"controlID", GetGUID()},
                   {"controlTypeID", QStringLiteral("ScrollViewContentPanel")},
                   {"x", zero},
                   {"y", zero},
                   {"w", Int(AClip.width())},
                   {"h", Int(AClip.height())},
                   {"measuredW", zero},
                   {"measuredH", zero},
                   {"zOrder", zero},
                   {"isHitTestInPreview", yes}});
  AddViewChildren(panel, QStringLiteral("UnKown..."), false, false, QStringLiteral("contentPanel"));
  return panel.append_child("groupChildrenDescriptors");
}

}  // namespace

void TComXmlHelper::RenewComIDsInXml(QString& AXmlStr, int AFirstZOrder) {
  ChangeXmlText(AXmlStr, [AFirstZOrder](pugi::xml_node root) { RenewComIDs(root, AFirstZOrder); });
}

void TComXmlHelper::RenewComIDs(pugi::xml_node AElement, int AFirstZOrder) {
  // Old ID (case-folded) to new ID; the first component of an ID wins.
  QHash<QString, QString> renewed;
  // IDs are renewed in a first pass and targets in a second, because a target may name a component
  // that comes later in the document. AElement itself keeps its ID.
  for (const pugi::xml_node& control : ElementsBelow(AElement, "control")) {
    const QString oldID = GetAttrStr(control, kControlID);
    const QString newID = GetGUID();
    SetAttrStr(control, kControlID, newID);
    if (!oldID.isEmpty()) renewed.insert(oldID.toCaseFolded(), newID);  // keeps the first
  }
  // -1 means that the stored order is kept.
  if (AFirstZOrder != -1) RenumberChildren(AElement, AFirstZOrder);
  for (const pugi::xml_node& target : ElementsBelow(AElement, "target")) {
    const QString targetID = GetAttrStr(target, QStringLiteral("targetID"));
    // Targets are looked up without regard to case. One that names a component outside AElement is
    // not found and keeps its ID.
    const auto found = renewed.constFind(targetID.toCaseFolded());
    if (found != renewed.constEnd() && *found != targetID) SetAttrStr(target, QStringLiteral("targetID"), *found);
  }
}

void TComXmlHelper::RenewRepeatIDs(QString& AXmlStr) {
  ChangeXmlText(AXmlStr, [](pugi::xml_node root) {
    std::vector<pugi::xml_node> controls = ElementsBelow(root, "control");
    // The text may be a single component, and ElementsBelow would leave that root out.
    if (IsControl(root)) controls.insert(controls.begin(), root);
    for (const pugi::xml_node& control : controls) SetAttrStr(control, QStringLiteral("repeatID"), GetGUID());
  });
}

void TComXmlHelper::RemoveRepeatIDOutsideRepeater(QString& AXmlStr) {
  if (AXmlStr.isEmpty()) return;
  ChangeXmlText(AXmlStr, [](pugi::xml_node root) {
    std::vector<pugi::xml_node> controls = ElementsBelow(root, "control");
    if (IsControl(root)) controls.insert(controls.begin(), root);
    for (pugi::xml_node control : controls) {
      // The search upwards starts at the component itself, so a repeater item keeps its repeatID
      // as well as everything inside it.
      if (!IsInRepeater(control)) control.remove_attribute("repeatID");
    }
  });
}

bool TComXmlHelper::IsInRepeater(const pugi::xml_node& AControl) {
  for (pugi::xml_node node = AControl; node; node = node.parent()) {
    if (IsControl(node) && TypeOf(node) == QLatin1String("RepeaterItem")) return true;
  }
  return false;
}

void TComXmlHelper::RenewNodeComIDs(pugi::xml_node AElement) {
  QHash<QString, QString> renewed;
  for (const pugi::xml_node& control : ElementsBelow(AElement, "control")) {
    const QString newID = GetGUID();
    renewed.insert(GetAttrStr(control, kControlID), newID);  // a later duplicate wins
    SetAttrStr(control, kControlID, newID);
  }
  for (const pugi::xml_node& target : ElementsBelow(AElement, "target")) {
    const QString targetID = GetAttrStr(target, QStringLiteral("targetID"));
    // Components without an ID enter the table under the empty key, so an empty target would
    // otherwise be pointed at one of them.
    if (targetID.isEmpty()) continue;
    const auto found = renewed.constFind(targetID);
    if (found != renewed.constEnd()) SetAttrStr(target, QStringLiteral("targetID"), *found);
  }
}

void TComXmlHelper::ResetComZOrders(pugi::xml_node AElement) {
  // Uses a list of pending elements instead of recursion. Each level counts from 0 again: three
  // components get 0, 1 and 2, and the children of a group among them start at 0.
  std::vector<pugi::xml_node> pending{AElement};
  while (!pending.empty()) {
    const pugi::xml_node element = pending.back();
    pending.pop_back();
    RenumberChildren(element, 0);
    for (const pugi::xml_node& child : ChildElements(element)) {
      if (pugi::xml_node children = GetChildNode(child, kChildren)) pending.push_back(children);
    }
  }
}

void TComXmlHelper::ExpandMasterComs(TFeskAbstractDocument* ADocument, pugi::xml_document& APageDocument) {
  const pugi::xml_node controls = APageDocument.document_element().child("controls");
  if (!controls) return;
  // The instances as they stand before any is expanded: copies taken from
  // masters are not expanded again, and an instance saved inside another is
  // replaced together with it.
  std::vector<pugi::xml_node> instances;
  WalkElementsBelow(controls, [&](const pugi::xml_node& e) {
    if (!IsControl(e) || TypeOf(e) != QLatin1String("Master")) return true;
    instances.push_back(e);
    return false;
  });
  for (pugi::xml_node instance : instances) {
    const QString masterID = GetAttrStr(instance, QStringLiteral("masterID"));
    pugi::xml_node children = GetChildNode(instance, kChildren);
    if (children) {
      ClearXMLNode(children);
    } else {
      children = instance.append_child("groupChildrenDescriptors");
    }
    // With no master to be found, the instance still becomes a group, but an empty one.
    TFeskMasterPage* master = ADocument != nullptr ? ADocument->FindMasterByID(masterID) : nullptr;
    TFeskMasterDocument* masterDocument = master != nullptr ? master->GetMasterDocument() : nullptr;
    if (masterDocument != nullptr) {
      pugi::xml_node masterControl = masterDocument->GetControlsData().first_child();
      while (masterControl && masterControl.type() != pugi::node_element) masterControl = masterControl.next_sibling();
      // Takes the components inside the master's first element, not that element itself, since the
      // instance already plays its part.
      for (const pugi::xml_node& item : ChildElements(GetChildNode(masterControl, kChildren))) children.append_copy(item);
    }
    SetAttrStr(instance, kControlTypeID, QStringLiteral("__group__"));
    // Runs after the copying so that two instances of one master do not share IDs. The instance's
    // own ID stays, and links that point at it still hold.
    RenewNodeComIDs(instance);
  }
}

std::unique_ptr<pugi::xml_document> TComXmlHelper::CreatePageSourceDocument(TFeskPage* APage) {
  std::unique_ptr<pugi::xml_document> result = BuildPageDocument(APage, false);
  // Numbering comes before expansion, so components copied from a master keep the zOrder they have
  // there.
  ResetComZOrders(result->document_element().child("controls"));
  ExpandMasterComs(APage->GetDocument(), *result);
  return result;
}

std::unique_ptr<pugi::xml_document> TComXmlHelper::CreatePreviewPageDocument(TFeskPage* APage) {
  std::unique_ptr<pugi::xml_document> result;
  try {
    // A page that cannot be built is logged and answered with null, so callers have to test the
    // result; CreatePageSourceDocument lets the same errors through.
    result = BuildPageDocument(APage, true);
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Create preview page document error: ") +
                                 QString::fromUtf8(e.what()));
    return nullptr;
  }
  TFeskAbstractDocument* document = APage->GetDocument();
  const TFeskScreenOrientation orientation = document != nullptr
                                                 ? document->ProjectParam().Params.ScreenOrientation
                                                 : TFeskScreenOrientation::MoPortrait;
  // Must come before ResetComZOrders: the conversion looks for gaps in the stored zOrder values,
  // and renumbering would close them.
  Convert_2_9_To_3_0_Version(orientation, result->document_element());
  ResetComZOrders(result->document_element().child("controls"));
  ExpandMasterComs(document, *result);
  return result;
}

// Puts a scroll view over the clip area of a mobile or pad page that is taller than its device.
// Components in the clip area move into the view, those below it move up by the height the view
// hides, and comment components stay where they are.
void TComXmlHelper::Convert_2_9_To_3_0_Version(TFeskScreenOrientation AProjectOrientation,
                                               pugi::xml_node APageRoot) {
  const QString platform = GetAttrStr(APageRoot, QStringLiteral("platform"));
  if (platform != QLatin1String("MtMobile") && platform != QLatin1String("MtPad")) return;
  const TFeskScreenOrientation pageOrientation =
      GetAttrStr(APageRoot, QStringLiteral("screenOrientation")) == QLatin1String("MoLandscape")
          ? TFeskScreenOrientation::MoLandscape
          : TFeskScreenOrientation::MoPortrait;
  const int defaultW = GetAttrInt(APageRoot, QStringLiteral("defaultW"), 0);
  const int defaultH = GetAttrInt(APageRoot, QStringLiteral("defaultH"), 0);
  // The default size follows the project's orientation, so a page turned the other way swaps the
  // sides: 375 by 667 becomes 667 by 375.
  const QSize device = pageOrientation == AProjectOrientation ? QSize(defaultW, defaultH) : QSize(defaultH, defaultW);
  const QSize measured(GetAttrInt(APageRoot, QStringLiteral("measureW"), 0),
                       GetAttrInt(APageRoot, QStringLiteral("measureH"), 0));
  pugi::xml_node controls = APageRoot.child("controls");
  // A page up to 20 taller than the device is left alone: with a device height of 667, a measured
  // height of 687 stays and 688 is converted.
  if (device == QSize(0, 0) || device == measured || measured.height() - device.height() <= 20 || !controls ||
      !APageRoot.attribute("clipArea"))
    return;

  const QRectF clip = ClipAreaFromText(GetAttrStr(APageRoot, QStringLiteral("clipArea"))).adjusted(-3, -3, 3, 3);
  const QRectF deviceRect = QRectF(QPointF(0, 0), QSizeF(device)).adjusted(-3, -3, 3, 3);
  const QRectF measuredRect = QRectF(QPointF(0, 0), QSizeF(measured)).adjusted(-3, -3, 3, 3);

  const std::vector<pugi::xml_node> children = ChildElements(controls);
  // The answer is stored on each component before anything moves; the loop below reads it, and
  // moved copies carry it with them.
  for (pugi::xml_node child : children)
    SetChildStr(child, QStringLiteral("_isCommentCom_"),
                IsCommentControl(child) ? QStringLiteral("True") : QStringLiteral("False"));

  pugi::xml_document scratch;
  pugi::xml_node scrollView = scratch.append_child("control");
  pugi::xml_node content = CreateScrollViewControl(scrollView, clip, deviceRect.size(), measuredRect.size());
  // This is the view's lower edge, 3 further down. With device height 667, measured height 1000
  // and a clip area from 64 to 964, it is 673 + 61 - (1006 - 906) = 634, where the view itself
  // ends at 631.
  const double bottom =
      RoundHalfEven(deviceRect.height() + clip.top() - (measuredRect.height() - clip.height()));

  std::vector<pugi::xml_node> moved;
  for (pugi::xml_node child : children) {
    if (TextIsTrue(GetChildStr(child, QStringLiteral("_isCommentCom_")))) continue;
    const double x = GetAttrFloat(child, QStringLiteral("x"), 0);
    const double y = GetAttrFloat(child, QStringLiteral("y"), 0);
    const QRectF rect(QPointF(x, y), QPointF(x + GetAttrFloat(child, QStringLiteral("w"), 0),
                                             y + GetAttrFloat(child, QStringLiteral("h"), 0)));
    const bool inside = rect.left() >= clip.left() && rect.right() <= clip.right() && rect.top() >= clip.top() &&
                        rect.bottom() <= clip.bottom();
    // Lets a component stick out sideways as long as it touches the clip area and stays within 3
    // of it above and below. One at x -20 that is 100 wide still scrolls with the rest.
    const bool nearlyInside = rect.intersects(clip) && rect.top() >= clip.top() - 3 &&
                              rect.bottom() <= clip.bottom() + 3;
    if (inside || nearlyInside) {
      pugi::xml_node copy = content.append_copy(child);
      SetAttrInt(copy, QStringLiteral("x"), static_cast<int>(std::trunc(rect.left())));
      // Takes off the top of the clip area as stored: with clip.top() at 61, a component at y 100
      // lands at 100 - 61 - 3 = 36 in the panel. The x value is not shifted.
      SetAttrInt(copy, QStringLiteral("y"), static_cast<int>(std::trunc(rect.top() - clip.top() - 3)));
      moved.push_back(child);
    } else if (y + 3 > bottom) {
      // Keeps the distance to the clip area's lower edge. A footer at y 964, right under a clip
      // area that ends there, goes to 634 + (964 - 967) = 631 and so sits right under the view.
      SetAttrInt(child, QStringLiteral("y"), static_cast<int>(std::trunc(bottom + (y - clip.bottom()))));
    }
  }
  for (const pugi::xml_node& child : moved) controls.remove_child(child);

  // The scroll view takes the place of the first gap the moved components left.
  pugi::xml_node before;
  int position = 0;
  // Relies on zOrder values that count up from 0 in document order. If components 2 and 3 moved
  // out of six, the rest read 0, 1, 4, 5, and the view goes before the one with 4. Without a gap
  // it goes to the end.
  for (const pugi::xml_node& child : ChildElements(controls)) {
    if (GetAttrInt(child, kZOrder, 0) != position) {
      before = child;
      break;
    }
    ++position;
  }
  if (before) {
    controls.insert_copy_before(scrollView, before);
  } else {
    controls.append_copy(scrollView);
  }
  // Closes the gap and gives the scroll view, created with zOrder 0, the number of its real place.
  RenumberChildren(controls, 0);
}

}  // namespace tavlo
