/*
 * Carries team group requests from the presenter to the enterprise net manager and brings the
 * answers back. The model's Request methods pass the callbacks on and leave the local list alone.
 * On success the presenter changes the model first and the view second, so a view that reads
 * Groups() while it is updating finds the new state. On failure just the message reaches the view
 * and the list stays as it was.
 */
#include "team/group_presenter.h"

#include "team/enterprise_net_manager.h"

namespace tavlo {

TEnterpriseGroupModel::TEnterpriseGroupModel(QObject* AParent) : QObject(AParent) {}

void TEnterpriseGroupModel::AddGroup(const TEnterpriseGroupInfo& AGroup) {
  // Dropping an entry with the same ID first keeps IDs unique: with IDs 3 and 5 held, adding 3
  // again gives 5, 3, the new data at the end.
  RemoveGroup(AGroup);
  FGroups.append(AGroup);
}

void TEnterpriseGroupModel::RemoveGroup(const TEnterpriseGroupInfo& AGroup) {
  FGroups.removeIf([&](const TEnterpriseGroupInfo& AOther) { return AOther.FGroupID == AGroup.FGroupID; });
}

void TEnterpriseGroupModel::RequestGroups(TGroupsProc ASuccess, TFailProc AFail) {
  GetEnterpriseNetManager().GroupGetList(this, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseGroupModel::RequestAddGroup(const TEnterpriseGroupInfo& AGroup, TGroupProc ASuccess,
                                            TFailProc AFail) {
  GetEnterpriseNetManager().GroupAdd(this, AGroup, std::move(ASuccess), std::move(AFail));
}

void TEnterpriseGroupModel::RequestRemoveGroup(const TEnterpriseGroupInfo& AGroup, TTextProc ASuccess,
                                               TFailProc AFail) {
  GetEnterpriseNetManager().GroupRemove(this, AGroup, std::move(ASuccess), std::move(AFail));
}

TEnterpriseGroupPresenter::TEnterpriseGroupPresenter(IEnterpriseGroupView* AView)
    : FView(AView), FModel(new TEnterpriseGroupModel(this)) {}

TEnterpriseGroupPresenter::~TEnterpriseGroupPresenter() { delete FModel; }

void TEnterpriseGroupPresenter::GetGroups() {
  FModel->RequestGroups(
      [this](const QList<TEnterpriseGroupInfo>& AGroups) {
        FModel->SetGroups(AGroups);
        FView->InitGroups(AGroups);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

void TEnterpriseGroupPresenter::AddGroup(const TEnterpriseGroupInfo& AGroup) {
  FModel->RequestAddGroup(
      AGroup,
      [this](const TEnterpriseGroupInfo& ANew) {
        FModel->AddGroup(ANew);
        FView->AddGroup(ANew);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

void TEnterpriseGroupPresenter::RemoveGroup(const TEnterpriseGroupInfo& AGroup) {
  // The success callback captures this copy by value, so the caller's object need not live until
  // the answer comes.
  const TEnterpriseGroupInfo group = AGroup;
  FModel->RequestRemoveGroup(
      group,
      [this, group](const QString& AText) {
        FView->ToastHint(AText);
        FModel->RemoveGroup(group);
        FView->RemoveGroup(group);
      },
      [this](const QString& AText) { FView->ToastHint(AText); });
}

}  // namespace tavlo
