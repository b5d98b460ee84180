/*
 * Builds the folder row of the export dialogs, runs the folder dialog behind its button and asks
 * before a partial export. The caller places the row and connects the button.
 */
#include "export/export_folder_choice.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {
constexpr int kScopeAnswerYes = 6;
}  // namespace

TExportFolderRow MakeExportFolderRow(QWidget* AArea) {
  TExportFolderRow row;
  row.Row = new QHBoxLayout;
  row.Edit = new QLineEdit(AArea);
  row.Edit->setObjectName(QStringLiteral("Edt_Path"));
  row.Browse = new QPushButton(AArea);
  row.Browse->setObjectName(QStringLiteral("Btn_Browse"));
  // Otherwise Enter in the path edit of a dialog could press Browse.
  row.Browse->setAutoDefault(false);
  row.Row->addWidget(row.Edit, 1);
  row.Row->addWidget(row.Browse);
  return row;
}

QString PickExportFolder(QWidget* AParent, const QString& ATitle, const QString& AStart) {
  QFileDialog dialog(AParent, ATitle, AStart);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

bool ConfirmExportScope(bool AOnlySelected) {
  TExportData& data = GetAppOption().ExportData();
  if (!AOnlySelected || !data.IsAppScopeSelectedPromptAgain) return true;
  bool again = data.IsAppScopeSelectedPromptAgain;
  const int answer =
      TAlert::PromptAgain({TDialogButtonType::BtYes, TDialogButtonType::BtNo},
                          Msg(TFeskMessageID::msgExportAppOnlySelectedAlert), again, QString(), QString(), QString());
  // Kept whatever the answer was: after a No with the prompt switched off, the next partial export
  // returns true above without asking.
  data.IsAppScopeSelectedPromptAgain = again;
  return answer == kScopeAnswerYes;
}

}  // namespace tavlo
