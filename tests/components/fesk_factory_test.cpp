/*
 * Tests how the factory turns an identifier string into a component, which identifiers it accepts,
 * and what its static predicates answer about existing components. The creation tests hand
 * CreateComponent the fixture's root group and worker, then look at both the returned object and
 * the root's child list. The predicate test builds one tree step by step, so its expectations
 * depend on the state left by the statements before them.
 */
#include <QSet>

#include "components/base/fesk_childable_group.h"
#include "factory_test_support.h"
#include "foundation/errors.h"

namespace tavlo::test {
namespace {

using FactoryTest = KindsTest;

TEST_F(FactoryTest, AnIdentifierWithoutKindIsLoggedThenRaisedAndNothingIsMade) {
  // The key is "__group__". "Group" is merely its display name and caption, and neither that nor a
  // lower-case form may be taken as a substitute. The empty identifier gives the message " not
  // found.", with its leading space.
  for (const QString& id : {QStringLiteral("Group"), QStringLiteral("group"), QString()}) {
    log->lines.clear();
    try {
      FeskFactory().CreateComponent(id, root, &worker, -1);
      FAIL() << "created " << id.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), id + QStringLiteral(" not found."));
    }
    // Stops the test here if nothing was logged, because last() on an empty list is undefined. The
    // logged text has no full stop at the end, unlike the exception's.
    ASSERT_FALSE(log->lines.isEmpty());
    EXPECT_EQ(log->lines.last(), id + QStringLiteral(" not found"));
    EXPECT_TRUE(root->Items().isEmpty());
  }
}

TEST_F(FactoryTest, RegisteredKindsAreMadeThroughBothConstructionSteps) {
  auto* group = qobject_cast<TFeskGroup*>(FeskFactory().CreateComponent(QStringLiteral("__group__"), root, &worker, -1));
  ASSERT_NE(group, nullptr);
  // Components made with plain new need a separate AfterConstruction call. The cleared flag shows
  // that the factory has already done that step.
  EXPECT_FALSE(group->IsCreateRuning());
  EXPECT_EQ(group->ParentGroup(), root);
  EXPECT_EQ(root->Items(), TFeskComList{group});
  EXPECT_EQ(group->Caption(), QStringLiteral("Group"));

  auto* canEmpty = qobject_cast<TFeskCanEmptyGroup*>(
      FeskFactory().CreateComponent(QStringLiteral("CanEmptyGroup"), root, &worker, 0));
  ASSERT_NE(canEmpty, nullptr);
  EXPECT_TRUE(canEmpty->IsAllowEmpty());
  // Position 0 puts the new component in front of the group made above.
  EXPECT_EQ(root->Items().first(), canEmpty);
}

TEST_F(FactoryTest, OnlyTheFormatsTypeIdentifiersCanBeRegistered) {
  const QStringList& ids = TFeskFactory::FormatTypeIDs();
  EXPECT_EQ(ids.size(), 148);
  // A repeated identifier would make the set smaller than the list.
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 148);
  EXPECT_EQ(ids.first(), QStringLiteral("__group__"));
  EXPECT_EQ(ids.last(), QStringLiteral("Svg"));
  for (const QString& id : FeskFactory().RegisteredTypeIDs()) {
    EXPECT_TRUE(TFeskFactory::IsFormatTypeID(id)) << id.toStdString();
  }
  EXPECT_THROW(FeskFactory().RegisterKind<TFeskGroup>(QStringLiteral("Foo")), Exception);
  EXPECT_FALSE(FeskFactory().HasKind(QStringLiteral("Foo")));
}

