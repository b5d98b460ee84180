#pragma once

// What lies over the page during a preview: the comment layer that lifts the
// page's comment components above everything, the remark bubble beside the
// mouse, and the rubber band that picks text components to copy.

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "platform/control.h"

class QGraphicsItem;
class QGraphicsView;

namespace tavlo {

class TFeskComponent;
class TFeskGroup;
class TFeskPageWorker;

// The view that shows an item's scene, and mapping between a widget and it.
QGraphicsView* ItemView(const QGraphicsItem* AItem);
QPointF SceneToWidget(const QGraphicsView* AView, const QWidget* AWidget, QPointF APoint);
QPointF WidgetToScene(const QGraphicsView* AView, const QWidget* AWidget, QPointF APoint);

// A scene item over the page content, scaled by the zoom; it takes no presses
// and clips nothing.
class TPreviewCommontLayer : public TControl {
  Q_OBJECT
 public:
  explicit TPreviewCommontLayer(QGraphicsItem* AParent = nullptr);
  // Gives back what it still holds, so that its groups free them.
  ~TPreviewCommontLayer() override;

  void InitComList();
  // The comment components among the root group's direct children.
  void AppendCom(TFeskPageWorker* AWorker);
  void AppendCom(TFeskComponent* ACom);
  void RemoveCom(TFeskComponent* ACom, TFeskGroup* AGroup);
  void RemoveCom(TFeskPageWorker* AWorker);
  void SetScaleValue(float Value);
  float ScaleValue() const { return FScaleValue; }
  void ShowLayer() { SetVisible(true); }
  void HideLayer() { SetVisible(false); }
  QList<TFeskComponent*> ComList() const;

 private:
  QList<QPointer<TFeskComponent>> FComList;
  float FScaleValue = 1;
};

// A yellow note with a component's remark, opening beside the mouse point.
class TRemarkLayer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxTextWidth = 370;
  static constexpr int kMaxTextHeight = 360;
  static constexpr int kMaxHeight = 400;

  explicit TRemarkLayer(QWidget* AParent);
  void ShowLayer(const QString& AText, float AY, float AX);
  void HideLayer() { hide(); }
  const QString& Text() const { return FText; }
  const QString& LastRowText() const { return FLastRowText; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont TextFont() const;

  QString FText;
  QString FLastRowText;
};

// The rubber band of "copy the text in a rectangle": a veil over the whole
// controller; the drag marks the text components it touches.
class TSelectLayer : public QWidget {
  Q_OBJECT
 public:
  static constexpr QRgb kFill = 0xFF41C7D6;
  static constexpr QRgb kBackGroundFill = 0x40000000;
  static constexpr QRgb kSelStroke = 0xFFFF0000;

  explicit TSelectLayer(QWidget* AParent);
  void SetPageWorker(TFeskPageWorker* AWorker);
  bool IsSelecting() const { return FIsSelecting; }
  QRectF SelRect() const { return FSelRect; }
  const QList<QRectF>& SelComRectItems() const { return FSelComRectItems; }

  // The dragged rectangle in scene coordinates.
  std::function<void(QObject* Sender, const QRectF& SelRect)> FOnSelected;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void CollectTouched(TFeskGroup* AGroup, const QGraphicsView* AView);

  bool FIsSelecting = false;
  QPointF FSelAnchorPoint;
  QRectF FSelRect;
  QPointF FMousePt;
  QPointer<TFeskPageWorker> FPageWorker;
  QList<QRectF> FSelComRectItems;
};

}  // namespace tavlo
