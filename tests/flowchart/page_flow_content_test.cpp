/*
 * Drives the page flow chart through its scroll view and checks where boxes land, how loads start
 * and finish, and how keys, clicks and painting behave. The fixture builds an in-memory document
 * and a visible view whose client is exactly 1000 wide, so positions can be expected as plain
 * numbers. Tests add pages, set the chart's parameters, pass a page list to LoadPages and run the
 * event loop until IsPagesLoadDone before reading the result. Some first put pictures with link
 * areas into the image cache, which gives the chart its lines without rendering those pages.
 */
#include "flowchart/page_flow_content.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QPainter>
#include <QTest>
#include <functional>

#include "document/memory_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "flowchart/executor.h"
#include "flowchart/link_line_drawingboard.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Milliseconds allowed for a condition to come true. qWaitFor returns as soon as it holds, so the
// full minute is spent only on a failure.
constexpr int kWait = 60000;

class PageFlowContentTest : public ::testing::Test {
 protected:
  // The worker pool serves the whole suite: it starts before the first fixture and stops after the
  // last one, and its view, are gone.
  static void SetUpTestSuite() { TExecutor::Initialise(); }
  static void TearDownTestSuite() { TExecutor::Finalise(); }
  void SetUp() override {
    view = std::make_unique<TPageFlowScrollView>(nullptr, MakeTempFolder("chart"));
    // A client 1000 wide beside the vertical scroll bar.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->resize(1000, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Makes up for what the frame and scroll bar take. If they take 17, the client is 983, the
    // view becomes 1017 wide and the client 1000.
    view->resize(2000 - view->GetNoneScrollBarContentSize().width(), 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (view->GetNoneScrollBarContentSize().width()) == (1000); }, kWait));
    content = view->Content();
    // At this scale a 400 by 600 page is shown 200 by 300, which the positions expected of such
    // pages build on.
    content->Params().SetPageScale(0.5f);
    // A frame makes a box larger than its page and would move the expected columns.
    content->Params().SetIsShowDeviceShell(false);
    doc.ProjectParam().Params.FDefaultPageSize = QSize(400, 600);
  }
  TFeskPage* AddPage(QSize size = QSize(400, 600)) {
    TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("P%1").arg(++pages));
    page->GetPageDocument()->SetPageSize(size);
    page->GetPageDocument()->SetFeskPlatform(TFeskPlatform::MtMobile);
    return page;
  }
  QList<TFeskPage*> AddPages(int n) {
    QList<TFeskPage*> list;
    for (int i = 0; i < n; ++i) list.append(AddPage());
    return list;
  }
  // LoadPages returns before the link lines are built, so the event loop has to run until the
  // chart is done. A timeout is recorded as a failure, but the test goes on.
  void LoadAndWait(const QList<TFeskPage*>& list) {
    content->LoadPages(&doc, list);
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
  }
  QList<qreal> Xs() const {
    QList<qreal> xs;
    for (TPageFlowItem* box : content->Items()) xs.append(box->x());
    return xs;
  }
  // Gives viewport pixels at the current scroll position, so mouse events must be sent to the
  // viewport and not to the view itself.
  QPoint ViewPoint(QPointF contentPoint) const { return view->mapFromScene(contentPoint); }

  // Declared before the view and so destroyed after it: the chart holds pointers to these pages.
  MemoryDocument doc;
  std::unique_ptr<TPageFlowScrollView> view;
  // Borrowed from the view and not to be deleted here.
  TPageFlowChartContent* content = nullptr;
  int pages = 0;
};

