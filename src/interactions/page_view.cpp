/*
 * Plays the change from one page snapshot to the next by moving or fading two image widgets over
 * each other. A request either arms a delay timer or starts both images at once, and each image
 * then animates one property over a range looked up by transition kind and role. Their end reports
 * meet in a counter in the view, which raises its own finish event on the second one. The
 * distances come from the image sizes at the moment of the start, so the bounds have to be set
 * before that.
 */
#include "interactions/page_view.h"

#include <QPainter>

#include "core/float_ani.h"
#include "platform/run_clock.h"

namespace tavlo {

namespace {

using K = TFeskLinkAnimateType;

struct TImagePart {
  const char* Path = nullptr;  // none: the image has no part
  qreal From = 0;
  qreal To = 0;
};

// The image's animated path and its start and stop values.
TImagePart PartOf(K AKind, bool IsTarget, qreal W, qreal H) {
  // Push kinds move both images in step: with W = 400, AmPushLeft takes the next image from 400 to
  // 0 while the current one goes from 0 to -400. Slide kinds move only the next image over a
  // resting current one.
  switch (AKind) {
    case K::AmPushLeft: return IsTarget ? TImagePart{"Position.X", W, 0} : TImagePart{"Position.X", 0, -W};
    case K::AmPushRight: return IsTarget ? TImagePart{"Position.X", -W, 0} : TImagePart{"Position.X", 0, W};
    case K::AmPushUp: return IsTarget ? TImagePart{"Position.Y", H, 0} : TImagePart{"Position.Y", 0, -H};
    case K::AmPushDown: return IsTarget ? TImagePart{"Position.Y", -H, 0} : TImagePart{"Position.Y", 0, H};
    case K::AmSlideLeft: return IsTarget ? TImagePart{"Position.X", W, 0} : TImagePart{};
    case K::AmSlideRight: return IsTarget ? TImagePart{"Position.X", -W, 0} : TImagePart{};
    case K::AmSlideUp: return IsTarget ? TImagePart{"Position.Y", H, 0} : TImagePart{};
    case K::AmSlideDown: return IsTarget ? TImagePart{"Position.Y", -H, 0} : TImagePart{};
    case K::AmFade: return IsTarget ? TImagePart{"Opacity", 0, 1} : TImagePart{"Opacity", 1, 0};
    default: return {};
  }
}

}  // namespace

// --- image -----------------------------------------------------------------------

TPreviewImg::TPreviewImg(QWidget* AOwner) : TAniControl(AOwner) {}

TPreviewImg::~TPreviewImg() {
  // The animation is a child and outlives this body, so its handler must not reach back into the
  // dying image.
  if (FAni != nullptr) FAni->OnFinish = nullptr;
}

void TPreviewImg::ReportEnd() {
  if (FOnAniFinished) FOnAniFinished(this);
}

void TPreviewImg::Start(TFeskLinkAnimateType AniType, int ADuration, bool IsTarget) {
  const TImagePart part = PartOf(AniType, IsTarget, width(), height());
  // The end is reported inside this call, so the view's count stays complete for images that do
  // not move.
  if (part.Path == nullptr) {
    ReportEnd();
    return;
  }
  if (FAni == nullptr) {
    FAni = new TFeskFloatAni(this);
    FAni->setTargetObject(this);
  }
  // The handler is off while the previous run stops, so that nothing raised by the stop counts as
  // an end of the new run.
  FAni->OnFinish = nullptr;
  FAni->stop();
  FAni->OnFinish = [this](TFeskFloatAni*) { ReportEnd(); };
  FAni->setPropertyName(AniPathToControlProperty(QLatin1String(part.Path)));
  FAni->setDuration(qMax(ADuration, 0));
  FAni->setStartValue(part.From);
  FAni->setEndValue(part.To);
  platform::StartRunAnimation(FAni);
}

void TPreviewImg::Stop() {
  if (FAni == nullptr) return;
  // Stopping is silent: with the handler taken away no end reaches the view.
  const auto handler = FAni->OnFinish;
  FAni->OnFinish = nullptr;
  FAni->stop();
  FAni->OnFinish = handler;
}

void TPreviewImg::Clear() { FBitmap = QImage(); update(); }

void TPreviewImg::SetBitmap(const QImage& ABitmap) {
  FBitmap = ABitmap;
  update();
}

void TPreviewImg::paintEvent(QPaintEvent*) {
  const qreal w = width();
  const qreal h = height();
  // A zero side would be a divisor in the ratio below.
  if (w * h == 0 || FBitmap.isNull()) return;
  // The snapshot's top-left part with the image's aspect ratio fills it.
  const qreal r = qMin(FBitmap.width() / w, FBitmap.height() / h);
  QPainter painter(this);
  painter.setOpacity(AbsoluteOpacity());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // An 800 x 600 bitmap in a 400 x 200 image gives r = min(2, 3) = 2, so the top 800 x 400 is
  // drawn and the lower 200 rows are cut off.
  painter.drawImage(QRectF(0, 0, w, h), FBitmap, QRectF(0, 0, w * r, h * r));
}

// --- view ------------------------------------------------------------------------

TPageView::TPageView(QWidget* AOwner) : QWidget(AOwner) {
  FCurrentImg = new TPreviewImg(this);
  FNextImg = new TPreviewImg(this);
  FNextImg->hide();
}

TPageView::~TPageView() {
  // Both handlers capture the view, and the images are destroyed only later, by the QWidget base.
  FCurrentImg->FOnAniFinished = nullptr;
  FNextImg->FOnAniFinished = nullptr;
}

void TPageView::SetBounds(int X, int Y, int W, int H) {
  setGeometry(X, Y, W, H);
  FCurrentImg->resize(W, H);
  FNextImg->resize(W, H);
}

void TPageView::SetCurrentPageBmp(const QImage& ABitmap) { FCurrentImg->SetBitmap(ABitmap); }

void TPageView::SetNextPageBmp(const QImage& ABitmap) { FNextImg->SetBitmap(ABitmap); }

bool TPageView::IsDelaying() const { return FDelayTimer && FDelayTimer->IsActive(); }

void TPageView::Skip(TFeskLinkAnimateType AniType, int Duration, int Delay) {
  FAniCount = 0;
  FAniType = AniType;
  FDuration = Duration;
  FDelay = Delay;
  FCurrentImg->FOnAniFinished = [this](TPreviewImg*) { ImageEnded(); };
  FNextImg->FOnAniFinished = [this](TPreviewImg*) { ImageEnded(); };
  if (Delay != 0) {
    // Replacing the timer frees one still waiting from an earlier call, so only the latest request
    // runs.
    FDelayTimer = std::make_unique<platform::TRunTimer>();
    FDelayTimer->OnTimeout = [this] {
      // Freed once it has fired; the transition runs from here.
      FDelayTimer.release()->deleteLater();
      RunTransition();
    };
    FDelayTimer->Start(Delay);
    return;
  }
  RunTransition();
}

void TPageView::RunTransition() {
  FCurrentImg->show();
  FNextImg->show();
  // The next image has to lie on top, since the slide kinds cover a current image that stays in
  // place.
  FNextImg->raise();
  FCurrentImg->Start(FAniType, FDuration, false);
  FNextImg->Start(FAniType, FDuration, true);
}

void TPageView::ImageEnded() {
  if (FAniCount == 1) {
    // The count moves on before the event, because a handler may call Skip, which sets it back to
    // 0.
    FAniCount = 2;
    if (FOnAniFinished) FOnAniFinished(this);
    return;
  }
  ++FAniCount;
}

void TPageView::Stop() {
  FCurrentImg->Stop();
  FNextImg->Stop();
  if (FDelayTimer) FDelayTimer->Stop();
}

void TPageView::Clear() {
  FCurrentImg->Clear();
  FNextImg->Clear();
  // A push leaves the current image outside the view and a fade leaves it transparent, so both are
  // undone for the next use.
  FCurrentImg->SetPosition(0, 0);
  FCurrentImg->SetOpacity(1);
  FNextImg->hide();
}

}  // namespace tavlo
