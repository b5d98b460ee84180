/*
 * Draws two tab bars whose items come from the component's text: one with tabs along the top or
 * bottom edge, one with a tab column on the left or right. A text change splits the text into
 * items; DrawCom then measures them, paints the body, places the tabs and writes the items' link
 * areas. The horizontal bar paints captions straight on the canvas, while the vertical one keeps a
 * child TTabCaption per item, because its captions may be rotated. SyncTabTexts must bring
 * captions and items to the same count before tabs are drawn. In both classes the radius limit
 * follows the tab height.
 */
#include "components/layout/tab_bar_kinds.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "components/basic/kind_support.h"
#include "components/web/web_kind_support.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr qreal kTabStroke = 1;  // q
// Delay between the last resize and the selection update of the vertical bar.
constexpr int kTabResizeMs = 10;

// Edges that touch count as inside. Tabs that fail this test are left out whole instead of being
// cut at the component's edge.
bool TabInside(const QRectF& local, const QRectF& rect) {
  return rect.left() >= local.left() && rect.top() >= local.top() && rect.right() <= local.right() &&
         rect.bottom() <= local.bottom();
}

float TabRound(qreal value) { return static_cast<float>(RoundHalfEven(value)); }

// The radius range keeps at most half the tab height; a larger radius is cut.
void TabLimitRadius(TRange& radius, float tabHeight) {
  // Height 18 gives a limit of 9 and height 25 one of 12, the start values of the two bars. At
  // height 13 the limit is 6 and a radius of 8 is cut to 6; a later, larger height raises the
  // limit but does not bring the 8 back.
  radius.Max = std::trunc(tabHeight / 2);
  if (radius.Value > radius.Max) radius.Value = radius.Max;
}

}  // namespace

// --- Tab bar -------------------------------------------------------------------------

TFeskTabBar::TFeskTabBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FFill(TBrushKind::Solid, 0xFFFFFFFFu),
      FStroke(TBrushKind::Solid, 0xFF666666u, 1),
      FTabHeight(std::make_unique<TRange>(18, 10, 100, 1)),
      FTabEdge(std::make_unique<TRange>(0, 0, 1000, 4)),
      FRadius(std::make_unique<TRange>(0, 0, 9, 1)),
      FTabWidth(std::make_unique<TRange>(0, 0, 10000, 10)) {
  RegisterPublishedEnums<THoriAlign, TVertDirection, THoriTabBarTabStyle>();
}

void TFeskTabBar::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  SetMinSize(QSizeF(10, 10));
  FIsAutoDrawlSkin = false;
  FColor = 0xFFFFFFFFu;
  // The selected tab starts in the body's colour, so the two look like one surface.
  FSelectedColor = FColor;
  SetIsSnapAlignInnerRect(true);
  FBorderColor = 0xFF666666u;
  FSelectedTextColor = TextColor();
  SetSize(QSizeF(260, 120));
}

void TFeskTabBar::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskTabBar::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextTabBar]; }

void TFeskTabBar::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  // An empty text is replaced before splitting, so the items are made from the default text. The
  // split must precede the repaint, because DrawCom reads the items.
  if (FText.isEmpty()) InitDefaultText();
  SplitTextItems(1, true);
  Repaint();
}

void TFeskTabBar::doSelectedIndexChanged(int Value) {
  TFeskMultiLinksTextComponent::doSelectedIndexChanged(Value);
  Repaint();
}

// Carries the selected tab along with the body colour. A selected colour that should differ
// therefore has to be set after this call.
void TFeskTabBar::SetColor(TAlphaColor Value) {
  TFeskMultiLinksTextComponent::SetColor(Value);
  SetSelectedColor(Value);
}

void TFeskTabBar::SetTabPosition(THoriAlign Value) {
  FTabPosition = Value;
  Repaint();
}

void TFeskTabBar::SetHTabDirection(TVertDirection Value) {
  FHTabDirection = Value;
  Repaint();
}

void TFeskTabBar::SetTabColor(TAlphaColor Value) {
  if (FTabColor == Value) return;
  FTabColor = Value;
  Repaint();
}

// The radius limit depends on the height, so it is updated before the repaint. The panel is told
// about Radius because both its limit and its value may have changed here.
void TFeskTabBar::SetTabHeight(const TRange* Value) {
  FTabHeight->Value = Value->Value;
  TabLimitRadius(*FRadius, FTabHeight->Value);
  Repaint();
  NotifyPanelOfPublishedProperty("Radius");
}

void TFeskTabBar::SetTabStyle(THoriTabBarTabStyle Value) {
  FTabStyle = Value;
  UpdatePropsEnabled();
  Repaint();
}

