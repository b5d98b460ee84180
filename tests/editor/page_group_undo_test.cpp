/*
 * Checks that page edits can be undone and redone without losing identity, order, selection or
 * stored data. The fixture loads a page of ten shapes, and the tests edit it through the worker,
 * which owns the undo manager they then step back and forth. The first tests follow single edits
 * closely: a group with a move, a regroup that can no longer be done, an interaction edit and a
 * master. The table-driven test at the end compares the saved controls as text before the edit,
 * after it, after undo and after redo. Since undo can remove a group and redo bring it back,
 * components are mostly looked up by ID instead of being held by pointer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/group_commands.h"
#include "components/containers/fesk_master.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "foundation/sys_utils.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

// A loaded page of ten shapes s0..s9, s<i> at (20 i, 30 + i), each 100 x 60.
class PageGroupUndoTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    QString controls;
    for (int i = 0; i < 10; ++i) controls += ShapeXml(QStringLiteral("s%1").arg(i), i, 20 * i, 30 + i);
    page = AddPage(QStringLiteral("Undo"), controls);
    other = AddPage(QStringLiteral("Other"), QString());
    // A failed load here ends the test before its body runs, so no test works on an empty page.
    ASSERT_TRUE(worker.LoadPage(page, false, false));
  }

  // Searches afresh at each call and also finds components inside groups. The result is null when
  // the ID is not on the page, which the tests use to see that a group is gone.
  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  TUndoManager& Undo() { return *worker.GetUndoManager(); }
  void Select(const QStringList& ids) {
    Root()->SelNone(false);
    for (const QString& id : ids) Root()->AddComToSelItems(Com(id));
  }
  // Lists direct children only, in the order of Items(), so comparing two results also compares
  // their stacking.
  QStringList Ids(TFeskGroup* group) {
    QStringList ids;
    for (TFeskComponent* com : group->Items()) ids << com->ID();
    return ids;
  }
  // Sorted, so that comparisons do not depend on the order in which components were selected.
  QStringList SelIds() {
    QStringList ids;
    for (TFeskComponent* com : Root()->SelItems()) ids << com->ID();
    ids.sort();
    return ids;
  }
  // Saving comes first, because the text is read from the page's stored controls and not from the
  // live components.
  std::string Written() {
    worker.SavePageComsData(false);
    return StoredControls(page);
  }
  int MasterPageCount() {
    return static_cast<int>(document->GetMasterModule()->GetNodeItems().size());
  }
  // A caption, a link to the other page, an interaction on s0, a remark and an opacity.
  void Decorate(TFeskComponent* com) {
    com->SetCaption(QStringLiteral("Login box"));
    // The check mark is not ASCII, so the byte comparison also covers the encoding of text.
    com->SetRemarkText(QStringLiteral("keep ✓"));
    TRange* alpha = com->GetAlpha100();
    alpha->Value = 50;
    com->SetAlpha100(alpha);
    auto link = std::make_unique<__TFeskLink>();
    link->SetTargetPageID(other->ID());
    link->Title = QStringLiteral("go");
    com->Links()->Add(std::move(link));
    // Uses the first entry if the component already has one, so a second is not added beside it.
    TInteractiveEntry* entry = com->InteractiveEntries()->GetCount() > 0 ? com->InteractiveEntries()->Items(0)
                                                                        : com->AddEntry(nullptr);
    entry->CreateNewTarget(QStringLiteral("atClick"), QStringLiteral("s0"), true);
    // The areas a drawn component has, as on a shown page.
    com->UpdateDefaultLinkArea();
  }

  TFeskPage* page = nullptr;
  TFeskPage* other = nullptr;
};

TEST_F(PageGroupUndoTest, GroupThenMoveUndoneAndRedoneKeepsTheGroupIdentity) {
  Select({"s2", "s5", "s7"});
  TFeskGroup* group = worker.Group(true, QString());
  ASSERT_NE(group, nullptr);
  const QString groupID = group->ID();
  // Taken before the move, as both the command's old values and the later checks are built on it.
  const QPointF from = group->Position();
  auto move = std::make_unique<TPropertyCmd>();
  move->AddPropValue(group, QStringLiteral("X"), from.x(), from.x() + 100, false, true);
  move->AddPropValue(group, QStringLiteral("Y"), from.y(), from.y() + 50, false, true);
  // The position is set by hand; the command carries the old and new X and Y for undo and redo.
  group->SetPosition(from + QPointF(100, 50));
  Undo().AddCommand(std::move(move));
  ASSERT_EQ(Undo().CurrentPage()->Count(), 2);

  Undo().Undo();
  EXPECT_EQ(Com(groupID)->Position(), from);
  // The move was the later command, so this second undo is the one that dissolves the group.
  Undo().Undo();
  EXPECT_EQ(Com(groupID), nullptr);
  EXPECT_EQ(Root()->Items().size(), 10);
  EXPECT_EQ(SelIds(), QStringList({"s2", "s5", "s7"}));
  EXPECT_EQ(Com(QStringLiteral("s5"))->ParentGroup(), Root());
  EXPECT_EQ(Com(QStringLiteral("s5"))->Position(), QPointF(100, 35));

  Undo().Redo();
  // The group is found by its old ID. The pointer from the first grouping is not used once undo
  // has begun.
  auto* again = qobject_cast<TFeskGroup*>(Com(groupID));
  ASSERT_NE(again, nullptr);
  // s7 was the topmost pick and two picks left from below it, so the group is at 7 - 2 = 5.
  EXPECT_EQ(Root()->Items().indexOf(again), 5);
  EXPECT_EQ(Ids(again), QStringList({"s2", "s5", "s7"}));
  Undo().Redo();
  EXPECT_EQ(again->Position(), from + QPointF(100, 50));
  // s5 is inside the group again but follows its move: (100, 35) plus (100, 50) gives (200, 85).
  EXPECT_EQ(Com(QStringLiteral("s5"))->mapToItem(Root(), QPointF(0, 0)), QPointF(200, 85));
  EXPECT_FALSE(Undo().GetCanRedo());
}

TEST_F(PageGroupUndoTest, RegroupingWhoseComponentWasDeletedDoesNothing) {
  Select({"s1", "s2", "s3"});
  const QString groupID = worker.Group(true, QString())->ID();
  Undo().Undo();
  ASSERT_EQ(Com(groupID), nullptr);
  Root()->DeleteCom2(Com(QStringLiteral("s2")), false, true, false);
  const QStringList before = Ids(Root());

  Undo().Redo();
  // With s2 gone, redo must not make a smaller group of s1 and s3. Both stay on the root and the
  // order is unchanged.
  EXPECT_EQ(Com(groupID), nullptr);
  EXPECT_EQ(Ids(Root()), before);
  EXPECT_EQ(Com(QStringLiteral("s1"))->ParentGroup(), Root());
}

TEST_F(PageGroupUndoTest, UndoneInteractionEditRestoresTheEntryAndSelectsTheComponent) {
  TFeskComponent* com = Com(QStringLiteral("s3"));
  TInteractiveEntries* entries = com->InteractiveEntries();
  TInteractiveEntry* entry = entries->GetCount() > 0 ? entries->Items(0) : com->AddEntry(nullptr);
  entry->Title = QStringLiteral("Area 1");
  entry->CreateNewTarget(QStringLiteral("atClick"), QStringLiteral("s1"), true);
  TInteractiveData old;
  // The old state has to be copied before the edit below, because the entry itself is changed in
  // place.
  entry->Data()->AssignTo(&old);
  // Asks the component for its entries at each call, so the text shows what it holds now, also
  // after undo or redo.
  const auto written = [&] {
    pugi::xml_document doc;
    com->InteractiveEntries()->ExportXml(doc.append_child("interactiveData"), com->ID());
    return RawText(doc.document_element());
  };
  const std::string before = written();
  // The edit: a second target on a hover.
  TInteractiveRecord made = entry->CreateNewTarget(QStringLiteral("atMouseHovered"), QStringLiteral("s2"), true);
  com->LastInteractiveRec() = made;
  const std::string after = written();
  // If both texts were equal, the comparisons after undo and redo would prove nothing.
  ASSERT_NE(before, after);
  // Built after the edit: the copy gives the state to go back to, the entry the state to redo.
  Undo().AddCommand(std::make_unique<TInteractiveCmd>(com, &old, entry));
  int panelRefreshes = 0;
  worker.OnComInteractiveDataChanged = [&](QObject*) { ++panelRefreshes; };
  // Moves the selection away from s3, so finding s3 selected afterwards shows that undo did it.
  Select({"s1", "s2"});

  Undo().Undo();
  EXPECT_EQ(written(), before);
  EXPECT_EQ(SelIds(), QStringList{"s3"});
  EXPECT_EQ(panelRefreshes, 1);
  // The selection shows the event that was being edited, which is gone again.
  EXPECT_EQ(com->LastInteractiveRec().Event, nullptr);

  Select({"s1"});
  Undo().Redo();
  EXPECT_EQ(written(), after);
  EXPECT_EQ(SelIds(), QStringList{"s3"});
  const TInteractiveRecord& shown = com->LastInteractiveRec();
  ASSERT_NE(shown.Event, nullptr);
  EXPECT_EQ(shown.Event->EventType, QStringLiteral("atMouseHovered"));
  ASSERT_NE(shown.Target, nullptr);
  EXPECT_EQ(shown.Target->TargetID, QStringLiteral("s2"));
  // One refresh for the undo and one for the redo.
  EXPECT_EQ(panelRefreshes, 2);
}

TEST_F(PageGroupUndoTest, MastersAreMadeAndBrokenOnTheirOneMasterPage) {
  // Master pages are counted relative to this number, so ones the document already has do not
  // matter.
  const int pagesBefore = MasterPageCount();
  Select({"s4", "s6"});
  TFeskMaster* master = worker.Master(true, QString());
  ASSERT_NE(master, nullptr);
  const QString instanceID = master->ID();
  const QString masterID = master->MasterID();
  ASSERT_NE(document->FindMasterByID(masterID), nullptr);
  EXPECT_EQ(MasterPageCount(), pagesBefore + 1);
  EXPECT_EQ(Ids(master), QStringList({"s4", "s6"}));
  // The new master page shows the instance as its picture.
  const QImage* thumb = document->FindMasterByID(masterID)->GetThumb();
  ASSERT_NE(thumb, nullptr);
  bool drawn = false;
  // Both loops stop at the first pixel that is not fully transparent; one is enough to show that
  // something was drawn.
  for (int y = 0; y < thumb->height() && !drawn; ++y)
    for (int x = 0; x < thumb->width() && !drawn; ++x) drawn = qAlpha(thumb->pixel(x, y)) != 0;
  EXPECT_TRUE(drawn);
  EXPECT_EQ(SelIds(), QStringList{instanceID});
  // s6 was the topmost pick and s4 left from below it, so the master is at 6 - 1 = 5, by the same
  // rule as a group.
  EXPECT_EQ(Root()->Items().indexOf(master), 5);

  // Undo breaks it, redo makes it again on the same master page.
  Undo().Undo();
  EXPECT_EQ(Com(instanceID), nullptr);
  EXPECT_EQ(SelIds(), QStringList({"s4", "s6"}));
  Undo().Redo();
  master = qobject_cast<TFeskMaster*>(Com(instanceID));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->MasterID(), masterID);
  // An unchanged count shows that redo used the existing master page and did not add another.
  EXPECT_EQ(MasterPageCount(), pagesBefore + 1);

  // Breaking keeps the master page and is undoable.
  Select({instanceID});
  worker.UnMaster(true, true, nullptr);
  EXPECT_EQ(Com(instanceID), nullptr);
  // Only the instance is broken up. The master page has to stay, as the undo below attaches the
  // instance to it again.
  EXPECT_NE(document->FindMasterByID(masterID), nullptr);
  EXPECT_EQ(Com(QStringLiteral("s4"))->ParentGroup(), Root());
  EXPECT_EQ(SelIds(), QStringList({"s4", "s6"}));
  Undo().Undo();
  master = qobject_cast<TFeskMaster*>(Com(instanceID));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->MasterID(), masterID);
  EXPECT_EQ(Ids(master), QStringList({"s4", "s6"}));
  EXPECT_EQ(MasterPageCount(), pagesBefore + 1);
  Undo().Redo();
  EXPECT_EQ(Com(instanceID), nullptr);
  EXPECT_NE(document->FindMasterByID(masterID), nullptr);
}

// Declared ahead because the row's functions take the fixture, while the fixture's base class
// needs the row type.
class PageGroupRoundTripTest;

struct RoundTripRow {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Builds the starting state beyond the decorated group g, unrecorded.
  std::function<void(PageGroupRoundTripTest&)> prepare;
  // Has to record exactly one undo step, since the test undoes once and expects the starting text
  // back.
  std::function<void(PageGroupRoundTripTest&)> edit;
};

// GoogleTest finds this by argument type and prints the name; otherwise it would dump the bytes of
// the struct.
void PrintTo(const RoundTripRow& row, std::ostream* os) { *os << row.name; }

// Makes the inherited helpers and the worker public, as the row functions are lambdas outside the
// class and could not reach protected members.
class PageGroupRoundTripTest : public PageGroupUndoTest, public ::testing::WithParamInterface<RoundTripRow> {
 public:
  using PageGroupUndoTest::Com;
  using PageGroupUndoTest::Decorate;
  using PageGroupUndoTest::Select;
  TFeskPageWorker& Worker() { return worker; }
};

TEST_P(PageGroupRoundTripTest, UndoAndRedoGiveTheWrittenControlsBackByteForByte) {
  // A decorated group g of s1 and s2 in every case.
  Select({"s1", "s2"});
  worker.Group(false, QStringLiteral("g"));
  Decorate(Com(QStringLiteral("g")));
  GetParam().prepare(*this);
  // Drops whatever the setup recorded, so that the edit is the only step left to undo.
  Undo().CurrentPage()->Clear();
  const std::string before = Written();

  GetParam().edit(*this);
  const std::string after = Written();
  // Guards against an edit that changes nothing, which would pass the round trip without testing
  // it.
  ASSERT_NE(after, before);
  ASSERT_TRUE(Undo().GetCanUndo());
  Undo().Undo();
  EXPECT_EQ(Written(), before);
  Undo().Redo();
  EXPECT_EQ(Written(), after);
}

// A real function that does nothing, because calling an empty std::function would throw.
void NoPreparation(PageGroupRoundTripTest&) {}

INSTANTIATE_TEST_SUITE_P(
    Edits, PageGroupRoundTripTest,
    ::testing::Values(
        RoundTripRow{"Group", NoPreparation,
                     [](PageGroupRoundTripTest& t) {
                       // Includes the decorated group, so the new group is nested and the
                       // decorations of g must survive one level down.
                       t.Select({"g", "s5"});
                       t.Worker().Group(true, QString());
                     }},
        RoundTripRow{"UnGroup", NoPreparation,
                     [](PageGroupRoundTripTest& t) {
                       t.Select({"g"});
                       t.Worker().UnGroup(true, true, nullptr);
                     }},
        RoundTripRow{"Master", NoPreparation,
                     [](PageGroupRoundTripTest& t) {
                       t.Select({"g", "s7"});
                       t.Worker().Master(true, QString());
                     }},
        RoundTripRow{"UnMaster",
                     [](PageGroupRoundTripTest& t) {
                       t.Select({"g", "s7"});
                       // The fixed ID lets the edit below select this master by name. It is
                       // decorated as well, so undo has to restore the instance's own caption,
                       // links and interactions.
                       t.Worker().Master(false, QStringLiteral("m"));
                       t.Decorate(t.Com(QStringLiteral("m")));
                     },
                     [](PageGroupRoundTripTest& t) {
                       t.Select({"m"});
                       t.Worker().UnMaster(true, true, nullptr);
                     }},
        RoundTripRow{"KeyboardMove", NoPreparation,
                     [](PageGroupRoundTripTest& t) {
                       t.Select({"g", "s5"});
                       t.Worker().MoveCom(TPosDirection::DtRight, false);
                     }},
        RoundTripRow{"PanelAssignment", NoPreparation,
                     [](PageGroupRoundTripTest& t) {
                       t.Select({"g"});
                       // s1 and s2 span 120 across, from 20 to 140, so 173 is a real change of
                       // width.
                       t.Worker().AssignComPropValue({t.Com(QStringLiteral("g"))}, QStringLiteral("Width"),
                                                     true, nullptr, nullptr, QVariant(173));
                     }}),
    [](const ::testing::TestParamInfo<RoundTripRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlo::test
