/*
 * Shows a picture in a page component: works out where the picture lands in the frame, composes it
 * off screen with mirroring and outline clipping, and turns it while drawing. The source bitmap is
 * borrowed from the shared image cache by URL, and the component gives its reference back when the
 * picture changes or the component goes. The composed bitmap is a cache: a null one means stale or
 * without picture, the step before painting rebuilds it, and drawing falls back to a placeholder
 * while it stays null. Edits made through the dialog or the assist toolbar are recorded as
 * commands, while loading from XML assigns fields mostly directly and fetches the picture last.
 */
#include "components/basic/image_kind.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/basic/placeholder_drawing.h"
#include "core/image_cache.h"
#include "core/image_import.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/app_folders.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "toolkit/bitmap_ops.h"

namespace tavlo {

namespace {

QRectF CentredIn(const QSizeF& size, const QRectF& outer) {
  return QRectF(outer.left() + (outer.width() - size.width()) / 2,
                outer.top() + (outer.height() - size.height()) / 2, size.width(), size.height());
}

// At 90 and 270 degrees the picture's width runs along the frame's height, so callers swap the
// frame's sides.
bool IsQuarterSwap(TRotationAngle a) {
  return a == TRotationAngle::TdNinety || a == TRotationAngle::TdTwoHundredSeventy;
}

// Gives one axis per call, 0 for horizontal and 1 for vertical, with 0 as the answer for an
// unmirrored axis. Callers flip twice, once per axis, so both mirrorings can apply together.
quint8 FlipDirection(bool horizontal, bool vertical, int which) {
  if (which == 0) return horizontal ? 1 : 0;
  return vertical ? 2 : 0;
}

}  // namespace

// Works in the picture's own pixels for Source and in frame units for Dest, both starting at (0,
// 0). Except under fmTile, a picture or frame without area falls back to the stretch piece, which
// keeps the scale factors from dividing by zero.
std::vector<TImagePiece> ImageFitPieces(const QSizeF& APicture, const QSizeF& AFrame, TImageFitMode AMode) {
  const QRectF P(QPointF(0, 0), APicture);
  const QRectF F(QPointF(0, 0), AFrame);
  const bool empty = P.isEmpty() || F.isEmpty();
  switch (AMode) {
    case TImageFitMode::fmStretch:
      return {{P, F}};
    case TImageFitMode::fmFit: {
      if (empty) return {{P, F}};
      // The smaller ratio keeps the whole picture visible. A 200x100 picture in a 150x150 frame
      // has ratios 0.75 and 1.5, so it is drawn 150x75 at (0, 37.5) with uncovered bands above and
      // below.
      const qreal k = std::min(F.width() / P.width(), F.height() / P.height());
      return {{P, CentredIn(P.size() * k, F)}};
    }
    case TImageFitMode::fmFill: {
      if (empty) return {{P, F}};
      // The larger ratio covers the frame, and the surplus is cut from the source instead of the
      // destination. For 200x100 in 150x150, k is 1.5 and the source is the middle 100x100,
      // starting at (50, 0).
      const qreal k = std::max(F.width() / P.width(), F.height() / P.height());
      return {{CentredIn(F.size() / k, P), F}};
    }
    case TImageFitMode::fmCenter: {
      if (empty) return {{P, F}};
      // No scaling here: a side longer than the frame is cropped evenly at both ends, a shorter
      // one is centred. For 200x100 in 150x150 the source is 150x100 from (25, 0) and lands at (0,
      // 25).
      QSizeF s = P.size();
      if (P.width() > F.width()) s.setWidth(F.width());
      if (P.height() > F.height()) s.setHeight(F.height());
      QRectF S = CentredIn(s, P);
      S.moveTo(std::max<qreal>(S.left(), 0), std::max<qreal>(S.top(), 0));
      QRectF D = CentredIn(S.size().boundedTo(F.size()), F);
      D.moveTo(std::max<qreal>(D.left(), 0), std::max<qreal>(D.top(), 0));
      return {{S, D}};
    }
    case TImageFitMode::fmTile: {
      // A picture or frame without area would never advance a tile.
      if (empty) return {};
      if (F.width() > P.width() || F.height() > P.height()) {
        // A tile is cut to the frame on an axis where the picture is larger, so that axis needs a
        // single step.
        const QRectF S(0, 0, std::min(F.width(), P.width()), std::min(F.height(), P.height()));
        std::vector<TImagePiece> tiles;
        QRectF D = S;
        while (true) {
          tiles.push_back({S, D});
          // Tiles run left to right, then down, until one reaches both the right and bottom edges.
          // A 100x100 picture in a 150x150 frame gives four tiles; the outer ones reach to 200 and
          // rely on the target image to cut them off.
          const bool lastColumn = D.right() >= F.right();
          const bool lastRow = D.bottom() >= F.bottom();
          if (lastColumn && lastRow) break;
          if (lastColumn) {
            D.moveTo(F.left(), D.bottom());
          } else {
            D.moveLeft(D.right());
          }
        }
        return tiles;
      }
      // The frame fits inside the picture on both axes, so its top-left part is shown at full
      // scale.
      return {{QRectF(QPointF(0, 0), F.size()), F}};
    }
  }
  return {};
}

TFeskImage::TFeskImage(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnums<TShapeType, TRotationAngle, TImageFitMode>();
  FShapeTypeEnum = std::make_unique<TShapeTypeEnum>();
  FRadiusObject = std::make_unique<TRadiusObject>(this);
  FBorderStroke = TStrokeBrush(TBrushKind::Solid, 0xFF666666u, 0.5f);
  SetMinSize(QSizeF(1, 1));
  // The starting set matches what GetKinds offers while there is no URL: choosing a picture.
  FAssistActionKinds = {TFeskComAssistActionKind::asImg};
}

void TFeskImage::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSize(QSizeF(150, 150));
  // Holds back the side swap in SetRotationAngle and the width notice in ApplySourceBitmap until
  // UpdatePropsEnabled or XMLToProperty raises the flag.
  FHasInited = false;
  SetBorderVisible(false);
}

