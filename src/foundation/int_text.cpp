/*
 * Parses integer text into 32- or 64-bit signed values, with one template serving both QString and
 * UTF-8 input. The public functions choose the text type and the width. Parse takes the leading
 * blanks, the sign and the radix prefix, then hands the rest to ParseDigits with the largest
 * magnitude allowed. Bad text and overflow travel back as an empty optional.
 */
#include "foundation/int_text.h"

#include <limits>

namespace tavlo {

namespace {

// One parser for UTF-16 and UTF-8 text: a byte of a multi-byte UTF-8 sequence
// is never a blank, sign or digit, as its code point would not be either.
char16_t CodeAt(QStringView text, qsizetype pos) { return text.at(pos).unicode(); }
// The cast keeps bytes from 0x80 up at 128 to 255; where char is signed they would otherwise widen
// to 0xFFxx.
char16_t CodeAt(std::string_view text, qsizetype pos) {
  return static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
}
qsizetype LengthOf(QStringView text) { return text.size(); }
qsizetype LengthOf(std::string_view text) { return static_cast<qsizetype>(text.size()); }

template <typename Text>
std::optional<quint64> ParseDigits(Text text, qsizetype pos, int base, quint64 limit) {
  // A prefix or sign without digits is a failure, so "", "-" and "$" give nothing rather than 0.
  if (pos >= LengthOf(text)) return std::nullopt;
  quint64 value = 0;
  for (; pos < LengthOf(text); ++pos) {
    const char16_t c = CodeAt(text, pos);
    int digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      // This also rejects trailing blanks: " 12" gives 12, but "12 " gives nothing.
      return std::nullopt;
    }
    // Tested before multiplying, so value cannot wrap. With limit 2147483647 and value 214748364,
    // a digit 7 allows up to 214748364 and passes, while a digit 8 allows only 214748363 and
    // fails.
    if (value > (limit - static_cast<quint64>(digit)) / static_cast<quint64>(base)) return std::nullopt;
    value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
  }
  return value;
}

// Parses into a signed value of the given width (32 or 64 bits).
template <typename Text>
std::optional<qint64> Parse(Text text, int bits) {
  const qsizetype size = LengthOf(text);
  qsizetype pos = 0;
  while (pos < size && CodeAt(text, pos) <= 0x20) ++pos;
  bool negative = false;
  if (pos < size && (CodeAt(text, pos) == u'-' || CodeAt(text, pos) == u'+')) {
    negative = CodeAt(text, pos) == u'-';
    ++pos;
  }
  bool hex = false;
  if (pos < size && CodeAt(text, pos) == u'$') {
    hex = true;
    pos += 1;
  } else if (pos + 1 < size && CodeAt(text, pos) == u'0' &&
             (CodeAt(text, pos + 1) == u'x' || CodeAt(text, pos + 1) == u'X')) {
    hex = true;
    pos += 2;
  }
  const quint64 unsignedMax =
      bits == 64 ? std::numeric_limits<quint64>::max() : quint64{std::numeric_limits<quint32>::max()};
  const quint64 signedMax = unsignedMax >> 1;
  if (hex) {
    const auto magnitude = ParseDigits(text, pos, 16, unsignedMax);
    if (!magnitude) return std::nullopt;
    qint64 value;
    if (bits == 64) {
      value = static_cast<qint64>(*magnitude);
    } else {
      // Narrowing to 32 bits first lets bit 31 become the sign before the value is widened to 64
      // bits.
      value = static_cast<qint32>(static_cast<quint32>(*magnitude));
    }
    return negative ? -value : value;
  }
  // The negative range reaches one further: "-2147483648" parses as a 32-bit value, "2147483648"
  // does not.
  const auto magnitude = ParseDigits(text, pos, 10, negative ? signedMax + 1 : signedMax);
  if (!magnitude) return std::nullopt;
  if (negative) {
    // The minimum is returned as a constant because its 64-bit magnitude does not fit qint64 and
    // so cannot be negated there.
    return *magnitude == signedMax + 1 ? (bits == 64 ? std::numeric_limits<qint64>::min()
                                                     : qint64{std::numeric_limits<qint32>::min()})
                                       : -static_cast<qint64>(*magnitude);
  }
  return static_cast<qint64>(*magnitude);
}

}  // namespace

std::optional<qint64> TryStrToInt64(const QString& text) { return Parse(QStringView(text), 64); }

std::optional<int> TryStrToInt(const QString& text) {
  const auto value = Parse(QStringView(text), 32);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<qint64> TryUtf8ToInt64(std::string_view text) { return Parse(text, 64); }

std::optional<int> TryUtf8ToInt(std::string_view text) {
  const auto value = Parse(text, 32);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

// For text of blanks only, begin runs up to end, the second loop does not start and the result is
// empty.
QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

}  // namespace tavlo
