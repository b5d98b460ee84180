// Passwords and login tokens reach neither a log line nor a file other than the
// enciphered profile, in any of the forms they could be written in.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QUrl>

#include "account/account_service_fixture.h"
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
  // The profile itself does hold them, enciphered: a new run logs in offline.
  Manager().AutoLoginUser();
  ASSERT_NE(Manager().CurrentUser(), nullptr);
  EXPECT_EQ(Manager().CurrentUser()->SID(), newToken_);
  EXPECT_EQ(Manager().CurrentUser()->Password(), newPassword_);
}

}  // namespace
}  // namespace tavlo
