/*
 * Runs the outline panel: it shows a group's components as rows and turns mouse, menu and drag
 * input into selection, renaming, visibility, group editing and reordering. The scroll box
 * receives the events, asks the view for the row under the pointer and passes on row-local
 * coordinates; the view then acts on the page worker and its active group. Content and viewport
 * coordinates differ by the scroll offsets. Load starts with Clear, and after a change of row
 * heights MeasureBounds must run before UpdateItemsWidth, which sets the scroll ranges. Renaming
 * passes through a delay timer, the edit box and NameEditorChange.
 */
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/text_interfaces.h"
#include "core/editor_messages.h"
#include "document/document_globals.h"
#include "editor/lock_layer.h"
#include "editor/overlays/outline_tree.h"
#include "editor/page_worker.h"
#include "foundation/deferred_call.h"
#include "foundation/language_types.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "toolkit/fesk_form.h"
#include "toolkit/widget_fill.h"

namespace tavlo {

// Defined beside the painting code and declared here by hand, so both signatures must change
// together or linking fails.
void LoadOutlineEyePictures(QPixmap& ANormal, QPixmap& ADisabled, QPixmap& ADeny, QPixmap& ADisabledDeny);

namespace {

// Holds the view constructed last. The destructor clears it only if it still points to the view
// being destroyed, so an older view cannot wipe out a newer one.
TOutlineTreeView* gOutlineTreeView = nullptr;

}  // namespace

// ------------------------------------------------------------------ timers

TDelayTimer::TDelayTimer(int ADelay, std::function<void()> Proc, QObject* AParent)
    : QTimer(AParent), FOnTimerProc(std::move(Proc)) {
  setInterval(ADelay);
  setSingleShot(true);
  connect(this, &QTimer::timeout, this, [this] {
    stop();
    if (FOnTimerProc) FOnTimerProc();
  });
}

// Restarts the wait, so a burst of calls runs the procedure once, one full delay after the last
// call.
void TDelayTimer::Start() {
  stop();
  start();
}

// Carries a row and a rectangle along with the delay. DelayEditName fills in both and connects the
// timeout; this class only fixes the single 400 ms wait.
TDelayEditorTimer::TDelayEditorTimer(QObject* AParent) : QTimer(AParent) {
  setInterval(400);
  setSingleShot(true);
}

// -------------------------------------------------------------- name editor

TItemEdit::TItemEdit(TOutlineTreeView* ATree) : QLineEdit(ATree->ContentScollBox()->viewport()), FTree(ATree) {
  setObjectName(QStringLiteral("OutlineItemEdit"));
  hide();
}

// Places the box over a row. ARect is local to the row and supplies only the left edge and the
// width; top and height come from the row itself, so the box covers the full title height.
void TItemEdit::ShowEditor(TFeskComponent* AComData, TOutlineTreeItem* AParent, const QRectF& ARect) {
  FComData = AComData;
  FExiting = false;
  const QRectF row = FTree->RowRectInViewport(AParent);
  setGeometry(QRectF(row.left() + ARect.left(), row.top(), ARect.width(), row.height()).toRect());
  // Remembered so ExitEditing can tell whether the user typed something. With an empty caption and
  // the display name "Button1", leaving the box untouched keeps the caption empty instead of
  // storing "Button1".
  FStartText = AComData->Caption().isEmpty() ? AComData->DisplayName() : AComData->Caption();
  setText(FStartText);
  show();
  raise();
  selectAll();
  CallByTimeOut(50, [this] { setFocus(Qt::OtherFocusReason); }, this);
}

// Closes the box without saving. The component is cleared before hide(), so if hiding triggers a
// focus-out, ExitEditing passes on null and NameEditorChange writes nothing.
void TItemEdit::HideEditor() {
  FComData = nullptr;
  hide();
}

// Commits the text. Hiding the box can take its focus away and lead back here through
// focusOutEvent, so FExiting blocks a second pass.
void TItemEdit::ExitEditing() {
  if (FExiting || !isVisible()) return;
  FExiting = true;
  // Component and text are copied first because HideEditor resets FComData.
  TFeskComponent* com = FComData;
  const QString text = this->text();
  const bool changed = text != FStartText;
  HideEditor();
  if (changed) FTree->NameEditorChange(com, text);
  FTree->IsEditing = false;
  FExiting = false;
}

// Losing the focus commits the name, just as Enter does. Code that wants to discard the text has
// to call HideEditor instead.
void TItemEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  ExitEditing();
}

void TItemEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ExitEditing();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// --------------------------------------------------------------- scroll box

TOutlineTreeScrollBox::TOutlineTreeScrollBox(TOutlineTreeView* ATree) : QAbstractScrollArea(ATree), FTree(ATree) {
  setObjectName(QStringLiteral("ContentScollBox"));
  setFrameShape(QFrame::NoFrame);
  // Without tracking, Qt sends move events only while a button is down, and rows would not light
  // up under a passing pointer.
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Reads the root's height and the view's content width, so both must be current. Content 500 high
// in a viewport of 300 gives a range of 0 to 200; content that fits gives 0 to 0. Rounding up
// keeps a fractional last pixel within reach.
void TOutlineTreeScrollBox::UpdateRanges() {
  const int contentH = static_cast<int>(std::ceil(FTree->RootItem()->Height()));
  const int contentW = static_cast<int>(std::ceil(FTree->ContentWidth()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(static_cast<int>(FTree->ItemHeight()));
  verticalScrollBar()->setRange(0, qMax(0, contentH - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, qMax(0, contentW - viewport()->width()));
}

void TOutlineTreeScrollBox::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), QColor::fromRgba(0xFFFAFAFA));
  const float scrollX = static_cast<float>(horizontalScrollBar()->value());
  if (FTree->ShowVisibleIcon()) {
    // Painted for the full viewport height so the eye column continues below the last row.
    p.fillRect(QRectF(0, 0, FTree->ItemHeight(), viewport()->height()), QColor::fromRgba(0xFFE5E5E5));
    p.setPen(QColor::fromRgba(0xFFB9B9B9));
    p.drawLine(QPointF(FTree->ItemHeight() - 0.5, 0), QPointF(FTree->ItemHeight() - 0.5, viewport()->height()));
  }
  // Set before the shift, so the clip is in viewport coordinates. Paint reads it back to skip rows
  // outside the area being refreshed.
  p.setClipRect(event->rect());
  p.translate(-scrollX, 0);
  FTree->RootItem()->Paint(p, QPointF(0, -verticalScrollBar()->value()), FTree->ContentWidth(), scrollX);
  // The drop point is already in viewport coordinates, so the horizontal shift must be gone before
  // the marker is drawn.
  p.resetTransform();
  // The drop marker.
  const QPointF drop = FTree->DropPoint();
  if (!drop.isNull()) {
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgba(0xFF41C7D6), 2));
    p.drawLine(QPointF(drop.x() + 4, drop.y() + 1), QPointF(viewport()->width(), drop.y() + 1));
    p.drawEllipse(QRectF(drop.x() - 4, drop.y() - 3, 8, 8));
  }
}

