/*
 * Connects the program's team service interface to the team layer's managers and converts their
 * answers into the interface's own reply types. Requests for projects and members go to the sync
 * or net manager, and their callbacks are wrapped so that an absent receiver is tolerated. Lock
 * requests get a fixed "unavailable" answer. The version check goes to the helper object that
 * CreateTeamProject makes for each project manager. Registration publishes a plain pointer to an
 * object owned here, so it must be withdrawn before that object is freed.
 */
#include "team/team_services_impl.h"

#include "cloud/cloud_data.h"
#include "document/fesk_document.h"
#include "foundation/logger.h"
#include "platform/main_thread.h"
#include "team/enterprise_file_manager.h"
#include "team/enterprise_net_manager.h"
#include "team/project_helper.h"
#include "team/sync_manager.h"
#include "team/team_json.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

TTeamReply TeamReplyOf(const TEnterpriseCallBackInfo& AInfo) { return {AInfo.Code, AInfo.ServerMessage}; }

// Code 1 marks a failure in the replies built here, as code 0 marks success in NotifyReview().
TTeamReply LocksUnavailable() { return {1, QString::fromUtf8(kTeamServiceUnavailable)}; }

// Keeps the registered object alive, since SetTeamServices() is given only its address.
std::unique_ptr<TTeamServices>& RegisteredTeamServices() {
  static std::unique_ptr<TTeamServices> services;
  return services;
}

}  // namespace

QString TTeamServices::GetFileTitleName(const QString& AFileName) {
  return TEnterpriseFileManager::GetFileTitleName(AFileName);
}

QString TTeamServices::GetAuthorName(int AUserID) {
  // Walks from the manager added last to the first. The first one that still exists and has a
  // document answers, even if it does not know the user; older managers are not asked then.
  for (auto it = FManagers.crbegin(); it != FManagers.crend(); ++it) {
    if (it->isNull() || (*it)->GetDocument() == nullptr) continue;
    return (*it)->GetDocument()->EnterpriseParams().GetAuthorName(AUserID);
  }
  return {};
}

TProjectHelper* TTeamServices::HelperOf(TProjectManager* AManager) {
  // Gives null for a null manager, for one without a team object and for one whose team object is
  // of another class, so callers must test the result.
  return AManager != nullptr ? dynamic_cast<TProjectHelper*>(AManager->TeamProject()) : nullptr;
}

void TTeamServices::EnterpriseCheckNewVersion(TProjectManager* AManager, TNewVersionProc AProc) {
  TProjectHelper* helper = HelperOf(AManager);
  if (helper == nullptr) {
    // The answer goes through CallLater, as in the lock methods below, instead of being called
    // from within the request. AProc is copied into the closure because the parameter is gone by
    // then.
    if (AProc) platform::CallLater(nullptr, 0, [AProc] { AProc(false, LocksUnavailable()); });
    return;
  }
  helper->EnterpriseCheckNewVersion([AProc](bool ANewer, const TEnterpriseCallBackInfo& AResult) {
    if (AProc) AProc(ANewer, TeamReplyOf(AResult));
  });
}

void TTeamServices::EnterpriseGetPagesLockInfo(TProjectManager*, TLockListProc AProc) {
  if (AProc) platform::CallLater(nullptr, 0, [AProc] { AProc({}, LocksUnavailable()); });
}

void TTeamServices::EnterpriseLockPages(TProjectManager*, const QString& APagesID, TLockPagesProc AProc) {
  platform::CallLater(nullptr, 0, [AProc, APagesID] {
    // The receiver gets back the page IDs it asked for, together with the failure. Without a
    // receiver the user is told by a toast, so the test belongs inside the closure.
    if (AProc) AProc(APagesID, LocksUnavailable());
    else TToast::ShowToast(LocksUnavailable().Message);
  });
}

void TTeamServices::EnterpriseUnLockPages(TProjectManager*, const QString&) {
  // There is no receiver to report to, so the toast is the only answer.
  platform::CallLater(nullptr, 0, [] { TToast::ShowToast(LocksUnavailable().Message); });
}

void TTeamServices::FreePagesLockRequest(TProjectManager* AManager, const QString& APagesID) {
  SetPagesLockRequestFlag(AManager, APagesID, false);
}

