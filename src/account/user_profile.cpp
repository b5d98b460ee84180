/*
 * Loads the remembered users from an enciphered JSON file into a list and writes them back. Open
 * turns each entry of "users" into a TUserInfo through ReadUser, then finds the last user by
 * e-mail; Save fills in missing password hashes and lets WriteUser build each entry. Both sides
 * work on the tree behind Data(), while passwords and login tokens take a detour through the
 * desktop's secret store. FUserList owns the users and FLastUser only points into it, so the two
 * change together. A change made by SetLastUser stays in memory until Save runs.
 */
#include "account/user_profile.h"

#include <nlohmann/json.hpp>

#include "account/json_fields.h"
#include "account/secret_store.h"
#include "core/enum_names.h"
#include "foundation/app_folders.h"
#include "foundation/conversions.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;
using account_json::Int;
using account_json::Text;
using account_json::Utf8;

// Suits only the fields WriteUser passes through EncryptValue; nickname, group and company names
// are URL-encoded instead and are read with URLDecodeText.
QString Decrypted(const json& object, const char* key) { return TSecurityOptionBase::DecryptValue(Text(object, key)); }

// The names of a user's secrets in the desktop's store (none without an e-mail).
QString PasswordKey(const QString& AEmail) { return AEmail.isEmpty() ? QString() : QStringLiteral("password:") + AEmail; }
// The prefixes keep the two secrets of one e-mail apart. An empty key makes FromStore and Stored
// skip the store; a bare prefix would be one key shared by all users without an e-mail.
QString TokenKey(const QString& AEmail) { return AEmail.isEmpty() ? QString() : QStringLiteral("token:") + AEmail; }

// No key, no store and no entry all give an empty text, so a caller cannot tell them apart.
QString FromStore(const QString& AKey) {
  if (AKey.isEmpty() || !SecretStore().Available()) return {};
  return SecretStore().Read(AKey).value_or(QString());
}

}  // namespace

TUserProfile::~TUserProfile() {
  FLastUser = nullptr;
  FUserList.clear();
}

QString TUserProfile::GetFileName() const { return GetTavloPath() + QStringLiteral("/Tavlo.dat"); }

// There is no "users" key, so Open reads this text as an empty list without a last user.
QString TUserProfile::GetDefaultText() const { return QStringLiteral(R"({"lastUser":""})"); }

// The list is emptied before anything is read, so a load that fails leaves no users of an earlier
// one behind.
void TUserProfile::Open() {
  FLastUser = nullptr;
  FUserList.clear();
  TSecurityOptionBase::Open();
  if (Data() == nullptr) return;
  try {
    const json& data = *Data();
    const QString lastEmail = Decrypted(data, "lastUser");
    const auto users = data.find("users");
    if (users != data.end() && users->is_array()) {
      for (const json& element : *users) {
        // One malformed element is skipped without costing the other users their entries.
        if (!element.is_object()) continue;
        auto user = std::make_unique<TUserInfo>();
        ReadUser(element, *user);
        FUserList.push_back(std::move(user));
      }
    }
    // The file names the last user by e-mail, not by position. The first match wins, and an empty
    // e-mail is ruled out because it would match an entry that has none.
    for (const auto& user : FUserList) {
      if (!lastEmail.isEmpty() && user->Email() == lastEmail) {
        FLastUser = user.get();
        break;
      }
    }
  } catch (const std::exception&) {
    // Errors inside one user are handled in ReadUser; one that arrives here concerns the whole
    // tree, so no partial list is kept.
    FLastUser = nullptr;
    FUserList.clear();
  }
}

void TUserProfile::ReadUser(const json& AObject, TUserInfo& AUser) const {
  AUser.Clear();
  try {
    // Has to come before the password and the token, whose store keys are built from
    // AUser.Email().
    AUser.SetEmail(Decrypted(AObject, "email"));
    AUser.SetNickName(URLDecodeText(Text(AObject, "nickName")));
    AUser.SetID(Decrypted(AObject, "id"));
    // The secrets are in the desktop's store where one runs, else in the file.
    QString password = Decrypted(AObject, "password");
    // A value in the file wins; the store is asked only when the file gives none. The token below
    // follows the same rule.
    if (password.isEmpty()) password = FromStore(PasswordKey(AUser.Email()));
    AUser.SetPassword(password);
    AUser.SetPasswordHash(Text(AObject, "passwordHash"));
    AUser.SetAvatarURL(Decrypted(AObject, "avatarUrl"));
    QString token = Decrypted(AObject, "sid");
    if (token.isEmpty()) token = FromStore(TokenKey(AUser.Email()));
    AUser.SetSID(token);
    AUser.SetAvatarLocalPath(Decrypted(AObject, "avatarLocalPath"));
    AUser.SetRandCount(Int<int>(AObject, "rand"));
    AUser.SetMedal(Int<int>(AObject, "medal"));
    const auto enterprise = AObject.find("enterprise");
    if (enterprise != AObject.end()) {
      TEnterpriseUserInfo& info = AUser.EnterpriseInfo();
      info.FID = Int<qint32>(*enterprise, "ID");
      info.FRole = NameToEnum<TEnterpriseRole>(Decrypted(*enterprise, "role"));
      info.FGroupInfo.FGroupName = URLDecodeText(Text(*enterprise, "groupName"));
      info.FGroupInfo.FGroupID = Int<qint32>(*enterprise, "groupID");
      info.FCompanyInfo.FName = URLDecodeText(Text(*enterprise, "company"));
      info.FMemberLimit = Int<qint32>(*enterprise, "memberLimit");
    }
  } catch (const std::exception&) {
    // The exception stops here, so Open still adds this user to the list and goes on with the
    // next.
    AUser.ClearKeepEmail();
  }
}

