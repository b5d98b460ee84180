#pragma once

#include <QObject>
#include <algorithm>
#include <cmath>

#include "core/undo_object.h"

namespace tavlo {

// What a number read from a page may be, as positions are: far past any real
// value, and within what every integer conversion of it carries.
inline constexpr float kStoredNumberLimit = 1000000;

// A number read from a file held to +-kStoredNumberLimit; whenUnreadable when
// it is no number. Values within the limit stay as stored, inside the range's
// bounds or not.
inline float HeldStoredNumber(double value, float whenUnreadable) {
  if (std::isnan(value)) return whenUnreadable;
  return static_cast<float>(std::clamp<double>(value, -kStoredNumberLimit, kStoredNumberLimit));
}

// A numeric property value with its bounds and step. Nothing clamps Value to
// the bounds; the owner decides what a value outside them means.
class TRange : public QObject, public IUndoObject {
  Q_OBJECT

 public:
  explicit TRange(QObject* owner = nullptr);
  TRange(float value, float min, float max, float frequency);

  float Max = 0;
  float Min = 0;
  float Frequency = 0;
  float Value = 0;

  // Copies value, bounds and step; a null source changes nothing.
  void CopyFrom(const TRange* source);
  void CopyFromNewDatas(float value, float min, float max, float frequency);
  // value brought within the bounds.
  float Clamped(float value) const { return std::clamp(value, Min, Max); }

  QVariant ToValue() const override;
  void ParseValue(const QVariant& value) override;
};

}  // namespace tavlo
