/*
 * Drives the selection band and the edit-group mask of a page editor, mostly with mouse events
 * sent to its real view. Presses and releases go through Qt Test and moves are built by hand, with
 * the held buttons tracked in between; a drag is a press, two moves and a release, and the band is
 * read just before the release. The option that chooses between containing and touching is shared
 * by the application, so the fixture saves and restores it. A second fixture opens a group for
 * editing and checks when a click closes it and what the mask dims.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QtTest/QTest>
#include <cmath>

#include "components/base/fesk_invisual_interactive_com.h"
#include "core/undo_manager.h"
#include "editor/overlays/edit_group_mask_layer.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_work_container.h"
#include "foundation/app_option.h"
#include "page_coms_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// A real page editor showing a page, driven by mouse input on its view.
class PageTopLayerTest : public PageComsTest {
 protected:
  void SetUp() override {
    PageComsTest::SetUp();
    // The option outlives a test, so its value is kept here and put back in TearDown; otherwise a
    // row that sets it would change the outcome of later tests.
    intersectBefore = GetAppOption().Worker().IsSelectComIntersect;
    w().GetUndoManager()->SetPageID(page->ID());
    w().setVisible(true);
  }
  void TearDown() override {
    GetAppOption().Worker().IsSelectComIntersect = intersectBefore;
    PageComsTest::TearDown();
  }

  ZoomableWorker& w() { return Worker(); }
  TFeskRootGroup* root() { return Root(); }
  TFeskTopLayer* layer() { return w().TopLayer(); }
  TFeskEditGroupMaskLayer* mask() { return w().EditGroupMaskLayer(); }
  QGraphicsView* view() { return harness.ScrollArea().View(); }

  template <typename T = TFeskComponent>
  T* Add(TFeskGroup* parent, QRectF bounds, const QString& typeID = QStringLiteral("Button")) {
    // The running number gives each component an ID of its own: C1, C2 and so on.
    return AddCom<T>(parent, QStringLiteral("C%1").arg(++made), bounds, typeID);
  }

  // A point of the root group on the view.
  QPoint At(QPointF rootPoint) { return view()->mapFromScene(root()->mapToScene(rootPoint)); }
  // Moves are sent directly: Qt Test's would drop the keys and the buttons.
  void MoveTo(QPoint pos, Qt::KeyboardModifiers keys) {
    QWidget* port = view()->viewport();
    // A move carries no button of its own, so that argument is NoButton. The buttons still down
    // are passed separately in held, and without them the move would look like hovering instead of
    // dragging.
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(port->mapToGlobal(pos)), Qt::NoButton,
                      held, keys);
    QApplication::sendEvent(port, &event);
  }
  void PressAt(QPoint pos, Qt::KeyboardModifiers keys = {}, Qt::MouseButton button = Qt::LeftButton) {
    // Recorded before the press is sent, so that the moves that follow report this button as down.
    held |= button;
    QTest::mousePress(view()->viewport(), button, keys, pos);
  }
  void ReleaseAt(QPoint pos, Qt::KeyboardModifiers keys = {}, Qt::MouseButton button = Qt::LeftButton) {
    // Only the released button is cleared; others that are still down stay recorded.
    held &= ~Qt::MouseButtons(button);
    QTest::mouseRelease(view()->viewport(), button, keys, pos);
  }
  // Press, two steps of the way, and what the band showed before the release.
  struct Shown {
    bool selecting = false;
    bool rectangleVisible = false;
    QRectF rectangle;
  };
  Shown DragOnView(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {},
                   Qt::MouseButton button = Qt::LeftButton) {
    PressAt(from, keys, button);
    MoveTo(from + (to - from) / 2, keys);
    MoveTo(to, keys);
    // Read while the button is still down, because the release hides the rectangle and ends the
    // selecting state. The rectangle is in the coordinates of the layer, not of the page.
    Shown shown{layer()->IsSelecting(), layer()->SelRectangle()->isVisible(),
                QRectF(layer()->SelRectangle()->Position(), layer()->SelRectangle()->Size())};
    ReleaseAt(to, keys, button);
    return shown;
  }
  Shown Drag(QPointF from, QPointF to, Qt::KeyboardModifiers keys = {},
             Qt::MouseButton button = Qt::LeftButton) {
    return DragOnView(At(from), At(to), keys, button);
  }
  void Click(QPointF at) {
    PressAt(At(at));
    ReleaseAt(At(at));
  }
  // The layer is gone from view and holds the mouse no more.
  void ExpectLayerDone() {
    EXPECT_FALSE(layer()->isVisible());
    EXPECT_FALSE(layer()->IsSelecting());
    EXPECT_FALSE(layer()->SelRectangle()->isVisible());
    // A grabber left behind would keep receiving the mouse events meant for the items under the
    // layer.
    EXPECT_EQ(w().scene()->mouseGrabberItem(), nullptr);
  }

  Qt::MouseButtons held;
  bool intersectBefore = false;
  int made = 0;
};

TEST_F(PageTopLayerTest, TheBandContainsOrTouchesByTheOptionAndAltSwapsThem) {
  // The button spans x 200 to 280 and y 100 to 140. From (150, 60) a band to (240, 180) covers
  // only x 200 to 240 of it, one to (300, 180) encloses it, and one to (199, 180) stops one unit
  // short.
  TFeskComponent* button = Add(root(), QRectF(200, 100, 80, 40));
  const QPointF start(150, 60);
  const QPointF half(240, 180);   // over the left half of the button
  const QPointF whole(300, 180);  // around all of it
  const QPointF beside(199, 180); // ends just left of it
  struct Row {
    const char* name;
    bool intersectOption;
    Qt::KeyboardModifiers keys;
    QPointF end;
    bool selected;
  };
  const Row rows[] = {
      {"contain: half", false, {}, half, false},
      {"contain: whole", false, {}, whole, true},
      {"contain, Alt touches: half", false, Qt::AltModifier, half, true},
      {"contain, Alt touches: beside", false, Qt::AltModifier, beside, false},
      {"touch: half", true, {}, half, true},
      {"touch: beside", true, {}, beside, false},
      {"touch, Alt contains: half", true, Qt::AltModifier, half, false},
      {"touch, Alt contains: whole", true, Qt::AltModifier, whole, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GetAppOption().Worker().IsSelectComIntersect = row.intersectOption;
    // Drops the selection of the row before, so that an expected empty list cannot be spoilt by it
    // and an expected button must be newly taken.
    root()->SelNone(true);
    const Shown shown = Drag(start, row.end, row.keys);
    // While dragging the band is drawn and the button shows whether it would be taken.
    EXPECT_TRUE(shown.selecting);
    EXPECT_TRUE(shown.rectangleVisible);
    // The corner is brought from layer to view coordinates to be compared with the pressed pixel.
    // A distance of 1 allows for rounding to whole pixels.
    const QPoint a = view()->mapFromScene(layer()->mapToScene(shown.rectangle.topLeft()));
    EXPECT_LE((a - At(start)).manhattanLength(), 1);
    // The band is expected one pixel narrower than the way the mouse went: 150 pixels of travel
    // give 149, with 1 either way accepted.
    EXPECT_NEAR(shown.rectangle.width(), At(row.end).x() - At(start).x() - 1, 1);
    EXPECT_EQ(root()->SelItems(), row.selected ? TFeskComList{button} : TFeskComList{});
    EXPECT_EQ(button->IsSelected(), row.selected);
    // The mark belongs to the drag alone; after the release it has to be gone even from a button
    // that was taken.
    EXPECT_FALSE(button->IsInMultiSelectScope());
    ExpectLayerDone();
  }
}

TEST_F(PageTopLayerTest, TheMarkDuringTheDragFollowsTheBand) {
  TFeskComponent* button = Add(root(), QRectF(200, 100, 80, 40));
  const QPoint from = At(QPointF(150, 60));
  PressAt(from);
  // This band encloses the button and the next one shrinks back to its left half. The expected
  // loss of the mark holds for containing; with touching, half the button would be enough to keep
  // it.
  MoveTo(At(QPointF(300, 180)), {});
  EXPECT_TRUE(button->IsInMultiSelectScope());
  MoveTo(At(QPointF(240, 180)), {});
  EXPECT_FALSE(button->IsInMultiSelectScope());
  ReleaseAt(At(QPointF(240, 180)));
  EXPECT_TRUE(root()->SelItems().isEmpty());
  ExpectLayerDone();
}

TEST_F(PageTopLayerTest, LockedComponentsAndPopUpsAreNeverTaken) {
  TFeskComponent* locked = Add(root(), QRectF(200, 100, 40, 40));
  // The locked component and the pop-up both lie well inside the band used below, so their
  // position cannot be what keeps them out.
  locked->SetIsLocked(true, false);
  auto* popup = Add<TFeskInvisualInteractiveCom>(root(), QRectF(300, 100, 46, 46),
                                                 QStringLiteral("PopupPanel"));
  TFeskComponent* plain = Add(root(), QRectF(400, 100, 40, 40));
  ASSERT_NE(popup, nullptr);
  for (bool intersect : {false, true}) {
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier)}) {
      SCOPED_TRACE(testing::Message() << "intersect " << intersect << " alt " << (keys != Qt::NoModifier));
      GetAppOption().Worker().IsSelectComIntersect = intersect;
      // The band runs from (150, 60) to (500, 200) and encloses all three components. Containing
      // and touching would therefore both take them, and the result must be the same for every
      // combination of option and Alt.
      Drag(QPointF(150, 60), QPointF(500, 200), keys);
      EXPECT_EQ(root()->SelItems(), TFeskComList{plain});
      EXPECT_FALSE(locked->IsSelected());
      EXPECT_FALSE(popup->IsSelected());
    }
  }
}

TEST_F(PageTopLayerTest, AtDoubleZoomTheBandCoversHalfItsScreenSizeOfThePage) {
  w().SetZoom(2);
  // The scroll area is laid out again for the new zoom before any point is converted to view
  // pixels.
  harness.ScrollArea().ReAlign(0, 0);
  // On screen 100 x 60 from the page's (100, 100): the page's 50 x 30 there.
  TFeskComponent* inside = Add(root(), QRectF(102, 102, 46, 26));
  // Spans x 102 to 154 and so crosses the band's edge at 150: touching takes it, containing does
  // not. The first component ends at 148 and fits.
  TFeskComponent* tooWide = Add(root(), QRectF(102, 102, 52, 26));
  // Starts at 149, one unit inside the edge at 150, which is enough for touching.
  TFeskComponent* touching = Add(root(), QRectF(149, 110, 10, 10));
  // Starts at 151, one unit past the edge, so neither mode takes it.
  TFeskComponent* beyond = Add(root(), QRectF(151, 110, 10, 10));
  const QPoint from = At(QPointF(100, 100));
  // Makes sure that 50 x 30 of the page really is 100 x 60 on the view. Otherwise the drags would
  // cover another area and the one-unit margins above would mean nothing.
  ASSERT_EQ(At(QPointF(150, 130)) - from, QPoint(100, 60));

  GetAppOption().Worker().IsSelectComIntersect = false;
  DragOnView(from, from + QPoint(100, 60));
  EXPECT_EQ(root()->SelItems(), TFeskComList{inside});

  // No frame around the last selection under the next press.
  root()->SelNone(true);
  // Alt turns containing into touching, so the same drag now also takes the two components that
  // cross the edge.
  DragOnView(from, from + QPoint(100, 60), Qt::AltModifier);
  EXPECT_EQ(root()->SelItems(), (TFeskComList{inside, tooWide, touching}));
  EXPECT_FALSE(beyond->IsSelected());
}

TEST_F(PageTopLayerTest, RightCtrlOrShiftPressesStartNoBand) {
  TFeskComponent* button = Add(root(), QRectF(200, 100, 80, 40));
  // With touching, any band along this way would take the button, so an empty selection shows that
  // none was started.
  GetAppOption().Worker().IsSelectComIntersect = true;
  struct Row {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
  };
  const Row rows[] = {
      {"right", Qt::RightButton, {}},
      {"ctrl", Qt::LeftButton, Qt::ControlModifier},
      {"shift", Qt::LeftButton, Qt::ShiftModifier},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Shown shown = Drag(QPointF(150, 60), QPointF(300, 180), row.keys, row.button);
    EXPECT_FALSE(shown.selecting);
    EXPECT_FALSE(shown.rectangleVisible);
    EXPECT_TRUE(root()->SelItems().isEmpty());
    EXPECT_FALSE(button->IsInMultiSelectScope());
    ExpectLayerDone();
  }
  // A left press that does start one, for contrast.
  EXPECT_TRUE(Drag(QPointF(150, 60), QPointF(300, 180)).selecting);
  EXPECT_EQ(root()->SelItems(), TFeskComList{button});

}

// Lets a test show the page in preview.
class PreviewWorker : public ZoomableWorker {
 public:
  using ZoomableWorker::ZoomableWorker;
  void SetPreview(bool Value) { FIsPreview = Value; }
};

TEST(PageTopLayer, APressInPreviewStartsNoBand) {
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb), QSize(800, 600),
                      [](TFeskPageWorkScrollArea* owner, const TFeskProjectParams& params,
                         const QSizeF& view) { return std::make_unique<PreviewWorker>(owner, params, view); });
  // The cast holds because the factory given to the harness creates a PreviewWorker.
  auto& w = static_cast<PreviewWorker&>(h.Worker());
  for (bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "editing");
    w.SetPreview(preview);
    // The layer is shown and its press handler called directly, without the view, so the preview
    // flag is the only difference between the two rounds.
    w.ShowTopLayer();
    ASSERT_TRUE(w.TopLayer()->isVisible());
    w.TopLayerMouseDown(Qt::LeftButton, {}, QPointF(50, 50));
    EXPECT_EQ(w.TopLayer()->IsSelecting(), !preview);
    // In the editing round no release was sent and the layer is still selecting, so hiding has to
    // work in the middle of a band too.
    w.HideTopLayer();
    EXPECT_FALSE(w.TopLayer()->isVisible());
  }
}

// The page with a group being edited: a group at (100, 100, 200 x 100) whose
// children span (110, 110) to (280, 190) of the page.
class PageEditedGroupTest : public PageTopLayerTest {
 protected:
  void SetUp() override {
    PageTopLayerTest::SetUp();
    group = AddGroup(root(), QStringLiteral("G"), QRectF(100, 100, 200, 100));
    // Child bounds are relative to the group at (100, 100): this one covers (110, 110) to (150,
    // 140) of the page and the next one (220, 150) to (280, 190). Together they give the span
    // named above.
    first = Add(group, QRectF(10, 10, 40, 30));
    Add(group, QRectF(120, 50, 60, 40));
    Enter();
  }
  void Enter() {
    w().EditGroup(group, false, nullptr);
    ASSERT_EQ(w().GetActiveGroup(), group);
  }
  TFeskGroup* group = nullptr;
  TFeskComponent* first = nullptr;
};

TEST_F(PageEditedGroupTest, APlainClickOutsideTheHoleEndsEditing) {
  struct Row {
    const char* name;
    QPointF press;
    QPointF release;
    bool selectFirst;
    bool ends;
  };
  // The group's right edge is at 300, so (320, 150) is just beside it. The point (200, 120) lies
  // in the hole but on neither child, as the first ends at x 150 and the second starts at 220.
  const Row rows[] = {
      {"click outside", {50, 300}, {50, 300}, false, true},
      {"click outside, beside the group's bounds", {320, 150}, {320, 150}, false, true},
      {"drag outside", {50, 300}, {90, 340}, false, false},
      {"click inside the hole", {200, 120}, {200, 120}, false, false},
      {"click outside with a child selected", {50, 300}, {50, 300}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A row that ended editing leaves the root group active, so the group is opened again for the
    // next one.
    if (w().GetActiveGroup() != group) Enter();
    ASSERT_TRUE(mask()->isVisible());
    if (row.selectFirst) group->SelOneItem(first);
    // Equal points mean a click without any move. Different points give a real drag, which draws a
    // band and must leave the group open.
    if (row.press == row.release) {
      Click(row.press);
    } else {
      Drag(row.press, row.release);
    }
    EXPECT_EQ(w().GetActiveGroup(), row.ends ? static_cast<TFeskGroup*>(root()) : group);
    EXPECT_EQ(group->IsEditing(), !row.ends);
    EXPECT_EQ(mask()->isVisible(), !row.ends);
    ExpectLayerDone();
  }
}

TEST_F(PageEditedGroupTest, TheMaskDimsAllButTheGroupsContentShrunkByOne) {
  TFeskEditGroupMaskLayer* m = mask();
  ASSERT_NE(m, nullptr);
  QGraphicsItem* parent = w().parentItem();
  ASSERT_TRUE(m->isVisible());
  EXPECT_EQ(m->parentItem(), parent);
  // Directly above the editor.
  const QList<QGraphicsItem*> order = parent->childItems();
  // Qt returns child items in stacking order, lowest first, so the next index means directly above
  // the editor with nothing in between.
  EXPECT_EQ(order.indexOf(m), order.indexOf(&w()) + 1);
  EXPECT_EQ(m->Size(), parent->boundingRect().size());
  EXPECT_EQ(m->MaskRect(), m->LocalRect());
  // The children's span of 170 x 80 is taken from the root group through the scene to the mask's
  // parent, the coordinates in which the hole is compared.
  const QRectF content = parent->mapRectFromScene(root()->mapRectToScene(QRectF(110, 110, 170, 80)));
  EXPECT_EQ(m->HollowRect(), content.adjusted(1, 1, -1, -1));
  // Left presses are not accepted by the mask, so they can go on to the items beneath it.
  EXPECT_FALSE(m->acceptedMouseButtons() & Qt::LeftButton);

  const QImage image = m->MakeScreenshotWithNotScenceScale();
  ASSERT_EQ(image.size(), m->Size().toSize());
  // right() and bottom() of a QRect are the last pixels inside it: starting at 110 with a width of
  // 170, right() is 279. The probes below rely on this when they name the last column and row.
  const QRect c = content.toRect();
  // With fractional edges the border pixels would be only partly covered, and the exact alpha
  // values below would no longer hold.
  ASSERT_EQ(QRectF(c), content) << "the page lies on whole pixels";
  // The probes run along the middle row and column, so each of them crosses one edge only and
  // stays clear of the corners.
  const int cx = c.center().x();
  const int cy = c.center().y();
  struct Probe {
    const char* name;
    QPoint pixel;
    bool dimmed;
  };
  // The content's outermost pixels are dimmed, the next ones in are clear.
  const Probe probes[] = {
      {"far outside", QPoint(5, 5), true},
      {"left of the content", QPoint(c.left() - 1, cy), true},
      {"content's first column", QPoint(c.left(), cy), true},
      {"content's second column", QPoint(c.left() + 1, cy), false},
      {"content's last column", QPoint(c.right(), cy), true},
      {"content's last column but one", QPoint(c.right() - 1, cy), false},
      {"content's first row", QPoint(cx, c.top()), true},
      {"content's second row", QPoint(cx, c.top() + 1), false},
      {"content's last row", QPoint(cx, c.bottom()), true},
      {"content's last row but one", QPoint(cx, c.bottom() - 1), false},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name);
    // 0.08 x 255 is 20.4, which is stored as 20. Inside the hole the alpha has to be exactly 0.
    const QRgb pixel = image.pixel(probe.pixel);
    // 8 % black: alpha 0.08 x 255.
    EXPECT_EQ(qAlpha(pixel), probe.dimmed ? 20 : 0);
    EXPECT_EQ(qRed(pixel) + qGreen(pixel) + qBlue(pixel), 0);
  }

  // The top layer, once shown, lies above the mask.
  w().ShowTopLayer();
  // The list is fetched again because the earlier one was a copy, taken before the layer was
  // shown.
  const QList<QGraphicsItem*> withLayer = parent->childItems();
  EXPECT_GT(withLayer.indexOf(layer()), withLayer.indexOf(m));
  w().HideTopLayer();

  // The root group active again: hidden, with no hole.
  w().EndEditGroup(group, false, nullptr);
  ASSERT_EQ(w().GetActiveGroup(), root());
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(m->HollowRect(), QRectF(0, 0, 0, 0));
  // The pixel at (5, 5) was dimmed above. It has to be clear now, so the mask stops painting as
  // well as being hidden.
  const QImage cleared = m->MakeScreenshotWithNotScenceScale();
  EXPECT_EQ(qAlpha(cleared.pixel(5, 5)), 0);
}

TEST_F(PageEditedGroupTest, ResizingTheViewSizesTheTopLayerAndKeepsTheMaskFilling) {
  harness.Container().resize(700, 500);
  TFeskPageWorkScrollArea& area = harness.ScrollArea();
  // The new size reaches the scroll area through the event loop, so the check waits until the area
  // has become narrower than its initial 800.
  ASSERT_TRUE(WaitUntil([&] { return area.width() < 800; }));
  // The client size leaves out the scroll bars; both the layer and the mask have to match it, not
  // the full area.
  const QSizeF client(area.ClientWidth(), area.ClientHeight());
  EXPECT_EQ(layer()->Size(), client);
  EXPECT_EQ(mask()->Size(), client);
  EXPECT_EQ(mask()->MaskRect(), QRectF(QPointF(0, 0), client));

  // Scrolling moves the page under the mask, and the hole with it.
  const QRectF before = mask()->HollowRect();
  const qreal top = w().Position().y();
  area.ScrollBy(0, -40);
  // If the page had not moved, the comparison below would hold even for a hole that ignores
  // scrolling.
  ASSERT_NE(w().Position().y(), top);
  EXPECT_EQ(mask()->HollowRect(), before.translated(0, w().Position().y() - top));
}

}  // namespace
}  // namespace tavlo::test