TEST_F(FactoryTest, DisplayNamesAndKindQuestions) {
  EXPECT_EQ(TFeskFactory::GetGroupDisplayName(QStringLiteral("__group__")), QStringLiteral("Group"));
  EXPECT_EQ(TFeskFactory::GetGroupDisplayName(QStringLiteral("Master")), QStringLiteral("Master"));
  // An identifier without a display name gives a fixed text, not an exception or an empty string.
  EXPECT_EQ(TFeskFactory::GetGroupDisplayName(QStringLiteral("Panel")), QStringLiteral("Unknown..."));
  for (const char* id : {"PopupPanel", "HoverPanel", "AlertWindow", "PopupMenu", "SlidingDrawer", "Timer"}) {
    EXPECT_TRUE(TFeskFactory::IsInvisualInteractiveCom(QString::fromLatin1(id))) << id;
  }
  EXPECT_FALSE(TFeskFactory::IsInvisualInteractiveCom(QStringLiteral("Panel")));
  EXPECT_TRUE(TFeskFactory::IsContentIncludePageLinkCom(QStringLiteral("ContentPanel")));
  EXPECT_FALSE(TFeskFactory::IsContentIncludePageLinkCom(QStringLiteral("contentPanel")));
}

TEST_F(FactoryTest, ConversionPredicates) {
  TFeskComponent* onRoot = AddCom(root);
  EXPECT_TRUE(TFeskFactory::CanTranstlateToPopup(onRoot));
  EXPECT_TRUE(TFeskFactory::CanTranstlateToMaster(onRoot));
  EXPECT_TRUE(TFeskFactory::CanTranstlateToRepeater({onRoot}));

  // A copy inside a repeater.
  onRoot->SetRepeatID(QStringLiteral("R1"));
  EXPECT_FALSE(TFeskFactory::CanTranstlateToPopup(onRoot));
  EXPECT_FALSE(TFeskFactory::CanTranstlateToRepeater({onRoot}));
  onRoot->SetRepeatID(QString());

  // Off the root: no master, but a pop-up or a repeater.
  TFeskGroup* group = AddGroup(root);
  TFeskComponent* a = AddCom(group);
  TFeskComponent* b = AddCom(group);
  // This third child is never selected. It makes the group large enough to tell the two selections
  // below apart.
  AddCom(group);
  EXPECT_FALSE(TFeskFactory::CanTranstlateToMaster(a));
  EXPECT_TRUE(TFeskFactory::CanTranstlateToPopup(a));

  // Two of three children must stay unselected.
  group->SetEditMode(TModeGroupEditMode::emDeleteLastChildDeny);
  group->AddComToSelItems(a);
  EXPECT_TRUE(TFeskFactory::CanTranstlateToRepeater({a}));
  // With a alone selected two children remain; adding b leaves one, which is too few.
  group->AddComToSelItems(b);
  EXPECT_FALSE(TFeskFactory::CanTranstlateToRepeater({a, b}));
  group->SetEditMode(TModeGroupEditMode::emReadonly);
  // Goes back to the selection accepted above, so the refusal can come from the read-only mode
  // alone.
  group->RemoveComToSelItems(b);
  EXPECT_FALSE(TFeskFactory::CanTranstlateToRepeater({a}));

  // Anywhere inside a master instance.
  auto* master = new TFeskGroup(root, QStringLiteral("Master"), &worker, -1);
  master->AfterConstruction();
  TFeskGroup* inMaster = AddGroup(master);
  TFeskComponent* deep = AddCom(inMaster);
  EXPECT_TRUE(TFeskFactory::HasMasterParent(deep));
  // The parent test looks at ancestors and leaves out the component itself. The next one says yes
  // for the master itself, but no for the root it was made under.
  EXPECT_FALSE(TFeskFactory::HasMasterParent(master));
  EXPECT_TRUE(TFeskFactory::IsContainMasterComponent(master));
  EXPECT_FALSE(TFeskFactory::IsContainMasterComponent(root));
  EXPECT_FALSE(TFeskFactory::CanTranstlateToPopup(deep));
  EXPECT_FALSE(TFeskFactory::CanTranstlateToPopup(inMaster));
  EXPECT_FALSE(TFeskFactory::CanTranstlateToRepeater({deep}));
  // The master sits directly on the root, as onRoot did when it was accepted, so its kind is what
  // rules it out.
  EXPECT_FALSE(TFeskFactory::CanTranstlateToMaster(master));

  EXPECT_FALSE(TFeskFactory::CanTranstlateToRepeater({}));
}

}  // namespace
}  // namespace tavlo::test
