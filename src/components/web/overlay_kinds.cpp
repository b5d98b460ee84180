/*
 * Paints three overlays: a speech bubble with a tip, a message box with up to two buttons, and a
 * plain translucent sheet. The bubble's direction drives both its outline and its text area, which
 * must reserve the same depth for the tip. The message box takes title, message and buttons from
 * one text: a text change splits it and refills two link and entry slots, and painting then gives
 * each visible button its hot area. Slot 0 is the left button and slot 1 the right one throughout.
 */
#include "components/web/overlay_kinds.h"

#include <QFontMetricsF>
#include <QLineF>
#include <array>
#include <cmath>

#include "components/base/fesk_group.h"
#include "components/base/resource_icons.h"
#include "components/base/text_routines.h"
#include "components/web/web_kind_support.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// Used by both BuildBubblePath and TextRect; separate values would let the text run into the tip.
constexpr qreal kTipDepth = 9;
constexpr qreal kBubbleCorner = 4;
constexpr TAlphaColor kAlertDark = 0xFF666666u;
constexpr TAlphaColor kAlertLight = 0xFFCCCCCCu;

bool TipOnTop(TAroundDirection d) {
  return d == TAroundDirection::AdLeftTop || d == TAroundDirection::AdTop ||
         d == TAroundDirection::AdRightTop;
}

bool TipOnBottom(TAroundDirection d) {
  return d == TAroundDirection::AdLeftBottom || d == TAroundDirection::AdBottom ||
         d == TAroundDirection::AdRightBottom;
}

// Gives the point at a distance from one point towards another: from (0,0) towards (10,0) by 4 is
// (4,0). Equal points return the start, which avoids a division by zero. The distance is not
// limited to the length of the line.
QPointF TowardsBy(const QPointF& from, const QPointF& to, qreal distance) {
  const QLineF line(from, to);
  if (line.length() <= 0) return from;
  return from + (to - from) * (distance / line.length());
}

}  // namespace

// --- Tooltip -----------------------------------------------------------------------

TToolTipDirection::TToolTipDirection(QObject* parent) : TIconEnum(parent) {
  RegisterPublishedEnum<TAroundDirection>();
  Icons = ResourceIcons({"tip_left_top_d", "tip_top_d", "tip_right_top_d", "tip_right_d",
                         "tip_right_bottom_d", "tip_bottom_d", "tip_left_bottom_d", "tip_left_d"});
}

TFeskTooltip::TFeskTooltip(TFeskGroup* AParentGroup, const QString& AComTypeID,
                           IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FTooltipDirection(std::make_unique<TToolTipDirection>()) {}

TFeskTooltip::~TFeskTooltip() = default;

void TFeskTooltip::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FAroundDirection = TAroundDirection::AdLeftBottom;
  SetSize(QSizeF(IsMobilePlatform() ? 300 : 100, GetDefaultBarHeight()));
  // At 45 wide, the base of a left tip ends at 30 and the rounding of the far corner starts at 41,
  // so the two do not meet.
  SetMinSize(QSizeF(45, 30));
  SetTextHAlign(THoriAlign::HaCenter);
  SetTextVAlign(TVertAlign::VaMiddle);
}

void TFeskTooltip::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskTooltip::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextToolTip]; }

