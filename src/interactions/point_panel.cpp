/*
 * Shows a square of nine buttons with one selected point and turns clicks into a new selection.
 * The panel keeps the selection and the two modes and copies each change to the buttons; a button
 * compares its own point with the selected one to paint a dot, an arrow or just its frame. A point
 * hidden by the layout cannot be selected, so the point and the layout are checked against each
 * other before either changes. A click travels back through the panel, which raises its change
 * event only for a different point.
 */
#include "interactions/point_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "toolkit/hint_manager.h"

namespace tavlo {

namespace {

// Row and column follow from the enum's row-by-row order: ptRight is 5, which gives row 1 and
// column 2.
int PointRow(TPointType p) { return static_cast<int>(p) / 3; }
int PointCol(TPointType p) { return static_cast<int>(p) % 3; }
bool IsCornerPoint(TPointType p) { return PointRow(p) != 1 && PointCol(p) != 1; }
// Exactly one coordinate lies in the middle, so the centre is neither a corner nor an edge middle
// and passes every layout.
bool IsEdgeMiddlePoint(TPointType p) { return (PointRow(p) == 1) != (PointCol(p) == 1); }
int PointSign(int v) { return (v > 0) - (v < 0); }

// The arrow outlines in a 20 x 20 box, by direction (rows down, columns right).
QPolygonF ArrowOutline(int rows, int cols) {
  using P = QPointF;
  // In each outline the first point is the tip, and y grows downwards, so negative rows point up.
  if (rows == 0 && cols < 0) return {{P(0, 10), P(10, 5), P(10, 9), P(20, 9), P(20, 11), P(10, 11), P(10, 15)}};
  if (rows == 0 && cols > 0) return {{P(20, 10), P(10, 5), P(10, 9), P(0, 9), P(0, 11), P(10, 11), P(10, 15)}};
  if (rows < 0 && cols == 0) return {{P(10, 0), P(5, 10), P(9, 10), P(9, 20), P(11, 20), P(11, 10), P(15, 10)}};
  if (rows > 0 && cols == 0) return {{P(10, 20), P(5, 10), P(9, 10), P(9, 0), P(11, 0), P(11, 10), P(15, 10)}};
  if (rows < 0 && cols < 0) return {{P(0, 0), P(6, 14), P(9, 11), P(18, 20), P(20, 18), P(11, 9), P(14, 6)}};
  if (rows < 0 && cols > 0) return {{P(20, 0), P(6, 6), P(9, 9), P(0, 18), P(2, 20), P(11, 11), P(14, 14)}};
  if (rows > 0 && cols < 0) return {{P(0, 20), P(6, 6), P(9, 9), P(18, 0), P(20, 2), P(11, 11), P(14, 14)}};
  // What is left is down and right; ArrowDirection never returns true with both directions zero.
  return {{P(20, 20), P(6, 14), P(9, 11), P(0, 2), P(2, 0), P(11, 9), P(14, 6)}};
}

QString PointHint(TPointType p) {
  using M = TFeskMessageID;
  // The point's value is the index, so this order has to match TPointType.
  static const M ids[] = {M::msgInteractionCenterModeTopLeft, M::msgTop, M::msgInteractionCenterModeTopRigth,
                          M::msgLeft, M::msgInteractionCenterModeCenter, M::msgRight,
                          M::msgInteractionCenterModeBottomLeft, M::msgBottom, M::msgInteractionCenterModeBottomRight};
  return Msg(ids[static_cast<int>(p)]);
}

}  // namespace

TPointButton::TPointButton(QWidget* owner, TPointType APointType) : QWidget(owner), FPointType(APointType) {}

void TPointButton::SetSelPointType(TPointType Value) {
  FSelPointType = Value;
  update();
}

void TPointButton::SetButtonsMode(TPointButtonsMode Value) {
  FButtonsMode = Value;
  update();
}

void TPointButton::SetLayoutMode(TPointButtonsLayoutMode Value) {
  FLayoutMode = Value;
  update();
}

void TPointButton::SetHintText(const QString& Value) {
  FHintText = Value;
  GetHintManager().SetHint(this, Value);
  update();
}

bool TPointButton::ArrowDirection(int& ARows, int& ACols) const {
  if (FButtonsMode != TPointButtonsMode::pbArrow || FPointType == FSelPointType) return false;
  const int dr = PointRow(FPointType) - PointRow(FSelPointType);
  const int dc = PointCol(FPointType) - PointCol(FSelPointType);
  // The sign points from the selected point towards this button. With ptTopLeft selected, ptTop
  // gets (0, 1), an arrow to the right, and ptBottomRight, two rows and two columns away, gets
  // none.
  ARows = PointSign(dr);
  ACols = PointSign(dc);
  if (std::abs(dr) <= 1 && std::abs(dc) <= 1) return true;
  // Corners on one edge point along it in the corner layout.
  return FLayoutMode == TPointButtonsLayoutMode::plCorner && IsCornerPoint(FPointType) &&
         IsCornerPoint(FSelPointType) && (dr == 0 || dc == 0);
}

void TPointButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the one-pixel pen on pixel centres, which keeps the antialiased
  // frame sharp.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor::fromRgba(0xFF999999), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  const QRectF area = frame.adjusted(3.5, 3.5, -3.5, -3.5);
  QPainterPath path;
  int rows = 0;
  int cols = 0;
  if (FPointType == FSelPointType) {
    QRectF dot(area.center() - QPointF(area.width() / 4, area.height() / 4), area.size() / 2);
    // The dot takes half the area but at least 8 pixels: an area 10 wide gives 5, which grows by
    // 1.5 on either side.
    if (dot.width() < 8) {
      const qreal grow = (8 - dot.width()) / 2;
      dot.adjust(-grow, -grow, grow, grow);
    }
    path.addEllipse(dot);
  } else if (ArrowDirection(rows, cols)) {
    QTransform fit;
    // Qt applies the later call to the points first, so the outline is scaled from its 20-unit box
    // and then moved into the area.
    fit.translate(area.left(), area.top());
    fit.scale(area.width() / 20, area.height() / 20);
    path.addPolygon(fit.map(ArrowOutline(rows, cols)));
    path.closeSubpath();
  }
  // The path is still empty for a button without dot or arrow, and nothing but the frame shows.
  p.fillPath(path, QColor(Qt::black));
}

