#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

#include "components/base/fesk_component.h"
#include "components/base/image_fit.h"
#include "core/auto_fit_interfaces.h"

class QMovie;

namespace tavlo {

class TFeskFactory;

// What the check of a GIF file found.
enum class TGIFState { gsNormal, gsNoFile, gsFileSizeOut, gsCountOut };

// The GIF limits.
inline constexpr qint64 kGifMaxFileSize = 512000;
inline constexpr int kGifMaxFrameCount = 50;

// A fixed cover-flow background from the catalogue with one user picture in
// its window and an optional horizontal scroll bar.
class TFeskCoverFlow : public TFeskComponent, public IAutoFitCom {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(QString URL READ URL WRITE SetURL)
  Q_PROPERTY(bool ShowHorizontalScrollBar READ ShowHorizontalScrollBar WRITE SetShowHorizontalScrollBar)
  Q_PROPERTY(tavlo::TRange* HScrollProgress READ HScrollProgress WRITE SetHScrollProgress)

 public:
  TFeskCoverFlow(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

  const QString& URL() const { return FURL; }
  // A path that names no readable picture empties URL and the picture.
  void SetURL(const QString& Value);
  // IAutoFitCom
  void SetFitValue(const QVariant& Value) override { SetURL(Value.toString()); }
  TAutoFitType GetFitType() override { return TAutoFitType::ftImage; }
  QString GetFitPropName() override { return QStringLiteral("URL"); }
  void ApplyCoverPicture(const QImage& ABitmap);
  const QImage& Picture() const { return FPicture; }
  const QImage& Background() const { return FBgBmp; }
  // Where the picture goes: the background's window scaled to the drawn background.
  QRectF PictureRect() const { return FImageRect; }
  // The background's rectangle as last drawn.
  QRectF BackgroundRect() const { return FBackgroundRect; }
  // The user's picture choice through the image import dialog.
  void LoadImage();

  void UpdatePropsEnabled() override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;
  bool DoExecuteReturnKey() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  QImage FBgBmp;
  QRect FWindow;
  QImage FPicture;
  QRectF FImageRect;
  QRectF FBackgroundRect;
  QString FURL;
  bool FHasInited = false;
};

// An animated GIF file shown in place and played in preview.
class TFeskGif : public TFeskComponent, public IImageFit {
  Q_OBJECT
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(QString URL READ URL WRITE SetURL)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskGif(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskGif() override;

  // Size limit, then frame limit; ASize takes the logical screen size when a
  // frame was read, else it keeps what it held.
  static TGIFState ValidateGIF(const QString& AFileName, QSize& ASize);
  // ValidateGIF with an alert for each failure; true only for a good file.
  static bool CheckGifFile(const QString& AFileName, QSize& ASize);

  const QString& URL() const { return FURL; }
  // Marks the animation unloaded: the next paint loads it.
  void SetURL(const QString& Value);
  bool IsLoaded() const { return FIsLoaded; }
  // test seam: whether the picture plays now.
  bool IsPlaying() const;
  QSize SourceBitmapSize() const;
  // The frame shown now; none before loading.
  QImage CurrentFrame() const;
  void AutoSizeToGif();
  void LoadImage();
  // A GIF the user picks, copied into the temporary folder; empty when refused.
  QString PickGifFile();

  // IImageFit
  void FitToWidth() override;
  void FitToHeight() override;
  void ActualSize() override;
  bool IsLoadImage() const override { return !FURL.isEmpty(); }

  void doBeforePaint() override;
  void UpdatePropsEnabled() override;
  void DoSetIsAutoSize(bool Value) override;
  void doSetIsPreview(bool Value) override;
  void DoSetIsShowInParent(bool Value) override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  void ClearPlayer();
  void Play();

  QString FURL;
  std::unique_ptr<QMovie> FGifPlayer;
  QSize FScreenSize;
  bool FIsLoaded = false;
};

void RegisterPictureWidgetKinds(TFeskFactory& AFactory);

}  // namespace tavlo
