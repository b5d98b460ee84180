#pragma once

class QWidget;

namespace tavlo {

class IFeskPageWorker;

namespace app {

// Puts what a user is typing into the project before anything decides on it:
// the page's in-place text editor and a table's cell editor commit their
// text, a component's own editor closes, and a property row being edited
// (a focused edit of the window) commits its value. Saves, closes, page
// switches, preview, exports and open requests run it first.
void CommitOpenEditors(IFeskPageWorker* AWorker, QWidget* AWindow);

}  // namespace app
}  // namespace tavlo
