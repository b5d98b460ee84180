#pragma once

// The dialogs that show where a published prototype lives: the share address
// (with a QR code for phone and pad projects), the view code, and buttons to
// copy, open or reset the address, change the share settings and invite
// reviewers. One for team projects, one for personal cloud projects.

#include <QPointer>
#include <functional>

#include "cloud/cloud_data.h"
#include "document/project_manager.h"
#include "export/share_options_form.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TLsQRCode;
class TProjectManager;

struct TPublishProjectParam {
  QString ID;
  QString Key;
  QString URL;
  QString ShareURL;
  QString Password;
  bool IsTeamProject = false;
  TFeskPlatform Platform = TFeskPlatform::MtMobile;
};

// The layout both result dialogs share.
class TPublishResultForm : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 750;
  static constexpr int kHeightWithCode = 450;
  static constexpr int kHeightWithoutCode = 300;

  explicit TPublishResultForm(QWidget* AOwner = nullptr);
  ~TPublishResultForm() override;

  TLsQRCode* QRCode() const { return FQRCode; }

  QLabel* Lab_Message = nullptr;
  QLabel* Lab_Tips = nullptr;
  QWidget* Lay_Key = nullptr;
  QLineEdit* Edt_Key = nullptr;
  QPushButton* Btn_CopyKey = nullptr;
  QLabel* Lbl_HelpLink = nullptr;
  QWidget* Lay_QRCode = nullptr;
  QLabel* Lab_ScanApp = nullptr;  // always hidden
  QWidget* Line_Divider = nullptr;
  QWidget* Lay_URL = nullptr;
  QLineEdit* Edt_URL = nullptr;
  QPushButton* Btn_CopyURL = nullptr;
  QPushButton* Btn_ResetURL = nullptr;
  QPushButton* Btn_ViewProject = nullptr;
  QPushButton* Btn_Settings = nullptr;
  QPushButton* Btn_Notify = nullptr;
  QPushButton* Btn_Help = nullptr;
  QPushButton* Btn_Close = nullptr;

 protected:
  // Phone and pad projects show the QR code and the view code; the others do not.
  void ShowCodeBlocks(bool AValue);
  void SetShareURLText(const QString& AValue);
  virtual void DoResetURL() = 0;
  virtual void DoSettings() = 0;
  virtual void DoNotify() = 0;

  TLsQRCode* FQRCode = nullptr;
};

// Shown when a team project has been published.
class TFrm_ReleaseAlert : public TPublishResultForm {
  Q_OBJECT
 public:
  using TSubmitProc = TForm_ShareOptions::TSubmitProc;

  explicit TFrm_ReleaseAlert(QWidget* AOwner = nullptr);

  // Fills a dialog on the main form, shows it modally and frees it.
  static void Show(TProjectManager* AProjectManager, const TPublishProjectParam& AParam, TSubmitProc ASubmitProc);
  // The filling step of Show, for a dialog made by the caller.
  void SetParam(TProjectManager* AProjectManager, const TPublishProjectParam& AParam, TSubmitProc ASubmitProc);

  const QString& ShareURL() const { return FShareURL; }
  const QString& SharePassword() const { return FSharePassword; }

  QWidget* Lay_DownloadURL = nullptr;  // never filled, always hidden

 protected:
  void DoResetURL() override;
  void DoSettings() override;
  void DoNotify() override;

 private:
  void SetURL(const QString& AValue);

  QPointer<TProjectManager> FProjectManager;
  QString FProjectID;
  QString FSharePassword;
  QString FShareURL;
  bool FIsTeamProject = false;
  TFeskPlatform FProjectPlatForm = TFeskPlatform::MtMobile;
  TSubmitProc FSubmitProc;
};

// Shown by the personal cloud's publish manager.
class TFrm_PublishComplete : public TPublishResultForm {
  Q_OBJECT
 public:
  explicit TFrm_PublishComplete(QWidget* AOwner = nullptr);

  void SetCloudProjectInfo(const TCloudProjectInfo& AInfo);
  const TCloudProjectInfo& CloudProjectInfo() const { return FCloudProjectInfo; }

  TCloudHtmlOptionSetProc FOnSetHtmlOption;
  TCloudNotifyReviewProc FOnNotifyReview;

 protected:
  void DoResetURL() override;
  void DoSettings() override;
  void DoNotify() override;

 private:
  TCloudProjectInfo FCloudProjectInfo;
};

// Phone and pad projects carry a view code and a QR code.
bool IsPhoneOrPadPlatform(TFeskPlatform APlatform);

}  // namespace tavlo
