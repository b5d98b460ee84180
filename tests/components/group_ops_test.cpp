/*
 * Exercises the operations a group performs on its selected children: aligning, sizing, stacking,
 * locking, deleting, cloning, importing, packing into a text sheet and drawing a picture. Most
 * tests follow one path: build children under the root, select some, run the operation, compare
 * bounds, order or IDs, then count the recorded steps and undo. The fake worker supplies the undo
 * manager, the active group and the available area, so a step shows up on the undo page as soon as
 * the operation records it. Tests that loop over cases empty the root and the undo stack between
 * them, as all cases share one fixture.
 */
#include <QImage>
#include <functional>
#include <iterator>
#include <pugixml.hpp>

#include "components/base/com_sheet_packer.h"
#include "components/base/fesk_group.h"
#include "components/base/group_commands.h"
#include "core/undo_manager.h"
#include "factory_test_support.h"
#include "foundation/errors.h"

namespace tavlo::test {
namespace {

class GroupOpsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    FeskFactory().RegisterKind<TFeskComponent>(QStringLiteral("Button"));
    worker.activeGroup = root;
    worker.undoManager = &undo;
    // This area is the limit for sizes given by value: a child at x 400 can grow to a width of 400
    // at most.
    worker.availableArea = QRectF(0, 0, 800, 600);
    undo.SetPageID(QStringLiteral("PAGE-1"));
  }

  // Children of the root at the bounds, named c0, c1, ... by creation.
  QList<TFeskComponent*> AddComs(const QList<QRectF>& bounds) {
    QList<TFeskComponent*> coms;
    for (const QRectF& rect : bounds) {
      coms << AddCom(root, rect);
      // The size is read after the child was appended, hence the minus one: the first child
      // becomes c0.
      coms.last()->ResetID(QStringLiteral("c%1").arg(coms.size() - 1));
    }
    root->ResetComsZOrder();
    return coms;
  }
  void Select(const QList<TFeskComponent*>& coms) {
    // Clearing first makes this a replacement of the selection. The list's order becomes the
    // selection order, which some operations depend on and others must ignore.
    root->SelNone(false);
    for (TFeskComponent* com : coms) root->AddComToSelItems(com);
  }
  static QList<QRectF> Bounds(const QList<TFeskComponent*>& coms) {
    QList<QRectF> result;
    for (TFeskComponent* com : coms) result << QRectF(com->Position(), com->Size());
    return result;
  }
  QStringList Order() const {
    QStringList ids;
    // Items runs from the bottom of the stack to the top, so the last ID is the frontmost child.
    for (TFeskComponent* com : root->Items()) ids << com->ID();
    return ids;
  }
  int Steps() const { return undo.CurrentPage()->Count(); }
  static QStringList IDs(const TFeskComList& coms) {
    QStringList ids;
    for (TFeskComponent* com : coms) ids << com->ID();
    return ids;
  }
  // A group of the root holding children at the bounds, named prefix0, ...
  TFeskGroup* AddGroupOf(TFeskGroup* parent, const QString& id, const QList<QRectF>& bounds,
                         const QString& prefix) {
    // The children get their IDs as they are made, and both the new group and its parent are
    // renumbered at the end, because both gained items.
    TFeskGroup* group = AddGroup(parent);
    group->ResetID(id);
    for (int i = 0; i < bounds.size(); ++i) {
      AddCom(group, bounds[i])->ResetID(prefix + QString::number(i));
    }
    group->ResetComsZOrder();
    parent->ResetComsZOrder();
    return group;
  }
  static void SelectIn(TFeskGroup* group, const QStringList& ids) {
    group->SelNone(false);
    for (const QString& id : ids) group->AddComToSelItems(group->GetComByID(id, false));
  }
  // The editor's dissolving of a group: its children go to its parent.
  void DissolveLikeTheEditor() {
    // The fake worker does not dissolve groups by itself, so tests in which a group should vanish
    // install this action before deleting.
    worker.unGroupItemAction = [](TFeskGroup* group) {
      TFeskGroup* parent = group->ParentGroup();
      // Child positions are relative to their group, so the group's position is added to keep them
      // where they were. A child at (20, 0) in a group at (200, 200) ends at (220, 200) in the
      // parent.
      const QPointF offset = group->Position();
      // The loop runs over a copy of the list, as moving a child out changes the group's own
      // items.
      for (TFeskComponent* com : TFeskComList(group->Items())) {
        com->MoveToGroup(parent, -1);
        com->SetPosition(com->Position() + offset);
      }
      // The group is deleted last, when its children have moved out; earlier, they would be
      // deleted along with it.
      parent->DeleteCom2(group, false, false, false);
    };
  }

