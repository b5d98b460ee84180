#pragma once

// The alert that the backup folder has grown past the chosen size, and the
// check that raises it once after start.

#include <QtGlobal>

#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tavlo {

class TFrmCheckAlert : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrmCheckAlert(QWidget* AOwner = nullptr);
  ~TFrmCheckAlert() override;

  QLabel* Lab_Content = nullptr;
  QPushButton* Btn_Yes = nullptr;
  QPushButton* Btn_No = nullptr;
  QCheckBox* Chk_NoAlert = nullptr;
  QLabel* Image_Help = nullptr;
  QLabel* Lab_MoreClean = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The stored size setting held to the offered sizes (100, 150, 200, 300 and
// 500 MiB): a hand-edited value is taken down to the next offered size, and
// values outside the list to its ends.
int BackupSizeSettingMiB(int AStored);
// The limit in bytes, in 64 bits.
qint64 BackupSizeLimitBytes(int AStored);

// When the setting asks for it and the backup folder exists, measures the
// folder on a pool thread; at or over the limit the main thread is handed the
// answer by a queued call and shows the alert, whose Yes opens the clean-up of
// all projects. AOwner (the main window) going first drops the answer.
void CheckBackupDiskSizeAndClean(QWidget* AOwner = nullptr);

}  // namespace tavlo
