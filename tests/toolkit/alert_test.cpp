/*
 * Opens modal alerts, drives them as a user would and checks result codes, texts, sizes and drawn
 * pixels. An alert call blocks until its dialog closes, so the tests go through RunAlert, which
 * queues the work on the dialog before making the call. Small factories build that work, such as a
 * key press or a button click, for use in case tables. Outcomes are read after RunAlert returns,
 * from TAlert::ModalResult or from variables the lambdas captured by reference.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "foundation/service_reply.h"
#include "support/drawn_text.h"
#include "support/test_environment.h"
#include "toolkit/alert.h"
#include "toolkit/alert_forms.h"
#include "toolkit/check_box.h"
#include "toolkit/speed_button.h"
#include "toolkit_texts.h"

using namespace tavlo;

namespace {

using Act = std::function<void(TFrm_Dialog*)>;

// Runs the alert call; once its dialog is up, act works on it. A dialog that act
// leaves open is closed with 99 and reported.
bool RunAlert(const std::function<void()>& call, const Act& act) {
  bool leftOpen = false;
  QObject scope;  // a timer that never fired goes with it, not into a later test
  // Queued before call() because call() does not return while the dialog is up; the zero timer
  // fires inside the dialog's own event loop, when activeModalWidget() can find it.
  QTimer::singleShot(0, &scope, [&] {
    auto* dialog = qobject_cast<TFrm_Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    act(dialog);
    if (dialog->isVisible()) {
      leftOpen = true;
      dialog->SetFormCanClose(true);
      // Ends the dialog so that call() can return. No test here expects 99, so a forced close
      // cannot pass for a real answer.
      dialog->done(99);
    }
  });
  call();
  return !leftOpen;
}

// The key goes to the window, not to a chosen widget, so Qt delivers it to whatever has the focus,
// as with a real keyboard.
void AlertKey(TFrm_Dialog* d, Qt::Key key) { QTest::keyClick(d->windowHandle(), key); }
Act Press(Qt::Key key) {
  return [key](TFrm_Dialog* d) { AlertKey(d, key); };
}
// Tab until the button has the focus (where the focus starts is the window
// system's choice), then the key.
Act TabThen(QPushButton* (TFrmDialogBase::*which)() const, Qt::Key key) {
  return [which, key](TFrm_Dialog* d) {
    QPushButton* button = (d->*which)();
    // At most six Tabs are sent, so a button that never gets the focus still ends the loop. The
    // assertion then leaves only this lambda; the dialog stays open, and RunAlert closes it and
    // returns false.
    for (int i = 0; i < 6 && d->focusWidget() != button; ++i) AlertKey(d, Qt::Key_Tab);
    ASSERT_EQ(d->focusWidget(), button) << "Tab reaches " << button->text().toStdString();
    AlertKey(d, key);
  };
}
Act CloseBox() {
  return [](TFrm_Dialog* d) { QTest::mouseClick(d->BtnCloseWin(), Qt::LeftButton); };
}
Act Click(QPushButton* (TFrmDialogBase::*which)() const) {
  return [which](TFrm_Dialog* d) { (d->*which)()->click(); };
}

}  // namespace

class Alerts : public ::testing::Test {
 protected:
  // Runs before every test of the fixture, so the captions compared below, such as Prompt and Yes,
  // are installed by then.
  void SetUp() override { test::InstallToolkitTexts(); }
};

TEST_F(Alerts, ResultMapping) {
  const auto yesNo = [] { TAlert::YesNo(QStringLiteral("Delete the page?")); };
  const auto ok = [] { TAlert::Ok(QStringLiteral("Saved.")); };
  const auto okCancel = [] { TAlert::OkCanel(QStringLiteral("Overwrite?")); };
  const auto yesNoCancel = [] { TAlert::YesNoCanel(QStringLiteral("Save changes?")); };
  // The same two buttons as YesNo, but opened through Show: Escape gives 2 here, while YesNo gives
  // 7.
  const auto showYesNo = [] {
    TAlert::Show({TDialogButtonType::BtYes, TDialogButtonType::BtNo}, QStringLiteral("Text"), {});
  };
  struct Case {
    const char* name;
    std::function<void()> call;
    Act act;
    int result;
  };
  // Across the cases 1 stands for OK, 2 for Cancel, 6 for Yes and 7 for No. Escape gives the
  // negative answer the call offers: 2 where there is a Cancel button, 7 for YesNo, and 1 for Ok,
  // which has no other answer. Return without a Tab gives the affirmative one.
  const std::vector<Case> cases = {
      {"YesNo escape", yesNo, Press(Qt::Key_Escape), 7},
      {"YesNo close box", yesNo, CloseBox(), 7},
      {"YesNo yes", yesNo, Click(&TFrmDialogBase::ButtonYes), 6},
      {"YesNo no", yesNo, Click(&TFrmDialogBase::ButtonNo), 7},
      {"YesNo enter", yesNo, Press(Qt::Key_Return), 6},
      {"YesNo keypad enter", yesNo, Press(Qt::Key_Enter), 6},
      {"Ok escape", ok, Press(Qt::Key_Escape), 1},
      {"Ok close box", ok, CloseBox(), 1},
      {"Ok enter", ok, Press(Qt::Key_Return), 1},
      {"OkCanel escape", okCancel, Press(Qt::Key_Escape), 2},
      {"OkCanel enter", okCancel, Press(Qt::Key_Return), 1},
      {"YesNoCanel escape", yesNoCancel, Press(Qt::Key_Escape), 2},
      {"YesNoCanel no", yesNoCancel, Click(&TFrmDialogBase::ButtonNo), 7},
      {"YesNoCanel enter", yesNoCancel, Press(Qt::Key_Return), 6},
      // Return presses the button the focus is on.
      {"YesNo tab to No, enter", yesNo, TabThen(&TFrmDialogBase::ButtonNo, Qt::Key_Return), 7},
      {"YesNo tab to No, keypad enter", yesNo, TabThen(&TFrmDialogBase::ButtonNo, Qt::Key_Enter), 7},
      {"YesNo tab to Yes, enter", yesNo, TabThen(&TFrmDialogBase::ButtonYes, Qt::Key_Return), 6},
      {"YesNoCanel tab to Cancel, enter", yesNoCancel, TabThen(&TFrmDialogBase::ButtonCancel, Qt::Key_Return), 2},
      {"OkCanel tab to Cancel, enter", okCancel, TabThen(&TFrmDialogBase::ButtonCancel, Qt::Key_Return), 2},
      {"Show without substitution", showYesNo, Press(Qt::Key_Escape), 2},
  };
  for (const Case& c : cases) {
    // Reset for each case, since ModalResult is static and keeps the last answer; otherwise a call
    // that set nothing could pass on the value of the case before.
    TAlert::ModalResult = -1;
    EXPECT_TRUE(RunAlert(c.call, c.act)) << c.name;
    EXPECT_EQ(TAlert::ModalResult, c.result) << c.name;
    EXPECT_EQ(TAlert::CancelModalResult, 0) << c.name;
  }
}

TEST_F(Alerts, ConfirmDialogShowsTextTitleAndSize) {
  RunAlert([] { TAlert::YesNo(QStringLiteral("Delete the page?"), {}, 600, 0); },
           [](TFrm_Dialog* d) {
             auto* confirm = qobject_cast<TFrm_ConfirmDlg*>(d);
             ASSERT_NE(confirm, nullptr);
             EXPECT_EQ(confirm->Label1()->text(), QStringLiteral("Delete the page?"));
             EXPECT_EQ(confirm->Title(), QStringLiteral("Prompt"));
             EXPECT_EQ(confirm->ButtonYes()->text(), QStringLiteral("Yes"));
             // The width of 600 is taken as given, while the height passed as 0 comes out as 324.
             EXPECT_EQ(confirm->size(), QSize(600, 324));
             d->done(modal::mrYes);
           });
}

TEST_F(Alerts, LinkRowOnlyWithLinkText) {
  // The address is the same in both rounds, so the link text alone decides whether the row is
  // shown.
  for (const QString& link : {QString(), QStringLiteral("Learn more")}) {
    // Starts as true, so the round without link text passes only if the lambda ran and found the
    // row hidden.
    bool rowShown = true;
    RunAlert([&] { TAlert::Ok(QStringLiteral("Done."), link, QStringLiteral("https://example.invalid/"), {}); },
             [&](TFrm_Dialog* d) {
               rowShown = !static_cast<TFrmAlert*>(d)->Layout2()->isHidden();
               AlertKey(d, Qt::Key_Return);
             });
    EXPECT_EQ(rowShown, !link.isEmpty());
  }
  // These calls need no dialog: OpenMessageLink must return false for a file address and for a
  // bare path.
  EXPECT_FALSE(OpenMessageLink(QStringLiteral("file:///etc/passwd")));
  EXPECT_FALSE(OpenMessageLink(QStringLiteral("/usr/bin/env")));
}

TEST_F(Alerts, TypedConfirmation) {
  struct Case {
    const char* typed;
    bool cancel;
    bool okEnabled;
    bool confirmed;
  };
  // The typed text is compared without regard to case or to spaces around it: " Delete " counts as
  // delete, while delet leaves OK disabled. The last case types the right word and then presses
  // Escape, so OK is enabled but nothing is confirmed.
  const std::vector<Case> cases = {
      {" Delete ", false, true, true},
      {"DELETE", false, true, true},
      {"delet", false, false, false},
      {"delete", true, true, false},
  };
  for (const Case& c : cases) {
    bool okEnabled = false;
    bool confirmed = true;
    RunAlert(
        [&] {
          confirmed = TAlert::CheckInput({}, QStringLiteral("Type delete"), QStringLiteral("delete"), {});
        },
        [&](TFrm_Dialog* d) {
          auto* input = static_cast<TFrm_Input*>(d);
          EXPECT_FALSE(input->ButtonOK()->isEnabled());
          QTest::keyClicks(input->Edit(), QString::fromLatin1(c.typed));
          okEnabled = input->ButtonOK()->isEnabled();
          AlertKey(d, c.cancel ? Qt::Key_Escape : Qt::Key_Return);
          // Return may not close the dialog while OK is disabled, as after delet; Cancel then ends
          // it.
          if (d->isVisible()) d->ButtonCancel()->click();
        });
    EXPECT_EQ(okEnabled, c.okEnabled) << c.typed;
    EXPECT_EQ(confirmed, c.confirmed) << c.typed;
  }
}

TEST_F(Alerts, InputTextReturnsTheTextEvenAfterCancel) {
  QString text;
  // The first argument picks the editor: true shows the memo and hides the single-line edit, which
  // the second call below uses with false.
  RunAlert([&] { text = TAlert::InputText(true, QStringLiteral("line one"), {}, QStringLiteral("Notes")); },
           [](TFrm_Dialog* d) {
             auto* input = static_cast<TFrm_Input*>(d);
             EXPECT_FALSE(input->Memo()->isHidden());
             EXPECT_TRUE(input->Edit()->isHidden());
             EXPECT_EQ(input->Title(), QStringLiteral("Notes"));
             input->Memo()->appendPlainText(QStringLiteral("line two"));
             // The 17 characters already there plus 6000 make 6017, which the memo must cut to
             // kMemoMaxLength. A short text is set again afterwards so that the returned value is
             // easy to compare.
             input->Memo()->setPlainText(input->Memo()->toPlainText() + QString(6000, QLatin1Char('x')));
             EXPECT_EQ(input->Memo()->toPlainText().size(), TFrm_Input::kMemoMaxLength);
             input->Memo()->setPlainText(QStringLiteral("line one\nline two"));
             AlertKey(d, Qt::Key_Escape);
           });
  // Escape sets the result to 2 but the edited text still comes back, so a caller has to look at
  // ModalResult to notice a cancel.
  EXPECT_EQ(text, QStringLiteral("line one\nline two"));
  EXPECT_EQ(TAlert::ModalResult, 2);

  RunAlert([&] { text = TAlert::InputText(false, QStringLiteral("Page 1"), QStringLiteral("Name"), {}); },
           [](TFrm_Dialog* d) {
             auto* input = static_cast<TFrm_Input*>(d);
             EXPECT_EQ(input->height(), 300);
             EXPECT_EQ(input->Title(), QStringLiteral("Please input"));
             EXPECT_FALSE(input->Text1()->isHidden());
             input->Edit()->setText(QStringLiteral("Home"));
             AlertKey(d, Qt::Key_Return);
           });
  EXPECT_EQ(text, QStringLiteral("Home"));
  EXPECT_EQ(TAlert::ModalResult, 1);
}

TEST_F(Alerts, PromptAgainUpdatesTheFlag) {
  struct Case {
    bool tick;
    Act close;
    bool expected;
    int result;
  };
  // The tick counts after Cancel as well as after Return: both turn the flag to false. Without a
  // tick it stays true.
  const std::vector<Case> cases = {
      {false, Press(Qt::Key_Escape), true, 2},
      {true, Click(&TFrmDialogBase::ButtonCancel), false, 2},
      {true, Press(Qt::Key_Return), false, 1},
  };
  for (const Case& c : cases) {
    bool again = true;
    int result = -1;
    RunAlert(
        [&] {
          result = TAlert::PromptAgain({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                                       QStringLiteral("Pages will be moved."), again, QStringLiteral("Help"),
                                       QStringLiteral("https://example.invalid/help"), {});
        },
        [&](TFrm_Dialog* d) {
          auto* prompt = static_cast<TFrm_PromptAgain*>(d);
          EXPECT_EQ(prompt->Title(), QStringLiteral("Prompt"));
          EXPECT_FALSE(prompt->LayHelp()->isHidden());
          EXPECT_EQ(prompt->CheckBox()->text(), QStringLiteral("Don't prompt me about this again"));
          EXPECT_EQ(prompt->size(), QSize(592, 344));
          if (c.tick) prompt->CheckBox()->setChecked(true);
          c.close(d);
        });
    EXPECT_EQ(again, c.expected);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(TAlert::ModalResult, c.result);
  }
}

namespace {

// Words up to about the length asked, the last one marking the end.
QString Words(int length) {
  QString text;
  // Stops at length - 8 or just above, and the ending adds 7 more. For 460 the loop ends at 453
  // characters, after word66, and the text comes to exactly 460.
  for (int i = 1; text.size() < length - 8; ++i) text += QStringLiteral("word%1 ").arg(i);
  return text + QStringLiteral("TheEnd.");
}

}  // namespace

// A service's message as long as the limit it is shortened to, or one longer
// and shortened, is drawn whole with its last words and its "…".
TEST_F(Alerts, ALongMessageIsDrawnWhole) {
  const QString cases[] = {Words(460), ShortenPeerText(Words(3000))};
  for (const QString& text : cases) {
    SCOPED_TRACE(text.size());
    RunAlert([&] { TAlert::Ok(text); },
             [&](TFrm_Dialog* d) {
               auto* confirm = qobject_cast<TFrm_ConfirmDlg*>(d);
               ASSERT_NE(confirm, nullptr);
               QLabel* label = confirm->Label1();
               // The part of the label its parents leave in view.
               QRect visible(label->mapTo(d, QPoint(0, 0)), label->size());
               for (QWidget* p = label->parentWidget(); p != d; p = p->parentWidget()) {
                 visible &= QRect(p->mapTo(d, QPoint(0, 0)), p->size());
               }
               // Only the visible part is grabbed, so lines cut off by a parent are missing from
               // the ink and make it lower than expected.
               const QImage shown = d->grab(visible).toImage();
               const QSize expected = test::PlainInk(label->font(), text, label->contentsRect().width());
               // Every line is there (the height); where a line breaks may move a
               // word by a few pixels of width.
               const QSize drawn = test::InkBox(shown).size();
               EXPECT_TRUE(std::abs(drawn.height() - expected.height()) <= 2 &&
                           std::abs(drawn.width() - expected.width()) <= 8)
                   << "drawn " << test::InkBox(shown).width() << "x" << test::InkBox(shown).height() << ", whole "
                   << expected.width() << "x" << expected.height();
               AlertKey(d, Qt::Key_Return);
             });
  }
}

// A message longer than the screen holds grows the alert to its limit, and
// the rest scrolls into view.
TEST_F(Alerts, AMessageTooLongForTheScreenScrolls) {
  const QString text = Words(6000);
  RunAlert([&] { TAlert::Ok(text); },
           [&](TFrm_Dialog* d) {
             // Three quarters of the usable screen height: 750 pixels where 1000 are available.
             const int limit = d->screen()->availableGeometry().height() * 3 / 4;
             EXPECT_LE(d->height(), limit);
             // 324 is the height that ConfirmDialogShowsTextTitleAndSize expects for a short
             // message.
             EXPECT_GT(d->height(), 324) << "it grew first";
             auto* area = d->findChild<QScrollArea*>(QStringLiteral("MessageArea"));
             ASSERT_NE(area, nullptr);
             QScrollBar* bar = area->verticalScrollBar();
             ASSERT_TRUE(bar->isVisible());
             // Clicks on the bar below its handle, as a user pages down.
             for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i) {
               QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
             }
             ASSERT_EQ(bar->value(), bar->maximum());
             QLabel* label = static_cast<TFrm_ConfirmDlg*>(d)->Label1();
             const QPoint end = label->mapTo(area->viewport(), QPoint(0, label->height()));
             EXPECT_LE(end.y(), area->viewport()->height()) << "the last line is in view";
             // The last line's ink is drawn at the bottom of the area.
             const int line = label->fontMetrics().height();
             // The strip is two line heights tall, so a small blank margin under the last line
             // does not leave it empty. With a line of 15 and a viewport of 300 it covers 270 to
             // 300.
             const QImage bottom =
                 d->grab(QRect(area->viewport()->mapTo(d, QPoint(0, area->viewport()->height() - 2 * line)),
                               QSize(area->viewport()->width(), 2 * line)))
                     .toImage();
             EXPECT_FALSE(test::InkBox(bottom).isEmpty());
             AlertKey(d, Qt::Key_Return);
           });
}

TEST_F(Alerts, RendersToPng) {
  RunAlert(
      [] {
        TAlert::YesNoCanel(QStringLiteral("The page \"Home\" has unsaved changes. Save them before closing?"),
                           QStringLiteral("Close page"));
      },
      [](TFrm_Dialog* d) {
        // Nothing in the picture is compared; the test checks only that it can be saved.
        const QImage image = d->grab().toImage();
        EXPECT_TRUE(image.save(test::OutputFolder() + QStringLiteral("/alert.png")));
        d->done(modal::mrCancel);
      });
  RunAlert(
      [] {
        bool again = true;
        TAlert::PromptAgain({TDialogButtonType::BtOk}, QStringLiteral("Pages will be moved."), again,
                            QStringLiteral("Learn more"), QStringLiteral("https://example.invalid/"), {});
      },
      [](TFrm_Dialog* d) {
        EXPECT_TRUE(d->grab().toImage().save(test::OutputFolder() + QStringLiteral("/prompt_again.png")));
        d->done(modal::mrOk);
      });
  RunAlert([] { TAlert::Ok(ShortenPeerText(Words(3000))); },
           [](TFrm_Dialog* d) {
             EXPECT_TRUE(d->grab().toImage().save(test::OutputFolder() + QStringLiteral("/alert_long.png")));
             d->done(modal::mrOk);
           });
}
