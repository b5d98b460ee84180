/*
 * Gives four text components their defaults, measuring, painting and storage: a self-sizing line,
 * an input box, a multi-line box and a captioned input box. DoConstruct sets size and colours, and
 * LoadModelDefaults then puts in the default text. For the line and both input boxes,
 * DoAutoSizeByText measures or splits the text, and DrawCom relies on what it left behind; the
 * multi-line box prepares its text in doBeforePaint instead. Both input boxes recompute the limit
 * of their corner radius in Resize. Without a canvas, measuring and painting return early.
 */
#include "components/basic/text_kinds.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "components/base/auto_fill_texter.h"
#include "components/base/com_model.h"
#include "components/base/draw_routines.h"
#include "components/base/text_routines.h"
#include "core/editor_records.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

// --- Label -------------------------------------------------------------------

TFeskLabel::TFeskLabel(TFeskGroup* AParentGroup, const QString& AComTypeID,
                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskLabel::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSizeModes(TComSizeModes());
  SetIsAutoSize(true);
  // Alpha is zero, so the background fill in DrawCom shows nothing until a colour is set.
  FColor = 0x00000000u;
  FTextVAlign = TVertAlign::VaMiddle;
  setFlag(ItemClipsChildrenToShape, true);
}

void TFeskLabel::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskLabel::InitDefaultText() { FText = GetModelDisplayName(); }

// Measures with the component's font and stores the text width even when auto size is off, because
// DrawCom needs it to align the text in a width set by hand. Only with auto size on does the
// component itself take the measured size, its height rounded up so that no part of the line is
// cut.
void TFeskLabel::DoAutoSizeByText() {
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

void TFeskLabel::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
}

void TFeskLabel::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  ApplyCanvasFont();
  // The rectangle is as wide as the text, not the component. Alignment comes from moving it, which
  // is why the text is then drawn with leading alignment.
  QRectF rect(0, 0, FActualWidth, Height());
  switch (GetTextHAlign()) {
    case THoriAlign::HaCenter:
      // Rounded to a whole unit, halves going to the even number: width 100 with text 61 gives
      // 19.5 and so 20, while text 63 gives 18.5 and so 18.
      rect.translate(RoundHalfEven((Width() - FActualWidth) / 2.0), 0);
      break;
    case THoriAlign::HaRight:
      rect.translate(Width() - FActualWidth, 0);
      break;
    case THoriAlign::HaLeft:
      break;
  }
  canvas->FillText(rect, FText, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
}

// --- Text input ----------------------------------------------------------------

TFeskTextInput::TFeskTextInput(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FRadiusObject(std::make_unique<TRadiusObject>(&FRadiusOwner)) {
  RegisterPublishedEnum<TEditInputModel>();
}

void TFeskTextInput::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  // The height comes first because the radius limit and FDefaultHeight below are both taken from
  // it.
  SetHeight(GetDefaultInputHeight());
  SetWidth(138);
  FRadiusObject->Radius()->Max = std::trunc(Height() / 2);
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  FIsAutoDrawlSkin = false;
  FDefaultWidth = Width();
  FDefaultHeight = Height();
  FTextVAlign = TVertAlign::VaMiddle;
  SetCanInputTextWhenPreview(true);
  FCanInput = true;
}

void TFeskTextInput::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

// An empty text is the starting state, so DrawCom shows the placeholder.
void TFeskTextInput::InitDefaultText() { FText.clear(); }

// Both values have to change together: FCanInput is what gets stored, the other call is what opens
// the box for typing in preview.
void TFeskTextInput::SetCanInput(bool Value) {
  FCanInput = Value;
  SetCanInputTextWhenPreview(Value);
}

void TFeskTextInput::SetPlaceHolder(const QString& Value) {
  FPlaceHolder = Value;
  Repaint();
}

void TFeskTextInput::SetInputModel(TEditInputModel Value) {
  FInputModel = Value;
  // The present text may not suit the new model, so it is checked at once rather than at the next
  // edit.
  ValidateNumberText();
  Repaint();
}

