/*
 * Shows an account name and a watchword below a picture that is painted in code instead of loaded
 * from a file. FollowUsPicture paints from back to front, so each later part covers what lies
 * under it: cells, corner marks, bubble, name. The dialog's constructor places the result in a
 * label, and InitStringResource fills in the texts.
 */
#include "app/dialogs/follow_us_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "foundation/message_strs.h"

namespace tavlo {

QPixmap FollowUsPicture() {
  QPixmap picture(258, 220);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // A code-like square of cells seeded from a fixed pattern, with three corner marks.
  const QRectF code(64, 20, 130, 130);
  p.fillRect(code.adjusted(-6, -6, 6, 6), QColor(0xF4, 0xF7, 0xFB));
  const int cells = 13;
  // 130 / 13 gives cells of 10 pixels.
  const double cell = code.width() / cells;
  quint32 seed = 0x5A17u;
  for (int y = 0; y < cells; ++y) {
    for (int x = 0; x < cells; ++x) {
      // Unsigned arithmetic wraps, so the same seed gives the same cells on every run. The step is
      // also taken for corner cells, which keeps the remaining pattern independent of the corner
      // test.
      seed = seed * 1103515245u + 12345u;
      const bool corner = (x < 3 && y < 3) || (x >= cells - 3 && y < 3) || (x < 3 && y >= cells - 3);
      // Bit 16 is tested because the lowest bits of such a generator repeat after very few steps;
      // bit 0 would merely alternate.
      if (!corner && ((seed >> 16) & 1u)) {
        p.fillRect(QRectF(code.left() + x * cell, code.top() + y * cell, cell, cell), QColor(0x22, 0x2B, 0x38));
      }
    }
  }
  for (const QPointF& at : {code.topLeft(), QPointF(code.right() - 3 * cell, code.top()),
                            QPointF(code.left(), code.bottom() - 3 * cell)}) {
    p.setPen(QPen(QColor(0x22, 0x2B, 0x38), cell * 0.8));
    // The pen is 8 wide and centred on the outline, so moving the rectangle in by 4 keeps the
    // stroke inside the 30 by 30 corner.
    p.drawRect(QRectF(at, QSizeF(3 * cell, 3 * cell)).adjusted(cell * 0.4, cell * 0.4, -cell * 0.4, -cell * 0.4));
  }
  // A chat bubble in the middle.
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(109, 65, 40, 30), 8, 8);
  bubble.moveTo(118, 94);
  bubble.lineTo(114, 103);
  bubble.lineTo(126, 94);
  p.setPen(QPen(Qt::white, 3));
  p.setBrush(QColor(0x1E, 0x88, 0xE5));
  // The tail starts at y 94, just inside the bubble's lower edge at 95. Merging the two shapes
  // keeps the white outline from being drawn across the joint.
  p.drawPath(bubble.simplified());
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  // Centres at x 119, 129 and 139 with y 80, so the middle dot sits at the bubble's centre.
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(119 + i * 10, 80), 2.5, 2.5);
  // The name below.
  QFont font = p.font();
  font.setPixelSize(18);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0x22, 0x2B, 0x38));
  p.drawText(QRectF(0, 165, 258, 40), Qt::AlignCenter, QStringLiteral("Tavlo"));
  return picture;
}

TFrm_FeskWechat::TFrm_FeskWechat(QWidget* owner) : TFrm_Dialog(owner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addSpacing(20);
  image1_ = new QLabel(ContentArea());
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setPixmap(FollowUsPicture());
  // Same size as the pixmap, so it is neither cropped nor padded; change both together.
  image1_->setFixedSize(258, 220);
  layout->addWidget(image1_, 0, Qt::AlignHCenter);
  text1_ = new QLabel(ContentArea());
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setFixedHeight(27);
  text1_->setAlignment(Qt::AlignCenter);
  layout->addWidget(text1_);
  layout->addSpacing(20);
  text2_ = new QLabel(ContentArea());
  text2_->setObjectName(QStringLiteral("Text2"));
  text2_->setFixedHeight(50);
  text2_->setAlignment(Qt::AlignCenter);
  QFont bold = text2_->font();
  bold.setBold(true);
  text2_->setFont(bold);
  layout->addWidget(text2_);
  layout->addStretch();

  resize(700, 450);
  DoCreateInitia({TDialogButtonType::BtOk}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape},
                 false);
}

void TFrm_FeskWechat::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  const TFeskMessageStrs& texts = MessageStrs();
  text1_->setText(texts[TFeskMessageID::msgWechatID] + QStringLiteral(": ") + QStringLiteral("Tavlo"));
  text2_->setText(texts[TFeskMessageID::msgWechatWatchword]);
  SetTitle(texts[TFeskMessageID::msgWechatID]);
}

}  // namespace tavlo
