#pragma once

// What the team layer answers for the rest of the program. Until a team
// service is registered, the default answers every call as "not available".

#include <QList>
#include <QString>
#include <QObject>
#include <functional>
#include <memory>

#include "document/document_globals.h"

class QObject;

namespace tavlo {

class TProjectManager;

// The team layer's part of one project manager: made with it and freed with
// it, so every request it started dies with the project.
class ITeamProject {
 public:
  using TPublishProc = std::function<void()>;
  virtual ~ITeamProject() = default;
  // Starts a synchronisation (first upload or check); APublishProc runs in place
  // of the success toast. Requests belong to AComponent as well as to this object.
  virtual void EnterpriseSync(QObject* AComponent, TPublishProc APublishProc) = 0;
  // The quiet check after an open or a reload.
  virtual void EnterpriseCheckProjectSyncState() = 0;
  // The quiet check, ADelayMs from now (a reload or an open asks for it).
  virtual void ScheduleStateCheck(int ADelayMs) = 0;
};

// A server's answer: code 0 is success, anything else carries the server's message.
struct TTeamReply {
  int Code = 0;
  QString Message;
};

// A member or contributor as the collaboration service lists them.
struct TTeamMember {
  QString Name;
  QString Email;
};

class ITeamServices {
 public:
  using TNewVersionProc = std::function<void(bool ANewVersion, const TTeamReply& AReply)>;
  using TLockListProc = std::function<void(const QList<TEnterprisePageLockInfo>& ALocks, const TTeamReply& AReply)>;
  using TLockPagesProc = std::function<void(const QString& APagesID, const TTeamReply& AReply)>;

  virtual ~ITeamServices() = default;
  // The title a team project file shows in lists (the recent-project menu).
  virtual QString GetFileTitleName(const QString& AFileName) = 0;
  // The member name of a team user of the open project; empty when unknown.
  virtual QString GetAuthorName(int AUserID) = 0;

  // The project's page locks. Every answer runs on the main thread, after the
  // call has returned. Page ID lists are joined by "," without blanks.
  // Whether the server holds a newer version than the project's sync version.
  virtual void EnterpriseCheckNewVersion(TProjectManager* AManager, TNewVersionProc AProc) = 0;
  // The current locks of the project's pages.
  virtual void EnterpriseGetPagesLockInfo(TProjectManager* AManager, TLockListProc AProc) = 0;
  // Marks the pages as requested and asks for their locks. Without AProc the
  // service handles the answer: an error is shown as a toast, success makes the
  // current user their holder; the request marks are cleared either way.
  virtual void EnterpriseLockPages(TProjectManager* AManager, const QString& APagesID, TLockPagesProc AProc) = 0;
  // Marks the pages as requested and gives their locks back: an error is shown
  // as a toast, success clears their lock records; the marks are cleared either way.
  virtual void EnterpriseUnLockPages(TProjectManager* AManager, const QString& APagesID) = 0;
  // Clears the request mark of every listed node of the open project.
  virtual void FreePagesLockRequest(TProjectManager* AManager, const QString& APagesID) = 0;
  // Publishes the team project and synchronises it; without the service a
  // toast says it is not available.
  virtual void EnterprisePublishAndSync(TProjectManager* AManager);

  // The team object of a new project manager; the default has none.
  virtual std::unique_ptr<ITeamProject> CreateTeamProject(TProjectManager* AManager);
  // Where the open team project's copy belongs (title, project ID, sync ID);
  // empty when the service has no copies folder.
  virtual QString TeamFilePath(TProjectManager* AManager);
  // Turns the open project into a team project (AIsPrompt: ask first); the
  // default does nothing.
  virtual void EnterpriseUpdateToTeamFile(TProjectManager* AManager, bool AIsPrompt);
  // Review invitations and share links. Answers run on the main thread after
  // the call has returned, and never once AOwner is gone.
  using TReplyProc = std::function<void(const TTeamReply& AReply)>;
  using TMembersProc = std::function<void(const QList<TTeamMember>& AMembers, const TTeamReply& AReply)>;
  using TResetURLProc = std::function<void(const TTeamReply& AReply, const QString& AURL, const QString& AKey)>;
  // Sends a review invitation; AEmails are joined by ",".
  virtual void NotifyReview(QObject* AOwner, const QString& AProjectID, const QString& AContent,
                            const QString& AEmails, TReplyProc AProc);
  // The contributors the user added lately.
  virtual void GetRecentAddContributorsInfo(QObject* AOwner, TMembersProc AProc);
  // The members of a team project.
  virtual void GetProjectMembers(QObject* AOwner, const QString& AProjectID, TMembersProc AProc);
  // A new share link and view code for a published team project.
  virtual void ResetCloudURL(QObject* AOwner, const QString& AProjectID, TResetURLProc AProc);
};

// The registered service, or the default one.
ITeamServices& GetTeamServices();
// Registers a service (not owned); nullptr goes back to the default.
void SetTeamServices(ITeamServices* AServices);

// The folder of the local copies of team projects.
QString TeamCopiesFolder();

// The default's answer to every server call.
inline constexpr char kTeamServiceUnavailable[] = "The collaboration service is not available.";

// Sets or clears the request mark of every listed node found in the manager's
// document (page tree first, then master pages); unknown IDs are skipped.
void SetPagesLockRequestFlag(TProjectManager* AManager, const QString& APagesID, bool AValue);

}  // namespace tavlo
