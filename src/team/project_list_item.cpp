/*
 * Shows one project record as a row of columns and turns clicks on that row into project actions.
 * The record drives the display: when one is set or reports a change, UpdateFromRecord fills the
 * labels and marks, then goes through SetSelected for what is visible and Refresh for what is
 * enabled. Clicks run the other way, through RaiseAction to a single handler supplied by the
 * owner. Two states, synced (the record has an ID) and published, decide which texts, marks and
 * buttons a row offers. The list box item is a thin shell that forwards to the row.
 */
#include "team/project_list_item.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVariant>

#include "account/access_manager.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"
#include "platform/main_thread.h"
#include "team/elided_label.h"
#include "toolkit/plain_tool_tip.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
using A = TSyncProjectAction;

// The property has two meanings: on a direct child of the row it is a column index, on a button an
// action code. They do not collide, because SetColumnWidth looks at direct children and the
// buttons sit one level deeper.
constexpr char kTag[] = "Tag";

void SetTag(QObject* AObject, int ATag) { AObject->setProperty(kTag, ATag); }

QLabel* NewLabel(QWidget* AParent, const char* AName) {
  // Columns end in an ellipsis rather than at their edge.
  auto* label = new TElidedLabel(AParent);
  label->setObjectName(QLatin1String(AName));
  label->setContentsMargins(8, 0, 4, 0);
  return label;
}

// A plain label, so that a one-symbol mark is not subject to the ellipsis of the text columns.
QLabel* NewGlyph(QWidget* AParent, const char* AName) {
  auto* label = new QLabel(AParent);
  label->setObjectName(QLatin1String(AName));
  label->setContentsMargins(8, 0, 4, 0);
  return label;
}

QWidget* NewLay(QWidget* AParent, const char* AName) {
  auto* lay = new QWidget(AParent);
  lay->setObjectName(QLatin1String(AName));
  auto* row = new QHBoxLayout(lay);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(2);
  return lay;
}

// The style's own pictures: a symbol glyph shows as an empty box where no
// installed font has it.
QStyle::StandardPixmap ActionPixmap(A AAction) {
  switch (AAction) {
    case A::paTeam: return QStyle::SP_DirHomeIcon;
    case A::paPassword: return QStyle::SP_FileDialogDetailedView;
    case A::paCopyURL: return QStyle::SP_FileLinkIcon;
    case A::paDownload: return QStyle::SP_ArrowDown;
    case A::paHistory: return QStyle::SP_BrowserReload;
    case A::paRemove: return QStyle::SP_TrashIcon;
    case A::paReview: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_FileIcon;
  }
}

// AParent must already have a layout, as the holders from NewLay do. A tool button shows only its
// icon by default, so AGlyph is seen only where the style supplies no icon.
QToolButton* NewActionButton(QWidget* AParent, const char* AName, const char* AGlyph, A AAction,
                             const QString& AHint) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QLatin1String(AName));
  button->setText(QString::fromUtf8(AGlyph));
  button->setIcon(button->style()->standardIcon(ActionPixmap(AAction)));
  button->setIconSize(QSize(16, 16));
  button->setAutoRaise(true);
  button->setFixedSize(24, 24);
  button->setToolTip(AHint);
  button->setFocusPolicy(Qt::NoFocus);
  // The click handler connected in the row's constructor reads this tag back as the action to
  // raise.
  SetTag(button, static_cast<int>(AAction));
  AParent->layout()->addWidget(button);
  return button;
}

}  // namespace

