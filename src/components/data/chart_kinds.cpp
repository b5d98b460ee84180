/*
 * Parses chart text into nodes and paints them as columns, bars, pie slices or lines, and also
 * paints simple sketches with fixed shapes. A text change in TFeskChartBase splits the text into
 * lines, hands them to the subclass's ParseNodes, fills in missing colours and asks for a repaint.
 * DrawCom then reads only the stored nodes and totals, so these must be rebuilt whenever the text
 * changes. The parsers are free functions that don't touch a component. The sketches read no text
 * and depend only on their width and height.
 */
#include "components/data/chart_kinds.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "components/base/text_routines.h"
#include "core/color_names.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kChartGrey = 0xFF666666u;
// Sits just above the 0..100 range that real points are clamped to, so a plain "less than" test
// tells a value from a gap.
constexpr float kChartMissingPoint = 101;

// Turns the full-width comma U+FF0C into an ASCII one, so lines typed with an East Asian keyboard
// split the same way.
QString ChartCommas(const QString& AText) {
  QString text = AText;
  text.replace(QChar(0xFF0C), u',');
  return text;
}

// Numbers in data lines use "." whatever the locale; no number reads as 0.
float ChartNumber(const QString& AText) {
  bool ok = false;
  const float value = AText.trimmed().toFloat(&ok);
  // Qt also parses "inf" and "nan" successfully, so the finite test is needed to keep them out of
  // the drawing arithmetic.
  return ok && std::isfinite(value) ? value : 0;
}

// Width and height to whole pixels, then left and top.
QRectF SnapChartRect(const QRectF& ARect) {
  // Position and size are rounded separately, so the right edge follows from them: left 2.4 and
  // width 3.4 become 2 and 3, with the right edge at 5, although 5.8 alone would round to 6.
  return QRectF(RoundHalfEven(ARect.left()), RoundHalfEven(ARect.top()), RoundHalfEven(ARect.width()),
                RoundHalfEven(ARect.height()));
}

}  // namespace

// --- parsers ------------------------------------------------------------------

TFeskChartBase::TNodeData TFeskChartBase::ParseNode(const QString& AText) {
  // "40,red" gives the value 40 and the colour parsed from "red"; fields after the second are
  // ignored. Empty text gives value 0 and colour 0.
  TNodeData node;
  if (AText.isEmpty()) return node;
  const QStringList fields = ChartCommas(AText).split(u',');
  node.NodeValue = ChartNumber(fields.at(0));
  // A missing or empty colour field, as in "30,", leaves 0, which AssignDefaultColors later
  // replaces.
  if (fields.size() > 1 && !fields.at(1).isEmpty()) node.NodeColor = ParseColorByText(fields.at(1));
  return node;
}

float TFeskChartBase::ClampPercent(float AValue) { return std::clamp(AValue, 0.0f, 100.0f); }

// Treats the nodes as a ring, so the first and last count as neighbours, as they are in a pie.
// Colours are written in place, so each later node sees the one just given to its predecessor. An
// empty list never reaches the modulo.
void TFeskChartBase::AssignDefaultColors(QList<TNodeData>& ANodes) {
  int position = 0;
  const qsizetype n = ANodes.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (ANodes.at(i).NodeColor != 0) continue;
    // Adding n keeps the index from going negative: for the first of three nodes, (0 + 3 - 1) % 3
    // is 2, the last one.
    const TAlphaColor previous = ANodes.at((i + n - 1) % n).NodeColor;
    const TAlphaColor next = ANodes.at((i + 1) % n).NodeColor;
    ANodes[i].NodeColor = GetDefaultColor(previous, next, position);
  }
}

QList<TFeskChartBase::TNodeData> ParseColumnChartNodes(const QStringList& AItems) {
  QList<TFeskChartBase::TNodeData> nodes;
  for (const QString& item : AItems) {
    TFeskChartBase::TNodeData node = TFeskChartBase::ParseNode(item.trimmed());
    // Clamping comes before the zero test, so "-5" becomes 0 and is dropped, while "250" is kept
    // as 100.
    node.NodeValue = TFeskChartBase::ClampPercent(node.NodeValue);
    if (node.NodeValue != 0) nodes.append(node);
  }
  return nodes;
}

