// The check box, page dot, slider, legacy text, cover flow and GIF kinds:
// reading and first painting (on a 1920 x 1080 surface) pages of 2,000 of
// them against 2,000 labels, per component; and a page whose PageControlEx and
// CheckBoxGroup store "columnCount" 1000000000 against the same page with 5.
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

using TPage = std::vector<std::unique_ptr<tavlo::TFeskComponent>>;

const QStringList& MoreKinds() {
  static const QStringList kinds{"CheckBox", "CheckBoxGroup", "BigTitle",      "Subtitle",
                                 "Form",     "ComboBox",      "PageControlEx", "PageControl",
                                 "HSlider",  "VSlider",       "CoverFlow",     "Gif"};
  return kinds;
}

tavlo::TFeskFactory& Factory() {
  static tavlo::TFeskFactory factory = [] {
    tavlo::TFeskFactory f;
    tavlo::RegisterBasicKinds(f);
    return f;
  }();
  return factory;
}

void Release(QGraphicsScene& scene, TPage& page) {
  for (auto& com : page) scene.removeItem(com.get());
  page.clear();
}

// The stored page of count components of the kinds in turn.
void WritePage(pugi::xml_node controls, const QStringList& kinds, int count) {
  QGraphicsScene scene;
  TPage page;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<tavlo::TFeskComponent> com(
        Factory().CreateComponent(kinds.at(i % kinds.size()), nullptr, nullptr, -1));
    scene.addItem(com.get());
    com->SetPosition(QPointF(i % 8 * 240.0, i / 8 % 5 * 210.0));
    com->ComPropertyToXML(controls.append_child("control"));
    page.push_back(std::move(com));
  }
  Release(scene, page);
}

// Reads the stored page onto a scene and paints it once.
void LoadAndPaint(const pugi::xml_node& controls, QImage& surface) {
  QGraphicsScene scene(0, 0, 1920, 1080);
  TPage page;
  for (const pugi::xml_node node : controls.children()) {
    std::unique_ptr<tavlo::TFeskComponent> com(Factory().CreateComponent(
        QString::fromUtf8(node.attribute("controlTypeID").value()), nullptr, nullptr, -1));
    scene.addItem(com.get());
    com->ComXMLToProperty(node);
    page.push_back(std::move(com));
  }
  {
    QPainter painter(&surface);
    scene.render(&painter, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080));
  }
  Release(scene, page);
}

// Argument 0: the twelve kinds; 1: labels.
void BM_LoadAndFirstPaint(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  const int count = static_cast<int>(state.range(1));
  pugi::xml_document document;
  pugi::xml_node controls = document.append_child("controls");
  WritePage(controls, state.range(0) == 0 ? MoreKinds() : QStringList{QStringLiteral("Label")}, count);
  QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    surface.fill(Qt::white);
    LoadAndPaint(controls, surface);
  }
  state.SetLabel(state.range(0) == 0 ? "more kinds" : "labels");
  state.counters["time_per_component"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A page with one PageControlEx and one five-item CheckBoxGroup storing the
// column count of the argument.
void BM_StoredColumnCount(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  pugi::xml_document document;
  pugi::xml_node controls = document.append_child("controls");
  WritePage(controls, {QStringLiteral("PageControlEx"), QStringLiteral("CheckBoxGroup")}, 2);
  pugi::xml_node group = controls.last_child();
  group.remove_child("text");
  group.append_child("text").text().set("A%0D%0AB%0D%0AC%0D%0AD%0D%0AE");
  for (pugi::xml_node control : controls.children()) {
    control.remove_child("columnCount");
    control.append_child("columnCount").text().set(std::to_string(state.range(0)).c_str());
  }
  QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    surface.fill(Qt::white);
    LoadAndPaint(controls, surface);
  }
}

BENCHMARK(BM_LoadAndFirstPaint)->Args({0, 2000})->Args({1, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredColumnCount)->Arg(5)->Arg(1000000000)->Unit(benchmark::kMicrosecond);

}  // namespace
