/*
 * Turns a mouse drag on a handle beside repeated cells into one number for the repeater.
 * UpdateBounds arms the handle with a mode, an edge and a lower limit; MouseDown then picks a
 * grip, MouseMove moves or resizes the handle, and MouseUp passes the outcome to ResetLayout and
 * returns the handle to gmNone. FMode and FDownPos steer hit testing, the bounding rectangle and
 * painting alike, so they have to change together with the geometry. Init also sets gmNone, so
 * UpdateBounds has to follow it before a drag can do anything.
 */
#include "editor/overlays/gaper.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "components/base/group_kind_interfaces.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr QRgb kGaperNearFill = 0x40999999u;
constexpr QRgb kGaperFarLine = 0xFF999999u;
constexpr QRgb kGaperLabelFill = 0x55000000u;

}  // namespace

TGaper::TGaper(QGraphicsItem* parent)
    : TSizeMoveControl(parent),
      FFill(TBrushKind::Solid, 0x20FF0000u),
      FStroke(TBrushKind::Solid, 0xFFFF0000u, 1) {
  // ConfirmActiveGrip compares the size with this minimum, so a handle of zero width or height has
  // no near grip and a press on it takes the far one.
  FMinSize = QSizeF(0, 0);
  FRestrictSizeWithParentControl = true;
  FRestrictSize = true;
  FMode = TGaperMode::gmNone;
  SetVisible(false);
}

void TGaper::Init(float AHoriGap, float AVertGap) {
  FMode = TGaperMode::gmNone;
  FHoriGap = AHoriGap;
  FVertGap = AVertGap;
}

// prepareGeometryChange comes first because boundingRect depends on the mode, edge and bounds set
// here. FOldPos is read after SetBounds, so Paint and MouseUp measure the drag from the new place.
void TGaper::UpdateBounds(TGaperMode AMode, const QRectF& ABounds, float AMinPos, TGaperDownMode APosMode) {
  prepareGeometryChange();
  FMode = AMode;
  SetBounds(ABounds);
  FMinPos = AMinPos;
  FDownPos = APosMode;
  FOldPos = Position();
}

// The QPointer guards the raw interface pointer: once the repeater's object is destroyed, null is
// returned instead of the stale address. A repeater that is not a QObject also reads as null.
IRepeater* TGaper::RepeaterObj() const { return FRepeaterObject != nullptr ? FRepeaterObj : nullptr; }

void TGaper::SetRepeaterObj(IRepeater* Value) {
  FRepeaterObj = Value;
  FRepeaterObject = dynamic_cast<QObject*>(Value);
}

QRectF TGaper::boundingRect() const {
  if (FMode == TGaperMode::gmNone) return LocalRect();
  // The margin leaves room for the label, which LabelRect centres on the far edge and so puts
  // partly outside the handle.
  if (!IsNearEdge()) return LocalRect().adjusted(-50, -50, 50, 50);
  // The near edge paints the stretch back to the start of its cell.
  const QRectF parent = ParentRect();
  // Shifting by -Position() expresses the parent's area in handle coordinates: a handle at (30, 0)
  // in a 200 by 100 parent gets (-30, 0, 200, 100).
  return QRectF(-Position(), parent.size()).united(LocalRect());
}

void TGaper::DispatchMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF APoint) {
  MouseDown(Button, Shift, APoint);
}

void TGaper::DispatchMouseMove(Qt::KeyboardModifiers Shift, QPointF APoint) { MouseMove(Shift, APoint); }

void TGaper::DispatchMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF APoint) {
  MouseUp(Button, Shift, APoint);
}

// Chooses one grip from the press point within g of an edge. The near edge is tested first, so it
// wins where strips overlap: with a width of 6 and g of 5, a press at x = 3 lies in both and sets
// FCanSize_L.
bool TGaper::ConfirmActiveGrip() {
  const qreal g = GetGripSize2();
  const QPointF p = FMouseDownPos;
  if (FMode == TGaperMode::gmHori) {
    if (Width() > FMinSize.width() && p.x() >= -g && p.x() <= g) {
      FCanSize_L = true;
    } else if (p.x() >= Width() - g && p.x() <= Width() + g) {
      FCanSize_R = true;
    }
  } else if (FMode == TGaperMode::gmVert) {
    if (Height() > FMinSize.height() && p.y() >= -g && p.y() <= g) {
      FCanSize_T = true;
    } else if (p.y() >= Height() - g && p.y() <= Height() + g) {
      FCanSize_B = true;
    }
  }
  return IsAnyGripActive();
}

