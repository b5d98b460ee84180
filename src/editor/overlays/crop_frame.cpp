/*
 * Shows a frame over a picture and turns mouse and keyboard input into either a crop rectangle or
 * a break point with dashed lines, depending on the crop type. Dragging and the arrow keys both
 * compute a new rectangle, fit it into the picture with KeptInPicture and pass it to SetCropRect,
 * which rounds it and rebuilds the grips and the size text. The result leaves through OnEndCrop or
 * OnBreak, with a flag that tells confirming from cancelling. The picture's rectangle and scale
 * have to be current before a crop rectangle is set, since limits and text are derived from them.
 */
#include "editor/overlays/crop_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/app_option.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

// Half the side of a grip's hit area. The area is centred on the edge, so six pixels lie inside
// the rectangle and six outside.
constexpr qreal kGripHalf = 6;
constexpr TAlphaColor kCropOutline = 0xAAFFFFFF;
constexpr TAlphaColor kCropDash = 0xAA000000;
constexpr TAlphaColor kGripFill = 0x88FFFFFF;
constexpr TAlphaColor kInfoFill = 0x66000000;
constexpr TAlphaColor kInfoOutline = 0x44FFFFFF;
constexpr TAlphaColor kBreakLineColor = 0x66000000;

QColor CropColor(TAlphaColor c) { return QColor::fromRgba(c); }

// Rounds the edges, not the size: 10.4 to 20.6 becomes 10 to 21, which is 11 wide.
QRectF RoundedRect(const QRectF& r) {
  const qreal left = std::round(r.left());
  const qreal top = std::round(r.top());
  return QRectF(QPointF(left, top), QPointF(std::round(r.right()), std::round(r.bottom())));
}

// The grip that takes over when the edges it holds cross: left-right and
// top-bottom mirrors of the eight grip positions.
int MirroredHori(int AGrip) {
  // Indexes run clockwise from the top left corner, as RebuildGrips lays them out. Dragging the
  // right edge (3) past the left one goes on as the left edge (7); the top and bottom middles (1
  // and 5) keep their index.
  static constexpr std::array<int, 8> kMirror{2, 1, 0, 7, 6, 5, 4, 3};
  return kMirror[static_cast<size_t>(AGrip)];
}

int MirroredVert(int AGrip) {
  static constexpr std::array<int, 8> kMirror{6, 5, 4, 3, 2, 1, 0, 7};
  return kMirror[static_cast<size_t>(AGrip)];
}