void TFeskTextInput::SetRadius(const TRange* Value) {
  FRadiusObject->SetRadius(Value);
  // The automatic width includes twice the radius, so a new radius calls for a new measurement.
  MeasureText();
  Repaint();
}

void TFeskTextInput::SetRadiusIsPercent(bool Value) {
  FRadiusObject->SetIsPercent(Value);
  Repaint();
}

void TFeskTextInput::ValidateNumberText() { CheckNumberInputText(*this, FInputModel, FText); }

void TFeskTextInput::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // An empty value has to leave FText empty whatever the base call put there; the number check
  // then sees the final text.
  if (Value.isEmpty()) FText.clear();
  ValidateNumberText();
}

void TFeskTextInput::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  if (IsAutoSize()) {
    // The default height is a floor: text 16.2 high needs 17 + 6 = 23, so with a default of 30 the
    // box stays at 30, and only larger fonts make it grow.
    const float height =
        std::max(static_cast<float>(std::ceil(canvas->TextHeight(FText))) + 6, FDefaultHeight);
    // The 12 and the two radii match the 6 + radius that DrawCom takes off at each side. Text 50.3
    // wide with radius 4 gives 51 + 12 + 8 = 71.
    const float width = static_cast<float>(std::ceil(TextWidthEx(*canvas, FText))) + 12 +
                        2 * FRadiusObject->UsedRadiusValue();
    SetSize(QSizeF(width, height));
  }
  Repaint();
}

void TFeskTextInput::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
}

void TFeskTextInput::InitInteractiveCmdsSupported() { InitInputKindCmds(*this); }

// Keeps the radius within half the height, the point where the corners meet. The height check also
// guards the division below.
void TFeskTextInput::Resize() {
  TFeskTextComponent::Resize();
  if (!FRadiusObject || Height() <= 0) return;
  float limit = std::trunc(Height() * 0.5f);
  // Expresses the same limit as a percentage of half the height. Height 30 gives 15, or 100
  // percent; height 33 gives 16 after truncation, or about 97 percent.
  if (FRadiusObject->IsPercent()) limit = limit * 200 / Height();
  FRadiusObject->VerifyRadius();
  TRange* radius = FRadiusObject->Radius();
  radius->Max = limit;
  // The value is pulled down by hand because it may exceed the limit just assigned, for example
  // after the box was made lower.
  if (radius->Value > limit) radius->Value = limit;
}

void TFeskTextInput::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF box = GetSkinInnerRect();
  const float radius = FRadiusObject->UsedRadiusValue();
  DrawRect(*canvas, box, BorderColor(), radius, 1, Color(), BorderVisible());
  // While the user is typing in preview only the box is painted; text and input rectangle are left
  // alone.
  if (IsPreview() && IsInputingWhenPreview()) return;

  // Text starts clear of the rounded corners. With radius 4, a box from 0 to 138 leaves 10 to 128
  // for text, and the input rectangle set at the end spans 7 to 131.
  const QRectF textRect = box.adjusted(6 + radius, 0, -6 - radius, 0);
  ApplyCanvasFont();
  const QString trimmed = TrimBlanks(FText);
  QString shown = trimmed;
  // Text made only of blanks counts as empty here, so the placeholder appears in grey in its
  // place.
  if (shown.isEmpty()) {
    shown = FPlaceHolder;
    canvas->Fill().Color = 0xFFAAAAAAu;
  }
  if (textRect.width() > 0) {
    const TTextAlign align = TransTextHAlign(GetTextHAlign());
    // Tests the trimmed text, not the shown one, so that a placeholder in a password box stays
    // readable.
    if (FInputModel == TEditInputModel::emPassword && !trimmed.isEmpty()) {
      PaintPasswordChart(*canvas, textRect, trimmed, align, 1);
    } else {
      canvas->FillText(textRect, shown, false, 1, TFillTextFlags(), align, TTextAlign::Center);
    }
  }
  SetInputRect(textRect.adjusted(-3, 0, 3, 0));
}

