/*
 * Collects a description, a contact and an optional attachment path and sends them through the
 * user manager. Typing sets the submit button through IsDescriptionAccepted, and Submit applies
 * the same test before it builds the feedback. The answer arrives in SubmitDone, which closes the
 * dialog with mrOk on success and restores the button on failure. The path label doubles as the
 * store for the chosen file, and the welcome line has no text until SetUserNickName is called.
 */
#include "app/dialogs/user_feedback_dialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/user_manager.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

// A grey hint laid over the top left of an editor; clicks pass through it.
QLabel* HintOver(QWidget* editor, const char* name) {
  auto* hint = new QLabel(editor);
  hint->setObjectName(QString::fromLatin1(name));
  hint->setAttribute(Qt::WA_TransparentForMouseEvents);
  hint->setStyleSheet(QStringLiteral("color: #A0A0A0; background: transparent;"));
  hint->move(6, 4);
  return hint;
}

}  // namespace

TFrm_UserFeedback::TFrm_UserFeedback(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

TFrm_UserFeedback::~TFrm_UserFeedback() = default;

bool TFrm_UserFeedback::IsDescriptionAccepted(const QString& AText) {
  // Both bounds are exclusive: a text of exactly kMinLength or kMaxLength is refused. The size is
  // in UTF-16 units and includes blanks and line breaks, so a character outside the basic plane
  // counts as two.
  return AText.size() > kMinLength && AText.size() < kMaxLength;
}

void TFrm_UserFeedback::FormCreate() {
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(20, 10, 20, 10);
  layout->setSpacing(8);
  Lab_Welcom = new QLabel(area);
  Lab_Welcom->setObjectName(QStringLiteral("Lab_Welcom"));
  Lab_Welcom->setWordWrap(true);
  layout->addWidget(Lab_Welcom);
  Mem_Description = new QPlainTextEdit(area);
  Mem_Description->setObjectName(QStringLiteral("Mem_Description"));
  Lab_DescriptionHint = HintOver(Mem_Description, "Lab_DescriptionHint");
  layout->addWidget(Mem_Description, 1);
  Lab_WordLimit = new QLabel(area);
  Lab_WordLimit->setObjectName(QStringLiteral("Lab_WordLimit"));
  Lab_WordLimit->setStyleSheet(QStringLiteral("color: #F95555;"));
  layout->addWidget(Lab_WordLimit);

  auto* grid = new QGridLayout;
  Lab_Contact = new QLabel(area);
  Edt_Contact = new QLineEdit(area);
  Edt_Contact->setObjectName(QStringLiteral("Edt_Contact"));
  Lab_ContactHint = HintOver(Edt_Contact, "Lab_ContactHint");
  grid->addWidget(Lab_Contact, 0, 0);
  grid->addWidget(Edt_Contact, 0, 1);
  Lab_FileUpload = new QLabel(area);
  Btn_FileChoice = new QPushButton(area);
  Btn_FileChoice->setObjectName(QStringLiteral("Btn_FileChoice"));
  Lab_FilePath = new QLabel(area);
  Lab_FilePath->setObjectName(QStringLiteral("Lab_FilePath"));
  // A hidden label means that no file has been chosen; Submit reads the attachment from it by that
  // rule.
  Lab_FilePath->hide();
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(Btn_FileChoice);
  fileRow->addWidget(Lab_FilePath, 1);
  grid->addWidget(Lab_FileUpload, 1, 0);
  grid->addLayout(fileRow, 1, 1);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  Btn_Submit = new QPushButton(area);
  Btn_Submit->setObjectName(QStringLiteral("Btn_Submit"));
  // The description is empty at this point and textChanged has not fired; from the first edit on,
  // DescriptionChanged sets the state.
  Btn_Submit->setEnabled(false);
  Btn_Close = new QPushButton(area);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  // Qt could otherwise let Enter in the contact field press one of these buttons.
  for (QPushButton* button : {Btn_Submit, Btn_Close, Btn_FileChoice}) button->setAutoDefault(false);
  buttons->addWidget(Btn_Submit);
  buttons->addWidget(Btn_Close);
  layout->addLayout(buttons);

  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgUserFeedbackCaption]);
  Lab_Contact->setText(texts[TFeskMessageID::msgUserFeedbackContact]);
  Lab_FileUpload->setText(texts[TFeskMessageID::msgUserFeedbackUpload]);
  Lab_WordLimit->setText(texts[TFeskMessageID::msgUserFeedbackWordLimit]);
  Btn_Close->setText(texts[TFeskMessageID::msgClose]);
  Btn_Submit->setText(texts[TFeskMessageID::msgUserFeedbackSubmit]);
  Btn_FileChoice->setText(texts[TFeskMessageID::msgUserFeedbackFileChoice]);
  Lab_ContactHint->setText(texts[TFeskMessageID::msgUserFeedbackContactPlaceHolder]);
  Lab_DescriptionHint->setText(texts[TFeskMessageID::msgUserFeedbackPlaceHolder]);
  // The hints lie in no layout, so they have to be sized to their texts by hand once those are
  // set.
  Lab_ContactHint->adjustSize();
  Lab_DescriptionHint->adjustSize();

  connect(Mem_Description, &QPlainTextEdit::textChanged, this, [this] { DescriptionChanged(); });
  connect(Edt_Contact, &QLineEdit::textChanged, this,
          [this](const QString& text) { Lab_ContactHint->setVisible(text.isEmpty()); });
  connect(Btn_FileChoice, &QPushButton::clicked, this, [this] { ChooseFile(); });
  connect(Btn_Submit, &QPushButton::clicked, this, [this] { Submit(); });
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  resize(650, 450);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

