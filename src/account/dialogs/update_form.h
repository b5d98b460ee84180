#pragma once

// The major update dialog: the release notes with the choices to skip the
// version, download it from the web page or download it here with progress.

#include <QPointer>

#include "toolkit/dialog_form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class TFileDownloader;
class TLsCheckBox;
class TLsProgressBar;
class TUpdateEntity;
class TUpdateManager;

class TUpdateForm : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TUpdateForm(QWidget* AParent = nullptr);
  ~TUpdateForm() override;

  // Neither is owned.
  void SetUpdateManager(TUpdateManager* AManager) { FUpdateManager = AManager; }
  void SetUpdateEntity(TUpdateEntity* AEntity) { FUpdateEntity = AEntity; }
  // The verified installer after a modal result OK.
  const QString& SavePath() const { return FSavePath; }
  bool IsDownloading() const;

  // A running download asks first; closing is refused unless the user cancels it.
  void done(int result) override;

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void chk_AutoUpdateChange();
  void Btn_GotoHomePageClick();
  void Btn_SkipThisVersionClick();
  void btn_UpdateNowClick();
  void btn_CancelClick();
  void DownloadProgress(int APercent);
  void DownloadComplete();
  void DownloadFailed();
  // Asks whether to cancel the running download; true when it was cancelled.
  bool AskCancelDownload();
  void CloseWith(int AResult);

  TUpdateManager* FUpdateManager = nullptr;
  TUpdateEntity* FUpdateEntity = nullptr;
  QPointer<TFileDownloader> FDownloader;
  QString FSavePath;
  bool FDownloadSuccess = false;
  bool FShown = false;

  QWidget* Lay_UpdateInfo = nullptr;
  QWidget* Lay_Download = nullptr;
  TLsCheckBox* chk_AutoUpdate = nullptr;
  QLabel* Lbl_Version = nullptr;
  QPlainTextEdit* Mem_Content = nullptr;
  QPushButton* Btn_GotoHomePage = nullptr;
  QPushButton* Btn_SkipThisVersion = nullptr;
  QPushButton* btn_UpdateNow = nullptr;
  QLabel* Lbl_downloading = nullptr;
  TLsProgressBar* Prg_Downlading = nullptr;
  QPushButton* Btn_cancel = nullptr;
};

}  // namespace tavlo
