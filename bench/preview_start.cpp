// F5 in the main window (off screen) to a settled preview, beside its floor:
// the same page loaded into the page editor in preview state. The window waits
// a second before it reveals the preview and the page's after-load step; those
// waits are delays it asks for, not work: the bench's clock fires them as soon
// as nothing else is left to do, and counts them apart (delays_ms). The
// leaving after each start (Escape) is not timed. Pages of a four-page web
// project: one of 20 components and one of 3,000.
#include <benchmark/benchmark.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <pugixml.hpp>
#include <vector>

#include "app/main_form.h"
#include "app/panels/simple_project_tree.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_file.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"
#include "editor/page_worker.h"
#include "interactions/preview/preview_controller.h"
#include "platform/run_clock.h"
#include "support/against_floor.h"
#include "support/app_setup.h"

namespace {

using namespace tavlo;

constexpr int kSmallPage = 20;
constexpr int kLargePage = 3000;

// Timers fall due in virtual time; the earliest fires once the event queue is
// empty. Animations jump to their end.
class SkipDelaysClock final : public platform::IRunClock {
 public:
  SkipDelaysClock() : previous_(platform::SetRunClock(this)) {}
  ~SkipDelaysClock() override { platform::SetRunClock(previous_); }
  void Schedule(platform::TRunTimer* timer, int ms) override {
    Cancel(timer);
    due_.push_back({timer, now_ + std::max(ms, 0), seq_++});
  }
  void Cancel(platform::TRunTimer* timer) override {
    due_.erase(std::remove_if(due_.begin(), due_.end(), [timer](const Due& d) { return d.timer == timer; }),
               due_.end());
  }
  void StartAnimation(QAbstractAnimation* animation) override {
    animation->start();
    if (animation->totalDuration() >= 0) animation->setCurrentTime(animation->totalDuration());
  }
  // Fires the earliest timer; false when none is waiting.
  bool FireNext() {
    if (due_.empty()) return false;
    const auto next = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
      return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    const Due fire = *next;
    due_.erase(next);
    now_ = std::max(now_, fire.at);
    fire.timer->Fire();
    return true;
  }
  qint64 Now() const { return now_; }

 private:
  struct Due {
    platform::TRunTimer* timer;
    qint64 at;
    quint64 seq;
  };
  platform::IRunClock* previous_;
  std::vector<Due> due_;
  qint64 now_ = 0;
  quint64 seq_ = 0;
};

// Runs the event queue and the due timers until `done` holds.
template <class Done>
bool Settle(SkipDelaysClock& clock, Done done) {
  for (int rounds = 0; rounds < 100000; ++rounds) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done()) return true;
    if (!clock.FireNext()) return done();
  }
  return false;
}

QByteArray ShapeControls(const QString& prefix, int count) {
  QByteArray xml;
  for (int i = 0; i < count; ++i) {
    xml += QStringLiteral(R"(<control controlID="%1%2" controlTypeID="Shape" x="%3" y="%4" w="60" h="40" zOrder="%2"/>)")
               .arg(prefix)
               .arg(i)
               .arg(20 + i % 10 * 100)
               .arg(20 + i / 10 * 100)
               .toUtf8();
  }
  return xml;
}

struct Project {
  QTemporaryDir dir;
  QString file;
  Project() {
    file = dir.path() + QStringLiteral("/start.tvlp");
    TFeskDocument doc;
    doc.ProjectParam().Title = QStringLiteral("start");
    doc.GetMainModule()->SetTitle(QStringLiteral("start"));
    const int sizes[] = {kSmallPage, kLargePage, kSmallPage, kSmallPage};
    for (int p = 0; p < 4; ++p) {
      TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Page %1").arg(p));
      const QByteArray controls = ShapeControls(QStringLiteral("p%1s").arg(p), sizes[p]);
      page->GetPageDocument()->GetControlsData().append_buffer(controls.constData(), static_cast<size_t>(controls.size()));
      page->GetPageDocument()->SetPageSize(QSize(1100, 20 + (sizes[p] + 9) / 10 * 100));
    }
    QByteArray stream;
    doc.Write(stream, true, true);
    WriteProjectFile(file, stream);
  }
};

void RunPreviewStart(benchmark::State& state, int pageIndex) {
  bench::SetUpAppOnce();
  app::TFrm_Main window;
  if (!tavlo::bench::ShowMainWindow(window, state, 1400, 900)) return;
  // A document asks for the project factory the window registers.
  static Project project;
  window.OpenProjectFromFile(project.file, false);
  TFeskPageWorker* worker = window.FeskPageWorker();
  if (window.ProjectManager() == nullptr || worker == nullptr) {
    state.SkipWithError("the window opened nothing");
    return;
  }
  TFeskPage* page = window.ProjectManager()->GetDocument()->GetAllPages().value(pageIndex);
  worker->LoadPage(page, false, false);
  SkipDelaysClock clock;
  qint64 delays = 0;
  const auto start = [&] {
    const qint64 from = clock.Now();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(window.windowHandle(), Qt::Key_F5);
    // Settled: the page's after-load step has run (presses reach the page)
    // and the veil is gone.
    const bool settled = Settle(clock, [&] {
      const TFeskPreviewController* controller = window.PreviewController();
      return controller != nullptr && controller->IsStarted() && !controller->HitTest() &&
             controller->Prompt() == nullptr && controller->isVisible();
    });
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    delays += clock.Now() - from;
    if (!settled) state.SkipWithError("F5 did not start the preview");
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    if (!Settle(clock, [&] { return window.PreviewController() == nullptr; })) state.SkipWithError("the preview did not end");
    return seconds;
  };
  const auto loadInPreview = [&] {
    QElapsedTimer timer;
    timer.start();
    worker->SetIsPreview(true);
    bool loaded = false;
    worker->LoadPageInPreviewState(page, [&] { loaded = true; }, false, false, 0);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (!loaded) state.SkipWithError("the page did not load in preview state");
    worker->SetIsPreview(false);
    worker->LoadPage(page, false, false);
    // The editor's reload posts work (the outline's items): it runs here, not
    // inside the next start's time.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return seconds;
  };
  bench::RunAgainstFloor(state, start, loadInPreview);
  state.counters["delays_ms"] = static_cast<double>(delays) / static_cast<double>(std::max<qint64>(state.iterations(), 1));
  window.CloseProject(false);
}

void BM_PreviewStartSmallPage(benchmark::State& state) { RunPreviewStart(state, 0); }
BENCHMARK(BM_PreviewStartSmallPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_PreviewStartLargePage(benchmark::State& state) { RunPreviewStart(state, 1); }
BENCHMARK(BM_PreviewStartLargePage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
