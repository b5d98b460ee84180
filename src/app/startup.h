#pragma once

namespace tavlo::app {

// Runs the start-up sequence, shows the main window and enters the event loop.
int RunApplication(int argc, char** argv);

}  // namespace tavlo::app
