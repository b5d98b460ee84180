/*
 * Lists the backups of one project, or of several grouped by project, previews the selected one
 * and lets the user restore it. The backup manager owns the entries and the dialog holds plain
 * pointers to them, so the manager has to outlive the dialog. Filling waits until the window is
 * shown and loading has finished, whichever comes last. Selecting a record loads its project, and
 * a successful load makes it the current entry that OK acts on. ShowProjectBackups drives the
 * whole run and restores from a clone after the dialog is gone.
 */
#include "app/dialogs/project_history_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/backup_manager.h"
#include "document/project_manager.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "toolkit/alert.h"
#include "toolkit/plain_tool_tip.h"

namespace tavlo {

namespace {

// Edge of a page thumbnail in pixels; the grid cell is derived from it.
constexpr int kHistoryThumbSize = 120;

// The switch has no default, so a compiler can warn when a new mode lacks a case. Normal mode and
// values not listed share the text after the switch.
QString BackupModeText(TBackupMode AMode) {
  const TFeskMessageStrs& texts = MessageStrs();
  switch (AMode) {
    case TBackupMode::bmProjectCovert:
      return texts[TFeskMessageID::msgBackupProjectConvertMode];
    case TBackupMode::bmAdjustment:
      return texts[TFeskMessageID::msgBackupProjectAdjustment];
    case TBackupMode::bmSynchronize:
      return texts[TFeskMessageID::msgBackupProjectSynchronize];
    case TBackupMode::bmNormal:
      break;
  }
  return texts[TFeskMessageID::msgBackupNormalMode];
}

// Team projects are set apart by braces: a project named Shop is shown as "{ Shop }".
QString ShownProjectName(const TBackupEntry& AEntry) {
  if (AEntry.GetProjectType() == TFeskProjectType::ptTeamProject) {
    return QStringLiteral("{ ") + AEntry.ProjectName() + QStringLiteral(" }");
  }
  return AEntry.ProjectName();
}

}  // namespace

TFrmProjectHistory::TFrmProjectHistory(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

TFrmProjectHistory::~TFrmProjectHistory() {
  // The callback set in SetHistoryManager captures this dialog. An empty one takes its place, so a
  // load that ends later does not call into a destroyed object.
  if (FHistoryManager != nullptr) FHistoryManager->SetLoadCompleteCallback([] {});
}

QString TFrmProjectHistory::FormatBackupTime(const QDateTime& ATime) {
  return ATime.toString(QString::fromLatin1(kDateFormat));
}

// Builds two alternative panes: Rct_None with a message and a busy bar, and Lay_Content with the
// records and thumbnails. It starts in the loading state; FillHistory later decides which pane is
// seen.
void TFrmProjectHistory::FormCreate() {
  QWidget* area = ContentArea();
  auto* outer = new QVBoxLayout(area);
  outer->setContentsMargins(0, 0, 0, 0);

  Rct_None = new QWidget(area);
  Rct_None->setObjectName(QStringLiteral("Rct_None"));
  auto* noneLayout = new QVBoxLayout(Rct_None);
  Lab_Alert = new QLabel(Rct_None);
  Lab_Alert->setObjectName(QStringLiteral("Lab_Alert"));
  Lab_Alert->setWordWrap(true);
  Lab_Alert->setAlignment(Qt::AlignCenter);
  AniIndicator = new QProgressBar(Rct_None);
  AniIndicator->setObjectName(QStringLiteral("AniIndicator"));
  // A range of 0 to 0 puts QProgressBar into its busy state, which shows activity without a
  // percentage.
  AniIndicator->setRange(0, 0);
  AniIndicator->setTextVisible(false);
  noneLayout->addStretch(1);
  noneLayout->addWidget(Lab_Alert);
  noneLayout->addWidget(AniIndicator);
  noneLayout->addStretch(1);
  outer->addWidget(Rct_None);

  Lay_Content = new QWidget(area);
  Lay_Content->setObjectName(QStringLiteral("Lay_Content"));
  auto* content = new QVBoxLayout(Lay_Content);
  Layout4 = new QWidget(Lay_Content);
  Layout4->setObjectName(QStringLiteral("Layout4"));
  auto* switcher = new QHBoxLayout(Layout4);
  switcher->setContentsMargins(0, 0, 0, 0);
  Lab_Project = new QLabel(Layout4);
  Lab_Project->setObjectName(QStringLiteral("Lab_Project"));
  Cmb_SwitchProject = new QComboBox(Layout4);
  Cmb_SwitchProject->setObjectName(QStringLiteral("Cmb_SwitchProject"));
  switcher->addWidget(Lab_Project);
  switcher->addWidget(Cmb_SwitchProject, 1);
  content->addWidget(Layout4);

  Layout5 = new QWidget(Lay_Content);
  Layout5->setObjectName(QStringLiteral("Layout5"));
  auto* columns = new QHBoxLayout(Layout5);
  columns->setContentsMargins(20, 0, 0, 0);
  auto* left = new QVBoxLayout;
  Txt_Name = new QLabel(Layout5);
  Txt_Name->setObjectName(QStringLiteral("Txt_Name"));
  Txt_Info = new QLabel(Layout5);
  Txt_Info->setObjectName(QStringLiteral("Txt_Info"));
  Txt_Info->setWordWrap(true);
  Lst_HistoryRecord = new QListWidget(Layout5);
  Lst_HistoryRecord->setObjectName(QStringLiteral("Lst_HistoryRecord"));
  left->addWidget(Txt_Name);
  left->addWidget(Txt_Info);
  left->addWidget(Lst_HistoryRecord, 1);
  auto* right = new QVBoxLayout;
  Lab_BackupProperites = new QLabel(Layout5);
  Lab_BackupProperites->setObjectName(QStringLiteral("Lab_BackupProperites"));
  Lst_HistoryThumb = new QListWidget(Layout5);
  Lst_HistoryThumb->setObjectName(QStringLiteral("Lst_HistoryThumb"));
  Lst_HistoryThumb->setViewMode(QListView::IconMode);
  Lst_HistoryThumb->setIconSize(QSize(kHistoryThumbSize, kHistoryThumbSize));
  Lst_HistoryThumb->setResizeMode(QListView::Adjust);
  // Every page takes one cell: a long page name is cut with an ellipsis (its
  // hint tells it whole) instead of widening its cell over the others.
  Lst_HistoryThumb->setWordWrap(false);
  Lst_HistoryThumb->setTextElideMode(Qt::ElideMiddle);
  Lst_HistoryThumb->setUniformItemSizes(true);
  // The cell is 120 + 20 = 140 wide, and as high as the thumbnail plus one line of text plus 16:
  // with a line height of 15 that is 151.
  Lst_HistoryThumb->setGridSize(QSize(kHistoryThumbSize + 20, kHistoryThumbSize + Lst_HistoryThumb->fontMetrics().height() + 16));
  right->addWidget(Lab_BackupProperites);
  right->addWidget(Lst_HistoryThumb, 1);
  columns->addLayout(left, 2);
  columns->addLayout(right, 3);
  content->addWidget(Layout5, 1);
  outer->addWidget(Lay_Content, 1);

  auto* buttons = new QHBoxLayout;
  Btn_Help = new QPushButton(area);
  Btn_Help->setObjectName(QStringLiteral("Btn_Help"));
  Btn_Ok = new QPushButton(area);
  Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
  Btn_Cancel = new QPushButton(area);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  // No button reacts to Return by itself; keyPressEvent decides what the key does.
  for (QPushButton* button : {Btn_Help, Btn_Ok, Btn_Cancel}) button->setAutoDefault(false);
  buttons->addWidget(Btn_Help);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Ok);
  buttons->addWidget(Btn_Cancel);
  outer->addLayout(buttons);

  resize(820, 560);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  SetEnterButton(nullptr);

  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgBackupCaption]);
  Btn_Ok->setText(texts[TFeskMessageID::msgBackupRestoreProject]);
  Btn_Cancel->setText(texts[TFeskMessageID::msgCancel]);
  Btn_Help->setText(texts[TFeskMessageID::msgHelp]);
  Lab_Project->setText(texts[TFeskMessageID::msgProject]);
  Lab_Alert->setText(texts[TFeskMessageID::msgBackupLoadingProjects]);
  Lay_Content->hide();
  Btn_Ok->setEnabled(false);

  connect(Btn_Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Btn_Help, &QPushButton::clicked, this, [] { OpenURL(TURLHelper::URLs().FSkillProjectHistory); });
  connect(Lst_HistoryRecord, &QListWidget::currentRowChanged, this, [this](int row) { HistoryRecordChanged(row); });
  // This signal also fires on changes made by code and gives -1 when the box is cleared, hence the
  // range check. The box has one row per group in the same order, so its index is valid for
  // AllBackupList.
  connect(Cmb_SwitchProject, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (FHistoryManager == nullptr || index < 0 || index >= FHistoryManager->AllBackupList().size()) return;
    ShowProjectHistory(FHistoryManager->AllBackupList()[index]);
  });
}

