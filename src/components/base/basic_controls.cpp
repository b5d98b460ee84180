/*
 * Draws the plain shapes and icons that larger controls are composed of. Setters record a value
 * and ask for a repaint; the drawing work waits for the paint, which first prepares cached data
 * and then draws on a canvas that exists just for that paint. An icon has two routes: a PNG is
 * recoloured, mirrored and turned into a cached bitmap, while a glyph goes to a child SVG control
 * that tints and mirrors it itself. Setting one of the two references clears the other.
 */
#include "components/base/basic_controls.h"

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>
#include <cmath>

#include "core/asset_data.h"
#include "core/range.h"
#include "document/page_upgrade_environment.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/svg_utils.h"
#include "toolkit/bitmap_ops.h"

namespace tavlo {

// ---- TAbstractBasicControl ----

TAbstractBasicControl::TAbstractBasicControl(QGraphicsItem* parent) : TControl(parent) {}

TAbstractBasicControl::~TAbstractBasicControl() = default;

void PaintWithCanvas(QPainter* painter, TCanvas*& slot, const std::function<void(TCanvas&)>& draw) {
  painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                          QPainter::SmoothPixmapTransform);
  TCanvas canvas(painter);
  slot = &canvas;
  // A destructor clears the slot so that this also happens when draw throws, as it can for an
  // unknown shape type; otherwise the slot would point at a canvas that is gone.
  struct Reset {
    TCanvas*& slot;
    ~Reset() { slot = nullptr; }
  } reset{slot};
  draw(canvas);
}

void TAbstractBasicControl::Paint(QPainter* painter) {
  TControl::Paint(painter);
  PaintWithCanvas(painter, FCanvas, [this](TCanvas&) {
    PrepareContent();
    DrawContent();
  });
}

// ---- TBasicShape ----

TBasicShape::TBasicShape(QGraphicsItem* parent)
    : TAbstractBasicControl(parent), FThickness(std::make_unique<TRange>(0, 0, 0, 0)) {}

// Defined here because the header only forward-declares TRange, and destroying the unique_ptr
// needs the complete type.
TBasicShape::~TBasicShape() = default;

void TBasicShape::SetBackgroundColor(TAlphaColor Value) {
  if (FBackgroundColor == Value) return;
  FBackgroundColor = Value;
  Repaint();
}

void TBasicShape::SetBorderColor(TAlphaColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Repaint();
}

void TBasicShape::SetBorderVisible(bool Value) {
  if (FBorderVisible == Value) return;
  FBorderVisible = Value;
  Repaint();
}

void TBasicShape::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  Repaint();
}

void TBasicShape::SetShapeType(TBasicShapeType Value) {
  if (FShapeType == Value) return;
  FShapeType = Value;
  Repaint();
}

void TBasicShape::SetRadiusX(float Value) {
  if (FRadiusX == Value) return;
  FRadiusX = Value;
  Repaint();
}

void TBasicShape::SetRadiusY(float Value) {
  if (FRadiusY == Value) return;
  FRadiusY = Value;
  Repaint();
}

void TBasicShape::DrawContent() {
  TCanvas& canvas = *Canvas();
  const TBrush fill(TBrushKind::Solid, FBackgroundColor);
  const QRectF local = LocalRect();
  // The item's opacity is already on the painter.
  switch (FShapeType) {
    case TBasicShapeType::SbRectangle:
      canvas.FillRect(local, 0, 0, AllCorners(), 1, fill);
      break;
    case TBasicShapeType::SbEllipse:
      canvas.FillEllipse(local, 1, fill);
      break;
    default:
      RaiseUnknownError();
  }
  if (!FBorderVisible) return;
  const float t = FThickness->Value;
  const TStrokeBrush stroke(TBrushKind::Solid, FBorderColor, t);
  // A stroke is centred on its path, so the path moves in by half the pen width to keep the border
  // inside the control. With thickness 4, a 100 by 50 control strokes a 96 by 46 path starting at
  // 2, 2.
  const QRectF inner = local.adjusted(t / 2, t / 2, -t / 2, -t / 2);
  if (FShapeType == TBasicShapeType::SbRectangle) {
    canvas.DrawRect(inner, 0, 0, AllCorners(), 1, stroke);
  } else {
    canvas.DrawEllipse(inner, 1, stroke);
  }
}

