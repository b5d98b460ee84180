/*
 * Lists the stored revisions of one team project and lets the user save a revision to a file or
 * copy its preview link. The first show requests the list, and FillList builds one row widget per
 * revision, wired back to SaveRevision and CopyPreview. Selection decides which row shows its
 * buttons, while mouse moves caught on the list's viewport decide which row may show its comment
 * in a bubble. A download travels from SaveRevision through the sync manager to Downloaded, which
 * checks, converts and writes the file before closing the dialog. The project's ID and name must
 * be in place before the dialog is shown.
 */
#include "team/revisions_dialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "cloud/send_review.h"
#include "document/backup_manager.h"
#include "document/project_manager.h"
#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "team/sync_manager.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a function at global
// scope.
static void InitRevisionPictures() { Q_INIT_RESOURCE(revisions_pictures); }

namespace tavlo {

namespace revisions_ui {

using M = TFeskMessageID;

constexpr int kColumnMargin = 4;  // left and right of every column label
constexpr TAlphaColor kBubbleBorder = 0xFFFACF4E;
constexpr TAlphaColor kBubbleFill = 0xFF725603;

QLabel* NewLabel(QWidget* AParent, const char* AName, const QString& AText = QString()) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  label->setContentsMargins(kColumnMargin, 0, kColumnMargin, 0);
  return label;
}

// Besides returning the button, this hands its holder back through ALayout. The holder is what
// gets hidden and shown, so the button itself needs no visibility calls.
QPushButton* NewButton(QWidget* AParent, const char* AName, const QString& APicture, const QString& AHint,
                       QWidget*& ALayout, const char* ALayoutName) {
  // The comma expression runs the registration once, on the first call, and before any QIcon here
  // looks up a ":/team/" picture.
  static const bool pictures = (InitRevisionPictures(), true);
  Q_UNUSED(pictures);
  ALayout = new QWidget(AParent);
  ALayout->setObjectName(QLatin1String(ALayoutName));
  auto* row = new QHBoxLayout(ALayout);
  row->setContentsMargins(0, 0, 0, 0);
  auto* button = new QPushButton(ALayout);
  button->setObjectName(QLatin1String(AName));
  button->setIcon(QIcon(APicture));
  button->setToolTip(AHint);
  button->setFixedSize(28, 24);
  button->setAutoDefault(false);
  row->addWidget(button);
  ALayout->hide();
  return button;
}

}  // namespace revisions_ui

using namespace revisions_ui;

// ---- one row ----------------------------------------------------------------------------

TFrameHistoryItemRender::TFrameHistoryItemRender(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("FrameHistoryItemRender"));
  // Without tracking, a widget receives mouse moves only while a button is held down.
  setMouseTracking(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  Lab_Version = NewLabel(this, "Lab_Version");
  Lab_Date = NewLabel(this, "Lab_Date");
  Lab_Owner = NewLabel(this, "Lab_Owner");
  Lab_Comment = NewLabel(this, "Lab_Comment");
  Lab_Comment->setWordWrap(true);
  // Moves and clicks over the text land on the row behind instead of stopping at a label.
  for (QLabel* label : {Lab_Version, Lab_Date, Lab_Owner, Lab_Comment})
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  Btn_Copy = NewButton(this, "Btn_Copy", QStringLiteral(":/team/revision_copy.svg"), Msg(M::msgCopy), Lay_Copy,
                       "Lay_Copy");
  Btn_Download = NewButton(this, "Btn_Download", QStringLiteral(":/team/revision_download.svg"),
                           Msg(M::msgEnterpriseProjectHistoryRevert), Lay_Download, "Lay_Download");
  row->addWidget(Lab_Version);
  row->addWidget(Lab_Date);
  row->addWidget(Lab_Owner);
  row->addWidget(Lab_Comment, 1);
  row->addWidget(Lay_Copy);
  row->addWidget(Lay_Download);
  // The handlers receive the row's own copy of the revision, so they need not know its place in
  // the list.
  connect(Btn_Download, &QPushButton::clicked, this, [this] {
    if (FOnDownload) FOnDownload(FHistoryVersion);
  });
  connect(Btn_Copy, &QPushButton::clicked, this, [this] {
    if (FOnPreview) FOnPreview(FHistoryVersion);
  });
}

