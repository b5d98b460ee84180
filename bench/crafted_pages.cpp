// Small crafted pages, each made to exhaust the editor in one way, on a real
// page editor: loaded, painted (the editor's view and the whole page at one
// pixel per unit, as a page picture), saved, loaded again and saved again.
// A page past a cap is refused by the load (refused = 1). Per page:
// - seconds: the whole round, and vs_one its ratio to the same round over a
//   page of one Shape, measured just before it;
// - peak_MiB: the rise of the process's peak resident size during the round
//   (the peak is reset before it), and one_peak_MiB the same for the page of
//   one Shape.
// Each is run once (a crafted page is read once, not in a loop).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <functional>
#include <string>
#include <vector>

#include "components/base/fesk_root_group.h"
#include "components/data/data_kinds.h"
#include "components/web/web_kinds.h"
#include "document/container_limits.h"
#include "support/page_editor_kinds.h"
#include "support/process_memory.h"

namespace {

using namespace tavlo;

using bench::ResetPeak;
using bench::StatusKiB;

QString Control(const QString& id, const QString& kind, int x, int y, int w, int h, int z, const QString& body = {}) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="%2" x="%3" y="%4" w="%5" h="%6" zOrder="%7">%8</control>)")
      .arg(id, kind)
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h)
      .arg(z)
      .arg(body);
}

QString OneShape() { return Control(QStringLiteral("s"), QStringLiteral("Shape"), 10, 10, 120, 40, 0); }

QString Shadows() {
  QString xml;
  for (int i = 0; i < 20; ++i)
    xml += Control(QStringLiteral("s%1").arg(i), QStringLiteral("Shape"), i * 10, i * 10, 3800, 2100, i,
                   QStringLiteral("<UseShadowEffect>True</UseShadowEffect><ShadowBlur>20</ShadowBlur>"));
  return xml;
}

// 200 shadowed shapes of w x h units over one 4000 x 4000 page (in view when
// the window shows the whole page), or each a unit higher than the last.
QString ManyShadows(int w = 1000, int h = 800, bool shadowed = true, bool distinct = false) {
  QString xml;
  for (int i = 0; i < 200; ++i)
    xml += Control(QStringLiteral("s%1").arg(i), QStringLiteral("Shape"), i % 20 * 150, i / 20 * 300, w,
                   distinct ? h + i : h, i,
                   shadowed ? QStringLiteral("<UseShadowEffect>True</UseShadowEffect><ShadowBlur>20</ShadowBlur>")
                            : QString());
  return xml;
}

QString Fields() {
  QString xml;
  for (int i = 0; i < 1000; ++i)
    xml += Control(QStringLiteral("f%1").arg(i), i % 2 ? QStringLiteral("BottomField") : QStringLiteral("TopField"),
                   i % 10 * 100, i / 10 * 50, 90, 40, i);
  return xml;
}

QString GridRow(int cells) {
  return Control(QStringLiteral("g"), QStringLiteral("DataGrid"), 10, 10, 400, 200, 0,
                 QStringLiteral("<text>%1</text>").arg(QStringLiteral("ab%2C").repeated(cells - 1) + QStringLiteral("ab")));
}

// A grid a million units high whose stored rows are one unit high.
QString ThinRows() {
  return Control(QStringLiteral("g"), QStringLiteral("DataGrid"), 10, 10, 400, 1000000, 0,
                 QStringLiteral("<text>a%2Cb%0Ac%2Cd</text><itemHeight>1</itemHeight><showHLine>True</showHLine>"));
}

QString Word(int characters) {
  return Control(QStringLiteral("t"), QStringLiteral("Label"), 10, 10, 200, 40, 0,
                 QStringLiteral("<text>%1</text>").arg(QStringLiteral("w").repeated(characters)));
}

