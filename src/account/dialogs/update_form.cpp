/*
 * Shows a found update with its release notes and, if the user agrees, downloads the installer in
 * the same dialog. Two pages share the content area, one for the information and one for the
 * progress. FDownloader tells whether a download is running, and closing depends on it: done asks
 * first while it is set, whereas CloseWith closes without asking. The dialog ends with mrOk only
 * after the file has matched its digest. A failed download shows an alert, opens the download web
 * page and ends with mrCancel. FUpdateEntity must be set before the dialog is first shown.
 */
#include "account/dialogs/update_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "account/update_entity.h"
#include "account/update_manager.h"
#include "foundation/app_option.h"
#include "foundation/http_downloader.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "toolkit/alert.h"
#include "toolkit/check_box.h"
#include "toolkit/progress_bar.h"
#include "toolkit/style_book.h"

namespace tavlo {

namespace {

constexpr int kFormWidth = 760;
constexpr int kFormHeight = 500;
// No installer is larger; a peer sending more fails the download.
constexpr qint64 kMaxInstallerBytes = qint64(1) << 30;

QPushButton* NewButton(QWidget* AParent, const char* AName, const char* AStyle) {
  auto* button = new QPushButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  // Push buttons in a dialog are auto-default, so Enter could press one of them without this.
  button->setAutoDefault(false);
  button->setMinimumHeight(30);
  ApplyStyleLookup(button, QString::fromLatin1(AStyle));
  return button;
}

}  // namespace

TUpdateForm::TUpdateForm(QWidget* AParent) : TFrm_Dialog(AParent) {
  setObjectName(QStringLiteral("UpdateForm"));
  FormCreate();
}

// FDownloader doubles as the state: it is set just before Start and cleared on completion, failure
// or an agreed cancel.
bool TUpdateForm::IsDownloading() const { return !FDownloader.isNull(); }

// The downloader's callbacks capture this dialog, so a download still running is cancelled before
// the dialog goes away.
TUpdateForm::~TUpdateForm() {
  if (FDownloader) FDownloader->Cancel();
}

void TUpdateForm::FormCreate() {
  QWidget* area = ContentArea();
  auto* pages = new QVBoxLayout(area);
  pages->setContentsMargins(24, 10, 24, 16);

  Lay_UpdateInfo = new QWidget(area);
  Lay_UpdateInfo->setObjectName(QStringLiteral("Lay_UpdateInfo"));
  auto* info = new QVBoxLayout(Lay_UpdateInfo);
  info->setContentsMargins(0, 0, 0, 0);
  Lbl_Version = new QLabel(Lay_UpdateInfo);
  Lbl_Version->setObjectName(QStringLiteral("Lbl_Version"));
  Lbl_Version->setWordWrap(true);
  QFont bold = Lbl_Version->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  Lbl_Version->setFont(bold);
  info->addWidget(Lbl_Version);
  Mem_Content = new QPlainTextEdit(Lay_UpdateInfo);
  Mem_Content->setObjectName(QStringLiteral("Mem_Content"));
  Mem_Content->setReadOnly(true);
  Mem_Content->setFrameShape(QFrame::NoFrame);
  Mem_Content->setStyleSheet(QStringLiteral("color: #808080; background: transparent;"));
  info->addWidget(Mem_Content, 1);
  auto* bottom = new QHBoxLayout;
  chk_AutoUpdate = new TLsCheckBox(Lay_UpdateInfo);
  chk_AutoUpdate->setObjectName(QStringLiteral("chk_AutoUpdate"));
  bottom->addWidget(chk_AutoUpdate);
  bottom->addStretch();
  Btn_GotoHomePage = NewButton(Lay_UpdateInfo, "Btn_GotoHomePage", "buttonstyle");
  Btn_SkipThisVersion = NewButton(Lay_UpdateInfo, "Btn_SkipThisVersion", "buttonstyle");
  btn_UpdateNow = NewButton(Lay_UpdateInfo, "btn_UpdateNow", "ButtonRedstyle");
  const bool japanese = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP;
  // The widths are fixed and don't follow the captions, so a language with longer texts needs its
  // own values. The three buttons take 508 pixels together for Japanese and 370 otherwise.
  btn_UpdateNow->setFixedWidth(japanese ? 136 : 110);
  Btn_GotoHomePage->setFixedWidth(japanese ? 176 : 130);
  Btn_SkipThisVersion->setFixedWidth(japanese ? 196 : 130);
  bottom->addWidget(Btn_SkipThisVersion);
  bottom->addWidget(Btn_GotoHomePage);
  bottom->addWidget(btn_UpdateNow);
  info->addLayout(bottom);
  pages->addWidget(Lay_UpdateInfo);

  Lay_Download = new QWidget(area);
  Lay_Download->setObjectName(QStringLiteral("Lay_Download"));
  auto* download = new QVBoxLayout(Lay_Download);
  download->addStretch();
  Lbl_downloading = new QLabel(Lay_Download);
  Lbl_downloading->setObjectName(QStringLiteral("Lbl_downloading"));
  download->addWidget(Lbl_downloading);
  Prg_Downlading = new TLsProgressBar(Lay_Download);
  Prg_Downlading->setObjectName(QStringLiteral("Prg_Downlading"));
  Prg_Downlading->SetMinValue(0);
  Prg_Downlading->SetMaxValue(100);
  Prg_Downlading->setFixedHeight(8);
  download->addWidget(Prg_Downlading);
  auto* cancelRow = new QHBoxLayout;
  cancelRow->addStretch();
  Btn_cancel = NewButton(Lay_Download, "Btn_cancel", "buttonstyle");
  Btn_cancel->setFixedWidth(100);
  cancelRow->addWidget(Btn_cancel);
  download->addLayout(cancelRow);
  download->addStretch();
  pages->addWidget(Lay_Download);
  // Both pages are in the same layout; hiding one gives the other the whole area.
  Lay_Download->hide();

  connect(chk_AutoUpdate, &QCheckBox::toggled, this, [this] { chk_AutoUpdateChange(); });
  connect(Btn_GotoHomePage, &QPushButton::clicked, this, [this] { Btn_GotoHomePageClick(); });
  connect(Btn_SkipThisVersion, &QPushButton::clicked, this, [this] { Btn_SkipThisVersionClick(); });
  connect(btn_UpdateNow, &QPushButton::clicked, this, [this] { btn_UpdateNowClick(); });
  connect(Btn_cancel, &QPushButton::clicked, this, [this] { btn_CancelClick(); });

  resize(kFormWidth, kFormHeight);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  InitStringResource();
}

void TUpdateForm::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[TFeskMessageID::msgUpdate]);
  {
    // The toggled signal is already connected, so without the blocker loading the stored value
    // would run chk_AutoUpdateChange and save the options again.
    const QSignalBlocker quiet(chk_AutoUpdate);
    chk_AutoUpdate->SetText(texts[TFeskMessageID::msgUpdateStartupAlertUpdate]);
    chk_AutoUpdate->setChecked(GetAppOption().Update().IsCheckUpdate);
  }
  Btn_SkipThisVersion->setText(texts[TFeskMessageID::msgUpdateSkipThisVersion]);
  btn_UpdateNow->setText(texts[TFeskMessageID::msgUpdateUpdateNow]);
  Btn_GotoHomePage->setText(texts[TFeskMessageID::msgUpdateDownloadOnHomePage]);
  Btn_cancel->setText(texts[TFeskMessageID::msgCancel]);
}

