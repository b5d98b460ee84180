// The user profile "Tavlo.dat": users remembered between runs, enciphered whole
// and readable by its owner only.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "account/account_test_support.h"
#include "account/secret_store.h"
#include "account/user_profile.h"
#include "foundation/app_folders.h"

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

// The profile's file with its JSON as stored, for writing damaged content and
// reading back what the profile wrote.
class RawProfile final : public TSecurityOptionBase {
 public:
  // The same path as the real profile's, so each side reads what the other has written.
  QString GetFileName() const override { return GetTavloPath() + QStringLiteral("/Tavlo.dat"); }
  QString GetDefaultText() const override { return QStringLiteral("{}"); }
};

// Writes a profile with one object and reads it with another, so what is compared has passed
// through the file. Stored and Store go round TUserProfile to the JSON itself, to look at its
// layout or to plant content that the class would not write.
class UserProfileTest : public ::testing::Test {
 protected:
  static std::unique_ptr<TUserInfo> User(const QString& email) {
    auto user = std::make_unique<TUserInfo>();
    user->SetEmail(email);
    user->SetPassword(QStringLiteral("pass-%1").arg(email));
    user->SetSID(QStringLiteral("sid-%1").arg(email));
    return user;
  }
  static json Stored() {
    auto raw = TAppOptionBase::Create<RawProfile>();
    // Returns a copy, because raw and the document it owns are gone after the return.
    return *raw->Data();
  }
  static void Store(const json& data) {
    auto raw = TAppOptionBase::Create<RawProfile>();
    *raw->Data() = data;
    // Saving enciphers the document as a whole. Single values are stored as given, so a caller has
    // to pass them through EncryptValue first.
    raw->Save();
  }

  test::AccountEnvironment env_;
};

TEST_F(UserProfileTest, UsersSurviveASaveAndARead) {
  // Separators, percent and plus signs and non-Latin letters: characters that a careless encoding
  // would change.
  const QString texts[] = {QStringLiteral("Ann & Bob 100%"), QStringLiteral("设计 团队"), QStringLiteral("a+b=c?")};
  for (const QString& text : texts) {
    SCOPED_TRACE(qPrintable(text));
    {
      // The block ends the writing profile's life before the reading one is made, so nothing can
      // come from memory.
      auto profile = TAppOptionBase::Create<TUserProfile>();
      auto user = User(QStringLiteral("ann@example.org"));
      user->SetNickName(text);
      user->EnterpriseInfo().FGroupInfo = {3, text};
      user->EnterpriseInfo().FCompanyInfo.FName = text;
      // Not the role that an unreadable entry falls back to, which is erOwner, so a role lost on
      // the way would be seen.
      user->EnterpriseInfo().FRole = TEnterpriseRole::erGuest;
      user->SetRandCount(5);
      profile->SetLastUser(user.get());
      profile->Save();
    }
    auto profile = TAppOptionBase::Create<TUserProfile>();
    ASSERT_NE(profile->LastUser(), nullptr);
    const TUserInfo& read = *profile->LastUser();
    EXPECT_EQ(read.NickName(), text);
    EXPECT_EQ(read.EnterpriseInfo().FGroupInfo.FGroupName, text);
    EXPECT_EQ(read.EnterpriseInfo().FGroupInfo.FGroupID, 3);
    EXPECT_EQ(read.EnterpriseInfo().FCompanyInfo.FName, text);
    EXPECT_EQ(read.EnterpriseInfo().FRole, TEnterpriseRole::erGuest);
    // No secret store runs here: the file keeps the hash and the token, no password.
    EXPECT_TRUE(read.Password().isEmpty());
    // The password itself isn't read back, so the hash is tested by matching the known password
    // against it.
    EXPECT_TRUE(PasswordMatchesHash(QStringLiteral("pass-ann@example.org"), read.PasswordHash()));
    EXPECT_EQ(read.SID(), QStringLiteral("sid-ann@example.org"));
    EXPECT_EQ(read.RandCount(), 5);
  }
  // Keys in their order; single values enciphered as hexadecimal text.
  const json stored = Stored();
  std::vector<std::string> keys;
  for (const auto& [key, value] : stored.items()) keys.push_back(key);
  // The comparison of order works because ordered_json keeps the keys as they were stored; the
  // default nlohmann::json would sort them.
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "users", "lastUser"}));
  std::vector<std::string> userKeys;
  for (const auto& [key, value] : stored["users"][0].items()) userKeys.push_back(key);
  EXPECT_EQ(userKeys, (std::vector<std::string>{"email", "nickName", "id", "password", "passwordHash", "avatarUrl", "sid",
                                                "avatarLocalPath", "rand", "medal", "remeberPassword", "enterprise"}));
  // The role is stored by name and not by number, so renaming an enumerator would make existing
  // files unreadable, while reordering them would not.
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(QString::fromStdString(stored["users"][0]["enterprise"]["role"])),
            QStringLiteral("erGuest"));

  const QString file = GetTavloPath() + QStringLiteral("/Tavlo.dat");
  // Masks out the owner's bits; what remains must be empty, so that neither group nor others can
  // read or write the file.
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  const QByteArray bytes = test::ReadFileBytes(file);
  // An empty file would pass all the searches below.
  ASSERT_FALSE(bytes.isEmpty());
  for (const char* key : {"users", "email", "lastUser", "version"}) EXPECT_FALSE(bytes.contains(key)) << key;
}

