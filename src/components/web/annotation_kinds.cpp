/*
 * Builds, paints and stores the page annotations: a sticky note, a numbered call-out, two curly
 * braces, a cross and a scribble. Construction sets colours and sizes straight on the component,
 * default loading then puts the starting text in, and loading from XML goes through the setters.
 * The drawing methods work out their geometry from the current size on each paint, so a setter
 * only has to store its value and repaint. The two braces share one drawing routine, which asks
 * the concrete kind for its path, caption rectangle and alignment. The cross and the scribble add
 * no drawing of their own here.
 */
#include "components/web/annotation_kinds.h"

#include <algorithm>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/fesk_factory.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "platform/word_wrap.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kNoteTabColor = 0xFFF95555u;
// The tab's width on a note that still has its initial width; TabRect scales it with the note.
constexpr float kNoteTabWidth = 43;
constexpr float kNoteInitWidth = 109;
constexpr qreal kNoteTabHeight = 22;
constexpr qreal kBraceDepth = 15;
// Half the width of the tip where it leaves the straight arms.
constexpr qreal kBraceTipHalf = 6;
// Three more than kBraceDepth, so the caption starts 3 clear of the band the brace is drawn in.
constexpr qreal kBraceCaptionGap = 18;

// The band a brace lies in, and its rounded and unrounded centres.
struct TBraceBand {
  QRectF Band;
  // M places the straight arms and C the middle of the tip along the brace.
  QPointF M;
  QPointF C;
};

TBraceBand MakeBraceBand(const QRectF& ABand, QPointF AAwayFromTip) {
  TBraceBand b;
  b.Band = ABand.adjusted(0.5, 0.5, -0.5, -0.5);
  b.C = b.Band.center();
  b.M = QPointF(RoundHalfUp(b.C.x()), RoundHalfUp(b.C.y())) + AAwayFromTip;
  return b;
}

// Sets the component's font on the canvas before filling, and leaves wrapping to the canvas. The
// sticky note does not use this helper because it breaks its lines itself.
void AnnotationText(TFeskTextComponent& ACom, TCanvas& ACanvas, const QRectF& ARect, TTextAlign AH,
                    TTextAlign AV, const QString& AText) {
  ACom.ApplyCanvasFont();
  ACanvas.FillText(ARect, AText, ACom.TextWordwrap(), 1, TFillTextFlags(), AH, AV);
}

}  // namespace

// --- Sticky note -------------------------------------------------------------------

TFeskStickyNote::TFeskStickyNote(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                 IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskStickyNote::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FColor = 0xFFF1C232u;
  FIsShowTabBar = true;
  SetSize(QSizeF(109, 123));
  // The catalogue width for the page's platform is what TabRect scales against. Without a model it
  // counts as 0 and the constant is used.
  const int measured = Model() != nullptr ? Model()->GetMeasureWidthByPlatform(PagePlatform()) : 0;
  // A catalogue width of 0 would scale the tab by infinity.
  FInitWidth = measured > 0 ? static_cast<float>(measured) : kNoteInitWidth;
}

void TFeskStickyNote::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskStickyNote::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = GetModelDisplayName();
}

void TFeskStickyNote::SetIsShowTabBar(bool Value) {
  if (FIsShowTabBar == Value) return;
  FIsShowTabBar = Value;
  Repaint();
}

void TFeskStickyNote::doTextWordWrapChanged(bool Value) {
  TFeskTextComponent::doTextWordWrapChanged(Value);
  Repaint();
}

// The base runs first, so that what it sets cannot switch RemarkText on again afterwards.
void TFeskStickyNote::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("RemarkText"), false);
}

// The tab keeps its share of the note's width and stays centred. With an initial width of 109, a
// note 218 wide gets a tab 86 wide, from 66 to 152. The limits keep it inside a note that is lower
// than 22 or whose scaled tab would be wider than the note. A hidden tab gives a null rectangle.
QRectF TFeskStickyNote::TabRect() const {
  if (!FIsShowTabBar) return QRectF();
  const qreal w = Width() * kNoteTabWidth / FInitWidth;
  return QRectF(QPointF(std::max<qreal>(0, (Width() - w) / 2), 0),
                QPointF(std::min<qreal>(Width(), (Width() + w) / 2), std::min<qreal>(Height(), kNoteTabHeight)));
}

