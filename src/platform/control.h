#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>

#include "platform/sized_control.h"

namespace tavlo {

// The drawn control the editor and the components are built on: a scene item
// with a position in its parent's coordinates, a size (its local rectangle is
// (0, 0, Width, Height)), opacity, a hit-test switch, a cursor and mouse
// handlers in local coordinates.
//
// Release notification: an object that holds on to a control asks to be told
// when it goes (AddFreeNotify). From then on the control counts as watched for
// the rest of its life, and every watcher still alive is called back once when
// the control is destroyed. Release() frees the control from the event loop.
class TControl : public QGraphicsObject, public ISizedControl {
  Q_OBJECT
 public:
  explicit TControl(QGraphicsItem* parent = nullptr);
  ~TControl() override;

  // Position in the parent's coordinates.
  QPointF Position() const { return pos(); }
  void SetPosition(const QPointF& value) { setPos(value); }
  float Width() const { return static_cast<float>(FSize.width()); }
  float Height() const { return static_cast<float>(FSize.height()); }
  QSizeF Size() const { return FSize; }
  // Sets the size; Resize runs when it changed.
  void SetSize(const QSizeF& value);
  void SetBounds(const QRectF& value);
  QRectF LocalRect() const { return QRectF(QPointF(0, 0), FSize); }
  // The parent control's local rectangle; the scene's rectangle for a top-level
  // control in a scene; empty otherwise.
  QRectF ParentRect() const;
  TControl* ParentControl() const;

  float Opacity() const { return static_cast<float>(opacity()); }
  void SetOpacity(float value) { setOpacity(value); }
  bool Visible() const { return isVisible(); }
  void SetVisible(bool value) { setVisible(value); }

  // A control without hit testing lets presses and hovering through to what
  // lies below.
  bool HitTest() const { return FHitTest; }
  void SetHitTest(bool value);
  // Qt::ArrowCursor stands for the default cursor.
  Qt::CursorShape Cursor() const { return FCursor; }
  void SetCursor(Qt::CursorShape value);

  void Repaint() { update(); }

  // Release notification.
  void AddFreeNotify(QObject* watcher, std::function<void(TControl*)> onFree);
  void RemoveFreeNotify(QObject* watcher);
  bool IsFreeNotifyWatched() const { return FIsWatched; }
  // Marks the control released and frees it once control returns to the event loop.
  void Release();
  bool IsReleased() const { return FIsReleased; }
  bool IsDestroying() const { return FIsDestroying; }

  QSizeF ControlSize() const override { return FSize; }
  QRectF boundingRect() const override { return LocalRect(); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
             QWidget* widget) override;

 protected:
  // Descendants mark themselves first thing in their destructors, so that code
  // running while the parts go sees the control as being destroyed.
  void MarkDestroying() { FIsDestroying = true; }

  // Hooks; points are local.
  virtual void Resize() {}
  virtual void Paint(QPainter* painter) {}
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {}
  virtual void MouseMove(Qt::KeyboardModifiers shift, QPointF point) {}
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {}
  virtual void DblClick() {}
  virtual void MouseEnter() {}
  virtual void DoMouseLeave() {}

  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

 private:
  struct TFreeNotify {
    QPointer<QObject> Watcher;
    std::function<void(TControl*)> OnFree;
  };

  QSizeF FSize;
  bool FHitTest = true;
  Qt::CursorShape FCursor = Qt::ArrowCursor;
  bool FIsWatched = false;
  bool FIsReleased = false;
  bool FIsDestroying = false;
  QList<TFreeNotify> FFreeNotifies;
};

}  // namespace tavlo
