/*
 * Splits a grid's text into cells, measures them, paints them, and moves the grid's settings to
 * and from page XML. A text change refills the cells. The measuring pass then finds row heights
 * and column widths and turns the optional configuration line into column shares. Painting walks
 * the rows once for link areas and the selection, then the columns for the cells themselves. The
 * row rectangles and column percentages it leaves behind are what the XML writer stores. Cells
 * therefore have to be measured after they change and before they are drawn.
 */
#include "components/data/data_grid_kind.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "components/base/com_model.h"
#include "components/base/draw_routines.h"
#include "components/base/text_routines.h"
#include "components/basic/kind_support.h"
#include "components/web/web_kind_support.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// The rows the painter can show, in the grid's coordinates: the rows of a
// stored item height of one unit on a grid a million high are walked, and
// only those shown are drawn.
std::pair<qreal, qreal> VisibleRows(const TCanvas& ACanvas, qreal AHeight) {
  const QPainter* painter = ACanvas.Painter();
  // With no painter or device there is nothing to map back, so the whole height counts as visible.
  if (painter == nullptr || painter->device() == nullptr) return {0, AHeight};
  // The inverse world transform takes the device area into grid coordinates: at twofold zoom with
  // no offset, a device 600 high shows 300 units.
  QRectF shown = painter->worldTransform().inverted().mapRect(
      QRectF(0, 0, painter->device()->width(), painter->device()->height()));
  // The clip's bounding rectangle is already in logical coordinates, so it is intersected only
  // after the mapping.
  if (painter->hasClipping()) shown &= painter->clipBoundingRect();
  return {shown.top(), std::min(AHeight, shown.bottom())};
}

constexpr TAlphaColor kDataGridIconColor = 0xFF666666u;
// Width kept free at the right of a heading for its sort mark: a gap of 2, the mark's own 10, and
// 4 to spare.
constexpr float kDataGridMarkSpace = 16;

// HaLeft has no case of its own and comes out as Leading through the default.
TTextAlign GridTextAlign(THoriAlign AAlign) {
  switch (AAlign) {
    case THoriAlign::HaCenter:
      return TTextAlign::Center;
    case THoriAlign::HaRight:
      return TTextAlign::Trailing;
    default:
      return TTextAlign::Leading;
  }
}

// Takes the four edges, whereas QRectF's own four-number constructor wants a width and a height.
QRectF GridRect(qreal ALeft, qreal ATop, qreal ARight, qreal ABottom) {
  return QRectF(QPointF(ALeft, ATop), QPointF(ARight, ABottom));
}

}  // namespace

TFeskDataGrid::TFeskDataGrid(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FItemHeight(std::make_unique<TRange>(25, 16, 200, 1)),
      FDataGridHeaderHeight(std::make_unique<TRange>(22, 1, 1000, 1)) {}

// Defaulted here, where core/range.h is included: the header only forward declares TRange, and
// unique_ptr needs the complete type to delete it.
TFeskDataGrid::~TFeskDataGrid() = default;

// The construction defaults come first: the placed grid's model defaults
// (the catalogue's measured size among them) override them.
void TFeskDataGrid::DoConstruct() {
  FHeaderTextColor = 0xFF000000u;
  FHeaderColor = 0xFF999999u;
  FBorderColor = 0xFF666666u;
  FSelectedTextColor = TextColor();
  // Copies the border colour, so it has to come after that assignment.
  FSeparatorColor = FBorderColor;
  SetMinSize(QSizeF(10, 10));
  SetSize(QSizeF(400, 200));
  TFeskMultiLinksTextComponent::DoConstruct();
}

void TFeskDataGrid::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
  FIsInterLace = true;
  if (Model() != nullptr) {
    // A model alpha of 0.5 gives 127.5, which rounds half to even to 128, so 0x80 goes into the
    // top byte above the low 24 bits of the model's interlace colour. The clamp keeps an alpha
    // outside 0 to 1 from spilling over that byte.
    const int alpha = RoundHalfEvenInt(static_cast<float>(Model()->GetBackgroundAlpha() * 255));
    FInterlaceColor = (static_cast<quint32>(std::clamp(alpha, 0, 255)) << 24) |
                      (static_cast<quint32>(Model()->GetInterlaceColor()) & 0xFFFFFFu);
  }
  FShowHeader = true;
  ApplyCanvasFont();
  FItemHeight->Value = GetDefaultItemHeight();
  FItemHeight->Min = 16;
  FItemHeight->Max = 200;
  FItemHeight->Frequency = 1;
  FShowHLine = false;
  FShowVline = true;
}

