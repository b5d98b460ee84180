/*
 * Checks the group as a container: how it is made under a root group, finds its children, calls
 * listeners, measures, stacks and edits, and how it handles mouse input. The fixture's worker
 * plays the editor's part: tests set its fields, such as activeGroup, isPreview or scaleValue,
 * then act and compare the calls it recorded as text. That log keeps growing, so it is cleared
 * before a step whose calls are compared exactly. Children are placed relative to their group,
 * while absolute bounds and positions reported to the worker add up the offsets of the groups
 * above.
 */
#include <QGraphicsView>
#include <QMenu>
#include <QTest>

#include "foundation/errors.h"
#include "platform/control_bitmap.h"
#include "group_test_support.h"

namespace tavlo::test {
namespace {

// Records which listener ran, in order.
class Listener {
 public:
  // The listeners of a test share one log that they do not own, so the order of names in it is the
  // order of the calls. The log has to outlive them.
  Listener(QStringList* log, QString name) : log(log), name(std::move(name)) {}
  void OnAdd(TFeskGroup*, const TFeskComList&) { *log << name; }
  void OnSelChanged() { *log << name; }
  QStringList* log;
  QString name;
};

using GroupModelTest = GroupTest;

TEST_F(GroupModelTest, NewGroupsTakeTheRootsCreationHandlerAndFixedSizes) {
  int created = 0;
  // Must be set before the group is made, because the group takes the handler over at that time.
  // Calling the group's handler by hand then reaches this counter, and a total of 1 shows that
  // making the group had not raised it.
  root->SetOnComCreated([&](TFeskGroup*, TFeskComponent*, bool) { ++created; });
  TFeskGroup* group = AddGroup(root);
  ASSERT_TRUE(group->OnComCreated());
  group->OnComCreated()(group, group, false);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(root->ID(), kRootGroupID);
  EXPECT_NE(group->ID(), kRootGroupID);
  EXPECT_EQ(group->MinSize(), QSizeF(1, 1));
  EXPECT_EQ(group->EmptySize(), QSizeF(50, 50));
  EXPECT_TRUE(group->ImmediatelyResolveChildNodes());
  EXPECT_TRUE(group->IsChildrenLayoutAutoSize());
  EXPECT_FALSE(group->IsAllowEmpty());
  EXPECT_EQ(group->RootGroup(), root);
}

TEST_F(GroupModelTest, AGroupOutsideAnyRootGroupCannotBeMade) {
  TFeskGroup loose(nullptr, QStringLiteral("__group__"), &worker, -1);  // takes the root identity
  try {
    // Having the root identity does not make loose count as a root group, so this constructor
    // throws. C++ does not run the destructor of an object whose constructor failed, so any entry
    // already made in the parent must be undone on the way out.
    TFeskGroup inner(&loose, QStringLiteral("__group__"), &worker, -1);
    FAIL() << "a group without a root group was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Tavlo internal error, not find root group!"));
  }
  // The failed child left nothing behind.
  EXPECT_TRUE(loose.Items().isEmpty());
}

// The "Groups" table of the page model.
TEST_F(GroupModelTest, ContentBoundsOfAnEmptyGroupDependOnWhetherItMayBeEmpty) {
  root->SetPosition(QPointF(5, 7));
  TFeskGroup* group = AddGroup(root);
  const QRectF none = group->GetContentAbsoluteBounds();
  // With no child to measure, the rectangle is inverted: its width is 0 - 1000000, a negative
  // number. Callers have to expect this before they use the size.
  EXPECT_EQ(none.left(), 1000000);
  EXPECT_EQ(none.top(), 1000000);
  EXPECT_EQ(none.right(), 0);
  EXPECT_EQ(none.bottom(), 0);

  group->SetIsAllowEmpty(true);
  // A group that may be empty gets a real rectangle instead, shifted by the root's position (5,
  // 7).
  EXPECT_EQ(group->GetContentAbsoluteBounds(), QRectF(5, 7, 375, 667));

  group->SetPosition(QPointF(100, 100));
  AddCom(group, QRectF(10, 20, 30, 40));
  AddCom(group, QRectF(50, 5, 10, 10));
  // Left is 5 + 100 + 10 and top is 7 + 100 + 5, taken from different children. Right is 5 + 100 +
  // 60 and bottom is 7 + 100 + 60.
  EXPECT_EQ(group->GetContentAbsoluteBounds(), QRectF(QPointF(115, 112), QPointF(165, 167)));
}

