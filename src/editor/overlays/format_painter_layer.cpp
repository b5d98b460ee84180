/*
 * Covers the window while styles are being copied and turns pointer input into CopyComStyle calls.
 * Opening mirrors the page's scroll bars; a left press then either styles the component under it
 * or anchors a selection band on empty space. Moves mark the components the band catches, and the
 * release clears the marks and styles the final catch. The layer stays open after each copy, until
 * a press with another button or outside the scroll area closes it. Positions pass from the layer
 * through the screen and the page's view into the scene.
 */
#include "editor/overlays/format_painter_layer.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "editor/overlays/top_layer.h"
#include "components/base/fesk_root_group.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kPainterBandColor = 0xFF41C7D6;

// The layer's bar takes the place, visibility and values of the page's bar,
// and moving it scrolls the page.
void MirrorBar(QWidget* ALayer, TFloatScrollBar* AMine, TFloatScrollBar* APage) {
  // A handler from an earlier opening is removed first, so that copying the page's values in
  // cannot write back to the page halfway.
  AMine->OnChange = nullptr;
  // The two bars have different parents, so the position is carried over in screen coordinates.
  const QPoint at = ALayer->mapFromGlobal(APage->mapToGlobal(QPoint(0, 0)));
  AMine->setGeometry(QRect(at, APage->size()));
  AMine->setVisible(APage->isVisible());
  AMine->SetMax(APage->Max());
  AMine->SetViewportSize(APage->ViewportSize());
  AMine->SetValue(APage->Value());
  // The handler may outlive the page's bar; the guarded pointer turns null then and the change is
  // dropped.
  QPointer<TFloatScrollBar> page(APage);
  AMine->OnChange = [page](TFloatScrollBar* Sender) {
    if (page != nullptr) page->SetValue(Sender->Value());
  };
}

}  // namespace

TFormatPainterLayer::TFormatPainterLayer(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  // With tracking on, moves arrive without a button down too, and FMousePt keeps following the
  // pointer.
  setMouseTracking(true);
  FHScrollBar = new TFloatScrollBar(Qt::Horizontal, this);
  // A child without a cursor of its own would show the layer's cross.
  FHScrollBar->setCursor(Qt::ArrowCursor);
  FVScrollBar = new TFloatScrollBar(Qt::Vertical, this);
  FVScrollBar->setCursor(Qt::ArrowCursor);
  hide();
}

TFormatPainterLayer::~TFormatPainterLayer() = default;

TFeskPageWorker* TFormatPainterLayer::PageWorker() const { return FPageWorker; }

void TFormatPainterLayer::SetPageWorker(TFeskPageWorker* Value) { FPageWorker = Value; }

void TFormatPainterLayer::SetIsOpen(bool Value) {
  if (Value) {
    Open();
  } else {
    Close();
  }
}

void TFormatPainterLayer::Open() {
  FIsOpen = true;
  // Must come before the bars are mirrored, since their places are computed in the layer's
  // coordinates.
  if (parentWidget() != nullptr) setGeometry(parentWidget()->rect());
  TFeskPageWorkScrollArea* area = FPageWorker != nullptr ? FPageWorker->ScrollArea() : nullptr;
  if (area != nullptr) {
    MirrorBar(this, FHScrollBar, area->HoriScrollBar());
    MirrorBar(this, FVScrollBar, area->VertScrollBar());
  } else {
    FHScrollBar->hide();
    FVScrollBar->hide();
  }
  setCursor(Qt::CrossCursor);
  raise();
  show();
}

void TFormatPainterLayer::Close() {
  FIsOpen = false;
  TFeskPageWorkScrollArea* area = FPageWorker != nullptr ? FPageWorker->ScrollArea() : nullptr;
  if (area != nullptr) {
    // Leaves the page where the layer's bars stand.
    area->HoriScrollBar()->SetValue(FHScrollBar->Value());
    area->VertScrollBar()->SetValue(FVScrollBar->Value());
  }
  // Closing in the middle of a band abandons it: the marks are cleared and no style is copied.
  if (FIsSelecting) {
    FIsSelecting = false;
    ClearScope();
  }
  // FIsOpen is already false here, but the layer is still visible.
  if (OnClose) OnClose(this);
  unsetCursor();
  hide();
}

// Without a scroll area the point comes back unchanged. The detour through the screen is needed
// because the layer and the viewport are separate widgets with their own origins.
QPointF TFormatPainterLayer::ToScene(QPointF APoint) const {
  TFeskPageWorkScrollArea* area = FPageWorker != nullptr ? FPageWorker->ScrollArea() : nullptr;
  if (area == nullptr) return APoint;
  QGraphicsView* view = area->View();
  const QPoint global = mapToGlobal(APoint.toPoint());
  return view->mapToScene(view->viewport()->mapFromGlobal(global));
}

