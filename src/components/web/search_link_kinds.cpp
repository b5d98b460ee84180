/*
 * Implements a search field and an underlined link, both built on the text component. The search
 * field keeps a source icon and a recoloured copy: setters that affect the colour drop the copy,
 * doBeforePaint makes it again, and DrawCom only draws it. Its radius lives in a helper object
 * that is checked on resize and stored as a value with a unit. The link measures its text first,
 * and that measured width then drives both its size and the place where the text is written.
 */
#include "components/web/search_link_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/draw_routines.h"
#include "components/base/fesk_factory.h"
#include "components/mobile/mobile_frame.h"
#include "core/published_props.h"
#include "core/radius_object.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// The far gap is the near gap plus the icon side, 8 + 16 = 24, so the text starts exactly where
// the icon ends. Change the three together.
constexpr qreal kSearchIconSide = 16;
constexpr qreal kSearchNearGap = 8;
constexpr qreal kSearchFarGap = 24;

}  // namespace

// --- Search box --------------------------------------------------------------------

TFeskSearchBox::TFeskSearchBox(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FRadiusObject(std::make_unique<TRadiusObject>(&FRadiusOwner)) {
  // Registers the two enums that this class publishes as properties.
  RegisterPublishedEnums<TFeskComStatus1, TFeskTextDirection>();
}

// Defined here and not in the header because unique_ptr needs the complete TRadiusObject to delete
// it, and radius_object.h is included above.
TFeskSearchBox::~TFeskSearchBox() = default;

void TFeskSearchBox::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FIconBmp = MobileModelPicture(*this, 0);
  SetMinSize(QSizeF(24, 24));
  FBorderColor = 0xFF666666u;
  // The default box is four times as wide as it is high: a default input height of 30 gives 120 by
  // 30. The height is also kept as the lower limit for auto sizing.
  const float h = GetDefaultInputHeight();
  SetSize(QSizeF(4 * h, h));
  FDefaultHeight = h;
  SetCanInputTextWhenPreview(true);
  // Starts with a radius of 100 in percent, not in pixels, so the rounding follows the size of the
  // box.
  FRadiusObject->InitValue(100, true);
  FTextDirection = TFeskTextDirection::tdRight;
  FText.clear();
}

void TFeskSearchBox::SetIconBitmap(const QImage& Value) {
  FIconBmp = Value;
  // A null drawing copy is the sign for doBeforePaint to make a new one; without this reset the
  // old picture would stay on screen.
  FIconDrawingBmp = QImage();
  Repaint();
}

void TFeskSearchBox::SetStatus1(TFeskComStatus1 Value) {
  // Leaving early for an unchanged status also keeps the recoloured icon, which would otherwise be
  // made again for nothing.
  if (FStatus == Value) return;
  FStatus = Value;
  FIconDrawingBmp = QImage();
  Repaint();
}

void TFeskSearchBox::SetBorderColor(TAlphaColor Value) {
  TFeskTextComponent::SetBorderColor(Value);
  // The icon is tinted with the border colour, so the kept copy is out of date as soon as that
  // colour changes.
  FIconDrawingBmp = QImage();
}

TRange* TFeskSearchBox::GetRadius() const { return FRadiusObject->Radius(); }
bool TFeskSearchBox::GetRadiusIsPercent() const { return FRadiusObject->IsPercent(); }

void TFeskSearchBox::SetRadius(const TRange* Value) {
  FRadiusObject->SetRadius(Value);
  Repaint();
}

void TFeskSearchBox::SetRadiusIsPercent(bool Value) {
  FRadiusObject->SetIsPercent(Value);
  Repaint();
}

void TFeskSearchBox::SetTextDirection(TFeskTextDirection Value) {
  if (FTextDirection == Value) return;
  FTextDirection = Value;
  Repaint();
}

void TFeskSearchBox::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskSearchBox::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  // Runs after the base call so that whatever default text the base has set is dropped: a search
  // field starts empty.
  FText.clear();
}

void TFeskSearchBox::ClearText() {
  TFeskTextComponent::ClearText();
  FText.clear();
}