// Adds up the leading numbers: "30,red" and "20" give 50. The sum ends at the first empty item,
// and text that isn't a number adds 0.
float ComputePieGross(const QStringList& AItems) {
  float gross = 0;
  bool withComma = false;
  for (const QString& raw : AItems) {
    if (raw.isEmpty()) break;
    const QString item = ChartCommas(raw);
    if (item.contains(u',')) withComma = true;
    const QString number = withComma ? item.section(u',', 0, 0) : item;
    gross += std::clamp(ChartNumber(number), 0.0f, 10000.0f);
  }
  return gross;
}

// Lines whose value reads as 0 produce no node, so they take up no slice and no default colour.
QList<TFeskChartBase::TNodeData> ParsePieChartNodes(const QStringList& AItems) {
  QList<TFeskChartBase::TNodeData> nodes;
  for (const QString& item : AItems) {
    const TFeskChartBase::TNodeData node = TFeskChartBase::ParseNode(item.trimmed());
    if (node.NodeValue != 0) nodes.append(node);
  }
  return nodes;
}

float ParseChartPointValue(const QString& AText) {
  const QString text = AText.trimmed();
  // Must be tested before the number is read, since a lone "-" would otherwise parse as 0 and draw
  // a real point. "-3" is still a number and clamps to 0.
  if (text == QLatin1String("-")) return kChartMissingPoint;
  return TFeskChartBase::ClampPercent(ChartNumber(text));
}

// Each non-blank line becomes one series. If "red" is recognised as a colour, "10,20,-,40,red"
// gives the points 10, 20, 101, 40 with that colour, and AMaxLineLength becomes at least 4.
QList<TFeskChartBase::TNodeData> ParseLineChartNodes(const QStringList& AItems, float& AMaxLineLength) {
  QList<TFeskChartBase::TNodeData> nodes;
  AMaxLineLength = 0;
  for (const QString& raw : AItems) {
    const QString item = raw.trimmed();
    if (item.isEmpty()) continue;
    TFeskChartBase::TNodeData node;
    QStringList fields = ChartCommas(item).split(u',');
    // A lone field is always a point, never a colour. An empty last field also stays a point, so
    // "10,20," has three, the last being 0.
    if (fields.size() > 1) {
      const QString last = fields.last();
      if (!last.isEmpty() && (GetDefaultColor(last) != 0 || IsColorText(last))) {
        node.NodeColor = ParseColorByText(last);
        fields.removeLast();
      }
    }
    for (const QString& field : fields) node.NodePoints.append(ParseChartPointValue(field));
    // Taken after the colour field is removed, so it counts points only; the line chart derives
    // its horizontal step from it.
    AMaxLineLength = std::max(AMaxLineLength, static_cast<float>(node.NodePoints.size()));
    nodes.append(node);
  }
  return nodes;
}

// --- the base -----------------------------------------------------------------

TFeskChartBase::TFeskChartBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskChartBase::DoConstruct() {
  FAxisVisible = true;
  SetSize(QSizeF(190, 190));
  TFeskTextComponent::DoConstruct();
}

void TFeskChartBase::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  // Runs after the base has loaded its defaults, so the chart's own text is the one that remains.
  InitDefaultText();
}

// Writes FText directly and parses nothing; nodes appear only once doTextChanged has run.
void TFeskChartBase::InitDefaultText() { FText = Msg(DefaultTextID()); }

// Replaces the nodes with those of the new text. If ParseNodes rejects the text, as a pie does
// when its total is 0, the text is emptied and the second pass loads the default. If that fails
// too, both text and nodes end up empty.
void TFeskChartBase::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // The second pass runs on the default text; a default without data ends it.
  for (int pass = 0; pass < 2; ++pass) {
    // Nodes of the previous text or of a failed pass must go first, or they would be painted with
    // the new data.
    ClearNodes();
    if (IsBlankText(FText)) InitDefaultText();
    FText = RemoveEmptyLines(FText);
    QStringList items;
    DelimiteText(items, 0, FText);
    if (!items.isEmpty() && ParseNodes(items)) break;
    ClearNodes();
    FText.clear();
  }
  // Done once after the loop, when the list is final, because each colour depends on both
  // neighbours.
  AssignDefaultColors(FNodeList);
  Repaint();
}

void TFeskChartBase::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  // The base runs first, so these switches have the last word over whatever it enabled.
  for (const char* name : {"TextFontFamily", "TextColor", "TextSize", "StylesEnum", "TextPadding",
                           "FontWeightStyle"})
    SetPropEnabled(QString::fromLatin1(name), false);
}