// Each edge is tested on its own here, so both strips of a narrow handle can be hot together,
// although a press activates just one.
void TGaper::UpdateHotGrips(QPointF point) {
  const qreal g = GetGripSize2();
  const bool hori = FMode == TGaperMode::gmHori;
  const bool vert = FMode == TGaperMode::gmVert;
  const bool nearL = point.x() >= -g && point.x() <= g;
  const bool nearR = point.x() >= Width() - g && point.x() <= Width() + g;
  const bool nearT = point.y() >= -g && point.y() <= g;
  const bool nearB = point.y() >= Height() - g && point.y() <= Height() + g;
  // A strip no longer under the point is cleared in any mode.
  FHot_L = hori && nearL;
  FHot_R = hori && nearR;
  FHot_T = vert && nearT;
  FHot_B = vert && nearB;
  Repaint();
  if (FHot_L || FHot_R) {
    SetCursor(Qt::SizeHorCursor);
  } else if (FHot_T || FHot_B) {
    SetCursor(Qt::SizeVerCursor);
  } else {
    SetCursor(Qt::ArrowCursor);
  }
}

void TGaper::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  // Another button leaves the handle unpressed with no grip, and its release then reports nothing
  // to the repeater.
  FIsMouseDown = button == Qt::LeftButton;
  FMouseDownPos = point;
  FOldMouseDownPos = point;
  ClearActiveGrips();
  if (FIsMouseDown) ConfirmActiveGrip();
  Repaint();
}

void TGaper::MouseMove(Qt::KeyboardModifiers shift, QPointF point) {
  if (FIsMouseDown) {
    // Movement across the handle's axis is no drag. For a near edge, a point equal to the press
    // point means the handle is already under the pointer.
    if (FMode == TGaperMode::gmVert && point.y() == FMouseDownPos.y()) return;
    if (FMode == TGaperMode::gmHori && point.x() == FMouseDownPos.x()) return;
  }
  // Kept because a near-edge step has to restore this size after SizeByActiveGrips.
  const QSizeF old = Size();
  const QRectF parent = ParentRect();
  if (FMode == TGaperMode::gmVert && FDownPos == TGaperDownMode::dpTop) {
    const qreal p = Position().y() + point.y();
    // p is the pointer in parent coordinates. The handle is pinned here only if it already stands
    // at or before the limit; otherwise the step runs and the clamp after it stops the handle at
    // FMinPos.
    if (p < FMinPos && Position().y() <= FMinPos) {
      SetPosition(QPointF(Position().x(), FMinPos));
      Repaint();
      return;
    }
    // Keeps the handle's end inside the parent: with a height of 20 in a parent of 300, p = 285
    // would end at 305, so the position becomes 280.
    if (p + Height() > parent.height()) {
      SetPosition(QPointF(Position().x(), parent.height() - Height()));
      Repaint();
      return;
    }
  } else if (FMode == TGaperMode::gmHori && FDownPos == TGaperDownMode::dpLeft) {
    const qreal p = Position().x() + point.x();
    if (p < FMinPos && Position().x() <= FMinPos) {
      SetPosition(QPointF(FMinPos, Position().y()));
      Repaint();
      return;
    }
    if (p + Width() > parent.width()) {
      SetPosition(QPointF(parent.width() - Width(), Position().y()));
      Repaint();
      return;
    }
  }
  if (!FIsMouseDown && shift == Qt::NoModifier) UpdateHotGrips(point);
  if (FIsMouseDown && IsAnyGripActive()) {
    // A near edge's points are taken on the moving handle, so each one is
    // a step of its own; a far edge compares with the last sizing point.
    const bool moved = IsNearEdge() || (FMode == TGaperMode::gmVert ? point.y() != FOldMouseDownPos.y()
                                                                     : point.x() != FOldMouseDownPos.x());
    if (moved) {
      prepareGeometryChange();
      SizeByActiveGrips(point, true);
      // A near edge moves the handle without sizing it.
      if (FCanSize_L) SetSize(QSizeF(old.width(), Height()));
      if (FCanSize_T) SetSize(QSizeF(Width(), old.height()));
      // One fast step can jump past the limit that was tested before sizing, so the position is
      // clamped again.
      if (FCanSize_L && Position().x() < FMinPos) SetPosition(QPointF(FMinPos, Position().y()));
      if (FCanSize_T && Position().y() < FMinPos) SetPosition(QPointF(Position().x(), FMinPos));
    }
  }
  Repaint();
  if (parentItem() != nullptr) parentItem()->update();
}

