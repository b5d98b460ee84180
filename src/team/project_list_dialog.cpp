/*
 * Runs the list of team projects as a Qt dialog in which each visible row owns one project record
 * and FProjectList keeps a separate clone for searching. Load fills both, Filter rebuilds the rows
 * from the clones, and row buttons and shortcut keys meet in DoProjectAction, which checks
 * permission before starting anything. Longer requests set the busy state and cover the list;
 * their callbacks hold a QPointer to the dialog, because the answer can come after it is gone.
 * Busy must be cleared before closing, since done ignores the call until then. A file that is
 * found, downloaded or taken from the history ends in FinishOpen.
 */
#include "team/project_list_dialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "account/access_manager.h"
#include "account/user_manager.h"
#include "cloud/send_review.h"
#include "core/editor_messages.h"
#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "platform/main_thread.h"
#include "platform/message_bus.h"
#include "team/enterprise_file_manager.h"
#include "team/project_contributors_dlg.h"
#include "team/project_list_item.h"
#include "team/project_list_password.h"
#include "team/sync_manager.h"
#include "team/team_manager.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
using A = TSyncProjectAction;

// Order matters: entry i is the caption over column i of kColumnWidths. The ten columns have eight
// captions, so the last two header cells stay blank.
constexpr M kHeaderTexts[] = {M::msgCloudPublishProjectName,    M::msgEnterpriseSyncProjectPlatform,
                              M::msgCloudPublishLastUpdateDate, M::msgCloudShareURL,
                              M::msgCloudPublishMatchKey,       M::msgCloudSharePassword,
                              M::msgEnterpriseContributors,     M::msgCloudPublishState};

// Gives the permission to ask for before an action runs. Copying the link and opening it share one
// permission, so a user who may do one may do the other.
TOperationName OperationOf(A AAction) {
  switch (AAction) {
    case A::paPublished: return TOperationName::soProjectPublish;
    case A::paPassword: return TOperationName::soProjectPassword;
    case A::paCopyURL:
    case A::paCheck: return TOperationName::soProjectCopyURL;
    case A::paDownload: return TOperationName::soProjectOpen;
    case A::paHistory: return TOperationName::soProjectRevision;
    case A::paRemove: return TOperationName::soProjectRemove;
    case A::paReview: return TOperationName::soProjectNotify;
    case A::paTeam: return TOperationName::soProjectMember;
  }
  // Reached only for an action value without a case above.
  return TOperationName::soNone;
}

// The language tables write line breaks as the two characters "\r\n".
QString Lines(const QString& AText) {
  // Two passes: the first turns the written-out escape (backslash, r, backslash, n) into one line
  // feed, the second does the same for a real carriage return and line feed. Text holding either
  // form, or both, ends with plain line feeds.
  QString text = AText;
  text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// The ID decides as soon as either side has one; the path counts only when both IDs are empty. So
// an uploaded project and a never uploaded copy are different even with equal paths, and two
// records with ID "7" are the same wherever their files lie.
bool SameProject(const TProjectInfo& A1, const TProjectInfo& A2) {
  if (!A1.FID.isEmpty() || !A2.FID.isEmpty()) return A1.FID == A2.FID;
  return A1.FLocalPath == A2.FLocalPath;
}

}  // namespace

bool IsOpenTeamProject(const TProjectInfo& AProject) {
  return TTeamManager::Instance().IsOpenProject(AProject.FID, AProject.FLocalPath);
}

