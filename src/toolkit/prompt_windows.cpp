/*
 * Shows short-lived messages and busy signs as child widgets laid over a host form. Some end by
 * themselves through a timer or a press, the callout prompt ends on key, mouse and form messages
 * from the bus, and others stay until their caller removes them. The prompt and the information
 * panel exist once at a time, held in static QPointers that become null when the host form deletes
 * its children. The full-screen veil paints a snapshot of its host, and the shadow of its box is
 * recorded as pictures that all veils share and replay.
 */
#include "toolkit/prompt_windows.h"

#include <algorithm>

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/form_messages.h"
#include "toolkit/main_form.h"
#include "toolkit/style_book.h"
#include "toolkit/virtual_keys.h"

namespace tavlo {

namespace {

// Sets both text roles because labels draw with WindowText and item or entry widgets with Text.
// The palette is copied, changed and set back, as the widget's own one is read-only.
void SetTextColor(QWidget* widget, TAlphaColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  palette.setColor(QPalette::Text, ToQColor(color));
  widget->setPalette(palette);
}

// A filled rounded rectangle that reports presses.
class TPressPanel : public QWidget {
 public:
  TPressPanel(QWidget* parent, TAlphaColor fill, double radius) : QWidget(parent), fill_(fill), radius_(radius) {}
  std::function<void()> OnPress;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(fill_));
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the press keeps Qt from passing it on to the parent widget.
    event->accept();
    if (OnPress) OnPress();
  }

 private:
  TAlphaColor fill_;
  double radius_;
};

// Holds the one prompt on screen. The QPointer turns null by itself when the form that owns the
// prompt is destroyed, so callers need only a null test.
QPointer<TPromptMessage>& CurrentPrompt() {
  static QPointer<TPromptMessage> prompt;
  return prompt;
}

QPointer<TPopInfo>& CurrentPopInfo() {
  static QPointer<TPopInfo> panel;
  return panel;
}

// The form the information panel was last shown on. Being a QPointer, it is cleared when that form
// dies, so a new form at the same address is not taken for the old one.
QPointer<QWidget>& PopInfoForm() {
  static QPointer<QWidget> form;
  return form;
}

// Twelve spokes turning once a second.
class TBusySpinner : public QWidget {
 public:
  explicit TBusySpinner(QWidget* parent) : QWidget(parent) {
    resize(32, 32);
    // Twelve steps of 80 ms make one turn in 960 ms.
    timer_.setInterval(80);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      step_ = (step_ + 1) % 12;
      update();
    });
    timer_.start();
  }
  bool IsRunning() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
      QColor color(0x41, 0xC7, 0xD6);
      // The spoke at step_ is faintest and the one just before it is opaque. At step 3, spoke 3
      // gives 12 % 12 = 0 and alpha 0.15, spoke 2 gives 11 and alpha 1.0. Adding 12 keeps the left
      // side of % from going negative.
      color.setAlphaF(0.15 + 0.85 * ((i + 12 - step_) % 12) / 11.0);
      painter.setPen(QPen(color, r / 5.0, Qt::SolidLine, Qt::RoundCap));
      // Saving and restoring makes each rotation start from the upright position instead of adding
      // to the last one.
      painter.save();
      painter.rotate(i * 30.0);
      // Negative y points up, so spoke 0 is at twelve o'clock. The round cap adds r / 10 beyond
      // 0.85 r, which stays inside the widget.
      painter.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.85));
      painter.restore();
    }
  }

 private:
  QTimer timer_;
  int step_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// TToast

TToast::TToast(QWidget* owner) : QWidget(owner) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  resize(320, 86);
  auto* panel = new TPressPanel(this, 0xB3000000, 5);
  panel->OnPress = [this] { Fade(); };
  rectangle_ = panel;
  // The effect sits on the panel, so the label, being its child, fades together with the fill.
  opacity_ = new QGraphicsOpacityEffect(rectangle_);
  opacity_->setOpacity(1);
  rectangle_->setGraphicsEffect(opacity_);
  label_ = new QLabel(rectangle_);
  // Presses on the text go through to the panel, which starts the fade.
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  label_->setWordWrap(true);
  SetTextColor(label_, 0xFFFFFFFF);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] {
    timer_->stop();
    Fade();
  });
}

