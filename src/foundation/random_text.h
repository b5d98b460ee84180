#pragma once

#include <QLatin1StringView>
#include <QString>

namespace tavlo {

// length characters drawn from chars (not empty), through the random source
// of MakeRandomCode (SetRandomSource). Thread-safe.
QString MakeRandomText(int length, QLatin1StringView chars);

}  // namespace tavlo
