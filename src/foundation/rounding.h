#pragma once

#include <cmath>

namespace tavlo {

// The default rounding of the whole program: halves go to the even neighbour.
inline double RoundHalfEven(double value) { return std::nearbyint(value); }
inline int RoundHalfEvenInt(double value) { return static_cast<int>(std::nearbyint(value)); }

// Halves away from zero for positive values (halves up); only where a routine
// names this rule.
inline double RoundHalfUp(double value) { return std::floor(value + 0.5); }
inline int RoundHalfUpInt(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace tavlo
