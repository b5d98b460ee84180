/*
 * Shows the project's pages and modules as a tree and turns mouse, keyboard and drag input into
 * selection, opening, renaming and moving. Each item wraps a document node and derives its icon,
 * caption and lock state from it; a delegate paints the rows. The tree keeps its own selection
 * list beside Qt's flags and holds raw pointers to items, which an item's destructor clears
 * through ItemFreed. While a drag hovers, the item under it fills the tree's FDragData, which the
 * prompt line and the drop then read. Renaming shares one line editor laid over the row.
 */
#include "app/panels/fesk_tree_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/document_globals.h"
#include "document/page_tree.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "toolkit/fesk_form.h"
#include "toolkit/hint_manager.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {

[[noreturn]] void RaiseUnknown() { throw Exception(QStringLiteral("UnKnown Error.")); }

QColor ToColor(TAlphaColor c) { return QColor::fromRgba(c); }

// Room behind a caption for the modified marker: its gap and its width.
constexpr int kModifiedMarkerRoom = 12;

// Paints an item: status icon, caption (bold for the open page), modified
// marker, hidden-node icon and lock icon; half transparent while cut.
class TTreeItemDelegate final : public QStyledItemDelegate {
 public:
  explicit TTreeItemDelegate(TFeskTreeView* ATree) : QStyledItemDelegate(ATree), FTree(ATree) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The tree sets the row height, not the font. It must be the same for all rows, because the
    // view runs with uniform row heights.
    size.setHeight(FTree->ItemHeight());
    return size;
  }

  // Lays the row out from the left, x being the next free pixel: the hidden marker takes 16, the
  // icon its width plus 4, and the caption the rest. The lock icon is placed from the right edge
  // by LockImageRect.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* item = static_cast<TFeskTreeViewItem*>(FTree->itemFromIndex(index));
    if (item == nullptr) return;
    // The view uses one painter for many rows, so the opacity, font and brush set here must not
    // reach the next row.
    painter->save();
    if (item->IsCutStatus()) painter->setOpacity(0.5);
    QRect rect = option.rect;
    if (item->isSelected()) painter->fillRect(rect, QColor(0xE6, 0xF2, 0xFF));
    if (item->IsDragEnter()) painter->fillRect(rect, QColor(0xF0, 0xF0, 0xF0));
    int x = rect.left() + 2;
    const int cy = rect.center().y();
    if (item->IsHiddenIconShown()) {
      painter->setPen(QColor(0x99, 0x99, 0x99));
      painter->drawLine(x + 2, cy - 4, x + 12, cy + 4);
      painter->drawEllipse(QPoint(x + 7, cy), 6, 3);
      x += 16;
    }
    // A type without a registered picture takes no room, and the caption moves left.
    if (const QPixmap* icon = FTree->GetIconBitmap(item->IconType())) {
      painter->drawPixmap(x, cy - icon->height() / 2, *icon);
      x += icon->width() + 4;
    }
    // While the rename editor lies over the row, neither the caption nor the modified marker is
    // painted.
    if (!FTree->IsEditorShownFor(item)) {
      QFont font = option.font;
      font.setBold(item->IsBoldStatus());
      painter->setFont(font);
      painter->setPen(option.palette.color(QPalette::Text));
      // A caption wider than the visible row is cut with an ellipsis, so the
      // modified marker behind it (and the lock icon) stay in sight.
      int right = std::min(rect.right(), FTree->viewport()->width() - 1);
      // In a row ending at 199 with a lock 16 wide, the lock starts at 179, so the caption must
      // end by 177, and by 165 when the modified marker needs its room too.
      if (item->HasLockImage()) {
        const QRect lock = FTree->LockImageRect(item);
        if (!lock.isEmpty()) right = std::min(right, lock.left() - 2);
      }
      if (item->IsModified()) right -= kModifiedMarkerRoom;
      const QFontMetrics metrics(font);
      // The lower bound of zero covers rows too narrow for a caption, where the room would come
      // out negative.
      const QString text = metrics.elidedText(item->text(0), Qt::ElideRight, std::max(0, right - x));
      const int width = metrics.horizontalAdvance(text);
      painter->drawText(QRect(x, rect.top(), width + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
      if (item->IsModified()) {
        painter->setBrush(QColor(0xFF, 0x8A, 0x00));
        painter->setPen(Qt::NoPen);
        // The dot covers 3 to 9 pixels behind the caption and so fits into the 12 kept free for
        // it.
        painter->drawEllipse(QPoint(x + width + 6, cy), 3, 3);
      }
    }
    if (item->HasLockImage()) {
      if (const QPixmap* lock = FTree->GetLockBitmap(item->LockType()))
        painter->drawPixmap(FTree->LockImageRect(item).topLeft(), *lock);
    }
    painter->restore();
  }

 private:
  // The tree is also the delegate's QObject parent and deletes it, so the pointer needs no guard.
  TFeskTreeView* FTree;
};

// Items are not widgets: this spot is laid over the hovered item's lock icon so
// that the icon has a control of its own for the hint manager and the click.
class TTreeLockImageSpot final : public QWidget {
 public:
  explicit TTreeLockImageSpot(QWidget* AParent) : QWidget(AParent) {
    // Without a background of its own the spot lets the lock icon painted by the delegate show
    // through.
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    hide();
  }
  // Set by the tree; while it is empty, left presses take the base class's way as well.
  std::function<void()> OnPress;

 protected:
  // An accepted left press ends here and does not reach the viewport, so it neither selects the
  // row nor prepares a drag. The base class ignores other buttons, which Qt then passes on to the
  // viewport.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && OnPress) {
      event->accept();
      OnPress();
      return;
    }
    QWidget::mousePressEvent(event);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// TFeskTreeViewItem

TFeskTreeViewItem::TFeskTreeViewItem(TFeskTreeView* ATree, TFeskTreeViewItem* AParentItem, TFeskAbstractNode* ANode,
                                     int AIndex)
    : FTree(ATree) {
  // A node of an unsupported type throws here, before the item is linked into the tree.
  if (ANode != nullptr) SetDataSource(ANode);
  // A negative index, or one beyond the last sibling, appends. An item without a parent item
  // becomes a top-level one.
  if (AParentItem != nullptr) {
    if (AIndex < 0 || AIndex > AParentItem->childCount()) AParentItem->addChild(this);
    else AParentItem->insertChild(AIndex, this);
  } else if (ATree != nullptr) {
    if (AIndex < 0 || AIndex > ATree->topLevelItemCount()) ATree->addTopLevelItem(this);
    else ATree->insertTopLevelItem(AIndex, this);
  }
}

TFeskTreeViewItem::~TFeskTreeViewItem() {
  // The tree drops its raw pointers to this item before they dangle.
  if (FTree != nullptr) FTree->ItemFreed(this);
}

// The position among the siblings, not the row on screen; -1 for an item that stands in no tree.
int TFeskTreeViewItem::Index() const {
  if (parent() != nullptr) return parent()->indexOfChild(const_cast<TFeskTreeViewItem*>(this));
  return treeWidget() != nullptr ? treeWidget()->indexOfTopLevelItem(const_cast<TFeskTreeViewItem*>(this)) : -1;
}

// Counts from 1 for a top-level item, so the geometry code takes (Level() - 1) * indentation() as
// the left edge of a row's content.
int TFeskTreeViewItem::Level() const {
  int level = 1;
  for (QTreeWidgetItem* p = parent(); p != nullptr; p = p->parent()) ++level;
  return level;
}

// Accepts pages, master pages, modules and the main module, and throws for null or any other kind.
// The source is stored before SetItemType, because ChangeItemStatus, called from there, reads it
// to choose the icon.
void TFeskTreeViewItem::SetDataSource(TFeskAbstractNode* ANode) {
  if (ANode == nullptr) RaiseUnknown();
  switch (ANode->NodeDataType()) {
    case TNodeDataType::ndtPageData:
    case TNodeDataType::ndtMasterPageData:
      FDataSource = ANode;
      SetItemType(TItemType::ItPage);
      break;
    case TNodeDataType::ndtModuleData:
    case TNodeDataType::ndtMainModuleData:
      FDataSource = ANode;
      SetItemType(TItemType::ItModule);
      break;
    default:
      RaiseUnknown();
  }
}

