/*
 * Shows a picture as the application's mouse cursor, through one shared object made on first use.
 * SetCursor stores the picture and its offset, Show pushes an override cursor and Close pops it.
 * visible_ pairs each push with one pop.
 */
#include "toolkit/image_cursor.h"

#include <QApplication>
#include <QCursor>
#include <memory>

#include "foundation/errors.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {
std::unique_ptr<TCustomCursor>& Instance() {
  static std::unique_ptr<TCustomCursor> instance;
  return instance;
}
}  // namespace

TCustomCursor* TCustomCursor::GetCustomCursor() {
  if (!Instance()) Instance().reset(new TCustomCursor());
  return Instance().get();
}

void TCustomCursor::Release() {
  // Closing first takes the override cursor off, which would otherwise outlive the object.
  // Pointers obtained earlier are invalid after this.
  if (Instance()) Instance()->Close();
  Instance().reset();
}

void TCustomCursor::SetHostWindow(QWidget* window) { host_ = window; }

void TCustomCursor::SetCursor(const QPixmap& bitmap, qreal offsetX, qreal offsetY) {
  picture_ = bitmap;
  if (!picture_.isNull()) SetSize(QSizeF(picture_.width(), picture_.height()));
  offsetX_ = offsetX;
  offsetY_ = offsetY;
}

void TCustomCursor::SetCursor(const QString& bitmapFile, qreal offsetX, qreal offsetY) {
  QPixmap picture;
  // Thrown before anything is stored, so the previous cursor is kept.
  if (!picture.load(bitmapFile)) throw EConvertError(QStringLiteral("cannot load picture ") + bitmapFile);
  SetCursor(picture, offsetX, offsetY);
}

void TCustomCursor::Show(qreal x, qreal y) {
  const QPoint topLeft(RoundHalfEvenInt(x - offsetX_), RoundHalfEvenInt(y - offsetY_));
  position_ = host_.isNull() ? QPointF(topLeft) : QPointF(host_->mapFromGlobal(topLeft));
  // While shown, further calls only update position_; a new picture appears after Close and
  // another Show.
  if (visible_) return;
  visible_ = true;
  const QPixmap shown = picture_.isNull() ? picture_
                                          : picture_.scaled(size_.toSize(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation);
  QApplication::setOverrideCursor(
      QCursor(shown, RoundHalfEvenInt(offsetX_), RoundHalfEvenInt(offsetY_)));
}

void TCustomCursor::Close() {
  if (!visible_) return;
  visible_ = false;
  QApplication::restoreOverrideCursor();
}

}  // namespace tavlo
