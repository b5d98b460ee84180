/*
 * Builds, stores and paints three icon kinds that share TLegacyIconState, plus a webcam kind that
 * only sets its size. An icon arrives through a property text, a setter or the stored page, and
 * Apply copies it into the shared state. Before painting, Prepare turns that state into one ready
 * bitmap, and DrawCom then only scales it into place. The bitmap is a cache: a change of icon,
 * turn, mirror or tint has to drop it, or the old picture stays on screen. While loading, the icon
 * must be read before the turn, because setting an icon resets the turn to zero.
 */
#include "components/basic/legacy_icon_kinds.h"

#include <QPainter>
#include <cmath>

#include "components/base/basic_controls.h"
#include "components/base/com_model.h"
#include "components/basic/icon_kind.h"
#include "components/basic/kind_support.h"
#include "core/asset_data.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "document/page_upgrade_environment.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// The catalogue's skin picture AIndex of the component's model; null without one.
QImage LegacySkinPicture(const TFeskComponent& ACom, size_t AIndex) {
  // The count is checked first, so a model with fewer pictures gives a null image. The painting
  // code tests for that and leaves the part out.
  if (ACom.Model() == nullptr || ACom.Model()->ImageAssetData().size() <= AIndex) return {};
  return ACom.Model()->ImageAssetData()[AIndex]->GetResourceBitmap().toImage();
}

// "size" of the earlier kinds: a whole number, 32 for any other text.
float LegacyStoredSize(const QString& AText) {
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  // "24" gives 24, while "24.5", "big" or a missing value gives 32.
  return ok ? static_cast<float>(value) : 32.0f;
}

// An integer in decimal, or hexadecimal after "$" or "0x", kept to 32 bits.
TAlphaColor LegacyStoredColor(const QString& AText) {
  QString text = AText.trimmed();
  bool ok = false;
  qint64 value = 0;
  if (text.startsWith(u'$')) {
    value = text.mid(1).toLongLong(&ok, 16);
  } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    value = text.mid(2).toLongLong(&ok, 16);
  } else {
    value = text.toLongLong(&ok, 10);
  }
  // The mask turns a negative decimal into its unsigned 32-bit colour: "-16777216" becomes
  // 0xFF000000, opaque black. Text that is not a number gives 0, which has no alpha and so is
  // fully transparent.
  return ok ? static_cast<TAlphaColor>(value & 0xFFFFFFFF) : 0;
}

// The size of these kinds follows their own size range or their caption, so the general size
// properties are taken off the panel.
void HideLegacySizeProps(TFeskComponent& ACom) {
  for (const char* name : {"SizeLocked", "Width", "Height"}) ACom.SetPropVisible(QLatin1String(name), false, false);
}

QString LegacyIconText(const TLegacyIconState& AIcon) { return AIcon.IconData->ToValue().toString(); }

// Goes through SetIconData rather than writing the state directly, so the prepared bitmap is
// dropped and the component repaints. An empty icon is passed as null, which clears. The local
// icon may go out of scope afterwards because Apply copies it.
void ParseLegacyIconText(IComIconAsset& ACom, const QString& AValue) {
  TIconAssetData icon;
  icon.ParseValue(AValue);
  ACom.SetIconData(icon.IsEmpty() ? nullptr : &icon);
}

}  // namespace

// ---- Shared icon state ----

TLegacyIconState::TLegacyIconState() : IconData(std::make_unique<TIconAssetData>()) {}

TLegacyIconState::~TLegacyIconState() = default;

void TLegacyIconState::Apply(IIconAssetData* Value) {
  if (Value == nullptr) {
    // The object is cleared and not released, since the other methods use IconData without a null
    // check.
    IconData->Clear();
  } else if (Value != IconData.get()) {
    IconData->Assign(*Value);
  }
  // Only the turn goes back to zero; both mirror flags survive a change of icon. Code that
  // restores a stored turn must therefore do so after this call.
  RotationAngle = TRotationAngle::TdZero;
  DrawingBmp.reset();
}

