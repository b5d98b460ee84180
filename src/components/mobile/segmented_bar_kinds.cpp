/*
 * Lays out, measures, draws and stores three bars that split one comma-separated text into items:
 * a tab bar, a segmented scope bar and a command pop-over. A text change refills FTextItemsList,
 * and each draw computes a fresh layout from that list, the current size and the selected index.
 * DrawCom paints from this layout and hands each item's area to SetItemArea before DrawLinkFlag.
 * The pop-over also depends on a character count, so its text has to be measured before Layout
 * yields items. The tab bar and the scope bar add their own settings to the stored XML.
 */
#include "components/mobile/segmented_bar_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/com_model.h"
#include "components/web/web_kind_support.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/graphics_utils.h"
#include "toolkit/sides.h"

namespace tavlo {

namespace {

// White with zero alpha: the bars start with a fully transparent background.
constexpr TAlphaColor kSegmentedClearWhite = 0x00FFFFFFu;
// Added once per item to the measured text width, so three tabs get 36 extra units.
constexpr qreal kTabsTextSpacing = 12;
constexpr qreal kPopOverPointerHeight = 9;
// One less than the pointer's height, so the pointer reaches one unit up into the item row.
constexpr qreal kPopOverPointerRoom = 8;
// The room an item takes beyond its characters. Layout gets the same 20 by making an item 22 wider
// than its text and then stepping back 2, so these numbers have to change together.
constexpr qreal kPopOverItemPadding = 20;
constexpr qreal kPopOverRightEnd = 40;
// The indexes by which the pop-over looks up its pictures in the model; they must match the order
// of the model's assets.
constexpr int kPopOverThumbAsset = 0;
constexpr int kPopOverLeftAsset = 1;
constexpr int kPopOverCenterAsset = 2;
constexpr int kPopOverRightAsset = 3;
constexpr int kPopOverSeparatorAsset = 4;

// The items of a comma-separated text; an empty text takes the default back.
void SplitSegmentedText(TFeskTextComponent& ACom) {
  // InitDefaultText writes FText directly in these classes, so putting the default back does not
  // start another text change.
  if (ACom.MultilineText().isEmpty()) ACom.InitDefaultText();
  ACom.SplitTextItems(1, true);
}

}  // namespace

// --- Tab bar -------------------------------------------------------------------------------

TFeskAndroidTabs::TFeskAndroidTabs(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FIndicatorHeight(std::make_unique<TRange>(3, 0, 10000, 1)),
      FDividerPercentHeight(std::make_unique<TRange>(50, 0, 100, 10)),
      FThickness(std::make_unique<TRange>(1, 1, 16, 1)),
      FIndicatorPercentWidth(std::make_unique<TRange>(100, 0, 100, 1)) {}

void TFeskAndroidTabs::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FColor = kSegmentedClearWhite;
  FBorderColor = 0xFF666666u;
  FDividerColor = 0xFF666666u;
  FSelectedTextColor = 0xFF000000u;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetSize(QSizeF(MobileBarWidth(*this), GetDefaultBarHeight()));
}

void TFeskAndroidTabs::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
  // The size at this moment becomes the lower limit for DoAutoSizeByText, so it is taken after the
  // base class has loaded its own defaults.
  FDefaultWidth = Width();
  FDefaultHeight = Height();
}

void TFeskAndroidTabs::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextAndroidTabs); }

void TFeskAndroidTabs::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  SplitSegmentedText(*this);
  Repaint();
}

void TFeskAndroidTabs::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  // The font has to be set before the text is measured, or the widths would belong to another
  // font.
  ApplyCanvasFont();
  if (!IsAutoSize()) return;
  // The width is that of the whole stored text plus the spacing for each item. With a text 150.2
  // wide and three items this is 151 + 36 = 187, and a smaller result than the default width gives
  // way to the default.
  const qreal width = std::ceil(TextWidthEx(*canvas, FText)) + kTabsTextSpacing * FTextItemsList.size();
  const qreal height = std::ceil(canvas->TextHeight(FText));
  SetSize(QSizeF(std::max<qreal>(width, FDefaultWidth), std::max<qreal>(height, FDefaultHeight)));
}

void TFeskAndroidTabs::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  Repaint();
}

