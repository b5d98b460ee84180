/*
 * Implements two families of device frames: one leaves the painting to a shell box child, the
 * other stretches a catalogue picture over itself and draws the screen on top. In both,
 * FPrveDirection holds the orientation and SetDirection brings size and artwork into line with it.
 * DoConstruct has to run early, since it creates the shell box or fetches the pictures. Loading
 * writes the direction field first and then calls SetDirection, which leaves the stored size
 * alone. The rectangle from GetSkinInnerRect is the base for the status bar, the bar lines and
 * snapping.
 */
#include "components/layout/device_frame_kinds.h"

#include <QFont>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/fesk_factory.h"
#include "components/base/resource_icons.h"
#include "components/basic/kind_support.h"
#include "components/layout/tab_bar_kinds.h"
#include "components/mobile/mobile_frame.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "platform/resource_manager.h"
#include "toolkit/bitmap_ops.h"

namespace tavlo {

namespace {

// Colours carry alpha in the top byte, so 0xFF at the front means opaque.
constexpr TAlphaColor kFrameShellColor = 0xFFF8F9F9u;
constexpr TAlphaColor kFrameShellBorder = 0xFF999999u;
constexpr TAlphaColor kFrameStatusBlack = 0xFF000000u;
constexpr TAlphaColor kFrameDarkScreen = 0xFF3F3F3Fu;
constexpr TAlphaColor kFrameWhite = 0xFFFFFFFFu;
// Positions in the model's asset list. Position 0 is the frame picture itself, which the bitmap
// base class loads.
constexpr int kFrameStatusAsset = 1;
constexpr int kFrameLineAsset = 2;

// Expects an upright size: 400 x 800 becomes 800 x 400 for SmHori and passes through unchanged
// otherwise. Passing a size that is already turned would turn it back.
QSizeF Turned(QSizeF ASize, TDirection ADirection) {
  return ADirection == TDirection::SmHori ? ASize.transposed() : ASize;
}

// Right and Bottom are edge coordinates, not extents, hence the two corner points. A missing asset
// gives an empty rectangle.
QRectF AssetRect(const TFeskModelAssetData* AAsset) {
  if (AAsset == nullptr) return {};
  const TScale9Rect& r = AAsset->Scale9();
  return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
}

// A missing model, a missing key and a value that is not a number all come back as 0, so a bar
// height absent from the catalogue collapses to nothing instead of failing.
float ModelNumber(const TFeskComponent& ACom, QStringView AKey) {
  const TFeskComModel* model = ACom.Model();
  const nlohmann::ordered_json* value = model != nullptr ? model->Value(AKey) : nullptr;
  return value != nullptr && value->is_number() ? value->get<float>() : 0.0f;
}

}  // namespace

// --- Picker objects ----------------------------------------------------------------

TScreenDirection::TScreenDirection(TDirection ADirection, QObject* parent)
    : TIconEnum(parent), FDirection(ADirection) {
  RegisterPublishedEnum<TDirection>();
  Icons = ResourceIcons({"device_landscape", "device_portrait"});
}

TPhoneStatus::TPhoneStatus(TPhoneType AType, QObject* parent) : TIconEnum(parent), FPhoneType(AType) {
  RegisterPublishedEnum<TPhoneType>();
  // The pictures stand in the same order as the names in TavloEnumNameList: white, top only, top
  // and bottom, dark. Keep the two lists in step.
  Icons = ResourceIcons({"phone_screen_white", "phone_screen_top", "phone_screen_top_bottom", "phone_screen_dark"});
}

// --- Vector frames -----------------------------------------------------------------

TFeskMobileShellBase::TFeskMobileShellBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                           IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FScreenDirection(std::make_unique<TScreenDirection>(TDirection::SmVert)) {}

TFeskMobileShellBase::~TFeskMobileShellBase() = default;

// Calls the pure virtual ShellType, so it must run after the constructors have finished; a call
// from the base constructor could not reach the derived override.
void TFeskMobileShellBase::DoConstruct() {
  TFeskComponent::DoConstruct();
  FShellBox = new TShellBox(this);
  // The box covers nearly the whole component. Refusing mouse buttons and hover lets those events
  // reach the component beneath it.
  FShellBox->setAcceptedMouseButtons(Qt::NoButton);
  FShellBox->setAcceptHoverEvents(false);
  FShellBox->SetDirection(FPrveDirection);
  FShellBox->SetShowStatusBar(false);
  FIsAutoDrawlSkin = false;
  // The colours are written straight to the fields here, which bypasses SetColor and
  // SetBorderColor, so the box has to be given them by hand below.
  FColor = kFrameShellColor;
  FBorderColor = kFrameShellBorder;
  FShellBox->SetShellBackground(FColor);
  FShellBox->SetShellBorderColor(FBorderColor);
  SetIsSnapAlignInnerRect(true);
  FShellBox->SetShellType(ShellType());
  // The direction starts as SmVert, so the unturned default size is the right one here.
  SetSize(GetShellDefaultSize(ShellType()));
}

QSizeF TFeskMobileShellBase::DefaultShellSize() const {
  return Turned(GetShellDefaultSize(ShellType()), FPrveDirection);
}

// Keeps the box one unit inside the component on every side: a 100 x 200 component gets a 98 x 198
// box at (1, 1). Sizes below 2 clamp to 0 so that the box never gets a negative extent.
void TFeskMobileShellBase::Resize() {
  TFeskComponent::Resize();
  // Tolerates a resize that arrives before DoConstruct has made the box.
  if (FShellBox == nullptr) return;
  FShellBox->setPos(1, 1);
  FShellBox->SetSize(QSizeF(std::max<qreal>(0, Width() - 2), std::max<qreal>(0, Height() - 2)));
}

void TFeskMobileShellBase::SetColor(TAlphaColor Value) {
  TFeskComponent::SetColor(Value);
  // Before DoConstruct there is no box yet; the base class still takes the colour.
  if (FShellBox != nullptr) FShellBox->SetShellBackground(Value);
}

void TFeskMobileShellBase::SetBorderColor(TAlphaColor Value) {
  TFeskComponent::SetBorderColor(Value);
  if (FShellBox != nullptr) FShellBox->SetShellBorderColor(Value);
}

QRectF TFeskMobileShellBase::GetSkinInnerRect() {
  return FShellBox != nullptr ? FShellBox->ScreenRect() : TFeskComponent::GetSkinInnerRect();
}

// The box sits at (1, 1) inside the component, so its screen rectangle has to move by the same
// amount to be in component coordinates.
QRectF TFeskMobileShellBase::GetSnapAlignInnerRect() { return GetSkinInnerRect().translated(1, 1); }

// Hands out one picker object again and again, refreshed from the direction field first. The
// component keeps ownership, and a change made to the picker takes effect once it is passed to
// SetScreenDirection.
TScreenDirection* TFeskMobileShellBase::GetScreenDirection() {
  FScreenDirection->FDirection = FPrveDirection;
  return FScreenDirection.get();
}

void TFeskMobileShellBase::SetScreenDirection(const TScreenDirection* Value) {
  if (Value != nullptr) SetDirection(Value->FDirection);
}

// A real change also alters the size: auto-size takes the default of the new orientation,
// otherwise width and height swap, as in 375 x 812 to 812 x 375. The box is told even when nothing
// changed, and XMLToProperty depends on that.
void TFeskMobileShellBase::SetDirection(TDirection Value) {
  if (Value != FPrveDirection) {
    // Has to come before the resize, because DefaultShellSize reads this field.
    FPrveDirection = Value;
    if (IsAutoSize()) {
      SetSize(DefaultShellSize());
    } else {
      SetSize(Size().transposed());
    }
  }
  if (FShellBox != nullptr) FShellBox->SetDirection(Value);
}

void TFeskMobileShellBase::DoSetIsAutoSize(bool Value) {
  TFeskComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
  // Switching auto-size on snaps back to the default size for the orientation in force; switching
  // it off keeps the present size.
  if (Value) SetSize(DefaultShellSize());
}

// The box's visibility follows IsShowInParent. Both visibility hooks call this after the base
// class, so that it reads the state the base class leaves behind.
void TFeskMobileShellBase::UpdateShellBoxVisible() {
  if (FShellBox != nullptr) FShellBox->setVisible(IsShowInParent());
}

void TFeskMobileShellBase::DoSetIsShow(bool Value) {
  TFeskComponent::DoSetIsShow(Value);
  UpdateShellBoxVisible();
}

void TFeskMobileShellBase::DoSetIsShowInParent(bool Value) {
  TFeskComponent::DoSetIsShowInParent(Value);
  UpdateShellBoxVisible();
}

void TFeskMobileShellBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("direction"), EnumToStored(FPrveDirection));
}

void TFeskMobileShellBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // Gives the box the colours held in the fields once the base class has done its loading, so
  // outline and fields agree.
  if (FShellBox != nullptr) {
    FShellBox->SetShellBackground(FColor);
    FShellBox->SetShellBorderColor(FBorderColor);
  }
  // The stored size already is the stored orientation's: only the shell learns it.
  FPrveDirection = StoredToEnum<TDirection>(ReadXmlString(QStringLiteral("direction")));
  // The field already equals the argument, so the branch that changes the size is skipped and just
  // the box is updated. Without the assignment above, a stored 812 x 375 frame would be swapped to
  // 375 x 812 on loading.
  SetDirection(FPrveDirection);
  UpdateShellBoxVisible();
}

void TFeskVectorPhoneBase::DoConstruct() {
  TFeskMobileShellBase::DoConstruct();
  // The base class has just hidden the status bar, which is what tablets keep; phones bring it
  // back unless they are full screen.
  ShellBox()->SetShowStatusBar(!FFullScreen);
}

// Uses the shell box without a null test, so DoConstruct must have run first. The same holds for
// SetTransparent.
void TFeskVectorPhoneBase::SetIsFullScreen(bool Value) {
  FFullScreen = Value;
  ShellBox()->SetShowStatusBar(!Value);
}

