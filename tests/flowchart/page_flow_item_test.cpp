/*
 * Tests one chart box at a time: how it measures and places its parts, moves link areas into chart
 * coordinates, and loads or gives up its page's picture. The fixture makes a chart content without
 * a scroll view, and Box does the placing that the chart would do. Loading tests call
 * StartLoadPage and RecylePage directly, then check the box's states, the image cache and the
 * count of finished loads. Where the outcome depends on timing, the pool's worker is held at a
 * known point, so that a recycle comes before the build can finish.
 */
#include "flowchart/page_flow_item.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include "document/memory_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "flowchart/executor.h"
#include "flowchart/page_flow_content.h"
#include "flowchart/quick_preview_layer.h"
#include "foundation/logger.h"
#include "platform/main_thread.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

using S = TNodeLoadState;

class PageFlowItemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TExecutor::Initialise(); }
  static void TearDownTestSuite() { TExecutor::Finalise(); }
  void SetUp() override {
    content = std::make_unique<TPageFlowChartContent>(nullptr, MakeTempFolder("boxes"));
    content->Params().SetPageScale(0.5f);
    content->Params().SetIsShowDeviceShell(false);
    content->SetProjectDefaultPageSize(QSize(375, 667));
    // Counts finished loads, so a test can tell that a load reports its end exactly once.
    content->Loading().SetOnLoadDone([this](TPageFlowLoading*) { ++loadDone; });
  }
  TFeskPage* AddPage(QSize size) {
    TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("P%1").arg(++pages));
    page->GetPageDocument()->SetPageSize(size);
    page->GetPageDocument()->SetFeskPlatform(TFeskPlatform::MtMobile);
    return page;
  }
  // A laid-out box for the page, as the chart content places it.
  TPageFlowItem* Box(TFeskPage* page, QPointF pos = QPointF()) {
    auto* box = new TPageFlowItem(content.get());
    box->SetPage(page);
    box->CreateLayout();
    // From here the content owns the box as its child item, so tests do not delete it.
    box->setParentItem(content.get());
    // The size must be set before RealignContent, which places the title, bar and picture by it.
    box->SetSize(QSizeF(box->GetMeasureSize()));
    box->setPos(pos);
    box->RealignContent();
    return box;
  }
  // Holds the pool's worker until the returned promise is kept.
  static std::shared_ptr<std::promise<void>> BlockPool() {
    // Dropping the gate without setting it also frees the worker, because destroying a promise
    // makes its future ready.
    auto gate = std::make_shared<std::promise<void>>();
    auto entered = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    TExecutor::Post([open, entered](IWorkerTask&) { entered->set_value(); open.wait(); }, nullptr);
    // Return only once the worker is inside the task, so that work posted afterwards is sure to
    // queue behind it.
    entered->get_future().wait();
    return gate;
  }

  MemoryDocument doc;
  std::unique_ptr<TPageFlowChartContent> content;
  int pages = 0;
  int loadDone = 0;
};

TEST_F(PageFlowItemTest, MeasuresAndPlacesItsParts) {
  struct Case {
    QSize page;
    bool indexTitle;
    QSize measure;
    qreal displayTop;
    qreal pictureWidth;
  };
  // At 0.5 the first page is 187.5 by 333.5, measured as 188 by 334, and the 48 above the picture
  // make the height 382. An index title adds 12 more: 394, with the display starting at 60.
  const Case cases[] = {
      {{375, 667}, false, {188, 382}, 48, 187.5},
      {{375, 667}, true, {188, 394}, 60, 187.5},
      // A narrow page takes a default page's width; its picture stays left.
      {{200, 667}, false, {187, 382}, 48, 100},
  };
  for (const Case& c : cases) {
    content->Params().IsShowPageIndexTitle = c.indexTitle;
    TPageFlowItem* box = Box(AddPage(c.page));
    EXPECT_EQ(box->GetMeasureSize(), c.measure) << c.page.width() << c.indexTitle;
    EXPECT_EQ(box->IndexTitleVisible(), c.indexTitle);
    EXPECT_EQ(box->DisplayRect().topLeft(), QPointF(0, c.displayTop));
    EXPECT_EQ(box->ImagePos(), QPointF(0, 0));
    EXPECT_EQ(box->ImageDisplaySize().width(), c.pictureWidth);
    // The title starts at 0, or at 12 below an index title. Its height of 35 leaves 13 before the
    // picture, where the selection bar goes.
    EXPECT_EQ(box->TitleRect(), QRectF(0, c.displayTop - 48, c.measure.width(), 35));
    EXPECT_FALSE(box->ShellVisible());
  }
}