// Doesn't call the base version, so a command the charts should support has to be added here.
void TFeskChartBase::InitInteractiveCmdsSupported() {
  // Charts draw no text and take no colour: the geometric commands only.
  InteractiveCmdsSupported()->InitVisibilityCmd();
  InteractiveCmdsSupported()->InitMoveCmd();
  InteractiveCmdsSupported()->InitScaleCmd();
  InteractiveCmdsSupported()->InitResizeCmd();
  InteractiveCmdsSupported()->InitRotateCmd();
}

void TFeskChartBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("axisvisible"), FAxisVisible);
  // The key "borderStyle" stores FIsAutoDrawlSkin. XMLToProperty reads the same two keys, so a
  // name changed on one side only would lose the setting on reload.
  WriteXmlBoolean(QStringLiteral("borderStyle"), FIsAutoDrawlSkin);
}

void TFeskChartBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  FAxisVisible = ReadXmlBoolean(QStringLiteral("axisvisible"));
  FIsAutoDrawlSkin = ReadXmlBoolean(QStringLiteral("borderStyle"));
}

// Draws the left and bottom edges only. Callers pass a rectangle inset by half a pixel, so that
// the one-pixel stroke covers whole pixels.
void TFeskChartBase::DrawAxis(TCanvas& ACanvas, const QRectF& ARect) {
  if (!FAxisVisible) return;
  const TStrokeBrush stroke(TBrushKind::Solid, kChartGrey, 1);
  ACanvas.DrawLine(ARect.topLeft(), ARect.bottomLeft(), 1, stroke);
  ACanvas.DrawLine(ARect.bottomLeft(), ARect.bottomRight(), 1, stroke);
}

// --- column and bar -------------------------------------------------------------

TFeskMessageID TFeskColumnChartEx::DefaultTextID() const { return TFeskMessageID::msgComDefaultTextVRect; }
TFeskMessageID TFeskBarChartEx::DefaultTextID() const { return TFeskMessageID::msgComDefaultTextVRect; }

// Accepts data even if no node is left, so a text of zeros is kept and shows bare axes instead of
// the default text.
bool TFeskColumnChartEx::ParseNodes(const QStringList& AItems) {
  FNodeList = ParseColumnChartNodes(AItems);
  return true;
}

bool TFeskBarChartEx::ParseNodes(const QStringList& AItems) {
  FNodeList = ParseColumnChartNodes(AItems);
  return true;
}

namespace {

void FillChartBar(TCanvas& ACanvas, const QRectF& ARect, TAlphaColor AColor, bool AOutline) {
  // A small value can round to a height or width of 0; such a bar gets neither fill nor outline.
  if (ARect.width() <= 0 || ARect.height() <= 0) return;
  ACanvas.FillRect(ARect, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, AColor));
  if (AOutline)
    ACanvas.DrawRect(ARect.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, kChartGrey, 1));
}

}  // namespace

// Columns run left to right within 90% of the area. For a 190 by 190 rectangle and four nodes the
// plot is 171, the pitch 43, the gap 11 and the column width 32, so columns start at 11, 54, 97
// and 140. A value of 40 is 68.4 high and snaps to top 122 and height 68, ending on the bottom
// edge at 190.
void TFeskColumnChartEx::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF R = LocalRect();
  // Without a drawable column there is no pitch: the axes alone.
  if (!FNodeList.isEmpty()) {
    const float plotHeight = RoundHalfEven(R.height() * 0.9f);
    const float plotWidth = RoundHalfEven(R.width() * 0.9f);
    const float pitch = RoundHalfEven(plotWidth / FNodeList.size());
    const float gap = RoundHalfEven(pitch * 0.25f);
    const float columnWidth = RoundHalfEven(pitch * 0.75f);
    float x = gap;
    for (const TNodeData& node : FNodeList) {
      // IsInvalidate is true for a non-zero value, so this skips the nodes that have nothing to
      // draw.
      if (!node.IsInvalidate()) continue;
      const float h = node.NodeValue / 100 * plotHeight;
      const QRectF column = SnapChartRect(QRectF(x, R.bottom() - h, columnWidth, h));
      // Continues from the snapped edge, so the gaps stay equal whole pixels and rounding doesn't
      // pile up.
      x = column.right() + gap;
      FillChartBar(*canvas, column, node.NodeColor, BorderVisible());
    }
  }
  DrawAxis(*canvas, R.adjusted(0.5, 0.5, -0.5, -0.5));
}

