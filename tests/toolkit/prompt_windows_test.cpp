/*
 * Checks the windows that inform or block the user: fading toasts, a bubble under a control, a
 * rename warning, an information panel, a full-window veil and a busy indicator. They are placed
 * over a main window that the fixture registers before each test. Several delete themselves or are
 * replaced, so the tests hold them in QPointer and wait for null. The veil is compared pixel by
 * pixel with pictures painted independently by Qt. Form input reaches the bubble through the
 * default message bus.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "platform/message_bus.h"
#include "support/test_environment.h"
#include "toolkit/form_messages.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"
#include "toolkit_texts.h"

using namespace tavlo;

class PromptWindows : public ::testing::Test {
 protected:
  // Toasts find their parent through the registered main form, so it is set before any test body
  // runs.
  void SetUp() override {
    test::InstallToolkitTexts();
    window.resize(800, 600);
    window.show();
    SetMainForm(&window);
  }
  // The window dies with the fixture after this call, so the registration is taken back first and
  // no later test meets a dangling pointer.
  void TearDown() override { SetMainForm(nullptr); }
  QWidget window;
};

TEST_F(PromptWindows, ToastStaysItsDurationThenFades) {
  QElapsedTimer clock;
  // Started before the toast is made, so the measured time can only be longer than the toast's
  // own.
  clock.start();
  // The toast deletes itself after fading; QPointer turns null then, which is how the test sees
  // the end.
  QPointer<TToast> toast = TToast::ShowToast(QStringLiteral("Saved"));
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->parentWidget(), &window);
  EXPECT_EQ(toast->width(), 320);
  EXPECT_EQ(toast->Timer()->interval(), 1200);
  EXPECT_EQ(toast->geometry().center().x(), QRect(0, 0, 800, 600).center().x());
  EXPECT_TRUE(toast->Timer()->isSingleShot());
  EXPECT_FALSE(toast->IsFading());
  // Also ends if the toast is already gone, so a missed fade fails at the null check below instead
  // of using a dead pointer.
  ASSERT_TRUE(test::WaitUntil([&] { return toast.isNull() || toast->IsFading(); }));
  // A lower bound only: a loaded machine makes the toast stay longer, never shorter.
  EXPECT_GE(clock.elapsed(), 1100);
  // The fade's length is read from the fade itself rather than timed, since
  // a busy machine may notice its start late.
  ASSERT_FALSE(toast.isNull());
  auto* fade = toast->findChild<QPropertyAnimation*>();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->duration(), 1000);
  EXPECT_EQ(fade->endValue().toDouble(), 0.0);
  ASSERT_TRUE(test::WaitUntil([&] { return toast.isNull(); }));
}

// The width stays at 320 whatever the text, so the long note has to grow in height.
TEST_F(PromptWindows, ToastSizeClickAndStacking) {
  TToast* shortToast = TToast::ShowToast(QStringLiteral("Saved"));
  TToast* longToast = TToast::ShowToast(QString(QStringLiteral("A note that goes on and on. ")).repeated(12), false, 300);
  EXPECT_EQ(longToast->width(), 320);
  EXPECT_GT(longToast->height(), shortToast->height());
  EXPECT_EQ(longToast->Timer()->interval(), 300);
  EXPECT_FALSE(shortToast->IsFading());
  // Each has its own timer: both alive, and a click fades one at once.
  QTest::mouseClick(shortToast->Rectangle(), Qt::LeftButton);
  EXPECT_TRUE(shortToast->IsFading());
  EXPECT_FALSE(longToast->IsFading());

  QWidget canvas;
  canvas.resize(400, 160);
  canvas.setAutoFillBackground(true);
  canvas.setPalette(QPalette(QColor(0xF4, 0xF4, 0xF4)));
  // Later toasts go to this plain canvas instead of the fixture's window, which gives the saved
  // picture an even background.
  SetMainForm(&canvas);
  TToast* shown = TToast::ShowToast(QStringLiteral("The project was saved to the cloud."));
  ASSERT_TRUE(canvas.grab().toImage().save(test::OutputFolder() + QStringLiteral("/toast.png")));
  EXPECT_EQ(shown->parentWidget(), &canvas);

  // Unregisters the canvas before it goes out of scope; without a main form no toast is made and
  // the caller gets null.
  SetMainForm(nullptr);
  EXPECT_EQ(TToast::ShowToast(QStringLiteral("nowhere")), nullptr);
}

// The bubble sits right below its control and 10 pixels to the left: an edit at (100, 50) with
// height 24 gives (90, 74). Its text colour follows the colours passed in: black with the yellow
// pair, white with the dark one.
TEST_F(PromptWindows, PromptBubbleFollowsItsControlAndClosesOnFormInput) {
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(100, 50, 200, 24);
  TPromptMessage* bubble = TPromptMessage::ShowPrompt(edit, QStringLiteral("Name is required"), 0xFFFACF4E, 0xFF725603);
  ASSERT_EQ(TPromptMessage::Current(), bubble);
  EXPECT_EQ(bubble->parentWidget(), &window);
  EXPECT_EQ(bubble->pos(), QPoint(90, 74));
  EXPECT_EQ(bubble->TextLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
  // The focus can be judged only while the window is active, so an inactive window passes.
  EXPECT_TRUE(edit->hasFocus() || !window.isActiveWindow());

  bubble = TPromptMessage::ShowPrompt(edit, QStringLiteral("Too long"), 0xFF303030, 0xFF303030);
  EXPECT_EQ(bubble->TextLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
  auto& bus = platform::MessageBus::Default();
  // Ordinary typing must leave the bubble open; the next message, with key code 9, must close it.
  bus.Publish(TFormKeyDownMessage(65, {}, 'A'));
  EXPECT_EQ(TPromptMessage::Current(), bubble);
  bus.Publish(TFormKeyDownMessage(9, {}, 9));
  EXPECT_EQ(TPromptMessage::Current(), nullptr);

  TPromptMessage::ShowPrompt(edit, QStringLiteral("Again"), 0xFFFACF4E, 0xFF725603);
  // Any open bubble has to be renewed first, since the key message above closed the last one; this
  // time a mouse press closes it.
  bus.Publish(TFormMouseDownMessage(Qt::LeftButton, {}, 1, 1));
  EXPECT_EQ(TPromptMessage::Current(), nullptr);
}

TEST_F(PromptWindows, RenameWarningAndInformationPanel) {
  QPointer<TPageRenameAlert> warning = new TPageRenameAlert(&window);
  warning->ShowAlert(QStringLiteral("A page with this name exists"));
  EXPECT_TRUE(warning->isVisible());
  EXPECT_EQ(warning->Timer()->interval(), 3500);
  EXPECT_TRUE(warning->Timer()->isActive());
  QTest::mouseClick(warning, Qt::LeftButton);
  EXPECT_TRUE(test::WaitUntil([&] {
    // Posted deletions are delivered by hand, because processing events outside a running event
    // loop can leave them waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return warning.isNull();
  }));

  QWidget other;
  other.resize(500, 400);
  QPointer<TPopInfo> panel = TPopInfo::ShowPopInfo(&window, QStringLiteral("Exporting"), {});
  ASSERT_NE(panel, nullptr);
  // An empty second text hides its label; the later call with a text shows it again on the same
  // panel.
  EXPECT_TRUE(panel->Lab2()->isHidden());
  EXPECT_EQ(panel->geometry().center(), QRect(0, 0, 800, 600).center());
  // The same parent gets the same panel back with new texts. A different parent, as in the next
  // call, destroys the old panel at once and makes another.
  EXPECT_EQ(TPopInfo::ShowPopInfo(&window, QStringLiteral("Exporting"), QStringLiteral("page 2 of 5")), panel);
  EXPECT_FALSE(panel->Lab2()->isHidden());
  QPointer<TPopInfo> moved = TPopInfo::ShowPopInfo(&other, QStringLiteral("Elsewhere"));
  EXPECT_TRUE(panel.isNull());
  EXPECT_EQ(moved->parentWidget(), &other);
  // Deletes the panel immediately, before the window it sits in goes out of scope.
  TPopInfo::ReleaseSelf();
  EXPECT_TRUE(moved.isNull());
}

TEST_F(PromptWindows, FullScreenVeil) {
  auto* label = new QLabel(QStringLiteral("Main window content"), &window);
  label->move(20, 20);
  TFullScreenAlertWindow veil(&window);
  EXPECT_EQ(veil.parentWidget(), &window);
  EXPECT_EQ(veil.geometry(), window.rect());
  veil.SetPrompt(QStringLiteral("Publishing"), QStringLiteral("Uploading pages..."));
  // isHidden tells the button's own state, whether or not its parents are on screen.
  EXPECT_TRUE(veil.StopButton()->isHidden());
  int cancels = 0;
  veil.OnCancel = [&] { ++cancels; };
  veil.SetCanCancel(true);
  EXPECT_FALSE(veil.StopButton()->isHidden());
  EXPECT_EQ(veil.StopButton()->text(), QStringLiteral("Cancel"));
  veil.StopButton()->click();
  EXPECT_EQ(cancels, 1);
  const QImage image = window.grab().toImage();
  // The snapshot shows through the dark fill.
  const QColor corner = image.pixelColor(2, 2);
  // The sampled pixel lies clear of the label at (20, 20), so it shows just the covered window
  // background.
  EXPECT_LT(corner.lightness(), 100);
}

// The box widens for a long title, stops at the window's edges, and returns to 350 pixels when a
// short title follows.
TEST_F(PromptWindows, VeilBoxFitsALongTitleWithinTheWindow) {
  TFullScreenAlertWindow veil(&window);
  const QString title = QStringLiteral("Please wait while exporting your project...");
  veil.SetPrompt(title, QStringLiteral("3 / 200"));
  // Measured with the title label's own font, so the check holds for whatever font the machine
  // has.
  const int advance = veil.InfoTitle()->fontMetrics().horizontalAdvance(title);
  // The whole title shows.
  EXPECT_TRUE(test::WaitUntil([&] { return veil.InfoTitle()->contentsRect().width() >= advance; }))
      << veil.InfoTitle()->contentsRect().width() << " < " << advance;
  // One pixel of tolerance covers the rounding when an odd and an even width are centred.
  EXPECT_NEAR(veil.Box()->geometry().center().x(), veil.rect().center().x(), 1);
  // 200 wide letters cannot fit in 800 pixels, so this reaches the limit set by the window.
  veil.SetPrompt(QString(200, u'W'), QString());
  EXPECT_LE(veil.Box()->geometry().right(), veil.width()) << "never beyond the window";
  EXPECT_GE(veil.Box()->x(), 0);
  veil.SetPrompt(QStringLiteral("Exporting..."), QString());
  EXPECT_EQ(veil.Box()->width(), 350) << "a short title keeps the box's own width";
}

// The veil shows the window as it was under its fill, at the window's size
// now: once right after it stands, and again after the window shrank and its
// content moved (the snapshot is scaled, the new content stays hidden).
TEST_F(PromptWindows, VeilShowsTheWindowAsItWasUnderItsFill) {
  // Makes a plain coloured block. Without the automatic fill the palette colour would not be
  // painted, and a child added to a shown window stays hidden until show.
  const auto panel = [this](QColor color, QRect at) {
    auto* w = new QWidget(&window);
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    w->setGeometry(at);
    w->show();
    return w;
  };
  panel(QColor(200, 40, 40), QRect(0, 0, 300, 200));
  QWidget* moving = panel(QColor(40, 200, 90), QRect(500, 300, 250, 250));
  auto* label = new QLabel(QStringLiteral("Main window content"), &window);
  label->move(320, 40);
  label->show();
  window.repaint();
  // Taken before the veil exists, since a later grab would include the veil itself.
  const QImage before = window.grab().toImage();
  // Paints the expected picture: the earlier snapshot stretched smoothly to the size, then black
  // at alpha 176 of 255. A white pixel of 255 comes out near 79.
  const auto veiled = [&before](QSize size) {
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), before);
    painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(0xB0000000));
    return expected;
  };
  TFullScreenAlertWindow veil(&window);
  // The box would cover part of the picture; hidden, it leaves just the snapshot and the fill to
  // compare.
  veil.Box()->hide();
  const QSize sizes[] = {QSize(800, 600), QSize(640, 400)};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    window.resize(size);
    // The green block leaves its old place, so a veil that let live content through would differ
    // from the snapshot.
    moving->move(10, 10);
    ASSERT_EQ(veil.size(), size);
    const QImage expected = veiled(size);
    // Grabs twice at one size, so a repeated paint must give the same pixels as the first.
    for (int pass = 0; pass < 2; ++pass) {
      const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      // Stops on a size mismatch, because the loops below read both images at the same
      // coordinates.
      ASSERT_EQ(shown.size(), expected.size());
      // Counts differing pixels, so a failure prints one number instead of thousands of messages.
      int differing = 0;
      for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
      }
      EXPECT_EQ(differing, 0) << "pass " << pass;
    }
  }
}

// The box keeps the pictures of its shadow while it looks the same: moved to
// the middle of a resized window, or shown by the next veil, it is not blurred
// again; a new text or the Cancel button blurs it once more. Every picture
// equals the one Qt's own drop shadow paints.
TEST_F(PromptWindows, VeilBoxShadowIsBlurredOncePerLookWithQtsPixels) {
  auto* label = new QLabel(QStringLiteral("Main window content"), &window);
  label->move(30, 30);
  label->show();
  window.repaint();
  // No other test here uses this title, so a shadow kept from an earlier veil cannot match and the
  // first step really blurs.
  const QString title = QStringLiteral("Loading the kept shadow...");
  struct Step {
    QSize size;
    QString detail;
    bool cancel;
    int blurs;  // since the veil stood
  };
  // The counts add up over the steps: the first look costs one blur, two resizes cost none, the
  // new detail text makes 2 and the Cancel button 3. The odd size 641x401 makes centring fall
  // between pixels: a box 350 wide would start at 145.5.
  const Step steps[] = {
      {QSize(800, 600), QString(), false, 1},
      {QSize(1280, 800), QString(), false, 1},
      {QSize(641, 401), QString(), false, 1},
      {QSize(641, 401), QStringLiteral("Page 2 of 4"), false, 2},
      {QSize(900, 700), QStringLiteral("Page 2 of 4"), true, 3},
  };
  // Brings a veil to one step's state and returns the window's picture, in a fixed format so that
  // pictures from different veils compare exactly.
  const auto apply = [&](TFullScreenAlertWindow& veil, const Step& step) {
    window.resize(step.size);
    veil.SetPrompt(title, step.detail);
    veil.SetCanCancel(step.cancel);
    // Lays the box out for its new text.
    QCoreApplication::sendPostedEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  std::vector<QImage> kept;
  {
    // The inner block destroys this veil before the next one takes its snapshot, which would
    // otherwise contain it.
    TFullScreenAlertWindow veil(&window);
    // The counter is shared by all veils, so the test compares differences rather than totals.
    const int first = TFullScreenAlertWindow::ShadowBlurs();
    for (const Step& step : steps) {
      kept.push_back(apply(veil, step));
      EXPECT_EQ(TFullScreenAlertWindow::ShadowBlurs() - first, step.blurs) << step.size.width() << "x" << step.size.height();
    }
  }
  // The next veil takes the same snapshot of the window.
  window.resize(steps[0].size);
  window.repaint();
  TFullScreenAlertWindow next(&window);
  const int before = TFullScreenAlertWindow::ShadowBlurs();
  // The last step's box was the latest one blurred, so a new veil with the same look must add no
  // blur.
  apply(next, steps[4]);
  EXPECT_EQ(TFullScreenAlertWindow::ShadowBlurs(), before) << "the next veil with the same box";
  // The same steps with Qt's drop shadow as the oracle.
  auto* plain = new QGraphicsDropShadowEffect;
  plain->setOffset(0, 3);
  plain->setBlurRadius(6);
  plain->setColor(QColor(0, 0, 0, 76));
  // The box takes ownership of this effect and drops its own, so from here on Qt paints the
  // shadow.
  next.Box()->setGraphicsEffect(plain);
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const QImage expected = apply(next, steps[i]);
    ASSERT_EQ(kept[i].size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) differing += kept[i].pixel(x, y) != expected.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
  }
}

// The veil's box is the alert yellow, slightly see-through, inside an opaque
// 1-pixel edge of the same yellow: the pixels a style sheet of that look gives.
TEST_F(PromptWindows, VeilBoxIsSeeThroughYellowInsideAnOpaqueEdge) {
  TFullScreenAlertWindow veil(&window);
  // Removes the shadow so that the box's own pixels are compared.
  veil.Box()->setGraphicsEffect(nullptr);
  QWidget oracle;
  oracle.setObjectName(QStringLiteral("Oracle"));
  // Makes the widget paint its style sheet background; the object name above is what the #Oracle
  // selector matches.
  oracle.setAttribute(Qt::WA_StyledBackground);
  oracle.setStyleSheet(QStringLiteral("#Oracle { background: rgba(250, 207, 78, 236); border: 1px solid #FACF4E; }"));
  oracle.resize(veil.Box()->size());
  // Renders over a dark colour so that transparency shows. The empty flags leave out child
  // widgets, so the box's texts do not disturb the comparison.
  const auto onDark = [](QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 40, 60));
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
  };
  const QImage shown = onDark(veil.Box());
  const QImage expected = onDark(&oracle);
  ASSERT_EQ(shown.size(), expected.size());
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(0xFA, 0xCF, 0x4E));
  // At alpha 236 the yellow mixes with the dark: red comes to about 233 (250 * 236 / 255 + 20 * 19
  // / 255) instead of 250.
  EXPECT_NE(shown.pixelColor(shown.width() / 2, 5), QColor(0xFA, 0xCF, 0x4E)) << "the dark shows through";
}

// Centred in 200x100 the indicator starts at (84, 34), which fits a 32-pixel square: (200 - 32) /
// 2 and (100 - 32) / 2.
TEST_F(PromptWindows, BusyIndicatorFollowsItsParent) {
  TProgressIndicator& busy = GetProgressIndicator();
  auto* parent = new QWidget(&window);
  parent->resize(200, 100);
  busy.Show(parent);
  ASSERT_TRUE(busy.IsShown());
  EXPECT_EQ(busy.Indicator()->parentWidget(), parent);
  EXPECT_EQ(busy.Position(), QPoint(84, 34));
  busy.Hide();
  // Hiding twice must do no harm, since callers may not know whether it is still shown.
  busy.Hide();
  EXPECT_FALSE(busy.IsShown());
  busy.Show(parent, Qt::AlignTop | Qt::AlignLeft);
  EXPECT_EQ(busy.Position(), QPoint(0, 0));
  // The indicator is a child of this widget and dies with it, so the shared object has to notice
  // and report that nothing is shown.
  delete parent;
  EXPECT_FALSE(busy.IsShown());
}
