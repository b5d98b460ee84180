/*
 * Converts numbers, geometry, rectangles in JSON, URL-escaped text and random codes to or from
 * strings without depending on the user's locale. Fractions are written from 15 significant digits
 * obtained by ToDecimal, which both the plain writer and the picture formatter lay out. A picture
 * passes through SplitSections, Analyse and ApplyPicture in that order. The parsers report failure
 * as false, and their callers turn it into an exception, a default or an empty value. The random
 * functions share one replaceable source behind one lock.
 */
#include "foundation/conversions.h"
#include "foundation/random_text.h"

#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QVariant>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>

#include "foundation/errors.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// A finite non-negative value as 15 significant decimal digits d1.d2...d15 x 10^exp.
struct Decimal {
  // Always 15 characters with the point removed: 1234.5 gives "123450000000000" with exp 3.
  QString digits;
  int exp = 0;
};

Decimal ToDecimal(double absValue) {
  // QString::number never uses the locale.
  const QString text = QString::number(absValue, 'e', 14);
  const qsizetype e = text.indexOf(QLatin1Char('e'));
  Decimal d;
  d.digits = text.left(e);
  d.digits.remove(QLatin1Char('.'));
  d.exp = text.mid(e + 1).toInt();
  return d;
}

QString StripTrailingZeros(QString digits) {
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  return digits;
}

[[noreturn]] void RaiseNotFloat(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void RaiseNotInteger(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Accepts ".5" and "5." but not a lone ".", and leaves out unchanged on failure. The grammar is
// checked by hand first because from_chars would also take words such as "inf".
bool ParseFloat(const QString& text, double& out) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // Only sign, digits, one "." and an exponent: no grouping, no "inf"/"nan".
  qsizetype i = 0;
  if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) ++i;
  int mantissaDigits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (IsAsciiDigit(t[i])) {
      ++mantissaDigits;
    } else if (t[i] == QLatin1Char('.') && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    ++i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    int expDigits = 0;
    while (i < t.size() && IsAsciiDigit(t[i])) {
      ++i;
      ++expDigits;
    }
    // An exponent mark without digits, as in "1e", makes the whole text invalid.
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  QByteArray bytes = t.toLatin1();
  // from_chars accepts a leading minus but no plus.
  if (bytes.startsWith('+')) bytes.remove(0, 1);
  // Values beyond the double range are refused like other bad text.
  const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), out);
  return result.ec == std::errc() && result.ptr == bytes.constData() + bytes.size();
}

