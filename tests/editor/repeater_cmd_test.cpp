#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "components/base/fesk_group.h"
#include "components/base/group_commands.h"
#include "core/undo_manager.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

// A loaded page: shapes s0..s3 on the page, group L holding groups L1 (l1a,
// l1b) and L2 (la, lb), group R holding ra, rb and rc. A component "rep" made from a
// sheet stands in for the repeater.
class RepeaterCmdTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    QString controls;
    for (int i = 0; i < 4; ++i) controls += ShapeXml(QStringLiteral("s%1").arg(i), i, 120 * i, 20);
    controls += GroupXml(QStringLiteral("L"), 4,
                         GroupXml(QStringLiteral("L1"), 0, ShapeXml("l1a", 0, 10, 200) + ShapeXml("l1b", 1, 130, 200)) +
                             GroupXml(QStringLiteral("L2"), 1, ShapeXml("la", 0, 300, 200) + ShapeXml("lb", 1, 420, 200)));
    controls += GroupXml(QStringLiteral("R"), 5,
                         ShapeXml("ra", 0, 10, 400) + ShapeXml("rb", 1, 130, 400) + ShapeXml("rc", 2, 250, 400));
    page = AddPage(QStringLiteral("Repeat"), controls);
    ASSERT_TRUE(worker.LoadPage(page, false, false));
  }

  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  TFeskGroup* Group(const QString& id) { return qobject_cast<TFeskGroup*>(Com(id)); }
  TFeskGroup* Active() { return worker.GetActiveGroup(); }
  static QStringList Ids(const TFeskComList& list) {
    QStringList ids;
    for (TFeskComponent* com : list) ids << com->ID();
    return ids;
  }
  std::string Written() {
    worker.SavePageComsData(false);
    return StoredControls(page);
  }
  void EditChain(const QStringList& ids) {
    for (const QString& id : ids) worker.EditGroup(Group(id), false, nullptr);
  }

  // Does by hand what the turn into a repeater does inside AGroup (the active
  // one): the selection goes, the stand-in comes selected in its place. The
  // command is recorded on the page's undo stack.
  void TurnIntoRepeater(TFeskGroup* AGroup, const QStringList& ids, const QString& oldEditGroupID) {
    ASSERT_EQ(Active(), AGroup);
    AGroup->SelNone(false);
    for (const QString& id : ids) AGroup->AddComToSelItems(AGroup->GetComByID(id, false));
    const QString oldData = AGroup->GetComsXmlDataSheet(AGroup->SelItems());
    const bool allowEmpty = AGroup->IsAllowEmpty();
    AGroup->SetIsAllowEmpty(true);
    AGroup->DeleteSelComs(false);
    AGroup->SetIsAllowEmpty(allowEmpty);
    TFeskComList made;
    AGroup->CreateComItemsByXMLStr(
        QStringLiteral("<sheet>%1</sheet>").arg(GroupXml(QStringLiteral("rep"), 1, ShapeXml("cell", 0, 0, 0))),
        &made, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmForceEqual, false);
    ASSERT_EQ(Ids(made), QStringList{"rep"});
    AGroup->SelOneItem(made.first());
    worker.GetUndoManager()->AddCommand(std::make_unique<TTranstateToRepeaterCmd>(
        AGroup->ID(), oldEditGroupID, oldData, AGroup->GetComXmlDataSheet(made.first()),
        std::make_unique<QStringList>(ids), QStringLiteral("rep")));
  }

  TFeskPage* page = nullptr;
};

TEST_F(RepeaterCmdTest, UndoBringsTheSelectionBackAndRedoPutsTheRepeaterBack) {
  const std::string before = Written();
  TurnIntoRepeater(Root(), {"s1", "s2"}, Root()->ID());
  const std::string after = Written();
  ASSERT_NE(after, before);
  ASSERT_EQ(worker.GetUndoManager()->CurrentPage()->Count(), 1);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    worker.GetUndoManager()->Undo();
    EXPECT_EQ(Com(QStringLiteral("rep")), nullptr);
    EXPECT_EQ(Ids(Root()->Items()), QStringList({"s0", "s1", "s2", "s3", "L", "R"}));
    EXPECT_EQ(Ids(Root()->SelItems()), QStringList({"s1", "s2"}));
    EXPECT_TRUE(Com(QStringLiteral("s1"))->IsSelected());
    EXPECT_EQ(Written(), before);

    worker.GetUndoManager()->Redo();
    EXPECT_EQ(Com(QStringLiteral("s1")), nullptr);
    EXPECT_EQ(Com(QStringLiteral("s2")), nullptr);
    EXPECT_EQ(Ids(Root()->SelItems()), QStringList{"rep"});
    EXPECT_EQ(Written(), after);
  }
}

