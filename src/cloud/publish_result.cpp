/*
 * Builds and drives the dialogs shown after a project is published, with the share address, its QR
 * code, the view code and the follow-up actions. The base form lays everything out and wires the
 * buttons, while the reset, settings and notify actions go to the derived dialog, which holds the
 * project's data. Each derived dialog must be given its project before it is shown, because that
 * call fills the fields and picks the layout. A successful reset writes the new key and address
 * back into the same fields and record, so later actions use them. Answers that arrive later go
 * through a QPointer, since the dialog may be closed by then.
 */
#include "cloud/publish_result.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/cloud_project_info_dialog.h"
#include "cloud/cloud_support.h"
#include "cloud/send_review.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/team_services.h"
#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "interactions/preview/qr_code.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Auto-default is off because a push button in a Qt dialog otherwise takes Enter when it has
// focus; Enter is meant for the button given to SetEnterButton.
QPushButton* ResultButton(QWidget* AParent, const char* AName, const QString& AText) {
  auto* button = new QPushButton(AText, AParent);
  button->setObjectName(QLatin1String(AName));
  button->setAutoDefault(false);
  return button;
}

QLabel* ResultLabel(QWidget* AParent, const char* AName, const QString& AText) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  return label;
}

// Read-only rather than disabled, so the text can still be selected and copied by hand.
QLineEdit* ResultEdit(QWidget* AParent, const char* AName) {
  auto* edit = new QLineEdit(AParent);
  edit->setObjectName(QLatin1String(AName));
  edit->setReadOnly(true);
  return edit;
}

// Serves both the view code and the address, so the same toast appears for either.
void CopyResultText(const QString& AText) {
  SetClipboardText(AText);
  TToast::ShowToast(Msg(M::msgCloudCopyURLSuccess));
}

QString ResultHelpPage() { return GetServiceSettings().DocBase; }

}  // namespace

// Decides whether a dialog shows the code blocks: true for MtMobile and MtPad, false for any other
// platform, which then gets the short layout.
bool IsPhoneOrPadPlatform(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad;
}

// ---- the shared layout ---------------------------------------------------------------

