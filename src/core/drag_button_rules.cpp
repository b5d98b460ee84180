/*
 * Answers both placement rules by casting the component across to the rule interface; a null
 * component or one without the interface gives false.
 */
#include "core/drag_button_rules.h"
#include <QObject>

namespace tavlo {

bool InvalidComOverTopRule(const QObject* ACom) {
  const auto* rule = dynamic_cast<const IInvalidDragButtonOverTopRule*>(ACom);
  return rule != nullptr && rule->IsInvalidDragButtonOverTop();
}

bool InvalidComOverRightRule(const QObject* ACom) {
  const auto* rule = dynamic_cast<const IInvalidDragButtonOverRightRule*>(ACom);
  return rule != nullptr && rule->IsInvalidDragButtonOverRight();
}

}  // namespace tavlo
