/*
 * Draws the movable guide lines over the page editor and turns mouse gestures on them into new
 * positions. A gesture that starts on a default button creates a guide through the container and
 * then steers it; one that starts on a line is handed to that line's button. Both run StartDrag,
 * DragMove and EndDrag on the button, which moves itself first, then its line, then informs the
 * container and the value label. FIsHori means that the position runs along x, so the line itself
 * stands upright. The lines share one layer, whose mask follows them so that the page between them
 * stays reachable.
 */
#include "editor/guide_lines.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "components/base/fesk_group.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_rulers.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// ARGB values with full alpha; the see-through look of a handle comes from FillOpacity alone.
constexpr TAlphaColor kGuideFill = 0xFF41C7D6;
constexpr TAlphaColor kGuideStroke = 0xFF1E828C;
constexpr TAlphaColor kLockedColor = 0xFFFF461F;
constexpr TAlphaColor kValueLabelFill = 0xFFFACF4E;

// A handle of a vertical line (8 x 20) points down; of a horizontal line
// (20 x 8) it points right.
QPainterPath HandlePath(bool hori) {
  QPainterPath path;
  if (hori) {
    path.moveTo(0, 0);
    path.lineTo(8, 0);
    path.lineTo(8, 5);
    path.lineTo(4, 10);
    path.lineTo(0, 5);
  } else {
    path.moveTo(0, 0);
    path.lineTo(5, 0);
    path.lineTo(10, 4);
    path.lineTo(5, 8);
    path.lineTo(0, 8);
  }
  path.closeSubpath();
  return path;
}

}  // namespace

// TGuideLineBaseButton

TGuideLineBaseButton::TGuideLineBaseButton(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent)
    : QWidget(AParent), FContainer(AContainer), FIsHori(AIsHori), FPath(HandlePath(AIsHori)) {
  resize(AIsHori ? QSize(8, TFeskRulerManager::kRulerSize) : QSize(TFeskRulerManager::kRulerSize, 8));
  setAttribute(Qt::WA_Hover, true);
}

void TGuideLineBaseButton::SetIsLocked(bool Value) {
  FIsLocked = Value;
  update();
}

void TGuideLineBaseButton::SetIsShow(bool Value) {
  FIsShow = Value;
  setVisible(Value);
}

// Rounds to whole pixels, so Center() can differ from the value passed in: 100.3 puts an 8 wide
// handle at x 96, and Center() then gives 100. The other coordinate is kept.
void TGuideLineBaseButton::SetCenter(float Value) {
  if (FIsHori) {
    move(RoundHalfEvenInt(Value) - width() / 2, y());
  } else {
    move(x(), RoundHalfEvenInt(Value) - height() / 2);
  }
}

float TGuideLineBaseButton::Center() const {
  return FIsHori ? static_cast<float>(x() + width() / 2.0) : static_cast<float>(y() + height() / 2.0);
}

void TGuideLineBaseButton::paintEvent(QPaintEvent*) {
  // A guide dragged out of the content area is not shown until it comes back.
  if (property("OutsideArea").toBool()) return;
  // The virtual call picks the colours anew at each paint, so a change of lock or hover state
  // needs no more than update().
  UpdateFillColor();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setOpacity(FillOpacity);
  painter.fillPath(FPath, QColor::fromRgba(FillColor));
  // The fill opacity must not carry over to the outline, which is drawn at full strength.
  painter.setOpacity(1);
  QPen pen(QColor::fromRgba(StrokeColor));
  pen.setWidthF(1);
  painter.strokePath(FPath, pen);
}

void TGuideLineBaseButton::enterEvent(QEnterEvent* event) {
  FHovered = true;
  update();
  QWidget::enterEvent(event);
}

void TGuideLineBaseButton::leaveEvent(QEvent* event) {
  FHovered = false;
  update();
  QWidget::leaveEvent(event);
}

// Accepting keeps the event from travelling on to the parent widgets, which could otherwise open a
// menu of their own.
void TGuideLineBaseButton::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// TGuideLineButton

TGuideLineButton::TGuideLineButton(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent)
    : TGuideLineBaseButton(AContainer, AIsHori, AParent) {
  setObjectName(QStringLiteral("GuideLineButton"));
  // The line is a child of the layer, not of this button, so the widget tree would not delete it
  // together with the button; the destructor does that.
  FLine = new TGuideLine(this, AIsHori, AContainer->ScrollArea()->GuideLineContainer());
}

