/*
 * Edits arrow and line connectors with simulated mouse input in the real editor. A click on a
 * connector's curve selects it and binds the shared adjuster, whose handles lie on the start, end
 * and control points; dragging a handle moves the point live, and the release recomputes the
 * bounds and records an undo step. Points are local to the connector while the mouse helpers work
 * in page coordinates, so the tests map before comparing. Undo counts and the stored page text
 * show that an edit is complete and can be taken back.
 */
#include <QMenu>
#include <QSignalSpy>

#include "components/base/component_commands.h"
#include "components/basic/connector_kinds.h"
#include "core/undo_manager.h"
#include "foundation/rounding.h"
#include "editor/overlays/curve_adjuster.h"
#include "frame_drag_test_support.h"
#include "page_load_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// A page with an arrow from one shape to another and a line, in the real
// editor, driven by Qt Test input on its view.
class ConnectorEditTest : public PageEditorTest, public FrameMouse {
 protected:
  // The arrow's start lies on the first shape and its end on the second. Loading, attaching the
  // undo manager to the page and showing the editor come before the arrow and adjuster are looked
  // up, since those belong to the loaded editor.
  void SetUp() override {
    PageEditorTest::SetUp();
    page = AddPage(QStringLiteral("Connectors"),
                   ShapeXml(QStringLiteral("s1"), 0, 0, 0) + ShapeXml(QStringLiteral("s2"), 1, 180, 160) +
                       QStringLiteral(R"(<control controlID="a" controlTypeID="Arrow" x="0" y="0" w="10" h="10" zOrder="2">)"
                                      R"(<text>Go</text><controlPoint>(150,50)</controlPoint>)"
                                      R"(<startPoint>(40,30)</startPoint><endPoint>(200,180)</endPoint></control>)"));
    ASSERT_TRUE(worker.LoadPage(page, false, false));
    // From here on the undo manager's CurrentPage() is this page, which is what the step counts
    // refer to.
    worker.GetUndoManager()->SetPageID(page->ID());
    worker.setVisible(true);
    // The main window listens to selection changes; only then does the editor bind its overlays.
    worker.OnSelectedItemChange = [](QObject*) {};
    UseEditor(harness);
    worker.OnComPropChange = [this](QObject*, const QStringList& names) { notified << names; };
    // Keeps the latest state for each property name, so a test can tell a property that was
    // disabled from one that was not reported.
    worker.OnComEnableChangeFromInspector = [this](QObject*, const QString& name, bool enabled) {
      enabledProps[name] = enabled;
    };
    arrow = qobject_cast<TFeskArrow*>(Root()->GetComByID(QStringLiteral("a"), true));
    ASSERT_NE(arrow, nullptr);
    adjuster = dynamic_cast<TCurvedLineAdujster*>(worker.GetCurveAdjuster());
    ASSERT_NE(adjuster, nullptr);
  }

  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  // A connector point in page content coordinates.
  static QPointF OnPage(TFeskArrowBase* c, QPointF local) { return c->mapToItem(c->parentItem(), local); }
  // With no current undo page yet, the count is 0 instead of a null access.
  int UndoCount() { return worker.GetUndoManager()->CurrentPage() ? worker.GetUndoManager()->CurrentPage()->Count() : 0; }
  std::string Written() {
    worker.SavePageComsData(false);
    return StoredControls(page);
  }
  // Selects the connector with a press on its curve, as a hand does.
  void ClickOn(TFeskArrowBase* c) {
    // A third of the way along the curve's points the press meets the curve itself and stays clear
    // of the handles at both ends.
    const QPointF on = OnPage(c, c->CurvePoints()[c->CurvePoints().size() / 3]);
    Press(on);
    Release(on);
  }
  // The zoom, with the page's top-left corner in view.
  void SetZoom(float zoom) {
    // The zoom is set first and the scroll position last, because scaling can shift what the view
    // shows.
    worker.SetScaleValue(zoom);
    harness.ScrollArea().ScrollTo(0, 0);
  }

