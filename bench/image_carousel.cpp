// A carousel taking 8 pictures of 4000 x 3000 (each decoded, kept as a
// temporary PNG copy and loaded through the image cache) beside decoding the
// same 8 files; read them as a ratio.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "components/base/fesk_root_group.h"
#include "components/containers/image_carousel.h"
#include "support/page_editor_kinds.h"

namespace {

struct CarouselPictures {
  CarouselPictures() {
    for (int i = 0; i < 8; ++i) {
      QImage picture(4000, 3000, QImage::Format_ARGB32);
      // Steps the green channel by 16 for each picture, from 0x66 to 0xD6 at i = 7, so no two
      // files are alike and red is never carried into.
      picture.fill(0xFF3366CCu + static_cast<unsigned>(i) * 0x1000u);
      // The temporary painter ends with this statement, before the picture is saved. At i = 7 the
      // square starts at x = 3500 and is cut off at the right edge, 4000.
      QPainter(&picture).fillRect(QRect(500 * i, 500, 1000, 1000), QColor(0xFFCC6633u));
      paths << dir.filePath(QStringLiteral("p%1.png").arg(i));
      picture.save(paths.last());
    }
  }
  // Owns the folder the paths point into; the files are removed with it, so the paths are good
  // only while this object lives.
  QTemporaryDir dir;
  QStringList paths;
};

CarouselPictures& Pictures() {
  static CarouselPictures pictures;
  return pictures;
}

// A carousel lives on a page: its pictures reach the root group.
struct CarouselFixture : tavlo::bench::PageEditorRig {
  // The page is loaded before the carousel is created, since the carousel is made through the
  // worker's root group. The cast leaves null if another kind comes back, which the benchmark
  // checks before use.
  CarouselFixture() {
    tavlo::TFeskPage* page = tavlo::bench::AddWebPage(*document, QStringLiteral("carousel"),
                                                      QByteArray("<controls/>"), QSize(1100, 800));
    worker->LoadPage(page, false, false);
    carousel = qobject_cast<tavlo::TFeskImageCarousel*>(worker->GetRootGroup()->CreateNewCom(
        QStringLiteral("ImageCarousel"), QPointF(10, 10), false, QString()));
  }
  tavlo::TFeskImageCarousel* carousel = nullptr;
};

void BM_CarouselSetImageList(benchmark::State& state) {
  tavlo::TFeskImageCarousel* carousel = tavlo::bench::Once<CarouselFixture>().carousel;
  if (carousel == nullptr) {
    state.SkipWithError("no carousel");
    return;
  }
  for (auto _ : state) {
    carousel->SetImageList(Pictures().paths);
    benchmark::DoNotOptimize(carousel->Picture(7));
    // Emptying the list is not timed, and it makes the next pass set all eight pictures again
    // instead of repeating the list already held.
    state.PauseTiming();
    carousel->SetImageList({});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CarouselSetImageList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeEightPictures(benchmark::State& state) {
  for (auto _ : state) {
    for (const QString& path : Pictures().paths) {
      // The constructor reads and decodes the whole file, so one pass costs eight full decodes.
      QImage image(path);
      benchmark::DoNotOptimize(image.constBits());
    }
  }
}
BENCHMARK(BM_DecodeEightPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