TEST_F(GroupModelTest, AliasesAreDirectAndIdsRecursive) {
  TFeskGroup* outer = AddGroup(root);
  TFeskGroup* inner = AddGroup(outer);
  TFeskComponent* deep = AddCom(inner);
  deep->SetAlias(QStringLiteral("deep"));
  TFeskComponent* direct = AddCom(root);
  direct->SetAlias(QStringLiteral("direct"));

  EXPECT_EQ(root->GetComByAlias(QStringLiteral("direct")), direct);
  // The alias search stops at direct children, so a name known to inner stays unknown to the root.
  // The identifier search goes deeper when its second argument is true, and an unknown identifier
  // gives null, not an exception.
  EXPECT_EQ(root->GetComByAlias(QStringLiteral("deep")), nullptr);
  EXPECT_EQ(inner->GetComByAlias(QStringLiteral("deep")), deep);

  EXPECT_EQ(root->GetComByID(deep->ID(), true), deep);
  EXPECT_EQ(root->GetComByID(deep->ID(), false), nullptr);
  EXPECT_EQ(root->GetComByID(outer->ID(), false), outer);
  EXPECT_EQ(root->GetComByID(QStringLiteral("nobody"), true), nullptr);
}

TEST_F(GroupModelTest, ListenersAreKeptOnceAndCalledLastFirst) {
  QStringList log;
  Listener a(&log, QStringLiteral("A")), b(&log, QStringLiteral("B")), c(&log, QStringLiteral("C"));
  // The second registration of a is dropped and does not move it to the end. The list stays A, B,
  // C, and calling it backwards gives C, B, A; a moved entry would give C, A, B.
  for (Listener* l : {&a, &b, &a, &c}) root->AddComsAddNotify(GroupEvent(l, &Listener::OnAdd));
  root->NotificationComsAdd({});
  EXPECT_EQ(log, QStringList({"C", "B", "A"}));

  log.clear();
  // Built anew for the removal, so events have to compare equal by object and method.
  root->RemoveComsAddNotify(GroupEvent(&b, &Listener::OnAdd));
  root->NotificationComsAdd({});
  EXPECT_EQ(log, QStringList({"C", "A"}));

  // A selection listener without code is skipped.
  log.clear();
  root->AddComsSelectedChangedNotify(GroupEvent(&a, &Listener::OnSelChanged));
  root->AddComsSelectedChangedNotify(TFeskGroupSelectedsChangedEvent{});
  root->NotificationComsSelecteChanged();
  EXPECT_EQ(log, QStringList({"A"}));
}

TEST_F(GroupModelTest, SelectionModeAndSelectionAbilities) {
  // An empty selection counts as being of the same type, yet it can be neither moved nor resized.
  EXPECT_EQ(root->GetComSelecionMode(), TComSelectionMode::CsSameType);
  EXPECT_FALSE(root->SelItemsCanMove());
  EXPECT_FALSE(root->SelItemsCanSize());
  EXPECT_EQ(root->GetSelOneItem(), nullptr);

  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root, QRectF(0, 0, 10, 10), -1, QStringLiteral("Label"));
  root->AddComToSelItems(a);
  // A null component is ignored; otherwise a would no longer be the single selected item.
  root->AddComToSelItems(nullptr);
  EXPECT_EQ(root->GetSelOneItem(), a);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_EQ(root->GetComSelecionMode(), TComSelectionMode::CsSameType);
  EXPECT_TRUE(root->SelItemsCanMove());
  root->AddComToSelItems(b);
  EXPECT_EQ(root->GetComSelecionMode(), TComSelectionMode::CsMultiType);
  // One size-locked component blocks resizing for the whole selection. Taking it out of the
  // selection restores the ability although it remains locked.
  b->SetSizeLocked(true);
  EXPECT_FALSE(root->SelItemsCanSize());
  root->RemoveComToSelItems(b);
  EXPECT_FALSE(b->IsSelected());
  EXPECT_TRUE(root->SelItemsCanSize());
}

