/*
 * Lays out, paints and stores five components whose items come from a single text: a list, a link
 * bar, a breadcrumb trail, a button bar and a menu bar. A changed text is replaced by the default
 * when empty and then split into items, which the drawing methods read. Each paint also hands the
 * item rectangles to SetItemArea, so those areas match the last paint and not a later change. The
 * link bar, the trail and the menu bar also derive their size from the items, adding up widths and
 * gaps much as their drawing does, so a change to one sum has to be made in the other. Loading
 * passes values through limits before they reach the setters.
 */
#include "components/web/item_list_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/text_routines.h"
#include "components/base/fesk_group.h"
#include "components/basic/kind_support.h"
#include "components/web/web_kind_support.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// A new link bar's smallest gap.
constexpr float kItemListNewGapMin = 10;
// The gap range a stored link bar or breadcrumb trail reads into.
constexpr float kItemListStoredGapMin = 12;
constexpr float kItemListGapMax = 40;
constexpr float kItemListGapStep = 4;

// Rounding up keeps a cell from being narrower than the text measured for it.
float ItemListCeil(qreal value) { return static_cast<float>(std::ceil(value)); }

}  // namespace

// --- List ------------------------------------------------------------------------

TFeskList::TFeskList(TFeskGroup* AParentGroup, const QString& AComTypeID,
                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FItemHeight(std::make_unique<TRange>(25, 16, 200, 1)) {}

void TFeskList::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FBorderColor = 0xFF666666u;
  // Copies the text colour as it stands now, as the separator does with the border colour below;
  // the pairs are separate values from here on.
  FSelectedTextColor = TextColor();
  SetSize(QSizeF(168, 252));
  FTextPadding = 10;
  FIsInterLace = false;
  FInterlaceColor = 0xFFEEEEEEu;
  FSeparatorColor = FBorderColor;
  // Replaces the 25 given in the constructor. Writing the value directly avoids the repaint and
  // the change notice that SetItemHeight would send during construction.
  FItemHeight->Value = GetDefaultItemHeight();
}

void TFeskList::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskList::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextList]; }

// The handler is optional and is called at once, so the callers below use this as their last step,
// when the list is already in its new state.
void TFeskList::FireChange() {
  if (FOnChange) FOnChange(this);
}

void TFeskList::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  // Text that is blank also counts as missing, and the default has to be in place before the split
  // so that the list has rows.
  if (IsBlankText(FText)) InitDefaultText();
  SplitTextItems(0, true);
  Repaint();
  FireChange();
}

void TFeskList::doSelectedIndexChanged(int Value) {
  TFeskMultiLinksTextComponent::doSelectedIndexChanged(Value);
  Repaint();
  // In preview MouseUp sends the notice instead. A click is then not reported twice, and a click
  // on the row already selected is still reported.
  if (!IsPreview()) FireChange();
}

void TFeskList::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  // The base handler may lead to this list being destroyed. The QPointer turns null in that case,
  // and it has to be tested before IsPreview touches the object.
  const QPointer<TFeskList> self(this);
  TFeskMultiLinksTextComponent::MouseUp(Button, Shift, point);
  if (self != nullptr && IsPreview()) FireChange();
}

void TFeskList::SetInterlaceColor(TAlphaColor Value) {
  if (FInterlaceColor == Value) return;
  FInterlaceColor = Value;
  Repaint();
}

// Has no early return for an equal value, so that loading also brings the visibility of
// InterlaceColor in line with the flag.
void TFeskList::SetIsInterlace(bool Value) {
  FIsInterLace = Value;
  SetPropVisible(QStringLiteral("InterlaceColor"), Value, true);
  Repaint();
}

// Copies the range into the one the list owns. The caller keeps its own object, which may be a
// local variable, as in XMLToProperty.
void TFeskList::SetItemHeight(const TRange* Value) {
  FItemHeight->CopyFrom(Value);
  Repaint();
  FireChange();
}

void TFeskList::SetShowSeparator(bool Value) {
  FShowSeparator = Value;
  Repaint();
}

void TFeskList::SetSeparatorColor(TAlphaColor Value) {
  if (FSeparatorColor == Value) return;
  FSeparatorColor = Value;
  Repaint();
}

