/*
 * Implements three text kinds: an input field, a spinner and a button with a pointed side. Each
 * sets its defaults in DoConstruct, takes its first text in LoadModelDefaults and paints in
 * DrawCom from geometry worked out from the current size. The field also depends on doBeforePaint,
 * which prepares its recoloured icon, and on SetStatus, which drops that icon so that its colour
 * follows the status. The field and the button add their own values to the base class's XML and
 * read them back in XMLToProperty. The button's outline, menu mark and text all start from
 * BodyRect.
 */
#include "components/mobile/mobile_text_kinds.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "components/base/draw_routines.h"
#include "components/base/resource_icons.h"
#include "components/basic/kind_support.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kMobileTextDisabled = 0xFFCCCCCCu;
constexpr TAlphaColor kMobileTextLine = 0xFF666666u;
constexpr TAlphaColor kTextFieldPlaceHolderColor = 0xFFAAAAAAu;
constexpr qreal kTextFieldIcon = 24;
constexpr qreal kTextFieldIconGap = 6;
constexpr float kPointyButtonWidth = 100;
// Horizontal length of the button's point; OutlinePath starts the slanted edges this far from the
// tip.
constexpr qreal kPointyDepth = 12;
constexpr qreal kPointyCorner = 4;

bool MobileTextDisabled(const TFeskComponent& ACom) { return ACom.Status() == TFeskComStatus2::MsDisabled; }

}  // namespace

// --- Text field -------------------------------------------------------------------------------

TFeskTextField::TFeskTextField(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnums<TEditInputModel, TFeskComStatus2>();
}

void TFeskTextField::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FTextVAlign = TVertAlign::VaBottom;
  FShowIcon = true;
  FCanInput = true;
  FInputModel = TEditInputModel::emText;
  // Kept equal to FCanInput, here and in SetCanInput, so that the preview agrees with the
  // property.
  SetCanInputTextWhenPreview(true);
  SetMinSize(QSizeF(50, 24));
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  SetSize(QSizeF(MobileBarWidth(*this), GetDefaultInputHeight()));
}

void TFeskTextField::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  // Runs after the base class, so the message text replaces whatever that left in FText.
  InitDefaultText();
}

void TFeskTextField::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextTextFiled); }

void TFeskTextField::SetShowIcon(bool Value) {
  FShowIcon = Value;
  Repaint();
}

void TFeskTextField::SetCanInput(bool Value) {
  FCanInput = Value;
  SetCanInputTextWhenPreview(Value);
}

void TFeskTextField::SetPlaceHolder(const QString& Value) {
  FPlaceHolder = Value;
  Repaint();
}

void TFeskTextField::SetInputModel(TEditInputModel Value) {
  FInputModel = Value;
  // The text already in the field has to pass the new model's check too, not only text typed
  // later.
  CheckNumberText();
  Repaint();
}

void TFeskTextField::CheckNumberText() { CheckNumberInputText(*this, FInputModel, FText); }

void TFeskTextField::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // An emptied field stays empty, whatever the base class put into FText, so that the placeholder
  // can show. The pointed button does the opposite and restores its default text.
  if (Value.isEmpty()) FText.clear();
  CheckNumberText();
}

void TFeskTextField::SetStatus(TFeskComStatus2 Value) {
  TFeskTextComponent::SetStatus(Value);
  // The icon's colour depends on the status, and Make keeps an existing copy, so without this drop
  // the old colour would stay.
  FSendIconTmp.Drop();
}

void TFeskTextField::InitInteractiveCmdsSupported() { InitInputKindCmds(*this); }

void TFeskTextField::doBeforePaint() {
  TFeskTextComponent::doBeforePaint();
  FSendIconTmp.Make(MobileModelPicture(*this, 0), false, 0,
                    MobileTextDisabled(*this) ? kMobileTextDisabled : kMobileTextLine);
}

// At 340 by 32 with the icon, w is 310: the icon fills (316, 8) to (340, 32), the text (6, 3) to
// (304, 29) and the underline box (0.5, 27.5) to (309.5, 31.5). Without the icon, w is the full
// 340.
TTextFieldLayout TFeskTextField::Layout() const {
  const qreal W = Width();
  const qreal H = Height();
  TTextFieldLayout layout;
  qreal w = W;
  if (FShowIcon) {
    w = W - kTextFieldIcon - kTextFieldIconGap;
    layout.Icon = QRectF(QPointF(W - kTextFieldIcon, H - kTextFieldIcon), QPointF(W, H));
  }
  layout.Text = QRectF(QPointF(6, 3), QPointF(w - 6, H - 3));
  layout.Underline = QRectF(QPointF(0, H - 5), QPointF(w, H)).adjusted(0.5, 0.5, -0.5, -0.5);
  QRectF input = layout.Text.adjusted(-3, -2, 3, 2);
  // Moves the box without changing its height: at height 32 it goes from 1..31 to 2..32.
  input.moveTop(2);
  layout.Input = input;
  return layout;
}