  TFeskPage* page = nullptr;
  TFeskArrow* arrow = nullptr;
  TCurvedLineAdujster* adjuster = nullptr;
  QStringList notified;
  QMap<QString, bool> enabledProps;
};

TEST_F(ConnectorEditTest, AClickBindsTheAdjusterWithItsHandlesOnThePoints) {
  EXPECT_FALSE(adjuster->Visible());
  ClickOn(arrow);
  ASSERT_EQ(Root()->SelItems(), TFeskComList{arrow});
  EXPECT_TRUE(adjuster->Visible());
  EXPECT_EQ(adjuster->GetArrow(), arrow);
  EXPECT_EQ(arrow->CurveAdjuster(), adjuster);
  EXPECT_TRUE(adjuster->GetIsControlPointVisible());
  EXPECT_EQ(adjuster->GetStartAbsolutePoint(), arrow->mapToScene(arrow->StartPoint()));
  EXPECT_EQ(adjuster->GetEndAbsolutePoint(), arrow->mapToScene(arrow->EndPoint()));
  EXPECT_EQ(adjuster->GetControlAbsolutePoint(), arrow->mapToScene(arrow->ControlPoint()));
  // The arrow is stored at x = 0, y = 0, so its written points are page points as well. Loading
  // may give it other bounds, but the points must stay where they were written.
  EXPECT_EQ(OnPage(arrow, arrow->StartPoint()), QPointF(40, 30));
  EXPECT_EQ(OnPage(arrow, arrow->EndPoint()), QPointF(200, 180));
}

// One drag of one handle. The press offset is in screen pixels and the movement in page units, so
// a mix-up of the two shows as soon as the zoom is not 1.
struct DragRow {
  const char* name;
  float zoom;
  bool curved;
  TDragType handle;
  QPointF pressOffset;  // screen pixels from the handle's centre
  QPointF delta;        // page units
  // When false, the ends are expected to stay and no step to be recorded.
  bool moves;
};

class ConnectorDragTest : public ConnectorEditTest, public ::testing::WithParamInterface<DragRow> {};

