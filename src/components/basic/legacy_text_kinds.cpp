/*
 * Draws and sizes four text-driven components: a title, a subtitle, a form with one row per line
 * of text, and a drop-down box with an optional unfolded list. DoAutoSizeByText measures the text
 * and sets the size, and DrawCom then paints from that state. A form has to be measured before it
 * can show anything, since measuring is what fills its rows, label width and row height. The
 * drop-down box keeps its items, links and selected index in one numbering with the header at 0.
 * Form and drop-down box also write the areas of their links while painting, so those areas follow
 * the last drawing.
 */
#include "components/basic/legacy_text_kinds.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "components/base/draw_routines.h"
#include "components/base/fesk_factory.h"
#include "components/base/com_model.h"
#include "components/basic/kind_support.h"
#include "core/editor_records.h"
#include "core/page_links.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/conversions.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kLegacyLineColor = 0xFF666666u;
constexpr TAlphaColor kLegacyDisabledColor = 0xFFCCCCCCu;
// Shared by the combo rows of a form and by the drop-down box, so both arrow buttons come out
// equally wide.
constexpr float kLegacyButtonWidth = 20;

// Sizing of the title kinds: none while automatic, else sideways unless locked.
void ApplyTitleSizeModes(TFeskComponent& com, bool autoSize) {
  if (autoSize) {
    com.SetSizeModes(TComSizeModes());
  } else if (!com.SizeLocked()) {
    // A locked component keeps the modes it has, so switching automatic sizing off does not make
    // it resizable.
    com.SetSizeModes(TComSizeModes{TDirection::SmHori});
  }
}

// A triangle pointing down, w wide and h high, centred on c.
QPainterPath LegacyDownTriangle(QPointF c, qreal w, qreal h) {
  // For c = (10, 12), w = 8 and h = 6 the corners are (6, 9), (14, 9) and (10, 15).
  QPainterPath path(QPointF(c.x() - w / 2, c.y() - h / 2));
  path.lineTo(c.x() + w / 2, c.y() - h / 2);
  path.lineTo(c.x(), c.y() + h / 2);
  path.closeSubpath();
  return path;
}

// One line of text in rect, clipped to it.
void FillLegacyLine(TCanvas& canvas, const QRectF& rect, const QString& text, TTextAlign hAlign,
              TTextAlign vAlign = TTextAlign::Center, bool wrap = false) {
  // Narrow components can produce an empty or negative rect here; nothing is drawn then and the
  // canvas state is not touched.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // Save and Restore bracket the clip, which would otherwise also cut whatever is drawn next.
  canvas.Save();
  canvas.IntersectClipRect(rect);
  canvas.FillText(rect, text, wrap, 1, TFillTextFlags(), hAlign, vAlign);
  canvas.Restore();
}

// One digit anywhere is enough: "30" and "30px" both pass, an empty mark does not. ParseFormLine
// uses this to tell a width from ordinary value text.
bool FormMarkHoldsDigit(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

// --- Title -----------------------------------------------------------------------

TFeskTitle::TFeskTitle(TFeskGroup* AParentGroup, const QString& AComTypeID,
                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskTitle::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSizeModes(TComSizeModes());
  SetIsAutoSize(true);
}

void TFeskTitle::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskTitle::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextTitle];
}

// Rounds both measures up, so a text 80.2 wide gets 81 and its last pixels are not lost. The size
// stays as it is when there is no canvas to measure with or automatic sizing is off.
void TFeskTitle::DoAutoSizeByText() {
  TFeskTextComponent::DoAutoSizeByText();
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  if (!IsAutoSize()) return;
  SetSize(QSizeF(std::ceil(TextWidthEx(*canvas, FText)), std::ceil(canvas->TextHeight(FText))));
}

// Measuring is requested for both values; with automatic sizing off, DoAutoSizeByText stops before
// it sets a size.
void TFeskTitle::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  RequestMeasure(true);
  ApplyTitleSizeModes(*this, Value);
}

void TFeskTitle::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  canvas->FillText(GetSkinInnerRect(), FText, false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                   TTextAlign::Center);
}

// --- Subtitle ----------------------------------------------------------------------

TFeskSubtitle::TFeskSubtitle(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskSubtitle::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSizeModes(TComSizeModes());
  SetIsAutoSize(true);
}