void TFeskDataGrid::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextDataGrid); }

// Splits the new text into rows and cells and keeps links and interaction entries in step with the
// rows. A trailing configuration line stays in Items and in FCellItems, but gives up its link and
// its entry.
void TFeskDataGrid::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  if (IsBlankText(FText)) InitDefaultText();
  while (true) {
    SplitTextItems(0, true);
    if (Items().isEmpty() || !IsGridConfigLine(Items().last())) break;
    // The configuration line is no row: no link, no interaction entry.
    if (Links()->Count() >= Items().size()) Links()->Delete(Links()->Count() - 1);
    // Both deletions happen only when the list reaches as far as the configuration line; in a
    // shorter list the last element belongs to a row.
    if (InteractiveEntries()->GetCount() >= Items().size())
      InteractiveEntries()->Delete(InteractiveEntries()->GetCount() - 1);
    // When no link remains, the text gets an empty first line and is split again, so {50,50} on
    // its own turns into a blank row followed by the configuration line.
    if (Links()->Count() > 0) break;
    FText = QStringLiteral("\n") + FText;
  }
  FCellItems.clear();
  const QStringList& lines = Items();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines.at(i);
    // Full-width commas become plain ones, so the configuration line splits into one cell per
    // share even where both kinds are mixed.
    if (i == lines.size() - 1 && IsGridConfigLine(line)) line.replace(QChar(0xFF0C), u',');
    FCellItems.append(SplitGridCells(line));
  }
  // This count takes in the configuration line; DoAutoSizeByText sets it again without that line.
  FRowCount = static_cast<int>(FCellItems.size());
  RequestMeasure(true);
  Repaint();
}

// Falls back to 0 when there is no model or its padding entry is missing or not a number, so
// callers can use the result unchecked.
int TFeskDataGrid::Padding() const {
  if (Model() == nullptr) return 0;
  const auto* value = Model()->Value(u"padding");
  return value != nullptr && value->is_number() ? value->get<int>() : 0;
}

// Works out everything the painter needs from FCellItems: column and row counts, measured widths
// and heights, and the column shares. Without a measuring canvas it returns early and the earlier
// results stay in place.
void TFeskDataGrid::DoAutoSizeByText() {
  TFeskMultiLinksTextComponent::DoAutoSizeByText();
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  canvas->Font() = GetTextFont();
  const QString last = Items().isEmpty() ? QString() : Items().last().trimmed();
  FLstIsCfg = IsGridConfigLine(last);
  FColumnCount = 0;
  // The configuration line counts towards the columns too: rows of three cells above a line with
  // four shares give four columns, the fourth with a measured width of 0.
  for (const QStringList& cells : FCellItems)
    FColumnCount = std::max(FColumnCount, static_cast<int>(cells.size()));
  const int p = Padding();
  FRowCount = static_cast<int>(FCellItems.size()) - (FLstIsCfg ? 1 : 0);
  FRowCount = std::max(0, FRowCount);
  FCellWidth = QList<int>(FColumnCount, 0);
  FRowHeight = QList<int>(FRowCount, 0);
  for (int i = 0; i < FRowCount; ++i) {
    // A row starts at 22 and only grows with its text, so a row of short cells still has a usable
    // height.
    FRowHeight[i] = 22;
    QStringList& cells = FCellItems[i];
    for (int j = 0; j < cells.size(); ++j) {
      // The trimmed text is written back, so the painter later draws the same string that was
      // measured here.
      cells[j] = cells[j].trimmed();
      // An empty cell is measured as one blank, which gives its column at least a blank's width
      // plus padding.
      const QString text = cells[j].isEmpty() ? QStringLiteral(" ") : cells[j];
      // The column is as wide as its widest cell: text 40.3 wide with a padding of 4 needs 41 + 8
      // = 49.
      FCellWidth[j] = std::max(FCellWidth[j], static_cast<int>(std::ceil(TextWidthEx(*canvas, text))) + 2 * p);
      FRowHeight[i] = std::max(FRowHeight[i], static_cast<int>(std::ceil(canvas->TextHeight(text))));
    }
  }
  // The size is set before the fallback below reads Width(), and it uses the measured widths, not
  // the shares. A row measured at 22 with an item height of 25 adds 25.
  if (IsAutoSize()) {
    int width = 0;
    for (int w : FCellWidth) width += w;
    float height = 0;
    for (int h : FRowHeight) height += std::max(h, RoundHalfEvenInt(FItemHeight->Value));
    SetSize(QSizeF(width, height));
  }
  // Without a configuration line the layout gets an empty string and shares the width in
  // proportion to the measured columns.
  const TGridColumnLayout layout = GridColumnLayout(FLstIsCfg ? last : QString(), FCellWidth);
  FColumnScale = layout.Scale;
  FCellAlignCfg = layout.AlignCfg;
  FLockCellWidth = layout.LockCellWidth;
  FTextMeasureWidth = 0;
  for (int w : FCellWidth) FTextMeasureWidth += w;
  if (FColumnCount == 0) FTextMeasureWidth = RoundHalfEvenInt(Width());
  // Only sized here; the real percentages depend on the width at drawing time and are filled in by
  // DrawCom.
  FColumnRadio = QList<double>(FColumnCount, 0.0);
}