// Records the pressed row for the move and release handlers. A press on empty space commits a name
// being edited and clears the selection in the outline and on the canvas.
void TOutlineTreeScrollBox::mousePressEvent(QMouseEvent* event) {
  FPressWasDouble = false;
  TOutlineTreeItem* row = FTree->ItemAt(event->position());
  FPressed = row;
  if (row == nullptr) {
    FTree->EndEditName();
    FTree->ClearSelectedItems(true);
    return;
  }
  const QRectF r = FTree->RowRectInViewport(row);
  row->MouseDown(event->position() - r.topLeft(), event->button(),
                 event->modifiers());
}

// Updates the hover row first, then decides whether a held press has become a drag. A drag needs
// the left button without Shift or Ctrl, an unlocked row whose component sits directly in the
// active group, and exactly one selected item.
void TOutlineTreeScrollBox::mouseMoveEvent(QMouseEvent* event) {
  TOutlineTreeItem* over = FTree->ItemAt(event->position());
  if (over != FTree->HoverdItem()) FTree->SetHoverdItem(over != nullptr && over->IsAlive() ? over : nullptr);
  TOutlineTreeItem* row = FPressed;
  if (row == nullptr || !row->IsAlive() || !row->FIsCanDrag || row->FStartDrag) return;
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;
  const QRectF r = FTree->RowRectInViewport(row);
  const QPointF local = event->position() - r.topLeft();
  // Compares the sum of both offsets: with a start distance of 10, a move of (6, 3) is still a
  // click, while (6, 4) can begin a drag.
  if ((local - row->FDownPos).manhattanLength() < QApplication::startDragDistance()) return;
  TFeskPageWorker* worker = FTree->PageWorker();
  TFeskComponent* com = row->ComData();
  if (worker == nullptr || com->ParentGroup() != worker->GetActiveGroup() || row->IsLocked()) return;
  // Makes the dragged row the sole selection, because the check that follows demands a count of
  // one.
  if (FTree->AllowDrag()) com->ParentGroup()->SelOneItem(com);
  if (FTree->SelCount() == 1 && FTree->AllowDrag() && row->IsEditing()) {
    // Set before the drag begins so that further move events return early and do not start it
    // again.
    row->FStartDrag = true;
    FTree->StartDragItem(row);
  }
}

void TOutlineTreeScrollBox::mouseReleaseEvent(QMouseEvent* event) {
  TOutlineTreeItem* pressed = FPressed;
  FPressed = nullptr;
  // Qt sends a release after the double click too. It is swallowed here, otherwise the double
  // click would be followed by another ordinary click on the row.
  if (FPressWasDouble) {
    FPressWasDouble = false;
    return;
  }
  TOutlineTreeItem* row = FTree->ItemAt(event->position());
  if (row != nullptr) {
    const QRectF r = FTree->RowRectInViewport(row);
    row->MouseClick(event->position() - r.topLeft(), event->button(),
                    event->modifiers(), pressed == row);
  }
  if (pressed != nullptr) {
    pressed->FIsCanDrag = false;
    pressed->FStartDrag = false;
    pressed->IsDoubleClicking = false;
  }
  FTree->UpdateDropPoint(nullptr, {});
}

void TOutlineTreeScrollBox::mouseDoubleClickEvent(QMouseEvent* event) {
  FPressWasDouble = true;
  TOutlineTreeItem* row = FTree->ItemAt(event->position());
  // A double click on empty space leaves the group being edited, unless that is the root group,
  // which has nothing above it to return to.
  if (row == nullptr) {
    TFeskPageWorker* worker = FTree->PageWorker();
    if (worker != nullptr && worker->GetActiveGroup() != nullptr && !worker->GetActiveGroup()->IsRootGroup())
      FTree->DoEndEditGroup(worker->GetActiveGroup());
    return;
  }
  const QRectF r = FTree->RowRectInViewport(row);
  row->DblClick(event->position() - r.topLeft());
}

void TOutlineTreeScrollBox::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  FTree->SetHoverdItem(nullptr);
  FTree->UpdateDropPoint(nullptr, {});
}

void TOutlineTreeScrollBox::contextMenuEvent(QContextMenuEvent* event) {
  TOutlineTreeItem* row = FTree->ItemAt(event->pos());
  if (row == nullptr) return;
  const QRectF r = FTree->RowRectInViewport(row);
  FTree->ShowItemMenu(row, QPointF(event->pos()) - r.topLeft(),
                      event->globalPos());
}

void TOutlineTreeScrollBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FTree->UpdateItemsWidth();
}

// Repaints the whole viewport rather than shifting its pixels, since the eye column stays in place
// while the view scrolls sideways.
void TOutlineTreeScrollBox::scrollContentsBy(int, int) { viewport()->update(); }

// Accepts only outline rows as the source. Over a row, CanDrop decides and the marker follows;
// over empty space a move is allowed while the root's group is being edited, but no marker is
// shown.
void TOutlineTreeScrollBox::DragOver(const TDragObject& data, const QPointF& point, TDragOperation& operation) {
  auto* source = qobject_cast<TOutlineTreeItem*>(data.Source);
  operation = TDragOperation::None;
  if (source == nullptr) return;
  // The point arrives relative to the scroll box, whereas ItemAt expects viewport coordinates.
  const QPointF vp = viewport()->mapFrom(this, point.toPoint());
  TOutlineTreeItem* row = FTree->ItemAt(vp);
  if (row != nullptr) {
    if (FTree->CanDrop(row, source)) operation = TDragOperation::Move;
    FTree->UpdateDropPoint(operation == TDragOperation::Move ? row : nullptr, vp - FTree->RowRectInViewport(row).topLeft());
    return;
  }
  TOutlineTreeItem* root = FTree->RootItem();
  if (root->IsAlive() && qobject_cast<TFeskGroup*>(root->ComData())->IsEditing()) operation = TDragOperation::Move;
  FTree->UpdateDropPoint(nullptr, {});
}

void TOutlineTreeScrollBox::DragLeave() { FTree->UpdateDropPoint(nullptr, {}); }