TEST_P(ConnectorDragTest, AHandleDragFollowsLiveAndRecordsOneStepOnRelease) {
  const DragRow row = GetParam();
  SetZoom(row.zoom);
  if (row.curved) {
    arrow->SetIsCurved(true);
    worker.GetUndoManager()->CurrentPage()->Clear();
  }
  ClickOn(arrow);
  ASSERT_EQ(Root()->SelItems(), TFeskComList{arrow});
  ASSERT_TRUE(adjuster->Visible());
  const std::string before = Written();
  const QPointF startBefore = OnPage(arrow, arrow->StartPoint());
  const QPointF endBefore = OnPage(arrow, arrow->EndPoint());
  const QPointF controlBefore = OnPage(arrow, arrow->ControlPoint());
  const QPointF posBefore = arrow->Position();
  const QPointF handle = row.handle == TDragType::DgStartPoint ? startBefore
                         : row.handle == TDragType::DgEndPoint ? endBefore
                                                              : controlBefore;
  // Dividing by the zoom turns screen pixels into page units: 6 pixels at 200 percent are 3 units.
  const QPointF from = handle + row.pressOffset / row.zoom;
  notified.clear();
  const int stepsBefore = UndoCount();

  // The pointer hovers before it presses and then moves in two stages, as with a real hand, so the
  // live state can be checked between press and release.
  Move(from);
  Press(from);
  Move(from + row.delta / 2);
  Move(from + row.delta);
  // A drag with no distance has nothing to show live and goes straight to the release.
  if (row.moves && row.delta != QPointF()) {
    EXPECT_TRUE(arrow->IsChanging()) << "no caption while dragged";
    const QPointF live = row.handle == TDragType::DgEndPoint ? OnPage(arrow, arrow->EndPoint())
                         : row.handle == TDragType::DgStartPoint ? OnPage(arrow, arrow->StartPoint())
                                                                  : OnPage(arrow, arrow->ControlPoint());
    EXPECT_NE(live, handle) << "the point follows before the release";
  }
  Release(from + row.delta);
  // The flag must be cleared on every release, even one without movement; it is what keeps the
  // caption hidden.
  EXPECT_FALSE(arrow->IsChanging());

  // A press and release on the spot must not leave an empty undo step.
  if (!row.moves || row.delta == QPointF()) {
    EXPECT_EQ(UndoCount(), stepsBefore) << "nothing recorded";
    EXPECT_EQ(OnPage(arrow, arrow->EndPoint()), endBefore);
    EXPECT_EQ(OnPage(arrow, arrow->StartPoint()), startBefore);
    return;
  }
  // The point goes to the pointer itself and does not keep the distance it was grabbed at. For the
  // row 6 pixels off at 200 percent the end is at (200, 180), the press at (203, 180) and the
  // result (243, 190), not (240, 190).
  const QPointF moved = from + row.delta;
  if (row.handle == TDragType::DgEndPoint) {
    EXPECT_EQ(OnPage(arrow, arrow->EndPoint()), moved);
    // Compared on the page, because the connector's position, and with it the local coordinates,
    // may change with the new bounds while the other end stays where it is.
    EXPECT_EQ(OnPage(arrow, arrow->StartPoint()), startBefore);
  } else if (row.handle == TDragType::DgControlPoint) {
    EXPECT_EQ(OnPage(arrow, arrow->ControlPoint()), moved);
  }
  // The bounds are the curve's box, with heads and half the pen.
  const QRectF curve = arrow->CurveRect();
  // Position and size are rounded separately to whole units, halves going to the even neighbour:
  // 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(arrow->Position(), QPointF(RoundHalfEven(OnPage(arrow, curve.topLeft()).x()),
                                       RoundHalfEven(OnPage(arrow, curve.topLeft()).y())));
  EXPECT_EQ(arrow->Size(), QSizeF(RoundHalfEven(curve.width()), RoundHalfEven(curve.height())));
  // All four bounds are announced, so an inspector showing them can refresh.
  for (const char* name : {"X", "Y", "Width", "Height"}) EXPECT_TRUE(notified.contains(QString::fromLatin1(name))) << name;
  EXPECT_EQ(UndoCount(), stepsBefore + 1);
  // One undo has to restore points, position and stored text together, although several values
  // changed.
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(OnPage(arrow, arrow->EndPoint()), endBefore);
  EXPECT_EQ(OnPage(arrow, arrow->StartPoint()), startBefore);
  EXPECT_EQ(arrow->Position(), posBefore);
  EXPECT_EQ(Written(), before);
}

// The same drag is run at both zooms, on and beside the handle's centre. The row names become test
// names, so they must be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Drags, ConnectorDragTest,
    ::testing::Values(DragRow{"EndAt100", 1, false, TDragType::DgEndPoint, {0, 0}, {40, 10}, true},
                      DragRow{"EndAt200", 2, false, TDragType::DgEndPoint, {0, 0}, {40, 10}, true},
                      DragRow{"SixScreenPixelsOffAt100", 1, false, TDragType::DgEndPoint, {0, 6}, {40, 10}, true},
                      DragRow{"SixScreenPixelsOffAt200", 2, false, TDragType::DgEndPoint, {6, 0}, {40, 10}, true},
                      DragRow{"ReleaseWhereThePressWas", 1, false, TDragType::DgEndPoint, {0, 0}, {0, 0}, true},
                      DragRow{"Control", 1, false, TDragType::DgControlPoint, {0, 0}, {-30, 25}, true},
                      DragRow{"ControlAt200", 2, false, TDragType::DgControlPoint, {0, 0}, {-30, 25}, true}),
    [](const ::testing::TestParamInfo<DragRow>& info) { return std::string(info.param.name); });

