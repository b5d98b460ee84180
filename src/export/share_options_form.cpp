/*
 * Shows the share settings in a dialog and sends them off on OK. done() holds back the OK result
 * and calls Submit, which checks the password and hands the options to FSubmitProc with two
 * callbacks. Success sets FSubmitted and calls done() again, which now closes the dialog; failure
 * shows a message and leaves it open for another try.
 */
#include "export/share_options_form.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "export/html_options_frame.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
constexpr int kShareMargin = 20;
constexpr int kShareWidth = 480;
constexpr int kShareHeight = 290;
}  // namespace

TForm_ShareOptions::TForm_ShareOptions(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Form_ShareOptions"));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(kShareMargin, kShareMargin, kShareMargin, kShareMargin);
  FOptionFrame = new TFrm_HtmlOptions(ContentArea(), GetAppOption().Preview().PreviewShellOS);
  layout->addWidget(FOptionFrame);
  FOptionFrame->SetIsOnline(true);
  InitStringResource();
  SetContentSize(kShareWidth, kShareHeight);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

TForm_ShareOptions::~TForm_ShareOptions() {
  // The callbacks no longer hide the indicator once the form is gone, so it is hidden here, but
  // only while it sits inside this form; one shown elsewhere is left alone.
  if (GetProgressIndicator().IsShown() && isAncestorOf(GetProgressIndicator().Indicator())) {
    GetProgressIndicator().Hide();
  }
}

void TForm_ShareOptions::InitStringResource() { SetTitle(Msg(M::msgCloudHtmlTitle)); }

void TForm_ShareOptions::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  FOptionFrame->Edt_Password->setFocus();
}

void TForm_ShareOptions::SetProjectManager(TProjectManager* AManager) {
  FProjectManager = AManager;
  // Without a document the frame keeps the preview shell it already has.
  if (AManager != nullptr && AManager->GetDocument() != nullptr) {
    FOptionFrame->SetPreviewShellOS(AManager->GetDocument()->PreviewParam().ShellOS());
  }
}

void TForm_ShareOptions::SetProjectPlatform(TFeskPlatform APlatform) { FOptionFrame->SetProjectPlatform(APlatform); }

void TForm_ShareOptions::SetSharePassword(const QString& APassword) { FOptionFrame->SetSharePassword(APassword); }

QString TForm_ShareOptions::GetSharePassword() const { return FOptionFrame->GetSharePassword(); }

void TForm_ShareOptions::GetHtmlOptions(THtmlOptions& AOptions) { FOptionFrame->GetHtmlOptions(AOptions); }

void TForm_ShareOptions::SaveOption() { FOptionFrame->SaveOptions(); }

bool TForm_ShareOptions::Submit() {
  // Spaces at the ends are dropped, spaces inside are refused: " abcd " goes out as "abcd", while
  // "ab cd" stops here.
  const QString password = FOptionFrame->GetSharePassword().trimmed();
  if (password.contains(u' ')) {
    TToast::ShowToast(Msg(M::msgCloudSharePasswordFormatError));
    return false;
  }
  // Nothing to send to: the settings are simply taken.
  if (!FSubmitProc) return true;
  const bool busy = FProjectManager == nullptr || !FProjectManager->GetIsTeamProject();
  if (busy) GetProgressIndicator().Show(this);
  THtmlOptions options;
  GetHtmlOptions(options);
  // The answer may come after the form is deleted; the callbacks then find self null and leave the
  // form alone.
  QPointer<TForm_ShareOptions> self = this;
  const auto hide = [self, busy] {
    if (busy && self != nullptr) GetProgressIndicator().Hide();
  };
  FSubmitProc(
      options, FProjectID, password,
      [self, hide] {
        hide();
        if (self == nullptr) return;
        // Set before done(), which would otherwise submit a second time.
        self->FSubmitted = true;
        self->done(modal::mrOk);
      },
      [self, hide](const QString& AText) {
        hide();
        if (self == nullptr) return;
        TToast::ShowToast(AText.isEmpty() ? Msg(M::msgFailedtoSubmitData) : AText);
      });
  // Closing is left to the success callback, so the result is false even if that callback has
  // already run inside FSubmitProc.
  return false;
}

void TForm_ShareOptions::done(int AResult) {
  if (AResult == modal::mrOk && !FSubmitted && !Submit()) return;
  TFrm_Dialog::done(AResult);
}

}  // namespace tavlo
