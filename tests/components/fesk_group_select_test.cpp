/*
 * Exercises how a group selects, deletes and clears its children, with a worker that records the
 * calls it receives. Selection is held in two places that have to agree, the group's SelItems list
 * and the flag on each component, so many checks look at both. Deleting a child involves a
 * before-handler, listeners, the selection, the z order and the worker, and may end with the group
 * itself being dissolved. Clearing can keep the removed components in a delayed list, which
 * DestroyDelayedFreeComs empties later.
 */
#include "components/base/group_kind_interfaces.h"
#include "core/color_dropdown_close.h"
#include "group_test_support.h"

namespace tavlo::test {
namespace {

// A kind that has to let go of what it shows before a delayed release.
class ReleaseNotified : public TFeskComponent, public IComponentDelayReleaseNotify {
 public:
  using TFeskComponent::TFeskComponent;
  // Counting, rather than setting a flag, lets the test see that the notice came exactly once,
  // also for a component nested in a cleared group.
  void DoComponentRemovedUINotification() override { ++notices; }
  int notices = 0;
};

class GroupSelectTest : public GroupTest {
 protected:
  // The procedure is set through a free function, not on the fixture, and one test installs a
  // lambda that refers to its own local counter. Resetting it before the base teardown keeps later
  // calls from reaching a variable that no longer exists.
  void TearDown() override {
    SetCloseColorDropDownProc(nullptr);
    GroupTest::TearDown();
  }
  void SelChanges(TFeskGroup* group) {
    group->AddComsSelectedChangedNotify(GroupEvent(this, &GroupSelectTest::OnSelChanged));
  }