TFrameProjectItemRender::TFrameProjectItemRender(QWidget* AParent) : QFrame(AParent) {
  setObjectName(QStringLiteral("FrameProjectItemRender"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  Lab_Name = NewLabel(this, "Lab_Name");
  Lab_Platform = NewLabel(this, "Lab_Platform");
  Lab_LastModifyDate = NewLabel(this, "Lab_LastModifyDate");
  Lay_URL = NewLay(this, "Lay_URL");
  Lab_URL = NewLabel(Lay_URL, "Lab_URL");
  Lab_URL->setContentsMargins(4, 0, 0, 0);
  Lay_URL->layout()->addWidget(Lab_URL);
  // A QLabel has no click signal, so the row watches the label's mouse events in eventFilter.
  Lab_URL->installEventFilter(this);
  Lab_Code = NewLabel(this, "Lab_Code");
  Lab_Pwd = NewLabel(this, "Lab_Pwd");
  Lay_Team = NewLay(this, "Lay_Team");
  Btn_Team = NewActionButton(Lay_Team, "Btn_Team", "\u263A", A::paTeam, Msg(M::msgEnterpriseProjectContributors));
  Lay_State = NewLay(this, "Lay_State");
  Img_State = NewGlyph(Lay_State, "Img_State");
  Img_State->setText(QStringLiteral("\u25CF"));
  Img_State->setStyleSheet(QStringLiteral("color: #2DB84D;"));
  Img_NoSync = NewGlyph(Lay_State, "Img_NoSync");
  Img_NoSync->setText(QStringLiteral("\u26A0"));
  Img_NoSync->setStyleSheet(QStringLiteral("color: #E6A23C;"));
  Lay_State->layout()->addWidget(Img_State);
  Lay_State->layout()->addWidget(Img_NoSync);
  Lay_Btn = NewLay(this, "Lay_Btn");
  Btn_Publish = new QPushButton(Lay_Btn);
  Btn_Publish->setObjectName(QStringLiteral("Btn_Publish"));
  Btn_Publish->setAutoDefault(false);
  Btn_Publish->setFocusPolicy(Qt::NoFocus);
  SetTag(Btn_Publish, static_cast<int>(A::paPublished));
  Lay_Btn->layout()->addWidget(Btn_Publish);
  Lay_Action = NewLay(this, "Lay_Action");
  Btn_Setting = NewActionButton(Lay_Action, "Btn_Setting", "\u2022\u2022\u2022", A::paPassword, Msg(M::msgCloudSharePasswordProtect));
  Btn_Copy = NewActionButton(Lay_Action, "Btn_Copy", "\u2750", A::paCopyURL, Msg(M::msgCloudCopyShareURL));
  Btn_Download = NewActionButton(Lay_Action, "Btn_Download", "\u2B07", A::paDownload,
                                 Msg(M::msgEnterpriseProjectOpen) + QStringLiteral(" (Enter)"));
  Btn_HistoryVersion = NewActionButton(Lay_Action, "Btn_HistoryVersion", "\u21BA", A::paHistory,
                                       Msg(M::msgCloudProjectViewHistory));
  Btn_Del = NewActionButton(Lay_Action, "Btn_Del", "\u2715", A::paRemove, Msg(M::msgDelete) + QStringLiteral(" (Del)"));
  Btn_Review = NewActionButton(Lay_Action, "Btn_Review", "\u2709", A::paReview, Msg(M::msgEnterpriseProjectNotifyReview));
  // The cast holds because NewLay gives its holders a QHBoxLayout.
  static_cast<QHBoxLayout*>(Lay_Action->layout())->addStretch();

  // Column tags: the header's columns in order; the action area takes the rest.
  const QList<QWidget*> columns{Lab_Name, Lab_Platform, Lab_LastModifyDate, Lay_URL, Lab_Code,
                                Lab_Pwd,  Lay_Team,     Lay_State,          Lay_Btn, Lay_Action};
  // The position in the list becomes the tag: Lab_Name is 0, Lay_URL 3, Lay_Btn 8. Moving an entry
  // therefore also changes which width SetColumnWidth gives it.
  for (int i = 0; i < columns.size(); ++i) {
    SetTag(columns[i], i);
    row->addWidget(columns[i], columns[i] == Lay_Action ? 1 : 0);
  }
  // Room the columns leave goes to the end, never between them.
  row->addStretch(1);
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(Btn_Publish), static_cast<QAbstractButton*>(Btn_Setting),
                                  static_cast<QAbstractButton*>(Btn_Copy), static_cast<QAbstractButton*>(Btn_Download),
                                  static_cast<QAbstractButton*>(Btn_HistoryVersion), static_cast<QAbstractButton*>(Btn_Del),
                                  static_cast<QAbstractButton*>(Btn_Review), static_cast<QAbstractButton*>(Btn_Team)}) {
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { RaiseAction(static_cast<A>(button->property(kTag).toInt())); });
  }
  // Both stay hidden until SetSelected shows them for a selected row.
  Btn_Publish->hide();
  Lay_Action->hide();
  setFixedHeight(kHeight);
}

