/*
 * Opens the drawing editor of a graffiti component on a page of the real page editor, draws with
 * mouse events on the view and checks what the editor, and afterwards the component, holds. Points
 * are given in the component's own coordinates; OnPage turns them into page coordinates and the
 * FrameMouse helpers turn those into view pixels. Strokes gather in the editor's own list and
 * reach the component when OK or a press on the mask closes the editor, while Cancel drops them.
 * Closing is not immediate, so the component is read after WaitClosed.
 */
#include <QGraphicsProxyWidget>
#include <QGraphicsView>

#include "components/basic/graffiti_canvas.h"
#include "components/basic/graffiti_kind.h"
#include "core/undo_manager.h"
#include "frame_drag_test_support.h"
#include "page_load_test_support.h"
#include "support/test_environment.h"
#include "toolkit/custom_tool_bar.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

// A drawing on a page of the real editor, opened with a double click on the
// view and drawn on with Qt Test input.
class GraffitiEditTest : public PageEditorTest, public FrameMouse {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    // The third number of a point is 1 where a stroke starts and 2 where it goes on, so this is
    // one stroke of three points.
    page = AddPage(QStringLiteral("Drawing"),
                   QStringLiteral(R"(<control controlID="g" controlTypeID="Graffiti" x="100" y="80" w="300" h="200" zOrder="0">)"
                                  R"(<pointList>(30,40,1)|(80,60,2)|(120,40,2)</pointList></control>)"));
    ASSERT_TRUE(worker.LoadPage(page, false, false));
    worker.GetUndoManager()->SetPageID(page->ID());
    worker.setVisible(true);
    // The main window listens to selection changes; only then does the editor bind its overlays.
    worker.OnSelectedItemChange = [](QObject*) {};
    // Has to come before OnPage, Press or Move, which map through the parent item of the frame set
    // here.
    UseEditor(harness);
    graffiti = qobject_cast<TFeskGraffiti*>(Root()->GetComByID(QStringLiteral("g"), true));
    ASSERT_NE(graffiti, nullptr);
  }

  // Without a current undo page the count is 0, so a test may ask before a first step exists.
  int UndoCount() { return worker.GetUndoManager()->CurrentPage() ? worker.GetUndoManager()->CurrentPage()->Count() : 0; }
  // Null when no component editor is open, and also when the open one is of another kind.
  TGraffitiCanvas* Editor() { return dynamic_cast<TGraffitiCanvas*>(worker.GetCurrentComponentEditor()); }
  // A point of the component on the page.
  QPointF OnPage(QPointF local) { return graffiti->mapToItem(frame->parentItem(), local); }
  // Takes scene coordinates, unlike At, which takes page content coordinates.
  QPoint Screen(const QPointF& scenePoint) { return harness.ScrollArea().View()->mapFromScene(scenePoint); }

  // Sends a whole click before the double click, as a mouse does. The point (150, 150) of the
  // component at (100, 80) is (250, 230) on the page.
  void Open() {
    const QPointF at = OnPage(QPointF(150, 150));
    Press(at);
    Release(at);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, At(at));
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Editor()->Visible());
  }
  // Sends a press with no release, so the tests rely on the editor's buttons acting on the press.
  void ClickButton(TLSSpeedButton* button) { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5)); }
  // Polls with events being processed, for at most 30 seconds, until the worker has no component
  // editor. Ask Editor() again after the next Open.
  void WaitClosed() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker.GetCurrentComponentEditor() == nullptr; }, 30000));
  }
  QString Points() const { return graffiti->PointListContent(); }

  TFeskPage* page = nullptr;
  TFeskGraffiti* graffiti = nullptr;
};