// A backup manager not bound to a project manager serves the backups of many projects. With no
// backup manager set, the answer is false.
bool TFrmProjectHistory::IsAllProjects() const {
  return FHistoryManager != nullptr && FHistoryManager->Manager() == nullptr;
}

// AManager must not be null. The callback is set before LoadBackups is called, so a load that
// finishes at once is not missed. A load that ends before the window is shown is ignored here and
// picked up by showEvent.
void TFrmProjectHistory::SetHistoryManager(TBackupManager* AManager) {
  FHistoryManager = AManager;
  FHistoryManager->SetLoadCompleteCallback([this] {
    if (FIsShow) FillHistory();
  });
  if (FHistoryManager->Manager() == nullptr) FHistoryManager->LoadBackups();
}

void TFrmProjectHistory::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  if (FIsShow) return;
  AniIndicator->show();
  AniIndicator->raise();
  // With a single project there is nothing to switch between, so the project row goes and the
  // columns lose their indent.
  if (FHistoryManager != nullptr && !IsAllProjects()) {
    Layout4->hide();
    Layout5->layout()->setContentsMargins(0, 0, 0, 0);
  }
  // Set before the check below: from here on the load callback fills the dialog. If loading is
  // already over, the callback has been and gone, so the filling is done directly.
  FIsShow = true;
  if (FHistoryManager != nullptr && !FHistoryManager->IsLoading()) FillHistory();
}