void TFeskAndroidTabs::SetIndicatorPercentWidth(const TRange* Value) {
  FIndicatorPercentWidth->CopyFrom(Value);
  Repaint();
}

void TFeskAndroidTabs::SetIndicatorHeight(const TRange* Value) {
  FIndicatorHeight->CopyFrom(Value);
  Repaint();
}

void TFeskAndroidTabs::SetDividerPercentHeight(const TRange* Value) {
  FDividerPercentHeight->CopyFrom(Value);
  Repaint();
}

void TFeskAndroidTabs::SetDividerColor(TAlphaColor Value) {
  if (FDividerColor == Value) return;
  FDividerColor = Value;
  Repaint();
}

void TFeskAndroidTabs::SetSelectedTextColor(TAlphaColor Value) {
  if (FSelectedTextColor == Value) return;
  FSelectedTextColor = Value;
  Repaint();
}

// Splits the inner rectangle into equal tabs, left to right. In a bar 300 wide and 48 high with
// three tabs and a thickness of 1, each tab slot w is 100 and the content height c is 47. The
// thickness is taken off the height whether or not the border is visible.
QList<TTabsItemLayout> TFeskAndroidTabs::ItemLayout() {
  QList<TTabsItemLayout> items;
  const int n = static_cast<int>(FTextItemsList.size());
  // Leaves before the division by n below.
  if (n == 0) return items;
  const QRectF R = GetSkinInnerRect();
  const qreal c = R.height() - FThickness->Value;
  const qreal w = R.width() / n;
  qreal x = R.left();
  for (int i = 0; i < n; ++i) {
    TTabsItemLayout item;
    // The tab ends FDividerWidth before its slot does, which leaves a strip for the divider.
    item.Tab = QRectF(x, R.top(), w - FDividerWidth, R.height());
    // A selected index outside the list matches no tab, so no indicator is laid out.
    if (i == SelectedIndex()) {
      // With a slot of 100 and 80 percent the indicator is 80 wide and starts 10 into the slot.
      // Its height is capped at the bar's height, and it stands on the bottom edge.
      const qreal iw = RoundHalfEven(w * FIndicatorPercentWidth->Value / 100);
      const qreal ih = std::min<qreal>(R.height(), FIndicatorHeight->Value);
      item.Indicator = QRectF(RoundHalfEven((w - iw) / 2 + x), R.bottom() - ih, iw, ih);
    }
    // The step comes before the divider is placed, so x is already the right end of this slot.
    x += w;
    // The last tab has no divider after it, and a height of 0 percent turns all dividers off.
    if (FDividerPercentHeight->Value > 0 && i != n - 1) {
      const qreal d = FDividerPercentHeight->Value * c / 100;
      item.DividerShown = true;
      // The half units put a line one unit wide exactly on whole units. For a slot ending at 100
      // the line is centred on 99.5 and covers 99 to 100, the strip the tab left free. With c at
      // 47 and 50 percent, d is 23.5 and the line runs from 12.5 to 34.5.
      item.DividerX = RoundHalfEven(x) - 0.5;
      item.DividerTop = RoundHalfEven(c / 2 - d / 2) + 0.5;
      item.DividerBottom = RoundHalfEven(c / 2 + d / 2) - 0.5;
    }
    item.Text = QRectF(item.Tab.left(), item.Tab.top(), item.Tab.width(), c);
    items.append(item);
  }
  return items;
}