void TFeskTreeViewItem::SetItemType(TItemType AValue) {
  FItemType = AValue;
  ChangeItemStatus();
}

void TFeskTreeViewItem::SetIsModified(bool AValue) {
  FIsModified = AValue;
  if (FTree != nullptr) FTree->viewport()->update();
}

void TFeskTreeViewItem::SetIsOpenItem(bool AValue) {
  // Modules are never the open page, so the call leaves them unchanged.
  if (FItemType == TItemType::ItModule) return;
  FIsOpenItem = AValue;
  FIsBoldStatus = AValue;
  ChangeItemStatus();
  if (FTree != nullptr) FTree->viewport()->update();
}

// Starts or ends renaming this item. OnItemBeforeRename decides in both directions, and without a
// handler nothing happens. Ending with some text reports it through OnItemRename; ending with an
// empty editor only closes it.
void TFeskTreeViewItem::SetIsEditStatus(bool AValue) {
  bool canRename = false;
  if (OnItemBeforeRename) OnItemBeforeRename(this, canRename);
  if (!canRename || FTree == nullptr) return;
  FIsEditStatus = AValue;
  const bool editorShown = FTree->IsEditorShownFor(this);
  // Ending while the editor is not over this item needs no more than the cleared flag.
  if (!AValue && !editorShown) return;
  if (editorShown && !AValue) {
    const QString text = FTree->RenameEditor()->text();
    if (!text.isEmpty()) {
      // The text is already copied and the editor is closed before the handler runs. ShowEditor
      // resets FEditingItem, so a focus change during the handler is not taken for a second
      // rename.
      FTree->ShowEditor(this, false);
      FTree->RenameEditor()->clear();
      if (OnItemRename && FTree->IsItemInVisualArea(this)) OnItemRename(this, text);
    }
  }
  // After a reported rename this call finds no item being edited and only repaints; it closes the
  // editor when the text was empty.
  FTree->ShowEditor(this, AValue);
  if (FDataSource == nullptr) return;
  if (AValue) {
    QLineEdit* editor = FTree->RenameEditor();
    // The editor starts from the bare title, since the row's text may carry the index and the page
    // count.
    editor->setText(FDataSource->Title());
    editor->selectAll();
    editor->setFocus();
    // Starting a rename gives up a pending cut or copy, which also takes the half-transparent look
    // off cut rows.
    FTree->ClearClipboard();
  } else {
    CalcShowText();
  }
}

// Builds the row's text from the node's title and, for modules, the number of pages in them.
// Deleted pages and pages below a deleted parent are not counted; three pages turn "Shop" into
// "Shop (3)", and none leaves it without a suffix.
void TFeskTreeViewItem::CalcShowText() {
  if (FDataSource == nullptr) return;
  int count = 0;
  if (FDataSource->NodeDataType() == TNodeDataType::ndtModuleData ||
      FDataSource->NodeDataType() == TNodeDataType::ndtMainModuleData) {
    // In a preview or the viewer, pages not shown in the tree do not count either, unless all
    // nodes are to be shown.
    const bool onlyShown = FTree != nullptr && (FTree->IsPreview() || IsViewerMode()) && !FIsShowAllNode;
    for (TFeskAbstractNode* node : FDataSource->GetAllVisibleNodes(false)) {
      if (node->NodeDataType() != TNodeDataType::ndtPageData || node->IsDeleted() || node->IsParentDeleted())
        continue;
      if (onlyShown && !node->GetIsShowNodeInTree()) continue;
      ++count;
    }
  }
  QString caption = FDataSource->GetTitleWithIndex();
  if (count != 0) caption += QStringLiteral(" (%1)").arg(count);
  setText(0, caption);
}

// Chooses the icon from the node's kind, its page status and whether it is open. Icon types come
// in neighbouring pairs, plain and then open or selected, so adding 1 picks the second: status 2
// on an expanded module gives titFolderGreen + 1, the open green folder. Reordering TTreeIconType
// would break both this and kIconKeys.
void TFeskTreeViewItem::ChangeItemStatus() {
  static const TTreeIconType kPages[] = {TTreeIconType::titWhite, TTreeIconType::titBlue, TTreeIconType::titGreen,
                                         TTreeIconType::titRed, TTreeIconType::titYellow, TTreeIconType::titGray};
  static const TTreeIconType kFolders[] = {TTreeIconType::titFolderWhite, TTreeIconType::titFolderBlue,
                                           TTreeIconType::titFolderGreen, TTreeIconType::titFolderRed,
                                           TTreeIconType::titFolderYellow, TTreeIconType::titFolderGray};
  if (FDataSource == nullptr) {
    FIconType = TTreeIconType::titWhite;
    return;
  }
  const int status = static_cast<int>(FDataSource->PageStatus());
  // The status indexes both arrays of six, so a value outside 0 to 5 must stop here.
  if (status < 0 || status > 5) RaiseUnknown();
  switch (FDataSource->NodeDataType()) {
    case TNodeDataType::ndtMainModuleData:
      FIconType = TTreeIconType::titMainModule;
      break;
    case TNodeDataType::ndtModuleData:
      FIconType = static_cast<TTreeIconType>(static_cast<int>(kFolders[status]) + (isExpanded() ? 1 : 0));
      break;
    case TNodeDataType::ndtPageData:
    case TNodeDataType::ndtMasterPageData:
      FIconType = static_cast<TTreeIconType>(static_cast<int>(kPages[status]) + (FIsOpenItem ? 1 : 0));
      break;
    default:
      FIconType = TTreeIconType::titWhite;
  }
  if (FTree != nullptr) FTree->viewport()->update();
}

// Works out the lock state and its hint anew from the node. Both are reset first, so that an item
// outside a team project, or the main module, ends up without a lock icon.
void TFeskTreeViewItem::ChangeItemLockInfo() {
  FHasLockImage = false;
  FLockHint.clear();
  if (!IsTeamProjectType() || FTree == nullptr || FDataSource == nullptr ||
      FDataSource->NodeDataType() == TNodeDataType::ndtMainModuleData)
    return;
  const TEnterprisePageLockInfo& lock = FDataSource->LockEidtorInfo();
  // A user ID of 0 means that nobody holds the lock; otherwise the node tells whether the holder
  // is this editor.
  if (lock.UserID == 0) {
    FLockType = TItemLockType::ltUnlock;
    FLockHint = MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeClickToLock];
  } else if (FDataSource->IsLockedEditor()) {
    FLockType = TItemLockType::ltLockMine;
    FLockHint = MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeClickToUnLock];
  } else {
    FLockType = TItemLockType::ltLockOthers;
    FLockHint = QString(MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeClickToLockByLocked])
                    .replace(QStringLiteral("%s"), lock.UserName);
  }
  // The icon counts as present only when a picture is registered for the state; painting and hit
  // testing rely on that.
  FHasLockImage = FTree->GetLockBitmap(FLockType) != nullptr;
  // The pointer may be resting on this very icon, so the spot's place and hint are brought up to
  // date without waiting for a move.
  if (FTree->FLockSpotItem == this) FTree->RefreshLockSpot();
  FTree->viewport()->update();
}

void TFeskTreeViewItem::ChangeItemShowInfo() {
  FShowHiddenIcon = FTree != nullptr && FDataSource != nullptr &&
                    FDataSource->NodeDataType() != TNodeDataType::ndtMainModuleData && !FDataSource->IsShowNode();
  if (FTree != nullptr) FTree->viewport()->update();
}

// Shows or hides all descendants but not this row itself. Hiding also collapses the branches and
// records that in their nodes; showing does not expand them again, so they come back closed.
void TFeskTreeViewItem::SetChildrenVisible(bool AVisible) {
  for (int i = 0; i < childCount(); ++i) {
    TFeskTreeViewItem* item = ChildItem(i);
    item->SetChildrenVisible(AVisible);
    item->setHidden(!AVisible);
    if (!AVisible) {
      item->setExpanded(false);
      if (item->FDataSource != nullptr) item->FDataSource->SetIsExpanded(false);
    }
  }
  if (!AVisible) {
    setExpanded(false);
    if (FDataSource != nullptr) FDataSource->SetIsExpanded(false);
  }
}