TGuideLineButton::~TGuideLineButton() { delete FLine.data(); }

// Converts the handle's ruler position into the container's offset. EndDrag refreshes it once the
// final position is known, not at each move.
void TGuideLineButton::UpdateAbsoluteOffset() { FAbsolueOffsetValue = FContainer->RulerValueToOffset(FIsHori, Center()); }

// The base call comes first so that the container's list update already sees the new lock state.
void TGuideLineButton::SetIsLocked(bool Value) {
  TGuideLineBaseButton::SetIsLocked(Value);
  FContainer->UpdateGuideLineList();
}

void TGuideLineButton::UpdateFillColor() {
  if (FIsLocked) {
    FillColor = kLockedColor;
    StrokeColor = kLockedColor;
    FillOpacity = 0.5f;
  } else {
    FillColor = kGuideFill;
    StrokeColor = kGuideStroke;
    FillOpacity = 0.7f;
  }
}

// Moves the handle only. The line stays where it was until PlaceLine is called.
void TGuideLineButton::SetCenter(float Value) { TGuideLineBaseButton::SetCenter(Value); }

// Takes the rounded Center() rather than the requested value, so handle and line land on the same
// pixel.
void TGuideLineButton::PlaceLine() {
  if (FLine != nullptr) FLine->SetValue(Center());
}

// Judges by the line's position, not the handle's, so PlaceLine must have run first. The
// comparisons are strict: a line that just touches a limit counts as outside. Without a line the
// answer is false, which EndDrag treats as a drop outside.
bool TGuideLineButton::IsInContentArea() const {
  if (FLine == nullptr) return false;
  QWidget* layer = FLine->parentWidget();
  const QSizeF area = FContainer->ContentAreaSize(true);
  const int pos = FIsHori ? FLine->x() : FLine->y();
  const int layerOffset = FIsHori ? layer->x() : layer->y();
  const double extent = FIsHori ? area.width() : area.height();
  return pos + layerOffset > 0 && pos + TGuideLine::kThickness < extent;
}

void TGuideLineButton::StartDrag(QPointF globalPos) {
  // Must precede Pop, because the value label places itself beside the container's current button.
  FContainer->SetCurrentGuidelineButton(this);
  FIsDrag = true;
  FMouseDownPos = globalPos;
  FDragCenter = Center();
  FContainer->GuideLineValueShower()->Pop({FIsHori, FIsLocked, Center()});
}

void TGuideLineButton::DragMove(QPointF globalPos) {
  if (!FIsDrag) return;
  const QPointF delta = globalPos - FMouseDownPos;
  SetCenter(FDragCenter + static_cast<float>(FIsHori ? delta.x() : delta.y()));
  // Has to come before IsInContentArea, which reads the line's new place.
  PlaceLine();
  FContainer->SetGuideShownInArea(this, IsInContentArea());
  FContainer->UpdateGuideLineList();
  FContainer->GuideLineValueShower()->Update({FIsHori, FIsLocked, Center()});
}

void TGuideLineButton::EndDrag(QPointF globalPos) {
  if (!FIsDrag) return;
  // Applies the release point while FIsDrag is still set; DragMove would return at once otherwise.
  DragMove(globalPos);
  FIsDrag = false;
  UpdateAbsoluteOffset();
  const bool inside = IsInContentArea();
  FContainer->GuideLineValueShower()->Close();
  // The new value is reported even for a guide dropped outside the area; the removal request
  // follows after it.
  if (FContainer->OnGuideLineValueChanged && FLine != nullptr) FContainer->OnGuideLineValueChanged(this, FLine->Value());
  if (!inside && OnRemove) OnRemove(this);
  if (FLine != nullptr) FLine->parentWidget()->update();
}

void TGuideLineButton::HandlePress(QMouseEvent* event) {
  // Done before the lock test, so a locked guide can still become the current one although it
  // can't be dragged.
  FContainer->SetCurrentGuidelineButton(this);
  if (FIsLocked || FIsPageLocked || event->button() != Qt::LeftButton) return;
  StartDrag(event->globalPosition());
}

