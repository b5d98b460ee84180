#pragma once

// The dialog in which the user names a project about to be uploaded as a
// template or sample and picks its category.

#include "core/template_service.h"
#include "toolkit/dialog_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class TFrm_TemplateUpload : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_TemplateUpload(QWidget* AOwner = nullptr);

  // Caption and category list of the type; only the three template types are known.
  void SetTemplateType(TTemplateType Value);
  TTemplateType TemplateType() const { return FTemplateType; }
  void GetOptions(TTemplateUploadOptions& AOptions) const;

  QLabel* Txt_Title = nullptr;
  QLineEdit* Edt_Title = nullptr;
  QLabel* Txt_Type = nullptr;
  QComboBox* Cmb_Type = nullptr;
  QLabel* Txt_Description = nullptr;
  QPlainTextEdit* Mem_Description = nullptr;
  QPushButton* Btn_Upload = nullptr;
  QPushButton* Btn_Cancel = nullptr;

 protected:
  void InitStringResource() override;

 private:
  void Edt_TitleChangeTracking();
  TTemplateType FTemplateType = TTemplateType::ttProjectTemplate;
};

// Lets the project manager show the dialog modally over the active window.
void RegisterTemplateUploadDialog();

}  // namespace tavlo
