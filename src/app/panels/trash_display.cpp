/*
 * Shows the pages in a document's trash as a grid of thumbnails docked to the bottom of the parent
 * widget, with a splitter to change its height, a context menu and a larger picture on hover.
 * Tiles carry page IDs, and each action looks the page up again in the trash module of the current
 * document. Refresh requests go through a short timer that rebuilds the whole list. Deleting,
 * moving out by menu and dropping on the tree all end in one removal routine, which takes the tile
 * out itself and keeps document notifications suspended meanwhile. The panel height is kept in the
 * application options between showings.
 */
#include "app/panels/trash_display.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/dialogs/project_paste_dialog.h"
#include "app/panels/project_tree.h"
#include "document/clone_node_hubs.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/deferred_call.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/alert.h"
#include "toolkit/fesk_form.h"
#include "toolkit/main_form.h"
#include "toolkit/speed_button.h"
#include "toolkit/widget_fill.h"

namespace tavlo {

namespace {

constexpr int kTrashTileSide = 120;
constexpr int kTrashZoomSide = 160;
constexpr int kTrashSplitterHeight = 5;
constexpr int kTrashDragDistance = 4;
// Item data role holding the page ID. Keeping the ID instead of a pointer means that a tile whose
// page has gone finds nothing, rather than pointing at freed memory.
constexpr int kTrashPageRole = Qt::UserRole + 1;

QString TrashText(TFeskMessageID AID) { return MessageStrs()[AID]; }

QPixmap TrashCloseCross() {
  QPixmap cross(16, 16);
  cross.fill(Qt::transparent);
  QPainter painter(&cross);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.5));
  painter.drawLine(QPointF(4, 4), QPointF(12, 12));
  painter.drawLine(QPointF(12, 4), QPointF(4, 12));
  return cross;
}

}  // namespace

// ---------------------------------------------------------------- zoomer

TTrashZoomer::TTrashZoomer(QWidget* AParent) : QFrame(AParent) {
  setObjectName(QStringLiteral("TrashZoomer"));
  // Mouse events pass through to what lies below, so the picture does not take the hover from the
  // list and cause a Leave that would hide it again.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  FImage = new QLabel(this);
  // The image is stretched to the label whatever its proportions. With a side of 160 and margins
  // of 4 the label is 152 by 152.
  FImage->setScaledContents(true);
  column->addWidget(FImage);
  resize(kTrashZoomSide, kTrashZoomSide);
  hide();
}

void TTrashZoomer::SetBitmap(const QImage* ABitmap) {
  FImage->setPixmap(ABitmap != nullptr ? QPixmap::fromImage(*ABitmap) : QPixmap());
}

void TTrashZoomer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(0.8);
  painter.setPen(QPen(QColor::fromRgba(0xFF393939), 1));
  painter.setBrush(QColor::fromRgba(0xFFF3F3F3));
  // Half a pixel inwards puts the centre of the one-pixel pen on pixel centres, so the whole
  // border falls inside the widget.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---------------------------------------------------------------- splitter

TTrashSplitter::TTrashSplitter(QWidget* AParent, TFrame_TrashDisplay* AControl) : QWidget(AParent), FControl(AControl) {
  setObjectName(QStringLiteral("TrashSplitter"));
  setFixedHeight(kTrashSplitterHeight);
  setCursor(Qt::SplitVCursor);
}

void TTrashSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(0xFFE0E0E0));
}

// Positions are taken in window coordinates because the splitter itself moves as the panel grows;
// local coordinates would shift under the pointer during the drag.
void TTrashSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  FPressed = true;
  FDownPos = window()->mapFromGlobal(event->globalPosition());
  // From the panel's own height, which may be more than a short area shows.
  FOldControlSize = QSize(FControl->width(), RoundHalfEvenInt(FControl->TrashHeight()));
  FOldPostion = FControl->pos();
}

// The new height is computed from the values at the press, not from the last move, so rounding
// does not add up. Dragging up enlarges the panel: pressed at y 500 with height 200, a move to y
// 460 gives 240. A height outside kMinHeight to kMaxHeight is ignored rather than clamped, so the
// panel stays at the last accepted height.
void TTrashSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!FPressed) return;
  const QPointF at = window()->mapFromGlobal(event->globalPosition());
  const int height = RoundHalfEvenInt(FOldControlSize.height() + (FDownPos.y() - at.y()));
  if (height > TFrame_TrashDisplay::kMinHeight - 1 && height <= TFrame_TrashDisplay::kMaxHeight) {
    FControl->SetTrashHeight(height);
  }
  if (QWidget* parent = FControl->parentWidget()) parent->update();
  update();
}

