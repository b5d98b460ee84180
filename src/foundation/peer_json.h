#pragma once

// The one way JSON from outside becomes a value: a service's reply, or a file a
// peer wrote or sent. The text is decoded first (a byte-order mark, then the
// charset named), its nesting is bounded on the very text the parser gets
// (readers copy and walk values recursively), and only then is it parsed.
// tests/foundation/check_json_gate.py fails on a parse anywhere else.

#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace tavlo {

// The charset a Content-Type header names; empty when it names none.
QByteArray CharsetOfContentType(const QByteArray& contentType);

// Bytes as text: a byte-order mark (UTF-8, UTF-16 or UTF-32 of either order)
// decides, then the charset named when the decoder knows it, else UTF-8. The
// byte-order mark is not part of the text.
QString DecodePeerText(const QByteArray& bytes, const QByteArray& charset = {});

// True when the body, decoded as its Content-Type says, starts like JSON and
// nests deeper than kMaxReplyJsonDepth.
bool PeerJsonTooDeep(const QByteArray& body, const QByteArray& contentType);

// Parses a peer's JSON; raises EOlvarError with a readable text when it is
// nested too deeply or is no JSON. Json is nlohmann::json or ordered_json.
template <typename Json>
Json ParsePeerJson(const QString& text);
template <typename Json>
Json ParsePeerJson(const QByteArray& bytes, const QByteArray& charset = {});

// The same without raising: a discarded value for a text that is refused.
template <typename Json>
Json ParsePeerJsonOrDiscarded(const QString& text);
template <typename Json>
Json ParsePeerJsonOrDiscarded(const QByteArray& bytes, const QByteArray& charset = {});

// The UTF-8 the parser gets for a decoded text; nullopt when it nests deeper
// than kMaxReplyJsonDepth.
std::optional<std::string> PeerJsonParserInput(const QString& text);

// For a reader with a SAX handler of its own (one that keeps numbers as they
// were written, say); false when refused or not parsed.
template <typename Json, typename Sax>
bool SaxParsePeerJson(const QString& text, Sax* sax) {
  const std::optional<std::string> input = PeerJsonParserInput(text);
  return input && Json::sax_parse(*input, sax);
}

}  // namespace tavlo
