/*
 * Fills the component factory with the basic kinds. Seven classes are registered here by type
 * name, and the rest come from helper functions that receive the same factory. At the end the
 * display texts of two enum types go to the shared enum text manager.
 */
#include "components/basic/basic_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/basic/button_kinds.h"
#include "components/basic/check_box_kinds.h"
#include "components/basic/connector_kinds.h"
#include "components/basic/drawing_kinds.h"
#include "components/basic/icon_kind.h"
#include "components/basic/legacy_text_kinds.h"
#include "components/basic/page_control_kinds.h"
#include "components/basic/picture_widget_kinds.h"
#include "components/basic/slider_kinds.h"
#include "components/basic/shape_picture_kinds.h"
#include "components/basic/text_kinds.h"
#include "foundation/enum_str_manager.h"

namespace tavlo {

void RegisterBasicKinds(TFeskFactory& AFactory) {
  // The string is the name a kind is registered under and the template argument is its class.
  AFactory.RegisterKind<TFeskLabel>(QStringLiteral("Label"));
  AFactory.RegisterKind<TFeskTextInput>(QStringLiteral("TextInput"));
  AFactory.RegisterKind<TFeskTextArea>(QStringLiteral("TextArea"));
  AFactory.RegisterKind<TFeskLabelTextInput>(QStringLiteral("LabelTextInput"));
  AFactory.RegisterKind<TFeskButton>(QStringLiteral("Button"));
  AFactory.RegisterKind<TFeskRadioButton>(QStringLiteral("RadioButton"));
  AFactory.RegisterKind<TFeskRadioButtonGroup>(QStringLiteral("RadioButtonGroup"));
  // From here on each helper adds the kinds of one family to the same factory.
  RegisterShapeAndPictureKinds(AFactory);
  RegisterCheckBoxKinds(AFactory);
  RegisterPageControlKinds(AFactory);
  RegisterSliderKinds(AFactory);
  RegisterLegacyTextKinds(AFactory);
  RegisterPictureWidgetKinds(AFactory);
  RegisterIconKinds(AFactory);
  RegisterDrawingKinds(AFactory);
  // The texts of the arrow heads' and the slider shapes' values in the property panel.
  EnumStrManager().RegisterEnumTypeFromTable<TFeskArrowPointShowMode>();
  // Like the call before it, this changes the shared manager and not AFactory.
  EnumStrManager().RegisterEnumTypeFromTable<TSliderShapeType>();
}

}  // namespace tavlo