// The item whose row lies above this one: the parent for a first child, null for the first
// top-level item, and otherwise the previous sibling or the deepest last child it shows.
TFeskTreeViewItem* TFeskTreeViewItem::GetPrevItem() const {
  const int index = Index();
  if (index <= 0) return ParentItem();
  TFeskTreeViewItem* candidate =
      parent() != nullptr ? ParentItem()->ChildItem(index - 1) : FTree->TopItem(index - 1);
  // The last shown descendant of an expanded previous sibling is drawn above.
  while (candidate->childCount() > 0 && candidate->isExpanded() && !candidate->isHidden())
    candidate = candidate->ChildItem(candidate->childCount() - 1);
  return candidate;
}

// Derives the drop place from the pointer. The lower half of the row aims at this item, the upper
// half at the one above; the horizontal position then chooses the depth. With an indentation of 16
// and a target at level 3, whose left edge is 32, x = 50 drops into the target, x = 40 puts it
// after the target, and x = 20 after its ancestor at level 2.
void TFeskTreeViewItem::CalcDragPosition(const QPointF& APoint) {
  if (!FDragEnter || FTree == nullptr) return;
  const QRect rect = FTree->visualItemRect(this);
  const double offset = FTree->indentation();
  const double px = APoint.x() + FTree->horizontalScrollBar()->value();
  TFeskTreeViewItem* target = (APoint.y() - rect.top()) >= rect.height() / 2.0 ? this : GetPrevItem();
  // Without a usable target the place found last stays in FDragData.
  if (target == nullptr || target->isHidden()) return;
  const double x0 = (target->Level() - 1) * offset;
  TDragData& data = FTree->FDragData;
  if (px > x0 + offset) {
    data.DragMarker = TDragMarker::DmEnter;
    data.ParentItem = target;
    data.DestItem = target;
  } else if (px > x0) {
    data.DragMarker = TDragMarker::DmAfter;
    data.DestItem = target;
    // A top-level target has no parent and stands in for it, since the prompt line is drawn only
    // when both pointers are set.
    data.ParentItem = target->ParentItem() != nullptr ? target->ParentItem() : target;
  } else {
    // The column under the pointer, counted like Level(): x = 20 gives trunc(1.25) + 1 = 2. The
    // lower bound covers a pointer left of the tree. The loop climbs until it meets that level or
    // runs out of parents.
    const int column = std::max(1, static_cast<int>(std::trunc(px / offset)) + 1);
    TFeskTreeViewItem* reached = target;
    while (reached->Level() != column && reached->ParentItem() != nullptr) reached = reached->ParentItem();
    data.DragMarker = TDragMarker::DmAfter;
    data.DestItem = reached;
    data.ParentItem = reached->ParentItem() != nullptr ? reached->ParentItem() : reached;
  }
}

void TFeskTreeViewItem::DragEnter(const TDragData& ASource, const QPointF& APoint) {
  FOldSelected = isSelected();
  // Only a drag that brings tree items or a document node marks the row; CalcDragPosition does
  // nothing for an unmarked one.
  if (ASource.DragList != nullptr || ASource.DragNode != nullptr) {
    FDragEnter = true;
    CalcDragPosition(APoint);
  }
  if (FTree != nullptr) FTree->SetShowDragPromptLine(true);
}

void TFeskTreeViewItem::DragLeave() {
  FDragEnter = false;
  if (FTree == nullptr) return;
  FTree->SetShowDragPromptLine(false);
  FTree->viewport()->update();
}

// ---------------------------------------------------------------------------
// TFeskTreeView

TFeskTreeView::TFeskTreeView(QWidget* AOwner) : QTreeWidget(AOwner) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  // Qt's own selecting is switched off: DoPress and the key handler select through
  // ItemSelectionChanged, which keeps the item flags and FMultiSelected in step.
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setExpandsOnDoubleClick(false);
  setIndentation(16);
  setItemDelegate(new TTreeItemDelegate(this));
  viewport()->setAttribute(Qt::WA_Hover);
  FTimer_SlowDoubleClick.setSingleShot(true);
  FTimer_SlowDoubleClick.setInterval(kSlowClickInterval);
  connect(&FTimer_SlowDoubleClick, &QTimer::timeout, this, [this] { OnSlowClickTimer(); });
  FContentSlideTimer.setInterval(kSlideInterval);
  // A timer tick carries no pointer position, so the global cursor is read and mapped into the
  // viewport.
  connect(&FContentSlideTimer, &QTimer::timeout, this,
          [this] { ContentSlide(viewport()->mapFromGlobal(QCursor::pos().toPointF())); });
  auto* lockSpot = new TTreeLockImageSpot(viewport());
  lockSpot->OnPress = [this] {
    // The item may have moved away (collapsed, scrolled) since the pointer came.
    if (FLockSpotItem != nullptr && LockImageRect(FLockSpotItem) == FLockSpot->geometry())
      LockImageClicked(FLockSpotItem);
    else UpdateLockSpot(QPointF(-1, -1));
  };
  FLockSpot = lockSpot;
  // After scrolling another row may lie under the spot. A point outside the viewport hits no lock
  // icon and thereby hides the spot until the pointer moves.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateLockSpot(QPointF(-1, -1)); });
  FEdit = new QLineEdit(viewport());
  FEdit->setMaxLength(60);
  FEdit->hide();
  // The tree's eventFilter handles Enter, Escape and loss of focus for the editor.
  FEdit->installEventFilter(this);
  // Folder icons differ between open and closed, so they are chosen again on each change. The cast
  // relies on the tree holding nothing but TFeskTreeViewItem objects.
  connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
    static_cast<TFeskTreeViewItem*>(item)->ChangeItemStatus();
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
    static_cast<TFeskTreeViewItem*>(item)->ChangeItemStatus();
  });
}

TFeskTreeView::~TFeskTreeView() {
  FTimer_SlowDoubleClick.stop();
  FContentSlideTimer.stop();
  // The items are freed here, while the members of this class still exist. The flag must be set
  // first, so that ItemFreed leaves the lists and the child widgets alone during clear().
  FDestroying = true;
  clear();
}

namespace {

// Keys of the icon pictures, in the order of TTreeIconType.
const char* const kIconKeys[] = {
    "tree_icon_white",   "tree_icon_white_selected",  "tree_icon_blue",   "tree_icon_blue_selected",
    "tree_icon_green",   "tree_icon_green_selected",  "tree_icon_red",    "tree_icon_red_selected",
    "tree_icon_yellow",  "tree_icon_yellow_selected", "tree_icon_gray",   "tree_icon_gray_selected",
    "tree_folder_white", "tree_folder_white_open",    "tree_folder_blue", "tree_folder_blue_open",
    "tree_folder_green", "tree_folder_green_open",    "tree_folder_red",  "tree_folder_red_open",
    "tree_folder_yellow", "tree_folder_yellow_open",  "tree_folder_gray", "tree_folder_gray_open",
    "tree_icon_main_floder"};

}  // namespace

// Gives this tree its own pixmaps made from the shared images. A second call on the same tree
// throws, because AddIconBitmap refuses a type that is already there.
void TFeskTreeView::LoadPageIcons() {
  // Every tree (the project panel's, each preview's) shows the same built-in
  // pictures: they are decoded once per process, not at each preview start.
  static const auto* decoded = [] {
    // Built on the first call and kept until the process ends, so no tree owns it or may free it.
    auto* images = new std::vector<QImage>();
    for (const char* key : kIconKeys) {
      std::unique_ptr<QImage> image = LoadBitmapFromResourceKey(QString::fromLatin1(key));
      // A picture that cannot be loaded leaves a null image in its place, because the position in
      // the list is the icon type.
      images->push_back(image ? std::move(*image) : QImage());
    }
    return images;
  }();
  for (int i = 0; i < static_cast<int>(decoded->size()); ++i) {
    const QImage& image = (*decoded)[static_cast<std::size_t>(i)];
    if (!image.isNull()) AddIconBitmap(static_cast<TTreeIconType>(i), std::make_unique<QPixmap>(QPixmap::fromImage(image)));
  }
}

