#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace tavlo {

// Integer text as the file formats write it: optional leading blanks, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "0x" or
// "0X". Hexadecimal values may use the full unsigned range and wrap (so
// "$FFFFFFFF" is -1 as a 32-bit value). Anything else, or overflow, gives nothing.
std::optional<qint64> TryStrToInt64(const QString& text);
std::optional<int> TryStrToInt(const QString& text);
// The same for UTF-8 text, as stored attributes hold it, without a QString.
std::optional<qint64> TryUtf8ToInt64(std::string_view text);
std::optional<int> TryUtf8ToInt(std::string_view text);

// Removes leading and trailing blanks and control characters (code points up to U+0020).
QString TrimBlanks(const QString& text);

}  // namespace tavlo