void TFeskSearchBox::Resize() {
  TFeskTextComponent::Resize();
  // Pixels are limited by the size; the radius object clamps and tells the panel.
  if (FRadiusObject && !FRadiusObject->IsPercent()) FRadiusObject->VerifyRadius();
}

// Fits the box to its text. An empty field falls back to four default input heights; otherwise the
// width is the text width rounded up plus 30, so 41.2 becomes 42 + 30 = 72. The height never drops
// below FDefaultHeight. Without a canvas to measure on, the size is left as it was.
void TFeskSearchBox::DoAutoSizeByText() {
  if (!IsAutoSize()) return;
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  // The font has to be set before measuring, as both the width and the height depend on it.
  ApplyCanvasFont();
  const float width = FText.isEmpty() ? 4 * GetDefaultInputHeight()
                                      : static_cast<float>(std::ceil(TextWidthEx(*canvas, FText))) + 30;
  const float height = std::max(static_cast<float>(std::ceil(canvas->TextHeight(FText))), FDefaultHeight);
  SetSize(QSizeF(width, height));
}

void TFeskSearchBox::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
}

void TFeskSearchBox::doBeforePaint() {
  TFeskTextComponent::doBeforePaint();
  // Recolouring touches the whole picture, so it is done only when a setter has cleared the copy.
  // Without a source picture there is nothing to tint, and DrawCom then skips the icon.
  if (!FIconDrawingBmp.isNull() || FIconBmp.isNull()) return;
  // An enabled icon is forced to full opacity: a border colour of 0x80666666 gives an icon in
  // 0xFF666666. A see-through border therefore doesn't make the icon fade with it.
  const TAlphaColor colour =
      FStatus == TFeskComStatus1::CsDisabled ? GetDisableColor(BorderColor()) : (BorderColor() | 0xFF000000u);
  FIconDrawingBmp = ChangeBitmapColor(FIconBmp, colour);
}

QRectF TFeskSearchBox::IconRect() const {
  // With tdRight the icon sits at the left edge and the text runs to its right. In a box 100 wide
  // the icon spans 8 to 24; in the other direction it spans 76 to 92.
  const qreal left = FTextDirection == TFeskTextDirection::tdRight ? kSearchNearGap : Width() - kSearchFarGap;
  return QRectF(left, (Height() - kSearchIconSide) / 2, kSearchIconSide, kSearchIconSide);
}

// Mirrors IconRect: the far gap goes on the icon's side and the near gap on the other. For a width
// of 100 the text spans 24 to 92 with tdRight and 8 to 76 otherwise.
QRectF TFeskSearchBox::TextRect() const {
  const QRectF local = LocalRect();
  return FTextDirection == TFeskTextDirection::tdRight
             ? QRectF(QPointF(kSearchFarGap, 0), QPointF(local.right() - kSearchNearGap, local.bottom()))
             : QRectF(QPointF(kSearchNearGap, 0), QPointF(local.right() - kSearchFarGap, local.bottom()));
}

void TFeskSearchBox::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const bool disabled = FStatus == TFeskComStatus1::CsDisabled;
  const QRectF local = LocalRect();
  const qreal r = FRadiusObject->UsedRadiusValue();
  canvas->FillRect(local, r, r, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) {
    // Moved in by half a pixel so that the one pixel wide line, which is centred on its path,
    // stays within the box.
    canvas->DrawRect(local.adjusted(0.5, 0.5, -0.5, -0.5), r, r, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, disabled ? GetDisableColor(BorderColor()) : BorderColor(), 1));
  }
  if (!FIconDrawingBmp.isNull()) {
    canvas->DrawBitmap(FIconDrawingBmp, QRectF(FIconDrawingBmp.rect()), IconRect(), 1, false);
  }
  ApplyCanvasFont();
  // Set after ApplyCanvasFont, so that the disabled colour is the last one chosen before the text
  // is filled.
  if (disabled) canvas->Fill().Color = GetDisableColor(TextColor());
  QRectF text = TextRect();
  // The editor's height is twice the text size but leaves at least one pixel above and below. For
  // a height of 30 and a text size of 12 it is min(28, 24) = 24, placed at y = 3.
  const qreal e = std::min<qreal>(Height() - 2, 2.0 * TextSize());
  SetInputRect(QRectF(text.left() + 1, RoundHalfEven((Height() - e) / 2), text.width() - 2, e));
  // Insets the drawn text by a third of its size on both sides, 4 pixels for a size of 12. The
  // input rectangle is taken before this, so it does not get the inset.
  const qreal narrow = RoundHalfEven(TextSize() / 3.0);
  text.adjust(narrow, 0, -narrow, 0);
  // While the user types in preview, the stored text is not drawn, or it would show together with
  // the text being edited. The input rectangle is already set by then, so it still follows changes
  // in size.
  if (IsPreview() && IsInputingWhenPreview()) return;
  canvas->FillText(text, FText, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
}

