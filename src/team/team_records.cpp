/*
 * Turns the service's JSON into the records of team work and runs the change events of project
 * entries. Parsing goes through the lenient readers of team_json, so missing keys give empty
 * fields, while an integer out of range raises an error that ends the parse. A check reply is
 * split into a page area and a master area of the same shape, and the resulting sets decide
 * whether data must be downloaded or uploaded. Project entries inherit the dispatcher, whose
 * handlers are called when a setter really changes a value.
 */
#include "team/team_records.h"

#include "core/enum_names.h"
#include "foundation/sys_utils.h"
#include "team/team_json.h"

namespace tavlo {

namespace {

using team_json::json;

// Keeps the order of both lists. The test runs against the growing target, so repeats within
// AExtra are dropped as well: a, b with b, c, c gives a, b, c.
void AppendMissing(QStringList& ATarget, const QStringList& AExtra) {
  for (const QString& item : AExtra)
    if (!ATarget.contains(item)) ATarget << item;
}

TSyncInfo SetFrom(const json& AObject) {
  TSyncInfo result;
  result.AddPages = team_json::Texts(AObject, "add");
  result.UpdatePages = team_json::Texts(AObject, "update");
  result.RemovePages = team_json::Texts(AObject, "remove");
  return result;
}

void AreaFrom(const json& AArea, TSyncConflictInfo& AConflict, TSyncInfo& ALocal, TSyncInfo& ARemote) {
  // Object() returns a shared empty object for a missing key, so the nested lookups below need no
  // tests and an area without a conflict gives empty sets. The references stay valid as long as
  // the payload does.
  const json& conflict = team_json::Object(AArea, "conflict");
  const json& mine = team_json::Object(conflict, "mine");
  const json& theirs = team_json::Object(conflict, "theirs");
  AConflict.MinSyncInfo.LocalInfo = SetFrom(team_json::Object(mine, "local"));
  AConflict.MinSyncInfo.RemoteInfo = SetFrom(team_json::Object(mine, "remote"));
  AConflict.TheirsSyncInfo.LocalInfo = SetFrom(team_json::Object(theirs, "local"));
  AConflict.TheirsSyncInfo.RemoteInfo = SetFrom(team_json::Object(theirs, "remote"));
  // These messages, not the page sets above, are what PageHasConflict() and MasterHasConflict()
  // look at.
  AConflict.ServerMessage = team_json::Texts(conflict, "messages");
  ALocal = SetFrom(team_json::Object(AArea, "local"));
  ARemote = SetFrom(team_json::Object(AArea, "remote"));
}

QDateTime DateFrom(const json& AObject, const char* AKey) {
  const QString text = team_json::Text(AObject, AKey);
  if (text.isEmpty()) return {};
  try {
    return ParseUTCToDateTime(text);
  } catch (...) {
    // An unreadable date gives an invalid QDateTime, so that one bad field does not lose the whole
    // record.
    return {};
  }
}

}  // namespace

TSyncInfo TSyncInfo::Union(const TSyncInfo& APlain, const TSyncInfo& AExtra) {
  // The three lists are merged independently: a page added in one set and removed in the other
  // stands in both lists of the result.
  TSyncInfo result = APlain;
  AppendMissing(result.AddPages, AExtra.AddPages);
  AppendMissing(result.UpdatePages, AExtra.UpdatePages);
  AppendMissing(result.RemovePages, AExtra.RemovePages);
  return result;
}

bool TSyncCheckInfo::IsNeedDownloadData() const {
  // Removals are left out because deleting a local page needs no data; a reply that only removes
  // pages gives false.
  return !PageLocalInfo.AddPages.isEmpty() || !PageLocalInfo.UpdatePages.isEmpty() ||
         !MasterLocalInfo.AddPages.isEmpty() || !MasterLocalInfo.UpdatePages.isEmpty();
}

// Unlike the download test, this one counts removals, since IsEmpty() looks at all three lists.
bool TSyncCheckInfo::IsNeedUploadData() const { return !PageRemoteInfo.IsEmpty(); }

TSyncCheckInfo TSyncCheckInfo::FromPayload(const json& APayload) {
  TSyncCheckInfo info;
  // Int() has already refused values outside 32 bits, so the cast loses nothing.
  info.BaseVersion = static_cast<qint32>(team_json::Int(APayload, "base_version"));
  info.ShareURL = team_json::Text(APayload, "ShareURL");
  AreaFrom(team_json::Object(APayload, "page"), info.PageConflictInfo, info.PageLocalInfo, info.PageRemoteInfo);
  AreaFrom(team_json::Object(APayload, "master"), info.MasterConflictInfo, info.MasterLocalInfo,
           info.MasterRemoteInfo);
  return info;
}

// AHandler must hold a function, because Trigger() calls it without a test.
void TDispatcher::AddEvent(const QString& AEventType, const void* AReceiver, int AKey, TNotifyEvent AHandler) {
  auto it = std::find_if(FEventList.begin(), FEventList.end(), [&](const auto& e) { return e.first == AEventType; });
  if (it == FEventList.end()) {
    FEventList.emplace_back(AEventType, std::vector<THandler>{});
    // Adding an entry may move the vector's storage, so the iterator is taken anew.
    it = std::prev(FEventList.end());
  }
  for (const THandler& handler : it->second)
    if (handler.Receiver == AReceiver && handler.Key == AKey) return;
  it->second.push_back({AReceiver, AKey, std::move(AHandler)});
}

void TDispatcher::RemoveEvent(const QString& AEventType, const void* AReceiver, int AKey) {
  for (auto& [type, handlers] : FEventList) {
    if (type != AEventType) continue;
    // The entry of the type stays even when its last handler goes, and AddEvent() reuses it.
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [&](const THandler& h) { return h.Receiver == AReceiver && h.Key == AKey; }),
                   handlers.end());
  }
}

