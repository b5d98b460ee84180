/*
 * Edits a company's name and web site in a dialog that insists on a name. SetInfo loads a record,
 * and GetInfo returns it with the edited fields replaced. NameMissing is the one test behind the
 * OK button, the hint and closing, so these agree on what counts as empty. The hint appears when
 * the name field loses focus or a close is tried without a name, and goes away once there is one.
 */
#include "team/company_info_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_strs.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

constexpr TAlphaColor kHintBackground = 0xFFFACF4E;
constexpr TAlphaColor kHintBorder = 0xFF725603;

}  // namespace

TFrm_EnterpriseCompanyInfoDlg::TFrm_EnterpriseCompanyInfoDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_EnterpriseCompanyInfoDlg"));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(24, 16, 24, 12);
  auto* grid = new QGridLayout();
  Lab_CompanyName = new QLabel(ContentArea());
  Lab_CompanyName->setObjectName(QStringLiteral("Lab_CompanyName"));
  Edt_CompanyName = new QLineEdit(ContentArea());
  Edt_CompanyName->setObjectName(QStringLiteral("Edt_CompanyName"));
  // The limit also holds for setText, so a longer name loaded by SetInfo is cut to 20 characters.
  Edt_CompanyName->setMaxLength(kMaxNameLength);
  // Lets eventFilter see the field lose focus.
  Edt_CompanyName->installEventFilter(this);
  Lab_Website = new QLabel(ContentArea());
  Lab_Website->setObjectName(QStringLiteral("Lab_Website"));
  Edt_Website = new QLineEdit(ContentArea());
  Edt_Website->setObjectName(QStringLiteral("Edt_Website"));
  grid->addWidget(Lab_CompanyName, 0, 0);
  grid->addWidget(Edt_CompanyName, 0, 1);
  grid->addWidget(Lab_Website, 1, 0);
  grid->addWidget(Edt_Website, 1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  auto* buttons = new QWidget(ContentArea());
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  buttonsLayout->addStretch(1);
  Btn_Cancel = new QPushButton(buttons);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_OK = new QPushButton(buttons);
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  buttonsLayout->addWidget(Btn_Cancel);
  buttonsLayout->addWidget(Btn_OK);
  layout->addWidget(buttons);
  // Both buttons go through the overridden done, so Cancel is subject to the name check too.
  connect(Btn_OK, &QPushButton::clicked, this, [this] { done(modal::mrOk); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  // Runs for typed text and for SetInfo's setText alike, so loading a record with a name enables
  // OK. The hint is hidden as soon as the name is valid, without waiting for the focus to move.
  connect(Edt_CompanyName, &QLineEdit::textChanged, this, [this] {
    Btn_OK->setEnabled(!NameMissing());
    if (!NameMissing() && TPromptMessage::Current() != nullptr) TPromptMessage::HidePrompt();
  });

  DoCreateInitia({}, TDialogShortKeyTypes{TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  SetEnterButton(Btn_OK);
  SetContentSize(420, 200);
  SetTitle(Msg(M::msgEnterpriseCompanyInfoTitle));
  Lab_CompanyName->setText(Msg(M::msgEnterpriseCompanyName));
  Lab_Website->setText(Msg(M::msgEnterpriseCompanyHomepage));
  Btn_OK->setText(Msg(M::msgOK));
  Btn_Cancel->setText(Msg(M::msgCancel));
  // The field starts empty and textChanged has not fired yet, so the button's first state is set
  // by hand.
  Btn_OK->setEnabled(false);
}

void TFrm_EnterpriseCompanyInfoDlg::SetInfo(const TEnterpriseCompanyInfo& AInfo) {
  FInfo = AInfo;
  Edt_CompanyName->setText(AInfo.FName);
  Edt_Website->setText(AInfo.FHomePage);
}

TEnterpriseCompanyInfo TFrm_EnterpriseCompanyInfoDlg::GetInfo() const {
  // Starting from the stored record carries over the fields that have no editor here.
  TEnterpriseCompanyInfo info = FInfo;
  info.FName = Edt_CompanyName->text().trimmed();
  info.FHomePage = Edt_Website->text().trimmed();
  return info;
}

// A name made only of blanks counts as missing, in line with the trimming in GetInfo.
bool TFrm_EnterpriseCompanyInfoDlg::NameMissing() const { return Edt_CompanyName->text().trimmed().isEmpty(); }

void TFrm_EnterpriseCompanyInfoDlg::ShowNameHint() {
  TPromptMessage::ShowPrompt(Edt_CompanyName, Msg(M::msgEnterpriseCompanyNameErrorHint), kHintBackground,
                             kHintBorder);
}

void TFrm_EnterpriseCompanyInfoDlg::done(int AResult) {
  // Returning without the base call is what keeps the dialog open.
  if (NameMissing()) {
    ShowNameHint();
    return;
  }
  // The hint is taken down before the dialog that it points into closes.
  TPromptMessage::HidePrompt();
  TFrm_Dialog::done(AResult);
}

void TFrm_EnterpriseCompanyInfoDlg::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  // With the whole name selected, typing replaces it at once.
  Edt_CompanyName->selectAll();
  Edt_CompanyName->setFocus();
}

bool TFrm_EnterpriseCompanyInfoDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Edt_CompanyName && AEvent->type() == QEvent::FocusOut) {
    if (NameMissing()) ShowNameHint();
    else TPromptMessage::HidePrompt();
  }
  // The event is only observed; passing it on lets the field finish its own focus handling.
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

}  // namespace tavlo
