#pragma once

class QWidget;

namespace tavlo {

// The application's main window, registered by the window itself; null before.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// The window a transient note belongs on: the active modal window, else the main
// window; null when neither exists.
QWidget* CurrentModalOrMainForm();

}  // namespace tavlo