// The toast belongs to the form it covers and deletes itself after fading, so the returned pointer
// is valid only for a short while. The result is null when there is no form to show it on.
TToast* TToast::ShowToast(const QString& AText, bool AIsTextHoriCenter, int ADuration) {
  QWidget* owner = CurrentModalOrMainForm();
  if (owner == nullptr) return nullptr;
  auto* toast = new TToast(owner);
  toast->Configure(AText, AIsTextHoriCenter, ADuration);
  toast->show();
  toast->raise();
  toast->timer_->start();
  return toast;
}

void TToast::Configure(const QString& text, bool horiCenter, int duration) {
  label_->setText(text);
  label_->setAlignment((horiCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  // A duration of 0 stands for the default one.
  duration_ = duration == 0 ? kDefaultDuration : duration;
  const int margins = 20 + 20;
  const int labelWidth = width() - margins;
  const int labelHeight = height() - margins;
  // One line of the default font; the text is measured unwrapped.
  const double lineHeight = QFontMetricsF(QApplication::font()).height();
  const double textWidth = QFontMetricsF(QApplication::font()).horizontalAdvance(text);
  // The division gives the full lines; the 2 added cover the begun line and one more for the room
  // lost when words wrap. A text 600 wide in a label of 280 gives 2 + 2 = 4 lines.
  const int lines = text.isEmpty() ? 1 : static_cast<int>(textWidth / labelWidth) + 2;
  if (lines * lineHeight + margins > labelHeight) {
    resize(width(), static_cast<int>(std::ceil(lines * lineHeight)) + margins);
  }
  // No layout is involved: the panel and the label get their places by hand, after the toast has
  // its final height.
  rectangle_->setGeometry(rect());
  label_->setGeometry(rect().adjusted(20, 20, -20, -20));
  timer_->setInterval(duration_);
  // Centring comes last because it depends on the height set above.
  if (parentWidget() != nullptr) {
    move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
  }
}

// Can run more than once, by the timer and by presses. The animation is made only the first time,
// so its finished handler is connected once, and a later call restarts it.
void TToast::Fade() {
  timer_->stop();
  if (ani_ == nullptr) {
    ani_ = new QPropertyAnimation(opacity_, "opacity", this);
    connect(ani_, &QPropertyAnimation::finished, this, [this] {
      label_->hide();
      deleteLater();
    });
  }
  ani_->stop();
  // Starting from the present opacity keeps a press during the fade from making the toast jump
  // back to opaque.
  ani_->setStartValue(opacity_->opacity());
  ani_->setEndValue(0.0);
  ani_->setDuration(kFadeDuration);
  ani_->start();
}

// ---------------------------------------------------------------------------
// TPromptMessage

TPromptMessage::TPromptMessage(QWidget* form) : TCalloutRectangle(form) {
  SetCalloutPosition(TCalloutPosition::cpTop);
  SetCalloutOffset(10);
  SetCalloutLength(7);
  SetCalloutWidth(13);
  SetRadius(2);
  // Mouse events pass through the prompt to whatever lies under it in the form.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto& bus = platform::MessageBus::Default();
  // The handlers capture nothing and go through the static HidePrompt, so they act on whichever
  // prompt is current and hold no pointer to this one.
  keySub_ = platform::Subscription(bus.Subscribe<TFormKeyDownMessage>([](const TFormKeyDownMessage& m) {
    if (m.Key == vk::Tab) HidePrompt();
  }));
  mouseSub_ = platform::Subscription(
      bus.Subscribe<TFormMouseDownMessage>([](const TFormMouseDownMessage&) { HidePrompt(); }));
  // The message is not compared with the prompt's own form: the release of any form hides the
  // prompt.
  releaseSub_ = platform::Subscription(
      bus.Subscribe<TFormReleasedMessage>([](const TFormReleasedMessage&) { HidePrompt(); }));
}

TPromptMessage* TPromptMessage::Current() { return CurrentPrompt(); }

void TPromptMessage::HidePrompt() {
  if (CurrentPrompt() == nullptr) return;
  TPromptMessage* prompt = CurrentPrompt();
  // Cleared before the rest of the teardown, so a nested call to HidePrompt finds nothing to do
  // and returns at once.
  CurrentPrompt() = nullptr;
  prompt->hide();
  // Unsubscribe now; the object goes once the message being delivered has returned.
  prompt->keySub_.Reset();
  prompt->mouseSub_.Reset();
  prompt->releaseSub_.Reset();
  prompt->deleteLater();
}

TPromptMessage* TPromptMessage::ShowPrompt(QWidget* AOwner, const QString& AMsg, TAlphaColor ABackground,
                                           TAlphaColor ABorderColor) {
  // Runs before the null test, so a call without an owner still removes the prompt on screen.
  HidePrompt();
  if (AOwner == nullptr) return nullptr;
  QWidget* form = AOwner->window();
  auto* prompt = new TPromptMessage(form);
  CurrentPrompt() = prompt;
  prompt->SetFillColor(ABackground);
  prompt->SetStrokeColor(ABorderColor);
  // Black text on a light background, white text on a dark one.
  SetTextColor(prompt->text_, IsLightColor(ABackground) ? 0xFF000000 : 0xFFFFFFFF);
  prompt->Place(AOwner, AMsg);
  prompt->show();
  prompt->raise();
  // Brings the user to the control the message is about; controls that are disabled or accept no
  // focus are left alone.
  if (AOwner->focusPolicy() != Qt::NoFocus && AOwner->isEnabled()) AOwner->setFocus();
  return prompt;
}

// Puts the prompt under the owner and sizes it to the message. The text and the label's font must
// be set before measuring, and the position is needed before the width, since the width is limited
// by the room to the right.
void TPromptMessage::Place(QWidget* owner, const QString& message) {
  text_->setText(message);
  QWidget* form = parentWidget();
  // The owner may be nested several levels deep, so its lower left corner is mapped into the
  // form's coordinates, in which the prompt is moved.
  const QPointF corner = owner->mapTo(form, QPointF(0, owner->height()));
  // Shifts the prompt left by the callout offset: with the constructor's 10, a control at x = 40
  // puts the prompt at x = 30.
  const int left = RoundHalfEvenInt(corner.x() - CalloutOffset());
  const int top = RoundHalfEvenInt(corner.y());
  move(left, top);
  const QFontMetricsF metrics(text_->font());
  const double fontSize = QFontInfo(text_->font()).pixelSize();
  double w = metrics.horizontalAdvance(message);
  w = std::min(w, static_cast<double>(form->width() - left + CalloutOffset()));
  const int wrap = static_cast<int>(std::ceil(fontSize / 3 + w));
  // The height is measured at the width the label will have, so it grows with the number of
  // wrapped lines.
  const QRectF measured =
      metrics.boundingRect(QRectF(0, 0, wrap, 1000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, message);
  // For a text 100 wide in a 12 pixel font this is 4 + 100 + 10 = 114, which leaves the label 104,
  // the same as the wrap width.
  const int width = RoundHalfEvenInt(fontSize / 3 + w + 5 + 5);
  // The 18 covers the 12 above and 5 below the label, plus one spare pixel. The 12 above are the
  // callout length of 7 and a gap of 5.
  const int height = RoundHalfEvenInt(measured.height()) + 18;
  resize(width, height);
  text_->setGeometry(5, 12, width - 10, height - 12 - 5);
}

// ---------------------------------------------------------------------------
// TPageRenameAlert

TPageRenameAlert::TPageRenameAlert(QWidget* AOwner) : TCalloutRectangle(AOwner) {
  SetFillColor(0xFFFACF4E);
  SetStrokeVisible(false);
  SetRadius(6);
  resize(250, 40);
  SetCalloutWidth(12);
  SetCalloutLength(10);
  SetCalloutOffset(8);
  // Stays hidden until ShowAlert has a text to show.
  hide();
  raise();
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(kShowTime);
  connect(timer_, &QTimer::timeout, this, &TPageRenameAlert::ReleaseAlert);
  text_ = new QLabel(this);
  text_->setWordWrap(false);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  text_->setAttribute(Qt::WA_TransparentForMouseEvents);
  text_->setContentsMargins(0, 0, 0, 0);
}

// Only the width follows the text, with 10 pixels on each side; the height stays as it is.
// Rounding up keeps the last fraction of a pixel from being cut off.
void TPageRenameAlert::MeasureText(const QString& text) {
  text_->setText(text);
  const int textWidth = static_cast<int>(std::ceil(QFontMetricsF(text_->font()).horizontalAdvance(text)));
  resize(textWidth + 10 + 10, height());
}

void TPageRenameAlert::ShowAlert(const QString& text) {
  show();
  MeasureText(text);
  const bool bottom = CalloutPosition() == TCalloutPosition::cpBottom;
  // The side with the callout needs its length of 10 on top of the 4 pixel gap, hence 14. At the
  // height of 40 set in the constructor, the label gets 40 - 14 - 4 = 22.
  const int top = bottom ? 4 : 14;
  const int below = bottom ? 14 : 4;
  text_->setGeometry(10, top, width() - 20, height() - top - below);
  // Starting a running timer restarts it, so another ShowAlert gives the new text its full time.
  timer_->start();
}

void TPageRenameAlert::ReleaseAlert() {
  timer_->stop();
  // Deletion is deferred because this runs from the alert's own timer and mouse handlers, which
  // must still return into a live object.
  deleteLater();
}

void TPageRenameAlert::mousePressEvent(QMouseEvent* event) {
  event->accept();
  ReleaseAlert();
}

// ---------------------------------------------------------------------------
// TPopInfo

TPopInfo::TPopInfo(QWidget* AOwner, TAlphaColor BackgroundColor, bool IsTranslucence, TAlphaColor TextColor)
    : QWidget(AOwner), background_(BackgroundColor), fillOpacity_(IsTranslucence ? 0.9 : 1.0) {
  hide();
  // The panel does not take mouse events, so the form under it receives them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(350, 120);
  lab1_ = new QLabel(this);
  lab1_->setWordWrap(false);
  SetTextColor(lab1_, TextColor);
  lab2_ = new QLabel(this);
  lab2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lab2_->setWordWrap(true);
  SetTextColor(lab2_, TextColor);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setOffset(0, 3);
  shadow->setBlurRadius(6);
  shadow->setColor(QColor(0, 0, 0, RoundHalfEvenInt(0.2 * 255)));
  setGraphicsEffect(shadow);
}

// Also called directly with a null event by ShowPopInfo, so the event must not be read here.
void TPopInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lab1_->setGeometry(30, 32, width() - 60, lab1_->sizeHint().height());
  lab2_->setGeometry(30, 56, width() - 60, 50);
}

void TPopInfo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The opacity applies to this fill only; the labels paint themselves and keep their full text
  // colour.
  painter.setOpacity(fillOpacity_);
  painter.fillRect(rect(), ToQColor(background_));
}

TPopInfo* TPopInfo::Current() { return CurrentPopInfo(); }

TPopInfo* TPopInfo::ShowPopInfo(QWidget* AForm, const QString& Text, const QString& DetailText) {
  if (AForm == nullptr) return nullptr;
  if (AForm != PopInfoForm()) {
    // The panel is a child of one form, so another form needs a new one. Deleting it also clears
    // the QPointer, which makes the test below create the replacement.
    delete CurrentPopInfo().data();
    PopInfoForm() = AForm;
  }
  if (CurrentPopInfo() == nullptr) CurrentPopInfo() = new TPopInfo(AForm, 0xFFFACF4E, true, 0xFF1A1A1A);
  TPopInfo* panel = CurrentPopInfo();
  panel->move((AForm->width() - panel->width()) / 2, (AForm->height() - panel->height()) / 2);
  panel->show();
  panel->lab1_->setText(Text);
  panel->lab2_->setVisible(!DetailText.isEmpty());
  if (!DetailText.isEmpty()) panel->lab2_->setText(DetailText);
  // The panel keeps its size, so Qt would send no resize event, yet the title's height depends on
  // the text just set.
  panel->resizeEvent(nullptr);
  panel->raise();
  // Paint now: the caller usually starts blocking work next.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Read again instead of returning the local pointer, since the events handled above may have led
  // to the panel's deletion.
  return CurrentPopInfo();
}

// Deleting null does nothing, so this may be called when no panel is shown. The QPointer clears
// itself.
void TPopInfo::ReleaseSelf() { delete CurrentPopInfo().data(); }

// ---------------------------------------------------------------------------
// TFullScreenAlertWindow

namespace {

// What the window shows now. Its backing store holds exactly that once the
// window has been painted: a copy of it costs a fraction of painting the whole
// window again, which grab() does.
QImage WindowSnapshot(QWidget* AHost) {
  // A child widget paints into its window's backing store, so the shortcut is tried for a visible
  // top-level window only.
  if (AHost->isWindow() && AHost->isVisible()) {
    QBackingStore* store = AHost->backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    // The cast below is valid only if the store's device is a QImage; other kinds fall through to
    // grab().
    if (device != nullptr && device->devType() == QInternal::Image) {
      const auto* shown = static_cast<const QImage*>(device);
      const qreal ratio = AHost->devicePixelRatioF();
      // The store counts device pixels: a window of 800 by 600 at ratio 1.5 must have an image of
      // 1200 by 900. A store of another size does not match the window as it is now.
      if (shown->size() == (QSizeF(AHost->size()) * ratio).toSize()) {
        // A deep copy: sharing the store's image would make its next paint
        // detach it from the memory the platform shows.
        QImage shot = shown->copy();
        // With the ratio set, the image is drawn at the window's logical size.
        shot.setDevicePixelRatio(ratio);
        return shot;
      }
    }
  }
  // Renders the window anew, which works without a usable store but costs more.
  return AHost->grab().toImage();
}

// Takes what a painter draws as a list of pictures and their places, as long
// as that is all it draws (opaque source-over pictures at whole-unit places
// without a transform); anything else spoils the record.
class TDrawRecorder final : public QPaintDevice, QPaintEngine {
 public:
  struct Draw {
    QImage image;
    QPixmap pixmap;
    QRectF target;
    QRectF source;
  };

  // Declaring all features makes QPainter hand its calls over as they are, without emulating
  // something the engine is said to lack.
  TDrawRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  ~TDrawRecorder() override = default;

  // The recorder is its own engine. The method is const while the engine must be writable, hence
  // the cast.
  QPaintEngine* paintEngine() const override { return const_cast<TDrawRecorder*>(this); }
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    if (Plain(r, sr)) draws.push_back({QImage(), pm, r, sr});
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
    if (Plain(r, sr)) draws.push_back({image, QPixmap(), r, sr});
  }
  void drawPath(const QPainterPath&) override { spoiled = true; }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override { spoiled = true; }
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { spoiled = true; }
  void drawTextItem(const QPointF&, const QTextItem&) override { spoiled = true; }

  std::vector<Draw> draws;
  bool spoiled = false;

 protected:
  // Describes a device of 32768 by 32768 pixels at 96 dpi and ratio 1, as nothing real lies behind
  // the recorder.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight:
        return 1 << 15;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // Qt expects this metric multiplied by a fixed scale, so a ratio of 1 is the scale itself.
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(metric);
    }
  }

 private:
  // A record keeps only the picture and its two rectangles. A transform, clip, opacity or other
  // blend mode would be lost on replay, and so would not give the same pixels; a target at x =
  // 10.5 is refused as well.
  bool Plain(const QRectF& r, const QRectF& sr) {
    const QPainter* p = painter();
    const bool whole = r.topLeft() == r.topLeft().toPoint();
    if (p == nullptr || !p->combinedTransform().isIdentity() || p->compositionMode() != QPainter::CompositionMode_SourceOver ||
        p->opacity() != 1 || p->hasClipping() || !whole) {
      spoiled = true;
      return false;
    }
    (void)sr;
    return true;
  }
};

