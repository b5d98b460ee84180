/*
 * Writes a JSON tree as ASCII text, compact or indented, and formats floats without regard to
 * locale. The two public writers differ in the indent and in the highest character left unescaped.
 * WriteValue recurses through objects and arrays and passes everything else to WriteScalar, while
 * keys and string values both go through WriteString. All of them append to one buffer.
 */
#include "foundation/json_writer.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace tavlo {

QString FormatGeneralFloat(double value, int digits) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Negative zero compares equal as well, so it is written without a sign.
  if (value == 0) return QStringLiteral("0");
  char buffer[64];
  // d.ddddde[+-]xx, rounded to the requested significant digits; locale-free.
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific, digits - 1);
  const std::string text(buffer, res.ptr);
  const size_t e = text.find('e');
  std::string mantissa;
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') mantissa += text[i];
  // The exponent is read after rounding, so a carry is already in it: 9.9999999999999999 arrives
  // as digits "1" with exponent 1 and gives "10".
  const int exponent = std::stoi(text.substr(e + 1));
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = value < 0 ? "-" : "";
  // With 15 digits, 1e15 becomes "1E15" and 0.000001 becomes "1E-6", while 0.00001 stays
  // "0.00001".
  if (exponent >= digits || exponent < -5) {
    out += mantissa[0];
    if (mantissa.size() > 1) {
      out += '.';
      out.append(mantissa, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent >= 0) {
    // 1234.5 has digits "12345" and exponent 3, so four go before the point. 1500 has digits "15"
    // and is padded with two zeros.
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (mantissa.size() <= intDigits) {
      out += mantissa + std::string(intDigits - mantissa.size(), '0');
    } else {
      out.append(mantissa, 0, intDigits);
      out += '.';
      out.append(mantissa, intDigits);
    }
  } else {
    // 0.00015 has digits "15" and exponent -4, so three zeros follow the point.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  return QString::fromLatin1(out.c_str());
}

namespace {

void WriteString(const std::string& utf8, char16_t lastPlain, QByteArray& out) {
  static const char hex[] = "0123456789ABCDEF";
  out += '"';
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    // Each continue moves on to the next character of the loop, so a short escape is not followed
    // by the character itself.
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '/': out += "\\/"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (c < 32 || c > lastPlain) {
      out += "\\u";
      out += hex[(c >> 12) & 15];
      out += hex[(c >> 8) & 15];
      out += hex[(c >> 4) & 15];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void WriteScalar(const nlohmann::ordered_json& v, char16_t lastPlain, QByteArray& out) {
  switch (v.type()) {
    case nlohmann::json::value_t::string:
      WriteString(v.get_ref<const std::string&>(), lastPlain, out);
      break;
    case nlohmann::json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      break;
    case nlohmann::json::value_t::number_integer:
      out += QByteArray::number(static_cast<qlonglong>(v.get<std::int64_t>()));
      break;
    case nlohmann::json::value_t::number_unsigned:
      out += QByteArray::number(static_cast<qulonglong>(v.get<std::uint64_t>()));
      break;
    case nlohmann::json::value_t::number_float: {
      const double d = v.get<double>();
      // JSON has no NaN or infinity, so the "NAN" and "INF" texts must not get here. A whole float
      // such as 2.0 is written as "2".
      out += std::isfinite(d) ? FormatGeneralFloat(d).toLatin1() : QByteArray("null");
      break;
    }
    default:
      out += "null";
      break;
  }
}

// The level counts nesting. With indent 2, {"a":[1]} puts "a" after two blanks, 1 after four, and
// the closing "]" after two again.
void WriteValue(const nlohmann::ordered_json& v, int indent, int level, char16_t lastPlain,
                QByteArray& out) {
  const bool pretty = indent > 0;
  auto newline = [&](int lvl) {
    if (!pretty) return;
    out += '\n';
    out += QByteArray(lvl * indent, ' ');
  };
  if (v.is_object()) {
    // Empty containers stay on one line even in indented text.
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    bool first = true;
    // Iterate the stored pairs, duplicates included.
    for (const auto& pair : v.get_ref<const nlohmann::ordered_json::object_t&>()) {
      if (!first) out += ',';
      first = false;
      newline(level + 1);
      WriteString(pair.first, lastPlain, out);
      out += pretty ? ": " : ":";
      WriteValue(pair.second, indent, level + 1, lastPlain, out);
    }
    newline(level);
    out += '}';
  } else if (v.is_array()) {
    if (v.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    bool first = true;
    for (const auto& item : v) {
      if (!first) out += ',';
      first = false;
      newline(level + 1);
      WriteValue(item, indent, level + 1, lastPlain, out);
    }
    newline(level);
    out += ']';
  } else {
    WriteScalar(v, lastPlain, out);
  }
}

}  // namespace

QByteArray JsonToCompactText(const nlohmann::ordered_json& value) {
  QByteArray out;
  // Indent 0 turns off line breaks. The limit 127 leaves U+007F as it is, whereas the indented
  // form with 126 escapes it.
  WriteValue(value, 0, 0, 127, out);
  return out;
}

QByteArray JsonToIndentedText(const nlohmann::ordered_json& value) {
  QByteArray out;
  WriteValue(value, 2, 0, 126, out);
  out += '\n';
  return out;
}

}  // namespace tavlo