// Takes ownership of the picture. A type can be registered once; a second picture for it throws
// instead of replacing the first.
void TFeskTreeView::AddIconBitmap(TTreeIconType AIconType, std::unique_ptr<QPixmap> ABitmap) {
  if (FIconBmps.count(AIconType) != 0) throw Exception(QStringLiteral("Duplicates not allowed"));
  FIconBmps.emplace(AIconType, std::move(ABitmap));
}

void TFeskTreeView::AddLockBitmap(TItemLockType ALockType, std::unique_ptr<QPixmap> ABitmap) {
  if (FLockBmps.count(ALockType) != 0) throw Exception(QStringLiteral("Duplicates not allowed"));
  FLockBmps.emplace(ALockType, std::move(ABitmap));
}

// Null when no picture is registered for the type; callers must test for it.
const QPixmap* TFeskTreeView::GetIconBitmap(TTreeIconType AIconType) const {
  auto found = FIconBmps.find(AIconType);
  return found != FIconBmps.end() ? found->second.get() : nullptr;
}

const QPixmap* TFeskTreeView::GetLockBitmap(TItemLockType ALockType) const {
  auto found = FLockBmps.find(ALockType);
  return found != FLockBmps.end() ? found->second.get() : nullptr;
}

// Searches depth first through collapsed and hidden branches too. Null is answered at once, as it
// would otherwise match an item that has no data source.
TFeskTreeViewItem* TFeskTreeView::FindTreeViewItem(const TFeskAbstractNode* APageItem) const {
  if (APageItem == nullptr) return nullptr;
  std::function<TFeskTreeViewItem*(TFeskTreeViewItem*)> walk = [&](TFeskTreeViewItem* item) -> TFeskTreeViewItem* {
    if (item->DataSource() == APageItem) return item;
    for (int i = 0; i < item->childCount(); ++i)
      if (TFeskTreeViewItem* found = walk(item->ChildItem(i))) return found;
    return nullptr;
  };
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (TFeskTreeViewItem* found = walk(TopItem(i))) return found;
  return nullptr;
}

// Takes viewport coordinates and gives null where no row lies.
TFeskTreeViewItem* TFeskTreeView::ItemByPoint(const QPointF& APoint) const {
  return static_cast<TFeskTreeViewItem*>(itemAt(APoint.toPoint()));
}

