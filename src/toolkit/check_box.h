#pragma once

#include <QCheckBox>

namespace tavlo {

// The styled check box that can size itself to its caption.
class TLsCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TLsCheckBox(QWidget* parent = nullptr);
  TLsCheckBox(const QString& text, QWidget* parent = nullptr);

  bool IsAutoSize() const { return isAutoSize_; }
  void SetIsAutoSize(bool value);
  // Sets the caption and, with IsAutoSize, the width.
  void SetText(const QString& text);
  // Left edge of the caption in the control's coordinates.
  int TextLeft() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void AutoSize();
  bool isAutoSize_ = false;
};

}  // namespace tavlo