TEST_F(UserProfileTest, ALoginOfAKnownEmailMovesItsOneEntryToTheHead) {
  auto profile = TAppOptionBase::Create<TUserProfile>();
  for (const char* email : {"ann@example.org", "bob@example.org", "ann@example.org"}) {
    // The user is a temporary that dies at the end of this statement, so the profile has to keep a
    // copy and not the pointer. The list goes from ann to bob, ann and then to ann, bob.
    profile->SetLastUser(User(QString::fromLatin1(email)).get());
  }
  ASSERT_EQ(profile->UserList().size(), 2u);
  EXPECT_EQ(profile->UserList()[0]->Email(), QStringLiteral("ann@example.org"));
  // Compares pointers: the last user is the entry in the list itself, not a second copy that could
  // drift from it.
  EXPECT_EQ(profile->LastUser(), profile->UserList()[0].get());
  // A user without e-mail changes nothing; nobody forgets the last user only.
  TUserInfo anonymous;
  profile->SetLastUser(&anonymous);
  EXPECT_EQ(profile->UserList().size(), 2u);
  profile->SetLastUser(nullptr);
  EXPECT_EQ(profile->LastUser(), nullptr);
  profile->Save();
  // With no last user the key is absent, not present with an empty value.
  EXPECT_FALSE(Stored().contains("lastUser"));
  EXPECT_EQ(Stored()["users"].size(), 2u);
}

TEST_F(UserProfileTest, DamagedContentReadsAsMuchAsItCan) {
  // Enciphers a single value as the profile would, so only the intended damage is damage. The
  // "rand" text further down is left plain on purpose.
  const auto enc = [](const char* text) { return TSecurityOptionBase::EncryptValue(QString::fromUtf8(text)).toStdString(); };
  Store(json{{"version", "1.0"},
             {"users",
              json::array({json{{"email", enc("ann@example.org")},
                                {"password", enc("secret1")},
                                {"enterprise", {{"ID", 4}, {"role", enc("erNobody")}}}},
                           json{{"email", enc("bob@example.org")}, {"password", enc("secret2")}, {"rand", "many"}},
                           "not a user",
                           json{{"email", enc("not-an-address")}, {"password", enc("secret3")}}})},
             {"lastUser", enc("bob@example.org")}});
  auto profile = TAppOptionBase::Create<TUserProfile>();
  // Four elements give three users: the bare string is skipped, while the damaged entry and the
  // one with a bad address each keep a place.
  ASSERT_EQ(profile->UserList().size(), 3u);
  const TUserInfo& ann = *profile->UserList()[0];
  // An unknown role name becomes erOwner and costs nothing else: the ID and the password of the
  // same entry are still read.
  EXPECT_EQ(ann.EnterpriseInfo().FRole, TEnterpriseRole::erOwner);
  EXPECT_EQ(ann.EnterpriseInfo().FID, 4);
  EXPECT_EQ(ann.Password(), QStringLiteral("secret1"));
  // The damaged element keeps its e-mail only.
  const TUserInfo& bob = *profile->UserList()[1];
  EXPECT_EQ(bob.Email(), QStringLiteral("bob@example.org"));
  EXPECT_TRUE(bob.Password().isEmpty());
  // The last user is found by e-mail, which is why the damaged entry still serves.
  EXPECT_EQ(profile->LastUser(), &bob);
  // A text that is no address is dropped from the entry, but the entry stays.
  EXPECT_TRUE(profile->UserList()[2]->Email().isEmpty());

  // Bytes that decipher to nothing give the default profile.
  test::WriteFileBytes(GetTavloPath() + QStringLiteral("/Tavlo.dat"), QByteArray(333, '\x5a'));
  auto fresh = TAppOptionBase::Create<TUserProfile>();
  // Unreadable bytes count as no profile at all, so creating one succeeds and starts empty.
  EXPECT_TRUE(fresh->UserList().empty());
  EXPECT_EQ(fresh->LastUser(), nullptr);
}

}  // namespace
}  // namespace tavlo