TEST_F(PageFlowItemTest, ANarrowBoxCentresAWiderTitleAndANarrowerBar) {
  TPageFlowItem* box = Box(AddPage(QSize(375, 667)));
  box->SetSize(QSizeF(50, 200));
  box->RealignContent();
  // (50 - 120) / 2 = -35, so the title hangs out equally on both sides. The bar stays inside, 4
  // from each edge.
  EXPECT_EQ(box->TitleRect(), QRectF(-35, 0, 120, 35));
  EXPECT_EQ(box->SelectionBarRect(), QRectF(4, 39, 42, 3));
  box->Select();
  EXPECT_TRUE(box->IsSelected());
  box->SelNone();
  EXPECT_FALSE(box->IsSelected());
}

TEST_F(PageFlowItemTest, TheFrameWrapsThePicture) {
  content->Params().SetIsShowDeviceShell(true);
  TPageFlowItem* box = Box(AddPage(QSize(375, 667)));
  QRect screen;
  // The call fills screen with the picture's place inside the frame. Its input is the page at 0.5
  // in whole pixels.
  const QSize frame = DoMeasurePhoneShellSize(QSize(188, 334), TFeskPlatform::MtMobile,
                                              TFeskScreenOrientation::MoPortrait, screen);
  EXPECT_GT(frame.width(), 188);
  EXPECT_EQ(box->GetMeasureSize(), QSize(frame.width(), frame.height() + 48));
  EXPECT_TRUE(box->ShellVisible());
  EXPECT_EQ(box->ImagePos(), QPointF(screen.topLeft()));
  EXPECT_GT(box->ImagePos().x(), 0);
  // Outside the frame's rounded corners the chart shows, not black.
  QGraphicsScene scene;
  scene.addItem(content.get());
  const QRectF display = box->mapRectToScene(box->DisplayRect());
  QImage shot(display.size().toSize(), QImage::Format_ARGB32);
  // A backdrop that is not black, so a corner left unpainted can be told from one painted black.
  shot.fill(0xFF2A6041);
  {
    QPainter painter(&shot);
    scene.render(&painter, QRectF(shot.rect()), display);
  }
  // A scene deletes the items it still holds, and the fixture's unique_ptr deletes the content
  // too, so it has to be taken out before the scene goes.
  scene.removeItem(content.get());
  for (const QPoint corner : {QPoint(0, 0), QPoint(shot.width() - 1, 0), QPoint(0, shot.height() - 1),
                              QPoint(shot.width() - 1, shot.height() - 1)}) {
    EXPECT_NE(shot.pixel(corner), 0xFF000000u) << corner.x() << "," << corner.y();
  }
}

TEST_F(PageFlowItemTest, LinkAreasMoveIntoChartCoordinates) {
  TFeskPage* page = AddPage(QSize(375, 667));
  QImage picture(375, 667, QImage::Format_ARGB32);
  picture.fill(0xFF00FF00);
  content->ImageCaches()->Put(page, picture, {{{10, 21, 110, 60}, QStringLiteral("B")}});
  // The fraction tells truncating from rounding: 100.7 must become 100, just as 21 at half scale,
  // 10.5, becomes 10.
  TPageFlowItem* box = Box(page, QPointF(100.7, 20));
  box->RefreshLinkArea();
  // (10, 21, 110, 60) at 0.5 truncated, moved by the box (100, 20) and its display (0, 48).
  EXPECT_EQ(box->LinkAreaList(), TLinkAreaList({{{105, 78, 155, 98}, QStringLiteral("B")}}));
}

TEST_F(PageFlowItemTest, ACachedPictureLoadsWithoutAPreviewLayer) {
  TFeskPage* page = AddPage(QSize(375, 667));
  QImage picture(375, 667, QImage::Format_ARGB32);
  picture.fill(0xFF00FF00);
  content->ImageCaches()->Put(page, picture, {});
  TPageFlowItem* box = Box(page);
  // No event loop runs after this call, so a cached picture has to be in place when it returns.
  box->StartLoadPage();
  EXPECT_EQ(box->PageLayer(), nullptr);
  EXPECT_EQ(box->States(), TNodeLoadStates{S::wsLoaded});
  EXPECT_EQ(box->ImageTag(), QStringLiteral("OK"));
  EXPECT_EQ(box->Picture().pixel(5, 5), 0xFF00FF00u);
  EXPECT_EQ(loadDone, 1);
}

TEST_F(PageFlowItemTest, ARenderedPictureIsShownAndCached) {
  TFeskPage* page = AddPage(QSize(375, 667));
  TPageFlowItem* box = Box(page);
  box->StartLoadPage();
  TFeskQuickPreviewWorkerLayer* layer = box->PageLayer();
  ASSERT_NE(layer, nullptr);
  box->StartLoadPage();  // already loading: nothing new
  EXPECT_EQ(box->PageLayer(), layer);
  EXPECT_EQ(box->States(), TNodeLoadStates{S::wsLoading});
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(box->IsLoaded()); }, 60000));
  EXPECT_EQ(box->ImageTag(), QStringLiteral("OK"));
  // The picture keeps the page's full size although the chart shows it at half, and an empty page
  // comes out white.
  EXPECT_EQ(box->Picture().size(), QSize(375, 667));
  EXPECT_EQ(box->Picture().pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_NE(content->ImageCaches()->Query(page), nullptr);
  EXPECT_EQ(loadDone, 1);
}

