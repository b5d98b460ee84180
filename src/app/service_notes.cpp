/*
 * Tells the user why a command is off. ApplyServiceNotes walks the action table and stores the
 * reason as the action's tooltip and status tip, with the "serviceNote" property marking that
 * tooltip as a note. ServiceNoteOf reads it back for alerts and for bound buttons, which follow
 * their actions' changed signal and so pick up a new note by themselves.
 */
#include "app/service_notes.h"

#include <QAction>
#include <QMenu>
#include <string_view>

#include "app/action_rules.h"
#include "app/main_actions.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

namespace {

// The sentence a control's hint shows after its own text.
constexpr char kHintNoteProperty[] = "hintServiceNote";

QString WithNote(const QString& AHint, const QString& ANote) {
  if (ANote.isEmpty()) return AHint;
  return AHint.isEmpty() ? ANote : AHint + QLatin1Char('\n') + ANote;
}

// Puts ANote after the control's hint in place of the sentence shown before;
// a hint whose note is unchanged is left as the window set it.
void ShowNoteInHint(QWidget* AControl, const QString& ANote) {
  const QString old = AControl->property(kHintNoteProperty).toString();
  if (old == ANote) return;
  QString hint = AControl->property(kHintProperty).toString();
  // With the hint "Save" and the note "N" shown as "Save", newline, "N", chopping the note and
  // then the newline gives "Save" back. A hint that no longer ends with the old note is kept
  // whole.
  if (!old.isEmpty() && hint.endsWith(old)) {
    hint.chop(old.size());
    if (hint.endsWith(QLatin1Char('\n'))) hint.chop(1);
  }
  AControl->setProperty(kHintNoteProperty, ANote);
  GetHintManager().SetHint(AControl, WithNote(hint, ANote));
}

// The settings key behind each address of the help menu.
QString AddressKey(std::string_view AAction) {
  const std::pair<std::string_view, const char*> keys[] = {
      {"Act_FollowSocial1", "FollowSocial1URL"}, {"Act_FollowSocial2", "FollowSocial2URL"},
      {"Act_JoinCommunity", "JoinCommunityURL"}, {"Act_ImportDesignFile", "ImportDesignFileURL"}};
  for (const auto& [name, key] : keys) {
    if (name == AAction) return QString::fromLatin1(key);
  }
  // Actions outside the table share this one key.
  return QStringLiteral("WebBase");
}

bool NeedsAccount(TActionNeighbour ANeighbour) {
  switch (ANeighbour) {
    case TActionNeighbour::Account:
    case TActionNeighbour::PersonalCloud:
    case TActionNeighbour::CloudPublish:
    case TActionNeighbour::Team:
    case TActionNeighbour::UserLibrary:
    case TActionNeighbour::Feedback:
      return true;
    default:
      return false;
  }
}

// The sentence for one action that is off; empty when a service is not why.
QString NoteFor(const TMainActionRow& ARow, size_t AIndex, const TActionRuleState& AState) {
  // The first match wins: the follow dialog's own sentence, then a missing address, then the
  // missing account service. AIndex is the row's place in the action table and also its bit in
  // AddressMissing.
  const TFeskMessageStrs& texts = MessageStrs();
  if (ARow.Neighbour == TActionNeighbour::FollowDialog) return texts[TFeskMessageID::msgServiceFollowDialogMissing];
  if (AState.AddressMissing.test(AIndex)) {
    return FormatArgs(texts[TFeskMessageID::msgServiceNeedsAddress], {AddressKey(ARow.Name)});
  }
  if (NeedsAccount(ARow.Neighbour) && AccountServiceMissing()) return AccountServiceNote();
  return {};
}

}  // namespace

QString AccountServiceNote() { return MessageStrs()[TFeskMessageID::msgServiceNeedsAccount]; }

bool AccountServiceMissing() { return !GetUserManager().IsAvailable(); }

void ApplyServiceNotes(TMainActions& AActions, const TActionRuleState& AState) {
  const auto& rows = MainActionTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    QAction* action = AActions.ActionAt(static_cast<int>(i));
    const QString note = action->isEnabled() ? QString() : NoteFor(rows[i], i, AState);
    // QAction returns its text when no tooltip is set, so a tooltip alone does not prove a note.
    // The property does: without it, an action that has no note keeps the tooltip it was given
    // elsewhere.
    if (action->toolTip() != note && (!note.isEmpty() || action->property("serviceNote").toBool())) {
      // Marked first: the tooltip's change tells the action's followers.
      action->setProperty("serviceNote", !note.isEmpty());
      action->setToolTip(note);
      action->setStatusTip(note);
    }
  }
}

QString ServiceNoteOf(const QAction* AAction) {
  return AAction != nullptr && AAction->property("serviceNote").toBool() ? AAction->toolTip() : QString();
}

bool SayServiceNote(const QAction* AAction) {
  const QString note = AAction != nullptr && !AAction->isEnabled() ? ServiceNoteOf(AAction) : QString();
  if (note.isEmpty()) return false;
  TAlert::Ok(note);
  return true;
}

void BindButtonToAction(TLSSpeedButton* AButton, std::function<QAction*()> ACurrent,
                        const QList<QAction*>& AWatched) {
  // ACurrent is asked again at each click and must not return null, as its result is used
  // unchecked.
  AButton->OnClick = [ACurrent](QObject*) {
    QAction* action = ACurrent();
    if (action->isEnabled()) {
      action->trigger();
    } else {
      SayServiceNote(action);
    }
  };
  const auto follow = [AButton, ACurrent] {
    QAction* action = ACurrent();
    const QString note = action->isEnabled() ? QString() : ServiceNoteOf(action);
    // A disabled button would get no click, so one whose action has a note stays enabled and
    // OnClick says the note instead of triggering.
    AButton->setEnabled(action->isEnabled() || !note.isEmpty());
    ShowNoteInHint(AButton, note);
  };
  follow();
  // AButton is the connection's context, so the connections end with the button.
  for (QAction* action : AWatched) QObject::connect(action, &QAction::changed, AButton, follow);
}

void SetHintKeepingNote(QWidget* AControl, const QString& AHint) {
  GetHintManager().SetHint(AControl, WithNote(AHint, AControl->property(kHintNoteProperty).toString()));
}

void ShowServiceNotesIn(QMenu* AMenu) {
  if (AMenu == nullptr) return;
  AMenu->setToolTipsVisible(true);
  // Each menu has its own tooltip setting. Only submenus that are children of AMenu at this moment
  // are reached, at any depth.
  for (QMenu* sub : AMenu->findChildren<QMenu*>()) sub->setToolTipsVisible(true);
}

}  // namespace tavlo::app
