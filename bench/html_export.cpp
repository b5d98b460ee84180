// The HTML package of phone projects of 50 and 500 pages (375 x 667, ten
// basic components a page), whole project, written as a ZIP, with the
// program's own template; the window's run of it also for a web project:
// - per_page_ms: the export's time per page, pictures included;
// - pictures_per_page_ms: the part spent picturing pages on the main thread;
// - floor_per_page_ms: the project's entries plainly copied into a new ZIP
//   with libzip (read, deflate, write), per page;
// - peak_mib / budget_mib: the growth of the resident size over the export
//   (its peak above the level before it) beside three times the template and
//   the project file; package_peak_mib the same for the package step alone
//   (pictures already made), which is what the budget is about.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "document/project_manager.h"
#include "document/startup_registration.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "export/export_html.h"
#include "export/html_export_run.h"
#include "support/page_editor_kinds.h"
#include "support/phone_pages.h"
#include "support/process_memory.h"

namespace {

using namespace tavlo;
using tavlo::bench::kPhone;
using tavlo::bench::TenComponents;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// The project's entries read and written again as a new ZIP: the least any
// package of them costs.
void CopyEntries(const QString& AFrom, const QString& ATo) {
  int error = 0;
  zip_t* source = zip_open(QFile::encodeName(AFrom).constData(), ZIP_RDONLY, &error);
  zip_t* target = zip_open(QFile::encodeName(ATo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (source == nullptr || target == nullptr) return;
  QList<QByteArray> kept;
  for (zip_int64_t i = 0; i < zip_get_num_entries(source, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(source, static_cast<zip_uint64_t>(i), 0, &st);
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen_index(source, static_cast<zip_uint64_t>(i), 0);
    if (st.size > 0) zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    kept.append(bytes);
    zip_source_t* data = zip_source_buffer(target, kept.last().constData(), st.size, 0);
    const zip_int64_t at = zip_file_add(target, st.name, data, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(target, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 0);
  }
  zip_close(target);
  zip_discard(source);
}

QString ViewerTemplate() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../dat/Html.zip"); }

// Web pages of 1280 x 1200 whose ten components end at 300 px: the short
// pages of a web project.
constexpr QSize kWebPage(1280, 1200);

QSize PageSizeOf(TFeskPlatform APlatform) { return APlatform == TFeskPlatform::MtWeb ? kWebPage : kPhone; }

// Writes a project of count pages of ten components into work, points the
// export at the viewer template beside the program and opens the project;
// false (the bench skipped) when either is missing.
bool OpenProject(benchmark::State& state, const QTemporaryDir& work, int count, TProjectManager& manager,
                 TFeskPlatform APlatform = TFeskPlatform::MtMobile) {
  const QString file = work.filePath(QStringLiteral("P.tvlp"));
  {
    TFeskDocument document;
    document.ProjectParam().Params.FeskPlatform = APlatform;
    for (int i = 0; i < count; ++i) {
      bench::AddPlatformPage(document, APlatform, PageSizeOf(APlatform), QStringLiteral("P%1").arg(i),
                             TenComponents(i), PageSizeOf(APlatform));
    }
    QByteArray stream;
    document.WriteFile(stream, file, true, true);
  }
  const QString templ = ViewerTemplate();
  if (!QFileInfo::exists(templ)) {
    state.SkipWithError("no dat/Html.zip beside the program");
    return false;
  }
  TFeskExportHtmlResource::SetTemplatePathOverride(templ);
  if (!manager.OpenProject(nullptr, nullptr, file, false)) {
    state.SkipWithError("the project does not open");
    return false;
  }
  return true;
}

void BM_HtmlExport(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::RegisterPageEditorKinds();
  InitRegisterClass();
  QTemporaryDir work;
  TProjectManager manager;
  if (!OpenProject(state, work, count, manager)) return;
  const QString file = work.filePath(QStringLiteral("P.tvlp"));
  const QString templ = ViewerTemplate();
  TFeskPageWorkContainer container;
  container.resize(1280, 800);
  container.show();
  TFeskPageWorker worker(container.ScrollArea(), TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(kPhone)),
                         container.GetViewAreaSize());
  container.SetWorker(&worker);
  TFeskExportHtmlResource resource;
  double exporting = 0;
  double picturing = 0;
  double floor = 0;
  qint64 peak = 0;
  qint64 packagePeak = 0;
  for (auto _ : state) {
    QTemporaryDir out;
    TExportHtmlParams params;
    params.HtmlOptions.TargetFloder = out.path();
    params.PageWorker = &worker;
    for (TFeskPage* page : manager.GetDocument()->GetAllPages()) page->SetIsModified(false);
    const qint64 before = bench::StatusKiB("VmRSS");
    bench::ResetPeak();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<THtmlExportJob> job = resource.FResouce->PrepareExport(&manager, params, true);
    const double drawn = Seconds(timer);
    const qint64 beforePackage = bench::StatusKiB("VmRSS");
    const qint64 peakSoFar = bench::StatusKiB("VmHWM");
    bench::ResetPeak();
    benchmark::DoNotOptimize(job->Run(nullptr).size());
    const double e = Seconds(timer);
    packagePeak = std::max(packagePeak, bench::StatusKiB("VmHWM") - beforePackage);
    peak = std::max({peak, peakSoFar - before, bench::StatusKiB("VmHWM") - before});
    job.reset();
    exporting += e;
    picturing += drawn;
    state.SetIterationTime(e);

    timer.restart();
    CopyEntries(file, out.filePath(QStringLiteral("copy.zip")));
    floor += Seconds(timer);
  }
  container.SetWorker(nullptr);
  TFeskExportHtmlResource::SetTemplatePathOverride(QString());
  const double n = static_cast<double>(state.iterations()) * count;
  const double budget = 3.0 * static_cast<double>(QFileInfo(templ).size() + QFileInfo(file).size()) / (1 << 20);
  state.counters["per_page_ms"] = exporting * 1e3 / n;
  state.counters["pictures_per_page_ms"] = picturing * 1e3 / n;
  state.counters["floor_per_page_ms"] = floor * 1e3 / n;
  state.counters["vs_floor"] = floor > 0 ? exporting / floor : 0;
  state.counters["peak_mib"] = static_cast<double>(peak) / 1024;
  state.counters["package_peak_mib"] = static_cast<double>(packagePeak) / 1024;
  state.counters["budget_mib"] = budget;
}
BENCHMARK(BM_HtmlExport)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The export as the window runs it (THtmlExportRun on the event loop, PNG
// encoding and the package on the export pool), 50 to 500 phone pages, and
// 200 short web pages (BM_HtmlExportRunWeb):
// - per_page_ms: from the start to the written package, per page;
// - longest_pause_ms: the longest time the main thread's event loop did not
//   answer, seen by a 1-ms timer;
// - package_kib_per_page: the written package's size per page, most of it
//   the pages' pictures.
void RunExport(benchmark::State& state, TFeskPlatform APlatform) {
  const int count = static_cast<int>(state.range(0));
  bench::RegisterPageEditorKinds();
  InitRegisterClass();
  QTemporaryDir work;
  TProjectManager manager;
  if (!OpenProject(state, work, count, manager, APlatform)) return;
  TFeskPageWorkContainer container;
  container.resize(1280, 800);
  container.show();
  TFeskPageWorker worker(container.ScrollArea(), TFeskProjectParams(APlatform, QSizeF(PageSizeOf(APlatform))),
                         container.GetViewAreaSize());
  container.SetWorker(&worker);
  TFeskExportHtmlResource resource;
  double exporting = 0;
  qint64 longest = 0;
  qint64 packageBytes = 0;
  bool failed = false;
  for (auto _ : state) {
    QTemporaryDir out;
    TExportHtmlParams params;
    params.HtmlOptions.TargetFloder = out.path();
    params.PageWorker = &worker;
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer beat;
    beat.start();
    QTimer heart;
    heart.setInterval(1);
    QObject::connect(&heart, &QTimer::timeout, [&] {
      longest = std::max(longest, beat.restart());
    });
    heart.start();
    QObject owner;
    std::shared_ptr<THtmlExportJob> job = resource.FResouce->PrepareExport(&manager, params, false);
    auto* run = new THtmlExportRun(&owner, job, &manager, &worker, {},
                                   [&](std::optional<QString> APath, std::exception_ptr AError) {
                                     failed = failed || !APath || AError != nullptr;
                                     if (APath) packageBytes += QFileInfo(*APath).size();
                                     loop.quit();
                                   });
    job.reset();
    run->Start();
    loop.exec();
    heart.stop();
    longest = std::max(longest, beat.restart());
    const double e = Seconds(timer);
    exporting += e;
    state.SetIterationTime(e);
  }
  container.SetWorker(nullptr);
  TFeskExportHtmlResource::SetTemplatePathOverride(QString());
  if (failed) state.SkipWithError("the export failed");
  const double n = static_cast<double>(state.iterations()) * count;
  state.counters["per_page_ms"] = exporting * 1e3 / n;
  state.counters["longest_pause_ms"] = static_cast<double>(longest);
  state.counters["package_kib_per_page"] = static_cast<double>(packageBytes) / 1024 / n;
}

void BM_HtmlExportRun(benchmark::State& state) { RunExport(state, TFeskPlatform::MtMobile); }
BENCHMARK(BM_HtmlExportRun)->Arg(50)->Arg(200)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlExportRunWeb(benchmark::State& state) { RunExport(state, TFeskPlatform::MtWeb); }
BENCHMARK(BM_HtmlExportRunWeb)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
