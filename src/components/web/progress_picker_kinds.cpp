/*
 * Draws, stores and registers five page components: a percentage ring, a progress bar, a colour
 * swatch, a number field with arrows and a date field with a calendar picture. DoConstruct calls
 * the base first and then sets up sizes, pictures or limits; DrawCom works out its geometry anew
 * from the current size and fields, and returns at once when there is no canvas. The setters of
 * the ring and the bar change a field and ask for a repaint. Their XMLToProperty reads back the
 * keys that PropertyToXML wrote and passes the values through those setters, so loading has the
 * same side effects as editing. RegisterProgressPickerKinds ties the classes to the type names the
 * factory knows them by.
 */
#include "components/web/progress_picker_kinds.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "components/base/fesk_factory.h"
#include "components/mobile/mobile_frame.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/enum_str_manager.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kPickerGrey = 0xFF666666u;
constexpr TAlphaColor kPickerWhite = 0xFFFFFFFFu;
// Width of the arrow strip at the right end of the stepper. A stepper this wide or narrower has no
// room for a text part and shows just its white background.
constexpr qreal kStepperButtonWidth = 20;
// Largest side of the calendar picture, so a very tall date field does not blow it up. A field 100
// high still gets a picture of 64.
constexpr qreal kPickerCalendarMax = 64;
// Stripe tiles taller than this are not made: the bar draws its track only.
constexpr int kStripeTileMaxHeight = 16384;

TBrush PickerSolid(TAlphaColor AColor) { return TBrush(TBrushKind::Solid, AColor); }

// Rounds the four edges, not the origin and the size, so the edges land on whole units. The width
// can therefore differ from the rounded width: edges 0.6 and 10.4 become 1 and 10, which is 9
// wide, although 9.8 alone would round to 10.
QRectF PickerRoundedRect(const QRectF& r) {
  return QRectF(QPointF(RoundHalfEven(r.left()), RoundHalfEven(r.top())),
                QPointF(RoundHalfEven(r.right()), RoundHalfEven(r.bottom())));
}

}  // namespace

// --- Circle ------------------------------------------------------------------------

TFeskCircleProgresser::TFeskCircleProgresser(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FProgress(std::make_unique<TRange>(70, 0, 100, 10)),
      FStroke(TBrushKind::Solid, 0xFF000000u, 5),
      FThickness(std::make_unique<TRange>(5, 1, 16, 1)) {
  FStroke.Cap = TStrokeCap::Round;
}

TFeskCircleProgresser::~TFeskCircleProgresser() = default;

void TFeskCircleProgresser::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  // The ring relies on equal sides. DrawCom takes the track radii and the text box from the width,
  // while BuildIndicatorPath takes the shorter side, so track and indicator line up when width and
  // height are the same.
  SetIsProportionAlways(true);
}

void TFeskCircleProgresser::SetProgress(const TRange* Value) {
  // XMLToProperty passes FProgress itself, so CopyFrom has to cope with copying an object onto
  // itself. There is no test for an unchanged value, because in that case the number was already
  // altered before the call and the repaint would be lost.
  FProgress->CopyFrom(Value);
  Repaint();
}

void TFeskCircleProgresser::SetThickness(const TRange* Value) {
  FThickness->CopyFrom(Value);
  // Read after CopyFrom, so the stroke follows what the range now holds. Writing FThickness->Value
  // without this setter would leave the stroke at its old width.
  FStroke.Thickness = FThickness->Value;
  Repaint();
}

void TFeskCircleProgresser::SetIndicatorColor(TAlphaColor Value) {
  if (FIndicatorColor == Value) return;
  FIndicatorColor = Value;
  Repaint();
}

void TFeskCircleProgresser::SetTrackColor(TAlphaColor Value) {
  if (FTrackColor == Value) return;
  FTrackColor = Value;
  Repaint();
}

QString TFeskCircleProgresser::ProgressText() const {
  return QString::number(RoundHalfEvenInt(FProgress->Value)) + QLatin1Char('%');
}

