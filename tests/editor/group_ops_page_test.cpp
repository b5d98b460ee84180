/*
 * Runs group operations on pages loaded into the real editor and checks the child lists, the undo
 * count and the written text they leave. Load makes and opens a page, Com and Group find
 * components by ID, Select sets what an operation works on, and Saved writes the page and returns
 * its text. The largest test puts a table of operations through one course: write, edit, write,
 * undo, redo. Its lambdas look components up by ID when they run, because the page is loaded after
 * the table is built.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>

#include "components/base/fesk_group.h"
#include "core/undo_manager.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

// Operations on a real page in the real editor: what they leave, and that one
// undo brings back the page's written components byte for byte.
class GroupOpsPageTest : public PageEditorTest {
 protected:
  // May be called several times in a test: the counter gives each page a new name, and page then
  // points to the newest one, which is the one Saved reads.
  void Load(const QString& controls) {
    page = AddPage(QStringLiteral("P%1").arg(++pages), controls);
    ASSERT_TRUE(worker.LoadPage(page, false, false));
  }
  // The page as the window writes it: open groups, which hold their children
  // in editing places, are closed for the writing and opened again.
  std::string Saved() {
    // Saved is more than a read, since it closes and reopens groups. That must record no undo
    // step, as the round trip expects a count of one after calling it twice.
    QList<TFeskGroup*> open;
    for (TFeskComponent* com : worker.GroupChainItems()) {
      if (auto* group = qobject_cast<TFeskGroup*>(com); group != nullptr && !group->IsRootGroup()) open << group;
    }
    // Closes in the reverse of the order in which the loop below opens them again; the root group
    // was left out above and stays as it is.
    for (auto it = open.rbegin(); it != open.rend(); ++it) worker.EndEditGroup(*it, false, nullptr);
    worker.SavePageComsData(false);
    for (TFeskGroup* group : open) worker.EditGroup(group, false, nullptr);
    return StoredControls(page);
  }
  // Gives null for an ID that is gone, which tests use to see that a group was removed. The search
  // goes into groups, so "inner" inside "outer" is found from the root.
  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  TFeskGroup* Group(const QString& id) { return qobject_cast<TFeskGroup*>(Com(id)); }
  // Clears the group's old selection first. The IDs are looked up in the given group itself, so
  // they have to name its own children.
  static void Select(TFeskGroup* group, const QStringList& ids) {
    group->SelNone(false);
    for (const QString& id : ids) group->AddComToSelItems(group->GetComByID(id, false));
  }
  static QStringList IDs(const TFeskGroup* group) {
    QStringList ids;
    for (const TFeskComponent* com : group->Items()) ids << com->ID();
    return ids;
  }
  // Needs a current undo page, so call it after Load.
  int Steps() { return worker.GetUndoManager()->CurrentPage()->Count(); }

  TFeskPage* page = nullptr;
  int pages = 0;
};

// The shape c reaches 300 + 100 = 400 across but ends above 300, so these three do not fill a 400
// x 300 group.
const QString kThree = ShapeXml("a", 0, 0, 0) + ShapeXml("b", 1, 50, 30) + ShapeXml("c", 2, 300, 200);
// The same filling a 400 x 300 group exactly, as a group made by grouping is stored.
const QString kThreeFilling = ShapeXml("a", 0, 0, 0) + ShapeXml("b", 1, 50, 30) + ShapeXml("c", 2, 300, 240);
TEST_F(GroupOpsPageTest, LastChildDenyRefusesTheOnlyChildAndAllowsAllOfSeveral) {
  Load(GroupXml("one", 0, ShapeXml("o", 0)) + GroupXml("three", 1, kThree));
  TFeskGroup* one = Group(QStringLiteral("one"));
  one->SetEditMode(TModeGroupEditMode::emDeleteLastChildDeny);
  Select(one, {"o"});
  one->DeleteSelComs(true);
  EXPECT_EQ(IDs(one), QStringList({"o"}));
  TFeskGroup* three = Group(QStringLiteral("three"));
  three->SetEditMode(TModeGroupEditMode::emDeleteLastChildDeny);
  Select(three, {"a", "b", "c"});
  three->DeleteSelComs(true);
  EXPECT_EQ(Com(QStringLiteral("three")), nullptr);
  // One step for the whole test: the refused deletion recorded none, and removing three children
  // together with their group counts as one.
  EXPECT_EQ(Steps(), 1);
}

TEST_F(GroupOpsPageTest, APageLeftWhileAGroupIsEditedOpensTheNextAtThePageItself) {
  Load(GroupXml("g", 0, kThree));
  worker.EditGroup(Group(QStringLiteral("g")), false, nullptr);
  // Without an open group the second Load would have nothing to leave, and the checks after it
  // would prove nothing.
  ASSERT_TRUE(worker.ActiveGroupIsInEdit());
  Load(GroupXml("h", 0, kThree));
  EXPECT_EQ(worker.GetActiveGroup(), Root());
  EXPECT_FALSE(worker.ActiveGroupIsInEdit());
  // Deleting at the root shows that operations really reach the new page and not the group that
  // was open before.
  Select(Root(), {"h"});
  Root()->DeleteSelComs(true);
  EXPECT_TRUE(Root()->Items().isEmpty());
}

// setUp runs before the first writing, so its changes belong to the state that undo must bring
// back; edit is the one operation measured. setUp may be empty, and the loop tests it because
// calling an empty std::function throws.
struct RoundTripCase {
  const char* name;
  QString controls;
  std::function<void()> setUp;
  std::function<void()> edit;
};

TEST_F(GroupOpsPageTest, OneUndoRestoresTheWrittenPageExactly) {
  using Z = TComsZOrderMode;
  // Captures ids and mode by value, since the returned function runs long after the call that made
  // it has ended.
  const auto zOrder = [this](const QStringList& ids, Z mode) {
    return [this, ids, mode] {
      Select(Root(), ids);
      Root()->ChangeComsZOrder(mode);
    };
  };
  const QList<RoundTripCase> cases = {
      {"delete", kThree, {}, [this] {
         Select(Root(), {"b"});
         Root()->DeleteSelComs(true);
       }},
      {"delete dissolving the group", GroupXml("g", 0, kThreeFilling), {}, [this] {
         // Leaves c as the only child, and a group with one child left is dissolved.
         Select(Group(QStringLiteral("g")), {"a", "b"});
         Group(QStringLiteral("g"))->DeleteSelComs(true);
       }},
      {"delete dissolving the group being edited", GroupXml("g", 0, kThree),
       [this] { worker.EditGroup(Group(QStringLiteral("g")), false, nullptr); }, [this] {
         Select(Group(QStringLiteral("g")), {"b", "c"});
         Group(QStringLiteral("g"))->DeleteSelComs(true);
       }},
      {"delete a whole group dissolving its parent",
       GroupXml("outer", 0, GroupXml("inner", 0, ShapeXml("x", 0)) + ShapeXml("y", 1, 200, 100)), {}, [this] {
         // x is the only child of inner, so inner goes with it; that leaves y alone in outer,
         // which dissolves too, all in one step.
         Select(Group(QStringLiteral("inner")), {"x"});
         Group(QStringLiteral("inner"))->DeleteSelComs(true);
       }},
      {"clone", kThree, {}, [this] {
         Select(Root(), {"a", "c"});
         Root()->CloneCom(QPointF(6, 6));
       }},
      {"import", kThree, {}, [this] {
         // The sheet is made from the page's own a and b, so the import adds copies beside the
         // originals.
         TFeskComList made;
         Root()->ImportCom(Root()->GetComsXmlDataSheet({Com(QStringLiteral("a")), Com(QStringLiteral("b"))}),
                           made, QPointF(0, 0));
       }},
      {"bring to front", kThree, {}, zOrder({"a"}, Z::CzBringToFront)},
      {"send to back", kThree, {}, zOrder({"b", "c"}, Z::CzSendToBack)},
      {"bring forward", kThree, {}, zOrder({"a"}, Z::CzBringForward)},
      {"bring backward", kThree, {}, zOrder({"c"}, Z::CzBringBackward)},
      {"lock", kThree, {}, [this] {
         Select(Root(), {"a", "c"});
         Root()->LockComs();
       }},
      {"lock and unlock", kThree, [this] { Com(QStringLiteral("a"))->SetIsLocked(true, false); }, [this] {
         Select(Root(), {"a", "c"});
         Root()->LockComs();
       }},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.controls);
    if (c.setUp) c.setUp();
    const std::string before = Saved();
    c.edit();
    const std::string after = Saved();
    // An edit that changed nothing would pass the undo check without testing it.
    ASSERT_NE(after, before);
    ASSERT_EQ(Steps(), 1);
    worker.GetUndoManager()->Undo();
    EXPECT_EQ(Saved(), before);
    // Redo has to give the text of the edit again, so undo must leave the step usable.
    worker.GetUndoManager()->Redo();
    EXPECT_EQ(Saved(), after);
  }
}

TEST_F(GroupOpsPageTest, AnImportedLibrarySheetLandsInTheWorkArea) {
  Load(kThree);
  const QRectF area = worker.GetComsAvailablePositionArea();
  const auto sheet = [](const QString& controls) {
    return QStringLiteral("<ComponentLib version=\"5.3\" minAllowVersion=\"5.3\" platform=\"MtWeb\">%1</ComponentLib>")
        .arg(controls);
  };
  // Hands back the components the import made; the checks below rely on their following the
  // sheet's order.
  const auto import = [this](const QString& text, QPointF pos) {
    TFeskComList made;
    Root()->ImportCom(text, made, pos);
    return made;
  };
  // A sheet that fits keeps its layout, moved by the drop point.
  TFeskComList made = import(sheet(ShapeXml("n", 0, 10, 20) + ShapeXml("m", 1, 150, 20)), QPointF(40, 30));
  ASSERT_EQ(made.size(), 2);
  // (10, 20) moved by (40, 30) is (50, 50), and 150 becomes 190, so the distance of 140 between
  // the two is kept.
  EXPECT_EQ(made[0]->Position(), QPointF(50, 50));
  EXPECT_EQ(made[1]->Position(), QPointF(190, 50));
  // One placed far beyond the page comes into view.
  made = import(sheet(ShapeXml("far", 0, 90000, 90000)), QPointF(40, 30));
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(area.contains(QRectF(made[0]->Position(), made[0]->Size())));
  // One wider than the area is fitted component by component.
  made = import(sheet(ShapeXml("l", 0, 0, 20) +
                      ShapeXml("r", 1, 5000, 20).replace(QStringLiteral("w=\"100\""), QStringLiteral("w=\"3000\""))),
                QPointF(0, 0));
  ASSERT_EQ(made.size(), 2);
  // As a block the wide one would stay 5000 right of the other; on its own,
  // checked with its width capped at the page's, it starts at the area's edge.
  EXPECT_EQ(made[0]->Position(), QPointF(0, 0));
  EXPECT_EQ(made[1]->Position(), QPointF(0, 0));
  // The cap serves the position check alone: the component keeps its full width of 3000.
  EXPECT_EQ(made[1]->Width(), 3000);
}

}  // namespace
}  // namespace tavlo::test
