// The further account requests: user information, registration, nickname and
// the avatar picture.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include "account/account_service_fixture.h"
#include "foundation/app_folders.h"
#include "foundation/file_utils.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "support/png_bytes.h"

namespace tavlo {
namespace {

using test::StandInReply;
using test::StandInRequest;

// Sends the account requests that follow a login and checks the fields they carry, what they
// change in the current user and which text a refusal hands back. Await turns the done and fail
// procedures of such a request into a return value: empty for success, otherwise the failure text.
// A test logs in where the request needs a user, sets the server's reply, sends the request
// through Await and then looks at the manager, the recorded requests and the notices.
class UserRequestsTest : public test::AccountServiceTest {
 protected:
  // Calls a request with done and fail procedures and waits for either.
  template <class Call>
  QString Await(Call ACall) {
    bool finished = false;
    QString failure;
    ACall([&finished] { finished = true; },
          [&finished, &failure](const QString& AText) {
            // An empty text means success to the caller, so a failure without text is given a
            // visible one.
            failure = AText.isEmpty() ? QStringLiteral("(empty)") : AText;
            finished = true;
          });
    // A non-fatal check, since the fatal ones can't be used in a function that returns a value.
    // After a timeout the result is empty as for success, but the test has already failed here.
    EXPECT_TRUE(test::WaitUntil([&finished] { return finished; }));
    return failure;
  }
};

TEST_F(UserRequestsTest, TheRefreshUpdatesTheUserButNeverItsToken) {
  const QString failure = Await([this](auto done, auto fail) { Manager().RefreshUserInfo(&owner_, done, fail); });
  EXPECT_EQ(failure, QStringLiteral("Failed to refresh user information."));
  // With nobody logged in the refresh fails on its own, without asking the service.
  EXPECT_TRUE(server_.Requests().isEmpty());

  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), QStringLiteral("secret1")));
  // Carries a different token and a different name, to show that the name is taken over and the
  // token is not.
  test::AccountUser refreshed(QStringLiteral("ann@example.org"), QStringLiteral("other-token"));
  refreshed.name = QStringLiteral("Ann Renamed");
  server_.SetReply(QStringLiteral("/v6/user/userinfo"), refreshed.Reply());
  // Forgets the notice of the login above, so the single "login" expected below belongs to the
  // refresh.
  observers_.seen.clear();
  EXPECT_TRUE(Await([this](auto done, auto fail) { Manager().RefreshUserInfo(&owner_, done, fail); }).isEmpty());
  EXPECT_EQ(Manager().CurrentUser()->SID(), QStringLiteral("tok-ann@example.org"));
  EXPECT_EQ(GetHttpToken(), QStringLiteral("tok-ann@example.org"));
  EXPECT_EQ(Manager().CurrentUserNickName(), QStringLiteral("Ann Renamed"));
  EXPECT_EQ(Manager().CurrentUser()->UserStatus(), TUserLoginStatus::OnlineLogin);
  EXPECT_EQ(observers_.seen, QStringList{"login"});
  const StandInRequest& asked = server_.Requests().last();
  EXPECT_EQ(asked.method, "GET");
  EXPECT_EQ(asked.QueryValue(QStringLiteral("Token")), QStringLiteral("tok-ann@example.org"));

  server_.SetReply(QStringLiteral("/v6/user/userinfo"), test::SignedJson(2, QStringLiteral("Expired")));
  // For a non-zero code the service's own message becomes the failure text, not the general one
  // seen at the start.
  EXPECT_EQ(Await([this](auto done, auto fail) { Manager().RefreshUserInfo(&owner_, done, fail); }),
            QStringLiteral("Expired"));
}

