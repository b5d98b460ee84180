#pragma once

#include <QString>

namespace tavlo::platform {

// The per-user data root: "$XDG_DATA_HOME/Tavlo2" (the roaming application-data
// folder of the original platform). Not created here.
QString DataRoot();
// The user's documents folder; relative paths in the foundation resolve against it.
QString DocumentsFolder();
// Where no session set XDG_RUNTIME_DIR, makes the private folder the toolkit
// would fall back to and names it there, so no start warns about it. Call before
// the application object exists.
void EnsureRuntimeFolder();

}  // namespace tavlo::platform
