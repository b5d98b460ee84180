#pragma once

// Application-wide state the page tree reads: the current project type, the
// viewer mode, and who is logged in (registered by the accounts subsystem).

#include <QDateTime>
#include <QString>

#include "core/document_types.h"

namespace tavlo {

// Who holds a page lock in a team project; UserID 0 means nobody.
struct TEnterprisePageLockInfo {
  QString PageID;
  int UserID = 0;
  QString UserName;
  QString UserEmail;
  QDateTime LockTime;
};

TFeskProjectType GetCurrentProjectType();
void SetCurrentProjectType(TFeskProjectType value);
bool IsTeamProjectType();

bool IsViewerMode();
void SetViewerMode(bool value);

// The logged-in user as the page tree needs it.
class IDocumentUserInfo {
 public:
  virtual ~IDocumentUserInfo() = default;
  virtual bool IsLoggedIn() const = 0;
  virtual QString UserID() const = 0;
  virtual QString NickName() const = 0;
  virtual QString Email() const = 0;
};

// Not owned; nullptr goes back to the user the registered user manager has
// logged in (GetUserManager), which is what GetDocumentUserInfo then answers.
void SetDocumentUserInfo(IDocumentUserInfo* info);  // test seam: kept for the tests.
IDocumentUserInfo* GetDocumentUserInfo();
// The logged-in user's ID as an integer; 0 when nobody is logged in or it is no number.
int LoggedInUserIDAsInt();

}  // namespace tavlo
