// Load and first paint (the editor's view, 1280 x 800) of a page of 500
// IconButton2 composites beside a page of 500 Shapes. time_per_component is
// the time over the 500 components; a composite is itself a group of four
// parts (background, icon, caption, badge), so the ratio of the two shows what
// those parts and the composite's layout cost.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

QString IconButtonParts(int i) {
  return QStringLiteral(
             R"(<groupChildrenDescriptors>)"
             R"(<control controlID="b%1s" controlTypeID="Shape" x="0" y="0" w="38" h="38" zOrder="0"><alias>shape</alias>)"
             R"(<shapeBorderType>SbEllipse</shapeBorderType></control>)"
             R"(<control controlID="b%1i" controlTypeID="Icon" x="7" y="7" w="24" h="24" zOrder="1"><alias>icon</alias>)"
             R"(<icon><ID></ID><iconFontName></iconFontName><iconCode>-1</iconCode></icon></control>)"
             R"(<control controlID="b%1l" controlTypeID="Label" x="0" y="42" w="30" h="16" zOrder="2"><alias>label</alias>)"
             R"(<text>Go</text></control>)"
             R"(<control controlID="b%1a" controlTypeID="Shape" x="26" y="0" w="12" h="12" zOrder="3"><alias>alarm</alias>)"
             R"(<color>4294901760</color><text>2</text></control>)"
             R"(</groupChildrenDescriptors>)")
      .arg(i);
}

QByteArray Controls(bool composites, int count) {
  QString xml = QStringLiteral("<controls>");
  for (int i = 0; i < count; ++i) {
    const int x = i % 25 * 42;
    const int y = i / 25 * 42;
    xml += QStringLiteral(R"(<control controlID="c%1" controlTypeID="%2" x="%3" y="%4" w="38" h="38" zOrder="%1">%5</control>)")
               .arg(i)
               .arg(composites ? QStringLiteral("IconButton2") : QStringLiteral("Shape"))
               .arg(x)
               .arg(y)
               .arg(composites ? IconButtonParts(i) : QString());
  }
  return (xml + QStringLiteral("</controls>")).toUtf8();
}

// One page loaded into the empty editor and its view painted once; the
// clearing after it is not timed.
void LoadAndPaint(benchmark::State& state, bool composites) {
  bench::PageEditorRig& rig = bench::Once<bench::PageEditorRig>();
  const int count = static_cast<int>(state.range(0));
  TFeskPage* page = bench::AddWebPage(*rig.document, QStringLiteral("%1 %2").arg(composites).arg(count),
                                      Controls(composites, count), QSize(1100, 6000));
  rig.LoadAndPaintEach(state, page);
  state.counters["time_per_component"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IconButton2(benchmark::State& state) { LoadAndPaint(state, true); }
BENCHMARK(BM_IconButton2)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Shapes(benchmark::State& state) { LoadAndPaint(state, false); }
BENCHMARK(BM_Shapes)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