// Builds the filled ring segment from 12 o'clock clockwise. With a 100 by 100 component, thickness
// 5 and progress 70, the outer radius is 50, the inner 45 and the sweep 70 * 3.6 = 252 degrees.
// The path starts at (50, 0), follows the outer arc, steps inward to about (7.2, 63.9), returns
// along the inner arc and closes at the top.
QPainterPath TFeskCircleProgresser::BuildIndicatorPath() const {
  const QRectF local = LocalRect();
  const qreal side = std::min(local.width(), local.height());
  const QRectF square = PickerRoundedRect(
      QRectF(local.center().x() - side / 2, local.center().y() - side / 2, side, side));
  const qreal t = FThickness->Value;
  const qreal ro = RoundHalfEven(square.width() / 2);
  const QRectF inner = square.adjusted(t, t, -t, -t);
  const qreal ri = RoundHalfEven(inner.width() / 2);
  const QPointF c = inner.center();
  const qreal p = FProgress->Value;
  QPainterPath path;
  const QRectF outerBox(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro);
  const QRectF innerBox(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri);
  // Qt counts angles anticlockwise from 3 o'clock; the ring runs clockwise from 12.
  if (p != 100) {
    const qreal sweep = p * 3.6;
    path.moveTo(square.center().x(), square.top());
    path.arcTo(outerBox, 90, -sweep);
    // The y axis points down, so here a clockwise angle from 3 o'clock is positive: 252 - 90 = 162
    // degrees. The arcTo below needs the same point as 90 - 252 = -162, since Qt counts the other
    // way. A change to one form must be made in the other too.
    const qreal a = qDegreesToRadians(sweep - 90);
    path.lineTo(c.x() + ri * std::cos(a), c.y() + ri * std::sin(a));
    path.arcTo(innerBox, 90 - sweep, sweep);
    path.closeSubpath();
  } else {
    path.addEllipse(outerBox);
    path.addEllipse(innerBox);
  }
  return path;
}

void TFeskCircleProgresser::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  const QPointF centre = local.center();
  const qreal outer = RoundHalfEven(local.width() / 2);
  const qreal inner = RoundHalfEven((local.width() - 2 * FThickness->Value) / 2);
  QPainterPath track;
  track.addEllipse(centre, outer, outer);
  track.addEllipse(centre, inner, inner);
  // With odd-even filling, the inner circle cuts the hole out of the outer one. The track is
  // painted first so that the indicator covers it.
  track.setFillRule(Qt::OddEvenFill);
  canvas->FillPath(track, 1, PickerSolid(FTrackColor));
  QPainterPath indicator = BuildIndicatorPath();
  indicator.setFillRule(Qt::OddEvenFill);
  canvas->FillPath(indicator, 1, PickerSolid(FIndicatorColor));

  ApplyCanvasFont();
  // Leaves an eighth of the width free on each side, so the text box is three quarters wide: a
  // width of 100 gives 12.5 to 87.5. The same figures serve for the vertical direction, which
  // again assumes a square.
  const qreal inset = local.width() * 0.25 / 2;
  canvas->FillText(QRectF(inset, inset, local.width() * 0.75, local.width() * 0.75), ProgressText(),
                   false, 1, TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
}

void TFeskCircleProgresser::UpdatePropsEnabled() {
  TFeskTextComponent::UpdatePropsEnabled();
  // The ring prints ProgressText, not its stored text, so editing Text would have no visible
  // effect. The base runs first so that this setting is applied last.
  SetPropVisible(QStringLiteral("Text"), false, false);
}

void TFeskCircleProgresser::InitInteractiveCmdsSupported() {
  // The base's commands and the text colour, but no set-text command.
  TFeskComponent::InitInteractiveCmdsSupported();
  InteractiveCmdsSupported()->InitSetTextColorCmd(FTextColor);
}

