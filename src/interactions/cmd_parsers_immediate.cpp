// The parsers of the commands that act without animation.

#include <QMetaProperty>

#include "components/base/fesk_component.h"
#include "components/base/fesk_text_component.h"
#include "components/base/group_kind_interfaces.h"
#include "core/interaction_model.h"
#include "core/interactive_manager.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "interactions/cmd_parsers.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

const QString kFire = QStringLiteral("atFire");

// Kept in a function-local static, so it is built on first use and does not depend on the
// initialisation order of source files.
TInteractionToastProc& ToastProc() {
  static TInteractionToastProc proc;
  return proc;
}

void ShowToast(const QString& AText) {
  if (ToastProc()) {
    ToastProc()(AText);
  } else {
    TToast::ShowToast(AText);
  }
}

// Gives nullptr both for a component without an entry list and for an empty list, so callers need
// no check of their own.
TInteractiveEntry* FirstEntry(TFeskComponent* ACom) {
  TInteractiveEntries* entries = ACom->InteractiveEntries();
  return entries != nullptr && entries->GetCount() > 0 ? entries->Items(0) : nullptr;
}

// The noreturn mark lets callers use their dynamic_cast result right after the null check.
// AClassName only fills the message; the callers test an interface, not that class.
[[noreturn]] void RaiseWrongTarget(const char* AClassName) {
  throw Exception(QStringLiteral("This command's target component must be a %1 type.")
                      .arg(QLatin1String(AClassName)));
}

// Finds inherited properties too, but not dynamic ones set on a single instance.
bool HasPublished(TFeskComponent* ACom, const char* AName) {
  return ACom->metaObject()->indexOfProperty(AName) >= 0;
}

}  // namespace

// Hands back the proc that was installed, so a caller can restore it later. An empty AProc brings
// the toolkit toast back.
TInteractionToastProc SetInteractionToastProc(TInteractionToastProc AProc) {
  TInteractionToastProc previous = std::move(ToastProc());
  ToastProc() = std::move(AProc);
  return previous;
}

// Parsing captures the operands and leaves the effect to FDirectProc, as the parsers below do
// except the scroll one. Either component may be destroyed before the proc runs: a lost target
// ends it, a lost source is passed on as null.
void TParser_CmdTerminate::doParseCommand(TFloatAniList&) {
  TInteractiveCommand* command = Command();
  QPointer<TFeskComponent> source = command->SourceCom;
  QPointer<TFeskComponent> target = TargetCom();
  FDirectProc = [source, target] {
    if (target == nullptr) return;
    GetInteractiveManager().TerminateWorkerByTargetCom(source, target);
  };
}

void TParser_CmdPopupState::doParseCommand(TFloatAniList&) {
  TFeskComponent* target = TargetCom();
  auto* panel = dynamic_cast<IPopupPanelBase*>(target);
  if (panel == nullptr) RaiseWrongTarget("TFeskPopupPanelBase");
  const bool replay = IsDoRecovery();
  const int state = replay ? static_cast<int>(RecNum(QStringLiteral("ToValue"))) : IntParam(QStringLiteral("Value"));
  // An interface pointer cannot tell that its object is gone, so the QPointer to the same object
  // stands guard: panel may be used only after guard has been tested.
  QPointer<TFeskComponent> guard(target);
  // Captures this because the record is written when the proc runs, so the parser must still exist
  // then.
  FDirectProc = [this, guard, panel, state, replay] {
    if (guard == nullptr) return;
    if (!replay) {
      // Records the state a replay will apply: 0 records 1, 1 records 0, and another value records
      // 2. The replay itself leaves the record untouched.
      const int back = state == 0 ? 1 : state == 1 ? 0 : 2;
      SetRecords({{QStringLiteral("ToValue"), back}});
    }
    panel->SetCurrentCmdParamValue(state);
    guard->StartInteraction(kFire, FirstEntry(guard), nullptr);
  };
}