void TFeskTabBar::SetTabEdge(const TRange* Value) {
  FTabEdge->Value = Value->Value;
  Repaint();
}

void TFeskTabBar::SetRadius(const TRange* Value) {
  // The property panel may hand back the range itself after writing into it.
  FRadius->Value = std::min(Value->Value, FRadius->Max);
  Repaint();
}

void TFeskTabBar::SetTabWidth(const TRange* Value) {
  FTabWidth->Value = Value->Value;
  Repaint();
}

void TFeskTabBar::SetSelectedTextColor(TAlphaColor Value) {
  if (FSelectedTextColor == Value) return;
  FSelectedTextColor = Value;
  Repaint();
}

// Insets the skin's inner rectangle by the page's snap margin, which counts as 0 when there is no
// page worker.
QRectF TFeskTabBar::GetSnapAlignInnerRect() {
  const qreal m = PageWorker() != nullptr ? PageWorker()->GetSnapAlignMargin() : 0;
  return GetSkinInnerRect().adjusted(m, m, -m, -m);
}

// An 80 pixel wide square that follows the tab alignment: at width 260 its left edge is 0, 90 or
// 180 for left, centre and right.
void TFeskTabBar::GetCoreRect(QRectF& ARect) {
  const qreal W = Width();
  qreal left = 0;
  if (FTabPosition == THoriAlign::HaCenter) left = W / 2 - 40;
  if (FTabPosition == THoriAlign::HaRight) left = W - 80;
  const qreal top = FHTabDirection == TVertDirection::VdBottom ? Height() - 70 : 0;
  ARect = QRectF(left, top, 80, 80);
}

void TFeskTabBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const qreal q = kTabStroke;
  const qreal W = Width(), H = Height();
  const int n = static_cast<int>(Items().size());
  const bool lean = FTabStyle == THoriTabBarTabStyle::csLean;
  const qreal tabH = FTabHeight->Value;
  // Text is measured below, so the font has to be on the canvas first.
  ApplyCanvasFont();
  FStroke = TStrokeBrush(TBrushKind::Solid, BorderColor(), static_cast<float>(q));

  QList<qreal> widths;
  qreal total = 0;
  // Neighbouring tabs overlap: straight ones by one stroke, so they share a border line, and
  // leaning ones by 10 pixels, so the slope of one reaches under the next.
  const qreal overlap = lean ? 10 : q;
  for (const QString& item : Items()) {
    // A tab width of 0 means fitting the text. A text 30 wide gives a straight tab of 46 or a
    // leaning one of 56, the extra 10 making room for the slope.
    const qreal w = FTabWidth->Value != 0 ? FTabWidth->Value : TabRound(canvas->TextWidth(item)) + (lean ? 26 : 16);
    widths.append(w);
    total += w;
  }
  // Three straight tabs of 46 take 138 - 2 = 136, three leaning ones of 56 take 168 - 20 = 148.
  // The maximum with 0 covers an empty item list.
  total -= std::max(0, n - 1) * overlap;

  const bool top = FHTabDirection == TVertDirection::VdTop;
  QRectF body(0, top ? tabH : 0, W, H - tabH);
  if (body.height() <= 0) {
    // With no room for a body nothing is painted, and the areas from an earlier, larger size are
    // emptied so that they do not linger.
    for (int i = 0; i < n; ++i) SetItemArea(*this, i, QRectF());
    return;
  }
  FFill = TBrush(TBrushKind::Solid, Color());
  canvas->FillRect(body, 0, 0, AllCorners(), 1, FFill);
  if (ShowVerticalScrollBar()) {
    // Uses the body before its half-stroke inset and stays one stroke away from the right edge.
    SetVerticalScrollBarRect(QRectF(QPointF(body.right() - GetScrollBarWidth() - q, body.top()), body.bottomRight()));
  }
  // Moves the outline to pixel centres, so the one-pixel stroke lies within the body.
  body.adjust(q / 2, q / 2, -q / 2, -q / 2);
  if (BorderVisible()) {
    canvas->DrawRect(body, 0, 0, AllCorners(), 1, FStroke);
  } else {
    // Without a border, the line between tabs and body is still drawn, on whichever side the tabs
    // are.
    const qreal y = top ? body.top() : body.bottom();
    canvas->DrawLine(QPointF(body.left(), y), QPointF(body.right(), y), 1, FStroke);
  }

  // Here x is the right edge of the last tab, because the loop below places tabs from right to
  // left. Centred at width 260 with a total of 136, x is 198 and the first of three tabs of 46
  // ends up at 62, which is (260 - 136) / 2. The tab edge distance plays no part when centred.
  qreal x = 0;
  switch (FTabPosition) {
    case THoriAlign::HaLeft:
      x = total + FTabEdge->Value;
      break;
    case THoriAlign::HaCenter:
      x = RoundHalfEven((W + total) / 2);
      break;
    case THoriAlign::HaRight:
      x = W - FTabEdge->Value;
      break;
  }
  const qreal y = top ? 0 : H - tabH;
  QRectF selected;
  const QRectF local = LocalRect();
  // Going backwards paints each tab over the one to its right, so in the overlap the left tab is
  // on top. The selected tab is just remembered here and painted after the loop, above both
  // neighbours.
  for (int i = n - 1; i >= 0; --i) {
    const QRectF rect(x - widths[i], y, widths[i], tabH);
    if (i == SelectedIndex()) {
      selected = rect;
    } else {
      DrawTab(*canvas, i, rect, false);
    }
    // A tab that does not fit gets an empty area, matching DrawTab, which does not paint it. The
    // position still moves on below, so the other tabs keep their places.
    SetItemArea(*this, i, TabInside(local, rect) ? rect : QRectF());
    DrawLinkFlag(i);
    x = rect.left() + overlap;
  }
  // The index may lie outside the items; then no tab is shown as selected.
  if (SelectedIndex() >= 0 && SelectedIndex() < n) DrawTab(*canvas, SelectedIndex(), selected, true);
}

