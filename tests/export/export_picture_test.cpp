/*
 * Tests picture export from file naming to finished files. The first tests check the helpers
 * alone: safe path components, numbering of repeated names and the limit on scale. The others run
 * whole exports through Run, which records the exporter's callbacks in an Outcome, waits until the
 * exporter has finished and freed itself, and checks that the app status is normal again. They
 * then compare names, sizes, pixels or bytes in the output folder. Setting and Written both work
 * with the fixture's out, so a test that needs an empty folder assigns a new one and must bring
 * any older setting's FilePath along.
 */
#include "export/export_picture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QImageReader>
#include <QTimer>

#include "editor/page_cache.h"
#include "export/export_names.h"
#include "export/export_paths.h"
#include "export_fixture.h"
#include "toolkit/prompt_windows.h"
#include "support/unwritable_folder.h"

namespace tavlo::test {
namespace {

TEST(ExportPaths, TitlesBecomeOneSafeComponentAndStayInside) {
  const struct {
    QString title;
    QString component;
  } cases[] = {
      {"Home", "Home"},
      {"../x/y", "___x_y"},
      {"a\\b", "a_b"},
      {QString("t") + QChar(0) + QChar(0x1F) + "u", "t__u"},
      {"..", "__"},
      {".", "_"},
      {".hidden", "_hidden"},
      {"", "_"},
      {"  ok  ", "ok"},
  };
  for (const auto& c : cases) {
    // Separators, control characters and leading dots each become one underscore. "../x/y" gives
    // two for the dots, one for the first slash and one for the second: "___x_y". Outer blanks are
    // trimmed, and an empty title still yields "_" so that a file name exists.
    const QString safe = SafePathComponent(c.title);
    EXPECT_EQ(safe, c.component) << c.title.toStdString();
    EXPECT_TRUE(IsPathInside("/out", "/out/" + safe + ".png")) << c.title.toStdString();
  }
  // The limit is counted in UTF-8 bytes, not characters: 150 letters make 300 bytes and are cut to
  // 200, which is 100 whole letters.
  const QString longName = SafePathComponent(QString(150, QChar(0x00E9)));  // two bytes each
  EXPECT_EQ(longName.toUtf8().size(), 200);
  // The parent step has to be resolved before comparing, since this path starts with "/out/" but
  // leads to /etc. The next one shares only the letters "/out", and the folder itself does not
  // count as inside.
  EXPECT_FALSE(IsPathInside("/out", "/out/../etc/x.png"));
  EXPECT_FALSE(IsPathInside("/out", "/outside/x.png"));
  EXPECT_FALSE(IsPathInside("/out", "/out"));
}

TEST(ExportPaths, UniqueNamesNumberRepeatsAndNeverHandOutOneTwice) {
  // All steps share one counter, so their order matters. The second Home.png takes Home(1).png,
  // which is why a later request for exactly that name has to become Home(1)(1).png. Names without
  // an extension are numbered apart from the .png files.
  TExportNameCounter counter;
  const struct {
    QString path;
    QString ext;
    QString result;
  } steps[] = {
      {"/o/Home.png", ".png", "/o/Home.png"},
      {"/o/Home.png", ".png", "/o/Home(1).png"},
      {"/o/Home", "", "/o/Home"},  // a folder beside the files: no clash
      {"/o/Home.png", ".png", "/o/Home(2).png"},
      {"/o/Home(1).png", ".png", "/o/Home(1)(1).png"},  // a title asking for a given name
      {"/o/Home", "", "/o/Home(1)"},
  };
  for (const auto& s : steps) EXPECT_EQ(counter.GetUniqueName(s.path, s.ext), s.result) << s.path.toStdString();
}

TEST(ExportPaths, PhoneAndPadSidesStayWithin6000) {
  // At scale 3 the long side would be 12000, so the scale drops to 6000 / 4000 = 1.5. For 375 x
  // 667 it would be 2001, which fits and keeps 3. A page already longer than 6000 is shrunk below
  // scale 1.
  EXPECT_FLOAT_EQ(TExportPicture::AdjustPageScale({2000, 4000}, 3), 1.5f);
  EXPECT_FLOAT_EQ(TExportPicture::AdjustPageScale({375, 667}, 3), 3.0f);
  EXPECT_FLOAT_EQ(TExportPicture::AdjustPageScale({7000, 100}, 1), 6000.0f / 7000.0f);
}

// What one export reported.
struct Outcome {
  int successes = 0;
  QStringList failures;
  // Counts calls of the cancel callback; it stays 0 when a test sets none, because Run wraps only
  // a callback that exists.
  int cancels = 0;
  bool finished = false;
};

class PageImages : public PhoneExportTest {
 protected:
  TExportPictureSetting Setting() const {
    TExportPictureSetting s;
    s.FilePath = out;
    s.Scale = 1;
    return s;
  }
  // Runs an export to its end; AConfigure sees the exporter before it starts.
  Outcome Run(const TExportPictureSetting& ASetting, const TFeskNodeList& ANodes,
              const std::function<void(TExportPicture*)>& AConfigure = {}) {
    // The callbacks share ownership of the outcome, so it stays valid for them even if a wait
    // below times out and Run returns while the exporter still lives.
    auto outcome = std::make_shared<Outcome>();
    // Created on the heap because auto release makes the exporter delete itself after the export;
    // Run must not delete it.
    auto* exporter = new TExportPicture(&phoneWorker, ANodes);
    exporter->SetSetting(ASetting);
    exporter->SetAutoRelease(true);
    exporter->FSuccessProc = [outcome] { ++outcome->successes; };
    exporter->FFailProc = [outcome](const QString& AText) { outcome->failures << AText; };
    exporter->FFinishedProc = [outcome] { outcome->finished = true; };
    if (AConfigure) AConfigure(exporter);
    if (exporter->FCancelProc) {
      // The test's own callback is copied out first; a wrapper that called FCancelProc by name
      // would call itself. This runs after AConfigure so that a callback set there is counted too.
      auto cancel = exporter->FCancelProc;
      exporter->FCancelProc = [cancel, outcome] {
        ++outcome->cancels;
        cancel();
      };
    }
    // Taken before Start, because the raw pointer may dangle once the export ends, whereas the
    // QPointer turns null and shows that the exporter is gone.
    QPointer<TExportPicture> alive = exporter;
    exporter->Start();
    EXPECT_TRUE(WaitUntil([&] { return outcome->finished; }));
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); })) << "the exporter frees itself";
    EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
    return *outcome;
  }
  static QSize ImageSize(const QString& APath) { return QImageReader(APath).size(); }
};