void TPointButton::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the button cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
}

TPointPanel::TPointPanel(QWidget* owner) : QWidget(owner) {
  setFocusPolicy(Qt::StrongFocus);
  for (int i = 0; i < 9; ++i) {
    const auto point = static_cast<TPointType>(i);
    auto* button = new TPointButton(this, point);
    button->OnClick = [this](TPointButton* b) { ButtonClick(b); };
    button->SetHintText(PointHint(point));
    FButtons[static_cast<size_t>(i)] = button;
  }
  SetButtonsLayoutMode(FButtonsLayoutMode);
  LayoutButtons();
}

void TPointPanel::CheckPoint(TPointType APoint, TPointButtonsLayoutMode AMode) const {
  if ((AMode == TPointButtonsLayoutMode::plBorder && IsCornerPoint(APoint)) ||
      (AMode == TPointButtonsLayoutMode::plCorner && IsEdgeMiddlePoint(APoint))) {
    throw EOlvarError(QStringLiteral("Error SelPointType Params"));
  }
}

void TPointPanel::SetSelPointType(TPointType Value) {
  CheckPoint(Value, FButtonsLayoutMode);
  FSelPointType = Value;
  for (TPointButton* button : FButtons) button->SetSelPointType(Value);
}

void TPointPanel::SetButtonsLayoutMode(TPointButtonsLayoutMode Value) {
  // The current selection is tested against the new layout before anything is stored: with ptTop
  // selected, a change to plCorner raises the error and leaves the panel as it was.
  CheckPoint(FSelPointType, Value);
  FButtonsLayoutMode = Value;
  for (TPointButton* button : FButtons) {
    const TPointType point = button->PointType();
    button->SetLayoutMode(Value);
    if (IsCornerPoint(point)) button->setVisible(Value != TPointButtonsLayoutMode::plBorder);
    if (IsEdgeMiddlePoint(point)) button->setVisible(Value != TPointButtonsLayoutMode::plCorner);
  }
}

void TPointPanel::SetButtonsMode(TPointButtonsMode Value) {
  FButtonsMode = Value;
  for (TPointButton* button : FButtons) button->SetButtonsMode(Value);
}

void TPointPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FSizing) return;
  // Square, on a multiple of 3 taken from the width (50 x 40 gives 48 x 48).
  int side = width();
  if (side != 0 && height() != 0) {
    if (side % 3 != 0) side = 3 * (side / 3);
    // The resize below can re-enter this handler; the flag makes the inner call return, and the
    // outer one places the buttons once the size is final.
    FSizing = true;
    resize(side, side);
    FSizing = false;
  }
  LayoutButtons();
}

void TPointPanel::LayoutButtons() {
  // The last button is stored last, so a null here means the constructor is still filling the
  // array.
  if (FButtons[8] == nullptr) return;
  const int side = qMin(width(), height());
  // Cells are one pixel larger than their step, so neighbours share a frame line: a side of 48
  // gives cells of 17 at 0, 16 and 32.
  const int cell = side / 3 + 1;
  for (int i = 0; i < 9; ++i) {
    FButtons[static_cast<size_t>(i)]->setGeometry((i % 3) * (cell - 1), (i / 3) * (cell - 1), cell, cell);
  }
}

void TPointPanel::ButtonClick(TPointButton* AButton) {
  if (AButton->PointType() != FSelPointType) {
    // The selection changes before the event, so a listener already reads the new point. Focus is
    // taken even when the point stays the same.
    SetSelPointType(AButton->PointType());
    if (OnChange) OnChange(this);
  }
  setFocus(Qt::MouseFocusReason);
}

}  // namespace tavlo
