// The progress, annotation, search, device-frame, layout-line and picture kinds:
// loading and first painting 2,000 of one kind against 2,000 Labels; repainting
// 200 striped progress bars against their first paint (which makes the stripe
// tiles); turning 200 tablet frames to landscape against turning one (the
// picture is turned once and shared).
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/layout/device_frame_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/web/progress_picker_kinds.h"
#include "components/web/web_kinds.h"
#include "platform/resource_manager.h"
#include "support/com_catalogue.h"

namespace {

// BM_LoadAndFirstPaint uses its argument as an index here, so DenseRange(0, 36) must match the 37
// names: a name added without widening the range is not measured. Label stands at index 0 as the
// baseline.
const char* const kPictureKinds[] = {
    "Label", "CircleProgressBar", "ProgressBar", "ColorPicker", "NumericStepper", "DateTimePicker", "StickyNote",
    "CallOut", "HCurly", "VCurly", "RedX", "ScratchOut", "Search", "Link", "IPhone", "Phone", "IPad",
    "TabletPC", "IPhone2", "Android", "IPad2", "TabletPC2", "HSplitter", "VSplitter", "HorizontalScrollBar",
    "VerticalScrollbar", "GroupBox", "HRule", "VRule", "QRCode", "Calendar", "VolumeSlider", "VideoPlayer",
    "Media_Control", "Map", "EditToolbar", "FormattingToolbar"};

// Built on the first call and kept for the whole run, so the three groups of kinds are registered
// once and later calls only return the reference.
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

using TComs = std::vector<std::unique_ptr<tavlo::TFeskComponent>>;

// Count components of the kind, each read from the element a first one writes.
TComs Make(const char* type, int count, QGraphicsScene& scene) {
  // Holds the one stored element that the copies read; the inner block ends the sample's life
  // before they are made, leaving only its XML.
  pugi::xml_document stored;
  {
    std::unique_ptr<tavlo::TFeskComponent> first(
        Factory().CreateComponent(QString::fromLatin1(type), nullptr, nullptr, -1));
    first->SetSize(QSizeF(120, 60));
    first->ComPropertyToXML(stored.append_child("control"));
  }
  TComs coms;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<tavlo::TFeskComponent> com(
        Factory().CreateComponent(QString::fromLatin1(type), nullptr, nullptr, -1));
    com->ComXMLToProperty(stored.first_child());
    // Lays the items out 40 to a row with gaps of 10: item 85 gets column 5 and row 2, so it
    // stands at (650, 140).
    com->SetPosition(QPointF(i % 40 * 130, i / 40 * 70));
    scene.addItem(com.get());
    coms.push_back(std::move(com));
  }
  return coms;
}

// The scene owns the items added to it while the unique_ptrs in coms own them too; removeItem ends
// the scene's share, so a component is deleted once, by its unique_ptr.
void Drop(TComs& coms, QGraphicsScene& scene) {
  for (auto& com : coms) scene.removeItem(com.get());
}

// Made and painted once each: the per-component cost of a page of one kind.
void BM_LoadAndFirstPaint(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const char* type = kPictureKinds[state.range(0)];
  state.SetLabel(type);
  const int count = 2000;
  QImage surface(130, 70, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // Scene and components are new in each iteration, so paint meets components never painted
    // before. Creation, XML reading, removal and destruction are all inside the timed body.
    QGraphicsScene scene;
    TComs coms = Make(type, count, scene);
    QPainter painter(&surface);
    for (auto& com : coms) com->paint(&painter, nullptr, nullptr);
    painter.end();
    Drop(coms, scene);
  }
  // The library multiplies count by the iterations, divides by the time and inverts: 2,000
  // components in 1 s read as 0.5 ms each.
  state.counters["time_per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PaintStripedBars(benchmark::State& state, bool first) {
  tavlo::bench::LoadComCatalogue();
  QGraphicsScene scene;
  TComs bars = Make("ProgressBar", 200, scene);
  // The cast is unchecked: it relies on the factory making a TFeskProgressBar for this kind name.
  for (auto& bar : bars) static_cast<tavlo::TFeskProgressBar*>(bar.get())->SetBarStyle(tavlo::TFeskProgressStyle::MfStripe);
  QImage surface(130, 70, QImage::Format_ARGB32_Premultiplied);
  // Starts at the height Make gave the bars, so the first switch goes to 61 and is a real change.
  int height = 60;
  for (auto _ : state) {
    if (first) {
      // A new height makes every bar make its tile again.
      height = height == 60 ? 61 : 60;
      state.PauseTiming();
      for (auto& bar : bars) bar->SetHeight(static_cast<float>(height));
      state.ResumeTiming();
    }
    QPainter painter(&surface);
    for (auto& bar : bars) bar->paint(&painter, nullptr, nullptr);
  }
  Drop(bars, scene);
}

void BM_StripedBarsFirstPaint(benchmark::State& state) { PaintStripedBars(state, true); }
void BM_StripedBarsRepaint(benchmark::State& state) { PaintStripedBars(state, false); }

void TurnTablets(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int count = static_cast<int>(state.range(0));
  QGraphicsScene scene;
  TComs pads = Make("IPad", count, scene);
  for (auto _ : state) {
    state.PauseTiming();
    // Puts the frames upright and clears the resource manager off the clock, so that the timed
    // turn does not find pictures left from the iteration before.
    for (auto& pad : pads) static_cast<tavlo::TFeskIPad*>(pad.get())->SetDirection(tavlo::TDirection::SmVert);
    tavlo::platform::ResourceManager().Clear();
    state.ResumeTiming();
    for (auto& pad : pads) static_cast<tavlo::TFeskIPad*>(pad.get())->SetDirection(tavlo::TDirection::SmHori);
  }
  // With one tablet this holds the whole cost of turning the picture; with 200 that cost is spread
  // over the frames, so sharing shows as a lower figure.
  state.counters["time_per_frame"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Drop(pads, scene);
}

BENCHMARK(BM_LoadAndFirstPaint)->DenseRange(0, 36)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StripedBarsFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripedBarsRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnTablets)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