void TFeskList::SetSelectedTextColor(TAlphaColor Value) {
  if (FSelectedTextColor == Value) return;
  FSelectedTextColor = Value;
  Repaint();
}

// This flag and the one set by SetIsChangePropInspector may arrive in either order, since both
// setters try the adjustment. Clearing the flag brings no property back by itself.
void TFeskList::SetIsInComboBoxChild(bool Value) {
  FIsInComboBoxChild = Value;
  if (Value) AdjustComboBoxProps();
}

void TFeskList::SetIsChangePropInspector(bool Value) {
  FIsChangePropInspector = Value;
  if (Value) AdjustComboBoxProps();
}

// Reduces the property inspector for a list that serves as part of a combo box: look and position
// are locked, and settings for rows, border and stripes are hidden. Nothing happens until the
// inspector flag is set.
void TFeskList::AdjustComboBoxProps() {
  if (!FIsChangePropInspector) return;
  SetPropVisible(QStringLiteral("Color"), false, false);
  for (const char* name :
       {"TextFontFamily", "TextSize", "StylesEnum", "TextColor", "TextHAlignEnum", "FontWeightStyle"}) {
    SetPropEnabled(QString::fromLatin1(name), false);
  }
  for (const char* name : {"IsShow", "IsCommentCom", "SizeLocked", "ItemHeight", "BorderColor",
                           "IsInterlace", "InterlaceColor", "SeparatorColor", "ShowSeparator"}) {
    SetPropVisible(QString::fromLatin1(name), false, false);
  }
  SetPropVisible(QStringLiteral("BorderVisible"), false, true);
  SetPropEnabled(QStringLiteral("X"), false);
  SetPropEnabled(QStringLiteral("Y"), false);
}

void TFeskList::UpdatePropsEnabled() {
  TFeskMultiLinksTextComponent::UpdatePropsEnabled();
  // The base has just set the properties afresh, so the combo box limits have to be laid over them
  // again.
  if (FIsInComboBoxChild) AdjustComboBoxProps();
}

void TFeskList::DoSetBorderVisible(bool Value) {
  TFeskMultiLinksTextComponent::DoSetBorderVisible(Value);
  FIsAutoDrawlSkin = Value;
}

// Paints in layers: background and border, row bands, separators, then texts. Later layers cover
// earlier ones, so a separator or text stays visible on a selected or striped row.
void TFeskList::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  DrawRect(*canvas, local, BorderColor(), 0, 1, Color(), BorderVisible());
  // A visible border takes 1 on each side, and the rows start inside it.
  const QRectF inner = BorderVisible() ? local.adjusted(1, 1, -1, -1) : local;
  const float scroll = ShowVerticalScrollBar() ? GetScrollBarWidth() : 0;
  const float ih = FItemHeight->Value;
  // The row count below divides by this height, so nothing but the background is drawn for a
  // height of zero or less.
  if (ih <= 0) return;
  // Rounding up includes a partly visible row, and the bands fill the box even past the last item.
  // With 250 of inner height, rows of 25 give 10, while rows of 30 give 9, the last one cut down
  // to 10 high.
  const int rows = static_cast<int>(std::ceil(inner.height() / ih));
  for (int i = 0; i < rows; ++i) {
    QRectF row(inner.left(), inner.top() + i * ih, inner.width(), ih);
    if (row.bottom() > inner.bottom()) row.setBottom(inner.bottom());
    // The selection goes before the stripe. Stripes fall on odd indexes, which are the second,
    // fourth and further even rows as counted by the reader.
    if (i == SelectedIndex()) {
      canvas->FillRect(row, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
    } else if (FIsInterLace && i % 2 == 1) {
      canvas->FillRect(row, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, FInterlaceColor));
    }
  }
  if (FShowSeparator) {
    for (int k = 1; k <= rows; ++k) {
      const qreal y = inner.top() + k * ih;
      // Keeps a separator off the bottom border. In a list 252 high with a border and rows of 25,
      // the line for k = 10 would lie at 251 and is left out; the one at 226 is drawn.
      if (y < Height() - 1) {
        tavlo::DrawLine(*canvas, FSeparatorColor, true, QPointF(inner.left(), y),
                        QPointF(inner.right(), y), 1);
      }
    }
  }
  // Runs over the items and not the visible rows, because items below the box need their areas
  // cleared too.
  for (int i = 0; i < Items().size(); ++i) {
    QRectF row(inner.left(), inner.top() + i * ih, inner.width(), ih);
    // Applied again for each row, since the selected row changes the fill colour just below and
    // the next one must not inherit it.
    ApplyCanvasFont();
    if (i == SelectedIndex()) canvas->Fill().Color = FSelectedTextColor;
    const QString& item = Items().at(i);
    const qreal textHeight = canvas->TextHeight(item);
    // Centres the text in the full row height, before the row is cut at the box: a text 15 high in
    // a row of 25 gets 5 above and below. The scroll bar's width then comes off the right side.
    QRectF textRect = row.adjusted(TextPadding(), (row.height() - textHeight) / 2, -TextPadding(),
                                   -(row.height() - textHeight) / 2);
    textRect.setRight(textRect.right() - scroll);
    // A text that would reach the lower edge is left out completely and not shown cut in half. Its
    // row may still be partly visible and keeps that part as its area.
    if (Height() > textRect.bottom()) {
      canvas->FillText(textRect, item, false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                       TTextAlign::Center);
    }
    if (row.bottom() > Height()) row.setBottom(Height());
    // A row wholly below the box gets an empty area, which also replaces one left from a time when
    // the list was taller.
    SetItemArea(*this, i, row.top() >= Height() ? QRectF() : row);
    DrawLinkFlag(i);
  }
}

