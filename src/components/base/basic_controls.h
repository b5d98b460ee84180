#pragma once

// Two tiny canvas controls composite kinds are built from: a filled shape and
// an icon. They draw without any of the component machinery.

#include <QImage>
#include <functional>
#include <memory>

#include "core/editor_types.h"
#include "foundation/named_enum.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"
#include "platform/control.h"
#include "toolkit/toolkit_types.h"

class QSvgRenderer;

namespace tavlo {

class TIconAssetData;
class TSvgAssetData;
class IIconAssetData;
class ISvgAssetData;
class TRange;

// Runs draw with a canvas over the painter (smooth drawing), which slot points
// to while it runs.
void PaintWithCanvas(QPainter* painter, TCanvas*& slot, const std::function<void(TCanvas&)>& draw);

// A control that brings its cached drawing data up to date, then draws on the
// canvas it is being painted on.
class TAbstractBasicControl : public TControl {
  Q_OBJECT
 public:
  explicit TAbstractBasicControl(QGraphicsItem* parent = nullptr);
  ~TAbstractBasicControl() override;

 protected:
  virtual void PrepareContent() {}
  virtual void DrawContent() {}
  // The canvas of the paint in progress; none outside painting.
  TCanvas* Canvas() const { return FCanvas; }

  void Paint(QPainter* painter) override;

 private:
  TCanvas* FCanvas = nullptr;
};

TAVLO_ENUM(TBasicShapeType, SbRectangle, SbEllipse)

// A rectangle or ellipse filling the control, with an optional border inside it.
class TBasicShape : public TAbstractBasicControl {
  Q_OBJECT
 public:
  explicit TBasicShape(QGraphicsItem* parent = nullptr);
  ~TBasicShape() override;

  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor Value);
  TAlphaColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TAlphaColor Value);
  bool BorderVisible() const { return FBorderVisible; }
  void SetBorderVisible(bool Value);
  TRange* Thickness() const { return FThickness.get(); }
  // Copies the whole range and always repaints.
  void SetThickness(const TRange* Value);
  TBasicShapeType ShapeType() const { return FShapeType; }
  void SetShapeType(TBasicShapeType Value);
  // Kept for kinds that read them back; they do not round the rectangle.
  float RadiusX() const { return FRadiusX; }
  void SetRadiusX(float Value);  // test seam: kept for the tests.
  float RadiusY() const { return FRadiusY; }
  void SetRadiusY(float Value);  // test seam: kept for the tests.

 protected:
  // Raises "UnKnown Error." for a shape type outside the enumeration.
  void DrawContent() override;

 private:
  bool FBorderVisible = false;
  std::unique_ptr<TRange> FThickness;
  TBasicShapeType FShapeType = TBasicShapeType::SbRectangle;
  TAlphaColor FBorderColor = 0xFF000000u;
  TAlphaColor FBackgroundColor = 0xFFFFFFFFu;
  float FRadiusX = 0;
  float FRadiusY = 0;
};

// Shows an SVG scaled to fit its size (the drawing's own bounds serve as view
// box when the SVG carries none), tinted in one colour and optionally mirrored.
class TBasicSvgImage : public TControl {
  Q_OBJECT
 public:
  explicit TBasicSvgImage(QGraphicsItem* parent);
  ~TBasicSvgImage() override;

  // False, keeping what was shown, when the text is no SVG.
  bool LoadSvg(const QByteArray& svg);
  bool HasContent() const { return FRenderer != nullptr && !FViewBox.isEmpty(); }
  // The file last loaded from a glyph's URL.
  const QString& URL() const { return FURL; }
  void SetURL(const QString& value) { FURL = value; }
  // Both run while the owner paints: only a change asks for another paint.
  void SetColor(TAlphaColor value);
  void SetFlips(bool horizontal, bool vertical);

 protected:
  void Paint(QPainter* painter) override;

