#pragma once

#include "components/base/fesk_text_component.h"

namespace tavlo {

// The family of the kinds with several items (radio button and check box
// groups, lists, menus, tab bars, trees, grids...), so that they can be told
// apart as one; no behaviour of its own.
class TFeskMultiLinksTextComponent : public TFeskTextComponent {
  Q_OBJECT

 public:
  using TFeskTextComponent::TFeskTextComponent;
};

}  // namespace tavlo
