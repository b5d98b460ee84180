/*
 * Implements the widgets that edit a colour: a hexadecimal field, opacity and angle fields, a
 * two-stop gradient bar and a hue, saturation and luminance panel, with the conversions between
 * packed colours and HSL. Child widgets report through std::function members, which the composite
 * widgets set in their constructors and turn into events of their own. TGradientWorker holds the
 * gradient being edited, and the selected marker decides which of its two colours is read or
 * written. In the HSL panel FHsla is the shared state: the quad writes S and L straight into it,
 * while H arrives from the hue track through HueFromTrack.
 */
#include "properties/color_edits.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <cmath>

#include "platform/control_bitmap.h"
#include "properties/color_box.h"
#include "properties/color_pictures.h"

namespace tavlo {

QString ColorToHexDigits(TAlphaColor color) {
  // The mask drops the alpha byte and the zero padding keeps six digits, so 0xFF00000A gives
  // "00000A".
  return QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

TAlphaColor ParseHexColorText(const QString& text) {
  QString digits = text.left(6);
  if (digits.size() <= 2) return kAlphaColorBlack;
  if (digits.size() == 3) {
    QString doubled;
    // "1a2" becomes "11aa22".
    for (QChar c : digits) doubled += QString(2, c);
    digits = doubled;
  } else if (digits.size() < 6) {
    // A fifth digit is dropped rather than padded: "12345" keeps "1234" and becomes "123400".
    digits = digits.left(4) + QStringLiteral("00");
  }
  bool ok = false;
  const uint rgb = digits.toUInt(&ok, 16);
  return ok ? (0xFF000000u | rgb) : kAlphaColorBlack;
}

namespace {
bool IsEnter(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
}  // namespace

// --- TColorEdit -------------------------------------------------------------

TColorEdit::TColorEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-fA-F]*")), this));
}

// Parses the text afresh for each event, so a half-typed value goes out as whatever it parses to:
// "12" is reported as black.
void TColorEdit::RaiseChanged(const TColorChangeEvent& event) {
  if (event) event(this, Color(), -1, false);
}

void TColorEdit::focusInEvent(QFocusEvent* event) {
  FIsEditting = true;
  QLineEdit::focusInEvent(event);
}

void TColorEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Cleared before the event is raised, so a handler that asks IsEditting() already gets false.
  FIsEditting = false;
  RaiseChanged(OnColorChanged);
}

void TColorEdit::keyPressEvent(QKeyEvent* event) {
  // The base class must take the key first; Color() then parses the text with the new character in
  // it. Keys that change nothing, such as the arrows, raise the test event too.
  QLineEdit::keyPressEvent(event);
  RaiseChanged(IsEnter(event) ? OnColorChanged : OnTestColorChanged);
}

// --- TAlphaEdit -------------------------------------------------------------

TDigitsEdit::TDigitsEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

void TDigitsEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Commit();
}

void TDigitsEdit::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  if (IsEnter(event)) Commit();
}

TAlphaEdit::TAlphaEdit(QWidget* parent) : TDigitsEdit(parent) {
  setMaxLength(3);
  // textEdited is emitted for edits by the user and not for setText, so writing the "0" does not
  // call this handler again.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.isEmpty()) setText(QStringLiteral("0"));
  });
}

// Normalises the text before reporting: "250" becomes "100" and reports 1.0, "007" becomes "7" and
// reports 0.07. The event goes out on each commit, also when the value is unchanged.
void TAlphaEdit::Commit() {
  bool ok = false;
  int value = text().toInt(&ok);
  if (!ok) value = 0;
  value = std::clamp(value, 0, 100);
  if (text() != QString::number(value)) setText(QString::number(value));
  if (OnAlphaTextChanged) OnAlphaTextChanged(this, value / 100.f);
}

// --- TAlphaWorker -----------------------------------------------------------

