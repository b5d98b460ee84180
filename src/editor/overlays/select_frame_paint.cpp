// How the selection frame draws itself: outline, fill while dragged, grips and
// the size label. Lengths that must keep their screen size are divided by the
// zoom, because the frame lives in the zoomed content.

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/component_markers.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/table_interfaces.h"
#include "components/containers/fesk_master.h"
#include "components/containers/repeater.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// Paints the selection frame as layers that depend on the selection and on the mouse state. Paint
// first lets the base class draw, then stops in preview or when nothing is selected. Otherwise it
// lays down the drag fill, the border, the grips and the size label, so later layers cover earlier
// ones. The helpers share the frame's brush members and set a colour just before they draw with
// it, so no colour carries meaning from one call to the next.
constexpr TAlphaColor kSelColor = 0xFF41C7D6u;
constexpr TAlphaColor kMasterColor = 0xFFFF33CCu;
constexpr TAlphaColor kRepeaterFrameColor = 0xFF007FFFu;
constexpr TAlphaColor kSizeLockedColor = 0xFFFF0000u;
constexpr TAlphaColor kAutoSizeColor = 0xFF0000FFu;
constexpr TAlphaColor kTableCellModeColor = 0xFFEEEEEEu;
constexpr qreal kLabelFontSize = 14;

bool IsArrow(TFeskComponent* com) { return dynamic_cast<IArrowCom*>(com) != nullptr; }
bool IsMaster(TFeskComponent* com) { return qobject_cast<TFeskMaster*>(com) != nullptr; }

}  // namespace

void TFeskSelectFrame::Paint(QPainter* painter) {
  TSizeMoveControl::Paint(painter);
  TFeskGroup* group = GetActiveGroup();
  // The helpers below use the active group without checking it, and DrawGrips takes the first
  // selected item, so both conditions must hold before any of them is called.
  if (FIsPreview || group == nullptr || group->SelItems().isEmpty()) return;
  painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  TCanvas canvas(painter);
  TFeskComponent* one = group->GetSelOneItem();
  const bool isArrow = one != nullptr && IsArrow(one);
  SelGripStroke.Thickness = static_cast<float>(1 / Zoom());
  // The half unit inset puts a stroke of thickness 1 inside the frame's bounds instead of across
  // them.
  const QRectF R = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
  if (FIsMouseDown || FCloning || FSizing) DrawBackground(canvas, R);
  DrawBorder(canvas, R);
  if (!FIsMouseDown && !FCloning) DrawGrips(canvas, isArrow);
  // The label also shows while the pointer merely rests on the right bottom grip, before any
  // resize starts.
  if (FSizing || FHot_RB) DrawSizeLabel(canvas);
}

void TFeskSelectFrame::DrawBackground(TCanvas& canvas, const QRectF& R) {
  TFeskGroup* group = GetActiveGroup();
  if (TFeskComponent* one = group->GetSelOneItem()) {
    // A component in manual mode supplies its own outline, mapped from its coordinates into the
    // frame's. The rectangle fill is skipped even when it returns no path.
    if (one->SelectionMode() == TSelectionMode::SmManual) {
      QPainterPath path;
      if (one->GetSelectionPath(path)) {
        TStrokeBrush stroke(TBrushKind::Solid, kSelColor, one->GetSelectionStrokeThickness());
        canvas.DrawPath(mapFromItem(one, path), 0.8, stroke);
      }
      return;
    }
    // The fill signals a movable selection, so a single component that cannot move gets none. A
    // multiple selection skips this test and is filled below.
    if (!one->CanMove() || !FCanMove) return;
    if (IsMaster(one)) {
      SelFill.Color = kMasterColor;
      canvas.FillRect(R, 0, 0, AllCorners(), 0.1, SelFill);
    } else if (qobject_cast<TFeskRepeater*>(one) != nullptr) {
      SelFill.Color = kRepeaterFrameColor;
      canvas.FillRect(R, 0, 0, AllCorners(), 0.1, SelFill);
    } else {
      SelFill.Color = kSelColor;
      canvas.FillRect(R, 0, 0, AllCorners(), 0.2, SelFill);
    }
    return;
  }
  SelFill.Color = kSelColor;
  canvas.FillRect(R, 0, 0, AllCorners(), 0.2, SelFill);
}

void TFeskSelectFrame::DrawBorder(TCanvas& canvas, const QRectF& R) {
  SelStroke.Thickness = 1;
  qreal opacity = 1;
  QRectF rect = R;
  bool highlighted = false;
  TFeskGroup* group = GetActiveGroup();
  TFeskComponent* one = group->GetSelOneItem();
  // The wide border gives way to the thin one while the frame is moving. Its rectangle grows by 4,
  // half of the thickness of 8, on each side, and the low opacity keeps the band faint.
  if (one != nullptr && dynamic_cast<IWideSelBorderCom*>(one) != nullptr && !FIsMoving) {
    SelStroke.Thickness = 8;
    rect = R.adjusted(-4, -4, 4, 4);
    opacity = 0.2;
    highlighted = isUnderMouse() || FIsMouseDown;
  }
  if (one == nullptr) {
    SelStroke.Color = kSelColor;
    canvas.DrawRect(rect, 0, 0, AllCorners(), opacity, SelStroke);
    return;
  }
  auto* table = dynamic_cast<ITable*>(one);
  // The order of these tests is the priority of the states: a size-locked master gets the locked
  // colour, not the master colour. A table in cell mode turns grey only while it is not
  // highlighted, and then its 0.4 replaces the 0.2 of the wide border.
  if (one->SizeLocked()) {
    SelStroke.Color = kSizeLockedColor;
  } else if (one->IsAutoSize()) {
    SelStroke.Color = kAutoSizeColor;
  } else if (IsMaster(one)) {
    SelStroke.Color = kMasterColor;
  } else if (qobject_cast<TFeskRepeater*>(one) != nullptr) {
    SelStroke.Color = kRepeaterFrameColor;
  } else if (table != nullptr && !table->IsSelectTable() && !highlighted) {
    SelStroke.Color = kTableCellModeColor;
    opacity = 0.4;
  } else {
    SelStroke.Color = kSelColor;
  }
  // An arrow gets no rectangle, since its bounds say little about its shape.
  if (!IsArrow(one)) canvas.DrawRect(rect, 0, 0, AllCorners(), opacity, SelStroke);
}

