/*
 * Checks how recorded group steps are played back. A composite must run its children last to first
 * on undo and first to last on redo; a group command must turn its type and direction into one
 * editor call with the right selection; an edit step must pick the group that fits the direction.
 * Throughout, Execute is the undo direction and UnExecute the redo. The fake page worker logs the
 * editor's calls, and the composite and edit tests go through the undo manager, while the dispatch
 * test drives the command directly.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "components/base/component_commands.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_commands.h"
#include "core/undo_manager.h"
#include "factory_test_support.h"
#include "foundation/errors.h"

namespace tavlo::test {
namespace {

// Writes "u<name>" on undo and "r<name>" on redo; raises when told to.
class LogCmd : public TCommandBase {
 public:
  // The command keeps a reference to the log, so the list must still exist whenever an undo or
  // redo can run.
  LogCmd(QStringList& log, QString name, bool raises = false)
      : log_(log), name_(std::move(name)), raises_(raises) {}
  int GetContentCount() override { return 1; }
  void Execute() override { Write(u'u'); }
  void UnExecute() override { Write(u'r'); }

 private:
  void Write(QChar way) {
    // The entry is written before the error is raised, so a failing command still shows in the log
    // that it was reached.
    log_ << way + name_;
    if (raises_) throw EOlvarError(QStringLiteral("failed"));
  }
  QStringList& log_;
  QString name_;
  bool raises_;
};

class GroupCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    FeskFactory().RegisterKind<TFeskComponent>(QStringLiteral("Button"));
    worker.rootGroup = nullptr;
    worker.activeGroup = root;
    worker.undoManager = &undo;
    // The page is set before the first command is added, since the tests read their step count
    // from CurrentPage.
    undo.SetPageID(QStringLiteral("PAGE-1"));
  }

  QStringList SelIds(TFeskGroup* group) const {
    QStringList ids;
    for (TFeskComponent* com : group->SelItems()) ids << com->ID();
    return ids;
  }

  TUndoManager undo{&worker};
};

TEST_F(GroupCommandsTest, CompositeUndoesLastToFirstAndRedoesFirstToLast) {
  QStringList log;
  auto composite = std::make_unique<TCmdArray>();
  EXPECT_FALSE(composite->HasContent());
  for (const char* name : {"1", "2", "3"}) composite->AddCommand(std::make_unique<LogCmd>(log, name));
  // AddCommand takes ownership of the composite, so a plain pointer is kept for looking inside; it
  // is valid as long as the undo manager holds the step.
  TCmdArray* kept = composite.get();
  undo.AddCommand(std::move(composite));
  ASSERT_EQ(undo.CurrentPage()->Count(), 1);
  // The children were added before the composite had a page worker, so recording it has to pass
  // the worker down to them.
  for (int i = 0; i < kept->Count(); ++i) EXPECT_EQ(kept->Command(i)->PageWorker(), &worker) << i;

  undo.Undo();
  EXPECT_EQ(log, QStringList({"u3", "u2", "u1"}));
  log.clear();
  undo.Redo();
  EXPECT_EQ(log, QStringList({"r1", "r2", "r3"}));

  // An empty composite is not recorded; a failing child ends the composite
  // and the page's stack is cleared.
  undo.AddCommand(std::make_unique<TCmdArray>());
  EXPECT_EQ(undo.CurrentPage()->Count(), 1);
  auto failing = std::make_unique<TCmdArray>();
  failing->AddCommand(std::make_unique<LogCmd>(log, "a"));
  failing->AddCommand(std::make_unique<LogCmd>(log, "b", true));
  failing->AddCommand(std::make_unique<LogCmd>(log, "c"));
  undo.AddCommand(std::move(failing));
  log.clear();
  undo.Undo();
  // Undo starts at c, then b logs and raises, so a is never reached.
  EXPECT_EQ(log, QStringList({"uc", "ub"}));
  EXPECT_EQ(undo.CurrentPage()->Count(), 0);
}

// Both texts are compared with the entries the fake worker logs: the call's name, a colon, then
// its arguments.
struct DispatchRow {
  TGroupType type;
  const char* undoCall;
  const char* redoCall;
};

class GroupCmdDispatchTest : public GroupCommandsTest, public ::testing::WithParamInterface<DispatchRow> {};

// The entries are selected for a (re)grouping, the group alone for an ungrouping.
TEST_P(GroupCmdDispatchTest, EachTypeCallsTheEditorWithoutRecording) {
  const DispatchRow& row = GetParam();
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  TFeskGroup* group = AddGroup(root);
  // Renumbers the three children after they were added, so the selection order can be compared
  // with a before b.
  root->ResetComsZOrder();
  TGroupCmd cmd;
  cmd.SetPageWorker(&worker);
  cmd.SetGroupType(row.type);
  cmd.AddComponent(a, QString());
  cmd.AddComponent(b, QString());
  cmd.SetGroupCom(group);
  EXPECT_TRUE(cmd.HasContent());

  const auto run = [&](bool isUndo) {
    // The selection and the log are emptied first, so what is found afterwards was caused by this
    // one run.
    root->SelNone(false);
    worker.calls.clear();
    isUndo ? cmd.Execute() : cmd.UnExecute();
    const QString expected = QString::fromLatin1(isUndo ? row.undoCall : row.redoCall);
    // The filter drops log entries of other kinds, and comparing with a list of one also catches a
    // second group call. A failed ASSERT leaves just the lambda, so the redo run still takes place
    // after a failed undo run.
    ASSERT_EQ(worker.calls.filter(QRegularExpression("^(Un)?(Group|Master|EditGroup|EndEditGroup|MasterOfPage)")),
              QStringList{expected});
    // Calls that enter or leave a group's editing match neither branch, so no selection is
    // demanded for them.
    if (expected.startsWith(QStringLiteral("Group")) || expected.startsWith(QStringLiteral("MasterOfPage"))) {
      EXPECT_EQ(SelIds(root), QStringList({a->ID(), b->ID()}));
    } else if (expected.startsWith(QStringLiteral("Un"))) {
      EXPECT_EQ(SelIds(root), QStringList{group->ID()});
    }
  };
  run(true);
  run(false);
}

// The rows come in pairs that mirror each other: what undoes a grouping is what redoes an
// ungrouping, and likewise for editing and for masters.
INSTANTIATE_TEST_SUITE_P(
    Types, GroupCmdDispatchTest,
    ::testing::Values(DispatchRow{TGroupType::GtGroup, "UnGroup:false,true", "Group:false"},
                      DispatchRow{TGroupType::GtUnGroup, "Group:false", "UnGroup:false,true"},
                      DispatchRow{TGroupType::GtEditGroup, "EndEditGroup:false", "EditGroup:false"},
                      DispatchRow{TGroupType::GtUnEditGroup, "EditGroup:false", "EndEditGroup:false"},
                      DispatchRow{TGroupType::GtMaster, "UnMaster:false,true", "MasterOfPage:false,"},
                      DispatchRow{TGroupType::GtUnMaster, "MasterOfPage:false,", "UnMaster:false,true"}));

struct EditRow {
  TEditGroupType type;
  const char* undoCall;  // the call and the group it is made with
  const char* redoCall;
};

class EditGroupCmdTest : public GroupCommandsTest, public ::testing::WithParamInterface<EditRow> {};

// Recorded with the outer group first and the inner one second.
TEST_P(EditGroupCmdTest, UndoAndRedoUseTheGroupOfTheirDirection) {
  const EditRow& row = GetParam();
  TFeskGroup* outer = AddGroup(root);
  outer->ResetID(QStringLiteral("outer"));
  TFeskGroup* inner = AddGroup(outer);
  inner->ResetID(QStringLiteral("inner"));
  QStringList seen;
  // The hooks note which group the worker is called with, since the dispatch is about the group as
  // much as the call.
  worker.editGroupAction = [&](TFeskGroup* g) { seen << QStringLiteral("Edit ") + g->ID(); };
  worker.endEditGroupAction = [&](TFeskGroup* g) { seen << QStringLiteral("End ") + g->ID(); };

  AddComponentToEditGroupCmd(outer, row.type, inner);
  ASSERT_EQ(undo.CurrentPage()->Count(), 1);
  undo.Undo();
  undo.Redo();
  EXPECT_EQ(seen, QStringList({row.undoCall, row.redoCall}));

  // A group that is gone is skipped.
  seen.clear();
  // The inner group goes first, because deleting the outer item would delete its child items too
  // and leave inner dangling.
  delete inner;
  delete outer;
  undo.Undo();
  undo.Redo();
  // The step is still on the stack at this point, so it must notice that its groups are gone
  // instead of using their old pointers.
  EXPECT_TRUE(seen.isEmpty());
}

// In both rows editing is entered with the outer group and ended with the inner one; the type
// decides which of the two is the undo.
INSTANTIATE_TEST_SUITE_P(Kinds, EditGroupCmdTest,
                         ::testing::Values(EditRow{TEditGroupType::egtEditGroup, "End inner", "Edit outer"},
                                           EditRow{TEditGroupType::egtEndEditGroup, "Edit outer", "End inner"}));

}  // namespace
}  // namespace tavlo::test
