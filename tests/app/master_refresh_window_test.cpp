// A master edited in place through the real window: entered by a double click,
// a shape moved by keys, left by Escape; every instance, on its own page and on
// another, follows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "support/test_environment.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// Each check goes through Instances(), which reads the live components of the page shown and not
// the stored XML, so it tests what the window really displays.
class MasterRefreshWindowTest : public WindowReachFixture {
 protected:
  void TearDown() override {
    // The option is application-wide and outlives the window, so the old value goes back here or
    // later tests in the same process would inherit this one.
    GetAppOption().IsPromptUpdateMaster = promptWas;
    WindowReachFixture::TearDown();
  }
  // A stored instance; `inside` is what the page last saved inside it.
  static QString Instance(const QString& id, const QString& masterID, int y, const QString& inside) {
    // The order of the arg() calls matters: each single arg() fills the lowest placeholder left,
    // so `inside` goes in last and a percent sign in its text cannot be taken for a placeholder.
    // The zOrder comes from integer division, so y 30 gives 0 and y 250 gives 2, which keeps the
    // instances of a page in order from top to bottom.
    return QStringLiteral(R"(<control controlID="%1" controlTypeID="Master" masterID="%2" x="20" y="%3" )"
                          R"(w="300" h="80" zOrder="%4"><groupChildrenDescriptors>%5</groupChildrenDescriptors>)"
                          R"(</control>)")
        .arg(id, masterID)
        .arg(y)
        .arg(y / 100)
        .arg(inside);
  }
  struct Shown {
    QPointF at;
    QList<QPointF> children;
    bool operator==(const Shown&) const = default;
    // GoogleTest finds this by argument-dependent lookup and prints the coordinates when a
    // comparison fails, instead of raw bytes.
    friend void PrintTo(const Shown& shown, std::ostream* out) {
      *out << "at (" << shown.at.x() << "," << shown.at.y() << ") children";
      for (const QPointF& p : shown.children) *out << " (" << p.x() << "," << p.y() << ")";
    }
  };
  // Every master instance of the page shown: its place and its children's places.
  QList<Shown> Instances() const {
    QList<Shown> shown;
    // The order is that of the root group's items, and the expected lists in the test rely on it.
    for (TFeskComponent* com : win->FeskPageWorker()->GetRootGroup()->Items()) {
      auto* instance = qobject_cast<TFeskGroup*>(com);
      if (com->TypeID() != QLatin1String("Master") || instance == nullptr) continue;
      Shown one{com->Position(), {}};
      // A child's position is relative to its instance, so one expected list fits instances at
      // different places.
      for (TFeskComponent* child : instance->Items()) one.children << child->Position();
      shown << one;
    }
    return shown;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to the widget with the focus, as real typing would, and to the window itself when
    // nothing has the focus.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  // A click on the page's row of the project tree, and the page shown.
  bool ShowPage(const QString& title) {
    TFeskProjectTree* tree = Tree();
    TFeskTreeViewItem* row = TreeItem(title);
    if (row == nullptr) return false;
    // The click below is aimed at the row's rectangle in the viewport, so the row has to be
    // scrolled into view first.
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
    return WaitUntil([&] { return win->FeskPageWorker()->GetCurrentPage()->Title() == title; });
  }

  // Read while the fixture is constructed, before a test body can change the option.
  bool promptWas = GetAppOption().IsPromptUpdateMaster;
};

TEST_F(MasterRefreshWindowTest, AMasterEditedInPlaceShowsItsChangeInEveryInstance) {
  GetAppOption().IsPromptUpdateMaster = false;
  QString masterID;
  // The master's shapes at (0, 0) and (80, 0), in a view 192 wide; the pages were saved with an
  // older content inside their instances.
  const QString stale = ShapeControl(QStringLiteral("old"), 0, 40, 10);
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    TFeskMasterPage* master = document->AddMaster(QStringLiteral("Header"));
    // Both pages' instances below are built with this ID, so the master has to be added before
    // them.
    masterID = master->ID();
    master->GetMasterDocument()->LoadFromXml(
        QStringLiteral(R"(<control controlID="mc" controlTypeID="Master" w="300" h="80">)"
                       R"(<groupChildrenDescriptors>%1%2</groupChildrenDescriptors></control>)")
            .arg(ShapeControl(QStringLiteral("m1"), 0, 0, 0, 60, 40), ShapeControl(QStringLiteral("m2"), 1, 80, 0, 60, 40)));
    TFeskPage* first = document->GetFirstPage();
    TFeskPage* other = document->AddPage(document->GetMainModule(), QStringLiteral("Other"));
    SetControls(first, Instance(QStringLiteral("inst"), masterID, 30, stale) +
                           Instance(QStringLiteral("same"), masterID, 250, stale));
    SetControls(other, Instance(QStringLiteral("a"), masterID, 30, stale) +
                           Instance(QStringLiteral("b"), masterID, 200, stale));
    master->AddPageReference(first->ID(), 1);
    master->AddPageReference(other->ID(), 2);
  });
  ASSERT_NE(worker, nullptr);
  // Had the pages' saved content been used, each instance would show a single child at (40, 10)
  // instead of these two.
  const QList<QPointF> before{QPointF(0, 0), QPointF(80, 0)};
  ASSERT_EQ(Instances(), (QList<Shown>{{QPointF(20, 30), before}, {QPointF(20, 250), before}}))
      << "instances load their master's content, not what the page saved";
  TFeskComponent* instance = Com("inst");
  ASSERT_NE(instance, nullptr);
  auto* group = qobject_cast<TFeskGroup*>(instance);
  ASSERT_NE(group, nullptr);
  TFeskComponent* second = group->Items().at(1);

  // The second shape is 60 by 40, so (30, 20) is its centre.
  const QPoint at = OnView(second, QPointF(30, 20));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // Entering shows as the active group changing from the root group to the instance; nothing
  // inside may be clicked before that.
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == instance; })) << "the double click enters it";
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(group->SelItems(), TFeskComList{second}) << "a click picks the master's second shape";
  // Key() sends to the focused widget, so the selection frame needs the focus for the arrow keys
  // to reach it.
  worker->GetSelFrame()->AsControl()->setFocus();
  // Mapped to the space of the instance's parent, which gives the place on the page whatever the
  // shape's own position is during the edit: 20 + 80 = 100 across and 30 + 0 = 30 down.
  const QPointF edited = second->mapToItem(instance->parentItem(), QPointF());
  EXPECT_EQ(edited, QPointF(100, 30)) << "while edited the shape stays where the page shows it";
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(second->mapToItem(instance->parentItem(), QPointF()), edited + QPointF(0, 3)) << "three keys, 3 units";
  win->grab().save(OutputFolder() + QStringLiteral("/master_edited.png"));
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  // The edit is over only when the root group is active again, so the comparison below must wait
  // for this.
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == worker->GetRootGroup(); }));

  // Only the second shape's y differs, 0 + 3. The instance at (20, 250) was never touched, so its
  // 3 can only have come through the master.
  const QList<QPointF> after{QPointF(0, 0), QPointF(80, 3)};
  EXPECT_EQ(Instances(), (QList<Shown>{{QPointF(20, 30), after}, {QPointF(20, 250), after}}))
      << "the instance edited and the other one on its page show the change";
  win->grab().save(OutputFolder() + QStringLiteral("/master_left.png"));

  // This page was not on show during the edit, and its instances were stored with the old content.
  ASSERT_TRUE(ShowPage(QStringLiteral("Other")));
  EXPECT_EQ(Instances(), (QList<Shown>{{QPointF(20, 30), after}, {QPointF(20, 200), after}}))
      << "both instances on the other page show the edited master";
  win->grab().save(OutputFolder() + QStringLiteral("/master_other_page.png"));

  // Saved and opened again, the master keeps the change.
  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Key(Qt::Key_S, Qt::ControlModifier);
  // The project is closed next, so the save has to be finished first; the cleared flag of the
  // current page tells that.
  ASSERT_TRUE(WaitUntil([&] { return !win->FeskPageWorker()->GetCurrentPage()->IsModified(); }));
  ASSERT_TRUE(win->CloseProject(false));
  win->OpenProjectFromFile(path, true);
  // The worker and component pointers taken earlier belong to the project just closed, so the
  // window is asked for its page worker again.
  ASSERT_NE(win->FeskPageWorker(), nullptr);
  ASSERT_TRUE(ShowPage(QStringLiteral("Other")));
  EXPECT_EQ(Instances(), (QList<Shown>{{QPointF(20, 30), after}, {QPointF(20, 200), after}}))
      << "after saving and reopening";
}

}  // namespace
}  // namespace tavlo::test
