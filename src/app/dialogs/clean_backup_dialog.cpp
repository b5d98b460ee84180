/*
 * Lists backed-up projects, one row each, and deletes the backup files of the ticked ones. The
 * first show creates a backup manager and starts its load; the completion callback then fills the
 * list. Rows and FRowGroups are parallel, so row i stands for group i, and both have to change
 * together. The clean button asks for confirmation and then runs the deletion on the main thread,
 * which lets events through between files. A project manager, when set, narrows the list to its
 * open project and has to be set before the first show.
 */
#include "app/dialogs/clean_backup_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

// Two lines of text: the project name, then the time of the given entry in the dialog's date
// format.
QString CleanRowText(const TBackupEntry& AEntry) {
  return AEntry.ProjectName() + u'\n' +
         FormatArgs(MessageStrs()[TFeskMessageID::msgBackupLastBackupTime],
                    {AEntry.BackupTime().toString(QString::fromLatin1(TFrmCleanBackup::kDateFormat))});
}

// Gives an empty ID when there is no manager or no open document, so callers need no null checks
// of their own.
QString OpenProjectID(TProjectManager* AManager) {
  if (AManager == nullptr || AManager->GetDocument() == nullptr) return {};
  return AManager->GetDocument()->ProjectParam().ID;
}

}  // namespace

TFrmCleanBackup::TFrmCleanBackup(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

TFrmCleanBackup::~TFrmCleanBackup() = default;

void TFrmCleanBackup::FormCreate() {
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  Chk_SelectAll = new QCheckBox(area);
  Chk_SelectAll->setObjectName(QStringLiteral("Chk_SelectAll"));
  Lst_Projects = new QListWidget(area);
  Lst_Projects->setObjectName(QStringLiteral("Lst_Projects"));
  Lab_Alert = new QLabel(area);
  Lab_Alert->setObjectName(QStringLiteral("Lab_Alert"));
  Lab_Alert->setAlignment(Qt::AlignCenter);
  Lab_Alert->hide();
  Rct_Prompt = new QWidget(area);
  Rct_Prompt->setObjectName(QStringLiteral("Rct_Prompt"));
  auto* prompt = new QVBoxLayout(Rct_Prompt);
  Lab_Prompt = new QLabel(Rct_Prompt);
  Lab_Prompt->setObjectName(QStringLiteral("Lab_Prompt"));
  prompt->addWidget(Lab_Prompt, 0, Qt::AlignCenter);
  Rct_Prompt->hide();
  layout->addWidget(Chk_SelectAll);
  layout->addWidget(Lst_Projects, 1);
  layout->addWidget(Lab_Alert);
  layout->addWidget(Rct_Prompt);
  resize(520, 480);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);

  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgBackupCleanCaption]);
  Chk_SelectAll->setText(texts[TFeskMessageID::msgSelectAll]);
  Lab_Alert->setText(texts[TFeskMessageID::msgBackupNoNeedCleanProject]);
  ButtonOK()->setText(texts[TFeskMessageID::msgBackupClean]);
  ButtonCancel()->setText(texts[TFeskMessageID::msgClose]);
  // Cleaning keeps the dialog open; Enter still closes it with OK.
  ButtonOK()->disconnect(this);
  connect(ButtonOK(), &QPushButton::clicked, this, [this] { CleanClick(); });
  SetEnterButton(nullptr);

  connect(Lst_Projects, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  // Works one way only: it sets all rows, but changing a single row does not update this box.
  connect(Chk_SelectAll, &QCheckBox::toggled, this, [this](bool on) {
    for (int i = 0; i < Lst_Projects->count(); ++i) Lst_Projects->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
}

void TFrmCleanBackup::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // A dialog can be shown again after being hidden; the flag keeps that from loading the list
  // twice and losing the user's ticks.
  if (FIsShow) return;
  FIsShow = true;
  ShowPrompt(true, MessageStrs()[TFeskMessageID::msgBackupLoadingProjects]);
  FHistoryManager = TBackupFactory::CreateBackupManager(nullptr);
  FHistoryManager->SetLoadMode(TBackupLoadMode::BlSimple);
  // Set before LoadBackups so that the callback is in place however soon the load completes.
  FHistoryManager->SetLoadCompleteCallback([this] {
    FillList();
    ShowPrompt(false);
    FLoaded = true;
  });
  FHistoryManager->LoadBackups();
}

void TFrmCleanBackup::keyPressEvent(QKeyEvent* event) {
  // Covers the main Return key and the keypad Enter. Closing this way deletes nothing, as the
  // cleaning hangs on the button's click alone.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    done(modal::mrOk);
    return;
  }
  TFrm_Dialog::keyPressEvent(event);
}

