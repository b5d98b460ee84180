/*
 * Fills and copies a number with its bounds and step, while the undo interface carries the number
 * alone.
 */
#include "core/range.h"

namespace tavlo {

TRange::TRange(QObject* owner) : QObject(owner) {}

TRange::TRange(float value, float min, float max, float frequency)
    : QObject(nullptr), Max(max), Min(min), Frequency(frequency), Value(value) {}

void TRange::CopyFrom(const TRange* source) {
  if (source == nullptr) return;
  CopyFromNewDatas(source->Value, source->Min, source->Max, source->Frequency);
}

void TRange::CopyFromNewDatas(float value, float min, float max, float frequency) {
  Value = value;
  Min = min;
  Max = max;
  Frequency = frequency;
}

QVariant TRange::ToValue() const { return QVariant(static_cast<double>(Value)); }

void TRange::ParseValue(const QVariant& value) { Value = static_cast<float>(value.toDouble()); }

}  // namespace tavlo