// Keeps no records and has no replay branch. The command's source goes to StartInteraction, where
// the popup and stack parsers pass null.
void TParser_CmdHover::doParseCommand(TFloatAniList&) {
  TFeskComponent* target = TargetCom();
  auto* panel = dynamic_cast<IHoverPanel*>(target);
  if (panel == nullptr) RaiseWrongTarget("TFeskHoverPanel");
  const int value = IntParam(QStringLiteral("Value"));
  QPointer<TFeskComponent> guard(target);
  QPointer<TFeskComponent> source = Command()->SourceCom;
  FDirectProc = [guard, panel, value, source] {
    if (guard == nullptr) return;
    panel->SetCurrentCmdParamValue(value);
    guard->StartInteraction(kFire, FirstEntry(guard), source);
  };
}

// Serves two kinds of target, with IStackPanel tried first. A stack panel is handed the index as a
// command parameter before atFire starts; a content panel has its selected index set directly.
// Another target raises.
void TParser_CmdStackState::doParseCommand(TFloatAniList&) {
  TFeskComponent* target = TargetCom();
  QPointer<TFeskComponent> guard(target);
  if (auto* stack = dynamic_cast<IStackPanel*>(target)) {
    RecordRestoreValues(target, {QStringLiteral("ItemIndex")});
    const int index = IntParam(QStringLiteral("SelecedIndex"));
    FDirectProc = [guard, stack, index] {
      if (guard == nullptr) return;
      // The count is read when the proc runs, so items added or removed since parsing are
      // respected. With 3 items, 0 to 2 pass, while -1 and 3 only show the toast.
      if (index < 0 || index >= stack->GetItemCount()) {
        ShowToast(MessageStrs()[TFeskMessageID::msgInteractionTargetLayerNotExist]);
        return;
      }
      if (index == stack->GetItemIndex()) return;
      stack->SetCurrentCmdParamValue(index);
      guard->StartInteraction(kFire, FirstEntry(guard), nullptr);
    };
    return;
  }
  auto* content = dynamic_cast<IStackCom*>(target);
  if (content == nullptr) RaiseWrongTarget("TFeskContentPanelBase");
  RecordRestoreValues(target, {QStringLiteral("SelectedIndex")});
  const int index = IsDoRecovery() ? static_cast<int>(RecNum(QStringLiteral("ToValue")))
                                   : IntParam(QStringLiteral("SelecedIndex"));
  // Read before the proc switches: with item 0 selected and item 2 requested, ToValue becomes 0
  // and a replay selects item 0 again.
  if (!IsDoRecovery()) SetRecords({{QStringLiteral("ToValue"), content->GetSelectedIndex()}});
  FDirectProc = [guard, content, index] {
    if (guard == nullptr) return;
    if (index < 0 || index >= content->GetItemCount()) {
      ShowToast(MessageStrs()[TFeskMessageID::msgInteractionTargetLayerNotExist]);
      return;
    }
    if (index == content->GetSelectedIndex()) return;
    content->SetSelectedIndex(index);
    guard->StartInteraction(kFire, FirstEntry(guard), nullptr);
  };
}

// Sets the position while parsing and assigns no FDirectProc. A view that cannot scroll vertically
// is left alone, without records.
void TParser_CmdScroll::doParseCommand(TFloatAniList&) {
  TFeskComponent* target = TargetCom();
  auto* view = dynamic_cast<IScrollView*>(target);
  if (view == nullptr) RaiseWrongTarget("TFeskScrollView");
  if (!view->CanScrollVert()) return;
  RecordRestoreValues(target, {QStringLiteral("VertPosition")});
  float position = 0;
  if (IsDoRecovery()) {
    position = static_cast<float>(RecNum(QStringLiteral("ToValue")));
  } else {
    SetRecords({{QStringLiteral("ToValue"), view->GetVertPosition()}});
    // The end position is the maximum height less the viewport height: 1000 and 400 give 600, so
    // ScrollTo 0 yields 0, 1 yields 300 and other values yield 600.
    const float range = static_cast<float>(view->GetMaxValue().height() - view->GetViewPortSize().height());
    switch (IntParam(QStringLiteral("ScrollTo"))) {
      case 0:
        position = 0;
        break;
      case 1:
        position = static_cast<float>(RoundHalfEven(range / 2.0));
        break;
      default:
        position = range;
        break;
    }
  }
  // At once: the delay does not hold a scroll back.
  view->SetVertPosition(position);
}