void TFrmCleanBackup::FillList() {
  Lst_Projects->clear();
  FRowGroups.clear();
  const QString projectID = OpenProjectID(FProjectManager);
  const QDateTime now = QDateTime::currentDateTime();
  for (const TBackupGroup& group : FHistoryManager->AllBackupList()) {
    if (group.isEmpty()) continue;
    // The first entry supplies the row's text and age, so groups have to arrive ordered newest
    // first.
    const TBackupEntry& newest = *group.first();
    if (FProjectManager != nullptr && newest.ProjectID() != projectID) continue;
    auto* item = new QListWidgetItem(CleanRowText(newest));
    // ItemIsUserCheckable is left out on purpose of the click handler: with it, a click on the box
    // would toggle once in the view and once in itemClicked, cancelling out.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Integer division counts full days only: 172799 seconds give 1 and 172800 give 2. Rows at or
    // above kOldBackupDays start ticked.
    const qint64 days = newest.BackupTime().secsTo(now) / 86400;
    item->setCheckState(days >= kOldBackupDays ? Qt::Checked : Qt::Unchecked);
    Lst_Projects->addItem(item);
    FRowGroups << group;
  }
  Lab_Alert->setVisible(Lst_Projects->count() == 0);
}

void TFrmCleanBackup::CleanClick() {
  bool anyChecked = false;
  for (int i = 0; i < Lst_Projects->count(); ++i) anyChecked = anyChecked || Lst_Projects->item(i)->checkState() == Qt::Checked;
  // With nothing ticked, the click ends here without a question.
  if (!anyChecked) return;
  TAlert::YesNo(MessageStrs()[TFeskMessageID::msgSureWantToDeleteSingle]);
  // The answer is left in a static member, so it has to be read before another alert can overwrite
  // it.
  if (TAlert::ModalResult != modal::mrYes) return;
  // The deletion processes events as it goes, so an enabled button could start a second run inside
  // the first.
  ButtonOK()->setEnabled(false);
  // Enabling in a destructor also covers the exception DeleteChecked can throw.
  struct TEnableAgain {
    QPushButton* button;
    ~TEnableAgain() { button->setEnabled(true); }
  } enableAgain{ButtonOK()};
  DeleteChecked();
}

void TFrmCleanBackup::DeleteChecked() {
  ShowPrompt(true, MessageStrs()[TFeskMessageID::msgBackupDeletingBackupProjects]);
  struct THidePrompt {
    TFrmCleanBackup* form;
    ~THidePrompt() { form->ShowPrompt(false); }
  } hidePrompt{this};
  const QString projectID = OpenProjectID(FProjectManager);
  // Runs from the last row up, because removing a row shifts those below it. With rows 0 and 2 of
  // three ticked, 2 goes first and 0 keeps its index.
  for (int row = Lst_Projects->count() - 1; row >= 0; --row) {
    if (Lst_Projects->item(row)->checkState() != Qt::Checked) continue;
    // A copy of the list, so the loop below does not depend on FRowGroups while events are
    // processed.
    const QList<TBackupEntry*> group = FRowGroups[row];
    // The entries are freed below; what is needed after them is taken now.
    const QString groupID = group.isEmpty() ? QString() : group.first()->ProjectID();
    for (TBackupEntry* entry : group) {
      const QString file = entry->BackupFilename();
      // A file that is already gone is no error; its entry is still removed.
      if (QFile::exists(file)) {
        // Adds the owner's write permission first, since Windows refuses to delete a read-only
        // file.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        if (!QFile::remove(file)) throw EOlvarError(QStringLiteral("Cannot delete the backup file ") + file);
      }
      // Lets the prompt repaint during a long deletion.
      QApplication::processEvents();
      FHistoryManager->RemoveBackupEntry(entry);
    }
    FRowGroups.removeAt(row);
    delete Lst_Projects->takeItem(row);
    QApplication::processEvents();
    // Only the open project's own manager needs to read its list again, and only when that
    // project's group was the one deleted.
    if (FProjectManager != nullptr && !groupID.isEmpty() && groupID == projectID &&
        FProjectManager->BackupManager() != nullptr) {
      FProjectManager->BackupManager()->LoadBackups();
    }
  }
}

void TFrmCleanBackup::ShowPrompt(bool AShow, const QString& AText) {
  // Hiding leaves the old text in place, so callers that hide need not pass any.
  if (AShow) Lab_Prompt->setText(AText);
  Rct_Prompt->setVisible(AShow);
}

void ShowCleanBackups(TProjectManager* AProject, QWidget* AOwner) {
  TFrmCleanBackup dialog(AOwner);
  // Comes before ShowModal because the filter is read when the list is filled. Without a manager,
  // all projects are listed.
  if (AProject != nullptr) dialog.SetProjectManager(AProject);
  dialog.ShowModal();
}

}  // namespace tavlo
