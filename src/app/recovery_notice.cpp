#include "app/recovery_notice.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/dialogs/project_history_dialog.h"
#include "app/multi_instance_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/alert_forms.h"

namespace tavlo {

namespace {

// The notice with its "Backups..." button as wide as its caption.
class TRecoveryNoticeDlg : public TFrm_ConfirmDlg {
 public:
  using TFrm_ConfirmDlg::TFrm_ConfirmDlg;
  void SetBackupsCaption(const QString& ACaption) {
    QPushButton* button = ButtonYes();
    button->setText(ACaption);
    button->setObjectName(QStringLiteral("Btn_Backups"));
    button->resize(std::max(button->width(), button->fontMetrics().horizontalAdvance(ACaption) + 24),
                   button->height());
    LayoutButtons();
  }
};

}  // namespace

TRecoveryNotice::TRecoveryNotice(QWidget* AOwner, std::function<void(const QString&)> AOpen)
    : FOwner(AOwner), FOpen(std::move(AOpen)) {}

bool TRecoveryNotice::ShowIfDue() {
  TAppOption& option = GetAppOption();
  if (!option.IsPromptProjectExceptionSave || option.OpenProjectFilename.isEmpty()) return false;
  const QString project = option.OpenProjectFilename;
  // The record is shared by all instances: it names a project a running
  // instance has open, or one a run left open when it ended. Only the first
  // holds the notice back; other instances merely running do not.
  if (TMultiInstanceManager* instances = GetMultiInstanceManager()) {
    instances->RefreshServiceState();
    if (instances->IsProjectOpened(project)) return false;
  }
  // Cleared before the notice: the next run ending badly sets it again.
  option.OpenProjectFilename.clear();
  option.Save();

  const TFeskMessageStrs& texts = MessageStrs();
  int result = 0;
  {
    TRecoveryNoticeDlg notice(FOwner);
    notice.DoCreateInitia({TDialogButtonType::BtYes, TDialogButtonType::BtOk},
                          {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
    notice.Label1()->setText(texts[TFeskMessageID::msgMainProjectLastTimeSaveFailed]);
    notice.SetTitle(texts[TFeskMessageID::msgPrompt]);
    notice.SetBackupsCaption(texts[TFeskMessageID::msgBackupCaption] + QStringLiteral("..."));
    result = notice.ShowModal();
  }
  if (result == modal::mrYes) ShowProjectBackups(nullptr, FOpen, FOwner, project);
  return true;
}

}  // namespace tavlo