// Builds the widgets and connections only; the projects are loaded at the first show.
TFormTeamProjectList::TFormTeamProjectList(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormTeamProjectList"));
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);

  Lay_Search = new QWidget(content);
  Lay_Search->setObjectName(QStringLiteral("Lay_Search"));
  auto* searchRow = new QHBoxLayout(Lay_Search);
  searchRow->setContentsMargins(0, 0, 0, 4);
  Edt_Search = new QLineEdit(Lay_Search);
  Edt_Search->setObjectName(QStringLiteral("Edt_Search"));
  Edt_Search->setFixedSize(270, 24);
  // The hint is a label lying on the edit field, so mouse clicks must pass through it to reach the
  // field.
  Lab_Search = new QLabel(Msg(M::msgCloudPleaseInputSearchName), Edt_Search);
  Lab_Search->setObjectName(QStringLiteral("Lab_Search"));
  Lab_Search->setStyleSheet(QStringLiteral("color: #999999;"));
  Lab_Search->setAttribute(Qt::WA_TransparentForMouseEvents);
  Lab_Search->move(6, 4);
  searchRow->addWidget(Edt_Search);
  searchRow->addStretch();
  column->addWidget(Lay_Search);
  Tmr_Search = new QTimer(this);
  Tmr_Search->setObjectName(QStringLiteral("Tmr_Search"));
  // The timer repeats by nature, so its timeout handler has to stop it. Each change of the text
  // starts it again, and the filter runs once typing has paused for kSearchInterval.
  Tmr_Search->setInterval(kSearchInterval);

  auto* frame = new QWidget(content);
  frame->setObjectName(QStringLiteral("Rect_ListFrame"));
  // The name selector keeps the border on the frame itself; without it the child widgets would
  // inherit the border.
  frame->setStyleSheet(QStringLiteral("#Rect_ListFrame { border: 1px solid #999999; }"));
  auto* stack = new QVBoxLayout(frame);
  stack->setContentsMargins(1, 1, 1, 1);
  stack->setSpacing(0);
  Lay_Head = new QWidget(frame);
  Lay_Head->setObjectName(QStringLiteral("Lay_Head"));
  Lay_Head->setFixedHeight(22);
  auto* head = new QHBoxLayout(Lay_Head);
  head->setContentsMargins(0, 0, 0, 0);
  head->setSpacing(0);
  for (int i = 0; i < 10; ++i) {
    auto* cell = new QLabel(i < 8 ? Msg(kHeaderTexts[i]) : QString(), Lay_Head);
    cell->setObjectName(QStringLiteral("Lab_Head%1").arg(i));
    cell->setAlignment(Qt::AlignCenter);
    cell->setStyleSheet(i == 0 ? QStringLiteral("border-bottom: 1px solid #CCCCCC;")
                               : QStringLiteral("border-left: 1px solid #CCCCCC; border-bottom: 1px solid #CCCCCC;"));
    // Width 0 marks the column that stretches. The nine fixed widths add up to 1010, and the last
    // column takes what is left.
    if (kColumnWidths[i] > 0) cell->setFixedWidth(kColumnWidths[i]);
    head->addWidget(cell, kColumnWidths[i] > 0 ? 0 : 1);
  }
  stack->addWidget(Lay_Head);
  Lst_Project = new QListWidget(frame);
  Lst_Project->setObjectName(QStringLiteral("Lst_Project"));
  Lst_Project->setFrameShape(QFrame::NoFrame);
  Lst_Project->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  Lst_Project->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: #FFF1F1; }"));
  stack->addWidget(Lst_Project, 1);
  // Rect_Msg and later Lay_Modal belong to the frame but not to its layout, as they lie over the
  // list. Their geometry must therefore be set by hand, in resizeEvent and before they are shown.
  Rect_Msg = new QWidget(frame);
  Rect_Msg->setObjectName(QStringLiteral("Rect_Msg"));
  Rect_Msg->setStyleSheet(QStringLiteral("#Rect_Msg { background: #FAFAFA; }"));
  auto* msg = new QVBoxLayout(Rect_Msg);
  Lab_Msg = new QLabel(Msg(M::msgCloudNoSearchedProject), Rect_Msg);
  Lab_Msg->setObjectName(QStringLiteral("Lab_Msg"));
  Lab_Msg->setAlignment(Qt::AlignCenter);
  msg->addWidget(Lab_Msg);
  Rect_Msg->hide();
  Lay_Modal = new QWidget(frame);
  Lay_Modal->setObjectName(QStringLiteral("Lay_Modal"));
  Lay_Modal->hide();
  column->addWidget(frame, 1);

  auto* bottom = new QHBoxLayout;
  Pb_Download = new QProgressBar(content);
  Pb_Download->setObjectName(QStringLiteral("Pb_Download"));
  Pb_Download->setRange(0, 100);
  Pb_Download->setValue(0);
  Pb_Download->hide();
  Btn_Refresh = new QPushButton(Msg(M::msgRefresh), content);
  Btn_Refresh->setObjectName(QStringLiteral("Btn_Refresh"));
  Btn_Refresh->setStyleSheet(QStringLiteral("QPushButton { background: #F95555; color: white; padding: 4px 16px; }"
                                            "QPushButton:disabled { background: #F9AAAA; }"));
  Btn_Close = new QPushButton(Msg(M::msgClose), content);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  // Auto-default buttons would take the Enter key in a dialog, while here Enter opens the selected
  // project.
  for (QPushButton* b : {Btn_Refresh, Btn_Close}) b->setAutoDefault(false);
  bottom->addWidget(Pb_Download, 1);
  bottom->addStretch();
  bottom->addWidget(Btn_Refresh);
  bottom->addWidget(Btn_Close);
  column->addLayout(bottom);

  // The result is 2, which differs from both Accepted (1) and plain Rejected (0).
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected + 2); });
  connect(Btn_Refresh, &QPushButton::clicked, this, [this] { Load(); });
  connect(Edt_Search, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Lab_Search->setVisible(AText.trimmed().isEmpty());
    Tmr_Search->start();
  });
  connect(Tmr_Search, &QTimer::timeout, this, [this] {
    Tmr_Search->stop();
    Filter();
  });
  // Both signals are needed: the current row can change without the selection and the other way
  // round. SelectionChanged may run twice for one click, which does no harm as it sets the whole
  // state anew.
  connect(Lst_Project, &QListWidget::currentRowChanged, this, [this](int) { SelectionChanged(); });
  connect(Lst_Project, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(Lst_Project, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* AItem) {
    if (auto* row = qobject_cast<TProjectListBoxItem*>(Lst_Project->itemWidget(AItem))) row->DoubleClicked();
  });
  SetEnterButton(nullptr);
  SetTitle(Msg(M::msgEnterpriseTeamProjectList));
  SetContentSize(1220, 650);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

