/*
 * Builds and draws the bars of a mobile screen. The status and navigation bars show a recoloured
 * picture kept in FDrawingBmp: a change of colour drops it, doBeforePaint makes it again, and
 * DrawCom draws it only if a copy exists, so the order of those steps matters. The top action bar
 * strokes its icons itself and sets the touch areas of its two links while drawing. The context
 * bar computes its places in Layout(), and its drawing skips whatever came out empty.
 */
#include "components/mobile/bar_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/web/web_kind_support.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

constexpr float kMobileStatusBarHeight = 20;
constexpr float kStatusClockMaxSize = 12;
constexpr float kStatusClockHeightShare = 0.6f;
constexpr float kTopBarIconMargin = 10;
constexpr float kTopBarMenuMargin = 15;
constexpr float kTopBarTouchSide = 40;
constexpr float kTopBarTitleInsetV = 10;
constexpr qreal kContextMargin = 8;
constexpr qreal kContextIcon = 32;
constexpr TAlphaColor kContextSeparatorColor = 0xFF666666u;
// These are positions in the model's list of pictures, so they must match the order of the
// catalogue's assets.
constexpr int kContextCutAsset = 0;
constexpr int kContextPasteAsset = 1;
constexpr int kContextSelectAllAsset = 2;
constexpr int kContextCheckAsset = 3;

}  // namespace

// --- Bars with a recoloured picture -----------------------------------------------------

void TFeskForegroundBar::DoConstruct() {
  // The fields are written directly, so the setters' dropping and repainting do not run during
  // construction.
  TFeskComponent::DoConstruct();
  FColor = 0xFF000000u;
  FForegColor = 0xFFFFFFFFu;
  FAutoForegColor = true;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
}

// The recoloured copy depends on this colour, so it is dropped before the repaint is requested;
// otherwise the old copy could be shown again. An unchanged value returns early and keeps the
// copy.
void TFeskForegroundBar::SetForegroundColor(TAlphaColor Value) {
  if (FForegColor == Value) return;
  FForegColor = Value;
  FDrawingBmp.Drop();
  Repaint();
}

void TFeskForegroundBar::SetIsAutoTextColor(bool Value) {
  if (FAutoForegColor == Value) return;
  FAutoForegColor = Value;
  // The foreground colour can be edited only while automatic colouring is off, so the property's
  // enabled state has to follow the flag.
  UpdatePropsEnabled();
  FDrawingBmp.Drop();
  Repaint();
}

// FForegColor is left alone while automatic colouring is on, so switching it off brings the chosen
// colour back.
TAlphaColor TFeskForegroundBar::ShownForeground() {
  if (!FAutoForegColor) return FForegColor;
  return IsLightColor(Color()) ? kAlphaColorBlack : kAlphaColorWhite;
}

void TFeskForegroundBar::SetColor(TAlphaColor Value) {
  TFeskComponent::SetColor(Value);
  // Automatic colouring picks its colour from the bar's, so a new bar colour makes the copy stale.
  // There is no comparison here: setting the same colour again costs one more recolouring.
  FDrawingBmp.Drop();
}

void TFeskForegroundBar::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("ForegroundColor"), !FAutoForegColor);
}

void TFeskForegroundBar::doBeforePaint() {
  // The derived DrawCom methods read the copy made here. Whatever is passed to Make must also drop
  // the copy when it changes, as the setters and XMLToProperty do.
  FDrawingBmp.Make(BgBmp(), FAutoForegColor, Color(), FForegColor);
}

QRectF TFeskForegroundBar::PictureRect() const {
  const QImage picture = BgBmp();
  const qreal h = std::min<qreal>(picture.height(), Height());
  // The spare height is cut to a whole number before halving, so the top lies on a whole or half
  // pixel. A picture 20 high in a bar 25.5 high has 5.5 to spare, cut to 5, and starts at 2.5. A
  // null picture has height 0 and gives an empty rectangle.
  return QRectF(0, std::trunc(Height() - h) / 2, Width(), h);
}

void TFeskForegroundBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  // The chosen colour is stored even while automatic colouring is on, so it survives saving and
  // loading.
  WriteXmlString(QStringLiteral("ForegroundColor"), ColorToStored(FForegColor));
  WriteXmlBoolean(QStringLiteral("IsAutoTextColor"), FAutoForegColor);
}

void TFeskForegroundBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  FForegColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("ForegroundColor")));
  FAutoForegColor = ReadXmlBoolean(QStringLiteral("IsAutoTextColor"));
  // Loading writes the fields without the setters, so the copy has to be dropped here.
  FDrawingBmp.Drop();
}

// --- Status bars ----------------------------------------------------------------------------

