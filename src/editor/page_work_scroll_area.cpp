/*
 * Shows one page worker in a graphics view and scrolls it with two bars that count in editor
 * units. A changed bar value moves the worker by whole pixels, then tells the container, then the
 * worker. ReAlign goes the other way after a new size or worker: it sets the bars from the
 * worker's position, lays out the children and reports through OnReAlign. The view passes on wheel
 * turns, context menus and presses on the empty area, while drags are handed to the worker's top
 * layer.
 */
#include "editor/page_work_scroll_area.h"

#include <QGraphicsScene>
#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/editor_messages.h"
#include "document/document_globals.h"
#include "document/page_tree.h"
#include "editor/band_press.h"
#include "editor/guide_lines.h"
#include "editor/lock_layer.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/overlays/top_layer.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo {

namespace {

// Integer steps per editor unit on the underlying QScrollBar.
constexpr double kBarScale = 100.0;

// The page's view: no bars of its own; wheel turns go on to the scroll area
// after the scene had them.
class TPageView : public QGraphicsView {
 public:
  TPageView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {}
  std::function<void(QWheelEvent*)> OnWheel;
  std::function<void(QPoint viewportPos, QPoint globalPos, Qt::KeyboardModifiers shift)> OnContextMenu;
  // Must be set before the first press, which calls it without a check.
  std::function<qreal()> Zoom;
  // A way past the override below to the base class, which offers the menu to the items of the
  // scene.
  void DispatchContextMenu(QContextMenuEvent* event) { QGraphicsView::contextMenuEvent(event); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    FBand.BeforePress(this, event, Zoom());
    QGraphicsView::mousePressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    FBand.BeforePress(this, event, Zoom());
    QGraphicsView::mouseDoubleClickEvent(event);
  }
  // Menus of the page open on the release of the right button (a press only
  // chooses what they act on); the keyboard's menu key opens them at once.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QGraphicsView::mouseReleaseEvent(event);
    FBand.AfterRelease(this, event);
    if (event->button() == Qt::RightButton && OnContextMenu) {
      OnContextMenu(event->position().toPoint(), event->globalPosition().toPoint(), event->modifiers());
    }
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    // Depending on the platform this event comes with the press or the release of the button.
    // Dropping those made by the mouse leaves mouseReleaseEvent to open the menu, so it does not
    // open twice.
    if (event->reason() == QContextMenuEvent::Mouse || !OnContextMenu) return;
    OnContextMenu(event->pos(), event->globalPos(), event->modifiers());
  }
  void wheelEvent(QWheelEvent* event) override {
    QGraphicsView::wheelEvent(event);
    if (OnWheel) OnWheel(event);
    // An ignored wheel event would go on to the parent, whose wheelEvent would handle the same
    // turn again.
    event->accept();
  }

 private:
  TBandPress FBand;
};

// The scroll area's client area in the scene; clips the page to it.
class TClientItem : public TControl {
 public:
  TClientItem() { setFlag(QGraphicsItem::ItemClipsChildrenToShape, true); }
};

}  // namespace

// TFloatScrollBar

TFloatScrollBar::TFloatScrollBar(Qt::Orientation AOrientation, QWidget* AParent)
    : QWidget(AParent), FBar(new QScrollBar(AOrientation, this)) {
  connect(FBar, &QScrollBar::valueChanged, this, [this](int value) {
    // Only the user's moves pass. SyncBar's own writes would otherwise come back rounded to
    // hundredths, overwrite FValue and report a change.
    if (FSyncing) return;
    FValue = value / kBarScale;
    if (OnChange) OnChange(this);
  });
  SyncBar();
}

void TFloatScrollBar::resizeEvent(QResizeEvent*) { FBar->setGeometry(rect()); }

// With a maximum of 1200 and a viewport of 800 the bar runs from 0 to 40000, with a page step of
// 80000 and a single step of 1000, which is 10 editor units.
void TFloatScrollBar::SyncBar() {
  FSyncing = true;
  FBar->setRange(0, static_cast<int>(std::lround(std::max(0.0, FMax - FViewportSize) * kBarScale)));
  FBar->setPageStep(static_cast<int>(std::lround(FViewportSize * kBarScale)));
  FBar->setSingleStep(static_cast<int>(kBarScale * 10));
  FBar->setValue(static_cast<int>(std::lround(FValue * kBarScale)));
  FSyncing = false;
}

void TFloatScrollBar::SetMax(double Value) {
  FMax = Value;
  // Setting the old value again clamps it to the new range, which can fire OnChange. SetValue
  // leaves early if the value still fits, so SyncBar has to follow to update the bar's range.
  SetValue(FValue);
  SyncBar();
}

