/*
 * Implements two page components that draw check boxes: a single box with a caption, and a group
 * that makes one box from each line of its text. A new caption or size makes the single box fit
 * itself to its content, while the group lays out its grid. The group does so at once when a
 * measuring canvas is at hand and otherwise leaves a flag for the next paint. In preview a press
 * changes the tick first and then raises the checked or unchecked event, which reports the new
 * state.
 */
#include "components/basic/check_box_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/fesk_factory.h"
#include "components/base/text_component_drawing.h"
#include "components/basic/kind_support.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/graphics_utils.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

// Both the list of offered events and RaiseCheckedChange use these constants, so the two strings
// stay identical.
const char* const kCheckBoxEventTrue = "atCheckedChangeTrue";
const char* const kCheckBoxEventFalse = "atCheckedChangeFalse";

THoriDirection CheckBoxDirection(TFeskTextDirection direction) {
  return direction == TFeskTextDirection::tdLeft ? THoriDirection::HdLeft : THoriDirection::HdRight;
}

bool IsCheckBoxTicked(TFeskComStatus status) {
  return status == TFeskComStatus::MfSelected || status == TFeskComStatus::MfSelectedAndDisabled;
}

// At most 80 wide; with the caption at the left, at the right end.
void LimitCheckBoxCoreRect(QRectF& rect, float width, TFeskTextDirection direction) {
  // Narrow first, as the move below uses the new width. In a component 140 wide, a rect of 140
  // becomes 80 wide and with tdLeft runs from 60 to 140.
  if (rect.width() > 80) rect.setWidth(80);
  if (direction == TFeskTextDirection::tdLeft && rect.width() < width) rect.moveLeft(width - rect.width());
}

// The two check events and the load, as both kinds raise them.
void AddCheckBoxSourceEvents(TEventRecoList& AList) {
  struct Event {
    const char* type;
    TFeskMessageID caption;
    TEventCategory category;
    bool must;
  };
  const Event events[] = {
      {kCheckBoxEventTrue, TFeskMessageID::msgEventCheckTrue, TEventCategory::ecExtand, true},
      {kCheckBoxEventFalse, TFeskMessageID::msgEventCheckFalse, TEventCategory::ecExtand, true},
      {"atLoad", TFeskMessageID::msgEventLoad, TEventCategory::ecBasic, false},
  };
  for (const Event& e : events) {
    auto reco = std::make_unique<TEventReco>();
    reco->EventType = QString::fromLatin1(e.type);
    reco->EventCaption = MessageStrs()[e.caption];
    reco->EventCategory = e.category;
    reco->IsMust = e.must;
    AList.Add(std::move(reco));
  }
}

// ticked is the state after the change, so callers update their own state before calling.
void RaiseCheckedChange(TFeskComponent& com, bool ticked) {
  TTriggerRecord trigger;
  com.FillTrigger(trigger, com.LastMousePos());
  com.TriggerInteraction(QString::fromLatin1(ticked ? kCheckBoxEventTrue : kCheckBoxEventFalse), trigger,
                         false);
}

// Least height that holds both the icon and a line of text, the text height being rounded up: an
// icon of 13 and a text height of 16.2 give 17.
float CheckBoxContentHeight(TCanvas& canvas, float iconSize) {
  return std::max(iconSize, static_cast<float>(std::ceil(canvas.TextHeight(QStringLiteral("^p")))));
}

}  // namespace

// --- Check box -------------------------------------------------------------------

TFeskCheckBox::TFeskCheckBox(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnums<TFeskComStatus, TFeskTextDirection>();
  FDefaultSize = IsMobilePlatform() ? 15 : 13;
  FSize = std::make_unique<TRange>(FDefaultSize, 6, 64, 1);
  FGap = std::make_unique<TRange>(FDefaultGap, 1, 64, 1);
}

void TFeskCheckBox::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FTextDirection = TFeskTextDirection::tdRight;
  FBorderColor = 0xFF666666u;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  FStatus = TFeskComStatus::MfSelected;
  RequestMeasure(true);
  SetHeight(GetDefaultCheckBoxHeight());
  SetWidth(140);
  SetIsForceHitTestInPreview(true);
  SetTextVAlign(TVertAlign::VaMiddle);
}