// The repeater replaced all a group held: redo may leave it empty on the way.
TEST_F(RepeaterCmdTest, TurningAllOfAnEditedGroupKeepsTheGroup) {
  EditChain({"R"});
  const std::string before = Written();
  TurnIntoRepeater(Group("R"), {"ra", "rb", "rc"}, QStringLiteral("R"));
  const std::string after = Written();
  TFeskGroup* r = Group("R");

  worker.GetUndoManager()->Undo();
  EXPECT_EQ(Ids(r->Items()), QStringList({"ra", "rb", "rc"}));
  EXPECT_EQ(Ids(r->SelItems()), QStringList({"ra", "rb", "rc"}));
  EXPECT_EQ(Written(), before);
  worker.GetUndoManager()->Redo();
  EXPECT_EQ(Group("R"), r);
  EXPECT_EQ(Ids(r->Items()), QStringList{"rep"});
  EXPECT_EQ(Ids(r->SelItems()), QStringList{"rep"});
  EXPECT_EQ(Active(), r);
  EXPECT_EQ(Written(), after);
}

struct EditRestoreRow {
  const char* name;
  QStringList editedAtUndo;  // groups entered, outermost first, before the undo
  QString restored;          // the edit group to restore
  QStringList readOnly;      // groups that refuse to be entered
  QString active;            // the active group after the undo ("" for the page)
};

class RepeaterEditRestoreTest : public RepeaterCmdTest, public ::testing::WithParamInterface<EditRestoreRow> {};

// The turn was made on the page; undo restores the edit group recorded with it
// from wherever editing stands, and selects all of the active group when none
// of the components brought back is its direct child.
TEST_P(RepeaterEditRestoreTest, UndoReachesTheEditGroupOrStopsWhereItCannotGoOn) {
  const EditRestoreRow& row = GetParam();
  TurnIntoRepeater(Root(), {"s1", "s2"}, row.restored);
  for (const QString& id : row.readOnly) Group(id)->SetEditMode(TModeGroupEditMode::emReadonly);
  EditChain(row.editedAtUndo);

  worker.GetUndoManager()->Undo();
  TFeskGroup* expected = row.active.isEmpty() ? Root() : Group(row.active);
  ASSERT_EQ(Active(), expected);
  // The chain of edited groups runs from the page down to the active one;
  // only that one is being edited.
  QStringList chain;
  for (TFeskGroup* group = expected; group != nullptr && group != Root(); group = group->ParentGroup()) {
    chain.prepend(group->ID());
  }
  EXPECT_EQ(Ids(worker.GroupChainItems()), chain);
  for (const QString id : {"L", "L1", "L2", "R"}) {
    EXPECT_EQ(Group(id)->IsEditing(), Group(id) == expected) << id.toStdString();
  }

  EXPECT_EQ(Com(QStringLiteral("rep")), nullptr);
  EXPECT_EQ(Com(QStringLiteral("s1"))->ParentGroup(), Root());
  const QStringList selected = expected == Root() ? QStringList({"s1", "s2"}) : Ids(expected->Items());
  EXPECT_EQ(Ids(expected->SelItems()), selected);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RepeaterEditRestoreTest,
    ::testing::Values(EditRestoreRow{"down two levels", {}, "L1", {}, "L1"},
                      EditRestoreRow{"up from inside", {"L", "L1"}, "L", {}, "L"},
                      EditRestoreRow{"to another branch through the page", {"L", "L1"}, "R", {}, "R"},
                      EditRestoreRow{"to another branch through a common group", {"L", "L1"}, "L2", {}, "L2"},
                      EditRestoreRow{"a read-only group on the way stops above it", {"R"}, "L1", {"L1"}, "L"},
                      EditRestoreRow{"a read-only group at the top stops on the page", {"R"}, "L1", {"L"}, ""},
                      EditRestoreRow{"an unknown group leaves editing as it was", {"L"}, "gone", {}, "L"}),
    [](const ::testing::TestParamInfo<EditRestoreRow>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace tavlo::test
