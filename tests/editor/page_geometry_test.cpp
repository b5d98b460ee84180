#include <gtest/gtest.h>

#include "components/base/group_kind_interfaces.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker_content.h"
#include "page_coms_test_support.h"

namespace tavlo::test {
namespace {

using PageGeometryTest = PageComsTest;

TEST_F(PageGeometryTest, ClampingToARectangleFavoursTheRightAndTopEdges) {
  struct Row {
    QRectF com;
    QPointF expected;
  };
  const Row rows[] = {
      {{20, 20, 150, 150}, {-50, 0}},  // wider and taller than the rectangle
      {{30, 40, 20, 20}, {30, 40}},
      {{-10, -10, 20, 20}, {0, 0}},
      {{90, 95, 20, 20}, {80, 80}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Worker().LimitPosToRect(QPointF(0, 0), QPointF(100, 100), row.com.x(), row.com.y(),
                                      row.com.width(), row.com.height()),
              row.expected)
        << row.com.x() << "," << row.com.y();
  }
}

TEST_F(PageGeometryTest, AvailableAreaCoversTheEditorAndTheVisibleWorkArea) {
  TFeskPageWorkScrollArea& area = harness.ScrollArea();
  Worker().SetSize(QSizeF(1000, 800));
  area.ReAlign(0, 0);
  area.SetPosValue(QPointF(100, 50));
  // The editor's origin lies left of and above the visible area's.
  const QPointF editorOrigin = Worker().Content()->mapFromItem(&Worker(), QPointF(0, 0));
  const QSizeF size = area.ContentSize();
  EXPECT_EQ(size, QSizeF(1000, 800));
  EXPECT_EQ(Worker().GetComsAvailablePositionArea(), QRectF(editorOrigin, size));
  EXPECT_EQ(Worker().LimitPosToAvailableArea(5000, -5000, 10, 10),
            QPointF(editorOrigin.x() + 990, editorOrigin.y()));

  // Zoomed out on the web the area is centred on the page.
  Worker().SetZoom(0.5f);
  const QRectF zoomedOut = Worker().GetComsAvailablePositionArea();
  EXPECT_EQ(zoomedOut.left(), (Worker().GetContentSize().width() - zoomedOut.width()) / 2);
}

TEST_F(PageGeometryTest, PositionsAreKeptInGroupsWithTheirOwnCoordinates) {
  const QRectF area = Worker().GetComsAvailablePositionArea();
  const QPointF far(area.right() + 500, area.bottom() + 500);
  EXPECT_EQ(Worker().VerifyComPos(far.x(), far.y(), 10, 10),
            QPointF(area.right() - 10, area.bottom() - 10));
  Root()->SetChildrenCoordinateMode(TGroupChildCoordinateMode::cmRelative);
  EXPECT_EQ(Worker().VerifyComPos(far.x(), far.y(), 10, 10), far);
}

TEST_F(PageGeometryTest, ValidBoundJoinsTheTopLevelComponents) {
  EXPECT_EQ(Worker().GetComsValidBound(), QRectF(0, 0, 0, 0));
  TFeskGroup* group = AddGroup(Root(), QStringLiteral("G"), QRectF(10, 20, 30, 40));
  AddCom(group, QStringLiteral("Inside"), QRectF(900, 900, 10, 10));  // not a top-level one
  AddCom(Root(), QStringLiteral("B"), QRectF(100, 5, 10, 10));
  EXPECT_EQ(Worker().GetComsValidBound(), QRectF(QPointF(10, 5), QPointF(110, 60)));
}

TEST_F(PageGeometryTest, AbsoluteRectLeavesRoomForTheGripsAtEveryZoom) {
  for (float zoom : {1.0f, 2.0f}) {
    Worker().SetZoom(zoom);
    const qreal margin = (Worker().GripSize2() + 4) / zoom;
    EXPECT_EQ(Worker().GetAbsoluteRect(), Worker()
                                              .mapRectToScene(Worker().LocalRect())
                                              .adjusted(-margin, -margin, margin, margin));
  }
}

// The border layer panels draw over their content.
class BorderLayer : public TFeskComponent, public IBorderLayer {
 public:
  using TFeskComponent::TFeskComponent;
};

TEST_F(PageGeometryTest, TopMostComponentAtAContentPoint) {
  TFeskGroup* group = AddGroup(Root(), QStringLiteral("G"), QRectF(100, 100, 200, 200));
  TFeskComponent* inner = AddCom(group, QStringLiteral("Inner"), QRectF(10, 10, 50, 50));
  TFeskComponent* visible = AddCom(Root(), QStringLiteral("V"), QRectF(400, 400, 50, 50));
  TFeskComponent* hidden = AddCom(Root(), QStringLiteral("H"), QRectF(400, 400, 50, 50));
  hidden->SetVisible(false);

  TFeskPageWorker& w = Worker();
  EXPECT_EQ(w.GetTopMostCom(700, 700, true, true, true), Root());
  EXPECT_EQ(w.GetTopMostCom(120, 120, true, true, true), inner);
  EXPECT_EQ(w.GetTopMostCom(250, 250, true, true, true), group);  // in the group, no child there
  EXPECT_EQ(w.GetTopMostCom(410, 410, true, true, true), visible);
  EXPECT_EQ(w.GetTopMostCom(410, 410, false, false, false), hidden);
  EXPECT_EQ(w.GetTopMostCom(450, 450, false, false, false), Root());  // edges lie outside

  // The second test ignores visibility; with hit testing asked for, a
  // component without it gives way to the one below.
  hidden->SetVisible(true);
  hidden->SetHitTest(false);
  EXPECT_EQ(w.GetTopMostCom2(410, 410, false), hidden);
  EXPECT_EQ(w.GetTopMostCom2(410, 410, true), visible);
  inner->SetHitTest(false);
  EXPECT_EQ(w.GetTopMostCom2(120, 120, false), inner);
  EXPECT_EQ(w.GetTopMostCom2(120, 120, true), group);
  EXPECT_EQ(w.GetTopMostCom2(700, 700, true), Root());

  // A border layer is passed over by the first test only.
  auto* border = AddCom<BorderLayer>(Root(), QStringLiteral("Border"), QRectF(0, 0, 1000, 800));
  EXPECT_EQ(w.GetTopMostCom(410, 410, false, false, false), hidden);
  EXPECT_EQ(w.GetTopMostCom2(410, 410, false), border);
}

TEST_F(PageGeometryTest, TopComponentOnAPointIsTheSingleSelectedOne) {
  TFeskComponent* below = AddCom(Root(), QStringLiteral("Below"), QRectF(0, 0, 100, 100));
  TFeskComponent* above = AddCom(Root(), QStringLiteral("Above"), QRectF(50, 50, 100, 100));
  const QPointF onBoth = below->mapToScene(QPointF(75, 75));
  const QPointF onBelowOnly = below->mapToScene(QPointF(10, 10));
  EXPECT_FALSE(Worker().IsTopComOnPos(onBelowOnly));  // nothing selected
  Root()->SelOneItem(below);
  EXPECT_TRUE(Worker().IsTopComOnPos(onBelowOnly));
  EXPECT_FALSE(Worker().IsTopComOnPos(onBoth));
  above->SetIsLocked(true, false);  // locked components are looked through
  EXPECT_TRUE(Worker().IsTopComOnPos(onBoth));
}

// A container of the given size holding one component; ratios are recorded
// against it, then it is resized and the bounds re-applied.
class LayoutRatiosTest : public PageComsTest {
 protected:
  TFeskComponent* Child(QRectF bounds, QSizeF container, QSizeF minSize = QSizeF(4, 4)) {
    TFeskComponent* com = AddCom(Root(), QStringLiteral("Child"), bounds);
    com->SetMinSize(minSize);
    box.SetSize(container);
    Worker().RecordComLayoutRatios(com, 0, 0, &box);
    return com;
  }
  QRectF Adjust(TFeskComponent* com, QSizeF container, QPointF offset = QPointF()) {
    box.SetSize(container);
    Worker().AdjustComBound(com, offset.x(), offset.y(), &box);
    return QRectF(com->Position(), com->Size());
  }
  TControl box;
};

TEST_F(LayoutRatiosTest, RatiosAreRecordedAgainstTheContainer) {
  TFeskComponent* com = Child(QRectF(60, 30, 40, 20), QSizeF(100, 80));
  const TRectRatios& r = com->RectRatios();
  EXPECT_FLOAT_EQ(r.XRatio, 0.6f);
  EXPECT_FLOAT_EQ(r.YRatio, 0.375f);
  EXPECT_FLOAT_EQ(r.WRatio, 0.4f);
  EXPECT_FLOAT_EQ(r.HRatio, 0.25f);
  EXPECT_TRUE(r.isMostRight);
  EXPECT_FALSE(r.isMostBottom);

  // With offsets (a frame around several components) and against nothing.
  Worker().RecordComLayoutRatios(com, 10, 10, &box);
  EXPECT_FLOAT_EQ(com->RectRatios().XRatio, 0.5f);
  EXPECT_FALSE(com->RectRatios().isMostRight);
  box.SetSize(QSizeF(0, 80));
  Worker().RecordComLayoutRatios(com, 0, 0, &box);
  EXPECT_FLOAT_EQ(com->RectRatios().XRatio, 0.5f);
}

TEST_F(LayoutRatiosTest, BoundsFollowTheResizedContainer) {
  // At the right edge it stays there; in the middle it keeps its relative place.
  TFeskComponent* atRight = Child(QRectF(60, 10, 40, 20), QSizeF(100, 100));
  EXPECT_EQ(Adjust(atRight, QSizeF(200, 100)), QRectF(120, 10, 80, 20));
  TFeskComponent* middle = Child(QRectF(20, 10, 20, 20), QSizeF(100, 100));
  EXPECT_EQ(Adjust(middle, QSizeF(200, 50)), QRectF(40, 5, 40, 10));
  // Offsets shift the result as they shifted the record.
  TFeskComponent* framed = Child(QRectF(20, 10, 20, 20), QSizeF(100, 100));
  Worker().RecordComLayoutRatios(framed, 10, 0, &box);
  EXPECT_EQ(Adjust(framed, QSizeF(200, 100), QPointF(10, 0)), QRectF(30, 10, 40, 20));
}

TEST_F(LayoutRatiosTest, SizesRoundHalvesToEven) {
  // A quarter of the container: 2.5 becomes 2 and 3.5 becomes 4.
  TFeskComponent* com = Child(QRectF(0, 0, 5, 5), QSizeF(20, 20), QSizeF(1, 1));
  EXPECT_EQ(Adjust(com, QSizeF(10, 14)).size(), QSizeF(2, 4));
  EXPECT_EQ(Adjust(com, QSizeF(14, 10)).size(), QSizeF(4, 2));
}

TEST_F(LayoutRatiosTest, LimitsOfTheComponentHold) {
  // Not below the minimum size.
  TFeskComponent* small = Child(QRectF(0, 0, 10, 10), QSizeF(100, 100));
  EXPECT_EQ(Adjust(small, QSizeF(20, 20)).size(), QSizeF(4, 4));
  // A size-locked component moves but keeps its size, also at the right edge.
  TFeskComponent* locked = Child(QRectF(20, 10, 20, 20), QSizeF(100, 100));
  locked->SetSizeLocked(true);
  EXPECT_EQ(Adjust(locked, QSizeF(200, 200)), QRectF(40, 20, 20, 20));
  TFeskComponent* lockedRight = Child(QRectF(80, 80, 20, 20), QSizeF(100, 100));
  lockedRight->SetSizeLocked(true);
  EXPECT_EQ(Adjust(lockedRight, QSizeF(200, 150)), QRectF(180, 130, 20, 20));
  // Only the axes its size modes allow change.
  TFeskComponent* fixedHeight = Child(QRectF(20, 10, 20, 20), QSizeF(100, 100));
  fixedHeight->SetSizeModes(TComSizeModes{TDirection::SmHori});
  EXPECT_EQ(Adjust(fixedHeight, QSizeF(200, 200)).size(), QSizeF(40, 20));
  // Width and height keep their ratio when the component asks for it.
  TFeskComponent* square = Child(QRectF(0, 0, 20, 20), QSizeF(100, 100));
  square->SetIsProportionAlways(true);
  EXPECT_EQ(Adjust(square, QSizeF(200, 100)).size(), QSizeF(40, 40));
}

}  // namespace
}  // namespace tavlo::test