void TFeskTextField::DrawCom() {
  TCanvas* canvas = Canvas();
  // Relies on doBeforePaint having made the icon copy; without one the method returns before
  // drawing.
  if (canvas == nullptr || !FSendIconTmp.HasCopy()) return;
  ApplyCanvasFont();
  const TTextFieldLayout layout = Layout();
  const bool disabled = MobileTextDisabled(*this);
  if (FShowIcon) {
    canvas->DrawBitmap(FSendIconTmp.Copy(), QRectF(FSendIconTmp.Copy().rect()), layout.Icon, 1);
  }
  const TStrokeBrush pen(TBrushKind::Solid, disabled ? kMobileTextDisabled : kMobileTextLine, 1);
  const QRectF& u = layout.Underline;
  // Three sides only: two short ticks joined by the bottom line, open at the top.
  canvas->DrawLine(u.topLeft(), u.bottomLeft(), 1, pen);
  canvas->DrawLine(u.bottomLeft(), u.bottomRight(), 1, pen);
  canvas->DrawLine(u.bottomRight(), u.topRight(), 1, pen);
  // Set before the return below, so that the input rectangle is up to date while the user is
  // typing. During that time only the icon and the lines are painted here.
  SetInputRect(layout.Input);
  if (IsInputingWhenPreview()) return;

  const QString trimmed = FText.trimmed();
  QString shown = trimmed;
  TAlphaColor color = TextColor();
  // A text of blanks alone is empty after trimming and shows the placeholder as well.
  if (shown.isEmpty()) {
    shown = FPlaceHolder;
    color = kTextFieldPlaceHolderColor;
  }
  // Comes last so that the disabled grey wins over both the text colour and the placeholder
  // colour.
  if (disabled) color = kMobileTextDisabled;
  canvas->Fill() = TBrush(TBrushKind::Solid, color);
  const TTextAlign align = TransTextHAlign(GetTextHAlign());
  // Tests the trimmed text, not the shown one, so a placeholder in an empty password field stays
  // readable.
  if (FInputModel == TEditInputModel::emPassword && !trimmed.isEmpty()) {
    PaintPasswordChart(*canvas, layout.Text, trimmed, align, 1);
  } else {
    canvas->FillText(layout.Text, shown, false, 1, TFillTextFlags(), align, TTextAlign::Trailing);
  }
}

void TFeskTextField::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("showIcon"), FShowIcon);
  WriteXmlBoolean(QStringLiteral("canInput"), FCanInput);
  // A placeholder that could not be decoded is written back as it was read, since encoding it
  // would change the stored text. Once edited it no longer matches and is encoded as usual. The
  // isNull test is needed because a null QString compares equal to an empty one.
  const bool asRead = !FUndecodedPlaceHolder.isNull() && FUndecodedPlaceHolder == FPlaceHolder;
  WriteXmlString(QStringLiteral("placeHolder"), asRead ? FPlaceHolder : URLEncodeText(FPlaceHolder));
  WriteXmlString(QStringLiteral("inputModel"), EnumToStored(FInputModel));
}

void TFeskTextField::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  SetShowIcon(ReadXmlBoolean(QStringLiteral("showIcon")));
  SetCanInput(ReadXmlBoolean(QStringLiteral("canInput")));
  const QString stored = ReadXmlString(QStringLiteral("placeHolder"));
  const QString decoded = URLDecodeText(stored);
  // Decoding hands back a malformed text unchanged: keep it, and its stored form.
  const bool undecodable = decoded == stored && URLEncodeText(decoded) != stored;
  FUndecodedPlaceHolder = undecodable ? stored : QString();
  SetPlaceHolder(decoded);
  // Set directly, so this step does not run the number check that SetInputModel would make on the
  // text.
  FInputModel = StoredToEnum<TEditInputModel>(ReadXmlString(QStringLiteral("inputModel")));
  // Put back last, so the field stays bottom aligned whatever the base class has read.
  FTextVAlign = TVertAlign::VaBottom;
}

// --- Spinner ----------------------------------------------------------------------------------

void TFeskSpinner::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  RegisterPublishedEnum<TFeskComStatus2>();
  SetMinSize(QSizeF(50, 24));
  SetSizeModes(TComSizeModes{TDirection::SmHori});
  SetSize(QSizeF(MobileBarWidth(*this), GetDefaultInputHeight()));
}

void TFeskSpinner::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskSpinner::InitDefaultText() { FText = GetModelDisplayName(); }

