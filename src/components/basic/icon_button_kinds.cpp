/*
 * Builds an icon button from four child components found by name: a background shape, an icon, a
 * label and a badge, which is a shape too. A new button gets its defaults in InitNewChildren, a
 * stored one reads its fields in XMLToProperty, and both ways lead to BindChildren, which keeps
 * pointers to the children and starts the layout. Many properties pass straight through to a
 * child; setters that can change an extent also call ResetLayout, which runs LayoutChildren at
 * once or leaves it to the next paint. The size of the whole follows from its parts.
 */
#include "components/basic/icon_button_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/fesk_text_component.h"
#include "components/basic/icon_kind.h"
#include "components/basic/kind_support.h"
#include "components/basic/shape_kinds.h"
#include "components/basic/text_kinds.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// The side of a square inscribed in a circle is the diameter times this, about 0.7071.
// LayoutChildren divides by it to find a circle around the icon and multiplies by it to find the
// text size that fits the badge.
const double kIconButtonCos45 = std::cos(M_PI / 4);

}  // namespace

// No child is bound yet, so the size of 24 by 24 merely holds until a layout works out the real
// one.
TFeskIconButtonBase::TFeskIconButtonBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskCompositeComBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FIconSize(std::make_unique<TRange>(24, 8, 1000, 2)) {
  RegisterPublishedEnums<TFeskIconButtonStyle2, TFeskIconLabelDirection, TRotationAngle>();
  InitChildMap();
  TControl::SetSize(QSizeF(24, 24));
  SetMinSize(QSizeF(8, 8));
}

TFeskIconButtonBase::~TFeskIconButtonBase() { MarkDestroying(); }

// The list holds pairs of type and name. Shape occurs twice, so the children are told apart by the
// name, which is what GetChildCom takes.
void TFeskIconButtonBase::InitChildMap() {
  SetChildComMap({QStringLiteral("Shape"), QStringLiteral("shape"), QStringLiteral("Icon"), QStringLiteral("icon"),
                  QStringLiteral("Label"), QStringLiteral("label"), QStringLiteral("Shape"),
                  QStringLiteral("alarm")});
}

void TFeskIconButtonBase::doCreateNewComChildren() {
  TFeskCompositeComBase::doCreateNewComChildren();
  InitNewChildren();
}

// Looks the children up by name, because the member pointers are set in BindChildren and not here.
// BindChildren itself sets no colours or texts, so it can serve stored buttons as well.
void TFeskIconButtonBase::InitNewChildren() {
  if (auto* alarm = dynamic_cast<TFeskShape*>(GetChildCom(QStringLiteral("alarm")))) {
    alarm->SetColor(0xFFFF0000u);
    alarm->SetTextColor(0xFFFFFFFFu);
    alarm->SetMultilineText(QStringLiteral("2"));
  }
  if (auto* label = dynamic_cast<TFeskLabel*>(GetChildCom(QStringLiteral("label")))) {
    label->SetTextSize(12);
    label->SetTextHAlign(THoriAlign::HaCenter);
    // A caption has no items, so a stored one reads its index back clamped;
    // clamped now, a new composite writes what it reads back.
    label->SetSelectedIndex(label->SelectedIndex());
  }
}

void TFeskIconButtonBase::doAfterNewComCreated() {
  TFeskCompositeComBase::doAfterNewComCreated();
  BindChildren();
}

// A child that is missing or of another type leaves its pointer null, which is why the accessors
// below test the pointer before using it.
void TFeskIconButtonBase::BindChildren() {
  FShape = dynamic_cast<TFeskShape*>(GetChildCom(QStringLiteral("shape")));
  FIcon = dynamic_cast<TFeskIcon*>(GetChildCom(QStringLiteral("icon")));
  FLabel = dynamic_cast<TFeskLabel*>(GetChildCom(QStringLiteral("label")));
  FAlarm = dynamic_cast<TFeskShape*>(GetChildCom(QStringLiteral("alarm")));
  // The badge's border and rounding are fixed: every binding sets them again, whatever a file
  // held.
  if (FAlarm != nullptr) {
    FAlarm->SetBorderVisible(false);
    FAlarm->SetRadiusIsPercent(true);
    TRange radius(100, 0, 100, 1);
    FAlarm->SetRadius(&radius);
  }
  // A damaged file without one of the parts keeps what it has as stored.
  if (FShape == nullptr || FIcon == nullptr || FLabel == nullptr || FAlarm == nullptr) return;
  ResetLayout(true);
  SetEditMode(TModeGroupEditMode::emReadonly);
  // This command needs the label's colour, so it is set up here, where the label is known to
  // exist, and not with the others in InitInteractiveCmdsSupported.
  InteractiveCmdsSupported()->InitSetTextColorCmd(FLabel->TextColor());
}

