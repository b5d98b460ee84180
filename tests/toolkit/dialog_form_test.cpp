/*
 * Tests the application's base dialog through a small sample dialog: layout and window size,
 * shadow, button row, keys and results, skins and placement on screen. DoCreateInitia turns a form
 * with ready-made controls into the framed dialog, so the sample creates its controls and sets its
 * size first. Layout is mostly checked on dialogs that were never shown, whereas tests that send
 * keys or mouse events to the native window have to show the dialog before. One test starts its
 * own executable again to get a desktop with two screens.
 */
#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/message_bus.h"
#include "support/test_environment.h"
#include "toolkit/dialog_form.h"
#include "toolkit/form_messages.h"
#include "toolkit/main_form.h"
#include "toolkit/speed_button.h"
#include "toolkit/window_compositing.h"
#include "toolkit_texts.h"

using namespace tavlo;

namespace {

using Buttons = TDialogButtonTypes;
using Keys = TDialogShortKeyTypes;
constexpr Keys kBothKeys{TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape};

// A dialog as the application designs one: controls on the form, then DoCreateInitia.
class SampleDialog : public TFrm_Dialog {
 public:
  // The order matters: DoCreateInitia moves the existing children into the body and grows the
  // window from the size it finds. Calling it here, in the constructor of the derived class, also
  // lets its virtual calls reach the overrides below.
  SampleDialog(Buttons buttons, Keys keys, QSize content = QSize(500, 200), bool atCenter = false) {
    auto* label = new QLabel(QStringLiteral("Designed content"), this);
    label->move(20, 20);
    label->adjustSize();
    edit = new QLineEdit(this);
    edit->setGeometry(20, 50, 200, 24);
    resize(content);
    setWindowTitle(QStringLiteral("Sample"));
    DoCreateInitia(buttons, keys, atCenter);
  }
  // Counts how often the base asks for texts; each configuration is expected to ask once.
  void InitStringResource() override { ++stringLoads; }
  QLineEdit* edit = nullptr;
  int stringLoads = 0;
};

// Sends the key to the native window, so that it takes the usual route to the focused widget. The
// handle does not exist before the dialog has been shown.
void Key(QWidget* dialog, Qt::Key key) { QTest::keyClick(dialog->windowHandle(), key); }

}  // namespace

class DialogForm : public ::testing::Test {
 protected:
  // Captions such as "Cancel" are compared literally below, so the texts must be in place before a
  // dialog is built.
  void SetUp() override { test::InstallToolkitTexts(); }
};