void TFeskCircleProgresser::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("value"), FProgress->Value);
  WriteXmlFloat(QStringLiteral("thickness"), FThickness->Value);
  // Colours are written in the form ColorToStored gives and read back with ReadXmlInteger, so that
  // form must stay readable as an integer.
  WriteXmlString(QStringLiteral("indicatorColor"), ColorToStored(FIndicatorColor));
  WriteXmlString(QStringLiteral("trackColor"), ColorToStored(FTrackColor));
}

void TFeskCircleProgresser::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // The stored number goes through Clamped before it is assigned, and the setter then triggers the
  // repaint. The thickness below takes the same route, which also updates the stroke.
  FProgress->Value = FProgress->Clamped(ReadXmlFloat(QStringLiteral("value")));
  SetProgress(FProgress.get());
  FThickness->Value = FThickness->Clamped(ReadXmlFloat(QStringLiteral("thickness")));
  SetThickness(FThickness.get());
  SetIndicatorColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("indicatorColor"))));
  SetTrackColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("trackColor"))));
}

// --- Progress bar ------------------------------------------------------------------

TFeskProgressBar::TFeskProgressBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FProgress(std::make_unique<TRange>(30, 0, 100, 10)) {
  // Runs for each bar that is constructed, so the registration has to stand being repeated.
  RegisterPublishedEnum<TFeskProgressStyle>();
}

TFeskProgressBar::~TFeskProgressBar() = default;

void TFeskProgressBar::DoConstruct() {
  TFeskComponent::DoConstruct();
  // Assigned directly, not through SetProgressThumb: no striped tile has been made yet that would
  // have to be dropped.
  FProgressThumbBmp = MobileModelPicture(*this, 0);
  SetSize(QSizeF(100, 20));
}

void TFeskProgressBar::SetProgressThumb(const QImage& Value) {
  FProgressThumbBmp = Value;
  // The cached tile was painted from the previous picture. DrawStripedBar compares just the
  // height, so without this reset it would go on showing the old stripes.
  FDrawBmp = QImage();
  Repaint();
}

void TFeskProgressBar::SetProgress(const TRange* Value) {
  FProgress->CopyFrom(Value);
  Repaint();
}

void TFeskProgressBar::SetBarStyle(TFeskProgressStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // The style decides which properties apply, so their visibility has to be refreshed together
  // with it.
  UpdatePropsEnabled();
  Repaint();
}

void TFeskProgressBar::SetIndicatorColor(TAlphaColor Value) {
  if (FIndicatorColor == Value) return;
  FIndicatorColor = Value;
  Repaint();
}

void TFeskProgressBar::SetTrackColor(TAlphaColor Value) {
  if (FTrackColor == Value) return;
  FTrackColor = Value;
  Repaint();
}

void TFeskProgressBar::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  // The progress value and the indicator colour are read by DrawPlainBar alone; the striped style
  // draws from its picture.
  const bool bar = FStyle == TFeskProgressStyle::MfBar;
  SetPropVisible(QStringLiteral("Progress"), bar, false);
  SetPropVisible(QStringLiteral("IndicatorColor"), bar, true);
}

void TFeskProgressBar::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  // With a border, the inner bar gives up one unit on each side: a 100 by 20 component leaves 1 to
  // 99 and 1 to 19. The border line is one wide and drawn half a unit inside, so it fills exactly
  // that margin.
  const QRectF bar = BorderVisible() ? local.adjusted(1, 1, -1, -1) : local;
  canvas->FillRect(local, 0, 0, AllCorners(), 1, PickerSolid(FTrackColor));
  if (BorderVisible()) {
    canvas->DrawRect(local.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  }
  if (FStyle == TFeskProgressStyle::MfBar) {
    DrawPlainBar(*canvas, bar);
  } else {
    DrawStripedBar(*canvas, bar);
  }
}

void TFeskProgressBar::DrawPlainBar(TCanvas& ACanvas, const QRectF& ABar) {
  const qreal p = FProgress->Value;
  // At zero there is nothing to fill, and the track stays as the whole picture. Otherwise a bar
  // running from 0 to 100 with progress 30 is filled from 0 to 30.
  if (p <= 0) return;
  ACanvas.FillRect(QRectF(QPointF(ABar.left(), ABar.top()), QPointF(p / 100 * ABar.right(), ABar.bottom())),
                   0, 0, AllCorners(), 1, PickerSolid(FIndicatorColor));
}

