/*
 * Checks the export of the flow chart to PNG files: how a large chart is divided into parts and
 * tiles, what the options change, and what is restored afterwards. The plans are tested on plain
 * numbers. The other tests load pages of one colour each, joined by links, into a real scroll
 * view, export them, and look at the files, the alerts and the folders opened. The export reports
 * its end through a callback, so the tests keep events running until that arrives before they
 * judge the outcome.
 */
#include "flowchart/flow_chart_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/modal_recorder.h"
#include "document/memory_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "flowchart/executor.h"
#include "flowchart/link_line_drawingboard.h"
#include "flowchart/page_flow_content.h"
#include "foundation/shell.h"
#include "platform/control_bitmap.h"
#include "support/english_texts.h"
#include "support/test_environment.h"
#include "support/unwritable_folder.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// In milliseconds, as qWaitFor takes it.
constexpr int kWait = 60000;
constexpr TAlphaColor kBackground = 0xFFF0F0F0;

// The hue moves on by 37 degrees per page and wraps round: page 10 gets 370 % 360 = 10. As 37 and
// 360 share no divisor, the first 360 pages have different hues, and a pixel tells which page it
// belongs to.
QRgb PageColor(int AIndex) { return QColor::fromHsv((AIndex * 37) % 360, 200, 220).rgba(); }

TEST(FlowChartExportPlan, PartsAreBandsFromTheTopAndTilesGoColumnByColumn) {
  const TFlowChartExportLimits standard;
  const QString file = QStringLiteral("/d/chart.png");
  struct PartCase {
    QSize content;
    TFlowChartExportLimits limits;
    QString file;
    QList<QRect> rects;
    QStringList names;
  };
  // The limits are the pixels allowed per part and the tile size. In the third row 10 x 10 = 100
  // pixels at 40 per part need three parts. Each is 10 / 3 = 3 high and the last takes the
  // remaining row, so it has 4 * 10 = 40 pixels. A single part keeps the plain file name, numbers
  // go before the last suffix, and an empty chart has no parts.
  const PartCase parts[] = {
      {{5000, 9000}, standard, file, {{0, 0, 5000, 4500}, {0, 4500, 5000, 4500}}, {"/d/chart_1.png", "/d/chart_2.png"}},
      {{4000, 2500}, standard, file, {{0, 0, 4000, 2500}}, {file}},
      {{10, 10}, {40, 3}, "/d/a.b.png", {{0, 0, 10, 3}, {0, 3, 10, 3}, {0, 6, 10, 4}}, {"/d/a.b_1.png", "/d/a.b_2.png", "/d/a.b_3.png"}},
      {{0, 10}, standard, file, {}, {}},
  };
  for (const PartCase& c : parts) {
    const QList<TFlowChartExportPart> plan =
        TFlowChartImageExport::PlanParts(c.content.width(), c.content.height(), c.file, c.limits);
    QList<QRect> rects;
    QStringList names;
    for (const TFlowChartExportPart& part : plan) {
      rects.append(part.Rect);
      names.append(part.FileName);
    }
    EXPECT_EQ(rects, c.rects) << c.content.width() << "x" << c.content.height();
    EXPECT_EQ(names, c.names) << c.content.width() << "x" << c.content.height();
  }

  struct TileCase {
    QSize part;
    int tile;
    QList<QRect> tiles;
  };
  // The order counts: a column is finished from top to bottom before the next begins. Tiles at the
  // right and bottom are cut to the part, so 5 x 7 in tiles of 3 ends with one of 2 x 1.
  const TileCase tiles[] = {
      {{4000, 2500}, 3000, {{0, 0, 3000, 2500}, {3000, 0, 1000, 2500}}},
      {{5, 7}, 3, {{0, 0, 3, 3}, {0, 3, 3, 3}, {0, 6, 3, 1}, {3, 0, 2, 3}, {3, 3, 2, 3}, {3, 6, 2, 1}}},
  };
  for (const TileCase& c : tiles) {
    EXPECT_EQ(TFlowChartImageExport::PlanTiles(c.part, c.tile), c.tiles) << c.part.width() << "x" << c.part.height();
  }
}