// Without a scene the request is just noted and doBeforePaint carries it out, so several setters
// called before then cost one layout.
void TFeskIconButtonBase::ResetLayout(bool AIsRepaint) {
  if (scene() == nullptr) {
    FIsResetLayout = true;
    return;
  }
  LayoutChildren();
  if (AIsRepaint) Repaint();
  FIsResetLayout = false;
}

// LayoutChildren sets the size itself, and FIsLayingOut keeps a resize caused by that from
// starting another layout. FIcon is null until BindChildren has run, so earlier resizes are passed
// over.
void TFeskIconButtonBase::Resize() {
  TFeskCompositeComBase::Resize();
  if (!FIsLayingOut && HasAllChildComs() && FIcon != nullptr) ResetLayout(true);
}

void TFeskIconButtonBase::doBeforePaint() {
  TFeskCompositeComBase::doBeforePaint();
  // Calls LayoutChildren directly, since ResetLayout(true) would ask for another repaint during
  // this one.
  if (FIsResetLayout) {
    LayoutChildren();
    FIsResetLayout = false;
  }
}

// Works from the icon outwards: the icon gives the background size, this and the label give the
// whole, and the badge goes into the top right corner. The numbers below follow an icon of 24 by
// 24 and a label of 50 by 16.
void TFeskIconButtonBase::LayoutChildren() {
  if (FShape == nullptr || FIcon == nullptr || FLabel == nullptr || FAlarm == nullptr || FIsLayingOut) return;
  FIsLayingOut = true;
  const QSizeF before = Size();
  const double iw = FIcon->Width();
  const double ih = FIcon->Height();
  // Must come before the label's width and height are read. A hidden label takes no room, so it is
  // not measured.
  if (FShowText) FLabel->MeasureText();
  const double lw = FLabel->Width();
  const double lh = FLabel->Height();

  // With a background, the icon has to fit into a circle with some room to spare: 24 / 0.7071 /
  // 0.9 = 37.7, rounded to 38. A rectangle gets the same size. Without a background the icon's
  // width is used as it is.
  const double s = FStyle == TFeskIconButtonStyle2::ibsNone ? iw : RoundHalfEven(iw / kIconButtonCos45 / 0.9);
  FShape->SetSize(QSizeF(s, s));
  double w = s;
  double h = s;
  QPointF background(0, 0);
  if (FShowText) {
    switch (FTextDirection) {
      case TFeskIconLabelDirection::MiTextBottom:
        // w = max(38, 50) + 4 = 54 and h = 16 + 38 + 4 = 58. The background starts at x = 8 and
        // the label at (2, 42), which leaves a gap of 4 between them.
        w = std::max(s, lw) + 4;
        h = lh + s + 4;
        background = QPointF(RoundHalfEven((w - s) / 2), 0);
        FLabel->SetPosition(QPointF(RoundHalfEven((w - lw) / 2), h - lh));
        FLabel->SetTextHAlign(THoriAlign::HaCenter);
        break;
      case TFeskIconLabelDirection::MiTextLeft:
        // w = 50 + 38 + 4 = 92 and h = max(20, 38) = 38, so the label stands at (0, 11) and the
        // background at (54, 0). Right alignment keeps the text close to the icon.
        w = lw + s + 4;
        h = std::max(lh + 4, s);
        FLabel->SetPosition(QPointF(0, RoundHalfEven((h - lh) / 2)));
        background = QPointF(lw + 4, RoundHalfEven((h - s) / 2));
        FLabel->SetTextHAlign(THoriAlign::HaRight);
        break;
      case TFeskIconLabelDirection::MiTextRight:
        // The mirror image of the case above: the background at (0, 0), the label at (42, 11).
        w = lw + s + 4;
        h = std::max(lh + 4, s);
        background = QPointF(0, RoundHalfEven((h - s) / 2));
        FLabel->SetPosition(QPointF(s + 4, RoundHalfEven((h - lh) / 2)));
        FLabel->SetTextHAlign(THoriAlign::HaLeft);
        break;
    }
  }
  TControl::SetSize(QSizeF(w, h));
  FShape->SetPosition(background);
  FLabel->SetVisible(FShowText);
  // Counted from the background, so the icon stays centred on it wherever the text has moved it:
  // (38 - 24) / 2 = 7 on both axes.
  FIcon->SetPosition(QPointF(background.x() + RoundHalfEven((s - iw) / 2), background.y() + RoundHalfEven((s - ih) / 2)));

  FAlarm->SetVisible(FShowAlarm);
  const QString badgeText = FAlarm->MultilineText();
  const bool hasText = !badgeText.isEmpty();
  // A badge with text is a third of the background but at least 12, one without is a dot of a
  // sixth but at least 6: for 38 that is 13 or 6.
  const double b = hasText ? std::max(12.0, RoundHalfEven(s / 3)) : std::max(6.0, RoundHalfEven(s / 6));
  // For a badge of 13 this is 0.7071 * 13 - 1 = 8.19. The font gets 8, while the width below uses
  // the unrounded value.
  const double textSize = kIconButtonCos45 * b - 1;
  FAlarm->SetTextSize(RoundHalfEvenInt(textSize));
  double bw = b;
  if (hasText) {
    const TMeasureCanvas measure(*FAlarm);
    double tw = 0;
    if (TCanvas* canvas = measure.Get()) {
      canvas->Font() = FAlarm->GetTextFont();
      tw = TextWidthEx(*canvas, badgeText);
    }
    // b - textSize, here 4.8, is added on each side: a text 20 wide gives 29.6, while one 3 wide
    // gives 12.6 and is raised to 13, a square. Without a canvas to measure on, tw stays 0 and the
    // badge is square too.
    bw = std::max(b, tw + 2 * (b - textSize));
  }
  FAlarm->SetSize(QSizeF(bw, b));
  // Placed by the width of the whole component, label included, not by the background.
  FAlarm->SetPosition(QPointF(w - bw, 0));

  if (FStyle == TFeskIconButtonStyle2::ibsNone) {
    FShape->SetVisible(false);
  } else {
    FShape->SetVisible(true);
    FShape->SetShapeType(FStyle == TFeskIconButtonStyle2::ibsCircle ? TShapeType::SbEllipse : TShapeType::SbRectangle);
  }
  FIsLayingOut = false;
  // The first layout passes silently. Later ones tell the panel if the size differs from the one
  // saved before the layout.
  if (FIsFirstDisplay) {
    FIsFirstDisplay = false;
  } else if (before != Size()) {
    NotifyPanelOfProperties({QStringLiteral("Width"), QStringLiteral("Height")});
  }
}