// The handle keeps its size on the screen, so in page units it shrinks as the zoom grows: 14 units
// wide at 100 percent and 7 at 200.
TEST_F(ConnectorEditTest, HandlesAreHitWithinSevenScreenPixelsAtBothZooms) {
  for (const float zoom : {1.0f, 2.0f}) {
    SetZoom(zoom);
    ClickOn(arrow);
    ASSERT_TRUE(adjuster->Visible());
    const QRectF hit = adjuster->GetEndPointRect();
    EXPECT_DOUBLE_EQ(hit.width() * zoom, 14) << zoom;
    const QPointF end = OnPage(arrow, arrow->EndPoint());
    // The edge itself still counts. At 200 percent, 7 pixels are 3.5 units and hit, while 7.5
    // pixels are 3.75 units and miss.
    EXPECT_TRUE(adjuster->GetEndPointRect().contains(adjuster->mapFromParent(end + QPointF(7, 0) / zoom)));
    EXPECT_FALSE(adjuster->GetEndPointRect().contains(adjuster->mapFromParent(end + QPointF(7.5, 0) / zoom)));
  }
}

TEST_F(ConnectorEditTest, HandlesPaintInTheirColoursAndRedWhenHot) {
  ClickOn(arrow);
  EXPECT_FALSE(arrow->GetArrowHeadRect(QPointF()).isEmpty()) << "the head picture is there";
  QGraphicsView* view = harness.ScrollArea().View();
  const QPointF end = OnPage(arrow, arrow->EndPoint());
  const QPointF start = OnPage(arrow, arrow->StartPoint());
  QImage shown = view->grab().toImage();
  // The picture is stored for looking at; the checks read the pixels directly.
  shown.save(OutputFolder() + QStringLiteral("/connector_handles.png"));
  EXPECT_EQ(shown.pixel(At(end)), 0xFF41C7D6u);
  EXPECT_EQ(shown.pixel(At(start)), 0xFF41C7D6u);
  // Moving onto the end handle without pressing makes it hot. The start handle must keep its
  // normal colour, so the mark belongs to one handle and not to the adjuster as a whole.
  Move(end);
  EXPECT_TRUE(adjuster->IsEndPointHot());
  shown = view->grab().toImage();
  shown.save(OutputFolder() + QStringLiteral("/connector_handle_hot.png"));
  EXPECT_EQ(shown.pixel(At(end)), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(At(start)), 0xFF41C7D6u);
}

// The adjuster lies above the components and receives the moves in their place, so it has to pass
// the hover on to whatever is underneath.
TEST_F(ConnectorEditTest, ThePointerOverTheAdjusterMarksTheUnlockedComponentUnderItHovered) {
  ClickOn(arrow);
  ASSERT_TRUE(adjuster->Visible());
  TFeskComponent* s1 = Com(QStringLiteral("s1"));
  TFeskComponent* s2 = Com(QStringLiteral("s2"));
  // 70 right and 50 down from the corner of the second shape at (180, 160).
  Move(QPointF(250, 210));
  EXPECT_TRUE(s2->IsHovered());
  EXPECT_FALSE(s1->IsHovered());
  Move(QPointF(80, 10));
  EXPECT_TRUE(s1->IsHovered());
  EXPECT_FALSE(s2->IsHovered()) << "the one left is no longer hovered";
  // No component lies here, so the mark must go without another one taking it over.
  Move(QPointF(400, 400));
  EXPECT_FALSE(s1->IsHovered());
  EXPECT_FALSE(arrow->IsHovered());
  // The pointer returns to the point that marked this shape before, so the lock is the one
  // difference.
  s2->SetIsLocked(true, false);
  Move(QPointF(250, 210));
  EXPECT_FALSE(s2->IsHovered()) << "a locked component is never hovered";
}

