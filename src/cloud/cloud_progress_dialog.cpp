/*
 * Shows the outcome of a synchronisation check and starts the upload or download it calls for. The
 * owner sets the checked state, the project data and the auto-start flag before showing the
 * dialog, because the first show builds the texts and may start a push by itself. The work goes
 * out through OnPush or OnPull, and the outcome comes back through OnProgress, Complete and
 * Failed. FCheckedState and FIsAutoStart decide which blocks are visible. The form's height and
 * the button row's width are computed from that visibility, so they must be recalculated after it
 * changes.
 */
#include "cloud/cloud_progress_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/cloud_support.h"
#include "foundation/conversions.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

constexpr int kFormWidth = 650;
constexpr int kButtonWidth = 90;
constexpr int kButtonGap = 10;
constexpr int kCheckDetailHeight = 24;

QString Text(TFeskMessageID AID) {
  QString text = Msg(AID);
  // A message may hold its line break as the written-out characters \r\n or as a real CR LF pair;
  // both become a single "\n".
  text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// Fills "%s" and "%d" in order.
QString Fill(QString AText, const QStringList& AValues) {
  // Placeholders are filled from left to right, whichever kind they are: "%s: %d pages" with
  // "Cloud" and "3" gives "Cloud: 3 pages". Surplus values are dropped and unfilled placeholders
  // stay in the text.
  for (const QString& value : AValues) {
    const qsizetype s = AText.indexOf(QStringLiteral("%s"));
    const qsizetype d = AText.indexOf(QStringLiteral("%d"));
    // Takes the earlier of the two positions, or the one that exists: s = 10 and d = 4 give 4, s =
    // -1 and d = 4 also give 4, and -1 for both ends the loop.
    qsizetype at = s < 0 ? d : (d < 0 ? s : std::min(s, d));
    if (at < 0) break;
    AText.replace(at, 2, value);
  }
  return AText;
}

// The date has a fixed order, but the time follows the default locale's long format. An invalid
// time gives an empty text, which Fill still puts in its place.
QString TimeText(const QDateTime& ATime) {
  if (!ATime.isValid()) return QString();
  return ATime.toString(QStringLiteral("MM/dd/yyyy ")) + QLocale().toString(ATime.time(), QLocale::LongFormat);
}

QWidget* Block(QWidget* AParent, const char* AName) {
  auto* block = new QWidget(AParent);
  block->setObjectName(QLatin1String(AName));
  return block;
}

QPushButton* Button(QWidget* AParent, const char* AName, TFeskMessageID ACaption) {
  auto* button = new QPushButton(Msg(ACaption), AParent);
  button->setObjectName(QLatin1String(AName));
  button->setFixedSize(kButtonWidth, 30);
  // Push buttons in a QDialog are auto-default, so without this the Return key could press one and
  // start a transfer.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Builds the widgets from the top block to the bottom one, connects the buttons and ends in the
// csNone state, which offers just Finish. Texts that depend on the project are left to showEvent,
// since the data arrives after construction.
TForm_CloudProgress::TForm_CloudProgress(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Form_CloudProgress"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);

  Lay_Info = Block(content, "Lay_Info");
  auto* info = new QVBoxLayout(Lay_Info);
  info->setContentsMargins(0, 0, 0, 0);
  Lay_StateIcon = Block(Lay_Info, "Lay_StateIcon");
  auto* icons = new QHBoxLayout(Lay_StateIcon);
  Img_Download = new QLabel(QStringLiteral("\u2B07"), Lay_StateIcon);
  Img_Download->setObjectName(QStringLiteral("Img_Download"));
  Img_Upload = new QLabel(QStringLiteral("\u2B06"), Lay_StateIcon);
  Img_Upload->setObjectName(QStringLiteral("Img_Upload"));
  for (QLabel* icon : {Img_Download, Img_Upload}) {
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size: 36px; color: #3A8EE6;"));
    icons->addWidget(icon);
  }
  Lay_SyncInfo = Block(Lay_Info, "Lay_SyncInfo");
  auto* message = new QHBoxLayout(Lay_SyncInfo);
  Lay_Conflict = new QLabel(QStringLiteral("\u26A0"), Lay_SyncInfo);
  Lay_Conflict->setObjectName(QStringLiteral("Lay_Conflict"));
  Lay_Conflict->setStyleSheet(QStringLiteral("font-size: 28px; color: #E6A23C;"));
  Txt_SyncMsg = new QLabel(Lay_SyncInfo);
  Txt_SyncMsg->setObjectName(QStringLiteral("Txt_SyncMsg"));
  Txt_SyncMsg->setWordWrap(true);
  message->addWidget(Lay_Conflict);
  message->addWidget(Txt_SyncMsg, 1);
  Lay_Detail = Block(Lay_Info, "Lay_Detail");
  auto* detail = new QVBoxLayout(Lay_Detail);
  detail->setContentsMargins(0, 0, 0, 0);
  Lay_CheckDetail = Block(Lay_Detail, "Lay_CheckDetail");
  Lay_CheckDetail->setFixedHeight(kCheckDetailHeight);
  Lab_CheckDetail = new QPushButton(Msg(TFeskMessageID::msgViewDetail), Lay_CheckDetail);
  Lab_CheckDetail->setObjectName(QStringLiteral("Lab_CheckDetail"));
  Lab_CheckDetail->setFlat(true);
  Lab_CheckDetail->setCursor(Qt::PointingHandCursor);
  Lab_CheckDetail->setStyleSheet(QStringLiteral("color: #3A8EE6; text-decoration: underline; border: none;"));
  // No layout manages this button inside Lay_CheckDetail, so it has to take its size from its
  // caption here.
  Lab_CheckDetail->adjustSize();
  Lay_CompareInfo = Block(Lay_Detail, "Lay_CompareInfo");
  auto* compare = new QHBoxLayout(Lay_CompareInfo);
  Txt_CloudInfo = new QLabel(Lay_CompareInfo);
  Txt_CloudInfo->setObjectName(QStringLiteral("Txt_CloudInfo"));
  Txt_LocalInfo = new QLabel(Lay_CompareInfo);
  Txt_LocalInfo->setObjectName(QStringLiteral("Txt_LocalInfo"));
  compare->addWidget(Txt_CloudInfo);
  compare->addWidget(Txt_LocalInfo);
  // Stays closed until ViewDetailClick opens it.
  Lay_CompareInfo->hide();
  detail->addWidget(Lay_CheckDetail);
  detail->addWidget(Lay_CompareInfo);
  Line_Separator = Block(Lay_Info, "Line_Separator");
  Line_Separator->setFixedHeight(1);
  Line_Separator->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
  info->addWidget(Lay_StateIcon);
  info->addWidget(Lay_SyncInfo);
  info->addWidget(Lay_Detail);
  info->addWidget(Line_Separator);

  Lay_Comment = Block(content, "Lay_Comment");
  auto* comment = new QVBoxLayout(Lay_Comment);
  comment->setContentsMargins(0, 0, 0, 0);
  Mmo_Comment = new QPlainTextEdit(Lay_Comment);
  Mmo_Comment->setObjectName(QStringLiteral("Mmo_Comment"));
  Mmo_Comment->setPlaceholderText(Msg(TFeskMessageID::msgCloudProjectComment));
  Mmo_Comment->setFixedHeight(70);
  comment->addWidget(Mmo_Comment);

  Lay_Progress = Block(content, "Lay_Progress");
  auto* progress = new QHBoxLayout(Lay_Progress);
  progress->setContentsMargins(0, 0, 0, 0);
  Pb_Percent = new QProgressBar(Lay_Progress);
  Pb_Percent->setObjectName(QStringLiteral("Pb_Percent"));
  Pb_Percent->setRange(0, 100);
  Pb_Percent->setValue(0);
  // Hidden until a transfer starts, so Lay_Progress adds next to no height before that.
  Pb_Percent->hide();
  progress->addWidget(Pb_Percent);

  // The object name differs from the member name: a lookup by name has to ask for "Lay_Bottom".
  Lay_Buttons = Block(content, "Lay_Bottom");
  auto* bottom = new QHBoxLayout(Lay_Buttons);
  bottom->setContentsMargins(0, 0, 0, 0);
  Lay_Btns = Block(Lay_Buttons, "Lay_Btns");
  auto* buttons = new QHBoxLayout(Lay_Btns);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(kButtonGap);
  Btn_Upload = Button(Lay_Btns, "Btn_Upload", TFeskMessageID::msgUpload);
  Btn_Download = Button(Lay_Btns, "Btn_Download", TFeskMessageID::msgDownload);
  Btn_Finish = Button(Lay_Btns, "Btn_Finish", TFeskMessageID::msgFinish);
  Btn_Cancel = Button(Lay_Btns, "Btn_Cancel", TFeskMessageID::msgCancel);
  for (QPushButton* button : {Btn_Upload, Btn_Download, Btn_Finish, Btn_Cancel}) buttons->addWidget(button);
  // The stretches on both sides centre Lay_Btns, whose fixed width comes from UpdateButtonRow.
  bottom->addStretch(1);
  bottom->addWidget(Lay_Btns);
  bottom->addStretch(1);

  column->addWidget(Lay_Info);
  column->addWidget(Lay_Comment);
  column->addWidget(Lay_Progress);
  column->addWidget(Lay_Buttons);
  column->addStretch(1);

  connect(Btn_Upload, &QPushButton::clicked, this, [this] { UploadClick(); });
  connect(Btn_Download, &QPushButton::clicked, this, [this] { DownloadClick(); });
  connect(Btn_Finish, &QPushButton::clicked, this, [this] { done(cloud::kModalClose); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] {
    // Also while a transfer runs: the requests belong to the dialog and end
    // with it, unanswered.
    done(2);
  });
  connect(Lab_CheckDetail, &QPushButton::clicked, this, [this] { ViewDetailClick(); });

  SetTitle(Msg(TFeskMessageID::msgCloudSync));
  resize(kFormWidth, 300);
  SetFormWidth(kFormWidth);
  DoCreateInitia({}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, true);
  // Comes last because it sets the visibility of nearly all the widgets made above.
  SetCheckedState(TCloudCheckedState::csNone);
}

TForm_CloudProgress::~TForm_CloudProgress() = default;

// A conflict offers both directions and leaves the choice to the user. UpdateButtonRow has to
// follow the visibility changes because it measures the buttons then on show.
void TForm_CloudProgress::SetCheckedState(TCloudCheckedState AState) {
  FCheckedState = AState;
  using S = TCloudCheckedState;
  Btn_Upload->setVisible(AState == S::csPush || AState == S::csConflict);
  Btn_Download->setVisible(AState == S::csPull || AState == S::csConflict);
  Btn_Cancel->setVisible(AState != S::csNone);
  Btn_Finish->setVisible(AState == S::csNone);
  UpdateLayout();
  UpdateButtonRow();
}

// To start a push by itself the flag must be set before the first show, as showEvent looks at it
// just once for that purpose.
void TForm_CloudProgress::SetAutoStart(bool AValue) {
  FIsAutoStart = AValue;
  UpdateLayout();
}

// Refreshes nothing on screen; the texts are built from this data at the first show, so set it
// before then.
void TForm_CloudProgress::SetCloudProjectInfo(const TCloudProjectInfo& AInfo) { FCloudProjectInfo = AInfo; }

void TForm_CloudProgress::SetLocalProjectInfo(const TLocalProjectInfo& AInfo) { FLocalProjectInfo = AInfo; }

// Derives the visibility of the blocks from the checked state and the auto-start flag. With
// auto-start, only the separator line and the progress block remain. The comment box appears just
// for a push that the user starts. The form's height is not adjusted here; that takes a call to
// UpdateHeight.
void TForm_CloudProgress::UpdateLayout() {
  using S = TCloudCheckedState;
  const S state = FCheckedState;
  Lay_Conflict->setVisible(state == S::csConflict);
  Img_Upload->setVisible(state == S::csPush);
  Img_Download->setVisible(state == S::csPull);
  Lay_Comment->setVisible(state == S::csPush && !FIsAutoStart);
  Lay_StateIcon->setVisible(state != S::csConflict && !FIsAutoStart);
  Lay_Detail->setVisible(!FIsAutoStart);
  Lay_SyncInfo->setVisible(!FIsAutoStart);
  Lay_Buttons->setVisible(!FIsAutoStart);
}

void TForm_CloudProgress::UpdateButtonRow() {
  int width = 0;
  int shown = 0;
  for (QPushButton* button : {Btn_Upload, Btn_Download, Btn_Finish, Btn_Cancel}) {
    // isVisibleTo asks whether the button would show along with its parent. isVisible would be
    // false for all of them before the dialog is on screen, and the row would get width 0.
    if (button->isVisibleTo(Lay_Btns)) {
      width += button->width();
      ++shown;
    }
  }
  // Gaps lie between buttons only: Upload, Download and Cancel need 3 * 90 + 2 * 10 = 290, Finish
  // alone needs 90. The max keeps the width at 0 when no button is shown.
  Lay_Btns->setFixedWidth(width + std::max(0, shown - 1) * kButtonGap);
}

// Adds the preferred height of each visible block plus 6, then a fixed 90. Blocks of 40, 30 and 50
// give 138 and a form height of 228. Lay_Info is not in the list because its children are counted
// one by one. Call it after showing or hiding anything inside these blocks.
void TForm_CloudProgress::UpdateHeight() {
  int height = 0;
  for (QWidget* block : {Lay_StateIcon, Lay_SyncInfo, Lay_Detail, Line_Separator, Lay_Comment, Lay_Progress, Lay_Buttons}) {
    if (block->isVisibleTo(this)) height += block->sizeHint().height() + 6;
  }
  SetFormHeight(height + 20 + 70);
}

void TForm_CloudProgress::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // A dialog can be shown again after being hidden or minimised; without this guard the title
  // would be reset and an automatic push would start a second time.
  if (FShownOnce) return;
  FShownOnce = true;
  UpdateSyncMessage();
  using S = TCloudCheckedState;
  switch (FCheckedState) {
    case S::csPull:
      SetTitle(Msg(TFeskMessageID::msgDownload));
      break;
    case S::csPush:
      SetTitle(Msg(FIsAutoStart ? TFeskMessageID::msgCloudPublishing : TFeskMessageID::msgUpload));
      break;
    case S::csConflict:
      SetTitle(Msg(TFeskMessageID::msgCloudSync));
      break;
    case S::csNone:
      break;
  }
  UpdateHeight();
  // Placed last so that the title, text and size are set before OnPush runs, which may report back
  // at once.
  if (FIsAutoStart && FCheckedState == S::csPush) StartPush();
}

void TForm_CloudProgress::UpdateSyncMessage() {
  // Without a local file there is no modification time to show, so the labels are left as they
  // are.
  if (FCloudProjectInfo.Path.isEmpty()) return;
  using S = TCloudCheckedState;
  switch (FCheckedState) {
    case S::csPull:
      Txt_SyncMsg->setText(Text(TFeskMessageID::msgCloudAlarmBeforeDownload));
      break;
    case S::csPush: {
      const bool english = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::en_US;
      // The two messages are joined into one text; a line break goes between them for English
      // only.
      Txt_SyncMsg->setText(Text(TFeskMessageID::msgCloudAlarmBeforeUpload) + (english ? QStringLiteral("\n") : QString()) +
                           Text(TFeskMessageID::msgCloudAlarmBeforeUploadContinue));
      break;
    }
    case S::csConflict:
      // The cloud's time fills the first placeholder and the local file's modification time the
      // second, so the message has to name them in that order.
      Txt_SyncMsg->setText(Fill(Text(TFeskMessageID::msgCloudConflictTitle),
                                {TimeText(FCloudProjectInfo.FLatestVersionTime),
                                 TimeText(QFileInfo(FCloudProjectInfo.Path).lastModified())}));
      break;
    case S::csNone:
      Txt_SyncMsg->clear();
      break;
  }
  if (FCheckedState == S::csPull || FCheckedState == S::csPush) DoSetCompareText();
}

void TForm_CloudProgress::DoSetCompareText() {
  const QString detail = Text(TFeskMessageID::msgCloudSyncDetail);
  // A page count of 0 is taken to mean that the cloud holds no data for this project.
  if (FCloudProjectInfo.PageCount != 0) {
    Txt_CloudInfo->setText(Fill(detail, {Msg(TFeskMessageID::msgCloudCloudData), TimeText(FCloudProjectInfo.FLatestVersionTime),
                                         QString::number(FCloudProjectInfo.PageCount)}));
  } else {
    Txt_CloudInfo->setText(Msg(TFeskMessageID::msgCloudNoCloudData));
  }
  // Only the page count comes from FLocalProjectInfo; the time is read from the file itself, not
  // from LastUpdateTime.
  Txt_LocalInfo->setText(Fill(detail, {Msg(TFeskMessageID::msgCloudLocalData),
                                       TimeText(QFileInfo(FCloudProjectInfo.Path).lastModified()),
                                       QString::number(FLocalProjectInfo.PageCount)}));
}

// Opens the comparison and has no way to close it again. The height must be recalculated because
// Lay_Detail has just grown.
void TForm_CloudProgress::ViewDetailClick() {
  Lay_CompareInfo->show();
  UpdateHeight();
}

void TForm_CloudProgress::UploadClick() {
  SetTitle(Msg(FIsAutoStart ? TFeskMessageID::msgCloudPublishing : TFeskMessageID::msgCloudPushing));
  // Closing stays allowed: the close box and Escape stop the transfer as Cancel does.
  for (QPushButton* button : {Btn_Upload, Btn_Download}) button->setEnabled(false);
  StartPush();
}

// Shared by the Upload button and the automatic start. FSyncAction is set before OnPush is called
// because Complete reads it to choose its text, and the callee may finish before returning. The
// comment box is locked as its text is about to be sent. With no OnPush set, nothing is
// transferred.
void TForm_CloudProgress::StartPush() {
  Pb_Percent->show();
  FSyncAction = TSyncAction::saUpload;
  Mmo_Comment->setEnabled(false);
  UpdateHeight();
  if (OnPush) OnPush(this, FCloudProjectInfo, Mmo_Comment->toPlainText());
}

void TForm_CloudProgress::DownloadClick() {
  // Both buttons are locked so that a second transfer cannot be started beside this one; Cancel
  // stays usable.
  for (QPushButton* button : {Btn_Upload, Btn_Download}) button->setEnabled(false);
  SetTitle(Msg(TFeskMessageID::msgCloudPulling));
  Pb_Percent->show();
  FSyncAction = TSyncAction::saDownload;
  UpdateHeight();
  if (OnPull) OnPull(this, FCloudProjectInfo);
}

// QProgressBar ignores a value outside its range, so the clamp makes 120 show as 100 instead of
// leaving the bar where it was.
void TForm_CloudProgress::OnProgress(int APercent) { Pb_Percent->setValue(std::clamp(APercent, 0, 100)); }

// Switches to the final view, where Finish is the one button left. The width and height are
// recalculated after the widgets are hidden, since both count visible ones. An action other than
// saDownload is reported as an upload.
void TForm_CloudProgress::Complete() {
  for (QWidget* widget : std::initializer_list<QWidget*>{Btn_Cancel, Btn_Upload, Btn_Download, Pb_Percent}) widget->hide();
  Btn_Finish->show();
  Btn_Finish->setEnabled(true);
  SetTitle(Msg(TFeskMessageID::msgFinish));
  Txt_SyncMsg->setText(Msg(FSyncAction == TSyncAction::saDownload ? TFeskMessageID::msgCloudDownloadFinish
                                                                  : TFeskMessageID::msgCloudUploadFinish));
  Lay_Comment->hide();
  Lay_Detail->hide();
  UpdateButtonRow();
  UpdateHeight();
  SetFormCanClose(true);
}

// Lets the user try again or leave. Upload is always enabled again, Download only if the caller
// allows another attempt. Visibility is unchanged, so a button that the checked state hides stays
// hidden.
void TForm_CloudProgress::Failed(bool ADownloadAgain) {
  for (QPushButton* button : {Btn_Upload, Btn_Cancel}) button->setEnabled(true);
  Btn_Download->setEnabled(ADownloadAgain);
  SetFormCanClose(true);
}

}  // namespace tavlo
