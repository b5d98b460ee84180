#pragma once

#include <QObject>
#include <algorithm>

#include "core/undo_object.h"

namespace tavlo {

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
