#pragma once

#include <functional>

namespace tavlo {

// Whether the window system blends translucent windows over what lies below
// them. On X11 that takes a compositing manager, which owns the selection
// _NET_WM_CM_S<screen>; without one the transparent parts of a window paint
// black. Other window systems (Wayland, the off-screen platform) always blend.
bool WindowSystemComposites();

// Replaces the query (tests); an empty function restores the real one.
// test seam: answers whether windows composite, in the tests
void SetWindowCompositingQuery(std::function<bool()> AQuery);

}  // namespace tavlo
