/*
 * Helpers that the basic kinds call at set moments: when automatic sizing switches, when commands
 * are set up, when text is typed, and when text is measured. They act on the component passed in
 * and keep no state, apart from TMeasureCanvas, which may own its canvas for its lifetime.
 */
#include "components/basic/kind_support.h"

#include <QGraphicsScene>
#include <QRegularExpression>

#include "components/base/fesk_text_component.h"
#include "core/interaction_model.h"
#include "core/published_props.h"

namespace tavlo {

void ApplyAutoSizeModes(TFeskComponent& ACom, bool AAutoSize) {
  if (AAutoSize) {
    ACom.SetSizeModes(TComSizeModes());
  } else if (!ACom.SizeLocked()) {
    ACom.SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  }
}

void InitInputKindCmds(TFeskTextComponent& ACom) {
  TInteractiveCommandList* cmds = ACom.InteractiveCmdsSupported();
  cmds->InitVisibilityCmd();
  cmds->InitMoveCmd();
  cmds->InitScaleCmd();
  cmds->InitResizeCmd();
  cmds->InitSetColorCmd(ACom.GetColor());
  cmds->InitSetTextCmd(ACom.MultilineText());
}

void CheckNumberInputText(TFeskTextComponent& ACom, TEditInputModel AModel, QString& AText) {
  if (AModel != TEditInputModel::emNumber) return;
  static const QRegularExpression number(QStringLiteral("^-?([1-9]+\\d*|0)\\.?\\d*$"));
  // "-0.5" and "12." pass, while ".5" and "1e3" become "123". An empty text stays empty, yet the
  // panel is still told.
  if (number.match(AText).hasMatch()) return;
  if (!AText.isEmpty()) AText = QStringLiteral("123");
  ACom.NotifyPanelOfPublishedProperty("Text");
}

TMeasureCanvas::TMeasureCanvas(TFeskTextComponent& ACom) {
  ACom.ApplyCanvasFont();
  FCanvas = ACom.Canvas();
  if (FCanvas != nullptr || ACom.scene() == nullptr) return;
  // FOwn keeps the scratch canvas alive, so the pointer from Get() must not outlive this object.
  FOwn = std::make_unique<TCanvas>(static_cast<QPainter*>(nullptr));
  FOwn->Font() = ACom.GetTextFont();
  FCanvas = FOwn.get();
}

void TComRadiusOwner::NotifyRadiusVerified() { FCom->NotifyPanelOfPublishedProperty("Radius"); }

QSizeF TComRadiusOwner::GetRadiusOwnerSize() const { return FCom->Size(); }

}  // namespace tavlo
