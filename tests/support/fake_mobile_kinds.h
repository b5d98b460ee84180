#pragma once

// A stand-in for the letter index until its kind exists: made 16 x 475 as the
// kind is, so that docking can be seen on it.

#include "components/base/fesk_component.h"

namespace tavlo::test {

class FakeLetterNavigation : public TFeskComponent {
 public:
  using TFeskComponent::TFeskComponent;

 protected:
  void DoConstruct() override {
    TFeskComponent::DoConstruct();
    SetSize(QSizeF(16, 475));
  }
};

}  // namespace tavlo::test
