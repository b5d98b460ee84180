/*
 * Runs the two dialogs that set a share password, one together with the viewer options and one for
 * the password alone. In both, OK starts a request instead of closing: Submit checks the password
 * and sends it, and the success callback sets FSubmitted before calling done again. The overridden
 * done holds back mrOk until that flag is set, so callers see OK only for an accepted change. A
 * failed request leaves the dialog open for another try.
 */
#include "cloud/share_password.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/publish_manager.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "export/html_options_frame.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
constexpr int kPublishOptionsMargin = 20;
constexpr int kPublishOptionsWidth = 480;
constexpr int kPublishOptionsHeight = 290;
constexpr int kSharePasswordWidth = 500;
constexpr int kSharePasswordHeight = 300;

// Looks for any white space, tabs and other Unicode spaces included. Callers trim first, so only
// inner blanks are refused: " abcd " passes as "abcd" while "ab cd" is rejected. An empty text
// passes.
bool HasSharePasswordBlank(const QString& AText) {
  for (const QChar c : AText) {
    if (c.isSpace()) return true;
  }
  return false;
}
}  // namespace

// ---- viewer options with the password ------------------------------------------------------

TForm_PublishOptions::TForm_PublishOptions(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Form_PublishOptions"));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(kPublishOptionsMargin, kPublishOptionsMargin, kPublishOptionsMargin, kPublishOptionsMargin);
  FOptionFrame = new TFrm_HtmlOptions(ContentArea(), GetAppOption().Preview().PreviewShellOS);
  layout->addWidget(FOptionFrame);
  FOptionFrame->SetIsOnline(true);
  SetTitle(Msg(M::msgCloudHtmlTitle));
  SetContentSize(kPublishOptionsWidth, kPublishOptionsHeight);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

// Closing the dialog during a request would otherwise leave the progress indicator on screen,
// because the callbacks do nothing once the dialog is gone.
TForm_PublishOptions::~TForm_PublishOptions() { SetBusy(false); }

void TForm_PublishOptions::SetCloudProjectInfo(const TCloudProjectInfo& AInfo) {
  FCloudProjectInfo = AInfo;
  FOptionFrame->SetSharePassword(AInfo.Password);
  FOptionFrame->SetProjectPlatform(AInfo.platform);
}

void TForm_PublishOptions::SetShellOS(TShellOS AShellOS) {
  FOptionFrame->SetPreviewShellOS(AShellOS);
  // The platform is applied again after the system. SetCloudProjectInfo also ends by applying it,
  // so the frame finishes with the project's platform whichever of the two is called first.
  FOptionFrame->SetProjectPlatform(FCloudProjectInfo.platform);
}

void TForm_PublishOptions::SetProjectManager(TProjectManager* AManager) {
  // Without a manager or an open document, the system chosen in the constructor stays.
  if (AManager != nullptr && AManager->GetDocument() != nullptr) {
    SetShellOS(AManager->GetDocument()->PreviewParam().ShellOS());
  }
}

void TForm_PublishOptions::GetHtmlOptions(THtmlOptions& AOptions) { FOptionFrame->GetHtmlOptions(AOptions); }

void TForm_PublishOptions::SaveOption() { FOptionFrame->SaveOptions(); }

void TForm_PublishOptions::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  // Which rows show depends on the project: the content grows to hold them
  // all, else the launcher icon's row is squeezed over the password row.
  const int needed = FOptionFrame->minimumSizeHint().height() + 2 * kPublishOptionsMargin;
  // With a frame that needs 320, needed is 320 + 2 * 20 = 360; a content area 290 high is 70
  // short, so the window grows by 70. A zero or negative result leaves the size alone.
  const int shortBy = needed - ContentArea()->height();
  if (shortBy > 0) resize(width(), height() + shortBy);
  FOptionFrame->Edt_Password->setFocus();
}

void TForm_PublishOptions::SetBusy(bool AValue) {
  // Repeated calls with the same value do nothing, so a dialog that is not busy, even in its
  // destructor, does not hide an indicator shown by someone else.
  if (AValue == FBusy) return;
  FBusy = AValue;
  if (AValue) {
    GetProgressIndicator().Show(this);
  } else if (GetProgressIndicator().IsShown()) {
    GetProgressIndicator().Hide();
  }
}