// Builds the tab as a path that begins and ends at the body side and is not closed, so the stroke
// leaves that side open while the fill covers the whole shape. The outer sides are inset by half a
// stroke; the body side is not, so the tab reaches right up to the body.
void TFeskTabBar::DrawTab(TCanvas& ACanvas, int AIndex, const QRectF& ARect, bool ASelected) {
  if (!TabInside(LocalRect(), ARect)) return;
  const qreal q = kTabStroke;
  const bool lean = FTabStyle == THoriTabBarTabStyle::csLean;
  const bool top = FHTabDirection == TVertDirection::VdTop;
  const qreal L = ARect.left() + q / 2, R = ARect.right() - q / 2;
  const qreal T = top ? ARect.top() + q / 2 : ARect.top();
  const qreal B = top ? ARect.bottom() : ARect.bottom() - q / 2;
  const qreal w = R - L;
  const qreal p = FRadius->Value;
  // p rounds vertically and r horizontally; r is limited so that the two corners of a narrow tab
  // do not cross. A leaning tab has 20 pixels less, since its slope takes them from the top edge.
  const qreal r = lean ? std::min(p, (w - 20) / 2) : std::min(p, w / 2);
  QPainterPath path;
  if (top) {
    path.moveTo(L, B);
    path.lineTo(L, T + p);
    path.quadTo(L, T, L + r, T);
    if (!lean) {
      path.lineTo(R - r, T);
      path.quadTo(R, T, R, T + p);
    } else if (p <= 0) {
      path.lineTo(R - 20, T);
    } else {
      // Rounds the bend between the flat edge and the slope. With a radius of 8 the curve goes
      // from 24 to 16 pixels before the right side and ends 4 pixels down, from where the slope
      // runs to the body.
      path.lineTo(R - 20 - r / 2, T);
      path.quadTo(R - 20, T, R - 20 + r / 2, T + p / 2);
    }
    path.lineTo(R, B);
  } else {
    path.moveTo(L, T);
    path.lineTo(L, B - p);
    path.quadTo(L, B, L + r, B);
    if (!lean) {
      path.lineTo(R - r, B);
      path.quadTo(R, B, R, B - p);
    } else if (p <= 0) {
      path.lineTo(R - 20, B);
    } else {
      path.lineTo(R - 20 - r / 2, B);
      path.quadTo(R - 20, B, R - 20 + r / 2, B - p / 2);
    }
    path.lineTo(R, T);
  }
  const qreal opacity = Opacity();
  ACanvas.FillPath(path, opacity, TBrush(TBrushKind::Solid, ASelected ? SelectedColor() : FTabColor));
  ACanvas.DrawPath(path, opacity, FStroke);
  if (ASelected) {
    // Covers the piece of the body's line that lies under the selected tab, so tab and body join.
    // It starts and ends one stroke inside the tab, which keeps the tab's side lines whole.
    QRectF strip(QPointF(ARect.left() + q, top ? ARect.bottom() : ARect.top() - q),
                 QSizeF(ARect.width() - 2 * q, q));
    if (lean) strip.setRight(strip.right() + q / 2);
    // Clearing comes before filling, because a partly transparent body colour would let the line
    // show through.
    ACanvas.ClearRect(strip);
    ACanvas.FillRect(strip, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  }
  ApplyCanvasFont();
  // Set after ApplyCanvasFont, so that the selected colour is the one in force for the text call.
  if (ASelected) ACanvas.Fill().Color = FSelectedTextColor;
  QRectF caption = ARect;
  // Keeps the text out of the slope by centring it in the tab less 14 pixels: a leaning tab of 56
  // leaves 42, so a text of 30 has 6 on both sides.
  if (lean) caption.setRight(caption.right() - 14);
  ACanvas.FillText(caption, Items().at(AIndex), false, opacity, TFillTextFlags(), TTextAlign::Center,
                   TTextAlign::Center);
}

void TFeskTabBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("direction"), EnumToStored(FHTabDirection));
  WriteXmlString(QStringLiteral("tabPosition"), EnumToStored(FTabPosition));
  WriteXmlString(QStringLiteral("tabStyle"), EnumToStored(FTabStyle));
  // The radius is written as a whole number with its fraction dropped, whereas the edge distance
  // is rounded; height and width keep their fractions.
  WriteXmlInteger(QStringLiteral("radius"), static_cast<qint64>(std::trunc(FRadius->Value)));
  WriteXmlString(QStringLiteral("tabColor"), ColorToStored(FTabColor));
  WriteXmlInteger(QStringLiteral("tabEdge"), RoundHalfEvenInt(FTabEdge->Value));
  WriteXmlFloat(QStringLiteral("tabHeight"), FTabHeight->Value);
  WriteXmlFloat(QStringLiteral("tabWidth"), FTabWidth->Value);
  WriteXmlString(QStringLiteral("selectedTextColor"), ColorToStored(FSelectedTextColor));
}

