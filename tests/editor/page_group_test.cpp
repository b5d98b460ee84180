/*
 * Checks how components on a page are joined into a group and taken out again, by looking at the
 * live tree afterwards. A fixture fills the root with ten components whose position follows from
 * their index, so each expected place can be worked out from the index alone. Grouping is tested
 * over a table of picks, ungrouping on a group that was moved first. The checks cover list index,
 * z-order, parent, position and selection together, since an edit has to keep them in step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "page_coms_test_support.h"

namespace tavlo::test {
namespace {

// Ten components c0..c9 on the root, each 10 x 10, c<i> at (20 i, 30 + i).
class PageGroupTest : public PageComsTest {
 protected:
  void SetUp() override {
    PageComsTest::SetUp();
    for (int i = 0; i < 10; ++i) {
      coms.append(AddCom(Root(), QStringLiteral("c%1").arg(i), QRectF(20 * i, 30 + i, 10, 10)));
    }
  }

  // Maps the component's own origin into the root, so the result includes the offset of a group
  // around it and can be compared before and after grouping.
  QPointF ScenePos(TFeskComponent* com) { return com->mapToItem(Root(), QPointF(0, 0)); }

  QList<TFeskComponent*> coms;
};

struct GroupRow {
  // Indices into coms, in any order but without repeats. It must not be empty, as the test
  // dereferences the largest element and reads the first sorted one.
  QList<int> picked;
  int groupIndex;  // in the root after grouping
};

class PageGroupPlaceTest : public PageGroupTest, public ::testing::WithParamInterface<GroupRow> {};

TEST_P(PageGroupPlaceTest, GroupTakesThePlaceAboveTheTopmostAndNumbersItsChildren) {
  {
    const GroupRow& row = GetParam();
    QList<TFeskComponent*> picked;
    for (int i : row.picked) picked.append(coms[i]);
    const int topmost = *std::max_element(row.picked.begin(), row.picked.end());

    TFeskGroup* group = Worker().GroupItem(picked, false, QStringLiteral("g1"));
    ASSERT_NE(group, nullptr);
    // The call empties the list it is given, so the checks below work from row.picked.
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(group->ID(), QStringLiteral("g1"));
    // The index is the topmost pick less the other picks that leave from below it: for 7, 2, 5
    // that is 7 - 2 = 5.
    EXPECT_EQ(Root()->Items().indexOf(group), row.groupIndex);
    EXPECT_EQ(group->ZOrder(), row.groupIndex);
    // With c9 picked there is no upper neighbour to look for.
    if (topmost < 9) {
      EXPECT_EQ(Root()->Items().value(row.groupIndex + 1), coms[topmost + 1]);
    }
    EXPECT_EQ(Root()->Items().size(), 10 - row.picked.size() + 1);
    // Children in z-order, numbered from 0, at their former page positions.
    QList<int> sorted = row.picked;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(group->Items().size(), sorted.size());
    for (int i = 0; i < sorted.size(); ++i) {
      TFeskComponent* child = group->Items()[i];
      EXPECT_EQ(child, coms[sorted[i]]);
      EXPECT_EQ(child->ZOrder(), i);
      EXPECT_EQ(child->ParentGroup(), group);
      EXPECT_EQ(child->parentItem(), group);
      EXPECT_EQ(ScenePos(child), QPointF(20 * sorted[i], 30 + sorted[i]));
    }
    // x and y both grow with the index, so the lowest pick is the top left corner: c2 at (40, 32)
    // for the first row.
    EXPECT_EQ(group->Position(), QPointF(20 * sorted.first(), 30 + sorted.first()));
    // The active group is the root: the new group is selected alone.
    EXPECT_EQ(Root()->SelItems(), QList<TFeskComponent*>{group});
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, PageGroupPlaceTest,
                         ::testing::Values(GroupRow{{7, 2, 5}, 5},  // former item 8 is now at 5
                                           GroupRow{{8, 9}, 8},     // the topmost: appended
                                           GroupRow{{0}, 0}));  // stays at the bottom

TEST_F(PageGroupTest, OnlyCommentComponentsMakeACommentGroup) {
  coms[1]->SetIsCommentCom(true);
  coms[2]->SetIsCommentCom(true);
  QList<TFeskComponent*> comments{coms[1], coms[2]};
  EXPECT_TRUE(Worker().GroupItem(comments, false, QString())->IsCommentCom());
  QList<TFeskComponent*> mixed{coms[3], coms[4]};
  // Only c3 gets the mark; one unmarked member is enough to make an ordinary group.
  coms[3]->SetIsCommentCom(true);
  EXPECT_FALSE(Worker().GroupItem(mixed, false, QString())->IsCommentCom());
  QList<TFeskComponent*> none;
  EXPECT_EQ(Worker().GroupItem(none, false, QString()), nullptr);
}

TEST_F(PageGroupTest, UngroupPutsTheChildrenBackInOrderAtTheirPositions) {
  Root()->SelNone(false);
  for (int i : {2, 5, 7}) Root()->AddComToSelItems(coms[i]);
  TFeskGroup* group = Worker().Group(false, QString());
  ASSERT_NE(group, nullptr);
  group->SetPosition(group->Position() + QPointF(100, 50));  // moved as a whole
  coms[5]->SetVisible(false);
  coms[5]->SetCanMove(false);

  QList<TFeskComponent*> result;
  Root()->SelNone(false);
  Root()->AddComToSelItems(group);
  Worker().DoUnGroup(false, true, &result);

  EXPECT_EQ(Root()->Items().size(), 10);
  // The children take over the group's place 5 as a block and c8 moves up to 8. They do not go
  // back to 2, 5 and 7.
  EXPECT_EQ(Root()->Items().indexOf(coms[2]), 5);
  EXPECT_EQ(Root()->Items().indexOf(coms[5]), 6);
  EXPECT_EQ(Root()->Items().indexOf(coms[7]), 7);
  EXPECT_EQ(Root()->Items().indexOf(coms[8]), 8);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(coms[i]->ZOrder(), Root()->Items().indexOf(coms[i]));
  for (int i : {2, 5, 7}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(coms[i]->ParentGroup(), Root());
    // The group's move stays with its children: c5 started at (100, 35) and ends at (200, 85).
    EXPECT_EQ(ScenePos(coms[i]), QPointF(20 * i + 100, 30 + i + 50));
    // Holds for c5 too, which was hidden and made immovable inside the group.
    EXPECT_TRUE(coms[i]->isVisibleTo(Root()));
    EXPECT_TRUE(coms[i]->CanMove());
    EXPECT_TRUE(result.contains(coms[i]));
    EXPECT_TRUE(Root()->SelItems().contains(coms[i]));
  }
  EXPECT_EQ(result.size(), 3);
  EXPECT_EQ(Root()->SelItems().size(), 3);
}

TEST_F(PageGroupTest, UngroupNeedsOneSelectedGroup) {
  Root()->SelNone(false);
  Root()->AddComToSelItems(coms[1]);
  Worker().DoUnGroup(false, false, nullptr);  // not a group
  EXPECT_EQ(Root()->Items().size(), 10);
  // A null item is accepted and leaves the page as it was.
  Worker().DoUnGroupItem(nullptr, false, nullptr, false);
  EXPECT_EQ(Root()->Items().size(), 10);
}

}  // namespace
}  // namespace tavlo::test
