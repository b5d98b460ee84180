/*
 * Asks for a page title and two yes-or-no choices, which the caller reads back through the
 * getters. The constructor lays out the controls without captions, and InitStringResource supplies
 * them. Each change of the title updates the OK button from the raw text, whereas PageTitle
 * returns it trimmed, so a caller must be ready for an empty title even after OK.
 */
#include "app/dialogs/create_page_with_link_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_strs.h"
#include "toolkit/check_box.h"
#include "toolkit/style_book.h"

namespace tavlo {

TFrm_CreateNewPageWithLink::TFrm_CreateNewPageWithLink(QWidget* owner) : TFrm_Dialog(owner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(30, 30, 20, 20);
  layout->setSpacing(0);
  labInfo_ = new QLabel(ContentArea());
  labInfo_->setObjectName(QStringLiteral("Lab_info"));
  labInfo_->setFixedHeight(17);
  layout->addWidget(labInfo_);
  layout->addSpacing(30);
  labPageTitle_ = new QLabel(ContentArea());
  labPageTitle_->setObjectName(QStringLiteral("lab_Pagetitle"));
  labPageTitle_->setFixedHeight(17);
  layout->addWidget(labPageTitle_);
  layout->addSpacing(10);
  edtPageTitle_ = new QLineEdit(ContentArea());
  edtPageTitle_->setObjectName(QStringLiteral("Edt_PageTitle"));
  edtPageTitle_->setFixedHeight(22);
  ApplyStyleLookup(edtPageTitle_, QStringLiteral("editstyle"));
  layout->addWidget(edtPageTitle_);
  layout->addSpacing(10);
  chkClone_ = new TLsCheckBox(ContentArea());
  chkClone_->setObjectName(QStringLiteral("Chk_Clone"));
  chkClone_->SetIsAutoSize(true);
  layout->addWidget(chkClone_);
  layout->addSpacing(4);
  chkCreateNewPageAfterSkip_ = new TLsCheckBox(ContentArea());
  chkCreateNewPageAfterSkip_->setObjectName(QStringLiteral("Chk_CreateNewPageAfterSkip"));
  chkCreateNewPageAfterSkip_->SetIsAutoSize(true);
  layout->addWidget(chkCreateNewPageAfterSkip_);
  layout->addStretch();
  setTabOrder(edtPageTitle_, chkClone_);
  setTabOrder(chkClone_, chkCreateNewPageAfterSkip_);
  // Both the change and the change while typing.
  connect(edtPageTitle_, &QLineEdit::textChanged, this, [this] { Edt_PageTitleChange(); });

  SetContentSize(517, 246);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // The empty box has sent no textChanged yet, so the starting state is set by hand. It has to
  // come after DoCreateInitia, which is told which buttons the dialog has.
  ButtonOK()->setEnabled(false);
}

void TFrm_CreateNewPageWithLink::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgProjectNewPage]);
  labPageTitle_->setText(texts[TFeskMessageID::msgLinkCreateNewPageTitle]);
  labInfo_->setText(texts[TFeskMessageID::msgLinkCreateNewPagePrompt]);
  chkClone_->SetText(texts[TFeskMessageID::msgLinkCreateNewPageByClone]);
  chkCreateNewPageAfterSkip_->SetText(texts[TFeskMessageID::msgLinkCreateNewPageAndSkip]);
}

void TFrm_CreateNewPageWithLink::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  edtPageTitle_->setFocus();
  // With the whole text selected, the first key typed replaces any title already in the box.
  edtPageTitle_->selectAll();
}

void TFrm_CreateNewPageWithLink::Edt_PageTitleChange() {
  // Untrimmed on purpose: a title of blanks enables OK.
  ButtonOK()->setEnabled(!edtPageTitle_->text().isEmpty());
}

bool TFrm_CreateNewPageWithLink::IsClone() const { return chkClone_->isChecked(); }

bool TFrm_CreateNewPageWithLink::IsAfterOpenPage() const { return chkCreateNewPageAfterSkip_->isChecked(); }

// Cuts code units below 33, that is the space and the control characters, from both ends and
// leaves inner ones alone. Two spaces, "My page" and a tab make 10 units; first stops at 2 and
// last at 9, giving "My page". For a text of blanks first runs up to last, the second loop does
// not start, and the result is empty. A non-breaking space (160) is kept.
QString TFrm_CreateNewPageWithLink::PageTitle() const {
  const QString text = edtPageTitle_->text();
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() < 33) ++first;
  while (last > first && text[last - 1].unicode() < 33) --last;
  return text.mid(first, last - first);
}

void TFrm_CreateNewPageWithLink::SetShowClone(bool AIsShowClone) {
  chkClone_->setVisible(AIsShowClone);
  // IsClone looks only at the tick, not at visibility, so a hidden box left ticked would still ask
  // for a clone. Showing the box again does not bring the tick back.
  if (!AIsShowClone) chkClone_->setChecked(false);
}

}  // namespace tavlo
