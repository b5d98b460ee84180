// Passwords and login tokens reach neither a log line nor a file other than the
// enciphered profile, in any of the forms they could be written in.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "account/account_service_fixture.h"
#include "account/secret_store.h"
#include "foundation/app_folders.h"
#include "foundation/conversions.h"
#include "foundation/http_params.h"

namespace tavlo {
namespace {

using test::StandInRequest;

// The byte forms a secret could take in a file or a log line.
QList<QByteArray> Forms(const QString& ASecret) {
  const QByteArray utf8 = ASecret.toUtf8();
  QByteArray utf16le;
  QByteArray utf16be;
  for (const QChar c : ASecret) {
    const char16_t u = c.unicode();
    utf16le += static_cast<char>(u & 0xFF);
    utf16le += static_cast<char>(u >> 8);
    utf16be += static_cast<char>(u >> 8);
    utf16be += static_cast<char>(u & 0xFF);
  }
  return {utf8,
          utf16le,
          utf16be,
          QUrl::toPercentEncoding(ASecret),
          URLEncodeText(ASecret).toUtf8(),
          THttpService::URLEncode(ASecret).toUtf8(),
          utf8.toHex(),
          utf8.toHex().toUpper()};
}

class AccountSecretsTest : public test::AccountServiceTest {
 protected:
  const QString password_ = QStringLiteral("Pä55 w&rd%1");
  const QString newPassword_ = QStringLiteral("Nü-Pa55 !x");
  const QString token_ = QStringLiteral("Tök=en/42+x");
  const QString newToken_ = QStringLiteral("Nëw-Tok&en");
};

TEST_F(AccountSecretsTest, NoLogLineAndNoFileButTheProfileHoldsAPasswordOrAToken) {
  test::LogCapture log;
  server_.SetResponder(QStringLiteral("/v6/user/login"), [this](const StandInRequest& r) {
    return test::AccountUser(Field(r, QStringLiteral("email")), token_).Reply();
  });
  server_.SetReply(QStringLiteral("/v6/user/userinfo"),
                   test::AccountUser(QStringLiteral("ann@example.org"), newToken_).Reply());
  server_.SetReply(QStringLiteral("/v6/user/register"),
                   test::AccountUser(QStringLiteral("new@example.org"), newToken_).Reply());
  server_.SetReply(QStringLiteral("/v6/user/setname"), test::SignedJson(0));

  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), password_));
  bool done = false;
  Manager().RefreshUserInfo(&owner_, [&done] { done = true; }, [&done](const QString&) { done = true; });
  ASSERT_TRUE(test::WaitUntil([&done] { return done; }));
  // A failed save of the profile: a folder stands where the file goes.
  const QString profile = GetTavloPath() + QStringLiteral("/Tavlo.dat");
  ASSERT_TRUE(QFile::remove(profile));
  ASSERT_TRUE(QDir().mkpath(profile));
  done = false;
  Manager().ResetUserNickName(&owner_, QStringLiteral("Ann"), [&done] { done = true; }, nullptr);
  ASSERT_TRUE(test::WaitUntil([&done] { return done; }));
  ASSERT_TRUE(QDir(profile).removeRecursively());
  Manager().Logout();
  auto user = std::make_shared<TUserInfo>();
  user->SetEmail(QStringLiteral("new@example.org"));
  user->SetPassword(newPassword_);
  done = false;
  Manager().RegisterRequest(&owner_, user, [&done](TUserInfo&) { done = true; }, nullptr);
  ASSERT_TRUE(test::WaitUntil([&done] { return done; }));
  // A refused login and an unanswered one log their failures.
  Answer(test::SignedJson(1002, QStringLiteral("Refused")));
  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), password_));
  PointAtClosedPort();
  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), password_));
  Restart();
  EXPECT_FALSE(log.Lines().isEmpty());

  int files = 0;
  for (const QString& secret : {password_, newPassword_, token_, newToken_}) {
    const QList<QByteArray> forms = Forms(secret);
    for (const QString& line : log.Lines()) {
      for (const QByteArray& form : forms) EXPECT_FALSE(line.toUtf8().contains(form)) << qPrintable(line);
    }
    QDirIterator it(env_.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    files = 0;
    while (it.hasNext()) {
      const QString file = it.next();
      ++files;
      const QByteArray bytes = test::ReadFileBytes(file);
      for (const QByteArray& form : forms) EXPECT_FALSE(bytes.contains(form)) << qPrintable(file);
    }
  }
  EXPECT_GE(files, 1);
  // No secret store runs here: the profile keeps the token enciphered, and no
  // password at all; a new run logs in offline on the token.
  Manager().AutoLoginUser();
  ASSERT_NE(Manager().CurrentUser(), nullptr);
  EXPECT_EQ(Manager().CurrentUser()->SID(), newToken_);
  EXPECT_TRUE(Manager().CurrentUser()->Password().isEmpty());
}

