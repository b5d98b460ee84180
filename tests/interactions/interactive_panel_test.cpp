// The interaction panel on real kinds of a page root, its edits recorded on a
// real undo stack.

#include "interactions/interactive_panel.h"

#include <QLabel>
#include <QTest>

#include "components/base/fesk_group.h"
#include "components/containers/container_kinds.h"
#include "components/containers/content_panel.h"
#include "components/containers/stack_panel.h"
#include "core/enum_display_texts.h"
#include "core/undo_manager.h"
#include "foundation/enum_str_manager.h"
#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "platform/message_bus.h"
#include "interactions/cmd_frames_geometry.h"
#include "interactions/cmd_param_panel.h"
#include "interaction_editing_test_support.h"
#include "support/english_texts.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

// Drives the interaction panel through its lists, buttons and drag handlers, and checks each edit
// in three places: the rows shown, the interaction data of the component, and the position of the
// undo stack. A test places components, writes commands straight into their data, then calls Show,
// which selects the component and makes the panel load it. Data changed behind the panel's back
// needs another Show before the rows can be trusted to match. Undo steps are compared with a count
// taken just before the edit, so whatever the preparation recorded doesn't matter.
class InteractivePanelTest : public InteractionEditingTest {
 protected:
  void SetUp() override {
    InteractionEditingTest::SetUp();
    panel = std::make_unique<TFrame_InteractivePanel>(nullptr);
    panel->FPageWorker = &worker;
    // Given a real size and shown, so that list rows have rectangles for the simulated clicks to
    // aim at.
    panel->resize(260, 680);
    panel->show();
  }
  void TearDown() override {
    // The panel holds a plain pointer to the worker, so it goes before the base class takes the
    // undo stack and the page apart.
    panel.reset();
    InteractionEditingTest::TearDown();
  }
  void Show(TFeskComponent* com) {
    pageRoot->SelOneItem(com);
    panel->Update(com, com->LastInteractiveRec(), true);
  }
  static QStringList Rows(QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
  int Steps() const { return undo->CurrentPage()->Header(); }
  // Null both when the first entry has no atClick event and when that event has no behaviour.
  // TargetIDs turns either case into an empty list.
  static TInteractiveBehaviour* Behaviour(TFeskComponent* com) {
    TInteractiveEvent* event = com->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atClick"));
    return event != nullptr && event->Behaviours().Count() > 0 ? event->Behaviours().Items(0) : nullptr;
  }
  // Reads the component's data, not the panel, so a test can tell a list that was only redrawn
  // from an order that was really stored.
  static QStringList TargetIDs(TFeskComponent* com) {
    QStringList ids;
    if (TInteractiveBehaviour* behaviour = Behaviour(com)) {
      for (const auto& target : behaviour->Targets()) ids << target->TargetID;
    }
    return ids;
  }
  // The caption is the text the target list shows for the component. At x 200 the shapes stay
  // clear of the source buttons, which end at 80.
  TFeskComponent* Shape(const QString& caption, qreal y) {
    TFeskComponent* com = Put("Shape", QRectF(200, y, 60, 30));
    com->SetCaption(caption);
    return com;
  }

  std::unique_ptr<TFrame_InteractivePanel> panel;
};

// Triggers are listed but disabled until something uses them. Adding a target is the only way in:
// adding a command needs a target first, and without a command there is no parameter frame.
TEST_F(InteractivePanelTest, NeverUsedComponentShowsGreyedTriggers) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  Show(button);
  // Keeps the loop from passing on an empty list.
  ASSERT_GT(panel->Lst_Events->count(), 0);
  for (int i = 0; i < panel->Lst_Events->count(); ++i) {
    EXPECT_FALSE(panel->Lst_Events->item(i)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(panel->Lst_Events->item(i)->checkState(), Qt::Unchecked);
  }
  EXPECT_EQ(panel->Lst_Targets->count(), 0);
  EXPECT_EQ(panel->Lst_Commands->count(), 0);
  EXPECT_TRUE(panel->Btn_Add_Target->isEnabled());
  EXPECT_FALSE(panel->Btn_Add_Cmd->isEnabled());
  EXPECT_FALSE(panel->Mu_DeleteAllTargets->isEnabled());
  EXPECT_EQ(panel->ParamPanel(), nullptr);
}

// The two drags behave differently. Dragging target 0 onto 2 swaps the pair, so one, two, three
// becomes three, two, one. Dragging command 0 onto 2 moves it and shifts the rest up, so Move,
// Resize, Rotate becomes Resize, Rotate, Move.
TEST_F(InteractivePanelTest, DragsReorderAndEachIsOneUndoStep) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  TFeskComponent* one = Shape(QStringLiteral("one"), 0);
  TFeskComponent* two = Shape(QStringLiteral("two"), 50);
  TFeskComponent* three = Shape(QStringLiteral("three"), 100);
  for (TFeskComponent* target : {one, two, three}) AddCmd(button, target, QStringLiteral("Move"));
  AddCmd(button, one, QStringLiteral("Resize"));
  AddCmd(button, one, QStringLiteral("Rotate"));
  Show(button);
  EXPECT_EQ(Rows(panel->Lst_Targets), QStringList({"one", "two", "three"}));
  EXPECT_EQ(panel->Lst_Commands->count(), 3);
  EXPECT_NE(qobject_cast<TCmdParamFrame*>(panel->ParamPanel()), nullptr);