void TFormatPainterLayer::mousePressEvent(QMouseEvent* event) {
  const QPointF point = event->position();
  FMousePt = point;
  if (FPageWorker == nullptr) return;
  const QPointF scenePt = ToScene(point);
  if (event->button() != Qt::LeftButton || !FPageWorker->ScrollAreaAbsoluteRect().contains(scenePt)) {
    Close();
    return;
  }
  TFeskGroup* group = FPageWorker->GetActiveGroup();
  // The source is taken anew at each press, and is null without an active group.
  FCurrentSourceCom = group != nullptr ? group->GetSelOneItem() : nullptr;
  const QPointF inContent = FPageWorker->Content()->mapFromScene(scenePt);
  TFeskComponent* target = FPageWorker->GetTopMostCom(static_cast<float>(inContent.x()),
                                                      static_cast<float>(inContent.y()), true, true, true);
  // The root group lies behind everything, so hitting it counts as empty space and starts a band.
  if (target == nullptr || target == static_cast<TFeskComponent*>(FPageWorker->GetRootGroup())) {
    FSelAnchorPoint = point;
    FSelRect = QRectF(FSelAnchorPoint, FMousePt).normalized();
    FIsSelecting = true;
    update();
    return;
  }
  // Clicking the source itself copies nothing and leaves the layer open.
  if (target == FCurrentSourceCom.data()) return;
  FPageWorker->CopyComStyle(FCurrentSourceCom, {target}, false);
}

void TFormatPainterLayer::mouseMoveEvent(QMouseEvent* event) {
  if (FIsSelecting) UpdateSelRect(event->modifiers().testFlag(Qt::AltModifier), event->position());
  FMousePt = event->position();
}

void TFormatPainterLayer::UpdateSelRect(bool AIsAltDown, QPointF APoint) {
  FSelRect = QRectF(FSelAnchorPoint, APoint).normalized();
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  if (group != nullptr) {
    const QRectF band = GetSelRectInGroup();
    for (TFeskComponent* com : group->Items()) {
      const bool inScope = IsComInSelBand(com, band, AIsAltDown);
      // Components whose state is unchanged are skipped, so a move repaints just those that enter
      // or leave the band.
      if (com->IsInMultiSelectScope() == inScope) continue;
      com->SetIsInMultiSelectScope(inScope);
      com->Repaint();
    }
  }
  // Done after the hit tests, which need the exact band. The half-pixel inset puts the one-pixel
  // outline on pixel centres: edges at 10 and 50 become 10.5 and 49.5.
  FSelRect.adjust(0.5, 0.5, -0.5, -0.5);
  update();
}

QRectF TFormatPainterLayer::GetSelRectInGroup() const {
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  if (group == nullptr) return {};
  const float zoom = FPageWorker->GetScaleValue();
  const QPointF topLeft = group->mapFromScene(ToScene(FSelRect.topLeft()));
  // The corner is mapped, but the size is just divided by the zoom: a 200 by 100 band at zoom 2
  // covers 100 by 50 in the group.
  return QRectF(topLeft, FSelRect.size() / (zoom > 0 ? zoom : 1));
}

void TFormatPainterLayer::ClearScope() {
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  if (group == nullptr) return;
  for (TFeskComponent* com : group->Items()) {
    if (!com->IsInMultiSelectScope()) continue;
    com->SetIsInMultiSelectScope(false);
    com->Repaint();
  }
}

void TFormatPainterLayer::mouseReleaseEvent(QMouseEvent* event) {
  // A press that styled a component started no band, so its release does nothing.
  if (!FIsSelecting) return;
  FIsSelecting = false;
  ClearScope();
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  // The source may have been deleted during the drag, or none was selected; the band then ends
  // without copying.
  if (group != nullptr && FCurrentSourceCom != nullptr) {
    // The band as it stands at the release, with Alt as held now.
    FSelRect = QRectF(FSelAnchorPoint, event->position()).normalized();
    const QRectF band = GetSelRectInGroup();
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    QList<TFeskComponent*> targets;
    for (TFeskComponent* com : group->Items()) {
      // The source is left out, as it would receive its own style.
      if (com != FCurrentSourceCom.data() && IsComInSelBand(com, band, alt)) targets << com;
    }
    FPageWorker->CopyComStyle(FCurrentSourceCom, targets, false);
  }
  update();
}

void TFormatPainterLayer::wheelEvent(QWheelEvent* event) {
  TFeskPageWorkScrollArea* area = FPageWorker != nullptr ? FPageWorker->ScrollArea() : nullptr;
  if (area == nullptr) return;
  const QPoint angle = event->angleDelta();
  // Falls back to the horizontal delta when the vertical one is zero, as with a sideways wheel.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  TFloatScrollBar* bar = nullptr;
  if (event->modifiers().testFlag(Qt::ShiftModifier)) {
    if (area->HasHoriScroll()) bar = FHScrollBar;
  } else if (area->HasVertScroll()) {
    bar = FVScrollBar;
  }
  if (bar == nullptr) return;
  // A usual wheel notch of 120 moves the bar by 60; a positive delta lowers the value. The
  // mirrored bar is moved, and its OnChange passes the value to the page.
  bar->SetValue(bar->Value() - delta / 2.0);
  event->accept();
}

void TFormatPainterLayer::paintEvent(QPaintEvent*) {
  if (!FIsSelecting) return;
  QPainter painter(this);
  QColor fill = QColor::fromRgba(kPainterBandColor);
  fill.setAlphaF(0.1f);
  painter.fillRect(FSelRect, fill);
  painter.setPen(QPen(QColor::fromRgba(kPainterBandColor), 1));
  painter.drawRect(FSelRect);
}

}  // namespace tavlo