// Empties the list while the dialog's members still exist. With signals blocked, clearing cannot
// call SelectionChanged on rows that are going away.
TFormTeamProjectList::~TFormTeamProjectList() {
  const QSignalBlocker block(Lst_Project);
  Lst_Project->clear();
}

// Entry i belongs to list row i, which DeleteLocalPart relies on when it takes an item out. An
// item without a row widget gives nullptr, so the indexes still match.
QList<TProjectListBoxItem*> TFormTeamProjectList::Rows() const {
  QList<TProjectListBoxItem*> rows;
  for (int i = 0; i < Lst_Project->count(); ++i)
    rows << qobject_cast<TProjectListBoxItem*>(Lst_Project->itemWidget(Lst_Project->item(i)));
  return rows;
}

// The current item can be deselected and stay current, so it counts only while it is selected as
// well.
TProjectListBoxItem* TFormTeamProjectList::SelectedRow() const {
  QListWidgetItem* item = Lst_Project->currentItem();
  if (item == nullptr || !item->isSelected()) return nullptr;
  return qobject_cast<TProjectListBoxItem*>(Lst_Project->itemWidget(item));
}

// Compares addresses and never reads through AProject, so it can also tell whether a pointer still
// belongs to a shown row.
TProjectListBoxItem* TFormTeamProjectList::RowOf(const TProjectInfo* AProject) const {
  for (TProjectListBoxItem* row : Rows())
    if (row->ProjectInfo() == AProject) return row;
  return nullptr;
}

// A dialog can be hidden and shown again; only the first show loads, later ones keep the list as
// it is.
void TFormTeamProjectList::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  if (FShownOnce) return;
  FShownOnce = true;
  Load();
}

void TFormTeamProjectList::resizeEvent(QResizeEvent* AEvent) {
  TFrm_Dialog::resizeEvent(AEvent);
  if (QWidget* frame = Lst_Project->parentWidget()) {
    const QRect area(Lst_Project->geometry().topLeft(), Lst_Project->geometry().size());
    Lay_Modal->setGeometry(area);
    Rect_Msg->setGeometry(area);
    Q_UNUSED(frame);
  }
}

// The row takes over AInfo, so callers that also need the project in FProjectList clone it first.
// The row is made without a parent; setItemWidget hands it to the list, which frees it with its
// item.
TProjectListBoxItem* TFormTeamProjectList::AddRow(std::unique_ptr<TProjectInfo> AInfo) {
  auto* row = new TProjectListBoxItem;
  row->SetColumnWidth(QList<int>(std::begin(kColumnWidths), std::end(kColumnWidths)));
  row->SetProjectInfo(std::move(AInfo));
  row->SetOnProjectAction([this](TProjectInfo* AProject, A AAction) { DoProjectAction(AProject, AAction); });
  auto* item = new QListWidgetItem(Lst_Project);
  item->setSizeHint(QSize(row->sizeHint().width(), TFrameProjectItemRender::kHeight));
  Lst_Project->setItemWidget(item, row);
  return row;
}