// The sync time is shown in local time, or as an empty text when it is not valid.
void TFrameHistoryItemRender::SetHistoryVersion(const TProjectHistoryVersionInfo& AInfo) {
  FHistoryVersion = AInfo;
  Lab_Version->setText(QString::number(AInfo.Version));
  Lab_Owner->setText(AInfo.Owner);
  Lab_Date->setText(AInfo.SyncTime.isValid() ? AInfo.SyncTime.toLocalTime().toString(QStringLiteral("MM/dd/yyyy hh:mm"))
                                             : QString());
  Lab_Comment->setText(AInfo.Comments);
}

// The order here is version, owner, date, comment, which differs from the order on screen, where
// the date comes before the owner. Callers must pass widths in this order. Labels beyond the end
// of AWidths keep their flexible width, as the comment does when FillList passes three values.
void TFrameHistoryItemRender::SetColumnWidth(const QList<int>& AWidths) {
  const QList<QLabel*> columns = {Lab_Version, Lab_Owner, Lab_Date, Lab_Comment};
  for (qsizetype i = 0; i < AWidths.size() && i < columns.size(); ++i) {
    // The width covers the label's text and its two margins.
    columns[i]->setFixedWidth(qMax(0, AWidths[i]));
  }
}

void TFrameHistoryItemRender::SetIsSelected(bool AValue) {
  FIsSelected = AValue;
  Lay_Download->setVisible(AValue);
  // A PreviewURL of "-" stands for no link to copy, so the copy button stays hidden even on the
  // selected row.
  Lay_Copy->setVisible(AValue && FHistoryVersion.PreviewURL != QLatin1String("-"));
}

// APos must be in the row's coordinates, because a label's geometry() is measured in its parent.
// An empty comment or a position outside the comment column hides the bubble.
void TFrameHistoryItemRender::DoMouseEnter(const QPoint& APos) {
  if (!FHistoryVersion.Comments.isEmpty() && Lab_Comment->geometry().contains(APos)) {
    TPromptMessage::ShowPrompt(Lab_Comment, FHistoryVersion.Comments, kBubbleFill, kBubbleBorder);
  } else {
    TPromptMessage::HidePrompt();
  }
}

void TFrameHistoryItemRender::DoMouseLeave() { TPromptMessage::HidePrompt(); }

// ---- the list row -----------------------------------------------------------------------

THistoryVersionListBoxItem::THistoryVersionListBoxItem(QListWidget* AList)
    : QListWidgetItem(AList), FItemRender(new TFrameHistoryItemRender) {
  // The item must already belong to the list for this to work, which the base constructor has seen
  // to. The list then owns the row widget.
  AList->setItemWidget(this, FItemRender);
  setSizeHint(QSize(0, FItemRender->sizeHint().height()));
}

void THistoryVersionListBoxItem::SetHistoryVersion(const TProjectHistoryVersionInfo& AInfo) {
  FHistoryVersion = AInfo;
  FItemRender->SetHistoryVersion(AInfo);
  // The list does not follow the widget's size by itself, so the hint is renewed once the texts
  // are in. A row that asks for 28 gets 36, one that asks for 52 keeps 52.
  setSizeHint(QSize(0, qMax(36, FItemRender->sizeHint().height())));
}

// ---- the dialog -------------------------------------------------------------------------

