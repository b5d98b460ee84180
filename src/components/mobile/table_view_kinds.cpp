/*
 * Draws a phone list with one row per text line, and a column of the letters A to Z. For the list,
 * a text change splits the text into FTextItemsList, RowLayout turns those lines into rectangles
 * and visibility flags, and DrawCom paints them without working out positions again. The suffix of
 * a line picks one of the pictures in FAccessories, which doBeforePaint tints with FIconColor
 * ahead of drawing. Row height and icon size are linked: the icon's Max follows the row height, so
 * code that changes the height must update both.
 */
#include "components/mobile/table_view_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/com_model_manager.h"
#include "components/base/fesk_group.h"
#include "components/base/text_routines.h"
#include "components/web/web_kind_support.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

constexpr float kTableViewIconSizeMax = 1000;
constexpr float kTableViewWidth = 340;
constexpr float kTableViewMaxAccessoryColumn = 200;
constexpr qreal kTableViewTextInset = 10;
constexpr qreal kTableViewSeparatorInset = 6;
constexpr qreal kTableViewAccessoryGapShare = 0.25;

// Asset is the picture number given to MobileModelPicture and also the slot in FAccessories, so it
// has to stay below kAccessoryCount.
struct TTableViewSuffix {
  const char* Suffix;
  int Asset;
};
// Checked in this order: the first match wins.
constexpr TTableViewSuffix kTableViewSuffixes[] = {{"->", 6}, {"-p", 1}, {"-n", 3}, {"-+", 4},
                                                   {"-f", 2}, {"-r", 5}, {"-v", 0}};

constexpr int kLetterNavigationRows = 26;
constexpr float kLetterNavigationRootShare = 27.3f;
constexpr float kLetterNavigationOtherWidth = 16;
constexpr float kLetterNavigationHeight = 475;

}  // namespace

// One suffix at most is cut: " Mail -N " gives the text "Mail " with its space and accessory 3,
// and "a-p->" gives "a-p" with accessory 6.
TTableViewLine SplitTableViewLine(const QString& ALine) {
  const QString trimmed = ALine.trimmed();
  for (const TTableViewSuffix& entry : kTableViewSuffixes) {
    const QLatin1String suffix(entry.Suffix);
    if (trimmed.endsWith(suffix, Qt::CaseInsensitive)) {
      return TTableViewLine{trimmed.left(trimmed.size() - suffix.size()), entry.Asset};
    }
  }
  return TTableViewLine{trimmed, -1};
}

// --- Table view -----------------------------------------------------------------------------

TFeskTableView::TFeskTableView(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FItemHeight(std::make_unique<TRange>(36, 16, 180, 1)),
      FIconSize(std::make_unique<TRange>(24, 1, kTableViewIconSizeMax, 4)) {}

void TFeskTableView::DoConstruct() {
  TFeskMultiLinksTextComponent::DoConstruct();
  FIconColor = 0xFF666666u;
  FShowSeparator = true;
  // Read after the inherited DoConstruct, so that the separator starts with the border colour set
  // up by then.
  FSeparatorColor = BorderColor();
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetSize(QSizeF(kTableViewWidth, DefaultHeight()));
  FIconSize->Max = FItemHeight->Value;
}

// Five lines at row height 36 give 5 * 36.5 = 182.5, cut to 182. The extra half per row matters
// because RowLayout shows a text just when it ends above the lower edge. An empty text counts as
// one line.
float TFeskTableView::DefaultHeight() const {
  const int lines = static_cast<int>(FText.split(QLatin1Char('\n')).size());
  return std::trunc(static_cast<float>(lines) * (FItemHeight->Value + 0.5f));
}

void TFeskTableView::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  FItemHeight->CopyFromNewDatas(36, 16, 180, 1);
  // The row height and the text have to be reset before DefaultHeight, which reads both.
  InitDefaultText();
  SetHeight(DefaultHeight());
  FIconSize->Max = FItemHeight->Value;
}

void TFeskTableView::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextTableView); }

void TFeskTableView::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  // Blank text is replaced before the split, so the rows come from the default text.
  if (IsBlankText(FText)) InitDefaultText();
  SplitTextItems(0, true);
  Repaint();
}

void TFeskTableView::DoSetBorderVisible(bool Value) {
  TFeskMultiLinksTextComponent::DoSetBorderVisible(Value);
  FIsAutoDrawlSkin = Value;
  Repaint();
}

// The copies carry the colour they were made with, and doBeforePaint makes just the missing ones.
// Without this call after a change of FIconColor, the old tint would stay.
void TFeskTableView::DropAccessories() {
  for (TRecolouredPicture& picture : FAccessories) picture.Drop();
}