bool IsSubmitKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool WithoutModifiers(const QKeyEvent* event) {
  // Enter on the keypad carries the keypad modifier, which must not count as a held key or that
  // Enter would not confirm.
  return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TCropFrame::TCropFrame(QWidget* AParent) : QWidget(AParent) {
  setFocusPolicy(Qt::StrongFocus);
  // Move events are needed with no button held too, for the cursor shapes and for break lines that
  // follow the mouse.
  setMouseTracking(true);
  // The stored number may lie outside the range and is limited before the cast.
  FBreakMode = static_cast<TBreakMode>(std::clamp(GetAppOption().ClipImageBreakMode, 0, 2));
  hide();
}

void TCropFrame::SetCropRect(const QRectF& Value) {
  FCropRect = RoundedRect(Value);
  RebuildGrips();
  // The text gives picture pixels while the rectangle is in widget pixels. At a scale of 0.5, with
  // the picture starting at 20 and the crop at 120, x reads (120 - 20) / 0.5 = 200. A scale of
  // zero or less is taken as 1.
  const qreal scale = FScaleValue > 0 ? FScaleValue : 1;
  const auto image = [scale](qreal v) { return QString::number(std::lround(v / scale)); };
  FInfo = QStringLiteral("x: ") + image(FCropRect.left() - FBitmapRect.left()) + QStringLiteral("\ty: ") +
          image(FCropRect.top() - FBitmapRect.top()) + QStringLiteral("\r\nw: ") + image(FCropRect.width()) +
          QStringLiteral("\th: ") + image(FCropRect.height());
  update();
}

void TCropFrame::SetActivityRect(const QRectF& Value) {
  FActivityRect = Value;
  // A null rectangle means that no crop has been set yet, and it stays null. The fit uses the
  // picture's rectangle, not the activity area itself.
  if (FCropType == TCropType::ctCrop && !FCropRect.isNull()) SetCropRect(KeptInPicture(FCropRect));
  update();
}

void TCropFrame::SetScaleValue(float Value) {
  // The size text is not rebuilt here; it takes up the new scale with the next SetCropRect.
  FScaleValue = Value;
  update();
}

void TCropFrame::SetCropType(TCropType Value) {
  FCropType = Value;
  update();
}

void TCropFrame::SetBreakMode(TBreakMode Value) {
  FBreakMode = Value;
  // Cancelling is not remembered, so the next frame starts with the last real mode.
  if (Value != TBreakMode::BmCancel) GetAppOption().ClipImageBreakMode = static_cast<int>(Value);
  update();
}

void TCropFrame::SetBreakPoint(QPointF Value) {
  // The point is held to the part of the picture inside the activity area. If the two do not
  // overlap, it is just rounded.
  const QRectF part = FBitmapRect.intersected(FActivityRect);
  QPointF p(std::round(Value.x()), std::round(Value.y()));
  if (!part.isEmpty()) {
    p.setX(std::clamp(p.x(), part.left(), part.right()));
    p.setY(std::clamp(p.y(), part.top(), part.bottom()));
  }
  // Rounded once more because the limits may be fractional: with a right limit of 300.4, a point
  // at 350 is first held at 300.4 and then becomes 300.
  FBreakPoint = QPointF(std::round(p.x()), std::round(p.y()));
  update();
}

void TCropFrame::SetIsSuspended(bool Value) {
  FIsSuspended = Value;
  update();
}

bool TCropFrame::HortLineVisible() const {
  // Mind the letters: BmV gives the horizontal line and BmH the vertical one; BmVH gives both.
  return FCropType == TCropType::ctBreak && !FIsSuspended &&
         (FBreakMode == TBreakMode::BmVH || FBreakMode == TBreakMode::BmV);
}

bool TCropFrame::VertLineVisible() const {
  return FCropType == TCropType::ctBreak && !FIsSuspended &&
         (FBreakMode == TBreakMode::BmVH || FBreakMode == TBreakMode::BmH);
}

QRectF TCropFrame::KeptInPicture(QRectF ARect) const {
  // The size is cut first; after that the rectangle fits, and moving one side in cannot push the
  // other out. In a picture from 0 to 100, a rectangle from 80 to 130 keeps its width of 50 and
  // ends up at 50 to 100.
  if (ARect.width() > FBitmapRect.width()) ARect.setWidth(FBitmapRect.width());
  if (ARect.height() > FBitmapRect.height()) ARect.setHeight(FBitmapRect.height());
  if (ARect.left() < FBitmapRect.left()) ARect.moveLeft(FBitmapRect.left());
  if (ARect.top() < FBitmapRect.top()) ARect.moveTop(FBitmapRect.top());
  if (ARect.right() > FBitmapRect.right()) ARect.moveRight(FBitmapRect.right());
  if (ARect.bottom() > FBitmapRect.bottom()) ARect.moveBottom(FBitmapRect.bottom());
  return ARect;
}

void TCropFrame::RebuildGrips() {
  const QRectF& r = FCropRect;
  const qreal midX = r.left() + std::round(r.width() / 2);
  const qreal midY = r.top() + std::round(r.height() / 2);
  // The order is relied on elsewhere: DragTo's switch, the mirror tables and the cursor shapes use
  // these indexes, and even ones have to be corners.
  const std::array<QPointF, kGripCount> points{QPointF(r.left(), r.top()),     QPointF(midX, r.top()),
                                               QPointF(r.right(), r.top()),    QPointF(r.right(), midY),
                                               QPointF(r.right(), r.bottom()), QPointF(midX, r.bottom()),
                                               QPointF(r.left(), r.bottom()),  QPointF(r.left(), midY)};
  for (size_t i = 0; i < points.size(); ++i) {
    FCtrPoints[i] = QRectF(points[i] - QPointF(kGripHalf, kGripHalf), QSizeF(2 * kGripHalf, 2 * kGripHalf));
  }
}

void TCropFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  // FCanCrop comes from the preceding press, so a double click confirms just when that press was
  // inside the rectangle.
  if (FIsSuspended || FCropType != TCropType::ctCrop || !FCanCrop) return;
  if (OnEndCrop) OnEndCrop(FCropRect, true);
}