void TFeskSpinner::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (Value.isEmpty()) FText.clear();
  Repaint();
}

void TFeskSpinner::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const qreal W = Width();
  const qreal H = Height();
  const bool disabled = MobileTextDisabled(*this);
  const TAlphaColor line = disabled ? kMobileTextDisabled : kMobileTextLine;
  canvas->DrawLine(QPointF(0.5, H - 0.5), QPointF(W - 0.5, H - 0.5), 1, TStrokeBrush(TBrushKind::Solid, line, 1));
  QPainterPath triangle;
  // A right-angled mark in the bottom right corner: at 100 by 24 its points are (89, 23), (100,
  // 23) and (100, 12).
  triangle.moveTo(W - 11, H - 1);
  triangle.lineTo(W, H - 1);
  triangle.lineTo(W, H - 12);
  triangle.closeSubpath();
  canvas->FillPath(triangle, 1, TBrush(TBrushKind::Solid, line));
  ApplyCanvasFont();
  if (disabled) canvas->Fill().Color = kMobileTextDisabled;
  const qreal textHeight = std::ceil(canvas->TextWidth(QStringLiteral("^p")));
  // The text ends 20 from the right edge, which leaves 9 units before the mark that starts at 11.
  const QRectF text(QPointF(5, H - 5 - textHeight), QPointF(W - 20, H - 5));
  canvas->FillText(text, FText, false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()), TTextAlign::Center);
}

// --- Pointy button ------------------------------------------------------------------------------

TPointyTypeEnum::TPointyTypeEnum(QObject* parent) : TIconEnum(parent) {
  RegisterPublishedEnum<THoriAlign>();
  Icons = ResourceIcons({"pointy_left.png", "pointy_center.png", "pointy_right.png"});
}

TFeskPointyButton::TFeskPointyButton(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FPointyEnum(std::make_unique<TPointyTypeEnum>()) {
  RegisterPublishedEnum<TFeskComStatus2>();
}

TFeskPointyButton::~TFeskPointyButton() = default;

void TFeskPointyButton::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FPointType = THoriAlign::HaRight;
  FPointyEnum->PointyType = FPointType;
  FIsShowMenu = false;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetSize(QSizeF(kPointyButtonWidth, GetDefaultIconSize()));
}

void TFeskPointyButton::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
  // Read after the base class has loaded its defaults; DoAutoSizeByText uses it as the least
  // height.
  FDefaultHeight = Height();
}

void TFeskPointyButton::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextPointyButton); }

void TFeskPointyButton::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (FText.isEmpty()) InitDefaultText();
  Repaint();
}

void TFeskPointyButton::SetShowMenu(bool Value) {
  FIsShowMenu = Value;
  // A text size of 40 still gives the mark of 8; anything above gives 16.
  FShowMenuSize = TextSize() > 40 ? 16 : 8;
  // The menu mark is part of the automatic width, so showing or hiding it calls for a new
  // measurement.
  RequestMeasure(true);
  Repaint();
}

TPointyTypeEnum* TFeskPointyButton::GetPointyDirection() {
  // The returned object belongs to the button and is only a view of FPointType, so it is brought
  // up to date before it is handed out.
  FPointyEnum->PointyType = FPointType;
  return FPointyEnum.get();
}

void TFeskPointyButton::SetPointyDirection(const TPointyTypeEnum* Value) {
  if (Value == nullptr) return;
  FPointType = Value->PointyType;
  FPointyEnum->PointyType = FPointType;
  Repaint();
}

void TFeskPointyButton::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  ApplyAutoSizeModes(*this, Value);
}

void TFeskPointyButton::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr || !IsAutoSize()) return;
  qreal extra = 31;
  if (FIsShowMenu) extra += FShowMenuSize;
  ApplyCanvasFont();
  // A text 60.2 wide becomes 61, plus 31 and 12 gives 104, or 112 with a menu mark of 8.
  const qreal width = std::ceil(TextWidthEx(*canvas, FText)) + extra + 12;
  // A text height of 18.5 rounds to the even 18 and becomes 20; a default height of 32 would then
  // win.
  const qreal height = std::max<qreal>(RoundHalfEven(canvas->TextHeight(FText)) + 2, FDefaultHeight);
  SetSize(QSizeF(width, height));
}

QRectF TFeskPointyButton::BodyRect() const {
  const QRectF local(0, 0, Width(), Height());
  // The half unit inset keeps a border 1 wide inside the component and on pixel centres.
  return BorderVisible() ? local.adjusted(0.5, 0.5, -0.5, -0.5) : local;
}

