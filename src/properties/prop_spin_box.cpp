/*
 * Blanks a number box without losing its number: while the flag is set, textFromValue returns an
 * empty string.
 */
#include "properties/prop_spin_box.h"

#include <QLineEdit>

namespace tavlo {

TPropSpinBox::TPropSpinBox(QWidget* parent) : TLsSpinBox(parent) {
  // A typed or stepped value ends the empty field.
  connect(this, &QDoubleSpinBox::valueChanged, this, [this] { SetShowEmpty(false); });
  // Typing the number the box already holds emits no valueChanged, so the end of editing must
  // clear the flag too.
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
    if (FShowEmpty && !lineEdit()->text().isEmpty()) SetShowEmpty(false);
  });
}

void TPropSpinBox::SetShowEmpty(bool Value) {
  if (FShowEmpty == Value) return;
  FShowEmpty = Value;
  lineEdit()->setText(textFromValue(value()));
}

QString TPropSpinBox::textFromValue(double value) const {
  return FShowEmpty ? QString() : TLsSpinBox::textFromValue(value);
}

}  // namespace tavlo
