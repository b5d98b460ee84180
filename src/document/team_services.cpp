/*
 * Routes team calls to the registered service, or to a built-in fallback that reports the service
 * as unavailable. Fallback callbacks are queued with CallLater, so the code after a call runs
 * before its answer arrives. The base class bodies answer the optional calls in the same way, and
 * a service that does not override them inherits those answers.
 */
#include "document/team_services.h"

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/ui_hooks.h"
#include "platform/main_thread.h"

namespace tavlo {

namespace {

// Code 1 stands for failure only because it is not 0; callers get the reason from the message.
TTeamReply UnavailableReply() { return {1, QString::fromUtf8(kTeamServiceUnavailable)}; }

// Answers are never given inside the call: callers chain their next step on them.
void AnswerLater(std::function<void()> AAnswer) { platform::CallLater(nullptr, 0, std::move(AAnswer)); }

// Without the collaboration service a team file is known by its base name, and
// every server call fails with the same message.
class TNoTeamServices final : public ITeamServices {
 public:
  QString GetFileTitleName(const QString& AFileName) override {
    return TProjectManager::GetFileNameWithoutExtension(AFileName);
  }
  QString GetAuthorName(int) override { return {}; }

  void EnterpriseCheckNewVersion(TProjectManager*, TNewVersionProc AProc) override {
    // Calling an empty std::function would throw, so the test comes before anything is queued.
    if (AProc) AnswerLater([AProc] { AProc(false, UnavailableReply()); });
  }
  void EnterpriseGetPagesLockInfo(TProjectManager*, TLockListProc AProc) override {
    if (AProc) AnswerLater([AProc] { AProc({}, UnavailableReply()); });
  }
  // No request mark is set on the pages here, so the failed answer has none to clear.
  void EnterpriseLockPages(TProjectManager*, const QString& APagesID, TLockPagesProc AProc) override {
    // The IDs are captured by value because the caller's string may be gone when the answer runs.
    // AProc is tested inside, since a toast takes the place of a missing callback.
    AnswerLater([AProc, APagesID] {
      if (AProc) AProc(APagesID, UnavailableReply());
      else ShowToast(UnavailableReply().Message, true, 0);
    });
  }
  void EnterpriseUnLockPages(TProjectManager*, const QString&) override {
    AnswerLater([] { ShowToast(UnavailableReply().Message, true, 0); });
  }
  void FreePagesLockRequest(TProjectManager* AManager, const QString& APagesID) override {
    SetPagesLockRequestFlag(AManager, APagesID, false);
  }
};

TNoTeamServices& DefaultTeamServices() {
  static TNoTeamServices services;
  return services;
}

ITeamServices* gTeamServices = nullptr;

}  // namespace

void ITeamServices::EnterprisePublishAndSync(TProjectManager*) {
  AnswerLater([] { ShowToast(UnavailableReply().Message, true, 0); });
}

// Null is a regular result, so callers have to cope with a project that has no team object.
std::unique_ptr<ITeamProject> ITeamServices::CreateTeamProject(TProjectManager*) { return nullptr; }

QString ITeamServices::TeamFilePath(TProjectManager*) { return {}; }

void ITeamServices::EnterpriseUpdateToTeamFile(TProjectManager*, bool) {}
void ITeamServices::NotifyReview(QObject* AOwner, const QString&, const QString&, const QString&, TReplyProc AProc) {
  // AOwner goes to CallLater here, where AnswerLater passes nullptr, because this answer must not
  // arrive once the owner is gone.
  if (AProc) platform::CallLater(AOwner, 0, [AProc] { AProc(UnavailableReply()); });
}

void ITeamServices::GetRecentAddContributorsInfo(QObject* AOwner, TMembersProc AProc) {
  if (AProc) platform::CallLater(AOwner, 0, [AProc] { AProc({}, UnavailableReply()); });
}

void ITeamServices::GetProjectMembers(QObject* AOwner, const QString&, TMembersProc AProc) {
  if (AProc) platform::CallLater(AOwner, 0, [AProc] { AProc({}, UnavailableReply()); });
}

void ITeamServices::ResetCloudURL(QObject* AOwner, const QString&, TResetURLProc AProc) {
  if (AProc) platform::CallLater(AOwner, 0, [AProc] { AProc(UnavailableReply(), {}, {}); });
}

ITeamServices& GetTeamServices() { return gTeamServices != nullptr ? *gTeamServices : DefaultTeamServices(); }

// The service must outlive its registration: pass nullptr before destroying it, or GetTeamServices
// returns a dangling reference.
void SetTeamServices(ITeamServices* AServices) { gTeamServices = AServices; }

void SetPagesLockRequestFlag(TProjectManager* AManager, const QString& APagesID, bool AValue) {
  TFeskDocument* document = AManager != nullptr ? AManager->GetDocument() : nullptr;
  if (document == nullptr) return;
  // Empty parts are skipped but blanks are kept: "p1,,p2" visits p1 and p2, while "p1, p2" looks
  // up " p2" with its blank.
  for (const QString& id : APagesID.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (TFeskAbstractNode* node = document->FindNodeByID(id)) node->SetIsLockRequest(AValue);
}

}  // namespace tavlo
