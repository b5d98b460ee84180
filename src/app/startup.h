#pragma once

#include <QString>

namespace tavlo {
struct TAppRestoreParams;
}

namespace tavlo::app {

// Creates the process-wide services in their fixed order, before anything else runs.
void InitialiseUnits();
// Frees them again in the reverse order.
void FinaliseUnits();

// How start-up goes on after ApplicationStart.
enum class TStartResult {
  Halt,        // start-up failed; the process ends with a failure code
  HandedOver,  // another instance has the command-line project; this one ends
  RunWindow,   // go on to the main window
};

// Logging, language, the handler of unhandled exceptions, the run mode and the
// hand-over of a command-line project that another instance has open.
TStartResult ApplicationStart();
// Loads the default language; false when it fails.
bool InitLanguage();
// Sends every exception that would cross the event loop to the log and the
// error-report dialog.
void InstallExceptionHandler();
// Decides between the editor and the viewer of a project appended to the program.
// False when the program carries a project that could not be restored: the
// error has been logged and shown, and the program is to end with a failure.
bool GetAppRunMode();
// The project named by the first command-line argument as an absolute path;
// empty when it names no file.
QString StartupProjectPath();
// True when the first command-line argument names a project another live
// instance has open; that instance is asked to come to the front.
bool CheckAndOpenExternalProject();
// The presence marker, the main window and the message loop; returns the exit code.
int WinApplicationStart();

// The restored viewer project (empty outside viewer mode).
const TAppRestoreParams& ViewerRestoreParams();

// The program's entry: units, ApplicationStart, then the window; finalisation on every path.
int RunApplication(int argc, char** argv);

}  // namespace tavlo::app
