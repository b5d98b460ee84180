/*
 * Draws a pop-up with an enlarged icon above its keywords, and a button whose picture blinks.
 * SetSourceData scales the picture and hands the name to the text widget, which splits it into
 * lines when it paints. The blinking button keeps its picture in iconBmp_, and its timer calls
 * Tick to switch the shown bitmap between that picture and nothing.
 */
#include "toolkit/icon_zoomer.h"

#include <QPainter>
#include <QVBoxLayout>

#include "foundation/assertions.h"
#include "platform/control_bitmap.h"
#include "platform/resource_manager.h"

namespace tavlo {

namespace {
constexpr int kMaxKeywordLines = 5;
constexpr int kLineHeight = 14;
constexpr int kLineWidth = 144;
}  // namespace

TIconZoomerText::TIconZoomerText(QWidget* parent) : QWidget(parent) {}

void TIconZoomerText::SetText(const QString& text) {
  text_ = text;
  update();
}

QStringList TIconZoomerText::DrawnLines() const {
  // Splitting an empty string would give one empty line, so it is answered here. Otherwise the
  // parts are kept as they are: "a,,b" gives three lines with a blank one in the middle.
  if (text_.isEmpty()) return {};
  return text_.split(QLatin1Char(',')).mid(0, kMaxKeywordLines);
}

void TIconZoomerText::paintEvent(QPaintEvent*) {
  const QStringList lines = DrawnLines();
  if (lines.isEmpty()) return;
  QPainter painter(this);
  QFont f = font();
  f.setPixelSize(11);
  painter.setFont(f);
  painter.setPen(QColor::fromRgba(0xFF000000));
  const QFontMetrics metrics(f);
  for (int i = 0; i < lines.size(); ++i) {
    const QRect line(0, kLineHeight * i, kLineWidth, kLineHeight);
    painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine,
                     metrics.elidedText(lines[i], Qt::ElideRight, kLineWidth));
  }
}

QImage TIconZoomerText::MakeScreenshotWithNotScenceScale() const {
  return MakeControlBitmap(const_cast<TIconZoomerText*>(this));
}

QImage TIconZoomerText::MakeScreenshotScaleSize(QSizeF scale) const {
  return MakeControlBitmapScaled(const_cast<TIconZoomerText*>(this), scale);
}

// The ToolTip flag makes this a window of its own even with a parent, so the parent owns it
// without clipping it.
TIconZoomer::TIconZoomer(QWidget* parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setWindowOpacity(0.8);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  layout_ = new QWidget(this);
  auto* imageRow = new QVBoxLayout(layout_);
  imageRow->setContentsMargins(0, 0, 0, 0);
  image_ = new QLabel(layout_);
  image_->setAlignment(Qt::AlignCenter);
  imageRow->addWidget(image_, 0, Qt::AlignCenter);
  column->addSpacing(5);
  column->addWidget(layout_);
  displayText_ = new TIconZoomerText(this);
  column->addSpacing(4);
  column->addWidget(displayText_, 1);
  column->addSpacing(4);
  layout_->setContentsMargins(10, 0, 10, 0);
}

void TIconZoomer::SetSourceData(const QImage& bitmap, const QString& name) {
  if (!bitmap.isNull()) {
    sourceBmp_ = bitmap.copy();
    sourceName_ = name;
    resize(164, 164);
    image_->setFixedSize(60, 60);
    image_->setPixmap(QPixmap::fromImage(
        sourceBmp_.scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Of the 164 height, the spacings take 5 + 4 + 4 and this row 76, leaving 75 for the text,
    // enough for five lines of 14.
    layout_->setFixedHeight(76);
    displayText_->setContentsMargins(10, 0, 10, 0);
    displayText_->SetText(name);
  }
  update();
}

void TIconZoomer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor::fromRgba(0xFF393939));
  painter.setBrush(QColor::fromRgba(0xFFF3F3F3));
  // The half-unit inset keeps the right and bottom border lines inside the widget.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

TFeskReviewMessageIcon::TFeskReviewMessageIcon(QWidget* parent) : TLSSpeedButton(parent) {
  // This creates the timer, which Play and Stop use without a check.
  SetInterval(600);
}

void TFeskReviewMessageIcon::SetIconBmp(const QPixmap& bitmap) {
  QPixmap picture(bitmap.size());
  // The white ground shows through wherever the bitmap is transparent.
  picture.fill(QColor::fromRgba(0xFFFFFFFF));
  {
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, bitmap);
  }
  iconBmp_ = picture;
  hasIcon_ = true;
  ShowIcon();
  update();
}

void TFeskReviewMessageIcon::ShowIcon() { SetBitmap(hasIcon_ ? iconBmp_ : QPixmap()); }

void TFeskReviewMessageIcon::SetInterval(unsigned ms) {
  interval_ = ms;
  if (!timer_) {
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, this, &TFeskReviewMessageIcon::Tick);
  }
  timer_->setInterval(static_cast<int>(ms));
}

void TFeskReviewMessageIcon::Play() {
  timer_->start();
  isPlay_ = true;
}

void TFeskReviewMessageIcon::Stop() {
  playMode_ = TPlayMode::PmNone;
  timer_->stop();
  isPlay_ = false;
  // The timer may have stopped in the blank half of a blink, so the picture is put back.
  ShowIcon();
}

// The button's own bitmap is the blink state, so no flag is kept. At 600 ms the picture is shown
// for 600 and gone for 600. Without an icon ShowIcon sets an empty bitmap again, and nothing
// blinks.
void TFeskReviewMessageIcon::Tick() {
  if (Bitmap().isNull()) {
    ShowIcon();
  } else {
    SetBitmap(QPixmap());
  }
  update();
}

void TFeskReviewMessageIcon::DisplayVipIcon(bool show, int kind) {
  if (!show) {
    // Deleting the label clears the QPointer, so the next show builds a new badge.
    delete vipImage_.data();
    return;
  }
  // An existing badge stays whatever the kind; to change it, hide it first.
  if (!vipImage_.isNull()) return;
  QString name;
  if (kind == 0) {
    name = QStringLiteral("crown_s");
  } else if (kind >= 1 && kind <= 3) {
    name = QStringLiteral("star_s");
  } else {
    RaiseUnknownError();
  }
  const QPixmap badge = platform::ResourceManager().GetPicRes(name);
  vipImage_ = new QLabel(this);
  vipImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
  vipImage_->setPixmap(badge);
  vipImage_->setObjectName(name);
  vipImage_->setGeometry(QRect(QPoint(0, 0), badge.deviceIndependentSize().toSize()));
  // A child added to a parent that is already visible stays hidden until shown.
  vipImage_->show();
}

}  // namespace tavlo