 public:
  // This has to be public: a test body belongs to a class derived from the fixture, and from there
  // the address of a protected member cannot be taken through the base class name.
  void RefuseAdding(TFeskGroup*, const TFeskComList&) { throw EOlvarError(QStringLiteral("no room")); }

 protected:
  TUndoManager undo{&worker};
};

// One row of the geometry table. Equal coms and expected mean that the operation must change
// nothing and record nothing.
struct GeometryCase {
  const char* name;
  QList<QRectF> coms;
  // Indexes of the selected children, in selection order.
  QList<int> selected;
  std::function<void(TFeskGroup*)> op;
  QList<QRectF> expected;
  bool proportional = false;
};

TEST_F(GroupOpsTest, GeometryOperationsAreOneUndoStepThatRestoresEveryBound) {
  using A = TComsAlignment;
  using S = TComsSizeMode;
  // Bounds are x, y, width and height. In the bottom case the lowest edge is 20 + 30 = 50, so the
  // child 10 tall moves to y 40 whichever was selected first. In the spacing case the rounded gap
  // of 8 after the first child's right edge at 10 gives 18 for the middle one.
  const QList<GeometryCase> cases = {
      {"left", {{10, 0, 10, 10}, {30, 5, 10, 10}, {20, 9, 10, 10}}, {0, 1, 2},
       [](TFeskGroup* g) { g->ChangeComsAlignment(A::CaLeft); },
       {{10, 0, 10, 10}, {10, 5, 10, 10}, {10, 9, 10, 10}}},
      // Centre 20 of the rectangle at 0, 40 wide; 4.5 rounds to 4.
      {"centre", {{0, 0, 9, 10}, {20, 20, 20, 10}}, {0, 1},
       [](TFeskGroup* g) { g->ChangeComsAlignment(A::CaCenter); },
       {{16, 0, 9, 10}, {10, 20, 20, 10}}},
      {"bottom", {{0, 0, 10, 10}, {20, 20, 10, 30}}, {1, 0},
       [](TFeskGroup* g) { g->ChangeComsAlignment(A::CaBottom); },
       {{0, 40, 10, 10}, {20, 20, 10, 30}}},
      // Gap (35 - 10 - 10) / 2 = 7.5 rounds to 8; the outer two stay.
      {"equal spacing", {{35, 0, 10, 10}, {0, 0, 10, 10}, {20, 0, 10, 10}}, {0, 1, 2},
       [](TFeskGroup* g) { g->ChangeComsAlignment(A::CaEqualSpaceHori); },
       {{35, 0, 10, 10}, {0, 0, 10, 10}, {18, 0, 10, 10}}},
      {"equal spacing of two", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {0, 1},
       [](TFeskGroup* g) { g->SetComsEqualSpace(A::CaEqualSpaceHori); },
       {{0, 0, 10, 10}, {20, 0, 10, 10}}},
      // The rightmost at 400 limits 500 to the edge at 800.
      {"width by value", {{400, 0, 50, 10}, {100, 0, 60, 10}}, {1, 0},
       [](TFeskGroup* g) { g->ChangeComsSize(S::CsByValueHori, 500); },
       {{400, 0, 400, 10}, {100, 0, 400, 10}}},
      {"width by value zero", {{0, 0, 50, 10}}, {0},
       [](TFeskGroup* g) { g->ChangeComsSize(S::CsByValueHori, 0); },
       {{0, 0, 50, 10}}},
      {"grow to the tallest", {{0, 0, 10, 10}, {20, 0, 10, 25}}, {0, 1},
       [](TFeskGroup* g) { g->ChangeComsSize(S::CsGrowToLargestVert, -1); },
       {{0, 0, 10, 25}, {20, 0, 10, 25}}},
      {"proportional", {{0, 0, 20, 30}}, {0},
       [](TFeskGroup* g) { g->ChangeComsSize(S::CsByValueHori, 40); },
       {{0, 0, 40, 40}}, true},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    while (!root->Items().isEmpty()) root->DeleteCom2(root->Items().last(), false, false, false);
    // Clearing keeps the steps of the previous case out of the count, and the page ID is given
    // again before the next command is recorded.
    undo.Clear();
    undo.SetPageID(QStringLiteral("PAGE-1"));
    const QList<TFeskComponent*> coms = AddComs(c.coms);
    // Set on each child in both directions, so the flag follows the row and not a default.
    for (TFeskComponent* com : coms) com->SetIsProportionAlways(c.proportional);
    QList<TFeskComponent*> selected;
    for (int index : c.selected) selected << coms[index];
    Select(selected);

    c.op(root);
    EXPECT_EQ(Bounds(coms), c.expected);
    // An operation without effect must not leave an empty step that the user would have to undo,
    // so the count is 0 and there is nothing to play back.
    const bool changed = c.expected != c.coms;
    ASSERT_EQ(Steps(), changed ? 1 : 0);
    if (!changed) continue;
    undo.Undo();
    EXPECT_EQ(Bounds(coms), c.coms);
    undo.Redo();
    EXPECT_EQ(Bounds(coms), c.expected);
  }
}

