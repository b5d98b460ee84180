#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <stdexcept>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/page_status_label.h"
#include "app/multi_instance_manager.h"
#include "app/panels/project_tree.h"
#include "app/panels/simple_project_tree.h"
#include "core/app_status.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/recent_projects.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "properties/colors_manager.h"
#include "main_window_project_fixture.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/fake_cloud_sync.h"
#include "support/log_lines.h"
#include "support/zip_bytes.h"
#include "support/service_stand_in.h"

namespace tavlo::app {
namespace {

using test::FakeCloudSync;
using test::ModalAnswerer;

// Raises while armed, as any failure inside the close would.
class FailingObserver final : public IObserver {
 public:
  void DoObserverNotify(TMessage*) override {
    if (armed) throw std::runtime_error("close failed");
  }
  bool armed = false;
};

// The real main window creating, opening and closing real project files.
class MainLifecycleTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
    InstallLifecycleTexts();
    // Each open asks the article service; the machine's resolver is not the program's.
    ASSERT_TRUE(services.IsListening());
    GetServiceSettings().ApiBase = services.ApiBase();
    TURLHelper::RefreshURLs();
  }
  void TearDown() override {
    window.reset();
    GetMain().SetProjectManager(nullptr);
    ProjectTreeFixture::TearDown();
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  static void InstallLifecycleTexts() {
    TFeskMessageStrs strs = MessageStrs();
    using M = TFeskMessageID;
    strs[M::msgProjectFileNotFound] = QStringLiteral("\"%s\", File does not exist.");
    strs[M::msgProjectExtensionError] = QStringLiteral(
        "Oops! Tavlo is incompatible with this file. Only the file with extension name\" .%s\" can be opened.");
    strs[M::msgProjectIsOpenedError] = QStringLiteral("%s is already open in another instance of Tavlo.");
    strs[M::msgMainSaveProjectQuery] = QStringLiteral("Save the project?");
    InstallMessageStrs(strs);
  }
  // The fixture project saved under the name; its path.
  QString Project(const QString& name) {
    const QString path = MakeProject(name);
    // Making it used stand-in displays; the window gets the real tree, as at start-up.
    RegisterProjectTreeDisplay();
    return path;
  }
  TProjectManager* Manager() const { return window->ProjectManager(); }
  QString OpenFileSetting() const { return GetAppOption().OpenProjectFilename; }
  // Runs the action as a user would, once the rules have enabled it.
  void Trigger(const char* name) {
    QAction* action = window->Actions()->Action(name);
    ASSERT_TRUE(test::WaitUntil([&] { return action->isEnabled() && !window->Actions()->Suspended(); })) << name;
    action->trigger();
  }

  // The pointer onto the page's row in the project tree from outside it, and
  // with AClick a click there.
  void PointAtPage(TFeskPage* page, bool AClick) {
    auto* tree = dynamic_cast<TFeskProjectTree*>(Manager()->Display());
    ASSERT_NE(tree, nullptr);
    TFeskTreeViewItem* row = tree->FindTreeViewItem(page);
    ASSERT_NE(row, nullptr);
    tree->scrollToItem(row);
    const QPoint at = tree->visualItemRect(row).center();
    // The events a pointer coming from the canvas brings (the offscreen
    // platform delivers no enter of its own).
    const QPointF global = tree->viewport()->mapToGlobal(QPointF(at));
    QEnterEvent enter(tree->viewport()->mapTo(tree, QPointF(at)), global, global);
    QApplication::sendEvent(tree, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    if (!AClick) return;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(test::WaitUntil([&] { return window->FeskPageWorker()->GetCurrentPage() == page; }));
  }
  TFeskPage* Page(const QString& title) const {
    for (TFeskPage* page : Manager()->GetDocument()->GetAllPages())
      if (page->Title() == title) return page;
    return nullptr;
  }
  // Rounds of open, AWhileOpen, Ctrl+W on the project file; the heap's growth per
  // round over the rounds from the settled one is recorded and must stay under a kB.
  void CheckHeapFlatOverRounds(const QString& path, int rounds, int settledRound,
                               const std::function<void()>& AWhileOpen, double AMaxGrowthPerRound = 1024,
                               bool AHoldDataSize = true);

  test::ServiceStandIn services;
};

TEST_F(MainLifecycleTest, AnOpenShowsTheFileAndEveryRefusalLeavesTheWindowAsItWas) {
  const QString a = Project(QStringLiteral("Alpha"));
  const QString upper = Project(QStringLiteral("Beta"));
  const QString upperName = QFileInfo(upper).path() + QStringLiteral("/Beta.TVLP");
  ASSERT_TRUE(QFile::rename(upper, upperName));
  const QString text = folder + QStringLiteral("/a.txt");
  test::WriteFileBytes(text, "PK");
  const QString broken = folder + QStringLiteral("/Broken.tvlp");
  test::WriteFileBytes(broken, "not a project");
  const QString elsewhere = Project(QStringLiteral("Elsewhere"));
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  ASSERT_NE(instances, nullptr);
  TMultiInstanceManager other(instances->Folder(), instances->InstanceID() + 1);
  other.SetOpenProject(elsewhere);

  TFrm_Main& form = ShownWindow();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tavlo"));
  form.OpenProjectFromFile(a, true);
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Alpha"));
  EXPECT_EQ(OpenFileSetting(), a);
  ASSERT_NE(form.FeskPageWorker(), nullptr);
  EXPECT_EQ(form.FeskPageWorker()->GetCurrentPage(), Manager()->Display()->GetCurrentOpenPage());
  EXPECT_NE(form.FeskPageWorker()->GetCurrentPage(), nullptr);
  EXPECT_TRUE(form.Control(QStringLiteral("Lay_WorkMain"))->isVisible());
  EXPECT_TRUE(form.FeskPageWorker()->Visible()) << "a hidden editor shows no page and takes no clicks";
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);

  // Each refused request leaves Alpha open as it was; the alert says why.
  struct TRefusal {
    QString file;
    QString alert;
  };
  const TRefusal refusals[] = {
      {a, QString()},
      {text, QStringLiteral("Only the file with extension name\" .tvlp\" can be opened.")},
      {folder + QStringLiteral("/Missing.tvlp"),
       QStringLiteral("\"%1/Missing.tvlp\", File does not exist.").arg(folder)},
      // A team copy is named by its title (without the collaboration service, its base name).
      {folder + QStringLiteral("/Shop_P1_S1.tvlt"), QStringLiteral("\"Shop_P1_S1\", File does not exist.")},
      {elsewhere, elsewhere + QStringLiteral(" is already open in another instance of Tavlo.")},
  };
  for (const TRefusal& row : refusals) {
    SCOPED_TRACE(row.file.toStdString());
    TProjectManager* before = Manager();
    ModalAnswerer answerer(modal::mrOk);
    form.OpenProjectFromFile(row.file, true);
    EXPECT_EQ(Manager(), before);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Alpha"));
    EXPECT_EQ(OpenFileSetting(), a);
    if (!row.alert.isEmpty()) {
      EXPECT_TRUE(answerer.Showed(row.alert));
    }
  }

  // The extension is checked without regard to case.
  form.OpenProjectFromFile(upperName, true);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Beta"));
  EXPECT_EQ(OpenFileSetting(), upperName);

  // A file that is no project is refused before anything closes: the open project stays and an alert says why.
  {
    ModalAnswerer answerer(modal::mrOk);
    form.OpenProjectFromFile(broken, true);
    EXPECT_TRUE(answerer.Showed(QStringLiteral("project file format invalid")));
  }
  ASSERT_NE(Manager(), nullptr);
  EXPECT_NE(form.PageWorker(), nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Beta"));
  EXPECT_EQ(OpenFileSetting(), upperName);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
}

// A project whose index is cut short: the alert says so in the user's words,
// the parser's account goes to the log, and nothing names the project left.
TEST_F(MainLifecycleTest, ABrokenIndexIsReportedInPlainWordsAndTheStatusBarForgetsTheProjectLeft) {
  const QString alpha = Project(QStringLiteral("Alpha"));
  const QString damaged = folder + QStringLiteral("/Damaged.tvlp");
  test::ZipEntries entries = test::ReadZipBytes(test::ReadFileBytes(alpha));
  bool cut = false;
  for (auto& entry : entries) {
    if (entry.first != TFeskDocument::kIndexEntry) continue;
    entry.second = entry.second.left(entry.second.size() / 2);
    cut = true;
  }
  ASSERT_TRUE(cut);
  test::WriteFileBytes(damaged, test::MakeZipBytes(entries));

  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(alpha, true);
  ASSERT_NE(Manager(), nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return form.PageWorkStatusLabel()->text().contains(QStringLiteral("Alpha")); }));

