/*
 * Fills the factory with the layout kinds, each under the name that stands for its class. Tab
 * bars, the accordion and the window frames are registered directly, while line-like kinds and
 * device frames come from two further register functions that get the same factory. The last step
 * gives both caption directions a name and a message id for their display text.
 */
#include "components/layout/layout_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/layout/accordion_kind.h"
#include "components/layout/device_frame_kinds.h"
#include "components/layout/layout_line_kinds.h"
#include "components/layout/tab_bar_kinds.h"
#include "components/layout/window_frame_kinds.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_ids.h"

namespace tavlo {

void RegisterLayoutKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskTabBar>(QStringLiteral("Tab"));
  AFactory.RegisterKind<TFeskVerticalTabBar>(QStringLiteral("VerticalTabBar"));
  AFactory.RegisterKind<TFeskAccordion>(QStringLiteral("Accordion"));
  AFactory.RegisterKind<TFeskTitleWindow>(QStringLiteral("TitleWindow"));
  AFactory.RegisterKind<TFeskBrowserWindow>(QStringLiteral("BrowserWindow"));
  RegisterLayoutLineKinds(AFactory);
  RegisterDeviceFrameKinds(AFactory);
  // The vertical tab bar's caption direction in the property panel.
  EnumStrManager().RegisterEnumType<TDirection>(
      QStringLiteral("TDirection"),
      {{TDirection::SmHori, QStringLiteral("SmHori"), TFeskMessageID::msgHorizontal},
       {TDirection::SmVert, QStringLiteral("SmVert"), TFeskMessageID::msgVertical}});
}

}  // namespace tavlo
