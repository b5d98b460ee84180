#pragma once

namespace tavlo {

class TFeskFactory;

// The phone and tablet kinds: switches, slider, bars, lists, segmented bars,
// text kinds, keyboard and pictures.
void RegisterMobileKinds(TFeskFactory& AFactory);

}  // namespace tavlo
