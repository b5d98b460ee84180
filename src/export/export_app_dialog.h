#pragma once

// The viewer-program export dialog: target folder, which packages, what the
// viewer shows, and the scope.

#include "export/export_app_resource.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TProjectManager;

class TFrmExportApp : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrmExportApp(QWidget* AOwner = nullptr);
  ~TFrmExportApp() override;

  // Not owned; names the packages that would be overwritten.
  void SetProjectManager(TProjectManager* AManager) { FProjectManager = AManager; }
  // Where the Mac viewer template is looked for; its box is off without it.
  void SetMacTemplatePath(const QString& APath);
  // Fills the options from the controls and stores the controls in the settings.
  void GetExportAppOptions(TExportAppOptions& AOptions);

  QLabel* Lab_Path = nullptr;
  QLineEdit* Edt_Path = nullptr;
  QPushButton* Btn_Browse = nullptr;
  QCheckBox* Chk_OpenFolder = nullptr;
  QCheckBox* Chk_Win = nullptr;
  QCheckBox* Chk_Mac = nullptr;
  QLabel* Image_MacHelp = nullptr;
  QCheckBox* Chk_ShowControlPanel = nullptr;
  QCheckBox* Chk_ShowPreviewTools = nullptr;
  QLabel* Lab_Tip = nullptr;
  QLabel* Lab_Scope = nullptr;
  QRadioButton* Rb_WholeProject = nullptr;
  QRadioButton* Rb_CurrentSelection = nullptr;

  void done(int AResult) override;

 protected:
  void InitStringResource() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void UpdateOkEnabled();
  void BrowseFolder();
  // The question steps of OK; false keeps the dialog open.
  bool ConfirmOk();

  TProjectManager* FProjectManager = nullptr;
};

}  // namespace tavlo
