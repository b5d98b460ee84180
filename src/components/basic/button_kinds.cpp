/*
 * Implements a push button, a single radio button and a group of radio items, each drawing itself
 * on a canvas and storing its settings as XML. Setters change a value and then repaint, and those
 * that affect the size measure the text first. The two radio kinds switch their layout off while
 * XML is loaded, so that the stored size is not overwritten halfway through. The group also keeps
 * a pending flag: when no canvas is at hand the layout waits until just before the next paint, and
 * drawing then turns the grid bounds into item rectangles.
 */
#include "components/basic/button_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/text_component_drawing.h"
#include "components/basic/item_grid.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/graphics_utils.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

THoriDirection ToHoriDirection(TFeskTextDirection direction) {
  return direction == TFeskTextDirection::tdLeft ? THoriDirection::HdLeft : THoriDirection::HdRight;
}

// The core rectangle of the radio kinds: at most 80 wide, at the right end
// when the caption stands left of a narrower circle area.
void LimitRadioCoreRect(QRectF& rect, float width, TFeskTextDirection direction) {
  if (rect.width() > 80) rect.setWidth(80);
  // In a component 200 wide with the caption on the left, a full-width rectangle is first cut to
  // 80 and then moved to start at 120, so that it ends at the right edge where the circle is.
  if (direction == TFeskTextDirection::tdLeft && rect.width() < width) {
    rect.moveLeft(width - rect.width());
  }
}

// The fixed probe text, with a tall mark and a letter that goes below the baseline, gives a line
// height that does not depend on the caption. An empty caption therefore still gets a full line.
// The larger of that height and the circle's wins.
float RadioContentHeight(TCanvas& canvas, float iconSize) {
  return std::max(iconSize, static_cast<float>(std::ceil(canvas.TextHeight(QStringLiteral("^p")))));
}

}  // namespace

// --- Button ------------------------------------------------------------------

TFeskButton::TFeskButton(TFeskGroup* AParentGroup, const QString& AComTypeID,
                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FRadiusObject(std::make_unique<TRadiusObject>(&FRadiusOwner)),
      FThickness(std::make_unique<TRange>(1, 1, 16, 1)) {
  RegisterPublishedEnum<TButtonStatus>();
}

void TFeskButton::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FRadiusObject->Radius()->Value = IsMobilePlatform() ? 6 : 4;
  FBorderColor = 0xFF666666u;
  SetHeight(GetDefaultButtonHeight());
  // The height must be set first because the width is derived from it: a height of 25 gives 62.5,
  // cut to 62.
  SetWidth(std::trunc(Height() * 2.5f));
  FIsAutoTextColor = false;
  FButtonStatus = TButtonStatus::BsNormal;
  SetTextHAlign(THoriAlign::HaCenter);
  SetTextVAlign(TVertAlign::VaMiddle);
}

void TFeskButton::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  // Runs after the base has loaded its defaults, so the button's own text is the one that stays.
  InitDefaultText();
}

void TFeskButton::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextButton]; }

void TFeskButton::SetButtonStatus(TButtonStatus Value) {
  FButtonStatus = Value;
  Repaint();
}

void TFeskButton::SetRadius(const TRange* Value) {
  FRadiusObject->SetRadius(Value);
  Repaint();
}

void TFeskButton::SetRadiusIsPercent(bool Value) {
  FRadiusObject->SetIsPercent(Value);
  Repaint();
}

void TFeskButton::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  // The border counts twice in each dimension of an auto-sized button, so going from 1 to 4 makes
  // a bordered one 6 wider and 6 higher.
  if (IsAutoSize()) DoAutoSizeByText();
  Repaint();
}

void TFeskButton::SetIsAutoTextColor(bool Value) {
  FIsAutoTextColor = Value;
  UpdatePropsEnabled();
  Repaint();
}

// The automatic colour is worked out at each call from the fill colour and is not written back, so
// the chosen TextColor() returns when the option is switched off.
TAlphaColor TFeskButton::ShownTextColor() {
  if (!FIsAutoTextColor) return TextColor();
  return IsLightColor(Color()) ? 0xFF000000u : 0xFFFFFFFFu;
}