TEST_F(GroupModelTest, ACoveredLockedChildIsNotFound) {
  TFeskComponent* locked = AddCom(root, QRectF(0, 0, 100, 100));
  locked->SetIsLocked(true, false);
  root->ResetComsZOrder();
  EXPECT_EQ(root->FindLockedComByPoint(QPointF(50, 50)), locked);
  EXPECT_EQ(root->FindLockedComByPoint(QPointF(100, 50)), nullptr);  // right edge is outside

  AddCom(root, QRectF(40, 40, 20, 20));
  // The numbering is renewed so that the new child lies above the locked one. It covers 40 to 60
  // in both directions, which hides the locked child at (50, 50) but not at (10, 10).
  root->ResetComsZOrder();
  EXPECT_EQ(root->FindLockedComByPoint(QPointF(50, 50)), nullptr);
  EXPECT_EQ(root->FindLockedComByPoint(QPointF(10, 10)), locked);

  // Sizes follow the zoom.
  worker.scaleValue = 2;
  // At zoom 2 the locked child's size of 100 becomes 200, so a point that lay outside before is
  // now inside. The small cover ends at 120 at the latest and does not reach it.
  EXPECT_EQ(root->FindLockedComByPoint(QPointF(150, 150)), locked);
}

TEST_F(GroupModelTest, InvisualChildrenGoOnTopInTheirOldOrder) {
  TFeskComponent* a = AddCom(root);
  auto* pop1 = AddGroup<InvisualGroup>(root);
  TFeskComponent* b = AddCom(root);
  auto* pop2 = AddGroup<InvisualGroup>(root);
  TFeskComponent* c = AddCom(root);
  root->SetInvisualComsBringtoFront();
  const QList<TFeskComponent*> expected{a, b, c, pop1, pop2};
  // The child list, the stacking and the z numbers must agree after the move. Ordinary children
  // keep their relative order as 0 to 2, and the two pop-ups follow as 3 and 4.
  EXPECT_EQ(root->Items(), expected);
  EXPECT_EQ(Stacked(root), expected);
  EXPECT_EQ(ZOrders(root), QList<int>({0, 1, 2, 3, 4}));
}

TEST_F(GroupModelTest, EditingSwitchesClippingOffUpToTheRootAndBack) {
  TFeskGroup* parent = AddGroup(root);
  TFeskGroup* group = AddGroup(parent);
  root->SetClipChildren(true);
  // The middle group starts without clipping on purpose. Ending the edit must bring back each
  // group's earlier value, and simply switching clipping on everywhere would be noticed here.
  parent->SetClipChildren(false);
  group->SetClipChildren(true);
  int edits = 0;
  QList<bool> states;
  group->SetOnEditingStateChange([&](QObject*, bool state) { states << state; });
  QStringList log;
  Listener l(&log, QStringLiteral("L"));
  group->AddGroupEditChangedNotify(GroupEvent(&l, &Listener::OnSelChanged));

  group->SetIsEditing(true);
  EXPECT_FALSE(root->ClipChildren());
  EXPECT_FALSE(parent->ClipChildren());
  EXPECT_FALSE(group->ClipChildren());
  // This silence lasts for one change: the group clears the flag itself when editing ends. It
  // holds back the registered listener, but not the state handler, which records both changes.
  group->SetIsStopEditChangedNotify(true);
  group->SetIsEditing(false);
  EXPECT_TRUE(root->ClipChildren());
  EXPECT_FALSE(parent->ClipChildren());
  EXPECT_TRUE(group->ClipChildren());
  EXPECT_FALSE(group->IsStopEditChangedNotify());
  edits = static_cast<int>(log.size());
  EXPECT_EQ(edits, 1);  // the second switch was kept quiet
  EXPECT_EQ(states, QList<bool>({true, false}));
}

