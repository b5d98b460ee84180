/*
 * Keeps the project type, the viewer mode and the source of user data as variables private to this
 * file, reached through the accessors below. User questions go to the registered source if there
 * is one, otherwise to an adapter over the user manager.
 */
#include "document/document_globals.h"

#include "foundation/user_manager.h"

namespace tavlo {

namespace {
TFeskProjectType gProjectType = TFeskProjectType::ptPersonalProject;
bool gViewerMode = false;
IDocumentUserInfo* gUserInfo = nullptr;

// The program's answer: the user the accounts layer has logged in.
class TUserManagerInfo final : public IDocumentUserInfo {
 public:
  bool IsLoggedIn() const override { return GetUserManager().CheckLogin(false); }
  QString UserID() const override { return GetUserManager().CurrentUserID(); }
  QString NickName() const override { return GetUserManager().CurrentUserNickName(); }
  QString Email() const override { return GetUserManager().CurrentUserEmail(); }
};
}  // namespace

TFeskProjectType GetCurrentProjectType() { return gProjectType; }
void SetCurrentProjectType(TFeskProjectType value) { gProjectType = value; }
bool IsTeamProjectType() { return gProjectType == TFeskProjectType::ptTeamProject; }

bool IsViewerMode() { return gViewerMode; }
void SetViewerMode(bool value) { gViewerMode = value; }

void SetDocumentUserInfo(IDocumentUserInfo* info) { gUserInfo = info; }
IDocumentUserInfo* GetDocumentUserInfo() {
  // Built on the first call and kept until the program ends, so the returned pointer is never
  // null.
  static TUserManagerInfo fromUserManager;
  return gUserInfo != nullptr ? gUserInfo : &fromUserManager;
}

int LoggedInUserIDAsInt() {
  IDocumentUserInfo* user = GetDocumentUserInfo();
  if (!user->IsLoggedIn()) return 0;
  bool ok = false;
  // "42" gives 42; "a42" or a number too large for an int clears ok and gives 0, the same answer
  // as when nobody is logged in.
  const int id = user->UserID().toInt(&ok);
  return ok ? id : 0;
}

}  // namespace tavlo
