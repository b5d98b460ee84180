#pragma once

// A user manager over real HTTP against the loopback stand-in, with the
// scripted account dialogs and a record of what its observers heard.

#include <gtest/gtest.h>

#include <memory>

#include "account/account_test_support.h"
#include "account/user_manager.h"
#include "account/user_profile.h"
#include "foundation/http_test_support.h"
#include "support/account_replies.h"
#include "support/fake_user_display.h"

namespace tavlo::test {

// "login", "logout" and "info" for each message the observers get.
class ObserverLog final : public IObserver {
 public:
  QStringList seen;
  void DoObserverNotify(TMessage* msg) override {
    if (auto* user = dynamic_cast<TUserMessage*>(msg)) {
      seen << (user->LoginStatus == TLoginStatus::LsLogout ? QStringLiteral("logout") : QStringLiteral("login"));
    } else if (dynamic_cast<TUserInfoMessage*>(msg) != nullptr) {
      seen << QStringLiteral("info");
    }
  }
};

class AccountServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    PointServicesAt(server_);
    // The service's answer to a login: the account of the e-mail sent, with a token of its own.
    server_.SetResponder(QStringLiteral("/v6/user/login"), [](const StandInRequest& r) {
      return AccountUser(Field(r, QStringLiteral("email")), QStringLiteral("tok-") + Field(r, QStringLiteral("email")))
          .Reply();
    });
  }
  void TearDown() override {
    if (manager_) manager_->Observable().UnRegObserver(&observers_);
    manager_.reset();
  }

  // The service's answer to every login from now on, with a password or a stored token.
  void Answer(const StandInReply& AReply) {
    server_.SetResponder(QStringLiteral("/v6/user/login"), [AReply](const StandInRequest&) { return AReply; });
    server_.SetResponder(QStringLiteral("/v6/user/userinfo"), [AReply](const StandInRequest&) { return AReply; });
  }
  static QString Field(const StandInRequest& ARequest, const QString& AName) {
    for (const StandInPart& part : ARequest.Parts()) {
      if (part.name == AName) return QString::fromUtf8(part.data);
    }
    return QString();
  }
  TUserManager& Manager() {
    if (!manager_) {
      manager_ = std::make_unique<TUserManager>();
      manager_->Observable().RegObserver(&observers_);
    }
    return *manager_;
  }
  // A new manager on the profile the old one saved.
  TUserManager& Restart() {
    TearDown();
    return Manager();
  }
  // Remembers a user with password and token, as an earlier run left it.
  static void SeedProfile(const QString& AEmail, const QString& APassword, const QString& AToken) {
    auto profile = TAppOptionBase::Create<TUserProfile>();
    TUserInfo user;
    user.SetEmail(AEmail);
    user.SetPassword(APassword);
    user.SetSID(AToken);
    profile->SetLastUser(&user);
    profile->Save();
  }
  // One login request; false when no answer came.
  bool LogIn(const std::shared_ptr<TUserInfo>& AUser) {
    bool done = false;
    Manager().LoginRequest(
        &owner_, AUser, [&done](TUserInfo&) { done = true; }, [&done](const QString&, TLoginHttpCode) { done = true; });
    return WaitUntil([&done] { return done; });
  }
  bool LogIn(const QString& AEmail, const QString& APassword) {
    auto user = std::make_shared<TUserInfo>();
    user->SetEmail(AEmail);
    user->SetPassword(APassword);
    return LogIn(user);
  }
  void PointAtClosedPort() {
    GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(FreeLoopbackPort());
    TURLHelper::RefreshURLs();
  }
  TUserLoginStatus Status() { return Manager().CurrentUser() ? Manager().CurrentUser()->UserStatus() : TUserLoginStatus::None; }

  AccountEnvironment env_;
  ServiceStandIn server_;
  UserDisplayScript script_;
  ScopedUserDisplay display_{script_};
  ObserverLog observers_;
  QObject owner_;
  std::unique_ptr<TUserManager> manager_;
};

}  // namespace tavlo::test