TEST_F(ConnectorEditTest, ANewArrowShowsBothHeadsOnThePage) {
  auto* placed = qobject_cast<TFeskArrow*>(Root()->CreateNewCom(QStringLiteral("Arrow"), QPointF(400, 300), true, QString()));
  ASSERT_NE(placed, nullptr);
  // A strong blue, so the arrow's pixels can be told from the page and other items when they are
  // counted.
  placed->SetColor(0xFF0000FFu);
  QGraphicsView* view = harness.ScrollArea().View();
  const QImage shown = view->grab().toImage();
  shown.save(OutputFolder() + QStringLiteral("/connector_new_arrow.png"));
  for (const QPointF local : {placed->StartPoint(), placed->EndPoint()}) {
    const QPoint at = At(OnPage(placed, local));
    int blue = 0;
    for (int dy = -8; dy <= 8; ++dy) {
      // Adds 1 for each blue pixel in a square of 17 by 17 around the end. The limit on red is
      // needed because a white pixel has full blue too.
      for (int dx = -8; dx <= 8; ++dx) blue += QColor(shown.pixel(at + QPoint(dx, dy))).blue() > 200 && QColor(shown.pixel(at + QPoint(dx, dy))).red() < 100;
    }
    // The line alone gives about 9 such pixels within 8 of its end.
    EXPECT_GT(blue, 16) << "a head at " << local.x() << "," << local.y();
  }
}

TEST_F(ConnectorEditTest, WhereTheControlHandleCoversTheStartThePressMovesTheControlPoint) {
  // Bound by hand before the click, because points set on a connector without an adjuster are
  // dropped.
  arrow->SetCurveAdjuster(adjuster);
  arrow->SetControlPoint(arrow->StartPoint() + QPointF(2, 1));
  ClickOn(arrow);
  const QPointF start = OnPage(arrow, arrow->StartPoint());
  const QPointF control = OnPage(arrow, arrow->ControlPoint());
  Drag(start, start + QPointF(0, 60));
  EXPECT_EQ(OnPage(arrow, arrow->StartPoint()), start);
  // The control handle wins where the two overlap. The point jumps to the pointer at start + (0,
  // 60), and since it began at start + (2, 1), it has moved by (-2, 59).
  EXPECT_EQ(OnPage(arrow, arrow->ControlPoint()), control + QPointF(-2, 59));
}

// Two kinds of drag exclude each other: the page cannot be panned while a handle is held, and the
// adjuster takes no hits while the page is panned.
TEST_F(ConnectorEditTest, TheHandDragWaitsWhileAHandleIsDragged) {
  ClickOn(arrow);
  worker.SetIsDragging(true);
  // Checked beforehand, as panning is refused on a page that does not scroll and the refusal
  // further down would then prove nothing.
  const bool scrollable = worker.IsDragging();
  worker.SetIsDragging(false);
  ASSERT_TRUE(scrollable) << "the page scrolls, so the hand can drag it";

  const QPointF end = OnPage(arrow, arrow->EndPoint());
  Press(end);
  ASSERT_TRUE(adjuster->IsDraggingPoint());
  worker.SetIsDragging(true);
  EXPECT_FALSE(worker.IsDragging());
  // Released where it was pressed, so the connector is unchanged and just the held state ends.
  Release(end);
  worker.SetIsDragging(true);
  EXPECT_TRUE(worker.IsDragging());
  EXPECT_FALSE(adjuster->HitTest());
  worker.SetIsDragging(false);
  EXPECT_TRUE(adjuster->HitTest());
}

