/*
 * Runs each dialog action as one round trip: show the waiting state, send the request through the
 * model, then update model and view on success or leave the model alone on failure. Both callbacks
 * of a request end the waiting state. Nothing is changed ahead of the answer, so a refusal needs
 * no undo in the model, only in the row's editors. The callbacks use FView, so the view must
 * outlive the presenter's model.
 */
#include "team/member_manager_presenter.h"

#include "team/member_manager_model.h"

namespace tavlo {

TEnterpriseMemberManagerPresenter::TEnterpriseMemberManagerPresenter(IEnterpriseMemberManagerView* AView)
    : FView(AView), FModel(new TEnterpriseMemberManagerModel(this)) {}

// Deleting a child object also takes it off its parent, so the base destructor does not delete it
// again.
TEnterpriseMemberManagerPresenter::~TEnterpriseMemberManagerPresenter() {
  // The model's requests go with it, before the view does.
  delete FModel;
}

void TEnterpriseMemberManagerPresenter::GetEnterpriseMemberList() {
  FView->ShowWaiting();
  FModel->RequestMemberList(
      [this](const QList<TEnterpriseMember>& AMembers) {
        // The model is filled first, so a view that asks the presenter for the members while
        // building its rows gets the new list.
        FModel->RefreshMemberList(AMembers);
        FView->InitMemberList(AMembers);
        FView->HideWaiting();
      },
      [this](const QString& AText) {
        FView->ToastHint(AText);
        FView->SetViewEnable(false);
        // The list area stays usable for closing.
        FView->HideWaiting();
      });
}

void TEnterpriseMemberManagerPresenter::GroupGetList() {
  FView->ShowWaiting();
  // A failure is silent here and leaves the earlier groups in place; only a failed member list
  // disables the view.
  FModel->RequestGroups(
      [this](const QList<TEnterpriseGroupInfo>& AGroups) {
        FModel->SetGroups(AGroups);
        FView->InitGroupsList(AGroups);
        FView->HideWaiting();
      },
      [this](const QString&) { FView->HideWaiting(); });
}

void TEnterpriseMemberManagerPresenter::MemberRemove(const TEnterpriseMember& AMember) {
  FView->ShowWaiting();
  // The callbacks may run after the caller's record is gone or changed, so they capture their own
  // copy. The model removes only an entry equal to it in every field.
  const TEnterpriseMember member = AMember;
  FModel->RequestMemberRemove(
      member,
      [this, member](const QString& AText) {
        FView->ToastHint(AText);
        FModel->RemoveMemberFromList(member);
        FView->RemoveMember(member);
        FView->HideWaiting();
      },
      [this](const QString& AText) {
        FView->ToastHint(AText);
        FView->HideWaiting();
      });
}

void TEnterpriseMemberManagerPresenter::SetMemberRole(const TEnterpriseMember& AMember, TEnterpriseRole ANewRole) {
  FView->ShowWaiting();
  const TEnterpriseRole oldRole = AMember.FRole;
  TEnterpriseMember changed = AMember;
  changed.FRole = ANewRole;
  FModel->RequestSetRole(
      changed,
      [this, changed](const QString&) {
        FView->HideWaiting();
        FModel->SetMemberInfo(changed);
        FView->SetMemberInfo(changed);
      },
      [this, changed, oldRole](const QString& AText) {
        // The captured record holds the refused role, so the old one is put back before the row is
        // refreshed. The model was not touched and needs no reset.
        TEnterpriseMember old = changed;
        old.FRole = oldRole;
        FView->RefreshMemberRow(old);
        FView->HideWaiting();
        FView->ToastHint(AText);
      });
}

void TEnterpriseMemberManagerPresenter::GroupSetMember(const TEnterpriseMember& AMember,
                                                       const TEnterpriseGroupInfo& AGroup) {
  FView->ShowWaiting();
  const TEnterpriseMember member = AMember;
  FModel->RequestGroupSetMember(
      member, AGroup,
      [this, member, AGroup](const QString&) {
        // The member was sent with its old group; the new one enters the record only once the
        // service has agreed.
        TEnterpriseMember changed = member;
        changed.FGroupInfo = AGroup;
        FModel->SetMemberInfo(changed);
        FView->SetMemberInfo(changed);
        FView->HideWaiting();
      },
      [this, member](const QString& AText) {
        FView->RefreshMemberRow(member);
        FView->ToastHint(AText);
        FView->HideWaiting();
      });
}

void TEnterpriseMemberManagerPresenter::CompanyEditInfo(const TEnterpriseCompanyInfo& AInfo) {
  FView->ShowWaiting();
  FModel->RequestCompanyEditInfo(
      AInfo,
      [this, AInfo](const QString& AText) {
        FModel->SetCompanyInfo(AInfo);
        FView->ToastHint(AText);
        FView->SetCompanyInfo(AInfo);
        FView->HideWaiting();
      },
      [this](const QString& AText) {
        FView->ToastHint(AText);
        FView->HideWaiting();
      });
}

TEnterpriseCompanyInfo TEnterpriseMemberManagerPresenter::GetCompanyInfo() const { return FModel->GetCompanyInfo(); }

void TEnterpriseMemberManagerPresenter::SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo) {
  FModel->SetCompanyInfo(AInfo);
}

QList<TEnterpriseGroupInfo> TEnterpriseMemberManagerPresenter::GetGroups() const { return FModel->GetGroups(); }

int TEnterpriseMemberManagerPresenter::GetMemberLimit() const { return FModel->GetMemberLimit(); }

QList<TEnterpriseMember> TEnterpriseMemberManagerPresenter::GetMemberList() const { return FModel->GetMemberArray(); }

}  // namespace tavlo