// Lists the items from top to bottom as the rows are drawn, leaving out what lies in collapsed
// branches. Hidden items are still listed, so callers that step through the rows test isHidden
// themselves.
TFeskTreeViewItemList TFeskTreeView::GlobalItems() const {
  TFeskTreeViewItemList result;
  std::function<void(TFeskTreeViewItem*)> walk = [&](TFeskTreeViewItem* item) {
    result.append(item);
    if (!item->isExpanded()) return;
    for (int i = 0; i < item->childCount(); ++i) walk(item->ChildItem(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i) walk(TopItem(i));
  return result;
}

// Gives -1 for an item inside a collapsed branch.
int TFeskTreeView::GlobalIndex(const TFeskTreeViewItem* AItem) const {
  return static_cast<int>(GlobalItems().indexOf(const_cast<TFeskTreeViewItem*>(AItem)));
}

void TFeskTreeView::SetItemHeight(int AValue) {
  FItemHeight = AValue;
  doItemsLayout();
}

// --- selection -------------------------------------------------------------

void TFeskTreeView::ItemSelectionChanged(TFeskTreeViewItem* AItem, bool ASelected) {
  // An item already in the wanted state is skipped, which keeps FMultiSelected free of duplicates
  // and calls OnChange once for each real change.
  if (AItem == nullptr || AItem->isSelected() == ASelected) return;
  AItem->setSelected(ASelected);
  if (ASelected) {
    if (!FMultiSelected.contains(AItem)) FMultiSelected.append(AItem);
  } else {
    FMultiSelected.removeAll(AItem);
    // An item that loses its selection also ends its rename, which reports the text typed so far.
    if (AItem->IsEditStatus()) AItem->SetIsEditStatus(false);
  }
  if (OnChange) OnChange();
}

// Whether the item may be selected together with the present members. The first member sets the
// measure for the parent and the type, and an empty selection accepts any item.
bool TFeskTreeView::CanJoinSelection(const TFeskTreeViewItem* AItem) const {
  if (AItem == nullptr) return false;
  if (FMultiSelected.isEmpty()) return true;
  const TFeskTreeViewItem* first = FMultiSelected.first();
  switch (FMultiSelectionMode) {
    case TMultiSelectionMode::MtNone:
      return true;
    case TMultiSelectionMode::MtSameParent:
      return AItem->parent() == first->parent();
    case TMultiSelectionMode::MtSameItemType:
      return AItem->parent() == first->parent() && AItem->ItemType() == first->ItemType();
  }
  return false;
}

void TFeskTreeView::ClearSelection() {
  // Works on a copy, because each deselection removes its item from FMultiSelected.
  const TFeskTreeViewItemList members = FMultiSelected;
  for (qsizetype i = members.size() - 1; i >= 0; --i) ItemSelectionChanged(members[i], false);
  FMultiSelected.clear();
  FSelected = nullptr;
}

// Makes the item the current one. Outside multi-selection the earlier members are dropped; a new
// item has its ancestors expanded and is scrolled into view. Null outside multi-selection leaves
// nothing selected.
void TFeskTreeView::SetSelected(TFeskTreeViewItem* AItem) {
  if (AItem != FSelected) {
    if (!FMultiSelect) ClearSelection();
    FSelected = AItem;
    if (AItem != nullptr) {
      for (QTreeWidgetItem* p = AItem->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
      setCurrentItem(AItem);
      scrollToItem(AItem);
    }
  }
  FCurrentClickItem = FSelected;
  // Runs for an unchanged item as well, so one that a Ctrl click has deselected is selected again.
  if (FSelected != nullptr) ItemSelectionChanged(FSelected, true);
  // Moving to another item calls off a rename that a slow second click was about to start.
  if (FOldMouseDownItem != AItem) FOldMouseDownItem = nullptr;
}

TMultiSelection TFeskTreeView::MultiSelection() const {
  if (FMultiSelected.isEmpty()) return TMultiSelection::stNone;
  const TItemType type = FMultiSelected.first()->ItemType();
  for (const TFeskTreeViewItem* item : FMultiSelected)
    if (item->ItemType() != type) return TMultiSelection::stMixed;
  return type == TItemType::ItModule ? TMultiSelection::stModule : TMultiSelection::stPage;
}

QList<TFeskAbstractNode*> TFeskTreeView::MultiSelectedDataSource() const {
  QList<TFeskAbstractNode*> result;
  for (const TFeskTreeViewItem* item : FMultiSelected) result.append(item->DataSource());
  return result;
}

// Selects the shown rows between two items, in either order, and deselects the other rows. With
// AFrom at row 5 and ATo at row 2, rows 2 to 5 end up selected.
void TFeskTreeView::SelectRange(TFeskTreeViewItem* AFrom, TFeskTreeViewItem* ATo) {
  const TFeskTreeViewItemList all = GlobalItems();
  int a = static_cast<int>(all.indexOf(AFrom));
  int b = static_cast<int>(all.indexOf(ATo));
  // A start that is no longer among the rows, such as one in a collapsed branch, shrinks the range
  // to the target alone.
  if (a < 0) a = b;
  if (a > b) std::swap(a, b);
  for (int i = 0; i < all.size(); ++i) {
    TFeskTreeViewItem* item = all[i];
    const bool inside = i >= a && i <= b && !item->isHidden();
    // The rows outside go first, so that CanJoinSelection below measures against the members that
    // remain.
    if (!inside) ItemSelectionChanged(item, false);
  }
  // When the target is not among the rows, the start index is -1 and nothing gets selected.
  for (int i = a; i <= b && i >= 0; ++i) {
    TFeskTreeViewItem* item = all[i];
    if (!item->isHidden() && CanJoinSelection(item)) ItemSelectionChanged(item, true);
  }
}

void TFeskTreeView::SelectItems(const TFeskTreeViewItemList& AList) {
  if (!AList.isEmpty()) {
    ClearSelection();
    // Multi-selection must be on while SetSelected runs, or it would clear the items just
    // selected.
    FMultiSelect = true;
    for (TFeskTreeViewItem* item : AList) ItemSelectionChanged(item, true);
    // Resetting this makes SetSelected treat the first item as new and so expand its ancestors and
    // scroll to it.
    FSelected = nullptr;
    SetSelected(AList.first());
    FMultiSelect = false;
  }
  doItemsLayout();
}

// Sorts by position among siblings, so the order means something only for items with one parent.
// Moving the best entry forward, rather than swapping, keeps equal positions in their order: 4, 1,
// 3 becomes 1, 4, 3 and then 1, 3, 4.
void TFeskTreeView::SortItemsByIndex(TFeskTreeViewItemList& AList, bool AAscending) const {
  for (qsizetype i = 0; i + 1 < AList.size(); ++i) {
    qsizetype best = i;
    for (qsizetype j = i + 1; j < AList.size(); ++j) {
      const int a = AList[j]->Index();
      const int b = AList[best]->Index();
      if (AAscending ? a < b : a > b) best = j;
    }
    if (best != i) AList.move(best, i);
  }
}

// Compares positions among siblings, as SortItemsByIndex does; null when nothing is selected.
TFeskTreeViewItem* TFeskTreeView::TopmostMember() const {
  TFeskTreeViewItem* result = nullptr;
  for (TFeskTreeViewItem* item : FMultiSelected)
    if (result == nullptr || item->Index() < result->Index()) result = item;
  return result;
}

TFeskTreeViewItem* TFeskTreeView::BottommostMember() const {
  TFeskTreeViewItem* result = nullptr;
  for (TFeskTreeViewItem* item : FMultiSelected)
    if (result == nullptr || item->Index() > result->Index()) result = item;
  return result;
}

// --- open item and history ------------------------------------------------

void TFeskTreeView::SetOpenItem(TFeskTreeViewItem* AItem) {
  // Setting the item that is already open does nothing, so OnOpenPage is not called for it again.
  if (AItem == FOpenItem) return;
  if (AItem != nullptr && !CanOpenItem(AItem)) {
    // The tree keeps showing the page the editor shows, or none when the
    // editor shows none.
    if (FOpenItem != nullptr && FSelected != FOpenItem) {
      // With multi-selection off, SetSelected clears the refused item before it selects the open
      // one.
      SetMultiSelect(false);
      SetSelected(FOpenItem);
    } else if (FOpenItem == nullptr) {
      ClearSelection();
      setCurrentItem(nullptr);
    }
    return;
  }
  if (FOpenItem != nullptr) {
    TFeskTreeViewItem* old = FOpenItem;
    old->SetIsOpenItem(false);
    if (IsEditorShownFor(old)) CancelEdit();
    // The page being left is recorded in the navigation history before the new one takes its
    // place.
    if (old->DataSource() != nullptr) FPageNavigation.SetLastOpenPage(old->DataSource()->ID());
  }
  if (AItem != FSelected) SetSelected(AItem);
  // Set before DoOpenPage, so the handler already finds the new open item. Null closes the old one
  // without calling the handler.
  FOpenItem = AItem;
  if (AItem != nullptr) {
    AItem->SetIsOpenItem(true);
    DoOpenPage();
  }
}

void TFeskTreeView::ForgetOpenItem() {
  // Unlike SetOpenItem with null, this leaves the selection and the navigation history untouched.
  if (FOpenItem != nullptr) FOpenItem->SetIsOpenItem(false);
  FOpenItem = nullptr;
}

void TFeskTreeView::DoOpenPage() {
  if (OnOpenPage) OnOpenPage(this);
}

// --- clipboard ---------------------------------------------------------------

void TFeskTreeView::SetClipboardType(TClipboardType AValue) {
  FClipboardType = AValue;
  // Any type other than cut takes the half-transparent look off the listed items.
  for (TFeskTreeViewItem* item : FClipboardList) item->SetIsCutStatus(AValue == TClipboardType::CtCut);
  viewport()->update();
}

void TFeskTreeView::SetClipboardList(const TFeskTreeViewItemList& AItems, TClipboardType AType) {
  // The old list is released first; its items would otherwise keep the cut look after leaving the
  // list.
  ClearClipboard();
  FClipboardList = AItems;
  SetClipboardType(AType);
}

void TFeskTreeView::ClearClipboard() {
  // The type is reset while the list is still filled, because that pass takes the cut look off its
  // items.
  SetClipboardType(TClipboardType::CtNone);
  FClipboardList.clear();
}

// --- visible area -----------------------------------------------------------

bool TFeskTreeView::IsItemInVisualArea(const TFeskTreeViewItem* AItem) const {
  if (AItem == nullptr) return false;
  // A row that is only partly in view counts as visible.
  return viewport()->rect().intersects(visualItemRect(AItem));
}

TItemInVisualAreaMode TFeskTreeView::IsItemInVisualAreaDetail(const TFeskTreeViewItem* AItem) const {
  const QRectF v = viewport()->rect();
  const QRectF r = visualItemRect(AItem);
  if (v.contains(r)) return TItemInVisualAreaMode::amContain;
  const double centre = r.top() + r.height() / 2;
  // A row cut by the edge still counts as contained while its centre is in view: 24 high with its
  // top at -10, the centre is 2 and it counts; at -14 the centre is -2 and it lies above.
  if (v.intersects(r) && centre > v.top() && centre < v.bottom()) return TItemInVisualAreaMode::amContain;
  return r.top() >= v.top() ? TItemInVisualAreaMode::amDownOver : TItemInVisualAreaMode::amUpOver;
}

// --- items ------------------------------------------------------------------

void TFeskTreeView::RemoveFromLists(TFeskTreeViewItem* AItem) {
  // Clears the tree's references to an item about to go. A new member that points to items needs
  // its own line here, or it is left dangling when an item is deleted.
  if (FLockSpotItem == AItem) {
    FLockSpotItem = nullptr;
    FLockSpot->hide();
  }
  if (FOpenItem == AItem) FOpenItem = nullptr;
  if (FMoveOverItem == AItem) FMoveOverItem = nullptr;
  if (FDragOverItem == AItem) FDragOverItem = nullptr;
  if (FCurrentClickItem == AItem) FCurrentClickItem = nullptr;
  if (FOldMouseDownItem == AItem) FOldMouseDownItem = nullptr;
  if (FPressItem == AItem) FPressItem = nullptr;
  if (FSelected == AItem) FSelected = nullptr;
  if (FAnchor == AItem) FAnchor = nullptr;
  if (FEditingItem == AItem) {
    // Reset before the editor is hidden, so the focus loss that follows is not handled as a rename
    // of the vanishing item.
    FEditingItem = nullptr;
    FEdit->hide();
  }
  FMultiSelected.removeAll(AItem);
  FInternalMultiSelected.removeAll(AItem);
  if (FClipboardList.contains(AItem)) {
    // The item must leave the list before ClearClipboard walks through it. Losing one entry gives
    // up the whole cut or copy.
    FClipboardList.removeAll(AItem);
    ClearClipboard();
  }
  if (FDragData.DestItem == AItem || FDragData.ParentItem == AItem) {
    FDragData.DestItem = nullptr;
    FDragData.ParentItem = nullptr;
  }
  // A drag that has lost one of its items carries none of them any more.
  if (FDragList.contains(AItem)) FDragList.clear();
}

void TFeskTreeView::ItemFreed(TFeskTreeViewItem* AItem) {
  if (FDestroying) return;
  RemoveFromLists(AItem);
}

// Takes the item out and inserts it again with its subtree. AIndex counts after the removal:
// putting the first of three siblings last needs 2. A negative or too large index appends, and a
// null parent means the top level.
void TFeskTreeView::MoveItem(TFeskTreeViewItem* AItem, TFeskTreeViewItem* AParent, int AIndex) {
  const bool wasSelected = AItem->isSelected();
  // The view forgets the expanded state of a subtree taken out of it.
  QList<QPair<QTreeWidgetItem*, bool>> expanded;
  std::function<void(QTreeWidgetItem*)> remember = [&](QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
      expanded.append({item->child(i), item->child(i)->isExpanded()});
      remember(item->child(i));
    }
  };
  remember(AItem);
  const bool wasExpanded = AItem->isExpanded();
  if (AItem->parent() != nullptr) AItem->parent()->removeChild(AItem);
  else takeTopLevelItem(indexOfTopLevelItem(AItem));
  if (AParent != nullptr) {
    if (AIndex < 0 || AIndex > AParent->childCount()) AParent->addChild(AItem);
    else AParent->insertChild(AIndex, AItem);
    // The new parent is opened so that the moved item can be seen.
    AParent->setExpanded(true);
  } else {
    if (AIndex < 0 || AIndex > topLevelItemCount()) addTopLevelItem(AItem);
    else insertTopLevelItem(AIndex, AItem);
  }
  // Expanded states are restored after the insertion, as they belong to the view and an item
  // outside it has none. The selected flag is set directly, so OnChange does not fire for a move.
  AItem->setExpanded(wasExpanded);
  for (const auto& [item, open] : expanded) item->setExpanded(open);
  AItem->setSelected(wasSelected);
}

void TFeskTreeView::ReinsertItems(TFeskTreeViewItem* AParent, const TFeskTreeViewItemList& AItems,
                                  const QList<int>& AIndexes) {
  try {
    // Pairs items with indexes up to the shorter list. Each index applies to the tree as the moves
    // before it have left it.
    for (int i = 0; i < AItems.size() && i < AIndexes.size(); ++i) MoveItem(AItems[i], AParent, AIndexes[i]);
  } catch (const std::exception&) {
    // Stops at the first failure without a report.
  }
}

// --- rename editor ----------------------------------------------------------

bool TFeskTreeView::IsEditorShownFor(const TFeskTreeViewItem* AItem) const {
  return AItem != nullptr && FEditingItem == AItem && !FEdit->isHidden();
}

void TFeskTreeView::ShowEditor(TFeskTreeViewItem* AItem, bool AShow) {
  // While this is set, eventFilter ignores the editor's events, so hiding the focused editor is
  // not taken for the end of a rename.
  FInEditChange = true;
  if (AShow) {
    FEditingItem = AItem;
    QRect rect = visualItemRect(AItem);
    rect.setLeft(rect.left() + 22);
    FEdit->setGeometry(rect);
    FEdit->show();
  } else if (FEditingItem == AItem) {
    // Read before hiding, which takes the focus away. The tree gets the focus back only when the
    // editor had it, so another widget the user has gone to keeps it.
    const bool hadFocus = FEdit->hasFocus();
    FEdit->hide();
    FEditingItem = nullptr;
    if (hadFocus) setFocus();
  }
  FInEditChange = false;
  viewport()->update();
}

void TFeskTreeView::CancelEdit() {
  TFeskTreeViewItem* item = FEditingItem;
  if (item == nullptr) return;
  // The flag is reset directly, because SetIsEditStatus(false) would report the typed text as a
  // rename.
  item->FIsEditStatus = false;
  ShowEditor(item, false);
  FEdit->clear();
  setFocus();
}

bool TFeskTreeView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && FEditingItem != nullptr && !FInEditChange) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter on an empty text cancels; otherwise the rename is committed. Returning true keeps
        // the key from the line edit.
        if (FEdit->text().isEmpty()) CancelEdit();
        else FEditingItem->SetIsEditStatus(false);
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        CancelEdit();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Leaving the editor commits as Enter does, but the event goes on, so the line edit can
      // finish its own focus handling.
      TFeskTreeViewItem* item = FEditingItem;
      if (FEdit->text().isEmpty()) CancelEdit();
      else item->SetIsEditStatus(false);
    }
  }
  return QTreeWidget::eventFilter(watched, event);
}

