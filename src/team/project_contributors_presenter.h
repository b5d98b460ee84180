/*
 * Splits the contributor feature into a view interface, a model and a presenter that joins them.
 * The view calls the presenter, the presenter starts a request on the model, and the callback ends
 * in one or more methods of the view interface. Ownership runs one way: the presenter owns its
 * model but only points to the view.
 */
#pragma once

// The contributors of one team project: the model keeps the list and the
// project record and owns the service requests; the presenter runs them and
// tells the view what changed, always after the service confirmed it.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "account/enterprise_types.h"
#include "toolkit/mvp_interface_presenter.h"

namespace tavlo {

// Each finished request ends in AfterAddMember or ToastHint, some in both, so a view that shows a
// busy state can lower it in these two.
class IEnterpriseProjectContributorsView : public mvp_new::IMvpView {
 public:
  virtual void RefreshMemberList(const QList<TEnterpriseMember>& AMembers) = 0;
  // May name members already shown; the view has to replace those rows to stay in step with the
  // model.
  virtual void AddMembers(const QList<TEnterpriseMember>& AMembers) = 0;
  virtual void RemoveMembers(const QList<TEnterpriseMember>& AMembers) = 0;
  virtual void ShowAddMember(const QList<TEnterpriseMember>& AMembers) = 0;
  // Called with the model already changed, so the new owner and the roles can be read from the
  // presenter.
  virtual void AfterChangeOwner() = 0;
  virtual void AfterAddMember() = 0;
  // Carries the texts of successes as well as of failures.
  virtual void ToastHint(const QString& AText) = 0;
};

class TEnterpriseProjectContributorsModel : public QObject {
  Q_OBJECT
 public:
  using TFailProc = std::function<void(const QString& AMessage)>;
  using TTextProc = std::function<void(const QString& AText)>;
  using TMembersProc = std::function<void(const QList<TEnterpriseMember>& AMembers, int ATeamID)>;

  explicit TEnterpriseProjectContributorsModel(QObject* AParent = nullptr);

  void SetProjectInfo(const TEnterpriseProjectInfo& AInfo) { FProjectInfo = AInfo; }
  TEnterpriseProjectInfo ProjectInfo() const { return FProjectInfo; }
  void SetTeamID(int ATeamID) { FProjectInfo.FTeamID = ATeamID; }
  // Sets the ID alone; the member roles and FIsMine are left as they are, unlike in ChangeOwner.
  void SetOwner(qint32 AOwner) { FProjectInfo.FOwner = AOwner; }
  // Returns a copy: changing it does not change the model.
  QList<TEnterpriseMember> GetContributors() const { return FMemberList; }

  void RefreshMemberList(const QList<TEnterpriseMember>& AMembers);
  // Replaces members already listed, moving them to the end.
  void AddMember(const QList<TEnterpriseMember>& AMembers);
  void RemoveMember(const QList<TEnterpriseMember>& AMembers);
  void ChangeOwner(const TEnterpriseMember& AMember);

  // The requests change nothing in the model themselves; the success callback has to apply the
  // confirmed change with the methods above.
  void RequestMembers(TMembersProc ASuccess, TFailProc AFail);
  void RequestAddContributor(const QString& AEmail, TTextProc ASuccess, TFailProc AFail);
  void RequestAddMembers(const QList<TEnterpriseMember>& AMembers, TTextProc ASuccess, TFailProc AFail);
  void RequestRemoveMembers(const QList<TEnterpriseMember>& AMembers, TTextProc ASuccess, TFailProc AFail);
  void RequestChangeOwner(const TEnterpriseMember& AMember, TTextProc ASuccess, TFailProc AFail);

 private:
  // Const because it writes to the signed-in user's record and not to the model.
  void PassOwnRole() const;

  QList<TEnterpriseMember> FMemberList;
  TEnterpriseProjectInfo FProjectInfo;
};

class TEnterpriseProjectContributorsPresenter : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  explicit TEnterpriseProjectContributorsPresenter(IEnterpriseProjectContributorsView* AView);
  ~TEnterpriseProjectContributorsPresenter() override;

  void SetProjectInfo(const TEnterpriseProjectInfo& AInfo) { FModel->SetProjectInfo(AInfo); }
  TEnterpriseProjectInfo GetProjectInfo() const { return FModel->ProjectInfo(); }
  void SetProjectOwner(qint32 AOwner) { FModel->SetOwner(AOwner); }
  QList<TEnterpriseMember> GetContributors() const { return FModel->GetContributors(); }
  TEnterpriseProjectContributorsModel& Model() { return *FModel; }

  void GetMemberList();
  void AddContributor(const QString& AEmail);
  void AddMembers(const QList<TEnterpriseMember>& AMembers);
  void RemoveMembers(const QList<TEnterpriseMember>& AMembers);
  void ChangeOwner(const TEnterpriseMember& AMember);
  // Whether the user may do the operation on this project: its owner always may.
  bool CheckPermission(TOperationName AOperation) const;

 private:
  // Not owned. The callbacks use it without a check, so the view must outlive the presenter.
  IEnterpriseProjectContributorsView* FView;
  TEnterpriseProjectContributorsModel* FModel;  // child
};

}  // namespace tavlo