TEST_F(UserRequestsTest, ARegistrationLogsTheNewUserInBeforeItsSuccessProcedure) {
  server_.SetReply(QStringLiteral("/v6/user/register"),
                   test::AccountUser(QStringLiteral("new@example.org"), QStringLiteral("tok-new")).Reply());
  auto user = std::make_shared<TUserInfo>();
  user->SetEmail(QStringLiteral("new@example.org"));
  user->SetPassword(QStringLiteral("secret1"));
  user->SetPhoneNumber(QStringLiteral("13800000000"));
  user->SetCode(QStringLiteral("4321"));
  user->EnterpriseInfo().FCompanyInfo.FName = QStringLiteral("New Studio");
  QString currentInside;
  const QString failure = Await([&](auto done, auto fail) {
    Manager().RegisterRequest(
        &owner_, user,
        [this, &currentInside, done](TUserInfo&) {
          // Noted inside the success procedure: checking after Await would not show whether the
          // login came before it or just after.
          currentInside = Manager().CurrentUserEmail();
          done();
        },
        fail);
  });
  EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
  EXPECT_EQ(currentInside, QStringLiteral("new@example.org"));
  EXPECT_EQ(GetHttpToken(), QStringLiteral("tok-new"));
  QStringList names;
  for (const test::StandInPart& part : server_.Requests().last().Parts()) names << part.name;
  // Fields that were never set here, experience and profession, are sent all the same, and the
  // order is part of the check.
  EXPECT_EQ(names, (QStringList{"name", "phone", "experience", "profession", "code", "email", "password", "mac",
                                "platform", "nonceStr", "sign"}));
  // The company's name goes out as "name"; the user has no nickname set at this point.
  EXPECT_EQ(Field(server_.Requests().last(), QStringLiteral("name")), QStringLiteral("New Studio"));

  server_.SetReply(QStringLiteral("/v6/user/register"), test::SignedJson(5, QStringLiteral("Code is wrong")));
  EXPECT_EQ(Await([&](auto done, auto fail) {
              Manager().RegisterRequest(&owner_, user, [done](TUserInfo&) { done(); }, fail);
            }),
            QStringLiteral("Code is wrong"));
}

TEST_F(UserRequestsTest, ANicknameChangeIsSavedWithoutTellingTheWindow) {
  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), QStringLiteral("secret1")));
  int refreshed = 0;
  TUserManagerEvents events;
  events.OnUserInfoRefreshed = [&refreshed] { ++refreshed; };
  Manager().SetEvents(events);
  server_.SetReply(QStringLiteral("/v6/user/setname"), test::SignedJson(0));
  EXPECT_TRUE(Await([this](auto done, auto fail) {
                // The letter outside ASCII and the ampersand must arrive unchanged at the service
                // and in the saved profile.
                Manager().ResetUserNickName(&owner_, QStringLiteral("Änn & Co"), done, fail);
              }).isEmpty());
  EXPECT_EQ(Field(server_.Requests().last(), QStringLiteral("name")), QStringLiteral("Änn & Co"));
  // The name was changed by the program itself, so the handler for refreshed information stays
  // silent.
  EXPECT_EQ(refreshed, 0);
  // Reads the file anew; the test never saves, so the name can only be there if the manager has
  // saved it.
  auto profile = TAppOptionBase::Create<TUserProfile>();
  ASSERT_NE(profile->LastUser(), nullptr);
  EXPECT_EQ(profile->LastUser()->NickName(), QStringLiteral("Änn & Co"));

  server_.SetReply(QStringLiteral("/v6/user/setname"), test::SignedJson(3, QStringLiteral("Name taken")));
  EXPECT_EQ(Await([this](auto done, auto fail) {
              Manager().ResetUserNickName(&owner_, QStringLiteral("Bob"), done, fail);
            }),
            QStringLiteral("Name taken"));
  // The refused "Bob" must not have been taken over in advance.
  EXPECT_EQ(Manager().CurrentUserNickName(), QStringLiteral("Änn & Co"));
}