TEST_F(GroupModelTest, TheThreeCountsAgree) {
  AddCom(root);
  TFeskGroup* group = AddGroup(root);
  for (int i = 0; i < 3; ++i) AddCom(group);
  // Five is made up of one component, one group and that group's three children. The group counts
  // as a component too, but the root does not count itself.
  EXPECT_EQ(root->GetComCount(), 5);
  EXPECT_EQ(root->GetAllChildComCount(), 5);
  EXPECT_EQ(root->GetTotalComsCount(), 5);
  TFeskComList all;
  root->GetAllChildComs(all);
  ASSERT_EQ(all.size(), 5);
  // Children of a child group come before the group itself.
  EXPECT_EQ(all.indexOf(group), 4);
  EXPECT_EQ(all.indexOf(group->Items().first()), 1);
}

TEST_F(GroupModelTest, MinimumSizeAndSizeModesFollowTheChildren) {
  TFeskGroup* group = AddGroup(root);
  TFeskComponent* fixed = AddCom(group, QRectF(0, 0, 30.7, 20));
  // With no size modes this child cannot stretch, so its current size counts towards the minimum
  // in both directions.
  fixed->SetSizeModes({});
  TFeskComponent* hori = AddCom(group, QRectF(0, 0, 80, 25));
  hori->SetSizeModes({TDirection::SmHori});
  hori->SetMinSize(QSizeF(40, 33));
  TFeskComponent* vert = AddCom(group, QRectF(0, 0, 35, 90));
  vert->SetSizeModes({TDirection::SmVert});
  vert->SetMinSize(QSizeF(50, 12));
  // In a direction where a child may stretch, its minimum size counts; in the other, the larger of
  // its current and minimum size. So hori gives 40 by 33 and vert gives 50 by 12. The group's
  // modes are the union of the children's.
  group->ConfirmSizeModeAndMinSize();
  // W = max(30.7, 40, max(35, 50)); H = max(20, max(25, 33), 12).
  EXPECT_EQ(group->MinSize(), QSizeF(50, 33));
  EXPECT_EQ(group->SizeModes(), TComSizeModes({TDirection::SmHori, TDirection::SmVert}));

  TFeskGroup* still = AddGroup(root);
  AddCom(still, QRectF(0, 0, 12.9, 7.5))->SetSizeModes({});
  still->ConfirmSizeModeAndMinSize();
  // The minimum is cut down to whole numbers, not rounded: 12.9 becomes 12 and 7.5 becomes 7.
  EXPECT_EQ(still->MinSize(), QSizeF(12, 7));
  EXPECT_TRUE(still->SizeModes().IsEmpty());

  // Without automatic layout nothing is recomputed.
  still->SetIsChildrenLayoutAutoSize(false);
  still->SetMinSize(QSizeF(1, 1));
  still->ConfirmSizeModeAndMinSize();
  EXPECT_EQ(still->MinSize(), QSizeF(1, 1));
}

TEST_F(GroupModelTest, RectangleEnclosingChildren) {
  TFeskGroup* group = AddGroup(root);
  // Without children and without permission to be empty, the result is a null rectangle.
  EXPECT_EQ(group->GetAvailableComsRect({}), QRectF());
  group->SetIsAllowEmpty(true);
  // An empty group has no child to measure, so its remembered position and its empty size of 50 by
  // 50 take over.
  group->SetEmptyPos(QPointF(7, 9));
  EXPECT_EQ(group->GetAvailableComsRect({}), QRectF(7, 9, 50, 50));
  TFeskComponent* a = AddCom(group, QRectF(10, 30, 20, 10));
  TFeskComponent* b = AddCom(group, QRectF(25, 5, 30, 5));
  // The edges come from both children: left 10 and bottom 30 + 10 from a, top 5 and right 25 + 30
  // from b.
  EXPECT_EQ(group->GetAvailableComsRect({a, b}), QRectF(QPointF(10, 5), QPointF(55, 40)));
  group->AddComToSelItems(b);
  EXPECT_EQ(group->GetSelComsRect(), QRectF(25, 5, 30, 5));
}

