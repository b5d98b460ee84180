/*
 * Keeps the pointer to the registered account manager and falls back to an object with nobody
 * logged in while there is none. Callers of GetUserManager therefore need no null check, while
 * RegisteredUserManager returns the bare pointer, which may be null.
 */
#include "foundation/user_manager.h"

namespace tavlo {

namespace {

// Stands for the accounts subsystem until it registers itself: nobody is logged in.
class TNoUserManager final : public IUserManager {
 public:
  bool IsAvailable() const override { return false; }
  bool CheckLogin(bool) override { return false; }
  QString CurrentUserEmail() const override { return {}; }
  void SetEvents(const TUserManagerEvents&) override {}
  void AutoLoginUser() override {}
  QString CurrentUserNickName() const override { return {}; }
  QImage CurrentUserPicture() const override { return {}; }
  QString CurrentUserID() const override { return {}; }
  int CurrentUserTeamRole() const override { return 0; }
  QString CurrentUserCompanyName() const override { return {}; }
  // Reports failure before returning, so a caller waiting for done still gets its answer; an empty
  // done is skipped.
  void SendUserFeedback(const TUserFeedback&, std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void ShowUserInfo() override {}
  int UnreadNoticeCount() const override { return 0; }
  QList<int> UnreadNoticeLevels() const override { return {}; }
  void SetNoticesListener(std::function<void()>) override {}
  void StartNotices() override {}
  void StopNotices() override {}
};

IUserManager* g_manager = nullptr;

}  // namespace

void SetUserManager(IUserManager* manager) { g_manager = manager; }

IUserManager* RegisteredUserManager() { return g_manager; }

// Chosen anew on each call: a reference kept from before SetUserManager still points to the former
// object.
IUserManager& GetUserManager() {
  static TNoUserManager nobody;
  return g_manager != nullptr ? *g_manager : nobody;
}

}  // namespace tavlo
