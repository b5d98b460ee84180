#pragma once

// What the application registers with the lower layers at start-up.

namespace tavlo {

// The log folder "logs" under the data root, level Info for every logger made
// from now on, and the process id for the log lines.
void InitLoggerLevel();

// Called once by the start-up sequence: log settings, the installed font
// families, the request hook of the web services and the desktop factory of
// the project layer.
void InitRegisterClass();

}  // namespace tavlo