// Decimal integer with an optional sign; leading blanks are skipped, nothing else allowed.
bool ParseInt(const QString& text, int& out) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  const QString t = text.mid(i);
  if (t.isEmpty()) return false;
  qsizetype j = 0;
  if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) j = 1;
  if (j == t.size()) return false;
  for (qsizetype k = j; k < t.size(); ++k) {
    // This also refuses trailing blanks: " 12" is valid, "12 " is not.
    if (!IsAsciiDigit(t[k])) return false;
  }
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  // Reading 64 bits first lets 2147483648 be parsed and then refused by range; still longer
  // numbers already fail in ok.
  if (!ok || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

int StrToIntOrRaise(const QString& text) {
  int v = 0;
  if (!ParseInt(text, v)) RaiseNotInteger(text);
  return v;
}

// Brackets and commas are all plain separators and empty pieces vanish, so "(1,2)" and "1,2" both
// give two tokens, and "(1,2),(3,4)" gives four.
QStringList SplitGeometry(const QString& text) {
  QStringList tokens;
  QString current;
  for (const QChar c : text) {
    if (c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')')) {
      if (!current.isEmpty()) tokens << current;
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.isEmpty()) tokens << current;
  return tokens;
}

// ---- picture formats ----

// |value| rounded to fracCount decimals (halves away from zero, on 15 significant digits).
void RoundedParts(double absValue, int fracCount, QString& intPart, QString& fracPart) {
  // Zero leaves the integer part empty, as does any result below 1; ApplyPicture adds the zeros
  // that the picture demands.
  intPart.clear();
  fracPart = QString(fracCount, QLatin1Char('0'));
  if (absValue == 0) return;
  const Decimal d = ToDecimal(absValue);
  // Digits of the value laid out as integer digits then fraction digits.
  QString all;
  // For 1234.5678 with two decimals exp is 3, so intLen is 4 and keep is 6. The digit after
  // "123456" is 7, which rounds up to "123457" and splits into "1234" and "57".
  int intLen = d.exp + 1;
  QString digits = d.digits;
  if (intLen <= 0) {
    // Zeros between the point and the first digit become real digits: 0.05 has exp -2, so one zero
    // is put in front and the text starts at the first decimal.
    digits = QString(-intLen, QLatin1Char('0')) + digits;
    intLen = 0;
  } else if (digits.size() < intLen) {
    digits += QString(intLen - digits.size(), QLatin1Char('0'));
  }
  const int keep = intLen + fracCount;
  if (digits.size() < keep) digits += QString(keep - digits.size(), QLatin1Char('0'));
  // Deciding on the decimal digits makes 1.005 round to 1.01 at two decimals, although the nearest
  // double lies slightly below 1.005.
  bool roundUp = digits.size() > keep && digits[keep] >= QLatin1Char('5');
  all = digits.left(keep);
  if (roundUp) {
    int k = keep - 1;
    while (k >= 0) {
      if (all[k] == QLatin1Char('9')) {
        all[k] = QLatin1Char('0');
        --k;
      } else {
        all[k] = QChar(all[k].unicode() + 1);
        break;
      }
    }
    // Every kept digit was a 9: 9.99 with one decimal turns "99" into "00", then "100" with intLen
    // 2, giving "10" and "0".
    if (k < 0) {
      all.prepend(QLatin1Char('1'));
      ++intLen;
    }
  }
  intPart = all.left(intLen);
  fracPart = all.mid(intLen);
  while (!intPart.isEmpty() && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
}

struct Picture {
  QString section;
  int intPlaceholders = 0;
  // Integer placeholders from the first "0" onwards: "#,##0" gives 1, "0##" gives 3.
  int minInt = 0;
  int fracPlaceholders = 0;
  // Position of the last "0" after the point, so "0.#0" demands two decimals and "0.0#" one.
  int minFrac = 0;
  bool grouping = false;
  bool scientific = false;
};

bool IsPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

Picture Analyse(const QString& section) {
  Picture p;
  p.section = section;
  bool afterPoint = false;
  bool seenZeroInt = false;
  QChar quote;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    // A null quote means the scan is outside a literal; inside one, no character has a special
    // meaning until the same quote mark returns.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
               (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
      p.scientific = true;
      // Stopping here keeps the zeros of the exponent from being counted as decimals.
      break;
    } else if (c == QLatin1Char('.')) {
      afterPoint = true;
    } else if (c == QLatin1Char(',')) {
      // One comma anywhere before the point turns on grouping for the whole number; its position
      // does not matter.
      if (!afterPoint) p.grouping = true;
    } else if (IsPlaceholder(c)) {
      if (afterPoint) {
        ++p.fracPlaceholders;
        if (c == QLatin1Char('0')) p.minFrac = p.fracPlaceholders;
      } else {
        ++p.intPlaceholders;
        if (c == QLatin1Char('0')) seenZeroInt = true;
        if (seenZeroInt) ++p.minInt;
      }
    }
  }
  return p;
}

QString ApplyPicture(const Picture& p, double absValue, bool negative) {
  QString intDigits;
  QString fracDigits;
  int exponent = 0;
  if (p.scientific && absValue != 0) {
    // The number of integer placeholders fixes the digits before the point. With "0.00E+00", 12345
    // has exp 4 and is scaled to 1.2345, giving "1.23E+04"; with "00.0E+0" the exponent is 3 and
    // the result "12.3E+3".
    const int intCount = qMax(1, p.intPlaceholders);
    const Decimal d = ToDecimal(absValue);
    exponent = d.exp - (intCount - 1);
    double scaled = absValue / std::pow(10.0, exponent);
    RoundedParts(scaled, p.fracPlaceholders, intDigits, fracDigits);
    // With "0.00E+00", 9.999 first rounds to 10.00, which is one digit too many; scaling again
    // with exponent 1 gives "1.00E+01".
    if (intDigits.size() > intCount) {  // rounding carried into a new digit
      ++exponent;
      scaled = absValue / std::pow(10.0, exponent);
      RoundedParts(scaled, p.fracPlaceholders, intDigits, fracDigits);
    }
  } else {
    RoundedParts(absValue, p.fracPlaceholders, intDigits, fracDigits);
  }
  if (intDigits.size() < p.minInt) intDigits = QString(p.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
  int fracShown = p.minFrac;
  // Drops trailing zeros that stand only under "#": in "0.0##" the value 1.25 has decimals "250"
  // and shows two, while 1.5 shows the one that is demanded.
  for (int k = fracDigits.size() - 1; k >= fracShown; --k) {
    if (fracDigits[k] != QLatin1Char('0')) {
      fracShown = k + 1;
      break;
    }
  }
  auto hasNonZero = [](const QString& digits) {
    for (const QChar c : digits) {
      if (c != QLatin1Char('0')) return true;
    }
    return false;
  };
  // Judged on the digits actually shown, so -0.001 in "0.00" is written "0.00" without a minus.
  const bool allZero = !hasNonZero(intDigits) && !hasNonZero(fracDigits.left(fracShown));

  QString out;
  if (negative && !allZero) out += QLatin1Char('-');
  const int L = intDigits.size();
  auto emitIntDigit = [&](int index) {
    out += intDigits[index];
    // A comma follows when the digits still to come are a multiple of three: 1234567 has 6 left
    // after the first digit and 3 after the fourth.
    const int rest = L - index - 1;
    if (p.grouping && rest > 0 && rest % 3 == 0) out += QLatin1Char(',');
  };
  int intSlot = 0;
  int fracSlot = 0;
  bool afterPoint = false;
  QChar quote;
  const QString& s = p.section;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
      } else {
        out += c;
      }
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (p.scientific && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size() &&
               (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
      const bool plus = s[i + 1] == QLatin1Char('+');
      i += 2;
      int expZeros = 0;
      while (i < s.size() && s[i] == QLatin1Char('0')) {
        ++expZeros;
        ++i;
      }
      // The loop's own increment would otherwise skip the character after the exponent zeros.
      --i;
      out += c;
      if (exponent < 0) {
        out += QLatin1Char('-');
      } else if (plus) {
        out += QLatin1Char('+');
      }
      QString e = QString::number(std::abs(exponent));
      // The zeros in the picture are a minimum width, so exponent 4 under "E+00" becomes "04"
      // while 123 stays whole.
      if (e.size() < expZeros) e = QString(expZeros - e.size(), QLatin1Char('0')) + e;
      out += e;
    } else if (c == QLatin1Char('.')) {
      if (!afterPoint && p.intPlaceholders == 0) {
        // With ".00" the value 12.5 still comes out as "12.50".
        for (int k = 0; k < L; ++k) emitIntDigit(k);  // no integer placeholder: digits go here
      }
      // No point is written when no decimal follows it: 3 in "0.##" is "3".
      if (!afterPoint && fracShown > 0) out += QLatin1Char('.');
      afterPoint = true;
    } else if (c == QLatin1Char(',')) {
      // grouping marker, written by the digits themselves
    } else if (IsPlaceholder(c)) {
      if (!afterPoint) {
        // Integer digits align to the right; extra ones go to the first placeholder.
        const int first = L - p.intPlaceholders;
        if (intSlot == 0) {
          // Surplus leading digits come out before the first placeholder: 12345 in "00" has first
          // 3, so "123" is written here and "45" by the two slots.
          for (int k = 0; k < first; ++k) emitIntDigit(k);
        }
        const int index = first + intSlot;
        // A negative index is a placeholder without a digit: 12 in "####" leaves the first two
        // slots blank.
        if (index >= 0) emitIntDigit(index);
        ++intSlot;
      } else {
        if (fracSlot < fracShown) out += fracDigits[fracSlot];
        ++fracSlot;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Semicolons inside quotes do not split, and the quote marks stay in the text because Analyse and
// ApplyPicture interpret them. The result has at least one entry, even for an empty format, so its
// first element may be read unchecked.
QStringList SplitSections(const QString& format) {
  QStringList sections;
  QString current;
  QChar quote;
  for (const QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char(';')) {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

QMutex& RandomLock() {
  static QMutex lock;
  return lock;
}

// Call this only while holding RandomLock, and keep the lock as long as the reference is used.
RandomSource& CurrentRandomSource() {
  static RandomSource source;
  return source;
}

// "%" and "+" must stay out of this set, since URLDecodeText gives both a special meaning.
bool PassesUnencoded(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  switch (c) {
    case u'!': case u'$': case u'\'': case u'(': case u')': case u'*':
    case u'-': case u'.': case u'_': case u'@':
      return true;
    default:
      return false;
  }
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

// Both settings apply to the whole process, so call this at start-up before other threads do
// locale-dependent work.
void InitInvariantFormats() {
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}

namespace {

// A number that is not whole, as FloatToStrInvariant writes it.
QString FractionToStrInvariant(double value) {
  const Decimal d = ToDecimal(std::fabs(value));
  const QString digits = StripTrailingZeros(d.digits);
  QString out = value < 0 ? QStringLiteral("-") : QString();
  // Exponents from -5 to 14 are written plainly: 0.00001234 stays as it is, 0.000001234 becomes
  // "1.234E-6" and 1e15 becomes "1E15".
  if (d.exp >= 15 || d.exp < -5) {
    out += digits[0];
    if (digits.size() > 1) out += QLatin1Char('.') + digits.mid(1);
    out += QLatin1Char('E') + QString::number(d.exp);
    return out;
  }
  if (d.exp < 0) {
    return out + QStringLiteral("0.") + QString(-d.exp - 1, QLatin1Char('0')) + digits;
  }
  const int intLen = d.exp + 1;
  // Reached when a fraction disappears at 15 digits: 100.00000000000001 strips to the digit "1"
  // and is padded to "100".
  if (digits.size() <= intLen) return out + digits + QString(intLen - digits.size(), QLatin1Char('0'));
  return out + digits.left(intLen) + QLatin1Char('.') + digits.mid(intLen);
}

}  // namespace

QString FloatToStrInvariant(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Negative zero compares equal to 0 and so loses its sign here.
  if (value == 0) return QStringLiteral("0");
  // Whole numbers below 10^15 have at most the 15 significant digits kept
  // below: their text is their integer text, without the slow conversion.
  if (std::fabs(value) < 1e15 && std::trunc(value) == value) return QString::number(static_cast<qint64>(value));
  // Pages write the same few fractions for every component (opacities, line
  // spacings): the texts of recent values are kept, as the conversion is slow.
  struct TRecent {
    quint64 bits = 0;
    QString text;
  };
  // One table per thread needs no lock.
  thread_local std::array<TRecent, 64> recent;
  const auto bits = std::bit_cast<quint64>(value);
  // Fractions such as 0.5 and 0.25 have only zeros in their low bits, so higher bits are folded in
  // to spread them over the slots. Two values sharing a slot simply displace each other.
  TRecent& slot = recent[(bits ^ (bits >> 29) ^ (bits >> 47)) % recent.size()];
  // A null text marks a slot that has not been used yet.
  if (slot.bits == bits && !slot.text.isNull()) return slot.text;
  slot.bits = bits;
  slot.text = FractionToStrInvariant(value);
  return slot.text;
}

double StrToFloatInvariant(const QString& text) {
  double v = 0;
  if (!ParseFloat(text, v)) RaiseNotFloat(text);
  return v;
}

double StrToFloatDefInvariant(const QString& text, double defaultValue) {
  double v = 0;
  return ParseFloat(text, v) ? v : defaultValue;
}

QString FormatFloatInvariant(const QString& format, double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (format.isEmpty()) return FloatToStrInvariant(value);
  const QStringList sections = SplitSections(format);
  QString section = sections[0];
  bool negative = value < 0;
  // Without a second section, or with an empty one, a negative value uses the first section and
  // gets an automatic minus.
  if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
    section = sections[1];
    negative = false;  // the section writes its own sign
  } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
    section = sections[2];
  }
  return ApplyPicture(Analyse(section), std::fabs(value), negative);
}

QString VarToStrInvariant(const QVariant& value) {
  const int type = value.metaType().id();
  if (type == QMetaType::Double) return FloatToStrInvariant(value.toDouble());
  if (type == QMetaType::Float) {
    // A single holds about seven digits: 0.1f is written 0.1, not as the
    // double it widens to (0.100000001490116).
    char digits[32];
    // to_chars without a precision gives the shortest text that reads back as the same float.
    const auto end = std::to_chars(digits, digits + sizeof digits, value.toFloat()).ptr;
    return FloatToStrInvariant(QByteArray(digits, end - digits).toDouble());
  }
  return value.toString();
}

QString SizeToStr(const QSize& size) {
  return QStringLiteral("(%1,%2)").arg(size.width()).arg(size.height());
}

QString PointToStr(const QPoint& point) { return QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y()); }

QString PointFToStr(const QPointF& point) {
  // Coordinates are narrowed to single precision and then written with up to 15 digits, so 0.1
  // appears as "0.100000001490116".
  return QStringLiteral("(") + FloatToStrInvariant(static_cast<float>(point.x())) + QLatin1Char(',') +
         FloatToStrInvariant(static_cast<float>(point.y())) + QLatin1Char(')');
}

QString RectToStr(const QRect& rect) {
  // QRect::right() is left + width - 1, so the outer edge is computed here, in double to avoid int
  // overflow. A rectangle at 10,20 sized 30 by 40 gives "(10,20,40,60)", which StrToRect turns
  // back into the same size.
  const double right = static_cast<double>(rect.left()) + rect.width();
  const double bottom = static_cast<double>(rect.top()) + rect.height();
  return QStringLiteral("(") + FloatToStrInvariant(rect.left()) + QLatin1Char(',') +
         FloatToStrInvariant(rect.top()) + QLatin1Char(',') + FloatToStrInvariant(right) +
         QLatin1Char(',') + FloatToStrInvariant(bottom) + QLatin1Char(')');
}

QPointF StrToPointF(const QString& text) {
  const QStringList tokens = SplitGeometry(text);
  double x = 0;
  double y = 0;
  // Malformed text gives the point (0,0) rather than an exception, and tokens beyond the second
  // are ignored.
  if (tokens.size() < 2 || !ParseFloat(tokens[0], x) || !ParseFloat(tokens[1], y)) return {};
  return {x, y};
}

QRect StrToRect(const QString& text) {
  const QStringList tokens = SplitGeometry(text);
  if (tokens.size() < 4) return {};
  double v[4];
  for (int i = 0; i < 4; ++i) {
    // The limit is tested before rounding so that each edge can be held by an int.
    if (!ParseFloat(tokens[i], v[i]) || std::fabs(v[i]) > INT_MAX) return {};
  }
  const int left = RoundHalfEvenInt(v[0]);
  const int top = RoundHalfEvenInt(v[1]);
  return QRect(left, top, RoundHalfEvenInt(v[2]) - left, RoundHalfEvenInt(v[3]) - top);
}

QSize StrToSize(const QString& text) {
  const QString t = text.trimmed();
  // The first and last characters are dropped whatever they are. Unlike the point and rectangle
  // readers, this one raises EConvertError on bad text; anything too short leaves no comma to find
  // and ends the same way.
  const QString inner = t.size() >= 2 ? t.mid(1, t.size() - 2) : QString();
  const qsizetype comma = inner.indexOf(QLatin1Char(','));
  if (comma < 0) RaiseNotInteger(inner);
  const int width = StrToIntOrRaise(inner.left(comma).trimmed());
  const int height = StrToIntOrRaise(inner.mid(comma + 1).trimmed());
  return {width, height};
}

QString RectFToJSON(const QRectF& rect) {
  // The four values are edges, not a size, and are rounded to whole numbers, so fractions do not
  // survive a round trip.
  return QStringLiteral("{\"left\":%1,\"top\":%2,\"right\":%3,\"bottom\":%4}")
      .arg(RoundHalfEvenInt(rect.left()))
      .arg(RoundHalfEvenInt(rect.top()))
      .arg(RoundHalfEvenInt(rect.right()))
      .arg(RoundHalfEvenInt(rect.bottom()));
}

QString RectFArrayToJSON(const QList<QRectF>& rects) {
  QStringList items;
  items.reserve(rects.size());
  for (const QRectF& r : rects) items << RectFToJSON(r);
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QRectF JSONToRectF(const QString& text) {
  QString body = text;
  // This reads the flat form that RectFToJSON writes, not JSON in general: keys must match
  // exactly, with no blanks around them.
  body.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  double left = 0, top = 0, right = 0, bottom = 0;
  for (const QString& piece : body.split(QLatin1Char(','))) {
    const QStringList kv = piece.split(QLatin1Char(':'));
    double* target = nullptr;
    if (kv[0] == QLatin1String("\"left\"")) target = &left;
    else if (kv[0] == QLatin1String("\"top\"")) target = &top;
    else if (kv[0] == QLatin1String("\"right\"")) target = &right;
    else if (kv[0] == QLatin1String("\"bottom\"")) target = &bottom;
    // Unknown keys are skipped and missing edges stay 0, but a known key without a whole number
    // raises EConvertError.
    if (target == nullptr) continue;
    *target = StrToIntOrRaise(kv.size() > 1 ? kv[1] : QString());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void JSONToRectFArray(const QString& text, QList<QRectF>& rects) {
  QString item;
  for (const QChar c : text) {
    if (c == QLatin1Char('[') || c == QLatin1Char(']')) continue;
    if (c == QLatin1Char('{')) {
      // Starting afresh at each brace discards the comma collected between two objects.
      item = c;
    } else if (c == QLatin1Char('}')) {
      item += c;
      // Results are added to what the list already holds; the caller clears it if needed. Should a
      // later object raise, the earlier ones remain in the list.
      rects.append(JSONToRectF(item));
      item.clear();
    } else {
      item += c;
    }
  }
}

QString URLEncodeText(const QString& text) {
  QString out;
  out.reserve(text.size() * 3);
  static const char kHex[] = "0123456789ABCDEF";
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (PassesUnencoded(c)) {
      out += QChar(c);
    } else if (c == u' ') {
      out += QLatin1Char('+');
    } else if (c < 0x80) {
      // One byte in UTF-8: no conversion (a table's text has a tab per cell).
      out += QLatin1Char('%');
      out += QLatin1Char(kHex[c >> 4]);
      out += QLatin1Char(kHex[c & 15]);
    } else {
      QString one(text[i]);
      if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        // Both halves of a surrogate pair must be converted together to give one four-byte
        // sequence.
        one += text[++i];
      } else if (QChar::isSurrogate(c)) {
        // One unpaired surrogate makes the whole text come back unencoded, not just that
        // character.
        return text;  // not encodable as UTF-8
      }
      for (const char b : one.toUtf8()) {
        const auto u = static_cast<unsigned char>(b);
        out += QLatin1Char('%');
        out += QLatin1Char(kHex[u >> 4]);
        out += QLatin1Char(kHex[u & 15]);
      }
    }
  }
  return out;
}

QString URLDecodeText(const QString& text) {
  // Every stored text is read through here, most of them with nothing to
  // decode: without an escape, a plus or a surrogate the text reads as itself.
  if (std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'%' || c == u'+' || c.isSurrogate();
      })) {
    return text;
  }
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80 && c != u'%' && c != u'+') {
      bytes += static_cast<char>(c);
    } else if (c == u'%') {
      // A broken escape returns the entire input unchanged, so "100%" reads as itself.
      if (i + 2 >= text.size()) return text;
      const int hi = HexValue(text[i + 1].unicode());
      const int lo = HexValue(text[i + 2].unicode());
      if (hi < 0 || lo < 0) return text;
      bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == u'+') {
      bytes += ' ';
    } else {
      QString one(text[i]);
      if (QChar::isHighSurrogate(c) && i + 1 < text.size()) one += text[++i];
      bytes += one.toUtf8();
    }
  }
  // Decoding waits until all bytes are gathered because one character may span several escapes:
  // "%C3%A9" is a single letter.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString result = decoder.decode(bytes);
  if (decoder.hasError()) return text;
  return result;
}

QString MakeRandomCode(int length) {
  if (length <= 0) return {};
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString code;
  code.reserve(length);
  // The lock is held while the source runs, so an installed source must not call these random
  // functions itself: the mutex is not recursive and would deadlock.
  QMutexLocker locker(&RandomLock());
  const RandomSource& source = CurrentRandomSource();
  if (source) {
    // The remainder keeps the index valid even if the source ignores its bound.
    for (int i = 0; i < length; ++i) code += QLatin1Char(kChars[source(62) % 62]);
    return code;
  }
  // One draw for the whole code: opening a project makes one per page. Each word
  // is scaled to [0, 62) as QRandomGenerator::bounded does.
  quint32 words[32];
  for (int done = 0; done < length;) {
    const int n = std::min(length - done, 32);
    QRandomGenerator::global()->fillRange(words, static_cast<qsizetype>(n));
    // The product's upper half is the index: a word of 2^31 gives 31, the letter "f", and the
    // largest word gives 61.
    for (int i = 0; i < n; ++i) code += QLatin1Char(kChars[(quint64(words[i]) * 62) >> 32]);
    done += n;
  }
  return code;
}

QString MakeNewRandomCode(const QString& oldCode, int length) {
  // With length <= 0 only the empty code exists; looping would never end.
  if (length <= 0) return {};
  QString code;
  // An installed source has to vary its output; one that keeps producing oldCode would never let
  // this loop end.
  do {
    code = MakeRandomCode(length);
  } while (code == oldCode);
  return code;
}

QString MakeRandomText(int length, QLatin1StringView chars) {
  if (length <= 0 || chars.isEmpty()) return {};
  const auto count = static_cast<quint32>(chars.size());
  QString text;
  text.reserve(length);
  QMutexLocker locker(&RandomLock());
  const RandomSource& source = CurrentRandomSource();
  for (int i = 0; i < length; ++i) {
    const quint32 at = source ? source(count) % count : QRandomGenerator::global()->bounded(count);
    text += QLatin1Char(chars[at]);
  }
  return text;
}

// Returns the previous source so that a caller can put it back; an empty source selects Qt's
// global generator.
RandomSource SetRandomSource(RandomSource source) {
  QMutexLocker locker(&RandomLock());
  RandomSource previous = std::move(CurrentRandomSource());
  CurrentRandomSource() = std::move(source);
  return previous;
}

QString FormatArgs(const QString& text, const QStringList& args) {
  QString result;
  qsizetype from = 0;
  for (const QString& arg : args) {
    // The search runs over the template, not the result, so a "%s" inside an argument is not
    // replaced. Surplus arguments are dropped and surplus markers stay: "%s-%s" with the single
    // argument "a" gives "a-%s".
    const qsizetype at = text.indexOf(QLatin1String("%s"), from);
    if (at < 0) break;
    result += QStringView(text).mid(from, at - from);
    result += arg;
    from = at + 2;
  }
  result += QStringView(text).mid(from);
  return result;
}

}  // namespace tavlo
