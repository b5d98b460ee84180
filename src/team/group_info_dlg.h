#pragma once

// The group management dialog: the team's groups, adding one by name and
// removing the selected one. Its opener hears of every change.

#include <functional>

#include "team/group_presenter.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TFrm_EnterpriseGroupInfoDlg : public TFrm_Dialog, public IEnterpriseGroupView {
  Q_OBJECT
 public:
  static constexpr int kMaxNameLength = 20;

  // Starts reading the groups.
  explicit TFrm_EnterpriseGroupInfoDlg(QWidget* AOwner = nullptr);
  ~TFrm_EnterpriseGroupInfoDlg() override;

  // Called after every group added or removed.
  std::function<void()> FOnGroupRemove;
  bool IsBusy() const;
  TEnterpriseGroupPresenter& Presenter() { return *FPresenter; }

  // IEnterpriseGroupView
  void InitGroups(const QList<TEnterpriseGroupInfo>& AGroups) override;
  void AddGroup(const TEnterpriseGroupInfo& AGroup) override;
  void RemoveGroup(const TEnterpriseGroupInfo& AGroup) override;
  void ToastHint(const QString& AText) override;

  QWidget* Lay_Background = nullptr;
  QLabel* Lab_Add = nullptr;
  QLineEdit* Edt_Add = nullptr;
  QPushButton* Btn_Add = nullptr;
  QListWidget* Lst_Members = nullptr;
  QPushButton* Btn_Remove = nullptr;
  QPushButton* Btn_Close = nullptr;
  QProgressBar* AniIndicator_Progress = nullptr;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void SetBusy(bool ABusy);
  void AddClick();
  void RemoveClick();

  TEnterpriseGroupPresenter* FPresenter = nullptr;
};

}  // namespace tavlo
