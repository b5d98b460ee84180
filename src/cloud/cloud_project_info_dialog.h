#pragma once

// The revisions dialog: the cloud revisions of one project, newest first, from
// which the user downloads a revision as a project file or copies its preview
// address; and the process-wide manager that shows it one at a time.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "cloud/cloud_data.h"
#include "cloud/cloud_requests.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tavlo {

// One revision row.
class TFrame_CloudProjectInfoRender : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_CloudProjectInfoRender(const TCloudRevisionInfo& AInfo, QWidget* AParent = nullptr);
  void SetIsSelected(bool AValue);
  const TCloudRevisionInfo& ProjectInfo() const { return FProjectInfo; }

  std::function<void(const TCloudRevisionInfo&)> FOnDownLoad;
  std::function<void(const TCloudRevisionInfo&)> FOnPreview;

  QLabel* Lab_Version = nullptr;
  QLabel* Lab_Synctime = nullptr;
  QLabel* Lab_Comments = nullptr;
  QPushButton* Btn_Download = nullptr;
  QPushButton* Btn_Preview = nullptr;

 private:
  TCloudRevisionInfo FProjectInfo;
  bool FIsSelected = false;
};

class TFrm_CloudProjectInfoDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  TFrm_CloudProjectInfoDlg(QWidget* AOwner, TCloudProjectNet& ANet);
  ~TFrm_CloudProjectInfoDlg() override;

  void SetProjectName(const QString& AValue);
  void SetProjectCloudID(const QString& AValue) { FProjectCloudID = AValue; }
  void SetProjectID(const QString& AValue) { FProjectID = AValue; }
  void SetIsDemo(bool AValue) { FIsDemo = AValue; }
  // The file the user saved a revision as.
  const QString& ProjectFileName() const { return FProjectFileName; }
  bool IsBusy() const;
  // The rows, top first.
  QList<TFrame_CloudProjectInfoRender*> Rows() const;
  void OnDownloadProgress(int APercent);

  QLabel* Lab_ProjectName = nullptr;
  QLabel* Lab_Version = nullptr;
  QLabel* Lab_SyncTime = nullptr;
  QLabel* Lab_Comments = nullptr;
  QListWidget* Lst_ProjectInfo = nullptr;
  QLabel* Lab_NoVersion = nullptr;
  QWidget* Rect_Shade = nullptr;
  QLabel* Ani_Process = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QWidget* Lay_Process = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* Lbl_Progress = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetBusy(bool AValue);
  void DoInitList(const TCloudRevisionList& AList);
  void DoShowDemo();
  void AddRow(const TCloudRevisionInfo& AInfo, bool AWithPreview);
  void SelectRow(int ARow);
  void DownloadProject(const TCloudRevisionInfo& AInfo);
  void DownloadDemo();
  void PreviewProject(const TCloudRevisionInfo& AInfo);

  TCloudProjectNet& FNet;
  QString FProjectID;
  QString FProjectName;
  QString FProjectFileName;
  bool FIsDemo = false;
  QString FProjectCloudID;
  bool FShownOnce = false;
};

using TFeskCloudProjectOpenDownloadProjectEvent = std::function<void(const QString& AFileName)>;

class TFeskCloudProjectManager {
 public:
  TFeskCloudProjectManager();
  ~TFeskCloudProjectManager();

  // Shows the revisions of the cloud project (one dialog at a time); a
  // downloaded file the user opens goes to AOpenProc, or without one to the
  // open-downloaded-project event.
  void ShowCloudProjectInfo(bool AIsDemo, const QString& AProjectID, std::function<void(const QString&)> AOpenProc,
                            const QString& AProjectName);
  bool IsShowProjectManagerDlg() const { return FIsShowProjectManagerDlg; }
  void SetOpenDownloadProjectEvent(TFeskCloudProjectOpenDownloadProjectEvent AEvent) {
    FOpenDownloadProject = std::move(AEvent);
  }
  TCloudProjectNet& NetManager() { return *FNetManager; }

 private:
  bool FIsShowProjectManagerDlg = false;
  std::unique_ptr<TCloudProjectNet> FNetManager;
  TFeskCloudProjectOpenDownloadProjectEvent FOpenDownloadProject;
  bool FIsOpenAfterDownload = false;
};

TFeskCloudProjectManager& GetCloudProjectManager();
// Frees the manager (at shutdown, and between tests).
void FreeCloudProjectManager();

}  // namespace tavlo
