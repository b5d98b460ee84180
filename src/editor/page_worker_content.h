#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "platform/alpha_color.h"
#include "platform/control.h"

namespace tavlo {

class TFeskPageWorker;

// The surface the page's components lie on, inside the page worker at the
// shell frame's left and top padding. Its size is the page size: it changes
// only while the page worker lays the page out (SetContentSize), and a direct
// change raises.
class TFeskPageWorkerContent : public TControl {
  Q_OBJECT
 public:
  explicit TFeskPageWorkerContent(TFeskPageWorker* AOwner);
  ~TFeskPageWorkerContent() override;

  TFeskPageWorker* PageWorker() const { return FPageWorker; }
  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor Value);
  // Whether the page worker allows the size to change at the moment.
  bool CanChangeSize() const;

  // Each raises unless CanChangeSize.
  void SetWidth(float Value);
  void SetHeight(float Value);
  void SetSize(const QSizeF& Value);
  void SetBounds(const QRectF& Value);

  // The content with its components, at its own size and bitmap scale 1.
  QImage MakeScreenshotWithNotScenceScale();
  // The same at its size times AScale (each side rounded).
  QImage MakeScreenshotScaleSize(QSizeF AScale);

 protected:
  // The page follows the hand while the editor is in hand-drag mode.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  // The base handler drops the buttons, which the hand drag needs.
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  // The page menu, as on the editor.
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

 private:
  TFeskPageWorker* FPageWorker;
  // Where the mouse went down and the scroll position then; hand dragging
  // (with zoom and scrolling) reads them.
  QPointF FMouseOriPos;
  QPointF FDragedBasePosition;
  TAlphaColor FBackgroundColor = 0xFFFFFFFF;
};

}  // namespace tavlo
