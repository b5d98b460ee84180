/*
 * Encodes a text with libqrencode into a bitmap and paints it on the widget. SetText and
 * resizeEvent both go through Rebuild, which derives FBitmap from FText and the current size.
 * paintEvent just reads that bitmap, and a null one selects the phone outline.
 */
#include "interactions/preview/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <QPainterPath>
#include <memory>

namespace tavlo {

namespace {
const QColor kQrStrokeColor = QColor::fromRgba(0xFF404040);
}  // namespace

TLsQRCode::TLsQRCode(QWidget* AOwner) : QWidget(AOwner) { resize(128, 128); }

void TLsQRCode::SetText(const QString& AText) {
  FText = AText;
  Rebuild();
  update();
}

void TLsQRCode::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Rebuild();
}

// Clears the old result first, so each early return leaves a null bitmap and paintEvent draws the
// outline.
void TLsQRCode::Rebuild() {
  FBitmap = QImage();
  FModuleRows = 0;
  if (FText.isEmpty()) return;
  const QByteArray bytes = FText.toUtf8();
  // The 0 lets the library choose the version. It returns null when encoding fails, for example
  // for too long a text; the unique_ptr frees the code on each path.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  if (code == nullptr) return;
  const int inner = code->width;
  FModuleRows = inner + 2 * kQuietZone;
  // Integer division gives whole pixels per module: 21 modules plus the quiet zone make 25 rows,
  // so a 128 pixel side gives 5 and a 125 pixel bitmap. Under 25 pixels it gives 0 and no bitmap.
  const int size = std::min(width(), height()) / FModuleRows;
  if (size <= 0) return;
  FBitmap = QImage(FModuleRows * size, FModuleRows * size, QImage::Format_ARGB32);
  FBitmap.fill(0xFFFFFFFF);
  QPainter painter(&FBitmap);
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      // The low bit of each module tells a dark one.
      if ((code->data[y * inner + x] & 1) == 0) continue;
      painter.fillRect((x + kQuietZone) * size, (y + kQuietZone) * size, size, size, QColor::fromRgba(0xFF000000));
    }
  }
}

void TLsQRCode::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (FBitmap.isNull()) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kQrStrokeColor, 1));
    painter.setBrush(Qt::NoBrush);
    const qreal h = height() - 20;
    // The body is half as wide as high: a height of 128 gives 108 by 54, with a screen of 44 by
    // 78.
    const qreal w = h * 9 / 18;
    const QRectF body((width() - w) / 2, (height() - h) / 2, w, h);
    painter.drawRoundedRect(body, 12, 12);
    const QRectF screen((width() - (w - 10)) / 2, (height() - (h - 30)) / 2, w - 10, h - 30);
    painter.drawRect(screen);
    painter.drawEllipse(QPointF(width() / 2.0, 17), 1.5, 1.5);
  } else {
    // Fits the shorter side and draws from the top left: on a 200 by 128 control the code fills
    // the left 128 pixels and the rest stays white.
    const qreal scale = height() > width() ? qreal(width()) / FBitmap.width() : qreal(height()) / FBitmap.height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.save();
    painter.scale(scale, scale);
    painter.drawImage(QPointF(0, 0), FBitmap);
    painter.restore();
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kQrStrokeColor, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

}  // namespace tavlo
