#pragma once

#include <algorithm>
#include <memory>

#include "core/range.h"

namespace tavlo {

// A range most components never show (scroll positions, shadow, link
// animation): its value and bounds live in place, and the range object the
// property panel and undo work with is made the first time it is asked for.
// A page of thousands of components then makes none of them.
class TLazyRange {
 public:
  TLazyRange(float value, float min, float max, float step) : FValue(value), FMin(min), FMax(max), FStep(step) {}
  TLazyRange(const TLazyRange&) = delete;
  TLazyRange& operator=(const TLazyRange&) = delete;

  TRange* get() const {
    if (!FObject) FObject = std::make_unique<TRange>(FValue, FMin, FMax, FStep);
    return FObject.get();
  }
  TRange* operator->() const { return get(); }
  TRange& operator*() const { return *get(); }

  float Value() const { return FObject ? FObject->Value : FValue; }
  void SetValue(float value) {
    if (FObject) {
      FObject->Value = value;
    } else {
      FValue = value;
    }
  }
  void Assign(float value, float min, float max, float step) {
    if (FObject) {
      FObject->CopyFromNewDatas(value, min, max, step);
    } else {
      FValue = value;
      FMin = min;
      FMax = max;
      FStep = step;
    }
  }
  // value brought within the bounds.
  float Clamped(float value) const { return FObject ? FObject->Clamped(value) : std::clamp(value, FMin, FMax); }

 private:
  float FValue;
  float FMin;
  float FMax;
  float FStep;
  mutable std::unique_ptr<TRange> FObject;
};

}  // namespace tavlo