void TCropFrame::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (FIsSuspended || !isVisible() || event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  if (FCropType == TCropType::ctBreak) {
    if (FActivityRect.contains(p) && OnBreak) {
      SetBreakPoint(p);
      // Reported on the press itself, after SetBreakPoint has limited and rounded the point.
      OnBreak(FBreakPoint, FBreakMode, true);
    }
    return;
  }
  // Widened by half a grip, so that the outer halves of the grips can be pressed too.
  FIsButtonDown = FCropRect.adjusted(-kGripHalf, -kGripHalf, kGripHalf, kGripHalf).contains(p);
  FState = TState::none;
  for (int i = 0; i < kGripCount; ++i) {
    // The loop runs on after a hit: where grips of a small rectangle overlap, the one with the
    // highest index wins.
    if (!FCtrPoints[static_cast<size_t>(i)].contains(p)) continue;
    FState = i % 2 == 0 ? TState::resizeAll : (i == 1 || i == 5 ? TState::resizeH : TState::resizeW);
    FFocusIndex = i;
  }
  if (FCropRect.contains(p)) {
    // The inner half of a grip moves the rectangle.
    FState = TState::Cmove;
    FFocusIndex = kMoveFocus;
    FCanCrop = true;
    FStartPoint = p;
  } else {
    FCanCrop = false;
  }
  if (FIsButtonDown) update();
}

void TCropFrame::DragTo(QPointF APoint, Qt::KeyboardModifiers AModifiers) {
  // Holding the cursor inside the picture keeps a dragged edge from leaving it.
  const QPointF p(std::clamp(APoint.x(), FBitmapRect.left(), FBitmapRect.right()),
                  std::clamp(APoint.y(), FBitmapRect.top(), FBitmapRect.bottom()));
  qreal L = FCropRect.left(), T = FCropRect.top(), R = FCropRect.right(), B = FCropRect.bottom();
  if (FState == TState::Cmove) {
    const QPointF by = p - FStartPoint;
    L += by.x();
    R += by.x();
    T += by.y();
    B += by.y();
    // The start moves along, so each step adds just the new distance. After pushing against the
    // picture's edge, the rectangle follows at once when the cursor turns back.
    FStartPoint = p;
  } else if (FFocusIndex >= 0 && FFocusIndex < kGripCount) {
    switch (FFocusIndex) {
      case 0: L = p.x(); T = p.y(); break;
      case 1: T = p.y(); break;
      case 2: R = p.x(); T = p.y(); break;
      case 3: R = p.x(); break;
      case 4: R = p.x(); B = p.y(); break;
      case 5: B = p.y(); break;
      case 6: L = p.x(); B = p.y(); break;
      default: L = p.x(); break;
    }
    // Keeps left below right when an edge is pulled across the opposite one. With L = 100 and R =
    // 200, dragging grip 3 to 80 gives 80 to 100, and the drag goes on as grip 7.
    if (L > R) {
      std::swap(L, R);
      FFocusIndex = MirroredHori(FFocusIndex);
    }
    if (T > B) {
      std::swap(T, B);
      FFocusIndex = MirroredVert(FFocusIndex);
    }
    // Shift makes a square from the longer side and keeps the opposite corner in place. With grip
    // 4, L = 10, R = 110, T = 20 and B = 60, the side is 100 and B becomes 120. The index is
    // tested after the swaps, so the right corner stays fixed.
    if (AModifiers.testFlag(Qt::ShiftModifier) && FFocusIndex % 2 == 0) {
      const qreal side = std::max(R - L, B - T);
      if (FFocusIndex == 0 || FFocusIndex == 6) L = R - side; else R = L + side;
      if (FFocusIndex == 0 || FFocusIndex == 2) T = B - side; else B = T + side;
    }
  } else {
    return;
  }
  // A square that reaches beyond the picture is moved back in here, or cut if it is larger than
  // the picture.
  SetCropRect(KeptInPicture(QRectF(QPointF(L, T), QPointF(R, B))));
}

