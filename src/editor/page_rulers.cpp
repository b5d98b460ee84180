/*
 * Draws the rulers beside the page editor and lets guide lines be dragged out of them. On each
 * paint the content widget reads zoom, mode and page origin afresh, has RulerTicks turn them into
 * positions, lengths and labels, and strokes the result. Its mouse events go to the owning ruler,
 * which creates a guide on the first move and from then on passes the drag to that guide. The
 * manager builds the widgets and holds the mode, edge colour and visibility, so a change of zoom
 * or origin needs only its Repaint.
 */
#include "editor/page_rulers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "editor/guide_lines.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kRulerFill = 0xFFE5E5E5;
constexpr TAlphaColor kScaleFill = 0xFFFFFFFF;
constexpr TAlphaColor kTickColor = 0xFFB9B9B9;
constexpr TAlphaColor kOriginTickColor = 0xFFFF461F;
constexpr TAlphaColor kLabelColor = 0xFF1A1A1A;
constexpr double kThick = TFeskRulerManager::kRulerSize;

// Every N-th tick is long and labelled.
int LabelInterval(TFeskRulerMode mode, double zoom) {
  const bool pixel = mode == TFeskRulerMode::rmPixel;
  // Keeps labels from crowding as the page shrinks. In pixel mode a tick is 10 * zoom wide, so
  // zoom 0.1 puts labels 60 * 1 = 60 apart and zoom 0.5 puts them 10 * 5 = 50 apart.
  if (zoom <= 0.1) return pixel ? 60 : 100;
  if (zoom <= 0.2) return pixel ? 40 : 50;
  if (zoom <= 0.3) return 20;
  if (zoom <= 0.6) return pixel ? 10 : 20;
  return 10;
}

// Where a tick that is not long starts across the ruler; negative for none.
double ShortTickFrom(bool hori, TFeskRulerMode mode, double zoom, int index) {
  const bool pixel = mode == TFeskRulerMode::rmPixel;
  // Lines run from the returned offset to the ruler's inner edge, so 9.5 gives a longer tick than
  // 14.5. At zoom 0.5 on the horizontal ruler, tick 5 starts at 9.5 in pixel mode but at 14.5
  // otherwise, and tick 3 shows in pixel mode only.
  const bool middle = index % 5 == 0;
  if (!hori) {
    if (!middle) return zoom > 0.3 ? 15 : -1;
    return zoom > 0.2 ? 9.5 : zoom > 0.1 ? 14.5 : -1;
  }
  if (!middle) return zoom > (pixel ? 0.3 : 0.6) ? 14.5 : -1;
  if (pixel) return zoom > 0.2 ? 9.5 : zoom > 0.1 ? 14.5 : -1;
  return zoom > 0.6 ? 9.5 : zoom > 0.3 ? 14.5 : -1;
}

}  // namespace

QList<TRulerTick> RulerTicks(bool AIsHori, TFeskRulerMode AMode, double AZoom, double AOrigin, double AStep,
                             double ALength) {
  QList<TRulerTick> ticks;
  // A zero step would keep the loops below from ever ending, and the zoom is a divisor for the
  // labels. The negated tests turn away NaN too.
  if (!(AStep > 0) || !(AZoom > 0)) return ticks;
  const int n = LabelInterval(AMode, AZoom);
  const auto add = [&](int i, double p) {
    TRulerTick tick;
    // A line one wide centred on a half pixel fills exactly one pixel: 37.3 rounds to 37 and is
    // drawn at 36.5, covering 36 to 37.
    tick.Pos = RoundHalfEven(p) - 0.5;
    if (i % n == 0) {
      tick.From = 0;
      tick.Color = i == 0 ? kOriginTickColor : kTickColor;
    } else {
      tick.From = ShortTickFrom(AIsHori, AMode, AZoom, i);
      if (tick.From < 0) return;
      tick.Color = kTickColor;
    }
    // The origin gets no label. On the horizontal ruler a label also needs two free steps to its
    // right, as its text runs that way.
    if (i > 0 && i % n == 0 && (!AIsHori || p + 2 * AStep <= ALength)) {
      // Pixel labels are page distances: at zoom 0.5 and step 5, tick 10 lies 50 from the origin
      // and reads 50 / 0.5 = 100. Ticks before the origin read as positive numbers too.
      tick.Label = AMode == TFeskRulerMode::rmPixel
                       ? QString::number(std::abs(RoundHalfEvenInt((p - AOrigin) / AZoom)))
                       : QString::number(i);
    }
    ticks << tick;
  };
  // Each position from the origin, so that long scales do not drift.
  for (int i = 0;; ++i) {
    const double p = AOrigin + i * AStep;
    if (p > ALength) break;
    add(i, p);
  }
  // Starts at 1 so the origin is not added twice, and goes one tick past the ruler's start: origin
  // 12 and step 5 give 7, 2 and -3, then stop at -8.
  for (int i = 1;; ++i) {
    const double p = AOrigin - i * AStep;
    if (!(p > -AStep)) break;
    add(i, p);
  }
  return ticks;
}

