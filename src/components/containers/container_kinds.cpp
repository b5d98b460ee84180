/*
 * Ties container classes to the type ID strings under which the factory knows them, from the
 * master, borders and panels to scroll views, popups, the combo box and the repeater. The one
 * function here keeps no state and only fills the factory it is given. Code that needs a container
 * can then ask for it by string, as TFeskContentPanel does when it creates a layer.
 */
#include "components/containers/container_kinds.h"

#include "components/base/fesk_factory.h"
#include "components/containers/composite_combo_box.h"
#include "components/containers/content_panel.h"
#include "components/containers/fesk_master.h"
#include "components/containers/image_carousel.h"
#include "components/containers/image_slider.h"
#include "components/containers/panel_kinds.h"
#include "components/containers/popup_panels.h"
#include "components/containers/repeater.h"
#include "components/containers/scroll_area.h"
#include "components/containers/scroll_view.h"
#include "components/containers/stack_panel.h"

namespace tavlo {

// A class and its type ID are paired only by its line here, so the compiler cannot notice an ID
// set against the wrong class.
void RegisterContainerKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskMaster>(QStringLiteral("Master"));
  AFactory.RegisterKind<TFeskBorder>(QStringLiteral("Border"));
  AFactory.RegisterKind<TFeskPanel>(QStringLiteral("Panel"));
  AFactory.RegisterKind<TFeskIconbar>(QStringLiteral("IconBar"));
  AFactory.RegisterKind<TFeskTopField>(QStringLiteral("TopField"));
  AFactory.RegisterKind<TFeskBottomField>(QStringLiteral("BottomField"));
  AFactory.RegisterKind<TFeskScrollView>(QStringLiteral("ScrollView"));
  // The ID and the class name order their words differently; callers must use the string.
  AFactory.RegisterKind<TFeskScrollViewPanelContent>(QStringLiteral("ScrollViewContentPanel"));
  // TFeskContentPanel::AppendPanel asks for this exact ID and casts the result to TFeskScrollArea,
  // so the string and the class have to change together with it.
  AFactory.RegisterKind<TFeskScrollArea>(QStringLiteral("ScrollArea"));
  AFactory.RegisterKind<TFeskScrollViewPort>(QStringLiteral("ScrollViewPort"));
  AFactory.RegisterKind<TFeskContentPanel>(QStringLiteral("ContentPanel"));
  AFactory.RegisterKind<TFeskStackPanel>(QStringLiteral("StackPanel"));
  AFactory.RegisterKind<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  AFactory.RegisterKind<TFeskImageBackground>(QStringLiteral("ImageBackground"));
  AFactory.RegisterKind<TFeskImageSlider>(QStringLiteral("ImageSlider"));
  AFactory.RegisterKind<TFeskPopupPanel>(QStringLiteral("PopupPanel"));
  AFactory.RegisterKind<TFeskHoverPanel>(QStringLiteral("HoverPanel"));
  AFactory.RegisterKind<TFeskAlertWindow>(QStringLiteral("AlertWindow"));
  AFactory.RegisterKind<TFeskPopupMenu>(QStringLiteral("PopupMenu"));
  AFactory.RegisterKind<TFeskSlidingDrawer>(QStringLiteral("SlidingDrawer"));
  AFactory.RegisterKind<TFeskPopupPanelContent>(QStringLiteral("PopupPanelContent"));
  AFactory.RegisterKind<TCompositeComboBox>(QStringLiteral("CompositeComboBox"));
  AFactory.RegisterKind<TFeskRepeater>(QStringLiteral("Repeater"));
  AFactory.RegisterKind<TFeskRepeaterItem>(QStringLiteral("RepeaterItem"));
}

}  // namespace tavlo