void TFeskSubtitle::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskSubtitle::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextSubTitle];
}

void TFeskSubtitle::DoAutoSizeByText() {
  TFeskTextComponent::DoAutoSizeByText();
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  if (IsAutoSize()) {
    SetSize(QSizeF(std::ceil(TextWidthEx(*canvas, FText)), std::ceil(canvas->TextHeight(FText))));
  }
  // Reached with automatic sizing off as well: the size stays then, but the text may have changed.
  Repaint();
}

void TFeskSubtitle::DoSetIsAutoSize(bool Value) {
  TFeskTextComponent::DoSetIsAutoSize(Value);
  ApplyTitleSizeModes(*this, Value);
}

// Empty text falls back to the default message. Text made only of blanks is not empty and is kept.
void TFeskSubtitle::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (Value.isEmpty()) {
    InitDefaultText();
  } else {
    FText = Value;
  }
  RequestMeasure(true);
}

void TFeskSubtitle::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  QRectF rect = LocalRect();
  // Right-aligned text ends 4 short of the edge: in a box 100 wide it is laid out in 96.
  if (GetTextHAlign() == THoriAlign::HaRight) rect.setRight(rect.right() - 4);
  canvas->FillText(rect, FText, false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                   TTextAlign::Center);
}

// --- Form ------------------------------------------------------------------------------

TFormRow ParseFormLine(const QString& ALine, int AMinWidth) {
  // The number of commas decides the reading: none gives a label, one gives label and value, and
  // from two on the part after the last comma is tried as a field mark. With AMinWidth 25,
  // "City,Oslo,30" becomes label "City", value "Oslo" and an input of width 30.
  const QString line = TrimBlanks(ALine);
  TFormRow row;
  // A blank line still yields a row. It draws no field, but RowsHeight counts it as one row high.
  if (line.isEmpty()) return {QString(), QString(), 0, TFormType::FmNone};
  const qsizetype commas = line.count(u',');
  const qsizetype first = line.indexOf(u',');
  if (commas == 0) {
    row.Label = line;
  } else if (commas == 1) {
    row.Label = line.left(first);
    row.Value = line.mid(first + 1);
  } else {
    const qsizetype last = line.lastIndexOf(u',');
    // Lower case and trimming let "(O)", "[X]" and " V40 " match the marks below.
    QString mark = TrimBlanks(line.mid(last + 1).toLower());
    bool recognised = true;
    TFormType type = TFormType::FmInput;
    if (mark == QLatin1String("()")) {
      type = TFormType::FmRadio;
    } else if (mark == QLatin1String("(o)")) {
      type = TFormType::FmRadioSelect;
    } else if (mark == QLatin1String("[]")) {
      type = TFormType::FmCheck;
    } else if (mark == QLatin1String("[x]")) {
      type = TFormType::FmCheckSelect;
    } else if (mark.startsWith(u'v')) {
      // The first letter alone decides. "v40" is a combo of width 40, and a bare "v" keeps the
      // full width of 100.
      type = TFormType::FmCombo;
      mark.remove(0, 1);
    } else if (mark.startsWith(u'=')) {
      type = TFormType::FmArea;
      mark.remove(0, 1);
    } else {
      // Without a known mark, a last part holding a digit is read as an input width. Otherwise it
      // belongs to the value: "Name,a,b" keeps "a,b" and stays a plain input.
      recognised = FormMarkHoldsDigit(mark);
    }
    row.Label = line.left(first);
    if (!recognised) {
      row.Value = line.mid(first + 1);
    } else {
      // Takes what lies between the first and last comma. In "Fruit,a,b,[]" these are at 5 and 9,
      // so 3 characters, "a,b", remain; DrawCom splits them into options.
      row.Value = line.mid(first + 1, last - first - 1);
      row.Type = type;
      const bool sized = type == TFormType::FmCombo || type == TFormType::FmArea || type == TFormType::FmInput;
      if (sized && FormMarkHoldsDigit(mark)) {
        bool ok = false;
        int width = mark.toInt(&ok);
        if (!ok) width = 5;
        // The lower bound is applied last and therefore wins. With AMinWidth 25, a mark of 250
        // gives 100, 7 gives 25, and "3x", which is no number, becomes 5 and then 25.
        row.Width = std::max(std::min(width, 100), AMinWidth);
      }
    }
  }
  // A closing "=" is the short form of the area mark for lines with at most one comma: "Notes="
  // gives an area labelled "Notes". With a backslash before it, the "=" is ordinary text and both
  // characters stay. The size test comes first because the character before the last is read, so a
  // lone "=" remains a label.
  if (line.size() > 1 && commas <= 1 && line.endsWith(u'=') && line.at(line.size() - 2) != u'\\') {
    row.Type = TFormType::FmArea;
    if (commas == 0) {
      row.Label.chop(1);
    } else {
      row.Value.chop(1);
    }
  }
  return row;
}

