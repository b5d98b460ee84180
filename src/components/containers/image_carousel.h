/*
 * Declares a carousel that shows pictures one at a time, the panel type that holds one picture,
 * and the layer that covers the carousel in preview. Indicator state such as the mark and arrow
 * rectangles, the press position and the swipe flags sits in the carousel, while the layer keeps
 * just a pointer to it. For this reason the carousel has public methods for painting and mouse
 * input that take over where the layer's protected handlers leave off. Fit mode is held twice,
 * once in the carousel and once in each picture.
 */
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <memory>

#include "components/containers/content_panel.h"
#include "platform/control.h"
#include "platform/message_bus.h"

class QImage;
class QTimer;

namespace tavlo {

// Named ahead because the indicator layer, which is declared first, holds a pointer to it.
class TFeskImageCarousel;

// "ImageBackground": one picture of a carousel, loaded through the shared
// image cache from its "URL".
class TFeskImageBackground : public TFeskPanelGroupBase {
  Q_OBJECT
  Q_PROPERTY(QString URL READ URL WRITE SetURL)

 public:
  TFeskImageBackground(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder);
  ~TFeskImageBackground() override;

  QString URL() const { return FURL; }
  void SetURL(const QString& Value);
  TImageCarouselFitMode FitMode() const { return FFitMode; }
  void SetFitMode(TImageCarouselFitMode Value);
  // Stores a non-empty bitmap as a new temporary PNG and shows it.
  void SetImageBitmap(const QImage& ABitmap);
  // The loaded picture; null when none could be loaded.
  const QImage* Bitmap();
  // The part of the bitmap drawn into the component.
  QRectF SourceRect(const QSizeF& ABitmapSize) const;

  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DrawCom() override;

 private:
  void LoadBitmap();
  void ReleaseBitmap();

  QString FURL;
  // Points to const, so the picture is read here and not edited. As a raw pointer it frees nothing
  // when this object goes; that takes explicit code.
  const QImage* FBitmap = nullptr;
  // Kept apart from FBitmap, since a null pointer alone cannot tell a picture that was not loaded
  // yet from one that could not be loaded.
  bool FIsLoaded = false;
  // Starts with the same value as FFitMode of the carousel, so a new picture and a new carousel
  // agree before a setter runs.
  TImageCarouselFitMode FFitMode = TImageCarouselFitMode::fmAutoFit;
};

// The layer over a carousel in preview that paints the indicator and takes
// the presses on it.
class TCarouselIndicatorLayer : public TControl {
 public:
  // The class has no Q_OBJECT, so it cannot declare signals of its own and qobject_cast cannot
  // target it.
  explicit TCarouselIndicatorLayer(TFeskImageCarousel* ACarousel);

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

 private:
  // Neither owned nor guarded: the layer must not outlive the carousel it was built for.
  TFeskImageCarousel* FCarousel;
};

// "ImageCarousel": pictures shown one at a time, played automatically in
// preview with an indicator, arrows and swipes.
class TFeskImageCarousel : public TFeskContentPanelBase, public IAssistToolbarCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,IndicatorColor")
  Q_PROPERTY(bool IsAutoPlay READ IsAutoPlay WRITE SetIsAutoPlay)
  Q_PROPERTY(bool IsShowIndicator READ IsShowIndicator WRITE SetIsShowIndicator)
  Q_PROPERTY(tavlo::TImageSliderIndicatorType IndicatorType READ IndicatorType WRITE SetIndicatorType)
  Q_PROPERTY(tavlo::TImageSliderIndicatorDirection IndicatorDirection READ IndicatorDirection WRITE
                 SetIndicatorDirection)
  Q_PROPERTY(quint32 IndicatorColor READ IndicatorColor WRITE SetIndicatorColor)
  Q_PROPERTY(tavlo::TImageCarouselFitMode FitMode READ FitMode WRITE SetFitMode)

 public:
  static constexpr float kSwipeDistance = 50;