void TUpdateForm::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // A show event comes each time the dialog reappears. FormShow returns to the information page,
  // so running it again would hide the progress of a running download.
  if (FShown) return;
  FShown = true;
  FormShow();
}

void TUpdateForm::FormShow() {
  Lay_Download->hide();
  Lay_UpdateInfo->show();
  if (FUpdateEntity == nullptr) return;
  Lbl_Version->setText(FUpdateEntity->Message);
  Mem_Content->clear();
  Mem_Content->setPlainText(update::ReleaseNotes(*FUpdateEntity, true));
}

void TUpdateForm::chk_AutoUpdateChange() {
  GetAppOption().Update().IsCheckUpdate = chk_AutoUpdate->isChecked();
  GetAppOption().Save();
}

void TUpdateForm::Btn_SkipThisVersionClick() {
  if (FUpdateEntity != nullptr) GetAppOption().Update().NoneAlertVersion = FUpdateEntity->Version;
  GetAppOption().Save();
  CloseWith(modal::mrCancel);
}

void TUpdateForm::Btn_GotoHomePageClick() {
  if (FUpdateEntity != nullptr) OpenURL(FUpdateEntity->DownloadWebURL);
  CloseWith(modal::mrCancel);
}

// Switches to the progress page first and then checks the address, so a refused address takes the
// same path as a failed download. A download left from an earlier call is cancelled before a new
// one starts.
void TUpdateForm::btn_UpdateNowClick() {
  if (FUpdateEntity == nullptr) return;
  const TFeskMessageStrs& texts = MessageStrs();
  Lay_UpdateInfo->hide();
  Lay_Download->show();
  SetTitle(texts[TFeskMessageID::msgDownload]);
  Lbl_downloading->setText(texts[TFeskMessageID::msgReadyDownload] + QStringLiteral(" Tavlo ") +
                           FUpdateEntity->Version + QStringLiteral("..."));
  if (FDownloader) FDownloader->Cancel();
  FDownloader.clear();
  const QString name = update::InstallerFileName(FUpdateEntity->DownloadURL);
  if (name.isEmpty()) {
    // Without its query: a signed address keeps its signature out of the log.
    TLogger::GetInstance().Error(QStringLiteral("update installer address refused: ") +
                                 QUrl(FUpdateEntity->DownloadURL).adjusted(QUrl::RemoveQuery).toString());
    DownloadFailed();
    return;
  }
  FSavePath = update::UpdateFolder() + QLatin1Char('/') + name;
  auto* downloader = new TFileDownloader(FUpdateEntity->DownloadURL);
  downloader->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
  downloader->SetSavePath(FSavePath);
  downloader->SetAutoRename(true);
  downloader->SetAutoRelease(true);
  downloader->SetMaxSize(kMaxInstallerBytes);
  downloader->AddFreeNotifySelf(this);
  downloader->OnProgressProc = [this](int APercent) { DownloadProgress(APercent); };
  downloader->OnCompleteProc = [this, downloader] {
    // With automatic renaming the file may be saved under another name than the one asked for, so
    // the path is read back before the digest check uses it.
    FSavePath = downloader->SavePath();
    FDownloader.clear();
    DownloadComplete();
  };
  downloader->OnFailedProc = [this] {
    // Cleared before DownloadFailed shows its alert, because done takes a set FDownloader for a
    // running download and would ask about cancelling it.
    FDownloader.clear();
    DownloadFailed();
  };
  // Assigned before Start: if Start reported its end at once, a later assignment would bring back
  // the pointer the callback had just cleared.
  FDownloader = downloader;
  downloader->Start();
  Lbl_downloading->show();
}

