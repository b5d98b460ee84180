// Repeaters of 2 columns and 50 or 200 rows, each item a Label and a Button:
// load and first paint (1280 x 800) beside pages of plain groups with the same
// content, time_per_item over the number of items; and one edit in the first
// item mirrored into every other one (a colour change, a move).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

#include "components/base/fesk_root_group.h"
#include "components/containers/repeater.h"
#include "foundation/app_option.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

// The prefix keeps the control IDs unique across the page, for example i3l and i3b for item 3,
// while the repeat IDs L and B are the same in every item.
QString RepItemContent(const QString& prefix) {
  return QStringLiteral(R"(<control controlID="%1l" controlTypeID="Label" x="0" y="0" w="80" h="20" zOrder="0" repeatID="L"/>)"
                        R"(<control controlID="%1b" controlTypeID="Button" x="0" y="24" w="80" h="30" zOrder="1" repeatID="B"/>)")
      .arg(prefix);
}

// Writes the same grid in two forms. Items are numbered row by row in two columns, 120 apart
// across and 80 down, which is the item size of 100 by 60 plus the gaps of 20. Item 3 is thus in
// row 1, column 1, at x = 120 and y = 80.
QByteArray RepeaterControls(bool repeater, int rows) {
  QString items;
  for (int i = 0; i < rows * 2; ++i) {
    const int row = i / 2;
    const int col = i % 2;
    const QString id = QStringLiteral("i%1").arg(i);
    if (repeater) {
      // Each arg() call fills the lowest-numbered marker left in the whole string, text already
      // inserted included. The item content goes in last, so nothing in it can be taken for a
      // marker.
      items += QStringLiteral(R"(<control controlID="%1" controlTypeID="RepeaterItem" x="%2" y="%3" w="100" h="60" zOrder="%4" repeatID="R">)"
                              R"(<row>%5</row><col>%6</col><groupChildrenDescriptors>%7</groupChildrenDescriptors></control>)")
                   .arg(id)
                   .arg(col * 120)
                   .arg(row * 80)
                   .arg(i)
                   .arg(row)
                   .arg(col)
                   .arg(RepItemContent(id));
    } else {
      // The group has the position, size and children of a repeater item but no row, column or
      // repeat ID, so the difference between the two loads comes from the repeater.
      items += QStringLiteral(R"(<control controlID="%1" controlTypeID="__group__" x="%2" y="%3" w="100" h="60" zOrder="%4">)"
                              R"(<groupChildrenDescriptors>%5</groupChildrenDescriptors></control>)")
                   .arg(id)
                   .arg(col * 120)
                   .arg(row * 80)
                   .arg(i)
                   .arg(RepItemContent(id));
    }
  }
  // The height leaves out the gap after the last row: 50 rows give 50 * 80 - 20 = 3980, which is
  // 50 items of 60 and 49 gaps of 20. The width of 220 is worked out the same way for two columns.
  // The plain groups have no parent control and sit directly under the root element.
  const QString xml =
      repeater ? QStringLiteral(R"(<controls><control controlID="rep" controlTypeID="Repeater" x="10" y="10" w="220" h="%1" zOrder="0">)"
                                R"(<itemWidth>100</itemWidth><itemHeight>60</itemHeight><horiGap>20</horiGap><vertGap>20</vertGap>)"
                                R"(<groupChildrenDescriptors>%2</groupChildrenDescriptors></control></controls>)")
                     .arg(rows * 80 - 20)
                     .arg(items)
               : QStringLiteral("<controls>") + items + QStringLiteral("</controls>");
  return xml.toUtf8();
}

struct RepeaterRig : bench::PageEditorRig {
  TFeskPage* Page(bool repeater, int rows) {
    // Every call adds another page to the rig's document, named after its kind and row count, such
    // as "1 50" for a repeater. The height of 20000 holds the tallest repeater, 15980 for 200
    // rows.
    return bench::AddWebPage(*document, QStringLiteral("%1 %2").arg(repeater).arg(rows), RepeaterControls(repeater, rows),
                             QSize(1100, 20000));
  }
};

void LoadAndPaint(benchmark::State& state, bool repeater) {
  RepeaterRig& rig = bench::Once<RepeaterRig>();
  const int rows = static_cast<int>(state.range(0));
  TFeskPage* page = rig.Page(repeater, rows);
  // The page and its XML are ready by now, so building them is not part of the measured load.
  rig.LoadAndPaintEach(state, page);
  // Two items a row: 50 rows make 100 items, and a load of 30 ms shows as 0.3 ms per item.
  state.counters["time_per_item"] =
      benchmark::Counter(rows * 2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RepeaterLoad(benchmark::State& state) { LoadAndPaint(state, true); }
BENCHMARK(BM_RepeaterLoad)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PlainGroupsLoad(benchmark::State& state) { LoadAndPaint(state, false); }
BENCHMARK(BM_PlainGroupsLoad)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime();

// The label of the first item, edited inside it, the edit mirrored.
void MirroredEdit(benchmark::State& state, const QString& propName) {
  RepeaterRig& rig = bench::Once<RepeaterRig>();
  // Set before the first edit, so that no prompt interrupts the loop.
  GetAppOption().Worker().IsPromptWhenRepeaterEdited = false;
  const int rows = static_cast<int>(state.range(0));
  TFeskPage* page = rig.Page(true, rows);
  if (!rig.worker->LoadPage(page, false, false)) {
    state.SkipWithError("the page did not load");
    return;
  }
  auto* rep = qobject_cast<TFeskRepeater*>(rig.worker->GetRootGroup()->GetComByID(QStringLiteral("rep"), false));
  if (rep == nullptr) {
    state.SkipWithError("no repeater");
    return;
  }
  // Opening the repeater is expected to make one of its items the active group. The item's first
  // child is taken as the label, which RepItemContent writes ahead of the button. If there is no
  // active group, or it is empty, label stays null and the run is skipped.
  rig.worker->EditGroup(rep, false, nullptr);
  TFeskGroup* item = rig.worker->GetActiveGroup();
  TFeskComponent* label = item != nullptr && !item->Items().isEmpty() ? item->Items().first() : nullptr;
  if (label == nullptr) {
    state.SkipWithError("the first item is not open");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    // The value alternates so that no iteration assigns what is already there: X goes 5, 0, 5, 0,
    // and a colour swaps between two constants. X is passed as a float and the colour as a
    // quint32.
    const QVariant value = propName == QLatin1String("X") ? QVariant(static_cast<float>(step % 2 * 5))
                                                           : QVariant::fromValue<quint32>(step % 2 ? 0xFFFF0000u : 0xFF0000FFu);
    rig.worker->AssignComPropValue({label}, propName, true, nullptr, nullptr, value);
  }
  // The rig is shared, so the open group is closed and the editor emptied before another benchmark
  // loads its page.
  rig.worker->EndEditAllGroup();
  rig.worker->Clear(false, false);
}

// There is no manual time for the two edit benchmarks; the framework times the whole assignment,
// mirroring included.
void BM_MirroredColour(benchmark::State& state) { MirroredEdit(state, QStringLiteral("TextColor")); }
BENCHMARK(BM_MirroredColour)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_MirroredMove(benchmark::State& state) { MirroredEdit(state, QStringLiteral("X")); }
BENCHMARK(BM_MirroredMove)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
