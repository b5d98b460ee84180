#pragma once

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tavlo {

// Replies come from peers on the network. Readers of parsed values copy and walk
// them recursively, so a reply nested deeper than this is refused before it is
// parsed.
constexpr int kMaxReplyJsonDepth = 256;

// The deepest nesting of arrays and objects in a JSON text, counted outside
// strings; stops counting once past limit.
int JsonNestingDepth(std::string_view text, int limit = kMaxReplyJsonDepth);
// The error text for a reply nested deeper than kMaxReplyJsonDepth.
QString TooDeepReplyText();
// The error text for a reply that is no JSON or is cut short.
QString UnreadableReplyText();
// The error texts for a reply past its deadline, one whose compressed body
// cannot be decoded, and one whose compressed body was cut short.
QString LateReplyText();
QString UndecodableReplyText();
QString CutCompressedReplyText();

// A peer's JSON text through the gate of foundation/peer_json.h; raises
// EOlvarError with a readable text when it is nested too deeply or is not JSON.
nlohmann::ordered_json ParseReplyJson(const QString& text);
nlohmann::ordered_json ParseReplyJson(const QByteArray& text);
// The same without raising: a discarded value for a bad text.
nlohmann::ordered_json ParseReplyJsonOrDiscarded(const QString& text);

// Text a peer sent, cut to a length an alert can show.
constexpr int kMaxShownPeerText = 500;
QString ShortenPeerText(const QString& text, int limit = kMaxShownPeerText);

// The "message" of a service envelope in a failed exchange's body, shortened;
// code receives its integer "code" when it has one. Empty when the body is no
// such envelope or has no message.
QString EnvelopeMessage(const QString& body, int* code = nullptr);

// A JSON number read as the integer type T, checked: nullopt when the value is no
// number or lies outside T's range (1e300 as a time or an identifier). A
// fractional number in range is cut towards zero.
template <typename T, typename Json>
std::optional<T> CheckedJsonInteger(const Json& value) {
  static_assert(std::numeric_limits<T>::is_integer && sizeof(T) <= 8);
  constexpr auto kMin = std::numeric_limits<T>::min();
  constexpr auto kMax = std::numeric_limits<T>::max();
  if (value.is_number_unsigned()) {
    const auto number = value.template get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(kMax)) return std::nullopt;
    return static_cast<T>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.template get<std::int64_t>();
    if (number < static_cast<std::int64_t>(kMin)) return std::nullopt;
    if (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(kMax)) return std::nullopt;
    return static_cast<T>(number);
  }
  if (value.is_number_float()) {
    const double number = std::trunc(value.template get<double>());
    if (!std::isfinite(number)) return std::nullopt;
    if (number < static_cast<double>(kMin) || number >= static_cast<double>(kMax) + 1.0) return std::nullopt;
    return static_cast<T>(number);
  }
  return std::nullopt;
}

}  // namespace tavlo
