// Load and first paint (1920 x 1080) of pages with 100 and 400 scroll views of
// 20 children each, beside pages of plain groups with the same children.
// time_per_component is the time over the number of scroll views or groups;
// the ratio of the two kinds at the same count is the cost of a scroll view's
// content panel and border layer.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <memory>
#include <pugixml.hpp>

#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

// Lays out 20 buttons in 4 columns and 5 rows. Button 7 is at x = 135 and y = 25; the last one
// ends at 175 by 120, inside the owner's 180 by 130. The owner's number is part of each ID, as in
// b3_7, so IDs do not repeat between owners.
QString Children(int owner) {
  QString xml;
  for (int i = 0; i < 20; ++i) {
    xml += QStringLiteral(R"(<control controlID="b%1_%2" controlTypeID="Button" x="%3" y="%4" w="40" h="20" zOrder="%2"/>)")
               .arg(owner)
               .arg(i)
               .arg(i % 4 * 45)
               .arg(i / 4 * 25);
  }
  return xml;
}

// Places 10 owners in a row at a pitch of 190 by 140. With 400 of them the last row starts at y =
// 5460 and ends at 5590, which fits the page height of 6000.
QByteArray Controls(bool scrollViews, int count) {
  QString xml = QStringLiteral("<controls>");
  for (int i = 0; i < count; ++i) {
    const int x = i % 10 * 190;
    const int y = i / 10 * 140;
    if (scrollViews) {
      // A scroll view needs two controls of its own: the content panel, which holds the buttons,
      // and the border above it with the higher zOrder. Both carry an alias that tells them apart.
      // One view thus comes to 23 controls against 21 for a plain group.
      xml += QStringLiteral(R"(<control controlID="v%1" controlTypeID="ScrollView" x="%2" y="%3" w="180" h="130" zOrder="%1">)"
                            R"(<groupChildrenDescriptors><control controlID="v%1c" controlTypeID="ScrollViewContentPanel" )"
                            R"(x="0" y="0" w="180" h="130" zOrder="0"><alias>contentPanel</alias>)"
                            R"(<groupChildrenDescriptors>%4</groupChildrenDescriptors></control>)"
                            R"(<control controlID="v%1b" controlTypeID="Border" x="0" y="0" w="180" h="130" zOrder="1">)"
                            R"(<borderVisible>True</borderVisible><alias>borderLayer</alias></control>)"
                            R"(</groupChildrenDescriptors></control>)")
                 .arg(i)
                 .arg(x)
                 .arg(y)
                 .arg(Children(i));
    } else {
      // Same rectangle and same buttons, but these are direct children of the group, with no panel
      // or border between.
      xml += QStringLiteral(R"(<control controlID="g%1" controlTypeID="__group__" x="%2" y="%3" w="180" h="130" zOrder="%1">)"
                            R"(<groupChildrenDescriptors>%4</groupChildrenDescriptors></control>)")
                 .arg(i)
                 .arg(x)
                 .arg(y)
                 .arg(Children(i));
    }
  }
  return (xml + QStringLiteral("</controls>")).toUtf8();
}

// Holds the one editor that all runs share. The container is given a plain pointer to the worker,
// which the fixture owns.
struct Fixture {
  Fixture() {
    bench::RegisterPageEditorKinds();
    document = std::make_unique<TFeskDocument>();
    container = std::make_unique<TFeskPageWorkContainer>();
    container->resize(1920, 1080);
    container->show();
    // The worker is given the view area size at construction, so the container has to be resized
    // and shown before this.
    worker = std::make_unique<TFeskPageWorker>(
        container->ScrollArea(), TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1920, 6000)),
        container->GetViewAreaSize());
    container->SetWorker(worker.get());
  }

  // Adds a page and fills its controls from generated XML, bypassing the editor. Each call leaves
  // one more page in the shared document.
  TFeskPage* AddPage(bool scrollViews, int count) {
    TFeskPage* page = document->AddPage(document->GetMainModule(), QStringLiteral("%1 %2").arg(scrollViews).arg(count));
    TFeskPageDocument* doc = page->GetPageDocument();
    doc->SetFeskPlatform(TFeskPlatform::MtWeb);
    doc->SetDefaultPageSize(QSize(1920, 6000));
    doc->SetPageSize(QSize(1920, 6000));
    const QByteArray bytes = Controls(scrollViews, count);
    pugi::xml_document parsed;
    parsed.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    pugi::xml_node controls = doc->GetControlsData();
    // The parsed document ends with this function, so its nodes are deep-copied into the page's
    // own document instead of being linked.
    for (const pugi::xml_node& child : parsed.document_element().children()) controls.append_copy(child);
    return page;
  }

  std::unique_ptr<TFeskDocument> document;
  std::unique_ptr<TFeskPageWorkContainer> container;
  std::unique_ptr<TFeskPageWorker> worker;
};

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture();  // lives until the program ends
  return *fixture;
}

// One page loaded into the empty editor and its view painted once; the
// clearing after it is not timed.
void LoadAndPaint(benchmark::State& state, bool scrollViews) {
  Fixture& f = TheFixture();
  const int count = static_cast<int>(state.range(0));
  // Generating and parsing the XML happens here, ahead of the loop, so the timing starts from a
  // page that already has its data.
  TFeskPage* page = f.AddPage(scrollViews, count);
  // The first load needs an empty editor just as the later ones do; those get theirs from the
  // Clear that closes each iteration.
  f.worker->Clear(false, false);
  // One image serves all iterations, which keeps its allocation out of the timing.
  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!f.worker->LoadPage(page, false, false)) state.SkipWithError("the page did not load");
    QPainter painter(&target);
    f.container->ScrollArea()->View()->render(&painter);
    // Ending the painter before the clock is read lets whatever it still has to finish count as
    // painting.
    painter.end();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    f.worker->Clear(false, false);
  }
  // The count is of scroll views or groups, not of buttons: 400 views in 800 ms show as 2 ms each,
  // with the 20 children included.
  state.counters["time_per_component"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScrollViews(benchmark::State& state) { LoadAndPaint(state, true); }
BENCHMARK(BM_ScrollViews)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseManualTime();

// Uses the same counts as the scroll views, so results can be compared pair by pair, 100 with 100
// and 400 with 400.
void BM_PlainGroups(benchmark::State& state) { LoadAndPaint(state, false); }
BENCHMARK(BM_PlainGroups)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
