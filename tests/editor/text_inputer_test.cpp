/*
 * Exercises the in-place text editor of the page editor, from opening it over a selected component
 * to committing, cancelling or losing it. The page editor shows one of two inputs, a single-line
 * edit or a memo, depending on the component, and switches undo recording off while it is open. A
 * commit with changed text writes it back as one undo step and reports the closing, while a cancel
 * or an unchanged text leaves no step and no closing report. The remaining tests cover placement
 * within the form and the editor's end when the component, the page or the form goes first.
 */
#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QTest>
#include <utility>
#include <vector>

#include "components/base/fesk_group.h"
#include "components/base/fesk_text_component.h"
#include "core/undo_manager.h"
#include "editor/overlays/text_inputer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "page_load_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class TextInputerTest : public PageEditorTest {
 protected:
  void SetUp() override {
    // The page holds one component for each input: the label opens the single-line edit, the text
    // area opens the memo.
    TFeskPage* page = AddPage(QStringLiteral("P"),
                              QStringLiteral(R"(<control controlID="l" controlTypeID="Label" x="10" y="10" w="120" h="30" zOrder="0"><text>Hello</text></control>)"
                                             R"(<control controlID="t" controlTypeID="TextArea" x="10" y="80" w="200" h="90" zOrder="1"><text>One</text></control>)"));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    // Visibility reports are collected in order. Opening carries the result -1 and a changed
    // commit carries 1.
    worker.OnTextInputerVisibleChange = [this](QObject*, bool visible, int result) { events.emplace_back(visible, result); };
  }

  // The editor opens for the selected component, so the selection has to come before
  // ShowTextInputer.
  TFeskTextComponent* Open(const char* id) {
    auto* com = qobject_cast<TFeskTextComponent*>(Root()->GetComByID(QString::fromLatin1(id), true));
    EXPECT_NE(com, nullptr);
    Root()->SelOneItem(com);
    worker.ShowTextInputer();
    EXPECT_TRUE(Inputer()->isVisible());
    return com;
  }
  TFeskTextInputer* Inputer() { return worker.TextInputer(); }
  // The undo position of the current page. Tests compare two readings instead of relying on an
  // absolute value.
  int Steps() { return worker.GetUndoManager()->CurrentPage()->Header(); }
  bool UndoOn() { return worker.GetUndoManager()->Enable(); }

  std::vector<std::pair<bool, int>> events;
};

// Return commits whether it comes alone, with Shift or with Ctrl. The inserted text replaces the
// whole "Hello" and loses both break characters, so "Go\r\non" becomes "Goon".
TEST_F(TextInputerTest, TheSingleLineEditDropsBreaksAndEnterCommitsOneStepWithAnyModifier) {
  for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                          Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    SCOPED_TRACE(int(modifiers));
    events.clear();
    TFeskTextComponent* label = Open("l");
    const QString before = label->MultilineText();
    EXPECT_EQ(Inputer()->CurrentInputer(), static_cast<ITextInputer*>(Inputer()->Edit()));
    // Recording stays off while the editor is open and has to be on again after it closes, or
    // later edits could not be undone.
    EXPECT_FALSE(UndoOn());
    Inputer()->Edit()->insert(QStringLiteral("Go\r\non"));
    EXPECT_EQ(Inputer()->Edit()->text(), QStringLiteral("Goon"));
    const int steps = Steps();
    QTest::keyClick(Inputer()->Edit(), Qt::Key_Return, modifiers);
    EXPECT_FALSE(Inputer()->isVisible());
    EXPECT_TRUE(UndoOn());
    EXPECT_EQ(label->MultilineText(), QStringLiteral("Goon"));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(events, (std::vector<std::pair<bool, int>>{{true, -1}, {false, 1}}));
    // Undoing also puts the label back to its first text for the next modifier.
    worker.GetUndoManager()->Undo();
    EXPECT_EQ(label->MultilineText(), before);
  }
}

// Two closings are tried, Escape after typing and Return without typing. The events therefore hold
// two openings and no closing.
TEST_F(TextInputerTest, EscapeOrAnUnchangedTextRecordsAndRaisesNothing) {
  TFeskTextComponent* label = Open("l");
  const int steps = Steps();
  QTest::keyClicks(Inputer()->Edit(), QStringLiteral("typed"));
  QTest::keyClick(Inputer()->Edit(), Qt::Key_Escape);
  EXPECT_FALSE(Inputer()->isVisible());
  EXPECT_EQ(label->MultilineText(), QStringLiteral("Hello"));

  Open("l");
  QTest::keyClick(Inputer()->Edit(), Qt::Key_Return);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(UndoOn());
  EXPECT_EQ(events, (std::vector<std::pair<bool, int>>{{true, -1}, {true, -1}}));
}