void TFeskTextInput::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("canInput"), FCanInput);
  // Encoded here and decoded in XMLToProperty; the two have to change together or stored
  // placeholders will read back altered.
  WriteXmlString(QStringLiteral("placeHolder"), URLEncodeText(FPlaceHolder));
  WriteXmlString(QStringLiteral("inputModel"), EnumToStored(FInputModel));
  WriteXmlFloat(QStringLiteral("radius"), FRadiusObject->Radius()->Value);
  WriteXmlBoolean(QStringLiteral("radiusIsPercent"), FRadiusObject->IsPercent());
}

void TFeskTextInput::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  FCanInput = ReadXmlBoolean(QStringLiteral("canInput"));
  FPlaceHolder = URLDecodeText(ReadXmlString(QStringLiteral("placeHolder")));
  FInputModel = StoredToEnum<TEditInputModel>(ReadXmlString(QStringLiteral("inputModel")));
  // Value and unit are handed over together, since the number means nothing without knowing
  // whether it is a percentage.
  FRadiusObject->InitValue(ReadXmlFloat(QStringLiteral("radius")),
                           ReadXmlBoolean(QStringLiteral("radiusIsPercent")));
  // FCanInput was assigned directly above, without SetCanInput, so the preview switch has to be
  // brought in line here.
  SetCanInputTextWhenPreview(FCanInput);
}

// --- Text area -------------------------------------------------------------------

TFeskTextArea::TFeskTextArea(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskTextArea::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FColor = 0x00FFFFFFu;
  FBorderColor = 0xFF666666u;
  SetWidth(240);
  SetHeight(IsWebPlatform() ? 74 : 66);
  // Fills in a sample paragraph; LoadModelDefaults replaces it with the default message through
  // InitDefaultText.
  AutoFill();
  SetBorderVisible(false);
  doLineSpacingChanged();
  // Typed into during preview, in a memo.
  SetCanInputTextWhenPreview(true);
}

void TFeskTextArea::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskTextArea::InitDefaultText() {
  // The base call comes first so that the message assigned next is the text that remains.
  TFeskTextComponent::InitDefaultText();
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextTextArea];
}

void TFeskTextArea::AutoFill() { SetMultilineText(TFeskAutoFillTexter::MakeText()); }

void TFeskTextArea::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (Value.isEmpty()) FText.clear();
  FShownText = StripTextMarkup(FText);
}

// A vertical scroll bar is offered only together with a border. Hiding the border therefore
// switches the bar off and tells the property panel, which would otherwise show the old value.
// Enabled states and margins depend on both settings, so they are refreshed last.
void TFeskTextArea::DoSetBorderVisible(bool Value) {
  FIsActualBorderVisible = Value;
  TFeskTextComponent::DoSetBorderVisible(Value);
  if (!Value) {
    SetShowVerticalScrollBar(false);
    NotifyPanelOfPublishedProperty("ShowVerticalScrollBar");
  }
  UpdatePropsEnabled();
  UpdateTextCtlMargins();
}

void TFeskTextArea::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("ShowVerticalScrollBar"), BorderVisible());
  // The scroll position matters only while the bar can be seen, which takes both the bar and the
  // border.
  SetPropEnabled(QStringLiteral("VScrollProgress"), ShowVerticalScrollBar() && BorderVisible());
}

// Builds the margins from scratch on each call, so repeated calls do not add up. With a border of
// 1 and a horizontal bar 10 wide, the bottom margin is 11 and the top margin 1.
void TFeskTextArea::UpdateTextCtlMargins() {
  const qreal border = BorderVisible() ? FStrokeThickness : 0;
  FTextMargins = QMarginsF(border, border, border, border);
  if (ShowHorizontalScrollBar()) FTextMargins.setBottom(FTextMargins.bottom() + GetScrollBarWidth());
  if (ShowVerticalScrollBar()) FTextMargins.setRight(FTextMargins.right() + GetScrollBarWidth());
}