// FGap is created with the component and owned by it. Setters copy values into it, so the pointer
// that GAP() hands out stays the same for the component's lifetime.
TFeskFormComponent::TFeskFormComponent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FGap(std::make_unique<TRange>(10, 2, 40, 1)) {}

void TFeskFormComponent::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FColor = 0xFFFFFFFFu;
  SetWidth(400);
  // Only the width is left to the user, because UpdateHeight derives the height from the rows.
  SetSizeModes(TComSizeModes{TDirection::SmHori});
}

void TFeskFormComponent::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskFormComponent::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextForm]; }

// A new gap changes no row, so the height is recalculated without parsing the text again.
void TFeskFormComponent::SetGAP(const TRange* Value) {
  FGap->CopyFrom(Value);
  UpdateHeight();
  Repaint();
}

void TFeskFormComponent::SetBorderColor(TAlphaColor Value) {
  RequestMeasure(true);
  TFeskTextComponent::SetBorderColor(Value);
}

// Drops empty lines, so "A\r\n\r\nB" becomes "A\r\nB". Only "\r\n" separates lines here, and a
// line of blanks between two others is not empty and stays. The final trim removes the line break
// that the loop puts after the last piece.
void TFeskFormComponent::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  QString text;
  for (const QString& piece : Value.split(QStringLiteral("\r\n"))) {
    if (!piece.isEmpty()) text += piece + QStringLiteral("\r\n");
  }
  FText = text.trimmed();
  if (FText.isEmpty()) InitDefaultText();
}

void TFeskFormComponent::DoAutoSizeByText() {
  TFeskTextComponent::DoAutoSizeByText();
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  // Has to come before the loop, which reads the split lines through Items().
  SplitTextItems(0, true);
  ApplyCanvasFont();
  const int minWidth = static_cast<int>(std::ceil(canvas->TextWidth(QStringLiteral("AAA"))));
  FRows.clear();
  FLabelWidth = 0;
  for (const QString& line : Items()) {
    FRows.append(ParseFormLine(line, minWidth));
    // The widest label, rounded up, sets one left edge for the fields of all rows.
    FLabelWidth = std::max(FLabelWidth, static_cast<int>(std::ceil(canvas->TextWidth(FRows.last().Label))));
  }
  FRowHeight = IsMobilePlatform() ? 36 : 24;
  // Set before UpdateHeight, which does nothing until the rows have been parsed.
  FIsParsed = true;
  UpdateHeight();
}

// An input, an area and another input with row height 24 and gap 10 take 24 + 72 + 24 + 2 * 10 =
// 140. The lower bound of 0 on the gap count keeps an empty form from getting a negative height.
float TFeskFormComponent::RowsHeight() const {
  float height = 0;
  for (const TFormRow& row : FRows) height += row.Type == TFormType::FmArea ? 3.0f * FRowHeight : FRowHeight;
  return height + std::max<qsizetype>(0, FRows.size() - 1) * std::trunc(FGap->Value);
}

void TFeskFormComponent::UpdateHeight() {
  // Before the first parse FRows is empty, and the height would be set to 0.
  if (!FIsParsed) return;
  SetHeight(RowsHeight());
}