// The pictures the box's drop shadow drew last, for the box's look, size and
// pixel ratio; shared by all veils, which mostly show the same box again.
struct TKeptShadowPictures {
  // The targets are relative to the box's origin; draw() subtracts the box's place when keeping
  // them and adds the current one when drawing.
  std::vector<TDrawRecorder::Draw> draws;
  qreal ratio = 0;
  QString look;
  QSize size;
  // Counts the recordings made, including spoiled ones, and is never reset here; ShadowBlurs
  // reports it.
  int blurs = 0;
};

TKeptShadowPictures& KeptShadowPictures() {
  static TKeptShadowPictures kept;
  return kept;
}

// The box's drop shadow. Qt blurs the box's picture on every paint; here the
// pictures it draws (the blurred shadow, then the box) are kept while the box
// looks the same and drawn again in the same order at the box's new place, so
// the pixels are those of the blur.
class TKeptDropShadow final : public QGraphicsDropShadowEffect {
 public:
  explicit TKeptDropShadow(QWidget* box) : QGraphicsDropShadowEffect(box), box_(box) {}
  // What the box shows; a change makes the next paint blur again.
  std::function<QString()> Look;

 protected:
  // Replays the kept pictures if ratio, look and size still match, otherwise records them anew
  // first. There is a single entry, so a box with another look replaces the previous one.
  void draw(QPainter* painter) override {
    const QTransform world = painter->worldTransform();
    const QPointF shift(world.dx(), world.dy());
    // Kept pictures can only be moved by whole pixels. Scaling, rotation or a fractional shift
    // would need resampling, so Qt draws these cases itself.
    if (world.type() > QTransform::TxTranslate || shift != QPointF(shift.toPoint()) || painter->device() == nullptr) {
      QGraphicsDropShadowEffect::draw(painter);
      return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    const QString look = Look ? Look() : QString();
    TKeptShadowPictures& kept = KeptShadowPictures();
    if (kept.draws.empty() || ratio != kept.ratio || look != kept.look || box_->size() != kept.size) {
      TDrawRecorder recorder;
      {
        // The inner block ends this painter, and with it the recording, before the recorder's list
        // is read.
        QPainter record(&recorder);
        QGraphicsDropShadowEffect::draw(&record);
      }
      ++kept.blurs;
      // Emptied before the spoiled test, so after a spoiled recording the next paint finds nothing
      // kept and tries again.
      kept.draws.clear();
      if (recorder.spoiled) {
        // Not a plain list of pictures: draw as Qt does, keep nothing.
        QGraphicsDropShadowEffect::draw(painter);
        return;
      }
      // A shadow recorded at (265, 233) for a box at (275, 240) is kept as (-10, -7). With the box
      // at (300, 240) it is drawn at (290, 233).
      for (auto& d : recorder.draws) d.target.translate(-shift);
      kept.draws = std::move(recorder.draws);
      kept.ratio = ratio;
      kept.look = look;
      kept.size = box_->size();
    }
    painter->save();
    // The targets already include the box's place, so leaving the translation on would apply it
    // twice.
    painter->setWorldTransform(QTransform());
    for (const auto& d : kept.draws) {
      // Each entry holds either an image or a pixmap, the other one being null.
      if (!d.image.isNull()) {
        painter->drawImage(d.target.translated(shift), d.image, d.source);
      } else {
        painter->drawPixmap(d.target.translated(shift), d.pixmap, d.source);
      }
    }
    painter->restore();
  }

 private:
  QWidget* box_;
};

// The box's fill and its 1-pixel edge, painted: a style sheet on the box was
// parsed and polished again with every veil.
class TAlertBox final : public QWidget {
 public:
  explicit TAlertBox(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The fill lets a little of the veil show through; the edge has the same colour but is opaque.
    painter.fillRect(rect(), QColor(250, 207, 78, 236));
    const QColor edge(0xFA, 0xCF, 0x4E);
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, 1, edge);
    painter.fillRect(0, h - 1, w, 1, edge);
    painter.fillRect(0, 1, 1, h - 2, edge);
    painter.fillRect(w - 1, 1, 1, h - 2, edge);
  }
};

}  // namespace

