/*
 * Lets the user change the share password of one project record that the dialog does not own.
 * Submit checks the text, locks the dialog and sends the request; the answer unlocks it and either
 * stores the password in the record and closes, or reports the failure and leaves the dialog open
 * for another try. FSending is the shared lock: while it is set, neither a second submit nor done
 * gets through.
 */
#include "team/project_list_password.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/send_review.h"
#include "foundation/message_strs.h"
#include "team/sync_manager.h"
#include "team/team_records.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
}  // namespace

// The length counts UTF-16 units, so 50 pass and 51 fail, and a character outside the basic plane
// counts as two. An empty text skips the loop and passes.
bool IsValidTeamSharePassword(const QString& AText) {
  if (AText.size() > TFormUpdateSharePassword::kMaxLength) return false;
  for (const QChar c : AText)
    if (c.isSpace()) return false;
  return true;
}

TFormUpdateSharePassword::TFormUpdateSharePassword(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormUpdateSharePassword"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(30, 20, 30, 20);
  auto* grid = new QGridLayout;
  Lab_Name = new QLabel(Msg(M::msgCloudShareProjectName), content);
  Lab_Name->setObjectName(QStringLiteral("Lab_Name"));
  Lab_ProjectTitle = new QLabel(content);
  Lab_ProjectTitle->setObjectName(QStringLiteral("Lab_ProjectTitle"));
  Lab_Pwd = new QLabel(Msg(M::msgPassword), content);
  Lab_Pwd->setObjectName(QStringLiteral("Lab_Pwd"));
  // No typing limit: a longer text meets the callout instead of being cut silently.
  Edt_Pwd = new QLineEdit(content);
  Edt_Pwd->setObjectName(QStringLiteral("Edt_Pwd"));
  grid->addWidget(Lab_Name, 0, 0);
  grid->addWidget(Lab_ProjectTitle, 0, 1);
  grid->addWidget(Lab_Pwd, 1, 0);
  grid->addWidget(Edt_Pwd, 1, 1);
  column->addLayout(grid);
  column->addStretch();
  auto* bottom = new QHBoxLayout;
  Btn_Ok = new QPushButton(Msg(M::msgOK), content);
  Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
  Btn_Ok->setAutoDefault(false);
  bottom->addStretch();
  bottom->addWidget(Btn_Ok);
  column->addLayout(bottom);
  connect(Btn_Ok, &QPushButton::clicked, this, [this] { Submit(); });
  SetEnterButton(Btn_Ok);
  SetTitle(Msg(M::msgCloudSharePasswordProtect));
  SetContentSize(500, 300);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

// A null record empties both fields and makes Submit do nothing.
void TFormUpdateSharePassword::SetProjectInfo(TProjectInfo* AInfo) {
  FProjectInfo = AInfo;
  Edt_Pwd->setText(AInfo != nullptr ? AInfo->Password() : QString());
  Lab_ProjectTitle->setText(AInfo != nullptr ? AInfo->FTitle : QString());
}

void TFormUpdateSharePassword::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  Edt_Pwd->setFocus();
  // With the old password selected, typing replaces it.
  Edt_Pwd->selectAll();
}

void TFormUpdateSharePassword::SetSending(bool AValue) {
  FSending = AValue;
  Btn_Ok->setEnabled(!AValue);
  SetFormCanClose(!AValue);
}

void TFormUpdateSharePassword::Submit() {
  if (FSending || FProjectInfo == nullptr) return;
  const QString password = Edt_Pwd->text();
  if (!IsValidTeamSharePassword(password)) {
    TPromptMessage::ShowPrompt(Edt_Pwd, Msg(M::msgEnterpriseSharePasswordError), 0xFFFACF4E, 0xFF725603);
    return;
  }
  SetSending(true);
  QPointer<TFormUpdateSharePassword> self = this;
  // The record is captured as a plain pointer, so it must stay alive until the answer arrives.
  TProjectInfo* project = FProjectInfo;
  TSyncManager::ChangeSharePassword(
      this, *project, password,
      [self, project, password] {
        if (self == nullptr) return;
        // Must come before done, which returns without closing while FSending is set.
        self->SetSending(false);
        // Validation refused white space, so trimmed() leaves the text as it was sent.
        project->SetPassword(password.trimmed());
        self->done(QDialog::Accepted);
      },
      [self](const QString& AText) {
        if (self == nullptr) return;
        self->SetSending(false);
        ShowFailAlert(AText);
      });
}

// Holds the dialog open during a request, whatever result is asked for.
void TFormUpdateSharePassword::done(int AResult) {
  if (FSending) return;
  TFrm_Dialog::done(AResult);
}

}  // namespace tavlo
