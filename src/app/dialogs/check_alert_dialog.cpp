/*
 * Compares the size of the backup folder with the user's limit and, when it is reached, asks
 * whether to clean up. The check reads the settings on the calling thread, measures on a pool
 * thread and returns to the main thread for anything with a window. The alert text and the byte
 * limit both go through the same rounding of the stored setting, so the number shown is the one
 * enforced. The answer travels back as the modal result, while the opt-out box writes its setting
 * by itself.
 */
#include "app/dialogs/check_alert_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>
#include <array>

#include "app/dialogs/clean_backup_dialog.h"
#include "document/backup_manager.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/deferred_call.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

// Must stay in ascending order and not be empty: the lookup below starts from the first element
// and keeps the last one that fits.
constexpr std::array<int, 5> kOfferedBackupSizes = {100, 150, 200, 300, 500};

}  // namespace

int BackupSizeSettingMiB(int AStored) {
  // Starting from the smallest size covers values below the list. A stored 250 passes 100, 150 and
  // 200 and gives 200; 50 gives 100 and 900 gives 500.
  int held = kOfferedBackupSizes.front();
  for (int size : kOfferedBackupSizes) {
    if (size <= AStored) held = size;
  }
  return held;
}

// Widening before the multiplication keeps the product in 64 bits; in a 32-bit int it would
// overflow from 2048 MiB on.
qint64 BackupSizeLimitBytes(int AStored) { return qint64{BackupSizeSettingMiB(AStored)} * 1048576; }

TFrmCheckAlert::TFrmCheckAlert(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  Lab_Content = new QLabel(area);
  Lab_Content->setObjectName(QStringLiteral("Lab_Content"));
  Lab_Content->setWordWrap(true);
  layout->addWidget(Lab_Content, 1);
  auto* help = new QHBoxLayout;
  Image_Help = new QLabel(area);
  Image_Help->setObjectName(QStringLiteral("Image_Help"));
  Image_Help->setText(QStringLiteral("?"));
  Lab_MoreClean = new QLabel(area);
  Lab_MoreClean->setObjectName(QStringLiteral("Lab_MoreClean"));
  for (QLabel* link : {Image_Help, Lab_MoreClean}) {
    link->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches both labels and handles the mouse
    // release in eventFilter.
    link->installEventFilter(this);
  }
  help->addWidget(Image_Help);
  help->addWidget(Lab_MoreClean);
  help->addStretch(1);
  layout->addLayout(help);
  auto* bottom = new QHBoxLayout;
  Chk_NoAlert = new QCheckBox(area);
  Chk_NoAlert->setObjectName(QStringLiteral("Chk_NoAlert"));
  Btn_Yes = new QPushButton(area);
  Btn_Yes->setObjectName(QStringLiteral("Btn_Yes"));
  Btn_No = new QPushButton(area);
  Btn_No->setObjectName(QStringLiteral("Btn_No"));
  for (QPushButton* button : {Btn_Yes, Btn_No}) button->setAutoDefault(false);
  bottom->addWidget(Chk_NoAlert);
  bottom->addStretch(1);
  bottom->addWidget(Btn_Yes);
  bottom->addWidget(Btn_No);
  layout->addLayout(bottom);
  resize(500, 250);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // Enter closes with OK, which is not the answer Yes.
  SetEnterButton(nullptr);

  const TFeskMessageStrs& texts = MessageStrs();
  TProjectData& project = GetAppOption().Project();
  SetTitle(texts[TFeskMessageID::msgPrompt]);
  Lab_Content->setText(FormatArgs(texts[TFeskMessageID::msgBackupMoreThanSettingSizeAlert],
                                  {QString::number(BackupSizeSettingMiB(project.CleanBackupDirSize))}));
  Btn_Yes->setText(texts[TFeskMessageID::msgYes]);
  Btn_No->setText(texts[TFeskMessageID::msgNo]);
  Chk_NoAlert->setText(texts[TFeskMessageID::msgBackupNoLongerPromptCleaing]);
  Lab_MoreClean->setText(texts[TFeskMessageID::msgBackupWhatIsCleanBackup]);
  // The box says "no more alerts" while the setting says "alert", hence the negation here and in
  // the handler. It is set before the connect, so filling it in does not write the setting back.
  Chk_NoAlert->setChecked(!project.IsCleanBackupMoreThanSettingSize);
  // Takes effect on the toggle itself, whichever button closes the dialog afterwards.
  connect(Chk_NoAlert, &QCheckBox::toggled, this, [](bool on) {
    GetAppOption().Project().IsCleanBackupMoreThanSettingSize = !on;
  });
  connect(Btn_Yes, &QPushButton::clicked, this, [this] { done(modal::mrYes); });
  connect(Btn_No, &QPushButton::clicked, this, [this] { done(modal::mrNo); });
}

TFrmCheckAlert::~TFrmCheckAlert() = default;

bool TFrmCheckAlert::eventFilter(QObject* watched, QEvent* event) {
  // The event type is tested before the cast, since only then is the event known to be a
  // QMouseEvent.
  if ((watched == Image_Help || watched == Lab_MoreClean) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    OpenURL(TURLHelper::URLs().FSkillCheckAlert);
    return true;
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

void CheckBackupDiskSizeAndClean(QWidget* AOwner) {
  const TProjectData& project = GetAppOption().Project();
  if (!project.IsCleanBackupMoreThanSettingSize || !QDir(GetBackupPath()).exists()) return;
  // Worked out here so that the pool thread gets a plain number and never touches the settings
  // object.
  const qint64 limit = BackupSizeLimitBytes(project.CleanBackupDirSize);
  // QPointer turns null when the widget is destroyed. The separate flag tells that case from a
  // call made without an owner, which still shows the alert.
  const QPointer<QWidget> owner = AOwner;
  const bool owned = AOwner != nullptr;
  QThreadPool::globalInstance()->start([limit, owner, owned] {
    // A folder of exactly the limit does alert: a stored 250 means 200 MiB, so 209715200 bytes is
    // enough.
    if (TBackupManager::GetBackupDiskSize() < limit) return;
    // Handed over without waiting: the main thread may be busy for long.
    CallBySyncThread([owner, owned] {
      if (owned && owner == nullptr) return;
      TFrmCheckAlert alert(owner);
      if (alert.ShowModal() == modal::mrYes) ShowCleanBackups(nullptr, owner);
    });
  });
}

}  // namespace tavlo