QString Ranges() {
  return Control(QStringLiteral("a"), QStringLiteral("Arrow"), 10, 10, 200, 40, 0,
                 QStringLiteral("<thickness>1e30</thickness>")) +
         Control(QStringLiteral("l"), QStringLiteral("Line"), 10, 60, 200, 40, 1,
                 QStringLiteral("<thickness>-1e30</thickness>")) +
         Control(QStringLiteral("b"), QStringLiteral("LinkBar"), 10, 110, 300, 40, 2,
                 QStringLiteral("<text>a%0Ab%0Ac</text><gap>1e39</gap>")) +
         Control(QStringLiteral("t"), QStringLiteral("Tree"), 10, 160, 200, 200, 3,
                 QStringLiteral("<text>a%0A%20b%0A%20%20c</text><iconSize>99999999999</iconSize>"));
}

QString RepeaterRow() {
  const QString item = QStringLiteral(
      R"(<control controlID="i%1" controlTypeID="RepeaterItem" x="0" y="0" w="100" h="40" zOrder="%1">)"
      R"(<row>%2</row><col>%2</col><groupChildrenDescriptors/></control>)");
  return Control(QStringLiteral("rep"), QStringLiteral("Repeater"), 10, 10, 220, 100, 0,
                 QStringLiteral("<itemWidth>100</itemWidth><itemHeight>40</itemHeight><groupChildrenDescriptors>%1"
                                "</groupChildrenDescriptors>")
                     .arg(item.arg(0).arg(0) + item.arg(1).arg(2147483647)));
}

struct TCase {
  const char* name;
  std::function<QString()> controls;
  QSize pageSize;
  bool wholePageInView = false;  // the editor's window as large as the page
};

const TCase kCases[] = {
    {"shadowed_4k_shapes_x20", Shadows, QSize(4000, 2400), true},
    {"shadowed_shapes_x200", [] { return ManyShadows(); }, QSize(4000, 4000), true},
    {"shadowed_500_shapes_x200", [] { return ManyShadows(500, 500); }, QSize(4000, 4000), true},
    {"top_and_bottom_fields_x1000", Fields, QSize(1100, 6000)},
    {"grid_row_of_200000_cells", [] { return GridRow(200000); }, QSize(1100, 6000)},
    {"grid_row_at_the_cell_cap", [] { return GridRow(ContainerLimits().MaxCellsPerGrid); }, QSize(1100, 6000)},
    {"grid_rows_one_unit_high_a_million_high", ThinRows, QSize(1100, 6000)},
    {"label_word_of_1MB", [] { return Word(1 << 20); }, QSize(1100, 6000)},
    {"label_word_at_the_character_cap", [] { return Word(ContainerLimits().MaxCharactersPerText); },
     QSize(1100, 6000)},
    {"ranges_past_any_page", Ranges, QSize(1100, 6000)},
    {"repeater_item_at_the_last_row", RepeaterRow, QSize(1100, 6000)},
};

struct Rig : bench::PageEditorRig {
  Rig() {
    RegisterDataKinds(FeskFactory());
    RegisterWebKinds(FeskFactory());
    worker->OnError = [](QObject*, const QString&) {};
    Round(OneShape(), QSize(1100, 6000));  // first use of the editor, off the figures
  }
  int pages = 0;

  struct TRound {
    double seconds = 0;
    double peakMiB = 0;
    bool refused = false;
  };

  // The editor paints only what its window shows.
  void ShowWholePage(QSize pageSize) { container->resize(pageSize + QSize(200, 200)); }
  void ShowDefaultWindow() { container->resize(1280, 800); }

