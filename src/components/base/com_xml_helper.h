#pragma once

// XML operations on component sheets and pages: new identities for copies,
// repeat identities, z-order renumbering, and stand-alone page documents with
// included pages inlined and master instances expanded.

#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "core/editor_types.h"

namespace tavlo {

class TFeskAbstractDocument;
class TFeskPage;

class TComXmlHelper {
 public:
  // Parses the sheet, renews its identities (RenewComIDs) and writes it back;
  // any error leaves the text as it was.
  static void RenewComIDsInXml(QString& AXmlStr, int AFirstZOrder);
  // Every "control" below AElement gets a new ID; the element's children get
  // "zOrder" from AFirstZOrder on unless it is -1; interaction targets that
  // named an old ID (compared without regard to case) name the new one.
  static void RenewComIDs(pugi::xml_node AElement, int AFirstZOrder);
  // Every "control" gets a new "repeatID"; errors leave the text unchanged.
  static void RenewRepeatIDs(QString& AXmlStr);
  // Drops "repeatID" from every "control" that is not inside a repeater item.
  static void RemoveRepeatIDOutsideRepeater(QString& AXmlStr);
  // The control or an enclosing control is a "RepeaterItem".
  static bool IsInRepeater(const pugi::xml_node& AControl);
  // New IDs below AElement with non-empty targets remapped; z-orders stay.
  static void RenewNodeComIDs(pugi::xml_node AElement);
  // Children get "zOrder" 0, 1, 2 ..., and so do the children of every
  // nested "groupChildrenDescriptors".
  static void ResetComZOrders(pugi::xml_node AElement);
  // Every "Master" control below the page's "controls" becomes a plain group
  // holding a fresh copy of its master's components (none when the master is
  // missing).
  static void ExpandMasterComs(TFeskAbstractDocument* ADocument, pugi::xml_document& APageDocument);
  // The page with included pages inlined and masters expanded. Errors pass on.
  static std::unique_ptr<pugi::xml_document> CreatePageSourceDocument(TFeskPage* APage);
  // The page as the preview shows it; none after an error.
  static std::unique_ptr<pugi::xml_document> CreatePreviewPageDocument(TFeskPage* APage);
  // Turns the clip area of an old mobile page into an explicit scroll view.
  static void Convert_2_9_To_3_0_Version(TFeskScreenOrientation AProjectOrientation,
                                         pugi::xml_node APageRoot);
};

}  // namespace tavlo