  test::ScopedLogLines log(QStringLiteral("damaged_index"));
  factory.alerts.clear();
  form.OpenProjectFromFile(damaged, true);
  EXPECT_EQ(Manager(), nullptr);
  const QString alerted = factory.alerts.join(u'|');
  EXPECT_TRUE(alerted.contains(QStringLiteral("project file format invalid"))) << alerted.toStdString();
  EXPECT_FALSE(alerted.contains(QStringLiteral("XML"))) << alerted.toStdString();
  EXPECT_TRUE(log.Errors().join(u'|').contains(QStringLiteral("XML"))) << log.Errors().join(u'|').toStdString();
  EXPECT_FALSE(form.PageWorkStatusLabel()->text().contains(QStringLiteral("Alpha")));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tavlo"));
}

TEST_F(MainLifecycleTest, OpenRequestsDuringAnOpenWaitForItAndTheLastOneWins) {
  const QString first = Project(QStringLiteral("First"));
  const QString second = Project(QStringLiteral("Second"));
  const QString third = Project(QStringLiteral("Third"));
  TFrm_Main& form = ShownWindow();
  GetHistoryProjectManager().CleanAll();
  // Both arrive while the first open processes pending events.
  QTimer::singleShot(0, &form, [&] {
    EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asOpeningProject);
    form.OpenProjectFromFile(second, true);
    EXPECT_FALSE(form.CloseProject(false)) << "nothing closes the project in the middle of its open";
    form.OpenProjectFromFile(third, true);
  });
  form.OpenProjectFromFile(first, true);
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->FileName(), third);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Third"));
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  EXPECT_FALSE(GetAppStatusManager().StatusProc()) << "the parked request ran once";
  const QStringList recent = GetHistoryProjectManager().HistoryList();
  EXPECT_TRUE(recent.contains(first));
  EXPECT_TRUE(recent.contains(third));
  EXPECT_FALSE(recent.contains(second)) << "the replaced request never opened";
}

