#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "platform/control.h"
#include "platform/message_bus.h"
#include "toolkit/drag_target.h"

class QGraphicsScene;
class QGraphicsView;
class QMenu;
class QScrollBar;

namespace tavlo {

class TFeskPageWorker;
class TFeskPageWorkerLockLayer;
class TProjectManager;

// A scroll bar on a float scale (editor units), kept on an integer QScrollBar.
// Value runs from 0 to Max - ViewportSize, as the editor expects.
class TFloatScrollBar : public QWidget {
  Q_OBJECT
 public:
  TFloatScrollBar(Qt::Orientation AOrientation, QWidget* AParent);

  double Max() const { return FMax; }
  void SetMax(double Value);
  double ViewportSize() const { return FViewportSize; }
  void SetViewportSize(double Value);
  double Value() const { return FValue; }
  // Clamped to 0 .. Max - ViewportSize; OnChange runs when the value moved.
  void SetValue(double Value);
  QScrollBar* Bar() const { return FBar; }

  std::function<void(TFloatScrollBar* Sender)> OnChange;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SyncBar();
  QScrollBar* FBar;
  double FMax = 100;
  double FViewportSize = 0;
  double FValue = 0;
  bool FSyncing = false;
};

// The column at the right edge that holds the vertical bar and the corner
// square below it; presses on it go nowhere.
class TVScrollBarContainer : public QWidget {
  Q_OBJECT
 public:
  explicit TVScrollBarContainer(QWidget* AParent) : QWidget(AParent) {}

 protected:
  void mousePressEvent(QMouseEvent*) override {}
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
};

// The viewport of the page editor: a widget holding the page's graphics view
// (its own bars off) and two float scroll bars. The client item stands for the
// area without the bars and parents the page worker, which lies at
// -value x zoom; scene coordinates are the absolute ones. Bar values are in
// unzoomed editor units.
class TFeskPageWorkScrollArea : public QWidget, public IDragTarget {
  Q_OBJECT
 public:
  explicit TFeskPageWorkScrollArea(QWidget* AOwner);
  ~TFeskPageWorkScrollArea() override;

  static constexpr int ScrollBarSize = 16;

  TFeskPageWorker* Worker() const { return FWorker; }
  void SetWorker(TFeskPageWorker* Value);
  TFloatScrollBar* HoriScrollBar() const { return FHScrollBar; }
  TFloatScrollBar* VertScrollBar() const { return FVScrollBar; }
  QWidget* VScrollBarContainer() const { return FVScrollBarContainer; }
  QGraphicsScene* Scene() const { return FScene; }
  QGraphicsView* View() const { return FView; }
  // The item for the client area; parent of the page worker.
  TControl* ClientItem() const { return FClientItem; }
  // The layer over the view that carries the guide lines.
  QWidget* GuideLineContainer() const { return FGuideLineContainer; }
  // Covers the page while a team project's page may not be edited.
  TFeskPageWorkerLockLayer* LockLayer() const { return FLockLayer; }
  // The lock layer's link asks for the current page's lock; the main window binds it.
  std::function<void(TFeskPageWorkScrollArea* Sender)> OnLockPageRequest;

  // Context menus of the page open on the release of the right button, as
  // the page's items choose; a point no item takes opens this menu.
  QMenu* PopupMenu() const;
  void SetPopupMenu(QMenu* Value);
  // Where the last context menu of the page was asked for, on the screen.
  QPoint PopupScreenPos() const { return FPopupScreenPos; }
  // Offers the menu of the point (in the view's viewport) to the page's items.
  void ShowContextMenu(QPoint AViewportPos, QPoint AGlobalPos, Qt::KeyboardModifiers AShift);

  QRectF ComAvailableArea() const { return FComAvailableArea; }
  void SetComAvailableArea(const QRectF& Value);
  bool IsPreview() const { return FIsPreview; }
  void SetIsPreview(bool Value);
  bool IsShowScrollBars() const { return FIsShowScrollBars; }
  void SetIsShowScrollBars(bool Value);
  TProjectManager* ProjectManager() const { return FProjectManager; }
  void SetProjectManager(TProjectManager* Value) { FProjectManager = Value; }

  // Recomputes both bars from the editor's position and the zoom.
  void ReAlign(float OffsetX, float OffsetY);
  // Width = horizontal value, height = vertical value.
  QSizeF GetPosValue() const;
  void SetPosValue(QPointF Value);
  void ScrollBy(float Dx, float Dy);
  void ScrollTo(float X, float Y);
  bool HasHoriScroll() const;
  bool HasVertScroll() const;
  float ClientWidth() const;
  float ClientHeight() const;
  QSizeF ContentSize() const;
  QSizeF ContentClientSize_0607_zxl() const { return ContentSize(); }

  // Fired after a bar's value changed; the container binds it.
  std::function<void(TFeskPageWorkScrollArea* Sender)> OnScrollerChange;
  // Fired after the area was resized; the container binds it.
  std::function<void(TFeskPageWorkScrollArea* Sender)> OnResize;
  // Fired at the end of every ReAlign; the container updates its rulers.
  std::function<void(TFeskPageWorkScrollArea* Sender)> OnReAlign;
  // The window's own drag and drop: handed on to the editor's top layer.
  void DragOver(const TDragObject& data, const QPointF& point, TDragOperation& operation) override;
  void DragLeave() override {}
  void DragDrop(const TDragObject& data, const QPointF& point) override;

  // A press on the empty work area, in area pixels; the container binds it.
  std::function<void(TFeskPageWorkScrollArea* Sender, Qt::MouseButton Button,
                     Qt::KeyboardModifiers Shift, QPointF Point)>
      OnMouseDown;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void doHScrollChange();
  void doVScrollChange();
  void LayoutChildren();
  // One axis of ReAlign; AShown is the bar, or the column that holds it.
  void AlignBar(TFloatScrollBar* ABar, QWidget* AShown, bool AOverflow, bool AOtherOverflow,
                float AEditorExtent, float AEditorPos, float AOffset, float AAreaExtent);
  float Zoom() const;
  // Handles a wheel turn; true when it was used.
  bool HandleWheel(QWheelEvent* event);

  TFeskPageWorker* FWorker = nullptr;
  QGraphicsScene* FScene = nullptr;
  QGraphicsView* FView = nullptr;
  TControl* FClientItem = nullptr;
  TFloatScrollBar* FHScrollBar = nullptr;
  TFloatScrollBar* FVScrollBar = nullptr;
  TVScrollBarContainer* FVScrollBarContainer = nullptr;
  QWidget* FScrollCorner = nullptr;
  QRectF FComAvailableArea;
  bool FIsPreview = false;
  bool FIsShowScrollBars = true;
  TProjectManager* FProjectManager = nullptr;
  bool FLayingOut = false;
  QWidget* FGuideLineContainer = nullptr;
  QPointer<QMenu> FPopupMenu;
  QPoint FPopupScreenPos;
  TFeskPageWorkerLockLayer* FLockLayer = nullptr;
  platform::Subscription FPageLockedSubscription;
};

// Draws the outline of where components may be placed while zoomed below 100 %,
// else clears it.
class TFeskPageWorkContainer;
void PaintComsLimitArea(TFeskPageWorker* Worker, TFeskPageWorkContainer* Container);

}  // namespace tavlo