QRectF TFeskButton::TextRect() const {
  if (!BorderVisible()) return LocalRect();
  // The full thickness is taken off each side, because DrawCom keeps the whole border stroke
  // inside the component.
  const qreal t = FThickness->Value;
  return LocalRect().adjusted(t, t, -t, -t);
}

// Without a canvas there is nothing to measure with, and the size stays as it is. The font has to
// be applied before measuring, or the widths would belong to another font.
void TFeskButton::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  const float w = static_cast<float>(std::ceil(TextWidthEx(*canvas, FText)));
  const float h = static_cast<float>(std::ceil(canvas->TextHeight(FText)));
  // The method can be reached with auto-size off, and then the size chosen by the user must stay.
  if (!IsAutoSize()) return;
  const float border = BorderVisible() ? 2 * FThickness->Value : 0;
  // Text measuring 40.2 by 15.5 is rounded up to 41 by 16. With a visible border of thickness 1
  // the button becomes 41 + 12 + 2 = 55 wide and 16 + 7 + 2 = 25 high.
  SetSize(QSizeF(w + 12 + border, h + 7 + border));
}

void TFeskButton::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
}

void TFeskButton::Resize() {
  TFeskTextComponent::Resize();
  // The radius is verified again after the base has dealt with the new size; the check covers a
  // call made while there is no radius object.
  if (FRadiusObject) FRadiusObject->VerifyRadius();
}

void TFeskButton::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  // The panel's text colour has no effect while the automatic colour is on, so it is disabled for
  // that time.
  SetPropEnabled(QStringLiteral("TextColor"), !FIsAutoTextColor);
}

void TFeskButton::doTextWordWrapChanged(bool Value) {
  TFeskTextComponent::doTextWordWrapChanged(Value);
  Repaint();
}

// Paints from back to front: the fill, then the border over its edge, then the text. A selected
// button uses a fixed fill in place of Color().
void TFeskButton::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const TAlphaColor fill = FButtonStatus == TButtonStatus::BsSelected ? 0xFF41C7DBu : Color();
  const qreal radius = FRadiusObject->UsedRadiusValue();
  canvas->FillRect(LocalRect(), radius, radius, AllCorners(), 1, TBrush(TBrushKind::Solid, fill));
  ApplyCanvasFont();
  canvas->Fill().Color = ShownTextColor();
  if (BorderVisible()) {
    // A stroke is centred on its outline, so the rectangle is drawn in by half the thickness. With
    // a thickness of 4 the outline lies 2 inside and the stroke covers 0 to 4, which is just where
    // TextRect() begins.
    const qreal half = FThickness->Value / 2.0;
    canvas->DrawRect(LocalRect().adjusted(half, half, -half, -half), radius, radius, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), FThickness->Value));
  }
  canvas->FillText(TextRect(), FText, TextWordwrap(), 1, TFillTextFlags(),
                   TransTextHAlign(GetTextHAlign()), TransTextVAlign(GetTextVAlign()));
}

// Only the values of the ranges are written, not their limits, so XMLToProperty relies on the
// limits the object already has. The names must match the ones read there.
void TFeskButton::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("radius"), FRadiusObject->Radius()->Value);
  WriteXmlBoolean(QStringLiteral("radiusIsPercent"), FRadiusObject->IsPercent());
  WriteXmlString(QStringLiteral("buttonStatus"), EnumToStored(FButtonStatus));
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  WriteXmlBoolean(QStringLiteral("isAutoTextColor"), FIsAutoTextColor);
}

// Most values go straight into the fields instead of through the button's setters, so loading does
// not resize or repaint for each one.
void TFeskButton::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  FRadiusObject->Radius()->Value = ReadXmlFloat(QStringLiteral("radius"));
  FRadiusObject->SetIsPercent(ReadXmlBoolean(QStringLiteral("radiusIsPercent")));
  FButtonStatus = StoredToEnum<TButtonStatus>(ReadXmlString(QStringLiteral("buttonStatus")));
  // The stored number is held to the range's limits: with 1 to 16, a stored 40 becomes 16.
  FThickness->Value = FThickness->Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  FIsAutoTextColor = ReadXmlBoolean(QStringLiteral("isAutoTextColor"));
}

