/*
 * Lets the user edit a list of reviewers and a message, then sends both through the team services.
 * The base form runs the shared flow: its first show calls the subclass's DoShow, which writes the
 * message at once and requests the addresses, which arrive later. Sending takes the project from
 * ProjectID, and success ends in AfterSent, where each subclass closes with its own result. The
 * project record must therefore be set before the dialog is shown. Answers are tied to the form by
 * a QPointer and dropped if it is gone.
 */
#include "cloud/send_review.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "cloud/cloud_support.h"
#include "core/input_validators.h"
#include "document/team_services.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Fills the one "%s" of a message; a "%" in the value stays as it is.
QString FillMessage(M AID, const QString& AValue) {
  // Two characters are replaced at the first match, and the inserted value is not scanned again,
  // so a project named "50%s" comes out as typed. A message without the placeholder is returned
  // unchanged.
  QString text = Msg(AID);
  const qsizetype at = text.indexOf(QLatin1String("%s"));
  if (at >= 0) text.replace(at, 2, AValue);
  return text;
}

// Keeps the order of the members and adds one entry for each, empty or repeated addresses
// included; Addresses does the validity check later.
QStringList MemberEmails(const QList<TTeamMember>& AMembers) {
  QStringList list;
  for (const TTeamMember& member : AMembers) list << member.Email;
  return list;
}

}  // namespace

void ShowFailAlert(const QString& AText) { TAlert::Ok(AText); }
void ShowFailToast(const QString& AText) { TToast::ShowToast(AText); }

