#pragma once

class QString;

namespace tavlo {

class TFeskComponent;
class TFeskGroup;

// A kind docked at the bottom of phone pages whose height follows its picture's
// ratio for the page's width.
class IRatioHeightCom {
 public:
  virtual ~IRatioHeightCom() = default;
  virtual float CalRatioHeightBySpecifiedWidth(float AWidth) = 0;
};

// Whether a new component of the type created directly in AGroup is docked to
// the page's edges: AGroup is a page's root group on a phone or tablet page and
// the type is one of the docked kinds.
bool IsMobileFixedCom(TFeskGroup& AGroup, const QString& ATypeID);
// Docks a new component as its kind asks: bars at the top, the keyboard and
// the navigation bar at the bottom, the letter index at the right edge, the
// modal screen over the whole page. Anything else stays where it is.
void PlaceMobileFixedCom(TFeskGroup& AGroup, TFeskComponent& ACom);

}  // namespace tavlo