void TFeskTreeView::OnSlowClickTimer() {
  // Renaming starts only when the item clicked twice is still the current one. With the button
  // held down the flag is false, as DoPress clears it and the release sets it, and then no editor
  // opens.
  if (FOldMouseDownItem != nullptr && FOldMouseDownItem == FCurrentClickItem)
    FOldMouseDownItem->SetIsEditStatus(FIsFullOperationMouseClick);
  FOldMouseDownItem = nullptr;
}

// --- mouse ------------------------------------------------------------------

QRect TFeskTreeView::LockImageRect(const TFeskTreeViewItem* AItem) const {
  // Painting, the hover spot and the press test all take the icon's place from here, so they
  // agree. In a row ending at 299 with its centre at 50, an icon of 16 by 16 lies at (279, 42).
  // The result is empty without a lock, without a picture, or when the row is not laid out.
  if (AItem == nullptr || !AItem->HasLockImage()) return {};
  const QPixmap* lock = GetLockBitmap(AItem->LockType());
  if (lock == nullptr) return {};
  const QRect rect = visualItemRect(AItem);
  if (rect.isEmpty()) return {};
  // The size in device-independent pixels is right for high-resolution pictures, whose pixel size
  // is larger.
  const QSize size = lock->deviceIndependentSize().toSize();
  return {QPoint(rect.right() - size.width() - 4, rect.center().y() - size.height() / 2), size};
}

void TFeskTreeView::UpdateLockSpot(const QPointF& APoint) {
  TFeskTreeViewItem* item = ItemByPoint(APoint);
  const QRect rect = LockImageRect(item);
  // Away from a lock icon the spot is hidden, so it does not cover the rows.
  if (rect.isEmpty() || !rect.contains(APoint.toPoint())) {
    FLockSpotItem = nullptr;
    FLockSpot->hide();
    return;
  }
  FLockSpot->setGeometry(rect);
  // Pointer moves come in great numbers, so the hint is set again only for another item or another
  // text.
  if (FLockSpotItem != item || FLockSpot->property(kHintProperty).toString() != item->LockHint())
    GetHintManager().SetHint(FLockSpot, item->LockHint());
  FLockSpotItem = item;
  FLockSpot->show();
  FLockSpot->raise();
}

void TFeskTreeView::RefreshLockSpot() {
  // LockImageRect gives an empty rectangle for null, so past the next test FLockSpotItem is set.
  const QRect rect = LockImageRect(FLockSpotItem);
  if (rect.isEmpty()) {
    FLockSpotItem = nullptr;
    FLockSpot->hide();
    return;
  }
  FLockSpot->setGeometry(rect);
  GetHintManager().SetHint(FLockSpot, FLockSpotItem->LockHint());
}

void TFeskTreeView::LockImageClicked(TFeskTreeViewItem* AItem) {
  // Forgetting the press keeps the release from counting as a click on the row and the next move
  // from starting a drag.
  FPressItem = nullptr;
  FStartDrag = false;
  if (AItem->OnLockImageClick) AItem->OnLockImageClick(AItem);
}

void TFeskTreeView::DoPress(QMouseEvent* event) {
  FPopupMenuHasShow = false;
  const QPointF pos = event->position();
  auto* item = ItemByPoint(pos);
  // The lock icon is tested first, so that a press on it leaves the selection alone.
  if (item != nullptr && event->button() == Qt::LeftButton && LockImageRect(item).contains(pos.toPoint())) {
    LockImageClicked(item);
    return;
  }
  FPressItem = item;
  if (item != nullptr && event->button() == Qt::LeftButton) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The arrow fills the indentation step left of the row's content: with a step of 16, level 2
    // has it at 0 to 15 and level 3 at 16 to 31.
    const int branchRight = (item->Level() - 1) * indentation();
    if (item->childCount() > 0 && pos.x() < branchRight && pos.x() >= branchRight - indentation()) {
      item->setExpanded(!item->isExpanded());
      // The arrow only opens or closes the branch; its release is no click on the item.
      FPressItem = nullptr;
    } else if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier)) {
      FMultiSelect = true;
      if (item->IsEditStatus()) item->SetIsEditStatus(false);
      // Ctrl toggles the item and wins when Shift is held too. An item that may not join the
      // present selection is left out.
      if (mods & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (item->isSelected()) {
          ItemSelectionChanged(item, false);
        } else if (CanJoinSelection(item)) {
          ItemSelectionChanged(item, true);
          FSelected = item;
          FCurrentClickItem = item;
        }
      } else {
        // Shift selects from the last plainly selected item, or from the current one when there is
        // no such anchor.
        SelectRange(FAnchor != nullptr ? FAnchor : FSelected, item);
        FSelected = item;
        FCurrentClickItem = item;
      }
    } else {
      FMultiSelect = false;
      if (!item->isSelected()) {
        SetSelected(item);
        FAnchor = item;
      } else if (FMultiSelected.size() <= 1) {
        SetSelected(item);
      } else {
        // A press on one of several selected items keeps them all, so that the group can be
        // dragged.
        FCurrentClickItem = item;
      }
    }
  }
  setFocus();
  FStartDrag = true;
  FMouseDownPoint = pos;
  // False from press to release; the slow-click timer reads it to tell a finished click from a
  // held button.
  FIsFullOperationMouseClick = false;
}

