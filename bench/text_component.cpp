// Text components: reading the "control" elements of 1,000 of them on the page
// editor, where every change of text or font is measured at once, and on
// another layer, where measuring waits for the next paint. The ratio
// editor_to_other is the cost of measuring at once.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <chrono>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "components/base/fesk_text_component.h"
#include "support/com_catalogue.h"
#include "support/fake_other_layer.h"
#include "support/fake_page_worker.h"

namespace tavlo {

// A multi-line kind: it measures its line spacing and splits its lines.
class BenchTextKind : public TFeskTextComponent {
  Q_OBJECT
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)

 public:
  using TFeskTextComponent::TFeskTextComponent;
  void doTextChanged(const QString& Value) override { SplitTextItems(0, true); }
};

}  // namespace tavlo

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCount = 1000;

// The elements of kCount text components with a few non-default texts and fonts.
void WritePage(pugi::xml_node controls) {
  tavlo::test::FakePageWorker worker;
  for (int i = 0; i < kCount; ++i) {
    tavlo::BenchTextKind com(nullptr, QStringLiteral("TextArea"), &worker, -1);
    com.AfterConstruction();
    com.SetBounds(QRectF(i % 40 * 25.5, i / 40 * 30.0, 120, 60));
    com.SetMultilineText(QStringLiteral("item %1\r\nsecond line\r\nthird").arg(i));
    com.SetTextSize(12 + i % 9);
    if (i % 3 == 0) com.SetTextFontStyles(tavlo::TFontStyles{tavlo::TFontStyle::fsBold});
    com.ComPropertyToXML(controls.append_child("control"));
  }
}

// Seconds to create and read every element on the layer, each component in the scene first.
double ReadPage(const pugi::xml_node controls, tavlo::IPageWorkerLayer* layer) {
  QGraphicsScene scene;
  std::vector<std::unique_ptr<tavlo::BenchTextKind>> page;
  page.reserve(kCount);
  const auto start = Clock::now();
  for (const pugi::xml_node node : controls.children()) {
    auto com = std::make_unique<tavlo::BenchTextKind>(nullptr, QStringLiteral("TextArea"), layer, -1);
    com->AfterConstruction();
    scene.addItem(com.get());
    com->ComXMLToProperty(node);
    page.push_back(std::move(com));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& com : page) scene.removeItem(com.get());
  return seconds;
}

void BM_ReadTextComponents(benchmark::State& state) {
  tavlo::bench::LoadComCatalogue();
  pugi::xml_document document;
  const pugi::xml_node controls = document.append_child("controls");
  WritePage(controls);
  tavlo::test::FakePageWorker editor;
  tavlo::test::FakeOtherLayer other;
  double onEditor = 0;
  double elsewhere = 0;
  for (auto _ : state) {
    const double a = ReadPage(controls, &editor);
    const double b = ReadPage(controls, &other);
    editor.calls.clear();  // the fake records every notice; keep it from growing
    onEditor += a;
    elsewhere += b;
    state.SetIterationTime(a);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["editor_to_other"] = elsewhere > 0 ? onEditor / elsewhere : 0;
  state.counters["editor_us_per_component"] = onEditor * 1e6 / (iterations * kCount);
  state.counters["other_us_per_component"] = elsewhere * 1e6 / (iterations * kCount);
}
BENCHMARK(BM_ReadTextComponents)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

#include "text_component.moc"
