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
  void Load(const QString& controls) {
    page = AddPage(QStringLiteral("P%1").arg(++pages), controls);
    ASSERT_TRUE(worker.LoadPage(page, false, false));
  }
  std::string Saved() {
    worker.SavePageComsData(false);
    return StoredControls(page);
  }
  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  TFeskGroup* Group(const QString& id) { return qobject_cast<TFeskGroup*>(Com(id)); }
  static void Select(TFeskGroup* group, const QStringList& ids) {
    group->SelNone(false);
    for (const QString& id : ids) group->AddComToSelItems(group->GetComByID(id, false));
  }
  static QStringList IDs(const TFeskGroup* group) {
    QStringList ids;
    for (const TFeskComponent* com : group->Items()) ids << com->ID();
    return ids;
  }
  int Steps() { return worker.GetUndoManager()->CurrentPage()->Count(); }

  TFeskPage* page = nullptr;
  int pages = 0;
};

const QString kThree = ShapeXml("a", 0, 0, 0) + ShapeXml("b", 1, 50, 30) + ShapeXml("c", 2, 300, 200);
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
  EXPECT_EQ(Steps(), 1);
}

struct RoundTripCase {
  const char* name;
  QString controls;
  std::function<void()> setUp;
  std::function<void()> edit;
};

TEST_F(GroupOpsPageTest, OneUndoRestoresTheWrittenPageExactly) {
  using Z = TComsZOrderMode;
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
      {"clone", kThree, {}, [this] {
         Select(Root(), {"a", "c"});
         Root()->CloneCom(QPointF(6, 6));
       }},
      {"import", kThree, {}, [this] {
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
    ASSERT_NE(Saved(), before);
    ASSERT_EQ(Steps(), 1);
    worker.GetUndoManager()->Undo();
    EXPECT_EQ(Saved(), before);
  }
}

}  // namespace
}  // namespace tavlo::test