// Chooses between the content and the "nothing backed up" message, then shows one project's
// history. It needs FHistoryManager to be set; both callers make sure of that.
void TFrmProjectHistory::FillHistory() {
  AniIndicator->hide();
  const TFeskMessageStrs& texts = MessageStrs();
  if (!IsAllProjects()) {
    QList<TBackupEntry*> entries;
    // Borrowed pointers; the manager's list keeps the ownership.
    for (const auto& entry : FHistoryManager->BackupList()) entries << entry.get();
    Lay_Content->setVisible(!entries.isEmpty());
    Rct_None->setVisible(entries.isEmpty());
    Lab_Alert->setText(texts[TFeskMessageID::msgBackupCurrentProjectNotBackup]);
    ShowProjectHistory(entries);
  } else {
    const QList<TBackupGroup>& groups = FHistoryManager->AllBackupList();
    Lay_Content->setVisible(!groups.isEmpty());
    Rct_None->setVisible(groups.isEmpty());
    Lab_Alert->setText(texts[TFeskMessageID::msgBackupNotBackupProject]);
    // Adding the first row to an empty box makes it current and emits currentIndexChanged, which
    // would load a history before the wanted project is known.
    const QSignalBlocker blocker(Cmb_SwitchProject);
    Cmb_SwitchProject->clear();
    int shown = 0;
    // The row count before adding is the index the group is about to get: if the third group
    // matches, two rows are present and shown becomes 2. Without a match the first group is shown.
    // Each group must hold at least one entry, as its first one supplies name and path.
    for (const TBackupGroup& group : groups) {
      if (!FPreferredProject.isEmpty() &&
          QDir::cleanPath(group.first()->ProjectPath()) == QDir::cleanPath(FPreferredProject)) {
        shown = Cmb_SwitchProject->count();
      }
      Cmb_SwitchProject->addItem(ShownProjectName(*group.first()));
    }
    if (!groups.isEmpty()) {
      Cmb_SwitchProject->setCurrentIndex(shown);
      ShowProjectHistory(groups[shown]);
    }
  }
  // With no backups ShowProjectHistory returns early, so the thumbnails are cleared here.
  if (Lst_HistoryRecord->count() == 0) HistoryRecordChanged(-1);
}