// Sets the fields without a layout or property updates, because the constructors below call it
// before any child is bound.
void TFeskIconButtonBase::SetStartingValues(TFeskIconButtonStyle2 AStyle, bool AShowText, bool AShowAlarm) {
  FStyle = AStyle;
  FShowText = AShowText;
  FShowAlarm = AShowAlarm;
}

void TFeskIconButtonBase::SetStyle(TFeskIconButtonStyle2 Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  UpdateStyleProps(true);
  ResetLayout(true);
}

void TFeskIconButtonBase::SetShowAlarm(bool Value) {
  FShowAlarm = Value;
  UpdateAlarmProps(true);
  ResetLayout(true);
}

void TFeskIconButtonBase::SetShowText(bool Value) {
  FShowText = Value;
  UpdateTextProps(false);
  ResetLayout(true);
}

void TFeskIconButtonBase::SetTextDirection(TFeskIconLabelDirection Value) {
  FTextDirection = Value;
  ResetLayout(true);
}

void TFeskIconButtonBase::SetIconSize(const TRange* Value) {
  FIconSize->CopyFrom(Value);
  // LayoutChildren reads the icon's own width and not FIconSize, so the icon has to be resized
  // before the layout.
  if (FIcon != nullptr) FIcon->SetSize(QSizeF(FIconSize->Value, FIconSize->Value));
  ResetLayout(true);
}

// The fallback for a missing child repeats the default from InitNewChildren, as the 12 in TextSize
// does.
TAlphaColor TFeskIconButtonBase::AlarmColor() const { return FAlarm != nullptr ? FAlarm->Color() : 0xFFFF0000u; }