// With the tab shown the text starts at 32, which is 10 below the tab's lower edge at 22; without
// it the same 10 counts from the top of the note.
QRectF TFeskStickyNote::TextRect() const {
  return QRectF(QPointF(12, FIsShowTabBar ? 32 : 10), QPointF(Width() - 12, Height() - 6));
}

void TFeskStickyNote::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // The paper starts at 11, half the tab's height, so the tab drawn after it sits across the
  // paper's top edge.
  const QRectF body = FIsShowTabBar ? QRectF(QPointF(0, 11), QPointF(Width(), Height())) : LocalRect();
  canvas->FillRect(body, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (FIsShowTabBar) {
    canvas->FillRect(TabRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kNoteTabColor));
  }
  // A note keeps its words whole and its text on the paper, whatever the text size.
  ApplyCanvasFont();
  const QRectF textRect = TextRect();
  // The wrapping measures with the canvas font, so the font has to be applied before this. The
  // lines are joined with breaks and FillText below is told not to wrap, which keeps the canvas
  // from breaking them a second time.
  const QString text =
      TextWordwrap() ? WrapAtWordBoundaries(FText, canvas->Font(), textRect.width()).join(QLatin1Char('\n')) : FText;
  // Save and Restore enclose the clip, so it does not stay in force for whatever is painted next.
  // The clip is the paper and not the text rectangle: long text may run into the margins but not
  // past the note.
  canvas->Save();
  canvas->IntersectClipRect(body);
  canvas->FillText(textRect, text, false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()), TTextAlign::Leading);
  canvas->Restore();
}

void TFeskStickyNote::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("isShowTabBar"), FIsShowTabBar);
}

void TFeskStickyNote::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  SetIsShowTabBar(ReadXmlBoolean(QStringLiteral("isShowTabBar")));
}

// --- Call-out ----------------------------------------------------------------------

TFeskCallOut::TFeskCallOut(TFeskGroup* AParentGroup, const QString& AComTypeID,
                           IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

// At 28 by 28 a new marker is below the limit of 30 in IsBoxShape, so it starts as a disc.
void TFeskCallOut::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FColor = 0xFFFFCC00u;
  SetMinSize(QSizeF(24, 24));
  SetSize(QSizeF(28, 28));
}

void TFeskCallOut::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskCallOut::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = QStringLiteral("1");
}

void TFeskCallOut::doTextWordWrapChanged(bool Value) {
  TFeskTextComponent::doTextWordWrapChanged(Value);
  Repaint();
}

// One long side is enough: 30 by 24 gives the box, while 29 by 29 is still a disc.
bool TFeskCallOut::IsBoxShape() const { return Width() >= 30 || Height() >= 30; }

void TFeskCallOut::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const TBrush fill(TBrushKind::Solid, Color());
  if (IsBoxShape()) {
    canvas->FillRect(LocalRect(), 12, 12, AllCorners(), 1, fill);
  } else {
    canvas->FillEllipse(LocalRect(), 1, fill);
  }
  // The text starts at the same inset in both shapes and runs to the right and bottom edges, so a
  // marker of 28 by 28 leaves it 18 by 23.
  AnnotationText(*this, *canvas, QRectF(QPointF(10, 5), LocalRect().bottomRight()), TTextAlign::Leading,
                 TTextAlign::Leading, FText);
}

// --- Braces ------------------------------------------------------------------------

TFeskHCurly::TFeskHCurly(TFeskGroup* AParentGroup, const QString& AComTypeID,
                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskCurlyBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  // Runs for each brace that is built, so the registration has to bear being repeated.
  RegisterPublishedEnum<TFeskHCurlyDir>();
}

// Names the text component's DoConstruct explicitly. The concrete braces call this from their own
// DoConstruct, so a virtual call here would come straight back and recurse without end.
void TFeskCurlyBase::ConstructCurly(const QSizeF& ASize) {
  TFeskTextComponent::DoConstruct();
  FColor = 0xFF666666u;
  SetTextHAlign(THoriAlign::HaCenter);
  SetMinSize(QSizeF(10, 10));
  SetSize(ASize);
}

void TFeskCurlyBase::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

// Both braces take the same message as their starting caption.
void TFeskCurlyBase::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = Msg(TFeskMessageID::msgComDefaultTextHcurly);
}

