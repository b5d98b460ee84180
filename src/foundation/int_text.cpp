#include "foundation/int_text.h"

#include <limits>

namespace tavlo {

namespace {

std::optional<quint64> ParseDigits(const QString& text, qsizetype pos, int base, quint64 limit) {
  if (pos >= text.size()) return std::nullopt;
  quint64 value = 0;
  for (; pos < text.size(); ++pos) {
    const char16_t c = text.at(pos).unicode();
    int digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return std::nullopt;
    }
    if (value > (limit - static_cast<quint64>(digit)) / static_cast<quint64>(base)) return std::nullopt;
    value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
  }
  return value;
}

// Parses into a signed value of the given width (32 or 64 bits).
std::optional<qint64> Parse(const QString& text, int bits) {
  qsizetype pos = 0;
  while (pos < text.size() && text.at(pos).unicode() <= 0x20) ++pos;
  bool negative = false;
  if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
    negative = text.at(pos) == u'-';
    ++pos;
  }
  bool hex = false;
  if (pos < text.size() && text.at(pos) == u'$') {
    hex = true;
    pos += 1;
  } else if (pos + 1 < text.size() && text.at(pos) == u'0' &&
             (text.at(pos + 1) == u'x' || text.at(pos + 1) == u'X')) {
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
      value = static_cast<qint32>(static_cast<quint32>(*magnitude));
    }
    return negative ? -value : value;
  }
  const auto magnitude = ParseDigits(text, pos, 10, negative ? signedMax + 1 : signedMax);
  if (!magnitude) return std::nullopt;
  if (negative) {
    return *magnitude == signedMax + 1 ? (bits == 64 ? std::numeric_limits<qint64>::min()
                                                     : qint64{std::numeric_limits<qint32>::min()})
                                       : -static_cast<qint64>(*magnitude);
  }
  return static_cast<qint64>(*magnitude);
}

}  // namespace

std::optional<qint64> TryStrToInt64(const QString& text) { return Parse(text, 64); }

std::optional<int> TryStrToInt(const QString& text) {
  const auto value = Parse(text, 32);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

}  // namespace tavlo