void TLegacyIconState::Prepare(const QImage& AFallback, TAlphaColor AColor) {
  // A bitmap that exists is taken as current, so this is cheap on each paint but relies on every
  // change of its inputs having reset it.
  if (DrawingBmp != nullptr) return;
  QImage source = IconData->IsEmpty() ? QImage() : FindIconBitmap(*IconData);
  // The fallback serves both an empty icon and one whose picture can't be found. If the fallback
  // is null too, DrawingBmp stays null and the next paint tries again.
  if (source.isNull()) source = AFallback;
  if (source.isNull()) return;
  DrawingBmp = std::make_unique<QImage>(
      PrepareIconPicture(source, AColor, FlipHorizontal, FlipVertical, RotationAngle, TIconTransformOrder::TurnThenMirror));
}

void TLegacyIconState::Read(TFeskComponent& ACom, pugi::xml_node ComNode, const QString& AURL) {
  const TStoredIconRef ref = TStoredIconRef::Read(ComNode);
  // Without an icon element or an ID, the icon, its turn and the prepared bitmap stay as they
  // were.
  if (!ref.HasElement || ref.ID.isEmpty()) return;
  TIconAssetData icon;
  icon.SetID(ref.ID);
  icon.SetURL(AURL);
  // The kind's own setter is used, so it also repaints. It ends in Apply, which is why callers
  // read the turn afterwards.
  if (auto* asset = dynamic_cast<IComIconAsset*>(&ACom)) asset->SetIconData(&icon);
}

pugi::xml_node TLegacyIconState::Write(pugi::xml_node ComNode) const {
  return WriteStoredIconElement(ComNode, IconData->GetID());
}

// ---- IconButton ----

TFeskIconButton::TFeskIconButton(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                                 int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FIconSize(std::make_unique<TRange>(GetDefaultIconSize(), 8, 128, 2)) {
  RegisterPublishedEnums<TFeskIconButtonStyle, TRotationAngle>();
  SetMinSize(QSizeF(8, 8));
  // The range is already built by the initializer list, so the square start size can come from its
  // value.
  TControl::SetSize(QSizeF(FIconSize->Value, FIconSize->Value));
  // With no direction set, the component isn't resized freely; its size changes through IconSize.
  SetSizeModes({});
  FDefaultIconBmp = LegacySkinPicture(*this, 0);
}

TFeskIconButton::~TFeskIconButton() = default;

// Takes the icon colour from the model: six hex digits in "iconColor" and a fraction in
// "iconAlpha". A missing or unreadable colour keeps the current one, and the alpha alone changes
// nothing.
void TFeskIconButton::LoadModelDefaults() {
  TFeskComponent::LoadModelDefaults();
  if (Model() == nullptr) return;
  const nlohmann::ordered_json* rgb = Model()->Value(u"iconColor");
  const nlohmann::ordered_json* alpha = Model()->Value(u"iconAlpha");
  if (rgb == nullptr || !rgb->is_string()) return;
  bool ok = false;
  const quint32 value = QString::fromStdString(rgb->get<std::string>()).toUInt(&ok, 16);
  if (!ok) return;
  // An alpha of 0.5 gives 127.5, cut to 127, so "FF8800" becomes 0x7FFF8800. A missing alpha means
  // 255, opaque. The clamp keeps values outside 0 to 1 from spilling into the colour bits.
  const int a = alpha != nullptr && alpha->is_number() ? static_cast<int>(alpha->get<double>() * 255) : 255;
  FIconColor = (static_cast<TAlphaColor>(std::clamp(a, 0, 255)) << 24) | (value & 0xFFFFFF);
}

void TFeskIconButton::SetIconSize(const TRange* Value) {
  FIconSize->CopyFrom(Value);
  SetWidth(FIconSize->Value);
  // The height copies the width that was actually set, not the range's value, so the button stays
  // square.
  SetHeight(Width());
  NotifyPanelOfProperties({QStringLiteral("Width"), QStringLiteral("Height")});
  Repaint();
}

void TFeskIconButton::SetIconBorderMode(TFeskIconButtonStyle Value) {
  if (FIconBorderMode == Value) return;
  FIconBorderMode = Value;
  Repaint();
}

void TFeskIconButton::SetIconColor(TAlphaColor Value) {
  FIconColor = Value;
  // The colour is baked into the prepared bitmap, so a repaint alone would still show the old one.
  FIcon.DrawingBmp.reset();
  Repaint();
}

QString TFeskIconButton::IconDataText() const { return LegacyIconText(FIcon); }
void TFeskIconButton::SetIconDataText(const QString& Value) { ParseLegacyIconText(*this, Value); }

void TFeskIconButton::SetIconData(IIconAssetData* Value) {
  FIcon.Apply(Value);
  Repaint();
}

void TFeskIconButton::SetRotationAngle(TRotationAngle Value) {
  // Change reports false for an equal value, which spares the panel notice and the repaint; on a
  // real change it has already dropped the bitmap.
  if (!FIcon.Change(FIcon.RotationAngle, Value)) return;
  NotifyPanelOfPublishedProperty("RotationAngle");
  Repaint();
}

void TFeskIconButton::SetFlipHorizontal(bool Value) {
  if (FIcon.Change(FIcon.FlipHorizontal, Value)) Repaint();
}

void TFeskIconButton::SetFlipVertical(bool Value) {
  if (FIcon.Change(FIcon.FlipVertical, Value)) Repaint();
}

void TFeskIconButton::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  HideLegacySizeProps(*this);
}