void TFeskSelectFrame::SetGripColor(bool hot) {
  TFeskGroup* group = GetActiveGroup();
  TFeskComponent* one = group->GetSelOneItem();
  if (one == nullptr || one->CanMove()) {
    SelGripStroke.Color = 0xFF000000u;
    SelGripFill.Color = hot ? 0xFFFF0000u : 0xFFFFFFFFu;
  } else {
    // A component that cannot move keeps its grips invisible.
    SelGripStroke.Color = 0x00000000u;
    SelGripFill.Color = 0x00000000u;
  }
}

void TFeskSelectFrame::DrawGrips(TCanvas& canvas, bool isArrow) {
  TFeskGroup* group = GetActiveGroup();
  const TFeskComList& sel = group->SelItems();
  // Several components offer both directions unless all are of fixed size. In that case, as with a
  // single component, the size modes of the first one decide.
  const bool multi = sel.size() >= 2 && !FAllComsIsFixedSize;
  TFeskComponent* first = sel.first();
  const bool hori = multi || first->SizeModes().Contains(TDirection::SmHori);
  const bool vert = multi || first->SizeModes().Contains(TDirection::SmVert);
  const qreal g = GetGripSize2();
  auto grip = [&](TGrip which) {
    SetGripColor(HotFlag(which));
    const QPointF c = GripPoint(which);
    // GetGripSize2 serves as the radius here, so a result of 4 gives a circle 8 wide centred on
    // the grip point.
    const QRectF circle(c.x() - g, c.y() - g, 2 * g, 2 * g);
    canvas.FillEllipse(circle, 1, SelGripFill);
    canvas.DrawEllipse(circle, 1, SelGripStroke);
  };
  // An edge grip would change one side alone, so a component that always keeps its proportions is
  // left with corner grips only. The first component decides this for a multiple selection too.
  const bool edges = !isArrow && !first->IsProportionAlways();
  if (hori && edges) {
    grip(TGrip::L);
    grip(TGrip::R);
  }
  if (vert && edges) {
    grip(TGrip::T);
    grip(TGrip::B);
  }
  // A corner changes both sides, so it needs both directions. Corners are drawn last and stay on
  // top where a small frame makes the grips overlap.
  if (hori && vert && !isArrow) {
    for (TGrip corner : {TGrip::LT, TGrip::RT, TGrip::LB, TGrip::RB}) grip(corner);
  }
}

QRectF TFeskSelectFrame::SizeLabelRect(const QString& text) {
  const qreal zoom = Zoom();
  QFont font;
  // Dividing by the zoom cancels the view's scaling: 14 becomes 7 at zoom 2 and 28 at zoom 0.5.
  // The minimum of 1 matters at high zoom, because QFont does not accept a pixel size of 0.
  font.setPixelSize(std::max(1, RoundHalfEvenInt(kLabelFontSize / zoom)));
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  QFontMetricsF metrics(font);
  const qreal w = metrics.horizontalAdvance(text);
  const qreal h = metrics.height();
  QRectF box((Width() - w) / 2, (Height() - h) / 2, w, h);
  box.adjust(-3.5 / zoom, 0, 3.5 / zoom, 0);
  // Top and bottom are rounded to whole units before the inset. Edges at 40 and 60 leave here as
  // 40.5 and 59.5, and DrawSizeLabel's shift of 0.5 makes them 41 and 60.
  box.setTop(RoundHalfEven(box.top()));
  box.setBottom(RoundHalfEven(box.bottom()));
  return box.adjusted(0.5, 0.5, -0.5, -0.5);
}

QString TFeskSelectFrame::SizeLabelText() {
  return QStringLiteral("%1 x %2").arg(RoundHalfEvenInt(Width())).arg(RoundHalfEvenInt(Height()));
}

bool TFeskSelectFrame::SizeLabelFits(const QRectF& box) {
  const qreal zoom = Zoom();
  // The box is centred, so the 4 screen pixels are split into 2 on each side. At zoom 2 a frame
  // 100 wide needs a box narrower than 98.
  return box.width() < Width() - 4 / zoom && box.height() < Height() - 4 / zoom;
}

void TFeskSelectFrame::DrawSizeLabel(TCanvas& canvas) {
  const QString text = SizeLabelText();
  QRectF box = SizeLabelRect(text);
  // The test uses the box before the shift. A frame too small for its label shows none, rather
  // than a clipped one.
  if (!SizeLabelFits(box)) return;
  box.translate(0.5, 0.5);
  SizeLabelFill.Color = 0xFF000000u;
  canvas.FillRect(box, 0, 0, AllCorners(), 0.4, SizeLabelFill);
  // One font measures and draws the label.
  canvas.Font() = QFont();
  // This size must stay the same as in SizeLabelRect, or the text would no longer match the box
  // measured for it.
  canvas.Font().setPixelSize(std::max(1, RoundHalfEvenInt(kLabelFontSize / Zoom())));
  canvas.Fill().Kind = TBrushKind::Solid;
  canvas.Fill().Color = 0xFFFFFFFFu;
  canvas.FillText(box, text, false, 1, {}, TTextAlign::Center, TTextAlign::Center);
}

}  // namespace tavlo