void TFeskIconButtonBase::SetAlarmColor(TAlphaColor Value) {
  if (FAlarm != nullptr) FAlarm->SetColor(Value);
}

QString TFeskIconButtonBase::AlarmText() const { return FAlarm != nullptr ? FAlarm->MultilineText() : QString(); }

// The text decides both the height and the width of the badge, so it needs a layout; a badge whose
// text is emptied shrinks to the dot. A colour changes no extent, so SetAlarmColor does without
// one.
void TFeskIconButtonBase::SetAlarmText(const QString& Value) {
  if (FAlarm == nullptr) return;
  FAlarm->SetMultilineText(Value);
  ResetLayout(true);
}

QString TFeskIconButtonBase::Text() const { return FLabel != nullptr ? FLabel->MultilineText() : QString(); }

void TFeskIconButtonBase::SetText(const QString& Value) {
  if (FLabel == nullptr) return;
  FLabel->SetMultilineText(Value);
  ResetLayout(true);
}

int TFeskIconButtonBase::TextSize() const { return FLabel != nullptr ? FLabel->TextSize() : 12; }

void TFeskIconButtonBase::SetTextSize(int Value) {
  if (FLabel == nullptr) return;
  FLabel->SetTextSize(Value);
  // 12 is the size InitNewChildren gives, and setting it leaves the flag as it was.
  if (Value != 12) FLabel->SetUseDefaultTextSize(false);
  ResetLayout(true);
}

QString TFeskIconButtonBase::TextFontFamily() const {
  return FLabel != nullptr ? FLabel->GetTextFontFamily() : QString();
}

void TFeskIconButtonBase::SetTextFontFamily(const QString& Value) {
  if (FLabel == nullptr) return;
  FLabel->SetTextFontFamily(Value);
  ResetLayout(true);
}

TAlphaColor TFeskIconButtonBase::TextColor() const { return FLabel != nullptr ? FLabel->TextColor() : 0xFF000000u; }

void TFeskIconButtonBase::SetTextColor(TAlphaColor Value) {
  if (FLabel != nullptr) FLabel->SetTextColor(Value);
}

TFontStylesEnum* TFeskIconButtonBase::StylesEnum() const {
  return FLabel != nullptr ? FLabel->GetStylesEnum() : nullptr;
}

void TFeskIconButtonBase::SetStylesEnum(TFontStylesEnum* Value) {
  if (FLabel == nullptr) return;
  FLabel->SetStylesEnum(Value);
  ResetLayout(true);
}

TAlphaColor TFeskIconButtonBase::IconBackgroundColor() const {
  return FShape != nullptr ? FShape->Color() : 0xFFFFFFFFu;
}

void TFeskIconButtonBase::SetBackgroundColor(TAlphaColor Value) {
  if (FShape != nullptr) FShape->SetColor(Value);
}

void TFeskIconButtonBase::SetBorderColor(TAlphaColor Value) {
  TFeskCompositeComBase::SetBorderColor(Value);
  if (FShape != nullptr) FShape->SetBorderColor(Value);
}

void TFeskIconButtonBase::SetBorderVisible(bool Value) {
  TFeskCompositeComBase::SetBorderVisible(Value);
  if (FShape != nullptr) FShape->SetBorderVisible(Value);
}

TRange* TFeskIconButtonBase::Thickness() const { return FShape != nullptr ? FShape->Thickness() : nullptr; }

void TFeskIconButtonBase::SetThickness(const TRange* Value) {
  if (FShape != nullptr) FShape->SetThickness(Value);
}

TRange* TFeskIconButtonBase::Radius() const { return FShape != nullptr ? FShape->GetRadius() : nullptr; }

void TFeskIconButtonBase::SetRadius(const TRange* Value) {
  if (FShape != nullptr) FShape->SetRadius(Value);
}

bool TFeskIconButtonBase::RadiusIsPercent() const { return FShape != nullptr && FShape->RadiusIsPercent(); }

void TFeskIconButtonBase::SetRadiusIsPercent(bool Value) {
  if (FShape != nullptr) FShape->SetRadiusIsPercent(Value);
}

QString TFeskIconButtonBase::IconDataText() const { return FIcon != nullptr ? FIcon->IconDataText() : QString(); }

void TFeskIconButtonBase::SetIconDataText(const QString& Value) {
  if (FIcon != nullptr) FIcon->SetIconDataText(Value);
}