// Walks down the rows with y as the top of the current one and cuts each to the component's size.
// Relies on FRows, FLabelWidth and FRowHeight from the last DoAutoSizeByText.
void TFeskFormComponent::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  const TStrokeBrush stroke(TBrushKind::Solid, kLegacyLineColor, 1);
  const float width = std::trunc(Width());
  const float height = std::trunc(Height());
  const TTextAlign labelAlign = TransTextHAlign(GetTextHAlign());
  float y = 0;
  for (int i = 0; i < FRows.size(); ++i) {
    const TFormRow& row = FRows.at(i);
    float x = 0;
    const float labelRight = std::min<float>(width, FLabelWidth);
    float rowBottom = std::min<float>(y + FRowHeight, height);
    // This row would start below the component, and so would the ones after it.
    if (rowBottom < y) break;
    // Text keeps a tenth of the row height free above and below, cut to whole pixels: 2 for a row
    // of 24, 3 for one of 36.
    const float d = std::trunc(FRowHeight * 0.1f);
    FillLegacyLine(*canvas, QRectF(QPointF(x, y + d), QPointF(labelRight, rowBottom - d)), row.Label, labelAlign);
    x = FLabelWidth + 6;
    switch (row.Type) {
      case TFormType::FmInput:
      case TFormType::FmArea:
      case TFormType::FmCombo: {
        // Width is a percentage of the room right of the labels. With a component 400 wide, x =
        // 100 and a width of 50, the field ends at 300 * 50 / 100 + 100 = 250.
        const float fieldRight = std::min(width, std::trunc((width - x) * row.Width / 100.0f + x));
        float bottom = rowBottom;
        // The two extra rows match the factor of 3 in RowsHeight.
        if (row.Type == TFormType::FmArea) bottom = std::min(height, bottom + 2.0f * FRowHeight);
        const QRectF field(QPointF(x, y), QPointF(fieldRight, bottom));
        // Leaves the switch, not the loop: the link area and the step to the next row still
        // follow.
        if (field.width() <= 0) break;
        x += 6;
        // White goes down first, so a partly transparent Color() shows against white and not
        // against what lies behind the form. Combo fields stay white.
        canvas->FillRect(field, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
        float textRight = fieldRight - 6;
        if (row.Type == TFormType::FmCombo) {
          // Moving the frame in by half its width keeps the one-pixel stroke inside the field.
          canvas->DrawRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, stroke);
          // The divider needs a field wider than it is high, and the arrow one at least as wide as
          // the button, so narrow fields lose these parts instead of drawing them outside.
          if (field.width() > field.height()) {
            const qreal lx = field.right() - kLegacyButtonWidth;
            canvas->DrawLine(QPointF(lx, field.top()), QPointF(lx, field.bottom()), 1, stroke);
          }
          if (field.width() >= kLegacyButtonWidth) {
            canvas->FillPath(LegacyDownTriangle(QPointF(field.right() - 10, field.center().y()), 8, 6), 1,
                             TBrush(TBrushKind::Solid, kLegacyLineColor));
          }
          textRight -= kLegacyButtonWidth;
        } else {
          canvas->FillRect(field, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
          canvas->DrawRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, stroke);
        }
        const bool area = row.Type == TFormType::FmArea;
        FillLegacyLine(*canvas, QRectF(QPointF(x, y + d), QPointF(textRight, bottom - d)), row.Value,
                 TTextAlign::Leading, area ? TTextAlign::Leading : TTextAlign::Center, area);
        // Hands the lower edge of an area on, so the link covers the whole field and the next row
        // starts below it.
        rowBottom = bottom;
        break;
      }
      case TFormType::FmCheck:
      case TFormType::FmCheckSelect:
      case TFormType::FmRadio:
      case TFormType::FmRadioSelect: {
        if (width < x) break;
        const bool check = row.Type == TFormType::FmCheck || row.Type == TFormType::FmCheckSelect;
        const bool marked = row.Type == TFormType::FmCheckSelect || row.Type == TFormType::FmRadioSelect;
        // The mark holds for the whole row: "a,b" with "[x]" draws two ticked boxes. An empty
        // value still splits into one empty option and draws a single icon.
        for (const QString& option : row.Value.split(u',')) {
          const QRectF box(RoundHalfEven(x), RoundHalfEven(y + (FRowHeight - 14) / 2.0), 14, 14);
          if (check) {
            DoDrawCheckBoxIcon(*canvas, box, kLegacyLineColor, marked, 1);
          } else {
            DoDrawRadioIcon(*canvas, box, kLegacyLineColor, marked, 1);
          }
          const float w = static_cast<float>(std::ceil(canvas->TextWidth(option)));
          const QRectF text(QPointF(x + 20, y + d), QPointF(std::min(x + w + 20, width), rowBottom - d));
          // Ends the row's options when the right edge is reached or an option has no text. The
          // icon of that option has already been drawn.
          if (text.width() <= 0) break;
          FillLegacyLine(*canvas, text, option, TTextAlign::Leading);
          // 20 for the icon and its space, plus 6 after the text.
          x += w + 26;
        }
        break;
      }
      case TFormType::FmNone:
        break;
    }
    // There may be fewer links than rows. A link covers the full width of its row, label included,
    // and its entry is synchronised after the area is set.
    if (i < Links()->Count()) {
      Links()->Items(i)->Area().Coords = QRectF(QPointF(0, y), QPointF(width, rowBottom));
      SyncEntryAreaWithLink(i);
      DrawLinkFlag(i);
    }
    // Rows are drawn at least 2 apart, while RowsHeight counts a gap of 0 as 0. The cuts at the
    // component's height above take up the difference.
    y = rowBottom + std::max(std::trunc(FGap->Value), 2.0f);
  }
}

