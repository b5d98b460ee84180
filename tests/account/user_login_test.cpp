// Logging in: the offline login from the profile, its confirmation by the
// service, the login requests and logging out.

#include <gtest/gtest.h>

#include "account/account_service_fixture.h"

namespace tavlo {
namespace {

using test::StandInReply;
using test::StandInRequest;

using UserLoginTest = test::AccountServiceTest;

// Checks which user, token and status the manager holds after a start, a login, a refusal or a
// logout, and which dialogs it asks for on the way. The fixture's server_ answers the requests,
// script_ stands in for the dialogs and notes each one asked for, and observers_ lists the login
// and logout notices in order. Tests of a stored user seed the profile before AutoLoginUser, which
// logs the user in from it at once and has the service confirm later; hence the waits between that
// call and the checks.
TEST_F(UserLoginTest, AFirstStartAsksForTheWelcomeDialog) {
  EXPECT_TRUE(Manager().IsAvailable());
  EXPECT_FALSE(Manager().CheckLogin(false));
  EXPECT_TRUE(script_.asked.isEmpty());
  EXPECT_FALSE(Manager().CheckLogin(true));
  EXPECT_EQ(script_.asked, QStringList{"welcome WtWelcome"});
}

TEST_F(UserLoginTest, WithoutTheServiceTheStoredUserWorksOfflineWithItsToken) {
  SeedProfile(QStringLiteral("ann@example.org"), QStringLiteral("secret1"), QStringLiteral("stored-token"));
  PointAtClosedPort();
  Manager().AutoLoginUser();
  // Checked with no wait in between: the stored token is in use as soon as AutoLoginUser returns,
  // while the confirmation is still under way.
  EXPECT_EQ(GetHttpToken(), QStringLiteral("stored-token"));
  EXPECT_EQ(Status(), TUserLoginStatus::OnlineLoging);
  ASSERT_TRUE(test::WaitUntil([this] { return Status() == TUserLoginStatus::OfflineLoginError; }));
  // An unreachable service is not a refusal, so the user counts as logged in and no dialog is
  // asked for.
  EXPECT_TRUE(Manager().CheckLogin(true));
  EXPECT_TRUE(script_.asked.isEmpty());
  // No "logout" appears here, unlike after a refused confirmation.
  EXPECT_EQ(observers_.seen, (QStringList{"login", "login"}));

  // Later calls carry the stored token.
  test::PointServicesAt(server_);
  server_.SetReply(QStringLiteral("/v6/user/setname"), test::SignedJson(0));
  bool done = false;
  Manager().ResetUserNickName(&owner_, QStringLiteral("Ann"), [&done] { done = true; }, nullptr);
  ASSERT_TRUE(test::WaitUntil([&done] { return done; }));
  EXPECT_EQ(server_.Requests().last().QueryValue(QStringLiteral("Token")), QStringLiteral("stored-token"));
}

TEST_F(UserLoginTest, ARefusedConfirmationAsksForANewLoginAndNoLoginQuits) {
  SeedProfile(QStringLiteral("ann@example.org"), QStringLiteral("old-pass"), QStringLiteral("stored-token"));
  // A non-zero code in a proper reply is a refusal, which ends the offline login; no answer at all
  // would leave it standing.
  Answer(test::SignedJson(1001, QStringLiteral("Password changed")));
  int quits = 0;
  TUserManagerEvents events;
  events.OnQuit = [&quits] { ++quits; };
  Manager().SetEvents(events);
  bool nobodyAtDialog = false;
  // Runs in place of the login dialog. It notes the state at that moment, to show that user and
  // token are already gone when the dialog opens, and returns false for a dialog left without a
  // login.
  script_.steps.push_back([this, &nobodyAtDialog] {
    nobodyAtDialog = Manager().CurrentUser() == nullptr && GetHttpToken().isEmpty();
    return false;
  });
  Manager().AutoLoginUser();
  ASSERT_TRUE(test::WaitUntil([&quits] { return quits > 0; }));
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(nobodyAtDialog);
  EXPECT_EQ(script_.asked, QStringList{"login stLogin"});
  EXPECT_EQ(observers_.seen, (QStringList{"login", "login", "logout"}));
}

TEST_F(UserLoginTest, TheLoginRequestSendsItsFieldsAndCountsUnansweredAttempts) {
  int calls = 0;
  // Calls 1 to 3 are answered with 503, calls 4 and 5 with a valid user.
  server_.SetResponder(QStringLiteral("/v6/user/login"), [&calls](const StandInRequest&) {
    return ++calls <= 3 ? StandInReply::Text("down", "text/plain", 503)
                        : test::AccountUser(QStringLiteral("ann@example.org"), QStringLiteral("tok")).Reply();
  });
  auto user = std::make_shared<TUserInfo>();
  user->SetEmail(QStringLiteral("ann@example.org"));
  user->SetPassword(QStringLiteral("secret1"));
  // The same user object is used for all five attempts because it carries the count from one to
  // the next. LogIn gives true for the 503 answers too, so its result doesn't mean that the
  // service accepted the login.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(LogIn(user));
  QStringList rands;
  for (const StandInRequest& r : server_.RequestsTo(QStringLiteral("/v6/user/login"))) {
    rands << Field(r, QStringLiteral("rand"));
  }
  // The first two attempts send 0; after two unanswered ones the third sends 1, and so does the
  // fourth. That one succeeds and resets the count, so the fifth sends 0 again.
  EXPECT_EQ(rands, (QStringList{"0", "0", "1", "1", "0"}));
  EXPECT_EQ(user->RandCount(), 0);
  EXPECT_EQ(Manager().CurrentUserEmail(), QStringLiteral("ann@example.org"));

  const StandInRequest& first = server_.Requests().first();
  EXPECT_EQ(first.method, "POST");
  QStringList names;
  for (const test::StandInPart& part : first.Parts()) names << part.name;
  // Compares the order as well as the names: the signature is the last field, after everything
  // else.
  EXPECT_EQ(names, (QStringList{"account", "email", "password", "mac", "platform", "rand", "nonceStr", "sign"}));
  EXPECT_EQ(Field(first, QStringLiteral("password")), QStringLiteral("secret1"));
  EXPECT_EQ(Field(first, QStringLiteral("platform")), GetServiceSettings().SystemName);
  // The client version travels in the address, not among the form fields listed above.
  EXPECT_EQ(first.QueryValue(QStringLiteral("clientversion")), GetServiceSettings().ClientVersion);

  // Without an e-mail the phone number is the account.
  auto phoneUser = std::make_shared<TUserInfo>();
  phoneUser->SetPhoneNumber(QStringLiteral("13800000000"));
  phoneUser->SetPassword(QStringLiteral("secret1"));
  ASSERT_TRUE(LogIn(phoneUser));
  names.clear();
  for (const test::StandInPart& part : server_.Requests().last().Parts()) names << part.name;
  // The field is left out altogether, not sent empty.
  EXPECT_FALSE(names.contains(QStringLiteral("email")));
  EXPECT_EQ(Field(server_.Requests().last(), QStringLiteral("account")), QStringLiteral("13800000000"));
}

TEST_F(UserLoginTest, TheLoginDialogFollowsEnableAndTheLoginSettings) {
  Manager().SetEnable(false);
  // While disabled, Login asks for nothing, whereas RegisterUsers below still brings up the
  // dialog.
  Manager().Login(nullptr, nullptr);
  EXPECT_TRUE(script_.asked.isEmpty());
  int failed = 0;
  Manager().RegisterUsers(nullptr, [&failed] { ++failed; });
  EXPECT_EQ(script_.asked, QStringList{"login stLogin"});
  // The script has no step queued, so the dialog ends without a login and the failure procedure is
  // called.
  EXPECT_EQ(failed, 1);

  // A registration in the dialog logs in, greets and tells the window.
  Manager().SetEnable(true);
  int registered = 0;
  TUserManagerEvents events;
  events.OnNewUserRegistered = [&registered] { ++registered; };
  Manager().SetEvents(events);
  Manager().LoginSetting().ShowRegisterPanel = true;
  script_.asked.clear();
  // Logs in while the dialog is open and passes the result on as the dialog's own.
  script_.steps.push_back([this] { return LogIn(QStringLiteral("new@example.org"), QStringLiteral("secret1")); });
  bool succeeded = false;
  Manager().Login([&succeeded] { succeeded = true; }, nullptr);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(registered, 1);
  // The setting turns the first dialog from stLogin into stRegister; the greeting follows only
  // after the login made there.
  EXPECT_EQ(script_.asked, (QStringList{"login stRegister", "welcome WtStartUse"}));
}

TEST_F(UserLoginTest, ADifferentUserMadeCurrentLogsTheFormerOneOutFirst) {
  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), QStringLiteral("secret1")));
  ASSERT_TRUE(LogIn(QStringLiteral("bob@example.org"), QStringLiteral("secret2")));
  // The order matters: ann's logout is told before bob's login, so an observer never sees bob
  // replace ann without a logout between them.
  EXPECT_EQ(observers_.seen, (QStringList{"login", "logout", "login"}));
  EXPECT_EQ(GetHttpToken(), QStringLiteral("tok-bob@example.org"));
  ASSERT_EQ(Manager().AllUsers().size(), 2u);
  // The former user stays in the list; the new one goes to its head.
  EXPECT_EQ(Manager().AllUsers()[0]->Email(), QStringLiteral("bob@example.org"));
}