TEST_F(PageImages, AnEmptyListDoesNothing) {
  bool called = false;
  TExportPicture exporter(&phoneWorker, {});
  exporter.FSuccessProc = [&] { called = true; };
  exporter.FFailProc = [&](const QString&) { called = true; };
  exporter.FFinishedProc = [&] { called = true; };
  exporter.Start();
  // Callbacks could also arrive as posted events, so these are run before concluding that none was
  // called.
  DrainPostedEvents();
  EXPECT_FALSE(called);
  EXPECT_FALSE(exporter.IsRuning());
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  EXPECT_TRUE(Written().isEmpty());
}

TEST_F(PageImages, NamesFollowTheTreeAndNumbering) {
  // Two titles that become the same name, and a folder of that name beside them.
  TFeskPage* first = AddPhonePage("Home/");
  TFeskPage* second = AddPhonePage("Home\\");
  TFeskModule* folder = phone->GetDocument()->AddModule(PhoneRoot(), "Home_");
  AddPhonePage("Inner", QSize(375, 667), folder);
  TFeskPage* escaping = AddPhonePage("../x/y");
  escaping->SetTitle("../x/y");
  const Outcome plain = Run(Setting(), {first, second, folder, escaping});
  EXPECT_EQ(plain.successes, 1);
  EXPECT_TRUE(plain.failures.isEmpty()) << plain.failures.join('|').toStdString();
  // Both "Home/" and "Home\" become "Home_", so the second page gets "(1)". The folder "Home_"
  // keeps its name because it has no extension and does not clash with Home_.png.
  EXPECT_EQ(Written(), QStringList({"Home_(1).png", "Home_.png", "Home_/Inner.png", "___x_y.png"}));
  EXPECT_EQ(ImageSize(out + "/Home_.png"), QSize(375, 667));

  // Running numbers with leading zeros for a folder of twelve pages.
  out = MakeTempFolder("numbered");
  TFeskModule* twelve = phone->GetDocument()->AddModule(PhoneRoot(), "Twelve");
  // Twelve pages need two digits, so the first is 01 and not 1.
  for (int i = 1; i <= 12; ++i) AddPhonePage(QString("P%1").arg(i), QSize(40, 30), twelve);
  TExportPictureSetting numbered = Setting();
  numbered.AutoAddSerialNumber = true;
  Run(numbered, {twelve});
  const QStringList files = Written();
  ASSERT_EQ(files.size(), 12);
  EXPECT_TRUE(files.contains("Twelve/01-P1.png"));
  EXPECT_TRUE(files.contains("Twelve/12-P12.png"));

  // Index titles in front of the names: "1.3.2 Title".
  out = MakeTempFolder("indexed");
  TFeskPage* top = AddPhonePage("Top", QSize(40, 30));
  TFeskPage* child = AddPhonePage("Child", QSize(40, 30), top);
  // Index titles are filled in for the whole tree before they are read; the expected names below
  // are built from them.
  for (TFeskAbstractNode* node : PhoneRoot()->GetAllNodes(true, TNodeDataTypes{TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData})) {
    node->SetTitleIndex();
  }
  ASSERT_TRUE(child->GetIndexTitle().contains('.')) << child->GetIndexTitle().toStdString();
  // The copy keeps AutoAddSerialNumber on, so the expected names also show that the index title is
  // used in place of the running number. The child's folder is named by the parent's plain title,
  // without its index.
  TExportPictureSetting indexed = numbered;
  indexed.FilePath = out;
  indexed.AutoSortPage = true;
  indexed.IncludeChildPage = true;
  Run(indexed, {top});
  EXPECT_EQ(Written(), QStringList({top->GetIndexTitle() + " Top.png", "Top/" + child->GetIndexTitle() + " Child.png"}));
}

