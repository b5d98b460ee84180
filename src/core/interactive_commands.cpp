/*
 * Keeps the table of interaction command names and fills a command list with default parameters
 * for eight of them. Title and fire queries go first to a process-wide lookup and fall back to the
 * table, each on its own. A builder starts by offering itself to DeferInit; while the list is
 * deferring, the request is only queued, and RealiseDeferredInits later replays the queue in
 * order. Otherwise the builder writes the shared animation defaults, then its own parameters,
 * under the command's name.
 */
#include "core/interactive_commands.h"

#include <QVariant>
#include <utility>

#include "core/interaction_model.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Builders store whole numbers as 8-bit unsigned integers and colours as
// 32-bit unsigned ones; the stored kind decides the "varType" written.
QVariant Small(int value) {
  // The cast keeps only the low 8 bits, so a default must lie in 0 to 255: 200 is stored as it is,
  // 300 would become 44 and -1 would become 255.
  return QVariant::fromValue(static_cast<quint8>(value));
}

QVariant Color(TAlphaColor value) {
  return QVariant::fromValue(static_cast<quint32>(value));
}

// Scans the table in order with a case-sensitive comparison. The pointer refers into a static
// list, so it stays valid after the return; an unknown name gives nullptr.
const TInteractiveCommandName* FindCommandName(const QString& name) {
  for (const TInteractiveCommandName& item : InteractiveCommandNames()) {
    if (item.Name == name) return &item;
  }
  return nullptr;
}

// The function-local static is built on first use, so a lookup can be registered even from another
// file's static initialiser.
TCommandLookup& Lookup() {
  static TCommandLookup lookup;
  return lookup;
}

}  // namespace

// Replaces both functions together, so a lookup holding only Title also drops an earlier IsFire
// and hands that question back to the table.
void SetCommandLookup(TCommandLookup ALookup) { Lookup() = std::move(ALookup); }

// The builders below repeat their command's name as a literal, so renaming an entry means changing
// it there too, or the table no longer answers for the built command. Titles are held as message
// IDs, so this table, built once, need not change with the language.
const QList<TInteractiveCommandName>& InteractiveCommandNames() {
  static const QList<TInteractiveCommandName> names = {
      {QStringLiteral("Change Visibility"), M::msgVisibility, false},
      {QStringLiteral("Move"), M::msgMove, false},
      {QStringLiteral("Resize"), M::msgResize, false},
      {QStringLiteral("Scale"), M::msgScale, false},
      {QStringLiteral("Rotate"), M::msgRotation, false},
      {QStringLiteral("Terminate"), M::msgTerminate, false},
      {QStringLiteral("Popup State Change"), M::msgPopupStateChange, true},
      {QStringLiteral("Hover"), M::msgHover, false},
      {QStringLiteral("Switch Stack Panel"), M::msgSwitchContent, true},
      {QStringLiteral("Scroll Position"), M::msgScrollTo, false},
      {QStringLiteral("Set Color"), M::msgSetColor, false},
      {QStringLiteral("Set Text Color"), M::msgSetTextColor, false},
      {QStringLiteral("Set Text"), M::msgSetText, false},
  };
  return names;
}

QString GetCommandTitle(const QString& AName) {
  // A registered function has the final word: the table is not tried after it, even when it
  // returns an empty title.
  if (Lookup().Title) return Lookup().Title(AName);
  const TInteractiveCommandName* item = FindCommandName(AName);
  return item == nullptr ? QString() : MessageStrs()[item->Title];
}

bool GetCommandIsFire(const QString& AName) {
  if (Lookup().IsFire) return Lookup().IsFire(AName);
  const TInteractiveCommandName* item = FindCommandName(AName);
  return item != nullptr && item->IsFire;
}

// ------------------------------------------------- builders of default commands

bool TInteractiveCommandList::DeferInit(TDeferredKind AKind, TAlphaColor AColor, const QString& AText) {
  // False lets the builder carry on; true means the request is queued and the builder must return
  // without writing. Requests are not merged, so two for Move are both replayed.
  if (!FDeferring) return false;
  FDeferred.push_back({AKind, AColor, AText});
  return true;
}