TEST_F(MainLifecycleTest, TheSaveQueryDecidesTheCloseAndOnlyASavedPersonalProjectSynchronises) {
  struct TRow {
    const char* name;
    int answer;
    bool closes;
    bool saves;
    bool syncs;
  };
  const TRow rows[] = {
      {"Yes", modal::mrYes, true, true, true},
      {"No", modal::mrNo, true, false, false},
      {"Cancel", modal::mrCancel, false, false, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = Project(QString::fromLatin1(row.name));
    const QByteArray stored = test::ReadFileBytes(path);
    FakeCloudSync cloud;
    TFrm_Main& form = ShownWindow();
    form.OpenProjectFromFile(path, true);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(cloud.checks, QList<TSyncTrigger>{TSyncTrigger::stOpen});
    cloud.checks.clear();
    TFeskDocument* document = Manager()->GetDocument();
    document->AddPage(document->GetMainModule(), QStringLiteral("Extra"));
    ASSERT_TRUE(Manager()->CanSave());
    TProjectManager* before = Manager();
    {
      ModalAnswerer answerer(row.answer);
      // True only when the close ended here, not inside the synchronisation.
      EXPECT_EQ(form.CloseProject(true), row.closes && !row.syncs);
      EXPECT_TRUE(answerer.Showed(QStringLiteral("Save the project?")));
    }
    EXPECT_FALSE(cloud.locked);
    if (row.closes) {
      EXPECT_EQ(Manager(), nullptr);
      EXPECT_EQ(form.PageWorker(), nullptr);
      EXPECT_EQ(form.windowTitle(), QStringLiteral("Tavlo"));
      EXPECT_TRUE(OpenFileSetting().isEmpty());
      EXPECT_FALSE(form.Control(QStringLiteral("Lay_WorkMain"))->isVisible());
    } else {
      EXPECT_EQ(Manager(), before);
      EXPECT_NE(form.PageWorker(), nullptr);
      EXPECT_EQ(OpenFileSetting(), path);
    }
    EXPECT_EQ(cloud.checks.contains(TSyncTrigger::stClose), row.syncs);
    EXPECT_EQ(test::ReadFileBytes(path) != stored, row.saves);
    if (row.saves) {
      // Opened again, the file holds the added page.
      form.OpenProjectFromFile(path, true);
      ASSERT_NE(Manager(), nullptr);
      EXPECT_EQ(Manager()->GetDocument()->GetAllPages().size(), 4);
      // Left open, the next window would take it for a project a crash kept open.
      EXPECT_TRUE(form.CloseProject(false));
    }
    window.reset();
  }
}

TEST_F(MainLifecycleTest, AClosingSyncDefersTheOpenUntilItFinishesAndAFailedCloseLeavesTheLockFree) {
  const QString first = Project(QStringLiteral("First"));
  const QString second = Project(QStringLiteral("Second"));
  FakeCloudSync cloud;
  cloud.holdClose = true;
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(first, true);
  ASSERT_NE(Manager(), nullptr);

  // An unchanged project waits for its synchronisation; the open follows it.
  form.OpenProjectFromFile(second, true);
  EXPECT_EQ(Manager()->FileName(), first);
  EXPECT_EQ(cloud.params.FCloseTrigger, TProjectCloseTrigger::_ctOpenFile);
  EXPECT_EQ(cloud.params.FOpenFileName, second);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  cloud.Finish();
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->FileName(), second);
  EXPECT_FALSE(cloud.locked);

  // A close that raises inside the callback still frees the lock and forgets the file.
  FailingObserver failing;
  GetHistoryProjectManager().Observable().RegObserver(&failing);
  Trigger("Act_ProjectClose");
  ASSERT_TRUE(cloud.IsRuning());
  failing.armed = true;
  EXPECT_ANY_THROW(cloud.Finish());
  failing.armed = false;
  GetHistoryProjectManager().Observable().UnRegObserver(&failing);
  EXPECT_FALSE(cloud.locked);
  EXPECT_TRUE(OpenFileSetting().isEmpty());
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
}

