// Page-image export of phone projects of 50 and 500 pages (375 x 667, ten
// basic components a page), the whole tree at 1x into a fresh folder. Every
// iteration renews the pages' codes, so each page is opened and pictured
// again (a cold page-image cache), as a first export of a project is.
// - per_page_ms: the export's time per page, from Start to its end;
// - floor_per_page_ms: the same pages opened, their items painted into a
//   QImage and encoded as PNG into memory, plainly one after the other;
// - vs_floor: the two summed times' ratio;
// - max_stall_ms: the longest gap between two turns of the event loop while
//   the export runs (what a user feels as a frozen window).
// The viewer program of the same projects, packed from a 64 MiB stand-in
// program: per_page_ms of the whole package; floor_per_page_ms the program and
// the project file plainly copied; main_thread_ms the part on the main thread
// (the checks and the source project), the rest runs on a pool thread.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "components/base/fesk_root_group.h"
#include "document/project_manager.h"
#include "document/startup_registration.h"
#include "export/export_app_resource.h"
#include "export/export_picture.h"
#include "foundation/app_folders.h"
#include "platform/control_bitmap.h"
#include "support/page_editor_kinds.h"
#include "support/phone_pages.h"
#include "support/phone_project.h"

namespace {

using namespace tavlo;
using tavlo::bench::kPhone;
using tavlo::bench::TenComponents;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

void BM_ImageExport(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::PhoneProject project(count, TenComponents);
  double exporting = 0;
  double floor = 0;
  double maxStall = 0;
  for (auto _ : state) {
    for (TFeskPage* page : project.pages) page->SetIsModified(true);
    QTemporaryDir out;
    TExportPictureSetting setting;
    setting.FilePath = out.path();
    setting.IncludeChildPage = true;
    auto* exporter = new TExportPicture(project.worker.get(), {project.document->GetMainModule()});
    exporter->SetSetting(setting);
    exporter->SetAutoRelease(true);
    bool finished = false;
    exporter->FFailProc = [&state](const QString& AText) { state.SkipWithError(AText.toStdString().c_str()); };
    exporter->FFinishedProc = [&finished] { finished = true; };
    QElapsedTimer turn;
    double stall = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      stall = std::max(stall, Seconds(turn));
      turn.restart();
    });
    QElapsedTimer timer;
    timer.start();
    turn.start();
    ticker.start();
    exporter->Start();
    while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();
    const double e = Seconds(timer);
    exporting += e;
    maxStall = std::max(maxStall, stall);
    state.SetIterationTime(e);

    // The floor: open, paint the items, encode; nothing else.
    timer.restart();
    for (TFeskPage* page : project.pages) {
      project.worker->LoadPage(page, false, false);
      QImage plain(kPhone, QImage::Format_ARGB32_Premultiplied);
      plain.fill(Qt::white);
      QPainter painter(&plain);
      for (TFeskComponent* com : project.worker->GetRootGroup()->Items())
        PaintControlTo(com, painter, QRectF(com->Position(), com->Size()));
      painter.end();
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter(&buffer, "png").write(plain);
      benchmark::DoNotOptimize(bytes.constData());
    }
    floor += Seconds(timer);
  }
  const double n = static_cast<double>(state.iterations()) * count;
  state.counters["per_page_ms"] = exporting * 1e3 / n;
  state.counters["floor_per_page_ms"] = floor * 1e3 / n;
  state.counters["vs_floor"] = floor > 0 ? exporting / floor : 0;
  state.counters["max_stall_ms"] = maxStall * 1e3;
}
BENCHMARK(BM_ImageExport)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ViewerExport(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  InitRegisterClass();
  // The icon packages of the build, as the program beside them would zip them.
  SetIconLibPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libs"));
  QTemporaryDir work;
  // The project written by the program's own writer, then opened as a user opens it.
  const QString file = work.filePath(QStringLiteral("P.tvlp"));
  {
    bench::PhoneProject project(count, TenComponents);
    QByteArray stream;
    project.document->WriteFile(stream, file, true, true);
  }
  const QString program = work.filePath(QStringLiteral("bin/tavlo"));
  QDir().mkpath(work.filePath(QStringLiteral("bin")));
  {
    QFile out(program);
    out.open(QIODevice::WriteOnly);
    const QByteArray block(1 << 20, '\x5a');
    for (int i = 0; i < 64; ++i) out.write(block);
  }
  TProjectManager manager;
  if (!manager.OpenProject(nullptr, nullptr, file, false)) {
    state.SkipWithError("the project does not open");
    return;
  }
  TFeskExportAppResource resource(program);
  double exporting = 0;
  double floor = 0;
  double mainThread = 0;
  for (auto _ : state) {
    QTemporaryDir out;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TAppPackJob> job = resource.FWindows->PreparePack(&manager, {out.path(), false});
    const double prepared = Seconds(timer);
    benchmark::DoNotOptimize(job->Run().size());
    job.reset();
    const double e = Seconds(timer);
    exporting += e;
    mainThread = std::max(mainThread, prepared);
    state.SetIterationTime(e);

    timer.restart();
    QFile::copy(program, out.filePath(QStringLiteral("program.copy")));
    QFile::copy(file, out.filePath(QStringLiteral("project.copy")));
    floor += Seconds(timer);
  }
  const double n = static_cast<double>(state.iterations()) * count;
  state.counters["per_page_ms"] = exporting * 1e3 / n;
  state.counters["floor_per_page_ms"] = floor * 1e3 / n;
  state.counters["vs_floor"] = floor > 0 ? exporting / floor : 0;
  state.counters["main_thread_ms"] = mainThread * 1e3;
  SetIconLibPath(QString());
}
BENCHMARK(BM_ViewerExport)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