QString TFeskIconButtonBase::SvgDataText() const { return FIcon != nullptr ? FIcon->SvgDataText() : QString(); }

void TFeskIconButtonBase::SetSvgDataText(const QString& Value) {
  if (FIcon != nullptr) FIcon->SetSvgDataText(Value);
}

TRotationAngle TFeskIconButtonBase::RotationAngle() const {
  return FIcon != nullptr ? FIcon->RotationAngle() : TRotationAngle::TdZero;
}

void TFeskIconButtonBase::SetRotationAngle(TRotationAngle Value) {
  if (FIcon != nullptr) FIcon->SetRotationAngle(Value);
}

bool TFeskIconButtonBase::FlipHorizontal() const { return FIcon != nullptr && FIcon->FlipHorizontal(); }

void TFeskIconButtonBase::SetFlipHorizontal(bool Value) {
  if (FIcon != nullptr) FIcon->SetFlipHorizontal(Value);
}

bool TFeskIconButtonBase::FlipVertical() const { return FIcon != nullptr && FIcon->FlipVertical(); }

void TFeskIconButtonBase::SetFlipVertical(bool Value) {
  if (FIcon != nullptr) FIcon->SetFlipVertical(Value);
}

void TFeskIconButtonBase::SetIconData(IIconAssetData* Value) {
  if (FIcon != nullptr) FIcon->SetIconData(Value);
}

void TFeskIconButtonBase::SetSvgData(const ISvgAssetData* Value) {
  if (FIcon != nullptr) FIcon->SetSvgData(Value);
  // Whether RotationAngle is shown depends on the kind of icon, so the property states are worked
  // out again.
  UpdatePropsEnabled();
}

// The component's colour is that of its icon; the background's is read and set through
// IconBackgroundColor and SetBackgroundColor.
TAlphaColor TFeskIconButtonBase::GetColor() { return FIcon != nullptr ? FIcon->Color() : 0xFF666666u; }

void TFeskIconButtonBase::SetColor(TAlphaColor Value) {
  if (FIcon != nullptr) FIcon->SetColor(Value);
}

void TFeskIconButtonBase::SetAlpha(const TRange* Value) {
  if (FIcon != nullptr) FIcon->SetAlpha(Value);
  TFeskCompositeComBase::SetAlpha(Value);
}

// Text properties are disabled, while those of the alarm and the style are hidden. SetPropEnabled
// is given no refresh flag, so AIsRefresh has no effect here.
void TFeskIconButtonBase::UpdateTextProps(bool AIsRefresh) {
  Q_UNUSED(AIsRefresh);
  for (const char* name : {"Text", "TextFontFamily", "TextSize", "TextColor", "StylesEnum", "TextDirection"}) {
    SetPropEnabled(QLatin1String(name), FShowText);
  }
}

void TFeskIconButtonBase::UpdateAlarmProps(bool AIsRefresh) {
  SetPropVisible(QStringLiteral("AlarmColor"), FShowAlarm, AIsRefresh);
  SetPropVisible(QStringLiteral("AlarmText"), FShowAlarm, AIsRefresh);
}

// ibsNone hides all six properties, ibsRectangle shows all six, and ibsCircle shows the first four
// without the radius, which an ellipse has no use for.
void TFeskIconButtonBase::UpdateStyleProps(bool AIsRefresh) {
  const bool background = FStyle != TFeskIconButtonStyle2::ibsNone;
  for (const char* name : {"BorderVisible", "Thickness", "BorderColor", "BackgroundColor"}) {
    SetPropVisible(QLatin1String(name), background, AIsRefresh);
  }
  const bool rectangle = FStyle == TFeskIconButtonStyle2::ibsRectangle;
  SetPropVisible(QStringLiteral("Radius"), rectangle, AIsRefresh);
  SetPropVisible(QStringLiteral("RadiusIsPercent"), rectangle, AIsRefresh);
}

void TFeskIconButtonBase::UpdatePropsEnabled() {
  TFeskCompositeComBase::UpdatePropsEnabled();
  if (IsPreview()) return;
  UpdateTextProps(false);
  UpdateAlarmProps(false);
  UpdateStyleProps(false);
  SetPropVisible(QStringLiteral("SizeLocked"), false, false);
  // Hidden for a font icon; shown for another kind and also while no icon is bound.
  SetPropVisible(QStringLiteral("RotationAngle"), FIcon == nullptr || !FIcon->IsExistFontIcon(), false);
}

