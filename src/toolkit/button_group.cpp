/*
 * Keeps a list of checkable speed buttons in step with a requested count. SetItemCount makes them
 * as children and forwards their check changes to OnChange. A button takes the sizes and selection
 * mode in force when it is made, so these must be set before the count.
 */
#include "toolkit/button_group.h"

#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "toolkit/speed_button.h"

namespace tavlo {

TLsButtonGroup::TLsButtonGroup(QWidget* parent) : QWidget(parent) {}

TLsButtonGroup::~TLsButtonGroup() {
  for (TLSSpeedButton* button : items_) {
    button->setParent(nullptr);
    delete button;
  }
  items_.clear();
}

void TLsButtonGroup::SetItemCount(int value) {
  if (value == items_.size()) {
    itemCount_ = value;
    return;
  }
  while (items_.size() < value) {
    auto* button = new TLSSpeedButton(this);
    button->SetCanChecked(true);
    button->OnCheckChanged = [this](QObject*) {
      if (OnChange) OnChange(this);
    };
    const int side = RoundHalfEvenInt(buttonSize_);
    button->resize(side, side);
    button->SetBitmapSize(buttonBitmapSize_);
    items_.append(button);
    // The button is already in the list, so the first gets group 0 and the second 1.
    if (isMultiSelect_) button->SetGroupIndex(static_cast<int>(items_.size()) - 1);
    button->show();
  }
  while (items_.size() > std::max(value, 0)) {
    TLSSpeedButton* button = items_.takeLast();
    button->setParent(nullptr);
    delete button;
  }
  itemCount_ = value;
}

void TLsButtonGroup::SetIsMultiSelect(bool value) {
  // The first call fixes the mode, even when it passes the default false.
  if (!isMultiSelectChanged_) {
    isMultiSelect_ = value;
    isMultiSelectChanged_ = true;
    return;
  }
  if (value != isMultiSelect_) throw EOlvarError(QStringLiteral("IsMultiSelect property can change once only."));
}

// Gives -1 in multi selection and when no button is checked.
int TLsButtonGroup::SelectedIndex() const {
  if (isMultiSelect_) return -1;
  for (TLSSpeedButton* button : items_) {
    if (button->IsChecked()) return static_cast<int>(children().indexOf(button));
  }
  return -1;
}

void TLsButtonGroup::SetSelectedIndex(int value) {
  if (isMultiSelect_) return;
  for (TLSSpeedButton* button : items_) {
    if (children().indexOf(button) == value) {
      button->SetIsChecked(true);
      return;
    }
  }
}

}  // namespace tavlo
