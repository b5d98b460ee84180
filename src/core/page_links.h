#pragma once

// Page links of a component: hot areas that show another page in preview, or
// show a page inside the component. All links of a set share one trigger and
// one page transition. The XML form is the component's "links" element.

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/interaction_types.h"
#include "core/link_area.h"
#include "foundation/option_types.h"

namespace pugi {
class xml_node;
}

namespace tavlo {

class TInteractiveEntry;
class TInteractiveState;

TAVLO_ENUM(TFeskLinkType, ltPageLink, ltIncludePage)
// What the user drags out of a component's link button in the editor.
TAVLO_ENUM(TFeskLinkDragType, soPageLink, soIncludePage, soInteraction)

// The target of a link back to the page shown before.
inline const QString kLinkCommandBack = QStringLiteral("command:back");

// One link. A QObject so that link-drag buttons and panels can follow its release.
class __TFeskLink : public QObject {
  Q_OBJECT
 public:
  __TFeskLink();
  ~__TFeskLink() override;

  QString Title;
  bool Enabled = true;  // copied, not stored
  TPageLinkEventType EventType = TPageLinkEventType::AtClick;
  TFeskLinkAnimateType Animate = TFeskLinkAnimateType::AmNone;
  int AnimateDuration = 500;
  int AnimateAutoDelay = 0;
  TFeskLinkType LinkType = TFeskLinkType::ltPageLink;
  bool IsApplyIncludePage = false;
  TFeskLinkArea& Area() { return FArea; }
  const TFeskLinkArea& Area() const { return FArea; }

  const QString& TargetPageID() const { return FTargetPageID; }
  // Stores the target and fires OnLinkChange.
  void SetTargetPageID(const QString& Value);
  std::function<void(__TFeskLink* Sender)> OnLinkChange;

  // A page link needs a target and an area; an include link a target and the
  // include flag.
  bool IsValidLink() const;
  // Valid and not the way back.
  bool IsValidPageLink() const;
  bool ContainsPoint(QPointF P) const;
  // Empties the target and the rectangle; the area's identity stays.
  void Clear();
  void Assign(const __TFeskLink& ALink);

 private:
  QString FTargetPageID;
  TFeskLinkArea FArea;
};

// All links of one component.
class TFeskLinks : public QObject {
  Q_OBJECT
 public:
  TFeskLinks();
  ~TFeskLinks() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  __TFeskLink* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  __TFeskLink* Add(std::unique_ptr<__TFeskLink> ALink);
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  // The owning list itself, for kinds that order their links by item.
  std::vector<std::unique_ptr<__TFeskLink>>& RawItems() { return FItems; }

  TPageLinkEventType EventType() const { return FEventType; }
  TFeskLinkAnimateType Animate() const { return FAnimate; }
  int AnimateDuration() const { return FAnimateDuration; }
  int AnimateAutoDelay() const { return FAnimateAutoDelay; }
  // Each sets the value on the set and on every link.
  void SetEventType(TPageLinkEventType Value);
  void SetAnimate(TFeskLinkAnimateType Value);
  void SetAnimateDuration(int Value);
  void SetAnimateAutoDelay(int Value);
  bool HasLinks() const { return !FItems.empty(); }
  bool OnlyOneLink() const { return FItems.size() == 1; }

  // Frees the links and zeroes the shared settings (0 ms, not the 500 of a new set).
  void Clear();
  void Assign(const TFeskLinks& ALinks);
  // The first valid link containing the point, or none.
  __TFeskLink* GetLinkByPoint(QPointF MousePos) const;
  bool HasAvailablePageLink() const;  // test seam: kept for the tests.
  bool HasAvailabelSkipPageLink() const;

  // Replaces the node's attributes and children with the set.
  void ExportToXML(pugi::xml_node AXmlNode) const;
  // Reads the set from the node; unreadable values take their defaults.
  void ImportFromXML(const pugi::xml_node& AXmlNode);
  // The indented text of a "links" element holding the set.
  QString ToXmlStr() const;
  // Raises EOlvarError for text that is not well-formed XML.
  void ImportFromXMLStr(const QString& ASource);

 private:
  std::vector<std::unique_ptr<__TFeskLink>> FItems;
  TPageLinkEventType FEventType = TPageLinkEventType::AtClick;
  TFeskLinkAnimateType FAnimate = TFeskLinkAnimateType::AmNone;
  int FAnimateDuration = 500;
  int FAnimateAutoDelay = 0;
};

// What lies under a pointer position on a component.
struct TTriggerRecord {
  __TFeskLink* Link = nullptr;
  TInteractiveEntry* Entry = nullptr;
  TInteractiveState* State = nullptr;
};
void InitTrigger(TTriggerRecord& ATrigger);
void CopyTrigger(const TTriggerRecord& ASource, TTriggerRecord& ADest);

}  // namespace tavlo