// --- Radio button ----------------------------------------------------------------

TFeskRadioButton::TFeskRadioButton(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnums<TFeskComStatus, TFeskTextDirection>();
  FDefaultSize = IsMobilePlatform() ? 15 : 13;
  FIconSize = std::make_unique<TRange>(FDefaultSize, 6, 1000, 1);
}

void TFeskRadioButton::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FTextDirection = TFeskTextDirection::tdRight;
  // Layout must be allowed before any measuring takes place, since EnsureContentSize does nothing
  // while this is false.
  FIsCanUpdateLayout = true;
  RequestMeasure(true);
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetWidth(120);
  SetHeight(GetDefaultRadioButtonHeight());
  FStatus = TFeskComStatus::MfSelected;
  FBorderColor = 0xFF666666u;
  SetIsForceHitTestInPreview(true);
}

void TFeskRadioButton::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskRadioButton::InitDefaultText() { FText = GetModelDisplayName(); }

void TFeskRadioButton::SetCheckBoxStatus(TFeskComStatus Value) {
  if (FStatus == Value) return;
  FStatus = Value;
  Repaint();
}

void TFeskRadioButton::SetTextDirection(TFeskTextDirection Value) {
  if (FTextDirection == Value) return;
  FTextDirection = Value;
  // Swapping the sides needs no new measurement, because caption, gap and circle add up to the
  // same width either way.
  Repaint();
}

void TFeskRadioButton::SetIconSize(const TRange* Value) {
  FIconSize->CopyFrom(Value);
  EnsureContentSize();
}

void TFeskRadioButton::EnsureContentSize() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  // While XML is loading, or when no canvas is at hand, the current size is kept.
  if (!FIsCanUpdateLayout || canvas == nullptr) return;
  ApplyCanvasFont();
  const float h = RadioContentHeight(*canvas, FIconSize->Value);
  if (Height() < h) SetHeight(h);
  // A caption 60.3 wide with a circle of 13 and a gap of 5 needs 61 + 13 + 5 = 79. A component 120
  // wide keeps its width, and one 70 wide grows to 79.
  const float w =
      static_cast<float>(std::ceil(canvas->TextWidth(FText))) + FIconSize->Value + FTextIconGap;
  if (Width() < w) SetWidth(w);
}

void TFeskRadioButton::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // An empty caption is allowed here, whatever the base has put into FText; the group, by
  // contrast, goes back to its default text.
  if (Value.isEmpty()) FText.clear();
}

void TFeskRadioButton::DoAutoSizeByText() {
  TFeskTextComponent::DoAutoSizeByText();
  EnsureContentSize();
}

void TFeskRadioButton::DoToggleCheckInPreview() {
  TFeskTextComponent::DoToggleCheckInPreview();
  // Only the plain enabled state moves on, to selected. This step never unchecks the button and
  // leaves the disabled states alone.
  if (FStatus == TFeskComStatus::MfEnabled) SetCheckBoxStatus(TFeskComStatus::MfSelected);
}

void TFeskRadioButton::GetCoreRect(QRectF& ARect) {
  TFeskTextComponent::GetCoreRect(ARect);
  LimitRadioCoreRect(ARect, Width(), FTextDirection);
}

void TFeskRadioButton::DrawCom() {
  // A disabled button can still be the checked one, so two states count as checked.
  const bool checked =
      FStatus == TFeskComStatus::MfSelected || FStatus == TFeskComStatus::MfSelectedAndDisabled;
  ApplyCanvasFont();
  DrawRadioButton(*this, LocalRect(), *FIconSize, FTextIconGap, FStatus, BorderColor(), FText,
                  ToHoriDirection(FTextDirection), GetTextHAlign(), TextColor(), checked);
}

void TFeskRadioButton::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("state"), EnumToStored(FStatus));
  WriteXmlString(QStringLiteral("textDirection"), EnumToStored(FTextDirection));
  WriteXmlFloat(QStringLiteral("size"), FIconSize->Value);
}

