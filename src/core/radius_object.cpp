/*
 * Keeps a corner radius and its unit within what the owner's size allows. The three setters all
 * end in VerifyRadius, which caps the number and then notifies the owner.
 */
#include "core/radius_object.h"

#include <algorithm>
#include <cmath>

#include "core/range.h"
#include "foundation/errors.h"

namespace tavlo {

TRadiusObject::TRadiusObject(IRadiusOwner* owner) : FOwner(owner) {
  if (owner == nullptr) {
    throw EAssertionFailed(QStringLiteral("The owner of a radius must be a component."));
  }
  FRadius = std::make_unique<TRange>(0.0f, 0.0f, 100000.0f, 4.0f);
}

TRadiusObject::~TRadiusObject() = default;

void TRadiusObject::InitValue(float radius, bool isPercent) {
  FRadius->Value = radius;
  FIsPercent = isPercent;
  VerifyRadius();
}

void TRadiusObject::SetRadius(const TRange* range) {
  FRadius->CopyFrom(range);
  VerifyRadius();
}

void TRadiusObject::SetIsPercent(bool isPercent) {
  FIsPercent = isPercent;
  VerifyRadius();
}

float TRadiusObject::OwnerMaxRadius() const {
  const QSizeF size = FOwner->GetRadiusOwnerSize();
  return static_cast<float>(std::floor(std::min(size.width(), size.height()) / 2.0));
}

float TRadiusObject::UsedRadiusValue() const {
  if (!FIsPercent) return FRadius->Value;
  // The percentage is taken of the rounded-down maximum: an owner of 200 by 81 allows 40, so 25
  // percent gives 10 pixels.
  return OwnerMaxRadius() * FRadius->Value / 100.0f;
}

void TRadiusObject::VerifyRadius() {
  const float limit = FIsPercent ? 100.0f : OwnerMaxRadius();
  if (FRadius->Value > limit) FRadius->Value = limit;
  // Written even when the value fits, so a maximum copied in by SetRadius does not survive.
  FRadius->Max = limit;
  FOwner->NotifyRadiusVerified();
}

}  // namespace tavlo
