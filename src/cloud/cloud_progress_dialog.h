#pragma once

// The sync dialog: compares cloud and local data, offers upload and download,
// takes the upload comment and shows the transfer's progress. The manager
// that shows it answers Complete or Failed and closes it through its modal
// result.

#include <QPointer>

#include "cloud/cloud_data.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavlo {

TAVLO_ENUM(TSyncAction, saUpload, saDownload)

class TForm_CloudProgress : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TForm_CloudProgress(QWidget* AOwner = nullptr);
  ~TForm_CloudProgress() override;

  void SetCheckedState(TCloudCheckedState AState);
  void SetCloudProjectInfo(const TCloudProjectInfo& AInfo);
  void SetLocalProjectInfo(const TLocalProjectInfo& AInfo);
  void SetAutoStart(bool AValue);
  void OnProgress(int APercent);
  void Complete();
  // ADownloadAgain false leaves the download button off.
  void Failed(bool ADownloadAgain = true);

  TCloudPullProc OnPull;
  TCloudPushProc OnPush;

  TCloudCheckedState CheckedState() const { return FCheckedState; }
  bool IsAutoStart() const { return FIsAutoStart; }
  TSyncAction SyncAction() const { return FSyncAction; }

  // The dialog's named controls, which the tests find by these names.
  QWidget* Lay_Info = nullptr;
  QWidget* Lay_StateIcon = nullptr;
  QLabel* Img_Download = nullptr;
  QLabel* Img_Upload = nullptr;
  QWidget* Lay_SyncInfo = nullptr;
  QLabel* Lay_Conflict = nullptr;
  QLabel* Txt_SyncMsg = nullptr;
  QWidget* Lay_Detail = nullptr;
  QWidget* Lay_CheckDetail = nullptr;
  QPushButton* Lab_CheckDetail = nullptr;
  QWidget* Lay_CompareInfo = nullptr;
  QLabel* Txt_CloudInfo = nullptr;
  QLabel* Txt_LocalInfo = nullptr;
  QWidget* Line_Separator = nullptr;
  QWidget* Lay_Comment = nullptr;
  QPlainTextEdit* Mmo_Comment = nullptr;
  QWidget* Lay_Progress = nullptr;
  QProgressBar* Pb_Percent = nullptr;
  QWidget* Lay_Buttons = nullptr;
  QWidget* Lay_Btns = nullptr;
  QPushButton* Btn_Upload = nullptr;
  QPushButton* Btn_Download = nullptr;
  QPushButton* Btn_Finish = nullptr;
  QPushButton* Btn_Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateLayout();
  void UpdateButtonRow();
  void UpdateHeight();
  void UpdateSyncMessage();
  void DoSetCompareText();
  void UploadClick();
  void DownloadClick();
  void StartPush();
  void ViewDetailClick();

  TCloudProjectInfo FCloudProjectInfo;
  TCloudCheckedState FCheckedState = TCloudCheckedState::csNone;
  bool FIsAutoStart = false;
  TLocalProjectInfo FLocalProjectInfo;
  TSyncAction FSyncAction = TSyncAction::saUpload;
  bool FShownOnce = false;
};

}  // namespace tavlo