TEST_F(MainLifecycleTest, ThePersonalCloudHoldsTheOpenProjectsEditorUntilItsClose) {
  const QString first = Project(QStringLiteral("First"));
  const QString second = Project(QStringLiteral("Second"));
  FakeCloudSync cloud;
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(first, true);
  ASSERT_NE(form.FeskPageWorker(), nullptr);
  EXPECT_EQ(cloud.worker, static_cast<IFeskPageWorker*>(form.FeskPageWorker()));
  EXPECT_EQ(cloud.manager, Manager());

  form.OpenProjectFromFile(second, true);
  ASSERT_EQ(Manager()->FileName(), second);
  EXPECT_EQ(cloud.worker, static_cast<IFeskPageWorker*>(form.FeskPageWorker()));
  EXPECT_EQ(cloud.manager, Manager());

  Trigger("Act_ProjectClose");
  ASSERT_EQ(form.FeskPageWorker(), nullptr);
  EXPECT_EQ(cloud.worker, nullptr) << "the freed editor stays out of the cloud's reach";
}

TEST_F(MainLifecycleTest, ANewProjectFromTheDialogReplacesTheOpenOneAndTheWindowCloseEndsIt) {
  const QString path = Project(QStringLiteral("Old"));
  FakeCloudSync cloud;
  TFrm_Main& form = ShownWindow();
  form.OpenProjectFromFile(path, true);
  ASSERT_NE(Manager(), nullptr);
  {
    ModalAnswerer answerer(modal::mrOk);
    Trigger("Act_ProjectNew");
  }
  ASSERT_NE(Manager(), nullptr);
  EXPECT_TRUE(Manager()->FileName().isEmpty());
  EXPECT_EQ(cloud.markedNew, 1);
  ASSERT_NE(form.FeskPageWorker(), nullptr);
  EXPECT_NE(form.FeskPageWorker()->GetCurrentPage(), nullptr);
  EXPECT_EQ(form.FeskPageWorker()->ProjectParams().FBackgroundColor, 0xFFFFFFFFu);
  EXPECT_TRUE(form.FeskPageWorker()->Visible());
  EXPECT_TRUE(OpenFileSetting().isEmpty());

  // Closing the window asks about the unsaved project; No lets the window go.
  {
    ModalAnswerer answerer(modal::mrNo);
    EXPECT_TRUE(form.close());
  }
  EXPECT_EQ(Manager(), nullptr);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asQuitApp);
}