void TTrashSplitter::mouseReleaseEvent(QMouseEvent*) { FPressed = false; }

// ---------------------------------------------------------------- list

TTrashListBox::TTrashListBox(QWidget* AParent) : QListWidget(AParent) {
  // Qt's own item drag stays off because mouseMoveEvent starts the drag through the main form.
  setDragEnabled(false);
  setAcceptDrops(false);
}

void TTrashListBox::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  FPressed = event->button() == Qt::LeftButton;
  FPressPoint = event->position().toPoint();
}

// Starts a drag once the pointer is at least 4 pixels, horizontal plus vertical, from the press; 2
// across and 2 down is enough. The item is looked up at the press point, since the pointer may
// already be over a neighbouring tile.
void TTrashListBox::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  if (!FPressed || !FAllowDrag || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - FPressPoint).manhattanLength() < kTrashDragDistance) return;
  QListWidgetItem* item = itemAt(FPressPoint);
  TFeskAbstractNode* page = item != nullptr && PageOfItem ? PageOfItem(item) : nullptr;
  auto* form = dynamic_cast<TFeskForm*>(MainForm());
  if (page == nullptr || form == nullptr) return;
  // Cleared before the drag begins, so further moves under the same press do not start a second
  // one.
  FPressed = false;
  // The page itself is what the tree takes; no drag picture.
  form->FMBeginDragDrop(this, QPixmap(), 1, QVariant::fromValue(page));
}

void TTrashListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  FPressed = false;
}

// ---------------------------------------------------------------- panel

