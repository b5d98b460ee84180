/*
 * Keeps the rulers, the guide lines and the scroll area of the page editor lined up. Scrolling,
 * resizing and zooming reach UpdateRulersAndGuideLines through the scroll area's callbacks; it
 * moves the scales and the guide layer and, when the zoom or the page origin has changed, has
 * ResetGuideLines place the handles again. Page offsets are kept in the handles and turned into
 * ruler coordinates, which do not change while scrolling. FGuideLineList, which the worker gets by
 * pointer, is rebuilt from the positions of the lines.
 */
#include "editor/page_work_container.h"

#include <QMenu>
#include <QPainter>
#include <cmath>

#include "core/editor_messages.h"
#include "document/document_globals.h"
#include "editor/guide_lines.h"
#include "editor/page_rulers.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/rounding.h"

namespace tavlo {

TFeskPageWorkContainer::TFeskPageWorkContainer(QWidget* AOwner) : QWidget(AOwner) {
  FScrollArea = new TFeskPageWorkScrollArea(this);
  FScrollArea->OnScrollerChange = [this](TFeskPageWorkScrollArea* Sender) { doScrollerChange(Sender); };
  FScrollArea->OnResize = [this](TFeskPageWorkScrollArea* Sender) { doScrollResize(Sender); };
  FScrollArea->OnReAlign = [this](TFeskPageWorkScrollArea*) {
    UpdateRulersAndGuideLines();
    if (FRulerManager != nullptr) FRulerManager->Repaint();
  };
  FRulerManager = new TFeskRulerManager(this);
  FDefaultHoriButton = new TGuideLineDefaultButton(this, true, this);
  FDefaultVertButton = new TGuideLineDefaultButton(this, false, this);
  FGuideLineValueShower = new TGuideLineValueShower(this, this);
  FOldWorkerScale = 1.0f;
  // This lays out the rulers, both default buttons and the scroll area, so all of them must exist
  // by now.
  SetIsShowRuler(false);
  FPageLockedSubscription = platform::Subscription(
      platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>([this](const TFeskPageLockedMessage& message) {
        // The flag is stored as well as passed on, because guides made later take it in
        // CreateGuideLine.
        FIsPageLocked = GetCurrentProjectType() == TFeskProjectType::ptTeamProject && !message.FIsCanEdit;
        FRulerManager->HoriRuler()->SetIsLocked(FIsPageLocked);
        FRulerManager->VertRuler()->SetIsLocked(FIsPageLocked);
        for (TGuideLineBaseButton* button : DefaultButtons()) button->SetIsPageLocked(FIsPageLocked);
        for (TGuideLineButton* button : FButtons) button->SetIsPageLocked(FIsPageLocked);
      }));
}

TFeskPageWorkContainer::~TFeskPageWorkContainer() {
  // The worker can outlive this container, and the callback registered in SetWorker captures it.
  if (FWorker) FWorker->RemoveFreeNotify(this);
  // The lines live in the scroll area's layer; their handles take them along.
  qDeleteAll(FButtons);
  FButtons.clear();
}

QList<TGuideLineBaseButton*> TFeskPageWorkContainer::DefaultButtons() const {
  return {FDefaultHoriButton, FDefaultVertButton};
}

TGuideLineButton* TFeskPageWorkContainer::CurrentGuidelineButton() const { return FCurrentGuideLineButton; }

void TFeskPageWorkContainer::SetCurrentGuidelineButton(TGuideLineButton* Value) { FCurrentGuideLineButton = Value; }

QMenu* TFeskPageWorkContainer::GuideLinePopupMenu() const { return FGuideLinePopupMenu; }
void TFeskPageWorkContainer::SetGuideLinePopupMenu(QMenu* Value) { FGuideLinePopupMenu = Value; }
QMenu* TFeskPageWorkContainer::RulerPopupMenu() const { return FRulerPopupMenu; }

void TFeskPageWorkContainer::SetRulerPopupMenu(QMenu* Value) { FRulerPopupMenu = Value; }

void TFeskPageWorkContainer::SetIsShowRuler(bool Value) {
  FIsShowRuler = Value;
  FRulerManager->SetIsShow(Value);
  LayoutRulers();
}

// The rulers keep their 20 px even while hidden; only the scroll area moves into their place. With
// rulers shown and no padding, a 1000 x 800 container gets a top ruler of 980 x 20 and a scroll
// area of 980 x 780 at (20, 20).
void TFeskPageWorkContainer::LayoutRulers() {
  const int ruler = FIsShowRuler ? TFeskRulerManager::kRulerSize : 0;
  const int size = TFeskRulerManager::kRulerSize;
  FRulerManager->TopLay()->setGeometry(0, 0, width(), size);
  FRulerManager->RulerCorner()->setGeometry(0, 0, size, size);
  FRulerManager->HoriRuler()->setGeometry(size, 0, std::max(0, width() - size), size);
  FRulerManager->VertRuler()->setGeometry(0, size, size, std::max(0, height() - size));
  // Centred 10 px beyond the corner.
  FDefaultHoriButton->move(size + 10 - FDefaultHoriButton->width() / 2, 0);
  FDefaultVertButton->move(0, size + 10 - FDefaultVertButton->height() / 2);
  FDefaultHoriButton->raise();
  FDefaultVertButton->raise();
  FScrollArea->setGeometry(ruler + FPaddingLeft, ruler, std::max(0, width() - ruler - FPaddingLeft - FPaddingRight),
                           std::max(0, height() - ruler));
  // A scroll area that moves without changing size gets no resize event, so the scales are updated
  // here as well.
  UpdateRulersAndGuideLines();
}

void TFeskPageWorkContainer::SetPadding(int ALeft, int ARight) {
  if (ALeft == FPaddingLeft && ARight == FPaddingRight) return;
  FPaddingLeft = ALeft;
  FPaddingRight = ARight;
  LayoutRulers();
}

float TFeskPageWorkContainer::Zoom() const { return FWorker != nullptr ? FWorker->GetScaleValue() : 1.0f; }

QPointF TFeskPageWorkContainer::ScaleOffset() const {
  // Where the scroll bars put the editor; a page narrower than the area is
  // centred at bar value 0, with the scale still at 0.
  const double zoom = Zoom();
  // The bars count in editor units, so the zoom turns them into pixels: 33.3 at zoom 1.5 is 49.95
  // and gives -50. The scroll area rounds the worker's position the same way; a different rounding
  // here would put the scales a pixel off the page.
  return QPointF(-std::round(FScrollArea->HoriScrollBar()->Value() * zoom),
                 -std::round(FScrollArea->VertScrollBar()->Value() * zoom));
}

// Taking the scroll offset away leaves a point that stays put: a page whose left edge lies at -20
// while scrolled by 50 px has its origin at 30. Without a worker or its content the origin is (0,
// 0).
QPointF TFeskPageWorkContainer::PageOriginInRuler() const {
  if (FWorker == nullptr || FWorker->Content() == nullptr) return {};
  const QPointF inArea = FScrollArea->ClientItem()->mapFromScene(FWorker->Content()->mapToScene(QPointF(0, 0)));
  return inArea - ScaleOffset();
}

float TFeskPageWorkContainer::OffsetToRulerValue(bool IsHori, float Offset) const {
  const QPointF origin = PageOriginInRuler();
  return static_cast<float>(Offset * Zoom() + (IsHori ? origin.x() : origin.y()));
}

// Undoes OffsetToRulerValue but rounds the offset: at zoom 1.5 and origin 30, 180 gives 100, and
// 181, which is 100.67, gives 101.
float TFeskPageWorkContainer::RulerValueToOffset(bool IsHori, float Value) const {
  const QPointF origin = PageOriginInRuler();
  return static_cast<float>(RoundHalfEven((Value - (IsHori ? origin.x() : origin.y())) / Zoom()));
}

// The handles are children of the scales and the lines lie in the guide layer, so moving these
// parents carries the guides along; the lines only need their lengths set again.
void TFeskPageWorkContainer::UpdateRulersAndGuideLines() {
  const QPointF workerPos = ScaleOffset();
  const QSizeF area = ContentAreaSize(false);
  const QSizeF withBars = ContentAreaSize(true);
  const int size = TFeskRulerManager::kRulerSize;
  const int left = static_cast<int>(std::lround(workerPos.x()));
  const int top = static_cast<int>(std::lround(workerPos.y()));
  FRulerManager->HoriRuler()->Content()->setGeometry(left, 0, static_cast<int>(std::ceil(area.width())), size);
  FRulerManager->VertRuler()->Content()->setGeometry(0, top, size, static_cast<int>(std::ceil(area.height())));
  QWidget* layer = FScrollArea->GuideLineContainer();
  layer->setGeometry(left, top, static_cast<int>(std::ceil(withBars.width())),
                     static_cast<int>(std::ceil(withBars.height())));
  for (int i = FButtons.size() - 1; i >= 0; --i) {
    TGuideLine* line = FButtons[i]->Line();
    if (line == nullptr) continue;
    // IsHori tells which ruler a guide belongs to: a guide of the top ruler is an upright line
    // that keeps its x and spans the height.
    if (line->IsHori()) {
      line->setGeometry(line->x(), 0, TGuideLine::kThickness, static_cast<int>(std::ceil(area.height())));
    } else {
      line->setGeometry(0, line->y(), static_cast<int>(std::ceil(area.width())), TGuideLine::kThickness);
    }
  }
  UpdateLayerMask();
  // A new zoom or a page placed elsewhere moves every guide to its offset.
  const QPointF origin = PageOriginInRuler();
  // Plain scrolling changes neither value, so the handles are left alone then.
  if (Zoom() != FPlacedZoom || origin != FPlacedOrigin) ResetGuideLines(FPlacedZoom);
}

void TFeskPageWorkContainer::ResetGuideLines(float) {
  FPlacedZoom = Zoom();
  FPlacedOrigin = PageOriginInRuler();
  for (TGuideLineButton* button : FButtons) {
    // A handle being dragged follows the mouse; its stored offset would pull it back.
    if (button->IsDragging()) continue;
    button->SetCenter(OffsetToRulerValue(button->IsHori(), button->AbsoluteOffsetValue()));
    button->PlaceLine();
  }
  UpdateGuideLineList();
}

TGuideLineButton* TFeskPageWorkContainer::CreateGuideLine(const TGuideLineValue& Value, bool Activate) {
  FPlacedZoom = Zoom();
  FPlacedOrigin = PageOriginInRuler();
  const QSizeF area = ContentAreaSize(false);
  TRuler* ruler = Value.IsHori ? FRulerManager->HoriRuler() : FRulerManager->VertRuler();
  auto* button = new TGuideLineButton(this, Value.IsHori, ruler->Content());
  button->SetCenter(Value.Value);
  button->PlaceLine();
  TGuideLine* line = button->Line();
  if (Value.IsHori) {
    line->setGeometry(line->x(), 0, TGuideLine::kThickness, static_cast<int>(std::ceil(area.height())));
  } else {
    line->setGeometry(0, line->y(), static_cast<int>(std::ceil(area.width())), TGuideLine::kThickness);
  }
  // UpdateGuideLineList and SetIsShowGuideLines below go through FButtons, so the handle has to be
  // in it before they run.
  FButtons << button;
  button->SetIsPageLocked(FIsPageLocked);
  button->SetIsLocked(Value.IsLocked);
  line->SetColor(FGuideLineColor);
  button->OnRemove = [this](TGuideLineButton* sender) { RemoveGuideLine(sender); };
  UpdateGuideLineList();
  button->UpdateAbsoluteOffset();
  button->setVisible(FIsShowGuideLines);
  line->setVisible(FIsShowGuideLines);
  if (Activate && !FIsShowGuideLines) SetIsShowGuideLines(true);
  UpdateLayerMask();
  return button;
}

TGuideLineButton* TFeskPageWorkContainer::AddGuideLine(const TGuideLineValue& LineValue) {
  return CreateGuideLine(LineValue, false);
}

// Adds to the guides already there. Without a worker the offsets are converted at zoom 1 and
// origin 0; the exact offset kept in each handle lets a later layout with another zoom or origin
// place them again.
void TFeskPageWorkContainer::LoadGuideLines(const QList<TGuideLineValue>& AGuideLineValueList) {
  for (const TGuideLineValue& stored : AGuideLineValueList) {
    TGuideLineValue value = stored;
    value.Value = OffsetToRulerValue(stored.IsHori, stored.Value);
    TGuideLineButton* button = AddGuideLine(value);
    // The stored offset stays exact, whatever the rounding of the handle.
    if (button != nullptr) button->SetAbsoluteOffsetValue(stored.Value);
  }
}

// Reads the handles and not FGuideLineList, whose values come from line positions rounded to
// pixels.
QList<TGuideLineValue> TFeskPageWorkContainer::GuideLineOffsets() const {
  QList<TGuideLineValue> list;
  for (TGuideLineButton* button : FButtons) {
    list << TGuideLineValue{button->IsHori(), button->IsLocked(), button->AbsoluteOffsetValue()};
  }
  return list;
}

void TFeskPageWorkContainer::RemoveGuideLine(TGuideLineButton* AButton) {
  // A second call for a handle that is only waiting for its deletion ends here.
  if (!FButtons.removeOne(AButton)) return;
  // The pointer clears itself only when the handle is really deleted; until then DeleteGuideLine
  // and LockGuideLine would still act on it.
  if (FCurrentGuideLineButton == AButton) FCurrentGuideLineButton = nullptr;
  AButton->hide();
  // The line has another parent than the handle, so it must be hidden separately.
  if (AButton->Line() != nullptr) AButton->Line()->hide();
  // It may be in the middle of its own event.
  AButton->deleteLater();
  UpdateGuideLineList();
  UpdateLayerMask();
}

void TFeskPageWorkContainer::DeleteGuideLine() {
  if (FCurrentGuideLineButton == nullptr) return;
  RemoveGuideLine(FCurrentGuideLineButton);
}

void TFeskPageWorkContainer::LockGuideLine() {
  if (FCurrentGuideLineButton == nullptr) return;
  FCurrentGuideLineButton->SetIsLocked(!FCurrentGuideLineButton->IsLocked());
}

void TFeskPageWorkContainer::DeleteAllGuideLines() {
  // FButtons is emptied before the handles are hidden, so code reached from there no longer finds
  // them.
  const QList<TGuideLineButton*> buttons = FButtons;
  FButtons.clear();
  FCurrentGuideLineButton = nullptr;
  for (TGuideLineButton* button : buttons) {
    button->hide();
    if (button->Line() != nullptr) button->Line()->hide();
    button->deleteLater();
  }
  // Emptied in place, because the worker holds a pointer to this very list.
  FGuideLineList.clear();
  UpdateLayerMask();
}

void TFeskPageWorkContainer::UpdateLayerMask() {
  if (auto* layer = qobject_cast<TGuidLineContainer*>(FScrollArea->GuideLineContainer())) layer->UpdateMask();
}

void TFeskPageWorkContainer::Close() {
  DeleteAllGuideLines();
  FRulerManager->Close();
}

// Each line's position is rounded to a whole pixel and taken back to the page without rounding the
// result: 181 at zoom 1.5 and origin 30 gives 100.67. The list thus holds where a line is seen,
// which can differ slightly from the offset in its handle. Handles without a line are skipped, so
// indexes need not match FButtons.
void TFeskPageWorkContainer::UpdateGuideLineList() {
  FGuideLineList.clear();
  const QPointF origin = PageOriginInRuler();
  const float zoom = Zoom();
  for (TGuideLineButton* button : FButtons) {
    TGuideLine* line = button->Line();
    if (line == nullptr) continue;
    const double value = RoundHalfEven(line->Value());
    const double content = (value - (button->IsHori() ? origin.x() : origin.y())) / zoom;
    FGuideLineList << TGuideLineValue{button->IsHori(), button->IsLocked(), static_cast<float>(content)};
  }
}

void TFeskPageWorkContainer::SetGuideShownInArea(TGuideLineButton* AButton, bool AShown) {
  // A handle on which the property was never set counts as shown, since a missing property reads
  // as false.
  if (AButton->property("OutsideArea").toBool() == !AShown) return;
  AButton->setProperty("OutsideArea", !AShown);
  AButton->update();
  if (TGuideLine* line = AButton->Line()) line->update();
  UpdateLayerMask();
}

void TFeskPageWorkContainer::SetIsShowGuideLines(bool Value) {
  FIsShowGuideLines = Value;
  for (TGuideLineButton* button : FButtons) {
    button->SetIsShow(Value);
    if (button->Line() != nullptr) button->Line()->setVisible(Value);
  }
  UpdateLayerMask();
  if (OnIsShowGuideLineChanged) OnIsShowGuideLineChanged(this, Value);
}

void TFeskPageWorkContainer::SetGuideLineColor(TAlphaColor Value) {
  // Kept for guides made later, which take it in CreateGuideLine.
  FGuideLineColor = Value;
  for (TGuideLineButton* button : FButtons) {
    if (button->Line() != nullptr) button->Line()->SetColor(Value);
  }
}

void TFeskPageWorkContainer::SetWorker(TFeskPageWorker* Value) {
  if (FWorker == Value) return;
  if (FWorker) FWorker->RemoveFreeNotify(this);
  FWorker = Value;
  if (FWorker) {
    FWorker->AddFreeNotify(this, [this](TControl*) {
      // Cleared first: the scroll area's SetWorker realigns at once and comes back through
      // OnReAlign to Zoom and PageOriginInRuler, which must not reach the worker that is going
      // away.
      FWorker = nullptr;
      FScrollArea->SetWorker(nullptr);
    });
    FWorker->SetGuideLineList(&FGuideLineList);
    // A handler that is already set is kept and runs first, so the rulers follow what it has done.
    auto before = FWorker->OnContentSizeChanging;
    FWorker->OnContentSizeChanging = [this, before](QObject* Sender) {
      if (before) before(Sender);
      UpdateRulersAndGuideLines();
      FRulerManager->Repaint();
    };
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
  QSizeF size = GetViewAreaSize();
  if (FIsShowRuler) {
    size += QSizeF(FRulerManager->VertRuler()->width(), FRulerManager->HoriRuler()->height());
  }
  return size;
}

QSizeF TFeskPageWorkContainer::GetWorkerVirtualZoomSize() const {
  // With no worker the result is the invalid QSizeF, -1 by -1, and not zero.
  if (!FWorker) return QSizeF();
  return FWorker->Content()->Size() * FWorker->GetScaleValue();
}

// The zoomed content, but never less than the area it lies in: content 1200 wide at zoom 0.5 in an
// 800 px area gives 800, at zoom 1 it gives 1200.
QSizeF TFeskPageWorkContainer::ContentAreaSize(bool IsIncludeScrollBar) const {
  const float zoom = FWorker ? FWorker->GetScaleValue() : 1.0f;
  const QSizeF content = FScrollArea->ContentSize();
  const double w = IsIncludeScrollBar ? FScrollArea->width() : FScrollArea->ClientWidth();
  const double h = IsIncludeScrollBar ? FScrollArea->height() : FScrollArea->ClientHeight();
  return QSizeF(std::max(content.width() * zoom, w), std::max(content.height() * zoom, h));
}

void TFeskPageWorkContainer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The page view has a transparent background, so this colour shows around the page and in the
  // padding.
  painter.fillRect(rect(), QColor::fromRgba(FBackgroundColor));
}

void TFeskPageWorkContainer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutRulers();
}

void TFeskPageWorkContainer::doScrollerChange(TFeskPageWorkScrollArea* Sender) {
  if (FWorker != nullptr && FWorker->Content() != nullptr) UpdateRulersAndGuideLines();
  if (OnScrollPosValueChange) OnScrollPosValueChange(Sender);
}

void TFeskPageWorkContainer::doScrollResize(TFeskPageWorkScrollArea* Sender) {
  UpdateRulersAndGuideLines();
  FRulerManager->Repaint();
  if (OnScrollResize) OnScrollResize(Sender);
}

void TFeskPageWorkContainer::doScrollAreaMouseDown(TFeskPageWorkScrollArea* Sender,
                                                   Qt::MouseButton Button,
                                                   Qt::KeyboardModifiers Shift, QPointF Point) {
  if (!FWorker) return;
  // Point is in the view's viewport, whose origin the client item shares; from there it goes
  // through the scene to the worker's own coordinates.
  const QPointF scenePoint = Sender->ClientItem()->mapToScene(Point);
  FWorker->WorkerMouseDown(Button, Shift, FWorker->WorkerPointFromAbsolute(scenePoint));
}

}  // namespace tavlo