// Auto size clears the size modes, as the text then decides the size. Turning it off brings back
// both directions, except for a grid whose size is locked.
void TFeskDataGrid::DoSetIsAutoSize(bool Value) {
  TFeskMultiLinksTextComponent::DoSetIsAutoSize(Value);
  if (Value) {
    SetSizeModes(TComSizeModes{});
  } else if (!SizeLocked()) {
    SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  }
}

void TFeskDataGrid::UpdatePropsEnabled() {
  TFeskMultiLinksTextComponent::UpdatePropsEnabled();
  // Each colour or height follows the switch that makes it visible: the stripe colour needs
  // interlacing, the three header properties need the header.
  SetPropEnabled(QStringLiteral("InterlaceColor"), FIsInterLace);
  SetPropEnabled(QStringLiteral("HeaderColor"), FShowHeader);
  SetPropEnabled(QStringLiteral("HeaderTextColor"), FShowHeader);
  SetPropEnabled(QStringLiteral("DataGridHeaderHeight"), FShowHeader);
}

// --- setters ------------------------------------------------------------------

void TFeskDataGrid::SetInterlaceColor(TAlphaColor Value) {
  if (FInterlaceColor == Value) return;
  FInterlaceColor = Value;
  Repaint();
}

void TFeskDataGrid::SetIsInterlace(bool Value) {
  if (FIsInterLace != Value) {
    FIsInterLace = Value;
    Repaint();
  }
  SetPropInitiaToInspector();
}

void TFeskDataGrid::SetItemHeight(const TRange* Value) {
  FItemHeight->CopyFrom(Value);
  Repaint();
}

void TFeskDataGrid::SetShowVLine(bool Value) {
  if (FShowVline == Value) return;
  FShowVline = Value;
  Repaint();
}

void TFeskDataGrid::SetShowHLine(bool Value) {
  if (FShowHLine == Value) return;
  FShowHLine = Value;
  Repaint();
}

void TFeskDataGrid::SetIsShowHead(bool Value) {
  if (FShowHeader != Value) {
    FShowHeader = Value;
    Repaint();
  }
  // Runs even when the flag did not change, so the enabled state of the header properties always
  // matches it after this call.
  UpdatePropsEnabled();
}

void TFeskDataGrid::SetSeparatorColor(TAlphaColor Value) {
  if (FSeparatorColor == Value) return;
  FSeparatorColor = Value;
  Repaint();
}

