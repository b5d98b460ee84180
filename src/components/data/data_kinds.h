#pragma once

namespace tavlo {

class TFeskFactory;

// Registers the data kinds (the table) with the factory. Start-up calls it
// once, after the basic kinds.
void RegisterDataKinds(TFeskFactory& AFactory);

}  // namespace tavlo
