/*
 * Implements the drawn phone keyboard, the picture kinds sized to a page, and the contact picture.
 * The keyboard keeps a direction, a type, a catalogue picture and a flag telling whether its size
 * is the direction's default; changing direction or type reloads the picture through
 * UpdateKeyboardBitmap, which also applies the default size while the flag is set. Painting uses
 * shapes, while the picture feeds the ratio calculation. The picture kinds take their size in
 * DoConstruct and leave the mobile rule to MobileSize. The contact picture prepares a recoloured
 * copy in doBeforePaint and draws it in DrawCom.
 */
#include "components/mobile/keyboard_picture_kinds.h"

#include <QPainterPath>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/fesk_group.h"
#include "components/base/resource_icons.h"
#include "components/mobile/keyboard_painter.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr QSizeF kKeyboardDefaultSize(342, 240);
constexpr QSizeF kKeyboardLandscapeSize(522, 178);
constexpr float kKeyboardCreateHeight = 240;
constexpr int kKeyboardWideAssets = 0;
// Position of the first upright picture; the wide ones start at 0, and PictureAsset adds the
// type's value to either start.
constexpr int kKeyboardStandardAssets = 3;
constexpr float kAvatarMobileSide = 48;
constexpr TAlphaColor kAvatarMobileLine = 0xFF666666u;

// A whole number of the catalogue entry, or the fallback without one.
qreal KeyboardModelNumber(const TFeskComModel* AModel, QStringView AKey, qreal AFallback) {
  const nlohmann::ordered_json* value = AModel != nullptr ? AModel->Value(AKey) : nullptr;
  // Whole and fractional JSON numbers both pass; a missing key, or a text such as "342", gives the
  // fallback.
  return value != nullptr && value->is_number() ? value->get<double>() : AFallback;
}

// An empty size stands for no root group. Callers test isEmpty, so a root of zero width or height
// counts as none too.
QSizeF MobileRootSize(TFeskComponent& ACom) {
  TFeskGroup* root = ACom.ParentGroup() != nullptr ? ACom.ParentGroup()->RootGroup() : nullptr;
  return root != nullptr ? QSizeF(root->Width(), root->Height()) : QSizeF();
}

}  // namespace

// --- Keyboard -------------------------------------------------------------------------------

TKeyboardEnum::TKeyboardEnum(QObject* parent) : TIconEnum(parent) {
  RegisterPublishedEnum<TDirection>();
  Icons = ResourceIcons({"keyboard_wide.png", "keyboard_standard.png"});
}

TFeskKeyboard::TFeskKeyboard(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                             int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder), FDirection(std::make_unique<TKeyboardEnum>()) {
  RegisterPublishedEnum<TFeskKeyboardType>();
}

TFeskKeyboard::~TFeskKeyboard() = default;

void TFeskKeyboard::DoConstruct() {
  TFeskComponent::DoConstruct();
  FKeyboardType = TFeskKeyboardType::ktLetter;
  FShowDefaultSize = true;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  // The setter copies only the direction out of the picker, so a local object is enough. It also
  // loads the picture and may apply the default size, so the creation size has to be set after it.
  TKeyboardEnum picker;
  picker.Direction = IsLandscape() ? TDirection::SmHori : TDirection::SmVert;
  SetKeyBoardDirection(&picker);
  SetSize(QSizeF(MobileBarWidth(*this), kKeyboardCreateHeight));
}

QSizeF TFeskKeyboard::DefaultSizeFor(TDirection ADirection) const {
  if (ADirection == TDirection::SmHori) {
    return QSizeF(KeyboardModelNumber(Model(), u"landscapeWidth", kKeyboardLandscapeSize.width()),
                  KeyboardModelNumber(Model(), u"landscapeHeight", kKeyboardLandscapeSize.height()));
  }
  return QSizeF(KeyboardModelNumber(Model(), u"measureWidth", kKeyboardDefaultSize.width()),
                KeyboardModelNumber(Model(), u"measureHeight", kKeyboardDefaultSize.height()));
}