void TFeskAndroidTabs::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF R = GetSkinInnerRect();
  const qreal t = FThickness->Value;
  canvas->FillRect(R, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) {
    // A stroke spreads evenly to both sides of its path, so the line is centred half a thickness
    // above the bottom. At a thickness of 4 it is centred 2 units up and covers the lowest 4.
    canvas->DrawLine(QPointF(t / 2, R.bottom() - t / 2), QPointF(R.width() - t / 2, R.bottom() - t / 2), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), static_cast<float>(t)));
  }
  const QList<TTabsItemLayout> items = ItemLayout();
  for (int i = 0; i < items.size(); ++i) {
    const TTabsItemLayout& item = items.at(i);
    // An unselected tab has a default, empty rectangle here, and so does a selected one whose
    // indicator width or height is 0. The indicator is painted after the border line and covers it
    // under the selected tab.
    if (!item.Indicator.isEmpty()) {
      canvas->FillRect(item.Indicator, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
    }
    if (item.DividerShown) {
      canvas->DrawLine(QPointF(item.DividerX, item.DividerTop), QPointF(item.DividerX, item.DividerBottom), 1,
                       TStrokeBrush(TBrushKind::Solid, FDividerColor, FDividerWidth));
    }
    ApplyCanvasFont();
    // This changes the canvas's own fill, so it has to follow ApplyCanvasFont, which runs again
    // for each tab before its text is drawn.
    if (i == SelectedIndex()) canvas->Fill().Color = FSelectedTextColor;
    canvas->FillText(item.Text, FTextItemsList.at(i), false, 1, TFillTextFlags(), TTextAlign::Center,
                     TTextAlign::Center);
    SetItemArea(*this, i, item.Tab);
    DrawLinkFlag(i);
  }
}

void TFeskAndroidTabs::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  WriteXmlFloat(QStringLiteral("indicatorPercentWidth"), FIndicatorPercentWidth->Value);
  WriteXmlFloat(QStringLiteral("indicatorHeight"), FIndicatorHeight->Value);
  WriteXmlFloat(QStringLiteral("dividerPercentHeight"), FDividerPercentHeight->Value);
  WriteXmlString(QStringLiteral("dividerColor"), ColorToStored(FDividerColor));
  WriteXmlString(QStringLiteral("selectedTextColor"), ColorToStored(FSelectedTextColor));
}

void TFeskAndroidTabs::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  // The clamped number is written straight into the range and the setter is then given that same
  // range. The limits stay as they are, and the setter brings the repaint. The other ranges below
  // are loaded the same way.
  FThickness->Value = FThickness->Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  SetThickness(FThickness.get());
  FIndicatorPercentWidth->Value = FIndicatorPercentWidth->Clamped(ReadXmlFloat(QStringLiteral("indicatorPercentWidth")));
  SetIndicatorPercentWidth(FIndicatorPercentWidth.get());
  FIndicatorHeight->Value = FIndicatorHeight->Clamped(ReadXmlFloat(QStringLiteral("indicatorHeight")));
  SetIndicatorHeight(FIndicatorHeight.get());
  FDividerPercentHeight->Value = FDividerPercentHeight->Clamped(ReadXmlFloat(QStringLiteral("dividerPercentHeight")));
  SetDividerPercentHeight(FDividerPercentHeight.get());
  SetDividerColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("dividerColor"))));
  SetSelectedTextColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedTextColor"))));
}

// --- Scope bar ------------------------------------------------------------------------------

TFeskScopeBar::TFeskScopeBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FThickness(std::make_unique<TRange>(1, 1, 16, 1)),
      FRadiusObject(std::make_unique<TRadiusObject>(&FRadiusOwner)) {
  // Starts at a radius of 100 percent rather than an absolute one.
  FRadiusObject->InitValue(100, true);
}

void TFeskScopeBar::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FColor = kSegmentedClearWhite;
  FBorderColor = 0xFF666666u;
  FSelectedTextColor = 0xFF000000u;
  FShowHover = false;
  FHoveredColor = 0x4041C7D6u;
  // The smallest size is set before the first SetSize.
  SetMinSize(QSizeF(50, 24));
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetSize(QSizeF(MobileBarWidth(*this), GetDefaultBarHeight()));
}

void TFeskScopeBar::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskScopeBar::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextScopeBar); }

void TFeskScopeBar::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  SplitSegmentedText(*this);
  Repaint();
}

void TFeskScopeBar::Resize() {
  TFeskMultiLinksTextComponent::Resize();
  // The radius is checked again after each change of size, because the room for rounding depends
  // on the size.
  if (FRadiusObject) FRadiusObject->VerifyRadius();
}

void TFeskScopeBar::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  Repaint();
}

void TFeskScopeBar::SetRadius(const TRange* Value) {
  FRadiusObject->SetRadius(Value);
  Repaint();
}

void TFeskScopeBar::SetRadiusIsPercent(bool Value) {
  FRadiusObject->SetIsPercent(Value);
  Repaint();
}

void TFeskScopeBar::SetHoveredColor(TAlphaColor Value) {
  FHoveredColor = Value;
  Repaint();
}

