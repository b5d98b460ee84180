#pragma once

#include <QString>

namespace tavlo {

// The first free "folder/name(n).ext" beside path, for n = 1, 2, ...; the name is
// trimmed of surrounding blanks.
QString MakeUniqueFileName(const QString& path);

// A download target built from a folder the program chose and a file name that
// came from elsewhere (a service reply, a catalogue): the name must be a plain
// file name. Raises EOlvarError when it is empty, ".", "..", holds a path
// separator or a control character, or would leave the folder.
QString MakeDownloadPath(const QString& trustedFolder, const QString& fileName);  // test seam: kept for the tests.

}  // namespace tavlo
