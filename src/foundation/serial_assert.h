#pragma once

#include "foundation/errors.h"

namespace tavlo::serial_detail {

// Raises EAssertionFailed "<what> (<file>, line <n>)".
[[noreturn]] void AssertionFailed(const char* what, const char* file, int line);

}  // namespace tavlo::serial_detail

#define TAVLO_SERIAL_ASSERT_FAILED(what) ::tavlo::serial_detail::AssertionFailed(what, __FILE__, __LINE__)