void TFeskCurlyBase::doTextWordWrapChanged(bool Value) {
  TFeskTextComponent::doTextWordWrapChanged(Value);
  Repaint();
}

// The fixed part of drawing a brace: the outline is stroked first, then the caption is set beside
// it. The direction is known only to the concrete kind, which answers through the three virtual
// methods.
void TFeskCurlyBase::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  canvas->DrawPath(BracePath(), 1, TStrokeBrush(TBrushKind::Solid, Color(), 1));
  const QRectF caption = CaptionRect();
  // CaptionRect gives an empty rectangle when the component is too small to hold more than the
  // brace; the brace is then drawn alone.
  if (caption.isEmpty()) return;
  const auto [horizontal, vertical] = CaptionAlign();
  AnnotationText(*this, *canvas, caption, horizontal, vertical, FText);
}

void TFeskHCurly::DoConstruct() {
  ConstructCurly(QSizeF(180, GetDefaultInputHeight() + 12));
  FHCurlyDirection = TFeskHCurlyDir::DrTop;
}

void TFeskHCurly::SetHCurlyDirection(TFeskHCurlyDir Value) {
  if (FHCurlyDirection == Value) return;
  FHCurlyDirection = Value;
  Repaint();
}

// Both ends start at the outer edge, curve into the arms, and the arms meet in a tip that points
// at the caption. For the top direction, 180 wide and at least 15 high, the path starts at (0.5,
// 0.5), curves to (7.5, 7.5), runs to x 84, goes to the tip at (90, 14.5), returns at x 96 and
// mirrors the start up to (179.5, 0.5).
QPainterPath TFeskHCurly::BracePath() const {
  const bool top = FHCurlyDirection == TFeskHCurlyDir::DrTop;
  // A component lower than 15 gives the brace all the height it has, so the path stays inside it.
  const qreal depth = std::min<qreal>(Height(), kBraceDepth);
  const QRectF band = top ? QRectF(0, 0, Width(), depth)
                          : QRectF(QPointF(0, std::max<qreal>(0, Height() - kBraceDepth)), LocalRect().bottomRight());
  const TBraceBand b = MakeBraceBand(band, QPointF(0, top ? -0.5 : 0.5));
  const QRectF& r = b.Band;
  // The end curves take half the band along the arms, so they shrink together with a shallow
  // brace.
  const qreal d = r.height() / 2;
  const qreal edge = top ? r.top() : r.bottom();
  const qreal tip = top ? r.bottom() : r.top();
  QPainterPath path;
  path.moveTo(r.left(), edge);
  path.quadTo(QPointF(r.left(), b.M.y()), QPointF(r.left() + d, b.M.y()));
  path.lineTo(b.C.x() - kBraceTipHalf, b.M.y());
  path.lineTo(b.C.x(), tip);
  path.lineTo(b.C.x() + kBraceTipHalf, b.M.y());
  path.lineTo(r.right() - d, b.M.y());
  path.quadTo(QPointF(r.right(), b.M.y()), QPointF(r.right(), edge));
  return path;
}

QRectF TFeskHCurly::CaptionRect() const {
  QRectF r = FHCurlyDirection == TFeskHCurlyDir::DrTop
                 ? QRectF(QPointF(0, kBraceCaptionGap), QPointF(Width(), Height()))
                 : QRectF(QPointF(0, 0), QPointF(Width(), Height() - kBraceCaptionGap));
  // At the minimum height of 10 the gap of 18 would leave -8; setting it to 0 makes the rectangle
  // count as empty in DrawCom.
  if (r.height() < 0) r.setHeight(0);
  return r;
}

// The text keeps to the side where the brace is: at the top of its rectangle under a top brace, at
// the bottom above a bottom one.
std::pair<TTextAlign, TTextAlign> TFeskHCurly::CaptionAlign() const {
  return {TTextAlign::Center, FHCurlyDirection == TFeskHCurlyDir::DrTop ? TTextAlign::Leading : TTextAlign::Trailing};
}

void TFeskHCurly::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  // Both braces store their direction under this same name, each with the values of its own enum.
  WriteXmlString(QStringLiteral("direction"), EnumToStored(FHCurlyDirection));
}

void TFeskHCurly::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  SetHCurlyDirection(StoredToEnum<TFeskHCurlyDir>(ReadXmlString(QStringLiteral("direction"))));
}