void TFeskDataGrid::SetDataGridHeaderHeight(const TRange* Value) {
  // Only the value is taken over and the limits stay as they were; a null range changes nothing
  // but still repaints.
  if (Value != nullptr) FDataGridHeaderHeight->Value = Value->Value;
  Repaint();
}

void TFeskDataGrid::SetHeaderColor(TAlphaColor Value) {
  FHeaderColor = Value;
  Repaint();
}

void TFeskDataGrid::SetHeaderTextColor(TAlphaColor Value) {
  FHeaderTextColor = Value;
  Repaint();
}

void TFeskDataGrid::SetSelectedTextColor(TAlphaColor Value) {
  if (FSelectedTextColor == Value) return;
  FSelectedTextColor = Value;
  Repaint();
}

// --- layout -------------------------------------------------------------------

THoriAlign TFeskDataGrid::GetColumnAlign(int AColumn) {
  // The layout keeps the letter as typed, so it is raised to upper case here. A column past the
  // list and an entry without a letter both give an empty string and fall through to the text's
  // alignment.
  const QString cfg = AColumn < FCellAlignCfg.size() ? FCellAlignCfg.at(AColumn).toUpper() : QString();
  if (cfg == QLatin1String("C")) return THoriAlign::HaCenter;
  if (cfg == QLatin1String("L")) return THoriAlign::HaLeft;
  if (cfg == QLatin1String("R")) return THoriAlign::HaRight;
  return GetTextHAlign();
}

// A share of 0 means the measured width; other shares divide what is left after locked columns and
// the scroll bar. For example, 400 wide with 100 locked, no bar and a share of 50 gives 150.
// ATruncate matters for fractions: 167.5 becomes 167 when truncated and 168 when rounded. A column
// not yet measured has width 0, and AColumn must not be negative.
float TFeskDataGrid::ColumnWidth(int AColumn, bool ATruncate) const {
  if (AColumn >= FColumnScale.size() || AColumn >= FCellWidth.size()) return 0;
  const double share = FColumnScale.at(AColumn);
  if (share == 0) return static_cast<float>(FCellWidth.at(AColumn));
  const float scroll = ShowVerticalScrollBar() ? GetScrollBarWidth() : 0;
  const double w = (Width() - FLockCellWidth - scroll) * share / 100;
  return static_cast<float>(ATruncate ? std::trunc(w) : RoundHalfEven(w));
}

// The taller of the setting and the first row's measured height wins, so a heading of two lines is
// not squeezed into a low header.
float TFeskDataGrid::HeaderRowHeight() const {
  const int header = RoundHalfEvenInt(FDataGridHeaderHeight->Value);
  return static_cast<float>(FRowHeight.isEmpty() ? header : std::max(FRowHeight.at(0), header));
}

// Rows that were not measured get the plain item height, which keeps the index inside FRowHeight.
float TFeskDataGrid::BodyRowHeight(int ARow) const {
  const int item = RoundHalfEvenInt(FItemHeight->Value);
  return static_cast<float>(ARow < FRowHeight.size() ? std::max(FRowHeight.at(ARow), item) : item);
}

float TFeskDataGrid::IconSize() const { return IsMobilePlatform() ? 15 : 13; }

// --- drawing ------------------------------------------------------------------

void TFeskDataGrid::doBeforePaint() {
  TFeskMultiLinksTextComponent::doBeforePaint();
  // FIsAllow limits this to one measuring pass; XMLToProperty clears it so that loaded settings
  // are measured before the next painting.
  if (FIsAllow) return;
  ApplyCanvasFont();
  DoAutoSizeByText();
  FIsAllow = true;
}

