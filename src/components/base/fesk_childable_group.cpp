/*
 * Lets a group stay empty and gives newly created groups a hook for making default children.
 */
#include "components/base/fesk_childable_group.h"

namespace tavlo {

TFeskCreateChildableGroup::TFeskCreateChildableGroup(TFeskGroup* AParentGroup,
                                                     const QString& AComTypeID,
                                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskGroup(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetIsAllowEmpty(true);
}

void TFeskCreateChildableGroup::doNewGroupCreated() {
  TFeskGroup::doNewGroupCreated();
  // Runs after the base class has finished its own creation step.
  doCreateNewComChildren();
}

}  // namespace tavlo
