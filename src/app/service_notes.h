#pragma once

// Why a command that needs a web service or a settings address is off, in one
// sentence the user meets where the command is: its tooltip in the menus, the
// avatar's click, the "My libraries" pane, the style-library buttons, the
// toolbar's buttons and the start page.

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tavlo {
class TLSSpeedButton;
}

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
// Says the sentence of an action that is off for want of a service in an
// alert; false, saying nothing, for any other action.
bool SayServiceNote(const QAction* AAction);

// A toolbar button running the action ACurrent names at each moment (one
// button may stand for the personal or the team command), looked at again
// whenever one of AWatched changes. Enabled while the action is; while it is
// off for want of a service the button stays clickable, its hint gains the
// sentence on a line of its own and a click says it.
void BindButtonToAction(TLSSpeedButton* AButton, std::function<QAction*()> ACurrent, const QList<QAction*>& AWatched);
// Sets a control's hint, keeping the sentence the binding above shows after it.
void SetHintKeepingNote(QWidget* AControl, const QString& AHint);

}  // namespace tavlo::app