// Paints in layers, and their order matters: background, header fill, stripes and horizontal lines
// first, then the selection over them, then the cells, the vertical lines and last the border. On
// the way it records row rectangles and column percentages for the XML.
void TFeskDataGrid::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const float W = Width();
  const float H = Height();
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  // Cells are drawn only when the width list matches the column count, since the column loop
  // relies on lists filled by the measuring pass.
  if (!FCellItems.isEmpty() && FCellWidth.size() == FColumnCount) {
    ApplyCanvasFont();
    float hh = 0;
    if (FShowHeader) {
      hh = HeaderRowHeight();
      // In a grid lower than its header the fill stops at the grid's truncated height.
      canvas->FillRect(GridRect(0, 0, std::trunc(W), H <= hh ? std::trunc(H) : hh), 0, 0,
                       AllCorners(), 1, TBrush(TBrushKind::Solid, FHeaderColor));
    }
    // The bar starts below the header, because hh is 0 only when no header is shown.
    if (ShowVerticalScrollBar()) SetVerticalScrollBarRect(GridRect(W - 14, hh, W, H));
    if (FIsInterLace) DrawInterlaceRows(*canvas, hh);
    if (FShowHLine) DrawHorizontalLines(*canvas, hh);

    FRowRatio = QList<QRectF>(FRowCount);
    float y = 0;
    for (int r = 0; r < FRowCount; ++r) {
      const float h = (r == 0 && FShowHeader) ? hh : BodyRowHeight(r);
      // Links are found by row number, which is why doTextChanged has to drop the one for the
      // configuration line.
      if (r < Links()->Count()) {
        // A row crossing the bottom edge is cut to H, and one starting at or below it gets an
        // empty rectangle.
        QRectF rect = y < H ? GridRect(0, y, W, std::min(y + h, H)) : QRectF();
        if (r == 0 && !rect.isEmpty()) rect.translate(0, 0.01);
        FRowRatio[r] = rect;
        SetItemArea(*this, r, rect);
        DrawLinkFlag(r);
      }
      if (r == SelectedIndex()) {
        // A selected header keeps the header colour, so selecting it does not change its
        // background.
        const TAlphaColor fill = (r == 0 && FShowHeader) ? FHeaderColor : SelectedColor();
        canvas->FillRect(GridRect(0, y, W, std::min(y + h, std::trunc(H))), 0, 0, AllCorners(), 1,
                         TBrush(TBrushKind::Solid, fill));
      }
      y += h;
    }

    float x = 0;
    for (int j = 0; j < FColumnCount; ++j) {
      const float w = ColumnWidth(j, false);
      // Percent of the whole grid, not of the distributable width: a column 100 wide in a grid of
      // 400 gives 25.
      FColumnRadio[j] = W > 0 ? w * 100.0 / W : 0;
      y = 0;
      for (int r = 0; r < FRowCount; ++r) {
        const float h = BodyRowHeight(r);
        // Text is drawn only for rows ending above the bottom edge. With H at 100 and body rows of
        // 25, rows at 0, 25 and 50 are drawn, while the one at 75 ends exactly on 100 and is left
        // out.
        if (!(y + h < H)) break;
        const QStringList& cells = FCellItems.at(r);
        // Rows may be shorter than the widest one; a missing cell becomes empty text, which the
        // cell painters skip.
        const QString text = j < cells.size() ? cells.at(j) : QString();
        if (r == 0) {
          DrawHeaderCell(*canvas, text, j, x, hh);
          y += FShowHeader ? hh : h;
        } else {
          DrawBodyCell(*canvas, text, j, x, r, h, y);
          y += h;
        }
      }
      x += w;
    }
    if (FShowVline) DrawVerticalLines(*canvas);
  }
  if (BorderVisible()) {
    // The inset of half a unit keeps both halves of the one unit wide stroke inside the grid.
    canvas->DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  }
}

// Stripes run on below the last row down to the grid's edge, using the item height there. Row 0 is
// even and stays plain, so with a header shown the first body row is the first striped one.
void TFeskDataGrid::DrawInterlaceRows(TCanvas& ACanvas, float AHeader) {
  const float H = Height();
  const auto [top, bottom] = VisibleRows(ACanvas, H);
  float y = 0;
  for (int i = 0; y < H && y <= bottom; ++i) {
    float h = FItemHeight->Value;
    if (i == 0 && FShowHeader) {
      h = AHeader;
    } else if (i < FRowCount) {
      h = std::max(static_cast<float>(FRowHeight.at(i)), FItemHeight->Value);
    }
    // A height of 0 would leave y where it is and the loop would not end.
    if (h <= 0) break;
    // Rows above the visible part are not filled but still add to y, or the stripes below them
    // would shift.
    if (i % 2 == 1 && y + h >= top)
      ACanvas.FillRect(GridRect(0, y, Width(), std::min(y + h, H)), 0, 0, AllCorners(), 1,
                       TBrush(TBrushKind::Solid, FInterlaceColor));
    y += h;
  }
}