void TFeskIconButton::DoDoubleClickAfterSelected(float AX, float AY) {
  TFeskComponent::DoDoubleClickAfterSelected(AX, AY);
  OpenIconLibraryFor(*this);
}

// The Return key takes the same path as a double click and opens the icon library; the position is
// given as 0, 0.
bool TFeskIconButton::DoExecuteReturnKey() {
  DoDoubleClickAfterSelected(0, 0);
  return false;
}

void TFeskIconButton::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  // Halves round to the even neighbour, so 24.5 is stored as 24 and 25.5 as 26.
  WriteXmlInteger(QStringLiteral("size"), RoundHalfEvenInt(FIconSize->Value));
  WriteXmlString(QStringLiteral("buttonStyle"), EnumToStored(FIconBorderMode));
  // The colour is written as an unsigned decimal, for example 4282664004 for 0xFF444444, which
  // LegacyStoredColor reads back through its decimal branch.
  WriteXmlString(QStringLiteral("iconColor"), QString::number(FIconColor));
  WriteXmlString(QStringLiteral("rotationAngle"), EnumToStored(FIcon.RotationAngle));
  FIcon.Write(ComNode);
  WriteXmlString(QStringLiteral("URL"), FIcon.IconData->GetURL());
  WriteXmlBoolean(QStringLiteral("FlipHorizontal"), FIcon.FlipHorizontal);
  WriteXmlBoolean(QStringLiteral("FlipVertical"), FIcon.FlipVertical);
}

// Fills most fields directly instead of through the setters, so no panel notice goes out for each
// value. That is why the bitmap has to be dropped by hand at the end, followed by a single
// repaint.
void TFeskIconButton::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  FIconSize->Value = LegacyStoredSize(ReadXmlString(QStringLiteral("size")));
  FIconBorderMode = StoredToEnum<TFeskIconButtonStyle>(ReadXmlString(QStringLiteral("buttonStyle")));
  FIconColor = LegacyStoredColor(ReadXmlString(QStringLiteral("iconColor")));
  FIcon.Read(*this, ComNode, ReadXmlString(QStringLiteral("URL")));
  // Must follow FIcon.Read: setting the icon puts the turn back to zero and would wipe a value
  // read earlier.
  FIcon.RotationAngle = StoredToEnum<TRotationAngle>(ReadXmlString(QStringLiteral("rotationAngle")));
  FIcon.FlipHorizontal = ReadXmlBoolean(QStringLiteral("FlipHorizontal"));
  FIcon.FlipVertical = ReadXmlBoolean(QStringLiteral("FlipVertical"));
  FIcon.DrawingBmp.reset();
  Repaint();
}

void TFeskIconButton::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  FIcon.Prepare(FDefaultIconBmp, FIconColor);
}

// The icon sits a fifth of the width in from each side, rounded to whole pixels. A width of 32
// gives 6.4, so an inset of 6 and an icon 20 wide; a width of 48 gives 9.6, so 10 and 28.
QRectF TFeskIconButton::IconRect() const {
  const qreal inset = RoundHalfEven(Width() * 0.2);
  return LocalRect().adjusted(inset, inset, -inset, -inset);
}