// Pages of one colour each, with a link from every page to the next; the
// desktop's opener records instead of opening.
class FlowChartExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TExecutor::Initialise(); }
  static void TearDownTestSuite() { TExecutor::Finalise(); }
  void SetUp() override {
    InstallMessageStrs(BuiltInTable(2));
    // Limits() gives access to shared settings that a test may lower, so the values are kept for
    // TearDown to put back.
    savedLimits = TFlowChartImageExport::Limits();
    folder = MakeTempFolder(QStringLiteral("export"));
    // The address names a socket that does not exist in the new folder. No file manager can answer
    // there, and the export turns to the desktop opener recorded below.
    savedBus = SetFileManagerBusAddress(QStringLiteral("unix:path=") + folder + QStringLiteral("/no-bus"));
    // The opener captures the fixture, so TearDown must replace it before the fixture is gone.
    savedOpener = SetDesktopOpener([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
    view = std::make_unique<TPageFlowScrollView>(nullptr, MakeTempFolder(QStringLiteral("chart")));
    // A scroll bar that comes with the pages would lay the chart out again.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->resize(1000, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    content = view->Content();
    content->Params().SetPageScale(0.5f);
    content->Params().SetIsShowDeviceShell(false);
    content->Params().SetPageShowMode(TFlowChartShowMode::smFixedRowPageSize);
    // Three pages to a row: 18 pages make six rows, and 3 pages make a single one.
    content->Params().SetFixedRowPageCount(3);
    content->Params().SetBackgroundColor(kBackground);
    doc.ProjectParam().Params.FDefaultPageSize = QSize(400, 600);
  }
  void TearDown() override {
    // The view goes first, while the test's limits, opener and bus address are still in force.
    view.reset();
    TFlowChartImageExport::Limits() = savedLimits;
    SetDesktopOpener(savedOpener);
    SetFileManagerBusAddress(savedBus);
  }

  void LoadPages(int ACount) {
    QList<TFeskPage*> list;
    // All pages are created before any link is made, because a link needs the ID of the page that
    // follows.
    for (int i = 0; i < ACount; ++i) {
      TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("P%1").arg(i + 1));
      page->GetPageDocument()->SetPageSize(QSize(400, 600));
      page->GetPageDocument()->SetFeskPlatform(TFeskPlatform::MtMobile);
      list.append(page);
    }
    for (int i = 0; i < ACount; ++i) {
      QImage picture(400, 600, QImage::Format_ARGB32);
      picture.fill(PageColor(i));
      TLinkAreaList areas;
      // The last page has no successor and gets no link, so n pages have n - 1 links.
      if (i + 1 < ACount) areas.append({{10, 500, 390, 580}, list[i + 1]->ID()});
      // The pictures and link areas are put into the cache before the chart loads its pages, so
      // the chart shows these flat colours.
      content->ImageCaches()->Put(list[i], picture, areas);
    }
    content->LoadPages(&doc, list);
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone()); }, kWait));
  }

  // Runs an export to completion; alerts are answered and kept.
  bool Export(const QString& AFile, TFlowChartExportOptions AOptions = {}) {
    // Stands ready before the export starts, so that an alert raised on the way is answered. It
    // ends with this call, which is why its texts are copied to the fixture.
    ModalRecorder recorder;
    std::optional<bool> result;
    TFlowChartImageExport::Run(*view, *content, AFile, AOptions, [&](bool ASuccess) { result = ASuccess; });
    EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }));
    alerts = recorder.shown;
    // An export that has not reported by the end of the wait counts as failed.
    return result.value_or(false);
  }

  // The chart's size may have fractions. The exported picture has the whole pixels, rounded down.
  QSize Floored() const { return QSize(int(content->Width()), int(content->Height())); }

  // Every pixel on the lines' paths outside the boxes.
  QList<QPoint> LinePoints() {
    QList<QRect> boxes;
    for (TPageFlowItem* box : content->Items()) {
      // Boxes are widened by 3 pixels, so the neighbours examined around a returned point cannot
      // lie on a box's edge.
      boxes.append(QRectF(box->pos(), box->Size()).toAlignedRect().adjusted(-3, -3, 3, 3));
    }
    QList<QPoint> points;
    TDocumentLinkLines& lines = content->LinkLines();
    for (int i = 0; i < lines.Count(); ++i) {
      const TLinkLinePath* line = lines.Items(i)->Items(0);
      for (int k = 1; k < line->Count(); ++k) {
        const QPoint from = line->Items(k - 1).Point;
        const QPoint to = line->Items(k).Point;
        // As many steps as the longer axis has pixels, so no pixel along the path is skipped: a
        // level stretch of 100 gives 101 points.
        const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        for (int t = 0; t <= steps; ++t) {
          // A stretch of length zero is divided by 1 and gives its one point.
          const QPoint p = from + (to - from) * t / std::max(1, steps);
          if (std::none_of(boxes.begin(), boxes.end(), [&](const QRect& r) { return r.contains(p); })) {
            points.append(p);
          }
        }
      }
    }
    return points;
  }

  MemoryDocument doc;
  std::unique_ptr<TPageFlowScrollView> view;
  TPageFlowChartContent* content = nullptr;
  TFlowChartExportLimits savedLimits;
  QString folder;
  QString savedBus;
  DesktopOpener savedOpener;
  QList<QUrl> opened;
  QStringList alerts;
};

