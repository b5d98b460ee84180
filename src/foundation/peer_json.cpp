/*
 * Turns text or bytes received from elsewhere into JSON values. The byte overloads decode first
 * and hand over to the text overloads, which build the parser's UTF-8 input and end in one of two
 * private helpers: Parse throws, ParseOrDiscarded returns a discarded value. Both helpers measure
 * the nesting before parsing, and the same measurement serves the callers that only want the check
 * or the prepared input.
 */
#include "foundation/peer_json.h"

#include <QStringDecoder>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/errors.h"
#include "foundation/service_reply.h"

namespace tavlo {

// Parameter names match in any letter case, but the value keeps its own: text/html; Charset="GBK"
// gives GBK, without the quotes. The loop does not stop at a match, so the last charset wins when
// there are several.
QByteArray CharsetOfContentType(const QByteArray& contentType) {
  QByteArray charset;
  for (const QByteArray& piece : contentType.split(';')) {
    const QByteArray item = piece.trimmed();
    if (!item.toLower().startsWith("charset=")) continue;
    charset = item.mid(8).trimmed();
    if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) charset = charset.mid(1, charset.size() - 2);
  }
  return charset;
}

QString DecodePeerText(const QByteArray& bytes, const QByteArray& charset) {
  if (const auto marked = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*marked);  // drops the byte-order mark
    return decoder.decode(bytes);
  }
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  return QString::fromUtf8(bytes);
}

namespace {

// The UTF-8 the parser is given; a byte-order mark left in the text by an
// earlier decoding is dropped.
std::string ParserInput(const QString& text) {
  if (text.startsWith(QChar(QChar::ByteOrderMark))) return QStringView(text).mid(1).toUtf8().toStdString();
  return text.toStdString();
}

// The first character that is neither blank nor a byte-order mark decides. Empty or blank text is
// no JSON here, and neither is a bare number or string, which cannot nest.
bool LooksLikeJson(const QString& text) {
  for (const QChar c : text) {
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(QChar::ByteOrderMark)) continue;
    return c == u'{' || c == u'[';
  }
  return false;
}

bool TooDeep(const std::string& input) { return JsonNestingDepth(input) > kMaxReplyJsonDepth; }

// The depth is counted on exactly the bytes the parser reads, before it runs.
template <typename Json>
Json Parse(const std::string& input) {
  if (TooDeep(input)) throw EOlvarError(TooDeepReplyText());
  // The false argument turns off the parser's own exceptions, so bad syntax comes back as a
  // discarded value and can be reported as EOlvarError.
  Json value = Json::parse(input, nullptr, false);
  if (value.is_discarded()) throw EOlvarError(UnreadableReplyText());
  return value;
}

template <typename Json>
Json ParseOrDiscarded(const std::string& input) {
  // Built by hand so that callers see the same result for text that is too deep as for text that
  // does not parse.
  if (TooDeep(input)) return Json(Json::value_t::discarded);
  return Json::parse(input, nullptr, false);
}

}  // namespace

std::optional<std::string> PeerJsonParserInput(const QString& text) {
  std::string input = ParserInput(text);
  if (TooDeep(input)) return std::nullopt;
  return input;
}

bool PeerJsonTooDeep(const QByteArray& body, const QByteArray& contentType) {
  const QByteArray charset = CharsetOfContentType(contentType);
  // Only a body that starts like JSON is decoded whole (not a large picture).
  if (!LooksLikeJson(DecodePeerText(body.left(1024), charset))) return false;
  // The sample above may end in the middle of a character, so the complete body is decoded afresh
  // instead of extending the sample.
  return TooDeep(ParserInput(DecodePeerText(body, charset)));
}

template <typename Json>
Json ParsePeerJson(const QString& text) {
  return Parse<Json>(ParserInput(text));
}

template <typename Json>
Json ParsePeerJson(const QByteArray& bytes, const QByteArray& charset) {
  return ParsePeerJson<Json>(DecodePeerText(bytes, charset));
}

template <typename Json>
Json ParsePeerJsonOrDiscarded(const QString& text) {
  return ParseOrDiscarded<Json>(ParserInput(text));
}

template <typename Json>
Json ParsePeerJsonOrDiscarded(const QByteArray& bytes, const QByteArray& charset) {
  return ParsePeerJsonOrDiscarded<Json>(DecodePeerText(bytes, charset));
}

// The header only declares these templates, so other source files can link only against the
// instantiations listed here. Another JSON type needs its own four lines.
template nlohmann::json ParsePeerJson<nlohmann::json>(const QString&);
template nlohmann::json ParsePeerJson<nlohmann::json>(const QByteArray&, const QByteArray&);
template nlohmann::json ParsePeerJsonOrDiscarded<nlohmann::json>(const QString&);
template nlohmann::json ParsePeerJsonOrDiscarded<nlohmann::json>(const QByteArray&, const QByteArray&);
template nlohmann::ordered_json ParsePeerJson<nlohmann::ordered_json>(const QString&);
template nlohmann::ordered_json ParsePeerJson<nlohmann::ordered_json>(const QByteArray&, const QByteArray&);
template nlohmann::ordered_json ParsePeerJsonOrDiscarded<nlohmann::ordered_json>(const QString&);
template nlohmann::ordered_json ParsePeerJsonOrDiscarded<nlohmann::ordered_json>(const QByteArray&, const QByteArray&);

}  // namespace tavlo
