#pragma once

// "My cloud projects": the user's personal cloud projects with their publish
// state, share address, view code and password, from which the user publishes
// or unpublishes, opens or copies the address, sets the password, invites
// reviewers, looks at revisions, downloads or deletes a project.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "cloud/cloud_data.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tavlo {

class TPublishManager;

// Whether publishing a project of these versions asks the upgrade question:
// neither is above "2.0" / "4.1" as dotted numbers; an unreadable one is not above.
bool IsOldCloudProject(const QString& AVersion, const QString& APageVersion);
// A project title made a file name: no path separators, reserved characters or
// leading dots; "project" when nothing is left.
QString SafeProjectFileName(const QString& ATitle);

// One row. Its parts are named as the row style names them ("name", "url",
// "btn", "copy", ...); SetStyleData sets "part.property" values on them.
class TCloudProjectListBoxItem : public QWidget {
  Q_OBJECT
 public:
  explicit TCloudProjectListBoxItem(const TCloudProjectInfo& AInfo, const QList<int>& AColWidths,
                                    QWidget* AParent = nullptr);

  TCloudProjectInfo CloudProjectInfo;

  // "part.text", "part.visible", "part.enabled", "part.hittest", "part.width".
  void SetStyleData(const QString& AName, const QVariant& AValue);
  QVariant StyleData(const QString& AName) const;
  // The part of that style name, or null.
  QWidget* Part(const QString& AName) const { return FParts.value(AName); }
  // Sets every style datum from the record and the selection.
  void Refresh(bool ASelected);
  // Every "part.property" a row of that record shows.
  static QHash<QString, QVariant> Look(const TCloudProjectInfo& AInfo, bool ASelected);

  // Tag of the clicked part: 0 publish, 1 open, 2 review, 3 password, 4 copy,
  // 5 download, 6 revisions, 7 remove.
  std::function<void(TCloudProjectListBoxItem*, int ATag)> OnActionClick;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QHash<QString, QWidget*> FParts;
  bool FUrlHitTest = false;
};

class TCloudProjectsManager : public QObject {
  Q_OBJECT
 public:
  using TFail = std::function<void(const QString& AText)>;

  explicit TCloudProjectsManager(QWidget* AOwner);

  void GetCloudProjectList(QObject* AOwner, std::function<void(const QList<TCloudProjectInfo>&)> ASuccess, TFail AFail);
  void ChangeProjectPublishState(QObject* AOwner, const TCloudProjectInfo& AInfo, TFail AFail,
                                 std::function<void(const nlohmann::ordered_json&)> ASuccess, bool APublished);
  void RemoveProject(QObject* AOwner, const QString& ACloudID, TFail AFail, std::function<void()> ASuccess);
  // Asks for the download address, downloads into memory and writes the file
  // at once and whole: a broken download leaves no file.
  void DownloadCloudProject(QObject* AOwner, const QString& ACloudID, std::function<void(int)> AProgress, TFail AFail,
                            std::function<void()> ASuccess, const QString& AFileName);
  void ShowSetSharePasswordForm(QWidget* AOwner, const TCloudProjectInfo& AInfo,
                                std::function<void(const QString&)> ASuccess);
  void ShowReversionForm(QWidget* AOwner, const TCloudProjectInfo& AInfo, std::function<void(const QString&)> ADone);
  void ShowReviewForm(QWidget* AOwner, const TCloudProjectInfo& AInfo);

 private:
  TPublishManager* FPublishManager = nullptr;  // a child
};

class TFrm_CloudProjects : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kSearchDelay = 150;

  explicit TFrm_CloudProjects(QWidget* AOwner = nullptr);
  ~TFrm_CloudProjects() override;

  const QString& CurrentDownloadFile() const { return FCurrentDownloadFile; }
  const QList<TCloudProjectInfo>& CloudProjectList() const { return FCloudProjectList; }
  // The rows listed (at most kMaxListedProjects): each is drawn by the list's
  // delegate; only the selected row is a widget of its own, with its buttons.
  static constexpr int kMaxListedProjects = 10000;
  int RowCount() const { return static_cast<int>(FRows.size()); }
  const TCloudProjectInfo& RowInfo(int ARow) const { return FRows.at(ARow); }
  // test seam: a row's "part.property" as it is shown (see TCloudProjectListBoxItem).
  QVariant RowStyleData(int ARow, const QString& AName) const;
  TCloudProjectListBoxItem* SelectedRow() const;
  // Runs the search now (what the timer does after kSearchDelay).
  void OnSearchTimer();
  void DoGetCloudProjectList();

  QLineEdit* Edt_Search = nullptr;
  QLabel* Lab_Search = nullptr;
  QTimer* Tmr_Search = nullptr;
  QWidget* Rect_Header = nullptr;
  QListWidget* Lst_Project = nullptr;
  QWidget* Rect_Msg = nullptr;
  QLabel* Lbl_Msg = nullptr;
  QLabel* Lab_NoProject = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QWidget* Lay_Progress = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* Lbl_Progress = nullptr;

  void done(int AResult) override;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void FillRows(const QList<TCloudProjectInfo>& AList);
  void RefreshSelection();
  void OnActionClick(const TCloudProjectInfo& AInfo, int ATag);
  void DoPublishChange(const TCloudProjectInfo& AInfo);
  void DoSetPassword(const TCloudProjectInfo& AInfo);
  void DoRemove(const TCloudProjectInfo& AInfo);
  // Takes a copy: the save dialog runs an event loop in which replies change the rows.
  void DoDownload(TCloudProjectInfo AInfo, bool AForceOpen);
  void SetDownloading(bool AValue);
  // The row of that cloud identifier, or -1.
  int RowOf(const QString& ACloudID) const;
  // Changes the record of that cloud identifier wherever the dialog keeps it.
  void UpdateProject(const QString& ACloudID, const std::function<void(TCloudProjectInfo&)>& AChange);

  QList<int> FColWidths;
  QList<TCloudProjectInfo> FRows;
  QListWidgetItem* FLiveItem = nullptr;  // the row shown by FLiveRow
  TCloudProjectListBoxItem* FLiveRow = nullptr;
  TCloudProjectsManager* FCloudProjectsManager = nullptr;
  QString FCurrentDownloadFile;
  QList<TCloudProjectInfo> FCloudProjectList;
  bool FShownOnce = false;
  bool FDownloading = false;
};

// Shows the dialog on the main form; a file it hands back goes to AProc.
void ShowPersonalCloudProjectList(std::function<void(const QString& AFileName)> AProc);

}  // namespace tavlo
