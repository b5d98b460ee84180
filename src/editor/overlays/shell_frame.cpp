/*
 * Works out the geometry of the frame around a page and paints it from stretched pictures, as an
 * outline or as a desktop window, with the page background and grid on top. The face setters,
 * which SetCurrentPage uses too, end in RefreshShell: it lays out content size and padding at once
 * and restarts a one-shot timer, whose timeout loads the pictures, places the centre pieces and
 * raises OnShellChange. UpdateShellFace takes a direct route without the timer. The padding needs
 * the metrics and the content size, and the centre rectangles need the padding and the loaded
 * pictures, so that order must hold.
 */
#include "editor/overlays/shell_frame.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/editor_pictures.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/resource_utils.h"
#include "foundation/rounding.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/sys_font.h"

namespace tavlo {

namespace {

// A device picture in its own pixels: full size, screen area and frame widths.
struct TShellMetrics {
  // The tables below fill this by position, with the frame widths in the order top, bottom, left,
  // right. Reordering the fields still compiles but puts the wrong width on a side.
  float SizeX, SizeY, InterSizeX, InterSizeY, Top, Bottom, Left, Right;
};

constexpr TShellMetrics kPhoneIOS{854, 1771, 760, 1342, 213, 214, 48, 44};
constexpr TShellMetrics kPadIOS{1404, 2000, 1251, 1663, 162, 172, 78, 76};
constexpr TShellMetrics kPhoneAndroid{756, 1434, 685, 1218, 117, 99, 36, 35};
constexpr TShellMetrics kPadAndroid{1009, 1633, 892, 1298, 172, 164, 61, 55};

constexpr TAlphaColor kPreviewOutline = 0xFFE0E0E0;
constexpr TAlphaColor kDesktopFill = 0xFF505050;
// The top byte is alpha: 0xAA lets the fill of the title bar show through the cross.
constexpr TAlphaColor kDesktopCross = 0xAAFFFFFF;
constexpr TAlphaColor kDragIndicator = 0xFFFAFAFA;
constexpr float kDesktopRadius = 6;
// Used in place of the shorter page side while no page with a document is set: 384 / 16 gives a
// corner radius of 24, and 384 / 6 gives 64 on an iOS phone.
constexpr int kDefaultRadiusBase = 384;

// Rounds the edges, not the size, so rectangles that share an edge still share it afterwards. The
// width may change by that: left 10.4 and width 100.2 end at 110.6 and become 10 to 111, a width
// of 101.
QRectF RoundRect(const QRectF& r) {
  return QRectF(QPointF(RoundHalfEven(r.left()), RoundHalfEven(r.top())),
                QPointF(RoundHalfEven(r.right()), RoundHalfEven(r.bottom())));
}

// A scale of the device picture above 1 on one axis would widen the frame
// beyond the picture's own: that axis is held at 1 and the other follows.
void AdjustScale(float& sx, float& sy) {
  // The second test has to see the result of the first: 2 and 3 become 1 and 1.5 here, then 0.67
  // and 1 below. Both end at 1 or less with their ratio kept.
  if (sx > 1) {
    sy = sy / sx;
    sx = 1;
  }
  if (sy > 1) {
    sx = sx / sy;
    sy = 1;
  }
}

// The key of a device picture: "phone" or "pad", "ios" or "android", then the
// piece ("whole", "top_center", "bottom_center", the centre pieces with
// "_wireframe"), e.g. "phone_ios_top_center_wireframe".
QString ShellPictureKey(TFeskPlatform APlatform, TShellOS AShellOS, const QString& APiece) {
  const QString device = APlatform == TFeskPlatform::MtMobile ? QStringLiteral("phone") : QStringLiteral("pad");
  const QString system = AShellOS == TShellOS::SoIOS ? QStringLiteral("ios") : QStringLiteral("android");
  return device + u'_' + system + u'_' + APiece;
}

}  // namespace

TFeskShellFrame::TFeskShellFrame(QGraphicsItem* AOwner, TFeskWorkerParams* AParams)
    : TControl(AOwner), FWorkerParams(AParams) {
  InitEditorPictures();
  // RefreshShell uses the timer without a null check, so it has to exist before the first face
  // setter runs.
  FPropertiesChangeTimer = new QTimer(this);
  FPropertiesChangeTimer->setSingleShot(true);
  FPropertiesChangeTimer->setInterval(1);
  connect(FPropertiesChangeTimer, &QTimer::timeout, this, [this] { PropertiesChangeTimerTimer(); });
  SetUseDefaultTheme(FWorkerParams != nullptr && FWorkerParams->IsShellFrameDrawDefault());
  ClearChangeFlags();
  FStrokeBrush = TStrokeBrush(TBrushKind::Solid, FBorderColor, 1);
  FFramePadding = QRectF();
  FContentSize = QSizeF(0, 0);
  FShellSize = QSizeF(0, 0);
  FColor = 0xFFFFFFFF;
  FFillColor = 0xFF000000;
  FBorderColor = 0xFF000000;
  FGridSize = 10;
  // Written directly instead of through the setter, so construction marks no change and schedules
  // no picture load.
  FShellDrawModel = TShellDrawMode::SmWireframe;
  FGridStroke = TStrokeBrush(TBrushKind::Solid, 0xFFFFFFFF, 1);
  FDragIndicatorVisible = true;
  SetHitTest(false);
  SetSize(ParentRect().size());
}

TFeskShellFrame::~TFeskShellFrame() { MarkDestroying(); }

// Gate for what is particular to phones and pads: the pictures, the wireframe, the scaled padding,
// the drag indicator and the swap of width and height.
bool TFeskShellFrame::IsDevice() const {
  return FProjectPlatform == TFeskPlatform::MtMobile || FProjectPlatform == TFeskPlatform::MtPad;
}

// True from a face setter's change until ApplyShellChange has dealt with it. UpdateShellFace
// writes the fields itself and neither sets nor clears these flags.
bool TFeskShellFrame::IsChanged() const {
  return FOSChanged || FDrawModelChanged || FPlatformChanged || FScreenOrientationChanged;
}

void TFeskShellFrame::ClearChangeFlags() {
  FOSChanged = false;
  FDrawModelChanged = false;
  FPlatformChanged = false;
  FScreenOrientationChanged = false;
}

// ---- properties ------------------------------------------------------------

// A changed face value is remembered for the deferred picture reload; the
// geometry is laid out again in any case.
template <typename T>
void TFeskShellFrame::SetFaceValue(T& AField, T AValue, bool& AChanged) {
  if (AValue != AField) {
    AField = AValue;
    AChanged = true;
  }
  // Needed for an equal value too: SetCurrentPage may bring a page of the same platform and
  // orientation but of another size, and only this call fetches that size.
  RefreshShell();
}

void TFeskShellFrame::SetShellDrawModel(TShellDrawMode Value) { SetFaceValue(FShellDrawModel, Value, FDrawModelChanged); }

void TFeskShellFrame::SetShellOS(TShellOS Value) { SetFaceValue(FShellOS, Value, FOSChanged); }

void TFeskShellFrame::SetScreenOrientation(TFeskScreenOrientation Value) {
  SetFaceValue(FScreenOrientation, Value, FScreenOrientationChanged);
}

void TFeskShellFrame::SetProjectPlatform(TFeskPlatform Value) {
  SetFaceValue(FProjectPlatform, Value, FPlatformChanged);
}

// Changes the content alone: the padding and the shell size stay, and the rectangle keeps its
// corner. With a page set, the next RefreshShell replaces this size with the one from the
// document.
void TFeskShellFrame::SetContentSize(const QSizeF& Value) {
  if (Value != FContentSize) {
    FContentSize = Value;
    FContentRect.setSize(Value);
  }
  Repaint();
}

void TFeskShellFrame::SetCurrentPage(TFeskPage* Value) {
  FCurrentPage = Value;
  if (Value == nullptr) {
    // Nothing else changes; the document of a page that may go is not kept.
    FPageDocument = nullptr;
    return;
  }
  // Stored before the setters below, since each of them runs RefreshShell, which reads the page
  // size from this document. A page without a document keeps the previous face and colours.
  FPageDocument = Value->GetPageDocument();
  if (FPageDocument == nullptr) return;
  SetScreenOrientation(FPageDocument->GetScreenOrientation());
  SetProjectPlatform(FPageDocument->GetFeskPlatform());
  if (FIsPreview) {
    // A preview shows the style and system chosen in the options; while editing, the face is the
    // Android wireframe whatever the options say.
    const TPreviewData& preview = GetAppOption().Preview();
    SetShellDrawModel(preview.PreviewShellDrawMode);
    SetShellOS(preview.PreviewShellOS);
  } else {
    SetShellDrawModel(TShellDrawMode::SmWireframe);
    SetShellOS(TShellOS::SoAndroid);
  }
  SetColor(FPageDocument->GetBackgroundColor());
  // The worker parameters are read again for each page with a document, which replaces colours set
  // through SetFillColor or SetBorderColor.
  SetUseDefaultTheme(FWorkerParams != nullptr && FWorkerParams->IsShellFrameDrawDefault());
}

void TFeskShellFrame::SetColor(TAlphaColor Value) {
  FColor = Value;
  Repaint();
}

void TFeskShellFrame::SetBorderColor(TAlphaColor Value) {
  FBorderColor = Value;
  FStrokeBrush.Color = Value;
  Repaint();
}

void TFeskShellFrame::SetFillColor(TAlphaColor Value) {
  FFillColor = Value;
  Repaint();
}

// Without worker parameters there are no custom colours to read, so the default pair is used even
// when Value is false; the flag still keeps the value passed in.
void TFeskShellFrame::SetUseDefaultTheme(bool Value) {
  FUseDefaultTheme = Value;
  if (Value || FWorkerParams == nullptr) {
    FFillColor = 0xFF666666;
    FBorderColor = 0xFF707070;
  } else {
    FFillColor = FWorkerParams->ShellFrameFillColor();
    FBorderColor = FWorkerParams->ShellFrameStrokeColor();
  }
  FStrokeBrush.Color = FBorderColor;
  Repaint();
}

void TFeskShellFrame::SetIsPreview(bool Value) {
  FIsPreview = Value;
  ApplyPreviewShell();
}

// Goes through the setters, so a changed style also marks the face as changed and schedules the
// picture reload.
void TFeskShellFrame::ApplyPreviewShell() {
  if (!IsDevice()) return;
  if (FIsPreview) {
    SetShellDrawModel(GetAppOption().Preview().PreviewShellDrawMode);
  } else {
    SetShellDrawModel(TShellDrawMode::SmWireframe);
    SetShellOS(TShellOS::SoAndroid);
  }
}

void TFeskShellFrame::SetGridColor(TAlphaColor Value) {
  FGridColor = Value;
  FGridStroke.Color = Value;
  Repaint();
}

void TFeskShellFrame::SetGridSize(int Value) {
  FGridSize = Value;
  Repaint();
}

void TFeskShellFrame::SetIsShowGrid(bool Value) {
  FIsShowGrid = Value;
  Repaint();
}

void TFeskShellFrame::SetPageworkerScale(float Value) {
  FPageworkerScale = Value;
  // The scale may be 0, in which case the thickness stays as it was; Paint treats such a scale as
  // 1.
  if (Value != 0) FGridStroke.Thickness = 1 / Value;
  Repaint();
}

// ---- geometry --------------------------------------------------------------

void TFeskShellFrame::InitShellMetrics() {
  const bool phone = FProjectPlatform == TFeskPlatform::MtMobile;
  const TShellMetrics& m = FShellOS == TShellOS::SoIOS ? (phone ? kPhoneIOS : kPadIOS)
                                                        : (phone ? kPhoneAndroid : kPadAndroid);
  FSizeX = m.SizeX;
  FSizeY = m.SizeY;
  FInterSizeX = m.InterSizeX;
  FInterSizeY = m.InterSizeY;
  FBorderTop = m.Top;
  FBorderBottom = m.Bottom;
  FBorderLeft = m.Left;
  FBorderRight = m.Right;
}

void TFeskShellFrame::RefreshShell() {
  // The padding scales the metrics by the content size, so both have to be current before
  // CalcFramePadding runs.
  InitShellMetrics();
  UpdateContentSize();
  CalcFramePadding();
  FPropertiesChangeTimer->stop();
  FPropertiesChangeTimer->start();
  Repaint();
}

void TFeskShellFrame::PropertiesChangeTimerTimer() {
  FPropertiesChangeTimer->stop();
  ApplyShellChange();
}

void TFeskShellFrame::ApplyShellChange() {
  // The whole picture is null in wireframe mode, so there the reload runs even without a change;
  // the cache in LoadPiece keeps that cheap.
  if (!IsChanged() && FBorderBmp && FTopCenter && FBottomCenter) return;
  LoadShellBitmaps();
  // Follows the load because the rectangles are scaled from the sizes of the new pictures.
  CalcCenterRects();
  // The flags are tested for the callback and may be cleared only after it.
  if (IsChanged() && OnShellChange) OnShellChange(this);
  ClearChangeFlags();
  Repaint();
  if (QGraphicsItem* parent = parentItem()) {
    if (QGraphicsItem* grandParent = parent->parentItem()) grandParent->update();
  }
}

std::unique_ptr<QImage> TFeskShellFrame::LoadPiece(const QString& APiece) const {
  // Each preview's start and end switch the shell back and forth: the pieces
  // are decoded once per process and shared (a copy detaches when changed).
  struct TCachedPiece {
    QString Key;
    bool Landscape;
    std::optional<QImage> Bitmap;
  };
  // Shared by all shell frames and without a lock, so pieces have to be loaded from one thread. A
  // copied QImage shares its pixels until one side writes to them.
  static std::deque<TCachedPiece> cache;
  constexpr size_t kCachedPieces = 24;
  const QString key = ShellPictureKey(FProjectPlatform, FShellOS, APiece);
  // The orientation is part of the lookup because the stored picture is already turned.
  const bool landscape = FScreenOrientation == TFeskScreenOrientation::MoLandscape;
  auto found = std::find_if(cache.begin(), cache.end(),
                            [&](const TCachedPiece& piece) { return piece.Landscape == landscape && piece.Key == key; });
  if (found == cache.end()) {
    std::unique_ptr<QImage> bitmap = LoadBitmapFromResourceKey(key);
    // Landscape turns the device a quarter turn counter-clockwise.
    if (bitmap && landscape) RotateBitmap(*bitmap, -90);
    // Two devices, two systems, five pieces and two orientations make 40 possible entries, more
    // than the limit of 24. The entry inserted first goes, even if it was used a moment ago.
    if (cache.size() >= kCachedPieces) cache.pop_front();
    // A failed load is stored as an empty entry, so the same missing piece is not looked up again
    // while the entry lasts.
    cache.push_back({key, landscape, bitmap ? std::optional<QImage>(*bitmap) : std::nullopt});
    return bitmap;
  }
  return found->Bitmap ? std::make_unique<QImage>(*found->Bitmap) : nullptr;
}

void TFeskShellFrame::LoadShellBitmaps() {
  // Cleared before the early return, so a switch to a platform or style without pictures leaves
  // none behind; Paint decides by these pointers.
  FTopCenter.reset();
  FBottomCenter.reset();
  FBorderBmp.reset();
  if (!IsDevice() || FShellDrawModel == TShellDrawMode::SmNone) return;
  const bool wireframe = FShellDrawModel == TShellDrawMode::SmWireframe;
  const QString suffix = wireframe ? QStringLiteral("_wireframe") : QString();
  FTopCenter = LoadPiece(QStringLiteral("top_center") + suffix);
  FBottomCenter = LoadPiece(QStringLiteral("bottom_center") + suffix);
  // Left null for the wireframe, which makes Paint draw the outline instead of a picture.
  if (!wireframe) FBorderBmp = LoadPiece(QStringLiteral("whole"));
}

void TFeskShellFrame::UpdateContentSize() {
  // Without a page the size set through SetContentSize is kept.
  if (FCurrentPage == nullptr) return;
  QSizeF size(0, 0);
  if (FPageDocument != nullptr) {
    // The document's default size is the first choice. Web, desktop and custom pages prefer their
    // own page size unless it is zero, and a size that is still zero falls back to the platform's
    // default.
    size = FPageDocument->GetDefaultPageSize();
    if (FProjectPlatform == TFeskPlatform::MtWeb || FProjectPlatform == TFeskPlatform::MtDesktop ||
        FProjectPlatform == TFeskPlatform::MtCustom) {
      const QSize pageSize = FPageDocument->GetPageSize();
      if (pageSize != QSize(0, 0)) size = pageSize;
    }
  }
  if (size == QSizeF(0, 0)) size = GetDefaultContentSize();
  // The document gives the size for the default orientation: 360 x 640 becomes 640 x 360 when the
  // page is turned the other way.
  if (IsDevice() && FScreenOrientation != FDefaultScreenOrientation) size.transpose();
  FContentSize = size;
}

QSizeF TFeskShellFrame::GetDefaultContentSize() const {
  if (FCurrentPage == nullptr) return QSizeF(0, 0);
  switch (FProjectPlatform) {
    case TFeskPlatform::MtMobile:
    case TFeskPlatform::MtPad:
      // Devices have no built-in size here, so the current one stays.
      return FContentSize;
    case TFeskPlatform::MtDesktop:
      return QSizeF(800, 600);
    case TFeskPlatform::MtWeb:
      return QSizeF(1100, 6000);
    case TFeskPlatform::MtCustom:
      return QSizeF(640, 480);
    case TFeskPlatform::MtBlank:
      return QSizeF(6000, 6000);
  }
  return QSizeF(0, 0);
}

// Scales the picture's frame widths by the ratio of content to screen area. An Android phone with
// 360 x 640 content gets scales of about 0.5255 and 0.5255, so left 18.9, top 61.5, right 18.4 and
// bottom 52.0, and a shell of about 397.3 x 753.5.
void TFeskShellFrame::CalcFramePadding() {
  const float cw = FContentSize.width();
  const float ch = FContentSize.height();
  float L = 0, T = 0, R = 0, B = 0;
  if (FProjectPlatform == TFeskPlatform::MtDesktop) {
    L = 8, T = 30, R = 8, B = 8;
  } else if (!IsDevice()) {
    // Web, blank and custom pages have no frame.
  } else if (FShellDrawModel == TShellDrawMode::SmNone) {
    // Without a drawn device there is still a gap of 10 above and below, and none at the sides.
    T = 10, B = 10;
  } else if (FScreenOrientation != TFeskScreenOrientation::MoLandscape) {
    float sx = cw / FInterSizeX, sy = ch / FInterSizeY;
    AdjustScale(sx, sy);
    L = FBorderLeft * sx, T = FBorderTop * sy, R = FBorderRight * sx, B = FBorderBottom * sy;
  } else {
    // The device lies a quarter turn counter-clockwise: its top is at the left, its right side on
    // top. The picture's X axis therefore runs along the content height, and the four widths move
    // round by one side.
    float sx = ch / FInterSizeX, sy = cw / FInterSizeY;
    AdjustScale(sx, sy);
    L = FBorderTop * sy, T = FBorderRight * sx, R = FBorderBottom * sy, B = FBorderLeft * sx;
  }
  // Built from two corners, so right() gives L + R while width() gives R alone. A desktop frame is
  // stored as left 8, top 30, right 16, bottom 38.
  FFramePadding = QRectF(QPointF(L, T), QPointF(L + R, T + B));
  FContentRect = RoundRect(QRectF(L, T, cw, ch));
  FShellSize = QSizeF(cw + L + R, ch + T + B);
}

// Scales each centre piece evenly until it fills the thickness of its frame strip, then centres it
// along the strip. With a top frame of 30 and a shell 400 wide, a 300 x 60 piece becomes 150 x 30
// and starts at x 125. It uses the control's own width and height, not FShellSize.
void TFeskShellFrame::CalcCenterRects() {
  if (!IsDevice() || FShellDrawModel == TShellDrawMode::SmNone || !FTopCenter || !FBottomCenter) return;
  const qreal W = Width(), H = Height();
  const qreal L = FFramePadding.left(), T = FFramePadding.top();
  const qreal R = FFramePadding.width(), B = FFramePadding.height();
  const QSizeF top = FTopCenter->size(), bottom = FBottomCenter->size();
  QRectF topRect, bottomRect;
  if (FScreenOrientation != TFeskScreenOrientation::MoLandscape) {
    const QSizeF t = top * (T / top.height());
    const QSizeF b = bottom * (B / bottom.height());
    topRect = QRectF(QPointF((W - t.width()) / 2, (T - t.height()) / 2), t);
    bottomRect = QRectF(QPointF((W - b.width()) / 2, H - b.height()), b);
  } else {
    // In landscape the strips stand upright at the left and right, so the widths set the scale.
    const QSizeF t = top * (L / top.width());
    const QSizeF b = bottom * (R / bottom.width());
    topRect = QRectF(QPointF((L - t.width()) / 2, (H - t.height()) / 2), t);
    bottomRect = QRectF(QPointF(W - R + (R - b.width()) / 2, (H - b.height()) / 2), b);
  }
  // Pulled in by 1 on each side after rounding: 125 to 275 becomes 126 to 274.
  FTopCenterRect = RoundRect(topRect).adjusted(1, 1, -1, -1);
  FBottomCenterRect = RoundRect(bottomRect).adjusted(1, 1, -1, -1);
}

// Repeated by Paint, because SetContentSize can leave an unrounded size in the rectangle.
void TFeskShellFrame::UpdateContentRect() {
  FContentRect = RoundRect(QRectF(FFramePadding.topLeft(), FContentSize));
}

void TFeskShellFrame::RefreshSize(const QSizeF& ASize) {
  FShellSize = ASize;
  // The right and bottom of the padding are already sums of two sides: a desktop shell of 816 x
  // 638 leaves 800 x 600. The padding itself is not scaled anew.
  SetContentSize(QSizeF(ASize.width() - FFramePadding.right(), ASize.height() - FFramePadding.bottom()));
  // Reads the control's current size rather than ASize, so the owner has to resize the control
  // before calling this.
  CalcCenterRects();
}

void TFeskShellFrame::UpdateShellFace(const QSize& AContentSize, TFeskScreenOrientation APageScreenOrientation,
                                      TFeskScreenOrientation AProjectScreenOrientation, TShellOS AShellOS,
                                      TShellDrawMode ADrawMode) {
  // Both comparisons must come before the fields are overwritten below. The platform is no
  // argument and stays as set.
  const bool sizeDiffers = FContentSize != QSizeF(AContentSize);
  const bool faceChanged =
      FScreenOrientation != APageScreenOrientation || FShellOS != AShellOS || FShellDrawModel != ADrawMode;
  FScreenOrientation = APageScreenOrientation;
  FShellOS = AShellOS;
  FShellDrawModel = ADrawMode;
  FContentSize = AContentSize;
  // The size is given for the project's orientation, so a page turned the other way swaps width
  // and height.
  if (APageScreenOrientation != AProjectScreenOrientation) FContentSize.transpose();
  if (faceChanged || sizeDiffers) {
    InitShellMetrics();
    LoadShellBitmaps();
  }
  // Done before the callback so the handler sees the new padding and shell size, and once more
  // after it to take in whatever the handler changed.
  CalcFramePadding();
  if (OnShellChange) OnShellChange(this);
  CalcFramePadding();
  UpdateContentRect();
  Repaint();
}

// ---- painting --------------------------------------------------------------

void TFeskShellFrame::Paint(QPainter* painter) {
  if (Width() * Height() == 0) return;
  // PaintDesktop and PaintWireframe divide by the scale, so an unset scale of 0 counts as 1.
  const float k = FPageworkerScale == 0 ? 1 : FPageworkerScale;
  UpdateContentRect();
  TCanvas canvas(painter);
  if (FBorderBmp) {
    // The whole device picture is stretched over the control, so the control must already have the
    // shell's proportions.
    canvas.DrawBitmap(*FBorderBmp, QRectF(QPointF(0, 0), FBorderBmp->size()), LocalRect(), 1);
  } else {
    const TAlphaColor outline = FIsPreview ? kPreviewOutline : FBorderColor;
    if (FProjectPlatform == TFeskPlatform::MtDesktop) {
      PaintDesktop(canvas, k, outline);
    } else if (IsDevice() && FShellDrawModel == TShellDrawMode::SmWireframe) {
      PaintWireframe(canvas, k, outline);
    }
  }
  if (FIsPreview) {
    // The centre pieces belong to the preview; while editing, the drag indicator takes their
    // place.
    if (FTopCenter) canvas.DrawBitmap(*FTopCenter, QRectF(QPointF(0, 0), FTopCenter->size()), FTopCenterRect, 1);
    if (FBottomCenter) {
      canvas.DrawBitmap(*FBottomCenter, QRectF(QPointF(0, 0), FBottomCenter->size()), FBottomCenterRect, 1);
    }
  } else if (IsDevice() && FDragIndicatorVisible) {
    PaintDragIndicator(canvas);
  }
  // Painted after the frame because the desktop and wireframe fills cover the whole shell, content
  // area included. The grid has to follow, or this fill would hide it.
  canvas.FillRect(FContentRect, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, FColor));
  DrawGrid(canvas, k);
}

