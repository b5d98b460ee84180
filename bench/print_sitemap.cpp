// Printing and the site map.
// BM_PrintToPdf: phone projects of 50 and 500 pages (one shape each), their
// pictures already in the page-image cache, printed to a PDF file on A4.
// - per_page_ms: the job's time per sheet, from DoPrint to its end;
// - floor_per_page_ms: the same cached pictures drawn, placed, into a QImage
//   sheet of A4 at 150 dpi, one after the other;
// - vs_floor: the two summed times' ratio.
// BM_SiteMap: a page tree of 500 and 5,000 pages (ten per folder) laid out as a
// mind map and painted into the PNG's tiles.
// - per_node_us: layout and painting per node;
// - floor_per_node_us: the titles alone measured with the node font;
// - vs_floor: the ratio;
// - link_px_per_node: the links' summed height per node, the ink they must
//   draw; the root sits across the whole column, so this grows with the map.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "document/fesk_document.h"
#include "export/fesk_printer.h"
#include "export/sitemap/diagram.h"
#include "platform/printer_service.h"
#include "support/page_editor_kinds.h"
#include "support/phone_project.h"

namespace {

using namespace tavlo;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

QByteArray OneShape(int) {
  return R"(<controls><control controlID="s" controlTypeID="Shape" x="20" y="20" w="300" h="500" zOrder="0"/></controls>)";
}

void BM_PrintToPdf(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::PhoneProject project(count, OneShape);
  QTemporaryDir out;
  TPrinterService& service = GetPrinterService();
  service.SetActivePrinter(TPrinterService::PdfEntryName());
  service.SetPageSize(QPageSize::A4);
  // Every picture in the cache before the clock runs.
  QList<QImage> cached;
  for (TFeskPage* page : project.pages) cached << PrintPageSnapshot(project.worker.get(), page, 1).Image;
  double printing = 0;
  double floor = 0;
  for (auto _ : state) {
    service.SetOutputFileName(out.path() + "/bench.pdf");
    TFeskPrinter printer(project.worker.get());
    printer.PrintOption().FImageScale = 1;
    printer.SetContents({project.document->GetMainModule()});
    bool finished = false;
    printer.FFinishedProc = [&](const QString& AText) {
      finished = true;
      if (!AText.isEmpty()) state.SkipWithError(AText.toStdString().c_str());
    };
    QElapsedTimer timer;
    timer.start();
    printer.DoPrint(nullptr);
    while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double p = Seconds(timer);
    printing += p;
    state.SetIterationTime(p);
    timer.restart();
    const QSize sheet(1240, 1754);
    const QRectF area(59, 59, sheet.width() - 118, sheet.height() - 118);
    for (const QImage& picture : cached) {
      QImage plain(sheet, QImage::Format_RGB32);
      plain.fill(Qt::white);
      QPainter painter(&plain);
      painter.drawImage(PlacePrintImage(area, QSizeF(picture.size()), 100, true), picture);
      painter.end();
      benchmark::DoNotOptimize(plain.constBits());
    }
    floor += Seconds(timer);
  }
  const double n = static_cast<double>(state.iterations()) * count;
  state.counters["per_page_ms"] = printing * 1e3 / n;
  state.counters["floor_per_page_ms"] = floor * 1e3 / n;
  state.counters["vs_floor"] = floor > 0 ? printing / floor : 0;
}
BENCHMARK(BM_PrintToPdf)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SiteMap(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::RegisterPageEditorKinds();
  auto document = std::make_unique<TFeskDocument>();
  TFeskAbstractNode* folder = nullptr;
  QStringList titles;
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0) folder = document->AddModule(document->GetMainModule(), QStringLiteral("Folder %1").arg(i / 10));
    titles << document->AddPage(folder, QStringLiteral("Page number %1").arg(i))->Title();
  }
  double drawing = 0;
  double floor = 0;
  double linkHeight = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    sitemap::TDiagramWorker worker;
    worker.SetInnerPadding(4);
    worker.SetEntryPage(document->GetMainModule());
    worker.BuildFromProject(true, false);
    // The painting into tiles without holding a picture of the whole map.
    const int w = int(worker.DiagramContent().Width);
    const int h = int(worker.DiagramContent().Height);
    for (int ty = 0; ty < h; ty += 4000) {
      for (int tx = 0; tx < w; tx += 4000) {
        QImage tile(std::min(4000, w - tx), std::min(4000, h - ty), QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.translate(-tx, -ty);
        worker.Paint(painter, QRectF(tx, ty, tile.width(), tile.height()));
      }
    }
    const double d = Seconds(timer);
    drawing += d;
    state.SetIterationTime(d);
    timer.restart();
    QFont font(worker.RootNode()->Style().FontName);
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    double sum = 0;
    for (const QString& title : titles) sum += metrics.horizontalAdvance(title);
    benchmark::DoNotOptimize(sum);
    floor += Seconds(timer);
    worker.EnumItems(worker.RootNode(), [&](sitemap::TNode* ANode) {
      if (ANode->ParentNode() != nullptr)
        linkHeight += std::abs(ANode->Y - ANode->ParentNode()->Y);
    });
  }
  const double n = static_cast<double>(state.iterations()) * count;
  state.counters["link_px_per_node"] = linkHeight / n;
  state.counters["per_node_us"] = drawing * 1e6 / n;
  state.counters["floor_per_node_us"] = floor * 1e6 / n;
  state.counters["vs_floor"] = floor > 0 ? drawing / floor : 0;
}
BENCHMARK(BM_SiteMap)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