// Shares the release code with the removal notice. That code nulls the pointer, so running it a
// second time does not give the cache reference back twice.
TFeskImage::~TFeskImage() { DoComponentRemovedUINotification(); }

void TFeskImage::DoComponentRemovedUINotification() {
  FDrawingBmp = QImage();
  if (FSourceBmp != nullptr) FeskImageCache().DecrementReference(FSourceBmp);
  FSourceBmp = nullptr;
}

void TFeskImage::SetURL(const QString& Value) {
  if (Value != FURL) {
    FURL = Value;
    // The new picture is fetched before ApplySourceBitmap releases the old one. On failure the old
    // picture is gone too, and the URL is emptied afterwards so that it does not name a picture
    // that isn't shown.
    const QImage* bitmap = FURL.isEmpty() ? nullptr : FeskImageCache().GetBitmap(FURL);
    ApplySourceBitmap(bitmap);
    if (bitmap == nullptr) FURL.clear();
  }
  SetPropInitiaToInspector();
}

// Takes over the cache reference that came with ABitmap and returns the previous one; null clears
// the picture. The composed bitmap is just dropped here, since doBeforePaint rebuilds it.
void TFeskImage::ApplySourceBitmap(const QImage* ABitmap) {
  if (FSourceBmp != nullptr) FeskImageCache().DecrementReference(FSourceBmp);
  FSourceBmp = ABitmap;
  if (FHasInited) NotifyPanelOfProperties({QStringLiteral("Width")});
  FDrawingBmp = QImage();
  Repaint();
}

void TFeskImage::SetNewBitmap(const QImage& ABitmap, const QString& AExtension) {
  if (ABitmap.isNull()) return;
  QDir().mkpath(GetTempPath());
  // AExtension carries its dot, as in ".png", because QImage picks the file format from the
  // suffix. A fresh name also makes the URL differ, so SetURL does not skip the load. If saving
  // fails, the current picture stays.
  const QString path = QDir(GetTempPath()).filePath(GetGUID() + AExtension);
  if (!ABitmap.save(path)) return;
  SetURL(path);
}