TEST_F(GroupModelTest, APressOnEmptySpaceGoesToTheEditor) {
  root->SetPosition(QPointF(10, 20));
  TFeskGroup* group = AddGroup(root);
  group->SetPosition(QPointF(100, 100));
  group->SetSize(QSizeF(200, 200));
  AddCom(group, QRectF(0, 0, 50, 50));
  // The press arrives in the group's own coordinates and goes out relative to this origin. For
  // (60, 70) that is 60 + 100 + 10 - 10 = 160 and 70 + 100 + 20 - 20 = 170.
  worker.workerOrigin = QPointF(10, 20);
  struct Case {
    const char* name;
    QPointF point;
    Qt::MouseButton button;
    Qt::KeyboardModifiers shift;
    bool preview;
    bool active;
    QStringList calls;
  };
  // The first row is the one that gets through. Each of the others changes a single condition, so
  // an empty call list points to that condition as the cause.
  for (const Case& c :
       {Case{"empty space",
             {60, 70},
             Qt::LeftButton,
             Qt::NoModifier,
             false,
             false,
             {"WorkerMouseDown:160,170"}},
        Case{"on a child", {10, 10}, Qt::LeftButton, Qt::NoModifier, false, false, {}},
        Case{"right button", {60, 70}, Qt::RightButton, Qt::NoModifier, false, false, {}},
        Case{"with shift", {60, 70}, Qt::LeftButton, Qt::ShiftModifier, false, false, {}},
        Case{"active group", {60, 70}, Qt::LeftButton, Qt::NoModifier, false, true, {}},
        Case{"preview", {60, 70}, Qt::LeftButton, Qt::NoModifier, true, false, {}}}) {
    SCOPED_TRACE(c.name);
    worker.isPreview = c.preview;
    worker.activeGroup = c.active ? group : nullptr;
    worker.calls.clear();
    group->OnSelfMouseDown(group, c.button, c.shift, c.point.x(), c.point.y());
    EXPECT_EQ(worker.calls, c.calls);
  }
  // An edited group hands on every button.
  worker.isPreview = false;
  // Editing lifts both the button and the shift condition, hence a right press with shift held.
  group->SetIsEditing(true);
  worker.calls.clear();
  group->OnSelfMouseDown(group, Qt::RightButton, Qt::ShiftModifier, 60, 70);
  EXPECT_EQ(worker.calls, QStringList({"WorkerMouseDown:160,170"}));
}

TEST_F(GroupModelTest, PressesOnAViewReachTheEditorOnceAndDoubleClicksEndEditing) {
  root->SetIsEditing(true);
  TFeskGroup* group = AddGroup(root);
  group->SetPosition(QPointF(100, 100));
  group->SetSize(QSizeF(200, 200));
  AddCom(group, QRectF(0, 0, 50, 50));
  QGraphicsView view(&scene);
  view.setSceneRect(0, 0, 375, 667);
  view.resize(420, 720);
  view.show();
  // Real mouse events go through the view here, so the window has to be on screen before points
  // are mapped and clicks are sent.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  worker.activeGroup = root;
  // Lies inside the group, which spans 100 to 300, and outside its child, which ends at 150.
  const QPoint onGroup = view.mapFromScene(QPointF(160, 170));

  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onGroup);
  // Exactly one report: the root underneath must not pass the same press on a second time.
  EXPECT_EQ(worker.CountOf(QStringLiteral("WorkerMouseDown")), 1);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("WorkerMouseDown:160,170")));
  // The group's own press handling then selects it.
  EXPECT_EQ(root->SelItems(), TFeskComList({group}));

  // A double click arrives as a press, a release and the double click.
  worker.calls.clear();
  const QPoint twice = view.mapFromScene(QPointF(280, 270));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, twice);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, twice);
  // The first press is reported, but the double click must not add a second report. It ends the
  // editing of the root instead, which is both the active group and in the editing state.
  EXPECT_EQ(worker.CountOf(QStringLiteral("WorkerMouseDown")), 1);
  EXPECT_EQ(worker.CountOf(QStringLiteral("EndEditGroup")), 1);

  // A press on a child stays with the child.
  worker.calls.clear();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    view.mapFromScene(QPointF(110, 110)));
  EXPECT_EQ(worker.CountOf(QStringLiteral("WorkerMouseDown")), 0);
}