void TDispatcher::Trigger(const QString& AEventType) {
  for (const auto& [type, handlers] : FEventList) {
    if (type != AEventType) continue;
    // A copy: a handler may remove itself.
    const std::vector<THandler> copy = handlers;
    // Handlers added or removed during this run take effect at the next Trigger().
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) it->Proc(this);
    // AddEvent() keeps one entry per type, so nothing is left to find. Leaving here also matters
    // because a handler may have added a type and moved the list being walked.
    return;
  }
}

std::unique_ptr<TProjectInfo> TProjectInfo::ParseFromJSON(const json& AJson) {
  auto info = std::make_unique<TProjectInfo>();
  // Text() also accepts an integer, so an ID sent as 12 is read as "12".
  info->FID = team_json::Text(AJson, "ID");
  info->FTitle = team_json::Text(AJson, "Title");
  // The setters trigger kChange, but a new object has no handlers yet, so parsing notifies nobody.
  info->SetKey(team_json::Text(AJson, "Key"));
  info->FPlatform = NameToEnum<TFeskPlatform>(team_json::Text(AJson, "Platform"));
  info->SetPassword(team_json::Text(AJson, "Password"));
  info->SetShareURL(team_json::Text(AJson, "ShareURL"));
  info->FLastUpdatTime = DateFrom(AJson, "UpdateTime");
  info->SetIsPublished(team_json::Bool(AJson, "Published"));
  info->SetIsMine(team_json::Bool(AJson, "IsMine"));
  info->FVersion = team_json::Text(AJson, "Version");
  info->FPageVersion = team_json::Text(AJson, "PageVersion");
  if (team_json::Find(AJson, "teamID") != nullptr) info->FTeamID = static_cast<qint32>(team_json::Int(AJson, "teamID"));
  return info;
}

// Dispatchers cannot be copied, so the fields are copied one by one, and a new field must be added
// here too. The copy starts without handlers and with its own life token, so Life() of the
// original does not follow it.
std::unique_ptr<TProjectInfo> TProjectInfo::Clone() const {
  auto copy = std::make_unique<TProjectInfo>();
  copy->FID = FID;
  copy->FTitle = FTitle;
  copy->FCode = FCode;
  copy->FLastUpdatTime = FLastUpdatTime;
  copy->FPlatform = FPlatform;
  copy->FIsPublished = FIsPublished;
  copy->FURL = FURL;
  copy->FSharePassword = FSharePassword;
  copy->FQRCodeURL = FQRCodeURL;
  copy->FVersion = FVersion;
  copy->FIsMine = FIsMine;
  copy->FPageVersion = FPageVersion;
  copy->FLocalPath = FLocalPath;
  copy->FTeamID = FTeamID;
  return copy;
}

TProjectHistoryVersionInfo TProjectHistoryVersionInfo::CreateFrom(const json& AJson) {
  TProjectHistoryVersionInfo info;
  info.SyncTime = DateFrom(AJson, "AddTime");
  info.DownloadURL = team_json::Text(AJson, "URL");
  info.Owner = team_json::Text(AJson, "Author");
  info.Comments = team_json::Text(AJson, "Message");
  info.PreviewURL = team_json::Text(AJson, "PreviewURL");
  return info;
}

bool HasMultiByteChars(const QString& AText) {
  for (const QChar c : AText.trimmed()) {
    // A character beyond the 16-bit range comes as two surrogates and so counts as wide, emoji
    // included. U+4E2D falls in the second range and gives true; U+00E9 falls in none.
    const char16_t u = c.unicode();
    // Han, kana, Hangul, CJK symbols and full-width forms, and surrogates.
    if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7AF) ||
        (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
        (u >= 0xFF00 && u <= 0xFFEF))
      return true;
  }
  return false;
}

TAlphaColor GetMemberTagColor(const QString& AName, QString& ALetter) {
  static constexpr TAlphaColor kColors[] = {0xFF9ACB5B, 0xFF47BDD8, 0xFFF4BE48, 0xFF6CC64F, 0xFFF4A852, 0xFFFF7E59};
  // Cleared first, so a blank name returns with no letter.
  ALetter.clear();
  QString trimmed = AName;
  while (!trimmed.isEmpty() && trimmed.front() <= QLatin1Char(' ')) trimmed.remove(0, 1);
  while (!trimmed.isEmpty() && trimmed.back() <= QLatin1Char(' ')) trimmed.chop(1);
  if (trimmed.isEmpty()) return kColors[5];
  // Wide characters count double, so a name in them moves through the colours twice as fast.
  const int divisor = HasMultiByteChars(AName) ? 2 : 4;
  // Each step of 4 characters, or 2 for wide text, moves on one colour: 7 plain letters give 6 / 4
  // = 1, the second colour. From 25 plain letters on the result is 6 or more and is held at the
  // last colour.
  qsizetype index = (AName.size() - 1) / divisor;
  if (index >= 6) index = 5;
  ALetter = AName.left(1).toUpper();
  return kColors[index];
}

}  // namespace tavlo
