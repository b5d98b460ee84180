/*
 * Turns mouse gestures on the list into the main window's own drag and drop. A press arms the drag
 * and stores its point, and the first move far enough from it calls BeginDrag, which settles the
 * grab point, draws the thumbnail and then starts the form's drag. startDrag_ and isDrag_ carry
 * the state between the events; a release clears both, and losing focus during a drag tells the
 * form to stop.
 */
#include "toolkit/list_box.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "foundation/conversions.h"
#include "foundation/ui_services.h"
#include "toolkit/fesk_form.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {
// Half the side of the square. With the mouse at x = 100, a press at 96 to 103 is inside, so a
// drag starts after 4 pixels to the left but 5 to the right.
constexpr int kDragDistance = 4;
constexpr QRgb kGuideColor = 0xFF41C7D6;
}  // namespace

TLSListBox::TLSListBox(QWidget* parent) : QListWidget(parent) {
  // Only this list's own drag runs; Qt's item drag stays off.
  setDragEnabled(false);
  setAcceptDrops(false);
}

int TLSListBox::GetMultiCount() const { return static_cast<int>(selectedItems().size()); }

// The tavlo:: prefix selects the free function; without it the method would call itself.
QWidget* TLSListBox::FindControlParentForm(QWidget* control) { return tavlo::FindControlParentForm(control); }

void TLSListBox::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  startDrag_ = true;
  isDrag_ = false;
  dragPoint_ = event->position().toPoint();
}

void TLSListBox::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  const QPoint m = event->position().toPoint();
  // The press point must have left the square [x-4, x+4) x [y-4, y+4) around the mouse.
  const bool inside = dragPoint_.x() >= m.x() - kDragDistance && dragPoint_.x() < m.x() + kDragDistance &&
                      dragPoint_.y() >= m.y() - kDragDistance && dragPoint_.y() < m.y() + kDragDistance;
  // Looked up at the press point, so the pressed item is dragged even if the mouse is over another
  // one by now.
  QListWidgetItem* item = itemAt(dragPoint_);
  if (!item || !allowDrag_ || isDrag_ || !startDrag_ || selectedItems().isEmpty() ||
      !(event->buttons() & Qt::LeftButton) || inside)
    return;
  BeginDrag(item);
}

void TLSListBox::BeginDrag(QListWidgetItem* item) {
  item->setSelected(true);
  // NoUpdate moves the current item without dropping the other selected ones.
  selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
  const QRect itemRect = visualItemRect(item);
  QPointF grab = viewport()->mapTo(window(), dragPoint_);
  switch (dragThumbType_) {
    // With the item at (0, 40) and a press at (30, 52), the grab point is (30, 12).
    case TDragThumbType::TbNone: grab = dragPoint_ - itemRect.topLeft(); break;
    case TDragThumbType::TbCenter: grab = QPointF(itemRect.width() / 2.0, itemRect.height() / 2.0); break;
    case TDragThumbType::TbLeftTop: grab = QPointF(0, 0); break;
    case TDragThumbType::TbLeft: break;
  }
  auto* form = dynamic_cast<TFeskForm*>(MainForm());
  if (form) {
    form->SetDragThumbOffset(-grab);
  } else if (QWidget* own = FindControlParentForm(this)) {
    own->setProperty("TagString", PointFToStr(grab));
  }
  // Drawn after the item was selected, so a snapshot shows it selected.
  const QPixmap thumb = MakeDragThumb(item);
  // The drag names the list and the item's row, or the object the item carries.
  QObject* source = this;
  if (useItemDataToDragSource_) source = item->data(Qt::UserRole).value<QObject*>();
  if (form) {
    const qreal scale = window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : 1.0;
    form->FMBeginDragDrop(source, thumb, static_cast<float>(scale), row(item));
  } else {
    startDrag_ = false;
  }
  isDrag_ = true;
}

QPixmap TLSListBox::MakeDragThumb(QListWidgetItem* item) {
  if (itemDragThumb_) {
    const QPixmap picture = itemDragThumb_->GetDragThumb(item);
    if (!isShowSnapToGuide_) return picture.copy();
    QPixmap thumb(picture.size());
    thumb.fill(Qt::transparent);
    QPainter p(&thumb);
    // An empty picture leads to a null pixmap, which cannot be painted on.
    if (!p.isActive()) return {};
    p.drawPixmap(0, 0, picture);
    p.setPen(QPen(QColor::fromRgba(kGuideColor), 1));
    p.drawLine(QPointF(0.5, 0), QPointF(0.5, thumb.height()));
    p.drawLine(QPointF(0, 0.5), QPointF(thumb.width(), 0.5));
    return thumb;
  }
  // Taken through the list: a grab of the viewport alone can miss the items of a list inside a window.
  const QRect itemRect = visualItemRect(item);
  const QPixmap snapshot = grab(QRect(viewport()->mapTo(this, itemRect.topLeft()), itemRect.size()));
  // A zero offset means the whole item; thumbSize_ is not used then.
  if (dragThumbOffset_.isNull()) return snapshot;
  QPixmap thumb(thumbSize_);
  if (thumb.isNull()) return {};
  thumb.fill(Qt::transparent);
  QPainter p(&thumb);
  if (!p.isActive()) return {};
  p.setOpacity(0.5);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A crop that would reach the snapshot's right or bottom edge is replaced by the whole item
  // stretched to the thumbnail size. For a 200x24 snapshot and an 80x20 thumbnail, offset (10, 2)
  // crops, since 90 < 200 and 22 < 24, while (10, 4) stretches, since 24 >= 24.
  if (thumbSize_.width() + dragThumbOffset_.x() >= snapshot.width() ||
      thumbSize_.height() + dragThumbOffset_.y() >= snapshot.height()) {
    p.drawPixmap(QRectF(1, 1, thumbSize_.width() - 1, thumbSize_.height() - 1), snapshot, QRectF(snapshot.rect()));
  } else {
    p.drawPixmap(QRectF(QPointF(0, 0), QSizeF(thumbSize_)), snapshot, QRectF(dragThumbOffset_, QSizeF(thumbSize_)));
  }
  p.setOpacity(1);
  QPen dash(QColor::fromRgba(kGuideColor), 1, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(dash);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, thumb.width() - 1, thumb.height() - 1));
  return thumb;
}

void TLSListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  startDrag_ = false;
  isDrag_ = false;
}

void TLSListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  if (!isDrag_) return;
  // isDrag_ stays set until the next release or press, so further moves cannot start a second
  // drag.
  startDrag_ = false;
  if (auto* form = dynamic_cast<TFeskForm*>(MainForm())) form->FMStopDrop();
}

void TLSListBox::contextMenuEvent(QContextMenuEvent* event) {
  QListWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
  setUpdatesEnabled(false);
  if (item) {
    // A click inside the selection keeps all of it; a click on an unselected item replaces it.
    if (!item->isSelected()) clearSelection();
    item->setSelected(true);
    selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
  } else {
    clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  setUpdatesEnabled(true);
  QListWidget::contextMenuEvent(event);
}

}  // namespace tavlo
