/*
 * Implements an avatar component composed of two child controls, a background shape and a glyph
 * icon on top. Setters store the value and pass it to the child concerned, and those affecting
 * geometry go through LayoutAvatar, which sizes both children from the component's size and
 * border. The avatar style chooses a glyph from a table, while the colour style decides whether
 * the user's colours or fixed ones are shown. Loading from XML suspends layout through
 * FLoadingProperty and performs it once at the end.
 */
#include "components/basic/avatar_kind.h"

#include <cmath>

#include "components/base/resource_icons.h"
#include "components/basic/icon_kind.h"
#include "core/asset_data.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "document/page_upgrade_environment.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// Identifies a glyph by font name and code. The table below is indexed by the enum's numeric
// value, so reordering either one changes which picture a style gets.
struct TAvatarGlyphKey {
  const char* FontName;
  qint32 Code;
};

// The glyph of each avatar style, in the order of TFeskAvatarStyle.
constexpr TAvatarGlyphKey kAvatarGlyphs[] = {{"oviconfontB", 0xE904}, {"oviconfontB", 0xE901},
                                             {"oviconfontB", 0xE902}, {"OvIonicons", 0xF2D8},
                                             {"oviconfontB", 0xE903}, {"oviconfontB", 0xE900}};

}  // namespace

TAvatarTypeEnum::TAvatarTypeEnum(QObject* parent) : TIconEnum(parent) {
  RegisterPublishedEnum<TFeskAvatarStyle>();
  Icons = ResourceIcons(
      {"avatar_contact", "avatar_person", "avatar_user", "avatar_profile", "avatar_doctor", "avatar_secret"});
}

TFeskAvatarEx::TFeskAvatarEx(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                             int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FAvatarTypeEnum(std::make_unique<TAvatarTypeEnum>()) {
  RegisterPublishedEnums<TFeskAvatarStyle, TFeskAvatarShapeStyle, TFeskAvatarColorStyle>();
  SetSizeModes({TDirection::SmHori, TDirection::SmVert});
  // The children do not exist yet. LayoutAvatar returns when either pointer is null, so a resize
  // triggered here lays out nothing.
  TControl::SetSize(QSizeF(120, 120));
  SetIsProportionAlways(true);
  FShape = new TBasicShape(this);
  TRange thickness(2, 1, 16, 1);
  FShape->SetThickness(&thickness);
  FShape->SetBorderVisible(true);
  FShape->SetBackgroundColor(FAvatarBackgroundColor);
  FShape->SetBorderColor(FBorderColor);
  // Neither child takes part in hit testing, which leaves presses to the avatar itself.
  FShape->SetHitTest(false);
  FIcon = new TBasicIcon(this);
  FIcon->SetHitTest(false);
  FIcon->SetColor(FAvatarColor);
}

TFeskAvatarEx::~TFeskAvatarEx() { MarkDestroying(); }

void TFeskAvatarEx::DoConstruct() {
  // The base step goes first, so the border colour assigned next is the one that stays.
  TFeskComponent::DoConstruct();
  FBorderColor = 0xFF666666u;
  FShape->SetBorderColor(FBorderColor);
  LayoutAvatar();
  LoadAvatarGlyph();
  ApplyIconColorStyle();
}

void TFeskAvatarEx::SetAvatarType(TFeskAvatarStyle Value) {
  FAvatarType = Value;
  LoadAvatarGlyph();
}

TAvatarTypeEnum* TFeskAvatarEx::GetAvatarTypeEnum() {
  // The enum object is only a mirror: it is refreshed from FAvatarType on each read and remains
  // owned by the avatar.
  FAvatarTypeEnum->AvatarStyle = FAvatarType;
  return FAvatarTypeEnum.get();
}

void TFeskAvatarEx::SetAvatarTypeEnum(const TAvatarTypeEnum* Value) {
  if (Value == nullptr) return;
  FAvatarTypeEnum->AvatarStyle = Value->AvatarStyle;
  SetAvatarType(Value->AvatarStyle);
}

// Keeps the icon's present glyph when the style is outside the table, no icon source is set, or
// the source has no picture for the glyph. Otherwise a style of value 3, for example, loads code
// 0xF2D8 from OvIonicons.
void TFeskAvatarEx::LoadAvatarGlyph() {
  if (FIcon == nullptr) return;
  const int index = static_cast<int>(FAvatarType);
  if (index < 0 || index >= int(std::size(kAvatarGlyphs))) return;
  const TAvatarGlyphKey& key = kAvatarGlyphs[index];
  const QString fontName = QString::fromLatin1(key.FontName);
  IPngIconSource* source = PageUpgradeEnvironment().IconSource;
  if (source == nullptr || source->FindSvgGlyph(SvgGlyphId(fontName, key.Code)).isEmpty()) return;
  TSvgAssetData glyph;
  glyph.SetFontName(fontName);
  glyph.SetFontCode(key.Code);
  FIcon->SetSvgData(&glyph);
}

void TFeskAvatarEx::SetAvatarColor(TAlphaColor Value) {
  FAvatarColor = Value;
  // Under the other colour styles the value is only remembered; ApplyIconColorStyle shows it once
  // asNormal is chosen again.
  if (FColorStyle == TFeskAvatarColorStyle::asNormal) FIcon->SetColor(Value);
}

// Changes the fill behind the icon; the outline's colour goes through SetBorderColor.
void TFeskAvatarEx::SetAvatarBorderColor(TAlphaColor Value) {
  if (FAvatarBackgroundColor == Value) return;
  FAvatarBackgroundColor = Value;
  FShape->SetBackgroundColor(Value);
}

void TFeskAvatarEx::SetAvatarShapeStyle(TFeskAvatarShapeStyle Value) {
  FAvatarShapeStyle = Value;
  UpdateAvatarColorProps();
  LayoutAvatar();
  // Needed besides the layout: LayoutAvatar does nothing during loading, whereas this call still
  // switches the outline between rectangle and ellipse.
  ApplyShapeStyle();
}

void TFeskAvatarEx::SetIconColorStyle(TFeskAvatarColorStyle Value) {
  FColorStyle = Value;
  ApplyIconColorStyle();
  Repaint();
}

void TFeskAvatarEx::SetThickness(const TRange* Value) {
  FShape->SetThickness(Value);
  // The thickness enters BorderAllowance, so the icon's size and place depend on it.
  LayoutAvatar();
}

void TFeskAvatarEx::SetColor(TAlphaColor Value) {
  TFeskComponent::SetColor(Value);
  FShape->SetBackgroundColor(Value);
}

void TFeskAvatarEx::SetBorderColor(TAlphaColor Value) {
  TFeskComponent::SetBorderColor(Value);
  FShape->SetBorderColor(Value);
}

void TFeskAvatarEx::SetBorderVisible(bool Value) {
  // The component and the shape each keep this flag, and both must be updated before the calls
  // below: UpdatePropsEnabled reads the shape's, BorderAllowance the component's.
  TFeskComponent::SetBorderVisible(Value);
  FShape->SetBorderVisible(Value);
  UpdatePropsEnabled();
  LayoutAvatar();
}

void TFeskAvatarEx::DoSetIsShowInParent(bool Value) {
  TFeskComponent::DoSetIsShowInParent(Value);
  FShape->SetVisible(Value);
  FIcon->SetVisible(Value);
}

void TFeskAvatarEx::Resize() {
  TFeskComponent::Resize();
  LayoutAvatar();
}

void TFeskAvatarEx::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  SetPropVisible(QStringLiteral("Color"), false, false);
  for (const char* name : {"BorderColor", "BorderVisible", "Thickness"}) SetPropVisible(QLatin1String(name), true, false);
  SetPropEnabled(QStringLiteral("BorderColor"), FShape->BorderVisible());
  SetPropEnabled(QStringLiteral("Thickness"), FShape->BorderVisible());
  UpdateAvatarColorProps();
}