void TOutlineTreeScrollBox::DragDrop(const TDragObject& data, const QPointF& point) {
  auto* source = qobject_cast<TOutlineTreeItem*>(data.Source);
  FTree->UpdateDropPoint(nullptr, {});
  if (source == nullptr) return;
  // Resets the drag flags here as well as on mouse release, so the row can be dragged again even
  // if no release event arrives.
  source->FIsCanDrag = false;
  source->FStartDrag = false;
  FTree->DropItem(source, viewport()->mapFrom(this, point.toPoint()));
}

// -------------------------------------------------------------------- tree

TOutlineTreeView::TOutlineTreeView(QWidget* AOwner) : QFrame(AOwner) {
  setObjectName(QStringLiteral("OutlineTreeView"));
  LoadOutlineEyePictures(FShowNormalIcon, FShowDisableIcon, FShowDenyIcon, FShowDisableDenyIcon);
  // The order matters: BuildFrame creates the scroll box, labels and actions that
  // ResetStringResource and the later row updates use.
  BuildFrame();
  FRootItem = std::make_unique<TOutlineTreeRootItem>(this);
  FRootItem->SetItemHeight(FItemHeight);
  FRootItem->SetOnLongDblClick([this](TOutlineTreeItem* row, const QRectF& rect) { ItemLongDblClick(row, rect); });
  ResetStringResource();
  FSubscriptions.emplace_back(platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>(
      [this](const TFeskPageLockedMessage& message) { SetPageLocked(message.FIsCanEdit); }));
  FSubscriptions.emplace_back(platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [this](const TLanguageChangedMessage&) { ResetStringResource(); }));
  gOutlineTreeView = this;
}

TOutlineTreeView::~TOutlineTreeView() {
  if (gOutlineTreeView == this) gOutlineTreeView = nullptr;
  // Subscriptions go first because their callbacks capture this view. The row pointers are dropped
  // next, and only then is the root item, which owns the rows, destroyed.
  FSubscriptions.clear();
  FMultiSelectedItems.clear();
  FSelected = nullptr;
  FRootItem.reset();
}

TOutlineTreeView* TOutlineTreeView::Current() { return gOutlineTreeView; }

void TOutlineTreeView::BuildFrame() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Lay_Toolbar = new QWidget(this);
  Lay_Toolbar->setObjectName(QStringLiteral("Lay_Toolbar"));
  Lay_Toolbar->setFixedHeight(static_cast<int>(FItemHeight) + 6);
  SetWindowFill(Lay_Toolbar, 0xFFD9D9D9);
  auto* bar = new QHBoxLayout(Lay_Toolbar);
  bar->setContentsMargins(static_cast<int>(FItemHeight) + 4, 0, 2, 0);
  Lab_Title = new QLabel(Lay_Toolbar);
  Lab_Title->setObjectName(QStringLiteral("Lab_Title"));
  bar->addWidget(Lab_Title, 1);
  Btn_Opation = new QToolButton(Lay_Toolbar);
  Btn_Opation->setObjectName(QStringLiteral("Btn_Opation"));
  Btn_Opation->setText(QStringLiteral("\u2261"));
  Btn_Opation->setAutoRaise(true);
  bar->addWidget(Btn_Opation);
  Rect_Layout = new QWidget(Lay_Toolbar);
  Rect_Layout->setObjectName(QStringLiteral("Rect_Layout"));
  Rect_Layout->setFixedSize(24, 24);
  // The maximise area is a plain widget, so its click is caught in eventFilter. Its two labels are
  // made transparent to the mouse below, so the release reaches this widget and not a label.
  Rect_Layout->installEventFilter(this);
  Img_Max = new QLabel(QStringLiteral("\u25B4"), Rect_Layout);
  Img_Max->setObjectName(QStringLiteral("Img_Max"));
  Img_Max->setGeometry(0, 0, 24, 24);
  Img_Max->setAlignment(Qt::AlignCenter);
  Img_Restore = new QLabel(QStringLiteral("\u25BE"), Rect_Layout);
  Img_Restore->setObjectName(QStringLiteral("Img_Restore"));
  Img_Restore->setGeometry(0, 0, 24, 24);
  Img_Restore->setAlignment(Qt::AlignCenter);
  Img_Restore->hide();
  for (QLabel* img : {Img_Max, Img_Restore}) img->setAttribute(Qt::WA_TransparentForMouseEvents);
  bar->addWidget(Rect_Layout);
  layout->addWidget(Lay_Toolbar);

  Lay_Content = new QWidget(this);
  Lay_Content->setObjectName(QStringLiteral("Lay_Content"));
  auto* content = new QVBoxLayout(Lay_Content);
  content->setContentsMargins(0, 0, 0, 0);
  FContentScollBox = new TOutlineTreeScrollBox(this);
  // Built with the view as argument because it needs the tree pointer, then moved into the content
  // area.
  FContentScollBox->setParent(Lay_Content);
  content->addWidget(FContentScollBox);
  layout->addWidget(Lay_Content, 1);
  // Created after the scroll box in the same parent, which places it above the rows in the
  // stacking order.
  FLockLayer = new TFeskLockLayer(Lay_Content);
  FLockLayer->SetFillParent(true);
  FLockLayer->SetIsLocked(false);

  FItemPopupMenu = new QMenu(this);
  FItemPopupMenu->setObjectName(QStringLiteral("ItemPopupMenu"));
  FMn_Rename = new QAction(this);
  FMn_Rename->setObjectName(QStringLiteral("Mn_Rename"));
  connect(FMn_Rename, &QAction::triggered, this, [this] { StartEditSelectedName(); });
  FPopupMenu_Opation = new QMenu(this);
  FPopupMenu_Opation->setObjectName(QStringLiteral("PopupMenu_Opation"));
  FMenuItem_ShowLeaveLine = FPopupMenu_Opation->addAction(QString::fromUtf8("显示层级线"));
  FMenuItem_ShowLeaveLine->setObjectName(QStringLiteral("MenuItem_ShowLeaveLine"));
  FMenuItem_ShowLeaveLine->setCheckable(true);
  // triggered() reports user action and not setChecked(), so ShowOptionsMenu can refresh the tick
  // without coming back through here.
  connect(FMenuItem_ShowLeaveLine, &QAction::triggered, this, [this](bool checked) { SetShowLeaveLine(checked); });
  connect(Btn_Opation, &QToolButton::pressed, this, [this] { ShowOptionsMenu(); });
  BindAction();
}

void TOutlineTreeView::ResetStringResource() {
  Lab_Title->setText(Msg(TFeskMessageID::msgComOutline));
  FMn_Rename->setText(Msg(TFeskMessageID::msgRename));
}

