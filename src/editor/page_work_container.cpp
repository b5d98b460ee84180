#include "editor/page_work_container.h"

#include <QPainter>

#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"

namespace tavlo {

TFeskPageWorkContainer::TFeskPageWorkContainer(QWidget* AOwner) : QWidget(AOwner) {
  FScrollArea = new TFeskPageWorkScrollArea(this);
  FScrollArea->OnScrollerChange = [this](TFeskPageWorkScrollArea* Sender) { doScrollerChange(Sender); };
  FScrollArea->OnResize = [this](TFeskPageWorkScrollArea* Sender) { doScrollResize(Sender); };
  // The rulers, the guide buttons and the guide value label come with guide
  // lines; the rulers stay hidden meanwhile.
  FOldWorkerScale = 1.0f;
  FIsShowRuler = false;
}

TFeskPageWorkContainer::~TFeskPageWorkContainer() {
  if (FWorker) FWorker->RemoveFreeNotify(this);
}

void TFeskPageWorkContainer::SetWorker(TFeskPageWorker* Value) {
  if (FWorker == Value) return;
  if (FWorker) FWorker->RemoveFreeNotify(this);
  FWorker = Value;
  if (FWorker) {
    FWorker->AddFreeNotify(this, [this](TControl*) {
      FWorker = nullptr;
      FScrollArea->SetWorker(nullptr);
    });
    FWorker->SetGuideLineList(&FGuideLineList);
    // The rulers follow OnContentSizeChanging once they exist.
  }
  FScrollArea->SetWorker(FWorker);
  FScrollArea->OnMouseDown = [this](TFeskPageWorkScrollArea* Sender, Qt::MouseButton Button,
                                    Qt::KeyboardModifiers Shift, QPointF Point) {
    doScrollAreaMouseDown(Sender, Button, Shift, Point);
  };
}

void TFeskPageWorkContainer::ShowWorker() {
  if (FWorker) FWorker->SetVisible(true);
}

void TFeskPageWorkContainer::SetBackgroundColor(TAlphaColor Value) {
  FBackgroundColor = Value;
  update();
}

QSizeF TFeskPageWorkContainer::GetViewAreaSize() const {
  return QSizeF(FScrollArea->width(), FScrollArea->height());
}

QSizeF TFeskPageWorkContainer::GetViewAreaWithRuler() const {
  // No rulers yet, so nothing is added for them.
  return GetViewAreaSize();
}

QRectF TFeskPageWorkContainer::GetViewRect() const {
  const QSizeF pos = FScrollArea->GetPosValue();
  return QRectF(QPointF(pos.width(), pos.height()), GetViewAreaSize());
}

QSizeF TFeskPageWorkContainer::GetWorkerVirtualZoomSize() const {
  if (!FWorker) return QSizeF();
  return FWorker->Content()->Size() * FWorker->GetScaleValue();
}

QSizeF TFeskPageWorkContainer::ContentAreaSize(bool IsIncludeScrollBar) const {
  const float zoom = FWorker ? FWorker->GetScaleValue() : 1.0f;
  const QSizeF content = FScrollArea->ContentSize();
  const double w = IsIncludeScrollBar ? FScrollArea->width() : FScrollArea->ClientWidth();
  const double h = IsIncludeScrollBar ? FScrollArea->height() : FScrollArea->ClientHeight();
  return QSizeF(std::max(content.width() * zoom, w), std::max(content.height() * zoom, h));
}

void TFeskPageWorkContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(FBackgroundColor));
}

void TFeskPageWorkContainer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FScrollArea->setGeometry(rect());
}

void TFeskPageWorkContainer::doScrollerChange(TFeskPageWorkScrollArea* Sender) {
  // Rulers and guide lines follow here once they exist.
  if (OnScrollPosValueChange) OnScrollPosValueChange(Sender);
}

void TFeskPageWorkContainer::doScrollResize(TFeskPageWorkScrollArea* Sender) {
  if (OnScrollResize) OnScrollResize(Sender);
}

void TFeskPageWorkContainer::doScrollAreaMouseDown(TFeskPageWorkScrollArea* Sender,
                                                   Qt::MouseButton Button,
                                                   Qt::KeyboardModifiers Shift, QPointF Point) {
  if (!FWorker) return;
  const QPointF scenePoint = Sender->ClientItem()->mapToScene(Point);
  FWorker->WorkerMouseDown(Button, Shift, FWorker->WorkerPointFromAbsolute(scenePoint));
}

}  // namespace tavlo
