/*
 * Gives the host a form it drives through a few public calls: it hands in a page worker, picks a
 * tab by TSettingType and asks for the controls to be loaded. The controls are public pointers
 * that start out null, so code outside the class can reach them directly once they are built. The
 * current tab, the worker and a loading flag form the private state behind those calls.
 */
#pragma once

// The options dialog: the user settings in four tabs, each change applied at
// once to the settings object and, where one is open, to the page editor.

#include <functional>

#include "toolkit/dialog_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavlo {

// Forward declarations are enough here because the class holds these types only by pointer. A
// source file that calls into them has to include their own headers.
class TFeskPageWorker;
class TFeskPageWorkContainer;
class TLsComboColorBox;
class TProjectManager;

// The values run from 0 to 3 in this order, so one inserted in the middle would renumber those
// after it.
enum class TSettingType { StPage, StPreview, StSystem, StSync };

class TFrmAppSetting : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrmAppSetting(QWidget* AOwner = nullptr);
  ~TFrmAppSetting() override;

  // Only stores the pointer: controls already on screen are not refreshed, and null is accepted
  // and means no worker.
  void SetPageWorker(TFeskPageWorker* Value) { FPageWorker = Value; }
  void SwitchAppSetting(TSettingType SettingType);
  TSettingType CurrentSetting() const { return FCurrentSetting; }
  // Loads every control from the settings object.
  void LoadControls();
  // Asks, then puts the settings back to their defaults.
  void RestoreDefault();

  TProjectManager* FProjectManager = nullptr;
  TFeskPageWorkContainer* FPageWorkerContainer = nullptr;
  // Empty unless the host assigns it. Calling an empty std::function throws
  // std::bad_function_call, so test it before each call.
  std::function<void()> FOnComLinkFlagVisibleChanged;

  // Null defaults make a control used too early a null pointer rather than a wild one.
  QListWidget* Lst_Control = nullptr;
  QWidget* Lay_Pages = nullptr;
  QWidget* Lay_Preview = nullptr;
  QWidget* Lay_System = nullptr;
  QWidget* Lay_Sync = nullptr;
  QCheckBox* Chk_Page_SnapAlign = nullptr;
  TLsComboColorBox* Ccb_Page_SnapLineColor = nullptr;
  QCheckBox* Chk_Page_SnapToGrid = nullptr;
  QCheckBox* Chk_Page_ShowGrid = nullptr;
  TLsComboColorBox* Ccb_Page_GridLineColor = nullptr;
  QComboBox* Cmb_Page_GridSize = nullptr;
  QRadioButton* Rb_Page_Transparent = nullptr;
  QRadioButton* Rb_Page_Translucent = nullptr;
  QRadioButton* Rb_Page_Opacity = nullptr;
  QCheckBox* Chk_Page_SelectComIntersect = nullptr;
  QCheckBox* Chk_UseSinglLetterShortcut = nullptr;
  QWidget* Lay_LetterShortcut = nullptr;
  QCheckBox* Chk_Paste = nullptr;
  TLsComboColorBox* GuideLineColorBox1 = nullptr;
  QWidget* Lay_WorkShell = nullptr;
  QLabel* Lab_WorkShell = nullptr;
  QCheckBox* Chk_WorkShellFrameDefault = nullptr;
  TLsComboColorBox* Cmb_WorkShellFrameFillColor = nullptr;
  TLsComboColorBox* Cmb_WorkShellFrameStrokeColor = nullptr;
  QCheckBox* Chk_System_AutoUpdate = nullptr;
  QCheckBox* Chk_ShowLinks = nullptr;
  QCheckBox* Chk_ShowPageThumb = nullptr;
  QCheckBox* chk_System_AutoBackup = nullptr;
  QSpinBox* NumberEdit_BackupInternal = nullptr;
  QCheckBox* Chk_SystemBackupAlertClean = nullptr;
  QComboBox* Cmb_SystemBackupDirectorySize = nullptr;
  QPushButton* Btn_SystemBackupClean = nullptr;
  QCheckBox* Chk_Prompty_with_Open = nullptr;
  QCheckBox* Chk_Prompt_with_Close = nullptr;
  QCheckBox* Chk_PreviewIsFullScreen = nullptr;
  QPushButton* Btn_Close = nullptr;
  QLabel* Lab_RestoreDefault = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void BuildPageTab();
  void BuildSystemTab();
  void BuildSyncTab();
  void BuildPreviewTab();
  void ConnectControls();
  void GridSizeChanged();
  void ShellColorChanged(bool fill);
  void UpdateShellSection();

  TFeskPageWorker* FPageWorker = nullptr;
  TSettingType FCurrentSetting = TSettingType::StPage;
  bool FLoading = false;
};

}  // namespace tavlo