TPublishResultForm::TPublishResultForm(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  // The nesting is a column of headline, body and bottom buttons. The body is a row of QR block,
  // divider and right-hand column. The blocks that can disappear are widgets of their own, so
  // ShowCodeBlocks can hide each with one call.
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);
  Lab_Message = ResultLabel(content, "Lab_Message", Msg(M::msgCloudPublishCompleted));
  QFont big = Lab_Message->font();
  // The headline scales with the font it inherits: a 10 point font becomes 13 point.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  Lab_Message->setFont(big);
  column->addWidget(Lab_Message);

  auto* body = new QWidget(content);
  auto* bodyRow = new QHBoxLayout(body);
  bodyRow->setContentsMargins(0, 0, 0, 0);

  Lay_QRCode = new QWidget(body);
  Lay_QRCode->setObjectName(QStringLiteral("Lay_QRCode"));
  auto* qrColumn = new QVBoxLayout(Lay_QRCode);
  qrColumn->setContentsMargins(0, 0, 0, 0);
  FQRCode = new TLsQRCode(Lay_QRCode);
  FQRCode->setObjectName(QStringLiteral("QRCode"));
  FQRCode->setFixedSize(220, 220);
  qrColumn->addWidget(FQRCode, 0, Qt::AlignHCenter);
  Lab_ScanApp = ResultLabel(Lay_QRCode, "Lab_ScanApp", QString());
  Lab_ScanApp->hide();
  qrColumn->addWidget(Lab_ScanApp);
  qrColumn->addStretch();
  bodyRow->addWidget(Lay_QRCode);

  Line_Divider = new QWidget(body);
  Line_Divider->setObjectName(QStringLiteral("Line_Divider"));
  Line_Divider->setFixedWidth(1);
  Line_Divider->setStyleSheet(QStringLiteral("background: #DDDDDD;"));
  bodyRow->addWidget(Line_Divider);

  auto* right = new QWidget(body);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(10, 0, 0, 0);

  // The tips, view code and help link share one parent, so hiding Lay_Key takes all of them away
  // together.
  Lay_Key = new QWidget(right);
  Lay_Key->setObjectName(QStringLiteral("Lay_Key"));
  auto* keyColumn = new QVBoxLayout(Lay_Key);
  keyColumn->setContentsMargins(0, 0, 0, 0);
  Lab_Tips = ResultLabel(Lay_Key, "Lab_Tips", Msg(M::msgCloudPublishAfterTips).trimmed());
  Lab_Tips->setWordWrap(true);
  keyColumn->addWidget(Lab_Tips);
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(ResultLabel(Lay_Key, "Lab_Key", Msg(M::msgCloudPublishMatchKey)));
  Edt_Key = ResultEdit(Lay_Key, "Edt_Key");
  keyRow->addWidget(Edt_Key, 1);
  Btn_CopyKey = ResultButton(Lay_Key, "Btn_CopyKey", Msg(M::msgCopy));
  keyRow->addWidget(Btn_CopyKey);
  keyColumn->addLayout(keyRow);
  Lbl_HelpLink = ResultLabel(Lay_Key, "Lbl_HelpLink", Msg(M::msgCloudPublishClickHereToCheckHelp).trimmed());
  Lbl_HelpLink->setStyleSheet(QStringLiteral("color: #F95555; text-decoration: underline;"));
  Lbl_HelpLink->setCursor(Qt::PointingHandCursor);
  Lbl_HelpLink->installEventFilter(this);
  keyColumn->addWidget(Lbl_HelpLink);
  rightColumn->addWidget(Lay_Key);

  Lay_URL = new QWidget(right);
  Lay_URL->setObjectName(QStringLiteral("Lay_URL"));
  auto* urlColumn = new QVBoxLayout(Lay_URL);
  urlColumn->setContentsMargins(0, 0, 0, 0);
  auto* urlRow = new QHBoxLayout;
  urlRow->addWidget(ResultLabel(Lay_URL, "Lab_URL", Msg(M::msgCloudURL).trimmed()));
  Edt_URL = ResultEdit(Lay_URL, "Edt_URL");
  urlRow->addWidget(Edt_URL, 1);
  Btn_CopyURL = ResultButton(Lay_URL, "Btn_CopyURL", Msg(M::msgCloudCopyURL).trimmed());
  urlRow->addWidget(Btn_CopyURL);
  urlColumn->addLayout(urlRow);
  auto* actionRow = new QHBoxLayout;
  Btn_ResetURL = ResultButton(Lay_URL, "Btn_ResetURL", Msg(M::msgCloudResetURL));
  Btn_ViewProject = ResultButton(Lay_URL, "Btn_ViewProject", Msg(M::msgCloudViewProject).trimmed());
  Btn_Settings = ResultButton(Lay_URL, "Btn_Settings", Msg(M::msgExportHtmlPreviewOptions) + QStringLiteral("..."));
  Btn_Notify = ResultButton(Lay_URL, "Btn_Notify", Msg(M::msgEnterpriseProjectNotifyReview));
  for (QPushButton* b : {Btn_ResetURL, Btn_ViewProject, Btn_Settings, Btn_Notify}) actionRow->addWidget(b);
  actionRow->addStretch();
  urlColumn->addLayout(actionRow);
  rightColumn->addWidget(Lay_URL);
  rightColumn->addStretch();
  // The stretch factor gives the spare width to the right-hand column, so it fills the row when
  // the QR block and divider are hidden.
  bodyRow->addWidget(right, 1);
  column->addWidget(body, 1);

  auto* bottom = new QHBoxLayout;
  Btn_Help = ResultButton(content, "Btn_Help", Msg(M::msgHelp));
  Btn_Close = ResultButton(content, "Btn_Close", Msg(M::msgClose));
  bottom->addWidget(Btn_Help);
  bottom->addStretch();
  bottom->addWidget(Btn_Close);
  column->addLayout(bottom);

  // The text is read at the moment of the click, so a copy made after a reset gets the new value.
  connect(Btn_CopyKey, &QPushButton::clicked, this, [this] { CopyResultText(Edt_Key->text()); });
  connect(Btn_CopyURL, &QPushButton::clicked, this, [this] { CopyResultText(Edt_URL->text()); });
  // A reply's address is opened only when it is a web or mail link.
  connect(Btn_ViewProject, &QPushButton::clicked, this, [this] { OpenURL(Edt_URL->text()); });
  connect(Btn_Help, &QPushButton::clicked, this, [] { OpenURL(ResultHelpPage()); });
  // These three reach pure virtual methods. That works because the lambdas run on a click, when
  // the derived object is complete; calling the methods directly in this constructor would not
  // reach the overrides.
  connect(Btn_ResetURL, &QPushButton::clicked, this, [this] { DoResetURL(); });
  connect(Btn_Settings, &QPushButton::clicked, this, [this] { DoSettings(); });
  connect(Btn_Notify, &QPushButton::clicked, this, [this] { DoNotify(); });
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(cloud::kModalClose); });
  // Return closes the dialog, so pressing it by habit does not reset or open anything.
  SetEnterButton(Btn_Close);

  SetTitle(Msg(M::msgPrompt));
  SetFormWidth(kWidth);
  // The tall layout is the starting state; ShowCodeBlocks corrects the height once the platform is
  // known.
  SetFormHeight(kHeightWithCode);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

