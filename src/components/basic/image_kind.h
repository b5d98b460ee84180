#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <memory>
#include <vector>

#include "components/base/fesk_component.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/image_fit.h"
#include "components/basic/shape_kinds.h"
#include "core/assist_toolbar_com.h"
#include "core/auto_fit_interfaces.h"
#include "core/radius_object.h"

namespace tavlo {

// One piece of a fitted picture: the part Source of the picture drawn into Dest.
struct TImagePiece {
  QRectF Source;
  QRectF Dest;
};

// Where the picture of size APicture goes in a frame of size AFrame under the
// fit mode: one piece, or the tiles of fmTile. A picture or frame without
// area under fmTile gives no tiles.
std::vector<TImagePiece> ImageFitPieces(const QSizeF& APicture, const QSizeF& AFrame, TImageFitMode AMode);

// "Image": a picture file fitted into the frame, clipped to an outline shape,
// turned by quarter turns and mirrored; a placeholder with the caption without one.
class TFeskImage : public TFeskComponent,
                   public IComponentDelayReleaseNotify,
                   public IRadiusOwner,
                   public IImageFit,
                   public IAssistToolbarCom,
                   public IAutoFitCom {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TRotationAngle RotationAngle READ RotationAngle WRITE SetRotationAngle)
  Q_PROPERTY(tavlo::TShapeTypeEnum* ShapeTypeEnum READ GetShapeTypeEnum WRITE SetShapeTypeEnum)
  Q_PROPERTY(tavlo::TRange* Radius READ GetRadius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ GetRadiusIsPercent WRITE SetRadiusIsPercent)
  Q_PROPERTY(bool FlipHorizontal READ FlipHorizontal WRITE SetFlipHorizontal)
  Q_PROPERTY(bool FlipVertical READ FlipVertical WRITE SetFlipVertical)
  Q_PROPERTY(QString URL READ URL WRITE SetURL)
  Q_PROPERTY(tavlo::TImageFitMode FitMode READ FitMode WRITE SetFitMode)
  Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
  Q_PROPERTY(QImage SourceBmp2 READ SourceBmp2)

 public:
  TFeskImage(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskImage() override;

  const QString& URL() const { return FURL; }
  // A path that names no picture leaves the image without one and URL empty.
  void SetURL(const QString& Value);
  // Saves the bitmap under a new name in the temporary folder and shows it.
  void SetNewBitmap(const QImage& ABitmap, const QString& AExtension);
  const QImage* SourceBmp() const { return FSourceBmp; }
  QImage SourceBmp2() const { return FSourceBmp != nullptr ? *FSourceBmp : QImage(); }
  const QImage& DrawingBmp() const { return FDrawingBmp; }
  bool IsLoadImage() const override { return FSourceBmp != nullptr; }

  TImageFitMode FitMode() const { return FFitMode; }
  void SetFitMode(TImageFitMode Value);
  bool FlipHorizontal() const { return FFlipHorizontal; }
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const { return FFlipVertical; }
  void SetFlipVertical(bool Value);
  TRange* GetRadius() const { return FRadiusObject->Radius(); }
  void SetRadius(const TRange* Value);
  bool GetRadiusIsPercent() const { return FRadiusObject->IsPercent(); }
  void SetRadiusIsPercent(bool Value);
  TShapeType ShapeType() const { return FShapeType; }
  TShapeTypeEnum* GetShapeTypeEnum();
  void SetShapeTypeEnum(const TShapeTypeEnum* Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  TRotationAngle RotationAngle() const { return FRotationAngle; }
  // One or three quarter turns swap the size about the centre.
  void SetRotationAngle(TRotationAngle Value);

  // The user's picture choice through the image import dialog.
  void LoadImage();
  void FitToWidth() override;
  void FitToHeight() override;
  void ActualSize() override;

  // IAssistToolbarCom
  TFeskComAssistActionKinds GetKinds() override;
  void GetValue(TFeskComAssistActionKind, QVariant& Value) override { Value = QVariant(); }
  void SetValue(TFeskComAssistActionKind AKind, const QVariant& Value) override;

  // IAutoFitCom: a path that names no existing file changes nothing.
  void SetFitValue(const QVariant& Value) override;
  TAutoFitType GetFitType() override { return TAutoFitType::ftImage; }
  QString GetFitPropName() override { return QStringLiteral("URL"); }

  // Composes the picture for the current frame into DrawingBmp.
  void BuildDrawingBitmap();

  // IRadiusOwner
  QSizeF GetRadiusOwnerSize() const override { return Size(); }
  void NotifyRadiusVerified() override {}
  // IComponentDelayReleaseNotify
  void DoComponentRemovedUINotification() override;

  void doBeforePaint() override;
  void DoSetIsAutoSize(bool Value) override;
  void UpdatePropsEnabled() override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;
  bool DoExecuteReturnKey() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void Resize() override;
  void DrawCom() override;

 private:
  void ApplySourceBitmap(const QImage* ABitmap);
  void RebuildDrawing();
  void DrawPlaceholder();

  const QImage* FSourceBmp = nullptr;
  QImage FDrawingBmp;
  QString FURL;
  TStrokeBrush FBorderStroke;
  bool FHasInited = false;
  TRotationAngle FRotationAngle = TRotationAngle::TdZero;
  std::unique_ptr<TShapeTypeEnum> FShapeTypeEnum;
  TShapeType FShapeType = TShapeType::SbRectangle;
  std::unique_ptr<TRadiusObject> FRadiusObject;
  QPainterPath FClipMaskPath;
  bool FFlipHorizontal = false;
  bool FFlipVertical = false;
  TImageFitMode FFitMode = TImageFitMode::fmStretch;
  bool FShowText = true;
};

}  // namespace tavlo