// A desktop secret store of the test's own.
class MemorySecretStore final : public ISecretStore {
 public:
  explicit MemorySecretStore(bool ARunning, QHash<QString, QString>* ASecrets) : running_(ARunning), secrets_(ASecrets) {}
  bool Available() override { return running_; }
  bool Write(const QString& AKey, const QString& ASecret) override {
    secrets_->insert(AKey, ASecret);
    return true;
  }
  std::optional<QString> Read(const QString& AKey) override {
    if (!secrets_->contains(AKey)) return std::nullopt;
    return secrets_->value(AKey);
  }
  void Remove(const QString& AKey) override { secrets_->remove(AKey); }

 private:
  bool running_;
  QHash<QString, QString>* secrets_;
};

// The profile's file as stored.
class RawProfile final : public TSecurityOptionBase {
 public:
  QString GetFileName() const override { return GetTavloPath() + QStringLiteral("/Tavlo.dat"); }
  QString GetDefaultText() const override { return QStringLiteral("{}"); }
};

nlohmann::ordered_json StoredUser() {
  auto raw = TAppOptionBase::Create<RawProfile>();
  return (*raw->Data())["users"][0];
}

// Puts the password into the stored user as versions before kept it there.
void OlderVersionFile(const QString& APassword) {
  auto raw = TAppOptionBase::Create<RawProfile>();
  nlohmann::ordered_json user = StoredUser();
  user["password"] = TSecurityOptionBase::EncryptValue(APassword).toStdString();
  user.erase("passwordHash");
  (*raw->Data())["users"][0] = user;
  raw->Save();
}

QString Deciphered(const nlohmann::ordered_json& AUser, const char* AKey) {
  return TSecurityOptionBase::DecryptValue(QString::fromStdString(AUser.value(AKey, std::string())));
}

TEST_F(AccountSecretsTest, WithoutASecretStoreTheFileKeepsNoPasswordAndOnlyItsOwnerReadsIt) {
  const QString email = QStringLiteral("ann@example.org");
  const QString profile = GetTavloPath() + QStringLiteral("/Tavlo.dat");
  server_.SetResponder(QStringLiteral("/v6/user/login"), [this](const StandInRequest& r) {
    return test::AccountUser(Field(r, QStringLiteral("email")), token_).Reply();
  });
  server_.SetResponder(QStringLiteral("/v6/user/userinfo"), [this, email](const StandInRequest& r) {
    if (r.QueryValue(QStringLiteral("Token")) != token_) return test::SignedJson(1001, QStringLiteral("Token invalid"));
    return test::AccountUser(email, token_).Reply();
  });
  ASSERT_FALSE(SecretStore().Available());
  // A file an earlier version left: the password in it, readable by all.
  SeedProfile(email, password_, token_);
  OlderVersionFile(password_);
  ASSERT_TRUE(QFile::setPermissions(profile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther));
  ASSERT_EQ(Deciphered(StoredUser(), "password"), password_);
  const auto ownerOnly = [&profile] {
    return (QFileInfo(profile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser)) ==
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  };
  Manager();  // reads the file
  EXPECT_TRUE(ownerOnly()) << "tightened as soon as it is read";

  ASSERT_TRUE(LogIn(email, password_));
  ASSERT_EQ(Manager().CurrentUserEmail(), email);
  const auto check = [&](const char* AWhen) {
    SCOPED_TRACE(AWhen);
    const nlohmann::ordered_json stored = StoredUser();
    EXPECT_TRUE(Deciphered(stored, "password").isEmpty());
    EXPECT_EQ(Deciphered(stored, "sid"), token_) << "the token stays, enciphered";
    EXPECT_TRUE(PasswordMatchesHash(password_, QString::fromStdString(stored.value("passwordHash", std::string()))));
    EXPECT_TRUE(ownerOnly());
  };
  check("after the login");
  TearDown();
  check("at the end of the run");
  for (const QByteArray& form : Forms(password_)) EXPECT_FALSE(test::ReadFileBytes(profile).contains(form));

  // The next run logs in on the token alone.
  server_.ClearRequests();
  Manager().AutoLoginUser();
  ASSERT_TRUE(test::WaitUntil([this] { return Status() == TUserLoginStatus::OnlineLogin; }));
  EXPECT_TRUE(server_.RequestsTo(QStringLiteral("/v6/user/login")).isEmpty());
  EXPECT_EQ(GetHttpToken(), token_);
}