// Builds tip and body as one closed outline: base point, tip, second base point, then round the
// four corners back to the start. For AdTop in a 100 by 40 rectangle the tip is (44,9), (50,0),
// (56,9); the line goes on to (96,9) and curves round (100,9) to (100,13).
void TFeskTooltip::BuildBubblePath(const QRectF& ARect, TAroundDirection ADirection,
                                   QPainterPath& APath) {
  const qreal L = ARect.left(), T = ARect.top(), R = ARect.right(), B = ARect.bottom();
  const qreal cx = ARect.center().x(), cy = ARect.center().y();
  const qreal d = kTipDepth;
  std::array<QPointF, 3> tip;
  QRectF body(ARect);
  // The base points run left to right on a horizontal side and bottom to top on a vertical one.
  // The corner order below depends on this; swapping them would make the outline double back on
  // itself.
  switch (ADirection) {
    case TAroundDirection::AdLeftTop:
      tip = {QPointF(L + 20, T + d), QPointF(L + 15, T), QPointF(L + 30, T + d)};
      break;
    case TAroundDirection::AdTop:
      tip = {QPointF(cx - 6, T + d), QPointF(cx, T), QPointF(cx + 6, T + d)};
      break;
    case TAroundDirection::AdRightTop:
      tip = {QPointF(R - 30, T + d), QPointF(R - 15, T), QPointF(R - 20, T + d)};
      break;
    case TAroundDirection::AdRight:
      tip = {QPointF(R - d, cy + 6), QPointF(R, cy), QPointF(R - d, cy - 6)};
      break;
    case TAroundDirection::AdRightBottom:
      tip = {QPointF(R - 30, B - d), QPointF(R - 15, B), QPointF(R - 20, B - d)};
      break;
    case TAroundDirection::AdBottom:
      tip = {QPointF(cx - 6, B - d), QPointF(cx, B), QPointF(cx + 6, B - d)};
      break;
    case TAroundDirection::AdLeftBottom:
      tip = {QPointF(L + 20, B - d), QPointF(L + 15, B), QPointF(L + 30, B - d)};
      break;
    case TAroundDirection::AdLeft:
      tip = {QPointF(L + d, cy + 6), QPointF(L, cy), QPointF(L + d, cy - 6)};
      break;
  }
  if (TipOnTop(ADirection)) body.setTop(T + d);
  if (TipOnBottom(ADirection)) body.setBottom(B - d);
  if (ADirection == TAroundDirection::AdRight) body.setRight(R - d);
  if (ADirection == TAroundDirection::AdLeft) body.setLeft(L + d);

  // Around the body from the second base point, away from the first.
  const QPointF tl = body.topLeft(), tr = body.topRight(), br = body.bottomRight(), bl = body.bottomLeft();
  std::array<QPointF, 4> corners;
  if (TipOnTop(ADirection)) {
    corners = {tr, br, bl, tl};
  } else if (TipOnBottom(ADirection)) {
    corners = {br, tr, tl, bl};
  } else if (ADirection == TAroundDirection::AdRight) {
    corners = {tr, tl, bl, br};
  } else {
    corners = {tl, tr, br, bl};
  }
  // DrawCom passes the same path twice, so the old outline has to go first.
  APath.clear();
  APath.moveTo(tip[0]);
  APath.lineTo(tip[1]);
  APath.lineTo(tip[2]);
  for (size_t i = 0; i < corners.size(); ++i) {
    // The first corner is reached from the tip and the last one leads back to it; the others join
    // their neighbours.
    const QPointF before = i == 0 ? tip[2] : corners[i - 1];
    const QPointF after = i + 1 < corners.size() ? corners[i + 1] : tip[0];
    APath.lineTo(TowardsBy(corners[i], before, kBubbleCorner));
    APath.quadTo(corners[i], TowardsBy(corners[i], after, kBubbleCorner));
  }
  APath.closeSubpath();
}

// Takes off the tip's depth, then a margin of 6: a 100 by 40 bubble with AdTop leaves 6 to 94
// across and 15 to 34 down.
QRectF TFeskTooltip::TextRect(const QRectF& ALocal, TAroundDirection ADirection) {
  QRectF rect = ALocal;
  if (TipOnTop(ADirection)) rect.adjust(0, kTipDepth, 0, 0);
  if (TipOnBottom(ADirection)) rect.adjust(0, 0, 0, -kTipDepth);
  if (ADirection == TAroundDirection::AdRight) rect.adjust(0, 0, -kTipDepth, 0);
  if (ADirection == TAroundDirection::AdLeft) rect.adjust(kTipDepth, 0, 0, 0);
  return rect.adjusted(6, 6, -6, -6);
}

void TFeskTooltip::SetAroundDirection(TAroundDirection Value) {
  FAroundDirection = Value;
  Repaint();
}

TToolTipDirection* TFeskTooltip::GetTooltipDirection() {
  // SetAroundDirection changes just the field, so the wrapper is brought up to date here. Writing
  // to the returned object does not turn the bubble until it goes through SetTooltipDirection.
  FTooltipDirection->FTipDirection = FAroundDirection;
  return FTooltipDirection.get();
}

void TFeskTooltip::SetTooltipDirection(const TToolTipDirection* Value) {
  if (Value == nullptr) return;
  SetAroundDirection(Value->FTipDirection);
}

void TFeskTooltip::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  QPainterPath path;
  BuildBubblePath(LocalRect(), FAroundDirection, path);
  canvas->FillPath(path, 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) {
    // The inset of half a unit keeps a line of width 1 wholly inside the bounds.
    BuildBubblePath(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), FAroundDirection, path);
    canvas->DrawPath(path, 1, TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  }
  ApplyCanvasFont();
  canvas->FillText(TextRect(LocalRect(), FAroundDirection), FText, true, 1, TFillTextFlags(),
                   TransTextHAlign(GetTextHAlign()), TransTextVAlign(GetTextVAlign()));
}

void TFeskTooltip::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("tipCornerDirection"), EnumToStored(FAroundDirection));
}