void TFeskFormComponent::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("gap"), static_cast<qint64>(std::trunc(FGap->Value)));
}

void TFeskFormComponent::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // The clamp reads its upper limit from this copy of FGap, while its lower limit is given as 0.
  TRange gap;
  gap.CopyFrom(FGap.get());
  // Older files hold a gap of 0, which the height counts as 0: it stays.
  gap.Value = std::clamp(ReadXmlRangeInteger(QStringLiteral("gap")), 0.0f, gap.Max);
  // Passing through SetGAP also brings the height up to date if the rows are already parsed.
  SetGAP(&gap);
}

// --- Combo box ---------------------------------------------------------------------------

TFeskComboBox::TFeskComboBox(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnum<TFeskComStatus2>();
}

void TFeskComboBox::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FColor = 0xFFFFFFFFu;
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  SetMinSize(QSizeF(30, 16));
  FCanDrawModelSkin = false;
  SetSize(QSizeF(102, GetDefaultInputHeight()));
  // Read back from the component, so the base is the height it really took.
  FBaseHeight = Height();
}

void TFeskComboBox::Resize() {
  TFeskTextComponent::Resize();
  // Unfolded, Height() includes the list. Taking it over would make the header as high as the
  // whole box.
  if (!FDropDown) FBaseHeight = Height();
}

void TFeskComboBox::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskComboBox::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = QStringLiteral(" ");
}

// Rebuilds the items as a header followed by the lines, and moves the links along so that link i
// goes with item i. The header repeats the selected line, or is empty when none is selected.
void TFeskComboBox::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  if (!FDropDown) FBaseHeight = Height();
  if (Value.isEmpty()) {
    InitDefaultText();
  } else {
    FText = Value;
  }
  const qsizetype lines = FText.split(u'\n').size();
  // The selected line's link moves to the new header.
  __TFeskLink remembered;
  const bool hasRemembered = FSelectedIndex > 0 && FSelectedIndex < Links()->Count();
  // Has to be a copy taken now, because the deletion and the shift below change what this index
  // holds.
  if (hasRemembered) remembered.Assign(*Links()->Items(FSelectedIndex));
  // With three lines and four links, link 0 of the old header goes, since a new one is added
  // below. A lone link is kept.
  if (Links()->Count() != 1 && lines < Links()->Count()) Links()->Delete(0);
  SplitTextItems(0, true);
  if (FSelectedIndex >= FTextItemsList.size()) FSelectedIndex = static_cast<int>(FTextItemsList.size()) - 1;
  TInteractiveEntry* added = AddEntry(nullptr);
  if (!FTextItemsList.isEmpty()) {
    AddLink(QString(), nullptr);
    // Runs from the back so that each link is read before it is overwritten. From the front, link
    // 0 would be copied into all of them.
    for (int i = Links()->Count() - 1; i > 0; --i) Links()->Items(i)->Assign(*Links()->Items(i - 1));
    // The index counts the header: line i is item i + 1.
    const QString header = FSelectedIndex > 0 && FSelectedIndex <= FTextItemsList.size()
                               ? FTextItemsList.at(FSelectedIndex - 1)
                               : QString();
    // From here on item i is line i, the numbering in which DrawCom reads FSelectedIndex.
    FTextItemsList.insert(0, header);
    // The shift left the former first link in both slot 0 and slot 1; the header must not keep it.
    Links()->Items(0)->Clear();
    if (hasRemembered) Links()->Items(0)->Assign(remembered);
    Links()->Items(0)->Title = header;
    added->Title = header;
  } else if (Links()->Count() == 0) {
    AddLink(QString(), nullptr)->Title = MessageStrs()[TFeskMessageID::msgLink];
  }
  UpdateLinksEnabled();
  UpdatePropsEnabled();
}