void TFloatScrollBar::SetViewportSize(double Value) {
  FViewportSize = std::max(0.0, Value);
  SetValue(FValue);
  SyncBar();
}

void TFloatScrollBar::SetValue(double Value) {
  // With a maximum of 1200 and a viewport of 800, a request for 500 becomes 400. A value that
  // stays the same after clamping fires no OnChange.
  const double clamped = std::clamp(Value, 0.0, std::max(0.0, FMax - FViewportSize));
  if (clamped == FValue) return;
  FValue = clamped;
  SyncBar();
  if (OnChange) OnChange(this);
}

// TFeskPageWorkScrollArea

TFeskPageWorkScrollArea::TFeskPageWorkScrollArea(QWidget* AOwner) : QWidget(AOwner) {
  FScene = new QGraphicsScene(this);
  auto* view = new TPageView(FScene, this);
  view->OnWheel = [this](QWheelEvent* event) { HandleWheel(event); };
  view->Zoom = [this] { return qreal(Zoom()); };
  FView = view;
  FView->setFrameShape(QFrame::NoFrame);
  FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FView->setBackgroundBrush(Qt::NoBrush);
  FView->setStyleSheet(QStringLiteral("background: transparent"));
  // Mouse presses arrive at the viewport and not at the view, so the filter has to sit there.
  FView->viewport()->installEventFilter(this);
  FClientItem = new TClientItem();
  FScene->addItem(FClientItem);

  view->OnContextMenu = [this](QPoint at, QPoint global, Qt::KeyboardModifiers shift) {
    ShowContextMenu(at, global, shift);
  };
  FGuideLineContainer = new TGuidLineContainer(this);
  FVScrollBarContainer = new TVScrollBarContainer(this);
  FVScrollBarContainer->setProperty("AboveGuideLines", true);
  FScrollCorner = new QWidget(FVScrollBarContainer);
  FScrollCorner->setAutoFillBackground(true);
  FVScrollBar = new TFloatScrollBar(Qt::Vertical, FVScrollBarContainer);
  FHScrollBar = new TFloatScrollBar(Qt::Horizontal, this);
  FHScrollBar->setProperty("AboveGuideLines", true);
  // Unlocked outside team projects; the page-locked message decides.
  FLockLayer = new TFeskPageWorkerLockLayer(this);
  FLockLayer->setProperty("AboveGuideLines", true);
  FLockLayer->SetIsLocked(false);
  FLockLayer->OnChangeLock = [this](QObject*) {
    if (OnLockPageRequest) OnLockPageRequest(this);
  };
  FPageLockedSubscription = platform::Subscription(
      platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>([this](const TFeskPageLockedMessage& message) {
        const bool team = GetCurrentProjectType() == TFeskProjectType::ptTeamProject;
        FLockLayer->SetIsLocked(team && !message.FIsCanEdit);
        TFeskPage* page = FWorker != nullptr ? FWorker->GetCurrentPage() : nullptr;
        FLockLayer->SetIsCanUnLock(page != nullptr && page->LockEidtorInfo().UserID == 0);
      }));
  FHScrollBar->OnChange = [this](TFloatScrollBar*) { doHScrollChange(); };
  FVScrollBar->OnChange = [this](TFloatScrollBar*) { doVScrollChange(); };
  FHScrollBar->hide();
  FVScrollBarContainer->hide();
  LayoutChildren();
}

TFeskPageWorkScrollArea::~TFeskPageWorkScrollArea() {
  // The page worker belongs to the main window; it must not go with the scene.
  if (FWorker) FWorker->setParentItem(nullptr);
  // Without a parent item the worker is still in the scene as a top-level item, and the scene
  // would delete it; removeItem gives it back.
  if (FWorker && FWorker->scene()) FScene->removeItem(FWorker);
}

float TFeskPageWorkScrollArea::Zoom() const { return FWorker ? FWorker->GetScaleValue() : 1.0f; }

void TFeskPageWorkScrollArea::SetWorker(TFeskPageWorker* Value) {
  FWorker = Value;
  ReAlign(0, 0);
}

// Measured against the whole width, not the client width, so the answer does not depend on the
// other bar; AlignBar allows for the strip that bar covers. An editor 1200 wide at zoom 0.5 needs
// 600 px and overflows a 500 px area.
bool TFeskPageWorkScrollArea::HasHoriScroll() const {
  return FWorker && FWorker->Width() * Zoom() > width();
}

