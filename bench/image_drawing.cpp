// The image kind's composing of a 4000 x 3000 picture into a 400 x 300 frame
// (fit and a clip shape) beside a plain QImage::scaled of the same picture;
// read them as a ratio.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "components/basic/image_kind.h"

namespace {

// Holds the same picture twice: as a PNG file for the image component, which loads by path, and
// decoded in memory for the plain scaling, which then measures no decoding.
struct Picture {
  Picture() {
    QImage picture(4000, 3000, QImage::Format_ARGB32);
    picture.fill(0xFF3366CCu);
    QPainter(&picture).fillRect(QRect(1000, 500, 2000, 2000), QColor(0xFFCC6633u));
    path = dir.filePath(QStringLiteral("big.png"));
    picture.save(path);
    image = picture;
  }
  QTemporaryDir dir;
  QString path;
  QImage image;
};

Picture& BigPicture() {
  static Picture picture;
  return picture;
}

// Loading, frame size and fit are set up before the loop, so only the composing is timed. Argument
// 0 composes without a clip shape set here, argument 1 with an ellipse.
void BM_BuildDrawingBitmap(benchmark::State& state) {
  auto image = std::make_unique<tavlo::TFeskImage>(nullptr, QStringLiteral("Image"), nullptr, -1);
  image->AfterConstruction();
  image->SetSize(QSizeF(400, 300));
  image->SetURL(BigPicture().path);
  image->SetFitMode(tavlo::TImageFitMode::fmFit);
  // Without this check a picture that failed to load would be timed as a composing with nothing to
  // scale.
  if (!image->IsLoadImage()) {
    state.SkipWithError("the picture did not load");
    return;
  }
  if (state.range(0) != 0) {
    tavlo::TShapeTypeEnum ellipse;
    ellipse.ShapeType = tavlo::TShapeType::SbEllipse;
    image->SetShapeTypeEnum(&ellipse);
  }
  for (auto _ : state) {
    image->BuildDrawingBitmap();
    benchmark::DoNotOptimize(image->DrawingBmp().constBits());
  }
}
BENCHMARK(BM_BuildDrawingBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainScaled(benchmark::State& state) {
  const QImage& picture = BigPicture().image;
  for (auto _ : state) {
    // Both sides shrink by the same factor, 4000 to 400 and 3000 to 300, so keeping the aspect
    // ratio still fills the full 400 x 300.
    QImage scaled = picture.scaled(400, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(scaled.constBits());
  }
}
BENCHMARK(BM_PlainScaled)->Unit(benchmark::kMillisecond);

}  // namespace