// Writes the fields directly and ends with a single SetTabHeight, so this class repaints once,
// after its last field is read.
void TFeskTabBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  FHTabDirection = StoredToEnum<TVertDirection>(ReadXmlString(QStringLiteral("direction")));
  FTabPosition = StoredToEnum<THoriAlign>(ReadXmlString(QStringLiteral("tabPosition")));
  FTabStyle = StoredToEnum<THoriTabBarTabStyle>(ReadXmlString(QStringLiteral("tabStyle")));
  FTabHeight->Value = std::clamp(ReadXmlFloat(QStringLiteral("tabHeight")), FTabHeight->Min, FTabHeight->Max);
  // Resets the limit, which an earlier height may have lowered, before the stored radius is read.
  // SetTabHeight at the end then lowers it again for the loaded height: height 12 and radius 8 end
  // with a radius of 6.
  FRadius->Max = 9;
  FRadius->Value = std::clamp(static_cast<float>(ReadXmlInteger(QStringLiteral("radius"))), 0.0f, 9.0f);
  FTabEdge->Value = FTabEdge->Clamped(ReadXmlRangeInteger(QStringLiteral("tabEdge")));
  FTabColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("tabColor")));
  FTabWidth->Value = FTabWidth->Clamped(ReadXmlFloat(QStringLiteral("tabWidth")));
  FSelectedTextColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedTextColor")));
  TRange height;
  height.CopyFrom(FTabHeight.get());
  SetTabHeight(&height);
}

// --- Vertical tab captions -------------------------------------------------------------

TTabCaption::TTabCaption(QGraphicsItem* parent) : TControl(parent) { SetHitTest(false); }

// Text, font and colour are put in from outside by SyncTabTexts and StyleTabTexts. The rotation
// belongs to the item's transform, so the text is laid out here as if it were level.
void TTabCaption::Paint(QPainter* painter) {
  TCanvas canvas(painter);
  canvas.Font() = Font;
  canvas.Fill().Kind = TBrushKind::Solid;
  canvas.Fill().Color = Color;
  canvas.FillText(LocalRect(), Text, false, 1, TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
}

// --- Vertical tab bar ------------------------------------------------------------------

TFeskVerticalTabBar::TFeskVerticalTabBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FTabHeight(std::make_unique<TRange>(25, 10, 100, 1)),
      FTabWidth(std::make_unique<TRange>(0, 0, 1000, 10)),
      FTabEdge(std::make_unique<TRange>(0, 0, 1000, 4)),
      FRadius(std::make_unique<TRange>(0, 0, 12, 1)),
      FTimer(std::make_unique<QTimer>()) {
  RegisterPublishedEnums<THoriDirection, TDirection>();
  FTimer->setInterval(kTabResizeMs);
  // The timer repeats by itself; ResizeTimerFired stops it, so it fires once after a resize.
  FTimer->setSingleShot(false);
  QObject::connect(FTimer.get(), &QTimer::timeout, this, [this] { ResizeTimerFired(); });
}

TFeskVerticalTabBar::~TFeskVerticalTabBar() {
  // Marked before anything is torn down, since ResizeTimerFired checks this state before it
  // touches the links or the editor.
  MarkDestroying();
  FTimer->stop();
}

void TFeskVerticalTabBar::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  SetMinSize(QSizeF(10, 10));
  FIsAutoDrawlSkin = false;
  FColor = 0xFFFFFFFFu;
  FSelectedColor = FColor;
  SetIsSnapAlignInnerRect(true);
  FSelectedTextColor = TextColor();
  SetSize(QSizeF(200, 240));
  // Captions are child items, so this flag decides whether the bar's shape cuts them off; here it
  // does not.
  setFlag(ItemClipsChildrenToShape, false);
  SyncTabTexts();
}