void TFeskProgressBar::DrawStripedBar(TCanvas& ACanvas, const QRectF& ABar) {
  // Without a usable picture the track alone shows.
  if (FProgressThumbBmp.isNull() || FProgressThumbBmp.width() <= 0) return;
  // The count just picks the method. On a bar 100 wide, a picture 60 wide fits once and is
  // stretched over the bar; one 40 wide fits twice and is tiled, with the third copy cut off at
  // the right edge.
  const int n = static_cast<int>(ABar.width() / FProgressThumbBmp.width());
  if (n <= 1) {
    ACanvas.DrawBitmap(FProgressThumbBmp, QRectF(FProgressThumbBmp.rect()), ABar, 1, true);
    return;
  }
  const int height = static_cast<int>(Height());
  if (height <= 0 || height > kStripeTileMaxHeight) return;
  // The tile is kept between repaints and made again when the height changes or SetProgressThumb
  // has cleared it. Its width comes from the picture, so a wider or narrower bar can use the same
  // tile.
  if (FDrawBmp.isNull() || FDrawBmp.height() != height) {
    QImage tile(FProgressThumbBmp.width(), height, QImage::Format_ARGB32_Premultiplied);
    if (tile.isNull()) return;
    // A new QImage holds uninitialised memory, so it must be cleared before a picture with
    // transparent parts is painted over it.
    tile.fill(Qt::transparent);
    {
      // The block ends the painter before the tile is assigned to FDrawBmp. Copying a QImage that
      // is still being painted on makes a full copy instead of sharing the data.
      QPainter painter(&tile);
      painter.drawImage(QRectF(tile.rect()), FProgressThumbBmp);
    }
    FDrawBmp = tile;
  }
  QPainter* painter = ACanvas.Painter();
  if (painter == nullptr) return;
  // The stripes bypass the canvas methods and change the painter's pen, so the state is saved here
  // and restored after the fill to keep later drawing unaffected.
  painter->save();
  painter->setPen(Qt::NoPen);
  QBrush brush(FDrawBmp);
  // A texture brush is laid out from the painter's origin. The shift makes the first stripe begin
  // at the corner of the bar, also when the border moves that corner inward.
  brush.setTransform(QTransform::fromTranslate(ABar.left(), ABar.top()));
  painter->fillRect(ABar, brush);
  painter->restore();
}

void TFeskProgressBar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("progress"), FProgress->Value);
  WriteXmlString(QStringLiteral("barStyle"), EnumToStored(FStyle));
  WriteXmlString(QStringLiteral("trackColor"), ColorToStored(FTrackColor));
  WriteXmlString(QStringLiteral("indicatorColor"), ColorToStored(FIndicatorColor));
}

void TFeskProgressBar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  FProgress->Value = FProgress->Clamped(ReadXmlFloat(QStringLiteral("progress")));
  SetProgress(FProgress.get());
  // Goes through the setter so that a loaded style also updates which properties are visible. If
  // it equals the current style, the setter returns early.
  SetBarStyle(StoredToEnum<TFeskProgressStyle>(ReadXmlString(QStringLiteral("barStyle"))));
  SetTrackColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("trackColor"))));
  SetIndicatorColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("indicatorColor"))));
}

// --- Colour picker -----------------------------------------------------------------