TEST_F(PageImages, PicturesHaveTheirSizeAndJpgIsWhiteWhereThePageIsClear) {
  TFeskPage* tall = AddPhonePage("Tall", QSize(2000, 4000));
  TExportPictureSetting big = Setting();
  big.Scale = 3;
  Run(big, {tall});
  // Scale 3 is lowered to 1.5 for this page by the limit of 6000 a side, which gives 3000 x 6000.
  EXPECT_EQ(ImageSize(out + "/Tall.png"), QSize(3000, 6000));

  out = MakeTempFolder("jpg");
  TFeskPage* clear = AddPhonePage("Clear", QSize(60, 40));
  TExportPictureSetting jpg = Setting();
  jpg.Transprant = true;
  jpg.FileExtension = ".jpg";
  jpg.Quality = 80;
  Run(jpg, {clear});
  const QImage picture(out + "/Clear.jpg");
  ASSERT_EQ(picture.size(), QSize(60, 40));
  const QColor corner = picture.pixelColor(5, 5);
  // JPG has no transparency, so clear areas are filled with white. The bound is 250 and not 255
  // because JPG compression is lossy.
  EXPECT_GE(std::min({corner.red(), corner.green(), corner.blue()}), 250) << corner.name().toStdString();

  out = MakeTempFolder("png");
  TExportPictureSetting png = Setting();
  png.Transprant = true;
  Run(png, {clear});
  EXPECT_EQ(QImage(out + "/Clear.png").pixelColor(5, 5).alpha(), 0) << "the PNG keeps the transparency";
}

