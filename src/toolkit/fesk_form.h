#pragma once

#include <QCursor>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include "toolkit/drag_target.h"

class QLabel;

namespace tavlo {

// The main window's base: a drag and drop of its own between widgets of the window.
// While a drag runs a thumbnail follows the mouse and the drag-aware widget under it
// (see IDragTarget) is asked for its answer, told when the mouse leaves it and
// handed the drop on release.
class TFeskForm : public QWidget {
  Q_OBJECT
 public:
  explicit TFeskForm(QWidget* parent = nullptr);
  ~TFeskForm() override;

  // Starts a drag of the source showing a copy of the bitmap under the mouse; the
  // scale is not used.
  void FMBeginDragDrop(QObject* source, const QPixmap& bitmap, float scale, const QVariant& data = {});
  // Ends the drag without a drop; the thumbnail goes at the next mouse move.
  void FMStopDrop();

  QPointF DragThumbOffset() const { return dragThumbOffset_; }
  void SetDragThumbOffset(const QPointF& value) { dragThumbOffset_ = value; }

  bool IsDragDrop() const { return isDragDrop_; }
  QLabel* DragThumbImage() const { return dragThumbImage_; }
  QWidget* DragControl() const { return dragControl_; }
  TDragOperation DragOperation() const { return dragOperation_; }

  // Mouse handling of the drag, in screen coordinates. The window's events reach
  // them on their own; a move returns true when the drag consumed it.
  bool DragMouseMove(const QPointF& globalPos);
  void DragMouseUp(const QPointF& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The drag-aware widget at a screen position: the deepest widget there or its
  // nearest drag-aware ancestor.
  QWidget* TargetAt(const QPointF& globalPos) const;
  void Drop(const QPointF& globalPos);
  void ClearDragState();
  void Watch(bool on);

  QLabel* dragThumbImage_;
  TDragObject dragObject_;
  bool isDragDrop_ = false;
  QPointer<QWidget> dragControl_;
  QPointF dragThumbOffset_;
  QCursor oldCursor_;
  TDragOperation dragOperation_ = TDragOperation::None;
  bool watching_ = false;
};

}  // namespace tavlo