// ---- The SVG control shared by the icon controls ----

constexpr qreal kSvgExtent = 1 << 20;

TBasicSvgImage::TBasicSvgImage(QGraphicsItem* parent) : TControl(parent) {}

TBasicSvgImage::~TBasicSvgImage() = default;

bool TBasicSvgImage::LoadSvg(const QByteArray& svg) {
  // Parsed into a local renderer first, so that a failed parse leaves the current drawing and its
  // view box untouched.
  auto renderer = std::make_unique<QSvgRenderer>(svg);
  if (!renderer->isValid()) return false;
  // The size attributes are gone: the drawing's own bounds are the view box.
  // Recorded with document coordinates mapped one to one.
  const QRectF identity(-kSvgExtent, -kSvgExtent, 2 * kSvgExtent, 2 * kSvgExtent);
  renderer->setViewBox(identity);
  QPicture picture;
  {
    QPainter recorder(&picture);
    renderer->render(&recorder, identity);
  }
  // Read after the recorder's block has closed, because the picture is complete only once its
  // painter has ended.
  FViewBox = picture.boundingRect();
  FRenderer = std::move(renderer);
  Repaint();
  return true;
}

void TBasicSvgImage::SetColor(TAlphaColor value) {
  if (FColor == value) return;
  FColor = value;
  Repaint();
}

void TBasicSvgImage::SetFlips(bool horizontal, bool vertical) {
  if (FFlipHorizontal == horizontal && FFlipVertical == vertical) return;
  FFlipHorizontal = horizontal;
  FFlipVertical = vertical;
  Repaint();
}