// Frees the rows and the projects they own, so pointers taken from them end here. The list's
// signals are blocked, so the caller has to run SelectionChanged itself once the new rows are in.
void TFormTeamProjectList::ClearRows() {
  const QSignalBlocker block(Lst_Project);
  Lst_Project->clear();
}

// The geometry is taken anew because the list may have moved since the last resize, and raising
// puts the cover above its siblings.
void TFormTeamProjectList::SetOverlay(bool AVisible) {
  Lay_Modal->setGeometry(Lst_Project->geometry());
  Lay_Modal->setVisible(AVisible);
  if (AVisible) Lay_Modal->raise();
}

// While busy, DoProjectAction and done return at once and the controls are disabled, so the user
// cannot start a second request or close the dialog under the first. The cover is separate:
// callers pair this with SetOverlay.
void TFormTeamProjectList::SetBusy(bool AValue) {
  FBusy = AValue;
  // A search would free the rows a running request writes to.
  if (AValue) Tmr_Search->stop();
  for (QWidget* w : {static_cast<QWidget*>(Btn_Refresh), static_cast<QWidget*>(Btn_Close),
                     static_cast<QWidget*>(Lst_Project), static_cast<QWidget*>(Edt_Search)})
    w->setEnabled(!AValue);
  SetFormCanClose(!AValue);
  if (!AValue) {
    Pb_Download->hide();
    Pb_Download->setValue(0);
  }
}

// Local copies are listed at once, and the service's projects are added below them when the answer
// comes. If the request fails, the local rows stay.
void TFormTeamProjectList::Load() {
  ClearRows();
  SetBusy(true);
  SetOverlay(true);
  FProjectList.clear();
  Rect_Msg->hide();
  {
    // Clearing the field would otherwise start the search timer and run Filter during the load. As
    // the handler is skipped, the hint has to be shown by hand below.
    const QSignalBlocker block(Edt_Search);
    Edt_Search->clear();
  }
  Lab_Search->show();
  Tmr_Search->stop();
  std::vector<std::unique_ptr<TProjectInfo>> local;
  GetEnterpriseFileManager().GetLocalFileProjects(local);
  for (std::unique_ptr<TProjectInfo>& project : local) {
    // The clone comes first, because AddRow takes the original away.
    FProjectList.push_back(project->Clone());
    AddRow(std::move(project));
  }
  SelectionChanged();
  QPointer<TFormTeamProjectList> self = this;
  TTeamManager::Instance().LoadProjectInfoList(
      this,
      [self](std::vector<std::unique_ptr<TProjectInfo>>& AProjects) {
        if (self == nullptr) return;
        self->SetBusy(false);
        self->SetOverlay(false);
        for (std::unique_ptr<TProjectInfo>& project : AProjects) {
          if (!project) continue;
          self->FProjectList.push_back(project->Clone());
          self->AddRow(std::move(project));
        }
        // The first row may be a local copy. Focus is set after busy is cleared, as a disabled
        // list cannot take it; with it the Enter and Delete keys work straight away.
        if (self->Lst_Project->count() > 0) {
          self->Lst_Project->setCurrentRow(0);
          self->Lst_Project->setFocus();
        }
        self->SelectionChanged();
      },
      [self](const QString& AText) {
        if (self == nullptr) return;
        self->SetBusy(false);
        self->SetOverlay(false);
        // Posted to run after this callback has returned, and tied to the dialog.
        platform::CallLater(self, 1, [AText] { ShowFailToast(AText); });
      });
}

// Brings three things in line with the selection: the mark on each row, the role in the shared
// access manager and the selected row's display. No selection counts as a member, never as an
// owner.
void TFormTeamProjectList::SelectionChanged() {
  TProjectListBoxItem* selected = SelectedRow();
  for (TProjectListBoxItem* row : Rows()) row->SetIsSelected(row == selected);
  const bool mine = selected != nullptr && selected->ProjectInfo()->IsMine();
  GetAccessManager().SetUserProjectRoleInfo(mine ? TEnterpriseProjectRole::prOwner : TEnterpriseProjectRole::prMember);
  if (selected != nullptr) selected->Refresh();
}