TEST_F(AccountSecretsTest, WhereASecretStoreRunsTheFileKeepsOnlyAPasswordHash) {
  const QString email = QStringLiteral("ann@example.org");
  server_.SetResponder(QStringLiteral("/v6/user/login"),
                       [this](const StandInRequest& r) { return test::AccountUser(Field(r, QStringLiteral("email")), token_).Reply(); });
  // The user information asked with a token: the account the token was given to.
  server_.SetResponder(QStringLiteral("/v6/user/userinfo"), [this, email](const StandInRequest& r) {
    if (r.QueryValue(QStringLiteral("Token")) != token_) return test::SignedJson(1001, QStringLiteral("Token invalid"));
    return test::AccountUser(email, token_).Reply();
  });
  QHash<QString, QString> secrets;
  struct TRestore {
    ~TRestore() { SetSecretStore(nullptr); }
  } restore;
  // A file of an older version holds the password and the token; no store runs yet.
  ASSERT_TRUE(LogIn(email, password_));
  TearDown();  // the manager writes the profile as it goes
  OlderVersionFile(password_);
  EXPECT_EQ(Deciphered(StoredUser(), "password"), password_);

  // With a store: the start logs in with the password read from the file once,
  // and the next save moves both secrets into the store.
  SetSecretStore(std::make_unique<MemorySecretStore>(true, &secrets));
  server_.ClearRequests();
  Manager().AutoLoginUser();
  ASSERT_TRUE(test::WaitUntil([this] { return Status() == TUserLoginStatus::OnlineLogin; }));
  ASSERT_EQ(server_.RequestsTo(QStringLiteral("/v6/user/login")).size(), 1);
  EXPECT_EQ(Field(server_.RequestsTo(QStringLiteral("/v6/user/login")).first(), QStringLiteral("password")), password_);
  const nlohmann::ordered_json stored = StoredUser();
  EXPECT_TRUE(Deciphered(stored, "password").isEmpty());
  EXPECT_TRUE(Deciphered(stored, "sid").isEmpty());
  const QString hash = QString::fromStdString(stored.value("passwordHash", std::string()));
  EXPECT_TRUE(PasswordMatchesHash(password_, hash));
  EXPECT_FALSE(PasswordMatchesHash(newPassword_, hash));
  EXPECT_EQ(secrets.value(QStringLiteral("password:") + email), password_);
  EXPECT_EQ(secrets.value(QStringLiteral("token:") + email), token_);

  // The next start reads them from the store and logs in with them.
  server_.ClearRequests();
  Restart().AutoLoginUser();
  ASSERT_TRUE(test::WaitUntil([this] { return Status() == TUserLoginStatus::OnlineLogin; }));
  ASSERT_EQ(server_.RequestsTo(QStringLiteral("/v6/user/login")).size(), 1);
  EXPECT_EQ(Field(server_.RequestsTo(QStringLiteral("/v6/user/login")).first(), QStringLiteral("password")), password_);
  EXPECT_EQ(GetHttpToken(), token_);

  // A store that lost the password: the start confirms the stored token and sends no password.
  TearDown();
  secrets.remove(QStringLiteral("password:") + email);
  server_.ClearRequests();
  Manager().AutoLoginUser();
  ASSERT_TRUE(test::WaitUntil([this] { return Status() == TUserLoginStatus::OnlineLogin; }));
  EXPECT_TRUE(server_.RequestsTo(QStringLiteral("/v6/user/login")).isEmpty());
  ASSERT_EQ(server_.RequestsTo(QStringLiteral("/v6/user/userinfo")).size(), 1);
  EXPECT_EQ(server_.RequestsTo(QStringLiteral("/v6/user/userinfo")).first().QueryValue(QStringLiteral("Token")), token_);

  // A logout takes both out of the store.
  Manager().Logout();
  TearDown();
  EXPECT_TRUE(secrets.isEmpty());
}

}  // namespace
}  // namespace tavlo
