/*
 * Turns the update service's JSON reply into objects and those objects back into JSON, and
 * supplies the text and file checks used around an installer. Parsing reads the reply's own key
 * names, while output goes through the type tables built in the StaticType methods, so a new field
 * needs an entry in both places. The functions in the update namespace keep no state: they format
 * release notes, derive a file name from an address, compare a file with its digest and provide
 * the download folder.
 */
#include "account/update_entity.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "account/json_fields.h"
#include "foundation/app_folders.h"
#include "foundation/file_utils.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/serial_formats.h"
#include "foundation/sys_utils.h"
#include "foundation/type_builder.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;
using account_json::Text;

constexpr int kMaxInstallerNameLength = 128;
constexpr int kMinStars = 1;
constexpr int kMaxStars = 5;

// Leading and trailing characters below U+0021 removed.
QString TrimControls(const QString& AText) {
  // Both ends move inwards until they meet a character from U+0021 up, so "\r\n Fixed \t" gives
  // "Fixed" and text made only of blanks gives an empty string. Inner line breaks stay.
  qsizetype first = 0;
  qsizetype last = AText.size();
  while (first < last && AText.at(first).unicode() < 0x21) ++first;
  while (last > first && AText.at(last - 1).unicode() < 0x21) --last;
  return AText.mid(first, last - first);
}

// A missing or null member reads as false. Any other value that is not a boolean makes get<bool>
// throw, which reaches the caller of ParseWebSource.
bool Flag(const json& AObject, const char* AKey) {
  const auto it = AObject.find(AKey);
  return it != AObject.end() && !it->is_null() && it->get<bool>();
}

// A value that can't be serialized gives an empty string, not an error.
QString SerializedText(const TTypeInfo* AType, TObject* AObject) {
  const std::optional<QByteArray> text = SerializeValue(AType, TValue::FromObject(AType, AObject), 1);
  return text ? QString::fromUtf8(*text) : QString();
}

}  // namespace

void TVersionEntity::ParseWebSource(const json& AValue) {
  Version = Text(AValue, "version");
  const QString time = Text(AValue, "addTime");
  // No time given leaves a null date, which ReleaseNotes prints as an empty day.
  UpdateTime = time.isEmpty() ? QDateTime() : ParseUTCToDateTime(time);
  UpdateRecord = TrimControls(Text(AValue, "updateLog"));
}

QString TVersionEntity::AsJSON() { return SerializedText(StaticType(), this); }

// Parses the text AsJSON has just made, so the type table alone decides what both forms contain.
json TVersionEntity::AsJSONObject() { return ParsePeerJsonOrDiscarded<json>(AsJSON()); }

const TTypeInfo* TVersionEntity::StaticType() {
  using S = TVersionEntity;
  // Built on the first call and shared from then on. UpdateTime goes through a text property: it
  // is written as ISO 8601 in UTC, and a null date becomes an empty string that reads back as a
  // null date.
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TVersionEntity", "UUpdateManager")
          .Field("Version", &S::Version)
          .Property<QString>(
              "UpdateTime", [](S& s) { return s.UpdateTime.toUTC().toString(Qt::ISODate); },
              [](S& s, QString v) { s.UpdateTime = v.isEmpty() ? QDateTime() : ParseUTCToDateTime(v); })
          .Field("UpdateRecord", &S::UpdateRecord)
          .Build();
  return t;
}

TUpdateEntity::TUpdateEntity() = default;
TUpdateEntity::~TUpdateEntity() = default;

void TUpdateEntity::Clear() {
  VersionList.clear();
  Version.clear();
  DownloadURL.clear();
  DownloadWebURL.clear();
  Message.clear();
}

// Fields are assigned one by one, so when a value of the wrong kind throws, those before it
// already hold the new reply and those after it still hold the old one.
void TUpdateEntity::ParseWebSource(const json& AReply) {
  Message = Text(AReply, "message");
  static const json kEmpty = json::object();
  const auto found = AReply.find("value");
  // A missing "value", or one that is not an object, is read as an empty object, so the fields are
  // reset instead of keeping the previous answer. The static kEmpty gives the reference something
  // that outlives this statement.
  const json& value = found != AReply.end() && found->is_object() ? *found : kEmpty;
  Version = Text(value, "version");
  DownloadURL = Text(value, "downloadURL");
  DownloadX64URL = Text(value, "x64DownloadURL");
  IsAutoUpdate = Flag(value, "canAutoUpdate");
  DownloadWebURL = Text(value, "pageURL");
  // Clamped as a 64-bit number before the cast, so a huge value can't wrap: 0 becomes 1, 3 stays 3
  // and 9 becomes 5.
  Stars = static_cast<int>(std::clamp<qint64>(account_json::Int(value, "stars"), kMinStars, kMaxStars));
  InstallerMD5 = Text(value, "MD5");
  // Emptied before the early return below, so a reply without the array leaves no versions from an
  // earlier check.
  VersionList.clear();
  const auto versions = value.find("newerVersions");
  if (versions == value.end() || !versions->is_array()) return;
  for (const json& element : *versions) {
    auto version = std::make_unique<TVersionEntity>();
    // Parsed before it is added, so an element that throws never enters the list half filled.
    version->ParseWebSource(element);
    VersionList.push_back(std::move(version));
  }
}