std::unique_ptr<ITeamProject> TTeamServices::CreateTeamProject(TProjectManager* AManager) {
  // A QPointer becomes null when its manager is destroyed, so this drops the dead entries and
  // keeps the list from growing. The new manager goes to the end, where GetAuthorName() looks
  // first.
  FManagers.removeAll(QPointer<TProjectManager>());
  FManagers.append(AManager);
  return std::make_unique<TProjectHelper>(AManager);
}

QString TTeamServices::TeamFilePath(TProjectManager* AManager) {
  TFeskDocument* document = AManager != nullptr ? AManager->GetDocument() : nullptr;
  if (document == nullptr) return {};
  // A path that cannot be built is logged and returned as empty, the same result as for a manager
  // without a document, so callers have one case to test.
  try {
    return GetEnterpriseFileManager().MakeFilePath(document->ProjectParam().Title, document->ProjectParam().ID,
                                                   document->EnterpriseParams().SyncID, false);
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("No team copy path: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

void TTeamServices::NotifyReview(QObject* AOwner, const QString& AProjectID, const QString& AContent,
                                 const QString& AEmails, TReplyProc AProc) {
  TSyncManager::NotifyReview(
      AOwner, AProjectID, AContent, AEmails,
      [AProc](const nlohmann::ordered_json& AReply) {
        // A reply without "message" still counts as a success, with empty text.
        if (AProc) AProc({0, team_json::Text(AReply, "message")});
      },
      [AProc](const QString& AText) {
        if (AProc) AProc({1, AText});
      });
}

void TTeamServices::GetRecentAddContributorsInfo(QObject* AOwner, TMembersProc AProc) {
  TSyncManager::GetRecentAddContributorsInfo(
      AOwner,
      [AProc](const QList<TEnterpriseMemberInfo>* AMembers) {
        QList<TTeamMember> members;
        // A null list is taken as no members and still reported through the success path.
        if (AMembers != nullptr)
          for (const TEnterpriseMemberInfo& member : *AMembers) members.append({member.FName, member.FEmail});
        if (AProc) AProc(members, {});
      },
      [AProc](const QString& AText) {
        if (AProc) AProc({}, {1, AText});
      });
}

void TTeamServices::ResetCloudURL(QObject* AOwner, const QString& AProjectID, TResetURLProc AProc) {
  // One callback serves both outcomes here, so the receiver must look at the code before using the
  // URL and key.
  TSyncManager::ResetCloudURL(AOwner, AProjectID, [AProc](const TCloudProjectResetURLCallBackInfo& AInfo) {
    if (AProc) AProc({AInfo.Code, AInfo.ServerMessage}, AInfo.URL, AInfo.Key);
  });
}

void TTeamServices::GetProjectMembers(QObject* AOwner, const QString& AProjectID, TMembersProc AProc) {
  GetEnterpriseNetManager().GetProjectMembers(
      AOwner, AProjectID,
      [AProc](const QList<TEnterpriseMember>& AMembers, int) {
        QList<TTeamMember> members;
        // The record is filled by position, name before email; swapping them would compile without
        // complaint, as both are text.
        for (const TEnterpriseMember& member : AMembers) members.append({member.FName, member.FEmail});
        if (AProc) AProc(members, {});
      },
      [AProc](const QString& AMessage) {
        if (AProc) AProc({}, {1, AMessage});
      });
}

void RegisterTeamServices() {
  std::unique_ptr<TTeamServices>& services = RegisteredTeamServices();
  // A repeated call keeps the existing object and its list of managers, and only publishes it
  // again.
  if (!services) services = std::make_unique<TTeamServices>();
  SetTeamServices(services.get());
  SetMobilePhoneCodeRequest(&GetEnterpriseNetManager());
}

void UnRegisterTeamServices() {
  std::unique_ptr<TTeamServices>& services = RegisteredTeamServices();
  // Withdrawn only if these services are still the current ones, so a replacement registered later
  // stays in place. This must come before the reset, or the program would keep a pointer to a
  // freed object.
  if (services && &GetTeamServices() == services.get()) SetTeamServices(nullptr);
  // The list of managers goes too: after a new registration GetAuthorName() knows only managers
  // given to CreateTeamProject() since then.
  services.reset();
  // The same test protects another phone code provider from being removed.
  if (&GetMobilePhoneCodeRequest() == &GetEnterpriseNetManager()) SetMobilePhoneCodeRequest(nullptr);
}

}  // namespace tavlo
