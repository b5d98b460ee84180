#pragma once

// Where the keyboard goes after a component is placed on the page.

namespace tavlo {

class TFeskPageWorker;

namespace app {

// The keys that follow an insertion are meant for the page, as after a drop:
// arrows move what was placed, Delete takes it away. Gives the focus to the
// page view, and to the selection frame when one shows.
void FocusPageAfterInsert(TFeskPageWorker* AWorker);

}  // namespace app
}  // namespace tavlo