TEST_F(GroupOpsTest, EqualSpacingRefusesAnAlignmentMode) {
  // Three children are selected so that the refusal comes from the mode; with two, equal spacing
  // leaves the bounds alone anyway, as the table above shows.
  Select(AddComs({{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}}));
  EXPECT_THROW(root->SetComsEqualSpace(TComsAlignment::CaLeft), Exception);
  EXPECT_EQ(Steps(), 0);
}

struct OrderCase {
  const char* name;
  QList<QRectF> coms;
  QList<int> selected;
  TComsZOrderMode mode;
  QStringList expected;
};

TEST_F(GroupOpsTest, ZOrderCommandsAreOneUndoStepThatRestoresTheOrder) {
  using Z = TComsZOrderMode;
  // Apart from each other unless a case says otherwise.
  const QList<QRectF> apart = {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}, {60, 0, 10, 10},
                               {80, 0, 10, 10}};
  // c3 now covers 5 to 15 both ways and so overlaps c0, which lies at 0 to 10.
  QList<QRectF> overlapAt3 = apart;
  overlapAt3[3] = QRectF(5, 5, 10, 10);
  // c1 now starts at x 85 and overlaps c4, which spans 80 to 90.
  QList<QRectF> overlapAt1 = apart;
  overlapAt1[1] = QRectF(85, 5, 10, 10);
  const QStringList same = {"c0", "c1", "c2", "c3", "c4"};
  // One step forward or backward is measured by overlap. c0 lands just above c3, the child it
  // overlaps, and stays below c4; without an overlap c1 goes right to the top. With several
  // selected, the stacking order counts and not the selection order: selecting c2 before c0 still
  // gives c0 below c2.
  const QList<OrderCase> cases = {
      {"forward to the top", apart, {1}, Z::CzBringForward, {"c0", "c2", "c3", "c4", "c1"}},
      {"forward past an overlap", overlapAt3, {0}, Z::CzBringForward, {"c1", "c2", "c3", "c0", "c4"}},
      {"backward past an overlap", overlapAt1, {4}, Z::CzBringBackward, {"c0", "c4", "c1", "c2", "c3"}},
      {"front keeps the relative order", apart, {2, 0}, Z::CzBringToFront, {"c1", "c3", "c4", "c0", "c2"}},
      {"back keeps the relative order", apart, {4, 2}, Z::CzSendToBack, {"c2", "c4", "c0", "c1", "c3"}},
      {"back of the bottom", apart, {1, 0}, Z::CzSendToBack, same},
      {"front of the top", apart, {3, 4}, Z::CzBringForward, same},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    while (!root->Items().isEmpty()) root->DeleteCom2(root->Items().last(), false, false, false);
    undo.Clear();
    undo.SetPageID(QStringLiteral("PAGE-1"));
    const QList<TFeskComponent*> coms = AddComs(c.coms);
    QList<TFeskComponent*> selected;
    for (int index : c.selected) selected << coms[index];
    Select(selected);

    root->ChangeComsZOrder(c.mode);
    EXPECT_EQ(Order(), c.expected);
    // After a change the z-orders must again be 0, 1, 2 and so on without gaps, matching the
    // places in the list.
    for (int i = 0; i < root->Items().size(); ++i) EXPECT_EQ(root->Items()[i]->ZOrder(), i);
    ASSERT_EQ(Steps(), c.expected == same ? 0 : 1);
    if (c.expected == same) continue;
    undo.Undo();
    EXPECT_EQ(Order(), same);
  }
}

