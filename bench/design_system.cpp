// A design-system library of 300, 1,500 and 3,000 resources: reading it into the
// model, comparing two copies, and a plain parse of the same text beside them.
// Time per resource should stay flat as the library grows.
#include <benchmark/benchmark.h>

#include <QString>
#include <string>
#include <nlohmann/json.hpp>

#include "libraries/designsystem/design_caches.h"
#include "libraries/designsystem/lib_data.h"

namespace {

// A prefix and a number appended in place: GCC 12 warns (-Wrestrict, falsely)
// on a literal plus a temporary string at -O2.
std::string Numbered(const char* prefix, std::size_t n, const char* suffix = "") {
  std::string text(prefix);
  text.append(std::to_string(n)).append(suffix);
  return text;
}

// A library with the resources spread over sections of 50, in every entity.
std::string LibraryText(int resources, const char* urlSuffix) {
  nlohmann::ordered_json lib = {{"_id", "lib1"}, {"name", "Bench"}, {"updateAt", "2026-01-02T03:04:05.000Z"}};
  const char* keys[] = {"logo", "color", "icon", "image", "fontStyle", "component"};
  for (const char* key : keys) lib[key] = nlohmann::ordered_json::array();
  for (int i = 0; i < resources; ++i) {
    // Resources go round the six entities in turn, so i / 6 is the place within an entity and the
    // further / 50 picks the section. Resource 299 is a component in section 0; resource 300 is
    // the 51st logo and opens section 1. At 3,000 resources each entity holds 500, in ten
    // sections.
    const char* key = keys[i % 6];
    auto& sections = lib[key];
    const int section = static_cast<int>(i / 6 / 50);
    // A section is added when its first resource arrives. Its ID comes from the size before the
    // push, so the IDs run s0, s1 and so on and start again in each entity.
    while (static_cast<int>(sections.size()) <= section) {
      sections.push_back({{"_id", Numbered("s", sections.size())}, {"name", "Section"},
                          {"items", nlohmann::ordered_json::array()}});
    }
    nlohmann::ordered_json item = {{"_id", Numbered("r", static_cast<std::size_t>(i))}, {"name", Numbered("Resource ", static_cast<std::size_t>(i))}};
    // key is a plain char pointer; the std::string makes this compare characters and not
    // addresses.
    if (std::string(key) == "color") {
      item["value"] = "rgba(10,20,30,0.5)";
    } else if (std::string(key) == "fontStyle") {
      item["fontFamily"] = "DejaVu Sans";
      item["fontSize"] = 14;
      item["textColor"] = "#FF102030";
      item["fontVariant"] = "i7";
    } else {
      // The suffix is used only here, so libraries built with different suffixes share IDs, names,
      // colours and fonts and differ in the URLs of logos, icons, images and components: 200 of
      // 300 resources.
      item["URL"] = Numbered("https://files.example.test/r", static_cast<std::size_t>(i), urlSuffix);
      item["dimensions"] = {{"width", 40.5}, {"height", 20}};
      if (std::string(key) == "component") item["source"] = (i % 2) ? "tavlo" : "other";
    }
    sections[section]["items"].push_back(item);
  }
  return lib.dump();
}

void BM_ParseLibrary(benchmark::State& state) {
  const std::string text = LibraryText(static_cast<int>(state.range(0)), ".png");
  for (auto _ : state) {
    // A new model each pass starts empty. The JSON parse, the filling of the model and the freeing
    // of both are timed; building the text is not.
    tavlo::TLibData lib;
    lib.Parse(tavlo::TDesignJson::parse(text));
    benchmark::DoNotOptimize(lib.GetEntity(tavlo::TEntityType::rtIcon));
  }
  state.SetComplexityN(state.range(0));
  // The flags turn the count into seconds per resource: 300 resources at 3 ms a pass are 100,000 a
  // second, inverted 0.00001 s.
  state.counters["per_resource"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseLibrary)->Arg(300)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PlainJsonParse(benchmark::State& state) {
  const std::string text = LibraryText(static_cast<int>(state.range(0)), ".png");
  // The parsed tree is dropped within the pass, so freeing it counts here as it does in
  // BM_ParseLibrary.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  state.SetComplexityN(state.range(0));
  state.counters["per_resource"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainJsonParse)->Arg(300)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_CompareLibData(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tavlo::TLibData oldLib, newLib;
  oldLib.Parse(tavlo::TDesignJson::parse(LibraryText(n, ".png")));
  newLib.Parse(tavlo::TDesignJson::parse(LibraryText(n, ".jpg")));
  for (auto _ : state) {
    // A new list each pass keeps the IDs of one comparison from piling up on the last.
    QStringList ids;
    tavlo::CompareLibData(&oldLib, &newLib, ids);
    benchmark::DoNotOptimize(ids);
  }
  state.SetComplexityN(n);
  state.counters["per_resource"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompareLibData)->Arg(300)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