void TFeskShellFrame::PaintDesktop(TCanvas& canvas, float scale, TAlphaColor outline) {
  const qreal W = Width();
  // One unit divided by the zoom stays one screen pixel wide: 0.5 units at scale 2. The rectangle
  // is pulled in by half of it, so the stroke stays inside the control.
  const float width = 1 / scale;
  canvas.FillRect(LocalRect(), kDesktopRadius, kDesktopRadius, AllCorners(), 1,
                  TBrush(TBrushKind::Solid, kDesktopFill));
  canvas.DrawRect(LocalRect().adjusted(width / 2, width / 2, -width / 2, -width / 2), kDesktopRadius,
                  kDesktopRadius, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, outline, width));
  // With a shell 816 wide this is 16: the title runs from x 10 to 772, and the cross takes 792 to
  // 800, ending at the right edge of the content.
  const qreal frames = FFramePadding.right();  // left + right frame
  if (FCurrentPage != nullptr) {
    ApplySysFont(canvas, 0xFFFFFFFF, TFontStyles(), 0);
    canvas.FillText(QRectF(QPointF(10, 5), QPointF(W - 28 - frames, 20)), FCurrentPage->Title(), false, 1,
                    TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
  }
  const QRectF cross(W - 8 - frames, (FFramePadding.top() - 8) / 2, 8, 8);
  TStrokeBrush crossStroke(TBrushKind::Solid, kDesktopCross, 2);
  crossStroke.Cap = TStrokeCap::Flat;
  crossStroke.Join = TStrokeJoin::Bevel;
  canvas.DrawLine(cross.topLeft(), cross.bottomRight(), 1, crossStroke);
  canvas.DrawLine(cross.topRight(), cross.bottomLeft(), 1, crossStroke);
}