void TFeskStatusBarBase::DoConstruct() {
  TFeskForegroundBar::DoConstruct();
  SetMinSize(QSizeF(260, 16));
  SetSize(QSizeF(MobileBarWidth(*this), kMobileStatusBarHeight));
}

QImage TFeskStatusBarBase::BgBmp() const { return MobileModelPicture(*this, 0); }

void TFeskStatusBarBase::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // The bar colour is painted before the tests below, so a bar without a picture still shows as a
  // plain strip.
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (!FDrawingBmp.HasCopy()) return;
  // The slice margins must come from the same asset index as BgBmp() uses, or the fixed ends would
  // be cut at another picture's borders.
  const TFeskModelAssetData* asset = MobileModelAsset(*this, 0);
  if (asset == nullptr) return;
  DrawLineWithBitmap(canvas, FDrawingBmp.Copy(), PictureRect(), static_cast<float>(asset->Scale9().Left),
                     static_cast<float>(asset->Scale9().Right), false, 1, 0);
}

// Takes 0.6 of the bar's height, with 12 as the upper limit. A bar 20 high gives 12, and one at
// the minimum height of 16 gives 9.6, rounded to 10.
int TFeskIosStatusBar::ClockSize() const {
  return RoundHalfEvenInt(std::min(kStatusClockHeightShare * Height(), kStatusClockMaxSize));
}

void TFeskIosStatusBar::DrawCom() {
  TFeskStatusBarBase::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // This is a reference to the canvas's own font, which keeps what earlier drawing set, so each
  // attribute the clock relies on is set again. The size is held at 1 or more because QFont does
  // not accept a pixel size of zero.
  QFont& font = canvas->Font();
  font.setFamily(ComModelManager().GetFontFamily());
  font.setPixelSize(std::max(1, ClockSize()));
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  canvas->Fill() = TBrush(TBrushKind::Solid, ShownForeground());
  canvas->FillText(LocalRect(), QStringLiteral("4:20 PM"), false, 1, TFillTextFlags(), TTextAlign::Center,
                   TTextAlign::Center);
}

// --- Navigation bar ----------------------------------------------------------------------------

void TFeskNavigationBar::DoConstruct() {
  TFeskForegroundBar::DoConstruct();
  SetMinSize(QSizeF(260, 48));
  // The bar takes its picture's height; the default height stands in when the model gives no
  // picture.
  const QImage picture = BgBmp();
  SetSize(QSizeF(MobileBarWidth(*this), picture.isNull() ? GetDefaultBarHeight() : picture.height()));
}

QImage TFeskNavigationBar::BgBmp() const {
  if (Model() == nullptr) return {};
  // The picture has to be loaded before AssetBmp() is asked for it. Without a model the result is
  // a null image, which the callers in this class test for.
  Model()->LoadAssetBmp();
  return Model()->AssetBmp();
}

// Keeps the picture's proportions: one of 1080 by 144 at a width of 360 gives 144 * 360 / 1080 =
// 48. With no picture, or one of zero width, the current height is returned, which also avoids
// dividing by zero.
float TFeskNavigationBar::CalRatioHeightBySpecifiedWidth(float AWidth) {
  const QImage picture = BgBmp();
  if (picture.isNull() || picture.width() <= 0) return Height();
  return static_cast<float>(RoundHalfEven(static_cast<double>(picture.height()) * AWidth / picture.width()));
}

void TFeskNavigationBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (!FDrawingBmp.HasCopy()) return;
  const QImage& copy = FDrawingBmp.Copy();
  // The whole picture is stretched across the width, without slices. Its height is only ever
  // reduced: a copy 48 high starts at 6 in a bar 60 high, and is squeezed to 40 in a bar 40 high.
  const qreal h = std::min<qreal>(copy.height(), Height());
  canvas->DrawBitmap(copy, QRectF(copy.rect()), QRectF(0, (Height() - h) / 2, Width(), h), 1);
}

// --- Top action bar ------------------------------------------------------------------------------

TFeskTopActionBar::TFeskTopActionBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskTopActionBar::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FColor = 0xFFDDDDDDu;
  FIconColor = 0xFF000000u;
  FShowBack = true;
  FShowMenu = true;
  FTextVAlign = TVertAlign::VaTop;
  SetMinSize(QSizeF(50, 30));
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetSize(QSizeF(MobileBarWidth(*this), GetDefaultBarHeight()));
  while (Links()->Count() < 2) AddLink(QString(), nullptr);
  while (InteractiveEntries()->GetCount() < 2) AddEntry(nullptr);
  // The loops above make sure that items 0 and 1 exist. Index 0 is the back link and index 1 the
  // menu link, and DrawCom, GetItems and XMLToProperty rely on that order.
  Links()->Items(0)->Title = Msg(TFeskMessageID::msgComDefaultTextTopActionBarBack);
  Links()->Items(1)->Title = Msg(TFeskMessageID::msgComDefaultTextTopActionBarMenu);
}