  // Taken after the commands are in place, so only the two drags are counted.
  const int steps = Steps();
  panel->Lst_TargetsDragChange(0, 2);
  EXPECT_EQ(Rows(panel->Lst_Targets), QStringList({"three", "two", "one"}));
  EXPECT_EQ(TargetIDs(button), QStringList({three->ID(), two->ID(), one->ID()}));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_TRUE(worker.pageModified);

  // Commands of "one", now last: the first dragged onto the third moves.
  panel->Lst_Targets->setCurrentRow(2);
  // Sent to the viewport, the child widget that receives mouse events in an item view; row
  // rectangles are in its coordinates too.
  QTest::mouseClick(panel->Lst_Targets->viewport(), Qt::LeftButton, Qt::NoModifier,
                    panel->Lst_Targets->visualItemRect(panel->Lst_Targets->item(2)).center());
  ASSERT_EQ(panel->CurrentTarget()->TargetID, one->ID());
  QStringList before;
  for (const auto& c : panel->CurrentTarget()->Commands()) before << c->CmdName;
  EXPECT_EQ(before, QStringList({"Move", "Resize", "Rotate"}));
  panel->Lst_CommandsDragChange(0, 2);
  QStringList after;
  // Looked up again by ID in the button's own data, so the check doesn't rest on what the panel
  // holds.
  for (const auto& c : button->InteractiveEntries()->Items(0)->Data()->FindTarget(QStringLiteral("atClick"), one->ID())->Commands()) {
    after << c->CmdName;
  }
  EXPECT_EQ(after, QStringList({"Resize", "Rotate", "Move"}));
  EXPECT_EQ(Steps(), steps + 2);

  panel->Clear();
  // Two drags made two steps, so two undos lead back to the order the targets were added in.
  undo->Undo();
  undo->Undo();
  EXPECT_EQ(TargetIDs(button), QStringList({one->ID(), two->ID(), three->ID()})) << "undo restores the order";
}

// Deleting cascades upwards: a target goes with its last command, and the trigger goes with its
// last target. Each cascade is a single undo step.
TEST_F(InteractivePanelTest, DeletingTheLastCommandAndTarget) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  TFeskComponent* one = Shape(QStringLiteral("one"), 0);
  TFeskComponent* two = Shape(QStringLiteral("two"), 50);
  AddCmd(button, one, QStringLiteral("Move"));
  AddCmd(button, two, QStringLiteral("Move"));
  AddCmd(button, two, QStringLiteral("Resize"));
  Show(button);
  // The click below deletes from whichever target is current, so "one" with its single command has
  // to be the one shown.
  ASSERT_EQ(panel->CurrentTarget()->TargetID, one->ID());
  const int steps = Steps();

  // The only command of "one" goes with its target.
  QTest::mouseClick(panel->Lst_Commands->viewport(), Qt::LeftButton, Qt::NoModifier,
                    panel->Lst_Commands->visualItemRect(panel->Lst_Commands->item(0)).center());
  QTest::keyClick(panel->Lst_Commands, Qt::Key_Delete);
  EXPECT_EQ(TargetIDs(button), QStringList({two->ID()}));
  EXPECT_EQ(Rows(panel->Lst_Targets), QStringList({"two"}));
  EXPECT_EQ(Steps(), steps + 1);

  // Deleting the last target removes the trigger from the entry.
  panel->DoDeleteTarget(panel->CurrentTarget());
  // "two" still had Move and Resize; deleting the target takes both along, and the emptied event
  // is removed instead of being left without targets.
  EXPECT_EQ(button->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atClick")), nullptr);
  EXPECT_EQ(panel->Lst_Targets->count(), 0);
  for (int i = 0; i < panel->Lst_Events->count(); ++i) EXPECT_EQ(panel->Lst_Events->item(i)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Steps(), steps + 2);

  panel->Clear();
  // Steps come back in reverse: first "two", then "one", which returns to its place in front
  // rather than to the end.
  undo->Undo();
  EXPECT_EQ(TargetIDs(button), QStringList({two->ID()}));
  undo->Undo();
  EXPECT_EQ(TargetIDs(button), QStringList({one->ID(), two->ID()}));
}

