#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavlo {

// The encodings our text files use. Where the original would have used the
// system's 8-bit code page we use UTF-8.
enum class TTextEncoding { Utf8, Utf16LE, Utf16BE };

QByteArray ByteOrderMark(TTextEncoding encoding);
// The encoding announced by a byte-order mark at the start of bytes, if any.
std::optional<TTextEncoding> DetectByteOrderMark(const QByteArray& bytes);
// Decodes bytes; a leading byte-order mark of the same encoding is skipped.
QString DecodeText(const QByteArray& bytes, TTextEncoding encoding);
// Decodes bytes by their byte-order mark, or as fallback when there is none.
QString DecodeTextDetect(const QByteArray& bytes, TTextEncoding fallback,
                         TTextEncoding* detected = nullptr);
QByteArray EncodeText(const QString& text, TTextEncoding encoding, bool withByteOrderMark);
// Splits at carriage return, line feed or both; a final line break adds no empty line.
QStringList SplitTextLines(const QString& text);

}  // namespace tavlo
