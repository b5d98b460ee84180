/*
 * Plays the team server inside the process: a request is noted in calls and, apart from
 * publishing, answered from the public reply fields when the event loop next runs. A test sets
 * those fields, triggers the request and then lets the loop run. Page locks also raise a request
 * flag on the manager, which Apply lowers once the answer has been worked in. Reviews, member
 * lists and link resets tie their answer to the caller's object instead.
 */
#pragma once

// A team service for tests: titles by file name, registered for its lifetime,
// and a scripted collaboration server for page locks.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/team_services.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {

class FakeTeamServices final : public ITeamServices {
 public:
  FakeTeamServices() { SetTeamServices(this); }
  ~FakeTeamServices() override { SetTeamServices(nullptr); }
  FakeTeamServices(const FakeTeamServices&) = delete;
  FakeTeamServices& operator=(const FakeTeamServices&) = delete;

  // An unlisted file gives an empty title, and an unlisted user below gives an empty name.
  QString GetFileTitleName(const QString& AFileName) override { return titles.value(AFileName); }
  QString GetAuthorName(int AUserID) override { return authors.value(AUserID); }

  // Each server call is recorded ("version", "locks", "lock:<ids>", "unlock:<ids>")
  // and answered on the next turn of the event loop with the scripted reply.
  // Lock and unlock answers without a callback act as the service does: an error
  // is a toast, success gives the pages to the logged-in user or frees them.
  void EnterpriseCheckNewVersion(TProjectManager*, TNewVersionProc AProc) override {
    calls << QStringLiteral("version");
    // The reply fields are read when the timer fires, not now, so a test can still change them
    // between the request and its answer.
    Later([this, AProc] { AProc(newVersion, versionReply); });
  }
  void EnterpriseGetPagesLockInfo(TProjectManager*, TLockListProc AProc) override {
    calls << QStringLiteral("locks");
    Later([this, AProc] { AProc(lockList, listReply); });
  }
  void EnterpriseLockPages(TProjectManager* AManager, const QString& APagesID, TLockPagesProc AProc) override {
    calls << QStringLiteral("lock:") + APagesID;
    // Raised at once, so the pages count as requested while the answer is pending.
    SetPagesLockRequestFlag(AManager, APagesID, true);
    Later([this, AManager, APagesID, AProc] {
      // With a callback, Apply is skipped: no toast, no change to the nodes, and the flag stays up
      // until someone lowers it, for instance through FreePagesLockRequest.
      if (AProc) {
        AProc(APagesID, lockReply);
        return;
      }
      Apply(AManager, APagesID, lockReply, true);
    });
  }
  void EnterpriseUnLockPages(TProjectManager* AManager, const QString& APagesID) override {
    calls << QStringLiteral("unlock:") + APagesID;
    SetPagesLockRequestFlag(AManager, APagesID, true);
    // Unlocking has no callback, so Apply handles each answer. The manager is captured as a raw
    // pointer and must live until then.
    Later([this, AManager, APagesID] { Apply(AManager, APagesID, unlockReply, false); });
  }
  // Only recorded; no answer follows.
  void EnterprisePublishAndSync(TProjectManager*) override { calls << QStringLiteral("publish"); }
  void FreePagesLockRequest(TProjectManager* AManager, const QString& APagesID) override {
    freed << APagesID;
    SetPagesLockRequestFlag(AManager, APagesID, false);
  }

  // Reviews and share links: recorded ("review:<id>|<emails>|<content>",
  // "contributors", "members:<id>", "reset:<id>") and answered later on AOwner.
  void NotifyReview(QObject* AOwner, const QString& AProjectID, const QString& AContent, const QString& AEmails,
                    TReplyProc AProc) override {
    calls << QStringLiteral("review:") + AProjectID + QLatin1Char('|') + AEmails + QLatin1Char('|') + AContent;
    // The timer is bound to AOwner, so the answer is dropped if that object is destroyed first.
    // Without an owner, context_ takes its place.
    QTimer::singleShot(0, AOwner != nullptr ? AOwner : &context_, [this, AProc] { AProc(reviewReply); });
  }
  void GetRecentAddContributorsInfo(QObject* AOwner, TMembersProc AProc) override {
    calls << QStringLiteral("contributors");
    QTimer::singleShot(0, AOwner != nullptr ? AOwner : &context_, [this, AProc] { AProc(contributors, contributorsReply); });
  }
  void GetProjectMembers(QObject* AOwner, const QString& AProjectID, TMembersProc AProc) override {
    calls << QStringLiteral("members:") + AProjectID;
    QTimer::singleShot(0, AOwner != nullptr ? AOwner : &context_, [this, AProc] { AProc(members, membersReply); });
  }
  void ResetCloudURL(QObject* AOwner, const QString& AProjectID, TResetURLProc AProc) override {
    calls << QStringLiteral("reset:") + AProjectID;
    QTimer::singleShot(0, AOwner != nullptr ? AOwner : &context_,
                       [this, AProc] { AProc(resetReply, resetURL, resetKey); });
  }

  QList<TTeamMember> contributors;
  TTeamReply contributorsReply;
  QList<TTeamMember> members;
  TTeamReply membersReply;
  TTeamReply reviewReply;
  TTeamReply resetReply;
  QString resetURL;
  QString resetKey;

  QHash<QString, QString> titles;
  QHash<int, QString> authors;
  bool newVersion = false;
  TTeamReply versionReply;
  QList<TEnterprisePageLockInfo> lockList;
  TTeamReply listReply;
  TTeamReply lockReply;
  TTeamReply unlockReply;
  QStringList calls;
  QStringList freed;

 private:
  template <typename F>
  void Later(F AAnswer) {
    // A zero timer runs the answer from the event loop and never inside the request, so callers
    // meet the same order as with a real server.
    QTimer::singleShot(0, &context_, AAnswer);
  }
  static void Apply(TProjectManager* AManager, const QString& APagesID, const TTeamReply& AReply, bool ALock) {
    // Any code other than 0 counts as an error: the message is shown and no node changes.
    if (AReply.Code != 0) {
      TToast::ShowToast(AReply.Message);
    } else if (AManager->GetDocument() != nullptr) {
      // Empty parts are skipped, so "p1,,p2" yields p1 and p2.
      for (const QString& id : APagesID.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        TFeskAbstractNode* node = AManager->GetDocument()->FindNodeByID(id);
        // An ID that is not in the document is passed over, and the remaining pages are still
        // handled.
        if (node == nullptr) continue;
        if (ALock) node->SetLockInfoIsMine();
        else node->SetDefaultLockInfo(true);
      }
    }
    // Reached after success, error or a missing document alike, so a finished request does not
    // leave its pages flagged.
    SetPagesLockRequestFlag(AManager, APagesID, false);
  }

  // Declared last and so destroyed first, which cancels pending answers bound to it before the
  // reply fields they read are gone.
  QObject context_;
};

}  // namespace tavlo::test
