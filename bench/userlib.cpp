// User libraries of 200, 1,000 and 2,000 components (four shown libraries,
// and one imported library of 2,000): the group's load with thumbnails, one
// search keystroke over the components' search entries, and reading one
// component for insertion. Each reports its time per component
// (us_per_component, flat across sizes) and, for the load, the ratio to
// pugixml reading the same indexes and Qt decoding the same thumbnails
// (vs_floor).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <memory>
#include <pugixml.hpp>

#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"
#include "elapsed_seconds.h"
#include "support/against_floor.h"
#include "support/user_lib_account.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;
using tavlo::bench::TUserLibAccount;

double Seconds(const QElapsedTimer& ATimer) { return static_cast<double>(ATimer.nsecsElapsed()) / 1e9; }

// The same files read with plain calls.
double ReadPlainly(const TUserLibAccount& AAccount) {
  QElapsedTimer timer;
  timer.start();
  int images = 0;
  for (const QString& file : AAccount.IndexFiles) {
    pugi::xml_document doc;
    LoadUserLibXml(doc, file);
  }
  for (const QString& file : AAccount.ThumbFiles) images += QImage(file).isNull() ? 0 : 1;
  benchmark::DoNotOptimize(images);
  return Seconds(timer);
}

void GroupLoad(benchmark::State& state, int ALibraries) {
  const int coms = static_cast<int>(state.range(0));
  const TUserLibAccount account(ALibraries, coms);
  const auto group = account.Group();
  double total = 0;
  RunAgainstFloor(
      state,
      [&] {
        const double seconds = tavlo::bench::Seconds([&] { group->Load(); });
        total += seconds;
        int loaded = 0;
        for (const TFeskUserLibAsset* lib : group->ShowUserLibList()) loaded += static_cast<int>(lib->AssetList().size());
        if (loaded != coms) state.SkipWithError("components were lost");
        return seconds;
      },
      [&] { return ReadPlainly(account); });
  state.counters["us_per_component"] = total * 1e6 / (coms * static_cast<double>(state.iterations()));
}

void LoadFourLibraries(benchmark::State& state) { GroupLoad(state, 4); }
void LoadOneLibrary(benchmark::State& state) { GroupLoad(state, 1); }

void SearchOneLetter(benchmark::State& state) {
  const int coms = static_cast<int>(state.range(0));
  const TUserLibAccount account(4, coms);
  const auto group = account.Group();
  group->Load();
  QList<ISearchData*> entries;
  for (const TFeskUserLibAsset* lib : group->ShowUserLibList()) {
    for (const TFeskUserLibComAsset* com : lib->AssetList()) entries << com->SearchEntry();
  }
  const QString query = QStringLiteral("b");
  double total = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    int found = 0;
    for (const ISearchData* entry : entries) found += entry->GetMatchContent().contains(query, Qt::CaseInsensitive);
    total += Seconds(timer);
    if (found != coms) state.SkipWithError("the search missed components");
    benchmark::DoNotOptimize(found);
  }
  state.counters["us_per_component"] = total * 1e6 / (coms * static_cast<double>(state.iterations()));
}

void GetDataOfOne(benchmark::State& state) {
  const int coms = static_cast<int>(state.range(0));
  const TUserLibAccount account(4, coms);
  const auto group = account.Group();
  group->Load();
  const TFeskUserLibComAsset* com = group->ShowUserLibList().first()->AssetList().first();
  for (auto _ : state) benchmark::DoNotOptimize(com->GetData());
}

}  // namespace

BENCHMARK(LoadFourLibraries)->Arg(200)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOneLibrary)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SearchOneLetter)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetDataOfOne)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