void TFeskAvatarEx::InitInteractiveCmdsSupported() {
  InteractiveCmdsSupported()->InitVisibilityCmd();
  InteractiveCmdsSupported()->InitMoveCmd();
  InteractiveCmdsSupported()->InitScaleCmd();
  InteractiveCmdsSupported()->InitResizeCmd();
}

// The black and gray styles send fixed colours to the children and leave FAvatarBackgroundColor
// and FAvatarColor alone, so going back to asNormal brings the user's colours back.
void TFeskAvatarEx::ApplyIconColorStyle() {
  switch (FColorStyle) {
    case TFeskAvatarColorStyle::asNormal:
      FShape->SetBackgroundColor(FAvatarBackgroundColor);
      FIcon->SetColor(FAvatarColor);
      break;
    case TFeskAvatarColorStyle::asBlack:
      FShape->SetBackgroundColor(0xFFFFFFFFu);
      FIcon->SetColor(0xFF000000u);
      break;
    case TFeskAvatarColorStyle::asGray:
      FShape->SetBackgroundColor(0xFFCCCCCCu);
      FIcon->SetColor(0xFFFFFFFFu);
      break;
  }
  UpdateAvatarColorProps();
}

void TFeskAvatarEx::UpdateAvatarColorProps() {
  const bool normal = FColorStyle == TFeskAvatarColorStyle::asNormal;
  SetPropEnabled(QStringLiteral("AvatarBorderColor"), normal);
  SetPropEnabled(QStringLiteral("AvatarColor"), normal);
}

void TFeskAvatarEx::ApplyShapeStyle() {
  if (FAvatarShapeStyle == TFeskAvatarShapeStyle::asRect) {
    FShape->SetShapeType(TBasicShapeType::SbRectangle);
  } else {
    FShape->SetShapeType(TBasicShapeType::SbEllipse);
    LayoutCircleIcon();
  }
}

// Space the border takes from each dimension, both sides together: a thickness of 2 gives 4.
// Without a visible border, 1 is still kept free.
float TFeskAvatarEx::BorderAllowance() const { return BorderVisible() ? 2 * FShape->Thickness()->Value : 1; }