void TFeskRadioButton::XMLToProperty(pugi::xml_node ComNode) {
  // SetIconSize below calls EnsureContentSize, which would enlarge the component beyond its stored
  // size if layout were still allowed.
  FIsCanUpdateLayout = false;
  TFeskTextComponent::XMLToProperty(ComNode);
  SetCheckBoxStatus(StoredToEnum<TFeskComStatus>(ReadXmlString(QStringLiteral("state"))));
  SetTextDirection(StoredToEnum<TFeskTextDirection>(ReadXmlString(QStringLiteral("textDirection"))));
  TRange size;
  // The temporary range takes over the current limits first, so that the clamp uses them and
  // SetIconSize copies them back unchanged. With limits of 6 to 1000, a stored size of 2 becomes
  // 6.
  size.CopyFrom(FIconSize.get());
  size.Value = std::clamp(ReadXmlFloat(QStringLiteral("size")), size.Min, size.Max);
  SetIconSize(&size);
  FIsCanUpdateLayout = true;
}

// --- Radio button group ----------------------------------------------------------

TFeskRadioButtonGroup::TFeskRadioButtonGroup(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnum<TFeskTextDirection>();
  FDefaultSize = IsMobilePlatform() ? 15 : 13;
  FIconSize = std::make_unique<TRange>(FDefaultSize, 6, 1000, 1);
  FItemHeight = std::make_unique<TRange>(GetDefaultRadioButtonHeight(), 10, 1000, 1);
  FColumnCount = std::make_unique<TRange>(1, 1, 1000, 1);
  FRowGap = std::make_unique<TRange>(10, 1, 1000, 2);
  FColumnGap = std::make_unique<TRange>(10, 1, 1000, 5);
}

void TFeskRadioButtonGroup::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FTextDirection = TFeskTextDirection::tdRight;
  FIsCanUpdateLayout = true;
  RequestMeasure(true);
  // Only the width is the user's to set; the height follows from the rows in DoResetLayout.
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  FBorderColor = 0xFF666666u;
  FIsResetLayout = true;
  const float n = static_cast<float>(Items().size());
  // Starts as one column with gaps of 10, the default row gap. Three items of height 20 give 2 *
  // 10 + 3 * 20 = 80.
  SetSize(QSizeF(120, (n - 1) * 10 + n * FItemHeight->Value));
  setFlag(ItemClipsChildrenToShape, true);
  SetIsForceHitTestInPreview(true);
}

QString TFeskRadioButtonGroup::StripItemMarkup(const QString& ALine) {
  return ParseItemMarkup(ALine, u'(', u'o', u')').Text;
}

void TFeskRadioButtonGroup::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskRadioButtonGroup::InitDefaultText() {
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextRadioButtonGroup];
}

void TFeskRadioButtonGroup::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  // The default text has to be in place before the split, so that the items are built from its
  // lines and the group is not left without any.
  if (Value.isEmpty()) InitDefaultText();
  SplitTextItems(0, true);
  Repaint();
}

void TFeskRadioButtonGroup::SetTextDirection(TFeskTextDirection Value) {
  if (FTextDirection == Value) return;
  FTextDirection = Value;
  // A layout is asked for instead of a mere repaint; it paints at once when a canvas is there and
  // otherwise leaves the pending flag set.
  RequestLayout(true);
}

// Shared by the five range setters, so that a change to a size, a gap or the column count always
// leads to a new layout.
void TFeskRadioButtonGroup::SetRangeAndLayout(TRange& ARange, const TRange* Value) {
  ARange.CopyFrom(Value);
  RequestLayout(true);
}

void TFeskRadioButtonGroup::SetIconSize(const TRange* Value) { SetRangeAndLayout(*FIconSize, Value); }
void TFeskRadioButtonGroup::SetColumnCount(const TRange* Value) {
  SetRangeAndLayout(*FColumnCount, Value);
}
void TFeskRadioButtonGroup::SetColumnGap(const TRange* Value) { SetRangeAndLayout(*FColumnGap, Value); }
void TFeskRadioButtonGroup::SetRowGap(const TRange* Value) { SetRangeAndLayout(*FRowGap, Value); }
void TFeskRadioButtonGroup::SetItemHeight(const TRange* Value) {
  SetRangeAndLayout(*FItemHeight, Value);
}

