#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "toolkit/speed_button.h"

namespace tavlo {

// The keywords under a zoomed icon: one comma-separated keyword per 14-unit line,
// at most five.
class TIconZoomerText : public QWidget {
  Q_OBJECT
 public:
  explicit TIconZoomerText(QWidget* parent = nullptr);
  QString Text() const { return text_; }
  void SetText(const QString& text);
  // The lines drawn, in order.
  QStringList DrawnLines() const;
  QImage MakeScreenshotWithNotScenceScale() const;
  QImage MakeScreenshotScaleSize(QSizeF scale) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// A pop-up with an enlarged icon and its keywords; the owner places and shows it.
class TIconZoomer : public QFrame {
  Q_OBJECT
 public:
  explicit TIconZoomer(QWidget* parent = nullptr);
  // Copies the picture and takes the keywords; a null picture changes nothing.
  void SetSourceData(const QImage& bitmap, const QString& name);
  const QImage& SourceBmp() const { return sourceBmp_; }
  const QString& SourceName() const { return sourceName_; }
  TIconZoomerText* DisplayText() const { return displayText_; }
  QLabel* Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage sourceBmp_;
  QString sourceName_;
  QWidget* layout_;
  QLabel* image_;
  TIconZoomerText* displayText_;
};

enum class TPlayMode { PmNone, PmUser, PmReview };

// An image button whose picture can blink and which may carry a small badge.
class TFeskReviewMessageIcon : public TLSSpeedButton {
  Q_OBJECT
 public:
  explicit TFeskReviewMessageIcon(QWidget* parent = nullptr);

  void SetIconBmp(const QPixmap& bitmap);
  void Play();
  void Stop();
  bool IsPlay() const { return isPlay_; }
  TPlayMode PlayMode() const { return playMode_; }
  void SetPlayMode(TPlayMode mode) { playMode_ = mode; }
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  QObject* Data() const { return data_; }
  void SetData(QObject* data) { data_ = data; }
  // Kind 0 shows a crown, 1 to 3 a star; other kinds raise "UnKnown Error.".
  void DisplayVipIcon(bool show, int kind);  // test seam: kept for the tests.
  QLabel* VipImage() const { return vipImage_; }
  // One blink step, as the timer makes it.
  void Tick();

 private:
  void ShowIcon();

  std::unique_ptr<QTimer> timer_;
  QPointer<QLabel> vipImage_;
  QPixmap iconBmp_;
  bool hasIcon_ = false;
  unsigned interval_ = 600;
  QObject* data_ = nullptr;
  bool isPlay_ = false;
  TPlayMode playMode_ = TPlayMode::PmNone;
};

}  // namespace tavlo
