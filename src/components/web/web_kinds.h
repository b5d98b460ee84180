#pragma once

namespace tavlo {

class TFeskFactory;

// Registers the web kinds (item lists, menu, site map, tooltip, alert, modal
// screen) with the factory and the alert's button captions with the property
// panel. Start-up calls it once, after the basic kinds.
void RegisterWebKinds(TFeskFactory& AFactory);

}  // namespace tavlo
