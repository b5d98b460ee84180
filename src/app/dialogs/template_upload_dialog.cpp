/*
 * Asks for the title, category and description of a template and returns them as upload options.
 * The registered callback creates the dialog, sets the template type, shows it modally and reads
 * the options back after mrOk. The type has to be set before showing, because it fills the
 * category box and fixes the category kind that GetOptions later searches. The upload button
 * follows the title field and is off while the trimmed title is empty.
 */
#include "app/dialogs/template_upload_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/project_manager_dialogs.h"
#include "foundation/assertions.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"

namespace tavlo {

TFrm_TemplateUpload::TFrm_TemplateUpload(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  auto* layout = new QGridLayout(ContentArea());
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setHorizontalSpacing(10);
  layout->setVerticalSpacing(12);
  Txt_Title = new QLabel(ContentArea());
  Edt_Title = new QLineEdit(ContentArea());
  Txt_Type = new QLabel(ContentArea());
  Cmb_Type = new QComboBox(ContentArea());
  Txt_Description = new QLabel(ContentArea());
  Mem_Description = new QPlainTextEdit(ContentArea());
  layout->addWidget(Txt_Title, 0, 0);
  layout->addWidget(Edt_Title, 0, 1);
  layout->addWidget(Txt_Type, 1, 0);
  layout->addWidget(Cmb_Type, 1, 1);
  layout->addWidget(Txt_Description, 2, 0, Qt::AlignTop);
  layout->addWidget(Mem_Description, 2, 1);
  auto* buttons = new QWidget(ContentArea());
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  Btn_Upload = new QPushButton(buttons);
  Btn_Upload->setObjectName(QStringLiteral("ButtonRedstyle"));
  Btn_Cancel = new QPushButton(buttons);
  // Qt may let Enter press an auto-default button in a dialog; the key is tied to the upload
  // button through SetEnterButton instead.
  Btn_Upload->setAutoDefault(false);
  Btn_Cancel->setAutoDefault(false);
  row->addWidget(Btn_Upload);
  row->addWidget(Btn_Cancel);
  layout->addWidget(buttons, 3, 0, 1, 2);
  connect(Edt_Title, &QLineEdit::textChanged, this, [this] { Edt_TitleChangeTracking(); });
  connect(Btn_Upload, &QPushButton::clicked, this, [this] {
    // The state is tested again so that a click signal from a disabled button cannot end the
    // dialog with mrOk.
    if (Btn_Upload->isEnabled()) done(modal::mrOk);
  });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  InitStringResource();
  SetContentSize(460, 320);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  SetEnterButton(Btn_Upload);
  // The title is still empty and textChanged has not fired, so the first state is worked out here
  // and the upload button starts disabled.
  Edt_TitleChangeTracking();
}

void TFrm_TemplateUpload::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  Txt_Title->setText(texts[TFeskMessageID::msgTemplateName]);
  Txt_Type->setText(texts[TFeskMessageID::msgTemplateCategory]);
  Txt_Description->setText(texts[TFeskMessageID::msgTemplateDescription]);
  Btn_Upload->setText(texts[TFeskMessageID::msgTemplateUpload]);
  Btn_Cancel->setText(texts[TFeskMessageID::msgCancel]);
}

void TFrm_TemplateUpload::SetTemplateType(TTemplateType Value) {
  FTemplateType = Value;
  switch (Value) {
    case TTemplateType::ttSampleTemplate:
      SetTitle(MessageStrs()[TFeskMessageID::msgTemplateUploadSample]);
      break;
    case TTemplateType::ttProjectTemplate:
    case TTemplateType::ttPageTemplate:
      SetTitle(MessageStrs()[TFeskMessageID::msgTemplateUploadTemplate]);
      break;
    default:
      RaiseUnknownError();
  }
  // Clearing first lets the type be set more than once without mixing the categories of two kinds.
  Cmb_Type->clear();
  for (const TTemplateCategory& category : GetTemplateManager().Categories(CategoryKindOf(Value)))
    Cmb_Type->addItem(category.Title);
  if (Cmb_Type->count() > 0) Cmb_Type->setCurrentIndex(0);
}

void TFrm_TemplateUpload::Edt_TitleChangeTracking() { Btn_Upload->setEnabled(!TrimBlanks(Edt_Title->text()).isEmpty()); }

void TFrm_TemplateUpload::GetOptions(TTemplateUploadOptions& AOptions) const {
  AOptions.Title = TrimBlanks(Edt_Title->text());
  // The box holds titles without IDs, so the ID is looked up by title within the same kind that
  // filled the box. With no categories the title passed is empty.
  AOptions.ProjectCategory = FindTemplateCategoryID(CategoryKindOf(FTemplateType), Cmb_Type->currentText());
  AOptions.Description = TrimBlanks(Mem_Description->toPlainText());
}

void RegisterTemplateUploadDialog() {
  SetTemplateUploadDialogProc([](TTemplateType AType, TTemplateUploadOptions& AOptions) {
    TFrm_TemplateUpload dialog(QApplication::activeWindow());
    dialog.SetTemplateType(AType);
    // On any other answer AOptions keeps what the caller passed in.
    if (dialog.ShowModal() != modal::mrOk) return false;
    dialog.GetOptions(AOptions);
    return true;
  });
}

}  // namespace tavlo
