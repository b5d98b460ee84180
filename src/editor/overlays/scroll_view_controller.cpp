/*
 * Lays scroll bars and shrink and expand buttons around a scroll view's bounds, and paints the
 * button marks, a size label and strips where content overflows. Bounds, content size and scale
 * come in through setters; scrolling and resizing go out through callbacks. A held button runs
 * DoStep at once and then from a single-shot timer, each step offering a new content size to the
 * owner, until ButtonEnded clears FPress. Buttons take their places from the bars, so the bars
 * must be positioned before LayoutButtons runs.
 */
#include "editor/overlays/scroll_view_controller.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "components/containers/scroll_layer.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {
constexpr qreal kBar = 16;
constexpr qreal kButton = 14;
constexpr float kMaxContent = 6000;
// Milliseconds: the wait after the first step of a held button, then the wait between later steps.
constexpr int kFirstRepeat = 300;
constexpr int kNextRepeats = 5;

// Shared by InfoRect and Paint, so the label is measured in the font it is drawn with.
QFont LabelFont() {
  QFont font = QGuiApplication::font();
  font.setPixelSize(12);
  font.setBold(false);
  return font;
}
}  // namespace

// Size buttons.

TScrollViewSizeButton::TScrollViewSizeButton(QGraphicsItem* AParent, int ADirection, Qt::Orientation AOrientation)
    : TControl(AParent), FDirection(ADirection), FOrientation(AOrientation) {
  SetSize(QSizeF(kButton, kButton));
  setAcceptHoverEvents(true);
  setToolTip(MessageStrs()[ADirection < 0 ? TFeskMessageID::msgComScrollViewShrink
                                          : TFeskMessageID::msgComScrollViewExpand]);
}

void TScrollViewSizeButton::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF) {
  if (button != Qt::LeftButton) return;
  FDown = true;
  if (OnPress) OnPress(this);
}

void TScrollViewSizeButton::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  // Releasing any mouse button ends the hold, but only if a left press started it.
  if (!FDown) return;
  FDown = false;
  if (OnEnd) OnEnd(this, true);
}

void TScrollViewSizeButton::DoMouseLeave() {
  if (!FDown) return;
  // Cleared here so that a release arriving after the pointer has left does not report a second
  // end.
  FDown = false;
  if (OnEnd) OnEnd(this, false);
}

// Controller.

TScrollViewController::TScrollViewController(QGraphicsItem* AParent) : TControl(AParent) {
  SetHitTest(false);
  // Qt does not call paint on an item flagged as having no contents, and this layer paints its own
  // marks, label and strips.
  setFlag(ItemHasNoContents, false);
  FVScrollBar = new TLayScrollBar(Qt::Vertical, this);
  FHScrollBar = new TLayScrollBar(Qt::Horizontal, this);
  for (TLayScrollBar* bar : {FVScrollBar.data(), FHScrollBar.data()}) {
    bar->SetMax(100);
    bar->OnChange = [this](QObject*) { BarChanged(); };
    bar->OnBeforeChange = [this](QObject*) { BarBeforeChange(); };
  }
  FLeftBtn = new TScrollViewSizeButton(this, -1, Qt::Horizontal);
  FRightBtn = new TScrollViewSizeButton(this, 1, Qt::Horizontal);
  FTopBtn = new TScrollViewSizeButton(this, -1, Qt::Vertical);
  FBottomBtn = new TScrollViewSizeButton(this, 1, Qt::Vertical);
  for (TScrollViewSizeButton* button : {FLeftBtn.data(), FRightBtn.data(), FTopBtn.data(), FBottomBtn.data()}) {
    button->OnPress = [this](TScrollViewSizeButton* b) { ButtonPressed(b); };
    button->OnEnd = [this](TScrollViewSizeButton* b, bool released) { ButtonEnded(b, released); };
  }
  SetVisible(false);
}

TScrollViewController::~TScrollViewController() {
  MarkDestroying();
  if (FAutoTimer) FAutoTimer->stop();
}

void TScrollViewController::SetBoundRect(const QRectF& Value) {
  FBoundRect = Value;
  const QRectF r = Value;
  // The bars lie outside the bounds, with 16 left free at both ends for the buttons. Bounds of 200
  // x 100 at the origin give a vertical bar at (200, 16), 68 long, and a horizontal one at (16,
  // 100), 168 long.
  QRectF v(r.right(), r.top() + kBar, kBar, r.height() - 2 * kBar);
  QRectF h(r.left() + kBar, r.bottom(), r.width() - 2 * kBar, kBar);
  FVScrollBar->SetViewportSize(static_cast<float>(r.height() - 2));
  FHScrollBar->SetViewportSize(static_cast<float>(r.width() - 2));
  const QRectF parent = ParentRect();
  // Without room below, the horizontal bar moves above the bounds; likewise the vertical one moves
  // to the left. The room must exceed 16: a parent 116 high with bounds ending at 100 still flips
  // the bar.
  if (!(parent.height() - kBar > r.bottom())) h.moveTop(r.top() - kBar);
  if (!(parent.width() - kBar > r.right())) v.moveLeft(r.left() - kBar);
  FVScrollBar->SetBounds(v);
  FHScrollBar->SetBounds(h);
  LayoutButtons();
}