TAlphaWorker::TAlphaWorker(QWidget* parent)
    : QWidget(parent), FAlphaEdit(new TAlphaEdit(this)), FTrackBar(new QSlider(Qt::Horizontal, this)) {
  resize(120, 22);
  FAlphaEdit->setText(QStringLiteral("100"));
  FTrackBar->setRange(0, 100);
  FTrackBar->setSingleStep(1);
  FTrackBar->setValue(100);
  // Released or set: valueChanged; dragged: sliderMoved.
  FTrackBar->setTracking(false);
  // Without tracking the slider's own value stays at the old position until release, so the
  // dragged position is put in the text field and the event reads it from there.
  // TAlphaWorker::Value() still returns the old value at this point.
  connect(FTrackBar, &QSlider::sliderMoved, this, [this](int v) {
    FAlphaEdit->setText(QString::number(v));
    if (OnChanging) OnChanging(this, FAlphaEdit->Value());
  });
  connect(FTrackBar, &QSlider::valueChanged, this, [this](int v) {
    FAlphaEdit->setText(QString::number(v));
    if (OnChanged) OnChanged(this, FAlphaEdit->Value());
  });
  FAlphaEdit->OnAlphaTextChanged = [this](QObject*, float value) {
    // Rounding keeps a product just below a whole number from losing one percent. setValue is
    // silent when the slider already stands there, and the call below reports the commit in that
    // case.
    FTrackBar->setValue(static_cast<int>(std::lround(value * 100)));
    if (OnChanged) OnChanged(this, value);
  };
}

float TAlphaWorker::Value() const { return FTrackBar->value() / 100.f; }

// Moving the slider to a different position emits valueChanged, so OnChanged also fires for a
// value set by the program; setting the current value again raises nothing.
void TAlphaWorker::SetValue(float value) {
  const int v = static_cast<int>(std::nearbyint(value * 100));
  FAlphaEdit->setText(QString::number(v));
  FTrackBar->setValue(v);
}

void TAlphaWorker::resizeEvent(QResizeEvent*) {
  // The field takes a fixed 32 pixels and the slider the rest, 88 at the default width of 120. The
  // lower bound of 0 keeps a very narrow widget from asking for a negative size.
  FAlphaEdit->setGeometry(0, 0, 32, height());
  FTrackBar->setGeometry(32, 2, std::max(0, width() - 32), std::max(0, height() - 2));
}

// --- TAngleEdit -------------------------------------------------------------

TAngleEdit::TAngleEdit(QWidget* parent) : TDigitsEdit(parent) {
  setText(QStringLiteral("0"));
}

// Cuts to three characters before the range check, so "1234" becomes "123", while "999" becomes
// "360" and an empty field "0". Leading zeros stay in the text: "045" is kept and reported as 45.
void TAngleEdit::Commit() {
  QString t = text();
  if (t.size() > 3) t = t.left(3);
  bool ok = false;
  const int value = t.toInt(&ok);
  if (!ok) t = QStringLiteral("0");
  else if (value > 360) t = QStringLiteral("360");
  if (t != text()) setText(t);
  if (OnAngleTextChanged) OnAngleTextChanged(this, text().toInt());
}

// --- TControlPoint ----------------------------------------------------------

TControlPoint::TControlPoint(TGradientTracker* tracker, bool isStartPoint, QWidget* parent)
    : QWidget(parent), FTracker(tracker), FIsStartPoint(isStartPoint) {
  resize(10, 14);
  setAttribute(Qt::WA_Hover);
}

void TControlPoint::SetSelected(bool value) {
  // Returning when nothing changes means that a click on the marker already selected raises no
  // selection event.
  if (value == FSelected) return;
  FSelected = value;
  FFillColor = value ? FSelColor : FNormalColor;
  update();
  // Only selecting is passed to the tracker. The tracker answers by deselecting the other marker,
  // and as that call carries false it does not come back here.
  if (value && FTracker) FTracker->PointSelected(this);
}

void TControlPoint::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterPath path;
  path.moveTo(0, 4);
  path.lineTo(4.5, 0);
  path.lineTo(9, 4);
  path.lineTo(9, 13);
  path.lineTo(0, 13);
  path.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ToQColor(0xFF202020u), 1));
  painter.setBrush(ToQColor(FFillColor));
  painter.drawPath(path);
}

void TControlPoint::enterEvent(QEnterEvent*) {
  // A selected marker keeps its selection colour while the mouse passes over it; leaveEvent has
  // the same guard.
  if (FSelected) return;
  FFillColor = FHoveredColor;
  update();
}

void TControlPoint::leaveEvent(QEvent*) {
  if (FSelected) return;
  FFillColor = FNormalColor;
  update();
}