// Folded, only the header is on screen, so the links of the list rows are switched off.
void TFeskComboBox::UpdateLinksEnabled() {
  for (int i = 0; i < Links()->Count(); ++i) Links()->Items(i)->Enabled = FDropDown || i == 0;
}

// A text height of 17.3 gives 18 + 2 = 20, the 2 being the space between rows. Without a canvas
// the result is 0.
float TFeskComboBox::ListRowHeight() {
  const TMeasureCanvas measure(*this);
  if (measure.Get() == nullptr) return 0;
  return static_cast<float>(std::ceil(measure.Get()->TextHeight(QStringLiteral("^Ljp")))) + 2;
}

void TFeskComboBox::DoAutoSizeByText() {
  TFeskTextComponent::DoAutoSizeByText();
  if (TMeasureCanvas(*this).Get() == nullptr) return;
  float height = FBaseHeight;
  // The header is already covered by FBaseHeight, so it is not counted as a row: four items with
  // base 24 and rows of 20 give 24 + 3 * 20 = 84.
  if (FDropDown) height += std::max<qsizetype>(0, Items().size() - 1) * ListRowHeight();
  SetHeight(height);
}

void TFeskComboBox::SetIsUnfolded(bool Value) {
  // Set first, because the link update and the measuring both read it.
  FDropDown = Value;
  UpdateLinksEnabled();
  if (Value) {
    if (Height() < FBaseHeight) FBaseHeight = Height();
    // Unfolded, the height follows from the number of items, so only the width stays adjustable.
    if (!SizeLocked()) SetSizeModes(TComSizeModes{TDirection::SmHori});
  } else {
    if (!SizeLocked()) SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
    SetPropEnabled(QStringLiteral("Height"), true);
  }
  RequestMeasure(true);
  NotifyPanelOfProperties({QStringLiteral("Height")});
  Repaint();
}

void TFeskComboBox::doSelectedIndexChanged(int Value) {
  TFeskTextComponent::doSelectedIndexChanged(Value);
  // A negative index is held as 0, the header, which DrawCom treats as no selection.
  if (Value < 0) {
    FSelectedIndex = 0;
    return;
  }
  UpdateLinksEnabled();
  Repaint();
}

void TFeskComboBox::DoSetSizeLocked(bool Value) {
  TFeskTextComponent::DoSetSizeLocked(Value);
  if (Value) return;
  // SetIsUnfolded leaves the modes alone while the size is locked, so the box may have been folded
  // or unfolded since; the modes are chosen anew from the current state.
  SetSizeModes(FDropDown ? TComSizeModes{TDirection::SmHori}
                         : TComSizeModes{TDirection::SmHori, TDirection::SmVert});
}

// The header is no line of its own: one line gives nothing to unfold.
void TFeskComboBox::UpdatePropsEnabled() { SetPropEnabled(QStringLiteral("IsUnfolded"), Items().size() > 2); }