void TFeskShellFrame::PaintWireframe(TCanvas& canvas, float scale, TAlphaColor outline) {
  int base = kDefaultRadiusBase;
  if (FCurrentPage != nullptr && FPageDocument != nullptr) {
    const QSize size = FPageDocument->GetDefaultPageSize();
    // The shorter side sets the corner radius, so it is the same in both orientations: 360 gives
    // 60 on an iOS phone and 22.5 on the other devices.
    base = std::min(size.width(), size.height());
  }
  const bool phoneIOS = FShellOS == TShellOS::SoIOS && FProjectPlatform == TFeskPlatform::MtMobile;
  const qreal radius = phoneIOS ? base / 6.0 : base / 16.0;
  const float width = 1 / scale;
  const QRectF rect = LocalRect().adjusted(width / 2, width / 2, -width / 2, -width / 2);
  // The preview shows the outline without a fill.
  if (!FIsPreview) canvas.FillRect(rect, radius, radius, AllCorners(), 1, TBrush(TBrushKind::Solid, FFillColor));
  canvas.DrawRect(rect, radius, radius, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, outline, width));
}

void TFeskShellFrame::PaintDragIndicator(TCanvas& canvas) {
  const qreal W = Width(), H = Height();
  // The padding's bottom is T + B, so a quarter of it is half the average frame height. With H 760
  // and both frames 60 the bars lie at 726, 731 and 736, close to the middle of the bottom frame
  // at 730.
  const QRectF bars(W / 2 - 20, std::trunc(H - FFramePadding.bottom() / 4 - 5) + 1, 40, 10);
  const TStrokeBrush stroke(TBrushKind::Solid, kDragIndicator, 2);
  for (qreal y : {bars.top(), bars.center().y(), bars.bottom()}) {
    canvas.DrawLine(QPointF(bars.left(), y), QPointF(bars.right(), y), 1, stroke);
  }
  // The dot marks the device's top frame, which lies at the left in landscape.
  const QRectF circle = FScreenOrientation == TFeskScreenOrientation::MoLandscape
                            ? QRectF(FFramePadding.left() / 2 - 3, H / 2 - 3, 6, 6)
                            : QRectF(W / 2 - 3, FFramePadding.top() / 2 - 3, 6, 6);
  canvas.DrawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5), 1, TStrokeBrush(TBrushKind::Solid, kDragIndicator, 1));
}

