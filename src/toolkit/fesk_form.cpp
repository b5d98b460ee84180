/*
 * Runs a drag inside one window without Qt's own drag and drop. FMBeginDragDrop stores the source
 * and data, shows the thumbnail and puts an event filter on the application; from then on moves go
 * to DragMouseMove and the release to DragMouseUp and Drop. dragControl_ and dragOperation_ carry
 * the last target and its answer from the moves to the drop. ClearDragState hides the thumbnail
 * and takes the filter off again.
 */
#include "toolkit/fesk_form.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace tavlo {

namespace {

// A cross-cast to an interface that QWidget does not know; null means the widget takes no part in
// drags.
IDragTarget* AsTarget(QWidget* w) { return dynamic_cast<IDragTarget*>(w); }

}  // namespace

TFeskForm::TFeskForm(QWidget* parent) : QWidget(parent) {
  dragThumbImage_ = new QLabel(this);
  // childAt() skips widgets with this attribute; without it the thumbnail under the mouse would be
  // found instead of the target below.
  dragThumbImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
  dragThumbImage_->setScaledContents(false);
  dragThumbImage_->hide();
  dragThumbImage_->raise();
}

TFeskForm::~TFeskForm() { Watch(false); }

void TFeskForm::Watch(bool on) {
  // watching_ keeps installing and removing in pairs, and the qApp check covers a form destroyed
  // after the application object.
  if (on == watching_ || !qApp) return;
  watching_ = on;
  if (on) qApp->installEventFilter(this); else qApp->removeEventFilter(this);
}

void TFeskForm::FMBeginDragDrop(QObject* source, const QPixmap& bitmap, float /*scale*/, const QVariant& data) {
  dragObject_.Source = source;
  dragObject_.Data = data;
  dragThumbImage_->resize(bitmap.width(), bitmap.height());
  dragThumbImage_->raise();
  dragThumbImage_->setPixmap(bitmap.copy());
  dragThumbImage_->move((mapFromGlobal(QCursor::pos().toPointF()) + dragThumbOffset_).toPoint());
  dragThumbImage_->show();
  isDragDrop_ = true;
  // Must be read before the drag cursor is set; DragMouseUp restores it after ClearDragState has
  // set the plain arrow.
  oldCursor_ = cursor();
  setCursor(Qt::DragMoveCursor);
  Watch(true);
}

void TFeskForm::FMStopDrop() { isDragDrop_ = false; }

// childAt() gives null over bare form area, so the form itself is tried there. The climb stops at
// the form and never reaches its parents.
QWidget* TFeskForm::TargetAt(const QPointF& globalPos) const {
  QWidget* w = childAt(mapFromGlobal(globalPos).toPoint());
  if (!w && rect().contains(mapFromGlobal(globalPos).toPoint())) w = const_cast<TFeskForm*>(this);
  for (; w; w = (w == this ? nullptr : w->parentWidget()))
    if (AsTarget(w) && w->isEnabled()) return w;
  return nullptr;
}

bool TFeskForm::DragMouseMove(const QPointF& globalPos) {
  if (!isDragDrop_) {
    // FMStopDrop only clears the flag, so the first move after it does the cleanup here.
    if (!dragThumbImage_->isHidden()) ClearDragState();
    return false;
  }
  dragThumbImage_->move((mapFromGlobal(globalPos) + dragThumbOffset_).toPoint());
  QWidget* target = TargetAt(globalPos);
  // The last target and its answer are kept while the mouse is over none. Drop searches again at
  // the release point, so letting go there sends that target DragLeave and no drop.
  if (!target) return true;
  if (target != dragControl_ && dragControl_) AsTarget(dragControl_)->DragLeave();
  dragControl_ = target;
  // Reset before asking, so a target that sets nothing counts as refusing.
  dragOperation_ = TDragOperation::None;
  try {
    AsTarget(target)->DragOver(dragObject_, target->mapFromGlobal(globalPos), dragOperation_);
  } catch (...) {
    // A target's answer must not end the drag.
  }
  return true;
}

void TFeskForm::DragMouseUp(const QPointF& globalPos) {
  if (isDragDrop_) {
    Drop(globalPos);
    setCursor(oldCursor_);
  }
  isDragDrop_ = false;
}

void TFeskForm::Drop(const QPointF& globalPos) {
  if (!dragControl_ || !isDragDrop_) return;
  IDragTarget* current = AsTarget(dragControl_);
  if (dragOperation_ == TDragOperation::None) {
    current->DragLeave();
  } else {
    // The deepest drag-aware widget under the mouse that accepts the drag.
    QWidget* found = nullptr;
    // Asks again at the release point and climbs past widgets that refuse, so a parent can accept
    // where its child does not.
    QWidget* w = childAt(mapFromGlobal(globalPos).toPoint());
    for (; w && !found; w = (w == this ? nullptr : w->parentWidget())) {
      IDragTarget* t = AsTarget(w);
      if (!t || !w->isEnabled()) continue;
      TDragOperation op = TDragOperation::None;
      try {
        t->DragOver(dragObject_, w->mapFromGlobal(globalPos), op);
      } catch (...) {
      }
      if (op != TDragOperation::None) found = w;
    }
    if (found == dragControl_) {
      // Cleared before the handler runs: if it opens a dialog with its own event loop, mouse moves
      // arriving meanwhile no longer continue the drag.
      isDragDrop_ = false;
      current->DragDrop(dragObject_, dragControl_->mapFromGlobal(globalPos));
    } else {
      // Another widget claims the drop: nothing is dropped, and the widget that had
      // the drag-over answers hears that the drag left it.
      current->DragLeave();
    }
  }
  ClearDragState();
}

void TFeskForm::ClearDragState() {
  isDragDrop_ = false;
  setCursor(Qt::ArrowCursor);
  dragThumbImage_->hide();
  Watch(false);
}

bool TFeskForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sits on the application and sees events of other windows too; only this form and
  // its descendants count.
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
  if (type == QEvent::MouseMove) return DragMouseMove(global);
  if (isDragDrop_) DragMouseUp(global);
  // The release is not consumed, so the widget that got the press also gets its release.
  return false;
}

}  // namespace tavlo