void TFeskComboBox::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // The items may have become fewer since the index was set; the reset keeps the at() call below
  // within the list.
  if (FSelectedIndex >= Items().size()) FSelectedIndex = 0;
  const bool disabled = Status() == TFeskComStatus2::MsDisabled;
  const TAlphaColor line = disabled ? kLegacyDisabledColor : BorderColor();
  const float w = Width();
  const float h = FBaseHeight;
  // The whole box is painted white, then Color() goes over the field only, which leaves the arrow
  // button and the list white.
  canvas->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
  if (w - kLegacyButtonWidth > 0) {
    canvas->FillRect(QRectF(0, 0, w - kLegacyButtonWidth, h), 0, 0, AllCorners(), 1,
                     TBrush(TBrushKind::Solid, Color()));
  }
  const TStrokeBrush stroke(TBrushKind::Solid, line, 1);
  canvas->DrawRect(QRectF(0, 0, w, h).adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, stroke);
  if (w > kLegacyButtonWidth) {
    canvas->DrawLine(QPointF(w - kLegacyButtonWidth, 0), QPointF(w - kLegacyButtonWidth, h), 1, stroke);
  }
  if (w > 15) {
    // For w = 102 and h = 24 the arrow's box starts at (88, 9), which puts its centre at (92, 12).
    const QRectF triangle(RoundHalfEven(w - kLegacyButtonWidth + 6), RoundHalfEven((h - 6) / 2), 8, 6);
    canvas->FillPath(LegacyDownTriangle(triangle.center(), 8, 6), 1, TBrush(TBrushKind::Solid, line));
  }
  // Unfolded, the header's link shrinks to the field so that it does not lie over the links of the
  // rows.
  if (Links()->Count() > 0) Links()->Items(0)->Area().Coords = FDropDown ? QRectF(0, 0, w, h) : LocalRect();
  ApplyCanvasFont();
  const TAlphaColor textColor = disabled ? kLegacyDisabledColor : TextColor();
  if (!Items().isEmpty() && FSelectedIndex > 0) {
    canvas->Fill().Color = textColor;
    FillLegacyLine(*canvas, QRectF(QPointF(4, 0), QPointF(w - 24, h)), Items().at(FSelectedIndex),
             TTextAlign::Leading);
  }
  if (!FDropDown) return;
  const float r = static_cast<float>(std::ceil(canvas->TextHeight(QStringLiteral("^p"))));
  float y = h;
  for (int i = 1; i < Items().size(); ++i) {
    const QRectF row(QPointF(0, y), QPointF(w, y + r));
    if (i == FSelectedIndex) {
      // The highlight is as high as the text, so the 2 pixels between rows stay free.
      canvas->FillRect(row, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, SelectedColor()));
    }
    canvas->Fill().Color = textColor;
    FillLegacyLine(*canvas, QRectF(QPointF(4, y), QPointF(w, y + r)), Items().at(i), TTextAlign::Leading);
    if (i < Links()->Count()) Links()->Items(i)->Area().Coords = row;
    y += r + 2;
  }
  canvas->DrawRect(QRectF(QPointF(0, h), QPointF(w, Height())).adjusted(0.5, 0.5, -0.5, -0.5), 0, 0,
                   AllCorners(), 1, stroke);
}

void TFeskComboBox::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("state"), EnumToStored(Status()));
  WriteXmlBoolean(QStringLiteral("unfolded"), FDropDown);
  // Unfolded, Height() contains the list as well, so the height of the field alone is written.
  WriteXmlFloat(QStringLiteral("baseHeight"), FDropDown ? FBaseHeight : Height());
}

void TFeskComboBox::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  SetStatus(StoredToEnum<TFeskComStatus2>(ReadXmlString(QStringLiteral("state"))));
  // Read as text to tell a missing value from a stored number.
  const QString base = ReadXmlString(QStringLiteral("baseHeight")).trimmed();
  const bool unfolded = ReadXmlBoolean(QStringLiteral("unfolded"));
  if (base.isEmpty()) {
    const float measured = Model() != nullptr
                               ? static_cast<float>(Model()->GetMeasureHeightByPlatform(
                                     IsMobilePlatform() ? TFeskPlatform::MtMobile : TFeskPlatform::MtWeb))
                               : Height();
    // Without a stored base, the height of a folded box can serve. An unfolded one includes its
    // list, and 0 says nothing, so both take the measured default.
    FBaseHeight = unfolded || Height() == 0 ? measured : Height();
  } else {
    FBaseHeight = HeldStoredNumber(StrToFloatDefInvariant(base, Height()), static_cast<float>(Height()));
  }
  // Comes last because it compares the height with FBaseHeight and requests a measuring that
  // builds on it.
  SetIsUnfolded(unfolded);
}

void RegisterLegacyTextKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskTitle>(QStringLiteral("BigTitle"));
  AFactory.RegisterKind<TFeskSubtitle>(QStringLiteral("Subtitle"));
  AFactory.RegisterKind<TFeskFormComponent>(QStringLiteral("Form"));
  AFactory.RegisterKind<TFeskComboBox>(QStringLiteral("ComboBox"));
}

}  // namespace tavlo
