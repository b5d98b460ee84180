#pragma once

namespace tavlo {

class TFeskFactory;

// Registers the basic kinds (text kinds, buttons and radio buttons) with the
// factory. Start-up calls it once, after the base kinds.
void RegisterBasicKinds(TFeskFactory& AFactory);

}  // namespace tavlo