// Passing false drops a pending layout, with or without a canvas. Passing true lays out now if
// possible, and otherwise leaves the work to doBeforePaint.
void TFeskRadioButtonGroup::RequestLayout(bool AFlag) {
  const TMeasureCanvas measure(*this);
  if (measure.Get() == nullptr) {
    FIsResetLayout = AFlag;
    return;
  }
  if (AFlag) {
    DoResetLayout(*measure.Get());
    Repaint();
  }
  FIsResetLayout = false;
}

float TFeskRadioButtonGroup::MeasureItemWidth(const TCanvas& ACanvas, const QString& AItem) const {
  // The markup is stripped before measuring because it is not drawn. A text 40.2 wide with a
  // circle of 13 and a gap of 5 gives 59.
  return FIconSize->Value + FTextIconGap +
         static_cast<float>(std::ceil(TextWidthEx(ACanvas, StripItemMarkup(AItem))));
}

void TFeskRadioButtonGroup::ResetLayout() {
  const TMeasureCanvas measure(*this);
  if (measure.Get() != nullptr) DoResetLayout(*measure.Get());
}

void TFeskRadioButtonGroup::DoResetLayout(TCanvas& ACanvas) {
  if (!FIsCanUpdateLayout) return;
  // Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. The lower bound of 1 keeps the
  // grid from having no column.
  const int columns = std::max(1, RoundHalfEvenInt(FColumnCount->Value));
  const float least = RadioContentHeight(ACanvas, FIconSize->Value);
  // Rows may not be lower than the circle or a line of text. The range itself is raised, so a
  // height of 10 with a circle of 30 becomes 30, and the panel is told because the value changed
  // without its doing.
  if (FItemHeight->Value < least) {
    FItemHeight->Value = least;
    NotifyPanelOfPublishedProperty("ItemHeight");
  }
  // Fills FGridData and FGridBounds and returns the number of rows; DrawCom later reads the
  // bounds.
  const int rows = LayoutItemGrid(
      Items(), columns, Width(), [&](const QString& item) { return MeasureItemWidth(ACanvas, item); },
      FGridData, FGridBounds);
  // Four rows of 20 with gaps of 10 give 80 + 30 = 110. With no rows the maximum keeps the gap
  // part from turning negative, and the height is 0.
  SetHeight(rows * FItemHeight->Value + std::max(0, rows - 1) * FRowGap->Value);
}

void TFeskRadioButtonGroup::DoAutoSizeByText() {
  TFeskMultiLinksTextComponent::DoAutoSizeByText();
  RequestLayout(true);
}

void TFeskRadioButtonGroup::doBeforePaint() {
  TFeskMultiLinksTextComponent::doBeforePaint();
  // Takes up a layout put off earlier, before DrawCom uses the bounds. Clearing the flag keeps it
  // from running again at each paint.
  if (FIsResetLayout) {
    ResetLayout();
    FIsResetLayout = false;
  }
}

void TFeskRadioButtonGroup::DrawCom() {
  if (Canvas() == nullptr) return;
  ApplyCanvasFont();
  // The rectangles are computed anew at each paint, so they follow the current width and gaps.
  // They also serve the link areas and are what PropertyToXML stores.
  FItemRect = ItemGridRects(FGridBounds, static_cast<int>(std::trunc(FColumnCount->Value)),
                            static_cast<int>(Items().size()), Width(), FItemHeight->Value,
                            FRowGap->Value, FColumnGap->Value);
  for (int index = 0; index < FItemRect.size(); ++index) {
    const QRectF& rect = FItemRect.at(index);
    // Each item is drawn with the same enabled status; only the comparison with SelectedIndex()
    // decides which circle is checked, so an index outside the list checks none.
    DrawRadioButton(*this, rect, *FIconSize, FTextIconGap, TFeskComStatus::MfEnabled, BorderColor(),
                    StripItemMarkup(Items().at(index)), ToHoriDirection(FTextDirection),
                    GetTextHAlign(), TextColor(), index == SelectedIndex());
    // There may be fewer links than items, hence the check. The area gets its new rectangle before
    // the sync, and the flag is drawn last so that it lies over the item.
    if (index < Links()->Count()) Links()->Items(index)->Area().Coords = rect;
    SyncEntryAreaWithLink(index);
    if (index < Links()->Count()) DrawLinkFlag(index);
  }
}