void TFeskAvatarEx::LayoutAvatar() {
  if (FLoadingProperty || FShape == nullptr || FIcon == nullptr) return;
  // Visibility is set afresh on every pass, so an icon hidden below for lack of room returns once
  // the avatar is large enough.
  FShape->SetVisible(IsShowInParent());
  FIcon->SetVisible(IsShowInParent());
  FShape->SetPosition(QPointF(0, 0));
  FShape->SetSize(Size());
  const float b = BorderAllowance();
  const QRectF bg(FShape->Position(), FShape->Size());
  // At 120 by 120 with a visible border of 2, b is 4 and the icon measures 0.85 * 116 = 98.6. In a
  // rectangle it goes to x = 11, rounded from 10.7, and y = 120 - 98.6 - 2 = 19.4, so it stands on
  // the border's inner edge.
  FIcon->SetSize(QSizeF((bg.width() - b) * 0.85, (bg.height() - b) * 0.85));
  // True once the two borders alone are wider than the avatar, as with a thickness of 16 (32 in
  // all) on a width of 30.
  if (FIcon->Width() + 2 * FShape->Thickness()->Value > bg.width() && BorderVisible()) {
    FIcon->SetVisible(false);
    return;
  }
  if (FAvatarShapeStyle == TFeskAvatarShapeStyle::asCircle) {
    LayoutCircleIcon();
  } else {
    FIcon->SetPosition(QPointF(bg.left() + RoundHalfEven((bg.width() - FIcon->Width()) / 2),
                               bg.bottom() - FIcon->Height() - b / 2));
  }
}

void TFeskAvatarEx::LayoutCircleIcon() {
  const float b = BorderAllowance();
  const QRectF bg(FShape->Position(), FShape->Size());
  // Side of the square inscribed in the circle inside the border, which keeps the icon's corners
  // within it. A diameter of 116 gives about 82, replacing the 0.85 size LayoutAvatar set before.
  const QSizeF size(M_SQRT2 * (bg.width() - b) / 2, M_SQRT2 * (bg.height() - b) / 2);
  FIcon->SetSize(size);
  FIcon->SetPosition(QPointF(bg.center().x() - size.width() / 2, bg.center().y() - size.height() / 2));
}

void TFeskAvatarEx::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("avatarType"), EnumToStored(FAvatarType));
  WriteXmlString(QStringLiteral("avatarColorStyle"), EnumToStored(FColorStyle));
  WriteXmlString(QStringLiteral("avatarShapeStyle"), EnumToStored(FAvatarShapeStyle));
  WriteXmlString(QStringLiteral("avatarColor"), ColorToStored(FAvatarColor));
  WriteXmlFloat(QStringLiteral("thickness"), FShape->Thickness()->Value);
  WriteXmlString(QStringLiteral("avatarBackgroundColor"), ColorToStored(FAvatarBackgroundColor));
  const TSvgAssetData* glyph = FIcon->SvgData();
  pugi::xml_node icon = WriteStoredIconElement(ComNode, QString());
  WriteStoredIconGlyph(icon, glyph->GetFontName(), glyph->GetFontCode());
  // Written only for a real glyph, matching XMLToProperty, which reads the URL only when the
  // stored glyph is not empty.
  if (!glyph->IsEmpty()) WriteXmlString(QStringLiteral("URL"), glyph->GetURL());
}

void TFeskAvatarEx::XMLToProperty(pugi::xml_node ComNode) {
  // While this is set, LayoutAvatar returns at once, so the setters below don't lay out a
  // half-loaded avatar.
  FLoadingProperty = true;
  TFeskComponent::XMLToProperty(ComNode);
  // Loads the style's standard glyph first. A stored icon element further down then overrides it,
  // or clears it when its glyph is empty; without such an element the standard glyph stays.
  SetAvatarType(StoredToEnum<TFeskAvatarStyle>(ReadXmlString(QStringLiteral("avatarType"))));
  SetAvatarColor(StoredToColor(ReadXmlString(QStringLiteral("avatarColor")), 0xFFFFFFFFu));
  SetIconColorStyle(StoredToEnum<TFeskAvatarColorStyle>(ReadXmlString(QStringLiteral("avatarColorStyle"))));
  SetAvatarShapeStyle(StoredToEnum<TFeskAvatarShapeStyle>(ReadXmlString(QStringLiteral("avatarShapeStyle"))));
  SetAvatarBorderColor(StoredToColor(ReadXmlString(QStringLiteral("avatarBackgroundColor")), 0xFF999999u));
  // Written straight into the shape's range after clamping; the final layout picks up the new
  // value.
  FShape->Thickness()->Value = FShape->Thickness()->Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  const TStoredIconRef ref = TStoredIconRef::Read(ComNode);
  if (ref.HasElement) {
    TSvgAssetData glyph;
    glyph.SetFontName(ref.FontName);
    glyph.SetFontCode(ref.FontCode);
    if (!glyph.IsEmpty()) {
      glyph.SetURL(ReadXmlString(QStringLiteral("URL")));
      FIcon->SetSvgData(&glyph);
    } else {
      FIcon->SetSvgData(nullptr);
    }
  }
  // Must be cleared before LayoutAvatar, which would otherwise do nothing.
  FLoadingProperty = false;
  LayoutAvatar();
}

}  // namespace tavlo