bool TFeskPageWorkScrollArea::HasVertScroll() const {
  return FWorker && FWorker->Height() * Zoom() > height();
}

// Goes by overflow and not by a visible bar, so switching the bars off with SetIsShowScrollBars
// leaves the client area as it is.
float TFeskPageWorkScrollArea::ClientWidth() const {
  return width() - (HasVertScroll() ? ScrollBarSize : 0);
}

float TFeskPageWorkScrollArea::ClientHeight() const {
  return height() - (HasHoriScroll() ? ScrollBarSize : 0);
}

QSizeF TFeskPageWorkScrollArea::ContentSize() const {
  const float w = FWorker ? FWorker->Width() : 0;
  const float h = FWorker ? FWorker->Height() : 0;
  return QSizeF(std::max<float>(width(), w), std::max<float>(height(), h));
}

void TFeskPageWorkScrollArea::AlignBar(TFloatScrollBar* ABar, QWidget* AShown, bool AOverflow,
                                       bool AOtherOverflow, float AEditorExtent, float AEditorPos,
                                       float AOffset, float AAreaExtent) {
  const float zoom = Zoom();
  if (!AOverflow) {
    ABar->SetMax(AAreaExtent);
    ABar->SetViewportSize(0);
    // A bar that stood elsewhere fires OnChange here, which moves the worker back to 0.
    ABar->SetValue(0);
    AShown->hide();
    return;
  }
  // The other bar covers a strip of the area, so the range grows by its width in editor units. For
  // an editor of 1200 at zoom 0.5 in a 500 px area, a 10 px bar adds 20: the maximum is 1220, the
  // viewport 1000, and the last value 220 shifts the page by 110 px, which puts its end at 490,
  // right beside the bar.
  ABar->SetMax(AEditorExtent + (AOtherOverflow ? ScrollBarSize / zoom : 0));
  AShown->setVisible(FIsShowScrollBars);
  // The inverse of the scroll handlers: position -110 at zoom 0.5 with offset 0 is value 220.
  const double value = -(AEditorPos - AOffset) / zoom;
  // SetValue clamps with the viewport size in force. For a negative offset the value meets the old
  // size first and then the new one; otherwise it meets only the new size.
  if (AOffset < 0) {
    ABar->SetValue(value);
    ABar->SetViewportSize(AAreaExtent / zoom);
  } else {
    ABar->SetViewportSize(AAreaExtent / zoom);
    ABar->SetValue(value);
  }
}

void TFeskPageWorkScrollArea::ReAlign(float OffsetX, float OffsetY) {
  if (FWorker) {
    const bool hori = HasHoriScroll();
    const bool vert = HasVertScroll();
    AlignBar(FHScrollBar, FHScrollBar, hori, vert, FWorker->Width(), FWorker->Position().x(),
             OffsetX, width());
    AlignBar(FVScrollBar, FVScrollBarContainer, vert, hori, FWorker->Height(),
             FWorker->Position().y(), OffsetY, height());
  }
  // Comes after the bars, because the width of the horizontal bar depends on whether the vertical
  // one is shown.
  LayoutChildren();
  if (FWorker) FWorker->ReAlignTopLayers(QSizeF(ClientWidth(), ClientHeight()));
  FLockLayer->setGeometry(0, 0, std::max(0, static_cast<int>(ClientWidth())), std::max(0, static_cast<int>(ClientHeight())));
  // Comes last, since the container reads the bars and the client size to place its rulers.
  if (OnReAlign) OnReAlign(this);
}

QMenu* TFeskPageWorkScrollArea::PopupMenu() const { return FPopupMenu; }

void TFeskPageWorkScrollArea::SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

void TFeskPageWorkScrollArea::ShowContextMenu(QPoint AViewportPos, QPoint AGlobalPos, Qt::KeyboardModifiers AShift) {
  FPopupScreenPos = AGlobalPos;
  QContextMenuEvent event(QContextMenuEvent::Mouse, AViewportPos, AGlobalPos, AShift);
  // Events start out accepted. With the flag cleared, it tells after the dispatch whether an item
  // took the menu; the area's own menu opens only if none did.
  event.setAccepted(false);
  static_cast<TPageView*>(FView)->DispatchContextMenu(&event);
  if (event.isAccepted() || FIsPreview || FPopupMenu == nullptr) return;
  FPopupMenu->popup(AGlobalPos);
}

QSizeF TFeskPageWorkScrollArea::GetPosValue() const {
  return QSizeF(FHScrollBar->Value(), FVScrollBar->Value());
}

