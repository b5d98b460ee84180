#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "toolkit/toolkit_types.h"

namespace tavlo {

class TFeskComponent;
class TFeskPageWorker;
class TFloatScrollBar;

// The format painter: while open, a transparent layer over the main window.
// A click on a component gives it the style of the selected component; a band
// dragged over empty page space gives it to every component it catches. The
// layer mirrors the page's scroll bars so the page can still be scrolled.
class TFormatPainterLayer : public QWidget {
  Q_OBJECT
 public:
  explicit TFormatPainterLayer(QWidget* AParent);
  ~TFormatPainterLayer() override;

  bool GetIsOpen() const { return FIsOpen; }
  void SetIsOpen(bool Value);
  TFeskPageWorker* PageWorker() const;
  void SetPageWorker(TFeskPageWorker* Value);
  bool IsSelecting() const { return FIsSelecting; }
  QRectF SelRect() const { return FSelRect; }
  TFloatScrollBar* HScrollBar() const { return FHScrollBar; }
  TFloatScrollBar* VScrollBar() const { return FVScrollBar; }

  TNotifyEvent OnClose;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Open();
  void Close();
  void UpdateSelRect(bool AIsAltDown, QPointF APoint);
  // The band in the active group's coordinates.
  QRectF GetSelRectInGroup() const;
  // A point of the layer in the page's scene.
  QPointF ToScene(QPointF APoint) const;
  void ClearScope();

  bool FIsOpen = false;
  QPointer<TFeskPageWorker> FPageWorker;
  QPointer<TFeskComponent> FCurrentSourceCom;
  TFloatScrollBar* FHScrollBar = nullptr;
  TFloatScrollBar* FVScrollBar = nullptr;
  bool FIsSelecting = false;
  QPointF FSelAnchorPoint;
  QPointF FMousePt;
  QRectF FSelRect;
};

}  // namespace tavlo