// Composes at once instead of waiting for the paint, which also brings FClipMaskPath up to date
// for the border.
void TFeskImage::RebuildDrawing() {
  FDrawingBmp = QImage();
  BuildDrawingBitmap();
  Repaint();
}

void TFeskImage::SetFitMode(TImageFitMode Value) {
  if (Value == FFitMode) return;
  FFitMode = Value;
  RebuildDrawing();
}

void TFeskImage::SetFlipHorizontal(bool Value) {
  if (Value == FFlipHorizontal) return;
  FFlipHorizontal = Value;
  RebuildDrawing();
}

void TFeskImage::SetFlipVertical(bool Value) {
  if (Value == FFlipVertical) return;
  FFlipVertical = Value;
  RebuildDrawing();
}

void TFeskImage::SetRadius(const TRange* Value) {
  FRadiusObject->SetRadius(Value);
  RebuildDrawing();
}

void TFeskImage::SetRadiusIsPercent(bool Value) {
  FRadiusObject->SetIsPercent(Value);
  RebuildDrawing();
}

TShapeTypeEnum* TFeskImage::GetShapeTypeEnum() {
  // The returned object is one owned holder, refreshed from FShapeType at each read. Changing it
  // has no effect on the component until it is passed to SetShapeTypeEnum.
  FShapeTypeEnum->ShapeType = FShapeType;
  return FShapeTypeEnum.get();
}

void TFeskImage::SetShapeTypeEnum(const TShapeTypeEnum* Value) {
  if (Value == nullptr) return;
  FShapeType = Value->ShapeType;
  const bool isRect = FShapeType == TShapeType::SbRectangle;
  // Corner rounding applies to rectangles, so the radius properties open up just for a rectangle
  // that has a picture.
  SetPropEnabled(QStringLiteral("Radius"), isRect && IsLoadImage());
  SetPropEnabled(QStringLiteral("RadiusIsPercent"), isRect && IsLoadImage());
  SetIsSnapAlignInnerRect(isRect);
  RebuildDrawing();
}

void TFeskImage::SetShowText(bool Value) {
  FShowText = Value;
  Repaint();
}