void TFeskTooltip::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  FAroundDirection = StoredToEnum<TAroundDirection>(ReadXmlString(QStringLiteral("tipCornerDirection")));
  FTooltipDirection->FTipDirection = FAroundDirection;
}

// --- Alert -------------------------------------------------------------------------

TFeskAlert::TFeskAlert(TFeskGroup* AParentGroup, const QString& AComTypeID,
                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnum<TFeskYesAndNo>();
}

void TFeskAlert::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetTextHAlign(THoriAlign::HaCenter);
  SetTextVAlign(TVertAlign::VaTop);
  SetSize(QSizeF(200, 130));
}

void TFeskAlert::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskAlert::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextAlert]; }

// The first line is the title, the last holds the buttons, and what lies between is the message.
// "Delete", "Are you sure?" and "No,Yes" on three lines give that title, that message and the two
// buttons. A single line is a title alone.
void TFeskAlert::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (IsBlankText(FText)) InitDefaultText();
  // The stored text stays as typed; only the parts are read from the trimmed copy.
  QString text = FText;
  while (!text.isEmpty() && text.back().unicode() <= 32) text.chop(1);
  FLeftBtnText.clear();
  FRightBtnText.clear();
  FTitleText.clear();
  FContentText.clear();

  QStringList lines;
  DelimiteText(lines, 0, text);
  FTitleText = lines.value(0);
  QString buttonLine = lines.size() >= 2 ? lines.last() : QString();
  if (lines.size() >= 3) {
    // Cut from the text by length and not joined from the lines, so breaks inside the message
    // survive.
    QString rest = text.mid(FTitleText.size());
    rest.chop(buttonLine.size());
    FContentText = rest.trimmed();
  } else if (lines.size() == 2 && !buttonLine.contains(u',') && !buttonLine.contains(QChar(0xFF0C))) {
    // Two lines whose second has no comma, plain or full-width (U+FF0C), are title and message, so
    // no buttons are shown.
    FContentText = buttonLine;
    buttonLine.clear();
  }
  FShowButtons = !buttonLine.isEmpty();
  // Runs even without a button line, so that the captions and both slots are filled.
  ApplyButtonItems(buttonLine);
  Repaint();
}

void TFeskAlert::ApplyButtonItems(const QString& AButtonLine) {
  QStringList items;
  if (!AButtonLine.isEmpty()) DelimiteText(items, 1, AButtonLine);
  FShowLeftButton = false;
  FShowRightButton = false;
  if (!items.isEmpty()) {
    FLeftBtnText = items.first();
    FShowLeftButton = true;
  }
  if (items.size() >= 2) {
    // All items after the first belong to the right button: "No", "Maybe", "Yes" put "Maybe" and
    // "Yes" there on two lines. The leading break is trimmed off below.
    FRightBtnText = items.join(QLatin1Char('\n')).mid(FLeftBtnText.size());
    FShowRightButton = true;
  }
  if (FLeftBtnText.isEmpty() && FRightBtnText.isEmpty()) {
    // These captions do not turn the buttons on: the show flags stay as set above.
    FLeftBtnText = MessageStrs()[TFeskMessageID::msgNo];
    FRightBtnText = MessageStrs()[TFeskMessageID::msgYes];
  }
  FLeftBtnText = FLeftBtnText.trimmed();
  FRightBtnText = FRightBtnText.trimmed();
  FTextItemsList = QStringList{FLeftBtnText, FRightBtnText};
  const QStringList captions = FTextItemsList;
  // Existing links and entries are reused and only their titles are set here. New ones are added
  // when a slot is missing.
  for (int i = 0; i < 2; ++i) {
    __TFeskLink* link = i < Links()->Count() ? Links()->Items(i) : AddLink(QString(), nullptr);
    link->Title = captions.at(i);
    TInteractiveEntry* entry =
        i < InteractiveEntries()->GetCount() ? InteractiveEntries()->Items(i) : AddEntry(nullptr);
    entry->Title = captions.at(i);
  }
}

void TFeskAlert::SetBtnSelection(TFeskYesAndNo Value) {
  FSelected = Value;
  Repaint();
}

// Yes is the right button and No the left, matching the highlights in DrawCom.
QString TFeskAlert::GetButtonSelectionText(TFeskYesAndNo Value) const {
  switch (Value) {
    case TFeskYesAndNo::MBNone:
      return MessageStrs()[TFeskMessageID::msgNone];
    case TFeskYesAndNo::MBYes:
      return FRightBtnText;
    case TFeskYesAndNo::MBNo:
      return FLeftBtnText;
  }
  return QString();
}