// Three bands in tiles of 400 pixels, most of their boxes unloaded when the
// export starts: put together they are the chart drawn at once.
TEST_F(FlowChartExportTest, PartsInTilesPutTogetherEqualTheChartDrawnAtOnce) {
  LoadPages(18);
  const QSize size = Floored();
  // The chart must be much higher than the view, so that its lower boxes are still without
  // pictures when the export starts.
  ASSERT_GT(size.height(), 3 * view->viewport()->height());
  ASSERT_FALSE(content->Items().last()->IsLoaded());
  // Two fifths of the area per part makes 2.5 parts, which is rounded up to three.
  TFlowChartImageExport::Limits() = {qint64(size.width()) * size.height() * 2 / 5, 400};

  ModalRecorder recorder;
  std::optional<bool> result;
  // Run is called directly instead of through Export, because the waiting window has to be
  // examined while the export is under way.
  TFlowChartImageExport::Run(*view, *content, folder + QStringLiteral("/chart.png"), {},
                             [&](bool ASuccess) { result = ASuccess; });
  auto* veil = view->findChild<TFullScreenAlertWindow*>();
  ASSERT_NE(veil, nullptr);
  EXPECT_EQ(veil->InfoTitle()->text(), QStringLiteral("Exporting the UI flow. Please wait..."));
  ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  // No file manager answers here: the end says where the pictures went.
  ASSERT_TRUE(WaitUntil([&] { return !recorder.shown.isEmpty(); }));
  ASSERT_EQ(recorder.shown.size(), 1) << recorder.shown.join(u'\n').toStdString();
  EXPECT_TRUE(recorder.shown[0].contains(QStringLiteral("Export completed.\n") + QDir::toNativeSeparators(folder)))
      << recorder.shown[0].toStdString();
  EXPECT_EQ(view->findChild<TFullScreenAlertWindow*>(), nullptr);
  // The list must match in full, so a leftover working file in the folder would fail it as well.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"chart_1.png", "chart_2.png", "chart_3.png"}));
  // Three files lead to one opening of their folder.
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});

  QImage joined(size, QImage::Format_ARGB32_Premultiplied);
  joined.fill(Qt::transparent);
  {
    QPainter painter(&joined);
    int top = 0;
    for (int i = 1; i <= 3; ++i) {
      const QImage part(folder + QStringLiteral("/chart_%1.png").arg(i));
      EXPECT_EQ(part.width(), size.width());
      painter.drawImage(0, top, part);
      // The next part goes where this one really ended. A gap or an overlap between bands would
      // show in the total height or in the comparison below.
      top += part.height();
    }
    EXPECT_EQ(top, size.height());
  }
  // Covers the boxes that had no picture at the start too: the export must have loaded them before
  // drawing.
  for (int i = 0; i < content->Items().size(); ++i) {
    EXPECT_EQ(joined.pixel(content->Items()[i]->GetContentBoundRect().center()), PageColor(i)) << i;
  }

  // Loads the pictures for the whole height. The chart drawn at once would otherwise lack those
  // far from the view.
  content->LoadRange(0, size.height());
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(content->IsPagesLoadDone() && content->Items().last()->IsLoaded()); }, kWait));
  // Cut to the whole-pixel size, since images of different sizes do not compare as equal.
  const QImage atOnce = MakeControlBitmap(content).copy(QRect(QPoint(0, 0), size));
  EXPECT_TRUE(joined == atOnce);
}

TEST_F(FlowChartExportTest, TheOptionsDecideBackgroundAndLines) {
  LoadPages(3);
  const QList<QPoint> linePoints = LinePoints();
  ASSERT_GE(linePoints.size(), 2 * 50);  // two gaps of 100 between the boxes
  struct Case {
    bool transparent;
    bool links;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "transparent " << c.transparent << ", links " << c.links);
    // The two flags go into the name as digits, as in c01.png, so no case overwrites another's
    // file.
    const QString file = folder + QStringLiteral("/c%1%2.png").arg(c.transparent).arg(c.links);
    ASSERT_TRUE(Export(file, {c.transparent, c.links}));
    const QImage image = QImage(file).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), Floored());
    // Transparent means an alpha of 0, whatever the colour. Otherwise the pixel must be exactly
    // the chart's background colour.
    const auto background = [&](QPoint p) {
      return c.transparent ? qAlpha(image.pixel(p)) == 0 : image.pixel(p) == kBackground;
    };
    EXPECT_TRUE(background(QPoint(2, 2)));
    EXPECT_EQ(image.pixel(content->Items()[1]->GetContentBoundRect().center()), PageColor(1));
    // A one-pixel line lands on one of the pixels beside its path.
    for (QPoint p : linePoints) {
      // Looks at the 3 x 3 pixels around the point. Without links all nine must be background, so
      // this also proves that no line was drawn.
      bool lineNear = false;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) lineNear = lineNear || !background(p + QPoint(dx, dy));
      }
      ASSERT_EQ(lineNear, c.links) << p.x() << "," << p.y();
    }
  }
  // One file each time: the desktop shows it in its folder.
  EXPECT_TRUE(WaitUntil([&] { return opened.size() == 4; }));
  EXPECT_EQ(opened.count(QUrl::fromLocalFile(folder)), 4);
}

