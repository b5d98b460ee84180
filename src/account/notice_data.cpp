/*
 * Turns a notice from either of two forms into its fields: a JSON object of the service or an XML
 * element of the cache, and writes the XML form back. Both readers go through small helpers that
 * give empty text, zero or false for an absent entry instead of failing. ParseFromXML reads what
 * SaveToXML wrote, so the two must agree on element names and encodings. The list at the end owns
 * its notices and finds them by identifier.
 */
#include "account/notice_data.h"

#include <QUrl>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/enum_names.h"
#include "foundation/conversions.h"
#include "foundation/service_reply.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;

// The text of a member: strings as they are, numbers as digits; anything else empty.
QString NoticeText(const json& AObject, const char* AKey) {
  const auto it = AObject.find(AKey);
  if (it == AObject.end()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  // Tested before the general number case, because is_number is true for integers too and an
  // identifier above 2^53 would lose digits in a double.
  if (it->is_number_integer()) return QString::number(it->get<qint64>());
  if (it->is_number()) return QString::number(it->get<double>());
  return {};
}

// Takes the number itself or its digits as text, so 3 and " 3 " both give 3. Text that is no whole
// number gives 0, as toLongLong does on failure.
qint64 NoticeInteger(const json& AObject, const char* AKey) {
  const auto it = AObject.find(AKey);
  if (it == AObject.end()) return 0;
  // A number out of range reads as none.
  if (it->is_number()) return CheckedJsonInteger<qint64>(*it).value_or(0);
  if (it->is_string()) return QString::fromStdString(it->get<std::string>()).trimmed().toLongLong();
  return 0;
}

// A non-zero number or the text "true" in any letter case also counts as set; other texts, "1"
// among them, give false.
bool NoticeFlag(const json& AObject, const char* AKey) {
  const auto it = AObject.find(AKey);
  if (it == AObject.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  return false;
}

// The service's ISO 8601 date as the list shows it; a text that is no date shows nothing.
QString NoticeDate(const QString& AText) {
  if (AText.trimmed().isEmpty()) return {};
  try {
    // An exception from the conversion ends here, so a bad date costs the date alone and not the
    // whole notice.
    return ParseToLocalDateTime(QStringLiteral("MM/dd/yyyy"), QString(), ParseUTCToDateTime(AText));
  } catch (const std::exception&) {
    return {};
  }
}

// An absent child is a null node in pugixml, whose text reads as "", so no test is needed.
QString ChildText(const pugi::xml_node& ANode, const char* AName) {
  return QString::fromUtf8(ANode.child(AName).text().get());
}

// Appends without looking for an existing child. SaveToXML therefore needs a fresh element: of two
// children with one name, ChildText would read the older.
void AddChildText(pugi::xml_node& ANode, const char* AName, const QString& AText) {
  ANode.append_child(AName).text().set(AText.toUtf8().constData());
}

}  // namespace

// The cast relies on the enumerators following each other from 0: 1 becomes 0 (Level1) and 4
// becomes 3 (Level4).
TNoticeLevel NoticeLevelOfService(qint64 AValue) {
  if (AValue < 1 || AValue > 4) return TNoticeLevel::Level4;
  return static_cast<TNoticeLevel>(AValue - 1);
}

bool IsNoticeWebLink(const QString& AURL) {
  const QUrl url(AURL.trimmed(), QUrl::StrictMode);
  // Validity alone is not enough: a relative text such as "news/1" is a valid URL without a host.
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void TCustomNotice::ParseFromJSON(const json& AObject) {
  if (!AObject.is_object()) return;
  FTitle = NoticeText(AObject, "title");
  FContent = NoticeText(AObject, "content");
  FImage = NoticeText(AObject, "image");
  FURL = NoticeText(AObject, "url");
  // Goes through NoticeInteger, so a level sent as the text "2" gives Level2 as well.
  FLevel = NoticeLevelOfService(NoticeInteger(AObject, "level"));
  FReaded = NoticeFlag(AObject, "readed");
  FID = NoticeText(AObject, "ID");
  FThumb = NoticeText(AObject, "thumb_image");
  FAddTime = NoticeDate(NoticeText(AObject, "addTime"));
  FAbstractContent = NoticeText(AObject, "abstract");
}

void TCustomNotice::ParseFromXML(const pugi::xml_node& ANode) {
  FID = ChildText(ANode, "ID");
  FThumb = ChildText(ANode, "thumb");
  // Already in its display form, since the cache stores what NoticeDate made; it must not be
  // converted again.
  FAddTime = ChildText(ANode, "addTime");
  FTitle = URLDecodeText(ChildText(ANode, "title"));
  FImage = ChildText(ANode, "image");
  FContent = URLDecodeText(ChildText(ANode, "content"));
  FURL = ChildText(ANode, "url");
  const pugi::xml_node level = ANode.child("level");
  // An absent element gives Level4; a present one is looked up by its name, the form SaveToXML
  // writes.
  FLevel = level ? NameToEnum<TNoticeLevel>(QString::fromUtf8(level.text().get()), TNoticeLevel::Level1)
                 : TNoticeLevel::Level4;
  FReaded = ChildText(ANode, "readed").trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
  FAbstractContent = ChildText(ANode, "abstract");
}

void TCustomNotice::SaveToXML(pugi::xml_node& ANode) const {
  AddChildText(ANode, "ID", FID);
  AddChildText(ANode, "thumb", FThumb);
  AddChildText(ANode, "addTime", FAddTime);
  AddChildText(ANode, "title", URLEncodeText(FTitle));
  AddChildText(ANode, "image", FImage);
  AddChildText(ANode, "content", URLEncodeText(FContent));
  AddChildText(ANode, "url", FURL);
  AddChildText(ANode, "level", EnumToName(FLevel));
  AddChildText(ANode, "readed", FReaded ? QStringLiteral("True") : QStringLiteral("False"));
  AddChildText(ANode, "abstract", FAbstractContent);
}

// The returned pointer stays valid while the vector grows, because only the unique_ptr moves;
// ClearNotices ends it. Duplicates are not checked here, so the caller has to look up the
// identifier first.
TCustomNotice* TCustomNotices::Add(std::unique_ptr<TCustomNotice> ANotice) {
  FItems.push_back(std::move(ANotice));
  return FItems.back().get();
}

TCustomNotice* TCustomNotices::GetNoticeByID(const QString& AID) const {
  for (const auto& notice : FItems) {
    if (notice->ID() == AID) return notice.get();
  }
  return nullptr;
}

}  // namespace tavlo