void TFeskIconButton::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  const float w = static_cast<float>(Width());
  const TBrush fill(TBrushKind::Solid, FColor);
  switch (FIconBorderMode) {
    case TFeskIconButtonStyle::ISCircle:
      canvas->FillEllipse(local, 1, fill);
      break;
    case TFeskIconButtonStyle::ISRectangle:
      canvas->FillRect(local, 0, 0, AllCorners(), 1, fill);
      break;
    case TFeskIconButtonStyle::ISRoundRectangle:
      canvas->FillRect(local, w / 8, w / 8, AllCorners(), 1, fill);
      break;
  }
  if (BorderVisible()) {
    const float t = w > 48 ? 2 : 1;
    // Moving the outline in by half its thickness keeps the whole stroke inside the component. At
    // width 64 the stroke is 2, so the rectangle shrinks by 1 on each side to 62.
    const QRectF r = local.adjusted(t / 2, t / 2, -t / 2, -t / 2);
    const TStrokeBrush stroke(TBrushKind::Solid, FBorderColor, t);
    // The circle is drawn as a square with corners of half its width, 31 for a width of 62. The
    // rounded form takes an eighth of the shrunken width, 7.75, just under the 8 of the fill.
    const float radius = FIconBorderMode == TFeskIconButtonStyle::ISCircle        ? float(r.width() / 2)
                         : FIconBorderMode == TFeskIconButtonStyle::ISRectangle ? 0.0f
                                                                                 : float(r.width() / 8);
    canvas->DrawRect(r, radius, radius, AllCorners(), 1, stroke);
  }
  if (FIcon.DrawingBmp != nullptr && FIcon.DrawingBmp->width() > 0) {
    canvas->DrawBitmap(*FIcon.DrawingBmp, QRectF(FIcon.DrawingBmp->rect()), IconRect(), 1);
  }
}

// ---- IconLabel ----

TFeskIconLabel::TFeskIconLabel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                               int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FIconSize(std::make_unique<TRange>(24, 8, 128, 2)) {
  RegisterPublishedEnums<TFeskIconLabelDirection, TRotationAngle>();
  SetSizeModes({});
  FDefaultBmp = LegacySkinPicture(*this, 0);
}

TFeskIconLabel::~TFeskIconLabel() = default;

// Turns the border off, which for this kind means the backing picture behind the icon and not an
// outline, and then sets the default text size.
void TFeskIconLabel::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  TFeskComponent::SetBorderVisible(false);
  SetTextSize(GetDefaultTextSize());
}

void TFeskIconLabel::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  SetMultilineText(Msg(TFeskMessageID::msgComDefaultTextIconLabel));
}

void TFeskIconLabel::SetIconSize(const TRange* Value) {
  FIconSize->CopyFrom(Value);
  // The box is computed from icon size and caption, so a new icon size needs a new measure as well
  // as a repaint.
  RequestMeasure(true);
  NotifyPanelOfProperties({QStringLiteral("Width"), QStringLiteral("Height")});
  Repaint();
}

void TFeskIconLabel::SetTextDirection(TFeskIconLabelDirection Value) {
  FDirection = Value;
  RequestMeasure(true);
  Repaint();
}

QString TFeskIconLabel::IconDataText() const { return LegacyIconText(FIcon); }
void TFeskIconLabel::SetIconDataText(const QString& Value) { ParseLegacyIconText(*this, Value); }

// Needs no new measure: whatever the picture's own size, it is scaled into the FIconSize square.
void TFeskIconLabel::SetIconData(IIconAssetData* Value) {
  FIcon.Apply(Value);
  Repaint();
}

void TFeskIconLabel::SetRotationAngle(TRotationAngle Value) {
  if (!FIcon.Change(FIcon.RotationAngle, Value)) return;
  NotifyPanelOfPublishedProperty("RotationAngle");
  Repaint();
}

void TFeskIconLabel::SetFlipHorizontal(bool Value) {
  if (FIcon.Change(FIcon.FlipHorizontal, Value)) Repaint();
}

void TFeskIconLabel::SetFlipVertical(bool Value) {
  if (FIcon.Change(FIcon.FlipVertical, Value)) Repaint();
}

// The component's colour tints the icon here, so the prepared bitmap is dropped along with the
// change; the caption uses TextColor() instead.
void TFeskIconLabel::SetColor(TAlphaColor Value) {
  TFeskTextComponent::SetColor(Value);
  FIcon.DrawingBmp.reset();
}

void TFeskIconLabel::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  HideLegacySizeProps(*this);
}