TEST_F(FlowChartExportTest, DisplaySettingsScrollPositionAndPicturesComeBack) {
  LoadPages(18);
  // The mode and the scroll position are set first, so that the check afterwards can tell restored
  // values from reset ones.
  content->Params().SetShowLinkLineMode(TShowLinkLineMode::lmShowSelectPage);
  content->SetCurrentSelected(content->Items()[1]);
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const int position = bar->value();
  const int client = view->viewport()->height();
  const auto near = [&](TPageFlowItem* box) {
    // A box belongs to the loaded range if it reaches into the view or one view height above or
    // below it, with a pixel or two to spare. At position 1000 with a height of 600, its bottom
    // must be at least 399 and its top at most 2202.
    return box->y() + box->Height() >= position - client - 1 && box->y() <= position + 2 * client + 2;
  };
  const auto picturesNearTheView = [&] {
    // Works in both directions: boxes in the range must have their picture, and those outside must
    // not.
    return content->IsPagesLoadDone() && std::all_of(content->Items().begin(), content->Items().end(),
                                                     [&](TPageFlowItem* box) { return box->IsLoaded() == near(box); });
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(picturesNearTheView()); }, kWait));

  // Transparent and without lines, so the export has to depart from both display settings set
  // above.
  ASSERT_TRUE(Export(folder + QStringLiteral("/chart.png"), {true, false}));
  EXPECT_EQ(content->Params().BackgroundColor(), kBackground);
  EXPECT_EQ(content->Params().ShowLinkLineMode(), TShowLinkLineMode::lmShowSelectPage);
  // The selection is the exception: it is cleared and does not come back.
  EXPECT_EQ(content->CurrentSelected(), nullptr);
  EXPECT_TRUE(content->Enable());
  EXPECT_EQ(bar->value(), position);
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(picturesNearTheView()); }, kWait));
  // The view stands halfway down, so the first box is out of range and the picture loaded for the
  // export must have been released again.
  EXPECT_FALSE(content->Items().first()->IsLoaded());
}

TEST_F(FlowChartExportTest, AnUnwritableTargetIsAlertedAndLeavesNoFile) {
  LoadPages(3);
  // A plain file takes the place of the target folder, so a path below it cannot be created.
  QFile blocker(folder + QStringLiteral("/not_a_folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString readOnly = MakeTempFolder(QStringLiteral("read-only"));
  const UnwritableFolder guard(readOnly);
  struct Case {
    const char* name;
    QString file;
    QString folder;
    bool applies;
  };
  // The third column is the folder whose listing is compared. For the first case that is the
  // folder holding the blocking file, as the target itself is no folder.
  const Case cases[] = {
      {"a file where the folder must be", blocker.fileName() + QStringLiteral("/chart.png"), folder, true},
      {"a read-only folder", readOnly + QStringLiteral("/chart.png"), readOnly, guard.Refuses()},
  };
  for (const Case& c : cases) {
    if (!c.applies) {  // a file system without the immutable flag, under a user the mode does not stop
      std::printf("not run: %s\n", c.name);
      continue;
    }
    SCOPED_TRACE(c.name);
    // Hidden files are listed too, so an unfinished file left under a hidden name would be
    // noticed.
    const QStringList before = QDir(c.folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(Export(c.file));
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.join(u'\n').contains(QStringLiteral("Failed to export the flow.")))
        << alerts.join(u'\n').toStdString();
    EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden), before);
    // A failed export must also put the background colour back and remove the waiting window.
    EXPECT_EQ(content->Params().BackgroundColor(), kBackground);
    EXPECT_EQ(view->findChild<TFullScreenAlertWindow*>(), nullptr);
  }
  // With nothing exported there is no folder to show.
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
}  // namespace tavlo::test