TFrame_TrashDisplay::TFrame_TrashDisplay(QWidget* AOwner, TProjectManager* AProjectManager)
    : QFrame(AOwner), FProjectManager(AProjectManager) {
  setObjectName(QStringLiteral("Frame_TrashDisplay"));
  SetWindowFill(this, 0xFFFAFAFA);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The first argument is the Qt parent, the second the panel whose height the splitter changes;
  // here both are this panel.
  FSplitter = new TTrashSplitter(this, this);
  column->addWidget(FSplitter);
  Rect_Remark_Title = new QWidget(this);
  Rect_Remark_Title->setObjectName(QStringLiteral("Rect_Remark_Title"));
  Rect_Remark_Title->setFixedHeight(22);
  Rect_Remark_Title->setStyleSheet(QStringLiteral("#Rect_Remark_Title { border-bottom: 1px solid #BBBBBB; }"));
  auto* titleRow = new QHBoxLayout(Rect_Remark_Title);
  titleRow->setContentsMargins(6, 0, 2, 1);
  Txt_Title = new QLabel(Rect_Remark_Title);
  Txt_Title->setObjectName(QStringLiteral("Txt_Title"));
  titleRow->addWidget(Txt_Title, 1);
  Btn_Close = new TLSSpeedButton(Rect_Remark_Title);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setFixedSize(20, 20);
  Btn_Close->SetBitmapSize(16);
  Btn_Close->SetBitmap(TrashCloseCross());
  titleRow->addWidget(Btn_Close);
  column->addWidget(Rect_Remark_Title);
  Lst_Trash = new TTrashListBox(this);
  Lst_Trash->setObjectName(QStringLiteral("Lst_Trash"));
  Lst_Trash->setViewMode(QListView::IconMode);
  Lst_Trash->setResizeMode(QListView::Adjust);
  Lst_Trash->setMovement(QListView::Static);
  Lst_Trash->setUniformItemSizes(true);
  Lst_Trash->setIconSize(QSize(kTrashTileSide - 20, kTrashTileSide - 40));
  Lst_Trash->setFrameShape(QFrame::NoFrame);
  // Without tracking, move events arrive just while a button is held, and the hover picture would
  // not follow the pointer.
  Lst_Trash->setMouseTracking(true);
  Lst_Trash->viewport()->setMouseTracking(true);
  Lst_Trash->PageOfItem = [this](QListWidgetItem* item) -> TFeskAbstractNode* { return PageOfItem(item); };
  // Both filters are needed: the list's resize sets the columns, while the mouse events of a
  // scroll area go to its viewport.
  Lst_Trash->installEventFilter(this);
  Lst_Trash->viewport()->installEventFilter(this);
  column->addWidget(Lst_Trash, 1);

  Popup_Trash = new QMenu(this);
  Popup_Trash->setObjectName(QStringLiteral("Popup_Trash"));
  Mem_MoveTo = Popup_Trash->addAction(TrashText(TFeskMessageID::msgProjectMoveTo));
  Mem_MoveTo->setObjectName(QStringLiteral("Mem_MoveTo"));
  Mem_Delete = Popup_Trash->addAction(TrashText(TFeskMessageID::msgDelete));
  Mem_Delete->setObjectName(QStringLiteral("Mem_Delete"));
  Mem_DeleteAll = Popup_Trash->addAction(TrashText(TFeskMessageID::msgDeleteAll));
  Mem_DeleteAll->setObjectName(QStringLiteral("Mem_DeleteAll"));
  Txt_Title->setText(TrashText(TFeskMessageID::msgProjectPageTrash));
  connect(Popup_Trash, &QMenu::aboutToShow, this, [this] { PopupShowing(); });
  connect(Mem_MoveTo, &QAction::triggered, this, [this] { MoveToClick(); });
  connect(Mem_Delete, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(Mem_DeleteAll, &QAction::triggered, this, [this] { DeleteAllClick(); });
  Btn_Close->OnClick = [this](QObject*) {
    if (FCloseCallback) FCloseCallback();
  };

  Timer_Refresh = new QTimer(this);
  Timer_Refresh->setObjectName(QStringLiteral("Timer_Refresh"));
  Timer_Refresh->setInterval(100);
  // Single shot, and start() on a running timer begins the interval again, so a burst of refresh
  // requests ends in one rebuild 100 ms after the last.
  Timer_Refresh->setSingleShot(true);
  connect(Timer_Refresh, &QTimer::timeout, this, [this] { RebuildList(); });

  // Parented to the top-level window so that it can be drawn beside the list, outside the panel's
  // own rectangle.
  FZoomer = new TTrashZoomer(AOwner != nullptr ? AOwner->window() : nullptr);
  hide();
  FHeight = GetAppOption().Project().PageTrashHeight;
  if (AOwner != nullptr) AOwner->installEventFilter(this);
  LayoutColumns();
}

TFrame_TrashDisplay::~TFrame_TrashDisplay() {
  GetAppOption().Project().PageTrashHeight = static_cast<int>(std::trunc(FHeight));
  Timer_Refresh->stop();
  // The window, not this panel, is the zoomer's parent, so it has to be deleted here. If the
  // window has already destroyed it, the guarded pointer is null and the delete does nothing.
  delete FZoomer.data();
}

// Stores the height as given; the range is checked by the splitter before it calls this.
void TFrame_TrashDisplay::SetTrashHeight(double AHeight) {
  FHeight = AHeight;
  PlaceAtBottom();
}

// With a stored height of 300, a parent 500 high puts the panel at y 200. A parent 180 high gives
// y 0 and height 180, and the panel returns to 300 when the parent grows again.
void TFrame_TrashDisplay::PlaceAtBottom() {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  // In a short area only what fits is shown, so the title bar and its close
  // button stay in view; the stored height is kept.
  const int height = std::min(RoundHalfEvenInt(FHeight), parent->height());
  setGeometry(0, parent->height() - height, parent->width(), height);
}

// A hidden panel ignores the request, because DisplayTrash asks for a refresh of its own when the
// panel is shown.
void TFrame_TrashDisplay::RefreshTrash() {
  if (isVisible()) Timer_Refresh->start();
}

void TFrame_TrashDisplay::DisplayTrash() {
  // Must come before RefreshTrash, which does nothing while the panel is not visible.
  show();
  FHeight = GetAppOption().Project().PageTrashHeight;
  PlaceAtBottom();
  RefreshTrash();
  raise();
}

void TFrame_TrashDisplay::HideTrash() {
  hide();
  if (FZoomer) FZoomer->hide();
  GetAppOption().Project().PageTrashHeight = RoundHalfEvenInt(FHeight);
}

// Returns null for a null item, a missing document or trash module, an ID no longer in the trash,
// or a node that is not a page. The type check is what makes the static_cast valid.
TFeskPage* TFrame_TrashDisplay::PageOfItem(QListWidgetItem* AItem) const {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (AItem == nullptr || document == nullptr || document->GetTrashModule() == nullptr) return nullptr;
  TFeskAbstractNode* node = document->GetTrashModule()->FindNodeByID(AItem->data(kTrashPageRole).toString());
  return node != nullptr && node->NodeDataType() == TNodeDataType::ndtPageData ? static_cast<TFeskPage*>(node) : nullptr;
}

void TFrame_TrashDisplay::RebuildList() {
  // A direct call also cancels a pending refresh, which would otherwise build the same list twice.
  Timer_Refresh->stop();
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  Lst_Trash->setUpdatesEnabled(false);
  Lst_Trash->clear();
  if (document != nullptr && document->GetTrashModule() != nullptr) {
    for (TFeskAbstractNode* node : document->GetTrashModule()->AllNodeItems()) {
      auto* page = dynamic_cast<TFeskPage*>(node);
      if (page == nullptr) continue;
      // A page without a thumbnail is given a white one. It is set on the page itself, so the
      // hover picture uses it too.
      if (page->GetThumb() == nullptr) {
        QImage blank(kTrashTileSide, kTrashTileSide, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        page->SetThumb(&blank);
      }
      // Constructing the item with the list as parent already appends it; no addItem call is
      // needed.
      auto* item = new QListWidgetItem(Lst_Trash);
      item->setText(page->Title());
      if (const QImage* thumb = page->GetThumb()) item->setIcon(QIcon(QPixmap::fromImage(*thumb)));
      item->setData(kTrashPageRole, page->ID());
      item->setSizeHint(Lst_Trash->gridSize());
    }
  }
  Lst_Trash->setUpdatesEnabled(true);
}

// Takes one column more than fits at full tile width and shrinks the columns to match. A list 500
// wide gives 500 / 120 + 1 = 5 columns; with a 16-pixel scroll bar, (484 - 2) / 5 = 96 pixels
// each. The scroll bar's width is set aside even when it is hidden, so its appearance does not
// change the column count. The lower bound of 1 covers a list too narrow to leave any room.
void TFrame_TrashDisplay::LayoutColumns() {
  FColumnCount = Lst_Trash->width() / kTrashTileSide + 1;
  int room = Lst_Trash->maximumViewportSize().width();
  room -= Lst_Trash->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Lst_Trash);
  Lst_Trash->setGridSize(QSize(std::max(1, (room - 2) / FColumnCount), kTrashTileSide));
}

// Empty when nothing is selected; FreeTrashPage and MoveToClick both treat an empty ID as nothing
// to do.
QString TFrame_TrashDisplay::SelectedPageID() const {
  const QList<QListWidgetItem*> selected = Lst_Trash->selectedItems();
  return selected.isEmpty() ? QString() : selected.constFirst()->data(kTrashPageRole).toString();
}

// Removes one page from the list and from the trash. Returns false, with nothing changed, when the
// ID is empty or not found in the trash.
bool TFrame_TrashDisplay::FreeTrashPage(const QString& APageID) {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  TFeskAbstractNode* trash = document != nullptr ? document->GetTrashModule() : nullptr;
  TFeskAbstractNode* page = trash != nullptr && !APageID.isEmpty() ? trash->FindNodeByID(APageID) : nullptr;
  if (page == nullptr) return false;
  // Walks backwards because takeItem shifts the later rows down. It also gives up ownership of the
  // item, hence the delete.
  for (int row = Lst_Trash->count() - 1; row >= 0; --row)
    if (Lst_Trash->item(row)->data(kTrashPageRole).toString() == APageID) delete Lst_Trash->takeItem(row);
  // The list already lost the entry; no refresh follows the removal.
  document->SuspendNotification();
  // The destructor restarts notification on every way out, including an exception from the
  // removal; otherwise the document would stay suspended.
  struct TRestart {
    TFeskDocument* document;
    ~TRestart() { document->RestartNotification(); }
  } restart{document};
  // Removed through its own parent, so the page need not be a direct child of the trash module.
  page->ParentNode()->RemoveNode(page, true);
  return true;
}

// The selection is read when the deferred call runs, not when this method is called.
void TFrame_TrashDisplay::RemoveSelectItems() {
  CallByTimeOut(10, [this] { FreeTrashPage(SelectedPageID()); }, this);
}

// Called after a page from the trash was dropped on the tree. Dragging is off from now until 200
// ms later, well after the removal at 10 ms, so no new drag can start from a tile that is about to
// go.
void TFrame_TrashDisplay::EnableDragAndRemoveSelectedItems(const QString& APageID) {
  Lst_Trash->SetAllowDrag(false);
  // The page dropped, by the ID taken at the drop: the selection may differ.
  CallByTimeOut(10, [this, APageID] { FreeTrashPage(APageID); }, this);
  CallByTimeOut(200, [this] { Lst_Trash->SetAllowDrag(true); }, this);
}

// The height is not part of the memento; it travels through the application options.
std::unique_ptr<TTrashDisplayMemento> TFrame_TrashDisplay::SaveStateToMemento() {
  auto memento = std::make_unique<TTrashMemento>();
  memento->CloseCallback = FCloseCallback;
  memento->IsTrashDisplay = IsDisplayTrash();
  return memento;
}

// A memento of another type, or null, stops in a debug build at the assertion and is ignored in a
// release build.
void TFrame_TrashDisplay::RestoreStateByMemento(const TTrashDisplayMemento* AMemento) {
  const auto* memento = dynamic_cast<const TTrashMemento*>(AMemento);
  Q_ASSERT(memento != nullptr);
  if (memento == nullptr) return;
  RegisterCloseCallback(memento->CloseCallback);
  if (memento->IsTrashDisplay) DisplayTrash();
  else HideTrash();
}

// Runs just before the menu opens, after contextMenuEvent has set the selection to match the
// click.
void TFrame_TrashDisplay::PopupShowing() {
  const bool selected = !Lst_Trash->selectedItems().isEmpty();
  Mem_MoveTo->setEnabled(selected);
  Mem_Delete->setEnabled(selected);
  Mem_DeleteAll->setEnabled(Lst_Trash->count() > 0);
}

// The answer is read from the shared TAlert::ModalResult, so it must be tested before another
// alert can overwrite it.
void TFrame_TrashDisplay::DeleteClick() {
  TAlert::YesNo(TrashText(TFeskMessageID::msgSureWantToDeleteSingle));
  if (TAlert::ModalResult != modal::mrYes && TAlert::ModalResult != modal::mrOk) return;
  FreeTrashPage(SelectedPageID());
}

void TFrame_TrashDisplay::DeleteAllClick() {
  TAlert::YesNo(TrashText(TFeskMessageID::msgProjectIsClearAllTrash));
  if (TAlert::ModalResult != modal::mrYes && TAlert::ModalResult != modal::mrOk) return;
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr || document->GetTrashModule() == nullptr) return;
  // The list is emptied by hand because the removal below runs with notifications suspended.
  Lst_Trash->clear();
  document->SuspendNotification();
  struct TRestart {
    TFeskDocument* document;
    ~TRestart() { document->RestartNotification(); }
  } restart{document};
  document->GetTrashModule()->RemoveAllNode(true);
}