void TFeskCheckBox::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskCheckBox::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextCheckBox];
}

// Raises no check event; DoToggleCheckInPreview does that, so loading a page or writing the
// property changes the tick silently.
void TFeskCheckBox::SetCheckBoxStatus(TFeskComStatus Value) {
  if (FStatus == Value) return;
  FStatus = Value;
  Repaint();
}

void TFeskCheckBox::SetTextDirection(TFeskTextDirection Value) {
  if (FTextDirection == Value) return;
  FTextDirection = Value;
  Repaint();
}

// Copies into the existing range instead of replacing it, so pointers handed out by BoxSize stay
// valid.
void TFeskCheckBox::SetBoxSize(const TRange* Value) {
  FSize->CopyFrom(Value);
  EnsureContentSize();
  Repaint();
}

void TFeskCheckBox::SetGAP(const TRange* Value) {
  FGap->CopyFrom(Value);
  EnsureContentSize();
  Repaint();
}

// With box 13, gap 5 and a caption 150 wide, a width of 140 grows to 168; a caption 60 wide needs
// 78 and leaves the 140 alone. Without a measuring canvas the old size and FTextWidth stay.
void TFeskCheckBox::EnsureContentSize() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  FTextWidth = static_cast<float>(std::ceil(TextWidthEx(*canvas, FText)));
  const float size = FSize->Value;
  if (FText.isEmpty()) {
    SetSize(QSizeF(size, size));
    return;
  }
  SetWidth(std::max(Width(), size + FGap->Value + FTextWidth));
  SetHeight(std::max(Height(), std::max(size, static_cast<float>(std::ceil(canvas->TextHeight(FText))))));
}

void TFeskCheckBox::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // Whatever the base call leaves in FText, an empty value must end as an empty caption, which
  // EnsureContentSize tests for.
  if (Value.isEmpty()) FText.clear();
}

void TFeskCheckBox::DoAutoSizeByText() {
  TFeskTextComponent::DoAutoSizeByText();
  EnsureContentSize();
}

// Flips only between MfEnabled and MfSelected. Any other status, such as MfSelectedAndDisabled,
// returns before an event is raised.
void TFeskCheckBox::DoToggleCheckInPreview() {
  TFeskTextComponent::DoToggleCheckInPreview();
  if (FStatus == TFeskComStatus::MfEnabled) {
    SetCheckBoxStatus(TFeskComStatus::MfSelected);
  } else if (FStatus == TFeskComStatus::MfSelected) {
    SetCheckBoxStatus(TFeskComStatus::MfEnabled);
  } else {
    return;
  }
  RaiseCheckedChange(*this, FStatus == TFeskComStatus::MfSelected);
}

void TFeskCheckBox::GetCoreRect(QRectF& ARect) {
  TFeskTextComponent::GetCoreRect(ARect);
  LimitCheckBoxCoreRect(ARect, Width(), FTextDirection);
}

void TFeskCheckBox::GetSourceEvents(TEventRecoList& AList) { AddCheckBoxSourceEvents(AList); }

// GetSourceEvents above replaces the base's list, so the base's own source events are reached by
// an explicit base call and offered here as targets.
void TFeskCheckBox::GetTargetEvents(TEventRecoList& AList) { TFeskTextComponent::GetSourceEvents(AList); }

void TFeskCheckBox::DrawCom() {
  ApplyCanvasFont();
  DrawCheckBox(*this, LocalRect(), *FSize, FGap->Value, FStatus, BorderColor(), FText,
               CheckBoxDirection(FTextDirection), GetTextHAlign(), TextColor(), IsCheckBoxTicked(FStatus));
}

void TFeskCheckBox::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("state"), EnumToStored(FStatus));
  WriteXmlString(QStringLiteral("textDirection"), EnumToStored(FTextDirection));
  WriteXmlFloat(QStringLiteral("gap"), FGap->Value);
  WriteXmlFloat(QStringLiteral("size"), FSize->Value);
}

