#pragma once

#include <QWidget>

#include "platform/message_bus.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

// Sent when a radio button becomes checked; buttons of the same group name in
// the same window uncheck themselves.
struct TRadioButtonGroupMessage {
  QString GroupName;
  QObject* Sender = nullptr;
};

// A radio button grouped by name across its window, able to size itself to its caption.
class TLsRadioButton : public QWidget {
  Q_OBJECT
 public:
  explicit TLsRadioButton(QWidget* parent = nullptr);
  ~TLsRadioButton() override;

  bool IsChecked() const { return isChecked_; }
  void SetIsChecked(bool value);
  QString GroupName() const { return groupName_; }
  void SetGroupName(const QString& value);
  bool IsAutoSize() const { return isAutoSize_; }
  void SetIsAutoSize(bool value);
  QString Text() const { return text_; }
  void SetText(const QString& value);
  bool IsPressed() const { return isPressed_; }
  // The caption's top-left corner in the control's coordinates.
  QPointF TextPosition() const { return textPosition_; }

  TNotifyEvent OnChange;
  TNotifyEvent OnClick;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void AutoSize();
  void OnGroupMessage(const TRadioButtonGroupMessage& message);

  bool pressing_ = false;
  bool isPressed_ = false;
  bool isChecked_ = false;
  QString groupName_;
  bool isAutoSize_ = false;
  QString text_;
  QPointF textPosition_{20, 0};
  platform::Subscription subscription_;
  bool sizing_ = false;
};

}  // namespace tavlo