void TScrollViewController::LayoutButtons() {
  FHScrollBar->SetVisible(FIsShowHScrollBar);
  FLeftBtn->SetVisible(FIsShowHScrollBar);
  FRightBtn->SetVisible(FIsShowHScrollBar);
  FVScrollBar->SetVisible(FIsShowVScrollBar);
  FTopBtn->SetVisible(FIsShowVScrollBar);
  FBottomBtn->SetVisible(FIsShowVScrollBar);
  const QPointF h = FHScrollBar->Position();
  const QPointF v = FVScrollBar->Position();
  FLeftBtn->SetPosition(QPointF(h.x() - kBar, h.y()));
  FRightBtn->SetPosition(QPointF(h.x() + FHScrollBar->Width(), h.y()));
  FTopBtn->SetPosition(QPointF(v.x(), v.y() - kBar));
  FBottomBtn->SetPosition(QPointF(v.x(), v.y() + FVScrollBar->Height()));
  Repaint();
}

void TScrollViewController::SetContentSize(QSizeF Value) {
  FContentSize = Value;
  FHScrollBar->SetMax(static_cast<float>(Value.width()));
  FVScrollBar->SetMax(static_cast<float>(Value.height()));
  UpdateInfo();
  LayoutButtons();
}

// A hidden bar counts as unscrolled, whatever value it still holds.
float TScrollViewController::GetVScrollValue() const { return FVScrollBar->Visible() ? FVScrollBar->Value() : 0; }

void TScrollViewController::SetHScrollValue(float Value) { FHScrollBar->SetValue(Value); }

void TScrollViewController::SetVScrollValue(float Value) { FVScrollBar->SetValue(Value); }

void TScrollViewController::SetScaleValue(float Value) {
  FScaleValue = Value;
  UpdateInfo();
  Repaint();
}

void TScrollViewController::UpdateInfo() {
  // A zero or negative scale is read as 1, which avoids dividing by zero. The label shows unscaled
  // sizes: a width of 300 at scale 1.5 reads 200.
  const float zoom = FScaleValue > 0 ? FScaleValue : 1;
  FInfo = QStringLiteral("w : %1  h : %2")
              .arg(RoundHalfEvenInt(FContentSize.width() / zoom))
              .arg(RoundHalfEvenInt(FContentSize.height() / zoom));
}

void TScrollViewController::BarBeforeChange() {
  if (OnScrollBefore) OnScrollBefore(this, FHScrollBar->Value(), FVScrollBar->Value(), 0, 0);
}

// A move of either bar reports both positions, rounded. The old values are replaced only after
// OnScroll, so the handler receives the previous pair beside the new one.
void TScrollViewController::BarChanged() {
  const float h = static_cast<float>(RoundHalfEven(FHScrollBar->Value()));
  const float v = static_cast<float>(RoundHalfEven(FVScrollBar->Value()));
  if (OnScroll) OnScroll(this, h, v, FOldHScrollValue, FOldVScrollValue);
  FOldHScrollValue = h;
  FOldVScrollValue = v;
}

void TScrollViewController::ButtonPressed(TScrollViewSizeButton* AButton) {
  if (FAutoTimer) FAutoTimer->stop();
  // Must be set before DoStep, which arms the repeat timer only while a press is on.
  FPress = true;
  AButton->setFocus();
  FScrollDirection = AButton->Direction();
  FPressOrientation = AButton->Orientation();
  FDelay = kFirstRepeat;
  DoStep();
}

void TScrollViewController::ButtonEnded(TScrollViewSizeButton*, bool AReleased) {
  FPress = false;
  if (FAutoTimer) FAutoTimer->stop();
  if (AReleased) Repaint();
}

void TScrollViewController::DoStep() {
  // Ctrl pressed or released while the button is held switches the step.
  FStep = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier) ? 10 : 1;
  QSizeF size = FContentSize;
  const float most = FScaleValue * kMaxContent;
  if (FPressOrientation == Qt::Horizontal) {
    // The lower bound is applied last, so content never gets smaller than the bounds even if those
    // exceed the scaled maximum. Shrinking 205 by 10 inside bounds 200 wide gives 200, not 195.
    size.setWidth(std::max<qreal>(std::min<qreal>(size.width() + FScrollDirection * FStep, most), FBoundRect.width()));
  } else {
    size.setHeight(
        std::max<qreal>(std::min<qreal>(size.height() + FScrollDirection * FStep, most), FBoundRect.height()));
  }
  // Without a handler the content size stays as it is and only the bar moves. With one, the bar's
  // maximum is updated before its value is moved below.
  if (OnChangeContentSize) {
    OnChangeContentSize(this, size);
    SetContentSize(size);
  }
  TLayScrollBar* bar = FPressOrientation == Qt::Horizontal ? FHScrollBar.data() : FVScrollBar.data();
  bar->SetValue(bar->Value() + FScrollDirection * FStep);
  Repaint();
  // The press may have ended during the callbacks above, in which case no further step is
  // scheduled.
  if (!FPress) return;
  if (!FAutoTimer) {
    FAutoTimer = std::make_unique<QTimer>();
    FAutoTimer->setSingleShot(true);
    QObject::connect(FAutoTimer.get(), &QTimer::timeout, this, [this] { TimerTick(); });
  }
  // Rearmed only after a step is finished, so slow handlers delay the repeats instead of piling
  // them up.
  FAutoTimer->start(FDelay);
}