TEST_F(PageFlowContentTest, LaysOutRowsByMode) {
  content->Params().SetPageShowMode(TFlowChartShowMode::smFixedRowPageSize);
  content->Params().SetFixedRowPageCount(3);
  LoadAndWait(AddPages(4));
  EXPECT_EQ(content->DefaultPageSize().width(), 200);
  EXPECT_EQ(content->ContentSize().width(), 1001);
  // A column is 200 of page and 100 of gap, and the first starts at 100. The fourth page wraps to
  // the first column of row 1.
  EXPECT_EQ(Xs(), QList<qreal>({100, 400, 700, 100}));
  EXPECT_EQ(content->Items()[3]->Row(), 1);
  EXPECT_EQ(content->PageRow(), 2);

  // Automatic, a view 1000 wide: three a row, gaps of 100; a page twice the
  // default width spans two columns.
  content->Params().SetPageShowMode(TFlowChartShowMode::smAutoLineWarp);  // relays out the old chart
  // Wait for this relayout first, because a LoadPages call made while the chart is still working
  // is ignored.
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
  LoadAndWait({AddPage(QSize(800, 600)), AddPage(), AddPage()});
  EXPECT_EQ(content->PageHorizontalInterval(), 100);
  // The 800-wide page shows 400 wide and takes columns 0 and 1. The next box starts at 100 + 2 *
  // 300 = 700, and the third has no room left in the row.
  EXPECT_EQ(Xs(), QList<qreal>({100, 700, 100}));
  EXPECT_EQ(content->Items()[1]->Column(), 2);
  EXPECT_EQ(content->Items()[2]->Row(), 1);
}

TEST_F(PageFlowContentTest, AWideFirstPageInOneColumnStartsTheSecondRow) {
  content->Params().SetPageShowMode(TFlowChartShowMode::smFixedRowPageSize);
  content->Params().SetFixedRowPageCount(1);
  LoadAndWait({AddPage(QSize(800, 600)), AddPage()});
  // The page needs two columns where the row has one, so it moves on to row 1 although row 0 is
  // empty.
  EXPECT_EQ(content->Items()[0]->Row(), 1);
  EXPECT_EQ(content->Items()[0]->y(), 300);
}

TEST_F(PageFlowContentTest, DefaultScaleTakesASixthToASeventhOfTheView) {
  struct Case {
    QSize page;
    float scale;
  };
  // In a view of 1920, a 375-wide page at 0.5 shows 187.5 wide and a 1024-wide page at 0.15 shows
  // 153.6.
  for (const Case& c : {Case{{375, 667}, 0.5f}, Case{{1024, 768}, 0.15f}}) {
    content->SetProjectDefaultPageSize(c.page);
    EXPECT_NEAR(content->CalcDefaultPageScale(1920), c.scale, 1e-4) << c.page.width();
  }
}

TEST_F(PageFlowContentTest, LoadingWhileLinesAreBuiltIsIgnored) {
  const QList<TFeskPage*> first = AddPages(2);
  content->LoadPages(&doc, first);
  // No event loop has run since the call, so the second load is certain to arrive while the first
  // is working.
  ASSERT_EQ(content->LoadingState(), TFlowChartLoadingState::wsWorking);
  content->LoadPages(&doc, AddPages(3));
  // The three new pages are in the document, but the ignored list must leave no trace, now or once
  // the first load ends.
  EXPECT_EQ(content->PageList(), first);
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
  EXPECT_EQ(content->Items().size(), 2);
}

TEST_F(PageFlowContentTest, KeysScrollAndOnlyBoxesNearTheViewKeepPictures) {
  LoadAndWait(AddPages(30));
  QScrollBar* bar = view->verticalScrollBar();
  const int client = view->viewport()->height();
  // With less range a page step could be cut short at the end, and the first box might not be far
  // enough from the bottom to lose its picture.
  ASSERT_GT(bar->maximum(), 3 * client);
  struct Step {
    Qt::Key key;
    int value;
  };
  // Each value follows from the steps before it, a page step being exactly one client height. The
  // last End leaves the view at the bottom for the checks that follow.
  const Step steps[] = {{Qt::Key_PageDown, client}, {Qt::Key_PageDown, 2 * client}, {Qt::Key_PageUp, client},
                        {Qt::Key_End, bar->maximum()}, {Qt::Key_Home, 0}, {Qt::Key_End, bar->maximum()}};
  for (const Step& s : steps) {
    QTest::keyClick(view.get(), s.key);
    EXPECT_EQ(bar->value(), s.value) << s.key;
  }
  // Near means touching the view or the client height above or below it, with a little slack. With
  // a client of 600 and the bar at 3000, the zone runs from 2399 to 4202.
  const auto near = [&](TPageFlowItem* box) {
    const int top = bar->value();
    return box->y() + box->Height() >= top - client - 1 && box->y() <= top + 2 * client + 2;
  };
  // The equality works both ways: near boxes must have loaded, and far ones must have no picture.
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(std::all_of(content->Items().begin(), content->Items().end(),
                  [&](TPageFlowItem* box) { return box->IsLoaded() == near(box); })); }, kWait));
  EXPECT_FALSE(content->Items().first()->IsLoaded());
  EXPECT_TRUE(content->Items().last()->IsLoaded());
}

