#pragma once

// Small pieces the basic kinds share.

#include <QSizeF>
#include <QString>
#include <memory>

#include "core/editor_types.h"
#include "core/radius_object.h"

namespace tavlo {

class TCanvas;
class TFeskComponent;
class TFeskTextComponent;

// Sizing follows the automatic size: no direction while it is on, both
// otherwise unless the size is locked.
void ApplyAutoSizeModes(TFeskComponent& ACom, bool AAutoSize);

// The commands an input kind accepts as a target: visibility, move, scale,
// resize, colour and text; neither rotation nor text colour.
void InitInputKindCmds(TFeskTextComponent& ACom);

// Under the number input model a non-empty text that is not a number becomes
// "123"; then the panel learns that "Text" changed. Nothing under other models
// or for a number.
void CheckNumberInputText(TFeskTextComponent& ACom, TEditInputModel AModel, QString& AText);

// The canvas a text kind measures on, in its text font: the canvas it is being
// painted on, or, for a component on a scene between paints, a scratch canvas
// without a surface (the metrics need only the font: nothing is drawn on it).
// None off a scene outside painting.
class TMeasureCanvas {
 public:
  explicit TMeasureCanvas(TFeskTextComponent& ACom);
  TMeasureCanvas(const TMeasureCanvas&) = delete;
  TMeasureCanvas& operator=(const TMeasureCanvas&) = delete;
  TCanvas* Get() const { return FCanvas; }

 private:
  TCanvas* FCanvas = nullptr;
  std::unique_ptr<TCanvas> FOwn;
};

// The radius owner side of a component with rounded corners.
class TComRadiusOwner : public IRadiusOwner {
 public:
  explicit TComRadiusOwner(TFeskComponent* ACom) : FCom(ACom) {}
  QSizeF GetRadiusOwnerSize() const override;
  void NotifyRadiusVerified() override;

 private:
  TFeskComponent* FCom;
};

}  // namespace tavlo
