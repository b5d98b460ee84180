/*
 * Ties each mobile type name to the class that implements it, by handing the pairs to the factory
 * in one call. The component headers are included because the template calls name the concrete
 * classes.
 */
#include "components/mobile/mobile_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/mobile/bar_kinds.h"
#include "components/mobile/keyboard_picture_kinds.h"
#include "components/mobile/mobile_text_kinds.h"
#include "components/mobile/segmented_bar_kinds.h"
#include "components/mobile/slider_kind.h"
#include "components/mobile/switch_kinds.h"
#include "components/mobile/table_view_kinds.h"

namespace tavlo {

// Names are passed letter for letter, with their spaces, brackets and spelling, so editing one
// registers the class under a different name. A new mobile kind needs its own line here and the
// include of its header.
void RegisterMobileKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskAndroidSwitch>(QStringLiteral("Switch"));
  AFactory.RegisterKind<TFeskIosSwitch>(QStringLiteral("SwitchIOS"));
  AFactory.RegisterKind<TFeskSlider>(QStringLiteral("Slider"));
  AFactory.RegisterKind<TFeskIosStatusBar>(QStringLiteral("StatusBar(IOS)"));
  AFactory.RegisterKind<TFeskAndroidStatusBar>(QStringLiteral("StatusBar(Android)"));
  AFactory.RegisterKind<TFeskNavigationBar>(QStringLiteral("NavigationBar"));
  AFactory.RegisterKind<TFeskTopActionBar>(QStringLiteral("Top ActionBar"));
  AFactory.RegisterKind<TFeskContextBar>(QStringLiteral("Contexual ActionBar"));
  AFactory.RegisterKind<TFeskTableView>(QStringLiteral("TableView"));
  AFactory.RegisterKind<TFeskLetterNavigation>(QStringLiteral("LetterNavigation"));
  AFactory.RegisterKind<TFeskAndroidTabs>(QStringLiteral("Tabs"));
  AFactory.RegisterKind<TFeskScopeBar>(QStringLiteral("ScopeBar"));
  AFactory.RegisterKind<TFeskControlPopOver>(QStringLiteral("Control PopOver"));
  AFactory.RegisterKind<TFeskTextField>(QStringLiteral("TextField"));
  AFactory.RegisterKind<TFeskSpinner>(QStringLiteral("Spinner"));
  AFactory.RegisterKind<TFeskPointyButton>(QStringLiteral("PointyButton"));
  AFactory.RegisterKind<TFeskKeyboard>(QStringLiteral("Keyboard"));
  AFactory.RegisterKind<TFeskTimePicker>(QStringLiteral("TimePicker"));
  // This class adds nothing to TFeskTimePicker beyond being a type of its own, so both names share
  // the same sizing and drawing.
  AFactory.RegisterKind<TFeskTimePicker2>(QStringLiteral("TimePicker2"));
  AFactory.RegisterKind<TFeskQuickContact>(QStringLiteral("QuickContact"));
  AFactory.RegisterKind<TFeskAvatarMobile>(QStringLiteral("Avatar(Mobile)"));
}

}  // namespace tavlo