void TFeskCheckBox::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  SetCheckBoxStatus(StoredToEnum<TFeskComStatus>(ReadXmlString(QStringLiteral("state"))));
  SetTextDirection(StoredToEnum<TFeskTextDirection>(ReadXmlString(QStringLiteral("textDirection"))));
  // The stored number is held to the range in a scratch copy, which is then copied into the owned
  // range.
  TRange size;
  CopyHeldRange(*FSize, ReadXmlFloat(QStringLiteral("size")), size);
  FSize->CopyFrom(&size);
  TRange gap;
  CopyHeldRange(*FGap, ReadXmlFloat(QStringLiteral("gap")), gap);
  FGap->CopyFrom(&gap);
  // Last, since the fit depends on the caption, box size and gap.
  EnsureContentSize();
}

// --- Check box group ---------------------------------------------------------------

TFeskCheckBoxGroup::TFeskCheckBoxGroup(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnum<TFeskTextDirection>();
  FDefaultSize = IsMobilePlatform() ? 15 : 13;
  FItemHeight = std::make_unique<TRange>(GetDefaultCheckBoxHeight(), 10, 1000, 1);
  FRowGap = std::make_unique<TRange>(10, 1, 1000, 2);
  FIconSize = std::make_unique<TRange>(FDefaultSize, 6, 1000, 1);
  FColumnCount = std::make_unique<TRange>(1, 1, 1000, 1);
  FColumnGap = std::make_unique<TRange>(10, 1, 1000, 5);
}

void TFeskCheckBoxGroup::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FIsFirstDisplay = true;
  FIsCanUpdateLayout = true;
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  FBorderColor = 0xFF666666u;
  FSelectedIndex = -1;
  FTextDirection = TFeskTextDirection::tdRight;
  // First height for one column with 10 between rows: three items of height 20 give 2 * 10 + 3 *
  // 20 = 80. DoResetLayout replaces it later.
  const float n = static_cast<float>(Items().size());
  SetSize(QSizeF(150, (n - 1) * 10 + n * FItemHeight->Value));
  setFlag(ItemClipsChildrenToShape, true);
  FIsResetLayout = true;
  SetIsForceHitTestInPreview(true);
}

TItemMarkup TFeskCheckBoxGroup::ParseItemMarkup(const QString& ALine) {
  return tavlo::ParseItemMarkup(ALine, u'[', u'x', u']');
}

void TFeskCheckBoxGroup::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  FItemHeight->Value = GetDefaultCheckBoxHeight();
  InitDefaultText();
}

void TFeskCheckBoxGroup::InitDefaultText() {
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextCheckBoxGroup];
}

void TFeskCheckBoxGroup::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  if (Value.isEmpty()) InitDefaultText();
  // Split before the next two steps, as the tick list and the column maximum are both taken from
  // Items().
  SplitTextItems(0, true);
  ResetSelectedList();
  // No more columns than lines, but at least one: four lines give 4, no lines give 1.
  FColumnCount->Max = std::max(1.0f, static_cast<float>(Items().size()));
  Repaint();
}

// Rebuilds the ticks from the marks in the text. Presses in preview change only FSelectedList, so
// this call discards them.
void TFeskCheckBoxGroup::ResetSelectedList() {
  FSelectedList.clear();
  for (const QString& item : Items()) FSelectedList.append(IsCheckBoxTicked(ParseItemMarkup(item).Status));
}

void TFeskCheckBoxGroup::SetTextDirection(TFeskTextDirection Value) {
  FTextDirection = Value;
  RequestLayout(true);
}

void TFeskCheckBoxGroup::SetRangeAndLayout(TRange& ARange, const TRange* Value) {
  ARange.CopyFrom(Value);
  RequestLayout(true);
}

void TFeskCheckBoxGroup::SetIconSize(const TRange* Value) { SetRangeAndLayout(*FIconSize, Value); }
void TFeskCheckBoxGroup::SetColumnCount(const TRange* Value) { SetRangeAndLayout(*FColumnCount, Value); }
void TFeskCheckBoxGroup::SetColumnGap(const TRange* Value) { SetRangeAndLayout(*FColumnGap, Value); }
void TFeskCheckBoxGroup::SetRowGap(const TRange* Value) { SetRangeAndLayout(*FRowGap, Value); }
void TFeskCheckBoxGroup::SetItemHeight(const TRange* Value) { SetRangeAndLayout(*FItemHeight, Value); }