TEST_F(InteractivePanelTest, CaptionsTicksAndPickedTargets) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  // Source and target are the same component, which the list shows as "Self" instead of a caption.
  AddCmd(button, button, QStringLiteral("Move"));
  // A target whose component is no longer on the page.
  TInteractiveRecord gone =
      button->InteractiveEntries()->Items(0)->CreateNewTarget(QStringLiteral("atClick"), QStringLiteral("gone"), true);
  // AddCmd works from a target component, and there is none for this ID, so the target and its
  // command are created directly.
  gone.Target->Commands().doCreateCommandInit(QStringLiteral("Move"));
  Show(button);
  // The target without a component keeps its row, with an empty caption, so rows and stored
  // targets still match one to one.
  EXPECT_EQ(Rows(panel->Lst_Targets), QStringList({"Self", ""}));

  // Ticking a box to the state it already has writes nothing.
  const int steps = Steps();
  QListWidgetItem* row = panel->Lst_Targets->item(0);
  row->setCheckState(row->checkState());
  EXPECT_EQ(Steps(), steps);
  // Flips whatever state the row has, so the test doesn't depend on how a new target starts.
  row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(TFrame_InteractivePanel::TargetOfRow(row)->IsChecked, row->checkState() == Qt::Checked);

  // A stack panel's child is handed as the panel with its index.
  auto* stack = Put<TFeskStackPanel>("StackPanel", QRectF(300, 0, 200, 200));
  while (stack->ChildTags().size() < 3) stack->AppendItem();
  struct Picked {
    QVariant value;
    QString param;
    QString id;
  };
  QList<Picked> picks;
  // Only records what it is handed, so no command is added by these picks. It refers to locals of
  // this test while the panel lives on until TearDown, so nothing may pick a target after the test
  // body ends.
  panel->FOnInteractiveTargetSelect = [&](QObject*, TFeskComponent* source, const QVariant& value, const QString& param,
                                          const QString& id, TInteractiveEntry*) {
    EXPECT_EQ(source, button);
    picks << Picked{value, param, id};
  };
  // The child at index 2 is passed on as value 2 for SelecedIndex with the stack's ID, not its
  // own.
  panel->DoAddTarget(stack->Items().at(2));
  panel->DoAddTarget(stack);
  TFeskComponent* plain = Shape(QStringLiteral("plain"), 300);
  panel->DoAddTarget(plain);
  ASSERT_EQ(picks.size(), 3);
  EXPECT_EQ(picks[0].value.toInt(), 2);
  EXPECT_EQ(picks[0].param, QStringLiteral("SelecedIndex"));
  EXPECT_EQ(picks[0].id, stack->ID());
  // Picking the stack itself stands for its first child, index 0.
  EXPECT_EQ(picks[1].value.toInt(), 0);
  EXPECT_EQ(picks[1].id, stack->ID());
  // An ordinary component has no index to set, so the parameter name is empty and the ID is its
  // own.
  EXPECT_TRUE(picks[2].param.isEmpty());
  EXPECT_EQ(picks[2].id, plain->ID());
}