// Moves the selected page by cloning it into the chosen target and then removing the original.
// Each early return leaves the page in the trash.
void TFrame_TrashDisplay::MoveToClick() {
  auto* tree = FProjectManager != nullptr ? dynamic_cast<TFeskProjectTree*>(FProjectManager->Display()) : nullptr;
  const QString pageID = SelectedPageID();
  if (tree == nullptr || pageID.isEmpty()) return;
  TFrmProjectPaste dialog(CurrentModalOrMainForm(), TClipboardType::CtCut, tree);
  if (dialog.ShowModal() != QDialog::Accepted || dialog.ID().isEmpty()) return;
  TFeskDocument* document = FProjectManager->GetDocument();
  // The main module is compared by its own ID first; any other target is looked up in the
  // document.
  TFeskAbstractNode* target = document->GetMainModule()->ID() == dialog.ID() ? document->GetMainModule()
                                                                              : document->FindNodeByID(dialog.ID());
  if (target == nullptr) return;
  // In a team project the move goes ahead just when IsLockedEditor() is true for the target.
  if (document->IsTeamProject() && !target->IsLockedEditor()) return;
  TFeskAbstractNode* page = document->GetTrashModule()->FindNodeByID(pageID);
  if (page == nullptr) return;
  TFeskCloneNodeHubs* hubs = document->GetCloneHubs();
  // BeforeClone and AfterClone must stay paired, so the catch block closes the pair before passing
  // the exception on.
  hubs->BeforeClone();
  std::unique_ptr<TFeskAbstractNode> clone;
  try {
    clone = page->Clone(true, true);
  } catch (...) {
    hubs->AfterClone();
    throw;
  }
  hubs->AfterClone();
  if (!clone) return;
  // From here the unique_ptr no longer frees the clone; the raw pointer goes to the target and is
  // used again for the tree update.
  TFeskAbstractNode* raw = clone.release();
  target->AddNode(raw, false, true);
  raw->SetIsModified(true);
  target->SetIsModified(true);
  tree->AfterImportFragment(target, TFeskNodeList{raw});
  // Comes last, so the original is given up after its copy is already in the target.
  FreeTrashPage(pageID);
}