TEST_F(UserLoginTest, ALogoutKeepsTheEmailForTheLoginDialogButNotForTheNextStart) {
  ASSERT_TRUE(LogIn(QStringLiteral("ann@example.org"), QStringLiteral("secret1")));
  int after = 0;
  TUserManagerEvents events;
  events.OnAfterLogout = [&after] { ++after; };
  Manager().SetEvents(events);
  Manager().Logout();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Manager().CurrentUser(), nullptr);
  EXPECT_TRUE(GetHttpToken().isEmpty());
  ASSERT_NE(Manager().LastUser(), nullptr);
  EXPECT_EQ(Manager().LastUser()->Email(), QStringLiteral("ann@example.org"));
  // The address is kept to be offered again, but the password is dropped with the logout.
  EXPECT_TRUE(Manager().LastUser()->Password().isEmpty());
  EXPECT_FALSE(Manager().CheckLogin(true));
  // With a last user known the login dialog comes up; the welcome dialog further down is for a
  // start without one.
  EXPECT_EQ(script_.asked, QStringList{"login stLogin"});

  script_.asked.clear();
  Restart();
  EXPECT_EQ(Manager().LastUser(), nullptr);
  // The user is still in the stored list after the restart, though no longer marked as the last
  // one, so AutoLoginUser finds nobody to log in.
  EXPECT_EQ(Manager().AllUsers().size(), 1u);
  Manager().AutoLoginUser();
  EXPECT_FALSE(Manager().CheckLogin(true));
  EXPECT_EQ(script_.asked, QStringList{"welcome WtWelcome"});
}