TEST_F(ConnectorEditTest, AStraightConnectorSnapsUpright) {
  // In spite of the name, true makes the connector straight, which also hides the control handle.
  arrow->SetIsCurved(true);
  ClickOn(arrow);
  ASSERT_FALSE(adjuster->GetIsControlPointVisible());
  struct Case {
    float dx;
    bool vertical;
  };
  // 9 to either side of the start snaps to its x, 10 does not. Each case begins where the last one
  // ended, so both ends are read again every time.
  for (const Case c : {Case{9, true}, Case{-9, true}, Case{10, false}, Case{-10, false}}) {
    const QPointF start = OnPage(arrow, arrow->StartPoint());
    const QPointF end = OnPage(arrow, arrow->EndPoint());
    const QPointF target(start.x() + c.dx, start.y() + 150);
    Move(end);
    Press(end);
    Move((end + target) / 2);
    Move(target);
    // During the drag the control point stays mid-segment.
    EXPECT_EQ(arrow->ControlPoint(), (arrow->StartPoint() + arrow->EndPoint()) / 2);
    Release(target);
    const QPointF now = OnPage(arrow, arrow->EndPoint());
    // Snapping changes the x alone; the y stays where the pointer let go.
    EXPECT_EQ(now.x(), c.vertical ? start.x() : target.x()) << c.dx;
    EXPECT_EQ(now.y(), target.y()) << c.dx;
    EXPECT_EQ(arrow->ControlPoint(), (arrow->StartPoint() + arrow->EndPoint()) / 2);
    // Clicked again so that the adjuster is bound to the changed line before the next drag.
    ClickOn(arrow);
  }
  // An exactly horizontal line dragged near the start's x stays horizontal.
  const QPointF start = OnPage(arrow, arrow->StartPoint());
  const QPointF end = OnPage(arrow, arrow->EndPoint());
  // Makes the line exactly level by giving the end the start's y.
  Drag(end, QPointF(end.x() + 200, start.y()));
  const QPointF horizontal = OnPage(arrow, arrow->EndPoint());
  ASSERT_EQ(horizontal.y(), start.y());
  ClickOn(arrow);
  // 5 is within the snapping distance, yet pulling the end to the start's x would shrink a level
  // line to a single point. It stays 5 long instead.
  Drag(horizontal, QPointF(start.x() + 5, start.y()));
  EXPECT_EQ(OnPage(arrow, arrow->EndPoint()), QPointF(start.x() + 5, start.y()));
}

TEST_F(ConnectorEditTest, MakingAnArrowStraightCentresItsControlPointHidesTheHandleAndIsOneStep) {
  ClickOn(arrow);
  const int steps = UndoCount();
  const QString before = arrow->GetCoordinateContent();
  // Set through Qt's property system, the way an edit by name arrives, and expected to be recorded
  // as one step including the moved control point.
  arrow->setProperty("IsCurved", true);
  EXPECT_EQ(arrow->ControlPoint(), (arrow->StartPoint() + arrow->EndPoint()) / 2);
  EXPECT_FALSE(adjuster->GetIsControlPointVisible());
  EXPECT_EQ(UndoCount(), steps + 1);
  worker.GetUndoManager()->Undo();
  // The coordinate text holds the points together, so one comparison covers them all, the old
  // off-centre control point included.
  EXPECT_EQ(arrow->GetCoordinateContent(), before);
}

TEST_F(ConnectorEditTest, StraightLinesSizeOnlyAlongThemselves) {
  auto* line = qobject_cast<TFeskLine*>(Root()->CreateNewCom(QStringLiteral("Line"), QPointF(500, 500), true, QString()));
  ASSERT_NE(line, nullptr);
  // Placed from the library: bound to the adjuster and straight.
  EXPECT_EQ(line->CurveAdjuster(), adjuster);
  EXPECT_TRUE(line->GetIsCurved());
  EXPECT_EQ(line->ControlPoint(), (line->StartPoint() + line->EndPoint()) / 2);
  // Making the new line straight belongs to placing it and must not add a step of its own.
  EXPECT_EQ(UndoCount(), 1) << "only the creation";

  // A level line from 0 to 200 at y = 50 with its middle at 100. A level line can be resized in
  // width and not in height.
  line->SetCoordinateContent(QStringLiteral("(100,50)|(0,50)|(200,50)|(500,500)"));
  ClickOn(line);
  ASSERT_EQ(adjuster->GetArrow(), line);
  EXPECT_EQ(line->SizeModes(), TComSizeModes({TDirection::SmHori}));
  // The fallback values are the opposite of what is expected, so the check also fails if the
  // property was not reported at all.
  EXPECT_TRUE(enabledProps.value(QStringLiteral("Width"), false));
  EXPECT_FALSE(enabledProps.value(QStringLiteral("Height"), true));

  // The rightmost point follows a new width and the middle stays the middle.
  const QPointF left = OnPage(line, line->StartPoint());
  const QPointF origin = line->Position();
  line->setProperty("Width", 300.0f);
  EXPECT_EQ(OnPage(line, line->StartPoint()), left);
  // The start is at local x = 0, so a width of 300 puts the end 300 right of the origin, at the
  // same height.
  EXPECT_EQ(OnPage(line, line->EndPoint()), QPointF(origin.x() + 300, left.y()));
  EXPECT_EQ(line->ControlPoint(), (line->StartPoint() + line->EndPoint()) / 2);

  // A slanting line has no single direction to be sized in, so both width and height are disabled.
  line->SetCoordinateContent(QStringLiteral("(100,50)|(0,0)|(200,100)|(500,500)"));
  // Called directly because no new click follows that would report the changed states.
  line->WHVisibleOnInspector();
  EXPECT_EQ(line->SizeModes(), TComSizeModes());
  EXPECT_FALSE(enabledProps.value(QStringLiteral("Width"), true));
  EXPECT_FALSE(enabledProps.value(QStringLiteral("Height"), true));
}

