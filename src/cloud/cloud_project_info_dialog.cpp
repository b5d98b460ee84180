/*
 * Lets the user look through a project's cloud revisions, save one to a file and hand that file on
 * to be opened. The manager fills in the dialog's name, ids and demo flag before ShowModal,
 * because the first showEvent uses them to request the list. The reply becomes rows whose buttons
 * call back into the dialog, and a finished download that the user agrees to open ends the dialog
 * with kModalOk. The manager then passes the file name to the caller's callback or to its stored
 * event. List, empty hint and busy shade share one box, and SetBusy switches between them. Network
 * replies can arrive after the dialog is gone, so they hold a QPointer and test it first.
 */
#include "cloud/cloud_project_info_dialog.h"

#include "cloud/cloud_support.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/editor_records.h"
#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

using namespace cloud;

namespace {


QLabel* NewLabel(QWidget* AParent, const char* AName, const QString& AText = QString()) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  return label;
}

}  // namespace

// ---- one row ----------------------------------------------------------------------------

TFrame_CloudProjectInfoRender::TFrame_CloudProjectInfoRender(const TCloudRevisionInfo& AInfo, QWidget* AParent)
    : QWidget(AParent), FProjectInfo(AInfo) {
  setObjectName(QStringLiteral("Frame_CloudProjectInfoRender"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 8, 2);
  Lab_Version = NewLabel(this, "Lab_Version", QString::number(AInfo.Version));
  // The widths 70 and 150 and the 8 pixel side margins repeat those of the header labels in the
  // dialog's constructor. Change both places together, or the columns stop lining up.
  Lab_Version->setFixedWidth(70);
  Lab_Synctime = NewLabel(this, "Lab_Synctime", QLocale().toString(AInfo.SyncTime, QLocale::ShortFormat));
  Lab_Synctime->setFixedWidth(150);
  Lab_Comments = NewLabel(this, "Lab_Comments", AInfo.Comments);
  auto* actions = new QWidget(this);
  actions->setObjectName(QStringLiteral("Lay_Action"));
  auto* buttons = new QHBoxLayout(actions);
  buttons->setContentsMargins(0, 0, 0, 0);
  Btn_Download = new QPushButton(QStringLiteral("\u2B07"), actions);
  Btn_Download->setObjectName(QStringLiteral("Btn_Download"));
  Btn_Download->setToolTip(Msg(TFeskMessageID::msgDownload));
  Btn_Preview = new QPushButton(QStringLiteral("\u2750"), actions);
  Btn_Preview->setObjectName(QStringLiteral("Btn_Preview"));
  Btn_Preview->setToolTip(Msg(TFeskMessageID::msgProjectCopyRevisionURL));
  for (QPushButton* button : {Btn_Download, Btn_Preview}) {
    button->setFixedSize(28, 24);
    // Push buttons in a QDialog are auto-default, so without this the Return key could press a
    // row's button.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  row->addWidget(Lab_Version);
  row->addWidget(Lab_Synctime);
  row->addWidget(Lab_Comments, 1);
  row->addWidget(actions);
  // The callbacks are tested at click time because AddRow assigns them only after this constructor
  // has run. They receive the row's own copy of the revision, which does not depend on the reply
  // list still existing.
  connect(Btn_Download, &QPushButton::clicked, this, [this] {
    if (FOnDownLoad) FOnDownLoad(FProjectInfo);
  });
  connect(Btn_Preview, &QPushButton::clicked, this, [this] {
    if (FOnPreview) FOnPreview(FProjectInfo);
  });
  // Starts with both buttons hidden. FOnPreview is still empty here, so the preview button gets
  // its real state from a later SelectRow.
  SetIsSelected(false);
}

// Preview needs a selected row, an assigned FOnPreview and an address other than "-". Assigning
// FOnPreview does not refresh the button, so it has to happen before the row is selected.
void TFrame_CloudProjectInfoRender::SetIsSelected(bool AValue) {
  FIsSelected = AValue;
  Btn_Download->setVisible(AValue);
  Btn_Preview->setVisible(AValue && FOnPreview && FProjectInfo.PreviewURL != QLatin1String("-"));
}

// ---- the dialog -------------------------------------------------------------------------

TFrm_CloudProjectInfoDlg::TFrm_CloudProjectInfoDlg(QWidget* AOwner, TCloudProjectNet& ANet)
    : TFrm_Dialog(AOwner), FNet(ANet) {
  setObjectName(QStringLiteral("Frm_CloudProjectInfoDlg"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);
  Lab_ProjectName = NewLabel(content, "Lab_ProjectName");
  column->addWidget(Lab_ProjectName);
  auto* box = new QWidget(content);
  box->setObjectName(QStringLiteral("Rect_Box"));
  box->setStyleSheet(QStringLiteral("#Rect_Box { border: 1px solid #999999; }"));
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(1, 1, 1, 1);
  auto* header = new QWidget(box);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(8, 2, 8, 2);
  Lab_Version = NewLabel(header, "Lab_Version", Msg(TFeskMessageID::msgCloudProjectVersion));
  Lab_Version->setFixedWidth(70);
  Lab_SyncTime = NewLabel(header, "Lab_SyncTime", Msg(TFeskMessageID::msgCloudProjectSyncTime));
  Lab_SyncTime->setFixedWidth(150);
  Lab_Comments = NewLabel(header, "Lab_Comments", Msg(TFeskMessageID::msgCloudProjectComment));
  headerRow->addWidget(Lab_Version);
  headerRow->addWidget(Lab_SyncTime);
  headerRow->addWidget(Lab_Comments, 1);
  Lst_ProjectInfo = new QListWidget(box);
  Lst_ProjectInfo->setObjectName(QStringLiteral("Lst_ProjectInfo"));
  Lst_ProjectInfo->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  Lab_NoVersion = NewLabel(box, "Lab_NoVersion", Msg(TFeskMessageID::msgCloudProjectNoRevisionsHint));
  Lab_NoVersion->setAlignment(Qt::AlignCenter);
  Lab_NoVersion->hide();
  Rect_Shade = new QWidget(box);
  Rect_Shade->setObjectName(QStringLiteral("Rect_Shade"));
  auto* shade = new QVBoxLayout(Rect_Shade);
  Ani_Process = NewLabel(Rect_Shade, "Ani_Process", QStringLiteral("\u25D4"));
  Ani_Process->setAlignment(Qt::AlignCenter);
  shade->addWidget(Ani_Process);
  boxColumn->addWidget(header);
  boxColumn->addWidget(Lst_ProjectInfo, 1);
  boxColumn->addWidget(Lab_NoVersion, 1);
  boxColumn->addWidget(Rect_Shade, 1);
  column->addWidget(box, 1);

  auto* bottom = new QWidget(content);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  Lay_Process = new QWidget(bottom);
  Lay_Process->setObjectName(QStringLiteral("Lay_Process"));
  auto* process = new QHBoxLayout(Lay_Process);
  process->setContentsMargins(0, 0, 0, 0);
  ProgressBar = new QProgressBar(Lay_Process);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  Lbl_Progress = NewLabel(Lay_Process, "Lbl_Progress");
  process->addWidget(ProgressBar, 1);
  process->addWidget(Lbl_Progress);
  Lay_Process->hide();
  Btn_Cancel = new QPushButton(Msg(TFeskMessageID::msgClose), bottom);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_Cancel->setAutoDefault(false);
  bottomRow->addWidget(Lay_Process, 1);
  bottomRow->addStretch();
  bottomRow->addWidget(Btn_Cancel);
  column->addWidget(bottom);
  // The manager goes on only after kModalOk, so closing with another result drops whatever file
  // name the dialog holds.
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(Lst_ProjectInfo, &QListWidget::currentRowChanged, this, [this](int ARow) { SelectRow(ARow); });

  SetTitle(Msg(TFeskMessageID::msgCloudProjectRevisionTitle));
  resize(600, 420);
  SetFormWidth(560);
  SetFormHeight(380);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

TFrm_CloudProjectInfoDlg::~TFrm_CloudProjectInfoDlg() = default;

void TFrm_CloudProjectInfoDlg::SetProjectName(const QString& AValue) {
  FProjectName = AValue;
  Lab_ProjectName->setText(AValue);
}

// The shade itself is the busy flag; no separate variable exists. isVisibleTo reports its state
// relative to the dialog, so the answer is also right while the dialog is not on screen.
bool TFrm_CloudProjectInfoDlg::IsBusy() const { return Rect_Shade->isVisibleTo(this); }

// Builds the list anew from the item widgets. An item without a row widget gives a null entry,
// which is why SelectRow tests each pointer.
QList<TFrame_CloudProjectInfoRender*> TFrm_CloudProjectInfoDlg::Rows() const {
  QList<TFrame_CloudProjectInfoRender*> rows;
  for (int i = 0; i < Lst_ProjectInfo->count(); ++i) {
    rows << qobject_cast<TFrame_CloudProjectInfoRender*>(Lst_ProjectInfo->itemWidget(Lst_ProjectInfo->item(i)));
  }
  return rows;
}

// Leaving the busy state shows the list only when it has rows and never shows the empty hint; the
// caller decides about that. Entering it hides the hint, since hint and shade share the box.
void TFrm_CloudProjectInfoDlg::SetBusy(bool AValue) {
  Lst_ProjectInfo->setVisible(!AValue && Lst_ProjectInfo->count() > 0);
  Rect_Shade->setVisible(AValue);
  if (AValue) Lab_NoVersion->hide();
}

void TFrm_CloudProjectInfoDlg::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // A dialog gets a show event again after being hidden and shown, and the flag keeps that from
  // requesting the list twice.
  if (FShownOnce) return;
  FShownOnce = true;
  SetBusy(true);
  if (FIsDemo) {
    DoShowDemo();
    return;
  }
  // The request may outlast the dialog, so the reply goes through a QPointer, which turns null
  // when the dialog is destroyed.
  QPointer<TFrm_CloudProjectInfoDlg> self = this;
  FNet.GetProjectInfoList(
      this, FProjectName,
      [self](const TCloudRevisionList& AList, const TNetCallBackInfo& AInfo) {
        if (self == nullptr) return;
        self->SetBusy(false);
        if (AInfo.Code != 0) {
          // A failed request leaves the busy state and says why.
          self->Lab_NoVersion->show();
          TToast::ShowToast(AInfo.ServerMessage);
          return;
        }
        if (AList.isEmpty()) {
          self->Lab_NoVersion->show();
        } else {
          self->DoInitList(AList);
        }
      },
      FProjectCloudID);
}

void TFrm_CloudProjectInfoDlg::DoInitList(const TCloudRevisionList& AList) {
  Lst_ProjectInfo->clear();
  // Walks the reply backwards, so its last entry becomes the top row: versions 1, 2, 3 are listed
  // as 3, 2, 1.
  for (auto it = AList.rbegin(); it != AList.rend(); ++it) AddRow(*it, true);
  // SetBusy(false) ran while the list was still empty and left it hidden, so it has to be shown
  // here.
  Lst_ProjectInfo->show();
  Lst_ProjectInfo->setCurrentRow(0);
  // currentRowChanged fires only when the current row changes, so the first row is also selected
  // directly. Doing it twice sets the same state again.
  SelectRow(0);
}

// Both callbacks are in place before any SelectRow call, because SetIsSelected looks at
// FOnPreview. setItemWidget gives the row widget to the list, so clearing the list also removes
// the widgets and their captured this.
void TFrm_CloudProjectInfoDlg::AddRow(const TCloudRevisionInfo& AInfo, bool AWithPreview) {
  auto* item = new QListWidgetItem(Lst_ProjectInfo);
  auto* render = new TFrame_CloudProjectInfoRender(AInfo);
  render->FOnDownLoad = [this](const TCloudRevisionInfo& AItem) { DownloadProject(AItem); };
  if (AWithPreview) render->FOnPreview = [this](const TCloudRevisionInfo& AItem) { PreviewProject(AItem); };
  // An item widget does not size its item, so the row height of 34 has to be set on the item
  // itself.
  item->setSizeHint(QSize(0, 34));
  Lst_ProjectInfo->setItemWidget(item, render);
}

// Turns on the row at ARow and turns off the others. With ARow at -1, which the list reports when
// nothing is current, all rows end up unselected.
void TFrm_CloudProjectInfoDlg::SelectRow(int ARow) {
  const QList<TFrame_CloudProjectInfoRender*> rows = Rows();
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i] != nullptr) rows[i]->SetIsSelected(i == ARow);
  }
}