// Rebuilds the row menu from whichever actions are set, so it has to run again after one of them
// is assigned. Null actions are left out. The rename action belongs to the view and not to the
// menu, so clear() removes it without deleting it.
void TOutlineTreeView::BindAction() {
  FItemPopupMenu->clear();
  for (QAction* action : {FCopyAction, FCopyImgAction, FCutAction, FPasteAction, FCloneAction, FDelAction}) {
    if (action != nullptr) FItemPopupMenu->addAction(action);
  }
  FItemPopupMenu->addSeparator();
  for (QAction* action : {FForwardAction, FBackWardAction}) {
    if (action != nullptr) FItemPopupMenu->addAction(action);
  }
  FItemPopupMenu->addSeparator();
  FItemPopupMenu->addAction(FMn_Rename);
  if (FLockAction != nullptr) FItemPopupMenu->addAction(FLockAction);
}

void TOutlineTreeView::ShowOptionsMenu() {
  const QPoint at = Btn_Opation->mapToGlobal(QPoint(0, Btn_Opation->height()));
  if (QWidget* focused = QApplication::focusWidget(); focused == FEdit && FEdit != nullptr) FEdit->ExitEditing();
  FMenuItem_ShowLeaveLine->setChecked(FShowLeaveLine);
  FPopupMenu_Opation->popup(at);
  // The menu opens on press and can take the matching release, so the button is raised by hand.
  Btn_Opation->setDown(false);
}

// A name being edited is committed before the panel changes size. A state other than esMax
// switches to esMax, and esMax goes back to esNormal.
bool TOutlineTreeView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Rect_Layout && event->type() == QEvent::MouseButtonRelease) {
    EndEditName();
    SetExpandState(FExpandState == TLibsExpandState::esMax ? TLibsExpandState::esNormal : TLibsExpandState::esMax);
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void TOutlineTreeView::SetExpandState(TLibsExpandState Value) {
  FExpandState = Value;
  Img_Restore->setVisible(Value == TLibsExpandState::esMax);
  Img_Max->setVisible(Value != TLibsExpandState::esMax);
  if (FOnExpandChanged) FOnExpandChanged(Value);
}

// The message says whether the page can be edited, so the value is inverted. The flag is stored
// for each project type, but the covering layer locks only in a team project.
void TOutlineTreeView::SetPageLocked(bool AIsCanEdit) {
  FIsLocked = !AIsCanEdit;
  FLockLayer->SetIsLocked(GetCurrentProjectType() == TFeskProjectType::ptTeamProject && FIsLocked);
}

void TOutlineTreeView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(0xFFFAFAFA));
}

void TOutlineTreeView::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  UpdateItemsWidth();
}

// The first argument tells whether the parents are shown and picks the plain or the struck-through
// eye; the second picks the greyed one. PaintTitle asks only for components that are shown
// themselves.
const QPixmap& TOutlineTreeView::EyePicture(bool AShowInParent, bool ALocked) const {
  if (AShowInParent) return ALocked ? FShowDisableIcon : FShowNormalIcon;
  return ALocked ? FShowDisableDenyIcon : FShowDenyIcon;
}

void TOutlineTreeView::Repaint() { FContentScollBox->viewport()->update(); }

// ------------------------------------------------------------ load, clear

void TOutlineTreeView::Load(TFeskGroup* AGroup) {
  Clear();
  // Clear has just set this flag, so it must be lowered again before rows are created.
  FStopCreate = false;
  FSelected = nullptr;
  FHoverdItem = nullptr;
  QPointer<TOutlineTreeView> self(this);
  QPointer<TFeskGroup> group(AGroup);
  CallBySyncThread([self, group] {
    if (self == nullptr) return;
    if (self->FOutlineState == TOutlineState::otsSuppend) {
      TLogger::GetInstance().Info(QStringLiteral("TOutlineState.otsSuppend state."));
      return;
    }
    if (group == nullptr) return;
    TOutlineTreeRootItem* root = self->FRootItem.get();
    // Runs on leaving the callback, even after an exception, so the state does not stay at
    // tsLoaded. On the normal path that is after MeasureBounds, so the width and scroll ranges are
    // based on measured rows. The view is checked again in case it vanished during loading.
    const auto normal = qScopeGuard([self] {
      if (self == nullptr) return;
      self->FTreeState = TTreeState::tsNormal;
      self->UpdateItemsWidth();
      self->Repaint();
    });
    root->FComDataIsReleased = false;
    root->SetComData(group);
    self->FTreeState = TTreeState::tsLoaded;
    root->DoLoad();
    root->FIsFree = false;
    root->MeasureBounds();
  });
}

// Empties the tree and discards, rather than commits, a name being edited. Timers are stopped and
// row pointers dropped before the root clears its children, so nothing here still refers to a
// deleted row.
void TOutlineTreeView::Clear() {
  HideEditor();
  IsEditing = false;
  if (FDelayScrollTimer != nullptr) FDelayScrollTimer->stop();
  if (FDelayEditorTimer != nullptr) {
    FDelayEditorTimer->stop();
    FDelayEditorTimer->Master = nullptr;
  }
  FMultiSelectedItems.clear();
  FSelected = nullptr;
  FHoverdItem = nullptr;
  FRootItem->Clear();
  FTreeState = TTreeState::tsClear;
  FStopCreate = true;
  UpdateItemsWidth();
  Repaint();
}

// Removes a row from the selection, the hover state and a pending rename. It has to be called
// before the row is destroyed, since these places would otherwise keep pointing to it.
void TOutlineTreeView::ForgetRow(TOutlineTreeItem* AItem) {
  FMultiSelectedItems.removeAll(AItem);
  if (FSelected == AItem) FSelected = nullptr;
  if (FHoverdItem == AItem) FHoverdItem = nullptr;
  if (FDelayEditorTimer != nullptr && FDelayEditorTimer->Master == AItem) {
    FDelayEditorTimer->stop();
    FDelayEditorTimer->Master = nullptr;
  }
}

void TOutlineTreeView::SetItemHeight(float Value) {
  FItemHeight = Value;
  // Heights are set and measured before UpdateItemsWidth, which derives the vertical range from
  // the root's height.
  FRootItem->SetItemHeight(Value);
  FRootItem->MeasureBounds();
  UpdateItemsWidth();
}

void TOutlineTreeView::SetShowLeaveLine(bool Value) {
  FShowLeaveLine = Value;
  Repaint();
}