void TFeskRadioButtonGroup::GetCoreRect(QRectF& ARect) {
  TFeskMultiLinksTextComponent::GetCoreRect(ARect);
  LimitRadioCoreRect(ARect, Width(), FTextDirection);
  // The group can be many rows high, so its core rectangle is limited in height as well as in
  // width.
  if (ARect.height() > 80) ARect.setHeight(80);
}

void TFeskRadioButtonGroup::GetSourceEvents(TEventRecoList& AList) {
  // The common events less all but the click and the load.
  const int first = AList.Count();
  TFeskMultiLinksTextComponent::GetSourceEvents(AList);
  // Going backwards keeps the remaining indexes valid after a deletion, and stopping at first
  // spares entries the caller already had. With 2 entries before and 5 added, i runs from 6 down
  // to 2.
  for (int i = AList.Count() - 1; i >= first; --i) {
    const QString& type = AList.Items(i)->EventType;
    if (type != QLatin1String("atClick") && type != QLatin1String("atLoad")) AList.Delete(i);
  }
}

void TFeskRadioButtonGroup::GetTargetEvents(TEventRecoList& AList) {
  // Takes the base's source list without the filter, so targets are offered the events that
  // GetSourceEvents removes.
  TFeskMultiLinksTextComponent::GetSourceEvents(AList);
}

// The rule is lifted only for a single column.
bool TFeskRadioButtonGroup::IsInvalidDragButtonOverRight() const { return FColumnCount->Value != 1; }

bool TFeskRadioButtonGroup::IsInvalidDragButtonOverTop() const {
  // The rule is lifted only when there are as many columns as items, as with 4 items in 4 columns,
  // which form one row.
  return static_cast<float>(Items().size()) != FColumnCount->Value;
}

void TFeskRadioButtonGroup::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("textDirection"), EnumToStored(FTextDirection));
  WriteXmlFloat(QStringLiteral("rowGap"), FRowGap->Value);
  WriteXmlFloat(QStringLiteral("columnGap"), FColumnGap->Value);
  WriteXmlFloat(QStringLiteral("columnCount"), FColumnCount->Value);
  WriteXmlFloat(QStringLiteral("size"), FIconSize->Value);
  WriteXmlFloat(QStringLiteral("itemHeight"), FItemHeight->Value);
  // These are the rectangles of the last paint or load; nothing is laid out for saving.
  WriteXmlString(QStringLiteral("itemRect"), RectFArrayToJSON(FItemRect));
}

void TFeskRadioButtonGroup::XMLToProperty(pugi::xml_node ComNode) {
  // Each setter below asks for a layout, and with the flag off DoResetLayout returns before it can
  // change the height or the item height from half-loaded values.
  FIsCanUpdateLayout = false;
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  SetTextDirection(StoredToEnum<TFeskTextDirection>(ReadXmlString(QStringLiteral("textDirection"))));
  // Stored values are held to their ranges: they feed the layout loops.
  const auto read = [this](const char* name, TRange& range) {
    TRange value;
    // Builds a copy of the range with the stored number held to its limits, so the setter's copy
    // keeps those limits.
    CopyHeldRange(range, ReadXmlFloat(QString::fromLatin1(name)), value);
    SetRangeAndLayout(range, &value);
  };
  read("size", *FIconSize);
  read("rowGap", *FRowGap);
  read("columnGap", *FColumnGap);
  read("columnCount", *FColumnCount);
  read("itemHeight", *FItemHeight);
  FIsCanUpdateLayout = true;
  // The requests made during loading may have cleared this flag without laying anything out, so it
  // is set again and the next paint does the work.
  FIsResetLayout = true;
  // Old rectangles are removed before the stored ones are read, so the two sets cannot mix. They
  // hold until the next DrawCom replaces them.
  FItemRect.clear();
  JSONToRectFArray(ReadXmlString(QStringLiteral("itemRect")), FItemRect);
}

}  // namespace tavlo