TEST_F(TextInputerTest, AMultiLineMasterUsesAMemoOverTheComponentThatKeepsLongTexts) {
  TFeskTextComponent* area = Open("t");
  ASSERT_EQ(Inputer()->CurrentInputer(), static_cast<ITextInputer*>(Inputer()->Memo()));
  // Over the component, at its size on the form (zoom 100 %).
  QGraphicsView* view = harness.ScrollArea().View();
  // The component's corner is taken from item to scene, to view, and then to the editor's parent
  // widget, since geometry is relative to that parent.
  const QPoint corner = view->viewport()->mapTo(Inputer()->parentWidget(), view->mapFromScene(area->mapToScene(QPointF(0, 0))));
  EXPECT_EQ(Inputer()->geometry(), QRect(corner, QSize(200, 90)));
  // The cursor goes to the very end first, so that the break lands after "One".
  QTest::keyClick(Inputer()->Memo(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(Inputer()->Memo(), Qt::Key_Return);
  QTest::keyClicks(Inputer()->Memo(), QStringLiteral("Two"));
  // In the memo a plain Return writes a line break and does not commit.
  EXPECT_TRUE(Inputer()->isVisible());
  const QString longText = QString(6000, QLatin1Char('x'));
  // Appending starts a new paragraph, which is where the break after "Two" in the expected text
  // comes from.
  Inputer()->Memo()->appendPlainText(longText);
  worker.HideTextInputer(TFeskTextInputer::kConfirm);
  EXPECT_EQ(area->MultilineText(), QStringLiteral("One\nTwo\n") + longText);
  // Written under the name the kind publishes: undo finds it there.
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(area->MultilineText(), QStringLiteral("One"));
}

// The edit is 500 wide but no wider than the form, and is then pushed back inside. In a form of
// 400 it fills the whole width from x = 0 although 120 was asked. In a form of 800, asking for x =
// 700 gives 300, and y = 590 gives 600 minus the edit's height. Negative positions become 0.
TEST_F(TextInputerTest, TheEditorStaysInsideTheForm) {
  Open("l");
  QWidget* form = Inputer()->parentWidget();
  ASSERT_NE(form, nullptr);
  struct Case {
    int formWidth;
    QPointF asked;
    QRect expected;  // height -1: the edit's own height
  };
  const int h = Inputer()->Edit()->height();
  const std::vector<Case> cases = {
      {400, {120, 40}, {0, 40, 400, h}},
      {800, {-30, -5}, {0, 0, 500, h}},
      {800, {700, 590}, {300, 600 - h, 500, h}},
      {800, {100, 200}, {100, 200, 500, h}},
  };
  for (const Case& c : cases) {
    form->resize(c.formWidth, 600);
    Inputer()->Popup(static_cast<float>(c.asked.x()), static_cast<float>(c.asked.y()));
    EXPECT_EQ(Inputer()->geometry(), c.expected) << c.formWidth << " " << c.asked.x();
    // Each case starts from a closed editor, and cancelling leaves the label's text alone.
    Inputer()->Close(TFeskTextInputer::kCancel);
  }
}

// A press outside the editor is the main window's to see; its test goes
// through the window. Here: the editor opened elsewhere, or the page left,
// keeps what was typed and turns undo recording back on.
TEST_F(TextInputerTest, OpeningElsewhereOrLeavingThePageKeepsTheTypedText) {
  TFeskTextComponent* label = Open("l");
  Inputer()->Edit()->setText(QStringLiteral("Changed"));
  const int steps = Steps();
  TFeskTextComponent* area = Open("t");
  EXPECT_EQ(label->MultilineText(), QStringLiteral("Changed"));
  // The first text is committed as its own step before the editor moves on to the text area.
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Inputer()->Master(), area);
  // The editor is open again for the second component, so recording is off once more.
  EXPECT_FALSE(UndoOn());

  Inputer()->Memo()->setPlainText(QStringLiteral("Two"));
  // The page is remembered before the switch, because its stored data is examined after another
  // page has become current.
  TFeskPage* left = worker.GetCurrentPage();
  TFeskPage* other = AddPage(QStringLiteral("Q"), QString());
  ASSERT_TRUE(worker.LoadPage(other, false, true));
  EXPECT_FALSE(Inputer()->isVisible());
  EXPECT_TRUE(UndoOn());
  bool stored = false;
  // The text is looked for in the stored controls of the page that was left, which shows that it
  // was committed before the page was saved.
  for (pugi::xml_node control : Controls(left).children("control")) {
    if (QString::fromUtf8(control.attribute("controlID").value()) == QLatin1String("t"))
      stored = QString::fromUtf8(control.child("text").text().get()).contains(QStringLiteral("Two"));
  }
  EXPECT_TRUE(stored);
}

// With the component gone there is nowhere to write to, so the editor closes without a step, drops
// its master and turns recording back on.
TEST_F(TextInputerTest, AFreedMasterOnlyHides) {
  TFeskTextComponent* label = Open("l");
  const int steps = Steps();
  delete label;
  EXPECT_FALSE(Inputer()->isVisible());
  EXPECT_EQ(Inputer()->Master(), nullptr);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(UndoOn());
}

// The editor is a child widget of the form, and Qt deletes children with their parent. The page
// editor must then report null instead of keeping a dangling pointer.
TEST_F(TextInputerTest, TheFormMayFreeTheEditorBeforeThePageEditor) {
  Open("l");
  ASSERT_NE(Inputer()->parentWidget(), nullptr);
  delete Inputer();
  EXPECT_EQ(worker.TextInputer(), nullptr);
  // Nothing left to close or free twice.
  worker.HideTextInputer(TFeskTextInputer::kConfirm);
  // There is no expectation after these calls: reaching the end of the test is the check.
  worker.ShowTextInputer();
}

}  // namespace
}  // namespace tavlo::test