void TFeskPageWorkScrollArea::SetPosValue(QPointF Value) {
  // A value past the maximum goes back to 0, while a smaller one is clamped: with a maximum of
  // 1200 and a viewport of 800, 1300 gives 0 and 1000 gives 400.
  FHScrollBar->SetValue(HasHoriScroll() && Value.x() <= FHScrollBar->Max() ? Value.x() : 0);
  FVScrollBar->SetValue(HasVertScroll() && Value.y() <= FVScrollBar->Max() ? Value.y() : 0);
  ReAlign(0, 0);
}

// Positive distances move the page right and down, so they are subtracted from the bar values. An
// axis whose bar is not visible does not scroll, even if the page overflows there.
void TFeskPageWorkScrollArea::ScrollBy(float Dx, float Dy) {
  if (FHScrollBar->isVisible()) FHScrollBar->SetValue(FHScrollBar->Value() - Dx);
  if (FVScrollBarContainer->isVisible()) FVScrollBar->SetValue(FVScrollBar->Value() - Dy);
}

void TFeskPageWorkScrollArea::ScrollTo(float X, float Y) {
  if (FHScrollBar->isVisible()) FHScrollBar->SetValue(X);
  if (FVScrollBarContainer->isVisible()) FVScrollBar->SetValue(Y);
}

void TFeskPageWorkScrollArea::SetComAvailableArea(const QRectF& Value) {
  FComAvailableArea = Value;
  update();
}

void TFeskPageWorkScrollArea::SetIsPreview(bool Value) {
  FIsPreview = Value;
  update();
}

void TFeskPageWorkScrollArea::SetIsShowScrollBars(bool Value) {
  FIsShowScrollBars = Value;
  FHScrollBar->setVisible(Value && HasHoriScroll());
  FVScrollBarContainer->setVisible(Value && HasVertScroll());
}

// The worker must move before OnScrollerChange: the container works out the page origin from the
// worker's place and the bar value together. With only one of them changed it would take the
// origin for moved and place the guides again.
void TFeskPageWorkScrollArea::doHScrollChange() {
  if (FWorker) {
    FWorker->SetPosition(QPointF(-std::round(FHScrollBar->Value() * Zoom()), FWorker->Position().y()));
  }
  if (OnScrollerChange) OnScrollerChange(this);
  if (FWorker) FWorker->Scroll();
}

void TFeskPageWorkScrollArea::doVScrollChange() {
  if (FWorker) {
    FWorker->SetPosition(QPointF(FWorker->Position().x(), -std::round(FVScrollBar->Value() * Zoom())));
  }
  if (OnScrollerChange) OnScrollerChange(this);
  if (FWorker) FWorker->Scroll();
}

void TFeskPageWorkScrollArea::LayoutChildren() {
  const int w = width();
  const int h = height();
  const int cw = static_cast<int>(ClientWidth());
  const int ch = static_cast<int>(ClientHeight());
  FVScrollBarContainer->setGeometry(w - ScrollBarSize, 0, ScrollBarSize, h);
  FScrollCorner->setGeometry(0, h - ScrollBarSize, ScrollBarSize, ScrollBarSize);
  FVScrollBar->setGeometry(0, 0, ScrollBarSize, std::max(0, h - ScrollBarSize));
  // isVisibleTo also answers correctly before the window is shown, when isVisible would still be
  // false.
  FHScrollBar->setGeometry(0, h - ScrollBarSize,
                           w - (FVScrollBarContainer->isVisibleTo(this) ? ScrollBarSize : 0),
                           ScrollBarSize);
  FView->setGeometry(0, 0, std::max(0, cw), std::max(0, ch));
  // The scene is as large as the view, so the view itself has nothing to scroll; scrolling is done
  // by moving the worker.
  FScene->setSceneRect(0, 0, std::max(0, cw), std::max(0, ch));
  FClientItem->SetSize(QSizeF(std::max(0, cw), std::max(0, ch)));
}

void TFeskPageWorkScrollArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ReAlign(0, 0);
  if (OnResize) OnResize(this);
}

void TFeskPageWorkScrollArea::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (FComAvailableArea.isEmpty() || FIsPreview) return;
  QRectF r(std::round(FComAvailableArea.left()), std::round(FComAvailableArea.top()),
           std::round(FComAvailableArea.width()), std::round(FComAvailableArea.height()));
  // Two pixels are added above and below, then half the pen width is taken off all round so that
  // the line fills whole pixels: top 10 and height 100 become 8 to 112, drawn from 8.5 to 111.5.
  r.adjust(0, -2, 0, 2);
  constexpr double thickness = 1;
  r.adjust(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
  QPainter painter(this);
  QPen pen(QColor::fromRgba(0x80FFFFFF));
  pen.setWidthF(thickness);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r);
}