TEST_F(GroupModelTest, DoubleClickAndClicksOutsideEndTheActiveGroupsEditing) {
  TFeskGroup* group = AddGroup(root);
  AddCom(group, QRectF(10, 10, 20, 20));
  worker.activeGroup = group;
  // Being the active group is not enough; the call is ignored until the group is in the editing
  // state too.
  group->OnSelfDblClick(group);
  EXPECT_TRUE(worker.calls.isEmpty());  // not editing
  group->SetIsEditing(true);
  group->EndEditGroupByClick(15, 15);
  EXPECT_TRUE(worker.calls.isEmpty());  // inside the children
  // The child spans 10 to 30, and a point on its right edge already counts as outside.
  group->EndEditGroupByClick(30, 15);
  group->OnSelfDblClick(group);
  EXPECT_EQ(worker.calls, QStringList({"EndEditGroup:true", "EndEditGroup:true"}));
}

TEST_F(GroupModelTest, ResizingLaysOutTheChildrenUnlessEditing) {
  TFeskGroup* group = AddGroup(root);
  AddCom(group);
  AddCom(group);
  worker.calls.clear();
  group->SetSize(QSizeF(120, 80));
  // One call for each of the two children. The count stays at 2 below because neither later resize
  // may lay them out again.
  EXPECT_EQ(worker.CountOf(QStringLiteral("AdjustComBound")), 2);
  group->SetIsAllowChildChangeByResize(false);
  group->SetSize(QSizeF(130, 80));
  // Permission is given back first, so that the third resize is held up by the editing state
  // alone.
  group->SetIsAllowChildChangeByResize(true);
  group->SetIsEditing(true);
  group->SetSize(QSizeF(140, 80));
  EXPECT_EQ(worker.CountOf(QStringLiteral("AdjustComBound")), 2);
}

TEST_F(GroupModelTest, GroupStatePassesToTheChildren) {
  TFeskGroup* group = AddGroup(root);
  TFeskGroup* inner = AddGroup(group);
  TFeskComponent* com = AddCom(inner);
  // The component sits two levels down, so each setter has to pass its value on through the inner
  // group as well.
  group->SetIsShow(false);
  EXPECT_FALSE(com->IsShowInParent());
  group->SetIsShow(true);
  EXPECT_TRUE(com->IsShowInParent());
  group->SetLinkAreaOpacity(0.4f);
  EXPECT_FLOAT_EQ(com->LinkAreaOpacity(), 0.4f);
  group->SetIsShowLinkAreaWhenHover(true);
  EXPECT_TRUE(com->IsShowLinkAreaWhenHover());
  group->SetIsDrawNoShowState(false);
  EXPECT_FALSE(com->IsDrawNoShowState());
}

// A component that refuses to leave the page.
class Staying : public TFeskComponent {
 public:
  using TFeskComponent::TFeskComponent;
  // A single refusal is enough to turn the whole group's answer to false.
  bool doBeforeSkipPage() override { return false; }
};

TEST_F(GroupModelTest, LeavingThePageAsksEveryChild) {
  TFeskGroup* group = AddGroup(root);
  // A group without children has nobody to object, so leaving is allowed.
  EXPECT_TRUE(group->doBeforeSkipPage());
  AddCom(group);
  EXPECT_TRUE(group->doBeforeSkipPage());
  (new Staying(group, QStringLiteral("Button"), &worker, -1))->AfterConstruction();
  EXPECT_FALSE(group->doBeforeSkipPage());
}

TEST_F(GroupModelTest, PreviewStopIsCountedByTheRootGroup) {
  TFeskGroup* group = AddGroup(root);
  AddCom(group);
  AddCom(group);
  AddCom(root);
  group->BeforeStopPreviewAction();
  // The group's two children are counted at the root, and the group on which the call was made
  // does not add itself.
  EXPECT_EQ(root->stopPreviewFinished, 2);
  root->BeforeStopPreviewAction();
  // The count goes on from 2 and is not reset. The second call adds 4: the group, its two children
  // and the component beside it.
  EXPECT_EQ(root->stopPreviewFinished, 2 + 4);
}

