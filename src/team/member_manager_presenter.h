/*
 * Defines the contract between the dialog and its logic. The view calls the presenter's request
 * methods and learns the outcome through the interface, while the getters answer from the model at
 * once without a request. The view must stay alive as long as answers can arrive.
 */
#pragma once

// The presenter of the team administration dialog: it runs the member
// model's requests and tells the view what changed once the service agreed.
// A refused role or group change puts the row's editors back.

#include <QList>
#include <QString>

#include "account/enterprise_types.h"
#include "toolkit/mvp_interface_presenter.h"

namespace tavlo {

class TEnterpriseMemberManagerModel;

class IEnterpriseMemberManagerView : public mvp_new::IMvpView {
 public:
  virtual void ShowGroupInfo() = 0;
  virtual void ShowCompanyInfo() = 0;
  virtual void InitMemberList(const QList<TEnterpriseMember>& AMembers) = 0;
  virtual void InitGroupsList(const QList<TEnterpriseGroupInfo>& AGroups) = 0;
  virtual void AddMember(const TEnterpriseMember& AMember) = 0;
  virtual void RemoveMember(const TEnterpriseMember& AMember) = 0;
  virtual void SetMemberInfo(const TEnterpriseMember& AMember) = 0;
  virtual void SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo) = 0;
  virtual void ToastHint(const QString& AText) = 0;
  virtual void HideWaiting() = 0;
  // Each request calls this once before it is sent and HideWaiting once when it is answered, so
  // the calls pair up even when requests overlap.
  virtual void ShowWaiting() = 0;
  // Gets the record as it was before the refused change, so the row can be reset from it.
  virtual void RefreshMemberRow(const TEnterpriseMember& AMember) = 0;
  virtual void SetViewEnable(bool AValue) = 0;
};

class TEnterpriseMemberManagerPresenter : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  explicit TEnterpriseMemberManagerPresenter(IEnterpriseMemberManagerView* AView);
  ~TEnterpriseMemberManagerPresenter() override;

  void GetEnterpriseMemberList();
  void GroupGetList();
  void MemberRemove(const TEnterpriseMember& AMember);
  void SetMemberRole(const TEnterpriseMember& AMember, TEnterpriseRole ANewRole);
  void GroupSetMember(const TEnterpriseMember& AMember, const TEnterpriseGroupInfo& AGroup);
  void CompanyEditInfo(const TEnterpriseCompanyInfo& AInfo);

  TEnterpriseCompanyInfo GetCompanyInfo() const;
  // Changes only the local record: no request is sent and the view is not told. CompanyEditInfo is
  // the one that asks the service.
  void SetCompanyInfo(const TEnterpriseCompanyInfo& AInfo);
  QList<TEnterpriseGroupInfo> GetGroups() const;
  int GetMemberLimit() const;
  QList<TEnterpriseMember> GetMemberList() const;
  TEnterpriseMemberManagerModel& Model() { return *FModel; }

 private:
  // Not owned, and called without a null check.
  IEnterpriseMemberManagerView* FView;
  TEnterpriseMemberManagerModel* FModel;  // child
};

}  // namespace tavlo
