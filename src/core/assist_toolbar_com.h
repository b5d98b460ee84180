#pragma once

#include <QVariant>

#include "core/editor_types.h"

namespace tavlo {

// What a component kind offers the assist toolbar: which items to show, the
// values they display, and the action of an item.
class IAssistToolbarCom {
 public:
  virtual ~IAssistToolbarCom() = default;
  // An empty set means no bar.
  virtual TFeskComAssistActionKinds GetKinds() = 0;
  // The item's value: the shown index for asList, the colour for asColor.
  virtual void GetValue(TFeskComAssistActionKind Kind, QVariant& Value) = 0;
  // Carries out the item's action with its value (empty for buttons).
  virtual void SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) = 0;
};

}  // namespace tavlo
