#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tavlo {

// The reader of a photo-search reply: the JSON object, wrapped in a call of the
// configured name, whose "photos" hold an array "photo" of entries with "farm"
// (integer), "server", "id" and "secret". Each entry gives one picture address,
// made from the configured pattern.
class TFeskPhotoSearchReply {
 public:
  // AWrapper: the name of the call around the JSON; empty for a plain JSON reply.
  // APattern: the picture address with "{farm}", "{server}", "{id}", "{secret}".
  TFeskPhotoSearchReply(const QString& AReply, const QString& AWrapper, const QString& APattern);

  // The picture addresses in reply order; null after an unreadable reply.
  const QStringList* ImageURLs() const { return FImageURLIList ? &*FImageURLIList : nullptr; }

  // The JSON text inside "AWrapper(" ... ")" (the name compared without regard
  // to case); empty when the reply is not such a call.
  static QString GetJSONResultString(const QString& AReply, const QString& AWrapper);

 private:
  std::optional<QStringList> FImageURLIList;
};

}  // namespace tavlo