void TUpdateForm::DownloadProgress(int APercent) {
  Prg_Downlading->SetValue(static_cast<float>(APercent));
  Lbl_downloading->setText(MessageStrs()[TFeskMessageID::msgDownload] + QStringLiteral(" Tavlo ") +
                           (FUpdateEntity != nullptr ? FUpdateEntity->Version : QString()) + QStringLiteral(",  ") +
                           QString::number(APercent) + QLatin1Char('%'));
}

// Sets FDownloadSuccess and closes with mrOk only after the digest matches. A mismatch, or having
// no update entity, is logged and handled like a failed download. The null test stands first
// because the digest is read from the entity.
void TUpdateForm::DownloadComplete() {
  if (FSavePath.isEmpty()) return;
  // The installer counts as downloaded only with the digest the service gave.
  if (FUpdateEntity == nullptr || !update::InstallerMatches(FSavePath, FUpdateEntity->InstallerMD5)) {
    TLogger::GetInstance().Error(QStringLiteral("update installer does not match its digest."));
    DownloadFailed();
    return;
  }
  FDownloadSuccess = true;
  CloseWith(modal::mrOk);
}

// The web page is the fallback, so the user can still fetch the update by hand.
void TUpdateForm::DownloadFailed() {
  TAlert::Ok(MessageStrs()[TFeskMessageID::msgUpdateDownloadError]);
  Btn_GotoHomePageClick();
}

// Returns true when the user agrees to stop. FDownloader is tested again after the question, as
// the download may have ended while it was open.
bool TUpdateForm::AskCancelDownload() {
  TAlert::YesNo(MessageStrs()[TFeskMessageID::msgUpdateCancelDownloadingAlert]);
  if (TAlert::ModalResult != modal::mrYes) return false;
  if (FDownloader) FDownloader->Cancel();
  FDownloader.clear();
  return true;
}

void TUpdateForm::btn_CancelClick() {
  if (FDownloader.isNull()) return;
  // If the answer is no but the download succeeded while the question was open, the dialog closes
  // with mrOk.
  if (AskCancelDownload()) {
    CloseWith(modal::mrCancel);
  } else if (FDownloadSuccess) {
    CloseWith(modal::mrOk);
  }
}

// Calls the base class directly, since this class's done could ask about cancelling.
void TUpdateForm::CloseWith(int AResult) { TFrm_Dialog::done(AResult); }

void TUpdateForm::done(int result) {
  // The title bar's close button and Escape end here.
  if (FDownloader.isNull()) {
    TFrm_Dialog::done(result);
    return;
  }
  // The result passed in is replaced by mrCancel, as no finished installer exists; on a no, the
  // dialog stays open and the download goes on.
  if (AskCancelDownload()) TFrm_Dialog::done(modal::mrCancel);
}

}  // namespace tavlo