TEST_F(DialogForm, WindowGrowsAroundItsContentOnce) {
  SampleDialog withButtons({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, kBothKeys);
  // The width is 500 plus a margin of 36 on each side. The height is 200, plus 50 for the button
  // bar, plus margins of 10 above and 64 below: 324. Without buttons the bar's 50 drop out, which
  // gives 274.
  EXPECT_EQ(withButtons.size(), QSize(572, 324));
  SampleDialog withoutButtons(Buttons{}, kBothKeys);
  EXPECT_EQ(withoutButtons.size(), QSize(572, 274));
  EXPECT_TRUE(withoutButtons.BottomBar()->isHidden());

  // The designed controls now live in the body; a second configuration relabels but keeps the size.
  EXPECT_TRUE(withButtons.RectBack()->isAncestorOf(withButtons.edit));
  withButtons.DoCreateInitia({TDialogButtonType::BtYes, TDialogButtonType::BtNo}, kBothKeys, false);
  // Growing again from the current size would add the margins a second time.
  EXPECT_EQ(withButtons.size(), QSize(572, 324));
  EXPECT_EQ(withButtons.stringLoads, 2);
  EXPECT_TRUE(withButtons.ButtonOK()->isHidden());
  EXPECT_FALSE(withButtons.ButtonYes()->isHidden());
  // Later SetFormWidth/Height still add the margins.
  withButtons.SetFormHeight(100);
  // The value passed is the content height: 100 + 50 for the button bar + 74 for the margins.
  EXPECT_EQ(withButtons.height(), 224);
}

// Where the window system does not composite, a translucent window's clear
// margins would paint black: the dialog is then its opaque panel alone.
TEST_F(DialogForm, TheShadowAndItsMarginsOnlyWhereTheWindowSystemComposites) {
  // Clears the replaced query when the test ends, even after an early exit, so that later tests do
  // not get this test's answer.
  struct Restore {
    ~Restore() { SetWindowCompositingQuery({}); }
  } restore;
  for (const bool composites : {true, false}) {
    SCOPED_TRACE(composites);
    // Must be set before the dialog is built, because translucency and margins are settled during
    // construction; each round therefore makes a new dialog.
    SetWindowCompositingQuery([composites] { return composites; });
    SampleDialog dialog({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, kBothKeys);
    EXPECT_EQ(dialog.testAttribute(Qt::WA_TranslucentBackground), composites);
    EXPECT_EQ(dialog.ShadowVisible(), composites);
    EXPECT_EQ(dialog.ShadowEffect()->isEnabled(), composites);
    dialog.SetShadowVisible(true);
    EXPECT_EQ(dialog.ShadowEffect()->isEnabled(), composites) << "asking for the shadow cannot bring it back";
    if (composites) {
      EXPECT_EQ(dialog.size(), QSize(572, 324));
      // 36 pixels remain at left and right, but 10 above and 64 below, since the shadow falls
      // downwards.
      EXPECT_EQ(dialog.RectBack()->geometry(), QRect(36, 10, 500, 250));
    } else {
      EXPECT_EQ(dialog.size(), QSize(500, 250));
      EXPECT_EQ(dialog.RectBack()->geometry(), dialog.rect());
      // Painted, its corners are the panel's border, not a shadow's black.
      const QImage picture = dialog.grab().toImage();
      for (const QPoint corner : {QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1)}) {
        // Unpainted translucent corners would come out black, a grey value of 0.
        EXPECT_GT(qGray(picture.pixel(corner)), 100) << corner.x() << "," << corner.y();
      }
    }
  }
}

TEST_F(DialogForm, ButtonRowLayout) {
  SampleDialog cancelOnly({TDialogButtonType::BtCancel}, kBothKeys);
  QPushButton* cancel = cancelOnly.ButtonCancel();
  EXPECT_EQ(cancel->width(), 86);
  // QRect::right() is the last pixel inside, so one is added to get the edge. The row is aligned
  // to the right, and its last button ends where the row ends.
  EXPECT_EQ(cancel->geometry().right() + 1, cancelOnly.ButtonRow()->width());
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));

  SampleDialog all({TDialogButtonType::BtYes, TDialogButtonType::BtNo, TDialogButtonType::BtOk,
                    TDialogButtonType::BtCancel},
                   kBothKeys);
  // Left to right: No, Yes, OK, Cancel, ten apart.
  const int no = all.ButtonNo()->x(), yes = all.ButtonYes()->x(), ok = all.ButtonOK()->x(),
            c = all.ButtonCancel()->x();
  EXPECT_LT(no, yes);
  EXPECT_LT(yes, ok);
  EXPECT_LT(ok, c);
  EXPECT_EQ(c - (all.ButtonOK()->geometry().right() + 1), 10);
  EXPECT_EQ(all.ButtonOK()->height(), 30);
}

TEST_F(DialogForm, ACentredButtonRowHoldsEveryButtonAndSitsInTheMiddle) {
  using T = TDialogButtonType;
  const std::vector<std::pair<const char*, Buttons>> cases = {
      {"cancel", {T::BtCancel}},
      {"ok and cancel", {T::BtOk, T::BtCancel}},
      {"yes and no", {T::BtYes, T::BtNo}},
      {"all four", {T::BtYes, T::BtNo, T::BtOk, T::BtCancel}},
  };
  for (const auto& [name, buttons] : cases) {
    SCOPED_TRACE(name);
    SampleDialog d(buttons, kBothKeys, QSize(500, 200), true);
    QWidget* row = d.ButtonRow();
    QList<QPushButton*> shown;
    // Listed in their order on screen, which the checks of first, last and neighbouring buttons
    // below depend on.
    for (QPushButton* b : {d.ButtonNo(), d.ButtonYes(), d.ButtonOK(), d.ButtonCancel()})
      if (!b->isHidden()) shown << b;
    // Has to stop the test on a mismatch, since first() and last() need a list that is not empty.
    ASSERT_EQ(shown.size(), buttons.Count());
    // Every button lies wholly inside the row: none is clipped by it.
    for (QPushButton* b : shown) {
      EXPECT_EQ(b->width(), 86);
      EXPECT_GE(b->x(), 0) << b->text().toStdString();
      EXPECT_LE(b->geometry().right() + 1, row->width()) << b->text().toStdString();
    }
    // The row spans exactly the buttons and their ten-pixel gaps, centred in the bar.
    EXPECT_EQ(shown.first()->x(), 0);
    // With all four buttons the row is 4 x 86 + 3 x 10 = 374 wide.
    EXPECT_EQ(shown.last()->geometry().right() + 1, row->width());
    for (int i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i]->x() - (shown[i - 1]->geometry().right() + 1), 10);
    const int bar = row->parentWidget()->width();
    // Compares the space on the left with that on the right; an odd remainder leaves them one
    // pixel apart.
    EXPECT_LE(std::abs(row->x() - (bar - row->width() - row->x())), 1);
  }
}

