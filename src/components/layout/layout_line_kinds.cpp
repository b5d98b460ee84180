/*
 * Draws the plain layout parts made of lines: splitters, scroll bar pictures, a group box and
 * straight rules. DoConstruct gives a new component its start size and directions, and DrawCom
 * later paints from the current size and properties. The scroll bars and the rules share a base
 * that does the common work and asks one virtual method for what depends on the orientation.
 * Geometry is computed in methods apart from the painting, with half-pixel offsets that keep
 * one-pixel strokes sharp. The XML methods store values on top of what the base class writes, and
 * loading holds numbers to their range.
 */
#include "components/layout/layout_line_kinds.h"

#include <QFontMetricsF>
#include <QLineF>
#include <algorithm>
#include <cmath>

#include "components/base/draw_routines.h"
#include "components/base/fesk_factory.h"
#include "core/editor_records.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kLayoutLineGrey = 0xFF666666u;
// The frame's top line stops at 15 and the caption text starts at 18, which leaves 3 pixels of air
// on the left. The 21 is the 18 plus the same 3 on the right, so the three numbers have to change
// together.
constexpr qreal kGroupCaptionLeft = 15;
constexpr qreal kGroupCaptionTextLeft = 18;
constexpr qreal kGroupCaptionGapExtra = 21;

// Three 2 x 2 dots at the centre plus the offsets, rounded to whole pixels.
QVector<QRectF> SplitterGrip(const QPointF& AC, const QPointF (&AOffsets)[3]) {
  QVector<QRectF> rects;
  for (const QPointF& o : AOffsets) {
    const QPointF p = AC + o;
    // Whole-pixel corners keep the 2 x 2 squares sharp; a centre at a half pixel would otherwise
    // smear each dot over three columns or rows.
    rects << QRectF(RoundHalfEven(p.x()), RoundHalfEven(p.y()), 2, 2);
  }
  return rects;
}

void DrawSplitter(TCanvas& ACanvas, const QLineF& AFirst, const QLineF& ASecond, const QVector<QRectF>& AGrip) {
  const TStrokeBrush stroke(TBrushKind::Solid, kLayoutLineGrey, 1);
  ACanvas.DrawLine(AFirst.p1(), AFirst.p2(), 1, stroke);
  ACanvas.DrawLine(ASecond.p1(), ASecond.p2(), 1, stroke);
  for (const QRectF& r : AGrip) {
    ACanvas.FillRect(r, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kLayoutLineGrey));
  }
}

}  // namespace

// --- Splitters ---------------------------------------------------------------------

TFeskHSplitter::TFeskHSplitter(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

// The base class sets up first, so the size and direction given here are the ones that remain.
void TFeskHSplitter::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSize(QSizeF(180, 10));
  SetSizeModes(TComSizeModes{TDirection::SmHori});
}

// For 180 x 10 the centre is (90, 5), and the dots start at x 84, 89 and 94 with y 4. The offsets
// include the dot's own half size, so the group spans 84 to 96 and sits evenly around 90.
QVector<QRectF> TFeskHSplitter::GripRects() const {
  const QRectF r = LocalRect().adjusted(0.5, 1.5, -0.5, -1.5);
  static const QPointF offsets[3] = {{-6, -1}, {-1, -1}, {4, -1}};
  return SplitterGrip(r.center(), offsets);
}

void TFeskHSplitter::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // This must be the same inset as in GripRects, or the dots leave the middle of the two lines. At
  // height 10 the lines run at y 1.5 and 8.5, the centres of pixel rows, so a one-pixel stroke
  // fills exactly one row.
  const QRectF r = LocalRect().adjusted(0.5, 1.5, -0.5, -1.5);
  DrawSplitter(*canvas, QLineF(r.topLeft(), r.topRight()), QLineF(r.bottomLeft(), r.bottomRight()), GripRects());
}

TFeskVSplitter::TFeskVSplitter(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskVSplitter::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSize(QSizeF(10, 180));
  SetSizeModes(TComSizeModes{TDirection::SmVert});
}

// The horizontal grip with x and y exchanged: for 10 x 180 the dots start at y 84, 89 and 94 with
// x 4.
QVector<QRectF> TFeskVSplitter::GripRects() const {
  const QRectF r = LocalRect().adjusted(1.5, 0.5, -1.5, -0.5);
  static const QPointF offsets[3] = {{-1, -6}, {-1, -1}, {-1, 4}};
  return SplitterGrip(r.center(), offsets);
}

void TFeskVSplitter::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // Has to match the inset in GripRects. The lines stand at x 1.5 and 8.5 for a width of 10.
  const QRectF r = LocalRect().adjusted(1.5, 0.5, -1.5, -0.5);
  DrawSplitter(*canvas, QLineF(r.topLeft(), r.bottomLeft()), QLineF(r.topRight(), r.bottomRight()), GripRects());
}

// --- Scroll bars -------------------------------------------------------------------

TFeskHorizontalScrollBar::TFeskHorizontalScrollBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FProgress(std::make_unique<TRange>(0, 0, 100, 10)) {}

