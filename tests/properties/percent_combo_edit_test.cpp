/*
 * Tests the editable percent box: how it filters, normalises and clamps typed text, and when it
 * reports a value. The fixture collects what OnChangeProc delivers in `reports_`, and
 * TypeAndLeave() plays one visit to the box from focus in to focus out. It sends the focus events
 * itself, so only the popup test has to show the window.
 */
#include "properties/percent_combo_edit.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "support/test_environment.h"

namespace tavlo {
namespace {

class PercentComboEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(300, 400);
    box_ = new TPercentComboEdit(&window_);
    box_->OnChangeProc = [this](int value) { reports_ << value; };
    // Every test starts from 100, which also serves as the last valid value when the text holds no
    // number.
    box_->SetValue(100);
  }

  // The user enters the box, replaces its text by typing and leaves it.
  void TypeAndLeave(const QString& keys) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box_, &in);
    box_->lineEdit()->selectAll();
    // Delete empties the selected text even when no keys follow, which is how a test leaves the
    // box blank.
    QTest::keyClick(box_, Qt::Key_Delete);
    if (!keys.isEmpty()) QTest::keyClicks(box_, keys);
    // Taken before the focus leaves, because leaving rewrites the text: "5" is held here and
    // becomes "6%" afterwards.
    typed_ = box_->currentText();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box_, &out);
  }

  QWidget window_;
  TPercentComboEdit* box_ = nullptr;
  QList<int> reports_;
  QString typed_;
};

TEST_F(PercentComboEditTest, TheBuiltInListSetsTheLimits) {
  EXPECT_EQ(box_->count(), 14);
  EXPECT_EQ(box_->itemText(0), "6%");
  EXPECT_EQ(box_->MinValue(), 6);
  EXPECT_EQ(box_->MaxValue(), 400);
  EXPECT_EQ(box_->maxVisibleItems(), 14);
  // The limits follow the list's smallest and largest entry, 6 and 400. Without entries they fall
  // back to 0 and 100.
  box_->SetItems({});
  EXPECT_EQ(box_->MinValue(), 0);
  EXPECT_EQ(box_->MaxValue(), 100);
}

TEST_F(PercentComboEditTest, TypedTextIsFilteredNormalisedAndClampedOnLeaving) {
  struct Case {
    const char* keys;
    const char* typed;  // what the field holds before leaving
    const char* shown;
    int reported;
  };
  const Case cases[] = {
      {"050", "050", "50%", 50},    // leading zero dropped
      {"5a0", "50", "50%", 50},     // letters cannot be typed
      {"12345", "1234", "400%", 400},  // four characters at most, then the maximum
      {"5", "5", "6%", 6},          // the minimum
      {"999", "999", "400%", 400},  // the maximum
  };
  for (const Case& c : cases) {
    // Each case starts from 100 and ends on another value, so exactly one report is expected. For
    // "12345" the field keeps "1234", and 1234 is then cut to the maximum of 400.
    box_->SetValue(100);
    reports_.clear();
    TypeAndLeave(QString::fromLatin1(c.keys));
    EXPECT_EQ(typed_, QString::fromLatin1(c.typed)) << c.keys;
    EXPECT_EQ(box_->currentText(), QString::fromLatin1(c.shown)) << c.keys;
    EXPECT_EQ(reports_, QList<int>{c.reported}) << c.keys;
  }

  box_->SetValue(80);
  TypeAndLeave(QString());
  EXPECT_EQ(box_->currentText(), "80%");  // an empty box shows the last value
  EXPECT_EQ(box_->GetValue(), 80);
}

TEST_F(PercentComboEditTest, NormalisingAndReadingText) {
  // The blanks and the leading zero go, and the text ends at the percent sign, so the 7 is lost.
  // When only zeros are left, the result is empty.
  EXPECT_EQ(TPercentComboEdit::NormaliseText(QStringLiteral(" 050%7 ")), "50%");
  EXPECT_EQ(TPercentComboEdit::NormaliseText(QStringLiteral("00%")), QString());
  EXPECT_EQ(TPercentComboEdit::NormaliseText(QStringLiteral("%")), QString());
  box_->setEditText(QStringLiteral("%"));
  EXPECT_EQ(box_->GetValue(), 100);  // no number
  box_->setEditText(QStringLiteral("3%"));
  EXPECT_EQ(box_->GetValue(), 6);
  // The text is still "3%". The limit applies when the value is read, so the same text gives 6
  // before this call and 3 after it.
  box_->SetMinValue(-1);
  EXPECT_EQ(box_->GetValue(), 3);  // -1: no lower limit
}

TEST_F(PercentComboEditTest, SetValueReportsNothingAndAPickReportsOnce) {
  reports_.clear();
  box_->SetValue(250);
  EXPECT_EQ(box_->currentText(), "250%");
  EXPECT_TRUE(reports_.isEmpty());
  box_->SetValue(1000);
  EXPECT_EQ(box_->currentText(), "400%");

  int notified = 0;
  box_->OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, box_);
    ++notified;
  };
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  box_->showPopup();
  QAbstractItemView* list = box_->view();
  ASSERT_TRUE(test::WaitUntil([&] { return list->isVisible(); }));
  // Row 11 of the built-in list is "200%". The click position is worked out only once the list is
  // visible.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(11, 0)).center());
  ASSERT_TRUE(test::WaitUntil([&] { return !list->isVisible(); }));
  EXPECT_EQ(box_->currentText(), "200%");
  EXPECT_EQ(box_->GetValue(), 200);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(reports_.isEmpty());  // the notify event takes precedence
}

TEST_F(PercentComboEditTest, EnterReportsTheNormalisedTextOnce) {
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(box_, &in);
  box_->lineEdit()->selectAll();
  reports_.clear();
  QTest::keyClicks(box_, QStringLiteral("075"));
  QTest::keyClick(box_, Qt::Key_Return);
  // Return keeps the bare number while the box has the focus. The second Return finds the value
  // unchanged and reports nothing more.
  EXPECT_EQ(box_->currentText(), "75");
  QTest::keyClick(box_, Qt::Key_Return);
  EXPECT_EQ(reports_, QList<int>{75});
}

}  // namespace
}  // namespace tavlo