void TFeskTableView::SetItemHeight(const TRange* Value) {
  FItemHeight->CopyFrom(Value);
  FIconSize->Max = FItemHeight->Value;
  // A row height lowered from 36 to 16 takes an icon of 24 down to 16; raising the height again
  // does not bring the 24 back.
  if (FIconSize->Value > FItemHeight->Value) FIconSize->Value = FItemHeight->Value;
  Repaint();
}

// Takes over the value alone, so the Max tied to the row height is kept. Null is ignored.
void TFeskTableView::SetIconSize(const TRange* Value) {
  if (Value == nullptr || Value->Value == FIconSize->Value) return;
  FIconSize->Value = Value->Value;
  Repaint();
}

void TFeskTableView::SetSeparatorColor(TAlphaColor Value) {
  if (FSeparatorColor == Value) return;
  FSeparatorColor = Value;
  Repaint();
}

void TFeskTableView::SetShowSeparator(bool Value) {
  FShowSeparator = Value;
  Repaint();
}

void TFeskTableView::SetIconColor(TAlphaColor Value) {
  FIconColor = Value;
  DropAccessories();
  Repaint();
}

void TFeskTableView::doBeforePaint() {
  TFeskMultiLinksTextComponent::doBeforePaint();
  for (int i = 0; i < kAccessoryCount; ++i) {
    TRecolouredPicture& picture = FAccessories[static_cast<size_t>(i)];
    // Done once per colour; a picture still without a copy is tried again at the next paint.
    if (!picture.HasCopy()) picture.Make(MobileModelPicture(*this, i), false, 0, FIconColor);
  }
}

// Returns a row for every text line, even those below the component, so that a row's index is also
// its line and link index. Positions are in local coordinates, moved in by 1 when the border
// shows.
QList<TTableViewRow> TFeskTableView::RowLayout() const {
  const qreal W = Width();
  const qreal H = Height();
  QRectF R(0, 0, W, H);
  if (BorderVisible()) R.adjust(1, 1, -1, -1);
  const qreal ih = FItemHeight->Value;
  const qreal icon = FIconSize->Value;
  const qreal column = std::min<qreal>(ih, kTableViewMaxAccessoryColumn);
  QList<TTableViewRow> rows;
  qreal y = R.top();
  const int count = static_cast<int>(FTextItemsList.size());
  for (int i = 0; i < count; ++i) {
    TTableViewRow row;
    row.Line = SplitTableViewLine(FTextItemsList.at(i));
    row.Row = QRectF(R.left(), y, R.width(), ih);
    row.Text = QRectF(R.left() + kTableViewTextInset, y, R.width() - column, ih);
    // The gap at the right grows with the row: at width 340, row height 36 and icon 24 the square
    // runs from 307 to 331 and starts 6 below the row's top.
    QRectF square(W - icon - kTableViewAccessoryGapShare * ih, y + (ih - icon) / 2, icon, icon);
    RoundRectF(square);
    row.Accessory = square;
    // A row crossing the lower edge is cut there, so its selection fill stays inside, whereas its
    // text is left out entirely.
    if (row.Row.bottom() > H) row.Row.setBottom(H);
    row.TextShown = H > row.Text.bottom();
    // The picture needs a known suffix and room on all tested sides; a square touching the lower
    // or right edge is not drawn.
    row.AccessoryShown = H > square.bottom() && row.Line.Accessory >= 0 && square.right() < R.right() &&
                         square.left() >= 0;
    if (H <= row.Row.top()) row.Row = QRectF(0, 0, 0, 0);
    y += ih;
    // y has already moved on, so the line lies on the row's lower edge. With 5 rows of 36, height
    // 182 and no border, lines fall at 36, 72, 108 and 144, with none after the last row.
    row.SeparatorShown = FShowSeparator && i != count - 1 && H > y;
    row.SeparatorY = y;
    rows.append(row);
  }
  return rows;
}