void TFeskList::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("itemHeight"), FItemHeight->Value);
  WriteXmlBoolean(QStringLiteral("isInterlace"), FIsInterLace);
  WriteXmlString(QStringLiteral("interlaceColor"), ColorToStored(FInterlaceColor));
  WriteXmlString(QStringLiteral("separatorColor"), ColorToStored(FSeparatorColor));
  WriteXmlBoolean(QStringLiteral("showSeparator"), FShowSeparator);
  WriteXmlString(QStringLiteral("selectedTextColor"), ColorToStored(FSelectedTextColor));
}

void TFeskList::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  // Held to the range: the row count divides by it.
  TRange height;
  // Starts from the list's own range so that its limits apply. With the constructor's 16 to 200, a
  // stored 5 becomes 16 and a stored 500 becomes 200.
  height.CopyFrom(FItemHeight.get());
  height.Value = std::clamp(ReadXmlFloat(QStringLiteral("itemHeight")), height.Min, height.Max);
  SetItemHeight(&height);
  // Colours are written as text by ColorToStored and read back as integers, so that text has to
  // stay in a form ReadXmlInteger can parse. This one is set without its setter; SetIsInterlace on
  // the next line repaints in any case.
  FSelectedTextColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedTextColor")));
  SetIsInterlace(ReadXmlBoolean(QStringLiteral("isInterlace")));
  SetInterlaceColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("interlaceColor"))));
  SetSeparatorColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("separatorColor"))));
  SetShowSeparator(ReadXmlBoolean(QStringLiteral("showSeparator")));
}

// --- Link bar --------------------------------------------------------------------

TFeskLinkBar::TFeskLinkBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                           IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FGap(std::make_unique<TRange>(12, kItemListNewGapMin, kItemListGapMax, kItemListGapStep)) {}

void TFeskLinkBar::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  // The bar takes its size from its items, through DoAutoSizeByText.
  SetSizeModes(TComSizeModes{});
  FColor = 0xFF666666u;
}

void TFeskLinkBar::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskLinkBar::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextLinkBar]; }

void TFeskLinkBar::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  if (FText.isEmpty()) InitDefaultText();
  // The split has to come before the measuring request, because the size is summed over the items.
  SplitTextItems(1, true);
  RequestMeasure(true);
  Repaint();
}

void TFeskLinkBar::SetGAP(const TRange* Value) {
  FGap->CopyFrom(Value);
  // The gaps are part of the bar's width, so a repaint alone would leave the size stale.
  RequestMeasure(true);
  Repaint();
}