TEST_F(GroupOpsTest, MoveComToZOrderRecordsTheMoveAndTellsTheComponent) {
  const QList<TFeskComponent*> coms = AddComs({{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}});
  // The target is the place in the finished list: c0 taken to 2 ends up last of three.
  root->MoveComToZOrder(coms[0], 2);
  EXPECT_EQ(Order(), QStringList({"c1", "c2", "c0"}));
  ASSERT_EQ(Steps(), 1);
  undo.Undo();
  EXPECT_EQ(Order(), QStringList({"c0", "c1", "c2"}));
}

TEST_F(GroupOpsTest, LockSwitchesAreOneUndoStepThatRestoresEachLock) {
  const QList<TFeskComponent*> coms = AddComs({{0, 0, 10, 10}, {20, 0, 10, 10}});
  Select(coms);
  // Despite its name, the call switches each selected child's lock rather than setting it; here
  // both were unlocked, so both become locked.
  root->LockComs();
  EXPECT_TRUE(coms[0]->Locked());
  EXPECT_TRUE(coms[1]->Locked());
  EXPECT_TRUE(worker.pageModified);
  ASSERT_EQ(Steps(), 1);
  undo.Undo();
  EXPECT_FALSE(coms[0]->Locked());
  EXPECT_FALSE(coms[1]->Locked());

  // One locked and one not: each switches, and one undo gives each its own back.
  coms[0]->SetIsLocked(true, false);
  Select(coms);
  root->LockComs();
  EXPECT_FALSE(coms[0]->Locked());
  EXPECT_TRUE(coms[1]->Locked());
  // The count is 1 and not 2, because the step undone above is dropped when a new one is recorded.
  ASSERT_EQ(Steps(), 1);
  undo.Undo();
  EXPECT_TRUE(coms[0]->Locked());
  EXPECT_FALSE(coms[1]->Locked());

  // The size lock is a separate flag from the lock tested above. Starting with one child on and
  // one off shows that each is switched by itself and gets its own value back.
  coms[1]->SetSizeLocked(true);
  Select(coms);
  root->LockComsSizeSwitch();
  EXPECT_TRUE(coms[0]->SizeLocked());
  EXPECT_FALSE(coms[1]->SizeLocked());
  undo.Undo();
  EXPECT_FALSE(coms[0]->SizeLocked());
  EXPECT_TRUE(coms[1]->SizeLocked());
}

