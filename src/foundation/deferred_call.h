#pragma once

#include <functional>

class QObject;

namespace tavlo {

// Runs proc later on the main thread. With delayMs 0 proc runs at once on the
// calling thread, before this returns. Otherwise it runs once after delayMs on
// the main thread's event loop; destroying owner first cancels it (proc is
// then never run). An exception proc raises after a delay goes to the
// application's handler of unhandled exceptions.
void CallByTimeOut(int delayMs, std::function<void()> proc, QObject* owner = nullptr);

// Runs proc on the main thread the next time its event loop handles queued
// calls: never before this returns, also when called on the main thread. May
// be called from any thread; the caller is not blocked.
void CallBySyncThread(std::function<void()> proc);

}  // namespace tavlo