void TFeskTopActionBar::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskTopActionBar::InitDefaultText() { FText = GetModelDisplayName(); }

// DrawCom reads FText afresh, so a repaint is enough and the argument is not needed.
void TFeskTopActionBar::doTextChanged(const QString&) { Repaint(); }

void TFeskTopActionBar::SetShowBack(bool Value) {
  FShowBack = Value;
  // The repaint also updates the link's touch area, because DrawCom is where it is set or cleared.
  Repaint();
}

void TFeskTopActionBar::SetShowMenu(bool Value) {
  FShowMenu = Value;
  Repaint();
}

void TFeskTopActionBar::SetIconColor(TAlphaColor Value) {
  FIconColor = Value;
  Repaint();
}

QStringList TFeskTopActionBar::GetItems() {
  // The list is built again on each call, so it follows the message texts in force at that moment.
  FTextItemsList = {Msg(TFeskMessageID::msgComDefaultTextTopActionBarBack),
                    Msg(TFeskMessageID::msgComDefaultTextTopActionBarMenu)};
  return FTextItemsList;
}

// The square stays centred on the icon. On a bar 48 high, the back icon spans 10 to 34 across, so
// its centre is 22 and the touch square runs from 2 to 42. On a bar 30 high the side is 30, from 7
// to 37.
QRectF TFeskTopActionBar::ExpandToTouchArea(const QRectF& AIcon) const {
  const qreal side = Height() >= kTopBarTouchSide ? kTopBarTouchSide : Height();
  return QRectF(AIcon.center().x() - side / 2, AIcon.center().y() - side / 2, side, side);
}

void TFeskTopActionBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const qreal s = IconSize;
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  // Rounding keeps the icon's top on a whole pixel: a bar 49 high gives 12.5, which becomes 12.
  const qreal y0 = RoundHalfEven((Height() - s) / 2);
  const int links = Links()->Count();
  if (FShowBack) {
    const QRectF icon(kTopBarIconMargin, y0, s, s);
    const QPointF c = icon.center();
    const TStrokeBrush pen(TBrushKind::Solid, FIconColor, 2);
    // The two strokes meet at the chevron's tip, a quarter of the icon left of its centre. With
    // the centre at 22 and a size of 24, the tip is at 16 and the open ends are at 28.
    canvas->DrawLine(QPointF(c.x() + s / 4, icon.top()), QPointF(c.x() - s / 4, c.y()), 1, pen);
    canvas->DrawLine(QPointF(c.x() + s / 4, icon.bottom()), QPointF(c.x() - s / 4, c.y()), 1, pen);
    if (links >= 1) {
      SetItemArea(*this, 0, ExpandToTouchArea(icon));
      DrawLinkFlag(0);
    }
  } else {
    // An empty area keeps the hidden icon from reacting to touches at its former place.
    SetItemArea(*this, 0, QRectF());
  }
  if (FShowMenu) {
    // The inset of half a pixel puts the one-pixel outline on pixel centres, which keeps it sharp.
    const QRectF icon = QRectF(Width() - kTopBarMenuMargin - s, y0, s, s).adjusted(0.5, 0.5, -0.5, -0.5);
    const TStrokeBrush pen(TBrushKind::Solid, FIconColor, 1);
    const qreal dotX = icon.center().x() - 3;
    // The three squares are spaced evenly from the icon's top to its bottom. On a bar 48 high the
    // icon spans 12.5 to 35.5, so they start at 12.5, 21 and 29.5.
    for (const qreal dotY : {icon.top(), icon.center().y() - 3, icon.bottom() - 6}) {
      canvas->DrawRect(QRectF(dotX, dotY, 6, 6).adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, pen);
    }
    if (links >= 2) {
      SetItemArea(*this, 1, ExpandToTouchArea(icon));
      DrawLinkFlag(1);
    }
  } else {
    SetItemArea(*this, 1, QRectF());
  }
  if (!FText.isEmpty()) {
    ApplyCanvasFont();
    // Both sides give up the same 15 + 24 = 39, whether or not the icons are shown, so the title
    // stays centred on the bar and does not jump when an icon is hidden.
    const qreal side = kTopBarMenuMargin + s;
    canvas->FillText(LocalRect().adjusted(side, kTopBarTitleInsetV, -side, -kTopBarTitleInsetV), FText, false, 1,
                     TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
  }
}

void TFeskTopActionBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("showMenu"), FShowMenu);
  WriteXmlBoolean(QStringLiteral("showBack"), FShowBack);
  WriteXmlString(QStringLiteral("iconColor"), ColorToStored(FIconColor));
}

void TFeskTopActionBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  FShowBack = ReadXmlBoolean(QStringLiteral("showBack"));
  FShowMenu = ReadXmlBoolean(QStringLiteral("showMenu"));
  // This goes through the setter after both flags are read, so its repaint covers them too.
  SetIconColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("iconColor"))));
  for (int i = 0; i < Links()->Count(); ++i) {
    __TFeskLink* link = Links()->Items(i);
    // A title that was loaded is kept; only an empty one gets the default for its position.
    if (!link->Title.isEmpty()) continue;
    link->Title = Msg(i == 0 ? TFeskMessageID::msgComDefaultTextTopActionBarBack
                             : TFeskMessageID::msgComDefaultTextTopActionBarMenu);
  }
}

// --- Contextual action bar ------------------------------------------------------------------------

void TFeskContextBar::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FTextVAlign = TVertAlign::VaTop;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetSize(QSizeF(MobileBarWidth(*this), GetDefaultBarHeight()));
}

void TFeskContextBar::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskContextBar::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextContextBar); }

// Places the check mark and separator from the left edge, and paste, cut and select-all from the
// right edge inwards. With a width of 360 and a height of 48, the icons start at 8 down, the check
// mark spans 8 to 40, the separator 48 to 50, select-all 240 to 272, cut 280 to 312 and paste 320
// to 352. The text gets what lies between, 58 to 240.
TContextBarLayout TFeskContextBar::Layout() const {
  const qreal left = RoundHalfEven(0.0);
  const QRectF r(left, 0, std::trunc(Width()) - left, Height());
  const qreal m = kContextMargin;
  const qreal q = kContextIcon;
  const qreal t = RoundHalfEven(r.top() + (r.height() - q) / 2);
  const auto within = [&r](const QRectF& x) { return x.left() >= r.left() && x.right() <= r.right(); };
  TContextBarLayout out;
  const QRectF check(r.left() + m, t, q, q);
  if (check.right() <= r.right()) out.Check = check;
  const QRectF separator(check.right() + m, t, 2, q);
  if (separator.right() <= r.right()) out.Separator = separator;
  const qreal x1 = separator.right();
  const QRectF paste(r.right() - m - q, t, q, q);
  const QRectF cut(paste.left() - m - q, t, q, q);
  const QRectF selectAll(cut.left() - m - q, t, q, q);
  // Each icon is tested on its own against the left edge. At a width of 100 paste starts at 60 and
  // cut at 20, but select-all would start at -20 and stays empty.
  if (paste.left() >= r.left()) out.Paste = paste;
  if (cut.left() >= r.left()) out.Cut = cut;
  if (selectAll.left() >= r.left()) out.SelectAll = selectAll;
  // On a narrow bar this width can be negative. Such a rectangle may still pass the test below,
  // but isEmpty() is true for it, so DrawCom writes no text.
  const QRectF text(x1 + m, t, selectAll.left() - x1 - m, q);
  if (within(text)) out.Text = text;
  return out;
}

void TFeskContextBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QImage check = MobileModelPicture(*this, kContextCheckAsset);
  const QImage paste = MobileModelPicture(*this, kContextPasteAsset);
  const QImage selectAll = MobileModelPicture(*this, kContextSelectAllAsset);
  // Without one of these three pictures nothing is drawn, not even the background. A missing cut
  // picture only leaves its own place blank.
  if (check.isNull() || paste.isNull() || selectAll.isNull()) return;
  const QImage cut = MobileModelPicture(*this, kContextCutAsset);
  const TContextBarLayout layout = Layout();
  const qreal left = RoundHalfEven(0.0);
  // The width is cut to a whole number just as in Layout(), so the background and the icons share
  // one right edge.
  canvas->FillRect(QRectF(left, 0, std::trunc(Width()) - left, Height()), 0, 0, AllCorners(), 1,
                   TBrush(TBrushKind::Solid, Color()));
  const auto draw = [canvas](const QImage& picture, const QRectF& place) {
    if (!picture.isNull() && !place.isEmpty()) canvas->DrawBitmap(picture, QRectF(picture.rect()), place, 1);
  };
  draw(check, layout.Check);
  if (!layout.Separator.isEmpty()) {
    canvas->FillRect(layout.Separator, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kContextSeparatorColor));
  }
  draw(paste, layout.Paste);
  draw(cut, layout.Cut);
  draw(selectAll, layout.SelectAll);
  if (!layout.Text.isEmpty()) {
    ApplyCanvasFont();
    canvas->FillText(layout.Text, FText, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
  }
}

}  // namespace tavlo
