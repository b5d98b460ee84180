/*
 * Covers an editing area with a child widget that takes the mouse while the area is locked.
 * SetIsLocked drives it: it sets visibility, brings the layer to the front and then calls a hook
 * that subclasses override. The page variant adds a centred panel, which a click on the layer
 * opens and every SetIsLocked call closes again. The icon, cross and link inside that panel keep a
 * plain pointer to the layer, read its state while painting and call back into it on release.
 */
#include "editor/lock_layer.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/message_strs.h"

namespace tavlo {

namespace {

constexpr int kPanelWidth = 240;
constexpr int kPanelHeight = 150;

// The panel: white with a grey border.
class TLockPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor::fromRgba(0xFF808080));
    // Half a pixel in on each side keeps the 1 px border inside the widget: at 240 x 150 it runs
    // from 0.5 to 239.5 and 149.5.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  // Presses on the panel stay with it.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  // An unaccepted release would travel on to the layer, whose release handler opens the panel.
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// A crossed-out circle, dark grey when the page can be taken, else orange-red.
class TLockIcon : public QWidget {
 public:
  TLockIcon(TFeskPageWorkerLockLayer* layer, QWidget* parent) : QWidget(parent), layer_(layer) {
    // Clicks on the icon fall through to the panel, which swallows them.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    constexpr double stroke = 5;
    QPen pen(QColor::fromRgba(layer_->IsCanUnLock() ? TFeskPageWorkerLockLayer::kCanUnlockColor
                                                    : TFeskPageWorkerLockLayer::kCannotUnlockColor));
    pen.setWidthF(stroke);
    painter.setPen(pen);
    const double side = std::min(width(), height());
    QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    // Half of the pen lies outside the outline, hence the inset. At 48 x 48 this gives an origin
    // of 2.5 and a side of 43, rounded to 3 and 43.
    square.adjust(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    square = QRectF(std::round(square.left()), std::round(square.top()), std::round(square.width()),
                    std::round(square.height()));
    painter.drawEllipse(square);
    const QPointF centre = square.center();
    // A point on the circle. Since y grows downwards, 225 degrees is the upper left and 45 the
    // lower right.
    const auto at = [&](double degrees) {
      const double r = degrees * M_PI / 180;
      return QPointF(centre.x() + std::cos(r) * square.width() / 2, centre.y() + std::sin(r) * square.height() / 2);
    };
    painter.drawLine(at(225), at(45));
  }

 private:
  TFeskPageWorkerLockLayer* layer_;
};

// The close cross; a click hides the panel.
class TLockCloseIcon : public QWidget {
 public:
  TLockCloseIcon(TFeskPageWorkerLockLayer* layer, QWidget* parent) : QWidget(parent), layer_(layer) {
    setCursor(Qt::ArrowCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = rect();
    if (underMouse()) painter.fillRect(r, QColor::fromRgba(0x20000000));
    painter.setPen(QPen(QColor::fromRgba(0xFF666666), 1));
    const QRectF cross = r.adjusted(3.5, 3.5, -3.5, -3.5);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
  // The hover fill is decided in paintEvent, so entering and leaving must ask for a repaint.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // A release outside the cross cancels the click.
    if (rect().contains(event->position().toPoint())) layer_->HideInfo();
  }

 private:
  TFeskPageWorkerLockLayer* layer_;
};

// The link that asks for the page's lock; red while the pointer is over it.
class TLockLink : public QLabel {
 public:
  TLockLink(TFeskPageWorkerLockLayer* layer, QWidget* parent) : QLabel(parent), layer_(layer) {
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    SetColor(0xFF000000);
  }
  void SetColor(TAlphaColor color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(color));
    setPalette(p);
  }

 protected:
  void enterEvent(QEnterEvent*) override { SetColor(0xFFF95555); }
  void leaveEvent(QEvent*) override { SetColor(0xFF000000); }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // The click is only reported, with the layer as sender; this handler changes neither the lock
    // nor the panel. The handler is tested first because calling an empty std::function throws.
    if (rect().contains(event->position().toPoint()) && layer_->OnChangeLock) layer_->OnChangeLock(layer_);
  }

 private:
  TFeskPageWorkerLockLayer* layer_;
};

}  // namespace

// TFeskLockLayer

TFeskLockLayer::TFeskLockLayer(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("LockLayer"));
  setCursor(Qt::ForbiddenCursor);
  // Inside this constructor the virtual hook still resolves to the base version, so a subclass's
  // override cannot run before its own children exist.
  SetIsLocked(true);
}