TEST_F(UserRequestsTest, TheAvatarIsCachedPerEmailAndAFailedDownloadKeepsTheDefault) {
  server_.SetReply(QStringLiteral("/pics/ann.png"), StandInReply::Text(test::SolidPngBytes(Qt::red), "image/png"));
  server_.SetReply(QStringLiteral("/pics/bob.png"), StandInReply::Text(test::SolidPngBytes(Qt::blue), "image/png"));
  server_.SetResponder(QStringLiteral("/v6/user/login"), [this](const StandInRequest& r) {
    test::AccountUser user(Field(r, QStringLiteral("email")), QStringLiteral("tok"));
    user.avatar = server_.BaseURL() + QStringLiteral("/pics/") + user.email.section(u'@', 0, 0) + QStringLiteral(".png");
    return user.Reply();
  });
  struct Case {
    QString email;
    QColor color;  // invalid: no picture there
  };
  const Case cases[] = {{QStringLiteral("ann@example.org"), Qt::red},
                        {QStringLiteral("bob@example.org"), Qt::blue},
                        {QStringLiteral("cy@example.org"), QColor()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.email));
    observers_.seen.clear();
    const int before = server_.Requests().size();
    ASSERT_TRUE(LogIn(c.email, QStringLiteral("secret1")));
    // Two requests per round: the login and then the picture it names. Waiting for both makes sure
    // that the download has begun before the idle check below can pass.
    ASSERT_TRUE(server_.WaitForRequests(before + 2));
    ASSERT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
    // The file name is the MD5 of the address, which gives each user a file of their own.
    const QString file = GetUserPath() + QLatin1Char('/') + GetTextMD5(c.email) + QStringLiteral(".png");
    if (c.color.isValid()) {
      // The "info" notice comes once the picture is in place. The failing case has no such notice
      // to wait for, so it drains the event queue instead.
      ASSERT_TRUE(test::WaitUntil([this] { return observers_.seen.contains(QStringLiteral("info")); }));
      EXPECT_EQ(Manager().CurrentUser()->AvatarLocalPath(), file);
      EXPECT_EQ(Manager().CurrentUserPicture().pixelColor(1, 1), c.color);
    } else {
      test::DrainPostedEvents();
      EXPECT_FALSE(QFile::exists(file));
      // Bob's picture was current a round earlier, so this also shows that it is not carried over
      // to cy.
      EXPECT_TRUE(Manager().CurrentUserPicture().isNull());
      EXPECT_TRUE(Manager().CurrentUser()->AvatarLocalPath().isEmpty());
    }
  }
  // One file each for ann and bob; the failed download leaves nothing behind, not even under
  // another name.
  EXPECT_EQ(QDir(GetUserPath()).entryList(QDir::Files).size(), 2);
}

TEST_F(UserRequestsTest, TheWebPagesOpenWithoutTheLoginToken) {
  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), QStringLiteral("secret1")));
  QStringList opened;
  // Records the addresses and reports success, so no browser opens. The former opener is kept to
  // be put back.
  const DesktopOpener previous = SetDesktopOpener([&opened](const QUrl& AUrl) {
    opened << AUrl.toString();
    return true;
  });
  Manager().OpenPrivacyPolicyUrl();
  Manager().OpenRegisterProtocolUrl();
  Manager().OpenForgotPasswordUrl();
  Manager().OpenPersonInfoUrl();
  // Put back right after the four calls, because the recorder refers to the local list.
  SetDesktopOpener(previous);
  const QString web = GetServiceSettings().WebBase;
  EXPECT_EQ(opened, (QStringList{web + QStringLiteral("/user/privacy"), web + QStringLiteral("/user/policy"),
                                 web + QStringLiteral("/user/forgetPassword?platform=") + GetServiceSettings().SystemName,
                                 web + QStringLiteral("/redirect/account")}));
  // The token given at login is "tok-" followed by the address, so this prefix finds it wherever
  // it might stand.
  for (const QString& address : opened) EXPECT_FALSE(address.contains(QStringLiteral("tok-"))) << qPrintable(address);
}

}  // namespace
}  // namespace tavlo