// TRulerContent

TRulerContent::TRulerContent(TRuler* ARuler, TFeskPageWorkContainer* AContainer)
    : QWidget(ARuler), FRuler(ARuler), FContainer(AContainer) {}

void TRulerContent::SetRulerEdgeColor(TAlphaColor Value) {
  FRulerEdgeColor = Value;
  update();
}

void TRulerContent::paintEvent(QPaintEvent*) {
  TFeskPageWorker* worker = FContainer->Worker();
  if (worker == nullptr || worker->Content() == nullptr) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(rect(), QColor::fromRgba(kScaleFill));
  const bool hori = FRuler->IsHori();
  const double zoom = worker->GetScaleValue();
  const TFeskRulerMode mode = FContainer->RulerManager()->RulerMode();
  const QSizeF zoomed = FContainer->GetWorkerVirtualZoomSize();
  const QPointF origin = FContainer->PageOriginInRuler();
  // Ten page pixels per tick, or a hundredth of the zoomed page side, which makes the tick index a
  // percentage: a side of 750 gives steps of 7.5.
  const double step = mode == TFeskRulerMode::rmPixel ? 10 * zoom : (hori ? zoomed.width() : zoomed.height()) / 100;
  QFont font = QApplication::font();
  font.setPixelSize(hori ? 9 : 8);
  font.setWeight(QFont::Normal);
  painter.setFont(font);
  const double length = hori ? width() : height();
  const QList<TRulerTick> ticks = RulerTicks(hori, mode, zoom, hori ? origin.x() : origin.y(), step, length);
  QPen pen;
  pen.setWidthF(1);
  // Flat caps end each line at its given point instead of half a pen width beyond.
  pen.setCapStyle(Qt::FlatCap);
  for (const TRulerTick& tick : ticks) {
    pen.setColor(QColor::fromRgba(tick.Color));
    painter.setPen(pen);
    if (hori) {
      painter.drawLine(QPointF(tick.Pos, tick.From), QPointF(tick.Pos, kThick));
    } else {
      painter.drawLine(QPointF(tick.From, tick.Pos), QPointF(kThick, tick.Pos));
    }
  }
  // A second pass, so that no tick is drawn over a label.
  painter.setPen(QColor::fromRgba(kLabelColor));
  for (const TRulerTick& tick : ticks) {
    if (tick.Label.isEmpty()) continue;
    const double p = tick.Pos + 0.5;
    if (hori) {
      painter.drawText(QRectF(p + 2, 0, 100, kThick), Qt::AlignLeft | Qt::AlignTop, tick.Label);
    } else {
      // Read upwards, just past the tick.
      painter.save();
      // After the turn, x runs up the screen and y to the right. The box from -100 to 0 therefore
      // hangs below the tick, and right alignment puts the end of the text next to it.
      painter.translate(0, p + 2);
      painter.rotate(-90);
      painter.drawText(QRectF(-100, 0, 100, kThick), Qt::AlignRight | Qt::AlignTop, tick.Label);
      painter.restore();
    }
  }
  // Drawn last, so the edge stays unbroken where the ticks meet it.
  pen.setColor(QColor::fromRgba(FRulerEdgeColor));
  painter.setPen(pen);
  if (hori) {
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
  } else {
    painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
  }
}

// The pressed widget keeps the mouse until release, so moves far outside the ruler still arrive
// here and reach the ruler, which holds the drag state.
void TRulerContent::mousePressEvent(QMouseEvent* event) { FRuler->ScaleMouseDown(event); }
void TRulerContent::mouseMoveEvent(QMouseEvent* event) { FRuler->ScaleMouseMove(event); }
void TRulerContent::mouseReleaseEvent(QMouseEvent* event) { FRuler->ScaleMouseUp(event); }

void TRulerContent::contextMenuEvent(QContextMenuEvent* event) {
  // The menu opens on the release of the right button.
  if (event->reason() == QContextMenuEvent::Mouse) {
    event->accept();
    return;
  }
  if (QMenu* menu = FRuler->PopupMenu()) menu->popup(event->globalPos());
}

// TRuler

TRuler::TRuler(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent)
    : QWidget(AParent), FContainer(AContainer), FIsHori(AIsHori), FContent(new TRulerContent(this, AContainer)) {
  setObjectName(AIsHori ? QStringLiteral("HoriRuler") : QStringLiteral("VertRuler"));
  FContent->setObjectName(AIsHori ? QStringLiteral("HoriRulerContent") : QStringLiteral("VertRulerContent"));
}