// Draws a line along the lower edge of each row, also below the last one. The heights are chosen
// as in DrawInterlaceRows, and the two must stay alike for lines and stripes to meet.
void TFeskDataGrid::DrawHorizontalLines(TCanvas& ACanvas, float AHeader) {
  const float H = Height();
  const auto [top, bottom] = VisibleRows(ACanvas, H);
  const TStrokeBrush stroke(TBrushKind::Solid, FSeparatorColor, 1);
  float y = 0;
  for (int i = 0;; ++i) {
    float h = FItemHeight->Value;
    if (i == 0 && FShowHeader) {
      h = AHeader;
    } else if (i < FRowCount) {
      h = std::max(static_cast<float>(FRowHeight.at(i)), FItemHeight->Value);
    }
    if (h <= 0) break;
    y += h;
    if (!(y < H) || y > bottom) break;
    // The stroke centred on y + 0.5 covers y to y + 1, so it is out of sight only when y + 1 lies
    // above the visible top.
    if (y + 1 < top) continue;
    ACanvas.DrawLine(QPointF(0.5, y + 0.5), QPointF(Width() - 0.5, y + 0.5), 1, stroke);
  }
}

void TFeskDataGrid::DrawVerticalLines(TCanvas& ACanvas) {
  const TStrokeBrush stroke(TBrushKind::Solid, FSeparatorColor, 1);
  // In a grid 200 high this is 198.5, so the lines keep the same distance of 1.5 from the bottom
  // as from the top.
  const float bottom = RoundHalfEven(Height() - 1) - 0.5f;
  float sum = 0;
  // Starting at 1 puts a line between neighbouring columns and none after the last.
  for (int j = 1; j < FColumnCount; ++j) {
    sum += ColumnWidth(j - 1, false);
    const float d = RoundHalfEven(sum);
    ACanvas.DrawLine(QPointF(d + 1.5, 1.5), QPointF(d + 1.5, bottom), 1, stroke);
  }
}

void TFeskDataGrid::DrawCellIcon(TCanvas& ACanvas, TGridCellToken AToken, const QRectF& ARect) {
  const qreal opacity = 1;
  switch (AToken) {
    case TGridCellToken::CheckBox:
    case TGridCellToken::CheckBoxChecked:
      DoDrawCheckBoxIcon(ACanvas, ARect, kDataGridIconColor, AToken == TGridCellToken::CheckBoxChecked,
                         opacity);
      break;
    case TGridCellToken::Radio:
    case TGridCellToken::RadioChecked:
      DoDrawRadioIcon(ACanvas, ARect, kDataGridIconColor, AToken == TGridCellToken::RadioChecked,
                      opacity);
      break;
    // Both callers draw text cells themselves, so no icon is due here.
    case TGridCellToken::Text:
      break;
  }
}