TFullScreenAlertWindow::TFullScreenAlertWindow(QWidget* AOwner)
    : QWidget(MainForm() != nullptr ? MainForm() : (AOwner != nullptr ? AOwner->window() : nullptr)) {
  if (QWidget* host = parentWidget()) {
    // Taken before the veil is shown, so the veil is not part of its own background.
    backgroundBitmap_ = WindowSnapshot(host);
    // The snapshot of an opaque window covers every pixel: what lies under the
    // veil need not be painted while it stands.
    setAttribute(Qt::WA_OpaquePaintEvent, !host->window()->testAttribute(Qt::WA_TranslucentBackground));
    setGeometry(host->rect());
    // Lets the veil follow the host's size, see eventFilter.
    host->installEventFilter(this);
  }
  box_ = new TAlertBox(this);
  box_->resize(350, 120);
  box_->setObjectName(QStringLiteral("AlertBox"));
  auto* shadow = new TKeptDropShadow(box_);
  shadow->setOffset(0, 3);
  shadow->setBlurRadius(6);
  shadow->setColor(QColor(0, 0, 0, RoundHalfEvenInt(0.3 * 255)));
  box_->setGraphicsEffect(shadow);
  auto* layout = new QVBoxLayout(box_);
  layout->setContentsMargins(20, 0, 10, 0);
  layout->setSpacing(0);
  infoTitle_ = new QLabel(box_);
  QFont titleFont = infoTitle_->font();
  titleFont.setPixelSize(20);
  infoTitle_->setFont(titleFont);
  infoTitle_->setContentsMargins(10, 30, 0, 0);
  SetTextColor(infoTitle_, 0xFF1A1A1A);
  layout->addWidget(infoTitle_);
  promptDetail_ = new QLabel(box_);
  QFont detailFont = promptDetail_->font();
  detailFont.setPixelSize(12);
  promptDetail_->setFont(detailFont);
  promptDetail_->setWordWrap(true);
  promptDetail_->setContentsMargins(10, 10, 10, 0);
  SetTextColor(promptDetail_, 0xFF1A1A1A);
  layout->addWidget(promptDetail_);
  layout->addStretch();
  // The button is a child of the box but not in its layout, so each change of the box's width must
  // move it by hand.
  stopBtn_ = new QPushButton(MessageStrs()[TFeskMessageID::msgCancel], box_);
  stopBtn_->resize(66, 24);
  stopBtn_->hide();
  connect(stopBtn_, &QPushButton::clicked, this, [this] {
    // Only reports the press; the veil stays until its holder removes it.
    if (OnCancel) OnCancel();
  });
  // Must name everything that changes how the box is drawn, otherwise an outdated picture is
  // replayed. The zero characters keep neighbouring parts apart, so that "ab" and "c" differ from
  // "a" and "bc".
  shadow->Look = [this] {
    const QString button = stopBtn_->isVisible()
                               ? QStringLiteral("%1%2%3%4").arg(stopBtn_->underMouse()).arg(stopBtn_->isDown()).arg(stopBtn_->hasFocus()).arg(stopBtn_->text())
                               : QString();
    return infoTitle_->font().key() + QChar(0) + infoTitle_->text() + QChar(0) + promptDetail_->font().key() + QChar(0) +
           promptDetail_->text() + QChar(0) + button;
  };
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
  // In a box of 350 by 120 the 66 by 24 button lands at (264, 86).
  stopBtn_->move(box_->width() - 10 - 10 - stopBtn_->width(), box_->height() - 10 - stopBtn_->height());
  show();
  raise();
}

