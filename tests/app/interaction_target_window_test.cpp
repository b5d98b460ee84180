// The main window's handler of a chosen interaction target: the dialog
// answered from the modal loop, one undo step that Ctrl+Z takes back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "app/main_form.h"
#include "components/base/fesk_component.h"
#include "core/interaction_model.h"
#include "core/undo_manager.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "support/interaction_set_answerer.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Calls the window's handler directly, without the panel or its tree, so a failure here points to
// the handler, the dialog or the undo record.
class InteractionTargetWindowTest : public test::WindowReachFixture {
 protected:
  TFeskPageWorker* OpenButtonAndShape() {
    return OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
      test::SetControls(document->GetFirstPage(),
                        QStringLiteral(R"(<control controlID="b" controlTypeID="Button" x="20" y="20" w="80" h="30" zOrder="0"/>)") +
                            test::ShapeControl(QStringLiteral("s"), 1, 200, 100));
    });
  }
  // Read as a position in the current page's undo list. The test compares it with a value taken
  // beforehand, so it need not start at zero.
  int UndoSteps() const { return win->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }
  // Covers the component's first interactive entry, the same one the test passes to the handler.
  // Commands under different events and targets are added together.
  static int Commands(TFeskComponent* com) {
    int count = 0;
    const TInteractiveData* data = com->InteractiveEntries()->Items(0)->Data();
    for (int e = 0; e < data->Events().Count(); ++e) {
      const auto& behaviours = data->Events().Items(e)->Behaviours();
      for (int b = 0; b < behaviours.Count(); ++b) {
        const auto& targets = behaviours.Items(b)->Targets();
        for (int t = 0; t < targets.Count(); ++t) count += targets.Items(t)->Commands().Count();
      }
    }
    return count;
  }
  // Chooses by the command name kept in the item data. With no match the selection is left alone,
  // and the check of CmdName fails later.
  static void PickMove(TFrm_InteractionSet* dialog) {
    for (int i = 0; i < dialog->CommandList()->count(); ++i) {
      if (dialog->CommandList()->item(i)->data(Qt::UserRole + 1).toString() == QLatin1String("Move")) {
        dialog->CommandList()->setCurrentRow(i);
      }
    }
  }
};

TEST_F(InteractionTargetWindowTest, AcceptedTargetIsOneUndoStep) {
  TFeskPageWorker* worker = OpenButtonAndShape();
  ASSERT_NE(worker, nullptr);
  TFeskComponent* button = Com("b");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(Com("s"), nullptr);
  TInteractiveEntry* entry = button->InteractiveEntries()->Items(0);
  // Taken after the document is open, so that only steps added by the handler count below.
  const int steps = UndoSteps();

  {
    // Set up before the call, which does not return until the dialog is closed. No choice is made,
    // so nothing may be added to the entry.
    test::InteractionSetAnswerer cancel(2);
    win->OnInteractiveTargetSelect(nullptr, button, QVariant(), QString(), QStringLiteral("s"), entry);
    EXPECT_EQ(cancel.dialogs, 1);
  }
  EXPECT_EQ(UndoSteps(), steps) << "a cancelled dialog records nothing";
  EXPECT_EQ(Commands(button), 0);

  {
    test::InteractionSetAnswerer accept(1, PickMove);
    win->OnInteractiveTargetSelect(nullptr, button, QVariant(), QString(), QStringLiteral("s"), entry);
    EXPECT_EQ(accept.dialogs, 1);
  }
  // Target and command are created together but must form a single step, or the one Ctrl+Z below
  // would take back just part of them.
  EXPECT_EQ(UndoSteps(), steps + 1);
  ASSERT_EQ(Commands(button), 1);
  TInteractiveTarget* target = entry->Data()->FindTarget(QStringLiteral("atClick"), QStringLiteral("s"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Commands().Items(0)->CmdName, QStringLiteral("Move"));
  // The button must remember the very object stored in its entry, not another one with equal
  // contents.
  EXPECT_EQ(button->LastInteractiveRec().Target, target);

  // The editor has the window's focus back, so the window's undo key reaches it.
  EXPECT_EQ(win->focusWidget(), View());
  win->activateWindow();  // the offscreen platform does not hand activation back after a modal
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  // Fetches the button again instead of using the earlier pointer, which undo may have made stale.
  EXPECT_TRUE(test::WaitUntil([&] { return Commands(Com("b")) == 0; })) << "undo takes the command back";
}

}  // namespace
}  // namespace tavlo::app
