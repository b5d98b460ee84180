/*
 * Converts between bytes and QString in three Unicode encodings and cuts text into lines.
 * ByteOrderMark is the one table of marks behind detection, decoding and encoding, so a mark that
 * EncodeText writes is found again by DetectByteOrderMark. DecodeTextDetect only chooses the
 * encoding and leaves the conversion to DecodeText.
 */
#include "foundation/text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tavlo {

namespace {

QStringConverter::Encoding ToQt(TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf16LE:
      return QStringConverter::Utf16LE;
    case TTextEncoding::Utf16BE:
      return QStringConverter::Utf16BE;
    case TTextEncoding::Utf8:
      break;
  }
  return QStringConverter::Utf8;
}

}  // namespace

QByteArray ByteOrderMark(TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf16LE:
      return QByteArray("\xFF\xFE", 2);
    case TTextEncoding::Utf16BE:
      return QByteArray("\xFE\xFF", 2);
    case TTextEncoding::Utf8:
      break;
  }
  return QByteArray("\xEF\xBB\xBF", 3);
}

std::optional<TTextEncoding> DetectByteOrderMark(const QByteArray& bytes) {
  // None of the three marks is the beginning of another, so the order of the trials does not
  // affect the result.
  for (TTextEncoding e : {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
    if (bytes.startsWith(ByteOrderMark(e))) return e;
  }
  return std::nullopt;
}

QString DecodeText(const QByteArray& bytes, TTextEncoding encoding) {
  const QByteArray bom = ByteOrderMark(encoding);
  const QByteArray body = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
  // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
  // later call.
  QStringDecoder decoder(ToQt(encoding), QStringConverter::Flag::Stateless);
  return decoder.decode(body);
}

QString DecodeTextDetect(const QByteArray& bytes, TTextEncoding fallback, TTextEncoding* detected) {
  const TTextEncoding encoding = DetectByteOrderMark(bytes).value_or(fallback);
  if (detected != nullptr) *detected = encoding;
  return DecodeText(bytes, encoding);
}

QByteArray EncodeText(const QString& text, TTextEncoding encoding, bool withByteOrderMark) {
  QStringEncoder encoder(ToQt(encoding), QStringConverter::Flag::Stateless);
  // The encoder is not asked for a mark, so it is put in front by hand; empty text with a mark
  // gives the mark alone.
  QByteArray out = withByteOrderMark ? ByteOrderMark(encoding) : QByteArray();
  out += encoder.encode(text);
  return out;
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      lines.append(text.mid(start, i - start));
      // The pair counts as one break; without this step "a\r\nb" would give an empty line between
      // a and b.
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

}  // namespace tavlo