void TFeskVectorPhoneBase::SetTransparent(bool Value) {
  // True means see-through, the reverse of what the field's name suggests. The screen colour then
  // gets alpha 0 instead of opaque white.
  FOpacity = Value;
  ShellBox()->SetScreenColor(Value ? 0x00000000u : kFrameWhite);
}

void TFeskVectorPhoneBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMobileShellBase::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("isTransparent"), FOpacity);
  WriteXmlBoolean(QStringLiteral("fullScreen"), FFullScreen);
}

void TFeskVectorPhoneBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMobileShellBase::XMLToProperty(ComNode);
  // Goes through the setters and not the fields, so that the box picks up the screen colour and
  // status bar along with the flags.
  SetTransparent(ReadXmlBoolean(QStringLiteral("isTransparent")));
  SetIsFullScreen(ReadXmlBoolean(QStringLiteral("fullScreen")));
}

// --- Bitmap frames -----------------------------------------------------------------

TFeskBitmapFrameBase::TFeskBitmapFrameBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                           IPageWorkerLayer* APageLayer, int AZOrder,
                                           const QString& ALandscapeKey)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FDirection(std::make_unique<TScreenDirection>(TDirection::SmVert)),
      FResHBmpKey(ALandscapeKey) {}

TFeskBitmapFrameBase::~TFeskBitmapFrameBase() = default;

// The order matters: the portrait picture must be loaded before the landscape rectangle is worked
// out from its width and before ChoosePicture runs.
void TFeskBitmapFrameBase::DoConstruct() {
  TFeskComponent::DoConstruct();
  FIsAutoDrawlSkin = false;
  FColor = kFrameWhite;
  SetIsSnapAlignInnerRect(true);
  // A missing asset or picture is logged once; the frame then draws without it.
  const TFeskModelAssetData* frame = MobileModelAsset(*this, 0);
  if (frame != nullptr) {
    FPortraitBitmap = frame->GetResourceBitmap();
    // The result is dropped on purpose; the call is made for the logging mentioned above.
    if (FPortraitBitmap.isNull()) (void)MobileModelPicture(*this, 0);
  }
  FScaleVertRect = AssetRect(frame);
  // Maps the screen through a quarter turn counter-clockwise: the old top becomes the left, and
  // the distance from the old right edge becomes the top. For a 400 x 800 picture with its screen
  // from (20, 100) to (370, 700), this gives left 100, top 30, width 600 and height 350.
  FScaleHoriRect = QRectF(FScaleVertRect.top(), FPortraitBitmap.width() - FScaleVertRect.right(),
                          FScaleVertRect.height(), FScaleVertRect.width());
  ChoosePicture();
  if (!FPortraitBitmap.isNull()) SetSize(QSizeF(FPortraitBitmap.size()));
}

// Keeps the catalogue size for the page's platform in upright form; SetDirection and auto-size
// turn it when they need it. Without a model the defaults stay as they were.
void TFeskBitmapFrameBase::LoadModelDefaults() {
  TFeskComponent::LoadModelDefaults();
  if (Model() == nullptr) return;
  FDefaultWidth = static_cast<float>(Model()->GetMeasureWidthByPlatform(PagePlatform()));
  FDefaultHeight = static_cast<float>(Model()->GetMeasureHeightByPlatform(PagePlatform()));
}

