// The component base: writing and reading the "control" elements of a page of
// 1,000 and 3,000 components (the time per component should stay about flat,
// within some 1.2 times, from the small page to the large one), and reading a
// property by name reported as a ratio to its direct getter.
#include <benchmark/benchmark.h>

#include <QVariant>
#include <chrono>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "components/base/fesk_component.h"
#include "support/com_catalogue.h"

namespace {

using Clock = std::chrono::steady_clock;

const QString kTypes[] = {QStringLiteral("Button"), QStringLiteral("Shape"), QStringLiteral("Image"),
                          QStringLiteral("Label"), QStringLiteral("TextInput")};

std::unique_ptr<tavlo::TFeskComponent> NewComponent(int i) {
  auto com = std::make_unique<tavlo::TFeskComponent>(nullptr, kTypes[i % 5], nullptr, -1);
  com->AfterConstruction();
  return com;
}

// A page's components with a few non-default values each.
std::vector<std::unique_ptr<tavlo::TFeskComponent>> MakePage(int count) {
  std::vector<std::unique_ptr<tavlo::TFeskComponent>> page;
  page.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto com = NewComponent(i);
    com->SetBounds(QRectF(i % 40 * 25.5, i / 40 * 30.0, 80, 24));
    com->SetZOrder(i);
    com->SetCaption(QStringLiteral("item %1").arg(i));
    if (i % 3 == 0) com->SetColor(0xFF336699u);
    if (i % 7 == 0) com->Links()->Items(0)->SetTargetPageID(QStringLiteral("PAGE-%1").arg(i));
    page.push_back(std::move(com));
  }
  return page;
}

void SetPerComponent(benchmark::State& state, double seconds) {
  state.counters["us_per_component"] =
      seconds * 1e6 / (static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)));
}

void BM_WriteControls(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const auto page = MakePage(static_cast<int>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    pugi::xml_document document;
    pugi::xml_node controls = document.append_child("controls");
    const auto start = Clock::now();
    for (const auto& com : page) com->ComPropertyToXML(controls.append_child("control"));
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(controls.first_child());
  }
  SetPerComponent(state, seconds);
}
BENCHMARK(BM_WriteControls)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// Creating each component through both steps and reading its element.
void BM_ReadControls(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int count = static_cast<int>(state.range(0));
  pugi::xml_document document;
  pugi::xml_node controls = document.append_child("controls");
  {
    const auto page = MakePage(count);
    for (const auto& com : page) com->ComPropertyToXML(controls.append_child("control"));
  }
  double seconds = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<tavlo::TFeskComponent>> page;
    page.reserve(static_cast<size_t>(count));
    const auto start = Clock::now();
    int i = 0;
    for (const pugi::xml_node node : controls.children()) {
      page.push_back(NewComponent(i++));
      page.back()->ComXMLToProperty(node);
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    page.clear();
    state.ResumeTiming();
  }
  SetPerComponent(state, seconds);
}
BENCHMARK(BM_ReadControls)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// Reading "Alpha100" by name, as a ratio to reading the range directly.
void BM_ReadPropertyByName(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  auto com = NewComponent(0);
  const QString name = QStringLiteral("Alpha100");
  double byName = 0;
  double direct = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(com->GetComponentPropValue(name));
    byName += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(QVariant(com->GetAlpha100()->Value));
    direct += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["by_name_to_direct"] = direct > 0 ? byName / direct : 0;
  state.counters["ns_by_name"] = byName * 1e9 / (static_cast<double>(state.iterations()) * 1000);
}
BENCHMARK(BM_ReadPropertyByName)->Unit(benchmark::kMicrosecond);

}  // namespace