void TFeskBarChartEx::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF R = LocalRect();
  if (!FNodeList.isEmpty()) {
    const float plotHeight = RoundHalfEven(R.height() * 0.9f);
    const float pitch = RoundHalfEven(plotHeight / FNodeList.size());
    const float plotWidth = RoundHalfEven(R.width() * 0.9f);
    const float gap = RoundHalfEven(pitch * 0.25f);
    const float barHeight = RoundHalfEven(pitch * 0.75f);
    float offset = gap;
    // Goes from the last node to the first while placing bars from the bottom up, so the first
    // data line ends up on top.
    for (qsizetype i = FNodeList.size() - 1; i >= 0; --i) {
      const TNodeData& node = FNodeList.at(i);
      if (!node.IsInvalidate()) continue;
      const float length = node.NodeValue / 100 * plotWidth;
      const QRectF bar(R.left(), R.bottom() - offset - barHeight, length, barHeight);
      // Offset is the distance from the bottom to the next bar. With height 190, gap 11 and bar
      // height 32, the first bar's top is 147, the offset becomes 190 - 147 + 11 = 54, and the
      // next top is 104.
      offset = R.height() - bar.top() + gap;
      FillChartBar(*canvas, SnapChartRect(bar), node.NodeColor, BorderVisible());
    }
  }
  DrawAxis(*canvas, R.adjusted(0.5, 0.5, -0.5, -0.5));
}

// --- pie ----------------------------------------------------------------------

TFeskMessageID TFeskPieChartEx::DefaultTextID() const { return TFeskMessageID::msgComDefaultTextPie; }

bool TFeskPieChartEx::ParseNodes(const QStringList& AItems) {
  FGross = ComputePieGross(AItems);
  // The total is the divisor for every slice, so 0 is refused; returning false makes doTextChanged
  // fall back to the default text.
  if (FGross == 0) return false;
  FNodeList = ParsePieChartNodes(AItems);
  return true;
}

void TFeskPieChartEx::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF R = LocalRect();
  if (FGross != 0) {
    // Angles are kept clockwise with -90 at twelve o'clock and negated for Qt. Of the values 25
    // and 75, the first sweeps 90 degrees from twelve to three o'clock and the second the
    // remaining 270.
    qreal start = -90;
    for (const TNodeData& node : FNodeList) {
      const qreal sweep = node.NodeValue / FGross * 360;
      QPainterPath path;
      // Starting at the centre makes arcTo add a line out to the rim, and closing the path brings
      // it back, which gives a wedge.
      path.moveTo(R.center());
      // Qt's angles run anticlockwise from three o'clock.
      path.arcTo(R, -start, -sweep);
      path.closeSubpath();
      canvas->FillPath(path, 1, TBrush(TBrushKind::Solid, node.NodeColor));
      start += sweep;
    }
  }
  // Drawn after the slices so they don't cover it, and also when there is no data.
  if (BorderVisible())
    canvas->DrawEllipse(R.adjusted(0.5, 0.5, -0.5, -0.5), 1,
                        TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
}

// --- line ---------------------------------------------------------------------

TFeskMessageID TFeskLineChartEx::DefaultTextID() const { return TFeskMessageID::msgComDefaultTextLine; }

bool TFeskLineChartEx::ParseNodes(const QStringList& AItems) {
  FNodeList = ParseLineChartNodes(AItems, FMaxLineLength);
  return true;
}

// The longest series sets the step for all of them, so equal positions line up. With an inset
// width of 189 and four points the step is 170.1 / 3, rounded to 57, and points fall at x 0.5,
// 57.5, 114.5 and 171.5.
void TFeskLineChartEx::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF R = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
  // A longest series of one point has no step: the axes alone.
  if (FMaxLineLength > 1) {
    const float plotHeight = RoundHalfEven(R.height() * 0.9f);
    const float step = RoundHalfEven(R.width() * 0.9f / (FMaxLineLength - 1));
    const auto yOf = [&](float value) { return R.bottom() - value / 100 * plotHeight; };
    for (const TNodeData& node : FNodeList) {
      // A single point has no segment to draw.
      if (node.NodePoints.size() < 2) continue;
      QPainterPath path;
      qreal x = R.left();
      qsizetype i = 0;
      // Looks for the first present value and still advances x over leading gaps, so "-,30,-,60"
      // starts one step in.
      for (; i < node.NodePoints.size(); ++i) {
        if (node.NodePoints.at(i) < kChartMissingPoint) {
          path.moveTo(x, yOf(node.NodePoints.at(i)));
          break;
        }
        x += step;
      }
      x += step;
      // Gaps add no point but still take a step, so the line runs straight between the values on
      // either side. If all points are missing, this loop doesn't run and the path stays empty.
      for (++i; i < node.NodePoints.size(); ++i) {
        // Rounding the step up can push points past the edge: 201 points over a width of 189 give
        // 0.85, rounded to 1, and those from index 189 on are left out.
        if (node.NodePoints.at(i) < kChartMissingPoint && x < R.right())
          path.lineTo(x, yOf(node.NodePoints.at(i)));
        x += step;
      }
      canvas->DrawPath(path, 1, TStrokeBrush(TBrushKind::Solid, node.NodeColor, 1));
    }
  }
  DrawAxis(*canvas, R);
}

