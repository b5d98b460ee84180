#pragma once

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

namespace tavlo {

// A picture shown as the mouse cursor (the grabbing hand while a page is dragged),
// with its hot spot at an offset from the picture's top-left corner. Qt shows it
// as a real cursor over the host window.
class TCustomCursor {
 public:
  static TCustomCursor* GetCustomCursor();
  static void Release();

  // The window the picture is shown over (the main window).
  // test seam: the window the tests move the cursor over
  void SetHostWindow(QWidget* window);
  void SetCursor(const QPixmap& bitmap, qreal offsetX, qreal offsetY);
  // Raises EConvertError when the file cannot be read as a picture.
  void SetCursor(const QString& bitmapFile, qreal offsetX, qreal offsetY);
  void SetSize(const QSizeF& size) { size_ = size; }
  // Shows the picture with its hot spot at the screen point.
  void Show(qreal x, qreal y);
  void Close();

  bool Visible() const { return visible_; }
  QSizeF Size() const { return size_; }
  // Where the picture's top-left corner lies, in the host window's client coordinates.
  QPointF Position() const { return position_; }

 private:
  TCustomCursor() = default;

  QPointer<QWidget> host_;
  QPixmap picture_;
  QSizeF size_;
  qreal offsetX_ = 0;
  qreal offsetY_ = 0;
  QPointF position_;
  bool visible_ = false;
};

}  // namespace tavlo
