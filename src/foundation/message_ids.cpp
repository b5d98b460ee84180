/*
 * Translates message identifiers to keys and names and back. The identifier's number indexes the
 * key table directly, while the way back uses a hash built from that table on first use. An
 * identifier out of range gives an empty string, an unknown text nullopt.
 */
#include "foundation/message_ids.h"

#include <QHash>

namespace tavlo {

namespace detail {
extern const char* const kMessageIDKeys[kMessageIDCount];
}  // namespace detail

namespace {

const QHash<QString, TFeskMessageID>& KeyIndex() {
  static const QHash<QString, TFeskMessageID> index = [] {
    QHash<QString, TFeskMessageID> h;
    h.reserve(kMessageIDCount);
    for (int i = 0; i < kMessageIDCount; ++i) {
      // insert overwrites, so of two equal keys the later identifier would win.
      h.insert(QString::fromLatin1(detail::kMessageIDKeys[i]), static_cast<TFeskMessageID>(i));
    }
    return h;
  }();
  return index;
}

// A cast can put any int into the enum, so this must precede indexing the raw array.
bool InRange(TFeskMessageID id) {
  const int i = static_cast<int>(id);
  return i >= 0 && i < kMessageIDCount;
}

}  // namespace

QString MessageIDKey(TFeskMessageID id) {
  if (!InRange(id)) return {};
  return QString::fromLatin1(detail::kMessageIDKeys[static_cast<int>(id)]);
}

QString MessageIDName(TFeskMessageID id) {
  if (!InRange(id)) return {};
  return QStringLiteral("msg") + MessageIDKey(id);
}

std::optional<TFeskMessageID> MessageIDFromKey(const QString& key) {
  const auto& index = KeyIndex();
  const auto it = index.constFind(key);
  if (it == index.constEnd()) return std::nullopt;
  return *it;
}

std::optional<TFeskMessageID> MessageIDFromName(const QString& name) {
  if (!name.startsWith(QLatin1String("msg"))) return std::nullopt;
  // "msgOK" is looked up as "OK"; case matters throughout.
  return MessageIDFromKey(name.mid(3));
}

}  // namespace tavlo
