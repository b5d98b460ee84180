/*
 * Resizes the page by dragging its edges, through a control laid over the page worker. A press
 * picks the grip, moves change this control's size, and DoSetSize passes each new size to the
 * worker's RefreshSize, which applies the page's own limits. When the pointer nears the bottom of
 * the view, a timer takes over and keeps the page growing until the pointer moves back up or the
 * button is released. The release ends the resize, refreshes the worker once more and hides the
 * control. Lengths meant as screen pixels are divided by the zoom.
 */
#include "editor/page_worker_sizer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include "components/base/fesk_root_group.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/rounding.h"
#include "toolkit/sys_font.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kLabelTextColor = 0xFFF95555;
constexpr float kLabelWidth = 140;
constexpr float kLabelHeight = 50;
constexpr float kSizerLabelFontSize = 16;
constexpr float kAutoGrowStep = 10;
// Auto-grow starts when the pointer comes this close to the view's bottom.
constexpr float kAutoGrowMargin = 20;

bool IsWebOrDesktop(TFeskPlatform p) { return p == TFeskPlatform::MtWeb || p == TFeskPlatform::MtDesktop; }

}  // namespace

TPageWorkerSizer::TPageWorkerSizer(TFeskPageWorker* AOwner) : TSizeMoveControl(AOwner), FPageWorker(AOwner) {
  FMinSize = QSizeF(200, 200);
  FRestrictSize = false;
  FCtrlPress = false;
  FTimer = new QTimer(this);
  FTimer->setInterval(AutoGrowInterval);
  connect(FTimer, &QTimer::timeout, this, [this] { AutoGrowStep(); });
  // Keys reach it while it is shown for a resize (Ctrl speeds the view up).
  setFlag(QGraphicsItem::ItemIsFocusable);
}

TPageWorkerSizer::~TPageWorkerSizer() { MarkDestroying(); }

float TPageWorkerSizer::Zoom() const {
  const float zoom = FPageWorker->GetScaleValue();
  // Falls back to 1 because callers divide by the result.
  return zoom > 0 ? zoom : 1;
}

bool TPageWorkerSizer::IsAutoGrowing() const { return FTimer->isActive(); }

void TPageWorkerSizer::StartAutoGrow() { FTimer->start(); }

void TPageWorkerSizer::StopAutoGrow() { FTimer->stop(); }

float TPageWorkerSizer::GetGripSize2() { return FGripSize / Zoom(); }

QRectF TPageWorkerSizer::GetAbsoluteRect() {
  const qreal d = (FGripSize + 4) / Zoom();
  return mapRectToScene(LocalRect()).adjusted(-d, -d, d, d);
}

// Sets the flag of the grip under FMouseDownPos, which must be stored before the call. The result
// does not tell whether a grip was hit, only whether the root group is the active one and so a
// resize is allowed.
bool TPageWorkerSizer::ConfirmActiveGrip() {
  const QRectF& padding = FPageWorker->FShellFramePadding;
  const qreal pw = padding.width(), ph = padding.height();
  const qreal g = GetGripSize2();
  const qreal L = 0, T = 0, R = Width(), B = Height();
  const TFeskPlatform platform = FPageWorker->ProjectParams().FeskPlatform;
  struct TGrip {
    QRectF Rect;
    bool* Flag;
  };
  QList<TGrip> grips;
  if (FCanSize && IsWebOrDesktop(platform)) {
    // The corner comes first because the areas overlap and the search stops at the first hit. For
    // a control of 400 by 780 with margins pw 20 and ph 80, a press at (390, 650) lies in both the
    // corner and the right edge, and the corner takes it.
    grips.append({QRectF(QPointF(R - 2 * pw - g, B - 2 * ph), QPointF(R, B)), &FCanSize_RB});
    grips.append({QRectF(QPointF(R - pw, T + padding.top()), QPointF(R, B - ph)), &FCanSize_R});
  }
  if (FCanSize) {
    QRectF bottom;
    if (IsWebOrDesktop(platform)) {
      bottom = QRectF(QPointF(L + padding.left(), B - ph), QPointF(R - 2 * pw, B));
    } else if (FPageWorker->GetScreenOrientation() == TFeskScreenOrientation::MoLandscape) {
      bottom = QRectF(QPointF(L + padding.top(), B - pw), QPointF(R, B));
    } else {
      bottom = QRectF(QPointF(L + padding.left(), B - ph), QPointF(R, B));
    }
    grips.append({bottom, &FCanSize_B});
  }
  for (TGrip& grip : grips) {
    InflateGripHotRect(grip.Rect);
    if (grip.Rect.contains(FMouseDownPos)) {
      *grip.Flag = true;
      break;
    }
  }
  // The page keeps its size while a group is being edited.
  return FPageWorker->GetActiveGroup() == FPageWorker->GetRootGroup();
}