void TFeskTableView::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  DrawRect(*canvas, local, BorderColor(), 0, 1, Color(), BorderVisible());
  const QRectF inner = BorderVisible() ? local.adjusted(1, 1, -1, -1) : local;
  const QList<TTableViewRow> rows = RowLayout();
  for (int i = 0; i < rows.size(); ++i) {
    const TTableViewRow& row = rows.at(i);
    if (i == SelectedIndex() && !row.Row.isEmpty()) {
      // Painted first, so that the text and the picture lie on top of the selection.
      canvas->FillRect(row.Row, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
    }
    ApplyCanvasFont();
    if (row.TextShown) {
      canvas->FillText(row.Text, row.Line.Text, false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                       TTextAlign::Center);
    }
    if (row.AccessoryShown) {
      const TRecolouredPicture& picture = FAccessories[static_cast<size_t>(row.Line.Accessory)];
      if (picture.HasCopy()) {
        canvas->DrawBitmap(picture.Copy(), QRectF(picture.Copy().rect()), row.Accessory, 1);
      }
    }
    // Also called for rows below the component, which pass an empty area.
    SetItemArea(*this, i, row.Row);
    DrawLinkFlag(i);
    if (row.SeparatorShown) {
      tavlo::DrawLine(*canvas, FSeparatorColor, true, QPointF(inner.left() + kTableViewSeparatorInset, row.SeparatorY),
                      QPointF(inner.right() - kTableViewSeparatorInset, row.SeparatorY), 1);
    }
  }
}

void TFeskTableView::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("borderStyle"), FIsAutoDrawlSkin);
  WriteXmlFloat(QStringLiteral("itemHeight"), FItemHeight->Value);
  WriteXmlInteger(QStringLiteral("iconSize"), RoundHalfEvenInt(FIconSize->Value));
  WriteXmlString(QStringLiteral("separatorColor"), ColorToStored(FSeparatorColor));
  WriteXmlBoolean(QStringLiteral("showSeparator"), FShowSeparator);
  WriteXmlString(QStringLiteral("iconColor"), ColorToStored(FIconColor));
}

// The row height is read before the icon's Max is set from it. With a stored row of 36 and icon of
// 60, the size stays 60 while Max becomes 36, and RowLayout centres the icon from 12 above the
// row's top.
void TFeskTableView::XMLToProperty(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  FIsAutoDrawlSkin = ReadXmlBoolean(QStringLiteral("borderStyle"));
  FItemHeight->Value = FItemHeight->Clamped(ReadXmlFloat(QStringLiteral("itemHeight")));
  FSeparatorColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("separatorColor")));
  // Held to the whole range, not to the row: before the panel's limit followed
  // the row height read, an icon larger than its row could be set and saved.
  FIconSize->Value = std::clamp(ReadXmlRangeInteger(QStringLiteral("iconSize")), FIconSize->Min, kTableViewIconSizeMax);
  // The panel's limit follows the row height read, as the row-height setter keeps it.
  FIconSize->Max = FItemHeight->Value;
  FShowSeparator = ReadXmlBoolean(QStringLiteral("showSeparator"));
  FIconColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("iconColor")));
  // The pictures made so far have the earlier colour, so they are dropped for the next paint to
  // remake.
  DropAccessories();
}

// --- Letter navigation -----------------------------------------------------------------------

void TFeskLetterNavigation::DoConstruct() {
  TFeskComponent::DoConstruct();
  FColor = 0xFF666666u;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  float width = kLetterNavigationOtherWidth;
  // On a mobile platform the width follows the root group's height: 667 / 27.3 is 24.4, cut to 24.
  // Without a parent or root it stays 16.
  if (IsMobilePlatform()) {
    TFeskGroup* root = ParentGroup() != nullptr ? ParentGroup()->RootGroup() : nullptr;
    if (root != nullptr) width = std::trunc(root->Height() / kLetterNavigationRootShare);
  }
  SetSize(QSizeF(width, kLetterNavigationHeight));
}

// The 26 rows share the whole height: 475 gives about 18.27 each, and a letter size of 14 from
// three quarters of that.
qreal TFeskLetterNavigation::LetterRowHeight() const { return Height() / kLetterNavigationRows; }

int TFeskLetterNavigation::LetterFontSize() const {
  // A low index would round to a zero size, which fonts refuse.
  return std::max(1, RoundHalfEvenInt(Height() / kLetterNavigationRows * 0.75));
}

void TFeskLetterNavigation::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // A reference to the canvas's own font, so each attribute is set outright; one left out would
  // keep its earlier value.
  QFont& font = canvas->Font();
  font.setFamily(ComModelManager().GetFontFamily());
  font.setPixelSize(LetterFontSize());
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  canvas->Fill() = TBrush(TBrushKind::Solid, Color());
  const qreal rh = LetterRowHeight();
  for (int i = 0; i < kLetterNavigationRows; ++i) {
    // Row 0 holds A and row 25 holds Z, which ends at the component's lower edge.
    canvas->FillText(QRectF(0, i * rh, Width(), rh), QString(QChar(u'A' + i)), false, 1, TFillTextFlags(),
                     TTextAlign::Center, TTextAlign::Center);
  }
}

}  // namespace tavlo