void TFeskImage::SetRotationAngle(TRotationAngle Value) {
  if (Value == FRotationAngle) return;
  const float w = Width();
  const float h = Height();
  // Counts on the enumerators following each other in quarter turns. An odd difference swaps the
  // sides; from 0 to 180 degrees is two steps and leaves the frame as it is.
  const int steps = std::abs(static_cast<int>(Value) - static_cast<int>(FRotationAngle));
  FRotationAngle = Value;
  NotifyPanelOfProperties({QStringLiteral("RotationAngle")});
  // XMLToProperty sets the angle before it raises FHasInited, so with the flag still down a stored
  // size, which already suits the angle, is not swapped.
  if ((steps == 1 || steps == 3) && FHasInited) {
    const float cx = GetX() + w / 2;
    const float cy = GetY() + h / 2;
    // Keeps the centre in place. A 150x100 frame at (10, 20) has its centre at (85, 70), so it
    // moves to (35, -5) and becomes 100x150; the page worker may then correct the position.
    SetPoisition(RoundHalfEvenInt(cx - h / 2), RoundHalfEvenInt(cy - w / 2));
    SetSize(QSizeF(h, w));
    if (PageWorker() != nullptr) {
      const QPointF pos = PageWorker()->VerifyComPos(GetX(), GetY(), Width(), Height());
      SetPoisition(static_cast<float>(pos.x()), static_cast<float>(pos.y()));
    }
  }
  RebuildDrawing();
  NotifyPanelOfProperties({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"), QStringLiteral("Height")});
}

void TFeskImage::FitToWidth() {
  if (FSourceBmp == nullptr || FSourceBmp->isNull()) return;
  // Keeps the width and derives the height from the picture's ratio: a width of 150 with a 200x100
  // picture gives 75. The float width comes first, so the division is not an integer one.
  SetHeight(Width() * FSourceBmp->height() / FSourceBmp->width());
}

void TFeskImage::FitToHeight() {
  if (FSourceBmp == nullptr || FSourceBmp->isNull()) return;
  SetWidth(Height() * FSourceBmp->width() / FSourceBmp->height());
}

void TFeskImage::ActualSize() {
  if (FSourceBmp == nullptr || FSourceBmp->isNull()) return;
  SetSize(QSizeF(FSourceBmp->size()));
}

void TFeskImage::LoadImage() {
  // The old values must be read before the dialog, because SetNewBitmap and SetSize overwrite them
  // and the command below needs both sides.
  const QString oldURL = FURL;
  const float oldWidth = Width();
  const float oldHeight = Height();
  const bool mobile = PagePlatform() == TFeskPlatform::MtMobile || PagePlatform() == TFeskPlatform::MtPad;
  QSizeF pageSize;
  if (ParentGroup() != nullptr && ParentGroup()->RootGroup() != nullptr) pageSize = ParentGroup()->RootGroup()->Size();
  TImportImageAnswer answer;
  if (ImageImportDialog().ShowImportImage(pageSize, mobile, mobile, answer) && !answer.Bitmap.isNull() &&
      !answer.FileName.isEmpty()) {
    // QFileInfo strips the dot from the suffix, so it is put back for SetNewBitmap.
    SetNewBitmap(answer.Bitmap, QStringLiteral(".") + QFileInfo(answer.FileName).suffix());
    if (IsLoadImage() && answer.UseOwnSize) {
      SetSize(QSizeF(FSourceBmp->size()));
      NotifyPanelOfProperties({QStringLiteral("Width"), QStringLiteral("Height")});
    }
  }
  // One step for the picture and the size it took; nothing when neither changed.
  auto cmd = std::make_unique<TPropertyCmd>();
  cmd->AddPropValue(this, QStringLiteral("URL"), oldURL, FURL, false, true);
  cmd->AddPropValue(this, QStringLiteral("Width"), oldWidth, Width(), false, true);
  cmd->AddPropValue(this, QStringLiteral("Height"), oldHeight, Height(), false, true);
  if (cmd->HasContent()) RecordComCommand(this, std::move(cmd));
  FDrawingBmp = QImage();
  Repaint();
}

TFeskComAssistActionKinds TFeskImage::GetKinds() {
  using K = TFeskComAssistActionKind;
  if (FURL.isEmpty()) return {K::asImg};
  // Cropping and breaking are left out for a component with a repeat ID.
  if (RepeatID().isEmpty()) return {K::asCrop, K::asBreak, K::asImg, K::asRotation, K::asHFlip, K::asVFlip};
  return {K::asImg, K::asRotation, K::asHFlip, K::asVFlip};
}

// The passed value is ignored: an action moves on from the present state, a quarter turn further
// or a mirroring toggled. Choosing a picture returns early because LoadImage records its own
// command; kinds not listed here do nothing.
void TFeskImage::SetValue(TFeskComAssistActionKind AKind, const QVariant&) {
  QString propName;
  switch (AKind) {
    case TFeskComAssistActionKind::asImg:
      LoadImage();
      return;
    case TFeskComAssistActionKind::asRotation:
      propName = QStringLiteral("RotationAngle");
      break;
    case TFeskComAssistActionKind::asHFlip:
      propName = QStringLiteral("FlipHorizontal");
      break;
    case TFeskComAssistActionKind::asVFlip:
      propName = QStringLiteral("FlipVertical");
      break;
    default:
      return;
  }
  const QVariant oldValue = GetComponentPropValue(propName);
  if (AKind == TFeskComAssistActionKind::asRotation) {
    // The remainder wraps 270 degrees, index 3, back to index 0.
    SetRotationAngle(static_cast<TRotationAngle>((static_cast<int>(FRotationAngle) + 1) % 4));
    if (PageWorker() != nullptr) PageWorker()->updateAssistToolbar();
  } else if (AKind == TFeskComAssistActionKind::asHFlip) {
    SetFlipHorizontal(!FFlipHorizontal);
  } else {
    SetFlipVertical(!FFlipVertical);
  }
  // Read back after the setter ran, so the command and the dispatched change carry the value that
  // was really taken.
  const QVariant value = GetComponentPropValue(propName);
  AddComponentToPropertyCmd(this, propName, oldValue, value);
  DispatchPropertyChange(propName, value);
  NotifyPanelOfProperties({propName});
}

// Composes in up to two stages: the fit into the frame, then, for an outline other than a
// square-cornered rectangle, the clip. The quarter turn is left to DrawCom, so the result is in
// unturned orientation. It stays null without a picture or with a frame under one pixel.
void TFeskImage::BuildDrawingBitmap() {
  if (FSourceBmp == nullptr || FSourceBmp->isNull()) {
    FDrawingBmp = QImage();
    return;
  }
  // QImage shares its pixels until written to, so flipping this copy leaves the cached source
  // untouched.
  FDrawingBmp = *FSourceBmp;
  const bool plainRect = FShapeType == TShapeType::SbRectangle && FRadiusObject->Radius()->Value == 0;
  if (plainRect) {
    // A plain rectangle is mirrored before the fit, other shapes after it, so each path flips once
    // per axis.
    FlipBitmap(FDrawingBmp, FlipDirection(FFlipHorizontal, FFlipVertical, 0));
    FlipBitmap(FDrawingBmp, FlipDirection(FFlipHorizontal, FFlipVertical, 1));
  }
  QSizeF frame = Size();
  // DrawCom will turn the bitmap, so the fit works in the frame as seen before the turn: a 150x100
  // component at 90 degrees is composed as 100x150.
  if (IsQuarterSwap(FRotationAngle)) frame.transpose();
  const QSize pixels(static_cast<int>(frame.width()), static_cast<int>(frame.height()));
  if (pixels.isEmpty()) {
    FDrawingBmp = QImage();
    return;
  }
  QImage fitted(pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and fmFit or fmCenter can leave bands that no piece covers.
  fitted.fill(Qt::transparent);
  {
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TImagePiece& piece : ImageFitPieces(QSizeF(FDrawingBmp.size()), frame, FFitMode)) {
      painter.drawImage(piece.Dest, FDrawingBmp, piece.Source);
    }
  }
  FDrawingBmp = fitted;
  if (plainRect) return;

  // Other shapes: the picture passes through the outline's mask.
  const QSize clipSize(RoundHalfEvenInt(Width()), RoundHalfEvenInt(Height()));
  if (clipSize.isEmpty()) return;
  QImage clipped(clipSize, QImage::Format_ARGB32_Premultiplied);
  clipped.fill(Qt::transparent);
  // At a quarter turn this stretches the 100x150 composition to 150x100; DrawCom draws it into
  // 100x150 again, so the picture's proportions come back.
  QImage stretched = FDrawingBmp.scaled(clipSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  FlipBitmap(stretched, FlipDirection(FFlipHorizontal, FFlipVertical, 0));
  FlipBitmap(stretched, FlipDirection(FFlipHorizontal, FFlipVertical, 1));
  QRectF outline(QPointF(0, 0), QSizeF(clipSize));
  if (BorderVisible()) {
    // The border is stroked centred on this same path, so the path moves in by half the thickness
    // to keep the stroke inside the frame: 0.25 per side for 0.5.
    const qreal half = FBorderStroke.Thickness / 2;
    outline.adjust(half, half, -half, -half);
  }
  CreateShapePath(FShapeType, outline, TRotationAngle::TdZero, FClipMaskPath, FRadiusObject->UsedRadiusValue());
  {
    QPainter painter(&clipped);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(FClipMaskPath);
    painter.drawImage(0, 0, stretched);
  }
  FDrawingBmp = clipped;
}

void TFeskImage::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  if (FDrawingBmp.isNull()) BuildDrawingBitmap();
}

void TFeskImage::Resize() {
  TFeskComponent::Resize();
  // The radius object reads the component's size through GetRadiusOwnerSize, so it is checked
  // again whenever that size changes.
  if (FRadiusObject) FRadiusObject->VerifyRadius();
  FDrawingBmp = QImage();
  Repaint();
}

void TFeskImage::DoSetIsAutoSize(bool Value) {
  TFeskComponent::DoSetIsAutoSize(Value);
  if (Value) {
    // While the size follows the picture, the user gets no resize directions; they return on
    // switching off unless the size is locked.
    SetSizeModes({});
    if (FSourceBmp != nullptr) SetSize(QSizeF(FSourceBmp->size()));
  } else if (!SizeLocked()) {
    SetSizeModes({TDirection::SmHori, TDirection::SmVert});
  }
}

void TFeskImage::SetFitValue(const QVariant& Value) {
  const QString path = Value.toString();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  SetFitMode(TImageFitMode::fmFill);
  SetURL(path);
  // SetURL leaves the frame alone, so auto size is applied again to take the new picture's size.
  if (IsAutoSize()) DoSetIsAutoSize(true);
}

void TFeskImage::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  const bool p = FSourceBmp != nullptr && !FURL.isEmpty();
  for (const char* name : {"RotationAngle", "BorderVisible", "FitMode", "FlipHorizontal", "FlipVertical"}) {
    SetPropEnabled(QString::fromLatin1(name), p);
  }
  const bool rect = p && FShapeType == TShapeType::SbRectangle;
  SetPropEnabled(QStringLiteral("Radius"), rect);
  SetPropEnabled(QStringLiteral("RadiusIsPercent"), rect);
  SetPropEnabled(QStringLiteral("IsAutoSize"), p && RepeatID().isEmpty());
  // The caption is drawn by the placeholder, so its switch is shown just while there is no
  // picture.
  SetPropVisible(QStringLiteral("ShowText"), !p, false);
  FHasInited = true;
}

void TFeskImage::DoDoubleClickAfterSelected(float AX, float AY) {
  TFeskComponent::DoDoubleClickAfterSelected(AX, AY);
  LoadImage();
}

bool TFeskImage::DoExecuteReturnKey() {
  DoDoubleClickAfterSelected(0, 0);
  return false;
}

void TFeskImage::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("rotationAngle"), EnumToStored(FRotationAngle));
  WriteXmlString(QStringLiteral("clipShapeType"), EnumToStored(FShapeType));
  WriteXmlFloat(QStringLiteral("radius"), FRadiusObject->Radius()->Value);
  WriteXmlBoolean(QStringLiteral("radiusIsPercent"), FRadiusObject->IsPercent());
  WriteXmlString(QStringLiteral("URL"), FURL);
  WriteXmlBoolean(QStringLiteral("flipHorizontal"), FFlipHorizontal);
  WriteXmlBoolean(QStringLiteral("flipVertical"), FFlipVertical);
  WriteXmlString(QStringLiteral("fitMode"), EnumToStored(FFitMode));
  WriteXmlBoolean(QStringLiteral("showText"), FShowText);
}