void TOutlineTreeView::UpdateItemsWidth() {
  // Resize events can arrive while the constructor is still building the frame, before these two
  // exist.
  if (FContentScollBox == nullptr || FRootItem == nullptr) return;
  float w = static_cast<float>(FContentScollBox->viewport()->width());
  std::function<void(TOutlineTreeItem*)> walk = [&](TOutlineTreeItem* row) {
    // The width is the larger of the viewport and the widest row that can be seen; children of
    // collapsed rows do not count. A viewport of 200 with rows of 150 and 260 gives 260, hence a
    // horizontal range of 0 to 60.
    w = std::max(w, row->OrignalWidth());
    if (!row->IsExpanded()) return;
    for (const auto& child : row->ChildNodes()) walk(child.get());
  };
  walk(FRootItem.get());
  FContentWidth = w;
  FContentScollBox->UpdateRanges();
  Repaint();
}

// ----------------------------------------------------------- coordinates

QPointF TOutlineTreeView::ViewportToContent(QPointF P) const {
  return P + QPointF(FContentScollBox->horizontalScrollBar()->value(), FContentScollBox->verticalScrollBar()->value());
}

QPointF TOutlineTreeView::ContentToViewport(QPointF P) const {
  return P - QPointF(FContentScollBox->horizontalScrollBar()->value(), FContentScollBox->verticalScrollBar()->value());
}

// Covers only the title, not the children below it, and spans the full content width. A row at
// content position 240 with the view scrolled by 100 is reported at 140. A null row gives an empty
// rectangle.
QRectF TOutlineTreeView::RowRectInViewport(const TOutlineTreeItem* AItem) const {
  if (AItem == nullptr) return {};
  const QPointF top = ContentToViewport(QPointF(0, AItem->AbsoluteTop()));
  return QRectF(top.x(), top.y(), FContentWidth, AItem->TitleHeight());
}

TOutlineTreeItem* TOutlineTreeView::ItemAt(QPointF AViewportPos) {
  TOutlineTreeItem* row = FRootItem->ItemByPoint(ViewportToContent(AViewportPos));
  // A hit on the root means the point is on no row, so callers can treat null as empty space.
  return row == FRootItem.get() ? nullptr : row;
}

// Finds the innermost row under a global point whose component can serve as a target. The search
// goes down through expanded rows, and on the way back the nearest ancestor that supports it is
// taken when nothing deeper does. Only the row whose vertical range holds the point is followed.
TOutlineTreeItem* TOutlineTreeView::FindInteractiveTargetItemByAbsolutePoint(QPointF AbsPoint) {
  const QPointF content = ViewportToContent(FContentScollBox->viewport()->mapFromGlobal(AbsPoint.toPoint()));
  std::function<TOutlineTreeItem*(TOutlineTreeItem*, QPointF)> search = [&](TOutlineTreeItem* row,
                                                                             QPointF p) -> TOutlineTreeItem* {
    if (!row->IsExpanded()) return nullptr;
    // Child positions start below the title. With a title of 24, a point at 60 becomes 36, and
    // within a child whose top is 24 it becomes 12.
    const QPointF inner(p.x(), p.y() - row->TitleHeight());
    for (const auto& child : row->ChildNodes()) {
      if (!child->IsAlive()) continue;
      if (inner.y() < child->Top() || inner.y() >= child->Top() + child->Height()) continue;
      TOutlineTreeItem* found = search(child.get(), QPointF(inner.x(), inner.y() - child->Top()));
      if (found == nullptr && child->ComData()->IsSupportSetAsTarget()) found = child.get();
      return found;
    }
    return nullptr;
  };
  return search(FRootItem.get(), content);
}

// ------------------------------------------------------------- selection

void TOutlineTreeView::SetSelected(TOutlineTreeItem* AItem) {
  if (FSelected != nullptr && FSelected != AItem) FSelected->ResetSlowClick();
  FSelected = AItem;
  std::function<void(TOutlineTreeItem*)> walk = [&](TOutlineTreeItem* row) {
    for (const auto& child : row->ChildNodes()) {
      child->SetIsSelected(child.get() == FSelected);
      walk(child.get());
    }
  };
  walk(FRootItem.get());
}

void TOutlineTreeView::ItemClick(TOutlineTreeItem* AItem, Qt::KeyboardModifiers AShift) {
  if (FPageWorker == nullptr || AItem == nullptr || !AItem->IsAlive()) return;
  // Clicking a different row first ends a rename that is open or still waiting on its timer, so
  // the new text is stored before the selection moves.
  if ((IsEditing || PendingRename() != nullptr) && AItem != FSelected) {
    if (FSelected != nullptr) FSelected->ResetSlowClick();
    EndEditName();
  }
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  TFeskComponent* com = AItem->ComData();
  const bool inActive = active != nullptr && com->ParentGroup() == active;
  // With rows A and B selected, a plain click on B removes it here and the toggle below adds it
  // back, so both stay selected. A Ctrl click on B only toggles and leaves A. A plain click on C
  // in the active group clears the list and leaves C alone.
  if (FIsMultiSelect) {
    if (!(AShift & (Qt::ControlModifier | Qt::ShiftModifier))) {
      if (!inActive) {
        ClearSelectedItems(false);
      } else if (AItem->IsSelected()) {
        RemoveSelectedItem(AItem);
      } else {
        ClearSelectedItems(false);
      }
    }
    // Components of this kind are not combined with others: if the clicked row or a selected one
    // is such a group, the list is emptied and only the clicked row can enter it.
    bool popup = qobject_cast<TFeskGroup*>(com) != nullptr && qobject_cast<TFeskGroup*>(com)->IsInvisualInteractiveCom();
    for (TOutlineTreeItem* row : FMultiSelectedItems) {
      auto* g = qobject_cast<TFeskGroup*>(row->ComData());
      if (g != nullptr && g->IsInvisualInteractiveCom()) popup = true;
    }
    if (popup) ClearSelectedItems(false);
    if (inActive) ToggleSelectedItem(AItem);
    DoUpdateItemSelected(true);
  } else if (inActive) {
    SetSelected(AItem);
    active->SelOneItem(com);
    FPageWorker->ScrollToSelFrame();
  } else {
    // A row outside the active group cannot be selected, so the outline loses its mark while the
    // group's own selection is left alone.
    SetSelected(nullptr);
  }
}

void TOutlineTreeView::RemoveSelectedItem(TOutlineTreeItem* AItem) {
  FMultiSelectedItems.removeAll(AItem);
  AItem->SetIsSelected(false);
  if (AItem->ComData() != nullptr) AItem->ComData()->SetIsSelected(false);
}