TEST_F(DialogForm, AnOwnerlessDialogCentresOnTheScreenOfTheMainWindow) {
  // The variable tells the two roles apart. The parent run starts a child with it set, and the
  // child does the real check and starts no further process.
  const bool child = qEnvironmentVariableIsSet("TAVLO_TWO_SCREENS");
  // Without this the child could run on a single screen and fail later with a misleading message.
  ASSERT_TRUE(!child || QGuiApplication::screens().size() == 2) << "the desktop of two screens did not come up";
  if (!child) {
    // Runs itself again on an offscreen desktop of two screens side by side.
    const QString config = test::MakeTempFolder() + QStringLiteral("/screens.json");
    test::WriteFileBytes(config, R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1024, "height": 768},
        {"name": "right", "x": 1024, "y": 0, "width": 1600, "height": 1000}]})");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The platform plugin is chosen when the application starts, so a new process is needed to
    // change the desktop.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("TAVLO_TWO_SCREENS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Merges error output into the text that is shown when the child fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DialogForm.AnOwnerlessDialogCentresOnTheScreenOfTheMainWindow")});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A filter that matches no test also exits with 0, so the passed count is checked as well.
    // Renaming this test means changing the filter string above too.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    return;
  }
  QScreen* second = QGuiApplication::screens().at(1);
  // On the primary screen, a dialog that ignored the main window would pass as well.
  ASSERT_NE(second, QGuiApplication::primaryScreen());
  QWidget mainWindow;
  mainWindow.setGeometry(second->geometry().adjusted(100, 100, -100, -100));
  mainWindow.show();
  ASSERT_EQ(mainWindow.screen(), second);
  SetMainForm(&mainWindow);
  SampleDialog d({TDialogButtonType::BtOk}, kBothKeys);
  d.show();
  const QRect area = second->availableGeometry();
  // Centred in the available area, which leaves out task bars and the like, with halves rounded
  // down by integer division.
  EXPECT_EQ(d.pos(), QPoint(area.left() + (area.width() - d.width()) / 2, area.top() + (area.height() - d.height()) / 2));
  // The main form is a local widget, so the pointer must be cleared before it goes. An ASSERT
  // placed after SetMainForm above would skip this line.
  SetMainForm(nullptr);
}

TEST_F(DialogForm, KeysAndCloseGiveTheirResults) {
  struct Case {
    const char* name;
    Keys keys;
    bool okEnabled;
    std::function<void(SampleDialog&)> act;
    bool staysOpen;
    // The value ShowModal returns: 1 for OK, 2 for cancelling. It is not used where the dialog
    // stays open, since the test then ends it with 99.
    int result;
  };
  const std::vector<Case> cases = {
      {"escape", kBothKeys, true, [](SampleDialog& d) { Key(&d, Qt::Key_Escape); }, false, 2},
      {"escape without StEscape", {TDialogShortKeyType::StReturn}, true,
       [](SampleDialog& d) { Key(&d, Qt::Key_Escape); }, true, 0},
      {"enter", kBothKeys, true, [](SampleDialog& d) { Key(&d, Qt::Key_Return); }, false, 1},
      {"enter from the edit", kBothKeys, true,
       [](SampleDialog& d) {
         // Pressing Enter in a line edit must still accept the dialog. Key_Enter is the keypad
         // key, so this row covers that one as well.
         d.edit->setFocus();
         Key(&d, Qt::Key_Enter);
       },
       false, 1},
      {"enter with OK disabled", kBothKeys, false, [](SampleDialog& d) { Key(&d, Qt::Key_Return); }, true, 0},
      {"enter without StReturn", {TDialogShortKeyType::StEscape}, true,
       [](SampleDialog& d) { Key(&d, Qt::Key_Return); }, true, 0},
      {"title-bar close", kBothKeys, true, [](SampleDialog& d) { QTest::mouseClick(d.BtnCloseWin(), Qt::LeftButton); },
       false, 2},
      {"cancel button", kBothKeys, true, [](SampleDialog& d) { d.ButtonCancel()->click(); }, false, 2},
  };
  for (const Case& c : cases) {
    SampleDialog d({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, c.keys);
    d.ButtonOK()->setEnabled(c.okEnabled);
    bool stillOpen = false;
    // ShowModal blocks in an event loop of its own, so the action is queued beforehand and runs
    // once that loop is turning.
    QTimer::singleShot(0, &d, [&] {
      c.act(d);
      stillOpen = d.isVisible();
      // Without this a dialog that rightly stays open would never let ShowModal return; 99 can't
      // be mistaken for a real result.
      if (stillOpen) d.done(99);
    });
    const int result = d.ShowModal();
    EXPECT_EQ(stillOpen, c.staysOpen) << c.name;
    EXPECT_EQ(result, c.staysOpen ? 99 : c.result) << c.name;
  }
}

TEST_F(DialogForm, FormCanCloseHoldsTheDialogOpen) {
  SampleDialog d({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, kBothKeys);
  d.show();
  d.SetFormCanClose(false);
  EXPECT_FALSE(d.BtnCloseWin()->isEnabled());
  // Each way out is tried in turn: both keys, the cancel button and a plain close().
  Key(&d, Qt::Key_Return);
  Key(&d, Qt::Key_Escape);
  d.ButtonCancel()->click();
  d.close();
  EXPECT_TRUE(d.isVisible());
  d.SetFormCanClose(true);
  // The same dialog closes once it is allowed to, so the refused attempts left no lasting state
  // behind.
  d.ButtonOK()->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.ModalResult(), 1);
}

TEST_F(DialogForm, SendsFormMessagesAndRunsMouseDownHooks) {
  SampleDialog d({TDialogButtonType::BtOk}, kBothKeys);
  d.show();
  std::vector<quint16> keys;
  std::vector<QPointF> presses;
  platform::Subscription keySub(platform::MessageBus::Default().Subscribe<TFormKeyDownMessage>(
      [&](const TFormKeyDownMessage& m) { keys.push_back(m.Key); }));
  platform::Subscription mouseSub(platform::MessageBus::Default().Subscribe<TFormMouseDownMessage>(
      [&](const TFormMouseDownMessage& m) { presses.emplace_back(m.X, m.Y); }));
  struct Hook {
    std::vector<QString> log;
    void Down(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
      log.push_back(QStringLiteral("%1,%2").arg(x).arg(y));
    }
  } hook;
  d.FormUIManager().HookMouseDown(MakeHook<TMouseEvent>(&hook, &Hook::Down));
  // With the focus in the edit, both keys have a taker of their own, typing and moving the focus,
  // and must be reported all the same.
  d.edit->setFocus();
  QTest::keyClick(d.windowHandle(), Qt::Key_A);
  QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
  // The message carries 65 for A and 9 for Tab, not Qt's key numbers, where Tab would not fit into
  // 16 bits.
  EXPECT_EQ(keys, (std::vector<quint16>{65, 9}));
  QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, QPoint(100, 120));
  ASSERT_EQ(presses.size(), 1u);
  // Positions are relative to the window, although the press lands on a child widget inside it.
  EXPECT_EQ(presses[0], QPointF(100, 120));
  EXPECT_EQ(hook.log, (std::vector<QString>{QStringLiteral("100,120")}));
}