void TFeskImage::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  if (!RepeatID().isEmpty()) SetIsAutoSize(false);
  SetRotationAngle(StoredToEnum<TRotationAngle>(ReadXmlString(QStringLiteral("rotationAngle"))));
  // Fields are assigned directly here to avoid composing once per property; SetURL comes last,
  // when the shape, radius, mirroring and fit mode are in place.
  FShapeType = StoredToEnum<TShapeType>(ReadXmlString(QStringLiteral("clipShapeType")));
  FRadiusObject->InitValue(ReadXmlFloat(QStringLiteral("radius")), ReadXmlBoolean(QStringLiteral("radiusIsPercent")));
  FHasInited = true;
  FFlipHorizontal = ReadXmlBoolean(QStringLiteral("flipHorizontal"));
  FFlipVertical = ReadXmlBoolean(QStringLiteral("flipVertical"));
  FFitMode = StoredToEnum<TImageFitMode>(ReadXmlString(QStringLiteral("fitMode")));
  FShowText = ReadXmlBoolean(QStringLiteral("showText"));
  SetURL(ReadXmlString(QStringLiteral("URL")));
  SetBorderVisible(false);
  // SetURL does nothing to the drawing when the URL is unchanged, yet the fields above may differ,
  // so the composed bitmap is dropped in any case.
  FDrawingBmp = QImage();
}