// --- the older sketches --------------------------------------------------------

namespace {

// The stroke is 2 wide and runs 1 inside the edges, so its outer side just touches them instead of
// being cut off.
void DrawOldChartAxes(TCanvas& ACanvas, float AWidth, float AHeight) {
  const TStrokeBrush stroke(TBrushKind::Solid, kChartGrey, 2);
  ACanvas.DrawLine(QPointF(1, 1), QPointF(1, AHeight - 1), 1, stroke);
  ACanvas.DrawLine(QPointF(1, AHeight - 1), QPointF(AWidth - 1, AHeight - 1), 1, stroke);
}

void DrawOldChartBar(TCanvas& ACanvas, const QRectF& ARect, TAlphaColor AFill) {
  ACanvas.FillRect(ARect, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, AFill));
  ACanvas.DrawRect(ARect, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, kChartGrey, 1));
}

}  // namespace

TFeskColumnChart::TFeskColumnChart(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetSize(QSizeF(190, 176));
}

void TFeskColumnChart::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const float w = Width();
  const float h = Height();
  // A width of 190 gives 188 / 7, rounded to 27. The columns then start at 27.5, 60.5, 108.5 and
  // 141.5, forming two pairs with 6 between the partners.
  const float c = RoundHalfEven((w - 2) / 7);
  const struct {
    float left, share;
    TAlphaColor fill;
  } columns[] = {{c + 0.5f, 0.5f, 0xFFDDDDDDu},
                 {2 * c + 6.5f, 0.625f, 0xFF999999u},
                 {4 * c + 0.5f, 0.875f, 0xFFDDDDDDu},
                 {5 * c + 6.5f, 0.75f, 0xFF999999u}};
  // The top and height offsets cancel so that every column ends at h - 0.5: with h 176 and share
  // 0.5, the top is 88.5 and the height 87.
  for (const auto& column : columns)
    DrawOldChartBar(*canvas, QRectF(column.left, h - column.share * h + 0.5f, c, column.share * h - 1),
                    column.fill);
  // Comes last so the axes lie over the column outlines.
  DrawOldChartAxes(*canvas, w, h);
}

TFeskBarChart::TFeskBarChart(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetSize(QSizeF(190, 176));
}

void TFeskBarChart::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const float w = Width();
  const float h = Height();
  // The same layout turned on its side: a height of 176 gives 174 / 7, rounded to 25, and tops at
  // 25.5, 56.5, 100.5 and 131.5.
  const float b = RoundHalfEven((h - 2) / 7);
  const struct {
    float top, share;
    TAlphaColor fill;
  } bars[] = {{b + 0.5f, 0.5f, 0xFFDDDDDDu},
              {2 * b + 6.5f, 0.625f, 0xFF999999u},
              {4 * b + 0.5f, 0.875f, 0xFFDDDDDDu},
              {5 * b + 6.5f, 0.75f, 0xFF999999u}};
  for (const auto& bar : bars)
    DrawOldChartBar(*canvas, QRectF(1, bar.top, bar.share * w + 0.5f, b), bar.fill);
  DrawOldChartAxes(*canvas, w, h);
}

TFeskPieChart::TFeskPieChart(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetSize(QSizeF(180, 180));
}

TFeskLineChart::TFeskLineChart(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetSize(QSizeF(183, 164));
}

// Draws only the two axes, as one open path so the corner is joined; there is no series line in
// this sketch.
void TFeskLineChart::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  QPainterPath path;
  path.moveTo(1, 1);
  path.lineTo(1, Height() - 1);
  path.lineTo(Width() - 1, Height() - 1);
  canvas->DrawPath(path, 1, TStrokeBrush(TBrushKind::Solid, kChartGrey, 2));
}

}  // namespace tavlo