TEST_F(DialogForm, SkinsAndResizeCorner) {
  SampleDialog d({TDialogButtonType::BtOk}, kBothKeys);
  d.SetSkin(TDialogSkin::DsDark);
  EXPECT_TRUE(d.RectTopLine()->isHidden());
  EXPECT_EQ(d.LabTitle()->palette().color(QPalette::WindowText), QColor(0xD0, 0xD0, 0xD0));
  EXPECT_FALSE(d.BtnAddition()->Bitmap().isNull());
  d.SetSkin(TDialogSkin::DsDefault);
  EXPECT_FALSE(d.RectTopLine()->isHidden());
  // A floating title bar lets the content run under it.
  EXPECT_EQ(d.ContentArea()->y(), 49);
  d.SetTitleBarMode(TTitleBarMode::tmFloat);
  EXPECT_EQ(d.ContentArea()->y(), 0);
  EXPECT_EQ(d.RectTitleBar()->geometry(), QRect(0, 0, d.RectBack()->width(), 48));
  EXPECT_EQ(d.LabTitle()->text(), QStringLiteral("Sample"));

  d.show();
  d.SetFormResizable(true);
  // Five pixels in from the window's own bottom right corner, which must count as the resize area.
  QTest::mouseMove(d.windowHandle(), QPoint(d.width() - 5, d.height() - 5));
  EXPECT_TRUE(d.IsResizeCursorShown());
  EXPECT_EQ(d.cursor().shape(), Qt::SizeFDiagCursor);
  // Leaving the corner has to restore the arrow, otherwise the resize cursor would stay over the
  // content.
  QTest::mouseMove(d.windowHandle(), QPoint(d.width() / 2, d.height() / 2));
  EXPECT_FALSE(d.IsResizeCursorShown());
  EXPECT_EQ(d.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DialogForm, RendersToPng) {
  SampleDialog d({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, kBothKeys);
  d.show();
  const QImage image = d.grab().toImage();
  ASSERT_EQ(image.size(), QSize(572, 324) * image.devicePixelRatio());
  ASSERT_TRUE(image.save(test::OutputFolder() + QStringLiteral("/dialog.png")));
  // Transparent margin, white body, and the shadow below the body.
  EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
  EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::white));
  // The body ends at 324 - 64 = 260, so row 270 is inside the bottom margin, where the shadow is
  // the only thing drawn; 286 is half the width.
  EXPECT_GT(image.pixelColor(286, 324 - 64 + 10).alpha(), 0);
}
