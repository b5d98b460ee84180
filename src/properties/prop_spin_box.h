#pragma once

#include "toolkit/small_controls.h"

namespace tavlo {

// The number box of a property row: it can show an empty field, which
// stands for values that differ between the selected components, until a
// value is set or typed.
class TPropSpinBox : public TLsSpinBox {
  Q_OBJECT

 public:
  explicit TPropSpinBox(QWidget* parent = nullptr);

  bool IsShowEmpty() const { return FShowEmpty; }
  void SetShowEmpty(bool Value);

 protected:
  QString textFromValue(double value) const override;

 private:
  bool FShowEmpty = false;
};

}  // namespace tavlo