TEST_F(ConnectorEditTest, AnUndoStepWithABrokenCoordinateTextChangesNothing) {
  const QString before = arrow->GetCoordinateContent();
  const std::string written = Written();
  for (const char* broken : {"(1,1)|(2,2)", "", "(a,1)|(0,0)|(1,1)|(0,0)"}) {
    // The broken text goes in as the old value, so it is what Undo tries to apply. The cases are
    // too few points, no text at all and a coordinate that is not a number.
    AddComponentToPropertyCmd(arrow, QStringLiteral("CoordinateContent"), QString::fromLatin1(broken), before);
    ASSERT_EQ(UndoCount(), 1) << broken;
    worker.GetUndoManager()->Undo();
    EXPECT_EQ(arrow->GetCoordinateContent(), before) << broken;
    EXPECT_EQ(Written(), written) << broken;
    // Emptied for each round, so that the expected count of 1 holds for the next text as well.
    worker.GetUndoManager()->CurrentPage()->Clear();
  }
}

// The setters work through the bound adjuster. With none bound, as right after loading, they leave
// the points alone instead of failing.
TEST_F(ConnectorEditTest, WithoutAnAdjusterSettingAPointChangesNothing) {
  ASSERT_EQ(arrow->CurveAdjuster(), nullptr);
  const QString before = arrow->GetCoordinateContent();
  arrow->SetStartPoint(QPointF(1, 1));
  arrow->SetEndPoint(QPointF(2, 2));
  EXPECT_EQ(arrow->GetCoordinateContent(), before);
}

TEST_F(ConnectorEditTest, ARightPressOnEmptyPageThroughTheAdjusterClosesItAndOpensThePageMenu) {
  QMenu pageMenu;
  pageMenu.addAction(QStringLiteral("Paste"));
  worker.SetPageContentPopupMenu(&pageMenu);
  // Counts openings through the signal, so a menu opened twice would be noticed.
  QSignalSpy shown(&pageMenu, &QMenu::aboutToShow);
  ClickOn(arrow);
  ASSERT_TRUE(adjuster->Visible());
  // An empty spot that the visible adjuster still covers: the press must both close the adjuster
  // and reach the page below it.
  Press(QPointF(700, 80), {}, Qt::RightButton);
  Release(QPointF(700, 80), {}, Qt::RightButton);
  EXPECT_FALSE(adjuster->Visible());
  EXPECT_EQ(shown.count(), 1);
  pageMenu.close();
}

TEST_F(ConnectorEditTest, InPreviewTheAdjusterNeverShows) {
  worker.SetIsPreview(true);
  // A bound arrow and an explicit request to show are both present, so preview is the one thing
  // that keeps the adjuster hidden.
  adjuster->SetArrow(arrow);
  adjuster->ShowSelf();
  EXPECT_FALSE(adjuster->Visible());
  worker.SetIsPreview(false);
}

