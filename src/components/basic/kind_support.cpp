#include "components/basic/kind_support.h"

#include <QGraphicsScene>

#include "components/base/fesk_text_component.h"
#include "core/published_props.h"

namespace tavlo {

void ApplyAutoSizeModes(TFeskComponent& ACom, bool AAutoSize) {
  if (AAutoSize) {
    ACom.SetSizeModes(TComSizeModes());
  } else if (!ACom.SizeLocked()) {
    ACom.SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  }
}

TMeasureCanvas::TMeasureCanvas(TFeskTextComponent& ACom) {
  ACom.ApplyCanvasFont();
  FCanvas = ACom.Canvas();
  if (FCanvas != nullptr || ACom.scene() == nullptr) return;
  FOwn = std::make_unique<TCanvas>(static_cast<QPainter*>(nullptr));
  FOwn->Font() = ACom.GetTextFont();
  FCanvas = FOwn.get();
}

void TComRadiusOwner::NotifyRadiusVerified() { FCom->NotifyPanelOfPublishedProperty("Radius"); }

QSizeF TComRadiusOwner::GetRadiusOwnerSize() const { return FCom->Size(); }

}  // namespace tavlo
