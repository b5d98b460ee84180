#pragma once

#include <QString>

namespace tavlo {

// The demo project the program ships in "demo" beside itself.
QString ShippedDemoFilename();

// Copies the shipped demo project to the demo folder of the data root, where
// the start page opens it, unless the same file is there already. Returns
// false when it could not be written (the reason is logged).
bool InstallDemoProject(const QString& ASource, const QString& ATarget);

}  // namespace tavlo
