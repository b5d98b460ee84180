/*
 * Holds a component's links, finds the one under a point and converts the set to and from XML.
 * TFeskLinks owns the links and keeps one trigger and transition for the set; its setters also
 * push the value to the links already present. The XML holds these shared settings once, on the
 * set's element, with one child per link. The text forms wrap the node forms through a temporary
 * document.
 */
#include "core/page_links.h"

#include <pugixml.hpp>
#include <sstream>

#include "core/interaction_model.h"
#include "core/stored_values.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

// Matches the rectangle of a new or cleared link. One with left and right both 10 is not zero
// here, yet ContainsPoint accepts no point in it.
bool IsZeroArea(const QRectF& r) {
  return r.left() == 0 && r.top() == 0 && r.right() == 0 && r.bottom() == 0;
}

QString Attr(const pugi::xml_node& node, const char* name) {
  return GetAttrStr(node, QString::fromLatin1(name));
}

void Put(pugi::xml_node node, const char* name, const QString& value) {
  SetAttrStr(node, QString::fromLatin1(name), value);
}

}  // namespace

// ---------------------------------------------------------------- a link

__TFeskLink::__TFeskLink() : Title(MessageStrs()[TFeskMessageID::msgLink]) {}

__TFeskLink::~__TFeskLink() = default;

// Fires even when the value is unchanged, and after storing it, so the handler reads the new
// target. Clear and Assign write the field directly and do not fire.
void __TFeskLink::SetTargetPageID(const QString& Value) {
  FTargetPageID = Value;
  if (OnLinkChange) OnLinkChange(this);
}

bool __TFeskLink::IsValidLink() const {
  if (FTargetPageID.isEmpty()) return false;
  // The rectangle of an include link is not examined, so it can be valid with a zero area;
  // GetLinkByPoint still does not return it then.
  if (LinkType == TFeskLinkType::ltIncludePage) return IsApplyIncludePage;
  return !IsZeroArea(FArea.Coords);
}

bool __TFeskLink::IsValidPageLink() const {
  return IsValidLink() && FTargetPageID != kLinkCommandBack;
}

bool __TFeskLink::ContainsPoint(QPointF P) const {
  const QRectF& r = FArea.Coords;
  // Left and top edges belong to the area, right and bottom do not: from 10 to 60, x = 10 hits and
  // x = 60 misses, so areas that merely touch do not both claim a point.
  return P.x() >= r.left() && P.x() < r.right() && P.y() >= r.top() && P.y() < r.bottom();
}

void __TFeskLink::Clear() {
  FTargetPageID.clear();
  FArea.Coords = QRectF();
}

void __TFeskLink::Assign(const __TFeskLink& ALink) {
  FTargetPageID = ALink.FTargetPageID;
  // Takes the area's ID as well, so both links then carry the same identity. OnLinkChange is not
  // copied.
  FArea.Assign(ALink.FArea);
  Title = ALink.Title;
  Enabled = ALink.Enabled;
  EventType = ALink.EventType;
  Animate = ALink.Animate;
  AnimateDuration = ALink.AnimateDuration;
  AnimateAutoDelay = ALink.AnimateAutoDelay;
  LinkType = ALink.LinkType;
  IsApplyIncludePage = ALink.IsApplyIncludePage;
}

// ---------------------------------------------------------------- the set

TFeskLinks::TFeskLinks() = default;

TFeskLinks::~TFeskLinks() = default;

// Takes ownership. The returned pointer survives growth of the list, which holds links by pointer,
// and ends when the link is deleted or the set is cleared.
__TFeskLink* TFeskLinks::Add(std::unique_ptr<__TFeskLink> ALink) {
  FItems.push_back(std::move(ALink));
  return FItems.back().get();
}

void TFeskLinks::SetEventType(TPageLinkEventType Value) {
  FEventType = Value;
  for (const auto& link : FItems) link->EventType = Value;
}

void TFeskLinks::SetAnimate(TFeskLinkAnimateType Value) {
  FAnimate = Value;
  for (const auto& link : FItems) link->Animate = Value;
}

void TFeskLinks::SetAnimateDuration(int Value) {
  FAnimateDuration = Value;
  for (const auto& link : FItems) link->AnimateDuration = Value;
}

void TFeskLinks::SetAnimateAutoDelay(int Value) {
  FAnimateAutoDelay = Value;
  for (const auto& link : FItems) link->AnimateAutoDelay = Value;
}

void TFeskLinks::Clear() {
  FItems.clear();
  FEventType = TPageLinkEventType::AtClick;
  FAnimate = TFeskLinkAnimateType::AmNone;
  FAnimateDuration = 0;
  FAnimateAutoDelay = 0;
}

void TFeskLinks::Assign(const TFeskLinks& ALinks) {
  Clear();
  FEventType = ALinks.FEventType;
  FAnimate = ALinks.FAnimate;
  FAnimateDuration = ALinks.FAnimateDuration;
  FAnimateAutoDelay = ALinks.FAnimateAutoDelay;
  // Links are copied into new objects, so pointers to this set's earlier links are no longer valid
  // afterwards.
  for (const auto& link : ALinks.FItems) {
    auto copy = std::make_unique<__TFeskLink>();
    copy->Assign(*link);
    FItems.push_back(std::move(copy));
  }
}

