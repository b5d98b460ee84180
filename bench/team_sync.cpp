// Team synchronisation on the container, for projects of 50 and 500 pages of
// 40 components: the index copy sent with a check, and a 100-page patch built
// and merged back (extract, then the merge into a copy of the file in
// memory), each beside libzip copying the same container entry by entry.
// "per_page" is the time per page; "peak_x_file" the process's peak memory
// over the file's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

#include "core/document_interfaces.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"

namespace {

using namespace tavlo;

constexpr int kComponents = 40;

// Holds one built project and everything the benchmarks read from it. Members are destroyed in
// reverse order, so dir comes first: the temporary folder then outlives the manager.
struct TeamFixture {
  QTemporaryDir dir;
  std::unique_ptr<TProjectManager> manager;
  QByteArray file;
  QStringList pageIDs;
  explicit TeamFixture(int APages) {
    // The variable belongs to the whole process and must be set before the manager exists, so that
    // data paths taken from it fall in the temporary folder.
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    // The factory class and the project type are chosen before the manager is constructed and
    // CreateNew runs.
    TProjectManagerFactory::Reset();
    TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
    manager = std::make_unique<TProjectManager>();
    manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)));
    TFeskDocument* doc = manager->GetDocument();
    // The loop tests the document's own count, so pages that CreateNew may have made count towards
    // APages, and the new names carry on from that number.
    while (doc->GetAllPageCount() < APages) {
      TFeskPage* page = doc->AddPage(doc->GetMainModule(), QStringLiteral("Page %1").arg(doc->GetAllPageCount()));
      pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
      for (int c = 0; c < kComponents; ++c) {
        pugi::xml_node control = controls.append_child("control");
        // Numbering restarts on each page, so C-0 to C-39 are unique only within their page.
        control.append_attribute("controlID").set_value(QStringLiteral("C-%1").arg(c).toUtf8().constData());
        control.append_attribute("controlTypeID").set_value("Button");
        control.append_child("controlProperties").append_child("text").text().set("Button");
      }
      // The controls were added straight to the page's XML tree, so the page is marked as modified
      // by hand before the document is written.
      page->SetIsModified(true);
    }
    for (TFeskPage* page : doc->GetAllPages()) pageIDs << page->ID();
    doc->Write(file, true, false);
  }
};

// Builds each project on first use and keeps it until the process ends. Sizes up to 100 share slot
// 0 and larger ones slot 1, so 50 and 500 stay apart, but a second size on the same side of 100
// would get the project already built there.
TeamFixture& Fixture(int APages) {
  static std::unique_ptr<TeamFixture> fixtures[2];
  std::unique_ptr<TeamFixture>& slot = fixtures[APages > 100 ? 1 : 0];
  if (!slot) slot = std::make_unique<TeamFixture>(APages);
  return *slot;
}

void Counters(benchmark::State& state, int APages, qint64 AFileBytes) {
  // A rate divides the count by the seconds and the inversion turns it over: 10 iterations of 50
  // pages in 1 s give 500 per second, reported as 0.002 s per page.
  state.counters["per_page"] = benchmark::Counter(static_cast<double>(state.iterations()) * APages,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, hence the 1024. It is a high-water mark that never falls, so a
  // run also carries the peak of the runs before it.
  state.counters["peak_x_file"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / static_cast<double>(AFileBytes);
}

void BM_IndexCopy(benchmark::State& state) {
  TeamFixture& f = Fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // QByteArray shares its bytes until one side is written to, so f.file stays as built whatever
    // is done to the container.
    QByteArray container = f.file;
    auto index = f.manager->GetDocument()->EnterpriseGetMainIndexFilePath(container);
    benchmark::DoNotOptimize(index);
  }
  Counters(state, static_cast<int>(state.range(0)), f.file.size());
}

void BM_PatchAndMerge(benchmark::State& state) {
  TeamFixture& f = Fixture(static_cast<int>(state.range(0)));
  // mid stops at the end of the list: the small project sends all its 50 pages, the large one its
  // first 100 of 500.
  const QStringList sent = f.pageIDs.mid(0, 100);
  for (auto _ : state) {
    QByteArray patch;
    f.manager->GetDocument()->ExtractPagesData(patch, sent, {});
    // Each merge starts from the file as built, never from the result of the previous merge.
    QByteArray copy = f.file;
    f.manager->UpdatePagesDataInStream(copy, patch, false, {});
    benchmark::DoNotOptimize(copy);
  }
  // The time is divided by the pages of the whole project, not by the pages sent, so at 500 pages
  // a patch of 100 is spread over 500.
  Counters(state, static_cast<int>(state.range(0)), f.file.size());
}

// The same container copied entry by entry through libzip, for scale.
void BM_ZipCopy(benchmark::State& state) {
  TeamFixture& f = Fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QByteArray source = f.file;
    QByteArray target;
    auto from = GetProjectManagerFactory().CreateDocumentStrategy();
    auto to = GetProjectManagerFactory().CreateDocumentStrategy();
    from->BeforeSave(source, TDocumentOpenMode::omRead);
    to->BeforeSave(target, TDocumentOpenMode::omReadWrite);
    for (const QString& name : from->GetFileNames()) {
      QByteArray bytes;
      from->LoadResource(name, bytes);
      to->AddResource(name, bytes);
    }
    // Both containers are finished inside the timed loop, the target first while its source is
    // still open, and target is used only after that.
    to->AfterSave();
    from->AfterSave();
    benchmark::DoNotOptimize(target);
  }
  Counters(state, static_cast<int>(state.range(0)), f.file.size());
}

}  // namespace

BENCHMARK(BM_IndexCopy)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchAndMerge)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipCopy)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