void TFormTeamProjectList::DoProjectAction(TProjectInfo* AProject, TSyncProjectAction AAction) {
  // The row check comes before AProject is first read, so a pointer whose row is gone is dropped
  // without being touched.
  if (AProject == nullptr || FBusy || RowOf(AProject) == nullptr) return;
  if (!GetAccessManager().HaveTeamProjectPermission(OperationOf(AAction), AProject->FTeamID, true)) return;
  switch (AAction) {
    case A::paPublished:
      Publish(AProject);
      break;
    case A::paPassword: {
      TFormUpdateSharePassword dialog(this);
      dialog.SetProjectInfo(AProject);
      dialog.ShowModal();
      break;
    }
    case A::paCopyURL:
      SetClipboardText(AProject->ShareURL());
      TToast::ShowToast(Msg(M::msgCloudCopyURLSuccess));
      break;
    case A::paCheck:
      // Only web addresses are handed to the desktop.
      if (!AProject->ShareURL().isEmpty()) OpenURL(AProject->ShareURL());
      break;
    case A::paDownload:
      Open(AProject);
      break;
    case A::paRemove:
      Delete(AProject);
      break;
    case A::paReview: {
      // A copy of the values on the stack; it outlives the form, since ShowModal returns before it
      // goes.
      const TTeamProjectInfo info{AProject->FID, AProject->FTitle, AProject->ShareURL(), AProject->Password()};
      TFormSendReview form(this);
      form.SetTeamProjectInfo(&info);
      form.ShowModal();
      break;
    }
    case A::paHistory: {
      // A version fetched from the history ends like a download: the file is reported and the
      // dialog closes.
      QPointer<TFormTeamProjectList> self(this);
      TSyncManager::ShowProjectHistoryVersion(AProject->FID, AProject->FTitle, [self](const QString& AFileName) {
        if (self != nullptr) self->FinishOpen(AFileName);
      });
      break;
    }
    case A::paTeam:
      ShowContributors(AProject);
      break;
  }
}

// Shows the projects whose title contains the search text, ignoring case and outer spaces: " plan
// " becomes "PLAN" and finds "Floor Plan 2". An empty text lists everything.
void TFormTeamProjectList::Filter() {
  const QLocale locale;
  const QString key = locale.toUpper(Edt_Search->text().trimmed());
  // The rows carry what changed since the list came (a publish, a password):
  // the list takes it before they go, so a search shows each project as it is now.
  for (const TProjectListBoxItem* row : Rows()) {
    const TProjectInfo* shown = row != nullptr ? row->ProjectInfo() : nullptr;
    if (shown == nullptr) continue;
    for (std::unique_ptr<TProjectInfo>& kept : FProjectList)
      if (SameProject(*kept, *shown)) kept = shown->Clone();
  }
  ClearRows();
  // Rows get clones, so FProjectList stays complete and the next search can bring back what this
  // one left out.
  for (const std::unique_ptr<TProjectInfo>& project : FProjectList)
    if (key.isEmpty() || locale.toUpper(project->FTitle).contains(key)) AddRow(project->Clone());
  // A search leaves nothing selected, so Enter and Delete act on no project until the user picks
  // one. SelectionChanged is called directly because no signal comes when the row was already -1.
  Lst_Project->setCurrentRow(-1);
  SelectionChanged();
  Rect_Msg->setGeometry(Lst_Project->geometry());
  Rect_Msg->setVisible(Lst_Project->count() == 0);
  if (Rect_Msg->isVisible()) Rect_Msg->raise();
}

