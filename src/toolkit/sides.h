#pragma once

#include "toolkit/toolkit_types.h"

namespace tavlo {

// The sides of a rectangle a border is drawn on.
enum class TSide { Top, Left, Bottom, Right };
using TSides = TEnumSet<TSide>;
inline constexpr TSides AllSides() { return TSides{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right}; }

}  // namespace tavlo