bool TFullScreenAlertWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    FitBox();
    // FitBox returns early when the width stays the same, so the box is centred here in either
    // case.
    box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
  }
  // The host's event is only watched, not consumed, so the host still handles its resize.
  return QWidget::eventFilter(watched, event);
}

void TFullScreenAlertWindow::SetPrompt(const QString& PromptTitle, const QString& Info) {
  infoTitle_->setText(PromptTitle);
  promptDetail_->setText(Info);
  FitBox();
  update();
}

// The box grows to its title's length (never below its own 350 pixels, never
// beyond the veil); the details wrap inside it.
void TFullScreenAlertWindow::FitBox() {
  const QMargins frame = box_->layout()->contentsMargins();
  const QMargins label = infoTitle_->contentsMargins();
  const int title = infoTitle_->fontMetrics().horizontalAdvance(infoTitle_->text());
  // The margins add 20 + 10 + 10 + 0 and the last 10 is slack, so a title 400 wide asks for 450.
  const int wanted = title + frame.left() + frame.right() + label.left() + label.right() + 10;
  // Leaves 40 pixels of the veil free; a veil of 40 or less sets no limit.
  const int room = width() > 40 ? width() - 40 : wanted;
  // std::clamp needs its lower bound not above its upper one, so the upper is held at 350 when the
  // veil is narrow.
  const int fitted = std::clamp(wanted, 350, std::max(350, room));
  if (fitted == box_->width()) return;
  box_->resize(fitted, box_->height());
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
  stopBtn_->move(box_->width() - 10 - 10 - stopBtn_->width(), box_->height() - 10 - stopBtn_->height());
}

