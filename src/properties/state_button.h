#pragma once

#include "toolkit/speed_button.h"

namespace tavlo {

class TFeskComponent;
class TFeskPropObject;

// The button at the end of a row's title that opens the property's
// interaction states; its flag tells whether the component has any.
class TStateButton : public TLSSpeedButton {
  Q_OBJECT

 public:
  explicit TStateButton(QWidget* parent = nullptr);

  TFeskPropObject* PropObject() const { return FPropObject; }
  void SetPropObject(TFeskPropObject* Value) { FPropObject = Value; }
  // "state_flag" when ACom has a state of the bound property, otherwise
  // "state_flag_grey".
  void UpdateFlag(const TFeskComponent* ACom);
  bool HasStateFlag() const { return FHasStateFlag; }

 private:
  TFeskPropObject* FPropObject = nullptr;
  bool FHasStateFlag = false;
};

}  // namespace tavlo
