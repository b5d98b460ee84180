#pragma once

#include <functional>

#include "foundation/user_manager.h"

namespace tavlo::test {

// A user manager whose login state the test sets; registers itself while it lives.
class FakeUserManager final : public IUserManager {
 public:
  FakeUserManager() { SetUserManager(this); }
  ~FakeUserManager() override { SetUserManager(nullptr); }

  void LogIn(const QString& email) {
    email_ = email;
    loggedIn_ = true;
  }
  void LogOut() {
    email_.clear();
    loggedIn_ = false;
  }

  bool IsAvailable() const override { return available_; }
  void SetAvailable(bool value) { available_ = value; }
  void SetEvents(const TUserManagerEvents& events) override { events_ = events; }
  const TUserManagerEvents& Events() const { return events_; }
  void AutoLoginUser() override { ++autoLogins_; }
  int AutoLogins() const { return autoLogins_; }
  // What CheckLogin(true) does: the welcome or login dialog's outcome.
  std::function<void()> onAlert;

  bool CheckLogin(bool isAlert) override {
    if (isAlert && onAlert) onAlert();
    lastAlert_ = isAlert;
    return loggedIn_;
  }
  QString CurrentUserEmail() const override { return email_; }
  QString CurrentUserNickName() const override { return loggedIn_ ? nickName : QString(); }
  QImage CurrentUserPicture() const override { return loggedIn_ ? picture : QImage(); }
  QString CurrentUserID() const override { return loggedIn_ ? userID : QString(); }
  int CurrentUserTeamRole() const override { return loggedIn_ ? teamRole : 0; }
  QString CurrentUserCompanyName() const override { return loggedIn_ ? companyName : QString(); }
  QString CurrentUserPasswordForSignIn() const override { return loggedIn_ ? password : QString(); }
  // A password not held is asked for: the dialog's answer is typedPassword.
  void AskPasswordForSignIn(std::function<void(const QString&)> done) override {
    if (loggedIn_ && password.isEmpty()) {
      ++passwordAsks;
      password = typedPassword;
    }
    if (done) done(CurrentUserPasswordForSignIn());
  }
  // Keeps the feedback and answers with feedbackSent.
  void SendUserFeedback(const TUserFeedback& feedback, std::function<void(bool)> done) override {
    feedbacks.append(feedback);
    if (done) done(feedbackSent);
  }
  void ShowUserInfo() override { ++userInfoShown; }
  int UnreadNoticeCount() const override { return static_cast<int>(noticeLevels.size()); }
  QList<int> UnreadNoticeLevels() const override { return noticeLevels; }
  void SetNoticesListener(std::function<void()> listener) override { noticesListener = std::move(listener); }
  void StartNotices() override { noticesStarted = true; }
  void StopNotices() override { noticesStarted = false; }
  // Replaces the unread notices and tells the listener, as the notices service does.
  void SetNotices(const QList<int>& levels) {
    noticeLevels = levels;
    if (noticesStarted && noticesListener) noticesListener();
  }

  QString nickName;
  QImage picture;
  QString userID;
  int teamRole = 0;
  int userInfoShown = 0;
  QString companyName;
  QString password;  // the account password a sign-in to another service asks for
  QString typedPassword;
  int passwordAsks = 0;
  QList<TUserFeedback> feedbacks;
  bool feedbackSent = false;
  QList<int> noticeLevels;
  std::function<void()> noticesListener;
  bool noticesStarted = false;
  bool LastAlert() const { return lastAlert_; }

 private:
  QString email_;
  bool loggedIn_ = false;
  bool lastAlert_ = false;
  bool available_ = true;
  int autoLogins_ = 0;
  TUserManagerEvents events_;
};

}  // namespace tavlo::test