  TFeskImageCarousel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                     int AZOrder);
  // Has to be defined where QTimer is a complete type, because the unique_ptr member deletes the
  // timer and this header only forward declares it.
  ~TFeskImageCarousel() override;

  bool IsAutoPlay() const { return FIsAutoPlay; }
  void SetIsAutoPlay(bool Value);
  bool IsShowIndicator() const { return FIsShowIndicator; }
  void SetIsShowIndicator(bool Value);
  TImageSliderIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TImageSliderIndicatorType Value);
  TImageSliderIndicatorDirection IndicatorDirection() const { return FIndicatorDirection; }
  void SetIndicatorDirection(TImageSliderIndicatorDirection Value);
  quint32 IndicatorColor() const { return FIndicatorColor; }
  void SetIndicatorColor(quint32 Value);
  TImageCarouselFitMode FitMode() const { return FFitMode; }
  void SetFitMode(TImageCarouselFitMode Value);

  TFeskImageBackground* Picture(int AIndex) const;
  QStringList ImageURLs() const;
  // One picture per path, in order; pictures beyond the list go (no undo).
  void SetImageList(const QStringList& APaths);
  // Opens the picture dialog; its list applies after OK.
  void EditImages();
  void ShowOnlyCurrent();
  void UpdateAutoPlay();
  void Stop();
  void PlayTo(int AIndex);

  // Preview objects, for the indicator layer and tests.
  QTimer* AutoPlayTimer() const { return FAutoPlayTimer.get(); }
  // Null as long as no layer exists. The base type is returned, so callers need not know the layer
  // class.
  TControl* IndicatorLayer() const { return FIndicatorLayer; }
  // A reference to the live list: a caller that keeps it sees later changes and must copy the list
  // to hold on to a state.
  const QList<QRectF>& IndicatorRects() const { return FIndicatorRects; }
  QRectF BackRect() const { return FBackRect; }
  QRectF NextRect() const { return FNextRect; }
  bool CanSkip() const { return FCanSkip; }
  void PaintIndicator(QPainter* APainter);
  // Public because the layer is a separate class and no friend, so its own mouse handlers could
  // not reach a private method.
  void IndicatorMouseDown(QPointF APoint);
  void IndicatorMouseMove(QPointF APoint);
  void IndicatorMouseUp(QPointF APoint);

  // IStackCom
  void Refresh() override;
  void SetColor(TAlphaColor Value) override;
  void SetBorderColor(TAlphaColor Value) override;
  void SetLinktoChildren(__TFeskLink* ALink) override;
  void AppendPanel() override;
  void DeleteSelectedPanel() override;
  void doSelectedIndexChanged(int AIndex) override;

  // IAssistToolbarCom
  TFeskComAssistActionKinds GetKinds() override;
  void GetValue(TFeskComAssistActionKind Kind, QVariant& Value) override;
  void SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) override;

  void DoDoubleClickAfterSelected(float AX, float AY) override;
  void doAfterNewComCreated() override;
  void doAfterInteractionFinish(bool ByTerminate) override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoSetBorderVisible(bool Value) override;
  void DoSetIsShowInParent(bool Value) override;
  void DrawCom() override;
  void Resize() override;
  void doSetIsPreview(bool Value) override;

 private:
  void SetupPicture(TFeskImageBackground* APicture);
  void ReleasePreviewObjects();
  void GoToPicture(int AIndex);
  bool InPreview() const;

  bool FIsAutoPlay = true;
  bool FIsShowIndicator = true;
  TImageSliderIndicatorType FIndicatorType = TImageSliderIndicatorType::SiCircle;
  TImageSliderIndicatorDirection FIndicatorDirection = TImageSliderIndicatorDirection::sidBottom;
  // All four bytes are 0xFF, which is opaque white whether alpha comes first or last.
  quint32 FIndicatorColor = 0xFFFFFFFFu;
  TImageCarouselFitMode FFitMode = TImageCarouselFitMode::fmAutoFit;
  std::unique_ptr<QTimer> FAutoPlayTimer;
  // A plain pointer, unlike the timer above. Code that deletes the layer must also set this to
  // null, or IndicatorLayer() returns a dangling address.
  TCarouselIndicatorLayer* FIndicatorLayer = nullptr;
  QList<QRectF> FIndicatorRects;
  // A default QRectF contains no point, so hit tests on the arrow rectangles fail until they are
  // set.
  QRectF FBackRect;
  QRectF FNextRect;
  bool FShowBack = false;
  bool FShowNext = false;
  QPointF FDownPos;
  bool FPress = false;
  bool FCanSkip = false;
  bool FIsTerminate = false;
  bool FIsStoped = false;
  // Declared last and therefore destroyed first, while the fields above still exist.
  platform::Subscription FSubscribeMessageID;
};

}  // namespace tavlo
