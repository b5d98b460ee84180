#pragma once

// Clean-up of backups: one row per project with its latest backup time,
// projects whose newest backup is 30 days old or older checked; Clean deletes
// the checked projects' backups and leaves the dialog open.

#include <QList>
#include <memory>

#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace tavlo {

class TBackupEntry;
class TBackupManager;
class TProjectManager;

class TFrmCleanBackup : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kOldBackupDays = 30;
  static constexpr const char* kDateFormat = "MM/dd/yyyy";

  explicit TFrmCleanBackup(QWidget* AOwner = nullptr);
  ~TFrmCleanBackup() override;

  // The open project (not owned): only its backups are listed.
  void SetProjectManager(TProjectManager* AManager) { FProjectManager = AManager; }
  // Rows that are ready (the listing has ended).
  bool IsLoaded() const { return FLoaded; }

  QListWidget* Lst_Projects = nullptr;
  QCheckBox* Chk_SelectAll = nullptr;
  QLabel* Lab_Alert = nullptr;
  QWidget* Rct_Prompt = nullptr;
  QLabel* Lab_Prompt = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void FillList();
  void CleanClick();
  void DeleteChecked();
  void ShowPrompt(bool AShow, const QString& AText = {});

  std::unique_ptr<TBackupManager> FHistoryManager;
  TProjectManager* FProjectManager = nullptr;  // not owned
  QList<QList<TBackupEntry*>> FRowGroups;      // parallel to the rows
  bool FLoaded = false;
  bool FIsShow = false;
};

// Shows the clean-up dialog for the project's backups, or for all projects.
void ShowCleanBackups(TProjectManager* AProject, QWidget* AOwner = nullptr);

}  // namespace tavlo
