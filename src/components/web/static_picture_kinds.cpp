/*
 * Sizes and draws components that are little more than a picture, and registers them with the
 * factory under their type IDs. Construction runs from the base outwards: the shared step gives a
 * fixed size to the IDs in a small table, then the subclasses fetch a picture and may take their
 * size from it. Drawing in the calendar, volume slider and player reuses the picture stored then,
 * so construction has to come first. A missing picture leaves the size as it was.
 */
#include "components/web/static_picture_kinds.h"

#include "components/base/com_model.h"
#include "components/base/fesk_factory.h"
#include "components/mobile/mobile_frame.h"
#include "platform/canvas.h"
#include "toolkit/bitmap_ops.h"

namespace tavlo {

namespace {

constexpr float kVolumeSliceLeft = 49, kVolumeSliceRight = 65;
// Built from two corners, not from a corner and a size: x runs from 146 to 148 and y from 2 to
// 166, a slice 2 wide and 164 high.
const QRectF kPlayerSlice(QPointF(146, 2), QPointF(148, 166));
constexpr qreal kPlayerScreenInset = 2, kPlayerControlsHeight = 31;

// Sizes at construction of the kinds whose size is not their picture's.
QSizeF StaticPictureSize(const QString& ATypeID) {
  // These IDs must match those in RegisterStaticPictureKinds letter for letter; an ID not listed
  // gets an invalid size, which DoConstruct takes as "leave the size alone".
  if (ATypeID == QLatin1String("QRCode")) return {120, 120};
  if (ATypeID == QLatin1String("Calendar")) return {180, 150};
  if (ATypeID == QLatin1String("Media_Control")) return {108, 34};
  if (ATypeID == QLatin1String("Map")) return {200, 180};
  return {};
}

}  // namespace

TFeskStaticPicture::TFeskStaticPicture(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskStaticPicture::DoConstruct() {
  TFeskComponent::DoConstruct();
  const QSizeF size = StaticPictureSize(TypeID());
  if (!size.isEmpty()) SetSize(size);
}

TFeskCalendar::TFeskCalendar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskStaticPicture(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskCalendar::DoConstruct() {
  TFeskStaticPicture::DoConstruct();
  // The picture does not set the size here: the calendar starts at the 180 by 150 of the size
  // table, and DrawCom stretches the picture to the current size.
  FBgBmp = MobileModelPicture(*this, 0);
}

void TFeskCalendar::DrawCom() {
  TFeskStaticPicture::DrawCom();
  if (Canvas() == nullptr || FBgBmp.isNull()) return;
  Canvas()->DrawBitmap(FBgBmp, QRectF(FBgBmp.rect()), LocalRect(), 1);
}

TFeskVolumeSlider::TFeskVolumeSlider(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskStaticPicture(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskVolumeSlider::DoConstruct() {
  TFeskStaticPicture::DoConstruct();
  FVolumeBmp = MobileModelPicture(*this, 0);
  // The size table has no entry for this kind, so the picture alone sets the size here.
  if (!FVolumeBmp.isNull()) SetSize(QSizeF(FVolumeBmp.size()));
  SetSizeModes(TComSizeModes{TDirection::SmHori});
}

void TFeskVolumeSlider::DrawCom() {
  if (Canvas() == nullptr) return;
  DrawLineWithBitmap(Canvas(), FVolumeBmp, LocalRect(), kVolumeSliceLeft, kVolumeSliceRight, false, 1, 0);
}

TFeskVideoPlayer::TFeskVideoPlayer(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskStaticPicture(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskVideoPlayer::DoConstruct() {
  TFeskStaticPicture::DoConstruct();
  FBmp = MobileModelPicture(*this, 0);
  if (!FBmp.isNull()) SetSize(QSizeF(FBmp.size()));
}

QRectF TFeskVideoPlayer::ScreenRect() const {
  // The bottom edge leaves room for the controls instead of the inset: a player 300 wide and 200
  // high has its screen from (2, 2) to (298, 169).
  return QRectF(QPointF(kPlayerScreenInset, kPlayerScreenInset),
                QPointF(Width() - kPlayerScreenInset, Height() - kPlayerControlsHeight));
}

void TFeskVideoPlayer::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // White goes down first so that the frame is drawn over it; without a picture the white screen
  // still shows.
  canvas->FillRect(ScreenRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
  if (FBmp.isNull()) return;
  DrawBitmapWithScale9(*canvas, FBmp, kPlayerSlice, 1, LocalRect(), false, true, false, true, false, AllSides());
}

TFeskToolbarPicture::TFeskToolbarPicture(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskStaticPicture(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskToolbarPicture::DoConstruct() {
  TFeskStaticPicture::DoConstruct();
  if (Model() != nullptr) Model()->LoadAssetBmp();
  // The QImage() branch makes the whole expression a temporary, which this reference keeps alive
  // to the end of the method.
  const QImage& picture = Model() != nullptr ? Model()->AssetBmp() : QImage();
  if (!picture.isNull()) {
    SetHeight(picture.height());
    SetWidth(picture.width());
    SetMinSize(QSizeF(picture.size()));
  }
  SetSizeModes(TComSizeModes{TDirection::SmHori});
}

void TFeskToolbarPicture::DrawComSkin() {
  if (Canvas() != nullptr) {
    // The white must come before the base call, which draws the picture; afterwards it would cover
    // it.
    Canvas()->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
  }
  TFeskStaticPicture::DrawComSkin();
}

void RegisterStaticPictureKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskQRCode>(QStringLiteral("QRCode"));
  AFactory.RegisterKind<TFeskCalendar>(QStringLiteral("Calendar"));
  AFactory.RegisterKind<TFeskVolumeSlider>(QStringLiteral("VolumeSlider"));
  AFactory.RegisterKind<TFeskVideoPlayer>(QStringLiteral("VideoPlayer"));
  AFactory.RegisterKind<TFeskMediaControl>(QStringLiteral("Media_Control"));
  AFactory.RegisterKind<TFeskMap>(QStringLiteral("Map"));
  AFactory.RegisterKind<TFeskEditToolbar>(QStringLiteral("EditToolbar"));
  AFactory.RegisterKind<TFeskFormatToolbar>(QStringLiteral("FormattingToolbar"));
}

}  // namespace tavlo