// The enabled state of every tool-bar button and menu item, one row per
// state of the panel.
TEST_F(InteractivePanelTest, MenuStateFollowsWhatIsSelected) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  TFeskComponent* shape = Shape(QStringLiteral("shape"), 0);
  auto* timer = Put("Timer", QRectF(200, 100, 30, 30));
  auto* content = Put("ContentPanel", QRectF(300, 0, 200, 200));
  auto* popup = Put("PopupPanel", QRectF(300, 300, 200, 200));
  ASSERT_NE(timer, nullptr);
  ASSERT_NE(content, nullptr);
  ASSERT_NE(popup, nullptr);
  // A second button, so that the first one stays unused for the "never used" row.
  auto* used = Put("Button", QRectF(0, 100, 80, 30));
  AddCmd(used, shape, QStringLiteral("Move"));
  auto* timed = Put("Button", QRectF(0, 200, 80, 30));
  TInteractiveRecord onTimer =
      timed->InteractiveEntries()->Items(0)->CreateNewTarget(QStringLiteral("atClick"), timer->ID(), true);
  onTimer.Target->Commands().doCreateCommandInit(QStringLiteral("Change Visibility"));

  // Columns: delete target, delete all targets and target parallel, add target
  // and target menu, delete command, delete all commands with command parallel
  // and auto recovery, add command, command menu.
  struct Row {
    const char* state;
    // Null stands for no selection and takes the other branch in the loop.
    TFeskComponent* com;
    bool deleteTarget, allTargets, addTarget, deleteCmd, allCmds, addCmd, cmdMenu;
  };
  // Two rows are easy to get wrong. With a timer as target everything is enabled except adding a
  // command, though the command menu stays on. A content panel as source may not even add a
  // target, unlike a component that was merely never used.
  const Row rows[] = {
      {"never used", button, false, false, true, false, false, false, false},
      {"target and command", used, true, true, true, true, true, true, true},
      {"a timer as target", timed, true, true, true, true, true, false, true},
      {"a content panel", content, false, false, false, false, false, false, false},
      {"a timer itself", timer, false, false, true, false, false, false, false},
      {"nothing", nullptr, false, false, false, false, false, false, false},
  };
  // One panel goes through all the rows, so states must also be switched off again: the content
  // panel comes right after a row with nearly everything on.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    if (row.com != nullptr) {
      Show(row.com);
    } else {
      // Show would dereference the null component, so the panel is updated directly with an empty
      // record.
      panel->Update(nullptr, TInteractiveRecord(), true);
    }
    // Seven columns feed thirteen checks, because buttons and menu items that must agree share a
    // column.
    EXPECT_EQ(panel->Mu_DeleteTarget->isEnabled(), row.deleteTarget);
    EXPECT_EQ(panel->Mu_DeleteSelTarget->isEnabled(), row.deleteTarget);
    EXPECT_EQ(panel->Mu_DeleteAllTargets->isEnabled(), row.allTargets);
    EXPECT_EQ(panel->Btn_TargetParallel->isEnabled(), row.allTargets);
    EXPECT_EQ(panel->Btn_Add_Target->isEnabled(), row.addTarget);
    EXPECT_EQ(panel->Btn_Target_Menu->isEnabled(), row.addTarget);
    EXPECT_EQ(panel->Mu_DeleteSelCmd->isEnabled(), row.deleteCmd);
    EXPECT_EQ(panel->Mu_DeleteCmd->isEnabled(), row.deleteCmd);
    EXPECT_EQ(panel->Mu_DeleteAllCmds->isEnabled(), row.allCmds);
    EXPECT_EQ(panel->Btn_Cmd_Parallel->isEnabled(), row.allCmds);
    EXPECT_EQ(panel->Btn_AutoRecovery->isEnabled(), row.allCmds);
    EXPECT_EQ(panel->Btn_Add_Cmd->isEnabled(), row.addCmd);
    EXPECT_EQ(panel->Btn_Cmd_Menu->isEnabled(), row.cmdMenu);
  }

  // A timer lists its own triggers; a pop-up panel lists nothing.
  Show(timer);
  QStringList timerTriggers;
  for (int i = 0; i < panel->Lst_Events->count(); ++i) timerTriggers << panel->Lst_Events->item(i)->text();
  EXPECT_FALSE(timerTriggers.isEmpty());
  EXPECT_EQ(panel->Lst_Targets->count(), 0);
  Show(popup);
  EXPECT_EQ(panel->Lst_Events->count(), 0);
  EXPECT_EQ(panel->Lst_Targets->count(), 0);
}

