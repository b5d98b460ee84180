/*
 * Drives the two draggable markers that set the top and bottom of a long page's scrolling band,
 * first on a bare worker in a plain scene, then through the manager on a real page editor. Mouse
 * events go to the view's viewport, so a drag passes through Qt's own hit testing before a marker
 * sees it. The worker tests read the resulting values and rectangles; the manager tests also
 * collect the bands handed to the change callback. Both fixtures set the page size and the default
 * device size before the layout, since the marker limits are derived from the two.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTest>

#include "editor/overlays/clip_scrolls.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "page_coms_test_support.h"

namespace tavlo::test {
namespace {

// A clip worker over a page (the source) of the given size, shown in a view.
class ClipWorkerTest : public ComponentTest {
 protected:
  // A test that calls this twice must first take the holder out of the scene and delete the old
  // pair, since the pointers are simply overwritten. The scene rectangle reaches past the page on
  // each side, so markers at the page's edge can still be scrolled into view.
  void Build(QSizeF page, QSize defaultSize = QSize(375, 667), float top = 0, float bottom = 0) {
    scene.addItem(&holder);
    source = new TControl(&holder);
    source->SetSize(page);
    worker = new TClipScrollWorker(&holder);
    worker->SetProjectDefaultSize(defaultSize);
    worker->SetSourceControl(source);
    worker->ChangeLayout(true, top, bottom);
    view.setSceneRect(QRectF(-10, -10, page.width() + 200, page.height() + 20));
    view.resize(600, 700);
    view.show();
  }
  void TearDown() override {
    // removeItem hands the holder back from the scene, which would otherwise own it; it is a plain
    // member and must not be deleted by anyone else.
    scene.removeItem(&holder);
    ComponentTest::TearDown();
  }
  QPoint At(TControl* item, QPointF local) {
    // Scrolling has to come before the mapping: the viewport position of a point changes when the
    // view scrolls.
    view.ensureVisible(item->mapRectToScene(item->LocalRect()), 5, 5);
    return view.mapFromScene(item->mapToScene(local));
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // Qt gives a move no triggering button, only the held ones in buttons. For a release, buttons
    // is the state afterwards, which is why callers pass NoButton there.
    QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
  }
  // Presses the marker at its tip, drags it by dy page pixels and lets go.
  void Drag(TClipScrollControlPoint* point, qreal dy, bool release = true) {
    const QPoint from = At(point, QPointF(10, 6));
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Mapped without scrolling, so the view stays still during the drag and dy remains a pure page
    // distance. The target may lie outside the viewport, which is fine for an event sent directly.
    const QPoint to = view.mapFromScene(point->mapToScene(QPointF(10, 6 + dy)));
    Send(QEvent::MouseMove, to, Qt::LeftButton);
    if (release) Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  QGraphicsScene scene;
  QGraphicsView view{&scene};
  TControl holder;
  TControl* source = nullptr;
  TClipScrollWorker* worker = nullptr;
};

TEST_F(ClipWorkerTest, ThePageExcessKeepsTheMarkersApart) {
  Build(QSizeF(375, 1500));
  EXPECT_EQ(worker->GetScreenHeight(), 667);
  ASSERT_TRUE(worker->IsCtrlPointVisible());
  EXPECT_EQ(worker->TopCtrlPoint()->Value(), 0);
  EXPECT_EQ(worker->BottomCtrlPoint()->Value(), 1500);
  // L = 1500 - 667 = 833: with the bottom at 1500 the top stops at 667.
  Drag(worker->TopCtrlPoint(), 900);
  // The drag asks for 0 + 900, and the limit 1500 - 833 = 667 wins.
  EXPECT_EQ(worker->TopCtrlPoint()->Value(), 667);
  // With the top at 300 the bottom cannot go above 1133.
  worker->ChangeLayout(true, 300, 1500);
  // The drag asks for 1500 - 600 = 900, which is less than 300 + 833 = 1133, so the marker stops
  // at 1133.
  Drag(worker->BottomCtrlPoint(), -600);
  EXPECT_EQ(worker->BottomCtrlPoint()->Value(), 1133);
  // The rectangle is built from two corners, so 1133 is the bottom edge and the height is 833.
  EXPECT_EQ(worker->GetClipAreaRect(), QRectF(QPointF(0, 300), QPointF(375, 1133)));
  // The scrolling window: the screen's part of the band, none when the
  // header and footer leave no room.
  EXPECT_TRUE(worker->GetScrollViewRect().isEmpty());
  // In the layout before this, the footer is 1500 - 1133 = 367 and the header 300, which use up
  // the 667 of the screen exactly. Here the footer is 200 and the header 100, leaving a window 367
  // high.
  worker->ChangeLayout(true, 100, 1300);
  EXPECT_EQ(worker->GetScrollViewRect(), QRectF(0, 100, 375, 667 - (1500 - 1300) - 100));
}

TEST_F(ClipWorkerTest, MarkersShowOnlyForPagesTallerThanTheScreen) {
  struct Case {
    QSizeF page;
    bool visible;
    float screen;
  };
  // The rows sit on the boundary: a page exactly as tall as the screen has nothing to scroll, one
  // pixel more does. In the last row 500 is compared with 375, not with 667.
  const Case cases[] = {
      {{375, 667}, false, 667},
      {{375, 500}, false, 667},
      {{375, 668}, true, 667},
      // Wider than the default: landscape, the screen is the default width.
      {{667, 500}, true, 375},
  };
  for (const Case& c : cases) {
    Build(c.page);
    EXPECT_EQ(worker->IsCtrlPointVisible(), c.visible) << c.page.width() << "x" << c.page.height();
    EXPECT_EQ(worker->GetScreenHeight(), c.screen);
    // The holder leaves the scene and the pair is deleted so that the next Build can start afresh
    // on the same holder.
    scene.removeItem(&holder);
    delete worker;
    delete source;
  }
  // The loop ends with the holder outside the scene. Building once more puts it back, so TearDown
  // has an item to remove.
  Build(QSizeF(375, 1200));
}

TEST_F(ClipWorkerTest, StoredZerosGiveTheWholePage) {
  Build(QSizeF(375, 1500), QSize(375, 667), 0, 0);
  // A stored bottom of 0 is read as the page's full height, here 1500, and not as an empty band.
  EXPECT_EQ(worker->GetClipAreaRect(), QRectF(QPointF(0, 0), QPointF(375, 1500)));
  worker->ChangeLayout(true, 100, 1200);
  EXPECT_EQ(worker->GetClipAreaRect(), QRectF(QPointF(0, 100), QPointF(375, 1200)));
}

TEST_F(ClipWorkerTest, WithoutADeviceSizeTheMarkersHideAndOneLineIsLogged) {
  Build(QSizeF(375, 1500), QSize(0, 0));
  EXPECT_FALSE(worker->IsCtrlPointVisible());
  EXPECT_FALSE(worker->TopCtrlPoint()->Visible());
  // Moves over the hidden marker's place raise nothing.
  worker->TopCtrlPoint()->SetVisible(true);
  const QPoint at = At(worker->TopCtrlPoint(), QPointF(10, 6));
  Send(QEvent::MouseMove, at, Qt::NoButton);
  // Two pixels further on, so this is a second real move and a message logged per move would raise
  // the count above 1.
  Send(QEvent::MouseMove, at + QPoint(0, 2), Qt::NoButton);
  EXPECT_EQ(log->lines.count(QStringLiteral("ProjectDefaultSize missed.")), 1);
  EXPECT_FALSE(worker->TopCtrlPoint()->Visible());
}

// The manager on a real phone page editor.
class ClipManagerTest : public ComponentTest {
 protected:
  // The order matters: the page gets its size and the editor is visible before the manager is
  // attached, so the manager meets a complete page of 375 by 1500 when it takes over the page
  // worker.
  void SetUp() override {
    ComponentTest::SetUp();
    TFeskProjectParams params = ProjectParamsFor(TFeskPlatform::MtMobile);
    params.FDefaultPageSize = QSize(375, 667);
    harness = std::make_unique<PageWorkerHarness>(params);
    page->CreateNew();
    harness->Worker().SetCurrentPage(page.get());
    harness->Worker().SetContentSize(QSizeF(375, 1500), false);
    // A loaded page shows the editor.
    harness->Worker().SetVisible(true);
    manager.SetPageWorker(&harness->Worker());
    manager.OnClipAreaRectChanged = [this](QObject*, const QRectF&, const QRectF& next) { reports << next; };
  }
  void TearDown() override {
    // The editor goes first, while the page and the manager that refer to it are still alive as
    // members.
    harness.reset();
    ComponentTest::TearDown();
  }
  TClipScrollWorker* Worker() { return manager.ClipScrollWorker(); }

  std::unique_ptr<TFeskPage> page = std::make_unique<TFeskPage>(nullptr, QStringLiteral("p1"));
  std::unique_ptr<PageWorkerHarness> harness;
  TScrollClipManager manager;
  QList<QRectF> reports;
};

TEST_F(ClipManagerTest, OneReleaseReportsTheBandOnce) {
  ASSERT_NE(Worker(), nullptr);
  manager.ChangeLayout(true, 0, 0);
  // Drops whatever attaching and laying out may have reported, so the count below belongs to the
  // drag alone.
  reports.clear();
  ASSERT_TRUE(manager.IsCtrlPointVisible());
  TClipScrollControlPoint* top = Worker()->TopCtrlPoint();
  QGraphicsView* view = harness->ScrollArea().View();
  const QPoint from = view->mapFromScene(top->mapToScene(QPointF(10, 6)));
  const QPoint to = view->mapFromScene(top->mapToScene(QPointF(10, 6 + 100)));
  // Nothing scrolls here, unlike in the worker tests, so a target outside the viewport would make
  // the result meaningless.
  ASSERT_TRUE(view->viewport()->rect().contains(to));
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_TRUE(Worker()->Actived());
  // Built by hand so that it carries the held left button, which marks it as part of a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), view->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  EXPECT_TRUE(reports.isEmpty()) << "nothing is reported during the drag";
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_EQ(reports.size(), 1);
  // The top marker went from 0 to 100 and the bottom stayed at 1500, so the band is 1400 high.
  EXPECT_EQ(reports.first(), QRectF(QPointF(0, 100), QPointF(375, 1500)));
  EXPECT_EQ(manager.GetClipAreaRect(), reports.first());
  EXPECT_FALSE(Worker()->Actived());
}

// In preview the calls that would change the band or the markers are ignored rather than
// postponed: after preview ends nothing of them is applied.
TEST_F(ClipManagerTest, InPreviewResetLayoutAndMarkersStayAsTheyAre) {
  manager.ChangeLayout(true, 100, 1300);
  manager.SetIsPreview(true);
  EXPECT_FALSE(Worker()->Visible());
  manager.Reset();
  manager.ChangeLayout(true, 200, 1400);
  manager.SetIsCtrlPointVisible(false);
  EXPECT_FALSE(Worker()->Visible());
  EXPECT_EQ(manager.TopValue(), 100);
  EXPECT_EQ(manager.BottomValue(), 1300);
  // This is the remembered setting, which stays true although the worker itself is hidden for the
  // preview. It is what brings the markers back afterwards.
  EXPECT_TRUE(manager.IsCtrlPointVisible());
  manager.SetIsPreview(false);
  EXPECT_TRUE(Worker()->Visible());
}

}  // namespace
}  // namespace tavlo::test