 public:
  // The handlers are public because test bodies are subclasses of this fixture, and C++ does not
  // let a subclass form a member pointer such as &GroupSelectTest::OnRemoved to a protected member
  // of its base.
  void OnSelChanged() { ++selChanges; }
  // Appends the components themselves, so the size of the list counts removed components, not
  // notifications.
  void OnRemoved(TFeskGroup*, const TFeskComList& coms) { removed << coms; }
  int selChanges = 0;
  TFeskComList removed;
};

TEST_F(GroupSelectTest, SelNoneClosesTheColourDropDownAndClearsFlags) {
  int closed = 0;
  SetCloseColorDropDownProc([&] { ++closed; });
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  root->AddComToSelItems(a);
  root->AddComToSelItems(b);
  SelChanges(root);
  worker.calls.clear();

  root->SelNone(true);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(root->SelItems().isEmpty());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(worker.calls, QStringList({"UpdateSelection:true"}));
  EXPECT_EQ(selChanges, 1);

  // With false the worker hears nothing, but the selection listeners are still called although the
  // selection was already empty, so their count goes from 1 to 2.
  worker.calls.clear();
  root->SelNone(false);
  EXPECT_TRUE(worker.calls.isEmpty());
  EXPECT_EQ(selChanges, 2);

  // Without a current page only the drop-down closes.
  root->AddComToSelItems(a);
  worker.currentPage = nullptr;
  root->SelNone(true);
  // Three calls of SelNone make three closings, while the listener count stays at 2 and a remains
  // selected.
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(root->SelItems(), TFeskComList({a}));
  EXPECT_EQ(selChanges, 2);
}

TEST_F(GroupSelectTest, SelAllSkipsLockedUneditableAndInvisualChildren) {
  // The three kinds of child to be skipped stand between two ordinary ones, so the expected list
  // also shows that selecting goes on after a skipped child.
  TFeskComponent* plain = AddCom(root);
  TFeskComponent* locked = AddCom(root);
  locked->SetIsLocked(true, false);
  TFeskComponent* fixed = AddCom(root);
  fixed->SetCanEdited(false);
  auto* popup = AddGroup<InvisualGroup>(root);
  TFeskComponent* last = AddCom(root);
  root->ResetComsZOrder();
  root->SelAll();
  EXPECT_EQ(root->SelItems(), TFeskComList({plain, last}));
  EXPECT_FALSE(popup->IsSelected());

  // The only child is selected even when it is invisual.
  TFeskGroup* group = AddGroup(root);
  auto* only = AddGroup<InvisualGroup>(group);
  group->SelAll();
  EXPECT_EQ(group->SelItems(), TFeskComList({only}));
  EXPECT_TRUE(only->IsSelected());
}

TEST_F(GroupSelectTest, SelCurrentItemsSortsByZOrderAndSelectsOneAlone) {
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  TFeskComponent* c = AddCom(root);
  root->ResetComsZOrder();
  SelChanges(root);
  // Added in the opposite of the z order, so that {a, c} can only come from sorting. The listener
  // is already registered here; the final count of 1 means that adding to the selection does not
  // notify, while SelCurrentItems does.
  root->AddComToSelItems(c);
  root->AddComToSelItems(a);
  root->SelCurrentItems();
  EXPECT_EQ(root->SelItems(), TFeskComList({a, c}));
  EXPECT_EQ(selChanges, 1);

  // Here b carries the flag without being in SelItems, so clearing just the listed components
  // would miss it.
  b->SetIsSelected(true);  // a stray flag goes with SelOneItem
  root->SelOneItem(c);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  EXPECT_TRUE(c->IsSelected());
  EXPECT_EQ(root->SelItems(), TFeskComList({c}));
  root->SelCurrentItems();
  EXPECT_EQ(root->GetSelOneItem(), c);
  // A null component means that nothing is to be selected.
  root->SelOneItem(nullptr);
  EXPECT_TRUE(root->SelItems().isEmpty());
  EXPECT_FALSE(c->IsSelected());
}

TEST_F(GroupSelectTest, WhetherDeletionIsAllowed) {
  TFeskGroup* group = AddGroup(root);
  TFeskComList coms;
  for (int i = 0; i < 3; ++i) coms << AddCom(group);
  struct Case {
    TModeGroupEditMode mode;
    int selected;
    TPageWorkerStatus status;
    bool allowed;
  };
  using M = TModeGroupEditMode;
  using S = TPageWorkerStatus;
  // In normal mode something must be selected. Under emDeleteLastChildDeny, three selected out of
  // three still pass, while the lone child tested further down is refused. The clearing and
  // destroying states override both the mode and an empty selection.
  for (const Case& c :
       {Case{M::emNormal, 0, S::WsNormal, false}, Case{M::emNormal, 1, S::WsNormal, true},
        Case{M::emDeleteLastChildDeny, 3, S::WsNormal, true},
        Case{M::emDeleteLastChildDeny, 0, S::WsNormal, false},
        Case{M::emCreateDeleteChildDeny, 1, S::WsNormal, false},
        Case{M::emReadonly, 1, S::WsNormal, false}, Case{M::emReadonly, 0, S::WsClearingPage, true},
        Case{M::emCreateDeleteChildDeny, 0, S::WsDestroy, true}}) {
    SCOPED_TRACE((EnumToName(c.mode) + u' ' + QString::number(c.selected)).toStdString());
    group->SetEditMode(c.mode);
    worker.status = c.status;
    // Every row starts from an empty selection. This also removes components that were not
    // selected, which the group has to accept.
    for (TFeskComponent* com : coms) group->RemoveComToSelItems(com);
    for (int i = 0; i < c.selected; ++i) group->AddComToSelItems(coms[i]);
    EXPECT_EQ(group->CanDeleteChildCom(), c.allowed);
  }
  // One child in emDeleteLastChildDeny refuses.
  worker.status = S::WsNormal;
  // Without the status reset above, WsDestroy from the last row would let this deletion through in
  // spite of the mode.
  TFeskGroup* single = AddGroup(root);
  single->SetEditMode(M::emDeleteLastChildDeny);
  single->AddComToSelItems(AddCom(single));
  EXPECT_FALSE(single->CanDeleteChildCom());
}

TEST_F(GroupSelectTest, BeforeDelComsRaisesOnlyWithComponents) {
  QList<TFeskComList> raised;
  root->SetOnBeforeDeleteSelComs([&](const TFeskComList& coms) { raised << coms; });
  TFeskComponent* a = AddCom(root);
  // Null stands for the current selection, which is still empty here, so the handler is not
  // called.
  root->BeforeDelComs(nullptr);
  EXPECT_TRUE(raised.isEmpty());
  root->AddComToSelItems(a);
  root->BeforeDelComs(nullptr);
  // A list given by the caller is handed on as it is, duplicates included, and replaces the
  // selection {a}.
  const TFeskComList given{a, a};
  root->BeforeDelComs(&given);
  EXPECT_EQ(raised, QList<TFeskComList>({{a}, {a, a}}));
}

TEST_F(GroupSelectTest, DeletingOneChildTellsEveryoneAndRenumbers) {
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  TFeskComponent* c = AddCom(root);
  root->ResetComsZOrder();
  root->AddComToSelItems(b);
  QStringList order;
  root->SetOnBeforeDeleteCom([&](TFeskComponent* com, bool update) {
    order << QStringLiteral("before:%1").arg(update);
    EXPECT_EQ(com, b);
  });
  // In a test body, this points to the generated subclass. The cast gives GroupEvent an object of
  // the same class as the member pointer.
  root->AddComsRemoveNotify(
      GroupEvent(static_cast<GroupSelectTest*>(this), &GroupSelectTest::OnRemoved));
  worker.calls.clear();
  root->DeleteCom2(b, false, true, true);
  EXPECT_EQ(order, QStringList({"before:1"}));
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(root->Items(), TFeskComList({a, c}));
  // The deleted child was selected, so it must also leave the selection, or the list would keep a
  // pointer to a removed component.
  EXPECT_TRUE(root->SelItems().isEmpty());
  // Removing the middle child closes the gap: c moves from 2 to 1. The switch that silences
  // z-order notices must be off again afterwards.
  EXPECT_EQ(ZOrders(root), QList<int>({0, 1}));
  EXPECT_EQ(Stacked(root), TFeskComList({a, c}));
  EXPECT_EQ(worker.calls, QStringList({"DoContentChanged:CcComDeleted"}));
  EXPECT_FALSE(root->IsStopZOrdeChangedNotify());
}

TEST_F(GroupSelectTest, AGroupLeftWithOneChildIsDissolved) {
  // The root group keeps a single child.
  TFeskComponent* x = AddCom(root);
  AddCom(root);
  // The root is the active group and the call asks for dissolving, yet the exact call list below
  // holds no ungrouping.
  worker.activeGroup = root;
  root->DeleteCom2(x, false, true, false);
  EXPECT_EQ(worker.calls, QStringList({"DoContentChanged:CcComDeleted"}));

  struct Case {
    bool active;
    bool allowEmpty;
    bool autoUnGroup;
    QStringList calls;
  };
  // The active group must leave editing before it is ungrouped, while any other group goes
  // straight to UnGroupItem. Permission to be empty, or a false third argument, prevents both.
  for (const Case& c : {Case{true, false, true, {"EndEditGroup:false", "UnGroup:false,false"}},
                        Case{false, false, true, {"UnGroupItem:false,false"}},
                        Case{false, true, true, {}}, Case{false, false, false, {}}}) {
    SCOPED_TRACE(c.calls.join(u' ').toStdString());
    TFeskGroup* group = AddGroup(root);
    group->SetIsAllowEmpty(c.allowEmpty);
    TFeskComponent* a = AddCom(group);
    AddCom(group);
    worker.activeGroup = c.active ? group : nullptr;
    worker.calls.clear();
    group->DeleteCom2(a, false, c.autoUnGroup, false);
    // The content change is reported in any case; taking it out leaves the calls that dissolving
    // adds.
    worker.calls.removeAll(QStringLiteral("DoContentChanged:CcComDeleted"));
    EXPECT_EQ(worker.calls, c.calls);
  }
}

TEST_F(GroupSelectTest, DeletingSurvivesTheEditorFreeingTheDissolvedGroup) {
  TFeskGroup* group = AddGroup(root);
  TFeskComponent* a = AddCom(group);
  TFeskComponent* b = AddCom(group);
  // Runs inside DeleteCom2, which therefore must not touch the group once UnGroupItem returns.
  worker.unGroupItemAction = [&](TFeskGroup* g) {
    // The editor moves the last child out and frees the group.
    TFeskComponent* rest = g->Items().first();
    // Deleting a QGraphicsItem deletes its child items too, so the last child must hang under the
    // root before g goes.
    rest->setParentItem(root);
    g->ForgetChild(rest);
    delete g;
  };
  group->DeleteCom2(a, false, true, false);
  EXPECT_EQ(root->Items(), TFeskComList({}));
  EXPECT_EQ(b->parentItem(), root);
  EXPECT_EQ(worker.CountOf(QStringLiteral("DoContentChanged")), 1);
  // The move changed just the graphics parent and did not enter b in the root's child list, so the
  // test frees it itself.
  delete b;
}

TEST_F(GroupSelectTest, ClearingKeepsTheComponentsOfOneClearUntilTheNext) {
  auto* notified = new ReleaseNotified(root, QStringLiteral("Button"), &worker, -1);
  notified->AfterConstruction();
  TFeskGroup* group = AddGroup(root);
  auto* nested = new ReleaseNotified(group, QStringLiteral("Button"), &worker, -1);
  nested->AfterConstruction();
  AddCom(root, QRectF(30, 40, 10, 10));
  // The three children now stand at (30, 40), (20, 60) and (50, 35). The smallest x and the
  // smallest y come from different children, which gives the remembered empty position (20, 35).
  notified->SetPosition(QPointF(20, 60));
  group->SetPosition(QPointF(50, 35));
  const QPointer<TFeskComponent> kept(notified);
  // Nothing is selected, so it is the clearing state that permits the deletion.
  worker.status = TPageWorkerStatus::WsClearingPage;
  worker.calls.clear();

  root->DestroyDelayedFreeComs();
  root->DeleteAllComs(true, false);
  EXPECT_EQ(notified->notices, 1);
  EXPECT_EQ(nested->notices, 1);
  EXPECT_TRUE(root->Items().isEmpty());
  // Counts the three direct children; nested stays inside its group and is not kept separately.
  EXPECT_EQ(root->DelayFreeCount(), 3);
  // A kept component is cut off from parent and scene, otherwise it would go on being painted
  // until its release.
  EXPECT_EQ(notified->parentItem(), nullptr);
  EXPECT_EQ(notified->scene(), nullptr);
  EXPECT_EQ(root->EmptyPos(), QPointF(20, 35));
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("ClearTextInputer")));
  EXPECT_EQ(worker.calls.last(), QStringLiteral("DoContentChanged:CcComDeletedAll"));

