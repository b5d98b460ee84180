// The icon libraries built beside the program (build/<type>/libs/icons).
// LoadIcons: TIconManager.LoadLibrary of every package against ReadPackages,
// which only reads the same files and lists their entries with libzip; the
// ratio is what parsing the indexes and making the assets costs on top.
// VectorAllList: the icon-font picker's "All" list filled once, per row
// (time_per_row), over all glyphs of the group.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <zip.h>

#include "assets/icons/icon_manager.h"
#include "assets/icons/icon_panels.h"
#include "foundation/app_folders.h"
#include "foundation/language_manager.h"
#include "toolkit/list_box.h"

namespace {

using namespace tavlo;

// The lambda runs once per process and its result is kept, so a missing icon folder or a failed
// language load skips every benchmark that asks here. The library path has to be set before
// GetLibIconPath is read, because the folder check depends on it.
bool PrepareIcons(benchmark::State& state) {
  static const bool ready = [] {
    SetIconLibPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libs"));
    return QDir(GetLibIconPath()).exists() && GetLanguageManager().LoadDefaultLanguage();
  }();
  if (!ready) state.SkipWithError("no built icon libraries");
  return ready;
}

void LoadIcons(benchmark::State& state) {
  if (!PrepareIcons(state)) return;
  qsizetype assets = 0;
  for (auto _ : state) {
    // Freeing first makes each pass load into a new manager instead of one already filled; the
    // cost of freeing therefore counts in the measured time.
    FreeIconManager();
    GetIconManager().LoadLibrary();
    assets = GetIconManager().SvgLibrary().GetAllAssets().size() + GetIconManager().IconLibrary().GetAllAssets().size();
  }
  FreeIconManager();
  state.counters["assets"] = static_cast<double>(assets);
}
BENCHMARK(LoadIcons)->Unit(benchmark::kMillisecond);

void ReadPackages(benchmark::State& state) {
  if (!PrepareIcons(state)) return;
  // The package paths are gathered before the timed loop, so listing the folders is not part of
  // the result.
  QStringList paths;
  for (const QString& folder : {GetLibWireframeIconPath(), GetLibIconPath() + QStringLiteral("/svg")})
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.fski2")}, QDir::Files))
      paths << folder + u'/' + name;
  std::int64_t entries = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter gives the entries of one pass and not their sum over the
    // iterations.
    entries = 0;
    for (const QString& path : paths) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = file.readAll();
      zip_error_t error;
      zip_error_init(&error);
      // The 0 tells libzip not to take over the buffer, so bytes must outlive the archive; both
      // end within this loop body.
      zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
      zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
      if (archive) {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) benchmark::DoNotOptimize(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
        entries += count;
        zip_discard(archive);
      } else {
        // An opened archive owns its source and zip_discard releases both. When opening fails the
        // source still belongs to the caller and is released here.
        zip_source_free(source);
      }
      zip_error_fini(&error);
    }
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(ReadPackages)->Unit(benchmark::kMillisecond);

void VectorAllList(benchmark::State& state) {
  if (!PrepareIcons(state)) return;
  GetIconManager().LoadLibrary();
  QWidget host;
  host.resize(260, 600);
  int rows = 0;
  for (auto _ : state) {
    // Making the panel is kept out of the timing; only BuildLibrary, which fills the list, is
    // measured.
    state.PauseTiming();
    GetIconManager().CreateLibPanel(&host);
    TFrame_VectorIcons* picker = GetIconManager().IconDisplay()->VectorIcons();
    state.ResumeTiming();
    picker->BuildLibrary();
    rows = picker->AllList()->count();
  }
  // Releases the manager while host, the widget its panels were created for, still exists.
  FreeIconManager();
  state.counters["rows"] = static_cast<double>(rows);
  // The rate is rows times iterations over the elapsed seconds, and kInvert turns it into seconds
  // per row: 2000 rows in 3 passes taking 0.6 s give 10000 rows per second, so 0.0001 s.
  state.counters["time_per_row"] =
      benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(VectorAllList)->Unit(benchmark::kMillisecond);

}  // namespace