TScreenDirection* TFeskBitmapFrameBase::GetScreenDirection() {
  FDirection->FDirection = FPrveDirection;
  return FDirection.get();
}

void TFeskBitmapFrameBase::SetScreenDirection(const TScreenDirection* Value) {
  if (Value != nullptr) SetDirection(Value->FDirection);
}

void TFeskBitmapFrameBase::SetDirection(TDirection Value) {
  if (Value != FPrveDirection) {
    // Only a frame at its catalogue size turns with the picture; a size the user chose stays.
    const QSizeF catalogue(FDefaultWidth, FDefaultHeight);
    // Compares against the old orientation, so the field may change only afterwards. With a 400 x
    // 800 catalogue size, an upright 400 x 800 frame becomes 800 x 400, while one stretched to 500
    // x 800 keeps its size.
    if (Size() == Turned(catalogue, FPrveDirection)) SetSize(Size().transposed());
    FPrveDirection = Value;
  }
  // Runs for an unchanged direction too, which is how XMLToProperty gets the right picture after
  // setting the field itself.
  ChoosePicture();
  Repaint();
}

// Upright frames use the portrait picture, which may be null. For landscape, the first frame to
// need it turns the picture and puts it in the resource manager, and later frames with the same
// key reuse it. The key must therefore belong to one picture, or frames would show each other's
// artwork.
void TFeskBitmapFrameBase::ChoosePicture() {
  if (FPrveDirection == TDirection::SmVert || FPortraitBitmap.isNull()) {
    FDrawBitmap = FPortraitBitmap;
    return;
  }
  platform::TResourceManager& manager = platform::ResourceManager();
  if (!manager.Contains(FResHBmpKey)) {
    QImage turned = FPortraitBitmap.toImage();
    // The angle must match the way FScaleHoriRect was derived, otherwise the screen would be
    // placed off the picture's opening.
    RotateBitmap(turned, 270);
    manager.AddBitmap(FResHBmpKey, QPixmap::fromImage(turned));
  }
  FDrawBitmap = manager.GetBmpData(FResHBmpKey);
}

QRectF TFeskBitmapFrameBase::GetSkinInnerRect() {
  // Guards the divisions below and covers frames without a picture.
  if (FDrawBitmap.isNull() || FDrawBitmap.width() <= 0 || FDrawBitmap.height() <= 0) {
    return TFeskComponent::GetSkinInnerRect();
  }
  const QRectF& s = FPrveDirection == TDirection::SmVert ? FScaleVertRect : FScaleHoriRect;
  const qreal bw = FDrawBitmap.width(), bh = FDrawBitmap.height();
  return QRectF(RoundHalfEven(Width() * s.left() / bw), RoundHalfEven(Height() * s.top() / bh),
                RoundHalfEven(s.width() * Width() / bw), RoundHalfEven(s.height() * Height() / bh));
}

void TFeskBitmapFrameBase::DoSetIsAutoSize(bool Value) {
  TFeskComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
  if (Value) SetSize(Turned(QSizeF(FDefaultWidth, FDefaultHeight), FPrveDirection));
}

void TFeskBitmapFrameBase::DrawFramePicture(TCanvas& ACanvas) {
  if (FDrawBitmap.isNull()) return;
  const QImage picture = FDrawBitmap.toImage();
  // Stretches width and height independently, so a frame resized out of proportion shows a
  // distorted outline. GetSkinInnerRect scales the same way and stays aligned with it.
  ACanvas.DrawBitmap(picture, QRectF(picture.rect()), LocalRect(), 1);
}

void TFeskBitmapFrameBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("direction"), EnumToStored(FPrveDirection));
}

void TFeskBitmapFrameBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // The loaded size is kept: only the picture follows the stored orientation.
  FPrveDirection = StoredToEnum<TDirection>(ReadXmlString(QStringLiteral("direction")));
  // With the field already set, SetDirection skips its size branch, then chooses the picture and
  // repaints.
  SetDirection(FPrveDirection);
}

void TFeskPadBase::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  DrawFramePicture(*canvas);
  // Painted after the picture, so the screen colour covers whatever the picture has in that area.
  canvas->FillRect(GetSkinInnerRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
}

TFeskPhoneBase::TFeskPhoneBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder, const QString& ALandscapeKey)
    : TFeskBitmapFrameBase(AParentGroup, AComTypeID, APageLayer, AZOrder, ALandscapeKey),
      FPhoneStatus(std::make_unique<TPhoneStatus>(TPhoneType::PtAllWhite)) {}