TEST_F(UserLoginTest, ALogoutWhileTheConfirmationRunsLeavesTheLateReplyUnused) {
  SeedProfile(QStringLiteral("ann@example.org"), QStringLiteral("secret1"), QStringLiteral("stored-token"));
  StandInReply held = test::AccountUser(QStringLiteral("ann@example.org"), QStringLiteral("fresh-token")).Reply();
  // The server keeps this reply back until ReleaseHeldReplies, which places the logout between the
  // request and its answer.
  held.held = true;
  Answer(held);
  Manager().AutoLoginUser();
  // Without this wait the logout could come before the request was sent, and there would be no
  // late reply to test.
  ASSERT_TRUE(server_.WaitForRequests(1));
  Manager().Logout();
  server_.ReleaseHeldReplies();
  ASSERT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  // An idle network doesn't mean that the reply's handling has run. Draining the queue gives a
  // wrongly accepted reply its chance to show before the checks.
  test::DrainPostedEvents();
  EXPECT_EQ(Manager().CurrentUser(), nullptr);
  EXPECT_FALSE(Manager().IsOnlineLoging());
  EXPECT_TRUE(GetHttpToken().isEmpty());
  ASSERT_NE(Manager().LastUser(), nullptr);
  // Neither the stored token nor "fresh-token" may have been left on the remembered user.
  EXPECT_TRUE(Manager().LastUser()->SID().isEmpty());
  EXPECT_EQ(observers_.seen.last(), QStringLiteral("logout"));
}

TEST_F(UserLoginTest, WithoutARealServiceOrTheDialogsNobodyIsLoggedIn) {
  SeedProfile(QStringLiteral("ann@example.org"), QStringLiteral("secret1"), QStringLiteral("stored-token"));
  struct Case {
    const char* apiBase;  // nullptr: the stand-in
    bool dialogs;
    bool available;
  };
  const Case cases[] = {{"https://api.tavlo.example/v6", true, false},
                        {nullptr, false, false},
                        {nullptr, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apiBase ? c.apiBase : "stand-in");
    // Resets the address in each round, before the case puts in its own, so that the first case
    // doesn't carry over into the others.
    test::PointServicesAt(server_);
    if (c.apiBase != nullptr) GetServiceSettings().ApiBase = QString::fromLatin1(c.apiBase);
    if (!c.dialogs) RegisterDisplayClass({});
    // The restart comes after the address and the display are set, so the manager starts under the
    // conditions of the case.
    Restart().AutoLoginUser();
    EXPECT_EQ(Manager().IsAvailable(), c.available);
    // The same stored user is there in all three cases, so the result depends on availability
    // alone: only the last case logs ann in.
    EXPECT_EQ(Manager().CheckLogin(false), c.available);
    // Puts the fake dialogs back for the next case, which needs them.
    if (!c.dialogs) RegisterDisplayClass([this] { return std::make_unique<test::FakeUserDisplay>(script_); });
  }
}

}  // namespace
}  // namespace tavlo