// Building the entry also updates the desktop's store through Stored, before Save writes the file.
// The key names must match those ReadUser looks up.
json TUserProfile::WriteUser(const TUserInfo& AUser) const {
  const TEnterpriseUserInfo& info = AUser.EnterpriseInfo();
  json enterprise = json::object();
  enterprise["ID"] = info.FID;
  enterprise["role"] = Utf8(EncryptValue(EnumToName(info.FRole)));
  enterprise["groupName"] = Utf8(URLEncodeText(info.FGroupInfo.FGroupName));
  enterprise["groupID"] = info.FGroupInfo.FGroupID;
  enterprise["company"] = Utf8(URLEncodeText(info.FCompanyInfo.FName));
  enterprise["memberLimit"] = info.FMemberLimit;
  json user = json::object();
  user["email"] = Utf8(EncryptValue(AUser.Email()));
  user["nickName"] = Utf8(URLEncodeText(AUser.NickName()));
  user["id"] = Utf8(EncryptValue(AUser.ID()));
  // The file keeps no password, also where no store takes it: the hash checks a
  // typed one, the token confirms a login, and whatever needs the password asks.
  Stored(PasswordKey(AUser.Email()), AUser.Password());
  user["password"] = Utf8(EncryptValue(QString()));
  // What checks a typed password without the password itself.
  user["passwordHash"] = Utf8(AUser.PasswordHash());
  user["avatarUrl"] = Utf8(EncryptValue(AUser.AvatarURL()));
  // Unlike the password, the token is written as Stored returns it: empty when the store took it,
  // else the token itself, so a login is remembered without a store too.
  user["sid"] = Utf8(EncryptValue(Stored(TokenKey(AUser.Email()), AUser.SID())));
  user["avatarLocalPath"] = Utf8(EncryptValue(AUser.AvatarLocalPath()));
  user["rand"] = AUser.RandCount();
  user["medal"] = AUser.Medal();
  user["remeberPassword"] = true;
  user["enterprise"] = std::move(enterprise);
  return user;
}

QString TUserProfile::Stored(const QString& AKey, const QString& ASecret) const {
  // The desktop's store keeps the secret where one runs; the file only without one.
  ISecretStore& store = SecretStore();
  if (AKey.isEmpty() || !store.Available()) return ASecret;
  if (ASecret.isEmpty()) {
    // A leftover entry would be picked up by FromStore on the next Open and bring a cleared secret
    // back.
    store.Remove(AKey);
    return {};
  }
  // A failed write hands the secret back, so the caller can still decide to keep it in the file.
  return store.Write(AKey, ASecret) ? QString() : ASecret;
}

void TUserProfile::Save() {
  if (Data() == nullptr) return;
  for (const auto& user : FUserList) {
    // A hash that is already there is kept; only a user with a password and no hash gets one.
    if (user->Password().isEmpty() || !user->PasswordHash().isEmpty()) continue;
    // The hash is slow on purpose: one per typed password, not one per save.
    const auto known = FHashed.constFind(user->Email());
    // The cached password is compared as well, so a new password under the same e-mail is hashed
    // again and replaces the old pair.
    if (known == FHashed.constEnd() || known->first != user->Password()) {
      FHashed.insert(user->Email(), {user->Password(), MakePasswordHash(user->Password())});
    }
    user->SetPasswordHash(FHashed.value(user->Email()).second);
  }
  try {
    // The new tree is built aside and moved into Data() only when complete, so an exception in
    // WriteUser leaves the loaded tree as it was.
    json data = json::object();
    data["version"] = "1.0";
    json users = json::array();
    for (const auto& user : FUserList) users.push_back(WriteUser(*user));
    data["users"] = std::move(users);
    // Without a last user the key is left out, and Open then finds none.
    if (FLastUser != nullptr) data["lastUser"] = Utf8(EncryptValue(FLastUser->Email()));
    *Data() = std::move(data);
    TSecurityOptionBase::Save();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("TUserProfile.Save ") + QString::fromUtf8(e.what()));
  }
}

// The newest login comes first: with users A, B and C in the list, recording B gives B, A, C. A
// nullptr clears only the pointer and keeps the list.
void TUserProfile::SetLastUser(const TUserInfo* AValue) {
  if (AValue == nullptr) {
    FLastUser = nullptr;
    return;
  }
  if (AValue->Email().isEmpty()) return;
  // The value may be the entry itself: copy it before the entry goes.
  auto user = std::make_unique<TUserInfo>();
  user->Assign(*AValue);
  // Compares with the copy's e-mail, because AValue may be destroyed by this very erase. Pointers
  // taken earlier to a replaced entry are invalid afterwards.
  std::erase_if(FUserList, [&](const std::unique_ptr<TUserInfo>& entry) { return entry->Email() == user->Email(); });
  // Taken before the move below empties the local pointer; the object itself stays where it is
  // when its ownership moves into the list.
  FLastUser = user.get();
  FUserList.insert(FUserList.begin(), std::move(user));
}

}  // namespace tavlo