void TBasicSvgImage::Paint(QPainter* painter) {
  if (!HasContent() || Width() <= 0 || Height() <= 0) return;
  // Drawn at the device's pixel size so that the tint stays sharp at any zoom.
  const QTransform device = painter->deviceTransform();
  // The length of each transformed axis is its scale whatever the rotation: at double size turned
  // by 90 degrees m11 is 0 and m12 is 2, which still gives 2. The floor of 1 keeps the image from
  // dropping below the control's own size when zoomed out.
  const qreal sx = std::max<qreal>(1, std::hypot(device.m11(), device.m12()));
  const qreal sy = std::max<qreal>(1, std::hypot(device.m21(), device.m22()));
  // Rounded up so that no fraction of a pixel is cut off: a width of 20.5 at scale 1.5 is 30.75
  // and becomes 31.
  QImage image(std::max(1, int(std::ceil(Width() * sx))), std::max(1, int(std::ceil(Height() * sy))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // LoadSvg leaves the renderer with the huge recording view box, so the measured bounds have to
    // be set before rendering.
    FRenderer->setViewBox(FViewBox);
    FRenderer->setAspectRatioMode(Qt::KeepAspectRatio);
    FRenderer->render(&p, QRectF(QPointF(0, 0), image.size()));
    // SourceIn keeps the coverage already drawn and replaces its colour, so the fill tints the
    // glyph and leaves the transparent background alone.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), ToQColor(FColor));
  }
  if (FFlipHorizontal) FlipBitmap(image, 1);
  if (FFlipVertical) FlipBitmap(image, 2);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->drawImage(LocalRect(), image);
}

void LoadGlyphInto(TBasicSvgImage& AImage, const TSvgAssetData& AGlyph) {
  const QString url = AGlyph.GetURL();
  if (!url.isEmpty() && QFile::exists(url) && url != AImage.URL()) {
    QFile file(url);
    try {
      if (file.open(QIODevice::ReadOnly) && AImage.LoadSvg(StripSvgSizeAttributes(file.readAll()))) {
        AImage.SetURL(url);
        return;
      }
    } catch (const Exception&) {
      // Not XML: the library's glyph below stands in.
    }
  }
  IPngIconSource* source = PageUpgradeEnvironment().IconSource;
  // Without a source the array stays empty, and the image is then left as it is.
  const QByteArray svg =
      source != nullptr ? source->FindSvgGlyph(SvgGlyphId(AGlyph.GetFontName(), AGlyph.GetFontCode())) : QByteArray();
  if (!svg.isEmpty()) AImage.LoadSvg(svg);
}

// A found picture is stored in the icon, so the libraries are asked once per icon; a miss is not
// remembered and the next call asks again.
QImage FindIconBitmap(TIconAssetData& AIcon) {
  QImage icon = AIcon.GetBitmap();
  if (!icon.isNull()) return icon;
  IPngIconSource* source = PageUpgradeEnvironment().IconSource;
  if (source != nullptr) icon = source->FindPngIcon(AIcon.GetID());
  if (!icon.isNull()) AIcon.SetBitmap(icon);
  return icon;
}

QImage PrepareIconPicture(const QImage& AIcon, TAlphaColor AColor, bool AFlipHorizontal, bool AFlipVertical,
                          TRotationAngle AAngle, TIconTransformOrder AOrder) {
  QImage drawing = ChangeBitmapColor(AIcon, AColor);
  const auto turn = [&] {
    // The enumerator's number counts quarter turns, so the value 1 turns by 90 degrees and 3 by
    // 270.
    if (AAngle != TRotationAngle::TdZero) RotateBitmap(drawing, 90.0f * static_cast<int>(AAngle));
  };
  // The order matters for quarter turns: mirroring left to right and then turning by 90 degrees
  // equals turning first and then mirroring top to bottom.
  if (AOrder == TIconTransformOrder::TurnThenMirror) turn();
  if (AFlipHorizontal) FlipBitmap(drawing, 1);
  if (AFlipVertical) FlipBitmap(drawing, 2);
  if (AOrder == TIconTransformOrder::MirrorThenTurn) turn();
  return drawing;
}

void DrawIconPlaceholder(TCanvas& ACanvas, const QRectF& ALocal, TAlphaColor AColor, float AOpacity) {
  // A width of 80 gives a pen of 2, an inset of 1 and a corner radius of 10; a width of 64 still
  // gets the pen of 1.
  const float t = ALocal.width() > 64 ? 2 : 1;
  const TStrokeBrush stroke(TBrushKind::Solid, AColor, t);
  const float radius = 0.125f * static_cast<float>(ALocal.width());
  ACanvas.DrawRect(ALocal.adjusted(t / 2, t / 2, -t / 2, -t / 2), radius, radius, AllCorners(), AOpacity, stroke);
}

// ---- TBasicIcon ----

TBasicIcon::TBasicIcon(QGraphicsItem* parent)
    : TAbstractBasicControl(parent),
      FIconData(std::make_unique<TIconAssetData>()),
      FSvgData(std::make_unique<TSvgAssetData>()) {
  FSvgData->Clear();
}

TBasicIcon::~TBasicIcon() { MarkDestroying(); }

TControl* TBasicIcon::SvgImage() const { return FSvgImage; }

void TBasicIcon::SetColor(TAlphaColor Value) {
  // Sets the alpha byte and keeps the rest, so 0x80FF0000 is stored as 0xFFFF0000.
  FColor = Value | 0xFF000000u;
  FPropChangeActions.Include(TPropChangeAction::paSetColor);
  Refresh();
}

void TBasicIcon::SetFlipHorizontal(bool Value) {
  if (FFlipHorizontal == Value) return;
  FFlipHorizontal = Value;
  FPropChangeActions.Include(TPropChangeAction::paSetFlipHorizontal);
  Refresh();
}

void TBasicIcon::SetFlipVertical(bool Value) {
  if (FFlipVertical == Value) return;
  FFlipVertical = Value;
  FPropChangeActions.Include(TPropChangeAction::paSetFlipVertical);
  Refresh();
}

// The angle takes effect through the PNG route alone; PrepareGlyph does not pass it on to the
// child.
void TBasicIcon::SetRotationAngle(TRotationAngle Value) {
  if (FRotationAngle == Value) return;
  FRotationAngle = Value;
  FPropChangeActions.Include(TPropChangeAction::paSetRotation);
  Refresh();
}

// The glyph is cleared before Refresh runs, because Refresh tests it to decide whether to hide the
// child and drop the bitmap.
void TBasicIcon::SetIconData(IIconAssetData* Value) {
  FSvgData->Clear();
  if (Value != nullptr) {
    FIconData->Assign(*Value);
  } else {
    FIconData->Clear();
  }
  Refresh();
}

void TBasicIcon::SetSvgData(const ISvgAssetData* Value) {
  FPropChangeActions.Include(TPropChangeAction::paSetfontIcon);
  FIconData->Clear();
  if (Value != nullptr) {
    FSvgData->Assign(*Value);
    // Made now rather than while painting, so that the paint which prepares
    // the glyph already finds the child to draw.
    EnsureSvgImage();
  } else {
    FSvgData->Clear();
  }
  Refresh();
}

// The child starts hidden, and PrepareGlyph shows it once the pending changes are applied. It
// takes the current size here because Resize reaches it only after it exists.
void TBasicIcon::EnsureSvgImage() {
  if (FSvgImage != nullptr) return;
  FSvgImage = new TBasicSvgImage(this);
  FSvgImage->SetVisible(false);
  FSvgImage->SetHitTest(false);
  FSvgImage->SetSize(Size());
}

void TBasicIcon::SetSvgImageVisible(bool Value) {
  if (FSvgImage != nullptr) FSvgImage->SetVisible(Value);
}

// Dropping the bitmap is what makes a new colour, flip or angle visible on the PNG route, as
// PreparePng runs again only when there is none. On the glyph route the recorded changes do that
// job.
void TBasicIcon::Refresh() {
  if (FSvgData->IsEmpty()) {
    SetSvgImageVisible(false);
    FDrawingBmp.reset();
  }
  Repaint();
}

void TBasicIcon::Resize() {
  if (FSvgImage != nullptr) FSvgImage->SetSize(Size());
}

void TBasicIcon::PrepareContent() {
  // The glyph is tested first here and in DrawContent, so a bitmap left from an earlier PNG is not
  // drawn while a glyph is set.
  if (!FSvgData->IsEmpty()) {
    PrepareGlyph();
  } else if (FDrawingBmp == nullptr && !FIconData->IsEmpty()) {
    PreparePng();
  }
}

void TBasicIcon::PrepareGlyph() {
  EnsureSvgImage();
  // The child's opacity follows this control's through the scene.
  FSvgImage->SetColor(FColor);
  if (FPropChangeActions.Contains(TPropChangeAction::paSetFlipVertical) ||
      FPropChangeActions.Contains(TPropChangeAction::paSetFlipHorizontal)) {
    FSvgImage->SetFlips(FFlipHorizontal, FFlipVertical);
  }
  if (FPropChangeActions.Contains(TPropChangeAction::paSetfontIcon)) LoadGlyphInto(*FSvgImage, *FSvgData);
  // The set is emptied here and nowhere else. Changes made while a PNG is in use therefore stay
  // pending and reach the child when a glyph is next prepared.
  if (!FPropChangeActions.Empty()) {
    FPropChangeActions = TPropChangeActions();
    FSvgImage->SetVisible(true);
    FSvgImage->Repaint();
  }
}

void TBasicIcon::PreparePng() {
  const QImage icon = FindIconBitmap(*FIconData);
  // Leaves the bitmap null, so DrawContent shows the placeholder and the next paint looks for the
  // icon again.
  if (icon.isNull()) return;
  FDrawingBmp = std::make_unique<QImage>(PrepareIconPicture(icon, FColor, FFlipHorizontal, FFlipVertical,
                                                            FRotationAngle, TIconTransformOrder::MirrorThenTurn));
}

void TBasicIcon::DrawContent() {
  if (!FSvgData->IsEmpty()) {
    // The SVG control draws the glyph; a glyph no library had leaves the placeholder.
    if (FSvgImage == nullptr || !FSvgImage->HasContent()) DrawPlaceholder();
    return;
  }
  if (FDrawingBmp == nullptr) {
    DrawPlaceholder();
    return;
  }
  if (FDrawingBmp->width() == 0) return;
  Canvas()->DrawBitmap(*FDrawingBmp, QRectF(FDrawingBmp->rect()), LocalRect(), 1);
}

void TBasicIcon::DrawPlaceholder() { DrawIconPlaceholder(*Canvas(), LocalRect(), FColor, 1); }

}  // namespace tavlo