TPublishResultForm::~TPublishResultForm() = default;

// Visibility and height must change together: 450 with the blocks, 300 without. Otherwise the form
// would be left with an empty gap or too little room.
void TPublishResultForm::ShowCodeBlocks(bool AValue) {
  Lay_QRCode->setVisible(AValue);
  Line_Divider->setVisible(AValue);
  Lay_Key->setVisible(AValue);
  SetFormHeight(AValue ? kHeightWithCode : kHeightWithoutCode);
}

// Keeps the address field and the QR code in step; change the address through here, not through
// Edt_URL alone. The cursor goes to the start so that a long address shows its beginning rather
// than its tail. The QR code is updated even while its block is hidden.
void TPublishResultForm::SetShareURLText(const QString& AValue) {
  Edt_URL->setText(AValue);
  Edt_URL->setCursorPosition(0);
  FQRCode->SetText(AValue);
}

// ---- team projects -------------------------------------------------------------------

TFrm_ReleaseAlert::TFrm_ReleaseAlert(QWidget* AOwner) : TPublishResultForm(AOwner) {
  setObjectName(QStringLiteral("Frm_ReleaseAlert"));
  Lay_DownloadURL = new QWidget(this);
  Lay_DownloadURL->setObjectName(QStringLiteral("Lay_DownloadURL"));
  Lay_DownloadURL->hide();
}

void TFrm_ReleaseAlert::Show(TProjectManager* AProjectManager, const TPublishProjectParam& AParam,
                             TSubmitProc ASubmitProc) {
  // The dialog lives on the stack and ShowModal returns when it is closed, so it is destroyed on
  // leaving this function. A request still pending then finds its QPointer null.
  TFrm_ReleaseAlert dialog(MainForm());
  dialog.SetParam(AProjectManager, AParam, std::move(ASubmitProc));
  dialog.ShowModal();
}

// Copies what the later actions need out of AParam, so the caller's struct need not outlive this
// call. The project manager is held by QPointer and turns null if it is destroyed while the dialog
// is open.
void TFrm_ReleaseAlert::SetParam(TProjectManager* AProjectManager, const TPublishProjectParam& AParam,
                                 TSubmitProc ASubmitProc) {
  FProjectManager = AProjectManager;
  const bool withCode = IsPhoneOrPadPlatform(AParam.Platform);
  ShowCodeBlocks(withCode);
  Edt_Key->setText(AParam.Key);
  SetURL(AParam.URL);
  SetURL(AParam.ShareURL);
  FProjectID = AParam.ID;
  FSharePassword = AParam.Password;
  FIsTeamProject = AParam.IsTeamProject;
  FProjectPlatForm = AParam.Platform;
  FSubmitProc = std::move(ASubmitProc);
  // The comparison ignores case and surrounding blanks: " demo " is trimmed and upper-cased to
  // "DEMO", which hides the settings button. Other keys, including an empty one, leave it visible.
  Btn_Settings->setVisible(AParam.Key.trimmed().toUpper() != QLatin1String("DEMO"));
}

// FShareURL is what DoNotify puts into the invitation, so it has to change together with the
// displayed address.
void TFrm_ReleaseAlert::SetURL(const QString& AValue) {
  FShareURL = AValue;
  SetShareURLText(AValue);
}

// Asks the team services for a new address and view code. A non-zero code shows the server's
// message and leaves the old pair in place; success replaces both, since they arrive together.
void TFrm_ReleaseAlert::DoResetURL() {
  QPointer<TFrm_ReleaseAlert> self = this;
  GetTeamServices().ResetCloudURL(this, FProjectID,
                                  [self](const TTeamReply& AReply, const QString& AURL, const QString& AKey) {
                                    if (self == nullptr) return;
                                    if (AReply.Code != 0) {
                                      TToast::ShowToast(AReply.Message);
                                      return;
                                    }
                                    self->Edt_Key->setText(AKey);
                                    self->SetURL(AURL);
                                    TToast::ShowToast(Msg(M::msgCloudResetURLSucceedHint));
                                  });
}