// Without a canvas the request is only remembered, and doBeforePaint carries it out. With one the
// pending flag is cleared even if FIsCanUpdateLayout makes DoResetLayout return early, which is
// why XMLToProperty sets the flag again.
void TFeskCheckBoxGroup::RequestLayout(bool AFlag) {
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

void TFeskCheckBoxGroup::ResetLayout() {
  const TMeasureCanvas measure(*this);
  if (measure.Get() != nullptr) DoResetLayout(*measure.Get());
}

float TFeskCheckBoxGroup::MeasureItemWidth(const TCanvas& ACanvas, const QString& AItem) const {
  // Measures the parsed caption, not the raw line. Icon 13, gap 5 and text 40.3 give 13 + 5 + 41 =
  // 59.
  return FIconSize->Value + FTextIconGap +
         static_cast<float>(std::ceil(TextWidthEx(ACanvas, ParseItemMarkup(AItem).Text)));
}

void TFeskCheckBoxGroup::DoResetLayout(TCanvas& ACanvas) {
  // False while a page loads, so that the setters do not lay out with half-read values.
  if (!FIsCanUpdateLayout) return;
  ApplyCanvasFont();
  const int columns = std::max(1, RoundHalfEvenInt(FColumnCount->Value));
  const float least = CheckBoxContentHeight(ACanvas, FIconSize->Value);
  // Rows too low for the icon or the text are raised, and the raised value stays in the range. The
  // panel is told of it, except during the first display.
  if (FItemHeight->Value < least) {
    FItemHeight->Value = least;
    if (!FIsFirstDisplay) NotifyPanelOfPublishedProperty("ItemHeight");
  }
  const int rows = LayoutItemGrid(
      Items(), columns, Width(), [&](const QString& item) { return MeasureItemWidth(ACanvas, item); },
      FGridData, FGridBounds);
  // Three rows of 20 with a gap of 10 give 80; no rows give 0, as the number of gaps stops at
  // zero.
  SetHeight(rows * FItemHeight->Value + std::max(0, rows - 1) * FRowGap->Value);
}

void TFeskCheckBoxGroup::DoAutoSizeByText() {
  TFeskMultiLinksTextComponent::DoAutoSizeByText();
  RequestLayout(true);
}

void TFeskCheckBoxGroup::doBeforePaint() {
  TFeskMultiLinksTextComponent::doBeforePaint();
  if (FIsResetLayout) {
    ResetLayout();
    FIsResetLayout = false;
  }
  // Cleared after the layout, so that a height raised by the first one is not reported to the
  // panel.
  FIsFirstDisplay = false;
}

void TFeskCheckBoxGroup::DrawCom() {
  if (Canvas() == nullptr) return;
  ApplyCanvasFont();
  FItemRects = ItemGridRects(FGridBounds, static_cast<int>(std::trunc(FColumnCount->Value)),
                             static_cast<int>(Items().size()), Width(), FItemHeight->Value,
                             FRowGap->Value, FColumnGap->Value);
  for (int i = 0; i < FItemRects.size(); ++i) {
    const QRectF& rect = FItemRects.at(i);
    const TItemMarkup item = ParseItemMarkup(Items().at(i));
    // The tick comes from FSelectedList and not from the item's mark, so presses made in preview
    // show. value() yields false past the end, so a short list draws unticked boxes instead of
    // failing.
    DrawCheckBox(*this, rect, *FIconSize, FTextIconGap, item.Status, BorderColor(), item.Text,
                 CheckBoxDirection(FTextDirection), GetTextHAlign(), TextColor(),
                 FSelectedList.value(i));
    // There may be fewer links than items; each link that exists takes its item's rect as its
    // area.
    if (i < Links()->Count()) {
      Links()->Items(i)->Area().Coords = rect;
      SyncEntryAreaWithLink(i);
      DrawLinkFlag(i);
    }
  }
}

// Indexes out of range and disabled items are dropped before the base call. The stored tick is
// inverted each time, so a second call with the same index unticks the item.
void TFeskCheckBoxGroup::doSelectedIndexChanged(int Value) {
  if (Value < 0 || Value >= Items().size()) return;
  const TFeskComStatus status = ParseItemMarkup(Items().at(Value)).Status;
  if (status != TFeskComStatus::MfEnabled && status != TFeskComStatus::MfSelected) return;
  TFeskMultiLinksTextComponent::doSelectedIndexChanged(Value);
  // Keeps the index below valid when the tick list does not match the items.
  if (FSelectedList.size() != Items().size()) ResetSelectedList();
  FSelectedList[Value] = !FSelectedList[Value];
  Repaint();
  RaiseCheckedChange(*this, FSelectedList[Value]);
}

void TFeskCheckBoxGroup::GetCoreRect(QRectF& ARect) {
  TFeskMultiLinksTextComponent::GetCoreRect(ARect);
  LimitCheckBoxCoreRect(ARect, Width(), FTextDirection);
  if (ARect.height() > 80) ARect.setHeight(80);
}

void TFeskCheckBoxGroup::GetSourceEvents(TEventRecoList& AList) { AddCheckBoxSourceEvents(AList); }

void TFeskCheckBoxGroup::GetTargetEvents(TEventRecoList& AList) {
  TFeskMultiLinksTextComponent::GetSourceEvents(AList);
}

// The right button is refused unless there is exactly one column. The top one below is refused
// unless columns equal items, as with four items in four columns, which fill a single row.
bool TFeskCheckBoxGroup::IsInvalidDragButtonOverRight() const { return FColumnCount->Value != 1; }

bool TFeskCheckBoxGroup::IsInvalidDragButtonOverTop() const {
  return static_cast<float>(Items().size()) != FColumnCount->Value;
}

void TFeskCheckBoxGroup::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("rowGap"), FRowGap->Value);
  WriteXmlFloat(QStringLiteral("columnGap"), FColumnGap->Value);
  WriteXmlString(QStringLiteral("textDirection"), EnumToStored(FTextDirection));
  WriteXmlFloat(QStringLiteral("size"), FIconSize->Value);
  WriteXmlFloat(QStringLiteral("itemHeight"), FItemHeight->Value);
  WriteXmlFloat(QStringLiteral("columnCount"), FColumnCount->Value);
  WriteXmlString(QStringLiteral("itemRect"), RectFArrayToJSON(FItemRects));
}

