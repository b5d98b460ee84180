#pragma once

// The backups dialog: the backups of the open project, or of every project
// with a project switcher, each with its page thumbnails; the chosen backup is
// restored over the project or as a file of its own.

#include <QList>
#include <QString>
#include <functional>

#include "toolkit/dialog_form.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TBackupEntry;
class TBackupManager;
class TProjectManager;

class TFrmProjectHistory : public TFrm_Dialog {
  Q_OBJECT
 public:
  // Shown whatever the locale: "/" and ":" separators, hours 00 to 23.
  static constexpr const char* kDateFormat = "MM/dd/yyyy hh:mm:ss";

  explicit TFrmProjectHistory(QWidget* AOwner = nullptr);
  ~TFrmProjectHistory() override;

  // Binds the dialog to a backup manager (not owned); a manager for every
  // project starts listing.
  void SetHistoryManager(TBackupManager* AManager);
  // With every project listed, the project of this file is shown first.
  void SetPreferredProject(const QString& AProjectPath) { FPreferredProject = AProjectPath; }
  TBackupEntry* CurrentEntry() const { return FCurrentProjectHistoryEntry; }
  static QString FormatBackupTime(const QDateTime& ATime);

  QWidget* Rct_None = nullptr;
  QLabel* Lab_Alert = nullptr;
  QProgressBar* AniIndicator = nullptr;
  QWidget* Lay_Content = nullptr;
  QWidget* Layout4 = nullptr;
  QWidget* Layout5 = nullptr;
  QLabel* Lab_Project = nullptr;
  QComboBox* Cmb_SwitchProject = nullptr;
  QLabel* Txt_Name = nullptr;
  QLabel* Txt_Info = nullptr;
  QListWidget* Lst_HistoryRecord = nullptr;
  QLabel* Lab_BackupProperites = nullptr;
  QListWidget* Lst_HistoryThumb = nullptr;
  QPushButton* Btn_Ok = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QPushButton* Btn_Help = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) override;

 private:
  void FormCreate();
  void FillHistory();
  void ShowProjectHistory(const QList<TBackupEntry*>& AList);
  void HistoryRecordChanged(int ARow);
  void OkClick();
  bool ChooseFileName(TBackupEntry* AEntry);
  bool IsAllProjects() const;

  TBackupManager* FHistoryManager = nullptr;  // not owned
  TBackupEntry* FCurrentProjectHistoryEntry = nullptr;
  QList<TBackupEntry*> FShownEntries;  // the rows of Lst_HistoryRecord
  QString FPreferredProject;
  bool FIsLoading = false;
  bool FIsShow = false;
};

// Shows the backups of the project (all projects without one); a backup the
// user picks is restored in place, or, without a project or for a team
// project, as a file handed to AOpen. Without a project, APreferredProject
// names the project whose backups are shown first.
void ShowProjectBackups(TProjectManager* AProject, const std::function<void(const QString&)>& AOpen,
                        QWidget* AOwner = nullptr, const QString& APreferredProject = {});

}  // namespace tavlo