  // The next clear frees them first; a kept component freed meanwhile is skipped.
  delete group;
  root->DestroyDelayedFreeComs();
  EXPECT_TRUE(kept.isNull());
  EXPECT_EQ(root->DelayFreeCount(), 0);
}

TEST_F(GroupSelectTest, DeletingAllWithoutDelayFreesAtOnceAndNeedsPermission) {
  TFeskComponent* a = AddCom(root);
  const QPointer<TFeskComponent> watched(a);
  root->DeleteAllComs(false, false);  // nothing selected, not clearing
  EXPECT_EQ(root->Items(), TFeskComList({a}));
  root->AddComToSelItems(a);
  root->DeleteAllComs(false, false);
  // The guarded pointer is already null without an event loop having run, so the component was
  // freed directly and not queued.
  EXPECT_TRUE(watched.isNull());
  EXPECT_TRUE(root->Items().isEmpty());
  EXPECT_EQ(root->DelayFreeCount(), 0);
}

TEST_F(GroupSelectTest, UnlockingSelectsTheComponent) {
  root->SetIsEditing(true);
  TFeskComponent* a = AddCom(root);
  a->SetIsLocked(true, false);
  a->SetSizeLocked(true);
  // Both unlock calls have to accept a null component.
  root->UnLockCom(nullptr, false);
  root->UnLockComSize(nullptr, false);
  root->UnLockCom(a, false);
  EXPECT_FALSE(a->Locked());
  // Nothing was selected beforehand, so this selection comes from unlocking.
  EXPECT_EQ(root->GetSelOneItem(), a);
  EXPECT_TRUE(a->HitTest());
  root->UnLockComSize(a, false);
  EXPECT_FALSE(a->SizeLocked());
}

}  // namespace
}  // namespace tavlo::test