TEST_F(GraffitiEditTest, TheEditorShowsThePointsWhereTheComponentDoesAndOkWithoutDrawingRecordsNothing) {
  Open();
  TGraffitiCanvas* editor = Editor();
  // The surface lies over the component, the points 2 up and left of theirs.
  EXPECT_EQ(editor->DrawSurface()->sceneBoundingRect(), graffiti->sceneBoundingRect());
  ASSERT_EQ(editor->PointList().size(), 3u);
  EXPECT_EQ(editor->PointList()[0], TGraffitiPoint(28, 38, 1));
  // Where the component's picture and the editor's strokes land on screen: the same pixels.
  QGraphicsView* view = harness.ScrollArea().View();
  const QImage shown = view->grab().toImage();
  shown.save(OutputFolder() + QStringLiteral("/graffiti_editor_open.png"));
  // The middle point of the stored stroke: full red with green far below it means a red line
  // rather than the white surface.
  const QPoint onStroke = Screen(graffiti->mapToScene(QPointF(80, 60)));
  EXPECT_EQ(QColor(shown.pixel(onStroke)).red(), 255) << "a stroke pixel of the editor";
  EXPECT_GT(QColor(shown.pixel(onStroke)).red() - QColor(shown.pixel(onStroke)).green(), 150);
  // Twenty units left of the component, where opaque grey covers the page.
  const QPoint masked = Screen(graffiti->mapToScene(QPointF(-20, 100)));
  EXPECT_EQ(shown.pixel(masked), 0xFF808080u) << "the mask";
  const QPoint white = Screen(graffiti->mapToScene(QPointF(250, 150)));
  EXPECT_EQ(shown.pixel(white), 0xFFFFFFFFu) << "the drawing surface";

  // Taken before OK so that the check measures this session alone.
  const int steps = UndoCount();
  ClickButton(editor->OkButton());
  WaitClosed();
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(Points(), QStringLiteral("(30,40,1)|(80,60,2)|(120,40,2)"));
}

TEST_F(GraffitiEditTest, EraseThenOkEmptiesEraseThenCancelKeeps) {
  const QString before = Points();
  Open();
  // Erase empties the editor's list and leaves the component's points alone, which is why Cancel
  // can keep them.
  ClickButton(Editor()->EraseButton());
  EXPECT_TRUE(Editor()->PointList().empty());
  ClickButton(Editor()->CancelButton());
  WaitClosed();
  EXPECT_EQ(Points(), before);

  Open();
  ClickButton(Editor()->EraseButton());
  ClickButton(Editor()->OkButton());
  WaitClosed();
  EXPECT_TRUE(Points().isEmpty());
  // One step in all, so the cancelled session before it recorded none.
  EXPECT_EQ(UndoCount(), 1);
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(Points(), before);
}