TSendReviewForm::TSendReviewForm(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);
  Lab_Emails = new QLabel(Msg(M::msgEnterpriseNotifyEmails), content);
  Lab_Emails->setObjectName(QStringLiteral("Lab_Emails"));
  Lab_Emails->setWordWrap(true);
  Mmo_Emails = new QPlainTextEdit(content);
  Mmo_Emails->setObjectName(QStringLiteral("Mmo_Emails"));
  // Without this, Tab would insert a tab character and keyboard users could not leave the memo
  // with it.
  Mmo_Emails->setTabChangesFocus(true);
  Lab_Content = new QLabel(Msg(M::msgEnterpriseReviewContent), content);
  Lab_Content->setObjectName(QStringLiteral("Lab_Content"));
  Mmo_Content = new QPlainTextEdit(content);
  Mmo_Content->setObjectName(QStringLiteral("Mmo_Content"));
  Mmo_Content->setTabChangesFocus(true);
  column->addWidget(Lab_Emails);
  column->addWidget(Mmo_Emails, 1);
  column->addWidget(Lab_Content);
  column->addWidget(Mmo_Content, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  Btn_Send = new QPushButton(Msg(M::msgEnterpriseReviewSend), content);
  Btn_Send->setObjectName(QStringLiteral("Btn_Send"));
  Btn_Cancel = new QPushButton(Msg(M::msgCancel), content);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  for (QPushButton* b : {Btn_Send, Btn_Cancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  column->addLayout(buttons);
  connect(Btn_Send, &QPushButton::clicked, this, [this] { DoSend(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(cloud::kModalCancel); });
  connect(Mmo_Emails, &QPlainTextEdit::textChanged, this, [this] { UpdateSend(); });
  // Enter is handled here: inside a memo it is a line break.
  SetEnterButton(nullptr);
  SetTitle(Msg(M::msgEnterpriseProjectNotifyReview));
  SetFormWidth(kWidth);
  SetFormHeight(kHeight);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  // The address memo is still empty here, so Send starts disabled until addresses are loaded or
  // typed.
  UpdateSend();
}

// Reads one address per line, trims it and silently leaves out lines that fail IsValidEmail. Two
// valid lines with a rejected word between them give the two addresses joined by a single comma,
// with no gap for the word.
QString TSendReviewForm::Addresses() const {
  QStringList kept;
  for (const QString& line : Mmo_Emails->toPlainText().split(QLatin1Char('\n'))) {
    const QString address = line.trimmed();
    if (IsValidEmail(address)) kept << address;
  }
  return kept.join(QLatin1Char(','));
}

void TSendReviewForm::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  // A Qt dialog gets a show event each time it is shown. The flag limits filling to the first one,
  // so showing it again does not overwrite edited text or repeat the request.
  if (FShownOnce) return;
  FShownOnce = true;
  DoShow();
}

void TSendReviewForm::keyPressEvent(QKeyEvent* AEvent) {
  const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
  // With the focus outside both memos Enter sends, provided Send is enabled. The event is accepted
  // even when it is not, so the base dialog does not act on that key press.
  if (enter && !Mmo_Emails->hasFocus() && !Mmo_Content->hasFocus()) {
    if (Btn_Send->isEnabled()) DoSend();
    AEvent->accept();
    return;
  }
  TFrm_Dialog::keyPressEvent(AEvent);
}

void TSendReviewForm::FillContent(const QString& ATitle, const QString& AURL, const QString& APassword) {
  QString text = FillMessage(M::msgEnterpriseReviewTitle, ATitle) + QStringLiteral("\n\n") +
                 FillMessage(M::msgEnterpriseReviewURL, AURL);
  // The password line is added only for a protected project; otherwise the message ends with the
  // address.
  if (!APassword.isEmpty()) text += QLatin1Char('\n') + FillMessage(M::msgEnterpriseReviewPassword, APassword);
  Mmo_Content->setPlainText(text);
}

void TSendReviewForm::FillAddresses(const QStringList& AAddresses) {
  // Replaces the memo's whole text with one address per line, the form that Addresses splits
  // again. The cursor is moved to the end afterwards, because setting the text puts it at the
  // start, and the user can then go on typing after the last address.
  Mmo_Emails->setPlainText(AAddresses.join(QLatin1Char('\n')));
  Mmo_Emails->setFocus();
  Mmo_Emails->moveCursor(QTextCursor::End);
  UpdateSend();
}

void TSendReviewForm::LoadContributors() {
  QPointer<TSendReviewForm> self = this;
  GetTeamServices().GetRecentAddContributorsInfo(this, [self](const QList<TTeamMember>& AMembers,
                                                              const TTeamReply& AReply) {
    if (self == nullptr) return;
    // On failure the memo keeps its content, so addresses can still be typed by hand.
    if (AReply.Code != 0) {
      ShowFailToast(AReply.Message);
      return;
    }
    self->FillAddresses(MemberEmails(AMembers));
  });
}

// Blanks and line breaks alone count as empty and keep Send disabled.
void TSendReviewForm::UpdateSend() { Btn_Send->setEnabled(!Mmo_Emails->toPlainText().trimmed().isEmpty()); }

// The message and addresses are read at the time of sending, so the user's edits are included. A
// failure leaves the dialog open with its text for another try.
void TSendReviewForm::DoSend() {
  QPointer<TSendReviewForm> self = this;
  GetTeamServices().NotifyReview(this, ProjectID(), Mmo_Content->toPlainText(), Addresses(),
                                 [self](const TTeamReply& AReply) {
                                   if (self == nullptr) return;
                                   if (AReply.Code != 0) {
                                     ShowFailAlert(AReply.Message);
                                     return;
                                   }
                                   TAlert::Ok(Msg(M::msgEnterpriseReviewNodifySuccess));
                                   // Checked a second time because the form may have been
                                   // destroyed while the alert was open.
                                   if (self != nullptr) self->AfterSent();
                                 });
}

// ---- team and publish-result dialog ------------------------------------------------------

TFormSendReview::TFormSendReview(QWidget* AOwner) : TSendReviewForm(AOwner) {
  setObjectName(QStringLiteral("FormSendReview"));
}

// The record is copied, so the caller's may go away. This also switches ProjectID and DoShow to
// the personal project.
void TFormSendReview::SetPersonalProjectInfo(const TTeamCloudProjectInfo& AInfo) {
  FPersonalProjectInfo = AInfo;
  FProjectType = TReviewProjectType::ptPersonalProject;
}

// Only the pointer is kept: the record must stay alive while the dialog is in use, since sending
// reads its ID again.
void TFormSendReview::SetTeamProjectInfo(const TTeamProjectInfo* AInfo) {
  FTeamProjectInfo = AInfo;
  FProjectType = TReviewProjectType::ptTeamProject;
}

QString TFormSendReview::ProjectID() const {
  // With no team record set, the personal record's ID is used, matching the fallback in DoShow.
  if (FProjectType == TReviewProjectType::ptTeamProject && FTeamProjectInfo != nullptr) return FTeamProjectInfo->ID;
  return FPersonalProjectInfo.ID;
}

void TFormSendReview::DoShow() {
  if (FProjectType == TReviewProjectType::ptTeamProject && FTeamProjectInfo != nullptr) {
    // Team projects suggest their own members, whereas personal ones suggest recent contributors.
    FillContent(FTeamProjectInfo->Title, FTeamProjectInfo->ShareURL, FTeamProjectInfo->SharePassword);
    QPointer<TFormSendReview> self = this;
    // A failed member list shows nothing.
    GetTeamServices().GetProjectMembers(this, FTeamProjectInfo->ID,
                                        [self](const QList<TTeamMember>& AMembers, const TTeamReply& AReply) {
                                          if (self != nullptr && AReply.Code == 0) self->FillAddresses(MemberEmails(AMembers));
                                        });
    return;
  }
  FillContent(FPersonalProjectInfo.Name, FPersonalProjectInfo.URL, FPersonalProjectInfo.Password);
  LoadContributors();
}

void TFormSendReview::AfterSent() { done(cloud::kModalOk); }

// ---- the personal cloud's dialog ----------------------------------------------------------

TForm_SendReview::TForm_SendReview(QWidget* AOwner) : TSendReviewForm(AOwner) {
  setObjectName(QStringLiteral("Form_SendReview"));
}

void TForm_SendReview::DoShow() {
  FillContent(FCloudProjectInfo.Name, FCloudProjectInfo.ShareURL, FCloudProjectInfo.Password);
  LoadContributors();
}

// Closes with kModalClose, where the team dialog gives kModalOk; code that checks the modal result
// must not treat the two alike.
void TForm_SendReview::AfterSent() { done(cloud::kModalClose); }

}  // namespace tavlo