void TFeskTextArea::doBeforePaint() {
  TFeskTextComponent::doBeforePaint();
  UpdateTextCtlMargins();
  // Derived again before painting because FText can be assigned without doTextChanged, as
  // InitDefaultText does.
  FShownText = StripTextMarkup(FText);
}

void TFeskTextArea::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF rect = BorderVisible() ? GetSkinInnerRect() : LocalRect();
  DrawRect(*canvas, rect, BorderColor(), 0, 1, Color(), FIsActualBorderVisible);
  // With a border, the right margin becomes the bar width alone, or 0 without a bar, replacing the
  // value from UpdateTextCtlMargins. TextMargins reports this figure after a paint.
  if (FIsActualBorderVisible) FTextMargins.setRight(ShowVerticalScrollBar() ? GetScrollBarWidth() : 0);
  ApplyCanvasFont();
  const QRectF textRect = LocalRect().marginsRemoved(FTextMargins);
  // Leaves before Save, so each Save is matched by the Restore below.
  if (textRect.width() <= 0 || textRect.height() <= 0) return;
  canvas->Save();
  // Long text may run past the box; the clip keeps it off the border and the scroll bars.
  canvas->IntersectClipRect(textRect);
  canvas->FillText(textRect, FShownText, TextWordwrap(), 1, TFillTextFlags(),
                   TransTextHAlign(GetTextHAlign()), TransTextVAlign(GetTextVAlign()), TTextTrimming::None,
                   LineSpacingValue());
  canvas->Restore();
}

// --- Label text input --------------------------------------------------------------

TFeskLabelTextInput::TFeskLabelTextInput(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FRadiusObj(std::make_unique<TRadiusObject>(&FRadiusOwner)) {
  RegisterPublishedEnums<TFeskTextDirection, TFeskComStatus2>();
}

void TFeskLabelTextInput::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FTextDirection = TFeskTextDirection::tdLeft;
  FLabWidth = 0;
  SetIsSnapAlignInnerRect(true);
  SetMinSize(QSizeF(10, 10));
  setFlag(ItemClipsChildrenToShape, true);
  FBorderColor = 0xFF666666u;
  SetHeight(GetDefaultInputHeight());
  SetWidth(280);
  // Depends on the height set above; a height of 33 gives a limit of 16.
  FRadiusObj->Radius()->Max = std::trunc(Height() / 2);
}

void TFeskLabelTextInput::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  if (Model() != nullptr) {
    FDefaultWidth = static_cast<float>(Model()->GetMeasureWidthByPlatform(PagePlatform()));
  }
  InitDefaultText();
}

void TFeskLabelTextInput::InitDefaultText() {
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextLabelTextInput];
}

void TFeskLabelTextInput::ClearText() {
  TFeskTextComponent::ClearText();
  FText.clear();
}

void TFeskLabelTextInput::SetTextDirection(TFeskTextDirection Value) {
  if (FTextDirection != Value) FTextDirection = Value;
  // The direction decides on which side DrawCom and GetSkinInnerRect put the input box, so a
  // repaint is enough to move it.
  Repaint();
}

void TFeskLabelTextInput::SetStatus(TFeskComStatus2 Value) {
  TFeskTextComponent::SetStatus(Value);
  // DrawCom picks the border and input text colours by status.
  Repaint();
}

void TFeskLabelTextInput::SetRadius(const TRange* Value) {
  FRadiusObj->SetRadius(Value);
  Repaint();
}

void TFeskLabelTextInput::SetRadiusIsPercent(bool Value) {
  FRadiusObj->SetIsPercent(Value);
  Repaint();
}