TFeskHorizontalScrollBar::~TFeskHorizontalScrollBar() = default;

void TFeskHorizontalScrollBar::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetMinSize(QSizeF(44, 14));
  SetSize(QSizeF(200, 14));
  SetSizeModes(TComSizeModes{TDirection::SmHori});
}

// Copies the content into the range this object owns instead of keeping the caller's pointer, so a
// caller may pass a local variable, as XMLToProperty does.
void TFeskHorizontalScrollBar::SetProgress(const TRange* Value) {
  FProgress->CopyFrom(Value);
  Repaint();
}

// The base class paints first and the bar goes on top. DrawScrollBar is virtual, so the vertical
// bar inherits this order and replaces just the last step.
void TFeskHorizontalScrollBar::DrawCom() {
  TFeskComponent::DrawCom();
  DrawScrollBar();
}

void TFeskHorizontalScrollBar::DrawScrollBar() {
  if (Canvas() == nullptr) return;
  DrawHorizontalScrollBar(*Canvas(), LocalRect(), FProgress->Value, 1);
}

// The value alone is stored; the limits are not, so loading relies on those the object already
// has.
void TFeskHorizontalScrollBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("progress"), FProgress->Value);
}

void TFeskHorizontalScrollBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  TRange progress;
  // Starts from a copy of the current range, because SetProgress takes over a whole range and a
  // fresh one would bring its own limits along. With the starting limits of 0 to 100, a stored 130
  // becomes 100.
  progress.CopyFrom(FProgress.get());
  progress.Value = progress.Clamped(ReadXmlFloat(QStringLiteral("progress")));
  SetProgress(&progress);
}

TFeskVerticalScrollbar::TFeskVerticalScrollbar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskHorizontalScrollBar(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

// The horizontal set-up runs first and leaves a lying bar, so the minimum size, size and direction
// must all be set again after it.
void TFeskVerticalScrollbar::DoConstruct() {
  TFeskHorizontalScrollBar::DoConstruct();
  SetMinSize(QSizeF(14, 45));
  SetSize(QSizeF(14, 200));
  SetSizeModes(TComSizeModes{TDirection::SmVert});
}

void TFeskVerticalScrollbar::DrawScrollBar() {
  if (Canvas() == nullptr) return;
  DrawVerticalScrollBar(*Canvas(), LocalRect(), Progress()->Value, 1);
}

// --- Group box ---------------------------------------------------------------------

TFeskGroupBox::TFeskGroupBox(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskGroupBox::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSize(QSizeF(200, 170));
}

void TFeskGroupBox::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

// Runs after the base class so that the model's display name replaces whatever text was set there.
void TFeskGroupBox::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = GetModelDisplayName();
}

// Starts left of the caption, runs counter-clockwise round the frame and ends right of the
// caption, so the top stays open between the two ends. For 200 x 170 and a caption of 40.2 x 17,
// the top line lies at y 8.5 and the gap reaches from x 15 to 0.5 + 41 + 21 = 62.5.
QPainterPath TFeskGroupBox::FramePath(qreal ACaptionWidth, qreal ACaptionHeight) const {
  const qreal d = std::trunc(ACaptionHeight / 2);
  const QRectF r = QRectF(QPointF(0, d), QPointF(Width(), Height())).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.moveTo(kGroupCaptionLeft, r.top());
  path.lineTo(r.topLeft());
  path.lineTo(r.bottomLeft());
  path.lineTo(r.bottomRight());
  path.lineTo(r.topRight());
  // A caption wider than the frame would push the end past the corner; the limit stops it there,
  // and the top edge right of the caption simply vanishes.
  path.lineTo(std::min(r.right(), r.left() + std::ceil(ACaptionWidth) + kGroupCaptionGapExtra), r.top());
  return path;
}

// The text area for the gap left by FramePath: a width of 40.2 gives x 18 to 59. A caption too
// long for the box ends at the component's right edge, and its height never exceeds the
// component's.
QRectF TFeskGroupBox::CaptionRect(qreal ACaptionWidth, qreal ACaptionHeight) const {
  const qreal w = std::ceil(ACaptionWidth);
  const qreal h = std::min<qreal>(std::ceil(ACaptionHeight), Height());
  const qreal right = w + kGroupCaptionLeft > Width() ? Width() : w + kGroupCaptionTextLeft;
  return QRectF(QPointF(kGroupCaptionTextLeft, 0), QPointF(right, h));
}