void TControlPoint::mousePressEvent(QMouseEvent*) { SetSelected(true); }

// --- TGradientTracker -------------------------------------------------------

TGradientTracker::TGradientTracker(QWidget* parent)
    : QWidget(parent),
      FColorBox(new TLsColorBox(this)),
      FStartPoint(new TControlPoint(this, true, this)),
      FStopPoint(new TControlPoint(this, false, this)) {
  FColorBox->SetBoxStyle(TLsColorBoxInnerStyle::isNone);
  FColorBox->SetShowArrow(false);
  resize(200, 36);
}

// Clears the other marker before raising the event, so handlers never see both selected.
void TGradientTracker::PointSelected(TControlPoint* point) {
  for (TControlPoint* other : {FStartPoint, FStopPoint}) {
    if (other != point) other->SetSelected(false);
  }
  if (OnSelectChanged) OnSelectChanged(this);
}

void TGradientTracker::resizeEvent(QResizeEvent*) {
  const int barWidth = std::max(0, width() - 2 * kOverhang);
  // At width 200 the bar spans 5 to 195. The start marker then sits at x 0 and the stop marker at
  // 190, which centres them on the two ends of the bar.
  FColorBox->setGeometry(kOverhang, 0, barWidth, 22);
  const int half = FStartPoint->width() / 2;
  FStartPoint->move(kOverhang - half, FColorBox->height());
  FStopPoint->move(kOverhang + barWidth - half, FColorBox->height());
}

// --- TGradientWorker --------------------------------------------------------

TGradientWorker::TGradientWorker(QWidget* parent)
    : QWidget(parent),
      FGradientTracker(new TGradientTracker(this)),
      FAnlgeIcon(new QLabel(this)),
      FAnlgeEdit(new TAngleEdit(this)) {
  FAnlgeIcon->setPixmap(ColorBoxPicture(QStringLiteral("color_box_angle")));
  // Done before OnSelectChanged is set, so the initial selection raises no event. From here on a
  // click only moves the selection from one marker to the other.
  FGradientTracker->StartPoint()->SetSelected(true);
  FGradientTracker->OnSelectChanged = [this](QObject*) {
    if (OnSelectChanged) OnSelectChanged(this);
  };
  FAnlgeEdit->OnAngleTextChanged = [this](QObject*, int angle) {
    // Stored first, so a handler of OnAngleChanged can read the new angle from Gradient().
    FGradient.Angle = angle;
    if (OnAngleChanged) OnAngleChanged(this);
  };
  resize(262, 36);
}

// Writing the angle with setText does not run the field's Commit, so OnAngleChanged stays silent
// here.
void TGradientWorker::SetGradient(const TFillGradient& value) {
  FGradient = value;
  FGradientTracker->ColorBox()->SetGradient(value);
  FAnlgeEdit->setText(QString::number(value.Angle));
}

// Color belongs to the start marker and Color1 to the stop marker.
TAlphaColor TGradientWorker::GradientColor() const {
  return IsStopPointSelected() ? FGradient.Color1 : FGradient.Color;
}

void TGradientWorker::SetGradientColor(TAlphaColor value) {
  // Edits a copy and sends it through SetGradient, which keeps the stored gradient, the bar and
  // the angle field in step.
  TFillGradient copy = FGradient;
  if (IsStartPointSelected()) copy.Color = value;
  else copy.Color1 = value;
  SetGradient(copy);
}

bool TGradientWorker::IsStartPointSelected() const { return FGradientTracker->StartPoint()->Selected(); }
bool TGradientWorker::IsStopPointSelected() const { return FGradientTracker->StopPoint()->Selected(); }

void TGradientWorker::resizeEvent(QResizeEvent*) {
  const int w = width();
  // Laid out from the right edge: at width 262 the field starts at 222 and the icon at 202. The
  // tracker starts at 1 and is 206 wide, so its bar runs from 6 to 202 and ends where the icon
  // begins.
  FAnlgeEdit->setGeometry(w - 40, 0, 40, std::max(0, height() - 14));
  FAnlgeIcon->setGeometry(w - 60, 0, 20, std::max(0, height() - 16));
  // The tracker's own overhang stands in for part of the left margin.
  FGradientTracker->setGeometry(6 - TGradientTracker::kOverhang, 0,
                                std::max(0, w - 60 - 6 + 2 * TGradientTracker::kOverhang), height());
}