int TFeskKeyboard::PictureAsset() const {
  // A type of value 1 gives asset 1 for SmHori and asset 4 otherwise. Reordering the catalogue's
  // assets or the type's values would pick the wrong picture.
  const int first = FPreDirection == TDirection::SmHori ? kKeyboardWideAssets : kKeyboardStandardAssets;
  return first + static_cast<int>(FKeyboardType);
}

TKeyboardEnum* TFeskKeyboard::GetKeyBoardDirection() {
  // Refreshed on each read, because callers get the component's own object and may have changed
  // it; FPreDirection is the value the component works with.
  FDirection->Direction = FPreDirection;
  return FDirection.get();
}

void TFeskKeyboard::SetKeyBoardDirection(const TKeyboardEnum* Value) {
  if (Value == nullptr) return;
  FPreDirection = Value->Direction;
  FDirection->Direction = FPreDirection;
  // On a mobile page a new direction brings back the default size even after a manual resize;
  // elsewhere a size other than the default stays.
  if (IsMobilePlatform()) FShowDefaultSize = true;
  UpdateKeyboardBitmap();
  Repaint();
}

void TFeskKeyboard::SetKeyboardType(TFeskKeyboardType Value) {
  FKeyboardType = Value;
  // Only the picture changes, never the size.
  const bool shown = FShowDefaultSize;
  // With the flag down, UpdateKeyboardBitmap skips both of its size steps.
  FShowDefaultSize = false;
  UpdateKeyboardBitmap();
  FShowDefaultSize = shown;
  Repaint();
}

bool TFeskKeyboard::CheckDefaultSize() {
  FShowDefaultSize = QSizeF(Width(), Height()) == DefaultSizeFor(FPreDirection);
  return FShowDefaultSize;
}

void TFeskKeyboard::UpdateKeyboardBitmap() {
  FDrawBitmap = MobileModelPicture(*this, PictureAsset());
  if (FShowDefaultSize) SetSize(DefaultSizeFor(FPreDirection));
  // Only the width follows the page: a root 375 wide turns a default of 342 by 240 into 375 by
  // 240. CheckDefaultSize then gives false unless the root has the default width.
  if (!IsAutoSize() && ParentGroup() != nullptr && IsMobilePlatform() && FShowDefaultSize) {
    const QSizeF root = MobileRootSize(*this);
    if (!root.isEmpty()) SetWidth(static_cast<float>(root.width()));
  }
}

void TFeskKeyboard::Resize() {
  TFeskComponent::Resize();
  CheckDefaultSize();
}

float TFeskKeyboard::CalRatioHeightBySpecifiedWidth(float AWidth) {
  // A missing or empty picture has no ratio: the height stays.
  if (FDrawBitmap.isNull() || FDrawBitmap.width() <= 0) return Height();
  // A picture of 684 by 480 at width 342 gives 480 * 342 / 684 = 240.
  return static_cast<float>(RoundHalfEven(static_cast<double>(FDrawBitmap.height()) * AWidth / FDrawBitmap.width()));
}

void TFeskKeyboard::DoSetIsAutoSize(bool Value) {
  TFeskComponent::DoSetIsAutoSize(Value);
  if (Value) {
    // Automatic size means the direction's default with no size modes; turning it off gives both
    // modes back unless the size is locked.
    SetSizeModes(TComSizeModes());
    SetSize(DefaultSizeFor(FPreDirection));
  } else if (!SizeLocked()) {
    SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  }
}

void TFeskKeyboard::DrawCom() {
  // Drawn as shapes and text rather than the stretched picture, so that the
  // keys and their letters stay sharp at every size and zoom; the picture still
  // gives the ratio the docking keeps.
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  DrawPhoneKeyboard(*canvas, LocalRect(), FKeyboardType);
}