TEST_F(PageImages, AFreshlyDrawnPageIsWrittenAsTheCacheKeepsItAndAsACachedPageWouldBe) {
  // Half-transparent orange over a clear page: the JPG's white shows through.
  const QString controls = QStringLiteral(
      R"(<control controlID="s" controlTypeID="Shape" x="5" y="5" w="50" h="30" zOrder="0">)"
      R"(<color>2160616498</color><borderVisible>False</borderVisible></control>)");
  TFeskPage* page = AddPhonePage("Half", QSize(60, 40), nullptr, controls);
  const auto bytes = [](const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  for (const QString& ext : {QStringLiteral(".png"), QStringLiteral(".jpg")}) {
    SCOPED_TRACE(ext.toStdString());
    page->SetIsModified(true);  // a new code: the cache misses
    TExportPictureSetting s = Setting();
    s.Transprant = true;
    s.FileExtension = ext;
    s.Quality = ext == ".jpg" ? 80 : -1;
    // Each run writes to a new folder, so the bytes read back can come only from that run and not
    // from a file left by the one before.
    s.FilePath = out = MakeTempFolder("drawn");
    ASSERT_EQ(Run(s, {page}).successes, 1);
    const QByteArray drawn = bytes(out + "/Half" + ext);
    if (ext == ".png") {
      EXPECT_NE(GetCacheManager()->IndexEntry(page->ID()), nullptr);
      EXPECT_EQ(bytes(GetCacheManager()->SafeFilePath(page->ID())), drawn) << "the cache keeps the bytes written";
    }
    // The page is not modified between the two runs, so this one can use the cached picture; equal
    // bytes mean that both ways of writing give the same file.
    s.FilePath = out = MakeTempFolder("cached");
    ASSERT_EQ(Run(s, {page}).successes, 1);
    EXPECT_EQ(bytes(out + "/Half" + ext), drawn) << "the second export copies the cached picture";
    const QImage picture = QImage::fromData(drawn);
    ASSERT_EQ(picture.size(), QSize(60, 40));
    // The point (20, 20) lies inside the shape, which covers 5 to 55 across and 5 to 35 down. The
    // PNG keeps about half alpha there, 128 of 255, while the JPG is opaque.
    const QColor inside = picture.pixelColor(20, 20);
    EXPECT_GT(inside.red(), 150);
    EXPECT_LT(inside.green(), 200);
    EXPECT_EQ(inside.alpha(), ext == ".png" ? 128 : 255) << inside.name(QColor::HexArgb).toStdString();
  }
  // A page pictured again while its drawn picture was being written: the
  // file may hold either, so neither is indexed.
  page->SetIsModified(true);
  TFeskPageCacheQueryParameter query(page);
  const std::unique_ptr<TFeskPageCache> drawing = GetCacheManager()->FindPageCache(query, true, true);
  ASSERT_NE(drawing, nullptr);
  ASSERT_TRUE(drawing->IsUnwritten());
  GetCacheManager()->Forget(page->ID());
  ASSERT_NE(GetCacheManager()->FindPageCache(query, true), nullptr);
  // The entry drawn first was forgotten and the page pictured again since, so adding it must be
  // refused. The lookup below, which does not draw, must then find nothing for the page.
  EXPECT_FALSE(GetCacheManager()->AddWrittenCache(drawing.get()));
  EXPECT_EQ(GetCacheManager()->FindPageCache(query, false), nullptr);
}

TEST_F(PageImages, AHiddenPageWritesOnlyItsChildrenAndStillCounts) {
  TFeskModule* folder = phone->GetDocument()->AddModule(PhoneRoot(), "F");
  AddPhonePage("A", QSize(40, 30), folder);
  TFeskPage* hidden = AddPhonePage("H", QSize(40, 30), folder);
  hidden->SetIsShowNode(false);
  AddPhonePage("C", QSize(40, 30), hidden);
  AddPhonePage("B", QSize(40, 30), folder);
  TExportPictureSetting s = Setting();
  s.AutoAddSerialNumber = true;
  s.IncludeChildPage = true;
  s.IsShowPageParentHidden = true;
  // The hidden page H writes no file but uses up number 2, so B becomes 03. Its child C goes into
  // the folder H, where counting starts again at 01.
  Run(s, {folder});
  // The folder's four pages give two digits.
  EXPECT_EQ(Written(), QStringList({"F/01-A.png", "F/03-B.png", "F/H/01-C.png"}));

  out = MakeTempFolder("skipped");
  s.FilePath = out;
  // With this off the hidden page is passed over before numbering, so B moves up from 03 to 02 and
  // no folder H appears.
  s.IsShowPageParentHidden = false;
  Run(s, {folder});
  EXPECT_EQ(Written(), QStringList({"F/01-A.png", "F/02-B.png"})) << "the hidden page, its children and its place are left out";
}

TEST_F(PageImages, CancelStopsBeforeTheNextPageAndReloadsTheOpenPage) {
  TFeskNodeList pages;
  for (int i = 1; i <= 5; ++i) pages << AddPhonePage(QString("P%1").arg(i), QSize(40, 30));
  TFeskPage* open = AddPhonePage("Open", QSize(50, 50));
  // A page outside the exported list is opened first, so the last check can tell that it was
  // loaded again and that the worker was not left on an exported page.
  ASSERT_TRUE(phoneWorker.LoadPage(open, false, false));
  const Outcome outcome = Run(Setting(), pages, [](TExportPicture* AExporter) {
    // The empty callback gives Run something to wrap and count. Cancel is called from the progress
    // report of page 2; that page is still written, and the export ends before page 3 without
    // reporting success or failure.
    AExporter->FCancelProc = [] {};
    AExporter->FExportProgress = [AExporter](int, int AIndex, TFeskAbstractNode*) {
      if (AIndex == 2) AExporter->Cancel(AExporter->FCancelProc);
    };
  });
  EXPECT_EQ(outcome.cancels, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_TRUE(outcome.failures.isEmpty());
  EXPECT_EQ(Written(), QStringList({"P1.png", "P2.png"}));
  EXPECT_EQ(phoneWorker.GetCurrentPage(), open);
}

TEST_F(PageImages, AnUnwritableFolderFailsWithItsPathAndLeavesNoTemporaryFile) {
  TFeskPage* page = AddPhonePage("Locked", QSize(40, 30));
  const QString locked = out + "/locked";
  ASSERT_TRUE(QDir().mkpath(locked));
  Outcome outcome;
  {
    // The guard lives only in this block, so it is gone before the folder is checked for
    // leftovers. Where the folder cannot be made to refuse writes, the test is skipped because the
    // export would succeed.
    UnwritableFolder refusing(locked);
    if (!refusing.Refuses()) GTEST_SKIP() << "no way to make a folder refuse this user here";
    TExportPictureSetting s = Setting();
    s.FilePath = locked;
    outcome = Run(s, {page});
  }
  ASSERT_EQ(outcome.failures.size(), 1);
  EXPECT_TRUE(outcome.failures.at(0).startsWith(locked + "/Locked.png: ")) << outcome.failures.at(0).toStdString();
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_TRUE(Written().isEmpty());
}

TEST_F(PageImages, TheVeilCountsAndTheEventLoopTurnsWhile50PagesExport) {
  TFeskNodeList pages;
  for (int i = 1; i <= 50; ++i) pages << AddPhonePage(QString("P%1").arg(i), QSize(40, 30));
  QStringList details;
  int turns = 0;
  QTimer ticker;
  // With interval 0 the timer fires whenever the event loop gets to run, so the count of ticks
  // shows whether the export gives control back between pages.
  ticker.setInterval(0);
  // The exporter deletes itself inside Run while the ticker is still active, so a raw pointer here
  // could be read after the exporter is gone.
  QPointer<TExportPicture> running;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++turns;
    if (running != nullptr && running->PromptAlert() != nullptr) {
      const QString text = running->PromptAlert()->PromptDetail()->text();
      // Only changes of the text are kept, so the list holds the steps the veil showed and not one
      // entry per tick.
      if (details.isEmpty() || details.last() != text) details << text;
    }
  });
  ticker.start();
  const Outcome outcome = Run(Setting(), pages, [&](TExportPicture* AExporter) {
    running = AExporter;
    AExporter->SetShowPrompt(true);
  });
  ticker.stop();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(Written().size(), 50);
  // Several pages may share a turn on a loaded machine; the loop still runs throughout.
  EXPECT_GT(turns, 3) << "the event loop ran during the export";
  ASSERT_GE(details.size(), 3) << details.join('|').toStdString();
  // Another text may follow the last page's count, so the entry before the last is accepted as
  // well. Reading it needs at least two entries, which the ASSERT above ensures.
  EXPECT_TRUE(details.last().contains("50 / 50") || details.at(details.size() - 2).contains("/ 50"))
      << details.join('|').toStdString();
  EXPECT_TRUE(std::any_of(details.begin(), details.end(), [](const QString& t) { return t.contains("1 / 50"); }));
}

}  // namespace
}  // namespace tavlo::test
