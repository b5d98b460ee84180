#pragma once

// The team layer's answers to the rest of the program: titles of team copies,
// the team object of each project manager, the copy path, the newer-version
// check. Page locks still answer as the default does.

#include <QList>
#include <QPointer>

#include "document/project_manager.h"
#include "document/team_services.h"

namespace tavlo {

class TProjectHelper;

class TTeamServices final : public ITeamServices {
 public:
  QString GetFileTitleName(const QString& AFileName) override;
  QString GetAuthorName(int AUserID) override;
  void EnterpriseCheckNewVersion(TProjectManager* AManager, TNewVersionProc AProc) override;
  void EnterpriseGetPagesLockInfo(TProjectManager* AManager, TLockListProc AProc) override;
  void EnterpriseLockPages(TProjectManager* AManager, const QString& APagesID, TLockPagesProc AProc) override;
  void EnterpriseUnLockPages(TProjectManager* AManager, const QString& APagesID) override;
  void FreePagesLockRequest(TProjectManager* AManager, const QString& APagesID) override;
  std::unique_ptr<ITeamProject> CreateTeamProject(TProjectManager* AManager) override;
  QString TeamFilePath(TProjectManager* AManager) override;
  void NotifyReview(QObject* AOwner, const QString& AProjectID, const QString& AContent, const QString& AEmails,
                    TReplyProc AProc) override;
  void GetRecentAddContributorsInfo(QObject* AOwner, TMembersProc AProc) override;
  void ResetCloudURL(QObject* AOwner, const QString& AProjectID, TResetURLProc AProc) override;
  void GetProjectMembers(QObject* AOwner, const QString& AProjectID, TMembersProc AProc) override;

  // The team object of a manager made while these services were registered.
  static TProjectHelper* HelperOf(TProjectManager* AManager);

 private:
  QList<QPointer<TProjectManager>> FManagers;
};

// Registers the team services (once) in place of the default.
void RegisterTeamServices();
void UnRegisterTeamServices();

}  // namespace tavlo
