#pragma once

#include <QString>
#include <functional>

namespace tavlo {

// Fixed points where a diagnostic build can time and watch long operations.
// In this build every hook returns at once.

inline void DebugAssert(bool /*condition*/, const QString& /*message*/) {}
template <typename T>
inline void DebugCheckObject(const T& /*object*/) {}
inline void DebugCheckPoint() {}
inline void DebugStartWatch(const QString& /*name*/, int /*timeoutMs*/, const std::function<void()>& /*onTimeout*/ = {}) {}
inline void DebugStopWatch(const QString& /*name*/) {}
inline void DebugSuspendWatch(const QString& /*name*/) {}
inline void DebugResumeWatch(const QString& /*name*/) {}
inline void DebugTimeBegin() {}
inline QString DebugTimeEnd(const QString& label) { return label; }

}  // namespace tavlo
