/*
 * Keeps the single manager of team features and turns its calls into dialogs or service requests.
 * The constructor and destructor maintain a plain pointer to the live instance, while a separate
 * owner holds the one that Instance() creates on demand. The stored ID and file name of the open
 * project serve to recognise that project again. Member lists and renames are answered through
 * callbacks, which hold copies or guarded pointers instead of references to the caller's
 * arguments.
 */
#include "team/team_manager.h"

#include <QFileInfo>
#include <QPointer>
#include <nlohmann/json.hpp>

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/errors.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/url_helper.h"
#include "team/contributors_dialog.h"
#include "team/enterprise_net_manager.h"
#include "team/project_list_dialog.h"
#include "team/sync_manager.h"
#include "toolkit/main_form.h"
#include "team/team_records.h"

namespace tavlo {

namespace {

TTeamManager*& TheInstance() {
  static TTeamManager* instance = nullptr;
  return instance;
}

// Owns only what Instance() makes. A manager constructed elsewhere is registered through
// TheInstance() too, but ResetInstance() does not free it.
std::unique_ptr<TTeamManager>& OwnedInstance() {
  static std::unique_ptr<TTeamManager> owned;
  return owned;
}

QString CanonicalOrPlain(const QString& APath) {
  // canonicalFilePath() is empty for a file that does not exist, so such a path falls back to its
  // absolute form; otherwise two missing files would compare as equal.
  const QString canonical = QFileInfo(APath).canonicalFilePath();
  return canonical.isEmpty() ? QFileInfo(APath).absoluteFilePath() : canonical;
}

}  // namespace

TTeamManager::TTeamManager() {
  // Thrown before the pointer is set, so a failed second construction leaves the first instance
  // registered.
  if (TheInstance() != nullptr) throw Exception(QStringLiteral("TTeamManager is singleton"));
  TheInstance() = this;
}

TTeamManager::~TTeamManager() {
  if (TheInstance() == this) TheInstance() = nullptr;
}

TTeamManager& TTeamManager::Instance() {
  // The constructor registers the new object itself, which is why the pointer can be dereferenced
  // right after this line.
  if (TheInstance() == nullptr) OwnedInstance() = std::make_unique<TTeamManager>();
  return *TheInstance();
}

void TTeamManager::ResetInstance() { OwnedInstance().reset(); }

bool TTeamManager::IsOpenProject(const QString& ASyncID, const QString& ALocalPath) const {
  // A given sync ID decides alone: if it differs from the stored one, the answer is false even
  // when both paths name the same file.
  if (!ASyncID.isEmpty()) return ASyncID == FOpenProjectID;
  if (ALocalPath.isEmpty() || FOpenProjectFileName.isEmpty()) return false;
  return CanonicalOrPlain(ALocalPath) == CanonicalOrPlain(FOpenProjectFileName);
}

void TTeamManager::ShowTeamProjectList(TFileProc ADownloadSuccess) {
  QString chosen;
  {
    TFormTeamProjectList dialog(nullptr);
    dialog.FOnOpenDownloadProject = [&chosen](const QString& AFileName) { chosen = AFileName; };
    dialog.ShowModal();
  }
  // The inner block has destroyed the dialog by now, so the receiver may open windows of its own.
  // Closing without a choice calls nothing.
  if (!chosen.isEmpty() && ADownloadSuccess) ADownloadSuccess(chosen);
}

void TTeamManager::LoadProjectInfoList(QObject* AOwner, TProjectListProc ASuccess, TFailProc AFail) {
  TSyncManager::LoadProjectInfoList(AOwner, std::move(ASuccess), std::move(AFail));
}

void TTeamManager::EnterpriseContributors(QObject* AOwner, const TProjectInfo& AProjectInfo, bool AIsShowDlg,
                                          TProjectManager* AProjectManager) {
  if (AIsShowDlg) {
    TFrm_EnterpriseContributorsDlg dialog(MainForm());
    dialog.SetProjectInfo(&AProjectInfo);
    dialog.SetProjectManager(AProjectManager);
    dialog.ShowModal();
    return;
  }
  if (AProjectManager != nullptr && AProjectManager->GetDocument() != nullptr)
    GetContributors(AOwner, AProjectInfo.FID, AProjectManager);
}

void TTeamManager::GetContributors(QObject* AOwner, const QString& AProjectID, TProjectManager* AManager) {
  QPointer<TProjectManager> manager = AManager;
  GetEnterpriseNetManager().GetProjectMembers(
      AOwner, AProjectID,
      [manager](const QList<TEnterpriseMember>& AMembers, int) {
        // The manager may have been destroyed or its document closed before the reply; the reply
        // is then dropped.
        if (manager.isNull() || manager->GetDocument() == nullptr) return;
        QList<TEnterpriseMemberInfo>& list = manager->GetDocument()->EnterpriseParams().MemberList;
        list.clear();
        // The record is filled by position: email, name, ID, role.
        for (const TEnterpriseMember& member : AMembers)
          list.append({member.FEmail, member.FName, member.FID, QStringLiteral("member")});
      },
      {});
}

void TTeamManager::SetContributorName(QObject* AOwner, const TEnterpriseMemberInfo& AMember, TMemberProc ASuccess,
                                      TFailProc AFail) {
  auto* call = new THTTP(AOwner, TURLHelper::TeamURL().FSetMemberName,
                         {MakeHeaderParam(QStringLiteral("email"), AMember.FEmail),
                          MakeHeaderParam(QStringLiteral("name"), AMember.FName)});
  // AMember is captured by value because the caller's reference need not last until the reply.
  call->OnSuccess = [ASuccess, AMember](const nlohmann::ordered_json&) {
    if (ASuccess) ASuccess(AMember);
  };
  call->OnFail = [AFail](const QString& AText) {
    if (AFail) AFail(AText);
  };
  call->Post();
}

}  // namespace tavlo
