/*
 * Shows by a coloured or grey flag whether a component has a state for the bound property.
 */
#include "properties/state_button.h"

#include "components/base/fesk_component.h"
#include "core/component_state.h"
#include "core/prop_object.h"
#include "properties/color_pictures.h"

namespace tavlo {

TStateButton::TStateButton(QWidget* parent) : TLSSpeedButton(parent) {
  resize(18, 18);
  SetBitmapSize(14);
  SetBitmap(ColorBoxPicture(QStringLiteral("state_flag_grey")));
}

// The flag is computed only here, so call this again after the property object or the states
// change. A missing component, property object or state list gives grey.
void TStateButton::UpdateFlag(const TFeskComponent* ACom) {
  const bool has = ACom != nullptr && FPropObject != nullptr && ACom->States() != nullptr &&
                   ACom->States()->ExistItem(FPropObject->GetPropName());
  FHasStateFlag = has;
  SetBitmap(ColorBoxPicture(has ? QStringLiteral("state_flag") : QStringLiteral("state_flag_grey")));
}

}  // namespace tavlo