TEST_F(GraffitiEditTest, AStrokeIsHandedBackWhereItWasDrawnAsOneStep) {
  Open();
  ClickButton(Editor()->EraseButton());
  // On the page these are (150, 130) and (190, 150). The editor holds them 2 less on both axes,
  // and OK has to add the 2 back for the stored text to match.
  const QPointF a = OnPage(QPointF(50, 50)), b = OnPage(QPointF(90, 70));
  Move(a);
  Press(a);
  Move(b);
  // Released where the last move ended, which adds no third point.
  Release(b);
  EXPECT_FALSE(Editor()->IsDraw());
  ClickButton(Editor()->OkButton());
  WaitClosed();
  EXPECT_EQ(Points(), QStringLiteral("(50,50,1)|(90,70,2)")) << "stored where the pointer was on the drawing";
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(GraffitiEditTest, LeavingRightAndComingBackInAtTheTopSplitsTheStroke) {
  Open();
  ClickButton(Editor()->EraseButton());
  const TControl* surface = Editor()->DrawSurface();
  const qreal R = surface->Width(), T = 0;
  Move(OnPage(QPointF(200, 100)));
  // The surface is 300 x 200. The first way out crosses x = 300 between 260 and 340; the way back
  // from (320, -40) to (250, 30) crosses y = 0 at x = 280.
  Press(OnPage(QPointF(200, 100)));
  Move(OnPage(QPointF(260, 120)));
  Move(OnPage(QPointF(340, 140)));   // out on the right
  Move(OnPage(QPointF(320, -40)));   // round above
  Move(OnPage(QPointF(250, 30)));    // back in through the top
  Move(OnPage(QPointF(420, 260)));   // out again at the right bottom corner
  Release(OnPage(QPointF(420, 260)));
  const TGraffitiPointList& points = Editor()->PointList();
  // Three points for each of the two strokes, border points included; the check also covers the
  // indexes used below.
  ASSERT_GE(points.size(), 6u);
  // The editor keeps its points 2 left of and above the surface's coordinates.
  const float indent = 2;
  const QRectF inside = surface->LocalRect();
  for (const TGraffitiPoint& p : points) {
    const QPointF on(p.X + indent, p.Y + indent);
    EXPECT_TRUE(on.x() >= inside.left() && on.x() <= inside.right() && on.y() >= inside.top() &&
                on.y() <= inside.bottom())
        << p.X << "," << p.Y;
  }
  EXPECT_EQ(points[0].CoordinateType, 1);
  EXPECT_FLOAT_EQ(points[2].X + indent, R) << "the stroke ends on the right border";
  EXPECT_EQ(points[2].CoordinateType, 2);
  EXPECT_FLOAT_EQ(points[3].Y + indent, T) << "a new stroke starts on the top border";
  EXPECT_EQ(points[3].CoordinateType, 1);
  EXPECT_EQ(points[4].CoordinateType, 2);
  // The straight way from (250, 30) to (420, 260) meets x = 300 at a y of about 98, before it
  // reaches the bottom; the check accepts either border.
  const TGraffitiPoint& last = points.back();
  EXPECT_TRUE(last.X + indent == R || last.Y + indent == inside.bottom())
      << "the drag that ends outside stops at the border";
}

TEST_F(GraffitiEditTest, APressOnTheMaskCommitsAReleaseThereOnlyEndsDrawing) {
  Open();
  ClickButton(Editor()->EraseButton());
  const QPointF in = OnPage(QPointF(40, 40)), out = OnPage(QPointF(-30, 40));
  Move(in);
  Press(in);
  Move(out);
  Release(out);
  EXPECT_FALSE(Editor()->IsDraw());
  EXPECT_FALSE(Editor()->IsClosing()) << "a release on the mask does not close";
  // This press starts outside the surface with no stroke under way, and that closes the editor
  // with the drawing kept.
  Press(out);
  Release(out);
  WaitClosed();
  // The press on the mask adds no point of its own. The way out was level at y = 40, so it met the
  // left border at (0, 40).
  EXPECT_EQ(graffiti->PointList().size(), 2u);
  EXPECT_EQ(graffiti->PointList()[0], TGraffitiPoint(40, 40, 1));
  EXPECT_EQ(graffiti->PointList()[1], TGraffitiPoint(0, 40, 2)) << "ended on the left border";
}

TEST_F(GraffitiEditTest, TheBarKeepsItsScreenSizeSixScreenPixelsUnderTheRightEnd) {
  for (const float zoom : {1.0f, 2.0f}) {
    worker.SetScaleValue(zoom);
    harness.ScrollArea().ScrollTo(0, 0);
    Open();
    TGraffitiCanvas* editor = Editor();
    // A scene rectangle includes the item's scaling, so equal sizes at both zooms mean that the
    // bar does not grow with the page.
    const QRectF bar = editor->ToolBarItem()->sceneBoundingRect();
    const QRectF surface = editor->DrawSurface()->sceneBoundingRect();
    EXPECT_DOUBLE_EQ(bar.height(), 22) << zoom;
    EXPECT_DOUBLE_EQ(bar.width(), editor->ToolBar()->width()) << zoom;
    EXPECT_DOUBLE_EQ(bar.top() - surface.bottom(), 6) << zoom;
    EXPECT_DOUBLE_EQ(bar.right(), surface.right()) << zoom;
    // Closed in each pass so that the next Open starts with no editor.
    ClickButton(editor->CancelButton());
    WaitClosed();
  }
}

TEST_F(GraffitiEditTest, InPreviewTheEditorDoesNotOpen) {
  worker.SetIsPreview(true);
  // Called directly, so a missing editor cannot be put down to a click that went astray.
  graffiti->DoDoubleClickAfterSelected(10, 10);
  EXPECT_EQ(Editor(), nullptr);
  worker.SetIsPreview(false);
}

}  // namespace
}  // namespace tavlo::test
