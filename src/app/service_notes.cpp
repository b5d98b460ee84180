#include "app/service_notes.h"

#include <QAction>
#include <QMenu>
#include <string_view>

#include "app/action_rules.h"
#include "app/main_actions.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"

namespace tavlo::app {

namespace {

// The settings key behind each address of the help menu.
QString AddressKey(std::string_view AAction) {
  const std::pair<std::string_view, const char*> keys[] = {
      {"Act_FollowSocial1", "FollowSocial1URL"}, {"Act_FollowSocial2", "FollowSocial2URL"},
      {"Act_JoinCommunity", "JoinCommunityURL"}, {"Act_ImportDesignFile", "ImportDesignFileURL"}};
  for (const auto& [name, key] : keys) {
    if (name == AAction) return QString::fromLatin1(key);
  }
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
    if (action->toolTip() != note && (!note.isEmpty() || action->property("serviceNote").toBool())) {
      action->setToolTip(note);
      action->setStatusTip(note);
      action->setProperty("serviceNote", !note.isEmpty());
    }
  }
}

QString ServiceNoteOf(const QAction* AAction) {
  return AAction != nullptr && AAction->property("serviceNote").toBool() ? AAction->toolTip() : QString();
}

void ShowServiceNotesIn(QMenu* AMenu) {
  if (AMenu == nullptr) return;
  AMenu->setToolTipsVisible(true);
  for (QMenu* sub : AMenu->findChildren<QMenu*>()) sub->setToolTipsVisible(true);
}

}  // namespace tavlo::app