// Shows the records of one project and selects the first. An empty list changes nothing.
void TFrmProjectHistory::ShowProjectHistory(const QList<TBackupEntry*>& AList) {
  if (AList.isEmpty()) return;
  const TFeskMessageStrs& texts = MessageStrs();
  const TBackupEntry& first = *AList.first();
  const bool team = first.GetProjectType() == TFeskProjectType::ptTeamProject;
  Txt_Name->setText(ShownProjectName(first));
  Btn_Ok->setText(texts[team ? TFeskMessageID::msgEnterpriseProjectHistoryRevert : TFeskMessageID::msgBackupRestoreProject]);
  const TFeskMessageID info = AList.size() == 1 ? TFeskMessageID::msgBackupSingleProjectInfo
                                                : TFeskMessageID::msgBackupMultiProjectInfo;
  // The count and the time of the last entry in the list fill the text; with three entries it is
  // the multi-backup text with 3 and the third one's time.
  Txt_Info->setText(FormatArgs(texts[info], {QString::number(AList.size()), FormatBackupTime(AList.last()->BackupTime())}));
  // Must be set before a row is selected, because HistoryRecordChanged looks the row up in it.
  FShownEntries = AList;
  {
    // Keeps currentRowChanged quiet while the old rows go, so no entry is loaded halfway through.
    const QSignalBlocker blocker(Lst_HistoryRecord);
    Lst_HistoryRecord->clear();
    for (TBackupEntry* entry : AList) Lst_HistoryRecord->addItem(FormatBackupTime(entry->BackupTime()));
  }
  // Cleared before row 0 is selected outside the blocker, which runs HistoryRecordChanged. If that
  // load fails the pointer stays null, and OkClick then does nothing.
  FCurrentProjectHistoryEntry = nullptr;
  Lst_HistoryRecord->setCurrentRow(0);
  Btn_Ok->setEnabled(Lst_HistoryRecord->count() > 0);
}

// Loads the chosen backup and shows its mode and page thumbnails. A row out of range, such as -1
// for no selection, just empties the thumbnails.
void TFrmProjectHistory::HistoryRecordChanged(int ARow) {
  if (ARow < 0 || ARow >= FShownEntries.size()) {
    Lst_HistoryThumb->clear();
    return;
  }
  FIsLoading = true;
  // Resets FIsLoading on each way out, including the return after a failed load. While the flag is
  // set, FormMouseDown ignores presses.
  struct TLoadingDone {
    bool& flag;
    ~TLoadingDone() { flag = false; }
  } done{FIsLoading};
  Lst_HistoryThumb->clear();
  TBackupEntry* entry = FShownEntries[ARow];
  if (!entry->LoadProject()) {
    TAlert::Ok(MessageStrs()[TFeskMessageID::msgBackupFileHasBeenDamaged]);
    return;
  }
  Lab_BackupProperites->setText(MessageStrs()[TFeskMessageID::msgBackupModeType] + u' ' +
                                BackupModeText(entry->BackupMode()));
  for (int i = 0; i < entry->ThumbList().size(); ++i) {
    // value(i) gives an empty name when there are fewer names than thumbnails, where an index
    // operator would go out of bounds.
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(entry->ThumbList()[i])), entry->NameList().value(i));
    item->setToolTip(PlainToolTip(item->text()));
    Lst_HistoryThumb->addItem(item);
  }
  // Reached only after a successful load, so OkClick never gets an entry whose project was not
  // read.
  FCurrentProjectHistoryEntry = entry;
  Btn_Ok->setEnabled(Lst_HistoryRecord->count() > 0);
}

void TFrmProjectHistory::keyPressEvent(QKeyEvent* event) {
  // Return and the keypad's Enter act as OK from wherever the key arrives. The event is accepted
  // even when the button is disabled, so the base class does not act on it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (Btn_Ok->isEnabled()) OkClick();
    event->accept();
    return;
  }
  TFrm_Dialog::keyPressEvent(event);
}