TFormTeamProjectRevisions::TFormTeamProjectRevisions(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormTeamProjectRevisions"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);
  Lay_Header = new QWidget(content);
  Lay_Header->setObjectName(QStringLiteral("Lay_Header"));
  auto* header = new QHBoxLayout(Lay_Header);
  header->setContentsMargins(8, 2, 8, 2);
  // Wraps a heading in a named box. A width of 0 leaves the box free to stretch, as the comment
  // column does. FillList finds three of these boxes by name, so the names must match there.
  const auto head = [this](const char* AName, QLabel* ALabel, int AWidth) {
    auto* box = new QWidget(Lay_Header);
    box->setObjectName(QLatin1String(AName));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ALabel);
    if (AWidth > 0) box->setFixedWidth(AWidth);
    return box;
  };
  Lab_Version = NewLabel(Lay_Header, "Lab_Version", Msg(M::msgCloudProjectVersion));
  Lab_Date = NewLabel(Lay_Header, "Lab_Date", Msg(M::msgCloudProjectSyncTime));
  Lab_Owner = NewLabel(Lay_Header, "Lab_Owner", Msg(M::msgEnterpriseProjectOwner));
  Lab_Comment = NewLabel(Lay_Header, "Lab_Comment", Msg(M::msgCloudProjectComment));
  // The rows follow the heads' widths.
  header->addWidget(head("Head_Version", Lab_Version, 80));
  header->addWidget(head("Head_Date", Lab_Date, 140));
  header->addWidget(head("Head_Owner", Lab_Owner, 120));
  header->addWidget(head("Head_Comment", Lab_Comment, 0), 1);
  column->addWidget(Lay_Header);

  Lst_Version = new QListWidget(content);
  Lst_Version->setObjectName(QStringLiteral("Lst_Version"));
  Lst_Version->setProperty("styleLookup", QStringLiteral("listboxInvertstyle"));
  Lst_Version->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  Lst_Version->setMouseTracking(true);
  Lst_Version->viewport()->setMouseTracking(true);
  // Mouse events of a list view arrive at its viewport, not at the list, so the filter goes there.
  Lst_Version->viewport()->installEventFilter(this);
  column->addWidget(Lst_Version, 1);

  auto* bottom = new QWidget(content);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  Pb_Progress = new QProgressBar(bottom);
  Pb_Progress->setObjectName(QStringLiteral("Pb_Progress"));
  Pb_Progress->setRange(0, 100);
  Pb_Progress->hide();
  Btn_Cancel = new QPushButton(Msg(M::msgCancel), bottom);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_Cancel->setAutoDefault(false);
  bottomRow->addWidget(Pb_Progress, 1);
  bottomRow->addStretch();
  bottomRow->addWidget(Btn_Cancel);
  column->addWidget(bottom);
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Lst_Version, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });

  SetTitle(Msg(M::msgCloudProjectRevisionTitle));
  SetFormWidth(700);
  SetFormHeight(430);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

// A comment bubble may still be open from the last hover when the dialog goes away.
TFormTeamProjectRevisions::~TFormTeamProjectRevisions() { TPromptMessage::HidePrompt(); }

QList<THistoryVersionListBoxItem*> TFormTeamProjectRevisions::Rows() const {
  QList<THistoryVersionListBoxItem*> rows;
  // The cast relies on FillList, which adds no other item type to the list.
  for (int i = 0; i < Lst_Version->count(); ++i) rows << static_cast<THistoryVersionListBoxItem*>(Lst_Version->item(i));
  return rows;
}

void TFormTeamProjectRevisions::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  // The list is requested once; hiding and showing the dialog again keeps the rows it has.
  if (FShownOnce) return;
  FShownOnce = true;
  QPointer<TFormTeamProjectRevisions> self = this;
  TSyncManager::GetProjectHistoryVersion(
      this, FProjectID,
      [self](const QList<TProjectHistoryVersionInfo>& AVersions) {
        // The answer may come after the dialog is gone, in which case the pointer is null and the
        // list is dropped. The failure handler uses nothing of the dialog and needs no such check.
        if (self != nullptr) self->FillList(AVersions);
      },
      [](const QString& AText) { ShowFailToast(AText); });
}

void TFormTeamProjectRevisions::FillList(const QList<TProjectHistoryVersionInfo>& AVersions) {
  Lst_Version->setUpdatesEnabled(false);
  Lst_Version->clear();
  // clear() disposes of the row widgets, so the remembered one must not be used again.
  FHoverItem = nullptr;
  // Version, owner, date: the order that the row's SetColumnWidth expects, here 80, 120 and 140.
  // The comment gets no width and takes the rest of the row.
  const QList<int> widths = {findChild<QWidget*>(QStringLiteral("Head_Version"))->width(),
                             findChild<QWidget*>(QStringLiteral("Head_Owner"))->width(),
                             findChild<QWidget*>(QStringLiteral("Head_Date"))->width()};
  const qsizetype count = AVersions.size();
  for (qsizetype i = 0; i < count; ++i) {
    // Numbered by place, newest first, whatever the service sent.
    TProjectHistoryVersionInfo info = AVersions[i];
    // With three revisions the rows are numbered 3, 2, 1.
    info.Version = static_cast<qint32>(count - i);
    auto* item = new THistoryVersionListBoxItem(Lst_Version);
    item->SetHistoryVersion(info);
    item->SetOnDownload([this](const TProjectHistoryVersionInfo& AInfo) { SaveRevision(AInfo); });
    item->SetOnPreview([this](const TProjectHistoryVersionInfo& AInfo) { CopyPreview(AInfo); });
    item->SetColumnWidth(widths);
  }
  Lst_Version->setUpdatesEnabled(true);
}

