#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace tavlo {

// General float text: up to `digits` significant digits, "." as separator,
// no trailing zeros, an exponent ("1E20", "1.5E-7") only below 0.00001 or
// from 10^digits up. 0.1 as single (widened) gives "0.100000001490116".
QString FormatGeneralFloat(double value, int digits = 15);

// Compact JSON text: no blanks between tokens, keys in stored order, "\/"
// for "/", and every character below 32 or above 127 as an upper-case
// \uXXXX escape of its UTF-16 unit, so the text is plain ASCII. Floats use
// FormatGeneralFloat.
QByteArray JsonToCompactText(const nlohmann::ordered_json& value);

// Indented JSON text (two blanks per level, LF line ends) for option files;
// characters below 32 and above 126 are escaped, so it is plain ASCII too.
QByteArray JsonToIndentedText(const nlohmann::ordered_json& value);

}  // namespace tavlo