void TFeskVerticalTabBar::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskVerticalTabBar::InitDefaultText() {
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextVerticaltab];
}

// Turns a backslash followed by r or R into a line break, so a\rb becomes two lines. A doubled
// backslash before the r stands for the plain characters: a\\rb becomes a\rb. The doubled form has
// to be tested first, or its second half would be read as a break. Other backslashes pass through
// unchanged, also one at the end of the text.
QString TFeskVerticalTabBar::DecodeItemText(const QString& AItem) {
  QString out;
  out.reserve(AItem.size());
  const qsizetype n = AItem.size();
  const auto isR = [](QChar c) { return c == u'r' || c == u'R'; };
  for (qsizetype i = 0; i < n;) {
    if (AItem.at(i) == u'\\' && i + 2 < n && AItem.at(i + 1) == u'\\' && isR(AItem.at(i + 2))) {
      out += u'\\';
      out += AItem.at(i + 2);
      i += 3;
    } else if (AItem.at(i) == u'\\' && i + 1 < n && isR(AItem.at(i + 1))) {
      out += QLatin1String("\r\n");
      i += 2;
    } else {
      out += AItem.at(i);
      ++i;
    }
  }
  return out;
}

void TFeskVerticalTabBar::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  if (FText.isEmpty()) InitDefaultText();
  SplitTextItems(1, true);
  // Must follow the split and precede the repaint: DrawCom paints no tabs while the number of
  // captions differs from the number of items.
  SyncTabTexts();
  Repaint();
}

void TFeskVerticalTabBar::doSelectedIndexChanged(int Value) {
  TFeskMultiLinksTextComponent::doSelectedIndexChanged(Value);
  Repaint();
}

void TFeskVerticalTabBar::SyncTabTexts() {
  while (FTabList.size() > Items().size()) delete FTabList.takeLast();
  while (FTabList.size() < Items().size()) FTabList.append(new TTabCaption(this));
  // Refreshes the texts of kept captions as well, since an item may have changed without changing
  // the count. They are hidden until DrawTab places them, so none shows at an old position.
  for (int i = 0; i < FTabList.size(); ++i) {
    FTabList[i]->Text = DecodeItemText(Items().at(i));
    FTabList[i]->SetVisible(false);
  }
}

// The selected caption gets its own text colour. Because this runs before painting, a new
// selection or font reaches the captions without a call from the setters.
void TFeskVerticalTabBar::StyleTabTexts() {
  const QFont font = GetTextFont();
  for (int i = 0; i < FTabList.size(); ++i) {
    FTabList[i]->Font = font;
    FTabList[i]->Color = i == SelectedIndex() ? FSelectedTextColor : TextColor();
    FTabList[i]->Repaint();
  }
}

void TFeskVerticalTabBar::doBeforePaint() {
  TFeskMultiLinksTextComponent::doBeforePaint();
  StyleTabTexts();
}

void TFeskVerticalTabBar::DoAutoSizeByText() {
  TFeskMultiLinksTextComponent::DoAutoSizeByText();
  ApplyCanvasFont();
}

void TFeskVerticalTabBar::DoSetIsShowInParent(bool Value) {
  TFeskMultiLinksTextComponent::DoSetIsShowInParent(Value);
  // Hides the captions together with the bar. Showing the bar does not turn on a hidden caption,
  // as its tab may not fit; DrawTab makes the placed ones visible.
  for (TTabCaption* caption : FTabList) caption->SetVisible(Value && caption->isVisible());
}

void TFeskVerticalTabBar::Resize() {
  TFeskMultiLinksTextComponent::Resize();
  // Starting a running timer begins its interval again, so a quick series of resizes leads to one
  // update, 10 ms after the last.
  if (FTimer) FTimer->start();
}