// Draws a first-row cell, also when the header is hidden; then it takes body height and the normal
// text colour. The sort mark is cut off the text and painted as a shape beside it.
void TFeskDataGrid::DrawHeaderCell(TCanvas& ACanvas, const QString& AText, int AColumn, float AX,
                                   float AHeader) {
  QString text = TrimBlanks(AText);
  if (text.isEmpty()) return;
  const float W = Width();
  const float H = Height();
  const int p = Padding();
  float h0 = FShowHeader ? AHeader : BodyRowHeight(0);
  if (h0 > std::trunc(H)) h0 = std::trunc(H);
  const float left = AX + p;
  // The padding added in left is taken off again: AX 100, padding 4 and a width of 80 give left
  // 104 and right 184 - 4 = 180. At the grid's edge the limit applies first, so the padding stays
  // free there.
  float right = std::min(left + ColumnWidth(AColumn, true), std::trunc(W)) - p;
  if (!(left < right)) return;
  // The mark has to go before the token test, or "[x]^" would be drawn as text instead of a
  // checked box with an arrow.
  const TGridSortMark mark = TakeGridSortMark(text);
  // Text and icon are placed in the narrower space, so a right-aligned heading ends before its
  // mark.
  if (mark != TGridSortMark::None) right -= kDataGridMarkSpace;
  const TGridCellToken token = GridCellToken(text);
  const THoriAlign align = GetColumnAlign(AColumn);
  const float icon = IconSize();
  if (token != TGridCellToken::Text) {
    float ix = RoundHalfEven(left);
    if (align == THoriAlign::HaCenter) ix = RoundHalfEven(left + (right - left - icon) / 2);
    if (align == THoriAlign::HaRight) ix = RoundHalfEven(right - icon - p);
    const float iy = RoundHalfEven((h0 - icon) / 2);
    DrawCellIcon(ACanvas, token, QRectF(ix, iy, icon, icon));
  } else {
    ACanvas.Fill() = TBrush(TBrushKind::Solid, FShowHeader ? FHeaderTextColor : TextColor());
    ACanvas.FillText(GridRect(left, 0, right, h0), text, false, 1, TFillTextFlags(),
                     GridTextAlign(align), TTextAlign::Center);
  }
  if (mark == TGridSortMark::None) return;
  const qreal bx = right + 2;
  const qreal bw = 10;
  // The mark is centred in the row: a height of 22 gives top 7 and bottom 15.
  qreal top = RoundHalfEven((h0 - 8) / 2);
  qreal bottom = RoundHalfEven((h0 + 8) / 2);
  QPainterPath path;
  const qreal cx = bx + bw / 2;
  // Two triangles with their tips outward. From 7 and 15 the box grows to 6 and 16 with its middle
  // at 11, so the bases lie at 10 and 12 with a gap of 2 between them.
  if (mark == TGridSortMark::Both) {
    top -= 1;
    bottom += 1;
    const qreal middle = (top + bottom) / 2;
    path.moveTo(cx, top);
    path.lineTo(bx + bw, middle - 1);
    path.lineTo(bx, middle - 1);
    path.closeSubpath();
    path.moveTo(cx, bottom);
    path.lineTo(bx + bw, middle + 1);
    path.lineTo(bx, middle + 1);
    path.closeSubpath();
  } else {
    // A single triangle is 6 high, from 8 to 14 in the same row; ascending has its tip at the top,
    // descending at the bottom.
    top += 1;
    bottom -= 1;
    const bool up = mark == TGridSortMark::Ascending;
    path.moveTo(cx, up ? top : bottom);
    path.lineTo(bx + bw, up ? bottom : top);
    path.lineTo(bx, up ? bottom : top);
    path.closeSubpath();
  }
  ACanvas.FillPath(path, 1, TBrush(TBrushKind::Solid, kDataGridIconColor));
}

// Draws one cell below the first row, either as an icon in place of its markup or as text within
// the padding.
void TFeskDataGrid::DrawBodyCell(TCanvas& ACanvas, const QString& AText, int AColumn, float AX,
                                 int ARow, float AHeight, float AY) {
  const QString text = TrimBlanks(AText);
  if (text.isEmpty()) return;
  const float w = ColumnWidth(AColumn, false);
  const int p = Padding();
  const float icon = IconSize();
  const THoriAlign align = GetColumnAlign(AColumn);
  float ix = AX + p;
  // The icon's position is worked out for text cells as well, because the width check below
  // applies to both. A centred icon of 13 in a column of 10 gives trunc(-1.5) = -1, which lies
  // left of AX.
  if (align == THoriAlign::HaCenter) ix = AX + std::trunc((w - icon) / 2);
  if (align == THoriAlign::HaRight) ix = AX + w - p - icon;
  ix = RoundHalfEven(ix);
  const float iy = RoundHalfEven(AY + std::trunc((AHeight - icon) / 2));
  // A column narrower than its icon shows nothing at all.
  if (ix < AX) return;
  const TGridCellToken token = GridCellToken(text);
  if (token != TGridCellToken::Text) {
    DrawCellIcon(ACanvas, token, QRectF(ix, iy, icon, icon));
    return;
  }
  // The selected row has its own text colour because DrawCom has already filled its background
  // with the selection colour.
  ACanvas.Fill() = TBrush(TBrushKind::Solid, ARow == SelectedIndex() ? FSelectedTextColor : TextColor());
  ACanvas.FillText(GridRect(AX + p, AY, AX + w - p, AY + AHeight), text, false, 1, TFillTextFlags(),
                   GridTextAlign(align), TTextAlign::Center);
}

