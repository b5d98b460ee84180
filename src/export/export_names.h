#pragma once

// File names made from titles that come from project files of any origin.

#include <QString>

namespace tavlo {

// One safe path component: separators, NUL and control characters become "_",
// a leading dot becomes "_" (no ".", ".." or hidden names), blanks at the ends
// go, at most 200 UTF-8 bytes (whole characters); "_" for what is left empty.
QString SafePathComponent(const QString& ATitle);

// True when APath, made absolute and clean, lies inside AFolder (not AFolder
// itself). The folder's real location counts where it exists, so a symbolic
// link inside it cannot lead out.
bool IsPathUnder(const QString& AFolder, const QString& APath);
// Raises EOlvarError naming APath when it does not lie inside AFolder.
void EnsurePathUnder(const QString& AFolder, const QString& APath);

}  // namespace tavlo
