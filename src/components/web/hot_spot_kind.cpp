/*
 * Paints the hot spot's patch at its current size while editing and takes three properties out of
 * view.
 */
#include "components/web/hot_spot_kind.h"

#include "platform/canvas.h"

namespace tavlo {

namespace {
// The alpha of 0x20 is about an eighth, so what lies under the area stays readable.
constexpr TAlphaColor kHotSpotFill = 0x20FF0000u;
}  // namespace

TFeskHotSpot::TFeskHotSpot(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                           int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskHotSpot::DrawCom() {
  if (IsPreview()) return;
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kHotSpotFill));
}

void TFeskHotSpot::UpdatePropsEnabled() {
  // The base goes first, so its own settings cannot bring the three properties back.
  TFeskComponent::UpdatePropsEnabled();
  SetPropVisible(QStringLiteral("IsShow"), false, false);
  SetPropVisible(QStringLiteral("Alpha100"), false, false);
  SetPropVisible(QStringLiteral("IsCommentCom"), false, true);
}

}  // namespace tavlo