void TGuideLineButton::HandleMove(QMouseEvent* event) {
  if (FIsDrag) DragMove(event->globalPosition());
}

void TGuideLineButton::HandleRelease(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    FContainer->SetCurrentGuidelineButton(this);
    const QPoint global = event->globalPosition().toPoint();
    QMenu* menu = FContainer->GuideLinePopupMenu();
    // The menu opens only when the release point lies inside the container, so a right button
    // released elsewhere has no effect beyond making this guide current.
    if (menu != nullptr && FContainer->rect().contains(FContainer->mapFromGlobal(global))) menu->popup(global);
    return;
  }
  if (FIsDrag) EndDrag(event->globalPosition());
}

// TGuideLineDefaultButton

TGuideLineDefaultButton::TGuideLineDefaultButton(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent)
    : TGuideLineBaseButton(AContainer, AIsHori, AParent) {
  setObjectName(AIsHori ? QStringLiteral("DefaultHoriButton") : QStringLiteral("DefaultVertButton"));
  setToolTip(MessageStrs()[TFeskMessageID::msgMainGuideLineDragPrompt]);
}

void TGuideLineDefaultButton::UpdateFillColor() {
  FillColor = kGuideFill;
  StrokeColor = kGuideFill;
  FillOpacity = FHovered ? 0.4f : 0.2f;
}

// Only arms the gesture. FIsDrag here means that a left press is waiting to pass the movement
// threshold; no guide exists yet.
void TGuideLineDefaultButton::mousePressEvent(QMouseEvent* event) {
  if (FIsLocked || FIsPageLocked) return;
  FCaptured = true;
  FIsDrag = event->button() == Qt::LeftButton;
  FMouseDownPos = event->globalPosition();
  FGuide = nullptr;
}

void TGuideLineDefaultButton::mouseMoveEvent(QMouseEvent* event) {
  const QPointF global = event->globalPosition();
  // Once the guide exists, the mouse events still arrive at this button, which had the press, so
  // it forwards them.
  if (FGuide != nullptr) {
    FGuide->DragMove(global);
    return;
  }
  if (!FIsDrag) return;
  const QPointF moved = global - FMouseDownPos;
  // A shift of up to 3 pixels on both axes counts as a click and creates nothing; 4 on either axis
  // starts the guide.
  if (std::abs(moved.x()) <= 3 && std::abs(moved.y()) <= 3) return;
  TGuideLineValue value;
  value.IsHori = FIsHori;
  TRuler* ruler = FIsHori ? FContainer->RulerManager()->HoriRuler() : FContainer->RulerManager()->VertRuler();
  // The new guide's value is a position in the ruler's content, not a distance in page units.
  const QPointF inScale = ruler->Content()->mapFromGlobal(global);
  value.Value = static_cast<float>(FIsHori ? inScale.x() : inScale.y());
  // Cleared before the creation, so one press makes at most one attempt; if no guide comes back,
  // the rest of the gesture does nothing.
  FIsDrag = false;
  FGuide = FContainer->CreateGuideLine(value, true);
  if (FGuide != nullptr) {
    FGuide->StartDrag(global);
    // The distance is zero here, but the call places the line and settles whether the guide is
    // shown before the mouse moves again.
    FGuide->DragMove(global);
  }
}

void TGuideLineDefaultButton::mouseReleaseEvent(QMouseEvent* event) {
  FCaptured = false;
  FIsDrag = false;
  if (FGuide != nullptr) {
    TGuideLineButton* guide = FGuide;
    // Cleared before EndDrag, which may ask for the guide's removal, so that this button keeps no
    // pointer to it. A guide dropped outside the area is thus given up again.
    FGuide = nullptr;
    guide->EndDrag(event->globalPosition());
  }
}

// TGuideLine

TGuideLine::TGuideLine(TGuideLineButton* AButton, bool AIsHori, QWidget* AParent)
    : QWidget(AParent), FIsHori(AIsHori), FButton(AButton) {
  setObjectName(QStringLiteral("GuideLine"));
  setCursor(AIsHori ? Qt::SplitHCursor : Qt::SplitVCursor);
  if (AIsHori) {
    resize(kThickness, 1);
  } else {
    resize(1, kThickness);
  }
}

