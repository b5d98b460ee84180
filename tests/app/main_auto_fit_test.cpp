// Auto-fit reached in the main window: the toolbar button shows the panel only
// with sample content, the panel fills the selection, and the window's undo key
// takes the fill back.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "assets/auto_fit_support.h"
#include "assets/autofit/auto_fit_components.h"
#include "assets/autofit/auto_fit_panels.h"
#include "components/base/fesk_group.h"
#include "editor/page_worker.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Each arg call fills the lowest-numbered marker left, so the chain runs id, x, y, z although the
// parameters run id, z, x, y. FitLabel("b", 1, 20, 120) gives control b at x=20, y=120 with
// zOrder=1; swapping two calls would still compile but misplace the label.
QString FitLabel(const char* id, int z, int x, int y) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Label" x="%2" y="%3" w="100" h="30" zOrder="%4"/>)")
      .arg(QString::fromLatin1(id))
      .arg(x)
      .arg(y)
      .arg(z);
}

class MainAutoFitTest : public test::WindowReachFixture {
 protected:
  void TearDown() override {
    // The manager is reached through a static accessor and outlives the test, so its state is
    // reset before the base fixture tears down.
    TAutoFitManager::Reset();
    WindowReachFixture::TearDown();
  }
  // Requests an action update on each poll, so a change in the sample content can reach the
  // action. The result is false when the wait ends without the wanted state, which makes it usable
  // for both shown and hidden.
  bool ActionShown(bool shown) {
    return test::WaitUntil([&] {
      win->RequestActionsUpdate();
      return win->Actions()->Action("Act_AutoFit")->isVisible() == shown;
    });
  }
  QStringList Texts() {
    QStringList texts;
    // The fixed order a, b, c lets two snapshots be compared index by index.
    for (const char* id : {"a", "b", "c"}) texts << Com(id)->GetComponentPropValue(QStringLiteral("Text")).toString();
    return texts;
  }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

TEST_F(MainAutoFitTest, TheButtonShowsThePanelThatFillsThreeLabelsAndTheUndoKeyTakesItBack) {
  test::AutoFitFolder folder;
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [](TFeskDocument* document) {
                           // The labels are 30 high and start at y 40, 120 and 200, so they do not
                           // overlap and a click can hit just one.
                           test::SetControls(document->GetFirstPage(),
                                             FitLabel("a", 0, 20, 40) + FitLabel("b", 1, 20, 120) + FitLabel("c", 2, 20, 200));
                         }),
            nullptr);
  // Without sample content the action stays hidden.
  EXPECT_TRUE(ActionShown(false));
  // An ASSERT inside a helper returns from that helper alone; the wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(test::AutoFitFolder::Unpack());
  ASSERT_TRUE(ActionShown(true));

  win->FeskPageWorker()->SetScaleValue(1);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("a"), QPointF(10, 10)));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, OnView(Com("b"), QPointF(10, 10)));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, OnView(Com("c"), QPointF(10, 10)));
  ASSERT_EQ(win->FeskPageWorker()->GetActiveGroup()->SelItems().size(), 3);
  const QStringList before = Texts();

  auto* button = win->findChild<QWidget*>(QStringLiteral("Btn_AutoFit"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  Click(button);
  TFrame_AutoFitSetting* panel = TAutoFitManager::I().Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  // The panel hangs 6 pixels below the button's bottom-left corner, in window coordinates.
  EXPECT_EQ(panel->pos(), button->mapTo(win, QPoint(0, button->height() + 6)));
  EXPECT_TRUE(panel->TextFrame()->isEnabled());
  EXPECT_FALSE(panel->ImageFrame()->isEnabled());

  Click(panel->TextFrame()->Row(0));
  Click(panel->findChild<QPushButton*>(QStringLiteral("Btn_Both")));
  const QStringList after = Texts();
  // A set drops duplicates, so size 3 means three different texts.
  EXPECT_EQ(QSet<QString>(after.begin(), after.end()).size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(after[i], before[i]);

  // The idle pass offers the undo for the fill before the key reaches it.
  ASSERT_TRUE(test::WaitUntil([&] {
    win->RequestActionsUpdate();
    return win->Actions()->Action("Act_Undo")->isEnabled();
  }));
  win->activateWindow();
  View()->setFocus();
  // The key goes to whatever has the focus, so the view must hold it first.
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  // One key press has to bring back all three texts, so the fill must be a single undo step.
  EXPECT_TRUE(test::WaitUntil([&] { return Texts() == before; })) << Texts().join(u'|').toStdString();

  // The button hides the panel again; closing the project hides it too.
  Click(button);
  EXPECT_FALSE(panel->isVisible());
  Click(button);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(win->CloseProject(false));
  EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace tavlo::app
