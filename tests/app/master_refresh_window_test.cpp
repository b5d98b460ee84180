// A master edited in place through the real window: entered by a double click,
// changed by a key, left by Escape; its instances on other pages follow.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

class MasterRefreshWindowTest : public WindowReachFixture {
 protected:
  void TearDown() override {
    GetAppOption().IsPromptUpdateMaster = promptWas;
    WindowReachFixture::TearDown();
  }
  static QString Instance(const QString& id, const QString& masterID, int y) {
    return QStringLiteral(R"(<control controlID="%1" controlTypeID="Master" masterID="%2" x="20" y="%3" )"
                          R"(w="300" h="80" zOrder="0"/>)")
        .arg(id, masterID)
        .arg(y);
  }
  // The first child of each master instance on the page shown.
  QList<QPointF> ChildPlaces() const {
    QList<QPointF> places;
    for (TFeskComponent* com : win->FeskPageWorker()->GetRootGroup()->Items()) {
      auto* instance = qobject_cast<TFeskGroup*>(com);
      if (com->TypeID() == QLatin1String("Master") && instance != nullptr && !instance->Items().isEmpty()) {
        places << instance->Items().first()->Position();
      }
    }
    return places;
  }
  void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

  bool promptWas = GetAppOption().IsPromptUpdateMaster;
};

TEST_F(MasterRefreshWindowTest, AMasterEditedInPlaceShowsItsChangeInEveryInstanceOnTheOtherPages) {
  GetAppOption().IsPromptUpdateMaster = false;
  QString masterID;
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    TFeskMasterPage* master = document->AddMaster(QStringLiteral("Header"));
    masterID = master->ID();
    master->GetMasterDocument()->LoadFromXml(
        QStringLiteral(R"(<control controlID="mc" controlTypeID="Master" w="300" h="80">)"
                       R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
            .arg(ShapeControl(QStringLiteral("m1"), 0, 0, 0)));
    TFeskPage* first = document->GetFirstPage();
    TFeskPage* other = document->AddPage(document->GetMainModule(), QStringLiteral("Other"));
    SetControls(first, Instance(QStringLiteral("inst"), masterID, 30));
    // The other page was saved with the master's old content inside its instances.
    const QString stale = QStringLiteral(R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
                              .arg(ShapeControl(QStringLiteral("old"), 0, 0, 0));
    QString twice = Instance(QStringLiteral("a"), masterID, 30) + Instance(QStringLiteral("b"), masterID, 200);
    twice.replace(QStringLiteral("/>"), QStringLiteral(">") + stale);
    SetControls(other, twice);
    master->AddPageReference(first->ID(), 1);
    master->AddPageReference(other->ID(), 2);
  });
  ASSERT_NE(worker, nullptr);
  TFeskComponent* instance = Com("inst");
  ASSERT_NE(instance, nullptr);

  const QPoint at = OnView(instance, QPointF(50, 30));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == instance; })) << "the double click enters it";
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  auto* group = qobject_cast<TFeskGroup*>(instance);
  ASSERT_EQ(group->SelItems().size(), 1) << "its shape is selected";
  worker->GetSelFrame()->AsControl()->setFocus();
  Key(Qt::Key_Down);
  const QPointF moved = group->SelItems().first()->Position();
  ASSERT_NE(moved, QPointF(0, 0)) << "the arrow key moved the shape";
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == worker->GetRootGroup(); }));
  EXPECT_EQ(ChildPlaces(), QList<QPointF>{moved}) << "the instance edited keeps the change";

  TFeskProjectTree* tree = Tree();
  TFeskTreeViewItem* row = TreeItem(QStringLiteral("Other"));
  ASSERT_NE(row, nullptr);
  tree->scrollToItem(row);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
  ASSERT_TRUE(WaitUntil([&] { return worker->GetCurrentPage()->Title() == QLatin1String("Other"); }));
  EXPECT_EQ(ChildPlaces(), (QList<QPointF>{moved, moved})) << "both instances show the edited master";
}

}  // namespace
}  // namespace tavlo::test