QFont TFeskAlert::TitleFont() const {
  QFont font = GetTextFont();
  // pixelSize() is -1 for a font sized in points; the minimum of 1 then gives 5. A font of 14
  // gives 18.
  font.setPixelSize(std::max(1, font.pixelSize()) + 4);
  font.setBold(true);
  return font;
}

float TFeskAlert::TitleHeight() {
  return static_cast<float>(std::ceil(QFontMetricsF(TitleFont()).height())) + 6;
}

void TFeskAlert::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  canvas->FillRect(local.adjusted(2, 2, -2, -2), 3, 3, AllCorners(), 1,
                   TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
  canvas->DrawRect(local.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3, AllCorners(), 1,
                   TStrokeBrush(TBrushKind::Solid, kAlertDark, 1));

  ApplyCanvasFont();
  // Replaces the font that ApplyCanvasFont set up; the second call after the title brings the
  // normal one back.
  canvas->Font() = TitleFont();
  const float h = static_cast<float>(std::ceil(canvas->TextHeight(FTitleText))) + 6;
  canvas->FillText(local.adjusted(6, 6, -6, -6), FTitleText, false, 1, TFillTextFlags(),
                   TTextAlign::Center, TTextAlign::Leading);

  ApplyCanvasFont();
  if (!FContentText.isEmpty() && local.top() + h + 10 < local.bottom()) {
    // Ends 6 above the buttons, whose top is 35 from the bottom.
    const QRectF message(QPointF(local.left() + 12, local.top() + h + 10),
                         QPointF(local.right() - 12, local.bottom() - 41));
    canvas->FillText(message, FContentText, true, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                     TransTextVAlign(GetTextVAlign()));
  }

  const bool room = local.top() + h + 30 < local.bottom();
  const auto button = [&](int index, bool shown, const QString& caption, QRectF rect, bool dark) {
    if (!FShowButtons || !shown || caption.isEmpty() || !room) {
      // A button that is not drawn must lose its hot area, or the one from an earlier paint would
      // remain.
      SetItemArea(*this, index, QRectF());
      return;
    }
    // Whole numbers moved out by half put the line of width 1 on pixel centres: 5 to 95 becomes
    // 4.5 to 95.5.
    rect = QRectF(QPointF(RoundHalfEven(rect.left()), RoundHalfEven(rect.top())),
                  QPointF(RoundHalfEven(rect.right()), RoundHalfEven(rect.bottom())))
               .adjusted(-0.5, -0.5, 0.5, 0.5);
    canvas->DrawRect(rect, 3, 3, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, dark ? kAlertDark : kAlertLight, 1));
    ApplyCanvasFont();
    canvas->FillText(rect, caption, false, 1, TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
    SetItemArea(*this, index, rect);
    DrawLinkFlag(index);
  };
  // At 200 wide, two buttons span 5 to 95 and 105 to 195; a lone left one takes 5 to 195.
  const qreal leftRight = FShowRightButton ? local.right() / 2 - 5 : local.right() - 5;
  button(0, FShowLeftButton, FLeftBtnText,
         QRectF(QPointF(local.left() + 5, local.bottom() - 35), QPointF(leftRight, local.bottom() - 5)),
         FSelected == TFeskYesAndNo::MBNo);
  button(1, FShowRightButton, FRightBtnText,
         QRectF(QPointF(local.right() / 2 + 5, Height() - 35), QPointF(Width() - 5, Height() - 5)),
         FSelected == TFeskYesAndNo::MBYes);
}

void TFeskAlert::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("selection"), EnumToStored(FSelected));
}

void TFeskAlert::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // Goes through the setter so that the loaded choice is repainted.
  SetBtnSelection(StoredToEnum<TFeskYesAndNo>(ReadXmlString(QStringLiteral("selection"))));
}

// --- Modal screen ------------------------------------------------------------------

TFeskModalScreen::TFeskModalScreen(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskModalScreen::DoConstruct() {
  TFeskComponent::DoConstruct();
  // Black with alpha 0x66, which is 102 of 255 or 40 percent, so what lies beneath shows through.
  FColor = 0x66000000u;
  FCanDrawModelSkin = false;
  QSizeF size(320, 240);
  if (IsMobilePlatform() && ParentGroup() != nullptr) {
    // On a mobile platform the sheet starts as large as the outermost group, found by climbing
    // until a group has no parent. Without a parent group the 320 by 240 default stays.
    TFeskComponent* rootGroup = ParentGroup();
    while (rootGroup->ParentGroup() != nullptr) rootGroup = rootGroup->ParentGroup();
    size = rootGroup->Size();
  }
  SetSize(size);
}

void TFeskModalScreen::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
}

}  // namespace tavlo
