#pragma once

#include <QWidget>

#include "toolkit/toolkit_types.h"

namespace tavlo {

// A self-drawn progress bar with its value in per cent over the bar.
class TLsProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit TLsProgressBar(QWidget* parent = nullptr);

  float Value() const { return value_; }
  void SetValue(float value);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  float MinValue() const { return minValue_; }
  void SetMinValue(float value);
  TAlphaColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TAlphaColor value);
  bool BorderVisible() const { return borderVisible_; }
  void SetBorderVisible(bool value);
  TAlphaColor TrackColor() const { return trackColor_; }
  void SetTrackColor(TAlphaColor value);
  TAlphaColor ProgressColor() const { return progressColor_; }
  // test seam: a colour the tests draw with
  void SetProgressColor(TAlphaColor value);
  TAlphaColor ValueColor() const { return valueColor_; }
  bool ShowValue() const { return showValue_; }
  TNotifyEvent OnChange;

  // The bar's width and the text shown, as last laid out.
  int BarWidth() const { return barWidth_; }
  const QString& Text() const { return text_; }
  QSize sizeHint() const override { return {100, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ClampAndUpdate();
  void UpdateBar();

  float value_ = 0;
  float maxValue_ = 100;
  float minValue_ = 0;
  TAlphaColor borderColor_ = 0xFF41C7D6;
  TAlphaColor progressColor_ = 0xFFFACF4E;
  bool borderVisible_ = true;
  TAlphaColor trackColor_ = 0xFF41C7D6;
  bool trackColorSet_ = false;
  bool showValue_ = true;
  TAlphaColor valueColor_ = 0xFFFFFFFF;
  int barWidth_ = 0;
  QString text_;
};

// The percentage text of a progress bar: up to two decimals, "." always, then "%".
QString ProgressPercentText(double percent);

}  // namespace tavlo
