#pragma once

namespace tavlo {

class TFeskFactory;

// Registers the container kinds (the master instance first) with the factory.
// Start-up calls it once, after the base kinds.
void RegisterContainerKinds(TFeskFactory& AFactory);

}  // namespace tavlo