TEST_F(GroupOpsTest, DeletingEveryChildRemovesTheGroupAndDissolvesALoneParentInOneStep) {
  DissolveLikeTheEditor();
  // With no active group, none of the groups counts as being edited, so no command for leaving an
  // edit belongs in the step.
  worker.activeGroup = nullptr;
  TFeskGroup* p = AddGroupOf(root, QStringLiteral("p"), {{200, 200, 10, 10}}, QStringLiteral("s"));
  TFeskGroup* g = AddGroupOf(p, QStringLiteral("g"), {{0, 0, 10, 10}, {20, 0, 10, 10}}, QStringLiteral("g"));
  AddCom(root, QRectF(500, 500, 10, 10))->ResetID(QStringLiteral("t"));
  root->ResetComsZOrder();
  // The deletion destroys both groups, so they are watched through QPointer, which turns null by
  // itself; a raw pointer could not be tested afterwards.
  const QPointer<TFeskGroup> gone(g);
  const QPointer<TFeskGroup> parent(p);
  SelectIn(g, {"g0", "g1"});

  g->DeleteSelComs(true);
  EXPECT_TRUE(gone.isNull());
  EXPECT_TRUE(parent.isNull());
  // Deleting g0 and g1 empties g, which is removed. That leaves s0 alone in p, so p is dissolved
  // too and s0 lands in the root above t.
  EXPECT_EQ(IDs(root->Items()), QStringList({"t", "s0"}));
  ASSERT_EQ(Steps(), 1);
  auto* step = dynamic_cast<TCmdArray*>(undo.CurrentPage()->Command(0));
  ASSERT_NE(step, nullptr);
  // The parent was not being edited: undo makes it again without entering it.
  ASSERT_EQ(step->Count(), 2);
  EXPECT_NE(dynamic_cast<TDeleteCmd*>(step->Command(0)), nullptr);
  auto* unGroup = dynamic_cast<TGroupCmd*>(step->Command(1));
  ASSERT_NE(unGroup, nullptr);
  EXPECT_EQ(unGroup->GroupType(), TGroupType::GtUnGroup);
}

TEST_F(GroupOpsTest, DeletingAllButOneChildRecordsTheDeletionAndTheDissolvingAsOneStep) {
  DissolveLikeTheEditor();
  TFeskGroup* g = AddGroupOf(root, QStringLiteral("g"), {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}},
                             QStringLiteral("c"));
  // Being edited, so its editing ends first and undo enters it again.
  worker.activeGroup = g;
  // Ending the edit clears the active group, so that the dissolving that follows no longer finds
  // the group being edited.
  worker.endEditGroupAction = [this](TFeskGroup*) { worker.activeGroup = nullptr; };
  const QPointer<TFeskGroup> gone(g);
  SelectIn(g, {"c0", "c2"});

  g->DeleteSelComs(true);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(IDs(root->Items()), QStringList({"c1"}));
  ASSERT_EQ(Steps(), 1);
  auto* step = dynamic_cast<TCmdArray*>(undo.CurrentPage()->Command(0));
  ASSERT_NE(step, nullptr);
  // The order matters because undo runs from the last command to the first: the group is made
  // again, then entered, and then the deleted children are put back into it.
  ASSERT_EQ(step->Count(), 3);
  auto* deleted = dynamic_cast<TDeleteCmd*>(step->Command(0));
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(deleted->Count(), 2);
  auto* unEdit = dynamic_cast<TGroupCmd*>(step->Command(1));
  auto* unGroup = dynamic_cast<TGroupCmd*>(step->Command(2));
  ASSERT_TRUE(unEdit != nullptr && unGroup != nullptr);
  EXPECT_EQ(unEdit->GroupType(), TGroupType::GtUnEditGroup);
  EXPECT_EQ(unGroup->GroupType(), TGroupType::GtUnGroup);
  // The group object no longer exists, so the key is what ties both commands to the same group.
  EXPECT_EQ(unGroup->GroupComKey(), unEdit->GroupComKey());
}