TEST_F(GroupModelTest, InteractionTargetUnderThePoint) {
  TFeskComponent* source = AddCom(root, QRectF(0, 0, 10, 10));
  TFeskComponent* target = AddCom(root, QRectF(100, 100, 50, 50));
  TFeskGroup* plain = AddGroup(root);
  plain->SetPosition(QPointF(200, 200));
  TFeskComponent* inPlain = AddCom(plain, QRectF(0, 0, 20, 20));
  auto* panel = new TFeskGroup(root, QStringLiteral("Panel"), &worker, -1);
  panel->AfterConstruction();
  panel->SetPosition(QPointF(300, 300));
  TFeskComponent* inPanel = AddCom(panel, QRectF(0, 0, 20, 20));
  worker.activeGroup = root;
  root->SelOneItem(source);

  struct Case {
    QPointF point;
    TFeskComponent* expected;
  };
  // For a point on a child of a plain group the group itself is the target, while a group of kind
  // "Panel" lets its child be found.
  for (const Case& c : {Case{{120, 120}, target}, Case{{205, 205}, plain},
                        Case{{305, 305}, inPanel}, Case{{500, 500}, nullptr}}) {
    // Starts with a component that is expected in none of the rows, so the method must also write
    // null when nothing lies under the point.
    TFeskComponent* found = inPlain;
    root->FindTopInteractiveTargetCom(c.point, found);
    EXPECT_EQ(found, c.expected) << c.point.x();
  }
  // A component that cannot be a target gives way to its group; the root group is none.
  target->SetIsSupportSetAsTarget(false);
  TFeskComponent* found = target;
  root->FindTopInteractiveTargetCom(QPointF(120, 120), found);
  EXPECT_EQ(found, nullptr);
  // The panel is not the root group, so it can step in for its child, where the root above could
  // not.
  inPanel->SetIsSupportSetAsTarget(false);
  root->FindTopInteractiveTargetCom(QPointF(305, 305), found);
  EXPECT_EQ(found, panel);
}

TEST_F(GroupModelTest, ASelectedGroupShowsItsFrameOnlyInAnEditedGroup) {
  TFeskGroup* parent = AddGroup(root);
  TFeskGroup* group = AddGroup(parent);
  group->SetSize(QSizeF(40, 40));
  group->SetIsSelected(true);
  const auto frameAt = [&] {
    const QImage image = MakeControlBitmapScaled(static_cast<QGraphicsItem*>(group), QSizeF(1, 1));
    // Samples the left edge halfway down the 40-high group, a place the frame crosses when it is
    // drawn.
    return image.pixelColor(0, 20);
  };
  EXPECT_EQ(frameAt().alpha(), 0);
  // The group was selected all along; the editing state of its parent is what brings the frame
  // out.
  parent->SetIsEditing(true);
  EXPECT_EQ(frameAt(), QColor(0x41, 0xC7, 0xD6));
}

TEST_F(GroupModelTest, TheContextMenuCanBeWithdrawnAndGivenBack) {
  QMenu menu;
  TFeskGroup* group = AddGroup(root);
  group->SetCanDisplayPopupMenu(true);
  // Allowing a menu before one has been assigned installs nothing.
  EXPECT_EQ(group->InstalledPopupMenu(), nullptr);
  group->SetGroupPopupMenu(&menu);
  EXPECT_EQ(group->InstalledPopupMenu(), &menu);
  group->SetCanDisplayPopupMenu(false);
  EXPECT_EQ(group->InstalledPopupMenu(), nullptr);
  // Withdrawing takes away the installed menu but keeps the assigned one, which is how it can be
  // given back without being set again. The menu is a local object here, so the group must not
  // delete it.
  EXPECT_EQ(group->GroupPopupMenu(), &menu);
  group->SetCanDisplayPopupMenu(true);
  EXPECT_EQ(group->InstalledPopupMenu(), &menu);
}

}  // namespace
}  // namespace tavlo::test