 private:
  std::unique_ptr<QSvgRenderer> FRenderer;
  QRectF FViewBox;
  QString FURL;
  TAlphaColor FColor = 0xFF000000u;
  bool FFlipHorizontal = false;
  bool FFlipVertical = false;
};

// Loads a glyph: from its URL's file when that exists and is not the file
// already shown, else from the icon-font libraries by its composed name; when
// neither has it, the image keeps what it showed.
void LoadGlyphInto(TBasicSvgImage& AImage, const TSvgAssetData& AGlyph);
// The icon's picture, taken from the icon libraries by ID (and kept in the
// icon) when it has none yet; null when nobody has it.
QImage FindIconBitmap(TIconAssetData& AIcon);

enum class TIconTransformOrder { MirrorThenTurn, TurnThenMirror };
// The icon recoloured (alpha kept), mirrored and turned in the given order.
QImage PrepareIconPicture(const QImage& AIcon, TAlphaColor AColor, bool AFlipHorizontal, bool AFlipVertical,
                          TRotationAngle AAngle, TIconTransformOrder AOrder);
// The outline an icon shows without picture: pen 1 (2 when wider than 64),
// corner radius one eighth of the width.
void DrawIconPlaceholder(TCanvas& ACanvas, const QRectF& ALocal, TAlphaColor AColor, float AOpacity);

// Changes of a TBasicIcon not yet applied to its SVG control.
TAVLO_ENUM(TBasicIconPropChangeAction, paSetfontIcon, paSetColor, paSetFlipVertical,
           paSetFlipHorizontal, paSetRotation)

// An icon drawn from a PNG icon of the icon libraries (recoloured, mirrored and
// turned) or from an icon-font glyph (tinted and mirrored, never turned, shown
// by a child SVG control). Exactly one of the two references is in use.
class TBasicIcon : public TAbstractBasicControl {
  Q_OBJECT
 public:
  using TPropChangeAction = TBasicIconPropChangeAction;
  using TPropChangeActions = TEnumSet<TPropChangeAction>;

  explicit TBasicIcon(QGraphicsItem* parent = nullptr);
  ~TBasicIcon() override;

  TAlphaColor Color() const { return FColor; }
  // Stores the colour fully opaque.
  void SetColor(TAlphaColor Value);
  bool FlipHorizontal() const { return FFlipHorizontal; }
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const { return FFlipVertical; }
  void SetFlipVertical(bool Value);
  TRotationAngle RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(TRotationAngle Value);
  TIconAssetData* IconData() const { return FIconData.get(); }
  // A copy of the asset becomes the icon reference (none clears it); the
  // glyph reference is cleared.
  void SetIconData(IIconAssetData* Value);
  TSvgAssetData* SvgData() const { return FSvgData.get(); }
  // A copy of the asset becomes the glyph reference (none clears it); the
  // icon reference is cleared.
  void SetSvgData(const ISvgAssetData* Value);
  void SetSvgImageVisible(bool Value);

  // Changes not yet applied to the SVG control.
  const TPropChangeActions& PropChangeActions() const { return FPropChangeActions; }
  // The PNG icon as drawn; null until prepared.
  const QImage* DrawingBmp() const { return FDrawingBmp.get(); }
  // The child SVG control, once the glyph needed one.
  TControl* SvgImage() const;

 protected:
  void PrepareContent() override;
  void DrawContent() override;
  void Resize() override;

 private:
  void Refresh();
  void EnsureSvgImage();
  void PrepareGlyph();
  void PreparePng();
  void DrawPlaceholder();

  std::unique_ptr<QImage> FDrawingBmp;
  std::unique_ptr<TIconAssetData> FIconData;
  std::unique_ptr<TSvgAssetData> FSvgData;
  TRotationAngle FRotationAngle = TRotationAngle::TdZero;
  bool FFlipHorizontal = false;
  bool FFlipVertical = false;
  TBasicSvgImage* FSvgImage = nullptr;  // a child item, owned by this control
  TPropChangeActions FPropChangeActions;
  TAlphaColor FColor = 0xFF000000u;
};

}  // namespace tavlo