void TFeskIconButtonBase::InitInteractiveCmdsSupported() {
  InteractiveCmdsSupported()->InitVisibilityCmd();
  InteractiveCmdsSupported()->InitMoveCmd();
  InteractiveCmdsSupported()->InitScaleCmd();
  InteractiveCmdsSupported()->InitSetColorCmd(GetColor());
}

// A double click is passed on if it falls within the icon's rectangle, so one on a label beside it
// does not reach the icon.
void TFeskIconButtonBase::DoDoubleClickAfterSelected(float AX, float AY) {
  if (FIcon == nullptr || !QRectF(FIcon->Position(), FIcon->Size()).contains(QPointF(AX, AY))) return;
  FIcon->DoDoubleClickAfterSelected(AX, AY);
}

bool TFeskIconButtonBase::DoExecuteReturnKey() {
  TFeskCompositeComBase::DoExecuteReturnKey();
  // A key press has no position, so the icon gets (0, 0) and the test against its rectangle is
  // left out.
  if (FIcon != nullptr) FIcon->DoDoubleClickAfterSelected(0, 0);
  return false;
}

// FShowText has to be tested as well, because a hidden label still has a position and a size.
bool TFeskIconButtonBase::IsPointInText(float X, float Y) const {
  return FShowText && FLabel != nullptr && QRectF(FLabel->Position(), FLabel->Size()).contains(QPointF(X, Y));
}

void TFeskIconButtonBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskCompositeComBase::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("style"), EnumToStored(FStyle));
  WriteXmlString(QStringLiteral("textDirection"), EnumToStored(FTextDirection));
  // Stored as a whole number, with halves going to the even one: 24.5 is written as 24 and 25.5 as
  // 26.
  WriteXmlInteger(QStringLiteral("iconSize"), RoundHalfEvenInt(FIconSize->Value));
  WriteXmlBoolean(QStringLiteral("showText"), FShowText);
  WriteXmlBoolean(QStringLiteral("showAlarm"), FShowAlarm);
  WriteXmlInteger(QStringLiteral("AlarmColor"), FAlarmColor);
  WriteXmlString(QStringLiteral("AlarmText"), FAlarmText);
}

// The fields are assigned directly, so that no layout runs on half-read values. BindChildren has
// to come last, because its layout uses the style, the text direction and the two show flags read
// here.
void TFeskIconButtonBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskCompositeComBase::XMLToProperty(ComNode);
  FStyle = StoredToEnum<TFeskIconButtonStyle2>(ReadXmlString(QStringLiteral("style")));
  FTextDirection = StoredToEnum<TFeskIconLabelDirection>(ReadXmlString(QStringLiteral("textDirection")));
  // An icon bar's buttons are saved with a size of 0: it stays.
  FIconSize->Value = std::clamp(ReadXmlRangeInteger(QStringLiteral("iconSize")), 0.0f, FIconSize->Max);
  FShowText = ReadXmlBoolean(QStringLiteral("showText"));
  FShowAlarm = ReadXmlBoolean(QStringLiteral("showAlarm"));
  FAlarmColor = ReadXmlInteger(QStringLiteral("AlarmColor"));
  FAlarmText = ReadXmlString(QStringLiteral("AlarmText"));
  BindChildren();
}

// The size follows from the parts, so the set of size modes is empty.
TFeskIconButtonCommon::TFeskIconButtonCommon(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskIconButtonBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetSizeModes({});
}

// Does not call SetStartingValues and so keeps the values the base class starts with.
TFeskIconLabel2::TFeskIconLabel2(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                                 int AZOrder)
    : TFeskIconButtonCommon(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

TFeskIconButton2::TFeskIconButton2(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskIconButtonCommon(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  // With an icon 24 wide this gives a circle of 38 with neither label nor badge.
  SetStartingValues(TFeskIconButtonStyle2::ibsCircle, false, false);
}

TFeskAlarmIcon2::TFeskAlarmIcon2(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                                 int AZOrder)
    : TFeskIconButtonCommon(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  // Without background and label the component is a square of the icon's width. For an icon of 24
  // a third would be 8, so a badge with text takes the minimum height of 12.
  SetStartingValues(TFeskIconButtonStyle2::ibsNone, false, true);
}

}  // namespace tavlo
