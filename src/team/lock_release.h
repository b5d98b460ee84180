#pragma once

// A team project's page locks end with the project: when it closes (also at
// exit and logout) the user's locks of it are freed on the service, by a
// request that outlives the project and the window.

#include <QString>
#include <functional>

class QObject;

namespace tavlo {

// Asks the service to free every lock the signed-in user holds in the project.
void ReleaseUserLocks(const QString& ASyncID);
// test seam: a process that ended, as far as its memory goes (what is on disk stays).
void ForgetLockReleasesInMemory();
// Runs AThen now, or, while a release of the project's locks is on its way,
// once the service answered it: what the service says of the project's locks
// before that is about to change. Nothing runs when AContext is gone by then.
void AfterLockReleases(const QString& ASyncID, QObject* AContext, std::function<void()> AThen);
// Before the process ends: lets pending releases finish, at most AMilliseconds.
void WaitForLockReleases(int AMilliseconds);

}  // namespace tavlo