// The handler holds this row's address, so it is taken off before the members, the record among
// them, are destroyed.
TFrameProjectItemRender::~TFrameProjectItemRender() {
  if (FProjectInfo) FProjectInfo->RemoveEvent(TProjectInfo::kChange, this, 0);
}

// The handler comes off the old record before the move assignment destroys that record. A null
// AInfo ends the method there; otherwise the new record is followed and shown at once, without
// waiting for its first change.
void TFrameProjectItemRender::SetProjectInfo(std::unique_ptr<TProjectInfo> AInfo) {
  if (FProjectInfo) FProjectInfo->RemoveEvent(TProjectInfo::kChange, this, 0);
  FProjectInfo = std::move(AInfo);
  if (!FProjectInfo) return;
  FProjectInfo->AddEvent(TProjectInfo::kChange, this, 0, [this](TDispatcher*) { UpdateFromRecord(); });
  UpdateFromRecord();
}

// The flag is stored so that UpdateFromRecord can apply it again after a change. Btn_Publish needs
// a project ID besides the selection, so a selected row without one shows the action area but not
// that button.
void TFrameProjectItemRender::SetSelected(bool AValue) {
  FSelected = AValue;
  Lay_Action->setVisible(AValue);
  Btn_Publish->setVisible(AValue && FProjectInfo && !FProjectInfo->FID.isEmpty());
}

// Widths are matched by tag: {200, 80} sets Lab_Name to 200 and Lab_Platform to 80 and leaves the
// other columns as they were. A negative width becomes 0.
void TFrameProjectItemRender::SetColumnWidth(const QList<int>& AWidths) {
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget == Lay_Action) continue;
    bool ok = false;
    const int tag = widget->property(kTag).toInt(&ok);
    // An untagged child converts to 0 with ok false; without that test it would be given the first
    // column's width.
    if (!ok || tag < 0 || tag >= AWidths.size()) continue;
    widget->setFixedWidth(qMax(0, AWidths[tag]));
  }
}

// Reads the record unchecked, so callers must have one. A project of the user's own passes without
// the permission lookup.
bool TFrameProjectItemRender::Allowed(TOperationName AOperation) const {
  return FProjectInfo->IsMine() ||
         GetAccessManager().HaveTeamProjectPermission(AOperation, FProjectInfo->FTeamID, false);
}

