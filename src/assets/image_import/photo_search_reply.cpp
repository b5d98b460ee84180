/*
 * Turns the text of a photo-search reply into a list of picture addresses. The constructor strips
 * the wrapping call, parses what is left and fills the address pattern once per photo. The list is
 * built locally and stored only after the last entry passes, so a caller gets either the addresses
 * of the whole reply or null.
 */
#include "assets/image_import/photo_search_reply.h"

#include <QUrl>
#include <nlohmann/json.hpp>

#include "foundation/errors.h"
#include "foundation/peer_json.h"
#include "foundation/service_reply.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// Values from the reply go into the address percent-encoded, so none of them
// can add a path segment, a query or another host.
QString PhotoAddressPart(const nlohmann::json& AEntry, const char* AName) {
  const nlohmann::json& value = AEntry.at(AName);
  // Text is taken without its JSON quotes; a number such as 42 goes through dump() and becomes
  // "42".
  const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text)));
}

}  // namespace

QString TFeskPhotoSearchReply::GetJSONResultString(const QString& AReply, const QString& AWrapper) {
  const QString text = AReply.trimmed();
  if (AWrapper.isEmpty()) return text;
  const QString prefix = AWrapper + QLatin1Char('(');
  if (!text.startsWith(prefix, Qt::CaseInsensitive) || !text.endsWith(QLatin1Char(')'))) return QString();
  // With the wrapper "cb", the reply "cb({})" has 6 characters and a prefix of 3, so mid(3, 2)
  // gives "{}".
  return text.mid(prefix.size(), text.size() - prefix.size() - 1);
}

TFeskPhotoSearchReply::TFeskPhotoSearchReply(const QString& AReply, const QString& AWrapper,
                                             const QString& APattern) {
  const QString json = GetJSONResultString(AReply, AWrapper);
  if (json.isEmpty()) return;
  try {
    const nlohmann::json root = ParsePeerJson<nlohmann::json>(json);
    QStringList urls;
    for (const nlohmann::json& photo : root.at("photos").at("photo")) {
      QString url = APattern;
      const std::optional<int> farm = CheckedJsonInteger<int>(photo.at("farm"));
      if (!farm) throw EOlvarError(QStringLiteral("farm out of range"));
      url.replace(QStringLiteral("{farm}"), QString::number(*farm));
      url.replace(QStringLiteral("{server}"), PhotoAddressPart(photo, "server"));
      url.replace(QStringLiteral("{id}"), PhotoAddressPart(photo, "id"));
      url.replace(QStringLiteral("{secret}"), PhotoAddressPart(photo, "secret"));
      // One address that fails the check ends the whole read, and the list stays null.
      if (!IsURL(url)) return;
      urls << url;
    }
    FImageURLIList = urls;
  } catch (const std::exception&) {
    FImageURLIList.reset();
  }
}

}  // namespace tavlo