void TCropFrame::ShowCursorFor(QPointF APoint) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  for (int i = 0; i < kGripCount; ++i) {
    // As in mousePressEvent, the last matching grip wins, so the cursor announces what a press
    // would do.
    if (!FCtrPoints[static_cast<size_t>(i)].contains(APoint)) continue;
    if (i == 0 || i == 4) shape = Qt::SizeFDiagCursor;
    else if (i == 2 || i == 6) shape = Qt::SizeBDiagCursor;
    else if (i == 1 || i == 5) shape = Qt::SizeVerCursor;
    else shape = Qt::SizeHorCursor;
  }
  // Inside the rectangle a press moves it, as the inner half of a grip does.
  if (FCropRect.contains(APoint)) shape = Qt::SizeAllCursor;
  setCursor(shape);
}

void TCropFrame::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!FIsSuspended && isVisible()) {
    const QPointF p = event->position();
    if (FCropType == TCropType::ctBreak) {
      if (FActivityRect.contains(p)) {
        SetBreakPoint(p);
        setCursor(Qt::CrossCursor);
      } else {
        setCursor(Qt::ArrowCursor);
      }
    } else if (FIsButtonDown) {
      DragTo(p, event->modifiers());
    } else {
      ShowCursorFor(p);
    }
  }
  // Sent even while the frame is suspended or hidden.
  if (OnLayerMouseMove) OnLayerMouseMove();
}

void TCropFrame::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && FCropType == TCropType::ctCrop) {
    // Ends the drag; without the button flag the repaint leaves out the size box.
    FIsButtonDown = false;
    FState = TState::none;
    FFocusIndex = -1;
    update();
  }
  if (OnLayerMouseUp) OnLayerMouseUp();
}

void TCropFrame::keyPressEvent(QKeyEvent* event) {
  event->accept();
  // Remembers that the key went down here. A release whose press went to another window must not
  // end the crop.
  if (IsSubmitKey(event) || event->key() == Qt::Key_Escape) FEndKeyDown = true;
  if (FCropType == TCropType::ctCrop && !FIsSuspended) {
    // Steps are widget pixels, so at a scale of 0.5 one step covers two pixels of the picture.
    const qreal step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    QRectF r = FCropRect;
    switch (event->key()) {
      case Qt::Key_Left: r.translate(-step, 0); break;
      case Qt::Key_Right: r.translate(step, 0); break;
      case Qt::Key_Up: r.translate(0, -step); break;
      case Qt::Key_Down: r.translate(0, step); break;
      default: break;
    }
    SetCropRect(KeptInPicture(r));
  }
  if (OnLayerKeyDown) OnLayerKeyDown(event);
}

void TCropFrame::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  // A held key also sends repeated releases, which would end the crop before the key is let go.
  if (event->isAutoRepeat()) return;
  const bool submit = IsSubmitKey(event);
  const bool endKey = submit || event->key() == Qt::Key_Escape;
  // The order matters: releasing another key leaves the flag alone, while releasing an end key
  // clears it even if a modifier is held and nothing ends.
  const bool ends = endKey && std::exchange(FEndKeyDown, false) && WithoutModifiers(event);
  if (ends && isVisible()) {
    if (FCropType == TCropType::ctCrop) {
      // Return and Enter confirm with true, Escape passes false; the rectangle is handed over in
      // both cases.
      if (OnEndCrop) OnEndCrop(FCropRect, submit);
    } else if (OnBreak) {
      OnBreak(FBreakPoint, FBreakMode, submit);
    }
  }
  if (OnLayerKeyUp) OnLayerKeyUp(event);
}

