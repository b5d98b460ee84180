/*
 * Runs modal message and input boxes and reports answers through static fields. The confirm calls
 * set CancelModalResult and go through ShowConfirm, which stores the answer in ModalResult and
 * clears the substitute again. The input and prompt-again calls create dialogs parented to the
 * main form, keep a weak pointer to the current one and free it on return. The fields are shared
 * by all calls, so a result must be read before the next alert is shown.
 */
#include "toolkit/alert.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "toolkit/alert_forms.h"
#include "toolkit/main_form.h"

namespace tavlo {

int TAlert::ModalResult = 0;
int TAlert::CancelModalResult = 0;

namespace {

constexpr TDialogShortKeyTypes kAlertKeys{TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape};

// The QPointer turns null when its dialog is destroyed, so the delete in NewInputDialog does
// nothing after a normal close.
QPointer<TFrm_Input>& CurrentInput() {
  static QPointer<TFrm_Input> dialog;
  return dialog;
}

QPointer<TFrm_PromptAgain>& CurrentPromptAgain() {
  static QPointer<TFrm_PromptAgain> dialog;
  return dialog;
}

QString TitleOrPrompt(const QString& title) {
  return title.isEmpty() ? MessageStrs()[TFeskMessageID::msgPrompt] : title;
}

}  // namespace

void TAlert::ShowConfirm(TDialogButtonTypes buttons, const QString& text, const QString& title, int width,
                         int height, bool substituteCancel) {
  TFrm_ConfirmDlg dialog;
  if (width != 0) dialog.resize(width, dialog.height());
  if (height != 0) dialog.resize(dialog.width(), height);
  dialog.DoCreateInitia(buttons, kAlertKeys, false);
  dialog.Label1()->setText(text);
  dialog.SetTitle(title);
  const int result = dialog.ShowModal();
  ModalResult = result;
  // For example, YesNo sets mrNo, so a Cancel result (2) reaches its caller as No (7).
  if (substituteCancel && result == modal::mrCancel && CancelModalResult != 0) ModalResult = CancelModalResult;
  // Cleared even when it was not used, so that it does not carry over into a later alert.
  CancelModalResult = 0;
}

void TAlert::YesNo(const QString& AText, const QString& ATitle, int Width, int Height) {
  CancelModalResult = modal::mrNo;
  ShowConfirm({TDialogButtonType::BtYes, TDialogButtonType::BtNo}, AText, TitleOrPrompt(ATitle), Width, Height,
              true);
}

void TAlert::YesNoCanel(const QString& AText, const QString& ATitle) {
  CancelModalResult = modal::mrCancel;
  ShowConfirm({TDialogButtonType::BtYes, TDialogButtonType::BtNo, TDialogButtonType::BtCancel}, AText,
              TitleOrPrompt(ATitle), 0, 0, true);
}

void TAlert::Ok(const QString& AText, const QString& ATitle, int Width, int Height) {
  CancelModalResult = modal::mrOk;
  ShowConfirm({TDialogButtonType::BtOk}, AText, TitleOrPrompt(ATitle), Width, Height, true);
}

void TAlert::OkCanel(const QString& AText, const QString& ATitle) {
  CancelModalResult = modal::mrCancel;
  ShowConfirm({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, AText, TitleOrPrompt(ATitle), 0, 0, true);
}

// The raw result is kept: a Cancel stays 2, and an empty title is not replaced by the default one.
void TAlert::Show(TDialogButtonTypes AType, const QString& AText, const QString& ATitle) {
  ShowConfirm(AType, AText, ATitle, 0, 0, false);
}

void TAlert::ShowCallback(TDialogButtonTypes AType, const QString& AText, const QString& ATitle,
                          const std::function<void()>& Procs) {
  Show(AType, AText, ATitle);
  // Runs after the dialog has closed, whatever the answer; the callback can tell the choice from
  // ModalResult.
  if (Procs) Procs();
}

void TAlert::Ok(const QString& AText, const QString& ALinkText, const QString& ALinURL, const QString& ATitle) {
  TFrmAlert dialog;
  dialog.SetTitle(TitleOrPrompt(ATitle));
  dialog.LabContent()->setText(AText);
  dialog.Layout2()->setVisible(!ALinkText.isEmpty());
  // The label shows rich text, so the link text is escaped. The "#" is only a placeholder: a click
  // opens the URL given to SetLinkURL.
  dialog.TextLink()->setText(
      QStringLiteral("<a href=\"#\" style=\"color:#F95555;\">%1</a>").arg(ALinkText.toHtmlEscaped()));
  dialog.SetLinkURL(ALinURL);
  dialog.DoCreateInitia({TDialogButtonType::BtOk}, kAlertKeys, false);
  dialog.ShowModal();
}

// The caller owns the returned dialog; both InputText overloads hold it in a unique_ptr.
TFrm_Input* TAlert::NewInputDialog() {
  delete CurrentInput().data();
  auto* dialog = new TFrm_Input(MainForm());
  CurrentInput() = dialog;
  return dialog;
}

QString TAlert::InputText(bool IsMultiLine, const QString& AText, const QString& LabelText,
                          const QString& Caption) {
  std::unique_ptr<TFrm_Input> dialog(NewInputDialog());
  dialog->SetTitle(MessageStrs()[TFeskMessageID::msgPleaseInput]);
  // The mode comes first, as SetText fills the editor that the mode selects.
  dialog->SetIsMultiLine(IsMultiLine);
  dialog->SetText(AText);
  if (!LabelText.isEmpty()) {
    dialog->SetLabelText(LabelText);
    dialog->resize(dialog->width(), 300);
  }
  if (!Caption.isEmpty()) dialog->SetTitle(Caption);
  ModalResult = dialog->ShowModal();
  // The text is returned after a Cancel too; callers need ModalResult to tell the cases apart.
  return dialog->Text();
}

QString TAlert::InputText(const QString& AText, const QString& LabelText, const QString& ResultText,
                          const QString& Caption) {
  std::unique_ptr<TFrm_Input> dialog(NewInputDialog());
  dialog->SetTitle(MessageStrs()[TFeskMessageID::msgPleaseInput]);
  dialog->SetIsMultiLine(false);
  dialog->SetText(AText);
  // The label comes before the form height because it fixes its own height here: a label 60 high
  // gives 230 + 40 = 270.
  if (!LabelText.isEmpty()) dialog->SetLabelText(LabelText);
  // Room for a label of several lines above the input.
  dialog->SetFormHeight(230 + (LabelText.isEmpty() ? 0 : dialog->Text1()->height() - 20));
  dialog->SetResultText(ResultText);
  // OK stays off until an edit makes the typed text match ResultText; see TFrm_Input::CheckTyped.
  dialog->ButtonOK()->setEnabled(false);
  dialog->SetTitle(TitleOrPrompt(Caption));
  ModalResult = dialog->ShowModal();
  return ModalResult == modal::mrOk ? dialog->Text() : QString();
}

bool TAlert::CheckInput(const QString& AText, const QString& LabelText, const QString& ResultText,
                        const QString& Caption) {
  // Has to run before the comparison below, which also reads the ModalResult set in this call.
  const QString typed = InputText(AText, LabelText, ResultText, Caption);
  return TrimBlanks(typed).toLower() == TrimBlanks(ResultText).toLower() &&
         (ModalResult == modal::mrOk || ModalResult == modal::mrYes);
}

int TAlert::PromptAgain(TDialogButtonTypes DlgBtnTypes, const QString& AText, bool& ABool,
                        const QString& HelpText, const QString& HelpURL, const QString& ATitle) {
  delete CurrentPromptAgain().data();
  std::unique_ptr<TFrm_PromptAgain> dialog(new TFrm_PromptAgain(MainForm()));
  CurrentPromptAgain() = dialog.get();
  dialog->SetMessage(AText);
  dialog->SetHelpText(HelpText);
  dialog->SetHelpUrl(HelpURL);
  dialog->IsPromptAgain = ABool;
  dialog->DoCreateInitia(DlgBtnTypes, kAlertKeys, false);
  dialog->AddCheckBox();
  dialog->SetContentSize(520, 220);
  if (!ATitle.isEmpty()) dialog->SetTitle(ATitle);
  ModalResult = dialog->ShowModal();
  // Written back after any answer, Cancel included. The box starts unticked whatever ABool was, so
  // ABool changes only if the user touches it: a true comes back false when the box is left
  // ticked.
  ABool = dialog->IsPromptAgain;
  return ModalResult;
}

}  // namespace tavlo