void TFrame_TrashDisplay::ListMouseMove(const QPoint& AViewportPoint) {
  if (!FZoomer) return;
  TFeskPage* page = PageOfItem(Lst_Trash->itemAt(AViewportPoint));
  if (page == nullptr) {
    FZoomer->hide();
    return;
  }
  // The picture is set before the zoomer is shown, so it does not flash the previous page. A null
  // thumbnail clears it.
  FZoomer->SetBitmap(page->GetThumb());
  if (!FZoomer->isVisible()) {
    FZoomer->show();
    FZoomer->raise();
  }
}

// Right-clicking a tile selects it, so the menu acts on the tile under the pointer. A click on
// empty space clears the selection, which leaves Move and Delete disabled. The test uses panel
// coordinates, but itemAt needs viewport coordinates.
void TFrame_TrashDisplay::contextMenuEvent(QContextMenuEvent* event) {
  if (!Lst_Trash->geometry().contains(event->pos())) return;
  QListWidgetItem* item = Lst_Trash->itemAt(Lst_Trash->viewport()->mapFromGlobal(event->globalPos()));
  if (item != nullptr) {
    Lst_Trash->setCurrentItem(item);
  } else {
    Lst_Trash->clearSelection();
  }
  Popup_Trash->popup(event->globalPos());
  event->accept();
}

