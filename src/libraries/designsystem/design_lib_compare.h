#pragma once

#include <QStringList>

namespace tavlo {

class TLibData;

// Fills ids with the cached files to delete and marks what must be fetched again.
void CompareLibData(const TLibData* oldLib, TLibData* newLib, QStringList& ids);
// Every file-backed resource of lib is taken as up to date.
void ResetNeedUpdate(TLibData* lib);

}  // namespace tavlo
