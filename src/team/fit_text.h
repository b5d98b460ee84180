#pragma once

// Texts that would run under a neighbouring control end in an ellipsis
// instead: a dialog's title left of its title-bar buttons, the prompt shown
// inside an empty edit.

class QLabel;
class QLineEdit;

namespace tavlo {

class TFrm_Dialog;

// Keeps the dialog's title, as long as it lives and whenever it changes, within
// the room left of its title-bar buttons.
void FitDialogTitle(TFrm_Dialog* ADialog);
// Keeps APrompt, a label inside AEdit, within the edit's width.
void FitEditPrompt(QLineEdit* AEdit, QLabel* APrompt);

}  // namespace tavlo