// Adds the rounded item widths and one gap fewer than there are items. Widths of 40.4, 30.6 and 25
// with a gap of 12 give 40 + 31 + 25 + 24 = 120. DrawCom rounds in the same way, so the last item
// ends at the bar's edge. The height comes from the first item. Without a canvas or items the size
// stays as it is.
void TFeskLinkBar::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr || Items().isEmpty()) return;
  float width = 0;
  for (const QString& item : Items()) width += static_cast<float>(RoundHalfEven(canvas->TextWidth(item)));
  width += (Items().size() - 1) * FGap->Value;
  SetSize(QSizeF(width, ItemListCeil(canvas->TextHeight(Items().first()))));
}

void TFeskLinkBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  float x = 0;
  const QRectF local = LocalRect();
  for (int i = 0; i < Items().size(); ++i) {
    const QString& item = Items().at(i);
    const float w = static_cast<float>(RoundHalfEven(canvas->TextWidth(item)));
    // The selected item takes the colour of the dividing lines, the others the text colour. It is
    // set for each item, so no reset is needed in between.
    canvas->Fill().Color = i == SelectedIndex() ? Color() : TextColor();
    const QRectF cell(x, local.top(), w, local.height());
    canvas->FillText(cell, item, false, 1, TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
    SetItemArea(*this, i, cell);
    DrawLinkFlag(i);
    if (i < Items().size() - 1) {
      const qreal lx = x + w - 1 + FGap->Value / 2;
      canvas->DrawLine(QPointF(lx, local.top() + 1), QPointF(lx, local.bottom() - 1), 1,
                       TStrokeBrush(TBrushKind::Solid, Color(), 2));
    }
    x += w + FGap->Value;
  }
}

void TFeskLinkBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("gap"), FGap->Value);
}

void TFeskLinkBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  // A new bar's gaps start at 10 and are saved as set: they stay readable.
  const TRange gap(std::clamp(ReadXmlFloat(QStringLiteral("gap")), kItemListNewGapMin, kItemListGapMax),
                   kItemListStoredGapMin, kItemListGapMax, kItemListGapStep);
  // A stored 5 becomes 10 and a stored 60 becomes 40, while a stored 10 is handed on unchanged
  // although the range's lower limit is 12.
  SetGAP(&gap);
}

// --- Breadcrumbs -----------------------------------------------------------------

TFeskBreadCrumbs::TFeskBreadCrumbs(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FGap(std::make_unique<TRange>(12, kItemListStoredGapMin, kItemListGapMax, kItemListGapStep)) {}

void TFeskBreadCrumbs::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSizeModes(TComSizeModes{});
}

void TFeskBreadCrumbs::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskBreadCrumbs::InitDefaultText() {
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextBreadCrumbs];
}

void TFeskBreadCrumbs::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (FText.isEmpty()) InitDefaultText();
  SplitTextItems(1, true);
  Repaint();
}

void TFeskBreadCrumbs::SetGAP(const TRange* Value) {
  FGap->CopyFrom(Value);
  RequestMeasure(true);
  Repaint();
}

// Item widths are rounded up one by one, as in DrawCom: 40.2 and 30 with a gap of 12 give 41 + 30
// + 12 = 83. The height has to hold both the text and the separator picture. A null picture has
// height 0, so the text then decides.
void TFeskBreadCrumbs::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr || Items().isEmpty()) return;
  float width = 0;
  for (const QString& item : Items()) width += ItemListCeil(canvas->TextWidth(item));
  width += (Items().size() - 1) * FGap->Value;
  const QImage& separator = ComModelManager().CommonSeparatorBmp();
  SetSize(QSizeF(width, std::max(ItemListCeil(canvas->TextHeight(Items().first())),
                                 static_cast<float>(separator.height()))));
}