void TFeskTreeView::mousePressEvent(QMouseEvent* event) { DoPress(event); }

void TFeskTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click as this event, so the press handling has to run
  // here as well.
  DoPress(event);
  if (event->button() == Qt::LeftButton)
    if (auto* item = ItemByPoint(event->position())) ItemDoubleClicked(item);
}

void TFeskTreeView::mouseReleaseEvent(QMouseEvent* event) {
  FStartDrag = false;
  FIsFullOperationMouseClick = true;
  auto* item = ItemByPoint(event->position());
  const bool left = event->button() == Qt::LeftButton;
  // A click needs press and release on the same item; DoPress clears the pressed one after an
  // arrow or a lock icon.
  if (left && item != nullptr && item == FPressItem) ItemClicked(item);
  FPressItem = nullptr;
  if (!FIsUseRepeatClickRename) {
    FOldMouseDownItem = nullptr;
    FClickOnTheIntervalTime = QDateTime();
    return;
  }
  if (!left || item == nullptr) return;
  // FClock, when set, replaces the system time in measuring the gap between clicks.
  const QDateTime now = FClock ? FClock() : QDateTime::currentDateTime();
  const qint64 d = FClickOnTheIntervalTime.isValid() ? FClickOnTheIntervalTime.msecsTo(now) : -1;
  // A second click 400 to 2000 ms after the first starts the rename timer: 900 ms qualifies, while
  // 250 ms only makes this click the new first one.
  if (item == FOldMouseDownItem && d >= 400 && d <= 2000) {
    if (FTimer_SlowDoubleClick.isActive()) FTimer_SlowDoubleClick.stop();
    else FTimer_SlowDoubleClick.start();
  } else {
    FOldMouseDownItem = item;
    FClickOnTheIntervalTime = now;
  }
}

void TFeskTreeView::ItemClicked(TFeskTreeViewItem* AItem) {
  if (AItem->OnClick) AItem->OnClick(AItem);
}

void TFeskTreeView::ItemDoubleClicked(TFeskTreeViewItem* AItem) {
  if (AItem->OnDoubleClick) AItem->OnDoubleClick(AItem);
}

void TFeskTreeView::mouseMoveEvent(QMouseEvent* event) {
  FContentSlideTimer.stop();
  const QPointF pos = event->position();
  // With the left button down the pointer may be dragging, so the lock spot is left as it is.
  if (!(event->buttons() & Qt::LeftButton)) UpdateLockSpot(pos);
  if (ItemByPoint(pos) == nullptr || !(event->buttons() & Qt::LeftButton)) return;
  if (FMouseDownPoint.isNull()) return;
  const double dx = pos.x() - FMouseDownPoint.x();
  const double dy = pos.y() - FMouseDownPoint.y();
  // Small shakes are no drag: 3 pixels to the right stay a click, 4 begin a drag.
  if (dx >= -4 && dx < 4 && dy >= -4 && dy < 4) return;
  if (!FStartDrag || !FAllowDrag) return;
  // Cleared at once, so one press starts one drag at most.
  FStartDrag = false;
  SnapshotSelection();
  StartDrag();
}

void TFeskTreeView::StartDrag() {
  auto* form = dynamic_cast<TFeskForm*>(MainForm());
  if (form == nullptr || !CanStartDrag() || FInternalMultiSelected.isEmpty()) return;
  QRect united;
  // The drag picture covers all dragged rows at their places on screen; rows between them that are
  // not dragged stay transparent.
  for (TFeskTreeViewItem* item : FInternalMultiSelected) united |= visualItemRect(item);
  if (united.width() <= 0 || united.height() <= 0) return;
  QPixmap bitmap(united.size());
  bitmap.fill(Qt::transparent);
  {
    QPainter painter(&bitmap);
    for (TFeskTreeViewItem* item : FInternalMultiSelected) {
      const QRect r = visualItemRect(item) & united;
      if (r.isEmpty()) continue;
      painter.drawPixmap(r.topLeft() - united.topLeft(), viewport()->grab(r));
    }
  }
  const QRect first = visualItemRect(FInternalMultiSelected.first());
  // The offset is the pointer's place in the first dragged row, negated: a press at (40, 30) on a
  // row starting at (0, 24) gives (-40, -6).
  form->SetDragThumbOffset(-(FMouseDownPoint - QPointF(first.topLeft())));
  FDragList = FInternalMultiSelected;
  SortItemsByIndex(FDragList, true);
  // FDragData keeps only a pointer, so the list is a member that outlives this call. It is sorted
  // by sibling position before the drag begins.
  FDragData.DragList = &FDragList;
  FDragData.DragNode = nullptr;
  form->FMBeginDragDrop(this, bitmap, 1);
  // From here on the view scrolls when the pointer nears its upper or lower edge.
  FContentSlideTimer.start();
}

// --- drag over and drop -----------------------------------------------------

void TFeskTreeView::DragOver(const TDragObject& data, const QPointF& point, TDragOperation& operation) {
  TDragData source;
  // A drag from this tree carries its item list; one from elsewhere counts only when its data is a
  // document node.
  if (data.Source == this) source.DragList = &FDragList;
  else if (data.Data.canConvert<TFeskAbstractNode*>()) source.DragNode = data.Data.value<TFeskAbstractNode*>();
  auto* item = ItemByPoint(point);
  if (item != nullptr && item == FDragOverItem) {
    item->CalcDragPosition(point);
    // Move is reported over any row, even where CanDrop would refuse; the colour of the prompt
    // line and the drop itself ask CanDrop.
    operation = TDragOperation::Move;
  } else {
    // The row left behind goes first, because its DragLeave switches off the prompt line that
    // DragEnter of the new row switches on.
    if (FDragOverItem != nullptr) FDragOverItem->DragLeave();
    FDragOverItem = item;
    FMoveOverItem = item;
    if (item != nullptr) {
      item->DragEnter(source, point);
      operation = TDragOperation::Move;
    } else {
      operation = TDragOperation::None;
    }
  }
  viewport()->update();
}

void TFeskTreeView::DragLeave() {
  if (FDragOverItem != nullptr) FDragOverItem->DragLeave();
  FDragOverItem = nullptr;
  viewport()->update();
}

void TFeskTreeView::DragDrop(const TDragObject& data, const QPointF& point) {
  if (FDragOverItem != nullptr) FDragOverItem->DragLeave();
  FDragOverItem = nullptr;
  if (auto* item = ItemByPoint(point)) {
    item->DragLeave();
    if (data.Source != this && data.Data.canConvert<TFeskAbstractNode*>())
      FDragData.DragNode = data.Data.value<TFeskAbstractNode*>();
    FOldMouseDownItem = nullptr;
    if (CanDrop()) {
      const bool ownList = data.Source == this;
      // Copied because FDragList is emptied after the drop, while the moved items are still to be
      // selected.
      const TFeskTreeViewItemList dropped = FDragList;
      DoDrop(FDragData);
      FDragList.clear();
      // A closed module is opened so that what was dropped into it can be seen.
      if (item->ItemType() == TItemType::ItModule && !item->isExpanded()) item->setExpanded(true);
      if (ownList) SelectItems(dropped);
    }
    doItemsLayout();
  }
  // Cleared whether or not anything was dropped, so no later drag starts with an old target.
  FDragData = TDragData();
}

void TFeskTreeView::SetMoveOverItem(TFeskTreeViewItem* AItem) {
  FMoveOverItem = AItem;
  viewport()->update();
}

void TFeskTreeView::OpenSlideMode() { FContentSlideTimer.start(); }
void TFeskTreeView::CloseSlideMode() { FContentSlideTimer.stop(); }