// Refreshes the editor's selection after a resize, because the link areas are written in DrawCom
// and not in Resize. It does nothing when the bar is going away, when the first link has no area,
// or when no editor can be reached.
void TFeskVerticalTabBar::ResizeTimerFired() {
  FTimer->stop();
  if (IsDestroying() || IsReleased()) return;
  if (Links()->Count() == 0 || Links()->Items(0)->Area().Coords.isEmpty()) return;
  if (PageLayer() == nullptr || PageLayer()->GetWorkerEditor() == nullptr) return;
  PageLayer()->GetWorkerEditor()->UpdateSelection(true);
}

// The selected tab follows the body colour, as in the horizontal bar, so a separate selected
// colour must be set afterwards.
void TFeskVerticalTabBar::SetColor(TAlphaColor Value) {
  TFeskMultiLinksTextComponent::SetColor(Value);
  SetSelectedColor(Value);
}

void TFeskVerticalTabBar::SetVTabDirection(THoriDirection Value) {
  if (FVTabDirection == Value) return;
  FVTabDirection = Value;
  Repaint();
}

void TFeskVerticalTabBar::SetTabDirection(TDirection Value) {
  FTabDirection = Value;
  Repaint();
}

// Cuts the radius to half the new height first, then repaints and lets the panel reread Radius,
// whose limit may have moved.
void TFeskVerticalTabBar::SetTabHeight(const TRange* Value) {
  FTabHeight->Value = Value->Value;
  TabLimitRadius(*FRadius, FTabHeight->Value);
  Repaint();
  NotifyPanelOfPublishedProperty("Radius");
}

void TFeskVerticalTabBar::SetTabWidth(const TRange* Value) {
  FTabWidth->Value = Value->Value;
  Repaint();
}

void TFeskVerticalTabBar::SetTabEdge(const TRange* Value) {
  FTabEdge->Value = Value->Value;
  Repaint();
}

void TFeskVerticalTabBar::SetRadius(const TRange* Value) {
  // The property panel may hand back the range itself after writing into it.
  FRadius->Value = std::min(Value->Value, FRadius->Max);
  Repaint();
}

void TFeskVerticalTabBar::SetTabColor(TAlphaColor Value) {
  if (FTabColor == Value) return;
  FTabColor = Value;
  Repaint();
}

void TFeskVerticalTabBar::SetSelectedTextColor(TAlphaColor Value) {
  if (FSelectedTextColor == Value) return;
  FSelectedTextColor = Value;
  Repaint();
}

// Gives the extent of the tab column across the bar. Rotated captions make it the tab height;
// level ones use the fixed width or, when that is 0, the widest line of any item: 43.6 becomes 44
// + 16 = 60. The caller must have applied the font.
float TFeskVerticalTabBar::ColumnWidth(TCanvas& ACanvas) {
  if (FTabDirection == TDirection::SmVert) return FTabHeight->Value;
  if (FTabWidth->Value != 0) return FTabWidth->Value;
  qreal widest = 0;
  for (const QString& item : Items()) {
    for (const QString& line : DecodeItemText(item).split(QLatin1String("\r\n"))) {
      widest = std::max(widest, ACanvas.TextWidth(line));
    }
  }
  return TabRound(widest) + 16;
}

QRectF TFeskVerticalTabBar::GetSkinInnerRect() {
  // FItemWidth is the column width from the last DrawCom, so this rectangle follows a text or
  // width change after the next paint. At 200 x 240 with a column of 60 on the left it spans x 62
  // to 198 and y 2 to 238.
  const qreal c = FItemWidth, W = Width(), H = Height();
  if (FVTabDirection == THoriDirection::HdLeft) return QRectF(QPointF(c + 2, 2), QPointF(W - 2, H - 2));
  return QRectF(QPointF(2, 2), QPointF(W - c - 2, H - 2));
}

QRectF TFeskVerticalTabBar::GetSnapAlignInnerRect() {
  QRectF rect = GetSkinInnerRect();
  // The scroll bar sits at the body's right edge on either tab side, so its width is taken off
  // there before the snap margin is applied.
  if (ShowVerticalScrollBar()) rect.setRight(rect.right() - GetScrollBarWidth());
  const qreal m = PageWorker() != nullptr ? PageWorker()->GetSnapAlignMargin() : 0;
  return rect.adjusted(m, m, -m, -m);
}

// An 80 x 80 square at the top of the tab side: at width 200 it starts at x 0 for tabs on the left
// and at 120 for tabs on the right.
void TFeskVerticalTabBar::GetCoreRect(QRectF& ARect) {
  ARect = QRectF(FVTabDirection == THoriDirection::HdRight ? Width() - 80 : 0, 0, 80, 80);
}

void TFeskVerticalTabBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const qreal q = kTabStroke;
  const qreal W = Width(), H = Height();
  ApplyCanvasFont();
  const float c = ColumnWidth(*canvas);
  // Kept for GetSkinInnerRect, which has no canvas to measure with.
  FItemWidth = c;
  const bool left = FVTabDirection == THoriDirection::HdLeft;
  const TStrokeBrush stroke(TBrushKind::Solid, BorderColor(), 1);
  QRectF body(left ? c : 0, 0, W - c, H);
  const int n = static_cast<int>(Items().size());
  if (body.width() <= 0) {
    // The column leaves no width for a body, so tabs are not placed and their old link areas are
    // emptied.
    for (int i = 0; i < n; ++i) SetItemArea(*this, i, QRectF());
    return;
  }
  body.adjust(q / 2, q / 2, -q / 2, -q / 2);
  if (BorderVisible()) {
    canvas->DrawRect(body, 0, 0, AllCorners(), 1, stroke);
    // The second half-stroke moves from the middle of the outline to its inner edge, so the fill
    // below does not paint over it. With a column of 60 at 200 x 240 the stroke runs at x 60.5 and
    // the fill starts at 61.
    body.adjust(q / 2, q / 2, -q / 2, -q / 2);
  } else {
    const qreal x = left ? body.left() : body.right();
    canvas->DrawLine(QPointF(x, body.top()), QPointF(x, body.bottom()), 1, stroke);
    if (left) {
      body.setLeft(body.left() + q / 2);
    } else {
      body.setRight(body.right() - q / 2);
    }
    // There is no line at top and bottom in this case, so the fill gets its full height back.
    body.adjust(0, -q / 2, 0, q / 2);
  }
  canvas->FillRect(body, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (ShowVerticalScrollBar()) {
    SetVerticalScrollBarRect(QRectF(QPointF(body.right() - GetScrollBarWidth() - q, body.top()), body.bottomRight()));
  }
  // Captions are looked up by item index from here on, so the two lists must have the same length.
  if (FTabList.size() != n) return;
  qreal y = FTabEdge->Value;
  const qreal x = left ? 0 : W - c;
  const QRectF local = LocalRect();
  for (int i = 0; i < n; ++i) {
    // The length of a tab along the column. Level captions all use the tab height; rotated ones
    // need room for their text, so with a tab width of 0 each tab is sized by its own widest line
    // plus 16.
    qreal h = FTabHeight->Value;
    if (FTabDirection == TDirection::SmVert) {
      if (FTabWidth->Value != 0) {
        h = FTabWidth->Value;
      } else {
        qreal widest = 0;
        for (const QString& line : DecodeItemText(Items().at(i)).split(QLatin1String("\r\n"))) {
          widest = std::max(widest, canvas->TextWidth(line));
        }
        h = TabRound(widest) + 16;
      }
    }
    const QRectF rect(x, y, c, h);
    if (TabInside(local, rect)) {
      DrawTab(*canvas, i, rect, i == SelectedIndex());
      SetItemArea(*this, i, rect);
    } else {
      // DrawTab is skipped for a tab that does not fit, so its caption has to be hidden here, or
      // it would remain where it last stood.
      FTabList[i]->SetVisible(false);
      SetItemArea(*this, i, QRectF());
    }
    DrawLinkFlag(i);
    // Steps back by one stroke so neighbours share a border line: tabs of height 25 start at 0, 24
    // and 48 when the edge distance is 0.
    y = rect.bottom() - q;
  }
}

