// Converting a selection into a repeater in the real window: the toolbar
// button converts, Ctrl+Z gives the components back and Ctrl+Y converts
// again; the button follows the action, and a right click offers it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QMenu>
#include <QTest>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/repeater.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "window_reach_fixture.h"

namespace tavlo::app {

class RepeaterWindowTest : public test::WindowReachFixture {
 protected:
  // Puts the controls on the first page of a new web document before the window shows it. Each
  // test asserts that the returned worker is not null, since Root() and Key() go through the
  // window's current worker.
  TFeskPageWorker* Open(const QString& controls) {
    return OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
      test::SetControls(document->GetFirstPage(), controls);
    });
  }
  TFeskGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  // Focus is moved to the selection frame first, so a shortcut is not taken by a button or panel
  // clicked earlier, such as the toolbar button. The key then goes to whichever widget holds the
  // focus, or to the window when none does.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  // Looks only at the root's direct children and gives nullptr when none is a repeater, so the
  // tests can poll it both for a conversion and for its undo.
  TFeskRepeater* Repeater() const {
    for (TFeskComponent* com : Root()->Items()) {
      if (auto* rep = qobject_cast<TFeskRepeater*>(com)) return rep;
    }
    return nullptr;
  }
  // Keeps the order of Items(), so comparing the list checks the stacking of the components as
  // well as their presence.
  QStringList TopIDs() const {
    QStringList ids;
    for (TFeskComponent* com : Root()->Items()) ids << com->ID();
    return ids;
  }
};

TEST_F(RepeaterWindowTest, TheButtonConvertsAndCtrlZGivesTheComponentsBack) {
  TFeskPageWorker* worker = Open(test::ShapeControl(QStringLiteral("s1"), 0, 20, 20) +
                                 test::ShapeControl(QStringLiteral("s2"), 1, 20, 120));
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(Offered("Act_SelAllCom"));
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(Root()->SelItems().size(), 2);

  // The toolbar button converts the whole selection.
  ASSERT_TRUE(Offered("Act_TranstoRepeater"));
  auto* button = win->Control<QWidget>(QStringLiteral("Btn_TransToRepeater"));
  ASSERT_NE(button, nullptr);
  // Each poll asks for another update of the actions, so the wait does not hang on a single
  // refresh having come at the right moment.
  ASSERT_TRUE(test::WaitUntil([&] {
    win->RequestActionsUpdate();
    return button->isEnabled() && button->isVisible();
  }));
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_TRUE(test::WaitUntil([&] { return Repeater() != nullptr; }));

  TFeskRepeater* rep = Repeater();
  ASSERT_NE(rep, nullptr);
  // Both shapes have left the root: its two items became one repeater, which holds a single
  // repeater item with the two shapes inside.
  EXPECT_EQ(Root()->Items().size(), 1);
  ASSERT_EQ(rep->RepeaterItems().size(), 1);
  EXPECT_EQ(rep->RepeaterItems().first()->Items().size(), 2);

  ASSERT_TRUE(Offered("Act_Undo"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return Repeater() == nullptr; }));
  // Undo has to restore identity, order and place: s1 at (20, 20) and s2 at (20, 120), the
  // coordinates they were opened with.
  EXPECT_EQ(TopIDs(), (QStringList{"s1", "s2"}));
  EXPECT_EQ(Com("s1")->Position(), QPointF(20, 20));
  EXPECT_EQ(Com("s2")->Position(), QPointF(20, 120));

  ASSERT_TRUE(Offered("Act_Redo"));
  Key(Qt::Key_Y, Qt::ControlModifier);
  // The repeater is looked up again on the root, because rep was taken before the undo removed
  // that repeater from the page.
  ASSERT_TRUE(test::WaitUntil([&] { return Repeater() != nullptr; }));
  EXPECT_EQ(Root()->Items().size(), 1);
  EXPECT_EQ(Repeater()->RepeaterItems().size(), 1);
}

TEST_F(RepeaterWindowTest, TheToolbarButtonFollowsTheConversionAction) {
  TFeskPageWorker* worker = Open(test::ShapeControl(QStringLiteral("s1"), 0, 20, 20));
  ASSERT_NE(worker, nullptr);
  QAction* action = win->Actions()->Action("Act_TranstoRepeater");
  auto* button = win->Control<QWidget>(QStringLiteral("Btn_TransToRepeater"));
  ASSERT_NE(button, nullptr);
  // Nothing selected: nothing to convert.
  EXPECT_TRUE(test::WaitUntil([&] {
    // The hidden action and the disabled button must be seen in the same poll, so one of them
    // lagging behind keeps the wait going.
    win->RequestActionsUpdate();
    return !action->isVisible() && !button->isEnabled();
  }));
  ASSERT_TRUE(Offered("Act_SelAllCom"));
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(Offered("Act_TranstoRepeater"));
  EXPECT_TRUE(test::WaitUntil([&] {
    win->RequestActionsUpdate();
    return action->isVisible() && button->isEnabled();
  }));
}

// The component menu a right click opens converts the component under it.
TEST_F(RepeaterWindowTest, TheComponentMenuConvertsTheComponentUnderThePointer) {
  TFeskPageWorker* worker = Open(test::ShapeControl(QStringLiteral("s1"), 0, 20, 20) +
                                 test::ShapeControl(QStringLiteral("s2"), 1, 20, 120));
  ASSERT_NE(worker, nullptr);
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, OnView(Com("s2"), QPointF(50, 30)));
  QMenu* menu = nullptr;
  // The menu is found as the application's active popup. The lambda writes it to the outer
  // variable, so the click below uses the very menu that was seen visible.
  ASSERT_TRUE(test::WaitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  }));
  ASSERT_TRUE(ClickMenuItem(menu, "Act_TranstoRepeater"));
  TFeskRepeater* rep = Repeater();
  ASSERT_NE(rep, nullptr);
  // Nothing was selected before the right click, so only s2 is converted: s1 stays a direct child
  // of the root, and the repeater takes over s2's position (20, 120).
  EXPECT_EQ(Com("s1")->ParentGroup(), Root());
  ASSERT_EQ(rep->RepeaterItems().size(), 1);
  ASSERT_EQ(rep->RepeaterItems().first()->Items().size(), 1);
  EXPECT_EQ(rep->Position(), QPointF(20, 120));
}

}  // namespace tavlo::app
