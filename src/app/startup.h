#pragma once

namespace tavlo::app {

// Sets up every unit before anything else runs.
void InitialiseUnits();
// The fixed start-up steps that follow the units' set-up (logging, language, settings...).
void ApplicationStart();

// Runs the start-up sequence, shows the main window and enters the event loop.
int RunApplication(int argc, char** argv);

}  // namespace tavlo::app