void TFrm_UserFeedback::SetUserNickName(const QString& ANickName) {
  // replace() changes the string it is called on, so it works on a local copy of the message.
  QString welcome = MessageStrs()[TFeskMessageID::msgUserFeedbackWelcom];
  Lab_Welcom->setText(welcome.replace(QStringLiteral("%s"), ANickName));
}

void TFrm_UserFeedback::DescriptionChanged() {
  const QString text = Mem_Description->toPlainText();
  Lab_DescriptionHint->setVisible(text.isEmpty());
  Btn_Submit->setEnabled(IsDescriptionAccepted(text));
}

void TFrm_UserFeedback::ChooseFile() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Cancelling leaves the label alone, so a file chosen earlier stays attached.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Lab_FilePath->setText(dialog.selectedFiles().constFirst());
  Lab_FilePath->show();
}

void TFrm_UserFeedback::Submit() {
  if (!IsDescriptionAccepted(Mem_Description->toPlainText())) return;
  TUserFeedback feedback;
  feedback.Description = Mem_Description->toPlainText();
  feedback.Contact = Edt_Contact->text();
  // isVisibleTo asks whether the label itself has been shown relative to the dialog, so the answer
  // does not depend on the dialog being on screen, as isVisible would.
  if (Lab_FilePath->isVisibleTo(this)) feedback.AttachmentPath = Lab_FilePath->text();
  // This has to come before the send: if the answer arrived during that call, disabling afterwards
  // would undo the state SubmitDone restores on failure.
  Btn_Submit->setEnabled(false);
  // The pointer turns null when the dialog is destroyed, and an answer that comes later is dropped
  // instead of reaching a deleted object.
  QPointer<TFrm_UserFeedback> self(this);
  GetUserManager().SendUserFeedback(feedback, [self](bool sent) {
    if (self != nullptr) self->SubmitDone(sent);
  });
}

// A failure keeps the dialog and its texts so the user can try again or write
// to the support address instead.
void TFrm_UserFeedback::SubmitDone(bool sent) {
  const TFeskMessageStrs& texts = MessageStrs();
  if (sent) {
    TAlert::Ok(texts[TFeskMessageID::msgFeedbackThanks]);
    done(modal::mrOk);
    return;
  }
  QString failure = texts[TFeskMessageID::msgFeedbackBad];
  TAlert::Ok(failure.replace(QStringLiteral("%s"), GetServiceSettings().SupportMail));
  // The state is taken from the present text, which may have been edited since the feedback was
  // sent.
  Btn_Submit->setEnabled(IsDescriptionAccepted(Mem_Description->toPlainText()));
}

}  // namespace tavlo