void TFeskScopeBar::SetShowHover(bool Value) {
  FShowHover = Value;
  Repaint();
}

void TFeskScopeBar::SetSelectedTextColor(TAlphaColor Value) {
  if (FSelectedTextColor == Value) return;
  FSelectedTextColor = Value;
  Repaint();
}

void TFeskScopeBar::MouseMove(Qt::KeyboardModifiers Shift, QPointF point) {
  TFeskMultiLinksTextComponent::MouseMove(Shift, point);
  // The point is kept even while hovering is off, so that switching it on finds the right segment
  // at once. Only the repaint depends on the flag.
  FHoverPoint = point;
  if (FShowHover) Repaint();
}

void TFeskScopeBar::DoMouseLeave() {
  TFeskMultiLinksTextComponent::DoMouseLeave();
  // Without a point HoveredSegment returns -1, which takes the highlight away on the next draw.
  FHoverPoint.reset();
  if (FShowHover) Repaint();
}

QList<TScopeSegment> TFeskScopeBar::Segments() {
  QList<TScopeSegment> segments;
  const int n = static_cast<int>(FTextItemsList.size());
  if (n == 0) return segments;
  // Whole-unit widths keep the segment edges on whole units. A bar 100 wide with three items gives
  // segments of 33, and the last unit on the right shows just the background and the border.
  const qreal sw = std::trunc(Width() / n);
  for (int i = 0; i < n; ++i) {
    TCorners corners;
    // Only the outer ends are rounded. A single item is both first and last and so gets all four
    // corners.
    if (i == 0) corners |= TCorners(TCorner::TopLeft) | TCorner::BottomLeft;
    if (i == n - 1) corners |= TCorners(TCorner::TopRight) | TCorner::BottomRight;
    segments.append(TScopeSegment{QRectF(i * sw, 0, sw, Height()), corners});
  }
  return segments;
}

int TFeskScopeBar::HoveredSegment() {
  if (!FHoverPoint) return -1;
  const QList<TScopeSegment> segments = Segments();
  for (int i = 0; i < segments.size(); ++i) {
    // QRectF counts its edges as inside, so a point on the edge shared by two segments belongs to
    // the left one: with segments of 33, x = 33 gives index 0.
    if (segments.at(i).Rect.contains(*FHoverPoint)) return i;
  }
  return -1;
}

void TFeskScopeBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr || FTextItemsList.isEmpty()) return;
  const qreal r = FRadiusObject->UsedRadiusValue();
  const qreal t = FThickness->Value;
  canvas->FillRect(LocalRect(), r, r, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  const int hovered = FShowHover ? HoveredSegment() : -1;
  const QList<TScopeSegment> segments = Segments();
  for (int i = 0; i < segments.size(); ++i) {
    const TScopeSegment& segment = segments.at(i);
    if (i == SelectedIndex()) {
      // Rounding works on a copy, because the text and the item area below still use the segment's
      // own rectangle.
      QRectF rounded = segment.Rect;
      RoundRectF(rounded);
      canvas->FillRect(rounded, r, r, segment.Corners, 1, TBrush(TBrushKind::Solid, SelectedColor()));
    } else if (i == hovered) {
      canvas->FillRect(segment.Rect, r, r, segment.Corners, 1, TBrush(TBrushKind::Solid, FHoveredColor));
    }
    ApplyCanvasFont();
    if (i == SelectedIndex()) canvas->Fill().Color = FSelectedTextColor;
    canvas->FillText(segment.Rect, FTextItemsList.at(i), false, 1, TFillTextFlags(), TTextAlign::Center,
                     TTextAlign::Center);
    SetItemArea(*this, i, segment.Rect);
    DrawLinkFlag(i);
  }
  if (BorderVisible()) {
    // The border's path is moved in by half the thickness so that the stroke stays inside the bar,
    // and the radius shrinks by as much to keep the outer curve at r. With r = 10 and t = 2 the
    // path is 1 unit in and has a radius of 9. A radius no larger than the thickness is used as it
    // is.
    const qreal borderRadius = r > t ? r - t / 2 : r;
    canvas->DrawRect(LocalRect().adjusted(t / 2, t / 2, -t / 2, -t / 2), borderRadius, borderRadius, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), static_cast<float>(t)));
  }
}

void TFeskScopeBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  WriteXmlFloat(QStringLiteral("radius"), FRadiusObject->Radius()->Value);
  WriteXmlBoolean(QStringLiteral("radiusIsPercent"), FRadiusObject->IsPercent());
  WriteXmlBoolean(QStringLiteral("showHover"), FShowHover);
  WriteXmlString(QStringLiteral("hoveredColor"), ColorToStored(FHoveredColor));
  WriteXmlString(QStringLiteral("selectedTextColor"), ColorToStored(FSelectedTextColor));
}

void TFeskScopeBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  FThickness->Value = FThickness->Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  SetThickness(FThickness.get());
  // The radius and its percent flag are set together, since the number has no meaning without the
  // flag.
  FRadiusObject->InitValue(ReadXmlFloat(QStringLiteral("radius")), ReadXmlBoolean(QStringLiteral("radiusIsPercent")));
  SetShowHover(ReadXmlBoolean(QStringLiteral("showHover")));
  SetHoveredColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("hoveredColor"))));
  SetSelectedTextColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedTextColor"))));
}

// --- Control pop-over ------------------------------------------------------------------------

void TFeskControlPopOver::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FSepatorWidth = 1;
  FCharacterCount = 0;
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  SetSize(QSizeF(MobileBarWidth(*this), GetDefaultBarHeight()));
}

void TFeskControlPopOver::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskControlPopOver::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextControlPopOver); }

void TFeskControlPopOver::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  SplitSegmentedText(*this);
  // Zero marks the text as not measured. Until a new count exists Layout returns no items and
  // DrawCom paints nothing, so an old count is never combined with the new items.
  FCharacterCount = 0;
  RequestMeasure(true);
  Repaint();
}

float TFeskControlPopOver::GetFixedItemsWidth(int AItems) const {
  // For three items with a separator width of 1 this is 60 + 40 + 3 = 103.
  return static_cast<float>(AItems * kPopOverItemPadding + kPopOverRightEnd + AItems * FSepatorWidth);
}

// Counts the characters and, with auto size on, fits the bar to them. The count is made even with
// auto size off, because Layout needs it to share out the width.
void TFeskControlPopOver::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  FCharacterCount = 0;
  qreal s = 0;
  for (const QString& item : FTextItemsList) {
    // An empty item is measured and counted as one character. Layout has to use the same rule, or
    // the item widths would no longer add up to the bar.
    if (item.isEmpty()) {
      s += std::ceil(TextWidthEx(*canvas, QStringLiteral("a"))) + kPopOverItemPadding;
      FCharacterCount += 1;
    } else {
      s += std::ceil(TextWidthEx(*canvas, item)) + kPopOverItemPadding;
      FCharacterCount += static_cast<int>(item.size());
    }
  }
  if (IsAutoSize()) {
    // The text height gets 26 more: 8 for the pointer's room, 12 for the margins above and below
    // the text, and 6 to spare. A text height of 14 gives a bar 40 high with 20 for the text.
    SetSize(QSizeF(s + kPopOverRightEnd, RoundHalfEven(canvas->TextHeight(QStringLiteral("a"))) + 26));
  }
}

void TFeskControlPopOver::doBeforePaint() {
  TFeskMultiLinksTextComponent::doBeforePaint();
  // A last chance to measure before drawing, for a text whose count is still zero.
  if (FCharacterCount == 0) MeasureText();
  FSepartorBmp.Make(MobileModelPicture(*this, kPopOverSeparatorAsset), false, 0, kAlphaColorWhite);
}

