#pragma once

#include <QString>

namespace tavlo {

// Shows an export's file or folder in the file manager; where none answers,
// says "Export completed." with the path instead, so an export never ends
// without a word.
void ShowExportedPlace(const QString& APath);

}  // namespace tavlo
