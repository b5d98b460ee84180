#pragma once

namespace tavlo {

class TFeskFactory;

// The phone and tablet kinds: switches, slider, status, navigation and action bars.
void RegisterMobileKinds(TFeskFactory& AFactory);

}  // namespace tavlo
