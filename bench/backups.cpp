// Backups of a project of 300 pages of 100 components: a forced backup (the
// whole container written, the property entry added, the file written and
// checked) beside writing the same bytes with a plain call, and the listing of
// sixty backups on the worker in the normal mode (opens each archive for its
// property entry) and in the simple mode (file names only).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"

namespace {

using namespace tavlo;

constexpr int kPages = 300;
constexpr int kComponents = 100;
constexpr int kListed = 60;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<TFeskDocument> doc;
  QByteArray written;
  Fixture() {
    // Backups go below the data root; keep them in the temporary folder.
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    TProjectManagerFactory::Reset();
    TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
    doc = std::make_unique<TFeskDocument>();
    doc->ProjectParam().Title = QStringLiteral("bench");
    for (int i = 0; i < kPages; ++i) {
      TFeskPage* page = doc->AddPage(doc->GetMainModule(), QStringLiteral("Page %1").arg(i));
      pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
      for (int c = 0; c < kComponents; ++c) {
        pugi::xml_node control = controls.append_child("control");
        control.append_attribute("controlID").set_value(QStringLiteral("C-%1-%2").arg(i).arg(c).toUtf8().constData());
        control.append_attribute("controlTypeID").set_value("Button");
        control.append_child("controlProperties").append_child("text").text().set(
            QStringLiteral("Button %1").arg(c).toUtf8().constData());
      }
    }
    doc->Write(written, true, false);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void WaitLoaded(TBackupManager& m) {
  while (m.IsLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

void BM_ForcedBackup(benchmark::State& state) {
  Fixture& f = TheFixture();
  TBackupManager m(nullptr);
  m.SetBackupCallback([&](QByteArray& stream) { f.doc->Write(stream, true, false); });
  QDateTime now = QDateTime::currentDateTime();
  TBackupManager::SetClock([&] { return now; });
  for (auto _ : state) {
    now = now.addSecs(1);
    benchmark::DoNotOptimize(m.ForceBackup(TBackupMode::bmNormal));
  }
  TBackupManager::SetClock({});
  state.counters["bytes"] = static_cast<double>(f.written.size());
}
BENCHMARK(BM_ForcedBackup)->Unit(benchmark::kMillisecond);

// What the same bytes cost to write with a plain call.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state) {
  Fixture& f = TheFixture();
  const QString path = f.dir.path() + QStringLiteral("/plain.tvlp");
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(f.written) != f.written.size()) state.SkipWithError("write");
  }
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

void Listing(benchmark::State& state, TBackupLoadMode mode) {
  Fixture& f = TheFixture();
  {
    TBackupManager maker(nullptr);
    maker.SetBackupCallback([&](QByteArray& stream) { stream = f.written; });
    QDateTime now = QDateTime::currentDateTime().addYears(1);
    TBackupManager::SetClock([&] { return now; });
    while (maker.BackupList().size() < static_cast<size_t>(kListed)) {
      now = now.addSecs(1);
      if (maker.ForceBackup(TBackupMode::bmNormal) == nullptr) {
        state.SkipWithError("backup failed");
        TBackupManager::SetClock({});
        return;
      }
    }
    TBackupManager::SetClock({});
  }
  TBackupManager m(nullptr);
  m.SetLoadMode(mode);
  for (auto _ : state) {
    m.LoadBackups();
    WaitLoaded(m);
    if (m.BackupList().size() < static_cast<size_t>(kListed)) state.SkipWithError("listing incomplete");
  }
}

void BM_ListingNormal(benchmark::State& state) { Listing(state, TBackupLoadMode::BlNormal); }
void BM_ListingSimple(benchmark::State& state) { Listing(state, TBackupLoadMode::BlSimple); }
BENCHMARK(BM_ListingNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingSimple)->Unit(benchmark::kMillisecond);

}  // namespace
