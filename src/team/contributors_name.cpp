/*
 * Lets the user change the name shown for one contributor and hands the changed record to the
 * caller once the service has confirmed it. The constructor only builds the form; SetMember has to
 * fill it before use, because Submit sends the stored record with nothing but its name replaced.
 * The request is asynchronous: the dialog stays open while it runs, closes on success, and on
 * failure shows a message and keeps the typed text for another try.
 */
#include "team/contributors_name.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/send_review.h"
#include "foundation/message_strs.h"
#include "team/team_manager.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
}  // namespace

TFormSetContributorName::TFormSetContributorName(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormSetContributorName"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(30, 20, 30, 20);
  auto* grid = new QGridLayout;
  Lab_Email = new QLabel(Msg(M::msgEnterpriseContributorsEmail), content);
  Lab_Email->setObjectName(QStringLiteral("Lab_Email"));
  Lab_Account = new QLabel(content);
  Lab_Account->setObjectName(QStringLiteral("Lab_Account"));
  Lab_NickName = new QLabel(Msg(M::msgEnterpriseContributorsName), content);
  Lab_NickName->setObjectName(QStringLiteral("Lab_NickName"));
  Edt_NickName = new QLineEdit(content);
  Edt_NickName->setObjectName(QStringLiteral("Edt_NickName"));
  grid->addWidget(Lab_Email, 0, 0);
  grid->addWidget(Lab_Account, 0, 1);
  grid->addWidget(Lab_NickName, 1, 0);
  grid->addWidget(Edt_NickName, 1, 1);
  column->addLayout(grid);
  column->addStretch();
  auto* bottom = new QHBoxLayout;
  Btn_Ok = new QPushButton(Msg(M::msgOK), content);
  Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
  Btn_Cancel = new QPushButton(Msg(M::msgCancel), content);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  // Qt makes push buttons in a dialog auto-default, so Enter could click whichever one has the
  // focus. With that off, Enter is left to SetEnterButton below.
  for (QPushButton* b : {Btn_Ok, Btn_Cancel}) b->setAutoDefault(false);
  bottom->addStretch();
  bottom->addWidget(Btn_Ok);
  bottom->addWidget(Btn_Cancel);
  column->addLayout(bottom);
  connect(Edt_NickName, &QLineEdit::textChanged, this,
          [this](const QString& AText) { Btn_Ok->setEnabled(!AText.trimmed().isEmpty()); });
  connect(Btn_Ok, &QPushButton::clicked, this, [this] { Submit(); });
  // 2 is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a caller has to compare the
  // result with Accepted instead of testing it for non-zero.
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(2); });
  SetEnterButton(Btn_Ok);
  SetTitle(Msg(M::msgEnterpriseModifyContributorsName));
  SetContentSize(420, 220);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

void TFormSetContributorName::SetMember(const TEnterpriseMemberInfo& AMember) {
  FMember = AMember;
  Edt_NickName->setText(AMember.FName);
  Lab_Account->setText(AMember.FEmail);
  // setText emits textChanged only when the text differs, so a blank name set on a fresh form
  // would otherwise leave the button enabled.
  Btn_Ok->setEnabled(!AMember.FName.trimmed().isEmpty());
}

void TFormSetContributorName::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  Edt_NickName->setFocus();
  Edt_NickName->selectAll();
}

void TFormSetContributorName::Submit() {
  const QString name = Edt_NickName->text().trimmed();
  if (name.isEmpty()) return;
  FMember.FName = name;
  // The answer may arrive after the dialog has been destroyed, so both callbacks hold a guarded
  // pointer and test it first.
  QPointer<TFormSetContributorName> self = this;
  TTeamManager::Instance().SetContributorName(
      this, FMember,
      [self](const TEnterpriseMemberInfo& AMember) {
        if (self == nullptr) return;
        self->done(QDialog::Accepted);
        if (self->FOnSuccess) self->FOnSuccess(AMember);
      },
      [self](const QString& AText) {
        if (self != nullptr) ShowFailToast(AText);
      });
}

}  // namespace tavlo
