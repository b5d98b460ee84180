#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>

#include "platform/canvas.h"
#include "platform/control.h"
#include "toolkit/drag_target.h"

class QGraphicsSceneMouseEvent;

namespace tavlo {

class TFeskComponent;
class TFeskPageWorker;

// The rubber-band rectangle itself: a translucent fill with a solid outline.
class TFeskSelRectangle : public TControl {
  Q_OBJECT
 public:
  explicit TFeskSelRectangle(QGraphicsItem* parent);
  ~TFeskSelRectangle() override;

  const TBrush& Fill() const { return FFill; }
  const TStrokeBrush& Stroke() const { return FStroke; }

 protected:
  void Paint(QPainter* painter) override;

 private:
  TBrush FFill;
  TStrokeBrush FStroke;
};

// The rubber band of the page editor. It lies over the page's view and is
// shown only while the user drags on empty canvas: the editor hands it the
// press, from then on it holds the mouse, draws the band, marks the active
// group's components the band would select and selects them on release. A
// plain click outside the edited group's hole ends group editing. Points are
// in the layer's coordinates, which are the view's (no zoom).
// The rubber band's rule, shared with the format painter: locked components
// and pop-up containers never count; touching counts when the intersect
// option is on and Alt is up, or off and Alt is down; otherwise the component
// must lie wholly inside ARect (the active group's coordinates).
bool IsComInSelBand(TFeskComponent* ACom, const QRectF& ARect, bool IsAltDown);

class TFeskTopLayer : public TControl {
  Q_OBJECT
 public:
  explicit TFeskTopLayer(TFeskPageWorker* AOwner);
  ~TFeskTopLayer() override;

  TFeskPageWorker* PageWorker() const { return FPageWorker; }
  void SetPageWorker(TFeskPageWorker* Value) { FPageWorker = Value; }
  bool IsSelecting() const { return FIsSelecting; }
  bool IsCanEndEditGroupWhenMouseUp() const { return FIsCanEndEditGroupWhenMouseUp; }
  void SetIsCanEndEditGroupWhenMouseUp(bool Value) { FIsCanEndEditGroupWhenMouseUp = Value; }
  QRectF SelRect() const { return FSelRect; }
  TFeskSelRectangle* SelRectangle() const { return FSelRectangle; }

  // The band in the active group's coordinates: its top-left mapped there,
  // its size divided by the zoom.
  QRectF GetSelRectInGroup();
  // Locked components and pop-up containers never count. Touching counts
  // when the intersect option is on and Alt is up, or off and Alt is down;
  // otherwise the component must lie wholly inside.
  bool IsComInSelRect(TFeskComponent* ACom, const QRectF& ARect, bool IsAltDown);

  QImage MakeScreenshotWithNotScenceScale();
  QImage MakeScreenshotScaleSize(QSizeF ASize);

  // The editor hands presses on empty canvas over here.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

  // The window's drag and drop over the page reaches the page here; points
  // are in the layer's coordinates.
  std::function<void(QObject* Sender, const TDragObject& Data, QPointF Point, TDragOperation& Operation)>
      OnDragOver;
  std::function<void(QObject* Sender, const TDragObject& Data, QPointF Point)> OnDragDrop;

 protected:
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void UpdateSelection(bool IsAltDown);
  void ShowSelRectangle();

  TFeskSelRectangle* FSelRectangle = nullptr;  // child item
  bool FIsSelecting = false;
  QPointF FSelAnchorPoint;
  QRectF FSelRect;
  TFeskPageWorker* FPageWorker = nullptr;
  bool FIsCanEndEditGroupWhenMouseUp = false;
  // The buttons held at the last move.
  Qt::MouseButtons FButtons;
};

}  // namespace tavlo
