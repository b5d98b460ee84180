// Basic kinds: writing, reading and first painting (on a 1920 x 1080 surface)
// pages of 500 and 2,000 labels, text inputs, text areas, label text inputs,
// buttons, radio buttons and radio groups, per component so growth shows.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/basic_kinds.h"
#include "support/com_catalogue.h"

namespace {

// Builds pages by cycling through a fixed list of kinds and times three stages on them: properties
// to XML, XML back to components, and a first render. All three benchmarks load the component
// catalogue before creating anything and draw on one factory filled at first use. The page vector
// owns the components while the scene merely hosts them, so Release takes them off the scene
// before they are destroyed. The read benchmark gets its input by writing such a page once,
// outside the measured loop.
const QStringList& Kinds() {
  static const QStringList kinds{"Label",  "TextInput",   "TextArea",        "LabelTextInput",
                                 "Button", "RadioButton", "RadioButtonGroup"};
  return kinds;
}

// The static is set up through a lambda so that the kinds are registered exactly once, on the
// first call.
tavlo::TFeskFactory& Factory() {
  static tavlo::TFeskFactory factory = [] {
    tavlo::TFeskFactory f;
    tavlo::RegisterBasicKinds(f);
    return f;
  }();
  return factory;
}

// A page of count components of every basic kind in turn, each on the scene.
std::vector<std::unique_ptr<tavlo::TFeskComponent>> MakePage(QGraphicsScene& scene, int count) {
  std::vector<std::unique_ptr<tavlo::TFeskComponent>> page;
  page.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<tavlo::TFeskComponent> com(
        Factory().CreateComponent(Kinds().at(i % Kinds().size()), nullptr, nullptr, -1));
    scene.addItem(com.get());
    // Twelve columns of 160 and 36 rows of 30 cover exactly 1920 x 1080. After 432 components the
    // grid starts over at the top, so i = 437 lands on (800, 0), on top of i = 5, and every
    // position stays inside the painted area.
    com->SetPosition(QPointF(i % 12 * 160.0, i / 12 % 36 * 30.0));
    // The cast gives null for kinds that are not text components; those keep the text they were
    // created with.
    if (auto* text = qobject_cast<tavlo::TFeskTextComponent*>(com.get())) {
      text->SetMultilineText(QStringLiteral("Item %1\nSecond, line").arg(i));
    }
    page.push_back(std::move(com));
  }
  return page;
}

// A scene deletes the items it still holds, and removeItem hands ownership back to the caller.
// This leaves the unique_ptrs as sole owners; it does not destroy the components.
void Release(QGraphicsScene& scene, std::vector<std::unique_ptr<tavlo::TFeskComponent>>& page) {
  for (auto& com : page) scene.removeItem(com.get());
}

void BM_WriteBasicKinds(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  QGraphicsScene scene;
  auto page = MakePage(scene, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new document per iteration keeps the tree from growing with each round; building and
    // freeing it is part of the measured time.
    pugi::xml_document document;
    pugi::xml_node controls = document.append_child("controls");
    for (auto& com : page) com->ComPropertyToXML(controls.append_child("control"));
    benchmark::DoNotOptimize(controls);
  }
  // The inverted rate is time divided by iterations and components: 10 ms for a page of 500 shows
  // as 20 microseconds. Equal values at 500 and 2,000 mean linear growth.
  state.counters["time_per_component"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
  Release(scene, page);
}

void BM_ReadBasicKinds(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  QGraphicsScene scene;
  auto source = MakePage(scene, static_cast<int>(state.range(0)));
  pugi::xml_document document;
  pugi::xml_node controls = document.append_child("controls");
  for (auto& com : source) com->ComPropertyToXML(controls.append_child("control"));
  Release(scene, source);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<tavlo::TFeskComponent>> page;
    state.ResumeTiming();
    for (const pugi::xml_node node : controls.children()) {
      // The kind comes from the attribute the write step stored, so this follows the same cycle as
      // the source page.
      std::unique_ptr<tavlo::TFeskComponent> com(Factory().CreateComponent(
          QString::fromUtf8(node.attribute("controlTypeID").value()), nullptr, nullptr, -1));
      scene.addItem(com.get());
      com->ComXMLToProperty(node);
      page.push_back(std::move(com));
    }
    state.PauseTiming();
    Release(scene, page);
    // Destroys the components while the clock is stopped; left to the end of the scope, that would
    // be timed.
    page.clear();
    state.ResumeTiming();
  }
  state.counters["time_per_component"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void BM_FirstPaintBasicKinds(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    // A new scene and new components each round, so nothing an item might keep from an earlier
    // paint can help.
    QGraphicsScene scene(0, 0, 1920, 1080);
    auto page = MakePage(scene, static_cast<int>(state.range(0)));
    surface.fill(Qt::white);
    state.ResumeTiming();
    {
      // The inner block ends the painter before the clock stops, so all its drawing is counted.
      QPainter painter(&surface);
      scene.render(&painter, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080));
    }
    state.PauseTiming();
    Release(scene, page);
    state.ResumeTiming();
  }
  state.counters["time_per_component"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

BENCHMARK(BM_WriteBasicKinds)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBasicKinds)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
// The surface stays the same size, so the larger page adds depth, not area: up to two components
// share a position at 500, up to five at 2,000.
BENCHMARK(BM_FirstPaintBasicKinds)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
