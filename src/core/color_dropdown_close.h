#pragma once

#include <functional>

namespace tavlo {

// Lets lower layers (a group clearing its selection) close an open colour
// drop-down without knowing the property panel, which registers the procedure.
void SetCloseColorDropDownProc(std::function<void()> proc);
// Runs the registered procedure; nothing when none is registered.
void CloseColorDropDown();

}  // namespace tavlo