void TFrameProjectItemRender::UpdateFromRecord() {
  const TProjectInfo& p = *FProjectInfo;
  Lab_Name->setText(p.FTitle);
  Lab_Name->setToolTip(PlainToolTip(p.FTitle));
  Lab_LastModifyDate->setText(p.FLastUpdatTime.isValid()
                                  ? p.FLastUpdatTime.toLocalTime().toString(QStringLiteral("MM/dd/yyyy hh:mm"))
                                  : QString());
  Lab_Platform->setText(GetEnumStr(p.FPlatform));
  const bool synced = !p.FID.isEmpty();
  const bool published = synced && p.IsPublished();
  // Without an ID the row blanks link, code, password and platform, although the platform text was
  // set just above.
  if (!synced) {
    for (QLabel* label : {Lab_URL, Lab_Code, Lab_Pwd, Lab_Platform}) label->clear();
    Img_State->hide();
    Btn_Publish->hide();
    Img_NoSync->show();
    Img_NoSync->setToolTip(Msg(M::msgEnterpriseProjectIsNotSync));
  } else {
    // A project that received its ID drops the unsynchronised mark.
    Img_NoSync->hide();
    Btn_Publish->setText(Msg(p.IsPublished() ? M::msgCloudUnRelease : M::msgCloudRelease));
    const bool phone = p.FPlatform == TFeskPlatform::MtMobile || p.FPlatform == TFeskPlatform::MtPad;
    // The code appears only for MtMobile and MtPad, while link and password appear for any
    // published project.
    Lab_Code->setText(published && phone ? p.Key() : QString());
    Lab_Pwd->setText(published ? p.Password() : QString());
    Lab_URL->setText(published ? p.ShareURL() : QString());
    Img_State->setVisible(published);
  }
  // Read after both branches, so a project that is unsynced or unpublished, and thus has an empty
  // link, gets no hand cursor and ignores clicks.
  FUrlClickable = !Lab_URL->text().isEmpty();
  Lab_URL->setCursor(FUrlClickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // An ID may have arrived since the last selection, so the visibility of Btn_Publish is worked
  // out again.
  SetSelected(FSelected);
  Refresh();
}

// Buttons combine the project's state with the permission for their operation, except Btn_Team,
// which needs only the ID. An own project that is synced but unpublished, for example, enables
// publish, delete, download, history and team, while copy, review and setting stay off.
void TFrameProjectItemRender::Refresh() {
  if (!FProjectInfo) return;
  const TProjectInfo& p = *FProjectInfo;
  const bool synced = !p.FID.isEmpty();
  const bool published = synced && p.IsPublished();
  Btn_Copy->setEnabled(published && Allowed(TOperationName::soProjectCopyURL));
  Btn_Del->setEnabled(Allowed(TOperationName::soProjectRemove));
  Btn_Download->setEnabled(Allowed(TOperationName::soProjectOpen));
  Btn_Review->setEnabled(published && Allowed(TOperationName::soProjectNotify));
  Btn_Publish->setEnabled(synced && Allowed(TOperationName::soProjectPublish));
  Btn_Setting->setEnabled(published && Allowed(TOperationName::soProjectPassword));
  Btn_HistoryVersion->setEnabled(synced && Allowed(TOperationName::soProjectRevision));
  Btn_Team->setEnabled(synced);
}

// A project with an ID reaches the handler within this call; one without goes through CallLater.
// With no handler or no record the action is dropped.
void TFrameProjectItemRender::RaiseAction(TSyncProjectAction AAction) {
  if (!FOnProjectAction || !FProjectInfo) return;
  TProjectInfo* project = FProjectInfo.get();
  if (!project->FID.isEmpty()) {
    FOnProjectAction(project, AAction);
    return;
  }
  platform::CallLater(this, 1, [this, AAction] {
    // Handler and record are looked up again, since either may have been replaced or cleared after
    // the click.
    if (FOnProjectAction && FProjectInfo) FOnProjectAction(FProjectInfo.get(), AAction);
  });
}

bool TFrameProjectItemRender::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The type is tested before the cast, since only then is the event known to be a QMouseEvent. A
  // handled release is consumed here.
  if (AWatched == Lab_URL && AEvent->type() == QEvent::MouseButtonRelease && FUrlClickable &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    RaiseAction(TSyncProjectAction::paCheck);
    return true;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

TProjectListBoxItem::TProjectListBoxItem(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("ProjectListBoxItem"));
  auto* fill = new QHBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  FItemRender = new TFrameProjectItemRender(this);
  fill->addWidget(FItemRender);
  // The row has already fixed its own height, so this takes over kHeight, 40.
  setFixedHeight(FItemRender->height());
}

void TProjectListBoxItem::SetProjectInfo(std::unique_ptr<TProjectInfo> AInfo) {
  FItemRender->SetProjectInfo(std::move(AInfo));
}

void TProjectListBoxItem::SetOnProjectAction(TProjectActionEvent AHandler) {
  FItemRender->FOnProjectAction = std::move(AHandler);
}

// Raises the same action as Btn_Download.
void TProjectListBoxItem::DoubleClicked() { FItemRender->RaiseAction(TSyncProjectAction::paDownload); }

}  // namespace tavlo
