/*
 * Snaps fixed phone and tablet elements to the edges of a page's root group. An exact,
 * case-sensitive type ID is mapped to a dock side, and None means the type does not dock. The same
 * mapping serves the test and the placement, so a new docked type needs only a line in DockSideOf.
 * Placement repeats the test itself and leaves other components unmoved.
 */
#include "components/base/mobile_fixed_placement.h"

#include <QString>

#include "components/base/fesk_group.h"

namespace tavlo {

namespace {

enum class TDockSide { None, Top, Bottom, Right, Whole };

TDockSide DockSideOf(const QString& ATypeID) {
  if (ATypeID == QLatin1String("StatusBar(IOS)") || ATypeID == QLatin1String("StatusBar(Android)") ||
      ATypeID == QLatin1String("Top ActionBar") || ATypeID == QLatin1String("Contexual ActionBar")) {
    return TDockSide::Top;
  }
  if (ATypeID == QLatin1String("Keyboard") || ATypeID == QLatin1String("NavigationBar")) return TDockSide::Bottom;
  if (ATypeID == QLatin1String("LetterNavigation")) return TDockSide::Right;
  if (ATypeID == QLatin1String("ModalScreen")) return TDockSide::Whole;
  return TDockSide::None;
}

}  // namespace

bool IsMobileFixedCom(TFeskGroup& AGroup, const QString& ATypeID) {
  return AGroup.IsRootGroup() && AGroup.IsMobilePlatform() && DockSideOf(ATypeID) != TDockSide::None;
}

void PlaceMobileFixedCom(TFeskGroup& AGroup, TFeskComponent& ACom) {
  if (!IsMobileFixedCom(AGroup, ACom.TypeID())) return;
  const float w = AGroup.Width();
  const float h = AGroup.Height();
  switch (DockSideOf(ACom.TypeID())) {
    case TDockSide::Top:
      ACom.SetPoisition(0, 0);
      ACom.SetWidth(w);
      break;
    case TDockSide::Bottom: {
      // Width, then height, then position: the y coordinate needs the final height. On a page 667
      // high, a component 216 high lands at y = 451.
      ACom.SetWidth(w);
      if (auto* ratio = dynamic_cast<IRatioHeightCom*>(&ACom)) ACom.SetHeight(ratio->CalRatioHeightBySpecifiedWidth(w));
      ACom.SetPoisition(0, h - ACom.Height());
      break;
    }
    case TDockSide::Right:
      ACom.SetHeight(h);
      ACom.SetPoisition(w - ACom.Width(), 0);
      break;
    case TDockSide::Whole:
      ACom.SetPoisition(0, 0);
      ACom.SetSize(QSizeF(w, h));
      break;
    case TDockSide::None:
      break;
  }
}

}  // namespace tavlo
