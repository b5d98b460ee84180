#pragma once

namespace tavlo {

class TFeskFactory;

// Registers the layout kinds (tab bars, accordion, title and browser
// windows) with the factory and the display texts of the caption direction.
// Start-up calls it once, after the web kinds.
void RegisterLayoutKinds(TFeskFactory& AFactory);

}  // namespace tavlo
