#pragma once

#include <QSizeF>
#include <functional>
#include <memory>

namespace tavlo {

class TRange;

// What a radius needs of the component showing rounded corners.
class IRadiusOwner {
 public:
  virtual ~IRadiusOwner() = default;
  virtual QSizeF GetRadiusOwnerSize() const = 0;
  // The radius was verified (and maybe clamped): when the owner is on a page
  // layer and publishes "Radius", it tells the layer's editor that the property
  // changed, so the property panel shows the clamped value.
  virtual void NotifyRadiusVerified() = 0;
};

// A corner radius in pixels or as a percentage of the largest possible radius.
class TRadiusObject {
 public:
  // owner must be given (assertion); radius 0 in [0, 100000], step 4, pixels.
  explicit TRadiusObject(IRadiusOwner* owner);
  ~TRadiusObject();
  TRadiusObject(const TRadiusObject&) = delete;
  TRadiusObject& operator=(const TRadiusObject&) = delete;

  TRange* Radius() const { return FRadius.get(); }
  bool IsPercent() const { return FIsPercent; }

  void InitValue(float radius, bool isPercent);
  // Copies value, bounds and step of the range (nothing for null), then verifies.
  void SetRadius(const TRange* range);
  // Switches the unit without converting the number, then verifies.
  void SetIsPercent(bool isPercent);
  // The radius in pixels.
  float UsedRadiusValue() const;
  // Clamps the value to the limit (100 for a percentage, else the owner's
  // largest radius) and makes the limit the range's maximum.
  void VerifyRadius();
  // Half the smaller of the owner's width and height, rounded down.
  float OwnerMaxRadius() const;

  // Change event for owners; the radius object itself never raises it.
  std::function<void(TRadiusObject*)> FOnChange;

 private:
  std::unique_ptr<TRange> FRadius;
  bool FIsPercent = false;
  IRadiusOwner* FOwner;
};

}  // namespace tavlo
