// The personal cloud's work on a project file of 50 and 500 pages (each page
// a 20 KB document, a 30 KB picture per five pages, a thumbnail per page):
// - the file index, against reading the file, inflating every entry with
//   libzip and hashing the same bytes with MD5 in the same iteration;
// - a patch of 100 entries, against copying the same 100 entries with libzip;
// - the merge of a 100-entry patch, against the same libzip copy of the whole
//   file written out.
// Counters: vs_floor (the operation over its floor), us_per_entry (should stay
// flat from 50 to 500 pages) and, for the merge, peak_vs_file (the rise of the
// peak resident size over the file's size; below 3 is the goal).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>
#include <nlohmann/json.hpp>

#include "cloud/cloud_patch.h"
#include "support/against_floor.h"
#include "support/process_memory.h"
#include "support/zip_bytes.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

struct Project {
  QTemporaryDir dir;
  QString path;
  QByteArray bytes;
  QStringList names;
  int entries = 0;

  explicit Project(int APages) {
    QList<QPair<QString, QByteArray>> entries;
    entries << qMakePair(QStringLiteral("Main.tvlk"), QByteArray("<project name=\"Bench\" ID=\"B-1\"/>"));
    QRandomGenerator random(7);
    for (int p = 0; p < APages; ++p) {
      QByteArray page = "<page>";
      while (page.size() < 20000) page += "<control controlID=\"C" + QByteArray::number(p) + "\" x=\"" +
                                          QByteArray::number(random.bounded(1000)) + "\"/>";
      page += "</page>";
      entries << qMakePair(QStringLiteral("TVLB/PG-%1.tvlb").arg(p), page);
      entries << qMakePair(QStringLiteral("9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E/PG-%1.png").arg(p), QByteArray(2000, 't'));
      if (p % 5 == 0) {
        QByteArray picture(30000, Qt::Uninitialized);
        for (char& c : picture) c = static_cast<char>(random.bounded(256));
        entries << qMakePair(QStringLiteral("images/I-%1.png").arg(p), picture);
      }
    }
    for (const auto& entry : entries) names << entry.first;
    this->entries = static_cast<int>(entries.size());
    bytes = test::MakeZipBytes(entries);
    path = dir.path() + QStringLiteral("/bench.tvlp");
    Write();
  }
  void Write() const {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
  }
};

Project& ProjectOf(int APages) {
  static std::map<int, std::unique_ptr<Project>> projects;
  auto& project = projects[APages];
  if (!project) project = std::make_unique<Project>(APages);
  return *project;
}

double Seconds(const QElapsedTimer& ATimer) { return static_cast<double>(ATimer.nsecsElapsed()) / 1e9; }

// Reads and inflates every entry of the file; with hash, MD5s each one.
void ReadAll(const QString& APath, bool AHash) {
  QFile file(APath);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, nullptr);
  zip_t* za = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_file_t* entry = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    zip_fread(entry, data.data(), st.size);
    zip_fclose(entry);
    if (AHash) benchmark::DoNotOptimize(QCryptographicHash::hash(data, QCryptographicHash::Md5));
  }
  zip_discard(za);
}

// Reads the file and copies its named entries (all when none), as stored, into a new archive in memory.
QByteArray CopyEntries(const QString& APath, const QStringList& ANames) {
  QFile file(APath);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, nullptr);
  zip_t* from = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  zip_t* to = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  zip_source_keep(target);
  for (zip_int64_t i = 0; i < zip_get_num_entries(from, 0); ++i) {
    const QString name = QString::fromUtf8(zip_get_name(from, static_cast<zip_uint64_t>(i), 0));
    if (!ANames.isEmpty() && !ANames.contains(name)) continue;
    zip_file_add(to, zip_get_name(from, static_cast<zip_uint64_t>(i), 0),
                 zip_source_zip(to, from, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED, 0, 0), 0);
  }
  zip_close(to);
  zip_discard(from);
  return test::TakeZipSourceBytes(target);
}

void BM_FileIndex(benchmark::State& state) {
  Project& project = ProjectOf(static_cast<int>(state.range(0)));
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(RetrievalMD5(project.path));
        return Seconds(timer);
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        ReadAll(project.path, true);
        return Seconds(timer);
      });
  // The iteration time over the entries indexed.
  state.counters["us_per_entry"] = benchmark::Counter(static_cast<double>(project.entries) * 1e-6 *
                                                          static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

QStringList Hundred(const Project& AProject) {
  QStringList names;
  for (int i = 0; i < AProject.names.size() && names.size() < 100; i += std::max<int>(1, AProject.names.size() / 100)) {
    names << AProject.names.at(i);
  }
  return names;
}

void BM_Patch100(benchmark::State& state) {
  Project& project = ProjectOf(static_cast<int>(state.range(0)));
  const QStringList names = Hundred(project);
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        const QString patch = ExtractPatch(project.path, names);
        const double seconds = Seconds(timer);
        QFile::remove(patch);
        return seconds;
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(CopyEntries(project.path, names));
        return Seconds(timer);
      });
}

void BM_Merge100(benchmark::State& state) {
  Project& project = ProjectOf(static_cast<int>(state.range(0)));
  const QStringList names = Hundred(project);
  QList<QPair<QString, QByteArray>> entries;
  for (const QString& name : names) {
    if (!name.contains(QLatin1String(kThumbnailFolderName))) entries << qMakePair(name, QByteArray("<page/>"));
  }
  // A pulled patch arrives as a file.
  QTemporaryDir patchDir;
  const QString patch = patchDir.path() + QStringLiteral("/patch.zip");
  {
    QFile file(patch);
    file.open(QIODevice::WriteOnly);
    file.write(test::MakeZipBytes(entries));
  }
  double peak = 0;
  RunAgainstFloor(
      state,
      [&] {
        project.Write();
        bench::ResetPeak();
        const qint64 before = bench::StatusKiB("VmRSS");
        QElapsedTimer timer;
        timer.start();
        MergePatch(project.path, patch, nlohmann::ordered_json::array());
        const double seconds = Seconds(timer);
        peak = std::max(peak, static_cast<double>(bench::StatusKiB("VmHWM") - before) * 1024.0 /
                                  static_cast<double>(project.bytes.size()));
        return seconds;
      },
      [&] {
        QElapsedTimer timer;
        timer.start();
        const QByteArray copy = CopyEntries(project.path, {});
        QFile out(project.path + QStringLiteral(".copy"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(copy);
        return Seconds(timer);
      });
  state.counters["peak_vs_file"] = peak;
}

BENCHMARK(BM_FileIndex)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Patch100)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge100)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
