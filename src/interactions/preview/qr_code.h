#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace tavlo {

// Paints a QR code of a text: level L, the smallest version, a quiet zone of 2
// modules, whole pixels per module scaled to the control without smoothing.
// Without a text (or too small for one pixel per module) a phone outline shows.
class TLsQRCode : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kQuietZone = 2;

  explicit TLsQRCode(QWidget* AOwner = nullptr);

  void SetText(const QString& AText);
  QString Text() const { return FText; }
  // The code as drawn before scaling; null without one.
  const QImage& Bitmap() const { return FBitmap; }
  // Module rows of the last code, quiet zone included; 0 without one.
  int ModuleRows() const { return FModuleRows; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Rebuild();

  QImage FBitmap;
  QString FText;
  int FModuleRows = 0;
};

}  // namespace tavlo
