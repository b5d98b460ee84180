/*
 * Checks which click targets survive when the page worker cleans up references to components. A
 * shared page holds the shapes s1 and s2 and the group g with the children c1 and c2. Target hangs
 * click targets on a component, a clean-up call on the worker follows, and Targets reads back what
 * is left. Identifiers named ghost stand for nothing on the page, so they are the ones expected to
 * go.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/interaction_model.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

class PageTargetsTest : public PageEditorTest {
 protected:
  void SetUp() override {
    TFeskPage* page = AddPage(QStringLiteral("S"), ShapeXml("s1", 0) + ShapeXml("s2", 1) +
                                                       GroupXml("g", 2, ShapeXml("c1", 0) + ShapeXml("c2", 1)));
    ASSERT_TRUE(worker.LoadPage(page, false, false));
  }
  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  // One click entry of the component targeting each of the identifiers.
  void Target(const QString& id, const QStringList& targets) {
    TInteractiveEntry* entry = Com(id)->AddEntry(nullptr);
    for (const QString& target : targets) entry->CreateNewTarget(QStringLiteral("atClick"), target, false);
  }
  QStringList Targets(const QString& id) {
    // The targets are flattened in the order of entries, events and behaviours, so the expected
    // lists depend on the order in which Target added them.
    QStringList targets;
    const TInteractiveEntries* entries = Com(id)->InteractiveEntries();
    for (int i = 0; i < entries->GetCount(); ++i)
      for (const auto& event : entries->Items(i)->Data()->Events())
        for (const auto& behaviour : event->Behaviours())
          for (const auto& target : behaviour->Targets()) targets << target->TargetID;
    return targets;
  }
};

TEST_F(PageTargetsTest, ListedComponentsAndTheirChildrenLoseTargetsThatAreNotOnThePage) {
  Target("s1", {"s2", "ghost", "c1"});
  Target("c1", {"c2", "ghost2"});
  Target("s2", {"ghost3"});

  // c1 is not listed itself but is reached through its group g. s2 is not listed at all, so its
  // dead target ghost3 has to stay.
  worker.ClearInvalidInteractiveTarget({Com("s1"), Com("g")});

  EXPECT_EQ(Targets("s1"), QStringList({"s2", "c1"}));
  EXPECT_EQ(Targets("c1"), QStringList{"c2"});
  EXPECT_EQ(Targets("s2"), QStringList{"ghost3"});

  // The children of master instances are checked once, after a load.
  worker.CacheAllMasterChildItems({Com("s2")});
  // The first call checks the cached s2 and drops ghost3. The cache then counts as used up, which
  // is why ghost4, added later, survives the second call.
  worker.ClearMasterChildInvalidTargets();
  EXPECT_TRUE(Targets("s2").isEmpty());
  Target("s2", {"ghost4"});
  worker.ClearMasterChildInvalidTargets();
  EXPECT_EQ(Targets("s2"), QStringList{"ghost4"});
}

TEST_F(PageTargetsTest, ADeletedGroupTakesTheTargetsAtItAndAtEverythingInsideItAlong) {
  Target("s1", {"g", "c1", "s2"});
  Target("c2", {"c1", "s1", "c2"});
  // c2 lies inside g, so removing g must empty this list although g itself is not named in it.
  Target("s2", {"c2"});

  worker.RemoveComInteractive(Com("g"));

  EXPECT_EQ(Targets("s1"), QStringList{"s2"});
  // A component keeps a target at itself.
  EXPECT_EQ(Targets("c2"), QStringList({"s1", "c2"}));
  EXPECT_TRUE(Targets("s2").isEmpty());

  // Only s2 was left in the list of s1, so this removal empties it.
  worker.RemoveComInteractive(Com("s2"));
  EXPECT_TRUE(Targets("s1").isEmpty());
}

}  // namespace
}  // namespace tavlo::test