void TFeskGroupBox::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // The font has to be set before measuring, since both the gap and the caption rectangle are
  // built from these text sizes.
  ApplyCanvasFont();
  const qreal w = canvas->TextWidth(FText);
  const qreal h = canvas->TextHeight(FText);
  const qreal d = std::trunc(h / 2);
  // The fill begins at half the caption height, the same line as the frame's top. The upper half
  // of the caption therefore stands above the coloured area.
  canvas->FillRect(QRectF(QPointF(0, d), QPointF(Width(), Height())), 0, 0, AllCorners(), 1,
                   TBrush(TBrushKind::Solid, Color()));
  canvas->DrawPath(FramePath(w, h), 1, TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  const QRectF caption = CaptionRect(w, h);
  // The clip cuts off text that is too long for the caption rectangle. Save and Restore confine it
  // to this one text call.
  canvas->Save();
  canvas->IntersectClipRect(caption);
  canvas->FillText(caption, FText, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
  canvas->Restore();
}

// Pulls the inner rectangle in by the page's snap margin on every side; without a page worker the
// margin is 0.
QRectF TFeskGroupBox::GetSnapAlignInnerRect() {
  const QRectF inner = TFeskTextComponent::GetSnapAlignInnerRect();
  IFeskPageWorker* worker = PageWorker();
  const qreal m = worker != nullptr ? worker->GetSnapAlignMargin() : 0;
  return inner.adjusted(m, m, -m, -m);
}

// --- Rules -------------------------------------------------------------------------

TFeskRuleBase::TFeskRuleBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FThickness(std::make_unique<TRange>(2, 1, 12, 1)) {
  RegisterPublishedEnum<TFeskStrokeDash>();
}

TFeskRuleBase::~TFeskRuleBase() = default;

void TFeskRuleBase::DoConstruct() {
  TFeskComponent::DoConstruct();
  FColor = kLayoutLineGrey;
  FCanDrawModelSkin = false;
}

// Takes over the value alone, so the limits of 1 to 12 set in the constructor stay as they are.
void TFeskRuleBase::SetThickness(const TRange* Value) {
  FThickness->Value = Value->Value;
  Repaint();
}

void TFeskRuleBase::SetDashMode(TFeskStrokeDash Value) {
  FDashMode = Value;
  Repaint();
}

// Shared by both rules: the subclass supplies the end points through RuleLine, which reads the
// same thickness as the stroke here.
void TFeskRuleBase::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  TStrokeBrush stroke(TBrushKind::Solid, Color(), FThickness->Value);
  stroke.Dash = GetDashMode(FDashMode);
  const QLineF line = RuleLine();
  canvas->DrawLine(line.p1(), line.p2(), 1, stroke);
}

void TFeskRuleBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
}

void TFeskRuleBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // A damaged value would make stroking crawl: held to the range.
  const float stored = ReadXmlFloat(QStringLiteral("thickness"));
  // NaN and infinity are sorted out before clamping and fall back to 2, the thickness a new rule
  // starts with. Finite values are clamped, so 50 becomes 12 and 0 becomes 1.
  FThickness->Value = std::isfinite(stored) ? FThickness->Clamped(stored) : 2.0f;
  FDashMode = StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode")));
}

TFeskHRule::TFeskHRule(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder)
    : TFeskRuleBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskHRule::DoConstruct() {
  TFeskRuleBase::DoConstruct();
  SetSize(QSizeF(120, 12));
  SetSizeModes(TComSizeModes{TDirection::SmHori});
}

QLineF TFeskHRule::RuleLine() const {
  const qreal t = Thickness()->Value;
  qreal y = RoundHalfEven(LocalRect().center().y());
  if (static_cast<int>(std::trunc(t)) % 2 != 0) y += 0.5;
  return QLineF(t / 2, y, Width() - t / 2, y);
}

TFeskVRule::TFeskVRule(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder)
    : TFeskRuleBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskVRule::DoConstruct() {
  TFeskRuleBase::DoConstruct();
  SetMinSize(QSizeF(10, 10));
  SetSize(QSizeF(12, 120));
  SetSizeModes(TComSizeModes{TDirection::SmVert});
}

// Works like the horizontal rule, but an odd thickness moves the line left instead of down: at
// width 12 and thickness 3, x is 5.5 and the columns 4 to 6 are filled.
QLineF TFeskVRule::RuleLine() const {
  const qreal t = Thickness()->Value;
  qreal x = RoundHalfEven(LocalRect().center().x());
  if (static_cast<int>(std::trunc(t)) % 2 != 0) x -= 0.5;
  return QLineF(x, t / 2, x, Height() - t / 2);
}

// The names are passed exactly as spelled, including the small b in VerticalScrollbar against the
// capital one in HorizontalScrollBar.
void RegisterLayoutLineKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskHSplitter>(QStringLiteral("HSplitter"));
  AFactory.RegisterKind<TFeskVSplitter>(QStringLiteral("VSplitter"));
  AFactory.RegisterKind<TFeskHorizontalScrollBar>(QStringLiteral("HorizontalScrollBar"));
  AFactory.RegisterKind<TFeskVerticalScrollbar>(QStringLiteral("VerticalScrollbar"));
  AFactory.RegisterKind<TFeskGroupBox>(QStringLiteral("GroupBox"));
  AFactory.RegisterKind<TFeskHRule>(QStringLiteral("HRule"));
  AFactory.RegisterKind<TFeskVRule>(QStringLiteral("VRule"));
}

}  // namespace tavlo
