#pragma once

// The modal dialog of a team synchronisation: the project line, a description
// of the change and, when the check found conflicts, the conflicting pages
// with the choice of "mine" or "theirs", confirmed by typing the word.

#include "team/team_records.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TFrm_EnterpriseSyncDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kCommentsMaxLength = 100;
  static constexpr int kShortHeight = 425;
  static constexpr int kTallHeight = 675;

  explicit TFrm_EnterpriseSyncDlg(QWidget* AOwner = nullptr);

  TEnterpriseSyncState SyncState() const { return FSyncState; }
  // Raises "FormEnterpriseSyncDlg state missed" for a value outside the three.
  void SetSyncState(TEnterpriseSyncState AValue);
  void SetSyncCheckInfo(const TSyncCheckInfo& AInfo);
  void SetProjectName(const QString& AName);
  // The description trimmed of blanks and control characters.
  QString GetSyncComments() const;
  bool IsUseMine() const;
  int ClientHeight() const { return FClientHeight; }

  QWidget* Lay_Conflict = nullptr;
  QWidget* Rect_Bottom = nullptr;
  QLabel* Txt_Project = nullptr;
  QLabel* Txt_Comments = nullptr;
  QLabel* Lab_Preview = nullptr;
  QListWidget* Lst_Conflict = nullptr;
  QRadioButton* Radio_Mine = nullptr;
  QRadioButton* Radio_Theris = nullptr;
  QPlainTextEdit* Memo_Comments = nullptr;
  QPushButton* Btn_Sync = nullptr;
  QPushButton* Btn_Cancel = nullptr;

 protected:
  void InitStringResource() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void SetClientHeight(int AHeight);
  void ShowConflictArea(bool AVisible);
  void SyncClick();
  void CommentsChange();

  TEnterpriseSyncState FSyncState = TEnterpriseSyncState::ssCheck;
  TSyncCheckInfo FSyncCheckInfo;
  QString FProjectName;
  int FClientHeight = kShortHeight;
  QLabel* Txt_Sync = nullptr;
  QLabel* Txt_Conflict = nullptr;
  QLabel* Txt_SolveConflict = nullptr;
};

}  // namespace tavlo