// Does no sizing; it splits the text for DrawCom. "Name,a,b" becomes the caption "Name" and the
// input text "a,b", as only the first comma divides. Blanks after the comma are kept, and a text
// without a comma is all caption. Without a canvas to measure on, the earlier parts stay.
void TFeskLabelTextInput::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  if (measure.Get() == nullptr) return;
  const qsizetype comma = FText.indexOf(u',');
  if (comma >= 0) {
    FLabelText = FText.left(comma);
    FInputText = FText.mid(comma + 1);
  } else {
    FLabelText = FText;
    FInputText.clear();
  }
}

void TFeskLabelTextInput::Resize() {
  TFeskTextComponent::Resize();
  if (!FRadiusObj) return;
  // The limit is set before VerifyRadius so that the check works with the new one: 100 for a
  // percentage, else half the height, such as 16 for height 33.
  FRadiusObj->Radius()->Max = FRadiusObj->IsPercent() ? 100 : std::trunc(Height() * 0.5f);
  FRadiusObj->VerifyRadius();
}

// Returns the input box without the caption, using the caption width that the last DrawCom stored.
// With a caption of 45 in a width of 280, the box runs from 50 to 280 when the caption is on the
// left, and from 0 to 230 when it is on the right.
QRectF TFeskLabelTextInput::GetSkinInnerRect() {
  if (Canvas() == nullptr) return TFeskTextComponent::GetSkinInnerRect();
  QRectF rect = LocalRect();
  if (FTextDirection == TFeskTextDirection::tdLeft) {
    rect.setLeft(FLabWidth + 5);
  } else {
    rect.setRight(rect.right() - FLabWidth - 5);
  }
  return rect;
}

void TFeskLabelTextInput::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  // Text 39.2 wide gives 40 + 5 = 45; a long caption is held to the component's width.
  const float caption =
      std::min(static_cast<float>(std::ceil(canvas->TextWidth(FLabelText))) + 5, Width());
  QRectF captionRect;
  QRectF box;
  if (FTextDirection == TFeskTextDirection::tdLeft) {
    captionRect = QRectF(0, 3, caption, Height() - 6);
    box = QRectF(QPointF(caption + 5, 0), QPointF(Width(), Height()));
  } else {
    captionRect = QRectF(Width() - caption, 3, caption, Height() - 6);
    box = QRectF(QPointF(0, 0), QPointF(captionRect.left() - 5, Height()));
  }
  // Stored for GetSkinInnerRect, whose gap of 5 has to stay equal to the one used for the box
  // above.
  FLabWidth = caption;
  const QRectF inputRect = box.adjusted(5, 3, -5, -3);
  // The disabled state greys the border and the input text; the caption keeps its own text colour.
  const bool disabled = Status() == TFeskComStatus2::MsDisabled;
  DrawRect(*canvas, box, disabled ? 0xFFCCCCCCu : BorderColor(), FRadiusObj->UsedRadiusValue(), 1,
           Color(), BorderVisible());
  const TTextAlign vAlign = TransTextVAlign(GetTextVAlign());
  canvas->Fill().Color = TextColor();
  canvas->FillText(captionRect, FLabelText, false, 1, TFillTextFlags(), TTextAlign::Leading, vAlign);
  canvas->Fill().Color = disabled ? 0xFFCCCCCCu : 0xFF000000u;
  // Unlike the caption, the input text may wrap.
  canvas->FillText(inputRect, FInputText, true, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                   vAlign);
}

void TFeskLabelTextInput::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("textDirection"), EnumToStored(FTextDirection));
  WriteXmlBoolean(QStringLiteral("radiusIsPercent"), FRadiusObj->IsPercent());
  WriteXmlFloat(QStringLiteral("radius"), FRadiusObj->Radius()->Value);
}

void TFeskLabelTextInput::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // Uses the setter, which also asks for a repaint.
  SetTextDirection(StoredToEnum<TFeskTextDirection>(ReadXmlString(QStringLiteral("textDirection"))));
  FRadiusObj->InitValue(ReadXmlFloat(QStringLiteral("radius")),
                        ReadXmlBoolean(QStringLiteral("radiusIsPercent")));
}

}  // namespace tavlo