void TForm_PublishOptions::Submit() {
  THtmlOptions options;
  GetHtmlOptions(options);
  const QString password = FOptionFrame->GetSharePassword().trimmed();
  if (HasSharePasswordBlank(password)) {
    TToast::ShowToast(Msg(M::msgCloudSharePasswordFormatError));
    return;
  }
  // Checked before SetBusy, because without a receiver no answer would come to clear the busy
  // state.
  if (!FOnSubmit) return;
  SetBusy(true);
  FCloudProjectInfo.Password = password;
  QPointer<TForm_PublishOptions> self = this;
  FOnSubmit(
      this, FCloudProjectInfo, options,
      [self, options] {
        if (self == nullptr) return;
        self->SetBusy(false);
        // The application's export data takes over the choices only after success, so a refused
        // submission leaves the earlier settings untouched.
        TExportData& data = GetAppOption().ExportData();
        data.IsHtmlShowControllerPanel = options.ShowControlPanel;
        data.IsHtmlShowPreviewTools = options.IsShowPreviewTools;
        data.IsHtmlShowIOSGuide = options.ShowIOSGuide;
        data.IsHtmlShowQRCode = options.ShowQRCode;
        data.IsHtmlShowInvitationInfo = options.ShowInvitationInfo;
        data.IsHtmlShowAllPageNode = options.IsShowAllPageNode;
        data.HtmlBrowserIcon = options.BrowserIcon;
        // Must be set before done, which would otherwise take mrOk as a new press of OK and submit
        // again.
        self->FSubmitted = true;
        self->done(modal::mrOk);
      },
      [self](const QString& AText) {
        if (self == nullptr) return;
        self->SetBusy(false);
        // A failure without a text of its own gets a general message, so the toast is not empty.
        TToast::ShowToast(AText.isEmpty() ? Msg(M::msgFailedtoSubmitData) : AText);
      });
}

void TForm_PublishOptions::done(int AResult) {
  if (AResult == modal::mrOk && !FSubmitted) {
    // OK submits; only the submission's success closes the dialog.
    if (!FBusy) Submit();
    return;
  }
  TFrm_Dialog::done(AResult);
}

// ---- the password alone ---------------------------------------------------------------------

TForm_SetSharePassword::TForm_SetSharePassword(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Form_SetSharePassword"));
  auto* grid = new QGridLayout(ContentArea());
  grid->setContentsMargins(40, 30, 40, 20);
  Lab_ProjectName = new QLabel(Msg(M::msgCloudShareProjectName), ContentArea());
  Lab_ProjectName->setObjectName(QStringLiteral("Lab_ProjectName"));
  Txt_ProjectName = new QLabel(ContentArea());
  Txt_ProjectName->setObjectName(QStringLiteral("Txt_ProjectName"));
  Lab_Password = new QLabel(Msg(M::msgCloudSharePassword), ContentArea());
  Lab_Password->setObjectName(QStringLiteral("Lab_Password"));
  Edt_Password = new QLineEdit(ContentArea());
  Edt_Password->setObjectName(QStringLiteral("Edt_Password"));
  Edt_Password->setMaxLength(kMaxLength);
  Btn_OK = new QPushButton(Msg(M::msgOK), ContentArea());
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  Btn_OK->setAutoDefault(false);
  grid->addWidget(Lab_ProjectName, 0, 0);
  grid->addWidget(Txt_ProjectName, 0, 1);
  grid->addWidget(Lab_Password, 1, 0);
  grid->addWidget(Edt_Password, 1, 1);
  grid->addWidget(Btn_OK, 2, 1, Qt::AlignRight);
  grid->setRowStretch(3, 1);
  connect(Btn_OK, &QPushButton::clicked, this, [this] { Submit(); });
  SetEnterButton(Btn_OK);
  SetTitle(Msg(M::msgCloudSharePasswordProtect));
  SetContentSize(kSharePasswordWidth, kSharePasswordHeight);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

// Shows the current password for editing and keeps the record, whose ID Submit needs, so this must
// be called before the user can submit.
void TForm_SetSharePassword::SetProject(const TCloudProjectInfo& AInfo) {
  FProject = AInfo;
  Txt_ProjectName->setText(AInfo.Name);
  Edt_Password->setText(AInfo.Password);
}

void TForm_SetSharePassword::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  Edt_Password->setFocus();
  // The old password is selected, so typing replaces it at once.
  Edt_Password->selectAll();
}

void TForm_SetSharePassword::Submit() {
  QString password = Edt_Password->text();
  // An empty field is valid and is sent as an empty password. A field holding only blanks ends up
  // the same way, because trimming leaves nothing for the check to refuse.
  if (!password.isEmpty()) {
    password = password.trimmed();
    if (HasSharePasswordBlank(password)) {
      TToast::ShowToast(Msg(M::msgCloudSharePasswordFormatError));
      return;
    }
  }
  FProject.Password = password;
  // The dialog is the manager's parent, so Qt deletes it together with the dialog.
  auto* manager = new TPublishManager(this);
  QPointer<TForm_SetSharePassword> self = this;
  manager->SetSharePassword(
      this, FProject.ID, [](const QString& AText) { TAlert::Ok(AText); },
      [self, password] {
        if (self == nullptr) return;
        self->FNewPassword = password;
        // Set before done, which ignores mrOk as long as the flag is false.
        self->FSubmitted = true;
        self->done(modal::mrOk);
      },
      password);
}

void TForm_SetSharePassword::done(int AResult) {
  // Only the request's success gives OK.
  if (AResult == modal::mrOk && !FSubmitted) return;
  TFrm_Dialog::done(AResult);
}

}  // namespace tavlo