// Fits the component around the icon and caption, with 4 units added for the gap. An icon of 24
// and a caption measuring 50.3 by 14.2, rounded up to 51 by 15, give 55 by 43 with the caption
// below and 79 by 24 with it beside. DrawCom splits the box with the same gap, so both must change
// together.
void TFeskIconLabel::DoAutoSizeByText() {
  TFeskTextComponent::DoAutoSizeByText();
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  // Off a scene and outside painting there is nothing to measure on, and the size stays as it was.
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  const float s = FIconSize->Value;
  const float w = static_cast<float>(std::ceil(TextWidthEx(*canvas, MultilineText())));
  const float h = static_cast<float>(std::ceil(canvas->TextHeight(MultilineText())));
  if (FDirection == TFeskIconLabelDirection::MiTextBottom) {
    SetSize(QSizeF(std::max(s, w) + 4, h + s + 4));
  } else {
    SetSize(QSizeF(s + w + 4, std::max(s, h + 4)));
  }
}

void TFeskIconLabel::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("iconDirection"), EnumToStored(FDirection));
  WriteXmlInteger(QStringLiteral("size"), RoundHalfEvenInt(FIconSize->Value));
  WriteXmlString(QStringLiteral("rotationAngle"), EnumToStored(FIcon.RotationAngle));
  FIcon.Write(ComNode);
  WriteXmlString(QStringLiteral("URL"), FIcon.IconData->GetURL());
  WriteXmlBoolean(QStringLiteral("FlipHorizontal"), FIcon.FlipHorizontal);
  WriteXmlBoolean(QStringLiteral("FlipVertical"), FIcon.FlipVertical);
}

// Uses the setters, so the label is measured and repainted as values arrive. The icon comes before
// the turn because setting an icon resets the turn to zero.
void TFeskIconLabel::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  SetTextDirection(StoredToEnum<TFeskIconLabelDirection>(ReadXmlString(QStringLiteral("iconDirection"))));
  // Loaded labels take their icon size in steps of 4 up to 64.
  FIconSize->CopyFromNewDatas(LegacyStoredSize(ReadXmlString(QStringLiteral("size"))), 8, 64, 4);
  RequestMeasure(true);
  FIcon.Read(*this, ComNode, ReadXmlString(QStringLiteral("URL")));
  SetRotationAngle(StoredToEnum<TRotationAngle>(ReadXmlString(QStringLiteral("rotationAngle"))));
  SetFlipHorizontal(ReadXmlBoolean(QStringLiteral("FlipHorizontal")));
  SetFlipVertical(ReadXmlBoolean(QStringLiteral("FlipVertical")));
}

void TFeskIconLabel::doBeforePaint() {
  TFeskTextComponent::doBeforePaint();
  // Without a picture of its own the label shows the skin picture, tinted with the same colour.
  FIcon.Prepare(FDefaultBmp, FColor);
}

// Divides the box into an icon square and a caption area according to the direction, then draws
// both. For a box of 79 by 24, an icon of 24 and the caption on the left, the icon starts at x 55
// and the caption runs from 0 to 51, leaving the gap of 4.
void TFeskIconLabel::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const qreal s = FIconSize->Value;
  const qreal w = Width();
  const qreal h = Height();
  QRectF icon;
  QRectF caption;
  switch (FDirection) {
    case TFeskIconLabelDirection::MiTextBottom:
      icon = QRectF((w - s) / 2, 0, s, s);
      caption = QRectF(QPointF(0, s + 4), QPointF(w, h));
      break;
    case TFeskIconLabelDirection::MiTextLeft:
      icon = QRectF(w - s, (h - s) / 2, s, s);
      caption = QRectF(QPointF(0, 0), QPointF(w - s - 4, h));
      break;
    case TFeskIconLabelDirection::MiTextRight:
      icon = QRectF(0, (h - s) / 2, s, s);
      caption = QRectF(QPointF(s + 4, 0), QPointF(w, h));
      break;
  }
  if (FIcon.DrawingBmp != nullptr && !FIcon.DrawingBmp->isNull()) {
    const QImage& bmp = *FIcon.DrawingBmp;
    // With the border on, the untinted skin picture fills the icon square and the icon goes on
    // top, a tenth smaller on each side: 19.2 wide in a square of 24.
    if (BorderVisible()) {
      if (!FDefaultBmp.isNull()) canvas->DrawBitmap(FDefaultBmp, QRectF(FDefaultBmp.rect()), icon, 1);
      const qreal dx = icon.width() * 0.1;
      const qreal dy = icon.height() * 0.1;
      canvas->DrawBitmap(bmp, QRectF(bmp.rect()), icon.adjusted(dx, dy, -dx, -dy), 1);
    } else {
      canvas->DrawBitmap(bmp, QRectF(bmp.rect()), icon, 1);
    }
  }
  ApplyCanvasFont();
  canvas->Fill() = TBrush(TBrushKind::Solid, TextColor());
  canvas->FillText(caption, MultilineText(), false, 1, {}, TTextAlign::Center, TTextAlign::Center);
}