QString TUpdateEntity::AsJSON() { return SerializedText(StaticType(), this); }

json TUpdateEntity::AsJSONObject() { return ParsePeerJsonOrDiscarded<json>(AsJSON()); }

const TTypeInfo* TUpdateEntity::StaticType() {
  using S = TUpdateEntity;
  static const TTypeInfo* const t =
      TTypeBuilder<S>("TUpdateEntity", "UUpdateManager")
          .Field("Version", &S::Version)
          .Field("Message", &S::Message)
          .Field("DownloadURL", &S::DownloadURL)
          .Field("DownloadX64URL", &S::DownloadX64URL)
          .Field("IsAutoUpdate", &S::IsAutoUpdate)
          .Field("DownloadWebURL", &S::DownloadWebURL)
          .Field("Stars", &S::Stars)
          .Field("InstallerMD5", &S::InstallerMD5)
          .Property<std::vector<TVersionEntity*>>("VersionList",
                                                  [](S& s) {
                                                    // The pointers are borrowed from the entity's
                                                    // unique_ptrs and are valid only while its list is
                                                    // unchanged. The property has no setter.
                                                    std::vector<TVersionEntity*> list;
                                                    for (const auto& v : s.VersionList) list.push_back(v.get());
                                                    return list;
                                                  })
          .Build();
  return t;
}

namespace update {

QString ReleaseNotes(const TUpdateEntity& AEntity, bool WithBlankLine) {
  const TFeskMessageStrs& texts = MessageStrs();
  QStringList lines;
  for (const auto& version : AEntity.VersionList) {
    lines << QStringLiteral("Tavlo ") + version->Version + QLatin1Char(' ') + texts[TFeskMessageID::msgUpdateFormUpdate];
    // A fixed pattern: the locale's month names and separators play no part.
    const QDate date = version->UpdateTime.toUTC().date();
    // 7 March 2024 gives "03/07/2024"; the padding keeps two digits for month and day and four for
    // the year.
    const QString day = date.isValid() ? QStringLiteral("%1/%2/%3")
                                             .arg(date.month(), 2, 10, QLatin1Char('0'))
                                             .arg(date.day(), 2, 10, QLatin1Char('0'))
                                             .arg(date.year(), 4, 10, QLatin1Char('0'))
                                       : QString();
    // U+FF1A is the full-width colon; it stands between the label and the day.
    lines << texts[TFeskMessageID::msgUpdateFormDate] + QChar(0xFF1A) + day;
    if (WithBlankLine) lines << QString();
    lines << version->UpdateRecord << QString() << QString();
  }
  return lines.join(QLatin1Char('\n'));
}

QString InstallerFileName(const QString& AURL) {
  const QUrl url(AURL, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
      url.host().isEmpty()) {
    return QString();
  }
  // Segments split before decoding: an encoded "/" stays inside its segment and fails below.
  const QString encodedPath = url.path(QUrl::FullyEncoded);
  // A path ending in "/get/Setup%2D2.exe" gives "Setup-2.exe"; one ending in "/" has an empty last
  // segment and is refused below.
  const QString name = QUrl::fromPercentEncoding(encodedPath.section(QLatin1Char('/'), -1).toUtf8());
  if (name.isEmpty() || name.size() > kMaxInstallerNameLength || name == QLatin1String(".") ||
      name == QLatin1String("..")) {
    return QString();
  }
  // Only listed ASCII characters pass, so a decoded space, slash, backslash or accented letter
  // refuses the whole name instead of being replaced. The result can therefore be appended to a
  // folder path as one component.
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                         u == u'.' || u == u'-' || u == u'_';
    if (!allowed) return QString();
  }
  return name;
}

bool InstallerMatches(const QString& AFileName, const QString& ADigest) {
  const QFileInfo info(AFileName);
  if (ADigest.isEmpty() || !info.isFile()) return false;
  const QFileDevice::Permissions executable = QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                              QFileDevice::ExeGroup | QFileDevice::ExeOther;
  QFile file(AFileName);
  // Done before the digest is compared, so a file that turns out not to match loses its execute
  // permission too.
  if (file.permissions() & executable) file.setPermissions(file.permissions() & ~executable);
  return GetFileMD5(AFileName).compare(ADigest.trimmed(), Qt::CaseInsensitive) == 0;
}

QString UpdateFolder() {
  const QString folder = GetUpdatePath();
  QDir().mkpath(folder);
  // The folder is returned even when it could not be made; a failure shows only when something is
  // written there.
  return folder;
}

}  // namespace update

}  // namespace tavlo