// A timer's triggers take targets like any source's, each edit one undo step.
TEST_F(InteractivePanelTest, ATimerTriggerTakesTargetsAndCommands) {
  auto* timer = Put("Timer", QRectF(200, 100, 30, 30));
  TFeskComponent* shape = Shape(QStringLiteral("shape"), 0);
  Show(timer);
  ASSERT_GT(panel->Lst_Events->count(), 0);
  // Asks the timer for its triggers and takes the first one with a name, so the test doesn't fix
  // which triggers a timer has.
  TEventRecoList supported;
  timer->QueryInteractiveEventsSupported(supported, nullptr);
  QString trigger;
  for (const auto& reco : supported) {
    if (trigger.isEmpty()) trigger = reco->EventType;
  }
  ASSERT_FALSE(trigger.isEmpty());
  TInteractiveRecord record =
      timer->InteractiveEntries()->Items(0)->CreateNewTarget(trigger, shape->ID(), true);
  ASSERT_NE(record.Target, nullptr);
  record.Target->Commands().doCreateCommandInit(QStringLiteral("Move"));
  // The target was written straight into the data, so the panel has to load the timer again before
  // its lists are checked.
  Show(timer);
  // Row 0 is the used trigger because the first named one was chosen above, and the list is
  // expected to keep that order.
  EXPECT_EQ(panel->Lst_Events->item(0)->checkState(), Qt::Checked) << "the used trigger is ticked";
  EXPECT_TRUE(panel->Lst_Events->item(0)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(Rows(panel->Lst_Targets), QStringList({"shape"}));
  ASSERT_TRUE(panel->Btn_Add_Cmd->isEnabled());
  const int steps = Steps();
  panel->AddCommand(panel->CurrentTarget(), QStringLiteral("Resize"));
  EXPECT_EQ(panel->Lst_Commands->count(), 2);
  EXPECT_EQ(Steps(), steps + 1);
  undo->Undo();
  // Found again by trigger and ID after the undo, instead of reusing a pointer taken before it.
  TInteractiveTarget* target = timer->InteractiveEntries()->Items(0)->Data()->FindTarget(trigger, shape->ID());
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Commands().Count(), 1) << "undo takes the command back";
}

// A language change gives the lists and the shown frame the new texts.
TEST_F(InteractivePanelTest, ALanguageChangeRecaptionsTheShownFrame) {
  auto* button = Put("Button", QRectF(0, 0, 80, 30));
  TFeskComponent* shape = Shape(QStringLiteral("shape"), 0);
  AddCmd(button, shape, QStringLiteral("Resize"));
  Show(button);
  // Resize is used because its frame has a caption of its own to follow, the label named Lab_Mode.
  auto* frame = qobject_cast<TFrame_CmdResize*>(panel->ParamPanel());
  ASSERT_NE(frame, nullptr);
  auto* title = frame->findChild<QLabel*>(QStringLiteral("Lab_Mode"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), Msg(TFeskMessageID::msgInteractionResizeTo));
  // A full copy, so the changed table differs in two texts only and the original can be put back
  // whole.
  const TFeskMessageStrs saved = MessageStrs();
  TFeskMessageStrs texts = saved;
  texts[TFeskMessageID::msgInteractionResizeTo] = QStringLiteral("Resize-to (new)");
  texts[TFeskMessageID::msgTrigger] = QStringLiteral("Trigger (new)");
  InstallMessageStrs(texts);
  // Published after the new texts are installed, since whatever reacts to the message reads the
  // texts in force at that moment.
  platform::MessageBus::Default().Publish(TLanguageChangedMessage());
  EXPECT_EQ(panel->Lab_Events->text(), QStringLiteral("Trigger (new)"));
  // Fetched again, because the panel may answer the message with a new frame; the earlier frame
  // and title pointers are not used past this point.
  auto* rebuilt = qobject_cast<TFrame_CmdResize*>(panel->ParamPanel());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->findChild<QLabel*>(QStringLiteral("Lab_Mode"))->text(), QStringLiteral("Resize-to (new)"));
  EXPECT_EQ(panel->CurrentTarget()->TargetID, shape->ID()) << "the choice stays";
  // The texts are shared by the process, so the originals return for the tests that follow.
  InstallMessageStrs(saved);
}

}  // namespace
}  // namespace tavlo::test
