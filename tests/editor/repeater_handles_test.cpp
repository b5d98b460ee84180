// The repeater's handles on the real selection frame, reached by presses on
// the offscreen view: the append tabs by layout, the detach button on the
// pressed item, the row tab growing the repeater in one undo step, the gap
// handle's drags and cursor, and the colours of the marks.

#include <gtest/gtest.h>

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <string>

#include "components/containers/repeater.h"
#include "core/undo_manager.h"
#include "editor/overlays/gaper.h"
#include "editor/overlays/repeater_handles.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/app_option.h"
#include "page_load_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// An item stored at its cell, as the program writes it: gaps of 20.
QString HandlesItem(int index, int row, int col, int w) {
  return QStringLiteral(R"(<control controlID="item%1" controlTypeID="RepeaterItem" x="%5" y="%6" w="%2" h="40" zOrder="%1" repeatID="R">)"
                        R"(<row>%3</row><col>%4</col><groupChildrenDescriptors>)"
                        R"(<control controlID="s%1" controlTypeID="Shape" x="0" y="0" w="%2" h="40" zOrder="0" repeatID="S"/>)"
                        R"(</groupChildrenDescriptors></control>)")
      .arg(index)
      .arg(w)
      .arg(row)
      .arg(col)
      .arg(col * (w + 20))
      .arg(row * 60);
}

class RepeaterHandlesTest : public PageEditorTest {
 protected:
  // extra: further stored values of the repeater. On request the last item's
  // shape leaves the item's top-left corner free (10 in), and the item is
  // detached.
  void Load(const QString& layout, int itemWidth = 100, const QString& extra = QString(), bool lastInset = false,
            bool lastDetached = false) {
    const int w = (itemWidth + 20) * 2 - 20;
    QString last = HandlesItem(3, 1, 1, itemWidth);
    if (lastInset) {
      last.replace(QStringLiteral(R"(controlTypeID="Shape" x="0" y="0")"), QStringLiteral(R"(controlTypeID="Shape" x="10" y="10")"));
    }
    if (lastDetached) last.replace(QStringLiteral("<row>"), QStringLiteral("<isDetched>True</isDetched><row>"));
    page = AddPage(QStringLiteral("Handles"),
                   QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="50" y="50" w="%1" h="100" zOrder="0">)"
                                  R"(<layout>%2</layout><itemWidth>%3</itemWidth><itemHeight>40</itemHeight>%5<groupChildrenDescriptors>%4</groupChildrenDescriptors></control>)")
                       .arg(w)
                       .arg(layout)
                       .arg(itemWidth)
                       .arg(HandlesItem(0, 0, 0, itemWidth) + HandlesItem(1, 0, 1, itemWidth) +
                            HandlesItem(2, 1, 0, itemWidth) + last)
                       .arg(extra));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    // The window shows the editor's content; the harness leaves that to the
    // test. A frame left from the page loaded before goes.
    worker.setVisible(true);
    worker.UpdateSelection(false);
    harness.ScrollArea().ScrollTo(0, 0);
    worker.GetUndoManager()->CurrentPage()->Clear();
    rep = qobject_cast<TFeskRepeater*>(Root()->GetComByID(QStringLiteral("rep"), false));
    ASSERT_NE(rep, nullptr);
  }
  QGraphicsView* View() { return harness.ScrollArea().View(); }
  QPoint OnView(const QGraphicsItem* item, QPointF local) { return View()->mapFromScene(item->mapToScene(local)); }
  THander* Hander() { return static_cast<TFeskSelectFrame*>(worker.GetSelFrame())->Hander(); }
  // Each click stands apart: two at one place in quick succession would be a
  // double click, which enters the repeater.
  void Click(const QGraphicsItem* item, QPointF local) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(item, local),
                      QApplication::doubleClickInterval() + 10);
  }
  // Moves are sent as a window system does, with the buttons held.
  void Move(QPoint at) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(View()->viewport()->mapToGlobal(at)), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(View()->viewport(), &event);
  }
  // Hover, press, half way, the rest, release; points on the repeater.
  void Drag(QPointF from, QPointF to) {
    Move(OnView(rep, from));
    held = Qt::LeftButton;
    QTest::mousePress(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(rep, from),
                      QApplication::doubleClickInterval() + 10);
    Move(OnView(rep, from + (to - from) / 2));
    Move(OnView(rep, to));
    held = Qt::NoButton;
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(rep, to));
  }
  TFeskSelectFrame* Frame() { return static_cast<TFeskSelectFrame*>(worker.GetSelFrame()); }

  TFeskPage* page = nullptr;
  TFeskRepeater* rep = nullptr;
  Qt::MouseButtons held;
};