void TFrmProjectHistory::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) {
  // Presses are dropped while a backup loads, and the right button is never passed on to the base
  // class.
  if (FIsLoading || button == Qt::RightButton) return;
  TFrm_Dialog::FormMouseDown(button, shift, pos);
}

// Decides what must be settled before the dialog may close with mrOk. A team project just needs a
// target file. Others first have to pass the CheckInput prompt; after that the open project's own
// backup needs no file name, while one from the list of all projects does.
void TFrmProjectHistory::OkClick() {
  TBackupEntry* entry = FCurrentProjectHistoryEntry;
  if (entry == nullptr) return;
  if (entry->GetProjectType() == TFeskProjectType::ptTeamProject) {
    if (ChooseFileName(entry)) done(modal::mrOk);
    return;
  }
  const QString label = FormatArgs(MessageStrs()[TFeskMessageID::msgBackupRestoreProjectAlert],
                                   {entry->ProjectName(), FormatBackupTime(entry->BackupTime())});
  if (!TAlert::CheckInput(QString(), label, QStringLiteral("ok"), QString())) return;
  if (!IsAllProjects()) {
    done(modal::mrOk);
  } else if (ChooseFileName(entry)) {
    done(modal::mrOk);
  }
}

// Asks where the restored project should go and stores the path in the entry; nothing is written
// to disk here. Returns false on cancel, which leaves the entry unchanged and the history dialog
// open.
bool TFrmProjectHistory::ChooseFileName(TBackupEntry* AEntry) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("Tavlo Project(*.tvlp)"));
  dialog.setDefaultSuffix(QStringLiteral("tvlp"));
  // Turning this option off means the file dialog asks before an existing file is chosen.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  // Without a usable local path the project name is merely suggested; otherwise the dialog opens
  // at the original folder and file.
  if (AEntry->GetProjectType() == TFeskProjectType::ptTeamProject || AEntry->ProjectPath().isEmpty()) {
    dialog.selectFile(AEntry->ProjectName());
  } else {
    const QFileInfo info(AEntry->ProjectPath());
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  QString path = dialog.selectedFiles().first();
  // The default suffix is added only to names without one, so "shop.v2" arrives unchanged and
  // becomes "shop.v2.tvlp" here. "Shop.TVLP" is left as it is, since the test ignores case.
  if (!QFileInfo(path).fileName().toLower().endsWith(QStringLiteral(".tvlp"))) path += QStringLiteral(".tvlp");
  AEntry->SetProjectPath(path);
  return true;
}

// Uses the project's own backup manager if it has one, or else creates a manager for all projects
// that lives until this function ends.
void ShowProjectBackups(TProjectManager* AProject, const std::function<void(const QString&)>& AOpen, QWidget* AOwner,
                        const QString& APreferredProject) {
  std::unique_ptr<TBackupManager> owned;
  TBackupManager* manager = AProject != nullptr ? AProject->BackupManager() : nullptr;
  if (manager == nullptr) {
    owned = TBackupFactory::CreateBackupManager(nullptr);
    manager = owned.get();
  }
  // Outlives the block below: the dialog is closed and its callback detached before restoring
  // starts, and the clone does not depend on the entries the manager holds.
  std::unique_ptr<TBackupEntry> copy;
  {
    TFrmProjectHistory dialog(AOwner);
    dialog.SetPreferredProject(APreferredProject);
    dialog.SetHistoryManager(manager);
    if (dialog.ShowModal() == modal::mrOk && dialog.CurrentEntry() != nullptr) copy = dialog.CurrentEntry()->Clone();
  }
  if (!copy) return;
  // A backup goes back into the open project only if that project is not a team project and its
  // own manager was used. In the other cases it is restored separately, and AOpen is handed over
  // with it.
  if (AProject == nullptr || AProject->GetIsTeamProject() || owned != nullptr) {
    manager->RestoreProjectByGlobal(copy.get(), AOpen);
  } else {
    manager->RestoreProject(copy.get());
  }
}

}  // namespace tavlo
