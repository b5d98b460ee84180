#pragma once

// The HTML export dialog: target folder, scope, what to do afterwards, and
// the browser options panel (offline).

#include "export/export_html.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TFrm_HtmlOptions;
class TProjectManager;

class TFrm_ExportHtml : public TFrm_Dialog {
  Q_OBJECT
 public:
  // AManager is not owned; it names the package and gives the options panel
  // the project's platform and preview shell.
  TFrm_ExportHtml(QWidget* AOwner, TProjectManager* AManager);
  ~TFrm_ExportHtml() override;

  void GetExportHtmlOptions(TExportHtmlOptions& AOptions);
  TFrm_HtmlOptions* OptionFrame() const { return FOptionFrame; }

  QLabel* Lab_Path = nullptr;
  QLineEdit* Edt_Path = nullptr;
  QPushButton* Btn_Browse = nullptr;
  QWidget* Row_PackZip = nullptr;  // hidden: the dialog always packs
  QCheckBox* Chk_PackZip = nullptr;
  QCheckBox* Chk_OpenFolder = nullptr;
  QLabel* Lab_Scope = nullptr;
  QRadioButton* Rb_CurrentSelection = nullptr;
  QRadioButton* Rb_WholeProject = nullptr;
  QLabel* Lab_Options = nullptr;
  // Shown when pages have interactions the HTML viewer does not run.
  QLabel* Lab_Interactions = nullptr;

  void done(int AResult) override;

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* AEvent) override;

 private:
  void UpdateOkEnabled();
  void BrowseFolder();
  // The question steps of OK; false keeps the dialog open.
  bool ConfirmOk();
  QString PackagePath(const QString& AFolder) const;

  TProjectManager* FProjectManager;
  TFrm_HtmlOptions* FOptionFrame = nullptr;
  QString FAgreedFolder;  // the folder whose existing package the user agreed to replace
};

}  // namespace tavlo