  // One round over a new page of the controls.
  TRound Round(const QString& controls, QSize pageSize, bool wholePageInView = false) {
    if (wholePageInView) ShowWholePage(pageSize);
    const QByteArray xml = (QStringLiteral("<controls>") + controls + QStringLiteral("</controls>")).toUtf8();
    TFeskPage* page = bench::AddWebPage(*document, QStringLiteral("P%1").arg(++pages), xml, pageSize);
    worker->Clear(false, false);
    ResetPeak();
    const qint64 before = StatusKiB("VmRSS");
    TRound round;
    QElapsedTimer timer;
    timer.start();
    if (!worker->LoadPage(page, false, false)) {
      round.refused = true;
    } else {
      worker->SetVisible(true);
      for (int pass = 0; pass < 2; ++pass) {
        container->grab();
        const QSize size = pageSize.boundedTo(QSize(4096, 4096));
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
          QPainter painter(&picture);
          worker->GetRootGroup()->scene()->render(&painter, QRectF(QPointF(), size), QRectF(QPointF(), size));
        }
        worker->SavePageComsData(false);
        if (pass == 0) worker->Reload();
      }
    }
    round.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    round.peakMiB = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
    worker->Clear(false, false);
    ShowDefaultWindow();
    return round;
  }

  // Paints of a loaded page alone, as a page picture at one pixel per unit:
  // seconds of each paint, and the peak's rise over them all.
  std::vector<double> Paints(const QString& controls, QSize pageSize, int count, double* peakMiB) {
    const QByteArray xml = (QStringLiteral("<controls>") + controls + QStringLiteral("</controls>")).toUtf8();
    TFeskPage* page = bench::AddWebPage(*document, QStringLiteral("P%1").arg(++pages), xml, pageSize);
    worker->Clear(false, false);
    std::vector<double> seconds;
    ShowWholePage(pageSize);
    if (!worker->LoadPage(page, false, false)) {
      ShowDefaultWindow();
      return seconds;
    }
    worker->SetVisible(true);
    QImage picture(pageSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    ResetPeak();
    const qint64 before = StatusKiB("VmRSS");
    for (int i = 0; i < count; ++i) {
      picture.fill(Qt::white);
      QElapsedTimer timer;
      timer.start();
      {
        QPainter painter(&picture);
        worker->GetRootGroup()->scene()->render(&painter, QRectF(QPointF(), QSizeF(pageSize)),
                                                QRectF(QPointF(), QSizeF(pageSize)));
      }
      seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    *peakMiB = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
    worker->Clear(false, false);
    ShowDefaultWindow();
    return seconds;
  }
};

void BM_CraftedPage(benchmark::State& state) {
  Rig& rig = bench::Once<Rig>();
  const TCase& c = kCases[state.range(0)];
  state.SetLabel(c.name);
  Rig::TRound one, crafted;
  for (auto _ : state) {
    one = rig.Round(OneShape(), QSize(1100, 6000));
    crafted = rig.Round(c.controls(), c.pageSize, c.wholePageInView);
    state.SetIterationTime(crafted.seconds);
  }
  state.counters["seconds"] = crafted.seconds;
  state.counters["vs_one"] = one.seconds > 0 ? crafted.seconds / one.seconds : 0;
  state.counters["one_ms"] = one.seconds * 1e3;
  state.counters["peak_MiB"] = crafted.peakMiB;
  state.counters["one_peak_MiB"] = one.peakMiB;
  state.counters["refused"] = crafted.refused ? 1 : 0;
}
BENCHMARK(BM_CraftedPage)->DenseRange(0, std::size(kCases) - 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The page of 200 shadowed shapes (1000 x 800 units, 500 x 500, or 1000 x 600
// to 799, all different) painted alone, three times over: the first paint and
// the repaints of unchanged shadows; the same shapes without shadows are the
// floor.
void BM_ShadowedPagePaints(benchmark::State& state) {
  Rig& rig = bench::Once<Rig>();
  const struct {
    const char* name;
    QString controls;
  } cases[] = {{"shadowed_shapes_x200", ManyShadows()},
               {"shadowed_500_shapes_x200", ManyShadows(500, 500)},
               {"unshadowed_shapes_x200", ManyShadows(1000, 800, false)},
               {"distinct_shadowed_shapes_x200", ManyShadows(1000, 600, true, true)}};
  const auto& c = cases[state.range(0)];
  state.SetLabel(c.name);
  std::vector<double> seconds;
  double peakMiB = 0;
  for (auto _ : state) {
    seconds = rig.Paints(c.controls, QSize(4000, 4000), 3, &peakMiB);
    state.SetIterationTime(seconds.empty() ? 0 : seconds.front());
  }
  for (size_t i = 0; i < seconds.size(); ++i) state.counters["paint" + std::to_string(i + 1) + "_s"] = seconds[i];
  state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_ShadowedPagePaints)->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
