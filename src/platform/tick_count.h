#pragma once

#include <QtGlobal>
#include <functional>

namespace tavlo::platform {

// The system's millisecond tick: a 32-bit count that wraps, for measuring
// short intervals (double clicks, long presses). Tests install their own
// source; an empty function restores the system's. Returns the previous one.
using TickSource = std::function<quint32()>;
// test seam: a manual tick source for tests.
TickSource SetTickSource(TickSource source);
quint32 GetTickCount();

}  // namespace tavlo::platform