int TFullScreenAlertWindow::ShadowBlurs() { return KeptShadowPictures().blurs; }

void TFullScreenAlertWindow::SetCanCancel(bool Value) {
  canCancel_ = Value;
  // Most veils never show the button: its style sheet is read when one does.
  if (Value && stopBtn_->property("styleLookup").isNull()) ApplyStyleLookup(stopBtn_, QStringLiteral("buttonstyle"));
  stopBtn_->setVisible(Value);
}

// Painting has three stages: the first paint at a size draws straight to the screen, the second at
// that size builds veiled_, and later ones only copy it. Without a snapshot the fill colour is all
// there is.
void TFullScreenAlertWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (backgroundBitmap_.isNull()) {
    painter.fillRect(rect(), ToQColor(fill_));
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // The prepared picture is made in device pixels, so 1280 by 720 at ratio 1.25 needs 1600 by 900.
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (veiled_.size() != pixels || veiled_.devicePixelRatio() != ratio) {
    // Stores this size and compares it with the previous paint's size in one step; only a repeated
    // size is worth a kept picture.
    if (std::exchange(paintedPixels_, pixels) != pixels) {
      // The first paint at a size is often the only one (a window going full
      // screen passes through its old size): draw straight, keep nothing.
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRectF(rect()), backgroundBitmap_);
      painter.fillRect(rect(), ToQColor(fill_));
      return;
    }
    veiled_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    veiled_.setDevicePixelRatio(ratio);
    QPainter veil(&veiled_);
    veil.setRenderHint(QPainter::SmoothPixmapTransform);
    // The snapshot covers every pixel: copying it equals drawing it over a
    // cleared picture, without clearing first.
    veil.setCompositionMode(QPainter::CompositionMode_Source);
    veil.drawImage(QRectF(rect()), backgroundBitmap_);
    veil.setCompositionMode(QPainter::CompositionMode_SourceOver);
    veil.fillRect(rect(), ToQColor(fill_));
  }
  // The ratio set on the picture makes it cover the widget exactly, without scaling.
  painter.drawImage(QPointF(0, 0), veiled_);
}

