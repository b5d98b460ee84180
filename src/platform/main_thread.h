#pragma once

#include <functional>

class QObject;

namespace tavlo::platform {

bool IsMainThread();

// Runs fn now when called on the main thread, otherwise queues it to the main
// thread and returns at once.
void QueueOnMainThread(std::function<void()> fn);

// Runs fn on the main thread and returns when it has run. An exception raised by
// fn is re-raised in the calling thread.
void SyncOnMainThread(std::function<void()> fn);

// Runs fn once on the main thread after delayMs. The call is dropped when owner is
// destroyed first; a null owner means the application owns it.
void CallLater(QObject* owner, int delayMs, std::function<void()> fn);

}  // namespace tavlo::platform
