/*
 * Shows the trashed pages as a grid of framed pictures and lets the user drag them out. A list of
 * page IDs is the state that counts; the visible items are rebuilt from it after each change.
 * Changes stay in this list and do not move pages in the project, so an ID is looked up in the
 * main module as well as in the trash. Call BuildFromProject first, because the lookups need its
 * project manager.
 */
#include "flowchart/mindmap/trash_content.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QImage>
#include <QPixmap>

#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "toolkit/fesk_form.h"
#include "toolkit/main_form.h"
#include "toolkit/plain_tool_tip.h"

namespace tavlo::mindmap {

namespace {

constexpr int kItemSize = 120;
// The item role that holds the page's ID, which a drag reads back.
constexpr int kPageIDRole = Qt::UserRole + 1;
constexpr int kDragDistance = 4;

// The page's picture in a thin frame, so a blank page shows on the white list.
QIcon FramedThumb(const QImage& AThumb, QSize ASize) {
  QPixmap picture(ASize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // Two pixels are kept for the frame. With an icon of 96 x 86, a picture of 200 x 100 is fitted
  // into 94 x 84, becomes 94 x 47 and is placed at (1, 19).
  const QSize fitted = AThumb.size().scaled(ASize - QSize(2, 2), Qt::KeepAspectRatio);
  const QRect place(QPoint((ASize.width() - fitted.width()) / 2, (ASize.height() - fitted.height()) / 2), fitted);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(place, AThumb);
  painter.setPen(QColor(0xB9, 0xB9, 0xB9));
  // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
  painter.drawRect(place.adjusted(0, 0, -1, -1));
  painter.end();
  return QIcon(picture);
}

}  // namespace

TTrashContent::TTrashContent(QWidget* AParent) : TLSListBox(AParent) {
  setObjectName(QStringLiteral("TrashContent"));
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWrapping(true);
  setGridSize(QSize(kItemSize, kItemSize));
  // Leaves 96 x 86 for the picture, and the rest of the cell for the title.
  setIconSize(QSize(kItemSize - 24, kItemSize - 34));
  setUniformItemSizes(true);
  // Qt's own drag and drop is off; drags start in mouseMoveEvent through the main form.
  setDragDropMode(QAbstractItemView::NoDragDrop);
  SetAllowDrag(true);
  SetDragThumbType(TDragThumbType::TbCenter);
}

// Replaces both the ID list and the items. Without a manager or a document, both end up empty.
void TTrashContent::BuildFromProject(TProjectManager* AProjectManager) {
  FProjectManager = AProjectManager;
  FTrashPageList.clear();
  setUpdatesEnabled(false);
  clear();
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document != nullptr) {
    for (TFeskAbstractNode* node : document->GetTrashModule()->GetNodeItems()) {
      // Guards the cast below, which is valid for pages alone.
      AssertTrue(node->NodeDataType() == TNodeDataType::ndtPageData, QStringLiteral("The trash holds pages only"));
      AddItem(static_cast<TFeskPage*>(node));
      FTrashPageList.append(node->ID());
    }
  }
  setUpdatesEnabled(true);
}

// IDs already listed are skipped, so a page does not appear twice. Returns false when there is
// nothing to add.
bool TTrashContent::RecycleNode(const QStringList& APageIDs) {
  if (APageIDs.isEmpty()) return false;
  for (const QString& id : APageIDs) {
    if (!FTrashPageList.contains(id)) FTrashPageList.append(id);
  }
  FreshTrash();
  return true;
}

void TTrashContent::DragTrashNode(const QString& APageID) {
  clearSelection();
  if (!FTrashPageList.contains(APageID)) return;
  FTrashPageList.removeAll(APageID);
  FreshTrash();
}

// Resolves the IDs in list order and raises on the first one without a page, instead of leaving a
// gap.
QList<TFeskPage*> TTrashContent::TrashPages() const {
  QList<TFeskPage*> pages;
  for (const QString& id : FTrashPageList) {
    TFeskPage* page = FindPage(id);
    if (page == nullptr) throw EOlvarError(QStringLiteral("TTrashContent.FreshTrash Page not find"));
    pages.append(page);
  }
  return pages;
}

void TTrashContent::mousePressEvent(QMouseEvent* AEvent) {
  TLSListBox::mousePressEvent(AEvent);
  // Kept because both the drag distance and the dragged item are judged from where the press
  // began.
  FPressPoint = AEvent->position().toPoint();
  FPressed = AEvent->button() == Qt::LeftButton;
  FDragging = false;
}

void TTrashContent::mouseMoveEvent(QMouseEvent* AEvent) {
  // The list box's own drag names a row; this one names the page.
  QListWidget::mouseMoveEvent(AEvent);
  // FDragging allows one drag per press, however far the pointer moves on.
  if (!FPressed || FDragging || !(AEvent->buttons() & Qt::LeftButton)) return;
  // The distance adds both axes: 2 right and 1 down makes 3 and is ignored, while 2 and 2 starts
  // the drag.
  if ((AEvent->position().toPoint() - FPressPoint).manhattanLength() < kDragDistance) return;
  // Taken at the press point, since the pointer may already be over a neighbouring item.
  QListWidgetItem* dragged = itemAt(FPressPoint);
  auto* form = dynamic_cast<TFeskForm*>(MainForm());
  if (dragged == nullptr || form == nullptr) return;
  FDragging = true;
  dragged->setSelected(true);
  const QRect itemRect = visualItemRect(dragged);
  form->SetDragThumbOffset(-QPointF(itemRect.width() / 2.0, itemRect.height() / 2.0));
  form->FMBeginDragDrop(this, MakeDragThumb(dragged), 1, dragged->data(kPageIDRole).toString());
}

void TTrashContent::mouseReleaseEvent(QMouseEvent* AEvent) {
  TLSListBox::mouseReleaseEvent(AEvent);
  FPressed = false;
  FDragging = false;
}

void TTrashContent::FreshTrash() {
  // Resolved before the list is cleared, so a missing page raises while the old items and screen
  // updates are still in place.
  const QList<TFeskPage*> pages = TrashPages();
  setUpdatesEnabled(false);
  clear();
  for (TFeskPage* page : pages) AddItem(page);
  setUpdatesEnabled(true);
}

void TTrashContent::AddItem(TFeskPage* APage) {
  AssertTrue(APage != nullptr, QStringLiteral("A trash item needs its page"));
  // A page without a picture gets a white one, so the icon below has something to draw.
  if (APage->GetThumb() == nullptr || APage->GetThumb()->isNull()) {
    QImage blank(kItemSize, kItemSize, QImage::Format_ARGB32_Premultiplied);
    blank.fill(0xFFFFFFFF);
    APage->SetThumb(&blank);
  }
  // Constructing the item with the list as its parent appends it, so items stand in the order of
  // the calls.
  auto* entry = new QListWidgetItem(this);
  entry->setText(APage->Title());
  entry->setToolTip(PlainToolTip(APage->Title()));
  entry->setData(kPageIDRole, APage->ID());
  entry->setIcon(FramedThumb(*APage->GetThumb(), iconSize()));
  entry->setSizeHint(QSize(kItemSize, kItemSize));
}

TFeskPage* TTrashContent::FindPage(const QString& APageID) const {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr) return nullptr;
  // The main module comes first, as a page recycled in the map still sits there until the map is
  // written back. An unknown ID or a node that is not a page gives null.
  TFeskAbstractNode* node = document->GetMainModule()->FindNodeByID(APageID);
  if (node == nullptr) node = document->GetTrashModule()->FindNodeByID(APageID);
  if (node == nullptr || node->NodeDataType() != TNodeDataType::ndtPageData) return nullptr;
  return static_cast<TFeskPage*>(node);
}

}  // namespace tavlo::mindmap
