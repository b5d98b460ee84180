#pragma once

#include <QString>

namespace tavlo {

// The formats this program writes: the project index and the page documents.
inline constexpr const char* kCurrentIndexVersion = "2.9";
inline constexpr const char* kCurrentPageVersion = "5.3";

// Compares format versions by their dot-separated numeric parts, so that "10.0"
// is newer than "5.3". Missing parts count as 0; an empty version is older than
// every other. A part that is not a number compares by its text.
// Returns <0, 0 or >0.
int CompareFormatVersion(const QString& a, const QString& b);

}  // namespace tavlo