void TFrm_ReleaseAlert::DoSettings() {
  // The options dialog gets its project, platform, submit callback and current password before it
  // is shown.
  TForm_ShareOptions dialog(this);
  dialog.SetProjectManager(FProjectManager);
  dialog.SetProjectPlatform(FProjectPlatForm);
  dialog.FSubmitProc = FSubmitProc;
  dialog.FProjectID = FProjectID;
  dialog.SetSharePassword(FSharePassword);
  const int result = dialog.ShowModal();
  // Either result counts as accepted. The password is read back so that the next settings dialog
  // or invitation starts from the new one; with any other result the old password stays.
  if (result == cloud::kModalOk || result == cloud::kModalYes) {
    dialog.SaveOption();
    FSharePassword = dialog.GetSharePassword();
  }
}

void TFrm_ReleaseAlert::DoNotify() {
  TFormSendReview dialog(this);
  // Declared outside the branch because the dialog is handed a pointer to it, so it must still
  // exist while ShowModal runs below.
  TTeamProjectInfo team;
  if (FIsTeamProject) {
    if (FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr) {
      // A team project is identified by the sync ID of its open document, not by FProjectID.
      // Without a manager or document, ID and title stay empty, while the password and address are
      // still passed on.
      team.ID = FProjectManager->GetDocument()->EnterpriseParams().SyncID;
      team.Title = FProjectManager->GetName();
    }
    team.SharePassword = FSharePassword;
    team.ShareURL = FShareURL;
    dialog.SetTeamProjectInfo(&team);
  } else {
    TTeamCloudProjectInfo personal;
    personal.ID = FProjectID;
    if (FProjectManager != nullptr) personal.Name = FProjectManager->GetName();
    personal.Password = FSharePassword;
    personal.URL = FShareURL;
    dialog.SetPersonalProjectInfo(personal);
  }
  dialog.ShowModal();
}

// ---- personal cloud projects ------------------------------------------------------------

TFrm_PublishComplete::TFrm_PublishComplete(QWidget* AOwner) : TPublishResultForm(AOwner) {
  setObjectName(QStringLiteral("Frm_PublishComplete"));
}

// Fills the record and the visible fields in one step. DoResetURL comes back through here, so the
// view code, address, QR code and layout all follow the record.
void TFrm_PublishComplete::SetCloudProjectInfo(const TCloudProjectInfo& AInfo) {
  FCloudProjectInfo = AInfo;
  const bool withCode = IsPhoneOrPadPlatform(AInfo.platform);
  ShowCodeBlocks(withCode);
  if (withCode) Edt_Key->setText(AInfo.key);
  SetShareURLText(AInfo.ShareURL);
}

void TFrm_PublishComplete::DoResetURL() {
  QPointer<TFrm_PublishComplete> self = this;
  GetCloudProjectManager().NetManager().ResetProjectURL(
      this, FCloudProjectInfo.ID, [self](const TCloudProjectResetURLCallBackInfo& AInfo) {
        if (self == nullptr) return;
        if (AInfo.Code != 0) {
          TToast::ShowToast(AInfo.ServerMessage);
          return;
        }
        // Only the key and address change; the copy keeps the ID, name, password and platform for
        // the later actions.
        TCloudProjectInfo info = self->FCloudProjectInfo;
        info.key = AInfo.Key;
        info.ShareURL = AInfo.URL;
        self->SetCloudProjectInfo(info);
        TToast::ShowToast(Msg(M::msgCloudResetURLSucceedHint));
      });
}

void TFrm_PublishComplete::DoSettings() {
  // The settings dialog is supplied from outside through this callback; while it is unset, the
  // button does nothing.
  if (!FOnSetHtmlOption) return;
  QPointer<TFrm_PublishComplete> self = this;
  TCloudProjectInfo info = FCloudProjectInfo;
  // The answer replaces only the stored record, so a later settings or review request starts from
  // the edited values.
  FOnSetHtmlOption(this, info, [self](const TCloudProjectInfo& AInfo) {
    if (self != nullptr) self->FCloudProjectInfo = AInfo;
  });
}

void TFrm_PublishComplete::DoNotify() {
  if (!FOnNotifyReview) return;
  TCloudProjectInfo info = FCloudProjectInfo;
  FOnNotifyReview(this, info);
}

}  // namespace tavlo
