#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <nlohmann/json.hpp>

namespace tavlo {

// Parses the JSON of the embedded catalogues. Besides strict JSON it accepts a
// leading byte-order mark, a comma before a closing brace or bracket and the
// words true, false and null in any letter case. A key given twice keeps its
// last value. Raises EConvertError on text that is not JSON.
nlohmann::ordered_json ParseLenientJson(const QByteArray& text);

// The member of a JSON object whose key equals key without regard to case;
// null when there is none or value is not an object.
const nlohmann::ordered_json* FindKeyNoCase(const nlohmann::ordered_json& value, QStringView key);

QString JsonToQString(const nlohmann::ordered_json& value);

}  // namespace tavlo