void TFeskImage::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  if (FDrawingBmp.isNull()) {
    DrawPlaceholder();
  } else {
    // The picture turns about the component's top-left corner.
    QTransform turn;
    QSizeF size = local.size();
    switch (FRotationAngle) {
      case TRotationAngle::TdZero:
        break;
      case TRotationAngle::TdNinety:
        // The shift brings the turned picture back into the frame. For 150x100 the bitmap is drawn
        // as 100x150, and its far corner (100, 150) lands on (0, 100).
        turn.translate(local.width(), 0).rotate(90);
        size.transpose();
        break;
      case TRotationAngle::TdOneHundredEighty:
        turn.translate(local.width(), local.height()).rotate(180);
        break;
      case TRotationAngle::TdTwoHundredSeventy:
        turn.translate(0, local.height()).rotate(270);
        size.transpose();
        break;
    }
    canvas->Save();
    canvas->MultiplyMatrix(turn);
    canvas->DrawBitmap(FDrawingBmp, QRectF(FDrawingBmp.rect()), QRectF(QPointF(0, 0), size), 1);
    canvas->Restore();
  }
  // Drawn after Restore, so the border follows the component's own frame and not the turn.
  if (BorderVisible()) {
    const qreal t = FBorderStroke.Thickness;
    const bool plainRect = FShapeType == TShapeType::SbRectangle && FRadiusObject->Radius()->Value == 0;
    if (plainRect) {
      // A frame no larger than the stroke would leave an inverted or empty rectangle after the
      // inset.
      if (local.width() > t && local.height() > t) {
        canvas->DrawRect(local.adjusted(t / 2, t / 2, -t / 2, -t / 2), 0, 0, AllCorners(), 1, FBorderStroke);
      }
    } else {
      canvas->DrawPath(FClipMaskPath, 1, FBorderStroke);
    }
  }
}

