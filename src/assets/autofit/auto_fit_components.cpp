#include "assets/autofit/auto_fit_components.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tavlo {

TAutoFitCategoryItem::TAutoFitCategoryItem(QWidget* AParent) : QWidget(AParent), FLabel(new QLabel(this)) {
  setFixedHeight(30);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->addWidget(FLabel);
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
  painter.fillRect(rect(), FPressed ? QColor(0xF3, 0xF3, 0xF3) : QColor(0xFA, 0xFA, 0xFA));
  painter.setPen(QColor(0xB9, 0xB9, 0xB9));
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

void TAutoFitCategoryItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  FPressed = true;
  update();
}

void TAutoFitCategoryItem::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !FPressed) return;
  FPressed = false;
  update();
  if (rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
}

QGraphicsDropShadowEffect* CreateShadowEffect(QObject* AParent) {
  auto* effect = new QGraphicsDropShadowEffect(AParent);
  effect->setColor(QColor(0, 0, 0, 38));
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
  AControl->setGraphicsEffect(CreateShadowEffect(AControl));
}

}  // namespace tavlo