// A newly added row gets its mark only in DoUpdateItemSelected, which has to follow; removal takes
// effect at once on row and component.
void TOutlineTreeView::ToggleSelectedItem(TOutlineTreeItem* AItem) {
  if (FMultiSelectedItems.contains(AItem)) {
    RemoveSelectedItem(AItem);
  } else {
    FMultiSelectedItems.append(AItem);
  }
}

// Without AlsoCanvas only the rows are unmarked, which suits callers that push a new selection to
// the group right afterwards.
void TOutlineTreeView::ClearSelectedItems(bool AlsoCanvas) {
  for (TOutlineTreeItem* row : FMultiSelectedItems) row->SetIsSelected(false);
  FMultiSelectedItems.clear();
  if (AlsoCanvas && FPageWorker != nullptr && FPageWorker->GetActiveGroup() != nullptr)
    FPageWorker->GetActiveGroup()->SelNone(true);
  Repaint();
}

// Makes the active group's selection match the list of selected rows. The old one is emptied
// first, in a loop that relies on RemoveComToSelItems taking the component out of the list. The
// final step goes through CallByTimeOut, so it checks the group and the worker again.
void TOutlineTreeView::DoUpdateItemSelected(bool AApply) {
  if (!AApply || FPageWorker == nullptr) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr) return;
  for (TFeskComponent* com : active->SelItems()) com->SetIsSelected(false);
  while (!active->SelItems().isEmpty()) active->RemoveComToSelItems(active->SelItems().first());
  for (TOutlineTreeItem* row : FMultiSelectedItems) {
    row->SetIsSelected(true);
    active->AddComToSelItems(row->ComData());
  }
  Repaint();
  QPointer<TFeskGroup> group(active);
  CallByTimeOut(
      1,
      [this, group] {
        if (group == nullptr || FPageWorker == nullptr) return;
        // Keeps ScrollToItems from moving the outline under the user's pointer in answer to the
        // canvas selection made here. The guard lifts the block even if a call throws.
        FStopAutoScroll = true;
        const auto resume = qScopeGuard([this] { FStopAutoScroll = false; });
        group->SelCurrentItems();
        FPageWorker->ScrollToSelFrame();
      },
      this);
}

// Scrolls just far enough to show the span from the first to the last listed row. In a viewport of
// 300, a row from 310 to 334 needs 34 downwards, and one starting at -10 needs 10 upwards. A span
// that is already fully visible needs no scrolling.
void TOutlineTreeView::ScrollToItems(const QList<TOutlineTreeItem*>& AList) {
  if (FStopAutoScroll || AList.isEmpty() || AList.first() == nullptr) return;
  auto rect = [this](TOutlineTreeItem* row) {
    return QRectF(0, row->AbsoluteTop() - FContentScollBox->verticalScrollBar()->value(), 1, row->TitleHeight());
  };
  QRectF r = rect(AList.first());
  if (AList.size() > 1 && AList.last() != nullptr) r = r.united(rect(AList.last()));
  const QRectF v(0, 0, 1, FContentScollBox->viewport()->height());
  double d = 0;
  const bool taller = r.height() > v.height();
  if (r.top() < v.top()) {
    d = r.top() - v.top();
    if (taller) d += FItemHeight;
  } else if (r.top() <= v.bottom()) {
    if (!taller) {
      if (r.bottom() > v.bottom()) d = r.bottom() - v.bottom();
      else return;
    } else {
      // A span taller than the viewport cannot fit, so its top is placed one row height below the
      // edge: a top at 50 with a row height of 24 scrolls by 26 and ends at 24.
      d = r.top() - v.top() - FItemHeight;
    }
  } else {
    d = taller ? r.top() - v.top() - FItemHeight : r.bottom() - v.bottom();
  }
  if (FDelayScrollTimer == nullptr) {
    FDelayScrollTimer = new TDelayTimer(
        30,
        [this] {
          // The ranges are refreshed first because setValue() clamps to them, and rows may have
          // been added since the request.
          FContentScollBox->UpdateRanges();
          QScrollBar* bar = FContentScollBox->verticalScrollBar();
          bar->setValue(bar->value() - FDelayScrollAmount);
        },
        this);
  }
  // Stored with the sign reversed and subtracted again in the callback. Requests within the delay
  // overwrite the amount, so only the latest one is carried out.
  FDelayScrollAmount = -static_cast<int>(std::lround(d));
  FDelayScrollTimer->Start();
}

// Moves the hover mark in both places, row and component. The row lights up whenever it is alive,
// but its component only if the row is unlocked and its parent group is being edited. Null clears
// the hover; a standard exception on the way leaves no row recorded.
void TOutlineTreeView::SetHoverdItem(TOutlineTreeItem* AItem) {
  try {
    if (FHoverdItem != nullptr) {
      FHoverdItem->FIsHoverd = false;
      if (FHoverdItem->IsAlive()) FHoverdItem->ComData()->SetIsHovered(false);
    }
    FHoverdItem = (AItem != nullptr && AItem->IsAlive()) ? AItem : nullptr;
    if (FHoverdItem != nullptr) {
      FHoverdItem->FIsHoverd = true;
      TFeskComponent* com = FHoverdItem->ComData();
      if (!FHoverdItem->IsLocked() && com->ParentGroup() != nullptr && com->ParentGroup()->IsEditing())
        com->SetIsHovered(true);
    }
  } catch (const std::exception&) {
    FHoverdItem = nullptr;
  }
  Repaint();
}

// ---------------------------------------------------------------- renaming

TOutlineTreeItem* TOutlineTreeView::PendingRename() const {
  // The timer must be active for this to count, because EndEditName stops it without clearing
  // Master.
  return FDelayEditorTimer != nullptr && FDelayEditorTimer->isActive() ? FDelayEditorTimer->Master.data() : nullptr;
}

void TOutlineTreeView::ItemLongDblClick(TOutlineTreeItem* AItem, const QRectF& ARect) {
  if (SelCount() == 1) DelayEditName(AItem, ARect);
}

// Opens the editor after the timer's wait, which gives a double click or another click time to
// cancel it. Calling again restarts the wait with the new row and rectangle.
void TOutlineTreeView::DelayEditName(TOutlineTreeItem* AItem, const QRectF& ARect) {
  if (FDelayEditorTimer == nullptr) {
    FDelayEditorTimer = new TDelayEditorTimer(this);
    connect(FDelayEditorTimer, &QTimer::timeout, this, [this] {
      FDelayEditorTimer->stop();
      ShowNameEditor(FDelayEditorTimer->Master, FDelayEditorTimer->MasterBounds);
      FDelayEditorTimer->Master = nullptr;
    });
  }
  if (FDelayEditorTimer->Master != AItem) FDelayEditorTimer->stop();
  FDelayEditorTimer->Master = AItem;
  FDelayEditorTimer->MasterBounds = ARect;
  FDelayEditorTimer->start();
}

