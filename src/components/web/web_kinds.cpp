/*
 * Ties type ID strings to the component classes the factory is to create for them, some directly
 * and others through the register functions of their own groups. It also hands the property panel
 * a function that turns an alert button's ordinal into its caption.
 */
#include "components/web/web_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/web/hot_spot_kind.h"
#include "components/web/item_list_kinds.h"
#include "components/web/annotation_kinds.h"
#include "components/web/menu_kind.h"
#include "components/web/overlay_kinds.h"
#include "components/web/progress_picker_kinds.h"
#include "components/web/search_link_kinds.h"
#include "components/web/site_map_kind.h"
#include "components/web/static_picture_kinds.h"
#include "core/property_editor_host.h"

namespace tavlo {

void RegisterWebKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskList>(QStringLiteral("List"));
  AFactory.RegisterKind<TFeskLinkBar>(QStringLiteral("LinkBar"));
  AFactory.RegisterKind<TFeskBreadCrumbs>(QStringLiteral("BreadCrumbs"));
  AFactory.RegisterKind<TFeskButtonBar>(QStringLiteral("ButtonBar"));
  AFactory.RegisterKind<TFeskMenuBar>(QStringLiteral("MenuBar"));
  AFactory.RegisterKind<TFeskMenu>(QStringLiteral("Menu"));
  AFactory.RegisterKind<TFeskSiteMap>(QStringLiteral("SiteMap"));
  AFactory.RegisterKind<TFeskTooltip>(QStringLiteral("ToolTip"));
  AFactory.RegisterKind<TFeskAlert>(QStringLiteral("Alert"));
  AFactory.RegisterKind<TFeskModalScreen>(QStringLiteral("ModalScreen"));
  RegisterProgressPickerKinds(AFactory);
  RegisterAnnotationKinds(AFactory);
  RegisterSearchLinkKinds(AFactory);
  RegisterStaticPictureKinds(AFactory);
  AFactory.RegisterKind<TFeskHotSpot>(QStringLiteral("HotSpot"));
  // The function captures nothing, so it does not depend on the factory or on a particular alert;
  // the component comes in with each call.
  RegisterAlertButtonSelectionText([](const QObject& ACom, int AOrdinal) -> std::optional<QString> {
    const auto* alert = qobject_cast<const TFeskAlert*>(&ACom);
    // The cast gives null for a component that is not an alert. Ordinals 0, 1 and 2 reach the enum
    // cast; -1 or 3 yields no text.
    if (alert == nullptr || AOrdinal < 0 || AOrdinal > 2) return std::nullopt;
    return alert->GetButtonSelectionText(static_cast<TFeskYesAndNo>(AOrdinal));
  });
}

}  // namespace tavlo