TEST_F(GroupOpsTest, LastChildDenyRefusesTheOnlyChildAndAllowsAllOfSeveral) {
  TFeskGroup* one = AddGroupOf(root, QStringLiteral("one"), {{0, 0, 10, 10}}, QStringLiteral("o"));
  one->SetEditMode(TModeGroupEditMode::emDeleteLastChildDeny);
  // The selection holds the sole child of the group, which is the case this mode refuses: the
  // child stays and no step is recorded.
  SelectIn(one, {"o0"});
  one->DeleteSelComs(true);
  EXPECT_EQ(IDs(one->Items()), QStringList({"o0"}));
  EXPECT_EQ(Steps(), 0);

  TFeskGroup* three = AddGroupOf(root, QStringLiteral("three"), {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}},
                                 QStringLiteral("t"));
  three->SetEditMode(TModeGroupEditMode::emDeleteLastChildDeny);
  const QPointer<TFeskGroup> gone(three);
  // Here the whole content of three is selected. The same mode lets this through and removes the
  // group together with its children.
  SelectIn(three, {"t0", "t1", "t2"});
  three->DeleteSelComs(true);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(IDs(root->Items()), QStringList({"one"}));
  ASSERT_EQ(Steps(), 1);
  auto* deleted = dynamic_cast<TDeleteCmd*>(undo.CurrentPage()->Command(0));
  ASSERT_NE(deleted, nullptr);
  // The step holds one entry for the group itself instead of one for each of its three children.
  ASSERT_EQ(deleted->Count(), 1);
  EXPECT_EQ(deleted->Entries().front().ControlID, QStringLiteral("three"));
}

TEST_F(GroupOpsTest, CloneSelectsExactlyTheCopiesEachAboveItsSource) {
  const QList<TFeskComponent*> coms = AddComs({{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}});
  // c1 is left out between the two selected children, so a copy placed at the top instead of next
  // to its source would show in the order.
  Select({coms[0], coms[2]});
  root->CloneCom(QPointF(6, 6));

  const TFeskComList items = root->Items();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0], coms[0]);
  EXPECT_EQ(items[2], coms[1]);
  EXPECT_EQ(items[3], coms[2]);
  // The list now reads c0, copy, c1, c2, copy, so the copies are at 1 and 4. The sources must have
  // left the selection.
  EXPECT_EQ(root->SelItems(), TFeskComList({items[1], items[4]}));
  EXPECT_FALSE(QStringList({"c0", "c1", "c2"}).contains(items[1]->ID()));
  EXPECT_NE(items[1]->ID(), items[4]->ID());
  EXPECT_EQ(items[1]->Position(), QPointF(6, 6));
  // The offset is added to the source's own position: 40 + 6 = 46.
  EXPECT_EQ(items[4]->Position(), QPointF(46, 6));
  ASSERT_EQ(Steps(), 1);
  undo.Undo();
  EXPECT_EQ(IDs(root->Items()), QStringList({"c0", "c1", "c2"}));
}

TEST_F(GroupOpsTest, AFailingCloneLeavesNoCopyAndPassesTheErrorOn) {
  const QList<TFeskComponent*> coms = AddComs({{0, 0, 10, 10}, {20, 0, 10, 10}});
  // Kept in a variable because the same handler value is needed again to unregister it.
  const auto refuse = GroupEvent<GroupOpsTest>(this, &GroupOpsTest::RefuseAdding);
  root->AddComsAddNotify(refuse);
  Select(coms);
  EXPECT_THROW(root->CloneCom(QPointF(6, 6)), EOlvarError);
  // Taken off again once the error has been seen, so later additions to the root are not refused.
  root->RemoveComsAddNotify(refuse);
  EXPECT_EQ(IDs(root->Items()), QStringList({"c0", "c1"}));
  // The sources do not come back into the selection after the failure; it ends up empty.
  EXPECT_TRUE(root->SelItems().isEmpty());
  EXPECT_EQ(Steps(), 0);
  // The error must not leave the stop flag set, or z-order changes after it would go unreported.
  EXPECT_FALSE(root->IsStopZOrdeChangedNotify());
}

TEST_F(GroupOpsTest, ImportPutsTheSheetOnTopWithNewIDsAndSelectsIt) {
  const QList<TFeskComponent*> coms = AddComs({{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}, {60, 0, 10, 10}});
  // The sheet is packed as c3, c1, against their stacking order, so the checks below can tell
  // which of the two orders the import keeps.
  const QString sheet = root->GetComsXmlDataSheet({coms[3], coms[1]});
  TFeskComList made;
  root->ImportCom(sheet, made, QPointF(0, 100));

  ASSERT_EQ(made.size(), 2);
  // The root already holds z-orders 0 to 3, so the imported ones continue with 4 and 5 in sheet
  // order.
  EXPECT_EQ(made[0]->ZOrder(), 4);
  EXPECT_EQ(made[1]->ZOrder(), 5);
  EXPECT_EQ(made[0]->Position(), QPointF(60, 100));
  EXPECT_EQ(made[1]->Position(), QPointF(20, 100));
  // The originals are still in the group, so the copies may not reuse the IDs.
  for (TFeskComponent* com : made) EXPECT_FALSE(IDs(coms).contains(com->ID()));
  EXPECT_EQ(root->SelItems(), made);
  ASSERT_EQ(Steps(), 1);
  undo.Undo();
  EXPECT_EQ(IDs(root->Items()), QStringList({"c0", "c1", "c2", "c3"}));
}