// Creates the edit box on first use and reuses it later. A row that has gone or lost its component
// in the meantime is ignored.
void TOutlineTreeView::ShowNameEditor(TOutlineTreeItem* AItem, const QRectF& ARect) {
  if (AItem == nullptr || !AItem->IsAlive()) return;
  if (FEdit == nullptr) FEdit = new TItemEdit(this);
  ScrollToItems({AItem});
  FEdit->ShowEditor(AItem->ComData(), AItem, ARect);
  IsEditing = true;
}

// Used by the rename menu action. Multi-select mode requires exactly one selected row. The
// rectangle comes from TitleRect, which PaintTitle records.
bool TOutlineTreeView::StartEditSelectedName() {
  TOutlineTreeItem* row = nullptr;
  if (FIsMultiSelect) {
    if (FMultiSelectedItems.size() != 1) return false;
    row = FMultiSelectedItems.first();
  } else {
    row = FSelected;
  }
  if (row == nullptr || !row->IsAlive()) return false;
  ShowNameEditor(row, row->TitleRect());
  return true;
}

// Cancels a waiting rename and commits an open one. HideEditor does the same without saving, so
// the choice between them decides whether typed text survives.
void TOutlineTreeView::EndEditName() {
  if (FDelayEditorTimer != nullptr) FDelayEditorTimer->stop();
  if (FEdit != nullptr && FEdit->isVisible()) FEdit->ExitEditing();
}

void TOutlineTreeView::HideEditor() {
  if (FDelayEditorTimer != nullptr) FDelayEditorTimer->stop();
  if (FEdit != nullptr) FEdit->HideEditor();
  IsEditing = false;
}

// Writes the new name through the Qt property system, so it works for a component type that
// exposes a property named Caption. Without that property, or with an unchanged value, nothing is
// written and nobody is notified.
void TOutlineTreeView::NameEditorChange(TFeskComponent* ACom, const QString& AText) {
  IsEditing = false;
  if (ACom == nullptr) return;
  const int index = ACom->metaObject()->indexOfProperty("Caption");
  if (index < 0) return;
  const QMetaProperty prop = ACom->metaObject()->property(index);
  if (prop.read(ACom).toString() == AText) return;
  prop.write(ACom, AText);
  ACom->Repaint();
  // The rows follow the caption as the other listeners do.
  ACom->NotifyPropertyChange(QStringLiteral("Caption"), AText);
  // The page worker is told only when the component is part of the active group's current
  // selection.
  if (FPageWorker != nullptr && FPageWorker->GetActiveGroup() != nullptr &&
      FPageWorker->GetActiveGroup()->SelItems().contains(ACom)) {
    FPageWorker->NotifyPropertiesChange(ACom, {QStringLiteral("Caption")}, true);
  }
}

// ------------------------------------------------------- eye and padlock

void TOutlineTreeView::ChangeComVisible(TOutlineTreeItem* AItem) {
  if (AItem == nullptr || !AItem->IsAlive() || AItem->IsLocked()) return;
  TFeskComponent* com = AItem->ComData();
  auto* group = qobject_cast<TFeskGroup*>(com);
  if (group != nullptr && group->IsInvisualInteractiveCom()) return;
  com->SetIsShow(!com->IsShow());
  if (FPageWorker != nullptr) FPageWorker->NotifyPropertiesChange(com, {QStringLiteral("IsShow")}, true);
  Repaint();
}

// Unlocks only a component that sits directly in the active group. The row's own flags are updated
// as well, so the padlock is gone at the next paint.
void TOutlineTreeView::UnlockItem(TOutlineTreeItem* AItem) {
  if (AItem == nullptr || !AItem->IsAlive() || FPageWorker == nullptr) return;
  TFeskComponent* com = AItem->ComData();
  if (com->ParentGroup() != FPageWorker->GetActiveGroup()) return;
  com->SetIsLocked(false, true);
  AItem->SetIsLocked(false);
  AItem->FLockVisible = false;
  Repaint();
}

// ------------------------------------------------------- group editing

void TOutlineTreeView::ItemDblClick(TOutlineTreeItem* AItem) {
  if (AItem == nullptr || FPageWorker == nullptr) return;
  // The clicks that make up a double click may already have queued a rename, which must not open
  // now.
  if (FDelayEditorTimer != nullptr) FDelayEditorTimer->stop();
  AItem->ResetSlowClick();
  if (AItem == FRootItem.get()) {
    DoEndEditGroup(FPageWorker->GetActiveGroup());
    return;
  }
  if (!AItem->IsAlive()) return;
  TFeskComponent* com = AItem->ComData();
  auto* group = qobject_cast<TFeskGroup*>(com);
  // Inside a group being edited the row's kind decides. Collapsed editable groups are entered and
  // expanded ones are left. Leaves and read-only groups open the text input if they support it and
  // are the only selection, or end it if it is already active. Outside such a group, the double
  // click ends the active group's editing.
  if (com->ParentGroup() != nullptr && com->ParentGroup()->IsEditing()) {
    if (SelCount() == 1) com->DoDoubleClickAfterSelected(0, 0);
    const bool canEdit = group != nullptr && group->EditMode() != TModeGroupEditMode::emReadonly;
    if (AItem->IsLeafItem() || !canEdit) {
      if (auto* inputer = dynamic_cast<IComTextInputer*>(com)) {
        if (inputer->GetInputerFlag()) {
          if (group != nullptr) DoEndEditGroup(group);
        } else if (SelCount() == 1) {
          FPageWorker->ShowTextInputer();
        }
      } else if (group != nullptr) {
        DoEndEditGroup(group);
      }
    } else if (AItem->IsExpanded()) {
      DoEndEditGroup(group);
    } else {
      ItemExpandeChange(AItem);
    }
  } else {
    DoEndEditGroup(FPageWorker->GetActiveGroup());
  }
}

// Expanding goes through group editing: an expanded group being edited is ended, and a collapsed
// one is entered if its parent is being edited. The row's expanded flag is not changed here.
void TOutlineTreeView::ItemExpandeChange(TOutlineTreeItem* AItem) {
  try {
    auto* group = qobject_cast<TFeskGroup*>(AItem->ComData());
    if (group == nullptr) return;
    if (AItem->IsExpanded() && group->IsEditing()) {
      DoEndEditGroup(group);
    } else if (!AItem->IsExpanded() && group->ParentGroup() != nullptr && group->ParentGroup()->IsEditing()) {
      FPageWorker->EditGroup(group, true, nullptr);
    }
  } catch (const std::exception&) {
    throw std::runtime_error("TOutlineTreeView.ItemExpandeChange");
  }
}