// Text wins when both properties are published, and a target with neither is skipped without an
// error. The name points to a string literal, so the proc can keep the bare pointer.
void TParser_CmdText::doParseCommand(TFloatAniList&) {
  TFeskComponent* target = TargetCom();
  const char* property = HasPublished(target, "Text")            ? "Text"
                         : HasPublished(target, "MultilineText") ? "MultilineText"
                                                                 : nullptr;
  if (property == nullptr) return;
  RecordRestoreValues(target, {QLatin1String(property)});
  QString text;
  if (IsDoRecovery()) {
    text = Rec(QStringLiteral("ToValue")).toString();
  } else {
    const QVariant value = Command()->GetValue(QStringLiteral("ToValue"));
    text = value.isNull() ? QString() : value.toString();
    // ToValue holds the text being replaced, because a replay applies ToValue: changing A to B
    // records B as FromValue and A as ToValue.
    SetRecords({{QStringLiteral("FromValue"), text},
                {QStringLiteral("ToValue"), target->property(property).toString()}});
  }
  QPointer<TFeskComponent> guard(target);
  FDirectProc = [guard, text, property] {
    if (guard == nullptr) return;
    // A text component is written through SetMultilineText even when the property found above was
    // Text.
    if (auto* textCom = qobject_cast<TFeskTextComponent*>(guard.data())) {
      textCom->SetMultilineText(text);
    } else {
      guard->setProperty(property, text);
    }
  };
}

void TParser_CmdColor::doParseCommand(TFloatAniList&) {
  TFeskComponent* target = TargetCom();
  if (!HasPublished(target, "Color")) return;
  RecordRestoreValues(target, {QStringLiteral("Color")});
  TAlphaColor color = 0;
  if (IsDoRecovery()) {
    color = static_cast<TAlphaColor>(static_cast<qint64>(RecNum(QStringLiteral("ToValue"))));
  } else {
    // The qint64 step holds large colour numbers whole: 4294967295, or 0xFFFFFFFF, does not fit a
    // signed 32-bit integer.
    color = static_cast<TAlphaColor>(static_cast<qint64>(NumParam(QStringLiteral("ToValue"))));
    SetRecords({{QStringLiteral("FromValue"), color}, {QStringLiteral("ToValue"), target->GetColor()}});
  }
  QPointer<TFeskComponent> guard(target);
  FDirectProc = [guard, color] {
    if (guard != nullptr) guard->SetColor(color);
  };
}

// Reaches the colour through the meta-property, so a target needs only to publish TextColor. The
// QMetaProperty describes the class rather than the instance, hence the separate guard.
void TParser_CmdTextColor::doParseCommand(TFloatAniList&) {
  TFeskComponent* target = TargetCom();
  const int index = target->metaObject()->indexOfProperty("TextColor");
  if (index < 0) return;
  const QMetaProperty prop = target->metaObject()->property(index);
  RecordRestoreValues(target, {QStringLiteral("TextColor")});
  TAlphaColor color = 0;
  if (IsDoRecovery()) {
    color = static_cast<TAlphaColor>(static_cast<qint64>(RecNum(QStringLiteral("ToValue"))));
  } else {
    color = static_cast<TAlphaColor>(static_cast<qint64>(NumParam(QStringLiteral("ToValue"))));
    bool ok = false;
    // An unreadable property, or a value that does not convert to an unsigned number, is recorded
    // as 0.
    const uint current = prop.isReadable() ? prop.read(target).toUInt(&ok) : 0;
    SetRecords({{QStringLiteral("FromValue"), color}, {QStringLiteral("ToValue"), ok ? current : 0u}});
  }
  QPointer<TFeskComponent> guard(target);
  FDirectProc = [guard, prop, color] {
    if (guard != nullptr && prop.isWritable()) prop.write(guard.data(), QVariant::fromValue(static_cast<quint32>(color)));
  };
}

}  // namespace tavlo