// --- HSL --------------------------------------------------------------------

THslaColor AlphaColorToHsla(TAlphaColor color) {
  const double r = RedOf(color) / 255.0, g = GreenOf(color) / 255.0, b = BlueOf(color) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  THslaColor out;
  out.A = AlphaOf(color) / 255.0;
  out.L = (mx + mn) / 2;
  const double d = mx - mn;
  // A grey has no hue or saturation; H and S stay 0, and the divisions by d below are avoided.
  if (d <= 0) return out;
  // The divisor is the largest spread possible at this luminance, which keeps S within 0 to 1.
  out.S = out.L > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  double h;
  // h counts sixths of the colour circle, starting at red. Magenta (1, 0, 1) gives -1, which the
  // added 6 turns into 5, so H becomes 0.833; pure green gives 2, so H becomes 0.333.
  if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  out.H = h / 6;
  return out;
}

namespace {
// Gives one channel at position t on the circle: it climbs from p to q over the first sixth, holds
// q up to one half, falls back to p by two thirds and stays there. Callers shift a hue of 0 to 1
// by at most a third, so a single wrap is enough.
double HueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}
int ToByte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

TAlphaColor HslaToAlphaColor(const THslaColor& c) {
  double r = c.L, g = c.L, b = c.L;
  if (c.S > 0) {
    // q is the largest channel and p the smallest, with L halfway between them. H 0, S 1, L 0.5
    // gives q 1 and p 0; red, a third ahead, falls on the plateau at q, while green and blue come
    // out at p, which is pure red.
    const double q = c.L < 0.5 ? c.L * (1 + c.S) : c.L + c.S - c.L * c.S;
    const double p = 2 * c.L - q;
    r = HueToRgb(p, q, c.H + 1.0 / 3);
    g = HueToRgb(p, q, c.H);
    b = HueToRgb(p, q, c.H - 1.0 / 3);
  }
  return MakeAlphaColor(ToByte(c.A), ToByte(r), ToByte(g), ToByte(b));
}

// --- THslQuad ---------------------------------------------------------------

THslQuad::THslQuad(TAdvColorPanel* panel) : QWidget(panel), FPanel(panel) {}

void THslQuad::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = std::max(1, width()), h = std::max(1, height());
  QImage image(w, h, QImage::Format_ARGB32);
  // A copy, so that the sweep over S and L and the opaque alpha leave the panel's colour alone.
  THslaColor c = FPanel->FHsla;
  c.A = 1;
  for (int y = 0; y < h; ++y) {
    // Dividing by h - 1 makes the last row exactly black; the max avoids dividing by zero in a
    // one-pixel widget.
    c.L = 1 - static_cast<double>(y) / std::max(1, h - 1);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      c.S = static_cast<double>(x) / std::max(1, w - 1);
      line[x] = HslaToAlphaColor(c);
    }
  }
  painter.drawImage(0, 0, image);
  // Uses the same width - 1 and height - 1 scale as PickAt, so the ring is centred on the point
  // that was picked.
  const QPointF mark(FPanel->FHsla.S * (w - 1), (1 - FPanel->FHsla.L) * (h - 1));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawEllipse(mark, 4, 4);
}

// Clamped because a drag goes on sending positions after the mouse has left the widget. Only
// stores and repaints; the panel's OnChanged waits for the release.
void THslQuad::PickAt(const QPointF& pos) {
  FPanel->FHsla.S = std::clamp(pos.x() / std::max(1, width() - 1), 0.0, 1.0);
  FPanel->FHsla.L = std::clamp(1 - pos.y() / std::max(1, height() - 1), 0.0, 1.0);
  update();
}

void THslQuad::mousePressEvent(QMouseEvent* event) { PickAt(event->position()); }
void THslQuad::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) PickAt(event->position());
}
void THslQuad::mouseReleaseEvent(QMouseEvent* event) {
  PickAt(event->position());
  if (FPanel->OnChanged) FPanel->OnChanged(FPanel, true);
}

// --- THueTrack --------------------------------------------------------------

THueTrack::THueTrack(QWidget* parent) : QWidget(parent) {}