void TGaper::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF point) {
  const bool wasPressed = FIsMouseDown;
  FIsMouseDown = false;
  ClearActiveGrips();
  FSizing = false;
  HideSelf();
  float value = 0;
  bool changed = false;
  if (FMode == TGaperMode::gmHori) {
    FHoriGap = Width();
    value = FHoriGap;
    if (FDownPos == TGaperDownMode::dpLeft) {
      // A near edge reports how far it travelled, so 100 to 130 gives 30 and a return to the start
      // counts as no change. A far edge reports the new gap itself.
      value = static_cast<float>(Position().x() - FOldPos.x());
      changed = value != 0;
    } else {
      changed = point.x() != FMouseDownPos.x();
    }
  } else if (FMode == TGaperMode::gmVert) {
    FVertGap = Height();
    value = FVertGap;
    if (FDownPos == TGaperDownMode::dpTop) {
      value = static_cast<float>(Position().y() - FOldPos.y());
      changed = value != 0;
    } else {
      changed = point.y() != FMouseDownPos.y();
    }
  }
  // Copied before the calls out, so the arguments do not depend on fields those calls could alter.
  const TGaperMode mode = FMode;
  const TGaperDownMode downPos = FDownPos;
  if (mode != TGaperMode::gmNone && wasPressed) {
    if (IRepeater* repeater = RepeaterObj()) {
      // An unchanged drag skips the layout but still raises OnChanged, provided a repeater is set.
      if (changed) repeater->ResetLayout(mode == TGaperMode::gmVert, downPos, value);
      if (OnChanged) OnChanged();
    }
  }
  // Hidden again after the callbacks, in case one of them showed the handle.
  HideSelf();
  UpdateBounds(TGaperMode::gmNone, QRectF(), 0, TGaperDownMode::dpTop);
}

QRectF TGaper::LabelRect(const QString& AText) const {
  QFont font;
  font.setPointSizeF(10);
  const QRectF measured = QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, 12), int(Qt::AlignLeft) | int(Qt::AlignTop), AText);
  // The 6 added units give 3 of padding on each side. A label 26 wide on a handle 40 wide runs
  // from x = 27 to 53, centred on the far edge.
  const qreal w = std::round(measured.width() + 6);
  const qreal h = std::round(measured.height() + 6);
  if (FMode == TGaperMode::gmHori) return QRectF(Width() - w / 2, (Height() - h) / 2, w, h);
  return QRectF((Width() - w) / 2, Height() - h / 2, w, h);
}

void TGaper::Paint(QPainter* painter) {
  if (FMode == TGaperMode::gmNone) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  const QRectF r = LocalRect();
  if (!IsNearEdge()) {
    painter->fillRect(r, QColor::fromRgba(FFill.Color));
  } else if (FDownPos == TGaperDownMode::dpLeft) {
    // The fill starts at a point fixed in the parent, FOldPos plus FReferencePoint, re-expressed
    // in handle coordinates. Moved from 100 to 130 with a reference of -80, it starts at -110,
    // which is 20 in the parent.
    const qreal start = FOldPos.x() - Position().x() + FReferencePoint;
    painter->fillRect(QRectF(QPointF(start, 0), QPointF(0, r.height())).normalized(), QColor::fromRgba(kGaperNearFill));
  } else {
    const qreal start = FOldPos.y() - Position().y() + FReferencePoint;
    painter->fillRect(QRectF(QPointF(0, start), QPointF(r.width(), 0)).normalized(), QColor::fromRgba(kGaperNearFill));
  }
  const qreal thickness = FIsMouseDown ? 2 : 1;
  QPen pen(QColor::fromRgba(IsNearEdge() ? FStroke.Color : kGaperFarLine), thickness);
  pen.setCapStyle(Qt::FlatCap);
  painter->setPen(pen);
  QRectF line = r;
  if (FDownPos == TGaperDownMode::dpTop) line.translate(0, 1);
  if (FDownPos == TGaperDownMode::dpLeft) line.translate(1, 0);
  const qreal half = thickness / 2;
  if (FMode == TGaperMode::gmVert) {
    // Insetting by half the pen keeps the stroke inside the edge: at height 20 and thickness 2,
    // the far line lies at 19 and covers 18 to 20.
    line.adjust(0, half, 0, -half);
    const qreal y = FDownPos == TGaperDownMode::dpTop ? line.top() : line.bottom();
    painter->drawLine(QPointF(line.left(), y), QPointF(line.right(), y));
  } else {
    line.adjust(half, 0, -half, 0);
    const qreal x = FDownPos == TGaperDownMode::dpLeft ? line.left() : line.right();
    painter->drawLine(QPointF(x, line.top()), QPointF(x, line.bottom()));
  }
  if (!IsNearEdge()) {
    const QString text = QString::number(RoundHalfEvenInt(FMode == TGaperMode::gmHori ? Width() : Height()));
    const QRectF label = LabelRect(text);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(kGaperLabelFill));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawRoundedRect(label, 2, 2);
    QFont font;
    font.setPointSizeF(10);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(label, Qt::AlignCenter, text);
  }
  painter->restore();
}

}  // namespace tavlo