TEST_F(PageFlowItemTest, RecyclingARenderingBoxNeitherShowsNorCaches) {
  TFeskPage* page = AddPage(QSize(375, 667));
  TPageFlowItem* box = Box(page);
  // The worker is held before the load starts, so the build cannot finish ahead of the recycle.
  const auto gate = BlockPool();
  box->StartLoadPage();
  ASSERT_NE(box->PageLayer(), nullptr);
  box->RecylePage();
  gate->set_value();
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(!content->Loading().Contains(box)); }, 60000));
  EXPECT_EQ(box->States(), TNodeLoadStates{S::wsNoneLoad});
  EXPECT_TRUE(box->ImageTag().isEmpty());
  EXPECT_TRUE(box->Picture().isNull());
  EXPECT_EQ(content->ImageCaches()->Query(page), nullptr);
  // A recycled load still reports its end, and only once.
  EXPECT_EQ(loadDone, 1);
}

// Holds the pool's worker inside a preview build's walk over the page: the walk
// logs each picture it takes into the image cache.
class WalkGate final : public TAppender {
 public:
  // A promise can be set only once, which is why held lets later messages pass.
  std::promise<void> entered;
  // Must be assigned before the appender is added, because waiting on an empty future is
  // undefined.
  std::shared_future<void> open;
  std::atomic<bool> held{false};

 protected:
  void DoAppend(const TLoggingEvent* event) override {
    // The main thread must pass: it runs the test that releases the worker, and blocking it would
    // hang both.
    if (platform::IsMainThread() || held) return;
    if (!event->Msg().startsWith(QStringLiteral("Add image")) && !event->Msg().startsWith(QStringLiteral("Reference image")))
      return;
    held = true;
    entered.set_value();
    open.wait();
  }
};

// A recycle stops the first build while its walk still reads the page; a
// restart and a second recycle end the box's load and let its page go. The
// walk goes on reading the page: it must still be there (a string past the
// allocator's mapping threshold is unmapped when freed).
TEST_F(PageFlowItemTest, ABuildStillWalkingAfterRecycleRestartRecycleReadsAPageStillThere) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("walk.png"));
  QImage picture(9, 7, QImage::Format_ARGB32);
  picture.fill(0xFF123456);
  ASSERT_TRUE(picture.save(file));
  // Each letter is one byte in UTF-8, so the stored URL takes 33 MiB.
  const QString longURL(33 * 1024 * 1024, QLatin1Char('u'));
  TFeskPage* page = AddPage(QSize(375, 667));
  pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
  // The first picture's message stops the walk with the long URL and the last control still ahead,
  // so they are read only after the box has let the page go.
  for (const QString& url : {file, longURL, file}) {
    pugi::xml_node control = controls.append_child("control");
    control.append_attribute("controlTypeID") = "__unknown__";
    // pugixml copies the text, so the temporary UTF-8 buffer may end with the statement.
    control.append_child("URL").text() = url.toUtf8().constData();
  }
  TPageFlowItem* box = Box(page);

  auto gate = std::make_shared<WalkGate>();
  gate->SetName(QStringLiteral("walk-gate"));
  std::promise<void> release;
  gate->open = release.get_future().share();
  std::future<void> entered = gate->entered.get_future();
  TLogger& log = TLogger::GetInstance();
  // The logger is shared by the whole process, so the level is remembered and put back at the end.
  const TLevel* level = log.GetLevel();
  log.SetLevel(TLevel::Debug());
  log.AddAppender(gate);
  box->StartLoadPage();
  ASSERT_EQ(entered.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the walk took the first picture";
  // The worker is stuck inside this build, so the recycle can only tell it to stop, not wait for
  // it.
  box->RecylePage();
  // This build queues behind the held one and cannot start, so the next recycle can remove it at
  // once.
  box->StartLoadPage();
  box->RecylePage();
  EXPECT_FALSE(content->Loading().Contains(box)) << "the second build was removed unstarted";
  // Has to come before the wait below: the task posted there cannot run while the walk is held.
  release.set_value();
  // The pool runs in order: this runs once the first build's walk is over.
  std::promise<void> after;
  TExecutor::Post([&after](IWorkerTask&) { after.set_value(); }, nullptr);
  ASSERT_EQ(after.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  log.RemoveAppender(QStringLiteral("walk-gate"));
  log.SetLevel(level);
  // Runs whatever the builds left queued for the main thread, so that a late result would show up
  // in the checks below.
  QCoreApplication::processEvents();
  EXPECT_EQ(box->States(), TNodeLoadStates{S::wsNoneLoad});
  EXPECT_TRUE(box->Picture().isNull());
}

}  // namespace
}  // namespace tavlo::test
