#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include "editor/page_worker_content.h"
#include "editor/overlays/snap_align_line.h"
#include "editor/worker_params.h"
#include "frame_drag_test_support.h"

namespace tavlo {
namespace {

// Snapping on a 1000 x 800 web page: the selected component is dragged by its
// body or a grip through the selection frame.
class PageSnapTest : public test::FrameDragTest {
 protected:
  // The visible alignment lines as letters: Left, Right, Centre, Top, Bottom, Middle.
  QString VisibleLines() const {
    QString result;
    const QList<QPair<TSnapAlignLine*, QChar>> lines = {
        {worker->LeftSnapAlignLine, u'L'}, {worker->RightSnapAlignLine, u'R'},
        {worker->CenterSnapAlignLine, u'C'}, {worker->TopSnapAlignLine, u'T'},
        {worker->BottomSnapAlignLine, u'B'}, {worker->MiddleAlignLine, u'M'}};
    for (const auto& [line, letter] : lines) {
      if (line->isVisible()) result += letter;
    }
    return result;
  }
};

TEST_F(PageSnapTest, DragsLandOnCandidatesAndTheGrid) {
  struct Case {
    const char* name;
    QList<QRectF> others;
    bool align;
    bool grid;
    QRectF start;  // the selected component
    QPointF from, to;
    QRectF during;      // the frame before the release
    const char* lines;  // visible before the release
    float guideX = -1;  // a vertical guide line
  };
  const QRectF c(100, 300, 60, 40);
  const QPointF body(130, 320);
  auto by = [&](double dx, double dy) { return body + QPointF(dx, dy); };
  const Case cases[] = {
      // Page edge and margins.
      {"left at 3", {}, true, false, c, body, by(-97, 0), {0, 300, 60, 40}, "L"},
      {"left at 12", {}, true, false, c, body, by(-88, 0), {10, 300, 60, 40}, "L"},
      {"left at 17", {}, true, false, c, body, by(-83, 0), {20, 300, 60, 40}, "L"},
      {"left at 25", {}, true, false, c, body, by(-75, 0), {25, 300, 60, 40}, ""},
      // Another component's left edge attracts within 4, its centre within 2.
      {"edge 4 away", {{300, 100, 50, 50}}, true, false, c, body, by(204, 0), {300, 300, 60, 40}, "L"},
      {"edge 5 away", {{300, 100, 50, 50}}, true, false, c, body, by(205, 0), {305, 300, 60, 40}, ""},
      {"centre 2 away", {{300, 100, 100, 50}}, true, false, c, body, by(222, 0), {320, 300, 60, 40}, "C"},
      {"centre 3 away", {{300, 100, 100, 50}}, true, false, c, body, by(223, 0), {323, 300, 60, 40}, ""},
      // 10 right of a neighbour only beside it.
      {"spacing beside", {{300, 300, 50, 40}}, true, false, c, body, by(262, 0), {360, 300, 60, 40}, "LTBM"},
      {"spacing not beside", {{300, 200, 50, 40}}, true, false, c, body, by(262, 0), {362, 300, 60, 40}, ""},
      // A guide line attracts and shows no alignment line of its own.
      {"guide", {}, true, false, c, body, by(148, 0), {250, 300, 60, 40}, "", 250},
      // The grid alone: the frame off the grid first comes onto it in x.
      {"grid +8", {}, false, true, {13, 40, 60, 40}, {43, 60}, {51, 66}, {20, 40, 60, 40}, ""},
      {"grid -4", {}, false, true, {13, 40, 60, 40}, {43, 60}, {39, 66}, {10, 40, 60, 40}, ""},
      {"grid -3", {}, false, true, {13, 40, 60, 40}, {43, 60}, {40, 66}, {13, 40, 60, 40}, ""},
      {"grid +7", {}, false, true, {13, 40, 60, 40}, {43, 60}, {50, 66}, {13, 40, 60, 40}, ""},
      {"grid steps on the grid", {}, false, true, c, body, by(-57, 27), {50, 320, 60, 40}, ""},
      // Both: x from the candidate, y in grid steps.
      {"both", {}, true, true, c, body, by(-97, 17), {0, 310, 60, 40}, "L"},
      // Sizing with the grid: right edges to the next line, left to the previous.
      {"grid right edge", {}, false, true, c, {160, 320}, {183, 320}, {100, 300, 90, 40}, ""},
      {"grid left edge", {}, false, true, c, {100, 320}, {77, 320}, {70, 300, 90, 40}, ""},
      // 10 beside a neighbour draws a left edge, not a right one.
      {"left edge spacing", {{0, 300, 40, 40}}, true, false, c, {100, 320}, {52, 320}, {50, 300, 110, 40}, "L"},
      {"right edge spacing", {{200, 300, 40, 40}}, true, false, c, {160, 320}, {248, 320}, {100, 300, 148, 40}, ""},
      // Sizing a corner onto a component's left and top edges: two lines.
      {"corner onto edges", {{200, 350, 50, 50}}, true, false, c, {160, 340}, {197, 347},
       {100, 300, 100, 50}, "LT"},
      // Moving onto one component's column and another's row: six lines.
      {"six lines", {{300, 100, 60, 40}, {600, 300, 60, 40}}, true, false, {100, 200, 60, 40},
       {130, 220}, {330, 320}, {300, 300, 60, 40}, "LRCTBM"},
  };
  QList<TGuideLineValue> guides;
  worker->SetGuideLineList(&guides);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RemoveAllComs();
    for (const QRectF& other : k.others) AddCom(other);
    guides.clear();
    if (k.guideX >= 0) guides << TGuideLineValue{true, false, k.guideX};
    worker->Params()->SetIsSnapAlign(k.align);
    worker->Params()->SetIsSnapToGrid(k.grid);
    TFeskComponent* com = AddCom(k.start);
    Select({com});
    DragHeld(k.from, k.to);
    EXPECT_EQ(FrameRect(), k.during);
    EXPECT_EQ(VisibleLines(), QString::fromLatin1(k.lines));
    Release(k.to);
    EXPECT_EQ(Bounds(com), k.during);
    EXPECT_EQ(VisibleLines(), QString());
  }
  worker->SetGuideLineList(nullptr);
}

TEST_F(PageSnapTest, LinesSpanTheEditorAtTheCandidates) {
  AddCom(QRectF(300, 100, 60, 40));
  AddCom(QRectF(600, 300, 60, 40));
  Select({AddCom(QRectF(100, 200, 60, 40))});
  DragHeld(QPointF(130, 220), QPointF(330, 320));
  // The editor's whole area, shell frame included, in content coordinates.
  const QRectF editor(worker->Content()->mapFromParent(QPointF(0, 0)), worker->Size());
  struct Expected {
    TSnapAlignLine* line;
    double at;
  };
  const Expected vertical[] = {{worker->LeftSnapAlignLine, 300},
                               {worker->RightSnapAlignLine, 360},
                               {worker->CenterSnapAlignLine, 330}};
  for (const Expected& e : vertical) {
    EXPECT_EQ(e.line->Position(), QPointF(e.at, editor.top()));
    EXPECT_EQ(e.line->Height(), editor.height());
  }
  const Expected horizontal[] = {{worker->TopSnapAlignLine, 300},
                                 {worker->BottomSnapAlignLine, 340},
                                 {worker->MiddleAlignLine, 320}};
  for (const Expected& e : horizontal) {
    EXPECT_EQ(e.line->Position(), QPointF(editor.left(), e.at));
    EXPECT_EQ(e.line->Width(), editor.width());
  }
  Release(QPointF(330, 320));
}

// Snapping on a page without a device centre: the edges still attract.
TEST_F(PageSnapTest, ABlankPageHasNoCentreCandidates) {
  TFeskComponent* com = AddCom(QRectF(100, 300, 60, 40));
  Select({com});
  for (TFeskPlatform platform : {TFeskPlatform::MtWeb, TFeskPlatform::MtBlank}) {
    SCOPED_TRACE(static_cast<int>(platform));
    TFeskProjectParams params = worker->ProjectParams();
    params.FeskPlatform = platform;
    worker->ResetProjectParams(params);
    worker->BuildMoveSnapAlignList(QRectF(471, 381, 60, 40));
    QStringList found;
    for (const TSnapAlignRec* rec : worker->SnapAlignList()) {
      found << QStringLiteral("%1@%2").arg(static_cast<int>(rec->Align)).arg(rec->Value);
    }
    const bool web = platform == TFeskPlatform::MtWeb;
    const QStringList centres = {QStringLiteral("1@500"), QStringLiteral("4@400")};
    EXPECT_EQ(found, web ? centres : QStringList());
    worker->BuildMoveSnapAlignList(QRectF(8, 381, 60, 40));
    ASSERT_EQ(worker->SnapAlignList().size(), web ? 2 : 1);
    EXPECT_EQ(worker->SnapAlignList().last()->Value, 10);
  }
}

}  // namespace
}  // namespace tavlo