void TInteractiveCommandList::RealiseDeferredInits() {
  // Must be cleared before the replay: the builders call DeferInit again and would otherwise queue
  // themselves anew instead of writing.
  FDeferring = false;
  if (FDeferred.empty()) return;
  // Empties the member before the loop and walks a local list, so a second call finds nothing to
  // replay.
  const std::vector<TDeferredInit> inits = std::exchange(FDeferred, {});
  for (const TDeferredInit& init : inits) {
    switch (init.Kind) {
      case TDeferredKind::Visibility: InitVisibilityCmd(); break;
      case TDeferredKind::Move: InitMoveCmd(); break;
      case TDeferredKind::Resize: InitResizeCmd(); break;
      case TDeferredKind::Rotate: InitRotateCmd(); break;
      case TDeferredKind::Scale: InitScaleCmd(); break;
      case TDeferredKind::SetColor: InitSetColorCmd(init.Color); break;
      case TDeferredKind::SetTextColor: InitSetTextColorCmd(init.Color); break;
      case TDeferredKind::SetText: InitSetTextCmd(init.Text); break;
    }
  }
}

// Each builder calls this before its own assignments, so it can then give one of these parameters
// another value, as the colour and text builders do with AniInterpolation. Numbers go through
// Small while flags stay bool, because the kind is stored along with the value.
void TInteractiveCommandList::doCreateCommandInit(const QString& ACmdName) {
  const QString none;
  AssignParam(ACmdName, QStringLiteral("AniInterpolation"), none, Small(1));
  AssignParam(ACmdName, QStringLiteral("AniDuration"), none, Small(200));
  AssignParam(ACmdName, QStringLiteral("AniAutoReverse"), none, false);
  AssignParam(ACmdName, QStringLiteral("AniLoop"), none, false);
  AssignParam(ACmdName, QStringLiteral("AniInterpolationTypeOut"), none, false);
  AssignParam(ACmdName, QStringLiteral("Delay"), none, Small(0));
}

void TInteractiveCommandList::InitVisibilityCmd() {
  if (DeferInit(TDeferredKind::Visibility)) return;
  const QString cmd = QStringLiteral("Change Visibility");
  const QString none;
  doCreateCommandInit(cmd);
  AssignParam(cmd, QStringLiteral("ValueFromCurrent"), none, true);
  AssignParam(cmd, QStringLiteral("ForceFromInitValue"), none, false);
  AssignParam(cmd, QStringLiteral("ForceSetVisible"), none, false);
  AssignParam(cmd, QStringLiteral("Value"), none, Small(2));
  AssignParam(cmd, QStringLiteral("TerminateLoopByClick"), none, true);
}