TFeskColorPicker::TFeskColorPicker(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskColorPicker::DoConstruct() {
  TFeskComponent::DoConstruct();
  FColor = 0xFF2B78E4u;
  SetSize(QSizeF(24, 24));
}

void TFeskColorPicker::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // The parts are nested inward. At 24 by 24 the outline runs along 0.5 to 23.5, so its one-wide
  // line covers whole pixels, and the next adjustment moves to its inner edge at 1 to 23. There
  // the corner mark is the triangle (23, 17), (23, 23), (17, 23).
  QRectF r = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
  canvas->DrawRect(r, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, kPickerGrey, 1));
  r.adjust(0.5, 0.5, -0.5, -0.5);
  QPainterPath corner;
  corner.moveTo(r.right(), r.bottom() - 6);
  corner.lineTo(r.right(), r.bottom());
  corner.lineTo(r.right() - 6, r.bottom());
  corner.closeSubpath();
  canvas->FillPath(corner, 1, PickerSolid(kPickerGrey));
  // One more unit inward leaves a gap to the outline. The swatch spans 2 to 22 with its lower
  // right corner cut from (22, 16) to (16, 22), parallel to the corner mark, so a thin strip stays
  // free between them.
  r.adjust(1, 1, -1, -1);
  QPainterPath swatch;
  swatch.moveTo(r.left(), r.top());
  swatch.lineTo(r.right(), r.top());
  swatch.lineTo(r.right(), r.bottom() - 6);
  swatch.lineTo(r.right() - 6, r.bottom());
  swatch.lineTo(r.left(), r.bottom());
  swatch.closeSubpath();
  canvas->FillPath(swatch, 1, PickerSolid(Color()));
}

// --- Numeric stepper ---------------------------------------------------------------

TFeskNumericStepper::TFeskNumericStepper(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskNumericStepper::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetMinSize(QSizeF(10, 16));
  SetSize(QSizeF(75, GetDefaultInputHeight()));
}

void TFeskNumericStepper::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  // Called after the base has loaded its defaults, so the sample text set here is the one that
  // remains.
  InitDefaultText();
}

void TFeskNumericStepper::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = QStringLiteral("3");
}

void TFeskNumericStepper::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  const QRectF local = LocalRect();
  // White goes under the whole field and the component's colour then covers the text part, which
  // leaves the arrow strip white whatever the colour is.
  canvas->FillRect(local, 0, 0, AllCorners(), 1, PickerSolid(kPickerWhite));
  if (local.width() <= kStepperButtonWidth) return;
  const QRectF textPart = local.adjusted(0, 0, -kStepperButtonWidth, 0);
  canvas->FillRect(textPart, 0, 0, AllCorners(), 1, PickerSolid(Color()));
  if (BorderVisible()) {
    const QRectF r = local.adjusted(0.5, 0.5, -0.5, -0.5);
    const TStrokeBrush stroke(TBrushKind::Solid, BorderColor(), 1);
    canvas->DrawRect(r, 0, 0, AllCorners(), 1, stroke);
    // Separates the text from the arrows. At width 75 the right border line is at 74.5 and this
    // one at 54.5, so it covers the last pixel column of the text part, which ends at 55. The ends
    // stop one short of the border lines.
    const qreal x = r.right() - kStepperButtonWidth;
    canvas->DrawLine(QPointF(x, r.top() + 1), QPointF(x, r.bottom() - 1), 1, stroke);
  }
  const QRectF textRect = textPart.adjusted(3, 3, -3, -3);
  // The margin of 3 on each side can use up a small field: at width 26 the text part is 6 wide and
  // nothing is left, so the text is skipped.
  if (!textRect.isEmpty()) {
    ApplyCanvasFont();
    canvas->FillText(textRect, FText, false, 1, TFillTextFlags(), TTextAlign::Trailing, TTextAlign::Center);
  }
  // Arrow area of 10 by 12, ending 5 before the right edge and centred vertically. At 75 by 24 it
  // spans 60 to 70 and 6 to 18; the up arrow takes 6 to 11 and the down arrow 13 to 18, with a gap
  // of 2 around the middle.
  const QRectF box(Width() - 15, (Height() - 12) / 2, 10, 12);
  if (box.left() <= 0) return;
  const qreal cy = box.center().y();
  QPainterPath up;
  up.moveTo(box.center().x(), box.top());
  up.lineTo(box.right(), cy - 1);
  up.lineTo(box.left(), cy - 1);
  up.closeSubpath();
  QPainterPath down;
  down.moveTo(box.left(), cy + 1);
  down.lineTo(box.right(), cy + 1);
  down.lineTo(box.center().x(), box.bottom());
  down.closeSubpath();
  canvas->FillPath(up, 1, PickerSolid(kPickerGrey));
  canvas->FillPath(down, 1, PickerSolid(kPickerGrey));
}

