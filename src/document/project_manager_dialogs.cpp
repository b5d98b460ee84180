#include "document/project_manager_dialogs.h"

#include <QFileDialog>

#include "toolkit/alert.h"

namespace tavlo {

namespace {

class TDesktopProjectManagerDialogs final : public IProjectManagerDialogs {
 public:
  int AskYesNoCancel(const QString& AText, const QString& ATitle) override {
    TAlert::YesNoCanel(AText, ATitle);
    return TAlert::ModalResult;
  }

  QString AskSaveFileName(const QString& AProposedName) override {
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Tavlo Project(*.tvlp)"));
    dialog.setDefaultSuffix(QStringLiteral("tvlp"));
    dialog.selectFile(AProposedName);
    dialog.setSizeGripEnabled(true);
    // Qt's save dialog asks before overwriting and only accepts existing folders.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }

  void ShowAlertWithLink(const QString& AText, const QString& ALinkText, const QString& ALinkURL) override {
    TAlert::Ok(AText, ALinkText, ALinkURL, QString());
  }
};

}  // namespace

IProjectManagerDialogs& DesktopProjectManagerDialogs() {
  static TDesktopProjectManagerDialogs dialogs;
  return dialogs;
}

}  // namespace tavlo