void TPageWorkerSizer::UpdateHotGrips(QPointF) {
  // The sizer shows no grips of its own; hovering is the page worker's.
}

void TPageWorkerSizer::DoSetSize(QSizeF size) {
  TSizeMoveControl::DoSetSize(size);
  // The size includes the shell; RefreshSize takes the padding off. This is how a drag reaches the
  // page.
  FPageWorker->RefreshSize(QPointF(size.width(), size.height()));
}

void TPageWorkerSizer::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  TSizeMoveControl::MouseDown(button, shift, point);
  FMouseDownPos = point;
  FOldMouseDownPos = point;
  FMouseMovePos = point;
  FIsMouseDown = ConfirmActiveGrip();
  if (isVisible()) {
    // The rest of the drag comes here, and Ctrl with it.
    grabMouse();
    setFocus(Qt::MouseFocusReason);
  }
}

void TPageWorkerSizer::MouseMove(Qt::KeyboardModifiers shift, QPointF point) {
  TSizeMoveControl::MouseMove(shift, point);
  if (!FIsMouseDown) {
    FPageWorker->UpdateHotGrips(mapToItem(FPageWorker, point));
  } else if (IsAnyGripActive()) {
    if (!IsAutoGrowing()) {
      const TFeskPlatform platform = FPageWorker->ProjectParams().FeskPlatform;
      TFeskPageWorkScrollArea* area = FPageWorker->ScrollArea();
      QGraphicsItem* parent = FPageWorker->parentItem();
      bool direct = platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtBlank ||
                    platform == TFeskPlatform::MtCustom || area == nullptr || parent == nullptr;
      // On the other platforms the drag follows the pointer while the worker is shorter than its
      // parent or the pointer is clear of the bottom margin. With a client height of 600, y = 580
      // still sizes directly and y = 590 starts the auto-grow for a worker that fills its parent.
      if (!direct) {
        const qreal parentHeight = parent->boundingRect().height();
        const qreal workerHeight = FPageWorker->mapRectToItem(parent, FPageWorker->LocalRect()).height();
        direct = parentHeight > workerHeight ||
                 mapToItem(parent, point).y() <= area->ClientHeight() - kAutoGrowMargin;
      }
      if (direct) {
        const QPointF pos = point + Position();
        if (pos.x() < MaxSizingPos && pos.y() < MaxSizingPos) SizeByActiveGrips(point, true);
      } else {
        FCtrlPress = shift.testFlag(Qt::ControlModifier);
        StartAutoGrow();
      }
    } else if (point.y() < FMouseMovePos.y()) {
      StopAutoGrow();
    }
  }
  // Stored last, since the test above needs the earlier position; AutoGrowStep goes on from this
  // one.
  FMouseMovePos = point;
  Repaint();
}

void TPageWorkerSizer::AutoGrowStep() {
  // At the limit the step does nothing but the timer keeps running; moving up or releasing the
  // button stops it.
  if (Position().y() + FMouseMovePos.y() + kAutoGrowStep >= MaxSizingPos) return;
  FMouseMovePos.ry() += kAutoGrowStep;
  SizeByActiveGrips(FMouseMovePos, true);
  if (TFeskPageWorkScrollArea* area = FPageWorker->ScrollArea()) area->ReAlign(0, FCtrlPress ? 30 : 10);
}