void TFeskCheckBoxGroup::XMLToProperty(pugi::xml_node ComNode) {
  // Blocks DoResetLayout until the values are in, as each setter below asks for a layout.
  FIsCanUpdateLayout = false;
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  // Stored values are held to their ranges: they feed the layout loops.
  const auto read = [this](const char* name, TRange& range) {
    TRange value;
    CopyHeldRange(range, ReadXmlFloat(QString::fromLatin1(name)), value);
    SetRangeAndLayout(range, &value);
  };
  read("rowGap", *FRowGap);
  read("columnGap", *FColumnGap);
  SetTextDirection(StoredToEnum<TFeskTextDirection>(ReadXmlString(QStringLiteral("textDirection"))));
  read("size", *FIconSize);
  read("itemHeight", *FItemHeight);
  read("columnCount", *FColumnCount);
  FIsCanUpdateLayout = true;
  // Requests made while blocked may have cleared the flag, so the layout is marked as owed again.
  FIsResetLayout = true;
  // The stored rects replace the previous ones and serve until the next draw recomputes them.
  FItemRects.clear();
  JSONToRectFArray(ReadXmlString(QStringLiteral("itemRect")), FItemRects);
}

void RegisterCheckBoxKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskCheckBox>(QStringLiteral("CheckBox"));
  AFactory.RegisterKind<TFeskCheckBoxGroup>(QStringLiteral("CheckBoxGroup"));
}

}  // namespace tavlo
