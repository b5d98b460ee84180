#pragma once

// "My collaboration projects": the copies on this computer that were never
// uploaded, then the team projects the service lists for the user. From a row
// the user opens (downloading when there is no copy), publishes, sets the share
// password, copies or opens the share link, invites reviewers or deletes a
// project. Opening reports the project's file and closes the dialog.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "team/team_records.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tavlo {

class TProjectListBoxItem;

class TFormTeamProjectList : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kSearchInterval = 100;
  static constexpr int kColumnWidths[10] = {175, 80, 140, 175, 70, 100, 80, 50, 140, 0};

  explicit TFormTeamProjectList(QWidget* AOwner = nullptr);
  ~TFormTeamProjectList() override;

  std::function<void(const QString& AFileName)> FOnOpenDownloadProject;

  // Lists the local copies, then asks the service (on show and Btn_Refresh).
  void Load();
  QList<TProjectListBoxItem*> Rows() const;
  TProjectListBoxItem* SelectedRow() const;
  const std::vector<std::unique_ptr<TProjectInfo>>& ProjectList() const { return FProjectList; }
  bool IsBusy() const { return FBusy; }

  QWidget* Lay_Search = nullptr;
  QLineEdit* Edt_Search = nullptr;
  QLabel* Lab_Search = nullptr;
  QTimer* Tmr_Search = nullptr;
  QWidget* Lay_Head = nullptr;
  QListWidget* Lst_Project = nullptr;
  QWidget* Lay_Modal = nullptr;
  QWidget* Rect_Msg = nullptr;
  QLabel* Lab_Msg = nullptr;
  QProgressBar* Pb_Download = nullptr;
  QPushButton* Btn_Refresh = nullptr;
  QPushButton* Btn_Close = nullptr;

  void done(int AResult) override;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  TProjectListBoxItem* AddRow(std::unique_ptr<TProjectInfo> AInfo);
  void ClearRows();
  void SelectionChanged();
  void DoProjectAction(TProjectInfo* AProject, TSyncProjectAction AAction);
  void Filter();
  void Open(TProjectInfo* AProject);
  void FinishOpen(const QString& AFileName);
  void ShowContributors(TProjectInfo* AProject);
  void Delete(TProjectInfo* AProject);
  void DeleteLocalPart(const QString& AID, const QString& ALocalPath);
  void Publish(TProjectInfo* AProject);
  void SetBusy(bool AValue);
  void SetOverlay(bool AVisible);
  TProjectListBoxItem* RowOf(const TProjectInfo* AProject) const;

  std::vector<std::unique_ptr<TProjectInfo>> FProjectList;
  bool FBusy = false;
  bool FShownOnce = false;
};

// Whether a project is the one the team manager says is open.
bool IsOpenTeamProject(const TProjectInfo& AProject);

}  // namespace tavlo