void TCropFrame::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (OnLayerWheel) OnLayerWheel(event);
}

void TCropFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnLayerResize && isVisible()) OnLayerResize();
}

void TCropFrame::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Drops the image while hidden, so it has to be set again for the next showing. The drag state
  // goes too, as the release may no longer arrive here.
  FBitmap = QImage();
  FEndKeyDown = false;
  FIsButtonDown = false;
  FState = TState::none;
  FFocusIndex = -1;
}

void TCropFrame::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  unsetCursor();
}

void TCropFrame::paintEvent(QPaintEvent*) {
  if (FIsSuspended) return;
  QPainter painter(this);
  if (FCropType == TCropType::ctCrop) {
    PaintCrop(painter);
  } else {
    PaintBreakLines(painter);
  }
}

void TCropFrame::PaintCrop(QPainter& APainter) {
  // The rectangle lies on whole pixels; the half pixel centres the one-pixel pen on them.
  const QRectF outline = FCropRect.adjusted(0.5, 0.5, -0.5, -0.5);
  APainter.setBrush(Qt::NoBrush);
  APainter.setPen(QPen(CropColor(kCropOutline), 1));
  APainter.drawRect(outline);
  // Dark dashes over the light line keep the outline visible on bright and dark pictures alike.
  QPen dash(CropColor(kCropDash), 1, Qt::DashLine);
  APainter.setPen(dash);
  APainter.drawRect(outline);
  APainter.setPen(QPen(CropColor(kCropDash), 1));
  APainter.setBrush(CropColor(kGripFill));
  // Drawn smaller than the hit area: 12 less 2.5 on either side leaves 7.
  for (const QRectF& grip : FCtrPoints) APainter.drawRect(grip.adjusted(2.5, 2.5, -2.5, -2.5));
  if (!FIsButtonDown) return;
  // The size box is 90 x 40 and sits in the lower right corner. A crop narrower than 110 pushes it
  // out to the right, one lower than 60 pushes it below, each with a gap of 5.
  QRectF box(QPointF(FCropRect.right() - 100, FCropRect.bottom() - 50),
             QPointF(FCropRect.right() - 10, FCropRect.bottom() - 10));
  if (FCropRect.width() < box.width() + 20) box.moveLeft(FCropRect.right() + 5);
  if (FCropRect.height() < box.height() + 20) box.moveTop(FCropRect.bottom() + 5);
  APainter.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  path.addRoundedRect(box, 6, 6);
  APainter.fillPath(path, CropColor(kInfoFill));
  APainter.strokePath(path, QPen(CropColor(kInfoOutline), 1));
  APainter.setPen(Qt::white);
  APainter.setFont(font());
  APainter.drawText(box, Qt::AlignCenter, FInfo);
}

void TCropFrame::PaintBreakLines(QPainter& APainter) {
  QPen pen(CropColor(kBreakLineColor), 1, Qt::DashLine);
  APainter.setPen(pen);
  if (HortLineVisible()) {
    // The break point is whole, so half a pixel is added for a sharp line. It spans the activity
    // area rather than the picture.
    const qreal y = FBreakPoint.y() + 0.5;
    APainter.drawLine(QPointF(FActivityRect.left(), y), QPointF(FActivityRect.right(), y));
  }
  if (VertLineVisible()) {
    const qreal x = FBreakPoint.x() + 0.5;
    APainter.drawLine(QPointF(x, FActivityRect.top()), QPointF(x, FActivityRect.bottom()));
  }
}

}  // namespace tavlo