// Prefers a file on this computer, found by path for a project without an ID and by ID otherwise.
// Only when there is none does it download, and that needs an ID.
void TFormTeamProjectList::Open(TProjectInfo* AProject) {
  SetOverlay(true);
  Lst_Project->setEnabled(false);
  const QString local = AProject->FID.isEmpty() ? AProject->FLocalPath
                                                : GetEnterpriseFileManager().GetFilePathBySyncID(AProject->FID);
  if (!local.isEmpty() && QFile::exists(local)) {
    FinishOpen(local);
    return;
  }
  // The ID becomes part of a file name below, so one that fails IsSafeID stops here. An empty ID
  // means a local copy whose file is gone, with nothing to fetch. Busy is not set yet, so the list
  // is enabled by hand.
  if (AProject->FID.isEmpty() || !TEnterpriseFileManager::IsSafeID(AProject->FID)) {
    SetOverlay(false);
    Lst_Project->setEnabled(true);
    TAlert::Ok(Msg(M::msgRequestFileDownloadError));
    return;
  }
  // The copy's name is made from the title by the copy manager's safe rules.
  const QString target = GetEnterpriseFileManager().GetFileFolder() + QLatin1Char('/') +
                         TEnterpriseFileManager::EscapeTitle(AProject->FTitle) + QStringLiteral("__") +
                         AProject->FID + QStringLiteral(".tvlt");
  SetBusy(true);
  QPointer<TFormTeamProjectList> self = this;
  // Shared by both steps below and copied into their callbacks, as it must outlive this call.
  const auto failed = [self](const QString& AText) {
    if (self == nullptr) return;
    self->SetOverlay(false);
    self->SetBusy(false);
    TAlert::Ok(AText);
  };
  // Two requests in a row: the first gets the download address, the second the file. The dialog
  // stays busy across both, until FinishOpen or failed frees it.
  TSyncManager::GetProjectDownloadURL(
      this, target, *AProject,
      [self, failed](const QString& AURL, const QString& ASavePath) {
        if (self == nullptr) return;
        TSyncManager::DownladProject(
            self, ASavePath, AURL,
            [self](const QString& AFileName) {
              if (self != nullptr) self->FinishOpen(AFileName);
            },
            [self](int APercent) {
              if (self == nullptr) return;
              // The bar appears with the first progress report; clearing busy hides it and sets it
              // back to 0.
              self->Pb_Download->show();
              self->Pb_Download->setValue(APercent);
            },
            failed);
      },
      failed);
}

void TFormTeamProjectList::ShowContributors(TProjectInfo* AProject) {
  TEnterpriseProjectInfo info;
  info.FServerID = AProject->FID;
  info.FTitle = AProject->FTitle;
  info.FIsMine = AProject->IsMine();
  info.FTeamID = AProject->FTeamID;
  TFrm_EnterpriseProjectContributors dialog(this);
  QPointer<TFormTeamProjectList> self(this);
  dialog.FOnChangeOwner = [self](qint32 AOwner) {
    // The row is looked up when the owner changes, so the callback keeps no project pointer of its
    // own.
    TProjectListBoxItem* row = self != nullptr ? self->SelectedRow() : nullptr;
    if (row == nullptr || row->ProjectInfo() == nullptr) return;
    // Owner 0 is never the user. IDs are compared as text, so owner 17 matches the user ID "17".
    row->ProjectInfo()->SetIsMine(AOwner != 0 && QString::number(AOwner) == GetUserManager().CurrentUserID());
  };
  dialog.SetProjectInfo(info);
  dialog.ShowModal();
}

// Busy must be cleared before done, which would otherwise return and leave the dialog open. The
// file is reported before the dialog closes, and the dialog closes even when nobody listens.
void TFormTeamProjectList::FinishOpen(const QString& AFileName) {
  SetOverlay(false);
  SetBusy(false);
  Pb_Download->setValue(0);
  Pb_Download->hide();
  if (FOnOpenDownloadProject) FOnOpenDownloadProject(AFileName);
  done(QDialog::Accepted);
}

// Removes a project after the user has typed "delete"; an open one is refused. The service goes
// first and the local copy only after its success, so a failed request leaves the local file
// alone.
void TFormTeamProjectList::Delete(TProjectInfo* AProject) {
  if (IsOpenTeamProject(*AProject)) {
    TAlert::Ok(Msg(M::msgEnterpriseProjectDontDeleteWhenOpen));
    return;
  }
  // The prompt lets events run, and the row that owns AProject may be freed meanwhile. When this
  // pointer has become null, AProject is gone too and must not be read.
  QPointer<TProjectListBoxItem> row = RowOf(AProject);
  const M query = AProject->FID.isEmpty() ? M::msgEnterpriseProjectLocalDeleteQuery
                                          : M::msgEnterpriseProjectServerDeleteQuery;
  // The warning is the prompt's text; the input stays for what the user types.
  if (!TAlert::CheckInput(QString(), Lines(Msg(query)), QStringLiteral("delete"), Msg(M::msgPrompt))) return;
  if (row == nullptr) return;
  SetBusy(true);
  SetOverlay(true);
  // Copied because the answer comes later, when AProject may no longer exist.
  const QString id = AProject->FID;
  const QString localPath = AProject->FLocalPath;
  if (id.isEmpty()) {
    DeleteLocalPart(id, localPath);
    return;
  }
  QPointer<TFormTeamProjectList> self = this;
  TSyncManager::RemoveCloudProject(
      this, AProject,
      [self, id, localPath](TProjectInfo*) {
        if (self != nullptr) self->DeleteLocalPart(id, localPath);
      },
      [self](const QString& AText) {
        if (self == nullptr) return;
        self->SetOverlay(false);
        self->SetBusy(false);
        TAlert::Ok(AText);
      });
}

