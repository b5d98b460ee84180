// Auto-fit: unpacking the shipped sample content through the start-up path
// against a plain libzip extraction of the same package (vs_floor), and filling
// 200 selected labels with names as one undo step against setting their texts
// directly (vs_floor, with the fill's time per label).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <zip.h>

#include "assets/autofit/auto_fit_builders.h"
#include "assets/autofit/auto_fit_manager.h"
#include "assets/autofit/auto_fit_resource.h"
#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "foundation/legacy_option.h"
#include "support/against_floor.h"
#include "support/app_setup.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

// Two benchmarks each hand RunAgainstFloor a pair of lambdas, the operation and its floor, and
// each lambda times only its own core and returns the seconds. Preparation such as writing the old
// marker file, emptying a folder or undoing a fill therefore stays out of the figures. Both
// benchmarks share the global category registry and the global thread pool, so the pool is drained
// and the event loop run before loaded content is relied on. The fill unpacks the package itself
// only when the registry is still empty.
constexpr int kLabels = 200;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// The package the build puts beside the program.
QString FitPackage() {
  // Looks in dat beside the program first, then in dat one level up; the first hit wins. When
  // neither has the package the result is empty, which both benchmarks turn into a skip.
  const QString here = QCoreApplication::applicationDirPath();
  for (const QString& dir : {here + QStringLiteral("/dat"), here + QStringLiteral("/../dat")}) {
    if (QFileInfo(dir + QStringLiteral("/autoFitResource.zip")).isFile()) return dir + QStringLiteral("/autoFitResource.zip");
  }
  return {};
}

// Waits by yielding, without running this thread's event loop. Anything the pool jobs post to this
// thread is still undelivered on return, so callers that need it call processEvents afterwards.
void WaitPoolIdle() {
  while (QThreadPool::globalInstance()->activeThreadCount() > 0) QThread::yieldCurrentThread();
}

bool PlainExtract(const QString& package, const QString& target) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr) return false;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    const QString path = target + u'/' + QString::fromUtf8(st.name);
    // QFile::open creates no missing folders, so an entry such as a/b.png needs target/a made
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    // Zero-filling a buffer that zip_fread is about to overwrite would add cost to the floor, so
    // the bytes start uninitialized.
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(bytes);
  }
  // The archive was opened read-only, so it can be dropped without the write step of zip_close.
  zip_discard(archive);
  return true;
}

void BM_UnpackSampleContent(benchmark::State& state) {
  bench::SetUpAppOnce();
  WaitPoolIdle();
  const QString package = FitPackage();
  if (package.isEmpty()) {
    state.SkipWithError("no package beside the program");
    return;
  }
  QTemporaryDir floorFolder;
  const QString target = GetAutoFitResourcePath();
  RunAgainstFloor(
      state,
      [&] {
        // An outdated folder makes the start-up path unpack again.
        QDir().mkpath(target);
        // Written on every round, since the previous round left the folder up to date. The file is
        // closed before the call because QFile buffers its writes.
        QFile stale(target + QStringLiteral("/resource.cfg"));
        if (stale.open(QIODevice::WriteOnly)) stale.write(R"({"version":4})");
        stale.close();
        QElapsedTimer timer;
        timer.start();
        TAutoFitManager::ExtractResource(package, target);
        // The order matters: the jobs finish first, then processEvents delivers what they posted.
        // Both belong to the measured time, because the content counts as loaded only after them.
        WaitPoolIdle();
        QCoreApplication::processEvents();
        const double seconds = Seconds(timer);
        // Checked after the clock is read. The expected count is tied to the shipped package, so
        // adding or removing a category there means changing it here.
        if (TAutoFitCategorys::I().GetCount() != 2) state.SkipWithError("the content did not load");
        return seconds;
      },
      [&] {
        // Every round starts from an empty folder; removeRecursively deletes the folder itself
        // too, hence the mkpath.
        QDir(floorFolder.path()).removeRecursively();
        QDir().mkpath(floorFolder.path());
        QElapsedTimer timer;
        timer.start();
        if (!PlainExtract(package, floorFolder.path())) state.SkipWithError("plain extraction failed");
        return Seconds(timer);
      });
}
BENCHMARK(BM_UnpackSampleContent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

struct FillFixture : bench::PageEditorRig {
  FillFixture() {
    QString xml = QStringLiteral("<controls>");
    for (int i = 0; i < kLabels; ++i) {
      // Lays the labels out ten to a row: l37 gets x = 7 * 100 = 700 and y = 3 * 40 = 120. The
      // steps of 100 and 40 exceed the 90 x 30 size, so no labels overlap, and the last row, at y
      // = 760, is well inside the page.
      xml += QStringLiteral(R"(<control controlID="l%1" controlTypeID="Label" x="%2" y="%3" w="90" h="30" zOrder="%1"/>)")
                 .arg(i)
                 .arg(i % 10 * 100)
                 .arg(i / 10 * 40);
    }
    TFeskPage* page = bench::AddWebPage(*document, QStringLiteral("P"), (xml + QStringLiteral("</controls>")).toUtf8(),
                                        QSize(1100, 6000));
    ready = worker->LoadPage(page, false, false);
  }
  bool ready = false;
};

void BM_FillTwoHundredLabelsWithNames(benchmark::State& state) {
  bench::SetUpAppOnce();
  WaitPoolIdle();
  FillFixture& f = bench::Once<FillFixture>();
  const QString package = FitPackage();
  if (!f.ready || package.isEmpty()) {
    state.SkipWithError("no page editor or no package");
    return;
  }
  // When a filter runs this benchmark alone, nothing has loaded the content yet; after the
  // unpacking benchmark it is already there.
  if (TAutoFitCategorys::I().GetCount() == 0) {
    TAutoFitManager::ExtractResource(package, GetAutoFitResourcePath());
    WaitPoolIdle();
    QCoreApplication::processEvents();
  }
  TFeskGroup* group = f.worker->GetActiveGroup();
  // Clearing first makes the selection exactly the group's items, which both the fill and the
  // floor then work on.
  group->SelNone(false);
  for (TFeskComponent* com : group->Items()) group->AddComToSelItems(com);
  TAutoFitManager::I().SetPageWorker(f.worker.get());
  TAutoFitParams names;
  names.StringDataType = TAutoFitTextDataType::dtPeopleName;
  names.AdditionalInfo = 2;
  TAutoFitStringResourceBuilder builder(TAutoFitCategorys::I());
  double filled = 0;
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        TAutoFitManager::I().AutoFitSelComs(names);
        const double seconds = Seconds(timer);
        filled += seconds;
        // Takes the names out again after the clock is read. A single call is enough only while
        // the whole fill remains one undo step.
        f.worker->GetUndoManager()->Undo();
        return seconds;
      },
      [&] {
        // The names are fetched before the timer starts, so the floor is the bare property writes.
        const QStringList values = builder.GetResources(names, kLabels);
        QElapsedTimer timer;
        timer.start();
        qsizetype i = 0;
        // The index wraps when there are fewer names than labels: with 150 names, label 150 takes
        // the first one again.
        for (TFeskComponent* com : group->SelItems())
          com->SetComponentPropValue(QStringLiteral("Text"), values[i++ % values.size()]);
        return Seconds(timer);
      });
  // Uses the fill time alone, without undo or floor: 0.02 s over 10 iterations of 200 labels gives
  // 10 microseconds per label.
  state.counters["per_label_us"] = filled * 1e6 / (static_cast<double>(state.iterations()) * kLabels);
}
BENCHMARK(BM_FillTwoHundredLabelsWithNames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