// ---- AlarmIcon ----

TFeskAlarmIcon::TFeskAlarmIcon(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                               int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FSize(std::make_unique<TRange>(0, 48, 96, 4)) {
  RegisterPublishedEnum<TRotationAngle>();
  SetSizeModes({});
}

TFeskAlarmIcon::~TFeskAlarmIcon() = default;

void TFeskAlarmIcon::DoConstruct() {
  TFeskComponent::DoConstruct();
  // The desktop value lies below the range's minimum; it is kept as made.
  FSize->Value = GetDefaultButtonHeight();
  // Named with its class because this kind's own SetSize, which takes a range, hides the inherited
  // one.
  TControl::SetSize(QSizeF(FSize->Value, FSize->Value));
  // The skin pictures have fixed places: 0 is the frame, 1 the badge and 2 the icon shown when
  // none is set.
  FImgBorderBmp = LegacySkinPicture(*this, 0);
  if (Model() != nullptr && !Model()->ImageAssetData().empty()) {
    const TScale9Rect& slices = Model()->ImageAssetData()[0]->Scale9();
    // The slices are kept as the two corners of the stretchable middle, not as a corner and a
    // size.
    FBorderSlices = QRectF(QPointF(slices.Left, slices.Top), QPointF(slices.Right, slices.Bottom));
  }
  FMsgBmp = LegacySkinPicture(*this, 1);
  FDefaultBmp = LegacySkinPicture(*this, 2);
}

void TFeskAlarmIcon::SetSize(const TRange* Value) {
  FSize->CopyFrom(Value);
  SetWidth(FSize->Value);
  SetHeight(FSize->Value);
  Repaint();
}

QString TFeskAlarmIcon::IconDataText() const { return LegacyIconText(FIcon); }
void TFeskAlarmIcon::SetIconDataText(const QString& Value) { ParseLegacyIconText(*this, Value); }

void TFeskAlarmIcon::SetIconData(IIconAssetData* Value) {
  FIcon.Apply(Value);
  Repaint();
}

void TFeskAlarmIcon::SetRotationAngle(TRotationAngle Value) {
  if (!FIcon.Change(FIcon.RotationAngle, Value)) return;
  NotifyPanelOfPublishedProperty("RotationAngle");
  Repaint();
}

void TFeskAlarmIcon::SetFlipHorizontal(bool Value) {
  if (FIcon.Change(FIcon.FlipHorizontal, Value)) Repaint();
}

void TFeskAlarmIcon::SetFlipVertical(bool Value) {
  if (FIcon.Change(FIcon.FlipVertical, Value)) Repaint();
}

QRectF TFeskAlarmIcon::BadgeRect() const {
  // The badge is a square of two sevenths of the height in the top right corner: 20 for a height
  // of 70.
  const qreal s = Height() * 2 / 7;
  return QRectF(Width() - s, 0, s, s);
}

// The frame is half a badge smaller than the component and stands at the bottom left, so the badge
// overlaps its top right corner. At 70 by 70 the badge is 20, the frame is 60 by 60 and starts at
// (0, 10). The result is rounded to whole pixels.
QRectF TFeskAlarmIcon::BodyRect() const {
  const qreal s = Height() * 2 / 7;
  QRectF body = LocalRect().adjusted(s / 4, s / 4, -s / 4, -s / 4);
  body.moveTopLeft(QPointF(0, s / 2));
  return QRectF(body.toRect());
}

QRectF TFeskAlarmIcon::IconRect() const {
  const QRectF body = BodyRect();
  QRectF icon = body.adjusted(12, 12, -12, -12);
  // A small frame would vanish under an inset of 12, so 4 is used. At 28 by 28 the frame is 24,
  // where 12 leaves nothing and 4 leaves an icon of 16.
  if (icon.width() <= 0 || icon.height() <= 0) icon = body.adjusted(4, 4, -4, -4);
  return QRectF(icon.toRect());
}

void TFeskAlarmIcon::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  HideLegacySizeProps(*this);
}