// Shares the width left after the fixed parts equally among all characters, so an item's width
// follows its character count and not its measured text. With a width of 320, three items and 14
// characters, CharWidth is (320 - 103) / 14 = 15.5.
TPopOverLayout TFeskControlPopOver::Layout() {
  TPopOverLayout layout;
  if (FCharacterCount == 0) return layout;
  const QRectF R = GetSkinInnerRect();
  const int n = static_cast<int>(FTextItemsList.size());
  layout.CharWidth = (R.width() - GetFixedItemsWidth(n)) / FCharacterCount;
  const qreal thumbWidth = MobileModelPicture(*this, kPopOverThumbAsset).width();
  const qreal itemHeight = R.height() - kPopOverPointerRoom;
  qreal x = R.left();
  for (int i = 0; i < n; ++i) {
    const QString& text = FTextItemsList.at(i);
    const int len = text.isEmpty() ? 1 : static_cast<int>(text.size());
    TPopOverItemLayout item;
    item.Item = QRectF(x, R.top(), len * layout.CharWidth + 22, itemHeight);
    if (i == SelectedIndex()) {
      // A pointer narrower than the item is centred under it; a wider one starts at the item's
      // left edge.
      const qreal left = thumbWidth < item.Item.width() ? item.Item.left() + (item.Item.width() - thumbWidth) / 2
                                                        : item.Item.left();
      item.Pointer = QRectF(left, R.height() - kPopOverPointerHeight, thumbWidth, kPopOverPointerHeight);
    }
    item.Text = QRectF(item.Item.left() + 10, item.Item.top() + 6, item.Item.width() - 20, item.Item.height() - 12);
    // The step back of 2 puts the separator inside the item's right end, and the next item starts
    // right after the separator. With a CharWidth of 15.5, a first item of 4 characters covers 0
    // to 84, its separator 82 to 83, and the second item starts at 83.
    x += item.Item.width() - 2;
    item.Separator = QRectF(x, R.top(), FSepatorWidth, item.Item.height());
    x += FSepatorWidth;
    layout.Items.append(item);
  }
  // The right end takes what remains. In the 320 example with items of 4, 4 and 6 characters, x
  // ends at 280 and leaves the 40 units that the fixed width set aside.
  layout.RightEnd = QRectF(x, R.top(), Width() - x, itemHeight);
  return layout;
}

void TFeskControlPopOver::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr || FCharacterCount == 0) return;
  const TPopOverLayout layout = Layout();
  const QImage thumb = MobileModelPicture(*this, kPopOverThumbAsset);
  const QImage left = MobileModelPicture(*this, kPopOverLeftAsset);
  const QImage center = MobileModelPicture(*this, kPopOverCenterAsset);
  const TFeskModelAssetData* leftAsset = MobileModelAsset(*this, kPopOverLeftAsset);
  for (int i = 0; i < layout.Items.size(); ++i) {
    const TPopOverItemLayout& item = layout.Items.at(i);
    // The pointer is painted before its item, so the item's picture covers the unit where the two
    // overlap.
    if (!item.Pointer.isEmpty() && !thumb.isNull()) {
      canvas->DrawBitmap(thumb, QRectF(thumb.rect()), item.Pointer, 1);
    }
    if (i == 0) {
      if (!left.isNull() && leftAsset != nullptr) {
        const TScale9Rect& s = leftAsset->Scale9();
        // The four scale-9 values are passed as two corner points, not as a position and a size.
        DrawBitmapWithScale9(*canvas, left, QRectF(QPointF(s.Left, s.Top), QPointF(s.Right, s.Bottom)), 1,
                             item.Item, true, false, false, false, false, AllSides());
      }
    } else if (!center.isNull()) {
      canvas->DrawBitmap(center, QRectF(center.rect()), item.Item, 1);
    }
    ApplyCanvasFont();
    canvas->FillText(item.Text, FTextItemsList.at(i), false, 1, TFillTextFlags(), TTextAlign::Center,
                     TTextAlign::Center);
    // The item area is the text rectangle, which is smaller than the painted item.
    SetItemArea(*this, i, item.Text);
    DrawLinkFlag(i);
    // The black strip is the base of the separator; the picture prepared in doBeforePaint goes
    // over it when there is one.
    canvas->FillRect(item.Separator, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kAlphaColorBlack));
    if (FSepartorBmp.HasCopy()) {
      const QImage& sep = FSepartorBmp.Copy();
      canvas->DrawBitmap(sep, QRectF(QPointF(0.5, 1.5), QPointF(sep.width(), sep.height())), item.Separator, 1);
    }
  }
  const QImage right = MobileModelPicture(*this, kPopOverRightAsset);
  if (!right.isNull()) canvas->DrawBitmap(right, QRectF(right.rect()), layout.RightEnd, 1);
}

}  // namespace tavlo