// ---------------------------------------------------------------------------
// TProgressIndicator

TProgressIndicator::TProgressIndicator() = default;

TProgressIndicator::~TProgressIndicator() { Hide(); }

void TProgressIndicator::Show(QWidget* parent, Qt::Alignment alignment) {
  // Drops the watch on the former parent, whose destruction must not remove an indicator that has
  // moved elsewhere.
  QObject::disconnect(watch_);
  parent_ = parent;
  alignment_ = alignment;
  if (parent == nullptr) return;
  watch_ = connect(parent, &QObject::destroyed, this, [this] { Hide(); });
  if (indicator_ == nullptr) indicator_ = new TBusySpinner(parent);
  // A spinner left from an earlier Show is reused. Changing a widget's parent hides it, so it must
  // be shown again below.
  indicator_->setParent(parent);
  Place();
  indicator_->show();
  indicator_->raise();
}

void TProgressIndicator::Place() {
  if (indicator_ == nullptr || parent_ == nullptr) return;
  const QSize area = parent_->size();
  const QSize size = indicator_->size();
  // Centred unless a flag says otherwise; each flag changes one axis. In a parent of 200 by 100
  // the 32 pixel spinner sits at (84, 34), and with AlignRight alone at (168, 34).
  int x = (area.width() - size.width()) / 2;
  int y = (area.height() - size.height()) / 2;
  if (alignment_ & Qt::AlignLeft) x = 0;
  if (alignment_ & Qt::AlignRight) x = area.width() - size.width();
  if (alignment_ & Qt::AlignTop) y = 0;
  if (alignment_ & Qt::AlignBottom) y = area.height() - size.height();
  indicator_->move(x, y);
}

void TProgressIndicator::Hide() {
  // Without the watch a later destruction of the parent no longer calls back here.
  QObject::disconnect(watch_);
  parent_ = nullptr;
  // A QPointer: an indicator its parent already freed is only forgotten.
  delete indicator_.data();
}

QPoint TProgressIndicator::Position() const { return indicator_ != nullptr ? indicator_->pos() : QPoint(); }

// Moves the spinner only while it exists; the next Show places it by its alignment again.
void TProgressIndicator::SetPosition(QPoint value) {
  if (indicator_ != nullptr) indicator_->move(value);
}

// One indicator shared by all callers and created at the first call, so a Show on another parent
// moves the spinner there instead of adding a second.
TProgressIndicator& GetProgressIndicator() {
  static TProgressIndicator indicator;
  return indicator;
}

}  // namespace tavlo
