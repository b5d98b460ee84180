#pragma once

namespace tavlo {

class TEnumStrManager;

// Registers the display texts of the enumerations of the component model and
// the project layer, keyed by their stored names. Runs once at start-up.
void RegisterCoreEnumTexts(TEnumStrManager& manager);

}  // namespace tavlo
