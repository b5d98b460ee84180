/*
 * Turns a switch between two layers into interaction commands stored under one "atFire" event in
 * the owner's first entry. BuildSwitchTransition removes the previous event, makes sure an entry
 * exists, then adds visibility or move commands according to the animation type. Each command is
 * created with its target by AddSwitchCmd and then filled in by name through PutSwitchParam.
 */
#include "components/containers/switch_transition.h"

#include <memory>

#include "components/base/fesk_component.h"
#include "core/interaction_model.h"

namespace tavlo {

namespace {
const QString kSwitchFireEvent = QStringLiteral("atFire");

// Overwrites a parameter that already exists and adds one only when the name is not found, so
// setting the same name twice leaves a single entry.
void PutSwitchParam(TInteractiveCommand* ACmd, const QString& AName, const QVariant& AValue) {
  if (TInteractiveCommandParam* param = ACmd->Params().Find(AName)) {
    param->Value = AValue;
    return;
  }
  auto param = std::make_unique<TInteractiveCommandParam>();
  param->ParamName = AName;
  param->Value = AValue;
  // Ownership passes to the parameter list here; param is empty afterwards.
  ACmd->Params().Add(std::move(param));
}

TInteractiveCommand* AddSwitchCmd(TFeskComponent* AOwner, TInteractiveEntry* AEntry, const QString& ACmdName,
                                  TFeskComponent* ATarget) {
  TInteractiveRecord record = AOwner->AddInteractiveCmd(AEntry, kSwitchFireEvent, true, ACmdName, ATarget);
  record.Target->ExecMode = TInteractiveExecuteMode::emSequence;
  record.Target->IsAutoRecovery = false;
  return record.Command;
}

TInteractiveEntry* FirstEntry(TFeskComponent* AOwner) {
  TInteractiveEntries* entries = AOwner->InteractiveEntries();
  if (entries == nullptr) return nullptr;
  // An empty list is reset through the owner and then counted again, because the reset may supply
  // the first entry; if it doesn't, the caller gets null.
  if (entries->GetCount() == 0) AOwner->ClearInteractiveDatas();
  return entries->GetCount() > 0 ? entries->Items(0) : nullptr;
}
}  // namespace

void ClearSwitchTransition(TFeskComponent* AOwner) {
  TInteractiveEntries* entries = AOwner != nullptr ? AOwner->InteractiveEntries() : nullptr;
  if (entries == nullptr || entries->GetCount() == 0) return;
  TInteractiveData* data = entries->Items(0)->Data();
  if (data == nullptr) return;
  // Only the event with this name is removed; the entry itself and its other events are left in
  // place.
  if (TInteractiveEvent* fire = data->GetEvent(kSwitchFireEvent)) data->Events().Remove(fire);
}

void BuildSwitchTransition(TFeskComponent* AOwner, const TSwitchTransition& T) {
  // Without an incoming layer this returns before the clearing below, so an earlier transition
  // stays as it was.
  if (AOwner == nullptr || T.Incoming == nullptr) return;
  ClearSwitchTransition(AOwner);
  TInteractiveEntry* entry = FirstEntry(AOwner);
  if (entry == nullptr) return;
  const QString visibility = QStringLiteral("Change Visibility");
  const QString move = QStringLiteral("Move");
  const auto duration = [&T](TInteractiveCommand* cmd) {
    // With no duration given the parameter isn't touched, so a value the command already has is
    // kept.
    if (T.Duration.has_value()) PutSwitchParam(cmd, QStringLiteral("AniDuration"), *T.Duration);
  };
  const auto moveCmd = [&](TFeskComponent* target, float from, float to, bool outgoing) {
    TInteractiveCommand* cmd = AddSwitchCmd(AOwner, entry, move, target);
    PutSwitchParam(cmd, QStringLiteral("MoveMode"), 1);
    // The start is given explicitly through FromX, so the move doesn't depend on where the target
    // stands at that moment.
    PutSwitchParam(cmd, QStringLiteral("ValueFromCurrent"), false);
    PutSwitchParam(cmd, QStringLiteral("FromX"), from);
    PutSwitchParam(cmd, QStringLiteral("ToX"), to);
    PutSwitchParam(cmd, QStringLiteral("AniInterpolation"), 1);
    if (outgoing) PutSwitchParam(cmd, QStringLiteral("AniAutoReverse"), false);
    duration(cmd);
  };
  const float w = T.Width;
  switch (T.AniType) {
    case TStackPanelAniType::spaNone:
      for (TFeskComponent* target : {T.Incoming, T.Outgoing}) {
        // There may be no outgoing layer; then only the incoming one gets a command.
        if (target == nullptr) continue;
        TInteractiveCommand* cmd = AddSwitchCmd(AOwner, entry, visibility, target);
        PutSwitchParam(cmd, QStringLiteral("Value"), target == T.Incoming ? 0 : 1);
        PutSwitchParam(cmd, QStringLiteral("AniInterpolation"), 0);
      }
      break;
    case TStackPanelAniType::spaPush:
    case TStackPanelAniType::spaSlide:
      // With Width 300 and Forward set, the incoming layer runs from 300 to 0 and, for a push, the
      // outgoing one from 0 to -300. Backward mirrors both signs.
      moveCmd(T.Incoming, T.Forward ? w : -w, 0, false);
      // A slide moves the incoming layer alone; only a push also moves the outgoing one.
      if (T.AniType == TStackPanelAniType::spaPush && T.Outgoing != nullptr) {
        moveCmd(T.Outgoing, 0, T.Forward ? -w : w, true);
      }
      break;
    case TStackPanelAniType::spaFade:
      for (TFeskComponent* target : {T.Incoming, T.Outgoing}) {
        if (target == nullptr) continue;
        TInteractiveCommand* cmd = AddSwitchCmd(AOwner, entry, visibility, target);
        PutSwitchParam(cmd, QStringLiteral("ForceFromInitValue"), true);
        PutSwitchParam(cmd, QStringLiteral("Value"), target == T.Incoming ? 0 : 1);
        PutSwitchParam(cmd, QStringLiteral("AniInterpolation"), 1);
        duration(cmd);
      }
      break;
  }
}

}  // namespace tavlo
