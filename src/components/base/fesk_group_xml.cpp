// Children from XML and the group's own XML.
//
// Interim definitions so that groups link before the factory exists: the
// factory work replaces this file (creation, the node walk, late resolution
// and the factory's display names).

#include "components/base/fesk_group.h"

namespace tavlo {

TFeskComponent* TFeskGroup::CreateNewCom(const QString&, QPointF, bool, const QString&) {
  return nullptr;
}

void TFeskGroup::PropertyToXML(pugi::xml_node ComNode) { TFeskGroupBase::PropertyToXML(ComNode); }

void TFeskGroup::XMLToProperty(pugi::xml_node ComNode) { TFeskGroupBase::XMLToProperty(ComNode); }

QString TFeskGroup::GetDisplayName() { return TFeskGroupBase::GetDisplayName(); }

}  // namespace tavlo