QMenu* TRuler::PopupMenu() const { return FContainer->RulerPopupMenu(); }

// Accepted so that a press on the bare part of the ruler does not travel on to the parent widget.
void TRuler::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TRuler::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::RightButton) return;
  if (QMenu* menu = PopupMenu()) menu->popup(event->globalPosition().toPoint());
}

void TRuler::contextMenuEvent(QContextMenuEvent* event) {
  // The menu opens on the release of the right button.
  event->accept();
  if (event->reason() == QContextMenuEvent::Mouse) return;
  if (QMenu* menu = PopupMenu()) menu->popup(event->globalPos());
}

void TRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(kRulerFill));
}

// Only arms the drag; a click without a move creates no guide.
void TRuler::ScaleMouseDown(QMouseEvent* event) {
  if (FIsLocked || event->button() == Qt::RightButton) return;
  FIsDrag = true;
  FHandedTo = nullptr;
}

void TRuler::ScaleMouseMove(QMouseEvent* event) {
  const QPointF global = event->globalPosition();
  if (FHandedTo != nullptr) {
    FHandedTo->DragMove(global);
    return;
  }
  if (!FIsDrag) return;
  // The top ruler makes horizontal guides, handled in the left ruler.
  TGuideLineValue value;
  // IsHori names the ruler the guide is measured along, not the direction of its line. From the
  // top ruler it becomes false, so the target is the vertical ruler and the value is the pointer's
  // y in that ruler's content.
  value.IsHori = !FIsHori;
  value.IsLocked = false;
  TRuler* target = value.IsHori ? FContainer->RulerManager()->HoriRuler() : FContainer->RulerManager()->VertRuler();
  const QPointF inTarget = target->Content()->mapFromGlobal(global);
  value.Value = static_cast<float>(value.IsHori ? inTarget.x() : inTarget.y());
  // Disarmed before the guide is made, so when none comes back later moves do not try again.
  FIsDrag = false;
  TGuideLineButton* guide = FContainer->CreateGuideLine(value, true);
  FHandedTo = guide;
  if (guide != nullptr) {
    guide->StartDrag(global);
    guide->DragMove(global);
  }
}

void TRuler::ScaleMouseUp(QMouseEvent* event) {
  if (FHandedTo != nullptr) {
    TGuideLineButton* guide = FHandedTo;
    // Let go of the guide before ending its drag, so the ruler no longer points to it whatever
    // EndDrag does.
    FHandedTo = nullptr;
    FIsDrag = false;
    guide->EndDrag(event->globalPosition());
    return;
  }
  FIsDrag = false;
  // Opens on a locked ruler too; the lock only stops drags.
  if (event->button() == Qt::RightButton) {
    if (QMenu* menu = PopupMenu()) menu->popup(event->globalPosition().toPoint());
  }
}

// TRulerCorner

TRulerCorner::TRulerCorner(QWidget* AParent) : QWidget(AParent) { setObjectName(QStringLiteral("RulerCorner")); }

void TRulerCorner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(kRulerFill));
}

// TFeskRulerManager

TFeskRulerManager::TFeskRulerManager(TFeskPageWorkContainer* AContainter)
    : QObject(AContainter), FContainer(AContainter) {
  // Qt parents own all of these. The corner and the top ruler sit in the top strip and are hidden
  // with it, while the left ruler belongs to the container and is switched separately.
  FTopLay = new QWidget(AContainter);
  FTopLay->setObjectName(QStringLiteral("RulerTopLay"));
  FRulerCorner = new TRulerCorner(FTopLay);
  FHoriRuler = new TRuler(AContainter, true, FTopLay);
  FVertRuler = new TRuler(AContainter, false, AContainter);
  // Needs both rulers to exist, as it hands the colour to their contents.
  SetRulerEdgeColor(0xFFB9B9B9);
}

void TFeskRulerManager::SetRulerMode(TFeskRulerMode Value) {
  FRulerMode = Value;
  Repaint();
}

void TFeskRulerManager::SetRulerEdgeColor(TAlphaColor Value) {
  FRulerEdgeColor = Value;
  FHoriRuler->Content()->SetRulerEdgeColor(Value);
  FVertRuler->Content()->SetRulerEdgeColor(Value);
}

void TFeskRulerManager::SetIsShow(bool Value) {
  FIsShow = Value;
  FTopLay->setVisible(Value);
  FVertRuler->setVisible(Value);
  for (TGuideLineBaseButton* button : FContainer->DefaultButtons()) button->setVisible(Value);
  // Guides are only repainted here; their own visibility is left as it was.
  for (TGuideLineButton* button : FContainer->Buttons()) button->update();
}

void TFeskRulerManager::Repaint() {
  FHoriRuler->Content()->update();
  FVertRuler->Content()->update();
}

}  // namespace tavlo
