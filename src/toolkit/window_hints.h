#pragma once

namespace tavlo {

class THintManager;

// The main window's hint scheme: the bubble's colours and the help button's
// pictures, set before any hint shows.
void InitWindowHints(THintManager& hints);

}  // namespace tavlo