void TFeskPageWorkScrollArea::wheelEvent(QWheelEvent* event) {
  HandleWheel(event);
  event->accept();
}

bool TFeskPageWorkScrollArea::HandleWheel(QWheelEvent* event) {
  const Qt::KeyboardModifiers shift = event->modifiers();
  const bool ctrl = shift.testFlag(Qt::ControlModifier);
  // Ctrl still zooms while other turns are stopped.
  if (GetRootUI().GetManager().StopMainMouseWheel() && !ctrl) return false;
  const QPoint angle = event->angleDelta();
  const double delta = angle.y() != 0 ? angle.y() : angle.x();
  if (ctrl) {
    if (!FWorker) return false;
    if (delta < 0)
      FWorker->ZoomOut();
    else
      FWorker->ZoomIn();
    return true;
  }
  const bool horizontal = shift.testFlag(Qt::ShiftModifier) || (angle.y() == 0 && angle.x() != 0);
  if (horizontal) {
    if (!HasHoriScroll()) return false;
    // Half the angle in editor units: a notch of 120 scrolls by 60, which is 30 px at zoom 0.5.
    FHScrollBar->SetValue(FHScrollBar->Value() - delta / 2.0);
  } else {
    if (!HasVertScroll()) return false;
    FVScrollBar->SetValue(FVScrollBar->Value() - delta / 2.0);
  }
  return true;
}

bool TFeskPageWorkScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FView->viewport() && event->type() == QEvent::MouseButtonPress) {
    // A press that no item takes is a press on the empty work area.
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const QGraphicsItem* item = FView->itemAt(at);
    // The client item fills the whole view, so hitting it counts as hitting nothing. A press for
    // which TBandPress finds a target is left out too.
    if ((item == nullptr || item == FClientItem) && TBandPress::Target(FView, at, mouse->button(), Zoom()) == nullptr) {
      if (OnMouseDown) OnMouseDown(this, mouse->button(), mouse->modifiers(), mouse->position());
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PaintComsLimitArea(TFeskPageWorker* Worker, TFeskPageWorkContainer* Container) {
  if (!Worker || !Container) return;
  TFeskPageWorkScrollArea* area = Container->ScrollArea();
  const float zoom = Worker->GetScaleValue();
  // The frame is shown only below zoom 1; the empty rectangle set otherwise makes paintEvent draw
  // nothing.
  if (zoom < 1) {
    // Content coordinates to the area's through the scene: the client item
    // lies at the area's origin, and the mapping carries the zoom.
    const QRectF available = Worker->GetComsAvailablePositionArea();
    const QRectF onScene =
        Worker->Content()->mapRectToScene(available);
    const QPointF origin = area->ClientItem()->mapFromScene(onScene.topLeft());
    area->SetComAvailableArea(QRectF(origin, onScene.size()));
  } else {
    area->SetComAvailableArea(QRectF(0, 0, 0, 0));
  }
}

// Drag and drop over the page

namespace {

// The top layer that takes drags and the point in its coordinates.
TFeskTopLayer* DragTopLayer(TFeskPageWorkScrollArea* area, const QPointF& point, QPointF& layerPoint) {
  // The point starts in the scroll area's coordinates and goes through the viewport and the scene
  // to the layer. When null is returned, layerPoint is left untouched.
  TFeskTopLayer* layer = area->Worker() != nullptr ? area->Worker()->TopLayer() : nullptr;
  if (layer == nullptr) return nullptr;
  const QPoint inView = area->View()->viewport()->mapFrom(area, point.toPoint());
  layerPoint = layer->mapFromScene(area->View()->mapToScene(inView));
  return layer;
}

}  // namespace

void TFeskPageWorkScrollArea::DragOver(const TDragObject& data, const QPointF& point, TDragOperation& operation) {
  QPointF layerPoint;
  TFeskTopLayer* layer = DragTopLayer(this, point, layerPoint);
  // With no layer or no handler, operation keeps the value the caller gave it.
  if (layer != nullptr && layer->OnDragOver) layer->OnDragOver(layer, data, layerPoint, operation);
}

void TFeskPageWorkScrollArea::DragDrop(const TDragObject& data, const QPointF& point) {
  QPointF layerPoint;
  TFeskTopLayer* layer = DragTopLayer(this, point, layerPoint);
  if (layer != nullptr && layer->OnDragDrop) layer->OnDragDrop(layer, data, layerPoint);
}

}  // namespace tavlo