void TInteractiveCommandList::InitMoveCmd() {
  if (DeferInit(TDeferredKind::Move)) return;
  const QString cmd = QStringLiteral("Move");
  const QString none;
  doCreateCommandInit(cmd);
  AssignParam(cmd, QStringLiteral("MoveMode"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ValueFromCurrent"), none, true);
  AssignParam(cmd, QStringLiteral("FromX"), none, Small(0));
  AssignParam(cmd, QStringLiteral("FromY"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ToX"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ToY"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ByX"), none, Small(200));
  AssignParam(cmd, QStringLiteral("ByY"), none, Small(0));
  AssignParam(cmd, QStringLiteral("TerminateLoopByClick"), none, true);
  AssignParam(cmd, QStringLiteral("MovePlaceVert"), none, Small(3));
  AssignParam(cmd, QStringLiteral("MovePlaceHori"), none, Small(1));
}

void TInteractiveCommandList::InitResizeCmd() {
  if (DeferInit(TDeferredKind::Resize)) return;
  const QString cmd = QStringLiteral("Resize");
  const QString none;
  doCreateCommandInit(cmd);
  AssignParam(cmd, QStringLiteral("ValueFromCurrent"), none, true);
  AssignParam(cmd, QStringLiteral("ResizeDirection"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ValueMode"), none, Small(0));
  AssignParam(cmd, QStringLiteral("FromWidth"), none, Small(0));
  AssignParam(cmd, QStringLiteral("FromHeight"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ToWidth"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ToHeight"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ToX"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ToY"), none, Small(0));
  AssignParam(cmd, QStringLiteral("TerminateLoopByClick"), none, true);
}

void TInteractiveCommandList::InitRotateCmd() {
  if (DeferInit(TDeferredKind::Rotate)) return;
  const QString cmd = QStringLiteral("Rotate");
  const QString none;
  doCreateCommandInit(cmd);
  AssignParam(cmd, QStringLiteral("ValueFromCurrent"), none, true);
  AssignParam(cmd, QStringLiteral("RotateDirection"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ValueMode"), none, Small(0));
  AssignParam(cmd, QStringLiteral("CenterMode"), none, Small(4));
  AssignParam(cmd, QStringLiteral("FromAngle"), none, Small(0));
  // Fits the 8 bits of Small; a default of 270 would turn into 14.
  AssignParam(cmd, QStringLiteral("ToAngle"), none, Small(90));
  AssignParam(cmd, QStringLiteral("RotateCenterX"), none, Small(0));
  AssignParam(cmd, QStringLiteral("RotateCenterY"), none, Small(0));
  AssignParam(cmd, QStringLiteral("TerminateLoopByClick"), none, true);
}

void TInteractiveCommandList::InitScaleCmd() {
  if (DeferInit(TDeferredKind::Scale)) return;
  const QString cmd = QStringLiteral("Scale");
  const QString none;
  doCreateCommandInit(cmd);
  AssignParam(cmd, QStringLiteral("ValueFromCurrent"), none, true);
  AssignParam(cmd, QStringLiteral("ScaleDirection"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ValueMode"), none, Small(0));
  // From and To are 1 on both axes, so the defaults describe no change of scale. Small takes an
  // int, so a fraction such as 1.5 would be cut to 1.
  AssignParam(cmd, QStringLiteral("FromScaleX"), none, Small(1));
  AssignParam(cmd, QStringLiteral("FromScaleY"), none, Small(1));
  AssignParam(cmd, QStringLiteral("ToScaleX"), none, Small(1));
  AssignParam(cmd, QStringLiteral("ToScaleY"), none, Small(1));
  AssignParam(cmd, QStringLiteral("ToX"), none, Small(0));
  AssignParam(cmd, QStringLiteral("ToY"), none, Small(0));
  AssignParam(cmd, QStringLiteral("TerminateLoopByClick"), none, true);
}

void TInteractiveCommandList::InitSetColorCmd(TAlphaColor AColor) {
  if (DeferInit(TDeferredKind::SetColor, AColor)) return;
  const QString cmd = QStringLiteral("Set Color");
  const QString none;
  doCreateCommandInit(cmd);
  // Both ends get the caller's colour, so the new command describes no colour change until one end
  // is edited.
  AssignParam(cmd, QStringLiteral("FromValue"), none, Color(AColor));
  AssignParam(cmd, QStringLiteral("ToValue"), none, Color(AColor));
  // Assigned a second time, after the 1 from doCreateCommandInit; placed above that call, 1 would
  // be the last value assigned.
  AssignParam(cmd, QStringLiteral("AniInterpolation"), none, Small(0));
}

void TInteractiveCommandList::InitSetTextColorCmd(TAlphaColor AColor) {
  if (DeferInit(TDeferredKind::SetTextColor, AColor)) return;
  const QString cmd = QStringLiteral("Set Text Color");
  const QString none;
  doCreateCommandInit(cmd);
  AssignParam(cmd, QStringLiteral("FromValue"), none, Color(AColor));
  AssignParam(cmd, QStringLiteral("ToValue"), none, Color(AColor));
  AssignParam(cmd, QStringLiteral("AniInterpolation"), none, Small(0));
}

void TInteractiveCommandList::InitSetTextCmd(const QString& Text) {
  // The 0 only fills the colour slot, which the replay of SetText does not read.
  if (DeferInit(TDeferredKind::SetText, 0, Text)) return;
  const QString cmd = QStringLiteral("Set Text");
  const QString none;
  doCreateCommandInit(cmd);
  AssignParam(cmd, QStringLiteral("FromValue"), none, Text);
  AssignParam(cmd, QStringLiteral("ToValue"), none, Text);
  AssignParam(cmd, QStringLiteral("AniInterpolation"), none, Small(0));
}

}  // namespace tavlo