// Ends editing only for the active group. If AGroup directly contains a locked active group, that
// one is ended instead through a single further call. Other groups are left alone.
void TOutlineTreeView::DoEndEditGroup(TFeskGroup* AGroup) {
  if (AGroup == nullptr || FPageWorker == nullptr) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (AGroup == active) {
    if (AGroup->TypeID() == QLatin1String("Master")) {
      QPointer<TFeskGroup> group(AGroup);
      // This type is ended through CallByTimeOut and not within the current event, so group and
      // worker are checked again in the callback.
      CallByTimeOut(
          1,
          [this, group] {
            if (group != nullptr && FPageWorker != nullptr) FPageWorker->EndEditGroup(group, true, nullptr);
          },
          this);
    } else {
      FPageWorker->EndEditGroup(AGroup, true, nullptr);
    }
  } else if (active != nullptr && AGroup->Items().contains(active) && active->Locked()) {
    DoEndEditGroup(active);
  }
}

// ------------------------------------------------------------ dragging

void TOutlineTreeView::StartDragItem(TOutlineTreeItem* AItem) {
  auto* form = qobject_cast<TFeskForm*>(window());
  if (form == nullptr) return;
  // The flag is lowered only so the drag picture has no selection fill or bold text. It can be set
  // back to true because a drag starts only from the selected row.
  AItem->FIsSelected = false;
  const QPixmap thumb = AItem->Thumb();
  AItem->FIsSelected = true;
  // The negative press position keeps the picture under the pointer at the spot where the row was
  // grabbed.
  form->SetDragThumbOffset(-AItem->FDownPos);
  form->FMBeginDragDrop(AItem, thumb, 1);
}

bool TOutlineTreeView::CanDrop(TOutlineTreeItem* ATarget, TOutlineTreeItem* ASource) const {
  if (ATarget == nullptr || ASource == nullptr || !ATarget->IsAlive() || ATarget->IsLocked()) return false;
  // Siblings may take the row. A top-level row may hover over deeper rows too, because DropItem
  // climbs from the target to the sibling that contains it.
  return ASource->ParentNode() == ATarget->ParentNode() || ASource->ParentNode() == FRootItem.get();
}

void TOutlineTreeView::UpdateDropPoint(TOutlineTreeItem* AItem, QPointF ARowPoint) {
  FDropPoint = QPointF();
  if (AItem != nullptr) {
    const QRectF r = RowRectInViewport(AItem);
    QPointF p = r.topLeft();
    // The lower half of a row puts the marker on its bottom edge, the upper half on its top edge.
    // Across, a row at level 2 starts at 60, or 84 with the eye column, before horizontal
    // scrolling.
    if (ARowPoint.y() > AItem->ItemHeight() / 2) p.ry() += AItem->ItemHeight();
    p.rx() += AItem->Leave() * 20 + 20;
    if (FShowVisibleIcon) p.rx() += 24;
    FDropPoint = p;
  }
  Repaint();
}

// Reorders a component among its siblings and never moves it to another parent. The guard removes
// the marker on every way out, including the early returns.
void TOutlineTreeView::DropItem(TOutlineTreeItem* ASource, QPointF AViewportPoint) {
  const auto clear = qScopeGuard([this] { UpdateDropPoint(nullptr, {}); });
  if (ASource == nullptr || !ASource->IsAlive() || ASource == FRootItem.get()) return;
  TOutlineTreeItem* parent = ASource->ParentNode();
  if (parent == nullptr) return;
  const QPointF content = ViewportToContent(AViewportPoint);
  const QPointF inParent(content.x(), content.y() - parent->AbsoluteTop());
  TOutlineTreeItem* target = parent->ItemByPoint(inParent);
  if (target == parent) target = nullptr;
  if (parent == FRootItem.get()) {
    // Above or below the top-level rows there is no row to hit, so the drop snaps to the first or
    // last one, probed one pixel inside the edge.
    if (target == nullptr) {
      if (content.y() < 0) target = parent->ItemByPoint(QPointF(1, 1));
      else if (content.y() >= parent->Height()) target = parent->ItemByPoint(QPointF(1, parent->Height() - 1));
    }
  } else if (inParent.y() < 0 || inParent.y() >= parent->Height()) {
    return;
  }
  // Only siblings take the drop.
  while (target != nullptr && target->ParentNode() != parent) target = target->ParentNode();
  // After climbing, the target is a sibling, the source itself or null, and only a different live
  // sibling is worth a move.
  if (target == nullptr || target == ASource || !target->IsAlive()) return;
  const int zS = ASource->ComData()->ZOrder();
  int zT = target->ComData()->ZOrder();
  const double y = content.y() - target->AbsoluteTop();
  const double half = target->ItemHeight() / 2;
  // Turns the half of the row into a final position. Source 0 dropped on target 2 goes to 1 in the
  // lower half and 2 in the upper. Source 3 on target 1 goes to 2 in the upper half and 1 in the
  // lower. Source 1 on the lower half of 2 gives 1, so nothing moves.
  if (zS < zT && y > half) zT -= 1;
  if (zS >= zT && y < half) zT += 1;
  if (zS == zT) return;
  if (TFeskGroup* group = ASource->ComData()->ParentGroup()) group->MoveComToZOrder(ASource->ComData(), zT);
}

// Opens the menu only for a live, unlocked row whose component is a direct item of the active
// group, and only when the title was hit and not the eye. A name being edited is committed first,
// even if no menu follows.
void TOutlineTreeView::ShowItemMenu(TOutlineTreeItem* AItem, QPointF ARowPoint, QPoint AGlobal) {
  if (FSelected != nullptr && FSelected != AItem) FSelected->ResetSlowClick();
  EndEditName();
  if (AItem == nullptr || !AItem->IsAlive() || !AItem->FHasMenu || AItem->IsLocked() || FPageWorker == nullptr) return;
  if (AItem->VisibleRect().contains(ARowPoint) || !AItem->TitleRect().contains(ARowPoint)) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr || AItem->ComData() == active || !active->Items().contains(AItem->ComData())) return;
  // An unselected row is selected first so the menu applies to it; a row already selected keeps
  // the whole multiple selection.
  if (!AItem->IsSelected()) ItemClick(AItem, Qt::NoModifier);
  FItemPopupMenu->popup(AGlobal);
}

}  // namespace tavlo