TFeskVCurly::TFeskVCurly(TFeskGroup* AParentGroup, const QString& AComTypeID,
                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskCurlyBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnum<TFeskVCurlyDir>();
}

void TFeskVCurly::DoConstruct() {
  ConstructCurly(QSizeF(100, 180));
  FVCurlyDirection = TFeskVCurlyDir::DrLeft;
}

void TFeskVCurly::SetVCurlyDirection(TFeskVCurlyDir Value) {
  if (FVCurlyDirection == Value) return;
  FVCurlyDirection = Value;
  Repaint();
}

// The same outline as the horizontal brace with x and y exchanged. For the right direction on a
// component of 100 by 180 the band is 85.5 to 99.5: the ends lie at x 99.5, the arms at 93.5 and
// the tip at (85.5, 90).
QPainterPath TFeskVCurly::BracePath() const {
  const bool left = FVCurlyDirection == TFeskVCurlyDir::DrLeft;
  const qreal depth = std::min<qreal>(Width(), kBraceDepth);
  const QRectF band = left ? QRectF(0, 0, depth, Height())
                           : QRectF(QPointF(std::max<qreal>(0, Width() - kBraceDepth), 0), LocalRect().bottomRight());
  const TBraceBand b = MakeBraceBand(band, QPointF(left ? -0.5 : 0.5, 0));
  const QRectF& r = b.Band;
  const qreal d = r.width() / 2;
  const qreal edge = left ? r.left() : r.right();
  const qreal tip = left ? r.right() : r.left();
  QPainterPath path;
  path.moveTo(edge, r.top());
  path.quadTo(QPointF(b.M.x(), r.top()), QPointF(b.M.x(), r.top() + d));
  path.lineTo(b.M.x(), b.C.y() - kBraceTipHalf);
  path.lineTo(tip, b.C.y());
  path.lineTo(b.M.x(), b.C.y() + kBraceTipHalf);
  path.lineTo(b.M.x(), r.bottom() - d);
  path.quadTo(QPointF(b.M.x(), r.bottom()), QPointF(edge, r.bottom()));
  return path;
}

QRectF TFeskVCurly::CaptionRect() const {
  QRectF r = FVCurlyDirection == TFeskVCurlyDir::DrLeft
                 ? QRectF(QPointF(kBraceCaptionGap, 0), QPointF(Width(), Height()))
                 : QRectF(QPointF(0, 0), QPointF(Width() - kBraceCaptionGap, Height()));
  // A component narrower than the gap gets no caption instead of a rectangle with a negative
  // width.
  if (r.width() < 0) r.setWidth(0);
  return r;
}

std::pair<TTextAlign, TTextAlign> TFeskVCurly::CaptionAlign() const {
  return {FVCurlyDirection == TFeskVCurlyDir::DrLeft ? TTextAlign::Leading : TTextAlign::Trailing, TTextAlign::Center};
}

void TFeskVCurly::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("direction"), EnumToStored(FVCurlyDirection));
}

void TFeskVCurly::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  SetVCurlyDirection(StoredToEnum<TFeskVCurlyDir>(ReadXmlString(QStringLiteral("direction"))));
}

// --- Cross and scribble ------------------------------------------------------------

TFeskRedX::TFeskRedX(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                     int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskRedX::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSize(QSizeF(120, 120));
}

TFeskScratchOut::TFeskScratchOut(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                 IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskScratchOut::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSize(QSizeF(265, 132));
}

// Ties each kind's id to its class and registers the two direction enums that the braces publish.
// A further kind needs its own line here.
void RegisterAnnotationKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskStickyNote>(QStringLiteral("StickyNote"));
  AFactory.RegisterKind<TFeskCallOut>(QStringLiteral("CallOut"));
  AFactory.RegisterKind<TFeskHCurly>(QStringLiteral("HCurly"));
  AFactory.RegisterKind<TFeskVCurly>(QStringLiteral("VCurly"));
  AFactory.RegisterKind<TFeskRedX>(QStringLiteral("RedX"));
  AFactory.RegisterKind<TFeskScratchOut>(QStringLiteral("ScratchOut"));
  EnumStrManager().RegisterEnumTypeFromTable<TFeskHCurlyDir>();
  EnumStrManager().RegisterEnumTypeFromTable<TFeskVCurlyDir>();
}

}  // namespace tavlo