void TFeskAlarmIcon::DoDoubleClickAfterSelected(float AX, float AY) {
  TFeskComponent::DoDoubleClickAfterSelected(AX, AY);
  OpenIconLibraryFor(*this);
}

bool TFeskAlarmIcon::DoExecuteReturnKey() {
  DoDoubleClickAfterSelected(0, 0);
  return false;
}

void TFeskAlarmIcon::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("Size"), FSize->Value);
  WriteXmlString(QStringLiteral("rotationAngle"), EnumToStored(FIcon.RotationAngle));
  FIcon.Write(ComNode);
  WriteXmlString(QStringLiteral("URL"), FIcon.IconData->GetURL());
  WriteXmlBoolean(QStringLiteral("FlipHorizontal"), FIcon.FlipHorizontal);
  WriteXmlBoolean(QStringLiteral("FlipVertical"), FIcon.FlipVertical);
}

void TFeskAlarmIcon::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // Without "Size" the stored width stands for it, so the component keeps its size.
  const QString stored = ReadXmlString(QStringLiteral("Size"));
  TRange size;
  // The copy carries the current bounds, so SetSize receives a complete range and then sets width
  // and height to match.
  size.CopyFrom(FSize.get());
  size.Value = stored.isEmpty() ? static_cast<float>(Width()) : static_cast<float>(StoredToFloat(stored, 0.0));
  SetSize(&size);
  // The icon is read before the turn, which Apply resets.
  FIcon.Read(*this, ComNode, ReadXmlString(QStringLiteral("URL")));
  SetRotationAngle(StoredToEnum<TRotationAngle>(ReadXmlString(QStringLiteral("rotationAngle"))));
  SetFlipHorizontal(ReadXmlBoolean(QStringLiteral("FlipHorizontal")));
  SetFlipVertical(ReadXmlBoolean(QStringLiteral("FlipVertical")));
}

void TFeskAlarmIcon::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  // The tint is a constant grey, so no colour setter has to drop the bitmap here.
  FIcon.Prepare(FDefaultBmp, 0xFF999999u);
  // The badge depends on nothing the user can change, so it is painted once and kept. Without a
  // badge picture none is made.
  if (FDrawingMsgBmp == nullptr && !FMsgBmp.isNull()) {
    auto badge = std::make_unique<QImage>(FMsgBmp.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    {
      QPainter painter(badge.get());
      painter.setRenderHint(QPainter::TextAntialiasing);
      TCanvas canvas(&painter);
      canvas.Fill() = TBrush(TBrushKind::Solid, 0xFFFFFFFFu);
      // The size is in pixels of the badge picture itself; the digit is scaled with it when drawn
      // into BadgeRect().
      canvas.Font().setPixelSize(30);
      canvas.FillText(QRectF(badge->rect()), QStringLiteral("2"), false, 1, {}, TTextAlign::Center,
                      TTextAlign::Center);
    }
    // The inner block has ended the painter by now, so nothing is still drawing on the image when
    // it is handed over.
    FDrawingMsgBmp = std::move(badge);
  }
}

// Draws from back to front: frame, icon, then the badge over the frame's corner. Each part is
// skipped when its picture is absent.
void TFeskAlarmIcon::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  if (FImgBorderBmp.width() > 0) {
    DrawBitmapWithScale9(*canvas, FImgBorderBmp, FBorderSlices, 1, BodyRect(), true, true, false, false, false,
                         AllSides());
  }
  if (FIcon.DrawingBmp != nullptr) {
    // The icon stays opaque whatever the component's opacity.
    QPainter* painter = canvas->Painter();
    const qreal old = painter->opacity();
    painter->setOpacity(1);
    canvas->DrawBitmap(*FIcon.DrawingBmp, QRectF(FIcon.DrawingBmp->rect()), IconRect(), 1);
    // Put back so that the badge, and whatever is painted next, follows the component's opacity
    // again.
    painter->setOpacity(old);
  }
  if (FDrawingMsgBmp != nullptr && FDrawingMsgBmp->width() > 0) {
    canvas->DrawBitmap(*FDrawingMsgBmp, QRectF(FDrawingMsgBmp->rect()), BadgeRect(), 1);
  }
}

// ---- Webcam ----

TFeskAvatar::TFeskAvatar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                         int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  // Only the starting size is particular to this kind; it adds no painting of its own.
  TControl::SetSize(QSizeF(200, 180));
}

}  // namespace tavlo