TFeskPhoneBase::~TFeskPhoneBase() = default;

void TFeskPhoneBase::DoConstruct() {
  TFeskBitmapFrameBase::DoConstruct();
  // Either picture may turn out null; DrawCom tests for that before using them.
  FDrawStatusBarBmp = MobileModelPicture(*this, kFrameStatusAsset);
  FToolBarBmp = MobileModelPicture(*this, kFrameLineAsset);
}

void TFeskPhoneBase::LoadModelDefaults() {
  TFeskBitmapFrameBase::LoadModelDefaults();
  FStateBarHeight = ModelNumber(*this, u"stateBarHeight");
  FTopBarHeight = ModelNumber(*this, u"topBarHeight");
  // The catalogue key for the top bar serves the bottom bar as well.
  FBottomBarHeight = FTopBarHeight;
}

TPhoneStatus* TFeskPhoneBase::GetPhoneStatus() {
  FPhoneStatus->FPhoneType = FPhoneType;
  return FPhoneStatus.get();
}

void TFeskPhoneBase::SetPhoneStatus(const TPhoneStatus* Value) {
  if (Value != nullptr) SetPhoneType(Value->FPhoneType);
}

void TFeskPhoneBase::SetPhoneType(TPhoneType Value) {
  FPhoneType = Value;
  FPhoneStatus->FPhoneType = Value;
  // Changes nothing but the look, so a repaint is enough. The bar positions are worked out afresh
  // at each drawing.
  Repaint();
}

void TFeskPhoneBase::SetIsFullScreen(bool Value) {
  FFullScreen = Value;
  Repaint();
}

void TFeskPhoneBase::SetTransparent(bool Value) {
  FOpacity = Value;
  Repaint();
}

// For full screen or a missing picture the result has no height but still lies at the top of the
// screen, so its bottom() marks where the content begins in either case. Otherwise the catalogue
// height is scaled: 40 in an 800-high picture drawn at 400 gives 20.
QRectF TFeskPhoneBase::StatusBarRect() {
  const QRectF r = GetSkinInnerRect();
  if (FFullScreen || DrawBitmap().isNull()) return QRectF(r.left(), r.top(), r.width(), 0);
  const qreal k = Height() / DrawBitmap().height();
  return QRectF(r.left(), r.top(), r.width(), RoundHalfEven(FStateBarHeight * k));
}

QRectF TFeskPhoneBase::TopLineRect() {
  const qreal y = StatusBarRect().bottom();
  const QRectF r = GetSkinInnerRect();
  const qreal k = DrawBitmap().isNull() ? 1 : Height() / DrawBitmap().height();
  const qreal h = FToolBarBmp.height();
  return QRectF(r.left(), RoundHalfEven((FTopBarHeight - h) * k + y), r.width(), h);
}

// Paints from back to front: the frame picture, the white screen, the status bar with its clock,
// then the decoration for the phone type. A later step covers an earlier one, so the order cannot
// be changed freely.
void TFeskPhoneBase::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  DrawFramePicture(*canvas);
  const QRectF r = GetSkinInnerRect();
  const qreal screenOpacity = FOpacity ? 0 : 1;
  if (!FOpacity) canvas->FillRect(r, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kFrameWhite));
  const QRectF bar = StatusBarRect();
  if (!FFullScreen) {
    // The black fill lies under the status picture, and remains as a plain bar if that picture is
    // missing.
    canvas->FillRect(bar, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kFrameStatusBlack));
    if (!FDrawStatusBarBmp.isNull()) {
      canvas->DrawBitmap(FDrawStatusBarBmp, QRectF(FDrawStatusBarBmp.rect()), bar, 1);
    }
    if (ShowsClock() && bar.height() > 0) {
      QFont font(ComModelManager().GetFontFamily());
      // The text is half the bar's height, so a bar of 20 gives 10 pixels. A bar of 1 would give
      // 0, which QFont does not accept, hence the lower limit of 1.
      font.setPixelSize(std::max(1, static_cast<int>(bar.height() / 2)));
      canvas->Font() = font;
      canvas->Fill() = TBrush(TBrushKind::Solid, kFrameWhite);
      canvas->FillText(bar, QStringLiteral("4:20 PM"), false, 1, TFillTextFlags(), TTextAlign::Center,
                       TTextAlign::Center);
    }
  }
  const qreal y = bar.bottom();
  const auto line = [&](const QRectF& ARect) {
    // Without a line picture the top and bottom lines are both left out.
    if (FToolBarBmp.isNull()) return;
    DrawBitmapWithScale9(*canvas, FToolBarBmp, QRectF(QPointF(1, 0), QPointF(79, 0)), 1, ARect, false, false,
                         false, true, false, AllSides());
  };
  switch (FPhoneType) {
    case TPhoneType::PtTopOnly:
      line(TopLineRect());
      break;
    case TPhoneType::PtTopAndBottom: {
      line(TopLineRect());
      const qreal k = DrawBitmap().isNull() ? 1 : Height() / DrawBitmap().height();
      // Measured upwards from the screen's bottom edge: with a bar of 88, a scale of 0.5 and the
      // screen ending at 350, the line starts at 306.
      line(QRectF(r.left(), r.bottom() - RoundHalfEven(FBottomBarHeight * k), r.width(), FToolBarBmp.height()));
      break;
    }
    case TPhoneType::PtAllBlack:
      // A transparent phone skips the dark fill too, so what lies behind it stays visible.
      if (screenOpacity > 0) {
        canvas->FillRect(QRectF(QPointF(r.left(), y), r.bottomRight()), 0, 0, AllCorners(), screenOpacity,
                         TBrush(TBrushKind::Solid, kFrameDarkScreen));
      }
      break;
    case TPhoneType::PtAllWhite:
      // The white screen has already been painted above, so nothing is left to add.
      break;
  }
}

