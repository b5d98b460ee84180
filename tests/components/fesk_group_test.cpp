#include "group_test_support.h"

#include "foundation/errors.h"

namespace tavlo::test {
namespace {

// Records which listener ran, in order.
class Listener {
 public:
  Listener(QStringList* log, QString name) : log(log), name(std::move(name)) {}
  void OnAdd(TFeskGroup*, const TFeskComList&) { *log << name; }
  void OnSelChanged() { *log << name; }
  QStringList* log;
  QString name;
};

using GroupModelTest = GroupTest;

TEST_F(GroupModelTest, NewGroupsTakeTheRootsCreationHandlerAndFixedSizes) {
  int created = 0;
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
  EXPECT_EQ(none.left(), 1000000);
  EXPECT_EQ(none.top(), 1000000);
  EXPECT_EQ(none.right(), 0);
  EXPECT_EQ(none.bottom(), 0);

  group->SetIsAllowEmpty(true);
  EXPECT_EQ(group->GetContentAbsoluteBounds(), QRectF(5, 7, 375, 667));

  group->SetPosition(QPointF(100, 100));
  AddCom(group, QRectF(10, 20, 30, 40));
  AddCom(group, QRectF(50, 5, 10, 10));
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
  for (Listener* l : {&a, &b, &a, &c}) root->AddComsAddNotify(GroupEvent(l, &Listener::OnAdd));
  root->NotificationComsAdd({});
  EXPECT_EQ(log, QStringList({"C", "B", "A"}));

  log.clear();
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
  EXPECT_EQ(root->GetComSelecionMode(), TComSelectionMode::CsSameType);
  EXPECT_FALSE(root->SelItemsCanMove());
  EXPECT_FALSE(root->SelItemsCanSize());
  EXPECT_EQ(root->GetSelOneItem(), nullptr);

  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root, QRectF(0, 0, 10, 10), -1, QStringLiteral("Label"));
  root->AddComToSelItems(a);
  root->AddComToSelItems(nullptr);
  EXPECT_EQ(root->GetSelOneItem(), a);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_EQ(root->GetComSelecionMode(), TComSelectionMode::CsSameType);
  EXPECT_TRUE(root->SelItemsCanMove());
  root->AddComToSelItems(b);
  EXPECT_EQ(root->GetComSelecionMode(), TComSelectionMode::CsMultiType);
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
  root->ResetComsZOrder();
  EXPECT_EQ(root->FindLockedComByPoint(QPointF(50, 50)), nullptr);
  EXPECT_EQ(root->FindLockedComByPoint(QPointF(10, 10)), locked);

  // Sizes follow the zoom.
  worker.scaleValue = 2;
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
  EXPECT_EQ(root->Items(), expected);
  EXPECT_EQ(Stacked(root), expected);
  EXPECT_EQ(ZOrders(root), QList<int>({0, 1, 2, 3, 4}));
}

TEST_F(GroupModelTest, EditingSwitchesClippingOffUpToTheRootAndBack) {
  TFeskGroup* parent = AddGroup(root);
  TFeskGroup* group = AddGroup(parent);
  root->SetClipChildren(true);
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

}  // namespace
}  // namespace tavlo::test
