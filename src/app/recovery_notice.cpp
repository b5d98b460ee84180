#include "app/recovery_notice.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/dialogs/project_history_dialog.h"
#include "app/multi_instance_manager.h"
#include "app/open_project_record.h"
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
  if (!option.IsPromptProjectExceptionSave) return false;
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  if (instances != nullptr) instances->RefreshServiceState();
  const auto openElsewhere = [instances](const QString& AProject) {
    return instances != nullptr && instances->IsProjectOpened(AProject);
  };
  // Each instance's own record names what a lost run left open, whatever the
  // other instances opened or closed since.
  QStringList lost;
  for (const QString& project : app::TOpenProjectRecord::TakeLost()) {
    if (!openElsewhere(project)) lost << project;
  }
  // The one shared record that earlier versions keep: it names the project
  // the last instance opened, which a running instance may still have open.
  const QString shared = option.OpenProjectFilename;
  if (!shared.isEmpty() && !openElsewhere(shared)) {
    // Once this version keeps records, the setting may be a stale copy: cleared, not shown.
    if (app::TOpenProjectRecord::SharedSettingApplies() && !lost.contains(shared)) lost << shared;
    // Cleared before the notice: the next run ending badly sets it again.
    option.OpenProjectFilename.clear();
    option.Save();
  }
  for (const QString& project : lost) Show(project);
  return !lost.isEmpty();
}

void TRecoveryNotice::Show(const QString& AProject) {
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
  if (result == modal::mrYes) ShowProjectBackups(nullptr, FOpen, FOwner, AProject);
}

}  // namespace tavlo
