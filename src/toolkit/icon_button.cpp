/*
 * Paints a button of icon and caption, fades its background and sizes it to its content. bgColor_
 * is the colour painted: hover and focus events call Fade, and the animation writes each step into
 * bgColor_ and asks for a repaint. Setters that change the content also run DoAutoSize, which does
 * nothing unless auto-size is on. A left release inside the button runs OnClick, then the action,
 * then closes the dialog with the modal result.
 */
#include "toolkit/icon_button.h"

#include <QAction>
#include <QDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "platform/align_layout.h"
#include "platform/control_bitmap.h"

namespace tavlo {

namespace {

// DoAutoSize and paintEvent both build on the margin and the gap, so a change here moves the
// measured size and the drawn layout together.
constexpr int kInnerMargin = 6;
constexpr int kIconGap = 3;
constexpr int kFadeMs = 100;

using platform::TAlignLayout;

// Alignments that leave the control its own width (or height).
bool WidthFree(TAlignLayout a) {
  return a == TAlignLayout::None || a == TAlignLayout::HorzCenter || platform::IsLeftRightFamily(a);
}

bool HeightFree(TAlignLayout a) {
  return a == TAlignLayout::None || a == TAlignLayout::VertCenter || platform::IsTopBottomFamily(a);
}

}  // namespace

TLsIconButton::TLsIconButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  textSettings_.Font = font();
  textSettings_.Font.setPixelSize(12);
  resize(80, 28);
  animate_ = new QVariantAnimation(this);
  animate_->setDuration(kFadeMs);
  connect(animate_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    bgColor_ = FromQColor(v.value<QColor>());
    update();
  });
}

TLsIconButton::~TLsIconButton() = default;

// Measuring and painting both take the font from here; with two different fonts the caption would
// no longer fit the computed width.
QFont TLsIconButton::CaptionFont() const { return textSettings_.Font; }

void TLsIconButton::SetText(const QString& value) {
  text_ = value;
  update();
  DoAutoSize();
}

// The longer side becomes the icon's height. A 24 by 16 picture sets bitmapSize_ to 24, but with
// the area still 16 wide it is painted about 16 by 10.7.
void TLsIconButton::SetBitmap(const QPixmap& value) {
  bitmap_ = value;
  // The icon area keeps its width until BitmapSize is set again.
  if (!value.isNull()) bitmapSize_ = std::max(value.width(), value.height());
  update();
  DoAutoSize();
}

void TLsIconButton::SetBitmapSize(qreal value) {
  bitmapSize_ = value;
  iconAreaWidth_ = value;
  update();
  DoAutoSize();
}

void TLsIconButton::SetIconVisible(bool value) {
  iconVisible_ = value;
  update();
  DoAutoSize();
}

void TLsIconButton::SetAutoSize(bool value) { autoSize_ = value; DoAutoSize(); }
void TLsIconButton::SetRadius(qreal value) { radius_ = value; update(); }
void TLsIconButton::SetStroke(const TStrokeBrush& value) { stroke_ = value; update(); }
void TLsIconButton::SetSides(TSides value) { sides_ = value; update(); }
void TLsIconButton::SetFill(const TBrush& value) {
  fillColor_ = value.Color;
  fill_ = value;
  // During a fade the animation overwrites bgColor_ at its next step, so the new colour is shown
  // at once only when none is running.
  if (!Fading()) bgColor_ = value.Color;
  update();
}

bool TLsIconButton::Fading() const { return animate_->state() == QAbstractAnimation::Running; }

// Starting from bgColor_ lets a fade that is reversed halfway turn back without a jump.
void TLsIconButton::Fade(bool in) {
  animate_->stop();
  animate_->setStartValue(ToQColor(bgColor_));  // from the colour shown now
  animate_->setEndValue(ToQColor(in ? hoverColor_ : fillColor_));
  animate_->start();
}

void TLsIconButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  Fade(true);
}

void TLsIconButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Fade(false);
}

void TLsIconButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (hasFocus()) Fade(true);
}

void TLsIconButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  Fade(false);
}

void TLsIconButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // OnClick may delete the button, so members are touched afterwards only while this guard is
  // still set. The action can do the same, hence the second check before modalResult_ is read.
  QPointer<TLsIconButton> self(this);
  if (OnClick) OnClick(this);
  if (self && action_) action_->trigger();
  if (!self || modalResult_ == 0) return;
  if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modalResult_);
}

void TLsIconButton::keyPressEvent(QKeyEvent* event) {
  QWidget::keyPressEvent(event);
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnClick) {
    OnClick(this);
    // The base handler has ignored the event; accepting it keeps the key from travelling on to the
    // parent, where a dialog could press its default button.
    event->accept();
  }
}

void TLsIconButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  DoAutoSize();
}

void TLsIconButton::DoAutoSize() {
  if (!autoSize_) return;
  qreal w = width(), h = height();
  const TAlignLayout align = platform::ControlAlign(this);
  const QFontMetricsF fm(CaptionFont());
  if (WidthFree(align)) {
    // A 40 wide caption with a 16 icon gives 12 + 40 + 16 + 3 + 1 = 72, which leaves the caption
    // 41 when painted.
    w = 2 * kInnerMargin + fm.horizontalAdvance(text_);
    if (iconVisible_) w += bitmapSize_ + kIconGap;
    w += 1;
  }
  if (HeightFree(align)) {
    h = fm.height();
    if (iconVisible_ && bitmapSize_ > h) h = bitmapSize_;
    h += 2 * kInnerMargin;
  }
  const QSize size(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
  // resizeEvent calls back into this method; resizing only on a difference ends that loop.
  if (size != this->size()) resize(size);
}

void TLsIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF r(rect());
  // The pen is centred on the path, so half its thickness is taken off each edge to keep the
  // outline from being clipped.
  if (stroke_.Kind != TBrushKind::None) r.adjust(stroke_.Thickness / 2, stroke_.Thickness / 2, -stroke_.Thickness / 2,
                                                 -stroke_.Thickness / 2);
  p.fillPath(MakeRectPath(r, radius_, radius_, corners_), ToQColor(bgColor_));
  if (stroke_.Kind != TBrushKind::None && !sides_.Empty()) {
    p.setPen(QPen(ToQColor(stroke_.Color), stroke_.Thickness));
    p.setBrush(Qt::NoBrush);
    if (sides_ == AllSides()) {
      p.drawPath(MakeRectPath(r, radius_, radius_, corners_));
    } else {
      DrawSideLines(p, r, sides_);
    }
  }
  QRectF inner = QRectF(rect()).adjusted(kInnerMargin, kInnerMargin, -kInnerMargin, -kInnerMargin);
  // The icon area is reserved even when there is no bitmap, so the caption does not move when one
  // is set.
  if (iconVisible_) {
    QRectF area;
    if (iconPosition_ == TLsIconPostion::ipLeft) {
      area = QRectF(inner.left(), inner.top(), iconAreaWidth_, inner.height());
      inner.setLeft(area.right() + kIconGap);
    } else {
      area = QRectF(inner.right() - iconAreaWidth_, inner.top(), iconAreaWidth_, inner.height());
      inner.setRight(area.left() - kIconGap);
    }
    if (!bitmap_.isNull()) {
      const QRectF box(area.left(), area.center().y() - bitmapSize_ / 2, area.width(), bitmapSize_);
      QSizeF s = bitmap_.deviceIndependentSize();
      // A 32 by 16 picture in a 16 by 16 box becomes 16 by 8, centred.
      s.scale(box.size(), Qt::KeepAspectRatio);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawPixmap(QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height()),
                   bitmap_, QRectF(bitmap_.rect()));
    }
  }
  p.setFont(CaptionFont());
  p.setPen(ToQColor(textSettings_.FontColor));
  // Set after the background and icon are drawn, so only the caption is dimmed.
  if (!isEnabled()) p.setOpacity(0.4);
  p.drawText(inner, static_cast<int>(textSettings_.HorzAlign | Qt::AlignVCenter) |
                        (textSettings_.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine),
             text_);
}

QImage TLsIconButton::MakeScreenshotWithNotScenceScale() { return MakeControlBitmap(this); }
QImage TLsIconButton::MakeScreenshotScaleSize(QSizeF scale) { return MakeControlBitmapScaled(this, scale); }

}  // namespace tavlo