void TFeskShellFrame::DrawGrid(TCanvas& canvas, float scale) {
  // A grid size of 0 would keep the loops below from ever advancing, so it has to be stopped here.
  if (FGridSize <= 0 || FIsPreview || !FIsShowGrid) return;
  // One screen pixel when zoomed in, one page unit when zoomed out.
  const float width = 1 / std::max(scale, 1.0f);
  TStrokeBrush stroke = FGridStroke;
  stroke.Thickness = width;
  const QRectF& c = FContentRect;
  int i = 0;
  for (qreal x = RoundHalfEven(c.left()); x < c.right(); x += FGridSize, ++i) {
    if (i == 0) continue;  // the content's own edge
    // The line is moved back by half its width, so its far edge lies on the grid position. Every
    // fourth line is drawn at full strength: with a grid of 10, those at 40, 80 and so on from the
    // content's edge.
    canvas.DrawLine(QPointF(x - width / 2, c.top() + 1), QPointF(x - width / 2, c.bottom() - 1), i % 4 == 0 ? 1 : 0.4,
                    stroke);
  }
  i = 0;
  for (qreal y = RoundHalfEven(c.top()); y < c.bottom(); y += FGridSize, ++i) {
    if (i == 0) continue;
    canvas.DrawLine(QPointF(c.left() + 1, y - width / 2), QPointF(c.right() - 1, y - width / 2), i % 4 == 0 ? 1 : 0.4,
                    stroke);
  }
}

}  // namespace tavlo