void TFeskTreeView::ContentSlide(const QPointF& APoint) {
  const QRectF area = viewport()->rect();
  if (!area.contains(APoint)) return;
  QScrollBar* bar = verticalScrollBar();
  // The lower zone is one and a half rows high, the upper one row: with rows of 24 in a view of
  // 300, scrolling down begins below 264 and scrolling up above 24.
  if (APoint.y() > area.height() - 1.5 * FItemHeight) bar->setValue(bar->value() + GetSlideStep());
  else if (APoint.y() < FItemHeight) bar->setValue(bar->value() - GetSlideStep());
}

void TFeskTreeView::focusOutEvent(QFocusEvent* event) {
  FContentSlideTimer.stop();
  QTreeWidget::focusOutEvent(event);
}

// --- keyboard ---------------------------------------------------------------

void TFeskTreeView::MoveSelection(bool AUp) {
  // With several items selected, the step starts from the edge of the group in the direction of
  // the move, not from the item clicked last.
  if (FMultiSelect && FOldSelected && FMultiSelected.size() > 1) {
    TFeskTreeViewItem* member = AUp ? TopmostMember() : BottommostMember();
    FSelected = member;
  }
  FOldSelected = false;
  const TFeskTreeViewItemList all = GlobalItems();
  int i = static_cast<int>(all.indexOf(FSelected));
  const int last = static_cast<int>(all.size()) - 1;
  if (AUp) {
    // A current item that is missing or in a collapsed branch has index -1, and the first row has
    // nothing above it; both end the move.
    if (i < 1 || i > last) return;
    --i;
    while (i > 0 && all[i]->isHidden()) --i;
  } else {
    if (i < 0 || i >= last) return;
    ++i;
    while (i < last && all[i]->isHidden()) ++i;
  }
  // When only hidden rows lie that way, the selection stays as it is.
  if (i < 0 || i > last || all[i]->isHidden()) return;
  TFeskTreeViewItem* reached = all[i];
  if (!FMultiSelect) {
    SetSelected(reached);
    FAnchor = reached;
    return;
  }
  if (!CanJoinSelection(reached) && !reached->isSelected()) return;
  // The anchor is the end that stays put. With rows 3 to 5 selected, Shift+Down reaches row 6,
  // which is not selected, so the topmost member holds and 3 to 6 become selected; moving up to
  // row 2 holds the bottommost instead.
  const bool top = AUp == reached->isSelected();
  FAnchor = top ? TopmostMember() : BottommostMember();
  FSelected = reached;
  SelectRange(FAnchor, reached);
  FCurrentClickItem = reached;
}

void TFeskTreeView::keyPressEvent(QKeyEvent* event) {
  FPopupMenuHasShow = false;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & (Qt::ControlModifier | Qt::MetaModifier);
  if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier)) {
    FMultiSelect = true;
    // Tells MoveSelection that a group existed before this key.
    FOldSelected = FMultiSelected.size() > 1;
  }
  switch (event->key()) {
    case Qt::Key_End:
    case Qt::Key_Home: {
      FMultiSelect = false;
      const TFeskTreeViewItemList all = GlobalItems();
      if (all.isEmpty()) return;
      const bool end = event->key() == Qt::Key_End;
      // Starts at the outermost row and walks inwards past hidden ones.
      int i = end ? static_cast<int>(all.size()) - 1 : 0;
      while (all[i]->isHidden() && (end ? i > 0 : i < all.size() - 1)) i += end ? -1 : 1;
      SetSelected(all[i]);
      return;
    }
    case Qt::Key_Up:
      if (ctrl) MoveNodeUp();
      else MoveSelection(true);
      return;
    case Qt::Key_Down:
      if (ctrl) MoveNodeDown();
      else MoveSelection(false);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Qt's own handling opens and closes branches with these keys.
      QTreeWidget::keyPressEvent(event);
      return;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
      // Open, close, or open with every branch below, the current item.
      if (!ctrl) {
        QTreeWidget::keyPressEvent(event);
        return;
      }
      break;
    // Keys not named here are not handed to QTreeWidget, so its search by typed letters does not
    // run.
    default:
      break;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FSelected != nullptr &&
      FSelected->ItemType() == TItemType::ItPage && FSelected != FOpenItem) {
    SetOpenItem(FSelected);
    setFocus();
  }
}

void TFeskTreeView::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  FPopupMenuHasShow = false;
  // Letting go of a modifier ends multi-selection, and the next plain arrow key selects a single
  // item again.
  if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control || event->key() == Qt::Key_Meta)
    FMultiSelect = false;
}

// --- painting ---------------------------------------------------------------

void TFeskTreeView::paintEvent(QPaintEvent* event) {
  // The rows are painted first, so the lines drawn afterwards lie on top of them.
  QTreeWidget::paintEvent(event);
  if (FIsUseConnectionLine) PaintConnectionLines();
  if (FShowDragPropmtLine && FDragData.DestItem != nullptr && FDragData.ParentItem != nullptr) PaintDropPromptLine();
}

void TFeskTreeView::PaintConnectionLines() {
  // Lines are drawn for the first top-level item and its branches only.
  if (topLevelItemCount() == 0 || !TopItem(0)->isExpanded()) return;
  QPainter painter(viewport());
  QPen pen(ToColor(FConnectLineColor), 1, Qt::DashLine);
  painter.setPen(pen);
  std::function<void(TFeskTreeViewItem*)> draw = [&](TFeskTreeViewItem* item) {
    TFeskTreeViewItem* lastChild = nullptr;
    // The vertical line ends at the last child shown; hidden ones behind it would otherwise
    // stretch it.
    for (int i = 0; i < item->childCount(); ++i)
      if (!item->ChildItem(i)->isHidden()) lastChild = item->ChildItem(i);
    if (lastChild == nullptr || !item->isExpanded()) return;
    const QRect r = visualItemRect(item);
    // The line stands in the middle of the item's indentation step, on a half pixel: level 2 with
    // a step of 16 gives 24.5, and the short branch to a child at level 3 ends at 32.5.
    const double x = std::trunc((item->Level() - 1) * indentation() + indentation() / 2.0) + 0.5;
    const QRect last = visualItemRect(lastChild);
    painter.drawLine(QPointF(x, std::trunc(r.bottom() - 6.0) + 0.5),
                     QPointF(x, std::trunc(last.center().y() * 1.0) + 0.5));
    for (int i = 0; i < item->childCount(); ++i) {
      TFeskTreeViewItem* child = item->ChildItem(i);
      if (child->isHidden()) continue;
      if (child->childCount() > 0 && child->isExpanded()) draw(child);
      const QRect c = visualItemRect(child);
      const double y = std::trunc(c.center().y() * 1.0) + 0.5;
      painter.drawLine(QPointF(x, y), QPointF(std::trunc((child->Level() - 1.0) * indentation()) + 0.5, y));
    }
  };
  draw(TopItem(0));
}

void TFeskTreeView::PaintDropPromptLine() {
  QPainter painter(viewport());
  // The colour shows beforehand whether a drop here would be taken.
  painter.setPen(QPen(ToColor(CanDrop() ? FDragFlagColor : FDisableDragPromptColor), 1));
  TFeskTreeViewItem* dest = FDragData.DestItem;
  const QRect r = visualItemRect(dest);
  QPointF p1(std::trunc((dest->Level() - 1.0) * indentation()), r.bottom());
  QPointF p2(r.right(), r.bottom());
  if (FDragData.DragMarker == TDragMarker::DmEnter) {
    // Dropping into an item is shown by a line starting deeper: at level 2 with a step of 16, it
    // begins at 52 instead of 16.
    p1.rx() += indentation() + 20;
  } else if (dest->isExpanded()) {
    // Something placed after an open item comes behind its whole branch, so the line goes below
    // the last row of that branch.
    TFeskTreeViewItem* last = dest;
    while (last->childCount() > 0 && (last == dest || last->isExpanded())) last = last->ChildItem(last->childCount() - 1);
    const double bottom = visualItemRect(last).bottom();
    p1.setY(bottom);
    p2.setY(bottom);
  } else if (dest == TopItem(0)) {
    p1.rx() += indentation() + 20;
  }
  painter.drawEllipse(QRectF(p1.x() - 6, p1.y() - 3, 6, 6));
  painter.drawLine(p1, p2);
}

}  // namespace tavlo
