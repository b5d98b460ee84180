// Web and layout kinds: loading from XML and first painting (on a 1920 x 1080
// surface) 2,000 of the fifteen kinds against 2,000 labels, per component;
// measuring a flat site map of 500 and 5,000 lines, per line, beside only
// splitting and parsing the same lines.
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
#include "components/layout/layout_kinds.h"
#include "components/web/site_map_kind.h"
#include "components/web/web_kinds.h"
#include "document/container_limits.h"
#include "foundation/sys_utils.h"
#include "support/com_catalogue.h"

namespace {

// The kinds are taken in turn by index, so the order decides the mix: 2,000 components are 133
// rounds of fifteen plus one more of each of the first five.
const QStringList& WebKinds() {
  static const QStringList kinds{"List", "LinkBar", "BreadCrumbs", "ButtonBar", "MenuBar",
                                 "Menu", "SiteMap", "ToolTip", "Alert", "ModalScreen",
                                 "Tab", "VerticalTabBar", "Accordion", "TitleWindow", "BrowserWindow"};
  return kinds;
}

// Registers the kinds once, on the first call, and then hands out the same factory. WritePage
// makes that call before the timed loop, so registration is not measured.
tavlo::TFeskFactory& Factory() {
  static tavlo::TFeskFactory factory = [] {
    tavlo::TFeskFactory f;
    tavlo::RegisterBasicKinds(f);
    tavlo::RegisterWebKinds(f);
    tavlo::RegisterLayoutKinds(f);
    return f;
  }();
  return factory;
}

// The stored elements of count components of the kinds in turn.
void WritePage(const QStringList& kinds, int count, pugi::xml_node controls) {
  QGraphicsScene scene;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<tavlo::TFeskComponent> com(
        Factory().CreateComponent(kinds.at(i % kinds.size()), nullptr, nullptr, -1));
    scene.addItem(com.get());
    // A grid of 12 columns and 36 rows that starts over after 432 components: number 433 lands at
    // (160, 0), on top of number 1. The largest position is (1760, 1050), so every component
    // starts inside the 1920 x 1080 surface and takes part in the painting.
    com->SetPosition(QPointF(i % 12 * 160.0, i / 12 % 36 * 30.0));
    com->ComPropertyToXML(controls.append_child("control"));
    // Taking the item out returns its ownership from the scene to com, which deletes it at the end
    // of the turn.
    scene.removeItem(com.get());
  }
}

// Stores the components as XML once, then in each iteration creates them afresh from it and paints
// them. New objects and a new scene every time make each painting a first one, with nothing kept
// from the round before.
void LoadAndPaint(benchmark::State& state, const QStringList& kinds) {
  // The catalogue is loaded before the first component is created, and outside the timing.
  tavlo::bench::LoadComCatalogue();
  const int count = static_cast<int>(state.range(0));
  pugi::xml_document document;
  pugi::xml_node controls = document.append_child("controls");
  WritePage(kinds, count, controls);
  QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QGraphicsScene scene(0, 0, 1920, 1080);
    std::vector<std::unique_ptr<tavlo::TFeskComponent>> page;
    for (const pugi::xml_node node : controls.children()) {
      std::unique_ptr<tavlo::TFeskComponent> com(Factory().CreateComponent(
          QString::fromUtf8(node.attribute("controlTypeID").value()), nullptr, nullptr, -1));
      // The component joins the scene before its properties are read, so the reading is timed for
      // an item that is already in a scene.
      scene.addItem(com.get());
      com->ComXMLToProperty(node);
      page.push_back(std::move(com));
    }
    surface.fill(Qt::white);
    {
      // The inner scope ends the painter here, before the surface is filled again in the next
      // iteration.
      QPainter painter(&surface);
      // Source and target rectangles are equal, so the scene is drawn at its own size without
      // scaling.
      scene.render(&painter, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080));
    }
    // Clearing away is not timed. The items leave the scene first, so that page alone owns them
    // when it deletes them.
    state.PauseTiming();
    for (auto& com : page) scene.removeItem(com.get());
    page.clear();
    state.ResumeTiming();
  }
  // The count is multiplied by the iterations, divided by the time and inverted: 2,000 components
  // in 100 ms per iteration give 50 us each.
  state.counters["time_per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadAndPaintWebKinds(benchmark::State& state) { LoadAndPaint(state, WebKinds()); }
void BM_LoadAndPaintLabels(benchmark::State& state) { LoadAndPaint(state, QStringList{"Label"}); }

// A root and count - 1 pages under it.
QString FlatSiteMap(int count) {
  // A count of 3 gives "Home", "-Page 1" and "-Page 2"; the single dash puts each page one level
  // below the root.
  QStringList lines{QStringLiteral("Home")};
  for (int i = 1; i < count; ++i) lines << QStringLiteral("-Page %1").arg(i);
  return lines.join(QLatin1Char('\n'));
}

void BM_MeasureFlatSiteMap(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int count = static_cast<int>(state.range(0));
  // Raises the limit to at least count before the map gets its text, and keeps a higher value
  // already set. The setting is shared by the process and is not put back afterwards.
  tavlo::ContainerLimits().MaxItemsPerList = std::max(tavlo::ContainerLimits().MaxItemsPerList, count);
  QGraphicsScene scene;
  std::unique_ptr<tavlo::TFeskComponent> com(Factory().CreateComponent(QStringLiteral("SiteMap"), nullptr, nullptr, -1));
  scene.addItem(com.get());
  // The cast is unchecked and relies on the factory making a TFeskSiteMap for the name "SiteMap".
  auto* map = static_cast<tavlo::TFeskSiteMap*>(com.get());
  const QString text = FlatSiteMap(count);
  for (auto _ : state) {
    // Setting the text and measuring it are timed together, with the same text in every iteration.
    map->SetMultilineText(text);
    benchmark::DoNotOptimize(map->MeasureText());
  }
  state.counters["time_per_line"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  scene.removeItem(com.get());
}

// Only splitting the text into lines and reading their dashes.
void BM_ParseFlatSiteMapLines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const QString text = FlatSiteMap(count);
  for (auto _ : state) {
    // A fresh list each time, so every iteration splits the whole text anew.
    QStringList lines;
    tavlo::DelimiteText(lines, 0, text);
    int dashes = 0;
    for (const QString& line : lines) {
      int level = 0;
      while (level < line.size() && line.at(level) == u'-') ++level;
      // Only leading dashes count, one for each page and none for the root, so 500 lines add up to
      // 499.
      dashes += level;
    }
    benchmark::DoNotOptimize(dashes);
  }
  // The same counter as in BM_MeasureFlatSiteMap, so the two times per line can be compared
  // directly.
  state.counters["time_per_line"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Both kinds of page use the same count, which makes their times per component comparable.
BENCHMARK(BM_LoadAndPaintWebKinds)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndPaintLabels)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureFlatSiteMap)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFlatSiteMapLines)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