void TFeskVerticalTabBar::DrawTab(TCanvas& ACanvas, int AIndex, const QRectF& ARect, bool ASelected) {
  const qreal q = kTabStroke;
  const bool left = FVTabDirection == THoriDirection::HdLeft;
  const qreal p = FRadius->Value;
  const TCorners outer = left ? (TCorners(TCorner::TopLeft) | TCorner::BottomLeft)
                              : (TCorners(TCorner::TopRight) | TCorner::BottomRight);
  const TAlphaColor fill = ASelected ? SelectedColor() : FTabColor;
  // The fill covers the full rectangle while the outline runs half a pixel further in, so the fill
  // takes a slightly larger radius to stay behind the stroke at the outer corners.
  ACanvas.FillRect(ARect, p + 1, p + 1, outer, Opacity(), TBrush(TBrushKind::Solid, fill));
  if (ASelected) {
    QRectF strip(left ? ARect.right() : ARect.left() - q, ARect.top(), q, ARect.height());
    // Widens the strip to three pixels across the line between tab and body and shortens it by one
    // at both ends. For a left tab ending at x 60 it covers 59 to 62, which includes the body's
    // line at 60 to 61.
    strip.adjust(-q, q, q, -q);
    ACanvas.ClearRect(strip);
    ACanvas.FillRect(strip, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
  }
  TTabCaption* caption = FTabList[AIndex];
  // A caption is a separate item, so it has to respect the bar's own visibility state.
  caption->SetVisible(IsShowInParent());
  caption->setTransformOriginPoint(0, 0);
  if (FTabDirection == TDirection::SmHori) {
    // Undoes the rotation left from an earlier vertical setting.
    caption->setRotation(0);
    caption->SetBounds(ARect);
  } else {
    // Width and height are exchanged, because the caption is laid out level and then turned about
    // its top left corner. On the left it starts at the tab's bottom left and turns by -90, so it
    // reads upwards. A tab 25 wide and 60 high at the origin gets a 60 x 25 caption at (0, 60),
    // which after turning covers exactly the tab.
    caption->SetSize(QSizeF(ARect.height(), ARect.width()));
    if (left) {
      caption->SetPosition(QPointF(ARect.left(), ARect.top() + ARect.height()));
      caption->setRotation(-90);
    } else {
      // On the right the caption starts at the tab's top right corner and turns the other way, so
      // it reads downwards.
      caption->SetPosition(QPointF(ARect.left() + ARect.width(), ARect.top()));
      caption->setRotation(90);
    }
  }
  // Open toward the body: top, bottom and the outer side only.
  const QRectF r = ARect.adjusted(q / 2, q / 2, -q / 2, -q / 2);
  QPainterPath path;
  if (left) {
    path.moveTo(r.right(), r.top());
    path.lineTo(r.left() + p, r.top());
    path.quadTo(r.left(), r.top(), r.left(), r.top() + p);
    path.lineTo(r.left(), r.bottom() - p);
    path.quadTo(r.left(), r.bottom(), r.left() + p, r.bottom());
    path.lineTo(r.right(), r.bottom());
  } else {
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - p, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + p);
    path.lineTo(r.right(), r.bottom() - p);
    path.quadTo(r.right(), r.bottom(), r.right() - p, r.bottom());
    path.lineTo(r.left(), r.bottom());
  }
  ACanvas.DrawPath(path, Opacity(), TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
}

void TFeskVerticalTabBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("direction"), EnumToStored(FVTabDirection));
  WriteXmlString(QStringLiteral("tabDirection"), EnumToStored(FTabDirection));
  WriteXmlInteger(QStringLiteral("radius"), RoundHalfEvenInt(FRadius->Value));
  WriteXmlString(QStringLiteral("tabColor"), ColorToStored(FTabColor));
  WriteXmlInteger(QStringLiteral("tabEdge"), RoundHalfEvenInt(FTabEdge->Value));
  WriteXmlFloat(QStringLiteral("tabHeight"), FTabHeight->Value);
  WriteXmlFloat(QStringLiteral("tabWidth"), FTabWidth->Value);
  WriteXmlString(QStringLiteral("selectedTextColor"), ColorToStored(FSelectedTextColor));
}

// Fills the fields directly and leaves the repaint to SetTabHeight at the end, after the last
// field is read.
void TFeskVerticalTabBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  FVTabDirection = StoredToEnum<THoriDirection>(ReadXmlString(QStringLiteral("direction")));
  FTabDirection = StoredToEnum<TDirection>(ReadXmlString(QStringLiteral("tabDirection")));
  FTabColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("tabColor")));
  FTabEdge->Value = FTabEdge->Clamped(ReadXmlRangeInteger(QStringLiteral("tabEdge")));
  FTabHeight->Value = std::clamp(ReadXmlFloat(QStringLiteral("tabHeight")), FTabHeight->Min, FTabHeight->Max);
  // The limit goes back to 12 first, so a lower one from an earlier height does not matter.
  // SetTabHeight then fits the radius to the loaded height: height 15 and radius 10 end with 7.
  FRadius->Max = 12;
  FRadius->Value = std::clamp(static_cast<float>(ReadXmlInteger(QStringLiteral("radius"))), 0.0f, 12.0f);
  FTabWidth->Value = FTabWidth->Clamped(ReadXmlFloat(QStringLiteral("tabWidth")));
  FSelectedTextColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedTextColor")));
  TRange height;
  height.CopyFrom(FTabHeight.get());
  SetTabHeight(&height);
}

}  // namespace tavlo