__TFeskLink* TFeskLinks::GetLinkByPoint(QPointF MousePos) const {
  for (const auto& link : FItems) {
    if (link->IsValidLink() && link->ContainsPoint(MousePos)) return link.get();
  }
  return nullptr;
}

bool TFeskLinks::HasAvailablePageLink() const {
  for (const auto& link : FItems) {
    if (link->IsValidLink()) return true;
  }
  return false;
}

bool TFeskLinks::HasAvailabelSkipPageLink() const {
  for (const auto& link : FItems) {
    if (link->LinkType == TFeskLinkType::ltPageLink && link->IsValidLink()) return true;
  }
  return false;
}

void TFeskLinks::ExportToXML(pugi::xml_node AXmlNode) const {
  // Without this, exporting twice to the same node would append the links a second time.
  ClearXMLNode(AXmlNode);
  Put(AXmlNode, "eventType", EnumToStored(FEventType));
  Put(AXmlNode, "animate", EnumToStored(FAnimate));
  Put(AXmlNode, "animateAutoDelay", QString::number(FAnimateAutoDelay));
  Put(AXmlNode, "animateDuration", QString::number(FAnimateDuration));
  for (const auto& link : FItems) {
    pugi::xml_node linkNode = AXmlNode.append_child("link");
    Put(linkNode, "targetPageID", link->TargetPageID());
    Put(linkNode, "linkType", EnumToStored(link->LinkType));
    Put(linkNode, "isApplyIncludePage", BoolToStored(link->IsApplyIncludePage));
    Put(linkNode, "title", TextToStored(link->Title));
    pugi::xml_node area = linkNode.append_child("area");
    Put(area, "shape", QString::number(static_cast<int>(link->Area().Shape)));
    Put(area, "alt", link->Area().Alt);
    Put(area, "ID", link->Area().ID);
    Put(area, "coords", CoordsToStored(link->Area().Coords));
  }
}

void TFeskLinks::ImportFromXML(const pugi::xml_node& AXmlNode) {
  // A null node leaves the set as it was.
  if (!AXmlNode) return;
  FAnimate = StoredToEnum<TFeskLinkAnimateType>(Attr(AXmlNode, "animate"));
  FAnimateDuration = StoredToInt(Attr(AXmlNode, "animateDuration"), 500);
  FAnimateAutoDelay = StoredToInt(Attr(AXmlNode, "animateAutoDelay"), 0);
  FEventType = StoredToEnum<TPageLinkEventType>(Attr(AXmlNode, "eventType"));
  FItems.clear();
  for (pugi::xml_node linkNode : AXmlNode.children()) {
    // Skips comments and text. The element's name is not checked, so any child element becomes a
    // link.
    if (linkNode.type() != pugi::node_element) continue;
    auto link = std::make_unique<__TFeskLink>();
    link->SetTargetPageID(Attr(linkNode, "targetPageID"));
    link->LinkType = StoredToEnum<TFeskLinkType>(Attr(linkNode, "linkType"));
    link->IsApplyIncludePage = StoredToBool(Attr(linkNode, "isApplyIncludePage"), false);
    link->Title = StoredToText(Attr(linkNode, "title"));
    link->EventType = FEventType;
    link->AnimateAutoDelay = FAnimateAutoDelay;
    // Without an area element the link keeps its new GUID and zero rectangle, so a page link read
    // this way is not valid.
    if (const pugi::xml_node area = linkNode.child("area")) {
      QRectF coords;
      StoredToCoords(Attr(area, "coords"), coords);
      link->Area().Coords = coords;
      link->Area().Alt = Attr(area, "alt");
      link->Area().ID = Attr(area, "ID");
      link->Area().Shape = StoredToInt(Attr(area, "shape"), 0) == 1 ? TFeskLinkAreaShape::StPath
                                                                   : TFeskLinkAreaShape::StRectangle;
    }
    FItems.push_back(std::move(link));
  }
}

QString TFeskLinks::ToXmlStr() const {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("links");
  ExportToXML(root);
  std::ostringstream out;
  // Printing the element rather than the document leaves out the XML declaration; fromStdString
  // expects the UTF-8 chosen here.
  root.print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

void TFeskLinks::ImportFromXMLStr(const QString& ASource) {
  pugi::xml_document document;
  const QByteArray bytes = ASource.toUtf8();
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
  // Raised before the set is touched, so malformed text leaves the old links in place.
  if (!result) RaiseOlvarError(QString::fromUtf8(result.description()));
  ImportFromXML(document.document_element());
}

void InitTrigger(TTriggerRecord& ATrigger) {
  ATrigger = TTriggerRecord();
}

// Copies the pointers only; both records then refer to the same link, entry and state.
void CopyTrigger(const TTriggerRecord& ASource, TTriggerRecord& ADest) {
  ADest = ASource;
}

}  // namespace tavlo
