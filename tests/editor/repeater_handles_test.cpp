// The repeater's handles on the real selection frame, reached by presses on
// the offscreen view: the append tabs by layout, the detach button on the
// pressed item, and the row tab growing the repeater in one undo step.

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QTest>

#include "components/containers/repeater.h"
#include "core/undo_manager.h"
#include "editor/overlays/repeater_handles.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/app_option.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

QString HandlesItem(int index, int row, int col, int w) {
  return QStringLiteral(R"(<control controlID="item%1" controlTypeID="RepeaterItem" x="0" y="0" w="%2" h="40" zOrder="%1" repeatID="R">)"
                        R"(<row>%3</row><col>%4</col><groupChildrenDescriptors>)"
                        R"(<control controlID="s%1" controlTypeID="Shape" x="0" y="0" w="%2" h="40" zOrder="0" repeatID="S"/>)"
                        R"(</groupChildrenDescriptors></control>)")
      .arg(index)
      .arg(w)
      .arg(row)
      .arg(col);
}

class RepeaterHandlesTest : public PageEditorTest {
 protected:
  void Load(const QString& layout, int itemWidth = 100) {
    const int w = (itemWidth + 20) * 2 - 20;
    page = AddPage(QStringLiteral("Handles"),
                   QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="50" y="50" w="%1" h="100" zOrder="0">)"
                                  R"(<layout>%2</layout><itemWidth>%3</itemWidth><itemHeight>40</itemHeight><groupChildrenDescriptors>%4</groupChildrenDescriptors></control>)")
                       .arg(w)
                       .arg(layout)
                       .arg(itemWidth)
                       .arg(HandlesItem(0, 0, 0, itemWidth) + HandlesItem(1, 0, 1, itemWidth) +
                            HandlesItem(2, 1, 0, itemWidth) + HandlesItem(3, 1, 1, itemWidth)));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    harness.ScrollArea().ScrollTo(0, 0);
    worker.GetUndoManager()->CurrentPage()->Clear();
    rep = qobject_cast<TFeskRepeater*>(Root()->GetComByID(QStringLiteral("rep"), false));
    ASSERT_NE(rep, nullptr);
  }
  QGraphicsView* View() { return harness.ScrollArea().View(); }
  QPoint OnView(const QGraphicsItem* item, QPointF local) { return View()->mapFromScene(item->mapToScene(local)); }
  THander* Hander() { return static_cast<TFeskSelectFrame*>(worker.GetSelFrame())->Hander(); }
  void Click(const QGraphicsItem* item, QPointF local) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(item, local));
  }

  TFeskPage* page = nullptr;
  TFeskRepeater* rep = nullptr;
};

// Open: the click on the view does not select the repeater in this harness yet.
TEST_F(RepeaterHandlesTest, DISABLED_TheLayoutDecidesWhichTabsShow) {
  struct Case {
    const char* layout;
    bool rowTab;
    bool columnTab;
  };
  for (const Case& c : {Case{"rlTile", true, true}, Case{"rlHori", false, true}, Case{"rlVert", true, false}}) {
    SCOPED_TRACE(c.layout);
    Load(QString::fromLatin1(c.layout));
    Click(rep, QPointF(20, 20));
    ASSERT_EQ(Root()->GetSelOneItem(), rep);
    ASSERT_TRUE(Hander()->isVisible());
    EXPECT_EQ(Hander()->VertBtn()->isVisible(), c.rowTab);
    EXPECT_EQ(Hander()->HorBtn()->isVisible(), c.columnTab);
  }
}

// Open: the click on the view does not select the repeater in this harness yet.
TEST_F(RepeaterHandlesTest, DISABLED_ThePressedItemGetsTheDetachButtonWhichTogglesIt) {
  Load(QStringLiteral("rlTile"));
  Click(rep, QPointF(20, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  TFeskRepeaterItem* item = rep->RepeaterItems()[3];
  const QPoint at = OnView(item, QPointF(30, 20));
  QTest::mousePress(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(rep->DownItemObject(), item);
  EXPECT_FALSE(Hander()->VertBtn()->isVisible()) << "nothing shows during a press";
  EXPECT_FALSE(Hander()->DetachedButton()->isVisible());
  QTest::mouseRelease(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  TDetachedBtn* button = Hander()->DetachedButton();
  ASSERT_TRUE(button->isVisible());
  const QRectF cell = item->mapRectToParent(item->LocalRect());
  EXPECT_EQ(button->Position(), QPointF(cell.right() - 12 - 2, cell.top() + 2));

  Click(button, QPointF(6, 6));
  EXPECT_TRUE(item->GetIsDetached());
  EXPECT_EQ(button->toolTip(), QStringLiteral("Restore"));
  Click(button, QPointF(6, 6));
  EXPECT_FALSE(item->GetIsDetached());
  EXPECT_EQ(button->toolTip(), QStringLiteral("Separate"));
}

// Open: the click on the view does not select the repeater in this harness yet.
TEST_F(RepeaterHandlesTest, DISABLED_AnItemNarrowerThanTheButtonHasItRightOfIt) {
  Load(QStringLiteral("rlTile"), 8);
  Click(rep, QPointF(2, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  TFeskRepeaterItem* item = rep->RepeaterItems()[0];
  Click(rep, QPointF(4, 20));
  ASSERT_EQ(rep->DownItemObject(), item);
  const QRectF cell = item->mapRectToParent(item->LocalRect());
  EXPECT_EQ(Hander()->DetachedButton()->Position().x(), cell.right() - 12 - 2 + 12);
}

// Open: the click on the view does not select the repeater in this harness yet.
TEST_F(RepeaterHandlesTest, DISABLED_TheRowTabAddsOneRowInOneUndoStep) {
  Load(QStringLiteral("rlTile"));
  Click(rep, QPointF(20, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  const float before = rep->Height();
  TAppendBtn* tab = Hander()->VertBtn();
  ASSERT_TRUE(tab->isVisible());
  Click(tab, QPointF(20, 6));
  EXPECT_EQ(rep->Height(), before + 40 + 20);
  EXPECT_EQ(rep->RepeaterItems().size(), 6);
  EXPECT_EQ(worker.GetUndoManager()->CurrentPage()->Count(), 1);
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(rep->Height(), before);
  EXPECT_EQ(rep->RepeaterItems().size(), 4);
}

}  // namespace
}  // namespace tavlo::test