// Moving with the shapes it links: points are local, so the arrow keeps its
// place against them; the handles follow every position change.
TEST_F(ConnectorEditTest, AnArrowMovedWithTheShapesItLinksKeepsItsPlaceAgainstThem) {
  TFeskComponent* s1 = Com(QStringLiteral("s1"));
  TFeskComponent* s2 = Com(QStringLiteral("s2"));
  // Measures each end against the shape it lies on. Equal pairs before and after a move mean the
  // arrow has kept its place.
  const auto offsets = [&] {
    return std::make_pair(OnPage(arrow, arrow->StartPoint()) - s1->Position(),
                          OnPage(arrow, arrow->EndPoint()) - s2->Position());
  };
  const auto handlesOnPoints = [&] {
    EXPECT_EQ(adjuster->GetStartAbsolutePoint(), arrow->mapToScene(arrow->StartPoint()));
    EXPECT_EQ(adjuster->GetEndAbsolutePoint(), arrow->mapToScene(arrow->EndPoint()));
  };
  const auto linked = offsets();
  ClickOn(arrow);
  // The stored page after each stage: at first, after the drag, after the nudges, after grouping
  // and after moving the group. The undo loop at the end walks back through them.
  std::vector<std::string> states;
  states.reserve(5);  // room up front: GCC 12 at -O3 falsely warns of bounds when it grows
  states.push_back(Written());

  // All three dragged by the frame.
  Root()->SelNone(false);
  for (TFeskComponent* com : {s1, s2, static_cast<TFeskComponent*>(arrow)}) Root()->AddComToSelItems(com);
  Root()->SelCurrentItems();
  // The selection was changed by code, so the frame is refreshed to surround all three before it
  // is dragged.
  frame->Refresh();
  const QPointF s1Before = s1->Position();
  // On the first shape, at a spot away from the arrow's start at (40, 30), so the press takes hold
  // of the selection and not of a connector handle.
  const QPointF grab = s1->Position() + QPointF(10, 50);
  Drag(grab, grab + QPointF(30, 20));
  EXPECT_NE(s1->Position(), s1Before);
  // Compares the two shapes' moves with each other rather than with (30, 20), so it holds whatever
  // the exact distance is.
  EXPECT_EQ(s2->Position() - QPointF(180, 160), s1->Position() - s1Before);
  EXPECT_EQ(offsets(), linked);
  states.push_back(Written());
  // Nudged.
  worker.MoveCom(TPosDirection::DtRight, false);
  worker.MoveCom(TPosDirection::DtDown, false);
  EXPECT_EQ(offsets(), linked);
  states.push_back(Written());
  // Selected alone, the arrow's handles sit on its points.
  ClickOn(arrow);
  ASSERT_EQ(adjuster->GetArrow(), arrow);
  handlesOnPoints();
  // Grouped and the group moved.
  Root()->SelNone(false);
  for (TFeskComponent* com : {s1, s2, static_cast<TFeskComponent*>(arrow)}) Root()->AddComToSelItems(com);
  // The group now stands between these items and the page, so their positions may no longer be
  // page positions.
  TFeskGroup* group = worker.Group(true, QStringLiteral("g"));
  ASSERT_NE(group, nullptr);
  states.push_back(Written());
  Root()->SelOneItem(group);
  frame->Refresh();
  // The press goes to the group's centre, which lies inside its bounds whatever size grouping gave
  // it.
  const QPointF onPage = group->Position() + QPointF(group->Width() / 2, group->Height() / 2);
  Drag(onPage, onPage + QPointF(-25, 15));
  ASSERT_NE(Written(), states.back()) << "the group moved";
  // Both sides are mapped to the scene, so the result does not depend on which parent the items
  // have inside the group.
  const auto inGroup = std::make_pair(arrow->mapToScene(arrow->StartPoint()) - s1->mapToScene(QPointF()),
                                      arrow->mapToScene(arrow->EndPoint()) - s2->mapToScene(QPointF()));
  EXPECT_EQ(inGroup, linked);
  states.push_back(Written());

  // Each undo gives back the written page of the step before.
  for (size_t i = states.size() - 1; i > 0; --i) {
    worker.GetUndoManager()->Undo();
    // State 2 follows both nudges, so it takes two undos to get back to state 1, the page after
    // the drag.
    if (i == 2) worker.GetUndoManager()->Undo();  // the nudge was two steps
    EXPECT_EQ(Written(), states[i - 1]) << i;
  }
}

}  // namespace
}  // namespace tavlo::test