void TFeskImage::DrawPlaceholder() {
  TCanvas& canvas = *Canvas();
  const QRectF R = GetSkinInnerRect();
  TStrokeBrush stroke = FBorderStroke;
  stroke.Thickness = 0.5f;
  const TBrush fill(TBrushKind::Solid, Color());
  switch (FShapeType) {
    case TShapeType::SbEllipse: {
      canvas.FillEllipse(R, 1, fill);
      canvas.DrawEllipse(R, 1, stroke);
      // The 20% inset keeps the cross inside the ellipse: its ends lie at 0.6 of both half axes,
      // and 0.36 + 0.36 is below 1.
      const QRectF x = R.adjusted(R.width() * 0.2, R.height() * 0.2, -R.width() * 0.2, -R.height() * 0.2);
      canvas.DrawLine(x.topLeft(), x.bottomRight(), 1, stroke);
      canvas.DrawLine(x.bottomLeft(), x.topRight(), 1, stroke);
      break;
    }
    case TShapeType::SbRectangle:
      DrawCrossedFrame(canvas, R, stroke, Color());
      break;
    default: {
      QPainterPath path;
      CreateShapePath(FShapeType, R, TRotationAngle::TdZero, path, 0);
      canvas.DrawPath(path, 1, stroke);
      break;
    }
  }
  if (Caption().isEmpty() || !FShowText) return;
  DrawCaptionBox(canvas, LocalRect(), Caption(), stroke.Thickness, 0xFFFFFFFFu);
}

}  // namespace tavlo