// The colours of an earlier run are there once the window is built, and the
// close writes them back instead of an empty store.
TEST_F(MainLifecycleTest, TheColourStoreIsReadAtStartAndKeptThroughTheClose) {
  const QString path = GetColorsManager().FilePath();
  test::WriteFileBytes(path,
                       "<Tavlo version=\"1.0\"><recentColors><recentColors color=\"4294901760\" fillKind=\"ftSolid\"/>"
                       "</recentColors><favoriteColors><favoriteColors color=\"4278190335\" fillKind=\"ftSolid\"/>"
                       "</favoriteColors><expandModes><expandMode>emFavorite</expandMode></expandModes></Tavlo>");
  TFrm_Main& form = ShownWindow();
  ASSERT_EQ(GlobalRecentColors().size(), 1u);
  EXPECT_EQ(GlobalRecentColors()[0]->Color, 4294901760u);
  ASSERT_EQ(GlobalFavoriteColors().size(), 1u);
  EXPECT_EQ(GlobalFavoriteColors()[0]->Color, 4278190335u);
  EXPECT_TRUE(GlobalExpandModes().Contains(TLsColorBoxExpandMode::emFavorite));
  EXPECT_TRUE(form.close());
  const QByteArray written = test::ReadFileBytes(path);
  EXPECT_TRUE(written.contains("4294901760")) << written.toStdString();
  EXPECT_TRUE(written.contains("4278190335")) << written.toStdString();
  EXPECT_TRUE(written.contains("emFavorite")) << written.toStdString();
}

// Closing (Ctrl+W) frees what the open made: over 200 rounds of reopening the
// same project neither the heap in use nor the process's data size grows once
// the caches have filled. Each is sampled every round from the settled round
// on and its growth is the slope of the best-fitting line, so the chance state
// of one round (the allocator's per-thread caches, where its top lies) moves
// it little. The data size is read as the program leaves it, untrimmed: it is
// what the process holds from the system, its allocator's free blocks included.
TEST_F(MainLifecycleTest, TwoHundredClosesAndReopensLeaveTheHeapFlat) {
  CheckHeapFlatOverRounds(Project(QStringLiteral("Soak")), 200, 50, {});
}

