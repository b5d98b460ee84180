#pragma once

// Why a command that needs a web service or a settings address is off, in one
// sentence the user meets where the command is: its tooltip in the menus, the
// avatar's click, the "My libraries" pane and the style-library buttons.

#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tavlo::app {

class TMainActions;
struct TActionRuleState;

// The sentence that names ApiBase in services.ini.
QString AccountServiceNote();
// True while services.ini names no account service.
bool AccountServiceMissing();

// Puts the sentence on each action that is off for want of a service or an
// address, and takes it off again once the action is on.
void ApplyServiceNotes(TMainActions& AActions, const TActionRuleState& AState);
// Menus show the tooltips of their actions (only those set above have one).
void ShowServiceNotesIn(QMenu* AMenu);
// The sentence put on the action above; empty while the action has none.
QString ServiceNoteOf(const QAction* AAction);

}  // namespace tavlo::app