TEST_F(RepeaterHandlesTest, TheLayoutDecidesWhichTabsShow) {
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

TEST_F(RepeaterHandlesTest, ThePressedItemGetsTheDetachButtonWhichTogglesIt) {
  Load(QStringLiteral("rlTile"));
  Click(rep, QPointF(20, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  TFeskRepeaterItem* item = rep->RepeaterItems()[3];
  const QPoint at = OnView(item, QPointF(30, 20));
  Move(at);
  QTest::mousePress(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at, QApplication::doubleClickInterval() + 10);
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

TEST_F(RepeaterHandlesTest, AnItemNarrowerThanTheButtonHasItRightOfIt) {
  Load(QStringLiteral("rlTile"), 8);
  Click(rep, QPointF(2, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  TFeskRepeaterItem* item = rep->RepeaterItems()[0];
  Click(rep, QPointF(4, 20));
  ASSERT_EQ(rep->DownItemObject(), item);
  const QRectF cell = item->mapRectToParent(item->LocalRect());
  EXPECT_EQ(Hander()->DetachedButton()->Position().x(), cell.right() - 12 - 2 + 12);
}

TEST_F(RepeaterHandlesTest, TheRowTabAddsOneRowInOneUndoStep) {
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

// Items 100 x 40 with gaps of 20: the first column's stretch runs from x 100
// (its near edge, the cell's end) to x 120 (its far edge, the next cell).
TEST_F(RepeaterHandlesTest, TheGapHandleSizesTheCellOrTheGapByTheEdgeDragged) {
  struct Case {
    const char* what;
    QPointF from;
    QPointF to;
    float itemWidth;
    float itemHeight;
    float columnGap;
    float rowGap;
  };
  for (const Case& c : {Case{"near column edge 15 right", {100, 20}, {115, 20}, 115, 40, 20, 20},
                        Case{"near column edge far left stops at 10", {100, 20}, {-200, 20}, 10, 40, 20, 20},
                        Case{"far column edge to 24 wide", {120, 20}, {124, 20}, 100, 40, 24, 20},
                        Case{"near row edge 15 down", {20, 40}, {20, 55}, 100, 55, 20, 20},
                        Case{"far row edge to 30 high", {20, 60}, {20, 70}, 100, 40, 20, 30}}) {
    SCOPED_TRACE(c.what);
    Load(QStringLiteral("rlTile"));
    Click(rep, QPointF(50, 20));
    ASSERT_EQ(Root()->GetSelOneItem(), rep);
    Drag(c.from, c.to);
    EXPECT_EQ(rep->ItemWidth(), c.itemWidth);
    EXPECT_EQ(rep->ItemHeight(), c.itemHeight);
    EXPECT_EQ(rep->ColumnGap()->Value, c.columnGap);
    EXPECT_EQ(rep->RowGap()->Value, c.rowGap);
    EXPECT_EQ(worker.GetUndoManager()->CurrentPage()->Count(), 1);
    EXPECT_FALSE(Frame()->Gaper()->isVisible()) << "the handle hides on release";
  }
}

TEST_F(RepeaterHandlesTest, APressOnAGapWithoutAMoveRaisesOnChangedOnceAndChangesNothing) {
  Load(QStringLiteral("rlTile"));
  Click(rep, QPointF(50, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  TGaper* gaper = Frame()->Gaper();
  int changed = 0;
  const std::function<void()> original = gaper->OnChanged;
  gaper->OnChanged = [&] {
    ++changed;
    original();
  };
  Drag(QPointF(120, 20), QPointF(120, 20));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(worker.GetUndoManager()->CurrentPage()->Count(), 0);
  EXPECT_EQ(rep->ItemWidth(), 100);
  EXPECT_EQ(rep->ColumnGap()->Value, 20);
}

TEST_F(RepeaterHandlesTest, TheHoverCursorFollowsTheStretchUnderThePointer) {
  struct Case {
    const char* layout;
    QPointF at;
    Qt::CursorShape cursor;
  };
  for (const Case& c : {Case{"rlTile", {100, 20}, Qt::SizeHorCursor}, Case{"rlTile", {120, 20}, Qt::SizeHorCursor},
                        Case{"rlTile", {20, 40}, Qt::SizeVerCursor}, Case{"rlTile", {50, 20}, Qt::ArrowCursor},
                        Case{"rlVert", {20, 40}, Qt::SizeVerCursor}, Case{"rlHori", {100, 20}, Qt::SizeHorCursor},
                        Case{"rlHori", {20, 38}, Qt::ArrowCursor}}) {
    SCOPED_TRACE(std::string(c.layout) + " at " + std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
    Load(QString::fromLatin1(c.layout));
    Click(rep, QPointF(50, 20));
    ASSERT_EQ(Root()->GetSelOneItem(), rep);
    Move(OnView(rep, c.at));
    EXPECT_EQ(Frame()->Cursor(), c.cursor);
    if (c.cursor == Qt::SizeHorCursor) {
      EXPECT_EQ(Frame()->Gaper()->Mode(), TGaperMode::gmHori);
    }
  }
}

// Pixels of the view as a person sees them: the tabs idle and hovered and
// the guide at a cell's end.
TEST_F(RepeaterHandlesTest, TheMarksPaintInTheirColours) {
  Load(QStringLiteral("rlTile"));
  Click(rep, QPointF(50, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  TAppendBtn* tab = Hander()->VertBtn();
  ASSERT_TRUE(tab->isVisible());
  QImage shown = View()->grab().toImage();
  shown.save(OutputFolder() + QStringLiteral("/repeater_selected.png"));
  EXPECT_EQ(shown.pixel(OnView(tab, QPointF(4, 3))), 0xFF999999u) << "the idle tab";
  // The guides at the first cell's end (red) and the next cell's start
  // (grey), one pixel wide; the view may place a half pixel either way.
  const auto around = [&](QPointF local, QRgb colour) {
    const QPoint at = OnView(rep, local);
    for (int dx = -1; dx <= 1; ++dx) {
      if (shown.pixel(at + QPoint(dx, 0)) == colour) return true;
    }
    return false;
  };
  EXPECT_TRUE(around(QPointF(100.5, 80), 0xFFFF0000u)) << "the red guide at the first cell's end";
  EXPECT_FALSE(around(QPointF(110, 80), 0xFFFF0000u)) << "no guide inside the gap";

  Move(OnView(tab, QPointF(20, 3)));
  ASSERT_TRUE(tab->IsHot());
  shown = View()->grab().toImage();
  shown.save(OutputFolder() + QStringLiteral("/repeater_tab_hot.png"));
  EXPECT_EQ(shown.pixel(OnView(tab, QPointF(4, 3))), 0xFF41C7D6u) << "the hovered tab";
}

// A mark painted with a translucent colour over what the probe's neighbour
// shows; each channel may differ by the rounding of the blends.
QRgb PaintedOver(QRgb mark, QRgb under) {
  const int a = qAlpha(mark);
  const auto mix = [a](int m, int u) { return (m * a + u * (255 - a) + 127) / 255; };
  return qRgb(mix(qRed(mark), qRed(under)), mix(qGreen(mark), qGreen(under)), mix(qBlue(mark), qBlue(under)));
}

bool CloseTo(QRgb seen, QRgb wanted) {
  return std::abs(qRed(seen) - qRed(wanted)) <= 4 && std::abs(qGreen(seen) - qGreen(wanted)) <= 4 &&
         std::abs(qBlue(seen) - qBlue(wanted)) <= 4;
}

std::string RgbText(QRgb colour) { return QColor::fromRgba(colour).name(QColor::HexArgb).toStdString(); }

// Pixels of the view in each state: the colour at a probe on the repeater,
// painted over the pixel at a neighbouring point that lacks the mark; a case
// without a mark wants the neighbour's pixel itself.
TEST_F(RepeaterHandlesTest, TheEditorMarksShowInTheirColoursOnlyInTheirStates) {
  const bool prompt = GetAppOption().Worker().IsPromptWhenRepeaterEdited;
  GetAppOption().Worker().IsPromptWhenRepeaterEdited = false;
  const auto restore = qScopeGuard([prompt] { GetAppOption().Worker().IsPromptWhenRepeaterEdited = prompt; });
  enum class State { Idle, Selected, Open, GapDrag };
  struct Case {
    const char* what;
    QString extra;
    bool lastDetached;  // and its corner free
    State state;
    QPointF probe;      // on the repeater
    QPointF neighbour;  // on the repeater; the mark is not there
    QRgb mark;          // 0: no mark at the probe
  };
  const QString border = QStringLiteral("<borderVisible>True</borderVisible><borderColor>4278233600</borderColor><thickness>2</thickness>");
  const QString separators = QStringLiteral("<showSeparator>True</showSeparator><separatorColor>4278255360</separatorColor>");
  const Case cases[] = {
      {"border", border, false, State::Idle, {1.2, 50}, {10, 50}, 0xFF00AA00u},
      {"no border while an item is open", border, false, State::Open, {1.2, 50}, {10, 50}, 0},
      {"red guide at the first cell's end", {}, false, State::Selected, {100.2, 80}, {110, 80}, 0xFFFF0000u},
      {"grey guide at the next cell's start", {}, false, State::Selected, {120.2, 50}, {110, 50}, 0x40000000u},
      {"no guide while an item is open", {}, false, State::Open, {100.2, 80}, {110, 80}, 0},
      {"the open item's outline", {}, false, State::Open, {101.2, 32}, {110, 32}, 0x4041C7D6u},
      {"separator between the columns", separators, false, State::Idle, {109.2, 20}, {105, 20}, 0xFF00FF00u},
      {"no separator while an item is open", separators, false, State::Open, {109.2, 20}, {105, 20}, 0},
      {"detached triangle", {}, true, State::Selected, {121.2, 61.2}, {121.2, 61.2}, 0xFF007FFFu},
      {"no triangle on an attached item", {}, false, State::Selected, {121.2, 61.2}, {125, 65}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(QStringLiteral("rlTile"), 100, c.extra, true, c.lastDetached);
    if (c.state == State::Selected) {
      Click(rep, QPointF(20, 20));
      ASSERT_EQ(Root()->GetSelOneItem(), rep);
    } else if (c.state == State::Open) {
      // A double click on the first item opens it.
      Click(rep, QPointF(20, 20));
      QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(rep, QPointF(20, 20)));
      ASSERT_TRUE(rep->IsOpen());
      ASSERT_EQ(rep->EditingItem(), rep->RepeaterItems()[0]);
    }
    const QImage shown = View()->grab().toImage();
    const QRgb seen = shown.pixel(OnView(rep, c.probe));
    const QRgb under = shown.pixel(OnView(rep, c.neighbour));
    const QRgb wanted = c.mark == 0 ? under : c.neighbour == c.probe ? c.mark : PaintedOver(c.mark, under);
    EXPECT_TRUE(CloseTo(seen, wanted)) << "seen " << RgbText(seen) << ", wanted " << RgbText(wanted);
  }
}

// The size label of the gap handle while a gap's far edge is dragged: half
// black over the row gap beside it.
TEST_F(RepeaterHandlesTest, TheGapLabelIsHalfBlackWhileAGapIsDragged) {
  Load(QStringLiteral("rlTile"));
  Click(rep, QPointF(50, 20));
  ASSERT_EQ(Root()->GetSelOneItem(), rep);
  Move(OnView(rep, QPointF(120, 50)));
  held = Qt::LeftButton;
  QTest::mousePress(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(rep, QPointF(120, 50)),
                    QApplication::doubleClickInterval() + 10);
  Move(OnView(rep, QPointF(124, 50)));
  TGaper* gaper = Frame()->Gaper();
  ASSERT_TRUE(gaper->isVisible());
  ASSERT_EQ(gaper->Mode(), TGaperMode::gmHori);
  const QRectF label = gaper->LabelRect(QStringLiteral("24"));
  const QImage shown = View()->grab().toImage();
  shown.save(OutputFolder() + QStringLiteral("/repeater_gap_label.png"));
  // Inside the label's right padding, beyond the handle; and just right of the label.
  const QPointF inside(label.right() - 1.5, label.center().y());
  const QPointF beside(label.right() + 3, label.center().y());
  const QRgb seen = shown.pixel(OnView(gaper, inside));
  const QRgb wanted = PaintedOver(0x55000000u, shown.pixel(OnView(gaper, beside)));
  EXPECT_TRUE(CloseTo(seen, wanted)) << "seen " << RgbText(seen) << ", wanted " << RgbText(wanted);
  held = Qt::NoButton;
  QTest::mouseRelease(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(rep, QPointF(124, 50)));
  EXPECT_EQ(rep->ColumnGap()->Value, 24);
}

}  // namespace
}  // namespace tavlo::test
