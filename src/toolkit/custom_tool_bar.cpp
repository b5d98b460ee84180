/*
 * Keeps a list of child widgets from Qt's child events and arranges them along one axis on
 * request. Adding or removing a child only updates the list; positions and the bar's own size
 * change in MeasureSize, which both setters run and which a caller has to run after adding,
 * showing or hiding children.
 */
#include "toolkit/custom_tool_bar.h"

#include <QChildEvent>
#include <QPainter>
#include <cmath>

namespace tavlo {

namespace {

constexpr int kToolBarPadding = 2;
constexpr int kToolBarHeight = 22;
constexpr int kToolBarItem = kToolBarHeight - 2 * kToolBarPadding;

}  // namespace

TCustomToolBar::TCustomToolBar(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  resize(kToolBarHeight, kToolBarHeight);
}

TCustomToolBar::~TCustomToolBar() = default;

QList<QWidget*> TCustomToolBar::ControlList() const {
  QList<QWidget*> list;
  for (const QPointer<QWidget>& control : FControlList) {
    if (control) list << control.data();
  }
  return list;
}

void TCustomToolBar::SetChildLayout(TChildLayout Value) {
  FChildLayout = Value;
  MeasureSize();
}

void TCustomToolBar::SetItemGap(float Value) {
  FItemGap = Value;
  MeasureSize();
}

void TCustomToolBar::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) {
    FControlList.append(static_cast<QWidget*>(event->child()));
  } else if (event->removed()) {
    // Sweeps out entries whose widget is already gone along with the removed one. The child is
    // only compared by address, since it may be partly destroyed by now.
    FControlList.removeIf([&](const QPointer<QWidget>& c) { return c.isNull() || c.data() == event->child(); });
  }
}

void TCustomToolBar::MeasureSize() {
  const bool horizontal = FChildLayout == TChildLayout::Horizontal;
  qreal at = kToolBarPadding;
  int end = -1;
  for (QWidget* control : ControlList()) {
    if (control->isHidden()) continue;
    // Positions add up unrounded, so fractional gaps do not drift: 18-wide children with a gap of
    // 1.5 start at 2, 22 (from 21.5) and 41.
    const int offset = static_cast<int>(std::round(at));
    if (horizontal) {
      control->setGeometry(offset, kToolBarPadding, control->width(), kToolBarItem);
      end = control->geometry().right() + 1;
      at += control->width() + FItemGap;
    } else {
      control->setGeometry(kToolBarPadding, offset, kToolBarItem, control->height());
      end = control->geometry().bottom() + 1;
      at += control->height() + FItemGap;
    }
  }
  // With no shown child, end is still -1 and the bar becomes a 22 by 22 square.
  const int length = end < 0 ? kToolBarHeight : end + kToolBarPadding;
  const QSize size = horizontal ? QSize(length, kToolBarHeight) : QSize(kToolBarHeight, length);
  if (size != this->size()) resize(size);
}

void TCustomToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xFF, 0xFF, 0xFF));
  painter.setPen(QPen(QColor(0x66, 0x66, 0x66), 1));
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace tavlo
