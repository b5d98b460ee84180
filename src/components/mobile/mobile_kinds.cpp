#include "components/mobile/mobile_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/mobile/bar_kinds.h"
#include "components/mobile/slider_kind.h"
#include "components/mobile/switch_kinds.h"

namespace tavlo {

void RegisterMobileKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskAndroidSwitch>(QStringLiteral("Switch"));
  AFactory.RegisterKind<TFeskIosSwitch>(QStringLiteral("SwitchIOS"));
  AFactory.RegisterKind<TFeskSlider>(QStringLiteral("Slider"));
  AFactory.RegisterKind<TFeskIosStatusBar>(QStringLiteral("StatusBar(IOS)"));
  AFactory.RegisterKind<TFeskAndroidStatusBar>(QStringLiteral("StatusBar(Android)"));
  AFactory.RegisterKind<TFeskNavigationBar>(QStringLiteral("NavigationBar"));
  AFactory.RegisterKind<TFeskTopActionBar>(QStringLiteral("Top ActionBar"));
  AFactory.RegisterKind<TFeskContextBar>(QStringLiteral("Contexual ActionBar"));
}

}  // namespace tavlo