TEST_F(PageFlowContentTest, ClicksSelectLinesAndPagesAndEscapeClosesOnceIdle) {
  const QList<TFeskPage*> list = AddPages(3);
  QImage picture(400, 600, QImage::Format_ARGB32);
  picture.fill(0xFF00FF00);
  // The one link area gives the first page exactly one line, leading to the third. It has to be
  // cached before LoadPages starts building lines.
  content->ImageCaches()->Put(list[0], picture, {{{10, 500, 390, 580}, list[2]->ID()}});
  int closed = 0;
  content->OnCloseEvent = [&] { ++closed; };
  content->LoadPages(&doc, list);
  QTest::keyClick(view.get(), Qt::Key_Escape);  // lines still being built
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
  TPageLinkLineList* lines = content->LinkLines().GetLineListByPage(list[0]);
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->Count(), 1);
  TLinkLinePath* line = lines->Items(0);

  TPageFlowItem* second = content->Items()[1];
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ViewPoint(second->GetContentBoundRect().center()));
  EXPECT_EQ(content->CurrentSelected(), second);
  // The middle of the last segment. ContainPoint confirms that it counts as on the line, so a
  // failing click is not the fault of a badly chosen point.
  const QPoint onLine = (line->Items(line->Count() - 2).Point + line->LastPoint()) / 2;
  ASSERT_TRUE(line->ContainPoint(onLine));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ViewPoint(onLine));
  EXPECT_EQ(content->Drawingboard()->SelectedLinkLinePath(), line);
  // Selecting a line leaves the page selection as it was.
  EXPECT_EQ(content->CurrentSelected(), second);
  // Boxes start at x 100, so this point is bare chart, and a click there clears both selections.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ViewPoint(QPointF(5, 5)));
  EXPECT_EQ(content->CurrentSelected(), nullptr);
  EXPECT_EQ(content->Drawingboard()->SelectedLinkLinePath(), nullptr);

  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(content->Enable());
}

TEST_F(PageFlowContentTest, EnterOrADoubleClickOpensAPageAfterTheEventAndStopsInput) {
  const QList<TFeskPage*> list = AddPages(3);
  LoadAndWait(list);
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // Enter acts on the selected page and so needs the click before it. The box is looked up when
  // the action runs.
  const Case cases[] = {
      {"enter",
       [&] {
         QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                           ViewPoint(content->Items()[1]->GetContentBoundRect().center()));
         QTest::keyClick(view.get(), Qt::Key_Return);
       }},
      {"double click",
       [&] {
         QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                            ViewPoint(content->Items()[1]->GetContentBoundRect().center()));
       }},
  };
  for (const Case& c : cases) {
    // Opening a page switches input off, so without this the second case would act on a chart that
    // ignores it.
    content->SetEnable(true);
    QList<TFeskPage*> opened;
    content->OnPageDbClick = [&](TFeskPage* page) { opened.append(page); };
    c.act();
    EXPECT_TRUE(opened.isEmpty()) << c.name;  // only once the event has returned
    EXPECT_FALSE(content->Enable()) << c.name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (opened) == (QList<TFeskPage*>({list[1]})); }, kWait));
    // Input is still off, so this key must do nothing. The event loop runs once more so that a
    // callback queued by mistake would be counted.
    QTest::keyClick(view.get(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.size(), 1) << c.name;
  }
}