// Fills the list with one built-in revision and makes no request. The row gets no preview
// callback, so its preview button stays hidden.
void TFrm_CloudProjectInfoDlg::DoShowDemo() {
  SetBusy(false);
  TCloudRevisionInfo info;
  info.Version = 1;
  // The time is given in UTC and shown in local time: in a UTC+1 zone the row reads 13:00.
  info.SyncTime = QDateTime::fromString(QStringLiteral("2016-12-19T12:00:00.000Z"), Qt::ISODateWithMs).toLocalTime();
  info.DownloadURL = GetDemoFilename();
  Lst_ProjectInfo->clear();
  AddRow(info, false);
  Lst_ProjectInfo->show();
  Lst_ProjectInfo->setCurrentRow(0);
  SelectRow(0);
}

void TFrm_CloudProjectInfoDlg::PreviewProject(const TCloudRevisionInfo& AInfo) {
  // The row hides its button only for "-", so an empty address can still get here; the clipboard
  // is then left as it was.
  if (AInfo.PreviewURL.isEmpty()) return;
  SetClipboardText(AInfo.PreviewURL);
  TToast::ShowToast(Msg(TFeskMessageID::msgCloudCopyURLSuccess));
}

// Asks for the target file, turns busy, then either copies the demo file or starts the request.
// Cancelling the file dialog leaves the state untouched.
void TFrm_CloudProjectInfoDlg::DownloadProject(const TCloudRevisionInfo& AInfo) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("CloudRevisionSaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Added when the user types a name without an extension: "plan" is saved as "plan.tvlp".
  dialog.setDefaultSuffix(QStringLiteral("tvlp"));
  dialog.setNameFilter(QStringLiteral("Tavlo Project(*.tvlp)"));
  dialog.selectFile(FProjectName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SetBusy(true);
  // The name is stored before the transfer begins, so it says nothing about success. Callers read
  // it only after kModalOk.
  FProjectFileName = dialog.selectedFiles().first();
  if (FIsDemo) {
    DownloadDemo();
    return;
  }
  QPointer<TFrm_CloudProjectInfoDlg> self = this;
  FNet.DownloadProject(
      this, FProjectID,
      [self](int APercent) {
        if (self != nullptr) self->OnDownloadProgress(APercent);
      },
      [self](const TNetCallBackInfo& AInfo) {
        if (self == nullptr) return;
        self->SetBusy(false);
        // A transfer that fails midway, say at 40 percent, never reports 100, so the progress bar
        // has to be hidden here as well.
        self->Lay_Process->hide();
        if (AInfo.Code != 0) {
          TToast::ShowToast(AInfo.ServerMessage);
          return;
        }
        TAlert::YesNo(Msg(TFeskMessageID::msgCloudProjectIsDownloaded));
        // The question runs its own event loop, in which the dialog may be destroyed, so the
        // pointer is tested once more before done.
        if (self != nullptr && TAlert::ModalResult == kModalYes) self->done(kModalOk);
      },
      FProjectFileName, AInfo.DownloadURL);
}

void TFrm_CloudProjectInfoDlg::DownloadDemo() {
  SetBusy(false);
  // QFile::copy refuses to overwrite, so an existing target is removed first. If the removal
  // fails, the copy fails too and the toast reports it.
  QFile::remove(FProjectFileName);
  if (!QFile::copy(GetDemoFilename(), FProjectFileName)) {
    TToast::ShowToast(Msg(TFeskMessageID::msgCloudProjectDownloadFailedHint));
    return;
  }
  TAlert::YesNo(Msg(TFeskMessageID::msgCloudProjectIsDownloaded));
  if (TAlert::ModalResult == kModalYes) done(kModalOk);
}

void TFrm_CloudProjectInfoDlg::OnDownloadProgress(int APercent) {
  ProgressBar->setValue(APercent);
  Lbl_Progress->setText(QString::number(APercent) + QLatin1Char('%'));
  // The bar shows from 1 to 99 percent: a report of 42 gives "42%", while 0 and 100 hide it.
  Lay_Process->setVisible(APercent > 0 && APercent < 100);
}

// ---- the manager -------------------------------------------------------------------------

namespace {
std::unique_ptr<TFeskCloudProjectManager>& ManagerInstance() {
  // Created on first use and emptied by FreeCloudProjectManager. The next GetCloudProjectManager
  // call then builds a fresh manager, so references obtained earlier must not be kept across a
  // free.
  static std::unique_ptr<TFeskCloudProjectManager> instance;
  return instance;
}
}  // namespace

TFeskCloudProjectManager::TFeskCloudProjectManager() : FNetManager(std::make_unique<TCloudProjectNet>()) {}

TFeskCloudProjectManager::~TFeskCloudProjectManager() = default;

void TFeskCloudProjectManager::ShowCloudProjectInfo(bool AIsDemo, const QString& AProjectID,
                                                    std::function<void(const QString&)> AOpenProc,
                                                    const QString& AProjectName) {
  // ShowModal keeps handling events, so a second call can arrive while the first dialog is open;
  // it returns without doing anything.
  if (FIsShowProjectManagerDlg) return;
  FIsShowProjectManagerDlg = true;
  // Resets the flag on each way out, including the early return. It lives until the function ends,
  // so a call made from inside AOpenProc still finds the flag set and shows nothing.
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{FIsShowProjectManagerDlg};
  TFrm_CloudProjectInfoDlg dialog(MainForm(), *FNetManager);
  dialog.SetProjectName(AProjectName);
  // The same id serves both fields: the cloud id goes with the list request, the project id with
  // the download.
  dialog.SetProjectCloudID(AProjectID);
  dialog.SetProjectID(AProjectID);
  dialog.SetIsDemo(AIsDemo);
  if (dialog.ShowModal() != kModalOk) return;
  const QString file = dialog.ProjectFileName();
  if (AOpenProc) {
    AOpenProc(file);
  } else if (FOpenDownloadProject) {
    FOpenDownloadProject(file);
  }
}

TFeskCloudProjectManager& GetCloudProjectManager() {
  auto& instance = ManagerInstance();
  if (!instance) instance = std::make_unique<TFeskCloudProjectManager>();
  return *instance;
}

void FreeCloudProjectManager() { ManagerInstance().reset(); }

}  // namespace tavlo
