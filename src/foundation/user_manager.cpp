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
};

IUserManager* g_manager = nullptr;

}  // namespace

void SetUserManager(IUserManager* manager) { g_manager = manager; }

IUserManager& GetUserManager() {
  static TNoUserManager nobody;
  return g_manager != nullptr ? *g_manager : nobody;
}

}  // namespace tavlo
