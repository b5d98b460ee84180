/*
 * Lets the user choose which sides of a rectangle have a border. A small face opens a popup whose
 * panel holds four strip widgets, and a press on a strip flips its flag. That change runs from the
 * strip's OnSelected through the panel's OnChange to the picker's OnChange, with repaints on the
 * way. The flags live in the strips alone: the panel's drawing, the face and the bit mask are all
 * derived from them. The strips paint nothing themselves, so they ask their parent to repaint.
 */
#include "properties/rectangle_border_mode_selector.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "toolkit/screen_placement.h"

namespace tavlo {

namespace {

// The inset is half the strip size, so each drawn line runs along the middle of the strip that
// takes its clicks.
constexpr int kStripSize = 24;
constexpr int kSideInset = 12;
constexpr int kFaceSize = 20;
constexpr int kPopupSize = 100;

// One bit per side, so sides combine by OR: left and bottom together are 1 + 8 = 9.
constexpr int kLeftBit = 1;
constexpr int kTopBit = 2;
constexpr int kRightBit = 4;
constexpr int kBottomBit = 8;

}  // namespace

// ---- one side ----

TRectangleBorderShower::TRectangleBorderShower(bool isVert, QWidget* parent)
    : QWidget(parent), FIsVert(isVert) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

// The flag changes before OnSelected runs, so a listener that reads the border gets the new state.
// An unchanged value returns early and notifies nobody.
void TRectangleBorderShower::SetSelected(bool Value) {
  if (Value == FSelected) return;
  FSelected = Value;
  if (parentWidget() != nullptr) parentWidget()->update();
  if (OnSelected) OnSelected(this);
}

// Zero works as the "no stroke" mark because both real colours are nonzero; the panel's painting
// skips such a side. Hovering shows only on a selected side.
TAlphaColor TRectangleBorderShower::StrokeColor() const {
  if (!FSelected) return 0;
  return FHovered ? 0xFF41C7D6 : 0xFF000000;
}

void TRectangleBorderShower::SetHovered(bool value) {
  FHovered = value;
  if (parentWidget() != nullptr) parentWidget()->update();
}

void TRectangleBorderShower::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  SetHovered(true);
}

void TRectangleBorderShower::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  SetHovered(false);
}

void TRectangleBorderShower::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  SetSelected(!FSelected);
  event->accept();
}

// ---- the panel ----

TRectanglePanel::TRectanglePanel(QWidget* parent) : QWidget(parent) {
  // Made in this order so the vertical strips lie under the horizontal ones
  // where they meet.
  FLeftBorder = AddShower(true);
  FRightBorder = AddShower(true);
  FTopBorder = AddShower(false);
  FBottomBorder = AddShower(false);
}

TRectangleBorderShower* TRectanglePanel::AddShower(bool isVert) {
  auto* shower = new TRectangleBorderShower(isVert, this);
  // OnChange is looked up when the strip fires, so the panel's owner may assign it after
  // construction.
  shower->OnSelected = [this](QObject*) {
    if (OnChange) OnChange(this);
  };
  return shower;
}

void TRectanglePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Top and bottom span the width; left and right fill the height between them.
  const int w = width();
  const int h = height();
  // At the popup's 100 x 100 the horizontal strips are 100 x 24 at y 0 and 76, and the vertical
  // ones 24 x 52 at x 0 and 76, so no two strips overlap.
  FTopBorder->setGeometry(0, 0, w, kStripSize);
  FBottomBorder->setGeometry(0, h - kStripSize, w, kStripSize);
  FLeftBorder->setGeometry(0, kStripSize, kStripSize, h - 2 * kStripSize);
  FRightBorder->setGeometry(w - kStripSize, kStripSize, kStripSize, h - 2 * kStripSize);
}

void TRectanglePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(ToQColor(0xFF666666), 1));
  painter.setBrush(ToQColor(0xFFFFFFFF));
  // The half-pixel inset centres the one-pixel outline on the edge pixels, which keeps it inside
  // the widget.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  const qreal l = kSideInset;
  const qreal t = kSideInset;
  const qreal r = width() - kSideInset;
  const qreal b = height() - kSideInset;
  const auto side = [&](const TRectangleBorderShower* shower, QPointF from, QPointF to) {
    const TAlphaColor stroke = shower->StrokeColor();
    if (stroke == 0) return;
    painter.setPen(QPen(ToQColor(stroke), 1, Qt::DashLine));
    painter.drawLine(from, to);
  };
  side(FLeftBorder, {l, t}, {l, b});
  side(FTopBorder, {l, t}, {r, t});
  side(FRightBorder, {r, t}, {r, b});
  side(FBottomBorder, {l, b}, {r, b});
}

// ---- the picker ----

TRectangleBorderModeSelector::TRectangleBorderModeSelector(QWidget* parent) : QWidget(parent) {
  resize(kFaceSize, kFaceSize);
  // Qt::Popup makes this a top-level window, although the picker still owns it as its parent.
  FPopup = new QWidget(this, Qt::Popup);
  FPopup->resize(kPopupSize, kPopupSize);
  FPanel = new TRectanglePanel(FPopup);
  FPanel->setGeometry(0, 0, kPopupSize, kPopupSize);
  // The face mirrors the strips, so it is repainted before the change is passed on with the picker
  // as sender.
  FPanel->OnChange = [this](QObject*) {
    update();
    if (OnChange) OnChange(this);
  };
}

// A new picker returns 15, because each strip starts out selected.
int TRectangleBorderModeSelector::GetBorder() const {
  int bits = 0;
  if (FPanel->LeftBorder()->Selected()) bits |= kLeftBit;
  if (FPanel->RightBorder()->Selected()) bits |= kRightBit;
  if (FPanel->TopBorder()->Selected()) bits |= kTopBit;
  if (FPanel->BottomBorder()->Selected()) bits |= kBottomBit;
  return bits;
}

// Sides are applied one at a time, so listeners can see values in between. Going from 15 to 5
// turns off top (13), then bottom (5), and raises OnChange twice.
void TRectangleBorderModeSelector::SetBorder(int Value) {
  FPanel->LeftBorder()->SetSelected((Value & kLeftBit) != 0);
  FPanel->TopBorder()->SetSelected((Value & kTopBit) != 0);
  FPanel->RightBorder()->SetSelected((Value & kRightBit) != 0);
  FPanel->BottomBorder()->SetSelected((Value & kBottomBit) != 0);
}

bool TRectangleBorderModeSelector::IsDroppedDown() const { return FPopup->isVisible(); }

void TRectangleBorderModeSelector::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (FPopup->isVisible()) {
    FPopup->hide();
  } else {
    // The popup is placed in screen coordinates, hence mapToGlobal, and it is moved before it is
    // shown.
    MovePopupOnScreen(FPopup, mapToGlobal(QPoint(0, height())));
    FPopup->show();
  }
  event->accept();
}

void TRectangleBorderModeSelector::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool enabled = isEnabled();
  // The face spans 1.5 to 18.5, which puts its one-pixel lines on pixel centres inside the
  // 20-pixel widget.
  const QRectF face = QRectF(0, 0, kFaceSize, kFaceSize).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.fillRect(face, ToQColor(enabled ? 0xFFF0F0F0 : 0xFFEDEDED));
  painter.setPen(QPen(ToQColor(enabled ? 0xFF666666 : 0xFFA0A0A0), 1));
  if (FPanel->LeftBorder()->Selected()) painter.drawLine(face.topLeft(), face.bottomLeft());
  if (FPanel->TopBorder()->Selected()) painter.drawLine(face.topLeft(), face.topRight());
  if (FPanel->RightBorder()->Selected()) painter.drawLine(face.topRight(), face.bottomRight());
  if (FPanel->BottomBorder()->Selected()) painter.drawLine(face.bottomLeft(), face.bottomRight());
}

}  // namespace tavlo