// Goes over all rows so that the one selected before loses its buttons. With nothing selected the
// current row is -1, which matches no row.
void TFormTeamProjectRevisions::SelectionChanged() {
  const int current = Lst_Version->currentRow();
  const QList<THistoryVersionListBoxItem*> rows = Rows();
  for (int i = 0; i < rows.size(); ++i) rows[i]->DoSetIsSelected(i == current);
}

// Only watches: the events still go on to the base class, and the list handles them as usual.
bool TFormTeamProjectRevisions::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Lst_Version->viewport()) {
    if (AEvent->type() == QEvent::MouseMove) {
      HoverAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
    } else if (AEvent->type() == QEvent::Leave) {
      if (FHoverItem != nullptr) FHoverItem->DoMouseLeave();
      FHoverItem = nullptr;
    }
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

// APos is in viewport coordinates, as itemAt expects. Empty space gives a null row, which ends the
// hover of the last one. Moves within the same row return early.
void TFormTeamProjectRevisions::HoverAt(const QPoint& APos) {
  auto* item = static_cast<THistoryVersionListBoxItem*>(Lst_Version->itemAt(APos));
  TFrameHistoryItemRender* row = item != nullptr ? item->ItemRender() : nullptr;
  if (row == FHoverItem) return;
  // Leaving comes before entering, because DoMouseLeave hides the bubble and would otherwise take
  // down the one the new row has just opened.
  if (FHoverItem != nullptr) FHoverItem->DoMouseLeave();
  FHoverItem = row;
  if (row != nullptr) row->DoMouseEnter(row->mapFrom(Lst_Version->viewport(), APos));
}

void TFormTeamProjectRevisions::SaveRevision(const TProjectHistoryVersionInfo& AInfo) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("TeamRevisionSaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setSizeGripEnabled(true);
  // Added when the user types a name without an extension, so "plan" becomes "plan.tvlp".
  dialog.setDefaultSuffix(QStringLiteral("tvlp"));
  dialog.setNameFilter(QStringLiteral("Tavlo Project(*.tvlp)"));
  dialog.selectFile(FProjectName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString fileName = dialog.selectedFiles().first();
  // An earlier download may have left its last percentage in the bar.
  Pb_Progress->setValue(0);
  Pb_Progress->show();
  QPointer<TFormTeamProjectRevisions> self = this;
  TSyncManager::DownloadRevision(
      this, fileName, AInfo.DownloadURL,
      [self](const QByteArray& AStream, const QString& AFileName) {
        if (self != nullptr) self->Downloaded(AStream, AFileName);
      },
      [self](int APercent) {
        if (self != nullptr) self->Pb_Progress->setValue(APercent);
      },
      [self](const QString& AText) {
        if (self == nullptr) return;
        // The dialog stays open after a failure, so the user can try again or choose another
        // revision.
        self->Pb_Progress->hide();
        ShowFailAlert(AText);
      });
}

bool SaveDownloadedRevision(const QByteArray& AStream, const QString& AFileName) {
  // An error page or a cut-short body is no project: nothing is written.
  if (!TProjectManager::ValidateFileFormat(AStream)) return false;
  const std::optional<QByteArray> personal = TBackupManager::TeamProjectExportPersonal(AStream, true);
  // A failed conversion leaves the optional empty, and && then stops before it is read or anything
  // is written.
  return personal && SaveFileAtomically(AFileName, *personal);
}

void TFormTeamProjectRevisions::Downloaded(const QByteArray& AStream, const QString& AFileName) {
  Pb_Progress->hide();
  if (!SaveDownloadedRevision(AStream, AFileName)) {
    ShowFailToast(Msg(M::msgRequestFileDownloadError));
    return;
  }
  // Copied before done, since closing may lead to the dialog being deleted; after that call no
  // member is touched. The handler thus runs with the file already saved and the dialog closed,
  // and is not called when saving failed.
  const auto downloaded = FOnDownloaded;
  done(modal::mrOk);
  if (downloaded) downloaded(AFileName);
}

void TFormTeamProjectRevisions::CopyPreview(const TProjectHistoryVersionInfo& AInfo) {
  // An empty link leaves the clipboard as it was and shows no message.
  if (AInfo.PreviewURL.isEmpty()) return;
  SetClipboardText(AInfo.PreviewURL);
  TToast::ShowToast(Msg(M::msgCloudCopyURLSuccess));
}

}  // namespace tavlo
