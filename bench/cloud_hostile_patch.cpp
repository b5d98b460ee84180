// A cloud patch holding one page of nothing but "<a/>" elements, merged into a
// small project as a sync merges what it pulled. "peak_MB" is the rise of the
// peak resident size during the merge. The patch is refused at the page
// limits; "unlimited" runs the same page through the page upgrade without
// them, as the merge did before the limits.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "cloud/cloud_patch.h"
#include "core/document_types.h"
#include "document/format_upgrade.h"
#include "document/project_default_strategy.h"
#include "support/process_memory.h"
#include "support/zip_bytes.h"

namespace {

using namespace tavlo;

QByteArray HostilePatch(qsizetype AMegabytes) {
  QByteArray page = "<page version=\"5.0\"><controls>";
  page += QByteArray("<a/>").repeated(AMegabytes * 1024 * 1024 / 4);
  page += "</controls></page>";
  return test::MakeZipBytes({{QStringLiteral("TVLB/PG-9.tvlb"), page}});
}

void Report(benchmark::State& state, qint64 APeakBefore, qsizetype APatchBytes) {
  state.counters["peak_MB"] = static_cast<double>(bench::StatusKiB("VmHWM") - APeakBefore) / 1024.0;
  state.counters["patch_KB"] = static_cast<double>(APatchBytes) / 1024.0;
}

void BM_HostilePatchMerge(benchmark::State& state) {
  const QByteArray patch = HostilePatch(state.range(0));
  QTemporaryDir dir;
  const QString project = dir.path() + QStringLiteral("/p.tvlp");
  QFile file(project);
  file.open(QIODevice::WriteOnly);
  file.write(test::MakeZipBytes({{QStringLiteral("Main.tvlk"), "<project name=\"P\" ID=\"P-1\"/>"}}));
  file.close();
  // A pulled patch arrives as a file.
  const QString patchFile = dir.path() + QStringLiteral("/patch.zip");
  QFile pulled(patchFile);
  pulled.open(QIODevice::WriteOnly);
  pulled.write(patch);
  pulled.close();
  qint64 before = 0;
  bool refused = false;
  for (auto _ : state) {
    bench::ResetPeak();
    before = bench::StatusKiB("VmHWM");
    try {
      MergePatch(project, patchFile, nlohmann::ordered_json::array());
    } catch (const std::exception&) {
      refused = true;
    }
  }
  Report(state, before, patch.size());
  state.counters["refused"] = refused ? 1 : 0;
}

void BM_HostilePatchUnlimited(benchmark::State& state) {
  const QByteArray patch = HostilePatch(state.range(0));
  qint64 before = 0;
  for (auto _ : state) {
    bench::ResetPeak();
    before = bench::StatusKiB("VmHWM");
    TProjectDefaultDocumentStrategy strategy;
    QByteArray stream = patch;
    strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    UpgradePagesData(&strategy);
    strategy.AfterSave();
  }
  Report(state, before, patch.size());
}

}  // namespace

BENCHMARK(BM_HostilePatchMerge)->Arg(20)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostilePatchUnlimited)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
