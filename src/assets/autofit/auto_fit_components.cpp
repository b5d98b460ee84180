/*
 * Provides a clickable row that paints its own background, and the drop shadow for panels. A left
 * press or release sets the direction of one short animation, whose value changes update the fill
 * colour and trigger a repaint; a release inside the row then calls OnClick.
 */
#include "assets/autofit/auto_fit_components.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace tavlo {

namespace {
const QColor kCategoryItemFill = QColor::fromRgba(0xFFFAFAFA);
const QColor kCategoryItemPressedFill = QColor::fromRgba(0xFFF3F3F3);
constexpr int kCategoryItemFadeMs = 10;
}  // namespace

TAutoFitCategoryItem::TAutoFitCategoryItem(QWidget* AParent)
    : QWidget(AParent), FLabel(new QLabel(this)), FAni(new QVariantAnimation(this)), FFillColor(kCategoryItemFill) {
  setFixedHeight(30);
  FAni->setStartValue(kCategoryItemFill);
  FAni->setEndValue(kCategoryItemPressedFill);
  FAni->setDuration(kCategoryItemFadeMs);
  connect(FAni, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    FFillColor = value.value<QColor>();
    update();
  });
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->addWidget(FLabel);
  // Presses on the text must reach the row, which handles the mouse itself.
  FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLabel->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
  setCursor(Qt::PointingHandCursor);
}

void TAutoFitCategoryItem::SetText(const QString& AText) {
  FText = AText;
  FLabel->setText(AText);
}

void TAutoFitCategoryItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FFillColor);
  painter.setPen(QColor(0xB9, 0xB9, 0xB9));
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

void TAutoFitCategoryItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  FPressed = true;
  Fade(true);
}

void TAutoFitCategoryItem::mouseReleaseEvent(QMouseEvent* event) {
  // A release counts only after a left press on this row. Releasing outside still fades the row
  // back but does not click.
  if (event->button() != Qt::LeftButton || !FPressed) return;
  // The pressed state is cleared before OnClick runs, so the handler sees a released row.
  FPressed = false;
  Fade(false);
  if (rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
}

void TAutoFitCategoryItem::Fade(bool APressed) {
  // A running fade turns round where it stands.
  FAni->setDirection(APressed ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
  // A stopped animation starts from the end its direction calls for, so the direction must be set
  // first.
  if (FAni->state() != QAbstractAnimation::Running) FAni->start();
}

QGraphicsDropShadowEffect* CreateShadowEffect(QObject* AParent) {
  auto* effect = new QGraphicsDropShadowEffect(AParent);
  effect->setColor(QColor(0, 0, 0, 38));
  // The shadow is moved down by 6 pixels, a quarter of the blur radius.
  effect->setOffset(0, 24 * 0.25);
  effect->setBlurRadius(24);
  effect->setEnabled(true);
  return effect;
}

void EnableShadowEffect(QWidget* AControl) {
  if (AControl == nullptr) return;
  if (auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(AControl->graphicsEffect())) {
    effect->setEnabled(true);
    return;
  }
  // The control takes ownership of the effect, and Qt deletes an effect of another kind that it
  // held before. An effect serves one widget, so each control gets its own.
  AControl->setGraphicsEffect(CreateShadowEffect(AControl));
}

}  // namespace tavlo