void THueTrack::SetValue(double value) {
  value = std::clamp(value, 0.0, 1.0);
  // Silent on an equal value. The mouse handlers write FValue directly instead, which lets a drag
  // raise OnTracking without OnChange.
  if (value == FValue) return;
  FValue = value;
  update();
  if (OnChange) OnChange(this);
}

double THueTrack::ValueAt(qreal y) const { return std::clamp(y / std::max(1, height() - 1), 0.0, 1.0); }

void THueTrack::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient hue(0, 0, 0, height());
  // The last stop is given hue 0, so the track ends in the red it began with.
  for (int i = 0; i <= 6; ++i) hue.setColorAt(i / 6.0, QColor::fromHslF(i == 6 ? 0 : i / 6.0, 1, 0.5));
  painter.fillRect(QRectF(4, 0, width() - 8, height()), hue);
  const qreal y = FValue * (height() - 1);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(0.5, y - 2, width() - 1, 4));
}

void THueTrack::mousePressEvent(QMouseEvent* event) {
  FValue = ValueAt(event->position().y());
  update();
  if (OnTracking) OnTracking(this);
}

void THueTrack::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  FValue = ValueAt(event->position().y());
  update();
  if (OnTracking) OnTracking(this);
}

void THueTrack::mouseReleaseEvent(QMouseEvent* event) {
  FValue = ValueAt(event->position().y());
  update();
  // Raised on each release, even if the value is the one the last move left.
  if (OnChange) OnChange(this);
}

// --- TAdvColorPanel ---------------------------------------------------------

TAdvColorPanel::TAdvColorPanel(QWidget* parent)
    : QWidget(parent), FQuad(new THslQuad(this)), FHueTrack(new THueTrack(this)) {
  resize(262, 128);
  FQuad->setGeometry(0, 0, 230, 127);
  FHueTrack->setGeometry(242, -4, 16, 135);
  FHueTrack->OnTracking = [this](QObject*) {
    HueFromTrack();
    if (OnChanging) OnChanging(this);
  };
  // The track raises OnChange for a mouse release and for SetValue alike, and both pass false on
  // to OnChanged; only a release in the quad passes true.
  FHueTrack->OnChange = [this](QObject*) {
    HueFromTrack();
    if (OnChanging) OnChanging(this);
    if (OnChanged) OnChanged(this, false);
  };
}

void TAdvColorPanel::HueFromTrack() {
  FHsla.H = FHueTrack->Value();
  FQuad->update();
}

void TAdvColorPanel::SetColor(TAlphaColor value) {
  // Compares packed colours, so setting the present colour again keeps the exact FHsla. A grey
  // converted anew would lose its hue and jump to H 0.
  if (value == Color()) return;
  FHsla = AlphaColorToHsla(value);
  FQuad->update();
  // FHsla has to be filled before this call, since a changed hue runs HueFromTrack at once and
  // raises OnChanging and OnChanged. With an unchanged hue the track is silent and only the call
  // below reports.
  FHueTrack->SetValue(FHsla.H);
  if (OnChanging) OnChanging(this);
}

// --- screenshots ------------------------------------------------------------

QImage TAlphaWorker::MakeScreenshotWithNotScenceScale() const {
  // The helper is handed a non-const widget pointer, so the const of this method is cast away; the
  // methods below do the same.
  return MakeControlBitmap(const_cast<TAlphaWorker*>(this));
}

QImage TAlphaWorker::MakeScreenshotScaleSize(QSizeF scale) const {
  return MakeControlBitmapScaled(const_cast<TAlphaWorker*>(this), scale);
}

QImage TGradientTracker::MakeScreenshotWithNotScenceScale() const {
  return MakeControlBitmap(const_cast<TGradientTracker*>(this));
}

QImage TGradientTracker::MakeScreenshotScaleSize(QSizeF scale) const {
  return MakeControlBitmapScaled(const_cast<TGradientTracker*>(this), scale);
}

QImage TGradientWorker::MakeScreenshotWithNotScenceScale() const {
  return MakeControlBitmap(const_cast<TGradientWorker*>(this));
}

QImage TGradientWorker::MakeScreenshotScaleSize(QSizeF scale) const {
  return MakeControlBitmapScaled(const_cast<TGradientWorker*>(this), scale);
}

}  // namespace tavlo
