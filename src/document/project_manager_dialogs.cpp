/*
 * Puts the project manager's questions to the user through toolkit message boxes and Qt file
 * dialogs. Each call returns the user's answer directly, with an empty name or false standing for
 * a cancelled question. Both save questions go through AskSaveName and differ only in filter and
 * suffix. The template upload dialog comes from outside as a function kept by
 * SetTemplateUploadDialogProc. One object without state of its own serves every caller of
 * DesktopProjectManagerDialogs.
 */
#include "document/project_manager_dialogs.h"

#include <QFileDialog>

#include "toolkit/alert.h"

namespace tavlo {

namespace {

// A static inside a function is built on first use, so the upload dialog can be registered even
// while other files' globals are still being set up.
TTemplateUploadDialogProc& UploadDialogProc() {
  static TTemplateUploadDialogProc proc;
  return proc;
}

class TDesktopProjectManagerDialogs final : public IProjectManagerDialogs {
 public:
  int AskYesNoCancel(const QString& AText, const QString& ATitle) override {
    TAlert::YesNoCanel(AText, ATitle);
    // The box leaves its answer in the shared ModalResult, so it must be read before another box
    // is shown.
    return TAlert::ModalResult;
  }

  QString AskSaveFileName(const QString& AProposedName) override {
    return AskSaveName(QStringLiteral("Tavlo Project(*.tvlp)"), QStringLiteral("tvlp"), AProposedName);
  }

  void ShowAlertWithLink(const QString& AText, const QString& ALinkText, const QString& ALinkURL) override {
    TAlert::Ok(AText, ALinkText, ALinkURL, QString());
  }

  QString AskFragmentSaveFileName(const QString& AProposedName) override {
    return AskSaveName(QStringLiteral("(*.tvlx)"), QStringLiteral("tvlx"), AProposedName);
  }

  QString AskFragmentOpenFileName() override {
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("(*.tvlx, *tvlp) (*.tvlx *.tvlp)"), QStringLiteral("(*.tvlx) (*.tvlx)"),
                           QStringLiteral("Tavlo Project(*.tvlp)")});
    dialog.setDefaultSuffix(QStringLiteral("tvlx"));
    // Closing the dialog and accepting it without a file both give the empty name that callers
    // take as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }

  void ShowMessage(const QString& AText) override { TAlert::Ok(AText); }

  bool AskYesNo(const QString& AText) override {
    TAlert::YesNo(AText);
    return TAlert::ModalResult == mrYes;
  }

  bool AskTemplateUpload(TTemplateType AType, TTemplateUploadOptions& AOptions) override {
    // Calling an empty std::function would raise, so an unregistered dialog counts as cancelled.
    return UploadDialogProc() ? UploadDialogProc()(AType, AOptions) : false;
  }
};

}  // namespace

QString AskSaveName(const QString& AFilter, const QString& ASuffix, const QString& AProposedName) {
  QFileDialog dialog(nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(AFilter);
  dialog.setDefaultSuffix(ASuffix);
  dialog.selectFile(AProposedName);
  dialog.setSizeGripEnabled(true);
  // Qt's save dialog asks before overwriting and only accepts existing folders.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void SetTemplateUploadDialogProc(TTemplateUploadDialogProc AProc) { UploadDialogProc() = std::move(AProc); }

IProjectManagerDialogs& DesktopProjectManagerDialogs() {
  static TDesktopProjectManagerDialogs dialogs;
  return dialogs;
}

}  // namespace tavlo
