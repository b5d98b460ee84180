#pragma once

#include <QString>

namespace tavlo {

// Remembers the current stack as the stack of the exception being raised on this
// thread; every exception of the program's own records it when it is made, the
// handler of unhandled errors for any other kind.
void RecordExceptionStack();
// The stack recorded last on this thread (empty when none was recorded).
QString LastExceptionStack();
// test seam: forgets the recorded stack between tests.
void ClearExceptionStack();

}  // namespace tavlo