// --- Date picker -------------------------------------------------------------------

TFeskDateTimePicker::TFeskDateTimePicker(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskDateTimePicker::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  FCalendarThumb = MobileModelPicture(*this, 0);
  SetMinSize(QSizeF(10, 24));
  const float h = GetDefaultInputHeight();
  // The width follows the default input height at four to one, so a height of 24 would give 96.
  SetSize(QSizeF(4 * h, h));
}

void TFeskDateTimePicker::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskDateTimePicker::InitDefaultText() {
  TFeskTextComponent::InitDefaultText();
  FText = QStringLiteral("03 / 10 / 2014");
}

// Square at the right end, as high as the field up to the limit and centred beyond it. A field 120
// by 30 gives 90 to 120 across the full height; one 300 by 100 gives 236 to 300 and 18 to 82. In a
// field narrower than the square, the left edge is held at 0.
QRectF TFeskDateTimePicker::CalendarRect() const {
  const QRectF local = LocalRect();
  const qreal s = std::min<qreal>(local.height(), kPickerCalendarMax);
  return QRectF(QPointF(std::max<qreal>(0, local.right() - s), (local.bottom() - s) / 2),
                QPointF(local.right(), (local.bottom() + s) / 2));
}

void TFeskDateTimePicker::DrawCom() {
  TCanvas* canvas = Canvas();
  // Without a calendar picture the component draws nothing, not even its box and text.
  if (canvas == nullptr || FCalendarThumb.isNull()) return;
  const QRectF local = LocalRect();
  const qreal s = std::min<qreal>(local.height(), kPickerCalendarMax);
  const QRectF square = CalendarRect();
  // Shows through where the picture is transparent. It is one unit smaller on each side so that no
  // white edge appears around the picture.
  canvas->FillRect(square.adjusted(1, 1, -1, -1), 0, 0, AllCorners(), 1, PickerSolid(kPickerWhite));
  canvas->DrawBitmap(FCalendarThumb, QRectF(FCalendarThumb.rect()), square, 1, true);
  // Leaves a gap of 2 before the calendar: at 120 by 30 the box is 0 to 88. The lower bound keeps
  // the right edge from passing the left one in a narrow field.
  const QRectF box(QPointF(local.left(), local.top()),
                   QPointF(std::max(local.left(), local.right() - s - 2), local.bottom()));
  const QRectF inset = box.adjusted(0.5, 0.5, -0.5, -0.5);
  canvas->FillRect(inset, 0, 0, AllCorners(), 1, PickerSolid(Color()));
  canvas->DrawRect(inset, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  ApplyCanvasFont();
  // The text keeps a quarter of the height free at both ends, so at 120 by 30 it runs from 7.5 to
  // 82.5.
  canvas->FillText(QRectF(QPointF(local.left() + Height() / 4, local.top()),
                          QPointF(local.right() - s - Height() / 4, local.bottom())),
                   FText, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
}

// The strings are the keys under which the factory finds the classes, so renaming one breaks
// lookups that use the old name. A new kind in this group needs its own line here.
void RegisterProgressPickerKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskCircleProgresser>(QStringLiteral("CircleProgressBar"));
  AFactory.RegisterKind<TFeskProgressBar>(QStringLiteral("ProgressBar"));
  AFactory.RegisterKind<TFeskColorPicker>(QStringLiteral("ColorPicker"));
  AFactory.RegisterKind<TFeskNumericStepper>(QStringLiteral("NumericStepper"));
  AFactory.RegisterKind<TFeskDateTimePicker>(QStringLiteral("DateTimePicker"));
  EnumStrManager().RegisterEnumTypeFromTable<TFeskProgressStyle>();
}

}  // namespace tavlo