// Watches the parent, the list and its viewport. Events are observed and passed on to the base
// class, not consumed here.
bool TFrame_TrashDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize && isVisible()) PlaceAtBottom();
    return QFrame::eventFilter(watched, event);
  }
  if (watched == Lst_Trash) {
    if (event->type() == QEvent::Resize) LayoutColumns();
    return QFrame::eventFilter(watched, event);
  }
  if (watched != Lst_Trash->viewport()) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove: ListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
    case QEvent::Enter:
      // The zoomer is placed on entering the list, with its left edge at the list's right edge and
      // their tops level. If it would pass the bottom of the window it moves up: in a window 600
      // high, a top of 500 plus 160 is too low, so it goes to 600 - 160 - 4 = 436.
      if (FZoomer && FZoomer->parentWidget() != nullptr) {
        QWidget* host = FZoomer->parentWidget();
        QPoint place = Lst_Trash->mapTo(host, QPoint(Lst_Trash->width(), 0));
        place.setY(std::max(0, place.y()));
        if (host->height() < place.y() + FZoomer->height()) place.setY(host->height() - FZoomer->height() - 4);
        FZoomer->move(place);
      }
      break;
    case QEvent::Leave:
      if (FZoomer) FZoomer->hide();
      break;
    default: break;
  }
  return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- registration

void RegisterTrashDisplay() {
  // Starts from the registered factory and replaces one entry, so its other entries are kept when
  // it is registered again.
  TProjectDisplayFactory factory = GetProjectDisplayFactory();
  factory.CreateTrashDisplay = [](TProjectManager* AManager, QWidget* AParent) {
    auto* trash = new TFrame_TrashDisplay(AParent, AManager);
    if (auto* tree = dynamic_cast<TFeskProjectTree*>(AManager->Display())) {
      // The tree holds this callback and may outlive the panel; the QPointer turns null when the
      // panel is destroyed, and the call is then skipped.
      QPointer<TFrame_TrashDisplay> kept(trash);
      tree->OnTrashNodeRestored = [kept](const QString& id) {
        if (kept) kept->EnableDragAndRemoveSelectedItems(id);
      };
    }
    return std::unique_ptr<ITrashDisplay>(trash);
  };
  RegisterProjectDisplayFactory(std::move(factory));
}

}  // namespace tavlo
