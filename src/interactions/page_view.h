#pragma once

// The transition view: two page snapshots, the current one and the next one,
// played into each other by the kind of a page link's transition.

#include <QImage>
#include <functional>
#include <memory>

#include "foundation/option_types.h"
#include "interactions/ani_control.h"

namespace tavlo {

namespace platform {
class TRunTimer;
}
class TFeskFloatAni;

// One snapshot. Its animation is made on first use and kept.
class TPreviewImg : public TAniControl {
  Q_OBJECT
 public:
  explicit TPreviewImg(QWidget* AOwner = nullptr);
  ~TPreviewImg() override;

  // Plays the image's part of the transition; reports its end at once for a
  // kind without a part for it.
  void Start(TFeskLinkAnimateType AniType, int ADuration, bool IsTarget);
  void Stop();
  void Clear();
  void SetBitmap(const QImage& ABitmap);
  const QImage& Bitmap() const { return FBitmap; }
  TFeskFloatAni* Ani() const { return FAni; }

  std::function<void(TPreviewImg* Sender)> FOnAniFinished;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ReportEnd();
  QImage FBitmap;
  TFeskFloatAni* FAni = nullptr;  // a child
};

class TPageView : public QWidget {
  Q_OBJECT
 public:
  explicit TPageView(QWidget* AOwner = nullptr);
  ~TPageView() override;

  // Both images take the size.
  void SetBounds(int X, int Y, int W, int H);
  void SetCurrentPageBmp(const QImage& ABitmap);
  void SetNextPageBmp(const QImage& ABitmap);
  // Plays the transition after the delay (0: at once); FOnAniFinished follows
  // once both images ended.
  void Skip(TFeskLinkAnimateType AniType, int Duration, int Delay);
  void Stop();
  void Clear();
  void HideSelf() { hide(); }

  TPreviewImg* CurrentImg() const { return FCurrentImg; }
  TPreviewImg* NextImg() const { return FNextImg; }
  // test seam: a transition waits for its delay.
  bool IsDelaying() const;

  std::function<void(TPageView* Sender)> FOnAniFinished;

 private:
  void RunTransition();
  void ImageEnded();

  TPreviewImg* FCurrentImg = nullptr;
  TPreviewImg* FNextImg = nullptr;
  int FAniCount = 0;
  TFeskLinkAnimateType FAniType = TFeskLinkAnimateType::AmNone;
  int FDuration = 0;
  int FDelay = 0;
  std::unique_ptr<platform::TRunTimer> FDelayTimer;
};

}  // namespace tavlo
