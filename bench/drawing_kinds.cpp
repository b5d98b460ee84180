// Connectors and drawings: dragging a connector's end handle against dragging
// a shape of its size with the selection frame (per move, through the view);
// building a drawing's cached picture of 10,000 points against one paint from
// it, and against its points drawn by Qt as separate segments (vs_floor); and the memory a page grows by when its drawing stores points at 1e9,
// against the same page without them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <memory>
#include <unistd.h>

#include "components/base/fesk_root_group.h"
#include "components/basic/connector_kinds.h"
#include "components/basic/graffiti_kind.h"
#include "core/undo_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "elapsed_seconds.h"
#include "support/against_floor.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

qint64 ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A page editor showing one page with an arrow and a shape of its size.
struct DragFixture : bench::PageEditorRig {
  DragFixture() {
    const QByteArray controls =
        "<controls>"
        R"(<control controlID="a" controlTypeID="Arrow" x="0" y="0" w="10" h="10" zOrder="0">)"
        "<controlPoint>(160,200)</controlPoint><startPoint>(100,100)</startPoint><endPoint>(220,220)</endPoint></control>"
        R"(<control controlID="s" controlTypeID="Shape" x="400" y="100" w="120" h="120" zOrder="1"/>)"
        "</controls>";
    page = bench::AddWebPage(*document, QStringLiteral("Drag"), controls, QSize(1100, 2000));
    worker->LoadPage(page, false, false);
  }
  QWidget* Viewport() { return container->ScrollArea()->View()->viewport(); }
  QPoint At(QPointF contentPoint) {
    const QPointF scene = worker->GetRootGroup()->mapToScene(contentPoint);
    return container->ScrollArea()->View()->mapFromScene(scene);
  }
  void Send(QEvent::Type type, QPointF contentPoint, Qt::MouseButtons buttons) {
    const QPoint pos = At(contentPoint);
    QMouseEvent event(type, QPointF(pos), QPointF(Viewport()->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &event);
  }
  TFeskPage* page = nullptr;
};

// Argument 0: the arrow's end handle; 1: the shape through the frame.
void BM_DragMove(benchmark::State& state) {
  auto& f = bench::Once<DragFixture>();
  TFeskComponent* com = f.worker->GetRootGroup()->GetComByID(state.range(0) == 0 ? "a" : "s", true);
  QPointF grab;
  if (auto* arrow = qobject_cast<TFeskArrowBase*>(com)) {
    const QPointF onCurve = arrow->mapToParent(arrow->CurvePoints()[100]);
    f.Send(QEvent::MouseButtonPress, onCurve, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, onCurve, Qt::NoButton);
    grab = arrow->mapToParent(arrow->EndPoint());
  } else {
    grab = com->Position() + QPointF(60, 60);
    f.Send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    f.Send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
  }
  f.Send(QEvent::MouseMove, grab, Qt::NoButton);
  f.Send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
  int step = 0;
  for (auto _ : state) {
    ++step;
    f.Send(QEvent::MouseMove, grab + QPointF(step % 40, step % 30), Qt::LeftButton);
  }
  f.Send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
  f.worker->GetUndoManager()->Undo();
  state.SetLabel(state.range(0) == 0 ? "connector handle" : "shape frame");
}

// A drawing of count points as strokes of 50 across its 400 x 400 area.
QString StrokesText(int count, double far = 0) {
  QStringList points;
  for (int i = 0; i < count; ++i) {
    const double x = far != 0 && i % 10 == 9 ? far : 5 + (i * 37) % 390;
    points << QStringLiteral("(%1,%2,%3)").arg(x).arg(5 + (i * 53) % 390).arg(i % 50 == 0 ? 1 : 2);
  }
  return points.join(QLatin1Char('|'));
}

struct DrawingFixture {
  DrawingFixture() {
    bench::RegisterPageEditorKinds();
    graffiti.reset(qobject_cast<TFeskGraffiti*>(FeskFactory().CreateComponent(QStringLiteral("Graffiti"), nullptr, nullptr, -1)));
  }
  void Paint() {
    QPainter painter(&surface);
    graffiti->paint(&painter, nullptr, nullptr);
  }
  std::unique_ptr<TFeskGraffiti> graffiti;
  QImage surface{400, 400, QImage::Format_ARGB32_Premultiplied};
};

// Argument 0: the cached picture built before each paint; 1: paints from it.
void BM_GraffitiPicture(benchmark::State& state) {
  auto& f = bench::Once<DrawingFixture>();
  const QString text = StrokesText(10000);
  f.graffiti->SetPointListContent(text);
  f.Paint();
  for (auto _ : state) {
    if (state.range(0) == 0) f.graffiti->SetPointListContent(text);
    f.Paint();
  }
  state.SetLabel(state.range(0) == 0 ? "build and paint" : "paint from the picture");
}

// A drawing of N points built and painted, against the same points drawn by Qt
// as separate segments with the same pen into a picture of the same size.
void BM_GraffitiBuildAgainstSegments(benchmark::State& state) {
  auto& f = bench::Once<DrawingFixture>();
  const int count = static_cast<int>(state.range(0));
  const QString text = StrokesText(count);
  f.graffiti->SetPointListContent(text);
  const TGraffitiPointList points = f.graffiti->PointList();
  const qreal thickness = f.graffiti->StrokeThickness()->Value;
  const QPen pen(QColor::fromRgba(f.graffiti->Color()), thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  QImage floorPicture(400, 400, QImage::Format_ARGB32_Premultiplied);
  double built = 0;
  bench::RunAgainstFloor(
      state,
      [&] {
        const double seconds = bench::Seconds([&] {
          f.graffiti->SetPointListContent(text);
          f.Paint();
        });
        built += seconds;
        return seconds;
      },
      [&] {
        return bench::Seconds([&] {
          floorPicture.fill(Qt::transparent);
          QPainter painter(&floorPicture);
          painter.setRenderHint(QPainter::Antialiasing, true);
          painter.setPen(pen);
          QPointF last;
          for (const TGraffitiPoint& point : points) {
            const QPointF next(point.X, point.Y);
            if (point.CoordinateType != 1) painter.drawLine(QLineF(last, next));
            last = next;
          }
          painter.end();
          QPainter onto(&f.surface);
          onto.drawImage(0, 0, floorPicture);
        });
      });
  state.counters["us_per_point"] = built * 1e6 / static_cast<double>(state.iterations()) / count;
}

// Argument 1: a tenth of the points stored at x 1e9; 0: the same page without them.
void BM_GraffitiFarPointsMemory(benchmark::State& state) {
  auto& f = bench::Once<DrawingFixture>();
  const QString text = StrokesText(10000, state.range(0) == 1 ? 1e9 : 0);
  qint64 growth = 0;
  for (auto _ : state) {
    const qint64 before = ResidentBytes();
    f.graffiti->SetPointListContent(text);
    f.Paint();
    growth = std::max(growth, ResidentBytes() - before);
  }
  state.counters["rss_growth_kb"] = static_cast<double>(growth) / 1024;
  state.counters["picture_kb"] =
      f.graffiti->CachedPicture() ? static_cast<double>(f.graffiti->CachedPicture()->sizeInBytes()) / 1024 : 0;
  state.SetLabel(state.range(0) == 1 ? "points at 1e9" : "points inside");
}

BENCHMARK(BM_DragMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraffitiPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraffitiBuildAgainstSegments)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraffitiFarPointsMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