void TFeskKeyboard::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("direction"), EnumToStored(FPreDirection));
  WriteXmlString(QStringLiteral("keyboardType"), EnumToStored(FKeyboardType));
}

void TFeskKeyboard::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // Set directly rather than through SetKeyBoardDirection, which on a mobile page would raise the
  // flag and replace the current size with the default.
  FPreDirection = StoredToEnum<TDirection>(ReadXmlString(QStringLiteral("direction")));
  FDirection->Direction = FPreDirection;
  FKeyboardType = StoredToEnum<TFeskKeyboardType>(ReadXmlString(QStringLiteral("keyboardType")));
  // Must follow the direction, whose default it compares with, and come before the picture update,
  // which resizes only when the flag is set. A size other than the default thus survives loading.
  CheckDefaultSize();
  UpdateKeyboardBitmap();
}

// --- Picture kinds ----------------------------------------------------------------------------

QImage TFeskMobilePicture::Picture() const {
  if (Model() == nullptr) return {};
  Model()->LoadAssetBmp();
  return Model()->AssetBmp();
}

// Calls the pure virtual MobileSize, so it must run on a finished object, never from this class's
// constructor.
void TFeskMobilePicture::DoConstruct() {
  TFeskComponent::DoConstruct();
  FIsAutoDrawlSkin = true;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  const QImage picture = Picture();
  const QSizeF root = MobileRootSize(*this);
  if (IsMobilePlatform() && !root.isEmpty()) {
    SetSize(MobileSize(root, picture));
  } else if (!picture.isNull()) {
    SetSize(QSizeF(picture.size()));
  }
}

QSizeF TFeskTimePicker::MobileSize(const QSizeF& ARoot, const QImage& APicture) const {
  if (APicture.isNull() || APicture.width() <= 0) return QSizeF(ARoot.width(), Height());
  // A root 360 wide and a picture of 720 by 401 give 200.5, cut to 200.
  return QSizeF(ARoot.width(), std::trunc(ARoot.width() / APicture.width() * APicture.height()));
}

QSizeF TFeskQuickContact::MobileSize(const QSizeF& ARoot, const QImage&) const { return ARoot; }

void TFeskAvatarMobile::DoConstruct() {
  TFeskComponent::DoConstruct();
  FIsAutoDrawlSkin = false;
  FTriangleColor = 0xFF41C7DBu;
  SetSize(QSizeF(kAvatarMobileSide, kAvatarMobileSide));
  SetSizeModes(TComSizeModes());
}

void TFeskAvatarMobile::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  // Make does nothing while a copy exists, and this class never drops it, so a successful
  // recolouring is done once; a missing picture is tried again before the next paint.
  FDrawingBmp.Make(MobileModelPicture(*this, 0), false, 0, kAvatarMobileLine);
}

void TFeskAvatarMobile::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const qreal W = Width();
  const qreal H = Height();
  const QRectF local = LocalRect();
  canvas->FillRect(local, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kAlphaColorWhite));
  canvas->DrawRect(local.adjusted(1, 1, -1, -1), 0, 0, AllCorners(), 1,
                   TStrokeBrush(TBrushKind::Solid, kAvatarMobileLine, 2));
  if (FDrawingBmp.HasCopy()) {
    canvas->DrawBitmap(FDrawingBmp.Copy(), QRectF(FDrawingBmp.Copy().rect()), local.adjusted(2, 2, -2, -2), 1);
  }
  QPainterPath triangle;
  // At 48 by 48 the corner points are (48, 48), (48, 36) and (36, 48).
  triangle.moveTo(W, H);
  triangle.lineTo(W, H - H / 4);
  triangle.lineTo(W - W / 4, H);
  triangle.closeSubpath();
  canvas->FillPath(triangle, 1, TBrush(TBrushKind::Solid, FTriangleColor));
}

}  // namespace tavlo
