/*
 * Shows a dialog that fetches an invitation link and lets the user copy it. Showing the form makes
 * the presenter ask the model for the link, and the answer comes back through the view interface
 * that the form implements. ShowWaiting and HideWaiting bracket the request: between them the
 * indicator is visible, copying is disabled and the form refuses to close.
 */
#include "team/invite_member_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "team/member_manager_model.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

}  // namespace

TInviteMemberPresenter::TInviteMemberPresenter(IInviteMemberView* AView)
    : FView(AView), FModel(new TEnterpriseMemberManagerModel(this)) {}

TInviteMemberPresenter::~TInviteMemberPresenter() { delete FModel; }

void TInviteMemberPresenter::RequestInviteURL() {
  FView->ShowWaiting();
  FModel->RequestGetInvitationLink(
      [this](const QString& AURL) {
        // The link is in the edit before the wait ends. The form's InitURL already ends it, and
        // the second HideWaiting sets the same states again without effect; it covers a view whose
        // InitURL just stores the link.
        FView->InitURL(AURL);
        FView->HideWaiting();
      },
      [this](const QString& AText) {
        // The failure path must end the wait too, or the form could not be closed.
        FView->HideWaiting();
        FView->ShowHintText(AText);
      });
}

TFormInviteMember::TFormInviteMember(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormInviteMember"));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(24, 12, 24, 12);
  Tx_PromptInfo = new QLabel(ContentArea());
  Tx_PromptInfo->setObjectName(QStringLiteral("Tx_PromptInfo"));
  Tx_PromptInfo->setWordWrap(true);
  layout->addWidget(Tx_PromptInfo);
  Edt_URL = new QLineEdit(ContentArea());
  Edt_URL->setObjectName(QStringLiteral("Edt_URL"));
  Edt_URL->setReadOnly(true);
  layout->addWidget(Edt_URL);
  Lay_Indicator = new QWidget(ContentArea());
  Lay_Indicator->setObjectName(QStringLiteral("Lay_Indicator"));
  auto* indicatorLayout = new QHBoxLayout(Lay_Indicator);
  indicatorLayout->setContentsMargins(0, 0, 0, 0);
  Ani_Indicator = new QProgressBar(Lay_Indicator);
  Ani_Indicator->setObjectName(QStringLiteral("Ani_Indicator"));
  // Equal minimum and maximum turn the bar into a busy indicator without a percentage.
  Ani_Indicator->setRange(0, 0);
  Ani_Indicator->setTextVisible(false);
  Ani_Indicator->setFixedHeight(4);
  indicatorLayout->addWidget(Ani_Indicator);
  Lay_Indicator->hide();
  layout->addWidget(Lay_Indicator);
  layout->addStretch(1);
  auto* buttons = new QWidget(ContentArea());
  auto* buttonsLayout = new QHBoxLayout(buttons);
  buttonsLayout->setContentsMargins(0, 0, 0, 0);
  buttonsLayout->addStretch(1);
  Btn_Cancel = new QPushButton(buttons);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_Copy = new QPushButton(buttons);
  Btn_Copy->setObjectName(QStringLiteral("Btn_Copy"));
  // There is no link to copy yet; HideWaiting enables the button.
  Btn_Copy->setEnabled(false);
  buttonsLayout->addWidget(Btn_Cancel);
  buttonsLayout->addWidget(Btn_Copy);
  layout->addWidget(buttons);
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Btn_Copy, &QPushButton::clicked, this, [this] { CopyClick(); });

  DoCreateInitia({}, TDialogShortKeyTypes{TDialogShortKeyType::StEscape}, false);
  SetEnterButton(nullptr);
  SetContentSize(550, 240);
  SetTitle(Msg(M::msgEnterpriseMemberInviteTitle));
  Tx_PromptInfo->setText(Msg(M::msgEnterpriseMemberInvitePromptInfo));
  Btn_Copy->setText(Msg(M::msgCopy));
  Btn_Cancel->setText(Msg(M::msgClose));
  FPresenter = new TInviteMemberPresenter(this);
  FPresenter->setParent(this);
}

TFormInviteMember::~TFormInviteMember() {
  // Deleted here rather than by the QObject parent, whose child cleanup would run after this
  // class's part of the form is gone.
  delete FPresenter;
  FPresenter = nullptr;
}

// Reads the indicator's own hidden flag, which does not depend on whether the dialog itself is on
// screen.
bool TFormInviteMember::IsWaiting() const { return !Lay_Indicator->isHidden(); }

void TFormInviteMember::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  FPresenter->RequestInviteURL();
}

void TFormInviteMember::InitURL(const QString& AURL) {
  Edt_URL->setText(AURL);
  HideWaiting();
}

void TFormInviteMember::ShowWaiting() {
  Lay_Indicator->raise();
  Lay_Indicator->show();
  Ani_Indicator->setEnabled(true);
  Btn_Copy->setEnabled(false);
  // Must be paired with HideWaiting, the one place here that allows closing again.
  SetFormCanClose(false);
}

void TFormInviteMember::HideWaiting() {
  Ani_Indicator->setEnabled(false);
  Lay_Indicator->hide();
  Btn_Copy->setEnabled(true);
  SetFormCanClose(true);
}

void TFormInviteMember::ShowHintText(const QString& AText) {
  // A failure without a message ends the wait silently instead of showing an empty toast.
  if (!AText.isEmpty()) TToast::ShowToast(AText, false);
}

void TFormInviteMember::CopyClick() {
  SetClipboardText(Edt_URL->text());
  TToast::ShowToast(Msg(M::msgEnterpriseMemberInviteLinkCopyHint), false);
}

}  // namespace tavlo
