/*
 * Links a group view, a presenter and a model through callbacks. The presenter asks the model,
 * whose Request methods take one callback for success and one for failure. These methods do not
 * touch the stored list, so whoever requests must store the answer itself, as the presenter does
 * in its success callbacks.
 */
#pragma once

// The team's groups: the model keeps them and owns the requests; the
// presenter adds and removes groups and tells the view after the service agreed.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "account/enterprise_types.h"
#include "toolkit/mvp_interface_presenter.h"

namespace tavlo {

class IEnterpriseGroupView : public mvp_new::IMvpView {
 public:
  virtual void InitGroups(const QList<TEnterpriseGroupInfo>& AGroups) = 0;
  virtual void AddGroup(const TEnterpriseGroupInfo& AGroup) = 0;
  virtual void RemoveGroup(const TEnterpriseGroupInfo& AGroup) = 0;
  virtual void ToastHint(const QString& AText) = 0;
};

class TEnterpriseGroupModel : public QObject {
  Q_OBJECT
 public:
  using TFailProc = std::function<void(const QString& AMessage)>;
  using TTextProc = std::function<void(const QString& AText)>;
  using TGroupProc = std::function<void(const TEnterpriseGroupInfo& AGroup)>;
  using TGroupsProc = std::function<void(const QList<TEnterpriseGroupInfo>& AGroups)>;

  explicit TEnterpriseGroupModel(QObject* AParent = nullptr);

  QList<TEnterpriseGroupInfo> GetGroups() const { return FGroups; }
  // Replaces the whole list as given; unlike AddGroup it does not look for repeated IDs.
  void SetGroups(const QList<TEnterpriseGroupInfo>& AGroups) { FGroups = AGroups; }
  void AddGroup(const TEnterpriseGroupInfo& AGroup);
  void RemoveGroup(const TEnterpriseGroupInfo& AGroup);

  void RequestGroups(TGroupsProc ASuccess, TFailProc AFail);
  void RequestAddGroup(const TEnterpriseGroupInfo& AGroup, TGroupProc ASuccess, TFailProc AFail);
  void RequestRemoveGroup(const TEnterpriseGroupInfo& AGroup, TTextProc ASuccess, TFailProc AFail);

 private:
  QList<TEnterpriseGroupInfo> FGroups;
};

class TEnterpriseGroupPresenter : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  explicit TEnterpriseGroupPresenter(IEnterpriseGroupView* AView);
  ~TEnterpriseGroupPresenter() override;

  void GetGroups();
  // Sends no request: this is the list as the last successful answers left it, empty before the
  // first.
  QList<TEnterpriseGroupInfo> Groups() const { return FModel->GetGroups(); }
  void AddGroup(const TEnterpriseGroupInfo& AGroup);
  void RemoveGroup(const TEnterpriseGroupInfo& AGroup);

 private:
  // Not owned: the destructor deletes just the model. The callbacks use this pointer unchecked, so
  // the view must outlive them.
  IEnterpriseGroupView* FView;
  TEnterpriseGroupModel* FModel;  // child
};

}  // namespace tavlo