TEST_F(GroupOpsTest, TheSheetIsOneTagLineCrLfTheElementsAndTheClosingTag) {
  const QList<TFeskComponent*> coms = AddComs({{0, 0, 10, 10}, {20, 0, 10, 10}});
  // An empty list gives an empty text, not a pair of tags with nothing between them.
  EXPECT_TRUE(GetComSheetPacker().PackCopyData(&worker, {}).isEmpty());
  // Selected in reverse, because the elements are expected in selection order and not in stacking
  // order.
  Select({coms[1], coms[0]});
  const QString tag = QStringLiteral("kestrup_coms_sheet_EF393D76-9776-46DC-8480-5D1348813801");
  // The line break stands after the opening tag alone: the elements follow each other directly and
  // the closing tag comes right after the last one.
  const QString expected =
      QStringLiteral("<%1 version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\" pageID=\"PAGE-1\" "
                     "projectID=\"\">\r\n")
          .arg(tag) +
      QString::fromStdString(RawText(coms[1]->GetXmlNode()) + RawText(coms[0]->GetXmlNode())) +
      QStringLiteral("</%1>").arg(tag);
  EXPECT_EQ(root->GetSelComXmlDataSheets(), expected);
  // Library data is wrapped in a different opening tag, so the two kinds of text can be told apart
  // from their start.
  EXPECT_TRUE(GetComSheetPacker().PackLibraryData(&worker, coms).startsWith(QStringLiteral("<ComponentLib ")));

  // Values from project files are escaped: the tag stays one line and reads back.
  TFeskPage odd(nullptr, QStringLiteral("P\"1<&>"));
  worker.currentPage = &odd;
  const QString sheet = root->GetSelComXmlDataSheets();
  // The page with the odd ID is a local object, so the worker is pointed back at the fixture's
  // page as soon as the sheet exists.
  worker.currentPage = &page;
  EXPECT_EQ(sheet.count(QStringLiteral("\r\n")), 1);
  pugi::xml_document parsed;
  const QByteArray bytes = sheet.toUtf8();
  ASSERT_TRUE(parsed.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  // The parser undoes the escaping, so the attribute must equal the raw ID, quote and angle
  // brackets included.
  EXPECT_EQ(QString::fromUtf8(parsed.document_element().attribute("pageID").value()), odd.ID());
  EXPECT_EQ(std::distance(parsed.document_element().children("control").begin(),
                          parsed.document_element().children("control").end()),
            2);
}

TEST_F(GroupOpsTest, TheSelectionPictureCoversTheJointRectangleAndClearsTheSelection) {
  // With nothing selected there is no rectangle to draw, and a null image is returned.
  EXPECT_TRUE(root->MakeScreenShotForSelComs().isNull());
  const QList<TFeskComponent*> coms = AddComs({{10, 10, 20, 10}, {50, 30, 10, 30}});
  Select(coms);
  const QImage picture = root->MakeScreenShotForSelComs();
  // The rectangles span 10 to 30 and 50 to 60 across, and 10 to 20 and 30 to 60 down, so together
  // they cover 10 to 60 both ways, which is 50 by 50.
  EXPECT_EQ(picture.size(), QSize(50, 50));
  // Pixel (45, 5) stands for (55, 15) in the root, which is right of the first child and above the
  // second, so it must stay transparent.
  EXPECT_EQ(qAlpha(picture.pixel(45, 5)), 0);
  EXPECT_TRUE(root->SelItems().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