// Shifts the widget by half its thickness so that the line drawn in its middle falls on the
// rounded value. The thickness around it serves as a grab zone.
void TGuideLine::SetValue(float Value) {
  FValue = static_cast<float>(RoundHalfEven(Value));
  const int start = RoundHalfEvenInt(Value) - kThickness / 2;
  if (FIsHori) {
    move(start, y());
  } else {
    move(x(), start);
  }
}

void TGuideLine::SetColor(TAlphaColor Value) {
  FColor = Value;
  update();
}

void TGuideLine::paintEvent(QPaintEvent*) {
  // A line whose handle is hidden isn't drawn either, except while it is being dragged.
  if (FButton != nullptr && !FButton->isVisible() && !FButton->IsDragging()) return;
  if (FButton != nullptr && FButton->property("OutsideArea").toBool()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(QColor::fromRgba(FColor));
  pen.setWidthF(1);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  // Integer division plus a half gives the centre of a pixel, so the 1 wide antialiased stroke
  // fills one pixel column or row instead of blurring over two.
  const double middle = kThickness / 2 + 0.5;
  if (FIsHori) {
    painter.drawLine(QPointF(middle, 0), QPointF(middle, height()));
  } else {
    painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
  }
}

// Finds out whether a resize grip of the current selection lies under the point. Lines lie above
// the view and would otherwise take the press meant for the grip. Gives the viewport as the
// receiver, or null when nothing is selected, the frame is hidden or the point misses the grips.
QWidget* TGuideLine::GripViewAt(QPointF AGlobal) const {
  TFeskPageWorkContainer* container = FButton != nullptr ? FButton->Container() : nullptr;
  TFeskPageWorker* worker = container != nullptr ? container->Worker() : nullptr;
  if (worker == nullptr || worker->GetActiveGroup() == nullptr || worker->GetActiveGroup()->SelItems().isEmpty()) {
    return nullptr;
  }
  auto* frame = dynamic_cast<TFeskSelectFrame*>(worker->GetSelFrame());
  QGraphicsView* view = container->ScrollArea()->View();
  if (frame == nullptr || view == nullptr || !frame->isVisible()) return nullptr;
  const QPointF inView = view->viewport()->mapFromGlobal(AGlobal);
  return frame->IsSizeHotContainPoint(view->mapToScene(inView.toPoint())) ? view->viewport() : nullptr;
}

// Rebuilds the event because its local position refers to the line; the viewport needs its own
// coordinates. FPassedTo must not be null.
void TGuideLine::PassToView(QMouseEvent* event) {
  const QPointF global = event->globalPosition();
  QMouseEvent passed(event->type(), FPassedTo->mapFromGlobal(global), global, event->button(), event->buttons(),
                     event->modifiers());
  QApplication::sendEvent(FPassedTo, &passed);
}

void TGuideLine::mousePressEvent(QMouseEvent* event) {
  if (FButton != nullptr) FButton->Container()->SetCurrentGuidelineButton(FButton);
  // The receiver is chosen at the press and kept for the moves, so a resize goes on even when the
  // mouse leaves the grip.
  FPassedTo = GripViewAt(event->globalPosition());
  if (FPassedTo != nullptr) {
    PassToView(event);
    return;
  }
  if (FButton != nullptr) FButton->HandlePress(event);
}

void TGuideLine::mouseMoveEvent(QMouseEvent* event) {
  if (FPassedTo != nullptr) {
    PassToView(event);
    return;
  }
  if (FButton != nullptr) FButton->HandleMove(event);
}

void TGuideLine::mouseReleaseEvent(QMouseEvent* event) {
  if (FPassedTo != nullptr) {
    PassToView(event);
    // buttons() no longer holds the button just released, so the receiver is kept until the last
    // one is up.
    if (event->buttons() == Qt::NoButton) FPassedTo = nullptr;
    return;
  }
  if (FButton != nullptr) FButton->HandleRelease(event);
}

void TGuideLine::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// Called from the move, resize, show and hide events, since each of these changes the region the
// layer has to cover. Does nothing under another kind of parent.
void TGuideLine::LayerChanged() {
  if (auto* layer = qobject_cast<TGuidLineContainer*>(parentWidget())) layer->UpdateMask();
}

void TGuideLine::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  LayerChanged();
}

void TGuideLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayerChanged();
}

void TGuideLine::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LayerChanged();
}