void TScrollViewController::TimerTick() {
  if (!FPress) return;
  FDelay = kNextRepeats;
  DoStep();
}

QRectF TScrollViewController::InfoRect() const {
  const QFontMetricsF metrics(LabelFont());
  const QSizeF text(metrics.horizontalAdvance(FInfo), metrics.height());
  QRectF rect(FBoundRect.topLeft(), text);
  rect.moveTop(rect.top() - text.height());
  const qreal barY = FHScrollBar->Position().y();
  // When the horizontal bar has been flipped above the bounds, the label starts above the bar
  // instead.
  if (barY < FBoundRect.top()) rect.moveTopLeft(QPointF(FBoundRect.left(), barY - FHScrollBar->Height()));
  rect.translate(5, -5);
  // A label that would leave the top goes under the horizontal bar. With bounds from y = 10 to 110
  // and text 15 high, the top comes to 10 - 15 - 5 = -10, so it moves to 110 + 16 + 5 = 131.
  if (rect.top() < 0) rect.moveTopLeft(QPointF(FBoundRect.left(), barY + FHScrollBar->Height() + 5));
  return rect;
}

void TScrollViewController::Paint(QPainter* painter) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  // Draws a minus in a rounded 14 x 14 box inside the 16 x 16 cell; the expand buttons add the
  // upright stroke that makes it a plus.
  const auto mark = [&](const QRectF& square, bool plus) {
    const QRectF box = square.adjusted(1, 1, -1, -1);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(0xFFDDDDDDu));
    painter->drawRoundedRect(box, 2, 2);
    const QPointF c = box.center();
    painter->setBrush(QColor::fromRgba(0xFF444444u));
    painter->drawRect(QRectF(box.left() + 2, c.y() - 1, box.width() - 4, 2));
    if (plus) painter->drawRect(QRectF(c.x() - 1, box.top() + 2, 2, box.height() - 4));
  };
  if (FIsShowHScrollBar) {
    mark(QRectF(FLeftBtn->Position(), QSizeF(kBar, kBar)), false);
    mark(QRectF(FRightBtn->Position(), QSizeF(kBar, kBar)), true);
  }
  if (FIsShowVScrollBar) {
    mark(QRectF(FTopBtn->Position(), QSizeF(kBar, kBar)), false);
    mark(QRectF(FBottomBtn->Position(), QSizeF(kBar, kBar)), true);
  }
  if (FIsShowHScrollBar || FIsShowVScrollBar) {
    const QRectF info = InfoRect();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255, 102));
    painter->drawRect(info.adjusted(-5, -5, 5, 5));
    painter->setFont(LabelFont());
    painter->setPen(Qt::black);
    painter->drawText(info, Qt::AlignLeft | Qt::AlignVCenter, FInfo);
  }
  const bool mobile = FProjectPlatform == TFeskPlatform::MtMobile || FProjectPlatform == TFeskPlatform::MtPad;
  if (!mobile) {
    // The strips lie inside the bounds and grow with the scale: 16 wide at scale 1, 32 at scale 2.
    const qreal k = FScaleValue * kBar;
    const QRectF r = FBoundRect;
    const bool wider = FContentSize.width() > r.width();
    const bool taller = FContentSize.height() > r.height();
    const QColor fill = QColor::fromRgba(0xAAFFFFFFu);
    QPen edge(QColor::fromRgba(0xAAFF0000u), 1, Qt::DashLine);
    if (wider || taller) painter->fillRect(QRectF(r.right() - k, r.bottom() - k, k, k), fill);
    const auto strip = [&](const QRectF& s) {
      // The pen is centred on the outline, so the half-unit inset keeps the 1-wide dashes within
      // the strip.
      const QRectF shrunk = s.adjusted(0.5, 0.5, -0.5, -0.5);
      painter->setPen(Qt::NoPen);
      painter->fillRect(shrunk, fill);
      painter->setPen(edge);
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(shrunk);
    };
    if (FIsShowVScrollBar && taller) {
      // Stops short of the corner when the horizontal strip is drawn too, so the two do not
      // overlap there. In 200 x 100 bounds at scale 1 the vertical strip then ends at y = 84 and
      // the horizontal one at x = 184.
      const qreal bottom = FIsShowHScrollBar && wider ? r.bottom() - k : r.bottom();
      strip(QRectF(QPointF(r.right() - k, r.top()), QPointF(r.right(), bottom)));
    }
    if (FIsShowHScrollBar && wider) {
      const qreal right = FIsShowVScrollBar && taller ? r.right() - k : r.right();
      strip(QRectF(QPointF(r.left(), r.bottom() - k), QPointF(right, r.bottom())));
    }
  }
  painter->restore();
}

}  // namespace tavlo
