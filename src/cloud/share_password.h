#pragma once

// The share settings of a published personal cloud project: the viewer
// options with the share password, and the share password alone.

#include <QString>
#include <functional>

#include "cloud/cloud_data.h"
#include "export/html_options.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFrm_HtmlOptions;
class TProjectManager;

// The submit of the options dialog: the project carrying the new password,
// the chosen options, and what to do on success and on failure.
using TSubmitPublishOptionsProc =
    std::function<void(QObject* ASender, TCloudProjectInfo& AInfo, const THtmlOptions& AOptions,
                       std::function<void()> ASuccess, std::function<void(const QString& AText)> AFail)>;

class TForm_PublishOptions : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TForm_PublishOptions(QWidget* AOwner = nullptr);
  ~TForm_PublishOptions() override;

  void SetCloudProjectInfo(const TCloudProjectInfo& AInfo);
  const TCloudProjectInfo& CloudProjectInfo() const { return FCloudProjectInfo; }
  void SetShellOS(TShellOS AShellOS);
  void SetProjectManager(TProjectManager* AManager);
  void GetHtmlOptions(THtmlOptions& AOptions);
  void SaveOption();
  bool IsBusy() const { return FBusy; }
  TFrm_HtmlOptions* OptionFrame() const { return FOptionFrame; }

  TSubmitPublishOptionsProc FOnSubmit;

  void done(int AResult) override;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void Submit();
  void SetBusy(bool AValue);

  TFrm_HtmlOptions* FOptionFrame = nullptr;
  TCloudProjectInfo FCloudProjectInfo;
  bool FBusy = false;
  bool FSubmitted = false;
};

class TForm_SetSharePassword : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 12;

  explicit TForm_SetSharePassword(QWidget* AOwner = nullptr);

  void SetProject(const TCloudProjectInfo& AInfo);
  const QString& NewPassword() const { return FNewPassword; }

  QLabel* Lab_ProjectName = nullptr;
  QLabel* Txt_ProjectName = nullptr;
  QLabel* Lab_Password = nullptr;
  QLineEdit* Edt_Password = nullptr;
  QPushButton* Btn_OK = nullptr;

  void done(int AResult) override;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void Submit();

  TCloudProjectInfo FProject;
  QString FNewPassword;
  bool FSubmitted = false;
};

}  // namespace tavlo