void TGuideLine::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  LayerChanged();
}

// TGuidLineContainer

TGuidLineContainer::TGuidLineContainer(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("GuideLineContainer"));
  hide();
}

// Limits the layer to the rectangles of its lines; outside the mask it neither paints nor takes
// the mouse. Showing or hiding the layer triggers the lines' own events and leads back here, but
// the region doesn't depend on the layer's state, so the nested call finds nothing left to switch.
void TGuidLineContainer::UpdateMask() {
  QRegion region;
  for (auto* line : findChildren<TGuideLine*>(Qt::FindDirectChildrenOnly)) {
    // isVisible() would be false for every line while the layer is hidden, and the layer could
    // then never show itself again.
    if (!line->isVisibleTo(this)) continue;
    TGuideLineButton* button = line->Button();
    const bool dragging = button != nullptr && button->IsDragging();
    // A dragged line stays in the region even outside the area; if it were the only one, the layer
    // would be hidden in the middle of the drag.
    if (!dragging && button != nullptr && button->property("OutsideArea").toBool()) continue;
    region += line->geometry();
  }
  // An empty mask would be no mask at all: the layer would cover the page.
  if (region.isEmpty()) {
    hide();
    return;
  }
  setMask(region);
  show();
  raise();
  if (QWidget* area = parentWidget()) {
    // The bars and the lock layer stay above the lines.
    for (QObject* child : area->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget != nullptr && widget != this && widget->property("AboveGuideLines").toBool()) widget->raise();
    }
  }
}

// TGuideLineValueShower

TGuideLineValueShower::TGuideLineValueShower(TFeskPageWorkContainer* AContainer, QWidget* AParent)
    : QWidget(AParent), FContainer(AContainer), FLab(new QLabel(this)) {
  setObjectName(QStringLiteral("GuideLineValueShower"));
  // The label pops up close to the mouse during a drag and must not catch its events.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  resize(50, 22);
  FLab->setGeometry(rect());
  FLab->setAlignment(Qt::AlignCenter);
  hide();
}

QString TGuideLineValueShower::Text() const { return FLab->text(); }

void TGuideLineValueShower::Pop(const TGuideLineValue& AValue) {
  // Only pixel mode has a number to show, so in other modes the label stays hidden.
  if (FContainer->RulerManager()->RulerMode() != TFeskRulerMode::rmPixel) return;
  Update(AValue);
  raise();
  show();
}

// Takes the place from the container's current button and only the number and direction from
// AValue. Without a current button just the value is stored.
void TGuideLineValueShower::Update(const TGuideLineValue& AValue) {
  FValue = AValue;
  TGuideLineButton* button = FContainer->CurrentGuidelineButton();
  if (button == nullptr) return;
  QPoint at = button->mapTo(FContainer, QPoint(0, 0));
  if (AValue.IsHori) {
    at += QPoint(0, FContainer->RulerManager()->HoriRuler()->height());
    at += QPoint(8, 4);
  } else {
    at += QPoint(FContainer->RulerManager()->VertRuler()->width(), 0);
    at += QPoint(4, 8);
  }
  TFeskPageWorkScrollArea* area = FContainer->ScrollArea();
  const int right = area->x() + static_cast<int>(area->ClientWidth());
  const int bottom = area->y() + static_cast<int>(area->ClientHeight());
  // Pushes the label back inside the client area: with a right limit of 800 and a width of 50, an
  // x of 770 becomes 750.
  if (at.x() + width() > right) at.setX(right - width());
  if (at.y() + height() > bottom) at.setY(bottom - height());
  move(at);
  if (FContainer->RulerManager()->RulerMode() == TFeskRulerMode::rmPixel) {
    const QPointF origin = FContainer->PageOriginInRuler();
    const double zoom = FContainer->Zoom();
    // Turns the ruler position into an unsigned distance from the page origin in page units:
    // position 250, origin 50 and zoom 2 give 100. A guide before the origin therefore shows a
    // positive number too.
    const double distance = std::abs(AValue.Value - (AValue.IsHori ? origin.x() : origin.y())) / zoom;
    FLab->setText(QString::number(RoundHalfEvenInt(distance)));
  }
}

void TGuideLineValueShower::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kValueLabelFill));
  painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

}  // namespace tavlo