// Traces the closed shape used for both fill and border. For R of 100 by 32, HaRight puts its tip
// at (100, 16) with the slanted edges starting at x = 88, and HaLeft mirrors this; HaCenter has no
// point. The other corners are curves with the rectangle's own corner as control point. A value
// outside the three cases would give an empty path.
QPainterPath TFeskPointyButton::OutlinePath(const QRectF& R, THoriAlign APoint) {
  QPainterPath path;
  const qreal cy = R.center().y();
  const qreal c = kPointyCorner;
  switch (APoint) {
    case THoriAlign::HaLeft:
      path.moveTo(R.left(), cy);
      path.lineTo(R.left() + kPointyDepth, R.top());
      path.lineTo(R.right() - c, R.top());
      path.quadTo(R.topRight(), QPointF(R.right(), R.top() + c));
      path.lineTo(R.right(), R.bottom() - c);
      path.quadTo(R.bottomRight(), QPointF(R.right() - c, R.bottom()));
      path.lineTo(R.left() + kPointyDepth, R.bottom());
      path.closeSubpath();
      break;
    case THoriAlign::HaCenter:
      path.addRoundedRect(R, c, c);
      break;
    case THoriAlign::HaRight:
      path.moveTo(R.left() + c, R.top());
      path.lineTo(R.right() - kPointyDepth, R.top());
      path.lineTo(R.right(), cy);
      path.lineTo(R.right() - kPointyDepth, R.bottom());
      path.lineTo(R.left() + c, R.bottom());
      path.quadTo(R.bottomLeft(), QPointF(R.left(), R.bottom() - c));
      path.lineTo(R.left(), R.top() + c);
      path.quadTo(R.topLeft(), QPointF(R.left() + c, R.top()));
      path.closeSubpath();
      break;
  }
  return path;
}

QRectF TFeskPointyButton::TextRect(const QRectF& R, THoriAlign AAlign, qreal ATextWidth) {
  switch (AAlign) {
    case THoriAlign::HaCenter:
      return QRectF(QPointF(R.left() + (R.right() - R.left() - ATextWidth) / 2, R.top()), R.bottomRight());
    case THoriAlign::HaRight:
      return QRectF(QPointF(R.right() - ATextWidth, R.top()), R.bottomRight());
    case THoriAlign::HaLeft:
      break;
  }
  return R;
}

QRectF TFeskPointyButton::MenuRect() const {
  const QRectF R = BodyRect();
  const qreal s = FShowMenuSize;
  // For a body of 100 by 32 at the origin and a mark of 8, this is x = 82 and y = 12. The vertical
  // position is rounded to a whole unit.
  return QRectF(R.right() - s - 10, RoundHalfEven((R.height() - s) / 2 + R.top()), s, s);
}

void TFeskPointyButton::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF R = BodyRect();
  const QPainterPath outline = OutlinePath(R, FPointType);
  canvas->FillPath(outline, 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) canvas->DrawPath(outline, 1, TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  if (FIsShowMenu) {
    const QRectF m = MenuRect();
    QPainterPath triangle;
    // Points to the right, with its tip halfway down the mark's right edge.
    triangle.moveTo(m.topLeft());
    triangle.lineTo(m.right(), m.center().y());
    triangle.lineTo(m.bottomLeft());
    triangle.closeSubpath();
    const TAlphaColor fill = Status() == TFeskComStatus2::MsEnabled ? kAlphaColorBlack : kMobileTextDisabled;
    canvas->FillPath(triangle, 1, TBrush(TBrushKind::Solid, fill));
  }
  ApplyCanvasFont();
  if (MobileTextDisabled(*this)) canvas->Fill().Color = kMobileTextDisabled;
  const qreal tw = std::ceil(canvas->TextWidth(FText));
  canvas->FillText(TextRect(R, GetTextHAlign(), tw), FText, false, 1, TFillTextFlags(), TTextAlign::Center,
                   TTextAlign::Center);
}

void TFeskPointyButton::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("showMenu"), FIsShowMenu);
  // Stored as a number, so renumbering THoriAlign would change the meaning of saved pages.
  WriteXmlInteger(QStringLiteral("direction"), static_cast<int>(FPointType));
}

void TFeskPointyButton::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // Goes through the setter, which also works out the size of the mark.
  SetShowMenu(ReadXmlBoolean(QStringLiteral("showMenu")));
  const qint64 direction = ReadXmlInteger(QStringLiteral("direction"));
  // A number outside the enumeration falls back to HaLeft, because OutlinePath has no case for it
  // and the button would lose its outline. The test relies on HaRight being the highest value.
  FPointType = direction >= 0 && direction <= static_cast<int>(THoriAlign::HaRight) ? static_cast<THoriAlign>(direction)
                                                                                      : THoriAlign::HaLeft;
  FPointyEnum->PointyType = FPointType;
  Repaint();
}

}  // namespace tavlo