// Last step for local and uploaded projects alike: the file, the kept clone and the visible row
// go, then the rest of the program is told.
void TFormTeamProjectList::DeleteLocalPart(const QString& AID, const QString& ALocalPath) {
  SetBusy(false);
  SetOverlay(false);
  TEnterpriseFileManager& files = GetEnterpriseFileManager();
  if (AID.isEmpty()) files.DeleteFileByFilePath(ALocalPath);
  else files.DeleteFileBySyncID(AID);
  // Only a search key for SameProject, which reads nothing but the ID and the path.
  TProjectInfo gone;
  gone.FID = AID;
  gone.FLocalPath = ALocalPath;
  for (auto it = FProjectList.begin(); it != FProjectList.end(); ++it) {
    if (SameProject(**it, gone)) {
      FProjectList.erase(it);
      break;
    }
  }
  // Read before the row is taken out, since the removal moves the current row.
  const int selected = Lst_Project->currentRow();
  const QList<TProjectListBoxItem*> rows = Rows();
  int index = -1;
  for (int i = 0; i < rows.size() && index < 0; ++i) {
    const TProjectInfo* shown = rows[i] != nullptr ? rows[i]->ProjectInfo() : nullptr;
    if (shown != nullptr && SameProject(*shown, gone)) index = i;
  }
  if (index >= 0) {
    const QSignalBlocker block(Lst_Project);
    // takeItem gives the item to the caller, so it has to be deleted here. Signals are blocked so
    // that SelectionChanged does not walk the rows in the middle of the removal.
    delete Lst_Project->takeItem(index);
  }
  const int count = Lst_Project->count();
  // Keeps the position, so the next project moves under the selection. With four rows and the last
  // one (3) removed, qMin(3, 2) selects row 2; an empty list gives -1.
  Lst_Project->setCurrentRow(count == 0 ? -1 : qMin(selected, count - 1));
  SelectionChanged();
  Lst_Project->setFocus();
  platform::MessageBus::Default().Publish(TFeskTeamProjectRemovedMessage{});
}

// The manager gets a pointer into the row, so busy is set first: search and refresh, which would
// free the row, are off until the answer.
void TFormTeamProjectList::Publish(TProjectInfo* AProject) {
  SetOverlay(true);
  SetBusy(true);
  QPointer<TFormTeamProjectList> self = this;
  TSyncManager::PublishedProject(
      this, AProject,
      [self](TProjectInfo*) {
        if (self == nullptr) return;
        self->SetOverlay(false);
        self->SetBusy(false);
      },
      [self](const QString& AText, TProjectInfo*) {
        if (self == nullptr) return;
        self->SetOverlay(false);
        self->SetBusy(false);
        ShowFailAlert(AText);
      });
}

// The slash key jumps to the search field, unless it is being typed there. Delete and Enter act on
// the selected row only while the field has no focus, so editing the search text cannot remove or
// open a project.
void TFormTeamProjectList::keyPressEvent(QKeyEvent* AEvent) {
  if (AEvent->key() == Qt::Key_Slash && !Edt_Search->hasFocus()) {
    Edt_Search->setFocus();
    AEvent->accept();
    return;
  }
  TProjectListBoxItem* row = SelectedRow();
  if (row != nullptr && !FBusy && !Edt_Search->hasFocus()) {
    // The keys run the same permission checks as the buttons.
    if (AEvent->key() == Qt::Key_Delete) {
      DoProjectAction(row->ProjectInfo(), A::paRemove);
      AEvent->accept();
      return;
    }
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
      DoProjectAction(row->ProjectInfo(), A::paDownload);
      AEvent->accept();
      return;
    }
  }
  TFrm_Dialog::keyPressEvent(AEvent);
}

// Closing with a result passes through here, so a running request keeps the dialog open for its
// callbacks.
void TFormTeamProjectList::done(int AResult) {
  if (FBusy) return;
  TFrm_Dialog::done(AResult);
}

}  // namespace tavlo
