#pragma once

// The prompt shown before a phone preview: the phone client is needed to scan
// the code; or publish the prototype and scan in a browser.

#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tavlo {

class ICloudProjectSyncManager;
class TProjectManager;

class TForm_DownloadApp : public TFrm_Dialog {
  Q_OBJECT
 public:
  // The managers are not owned; "Publish now" shows only while the cloud can publish.
  TForm_DownloadApp(QWidget* AOwner, TProjectManager* AProjectManager, ICloudProjectSyncManager* ASyncManager);
  ~TForm_DownloadApp() override;

  QLabel* Lab_Tips = nullptr;
  QLabel* Lab_Download = nullptr;
  QLabel* Lab_NoDownloadTips = nullptr;
  QPushButton* Btn_Publish = nullptr;
  QCheckBox* Chk_DontPromptAgain = nullptr;
  QLabel* Image_Help = nullptr;

 protected:
  void InitStringResource() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // Closes with the abort result, then publishes.
  void PublishNow();

  TProjectManager* FProjectManager;
  ICloudProjectSyncManager* FSyncManager;
};

// The modal result of "Publish now": no preview follows.
inline constexpr int kDownloadAppAbort = 3;

// Gives the export facade the prompt it shows before a phone preview.
void RegisterDownloadAppPrompt();

}  // namespace tavlo