// Whatever showing a page makes goes with its project.
TEST_F(MainLifecycleTest, ClosesAndReopensAfterSwitchingPagesLeaveTheHeapFlat) {
  // A page with nothing on it gets no thumbnail.
  const QString path = MakeProject(QStringLiteral("Pages"), TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    for (TFeskPage* page : document->GetAllPages())
      test::SetControls(page, test::ShapeControl(QStringLiteral("s"), 0, 10, 10));
  });
  RegisterProjectTreeDisplay();
  // A thumbnail left behind is about 100 kB of heap a round; what the pages'
  // editors stir in the allocator under load stays far below 16 kB. The data
  // size is not held here: under load this test's pool threads move it by tens
  // of kB a round.
  CheckHeapFlatOverRounds(
      path, 80, 20,
      [this] {
        // Pointing at the shown page's row shows its thumbnail beside the tree.
        PointAtPage(window->FeskPageWorker()->GetCurrentPage(), false);
        for (const char* title : {"P1", "P2"}) PointAtPage(Page(QString::fromLatin1(title)), true);
      },
      16 * 1024, false);
}

void MainLifecycleTest::CheckHeapFlatOverRounds(const QString& path, int rounds, int settledRound,
                                                const std::function<void()>& AWhileOpen,
                                                double AMaxGrowthPerRound, bool AHoldDataSize) {
  const double kMaxGrowthPerRound = AMaxGrowthPerRound;
  TFrm_Main& form = ShownWindow();
  form.activateWindow();
  // On a loaded machine threads meeting in the allocator make it open new
  // arenas, which the data size counts though nothing leaked; the arenas open
  // now serve every later round.
  mallopt(M_ARENA_MAX, 1);
  const auto heapInUse = [] {
    // Whatever a close handed to deferred deletion has gone before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<double>(mallinfo2().uordblks);
  };
  // The /proc/self/status figures in bytes, by key.
  const auto status = [] {
    QHash<QByteArray, double> result;
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return result;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const qsizetype colon = line.indexOf(':');
      if (colon > 0 && line.endsWith(" kB"))
        result.insert(line.left(colon), line.mid(colon + 1).chopped(3).trimmed().toDouble() * 1024);
    }
    return result;
  };
  struct Trend {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    void Add(double x, double y) { n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y; }
    double Slope() const { return (n * sxy - sx * sy) / (n * sxx - sx * sx); }
  };
  Trend heap, data, anon;
  for (int round = 1; round <= rounds; ++round) {
    // The stand-ins' records of the open's prompts and requests are the test's, not the program's.
    factory.alerts.clear();
    services.ClearRequests();
    form.OpenProjectFromFile(path, true);
    ASSERT_NE(Manager(), nullptr) << "round " << round;
    if (AWhileOpen) AWhileOpen();
    if (HasFatalFailure()) return;
    QAction* close = window->Actions()->Action("Act_ProjectClose");
    ASSERT_TRUE(test::WaitUntil([&] { return close->isEnabled() && !window->Actions()->Suspended(); }));
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form, Qt::Key_W,
                    Qt::ControlModifier);
    ASSERT_TRUE(test::WaitUntil([&] { return Manager() == nullptr; })) << "round " << round;
    if (round < settledRound) continue;
    heap.Add(round, heapInUse());
    const QHash<QByteArray, double> now = status();
    ASSERT_TRUE(now.contains("VmData") && now.contains("RssAnon")) << "round " << round;
    data.Add(round, now.value("VmData"));
    anon.Add(round, now.value("RssAnon"));
  }
  RecordProperty("heap_growth_bytes_per_round", QString::number(heap.Slope(), 'f', 0).toStdString());
  RecordProperty("data_size_growth_bytes_per_round", QString::number(data.Slope(), 'f', 0).toStdString());
  RecordProperty("resident_anonymous_growth_bytes_per_round", QString::number(anon.Slope(), 'f', 0).toStdString());
  std::cout << "growth per round from round " << settledRound << " to " << rounds << ": heap in use "
            << heap.Slope() << " B, VmData " << data.Slope() << " B (RssAnon " << anon.Slope() << " B)\n";
  EXPECT_LT(heap.Slope(), kMaxGrowthPerRound);
  if (AHoldDataSize) {
    EXPECT_LT(data.Slope(), kMaxGrowthPerRound);
  }
}

}  // namespace
}  // namespace tavlo::app