void TFeskBreadCrumbs::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr || Items().isEmpty()) return;
  const QImage& separator = ComModelManager().CommonSeparatorBmp();
  qreal x = LocalRect().left();
  ApplyCanvasFont();
  const float h = ItemListCeil(canvas->TextHeight(Items().first()));
  const int last = static_cast<int>(Items().size()) - 1;
  for (int i = 0; i <= last; ++i) {
    // Applied again for each item because the underline set below would otherwise carry over to
    // the last one.
    ApplyCanvasFont();
    // The last item stands for the current place: it is drawn in black, and the underline that
    // marks the others as links is not added.
    if (i == last) {
      canvas->Fill().Color = 0xFF000000u;
    } else {
      canvas->Font().setUnderline(true);
    }
    const QString& item = Items().at(i);
    const float w = ItemListCeil(canvas->TextWidth(item));
    // The floor keeps the text on a whole coordinate: a height of 20 with text 15 high gives 2 and
    // not 2.5.
    const QRectF cell(x, std::floor((Height() - h) / 2), w, h);
    canvas->FillText(cell, item, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
    if (i < last && !separator.isNull()) {
      // Centres the picture in the gap. With the item ending at 41, a gap of 12 and a picture 6
      // wide, it lies from 44 to 50, and the next item starts at 53. Without a picture the gap
      // simply stays empty.
      const QRectF place(FGap->Value / 2 + cell.right() - separator.width() / 2.0,
                         (Height() - separator.height()) / 2.0, separator.width(), separator.height());
      canvas->DrawBitmap(separator, QRectF(separator.rect()), place, 1, true);
    }
    SetItemArea(*this, i, cell);
    DrawLinkFlag(i);
    if (i < last) x += w + FGap->Value;
  }
}

void TFeskBreadCrumbs::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("gap"), FGap->Value);
}

void TFeskBreadCrumbs::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // The 0 is a mere starting value, replaced on the next line. Unlike the link bar, the trail
  // limits a stored gap with the same lower bound as its range, so a stored 10 does not stay 10.
  TRange gap(0, kItemListStoredGapMin, kItemListGapMax, kItemListGapStep);
  gap.Value = gap.Clamped(ReadXmlFloat(QStringLiteral("gap")));
  SetGAP(&gap);
}

// --- Button bar ------------------------------------------------------------------

TFeskButtonBar::TFeskButtonBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FThickness(std::make_unique<TRange>(1, 1, 16, 1)) {}

void TFeskButtonBar::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FBorderColor = 0xFF666666u;
  // An alpha of zero makes the bar's background fully transparent until a colour is chosen.
  FColor = 0x00FFFFFFu;
  FSelectedTextColor = TextColor();
  float width = 340;
  if (IsMobilePlatform() && ParentGroup() != nullptr) {
    // On a mobile page the bar takes the full width of the outermost group, so the parents are
    // followed until one has no parent. A bar without a group keeps the 340.
    TFeskComponent* rootGroup = ParentGroup();
    while (rootGroup->ParentGroup() != nullptr) rootGroup = rootGroup->ParentGroup();
    width = rootGroup->Width();
  }
  SetSize(QSizeF(width, GetDefaultButtonHeight()));
}

void TFeskButtonBar::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  // Taken after the base has loaded its defaults, so they hold the size it leaves behind.
  FDefaultW = Width();
  FDefaultH = Height();
  InitDefaultText();
}

void TFeskButtonBar::InitDefaultText() {
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextButtonBar];
}

void TFeskButtonBar::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  if (FText.isEmpty()) InitDefaultText();
  SplitTextItems(1, true);
  Repaint();
}

void TFeskButtonBar::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  Repaint();
}

void TFeskButtonBar::SetSelectedTextColor(TAlphaColor Value) {
  FSelectedTextColor = Value;
  Repaint();
}

void TFeskButtonBar::DrawCom() {
  TCanvas* canvas = Canvas();
  const int n = static_cast<int>(Items().size());
  // An empty bar has to leave here, as the cell width below divides by the number of items.
  if (canvas == nullptr || n == 0) return;
  const QRectF local = LocalRect();
  // Cells get a whole width, and the last one takes up the difference. With 340 for three items
  // the width is 113; without a border the last cell runs from 226 to 340 and is 114 wide.
  const float c = static_cast<float>(RoundHalfEven(local.width() / n));
  canvas->FillRect(local, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  const float t = BorderVisible() ? FThickness->Value : 0;
  for (int i = 0; i < n; ++i) {
    // A border is stroked centred on the cell's outline, so moving the cells in by half the
    // thickness keeps the outer lines within the bar. Neighbouring cells share an edge, so their
    // borders fall on each other instead of lying side by side.
    QRectF cell(i * c + t / 2, local.top() + t / 2, c, local.height() - t);
    if (i == n - 1) cell.setRight(local.right() - t / 2);
    if (i == SelectedIndex()) {
      canvas->FillRect(cell, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
    }
    // Comes after the selection fill, which would otherwise cover the inner half of the border,
    // including the edge shared with the cell before it.
    if (BorderVisible()) {
      canvas->DrawRect(cell, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, BorderColor(), t));
    }
    ApplyCanvasFont();
    if (i == SelectedIndex()) canvas->Fill().Color = FSelectedTextColor;
    canvas->FillText(cell, Items().at(i), false, 1, TFillTextFlags(), TTextAlign::Center,
                     TTextAlign::Center);
    SetItemArea(*this, i, cell);
    DrawLinkFlag(i);
  }
}

void TFeskButtonBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  WriteXmlString(QStringLiteral("selectedTextColor"), ColorToStored(FSelectedTextColor));
}

void TFeskButtonBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  TRange thickness;
  // Brings in the limits of the bar's own range before the stored value is held to them; with the
  // constructor's 1 to 16, a stored 0 becomes 1.
  thickness.CopyFrom(FThickness.get());
  thickness.Value = thickness.Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  SetThickness(&thickness);
  SetSelectedTextColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedTextColor"))));
}

// --- Menu bar --------------------------------------------------------------------

TFeskMenuBar::TFeskMenuBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                           IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskMenuBar::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  SetSize(QSizeF(255, GetDefaultBarHeight()));
}

void TFeskMenuBar::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  // The height the catalogue gives for the page's platform. Without a model the field keeps what
  // it had.
  if (Model() != nullptr) FDefaultHeight = Model()->GetMeasureHeightByPlatform(PagePlatform());
  InitDefaultText();
}

void TFeskMenuBar::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextMenuBar]; }

void TFeskMenuBar::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  if (FText.isEmpty()) InitDefaultText();
  SplitTextItems(1, true);
  RequestMeasure(true);
}

// Allows 15 on each side of an item, matching the inset in DrawCom: text widths of 40.2 and 30
// give 71 + 60 = 131. The height is measured on a fixed sample, so it does not change with the
// wording of the items. A bar that is not sized automatically keeps the size it was given.
void TFeskMenuBar::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr || !IsAutoSize()) return;
  float width = 0;
  for (const QString& item : Items()) width += ItemListCeil(TextWidthEx(*canvas, item)) + 30;
  SetSize(QSizeF(width, static_cast<float>(RoundHalfEven(canvas->TextHeight(QStringLiteral("^p")))) + 15));
}

void TFeskMenuBar::DoSetIsAutoSize(bool Value) {
  TFeskMultiLinksTextComponent::DoSetIsAutoSize(Value);
  // Follows the base call, so that the size modes are matched to the flag after the base has dealt
  // with it.
  ApplyAutoSizeModes(*this, Value);
}

void TFeskMenuBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF inner = GetSkinInnerRect();
  canvas->FillRect(inner, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  qreal x = inner.left();
  ApplyCanvasFont();
  for (int i = 0; i < Items().size(); ++i) {
    const QString& item = Items().at(i);
    const float w = ItemListCeil(canvas->TextWidth(item)) + 30;
    // Less than the left padding remains, so no text could show. The item is skipped and its area
    // emptied, which keeps an undrawn item from holding on to an earlier area.
    if (Width() <= x + 15) {
      SetItemArea(*this, i, QRectF());
    } else {
      const QRectF cell(QPointF(x, inner.top()), QPointF(std::min<qreal>(x + w, Width()), inner.height()));
      if (i == SelectedIndex()) {
        canvas->FillRect(cell, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
      }
      // The 15 on either side are the 30 added to the width above. Items cut off at the bar's
      // right edge keep the same padding.
      canvas->FillText(cell.adjusted(15, 0, -15, 0), item, false, 1, TFillTextFlags(),
                       TTextAlign::Leading, TTextAlign::Center);
      SetItemArea(*this, i, cell);
      DrawLinkFlag(i);
    }
    // Moves on by the full width even for a cut or skipped item, so the items after it are found
    // to be outside as well.
    x += w;
  }
  // The frame comes last so that the item fills cannot cover it, and its own fill colour of 0 is
  // transparent, which leaves the items visible.
  DrawRect(*canvas, LocalRect(), BorderColor(), 0, 1, 0, BorderVisible());
}

}  // namespace tavlo