// Setting the same value again is not skipped: it raises the layer once more and runs the hook,
// which closes an open panel.
void TFeskLockLayer::SetIsLocked(bool Value) {
  FIsLocked = Value;
  // An unlocked layer takes nothing: it is not there.
  setVisible(Value);
  if (Value) raise();
  DoIsLockedChanged(Value);
  update();
}

// The filter goes on the parent of the moment, so the layer needs its parent before this call.
// Calling it twice with true does no harm, as Qt keeps a filter once per object.
void TFeskLockLayer::SetFillParent(bool Value) {
  FFillParent = Value;
  if (parentWidget() == nullptr) return;
  if (Value) {
    parentWidget()->installEventFilter(this);
    setGeometry(parentWidget()->rect());
  } else {
    parentWidget()->removeEventFilter(this);
  }
}

bool TFeskLockLayer::eventFilter(QObject* watched, QEvent* event) {
  // The parent already has its new size when its resize event arrives, so its rect can be copied
  // here.
  if (FFillParent && watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
  }
  return QWidget::eventFilter(watched, event);
}

// Qt hands an ignored mouse event to the parent widget, so these four handlers must accept to
// block it.
void TFeskLockLayer::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TFeskLockLayer::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void TFeskLockLayer::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void TFeskLockLayer::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// TFeskPageWorkerLockLayer

TFeskPageWorkerLockLayer::TFeskPageWorkerLockLayer(QWidget* AOwner) : TFeskLockLayer(AOwner) {
  setObjectName(QStringLiteral("PageWorkerLockLayer"));
  FBackground = new TLockPanel(this);
  FBackground->setObjectName(QStringLiteral("LockPanel"));
  FBackground->setCursor(Qt::ArrowCursor);
  FBackground->setFocusPolicy(Qt::StrongFocus);
  FBackground->resize(kPanelWidth, kPanelHeight);
  FIcon = new TLockIcon(this, FBackground);
  FIcon->setGeometry((kPanelWidth - 48) / 2, 30, 48, 48);
  FCloseIcon = new TLockCloseIcon(this, FBackground);
  // 219 + 16 = 235, which leaves 5 px to the right edge, the same as at the top.
  FCloseIcon->setGeometry(219, 5, 16, 16);
  FText = new QLabel(FBackground);
  FText->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  FText->setAlignment(Qt::AlignCenter);
  // Bottom-aligned: the link at the very bottom (24 high, 10 below), the text above it.
  FLockText = new TLockLink(this, FBackground);
  // The link spans y 116 to 140 and the text above it 96 to 116, clear of the icon, which ends at
  // 78.
  FLockText->setGeometry(10, kPanelHeight - 10 - 24, kPanelWidth - 20, 24);
  FText->setGeometry(10, FLockText->y() - 20, kPanelWidth - 20, 20);
  // Without an explicit hide the panel would appear together with the layer, as Qt shows children
  // with their parent.
  FBackground->hide();
}

// The override of the hook still runs here and may use the panel, because Qt deletes the children
// later, in the base destructors.
TFeskPageWorkerLockLayer::~TFeskPageWorkerLockLayer() { SetIsLocked(false); }

void TFeskPageWorkerLockLayer::SetIsCanUnLock(bool Value) {
  FIsCanUnlock = Value;
  FIcon->update();
}

// Read at each opening, so the panel shows the texts that are current then.
void TFeskPageWorkerLockLayer::UpdateTexts() {
  FText->setText(MessageStrs()[TFeskMessageID::msgEnterpriseProjectCanNotEdit]);
  FLockText->setText(MessageStrs()[TFeskMessageID::msgEnterpriseProjectClickToLockEdit]);
}

void TFeskPageWorkerLockLayer::ShowInfo() {
  UpdateTexts();
  FBackground->show();
  FBackground->raise();
}

void TFeskPageWorkerLockLayer::HideInfo() { FBackground->hide(); }

void TFeskPageWorkerLockLayer::DoIsLockedChanged(bool) { HideInfo(); }

void TFeskPageWorkerLockLayer::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (IsLocked() && rect().contains(event->position().toPoint())) ShowInfo();
}

void TFeskPageWorkerLockLayer::resizeEvent(QResizeEvent* event) {
  TFeskLockLayer::resizeEvent(event);
  // A layer smaller than the panel gives a negative offset, so both sides are cut equally: at
  // width 200, x is -20.
  FBackground->move((width() - kPanelWidth) / 2, (height() - kPanelHeight) / 2);
}

}  // namespace tavlo
