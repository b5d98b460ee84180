/*
 * Checks how typed numbers are corrected and committed, first in a bare model and then in a line
 * edit and an editable combo box. The model takes a typed text, a reference text, a type and a
 * range, and hands back a corrected text with a verdict through a callback. The controls add a
 * character filter, the focus and Enter handling that triggers a commit, and a change callback.
 * The order matters: settings and the reference come first, then the text to verify. The combo
 * cases also drive a real window, because picks from the list and Tab depend on focus.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include "support/test_environment.h"
#include "toolkit/number_edits.h"

using namespace tavlo;

namespace {
// One line of the verification table: the model's settings, the reference it falls back on, the
// typed text, and the text and verdict that must come out.
struct Row {
  TNumValueType type;
  qint32 min, max, def;
  bool allowEmpty;
  const char* oldText;  // reference from a focus entry; "" for a never-focused control
  const char* typed;
  const char* text;
  bool valid;
};
}  // namespace

// A limit corrects and reports bad: 150 in 0..100 becomes 100. Text that is no number, such as
// "4-2", returns to the reference 5 and still counts as valid. A range that is reversed (60..5) or
// has equal ends (0..0) limits nothing, so 1000 and -30 pass. With an empty reference even a
// fitting 50 is kept but reported bad.
TEST(NumberModel, VerificationTable) {
  const Row rows[] = {
      {TNumValueType::Integer, 0, 100, 0, false, "5", "150", "100", false},
      {TNumValueType::Integer, 0, 100, 0, false, "5", "007", "7", true},
      {TNumValueType::Integer, 0, 100, 0, false, "5", "-", "5", true},
      {TNumValueType::Integer, 0, 100, 0, false, "5", "4-2", "5", true},
      {TNumValueType::Integer, 0, 100, 5, false, "5", "", "5", false},
      {TNumValueType::Integer, 60, 5, 0, false, "5", "1000", "1000", true},
      {TNumValueType::Integer, 0, 0, 0, false, "5", "-30", "-30", true},
      {TNumValueType::Integer, 0, 100, 0, false, "", "50", "50", false},
      {TNumValueType::Float, 0, 100, 0, false, "1", "3.14159", "3.14159", true},
      {TNumValueType::Float, 0, 100, 0, false, "1", "1.50", "1.5", true},
      {TNumValueType::Float, 0, 100, 0, false, "2.5", "1..2", "2.5", true},
      {TNumValueType::Float, 0, 100, 0, false, "1", "100.5", "100", false},
  };
  for (const Row& r : rows) {
    // A new model for each row, so no text, value or verdict carries over from the row before.
    TNumberModel model;
    model.NumberType = r.type;
    model.MinValue = r.min;
    model.MaxValue = r.max;
    model.DefaultValue = r.def;
    model.IsAllowEmpty = r.allowEmpty;
    // The reference must be in place before Verify, since the rows with unreadable text expect it
    // back.
    model.SetOldText(QString::fromLatin1(r.oldText));
    bool reported = true;
    model.OnVerify = [&](TNumberModel* sender, bool valid) {
      EXPECT_EQ(sender, &model);
      reported = valid;
    };
    model.Verify(QString::fromLatin1(r.typed));
    EXPECT_EQ(model.Text(), QString::fromLatin1(r.text)) << r.typed;
    EXPECT_EQ(reported, r.valid) << r.typed;
  }
}

TEST(NumberModel, EmptyAllowedKeepsTheLastNumberAndDecimalsAreTheFallback) {
  // Stays alive to the end of the test, so both models run under it; the decimal texts expected
  // below are still written with a point.
  test::CommaDecimalLocale comma;
  TNumberModel model;
  model.MaxValue = 100;
  model.IsAllowEmpty = true;
  model.SetOldText(QStringLiteral("0"));
  model.Verify(QStringLiteral("42"));
  // Starts as false, so the expected true can come only from the callback during the second
  // Verify.
  bool reported = false;
  model.OnVerify = [&](TNumberModel*, bool valid) { reported = valid; };
  // An allowed empty text is valid and does not reset the number: Value still gives the 42
  // verified before.
  model.Verify(QString());
  EXPECT_TRUE(reported);
  EXPECT_EQ(model.Value(), 42);

  TNumberModel decimal;
  decimal.NumberType = TNumValueType::Float;
  decimal.MaxValue = 100;
  // The reference goes through ReferenceText first, as the fallback for the unreadable "abc" that
  // follows.
  decimal.SetOldText(decimal.ReferenceText(QStringLiteral("1.5")));
  decimal.Verify(QStringLiteral("abc"));
  EXPECT_EQ(decimal.Text(), QStringLiteral("1.5"));  // not the whole part 1, nor 0
  EXPECT_FLOAT_EQ(decimal.FloatValue(), 1.5f);
  EXPECT_EQ(decimal.Value(), 0);  // neither text is a whole number: the default
}

// No range is set here, so the correction to 100 comes from the limits a new edit starts with.
TEST(NumberEdit, EnterCommitsOnceAndCorrectsOutOfRangeText) {
  TNumberEdit edit;
  EXPECT_EQ(edit.FilterChar(), QStringLiteral("-0123456789"));
  EXPECT_EQ(edit.OldValue(), 0);
  QStringList log;
  edit.SetOnVerify([&](TNumberModel*, bool valid) { log << (valid ? "verify:ok" : "verify:bad"); });
  edit.OnChange = [&](QObject*) { log << QStringLiteral("change"); };
  // Sent by hand, so the edit enters its focused state without being shown or active. The event
  // lives on the stack because sendEvent delivers at once and takes no ownership.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(&edit, &in);
  QTest::keyClicks(&edit, QStringLiteral("15a0"));  // the letter is filtered out
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text(), QStringLiteral("100"));
  // The verdict comes before the change, and a corrected text still raises the change although its
  // verdict is bad.
  EXPECT_EQ(log, (QStringList{QStringLiteral("verify:bad"), QStringLiteral("change")}));
  log.clear();
  // A second Enter on the text just committed neither verifies nor reports again.
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_TRUE(log.isEmpty());
}

// With exit not accepted, losing the focus drops the pending edit's change report; a later focus
// entry followed by Enter reports exactly one.
TEST(NumberEdit, LeavingWithoutAcceptExitRaisesNoChange) {
  TNumberEdit edit;
  edit.SetIsAcceptExit(false);
  int changes = 0;
  edit.OnChange = [&](QObject*) { ++changes; };
  QFocusEvent in(QEvent::FocusIn);
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&edit, &in);
  QTest::keyClicks(&edit, QStringLiteral("42"));
  QApplication::sendEvent(&edit, &out);
  EXPECT_EQ(changes, 0);
  QApplication::sendEvent(&edit, &in);  // the handler comes back with the focus
  // Just the number of reports is checked, so it does not matter whether the 7 replaces or extends
  // the text left in the box.
  QTest::keyClicks(&edit, QStringLiteral("7"));
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(changes, 1);

  TNumberEdit code;
  QStringList verdicts;
  code.SetOnVerify([&](TNumberModel*, bool valid) { verdicts << (valid ? "ok" : "bad"); });
  // Setting text from code also verifies. The order of the two verdicts is part of the check, as a
  // listener sees both.
  code.SetText(QStringLiteral("50"));  // never focused: first bad, then ok inside the commit
  EXPECT_EQ(verdicts, (QStringList{QStringLiteral("bad"), QStringLiteral("ok")}));
}

// A turn of the wheel at either end must land on a listed entry, and the event counts as handled
// even when the selection cannot move further.
TEST(NumberComboEdit, WheelStepsThroughTheListWithinItsEnds) {
  TNumberComboEdit combo;
  EXPECT_EQ(combo.FilterChar(), QStringLiteral("0123456789"));
  EXPECT_EQ(combo.OldValue(), 1000000000);
  combo.addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")});
  combo.setCurrentIndex(-1);
  auto wheel = [&](int delta) {
    // The turn is passed as the angle delta with an empty pixel delta, as a plain mouse wheel
    // reports it; 120 is one notch.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo, &event);
    // An ignored wheel event would travel on to the parent widget, which could then scroll while
    // the pointer is over the combo.
    EXPECT_TRUE(event.isAccepted());
  };
  // With nothing selected (index -1) the turn lands on the first entry, 8.
  wheel(-120);
  EXPECT_EQ(combo.currentText(), QStringLiteral("8"));
  combo.setCurrentIndex(2);
  // Index 2 is the last of three entries; the turn leaves 10 showing rather than running off the
  // list or stepping back to 9.
  wheel(120);
  EXPECT_EQ(combo.currentText(), QStringLiteral("10"));

  TNumberComboEdit signedCombo;
  signedCombo.SetMinValue(-5);
  signedCombo.SetNumberType(TNumValueType::Integer);
  // A minimum below zero brings the minus sign into the filter, which the first combo's filter
  // lacks.
  EXPECT_EQ(signedCombo.FilterChar(), QStringLiteral("-0123456789"));
}

TEST(NumberComboEdit, APickFromTheListIsCommittedOnce) {
  TNumberComboEdit combo;
  combo.SetMinValue(8);
  combo.SetMaxValue(300);
  combo.addItems({QStringLiteral("12"), QStringLiteral("16"), QStringLiteral("18")});
  // The starting text is set before OnChange is connected, so it cannot show up among the reports.
  combo.setEditText(QStringLiteral("12"));
  QList<qint32> reports;
  // Reads the value inside the callback, so the combo must already hold the new number when it
  // reports.
  combo.OnChange = [&](QObject*) { reports << combo.Value(); };
  combo.show();
  combo.showPopup();
  QAbstractItemView* list = combo.view();
  // The item's rectangle and the click need a list that is laid out and on screen, so the popup is
  // awaited first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  const QRect item = list->visualRect(list->model()->index(2, 0));
  // Item views take mouse input on their viewport, and visualRect is in the viewport's
  // coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  // The popup may close a little after the click, so the results are read once it is gone.
  ASSERT_TRUE(test::WaitUntil([&] { return !list->isVisible(); }));
  EXPECT_EQ(combo.currentText(), QStringLiteral("18"));
  EXPECT_EQ(reports, QList<qint32>{18});
}

// A combo in a window beside another field, keys sent to the focused widget as
// a keyboard sends them.
class NumberComboKeys : public ::testing::Test {
 protected:
  // The window owns the layout and both fields. The plain line edit gives Tab somewhere to move
  // the focus. The range 8..300 and the listed 60 are what the typed cases play against.
  void SetUp() override {
    auto* row = new QHBoxLayout(&window);
    combo = new TNumberComboEdit(&window);
    combo->SetMinValue(8);
    combo->SetMaxValue(300);
    combo->SetNumberType(TNumValueType::Integer);
    combo->addItems({QStringLiteral("8"), QStringLiteral("60"), QStringLiteral("72")});
    combo->OnChange = [this](QObject*) { reports << combo->Value(); };
    row->addWidget(combo);
    row->addWidget(new QLineEdit(&window));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Clicks into the field, replaces its text with what is typed and ends with key.
  void Type(const QString& typed, Qt::Key end) {
    // The click goes to the inner line edit, but Qt makes the combo its focus proxy, so the combo
    // is the focus widget that receives the keys.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(4, combo->lineEdit()->height() / 2));
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == combo; }));
    QWidget* focused = QApplication::focusWidget();
    // Selects the old text so that the typed characters replace it instead of being added to it.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, typed);
    QTest::keyClick(focused, end);
  }

  QWidget window;
  TNumberComboEdit* combo = nullptr;
  // The combo's value at each OnChange, cleared before a case types anything.
  QList<qint32> reports;
};

TEST_F(NumberComboKeys, TypedSizesCommitOnEnterAndOnLeavingClampedAndWithoutLetters) {
  const struct {
    const char* typed;
    Qt::Key end;
    const char* shown;
  } cases[] = {
      {"6", Qt::Key_Return, "8"},       // not completed to the listed 60, clamped to the minimum
      {"33", Qt::Key_Return, "33"},     // a size the list lacks
      {"500", Qt::Key_Enter, "300"},    // clamped to the maximum
      {"2a6", Qt::Key_Return, "26"},    // letters are refused
      {"45", Qt::Key_Tab, "45"},        // leaving the field commits
  };
  // The cases share one combo, so each types over the text the previous one left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    reports.clear();
    Type(QString::fromLatin1(c.typed), c.end);
    EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.shown));
    // Exactly one report, already holding the corrected number: typing 500 must give {300}, with
    // no 500 before it.
    EXPECT_EQ(reports, QList<qint32>{QString::fromLatin1(c.shown).toInt()});
  }
}
