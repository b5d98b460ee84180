#include "app/recovery_notice.h"

#include <QLabel>
#include <QPushButton>

#include "app/dialogs/project_history_dialog.h"
#include "app/multi_instance_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/alert_forms.h"

namespace tavlo {

TRecoveryNotice::TRecoveryNotice(QWidget* AOwner, std::function<void(const QString&)> AOpen)
    : FOwner(AOwner), FOpen(std::move(AOpen)) {}

bool TRecoveryNotice::ShowIfDue() {
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  TAppOption& option = GetAppOption();
  if (instances == nullptr || instances->GetProcessCount() != 1 || !option.IsPromptProjectExceptionSave ||
      option.OpenProjectFilename.isEmpty()) {
    return false;
  }
  const QString project = option.OpenProjectFilename;
  // Cleared before the notice: the next run ending badly sets it again.
  option.OpenProjectFilename.clear();
  option.Save();

  const TFeskMessageStrs& texts = MessageStrs();
  int result = 0;
  {
    TFrm_ConfirmDlg notice(FOwner);
    notice.DoCreateInitia({TDialogButtonType::BtYes, TDialogButtonType::BtOk},
                          {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
    notice.Label1()->setText(texts[TFeskMessageID::msgMainProjectLastTimeSaveFailed]);
    notice.SetTitle(texts[TFeskMessageID::msgPrompt]);
    notice.ButtonYes()->setText(texts[TFeskMessageID::msgBackupCaption] + QStringLiteral("..."));
    notice.ButtonYes()->setObjectName(QStringLiteral("Btn_Backups"));
    result = notice.ShowModal();
  }
  if (result == modal::mrYes) ShowProjectBackups(nullptr, FOpen, FOwner, project);
  return true;
}

}  // namespace tavlo