TEST_F(PageFlowContentTest, HiddenPagesAndTheirChildrenFollowTheOptions) {
  TFeskPage* shown = AddPage();
  TFeskPage* hidden = AddPage();
  hidden->SetIsShowNode(false);
  TFeskPage* child = doc.AddPage(hidden, QStringLiteral("Child"));
  child->GetPageDocument()->SetPageSize(QSize(400, 600));
  LoadAndWait(doc.GetAllPages());
  ASSERT_EQ(content->PageList(), QList<TFeskPage*>({shown, hidden, child}));
  struct Step {
    bool showHidden;
    bool showChildren;
    QList<TFeskPage*> pages;
  };
  // With both options off only the first page is left. The child can be shown without its hidden
  // parent, and the pages keep the document's order.
  const Step steps[] = {{false, false, {shown}}, {false, true, {shown, child}}, {true, true, {shown, hidden, child}}};
  for (const Step& s : steps) {
    content->Params().SetIsShowHidePage(s.showHidden);
    // Changing an option can start a new load, so each one is waited for before the next change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
    content->Params().SetIsShowHideChildPage(s.showChildren);
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
    EXPECT_EQ(content->PageList(), s.pages) << s.showHidden << s.showChildren;
    EXPECT_EQ(content->Items().size(), s.pages.size());
  }
}

TEST_F(PageFlowContentTest, AResizedViewLaysTheChartOutAgain) {
  LoadAndWait(AddPages(4));
  ASSERT_EQ(content->Items()[3]->Row(), 1);
  view->resize(view->width() + 300, 600);  // room for four a row
  // The relayout follows the resize with a delay, and until then IsPagesLoadDone may still be true
  // for the old layout. The changed row shows that the new one has begun.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (content->Items()[3]->Row()) == (0); }, kWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
  // Four columns of 300 after the first gap: 100 + 4 * 300.
  EXPECT_EQ(content->ContentSize().width(), 1300);
}

// Six phone pages, three a row in frames, with lines from pages 2 and 4 and
// page 2 selected: its line is drawn red, page 4's only faded.
TEST_F(PageFlowContentTest, APictureOfTheChartShowsTheSelectedPagesLineInRed) {
  doc.ProjectParam().Params.FDefaultPageSize = QSize(375, 667);
  content->Params().SetIsShowDeviceShell(true);
  content->Params().SetPageShowMode(TFlowChartShowMode::smFixedRowPageSize);
  content->Params().SetFixedRowPageCount(3);
  // The red line depends on this option, so a changed default fails here and not as a puzzling
  // pixel.
  ASSERT_TRUE(content->Params().SelectedPageFreezeLinkLine());
  QList<TFeskPage*> list;
  for (int i = 0; i < 6; ++i) list.append(AddPage(QSize(375, 667)));
  QImage white(375, 667, QImage::Format_ARGB32);
  white.fill(0xFFFFFFFF);
  for (int i = 0; i < 6; ++i) {
    TLinkAreaList areas;
    // Index 1 is page 2, linked to page 6, and index 3 is page 4, linked to page 3.
    if (i == 1) areas.append({{20, 600, 355, 650}, list[5]->ID()});
    if (i == 3) areas.append({{20, 600, 355, 650}, list[2]->ID()});
    content->ImageCaches()->Put(list[i], white, areas);
  }
  LoadAndWait(list);
  TPageFlowItem* second = content->Items()[1];
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ViewPoint(second->GetContentBoundRect().center()));
  ASSERT_EQ(content->CurrentSelected(), second);

  const QSize size = content->ContentSize();
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    // The painter's scope closes before the picture is saved and read, since painting has to be
    // finished by then.
    QPainter painter(&picture);
    // Source and target are the same size, so one chart unit is one pixel and scene points serve
    // as pixel positions below.
    view->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
  }
  picture.save(OutputFolder() + QStringLiteral("/flow_chart_phones.png"));
  const auto midOfLast = [&](TFeskPage* page) {
    const TLinkLinePath* line = content->LinkLines().GetLineListByPage(page)->Items(0);
    return (line->Items(line->Count() - 2).Point + line->LastPoint()) / 2;
  };
  EXPECT_EQ(picture.pixel(5, 5), 0xFFE5E5E5u);
  EXPECT_EQ(picture.pixel(second->mapToScene(second->SelectionBarRect().center()).toPoint()), 0xFF41C7D6u);
  // A one-pixel line lands on one of the pixels beside its path.
  const auto redNear = [&](QPoint p) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        // Only pure, opaque red counts, so a faded line does not match.
        if (picture.pixel(p + QPoint(dx, dy)) == 0xFFFF0000u) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(redNear(midOfLast(list[1])));
  EXPECT_FALSE(redNear(midOfLast(list[3])));
}

}  // namespace
}  // namespace tavlo::test
