#pragma once

#include <QString>

namespace tavlo {

// The current call stack as text, one frame per line ("function+0xoffset"),
// without module names or absolute addresses. skipFrames leaves out the callers'
// own innermost frames.
QString CaptureStackTrace(int skipFrames = 0);

// Remembers the current stack as the stack of the exception being raised on this
// thread; every exception of the program's own records it when it is made, the
// handler of unhandled errors for any other kind.
void RecordExceptionStack();
// The stack recorded last on this thread (empty when none was recorded).
QString LastExceptionStack();
void ClearExceptionStack();

}  // namespace tavlo
