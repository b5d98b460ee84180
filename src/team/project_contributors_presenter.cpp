/*
 * Keeps one project's record and contributor list, and turns the view's calls into service
 * requests. A request passes from the presenter through the model to the net manager with two
 * callbacks: success brings the model up to date before the rows, failure only informs the view.
 * Nothing is changed locally ahead of the answer. The requests address the project by the record's
 * FServerID, so the record must be set before the first of them.
 */
#include "team/project_contributors_presenter.h"

#include "account/access_manager.h"
#include "account/user_info.h"
#include "team/enterprise_net_manager.h"
#include "team/member_manager_model.h"

namespace tavlo {

TEnterpriseProjectContributorsModel::TEnterpriseProjectContributorsModel(QObject* AParent) : QObject(AParent) {}

// Hands the signed-in user's own list entry to that user's record. Without a user, with an ID of 0
// or with no entry of their own in the list, the record stays as it was.
void TEnterpriseProjectContributorsModel::PassOwnRole() const {
  const qint32 self = CurrentTeamUserID();
  const TUserInfo* user = CurrentTeamUser();
  if (user == nullptr || self == 0) return;
  for (const TEnterpriseMember& member : FMemberList)
    if (member.FID == self) user->AssignMemberProjectRoleInfo(member);
}

void TEnterpriseProjectContributorsModel::RefreshMemberList(const QList<TEnterpriseMember>& AMembers) {
  FMemberList = AMembers;
  PassOwnRole();
}

// Listed as 1, 2, 3 and given 2, 4, the result is 1, 3, 2, 4: the new record for 2 replaces the
// old one.
void TEnterpriseProjectContributorsModel::AddMember(const QList<TEnterpriseMember>& AMembers) {
  RemoveMember(AMembers);
  FMemberList.append(AMembers);
}

void TEnterpriseProjectContributorsModel::RemoveMember(const QList<TEnterpriseMember>& AMembers) {
  for (const TEnterpriseMember& gone : AMembers) {
    for (qsizetype i = 0; i < FMemberList.size(); ++i) {
      if (FMemberList[i].FID == gone.FID) {
        FMemberList.removeAt(i);
        // One entry per ID is assumed, so the search ends here; the index would also point past
        // the removed entry. An ID that is not listed is passed over.
        break;
      }
    }
  }
}

// Leaves exactly the entries with the new ID as owner and sets every other one to prMember,
// whatever role it had. PassOwnRole comes last, so the signed-in user's record receives the role
// after the change and not the one before.
void TEnterpriseProjectContributorsModel::ChangeOwner(const TEnterpriseMember& AMember) {
  FProjectInfo.FOwner = AMember.FID;
  const qint32 self = CurrentTeamUserID();
  // An own ID of 0 means there is none, so it must not match a member whose ID is 0 as well.
  FProjectInfo.FIsMine = self != 0 && AMember.FID == self;
  for (TEnterpriseMember& member : FMemberList) {
    const bool owner = member.FID == AMember.FID;
    member.FIsProjectOwner = owner;
    member.FProjectRole = owner ? TEnterpriseProjectRole::prOwner : TEnterpriseProjectRole::prMember;
  }
  PassOwnRole();
}

// Like the other Request methods, passes the model itself as the first argument, which ties the
// request to the model's lifetime.
void TEnterpriseProjectContributorsModel::RequestMembers(TMembersProc ASuccess, TFailProc AFail) {
  GetEnterpriseNetManager().GetProjectMembers(this, FProjectInfo.FServerID, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseProjectContributorsModel::RequestAddContributor(const QString& AEmail, TTextProc ASuccess,
                                                                TFailProc AFail) {
  GetEnterpriseNetManager().ProjectAddContributor(this, FProjectInfo.FServerID, AEmail, std::move(ASuccess),
                                                  std::move(AFail));
}

void TEnterpriseProjectContributorsModel::RequestAddMembers(const QList<TEnterpriseMember>& AMembers,
                                                            TTextProc ASuccess, TFailProc AFail) {
  GetEnterpriseNetManager().ProjectAddMember(this, FProjectInfo.FServerID, AMembers, std::move(ASuccess),
                                             std::move(AFail));
}

void TEnterpriseProjectContributorsModel::RequestRemoveMembers(const QList<TEnterpriseMember>& AMembers,
                                                               TTextProc ASuccess, TFailProc AFail) {
  GetEnterpriseNetManager().ProjectRemoveMember(this, FProjectInfo.FServerID, AMembers, std::move(ASuccess),
                                                std::move(AFail));
}

void TEnterpriseProjectContributorsModel::RequestChangeOwner(const TEnterpriseMember& AMember, TTextProc ASuccess,
                                                             TFailProc AFail) {
  GetEnterpriseNetManager().ProjectChangeOwner(this, FProjectInfo.FServerID, AMember, std::move(ASuccess),
                                               std::move(AFail));
}

TEnterpriseProjectContributorsPresenter::TEnterpriseProjectContributorsPresenter(
    IEnterpriseProjectContributorsView* AView)
    : FView(AView), FModel(new TEnterpriseProjectContributorsModel(this)) {}

TEnterpriseProjectContributorsPresenter::~TEnterpriseProjectContributorsPresenter() {
  // The model's requests go with it, before the view does.
  delete FModel;
}

void TEnterpriseProjectContributorsPresenter::GetMemberList() {
  FModel->RequestMembers(
      [this](const QList<TEnterpriseMember>& AMembers, int ATeamID) {
        FModel->RefreshMemberList(AMembers);
        // Has to precede the view's refresh: the view asks CheckPermission while it builds the
        // rows, and that reads the team ID.
        FModel->SetTeamID(ATeamID);
        FView->RefreshMemberList(AMembers);
        FView->AfterAddMember();
      },
      [this](const QString& AText) {
        FView->ToastHint(AText);
        FView->AfterAddMember();
      });
}

// Success brings only a text and no member record for the address, so the whole list is read
// again. A view that is waiting goes on waiting until that second answer.
void TEnterpriseProjectContributorsPresenter::AddContributor(const QString& AEmail) {
  FModel->RequestAddContributor(
      AEmail, [this](const QString&) { GetMemberList(); },
      [this](const QString& AText) {
        FView->AfterAddMember();
        FView->ToastHint(AText);
      });
}

void TEnterpriseProjectContributorsPresenter::AddMembers(const QList<TEnterpriseMember>& AMembers) {
  FModel->RequestAddMembers(
      AMembers,
      [this, AMembers](const QString& AText) {
        FView->ToastHint(AText);
        FModel->AddMember(AMembers);
        FView->AddMembers(AMembers);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

void TEnterpriseProjectContributorsPresenter::RemoveMembers(const QList<TEnterpriseMember>& AMembers) {
  FModel->RequestRemoveMembers(
      AMembers,
      [this, AMembers](const QString& AText) {
        FView->ToastHint(AText);
        FModel->RemoveMember(AMembers);
        FView->RemoveMembers(AMembers);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

void TEnterpriseProjectContributorsPresenter::ChangeOwner(const TEnterpriseMember& AMember) {
  const TEnterpriseMember member = AMember;
  FModel->RequestChangeOwner(
      member,
      [this, member](const QString& AText) {
        // Must come before AfterChangeOwner, which rebuilds the rows from the model's list and
        // reports the model's owner.
        FModel->ChangeOwner(member);
        FView->AfterChangeOwner();
        FView->ToastHint(AText);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

bool TEnterpriseProjectContributorsPresenter::CheckPermission(TOperationName AOperation) const {
  const TEnterpriseProjectInfo info = FModel->ProjectInfo();
  const qint32 self = CurrentTeamUserID();
  // An unset owner and an ID that is no number both read 0: never a match.
  const bool owner = (self != 0 && info.FOwner != 0 && self == info.FOwner) || info.FIsMine;
  if (owner) return true;
  // Anyone but the owner goes by the permission in the team, so the answer depends on FTeamID
  // being up to date.
  return GetAccessManager().HaveTeamProjectPermission(AOperation, info.FTeamID, false);
}

}  // namespace tavlo
