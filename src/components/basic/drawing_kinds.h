#pragma once

namespace tavlo {

class TFeskFactory;

// Registers the connectors (arrow, line), the triangle and the free-hand
// drawing.
void RegisterDrawingKinds(TFeskFactory& AFactory);

}  // namespace tavlo