QRectF TFeskPhoneBase::GetSnapAlignInnerRect() {
  QRectF r = GetSkinInnerRect();
  if (!FFullScreen) r.setTop(r.top() + FDrawStatusBarBmp.height());
  return r;
}

void TFeskPhoneBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskBitmapFrameBase::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("phoneType"), EnumToStored(FPhoneType));
  WriteXmlBoolean(QStringLiteral("isTransparent"), FOpacity);
  WriteXmlBoolean(QStringLiteral("fullScreen"), FFullScreen);
}

void TFeskPhoneBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskBitmapFrameBase::XMLToProperty(ComNode);
  // The base class restores the direction and picture first; these setters then restore the screen
  // state, and SetPhoneType also updates the picker.
  SetPhoneType(StoredToEnum<TPhoneType>(ReadXmlString(QStringLiteral("phoneType"))));
  SetTransparent(ReadXmlBoolean(QStringLiteral("isTransparent")));
  SetIsFullScreen(ReadXmlBoolean(QStringLiteral("fullScreen")));
}

// The four bitmap kinds each pass a different key, which keeps their turned pictures apart in the
// resource manager.
TFeskIPhone::TFeskIPhone(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                         int AZOrder)
    : TFeskPhoneBase(AParentGroup, AComTypeID, APageLayer, AZOrder, QStringLiteral("phone_frame_a_h")) {}

TFeskAndroidPhone::TFeskAndroidPhone(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPhoneBase(AParentGroup, AComTypeID, APageLayer, AZOrder, QStringLiteral("phone_frame_b_h")) {}

TFeskIPad::TFeskIPad(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                     int AZOrder)
    : TFeskPadBase(AParentGroup, AComTypeID, APageLayer, AZOrder, QStringLiteral("tablet_frame_a_h")) {}

TFeskAndroidPad::TFeskAndroidPad(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                 IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPadBase(AParentGroup, AComTypeID, APageLayer, AZOrder, QStringLiteral("tablet_frame_b_h")) {}

// Ties the type ids to their classes. The ids do not follow the class names closely: "Phone" is
// the bitmap Android phone and "Android" the vector one, while "IPhone2", "IPad2" and "TabletPC2"
// are the vector counterparts of the ids without the 2.
void RegisterDeviceFrameKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskIPhone>(QStringLiteral("IPhone"));
  AFactory.RegisterKind<TFeskAndroidPhone>(QStringLiteral("Phone"));
  AFactory.RegisterKind<TFeskIPad>(QStringLiteral("IPad"));
  AFactory.RegisterKind<TFeskAndroidPad>(QStringLiteral("TabletPC"));
  AFactory.RegisterKind<TFeskVectorIPhone>(QStringLiteral("IPhone2"));
  AFactory.RegisterKind<TFeskVectorAndroid>(QStringLiteral("Android"));
  AFactory.RegisterKind<TFeskVectorIPad>(QStringLiteral("IPad2"));
  AFactory.RegisterKind<TFeskVectorTablet>(QStringLiteral("TabletPC2"));
}

}  // namespace tavlo
