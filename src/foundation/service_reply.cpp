/*
 * Handles text that a service sent: measures how deep its JSON nests, parses it through the peer
 * JSON helpers and takes a short message out of a reply envelope. It also supplies the texts for
 * replies that cannot be used, which share TableText and so have English wording before a language
 * is loaded.
 */
#include "foundation/service_reply.h"

#include <nlohmann/json.hpp>

#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"

namespace tavlo {

// Counts brackets in one pass without parsing, so malformed text can be measured too. Counting
// stops once the limit is passed, so the result is then not the full depth: "[[[[" with limit 2
// gives 3.
int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    // Brackets inside a string do not nest. A quote after one backslash does not end the string,
    // but after two it does.
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        // Stray closing brackets must not push the depth below zero, or they would hide later
        // nesting: "]][[" gives 2, not 0.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

namespace {

// From the language tables; the English text where none is loaded yet (code
// that runs before the first language is installed).
QString TableText(TFeskMessageID AID, const char* AEnglish) {
  const QString& text = Msg(AID);
  return text.isEmpty() ? QString::fromUtf8(AEnglish) : text;
}

}  // namespace

QString TooDeepReplyText() {
  return FormatArgs(TableText(TFeskMessageID::msgServiceReplyTooDeep, "The reply is nested deeper than %s levels."),
                    {QString::number(kMaxReplyJsonDepth)});
}

QString UnreadableReplyText() {
  return TableText(TFeskMessageID::msgServiceReplyUnreadable,
                   "The service's reply could not be read: it is incomplete or damaged.");
}

QString LateReplyText() {
  return TableText(TFeskMessageID::msgServiceReplyLate, "The service's reply did not end in time.");
}

QString UndecodableReplyText() {
  return TableText(TFeskMessageID::msgServiceReplyUndecodable, "The service's reply could not be decoded.");
}

QString CutCompressedReplyText() {
  return TableText(TFeskMessageID::msgServiceReplyCutCompressed,
                   "The transfer ended before the end of its compressed body.");
}

nlohmann::ordered_json ParseReplyJson(const QString& text) { return ParsePeerJson<nlohmann::ordered_json>(text); }

nlohmann::ordered_json ParseReplyJson(const QByteArray& text) { return ParsePeerJson<nlohmann::ordered_json>(text); }

nlohmann::ordered_json ParseReplyJsonOrDiscarded(const QString& text) {
  return ParsePeerJsonOrDiscarded<nlohmann::ordered_json>(text);
}

// The limit counts UTF-16 units and the ellipsis comes on top: "abcdef" with limit 3 gives "abc"
// and the ellipsis, four units.
QString ShortenPeerText(const QString& text, int limit) {
  if (text.size() <= limit) return text;
  qsizetype cut = limit;
  // Never split a surrogate pair.
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}

// Gives an empty text unless the body is a JSON object with a string under "message". *code is
// written only once that message is found and the code fits an int, so the caller must set it
// beforehand.
QString EnvelopeMessage(const QString& body, int* code) {
  if (body.trimmed().isEmpty()) return {};
  const nlohmann::ordered_json reply = ParseReplyJsonOrDiscarded(body);
  if (!reply.is_object()) return {};
  const auto message = reply.find("message");
  if (message == reply.end() || !message->is_string()) return {};
  const auto value = reply.find("code");
  if (code != nullptr && value != reply.end()) {
    if (const std::optional<int> number = CheckedJsonInteger<int>(*value)) *code = *number;
  }
  return ShortenPeerText(QString::fromStdString(message->get<std::string>()));
}

}  // namespace tavlo