void TFeskSearchBox::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("state"), EnumToStored(FStatus));
  WriteXmlBoolean(QStringLiteral("radiusIsPercent"), FRadiusObject->IsPercent());
  // Stores the value as set, not the radius worked out for drawing; the unit is stored beside it,
  // as 50 means different things in percent and in pixels.
  WriteXmlFloat(QStringLiteral("radius"), FRadiusObject->Radius()->Value);
  WriteXmlString(QStringLiteral("textDirection"), EnumToStored(FTextDirection));
}

void TFeskSearchBox::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // Goes through the setter, so a changed status also drops the recoloured icon.
  SetStatus1(StoredToEnum<TFeskComStatus1>(ReadXmlString(QStringLiteral("state"))));
  // Value and unit are handed over in one call, so the number is not read for a moment in the
  // wrong unit.
  FRadiusObject->InitValue(ReadXmlFloat(QStringLiteral("radius")), ReadXmlBoolean(QStringLiteral("radiusIsPercent")));
  FTextDirection = StoredToEnum<TFeskTextDirection>(ReadXmlString(QStringLiteral("textDirection")));
}

// --- Link --------------------------------------------------------------------------

TFeskALink::TFeskALink(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskALink::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSizeModes(TComSizeModes());
  SetIsAutoSize(true);
  SetTextFontStyles(TFontStyles{TFontStyle::fsUnderline});
  setFlag(ItemClipsChildrenToShape, true);
}

void TFeskALink::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskALink::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = GetModelDisplayName();
}

// Measures the text even when auto sizing is off, because TextRect needs FActualWidth to align the
// text inside a width chosen by the user. Only the size change depends on the auto size flag.
void TFeskALink::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  FActualWidth = static_cast<float>(RoundHalfEven(canvas->TextWidth(FText)));
  if (IsAutoSize()) {
    SetWidth(FActualWidth);
    SetHeight(static_cast<float>(std::ceil(canvas->TextHeight(FText))));
  }
}

void TFeskALink::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  // An auto sized link allows no resizing by hand. Once that is switched off it can be resized
  // horizontally, unless its size is locked, in which case the modes stay as they are.
  if (Value) {
    SetSizeModes(TComSizeModes());
  } else if (!SizeLocked()) {
    SetSizeModes(TComSizeModes{TDirection::SmHori});
  }
}

// Places a rectangle as wide as the measured text, so DrawCom can write from its leading edge for
// each alignment. With a width of 100 and a text of 40 the left edge is 0, 30 or 60 for left,
// centre and right.
QRectF TFeskALink::TextRect() {
  QRectF rect(0, 0, FActualWidth, Height());
  switch (GetTextHAlign()) {
    case THoriAlign::HaCenter:
      rect.translate(RoundHalfEven((Width() - FActualWidth) / 2.0), 0);
      break;
    case THoriAlign::HaRight:
      rect.translate(Width() - FActualWidth, 0);
      break;
    case THoriAlign::HaLeft:
      break;
  }
  return rect;
}

void TFeskALink::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  canvas->FillText(TextRect(), FText, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
}

void TFeskALink::XMLToProperty(pugi::xml_node ComNode) { TFeskTextComponent::XMLToProperty(ComNode); }

void RegisterSearchLinkKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskSearchBox>(QStringLiteral("Search"));
  AFactory.RegisterKind<TFeskALink>(QStringLiteral("Link"));
}

}  // namespace tavlo