void TPageWorkerSizer::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  TSizeMoveControl::MouseUp(button, shift, point);
  StopAutoGrow();
  // A grip can be active without FIsMouseDown, when the press came while another group than the
  // root was active. Its flag must not last into the next drag.
  if (FIsMouseDown || IsAnyGripActive()) {
    FIsMouseDown = false;
    ClearActiveGrips();
  }
  if (FSizing) {
    FSizing = false;
    if (TFeskPageWorkScrollArea* area = FPageWorker->ScrollArea()) area->ReAlign(0, 0);
    // Auto-scrolling ends before the refresh because DoAdjustSize does not report a changed
    // content size while it is on.
    FPageWorker->StopAutoScroll();
    FPageWorker->RefreshSize(QPointF(FPageWorker->Width(), FPageWorker->Height()));
  }
  // Hiding also gives up the mouse grab and the focus.
  SetVisible(false);
  Repaint();
}

void TPageWorkerSizer::KeyDown(int, Qt::KeyboardModifiers Shift) { FCtrlPress = Shift.testFlag(Qt::ControlModifier); }

void TPageWorkerSizer::KeyUp(int Key, Qt::KeyboardModifiers Shift) {
  // Ctrl as it stands once the key is up: a released Ctrl is up whatever the
  // event's state says, any other key leaves Ctrl as it is held.
  FCtrlPress = Shift.testFlag(Qt::ControlModifier) && Key != Qt::Key_Control;
}

void TPageWorkerSizer::keyPressEvent(QKeyEvent* event) {
  KeyDown(event->key(), event->modifiers());
  // An accepted key is not passed on to the parent items.
  event->accept();
}

void TPageWorkerSizer::keyReleaseEvent(QKeyEvent* event) {
  KeyUp(event->key(), event->modifiers());
  event->accept();
}

QRectF TPageWorkerSizer::SizeLabelRect() {
  const float zoom = Zoom();
  QPointF center = LocalRect().center();
  TFeskPageWorkScrollArea* area = FPageWorker->ScrollArea();
  if (area != nullptr && FPageWorker->parentItem() != nullptr) {
    // The label is centred in the visible part of the scroll area, so it stays in sight when the
    // page is larger than the view. Without an area or a parent it is centred on the control.
    center = mapFromItem(FPageWorker->parentItem(), QPointF(area->ClientWidth() / 2, area->ClientHeight() / 2));
  }
  // At zoom 2 the label is 70 by 25 units, which shows as 140 by 50 on the screen.
  const qreal w = kLabelWidth / zoom, h = kLabelHeight / zoom;
  return QRectF(RoundHalfEven(center.x() - w / 2), RoundHalfEven(center.y() - h / 2), RoundHalfEven(w),
                RoundHalfEven(h));
}

QString TPageWorkerSizer::SizeLabelText() const {
  // Shows the page without its shell, so the numbers are smaller than this control by the padding.
  const QSizeF size = FPageWorker->GetContentSize();
  return QString::asprintf("%d * %d", RoundHalfEvenInt(size.width()), RoundHalfEvenInt(size.height()));
}

void TPageWorkerSizer::Paint(QPainter* painter) {
  TSizeMoveControl::Paint(painter);
  if (!FIsMouseDown && !FSizing) return;
  const QRectF rect = SizeLabelRect();
  TCanvas canvas(painter);
  canvas.FillRect(rect, 0, 0, AllCorners(), 0.2, FBlackFill);
  ApplySysFont(canvas, kLabelTextColor, TFontStyles(), kSizerLabelFontSize / Zoom());
  canvas.FillText(rect, SizeLabelText(), false, 1, TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
}

}  // namespace tavlo