// --- page XML -----------------------------------------------------------------

void TFeskDataGrid::PropertyToXML(pugi::xml_node ComNode) {
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("showVLine"), FShowVline);
  WriteXmlBoolean(QStringLiteral("showHLine"), FShowHLine);
  WriteXmlBoolean(QStringLiteral("showHeader"), FShowHeader);
  WriteXmlString(QStringLiteral("interlaceColor"), ColorToStored(FInterlaceColor));
  WriteXmlInteger(QStringLiteral("itemHeight"), RoundHalfEvenInt(FItemHeight->Value));
  WriteXmlBoolean(QStringLiteral("isInterlace"), FIsInterLace);
  WriteXmlString(QStringLiteral("separatorColor"), ColorToStored(FSeparatorColor));
  WriteXmlInteger(QStringLiteral("headerHeight"), RoundHalfEvenInt(FDataGridHeaderHeight->Value));
  WriteXmlString(QStringLiteral("headerColor"), ColorToStored(FHeaderColor));
  WriteXmlString(QStringLiteral("headerTextColor"), ColorToStored(FHeaderTextColor));
  // Written in the braces and commas of a configuration line, for example {33.3,66.7}. The values
  // come from the last drawing, and the entry is left out while there are no columns.
  if (!FColumnRadio.isEmpty()) {
    QStringList ratios;
    for (double r : FColumnRadio) ratios.append(FormatFloatInvariant(QStringLiteral("#.#"), r));
    WriteXmlString(QStringLiteral("columnRatio"), u'{' + ratios.join(u',') + u'}');
  }
  WriteXmlString(QStringLiteral("itemRect"), RectFArrayToJSON(FRowRatio));
  WriteXmlString(QStringLiteral("selectedTextColor"), ColorToStored(FSelectedTextColor));
}

void TFeskDataGrid::XMLToProperty(pugi::xml_node ComNode) {
  // The inherited properties are read first, then the grid's own. The stored columnRatio is not
  // read here, as DrawCom computes it afresh.
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  SetShowHLine(ReadXmlBoolean(QStringLiteral("showHLine")));
  SetShowVLine(ReadXmlBoolean(QStringLiteral("showVLine")));
  SetIsShowHead(ReadXmlBoolean(QStringLiteral("showHeader")));
  SetInterlaceColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("interlaceColor"))));
  // The stored number is brought within the range's limits, since assigning Value directly
  // bypasses SetItemHeight.
  FItemHeight->Value = FItemHeight->Clamped(ReadXmlRangeInteger(QStringLiteral("itemHeight")));
  SetIsInterlace(ReadXmlBoolean(QStringLiteral("isInterlace")));
  SetSeparatorColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("separatorColor"))));
  FDataGridHeaderHeight->Value = FDataGridHeaderHeight->Clamped(ReadXmlRangeInteger(QStringLiteral("headerHeight")));
  SetHeaderColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("headerColor"))));
  SetHeaderTextColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("headerTextColor"))));
  // A malformed "itemRect" is dropped: the next drawing recomputes it.
  FRowRatio.clear();
  try {
    JSONToRectFArray(ReadXmlString(QStringLiteral("itemRect")), FRowRatio);
  } catch (const Exception&) {
    // Cleared a second time so that rectangles added before the exception do not stay behind.
    FRowRatio.clear();
  }
  SetSelectedTextColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedTextColor"))));
  // Without this, doBeforePaint would skip measuring in a grid that has been painted before.
  FIsAllow = false;
  RequestMeasure(true);
}

}  // namespace tavlo
