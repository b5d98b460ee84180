/*
 * Checks what a component does as a member of a group tree: joining at a z-order, moving among its
 * siblings, finding the groups above it, and leaving on deletion. A group keeps the order of its
 * members in the item list, in the graphics stacking and in the z-order numbers, and the tests
 * compare these against one expected list. Selection, locking and hovering are covered too, since
 * they reach beyond the single component to its group and siblings.
 */
#include "foundation/errors.h"
#include "group_test_support.h"

namespace tavlo::test {
namespace {

using ComponentTreeTest = GroupTest;

// One insertion into a group that already holds three members, so the indexes run from 0 to 3 and
// 3 means the end.
struct InsertCase {
  int zOrder;
  int expectedIndex;
};

// A z-order of -1 or one past the end appends: 10 among three members gives index 3. Values 0 and
// 1 insert there and shift the rest up. Each case uses a new group, so earlier insertions cannot
// disturb the indexes.
TEST_F(ComponentTreeTest, ACreatedComponentJoinsItsGroupAtItsZOrder) {
  for (const InsertCase& c : {InsertCase{-1, 3}, InsertCase{10, 3}, InsertCase{3, 3},
                              InsertCase{0, 0}, InsertCase{1, 1}}) {
    SCOPED_TRACE(c.zOrder);
    TFeskGroup* group = AddGroup(root);
    for (int i = 0; i < 3; ++i) AddCom(group);
    // This is a copy, taken before the insertion, so the expected list is built independently of
    // the group's own.
    const TFeskComList before = group->Items();
    TFeskComponent* added = AddCom(group, QRectF(0, 0, 10, 10), c.zOrder);
    TFeskComList expected = before;
    expected.insert(c.expectedIndex, added);
    EXPECT_EQ(group->Items(), expected);
    EXPECT_EQ(Stacked(group), expected);
    EXPECT_EQ(added->parentItem(), group);
  }
  // Another negative z-order makes a component outside the group.
  TFeskGroup* group = AddGroup(root);
  // The group keeps no hold on this component, so the test has to own it. It still knows its
  // parent group, though it is not an item of it.
  std::unique_ptr<TFeskComponent> outside(
      new TFeskComponent(group, QStringLiteral("Button"), &worker, -2));
  EXPECT_TRUE(group->Items().isEmpty());
  EXPECT_EQ(outside->parentItem(), nullptr);
  EXPECT_EQ(outside->ParentGroup(), group);
}

TEST_F(ComponentTreeTest, TheFourMovesKeepListStackAndNumbersInStep) {
  struct MoveCase {
    const char* name;
    std::function<void(TFeskComponent*)> move;
    int from;
    QList<int> expected;  // original positions in the new order
  };
  // Steps are limited to the ends of the list: 5 forward from index 1 among four stops at 3.
  // Backward steps are passed as negative numbers, so -2 from index 3 leads to 1 and gives 0, 3,
  // 1, 2.
  const QList<MoveCase> cases{
      {"front", [](TFeskComponent* c) { c->BringtoFrontSelf(); }, 1, {0, 2, 3, 1}},
      {"back", [](TFeskComponent* c) { c->SendToBackSelf(); }, 2, {2, 0, 1, 3}},
      {"forward 2", [](TFeskComponent* c) { c->BringForwardSelf(2); }, 0, {1, 2, 0, 3}},
      {"forward past the top", [](TFeskComponent* c) { c->BringForwardSelf(5); }, 1, {0, 2, 3, 1}},
      {"forward on the top", [](TFeskComponent* c) { c->BringForwardSelf(1); }, 3, {0, 1, 2, 3}},
      {"backward 2", [](TFeskComponent* c) { c->SendBackwardSelf(-2); }, 3, {0, 3, 1, 2}},
      {"backward at 0", [](TFeskComponent* c) { c->SendBackwardSelf(-1); }, 0, {0, 1, 2, 3}},
      {"to index", [](TFeskComponent* c) { c->DoChangeZOrder(2, false); }, 0, {1, 2, 0, 3}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFeskGroup* group = AddGroup(root);
    TFeskComList coms;
    for (int i = 0; i < 4; ++i) coms << AddCom(group);
    // Brings the numbers to 0..3 before the counter is attached, so the count covers just the move
    // under test.
    group->ResetComsZOrder();
    int notified = 0;
    struct Counter {
      int* n;
      void On(TFeskGroup*) { ++*n; }
    } counter{&notified};
    group->AddComsZOrderChangedNotify(GroupEvent(&counter, &Counter::On));
    c.move(coms[c.from]);
    TFeskComList expected;
    for (int i : c.expected) expected << coms[i];
    EXPECT_EQ(group->Items(), expected);
    EXPECT_EQ(Stacked(group), expected);
    EXPECT_EQ(ZOrders(group), QList<int>({0, 1, 2, 3}));
    // A move that leaves the order as it was must not notify.
    const bool moved = c.expected != QList<int>({0, 1, 2, 3});
    EXPECT_EQ(notified, moved ? 1 : 0);
  }
}

// The path lists the groups from the outermost to the nearest, joined by commas and without the
// root, so a component in b inside a gives "a,b" in terms of their IDs. Directly below the root it
// is empty.
TEST_F(ComponentTreeTest, GroupOfGroupsAndThePathBelowTheRoot) {
  TFeskGroup* a = AddGroup(root);
  TFeskGroup* b = AddGroup(a);
  TFeskComponent* com = AddCom(b);
  TFeskComponent* direct = AddCom(root);

  EXPECT_EQ(com->GetGroupPathToRootGroup(), a->ID() + u',' + b->ID());
  EXPECT_EQ(direct->GetGroupPathToRootGroup(), QString());
  EXPECT_EQ(root->GetGroupPathToRootGroup(), QString());

  EXPECT_EQ(com->GetGroupGroup(), root);
  EXPECT_EQ(b->GetGroupGroup(), root);
  EXPECT_EQ(root->GetGroupGroup(), root);

  // Without a parent group only a group answers (itself); a chain ending
  // outside a root group has no answer.
  TFeskComponent lone(nullptr, QStringLiteral("Button"), &worker, -1);
  EXPECT_THROW(lone.GetGroupGroup(), Exception);
  TFeskGroup loose(nullptr, QStringLiteral("__group__"), &worker, -1);
  EXPECT_EQ(loose.GetGroupGroup(), &loose);
  // Declared after its group and therefore destroyed first, so it leaves the group while that
  // group still exists.
  TFeskComponent inLoose(&loose, QStringLiteral("Button"), &worker, -1);
  try {
    inLoose.GetGroupGroup();
    FAIL() << "found a root group";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Root group can not be found."));
  }
}

// The question is answered from the place and the type name alone, before a component is made. The
// pop-up kinds listed are refused inside a nested group, and a null place refuses a Master.
TEST_F(ComponentTreeTest, WhatMayBeCreatedWhere) {
  TFeskGroup* group = AddGroup(root);
  struct Case {
    TFeskGroup* where;
    const char* typeID;
    bool allowed;
  };
  for (const Case& c :
       {Case{group, "PopupMenu", false}, Case{root, "PopupMenu", true},
        Case{group, "PopupPanel", false}, Case{group, "SlidingDrawer", false},
        Case{group, "AlertWindow", false}, Case{group, "HoverPanel", false},
        Case{group, "Timer", true}, Case{group, "Button", true}, Case{root, "Master", true},
        Case{group, "Master", false}, Case{nullptr, "Master", false}}) {
    SCOPED_TRACE(c.typeID);
    EXPECT_EQ(TFeskComponent::CanCreateComToHere(c.where, QString::fromLatin1(c.typeID)),
              c.allowed);
  }
}

// In a group being edited, locking with the update flag clears the selection, even though it held
// a and not b, and stops presses on b. Unlocking makes b the sole selected item.
TEST_F(ComponentTreeTest, LockingUpdatesSelectionAndPressesInAnEditedGroup) {
  root->SetIsEditing(true);
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  root->SelOneItem(a);
  worker.calls.clear();

  b->SetIsLocked(true, true);
  EXPECT_TRUE(root->SelItems().isEmpty());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(b->HitTest());

  b->SetIsLocked(false, true);
  EXPECT_EQ(root->SelItems(), TFeskComList({b}));
  EXPECT_TRUE(b->IsSelected());
  EXPECT_TRUE(b->HitTest());

  // Without the selection update the selection stays.
  a->SetIsLocked(true, false);
  EXPECT_EQ(root->SelItems(), TFeskComList({b}));
  EXPECT_FALSE(a->HitTest());

  // Outside an edited group presses are left as they are.
  TFeskGroup* group = AddGroup(root);
  TFeskComponent* inner = AddCom(group);
  inner->SetIsLocked(true, false);
  EXPECT_TRUE(inner->HitTest());
}

// Hovering b resets a, which shares its parent, but leaves inner alone because it lives in another
// group.
TEST_F(ComponentTreeTest, AHoveredChildClearsTheHoverOfItsSiblings) {
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  TFeskGroup* group = AddGroup(root);
  TFeskComponent* inner = AddCom(group);
  a->SetIsHovered(true);
  inner->SetIsHovered(true);
  b->SetIsHovered(true);
  EXPECT_FALSE(a->IsHovered());
  EXPECT_TRUE(b->IsHovered());
  EXPECT_TRUE(inner->IsHovered());  // not a sibling
  b->SetIsHovered(false);
  EXPECT_FALSE(b->IsHovered());
}

// Deleting a member directly must take it out of both the item list and the selection; otherwise
// the group would keep a dangling pointer.
TEST_F(ComponentTreeTest, AComponentFreedOnItsOwnLeavesItsGroup) {
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  root->AddComToSelItems(a);
  delete a;
  EXPECT_EQ(root->Items(), TFeskComList({b}));
  EXPECT_TRUE(root->SelItems().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
