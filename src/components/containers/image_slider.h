/*
 * Declares a stack panel that plays its panels as picture slides, together with the nested control
 * that lies over them in preview and takes the mouse. Slider and indicator each hold the type,
 * colour and direction of the marks in fields of their own, so a change has to reach both while an
 * indicator exists. The indicator keeps a pointer back to its slider and offers a callback for
 * index changes. Playing state is spread over a timer, an interval and two flags.
 */
#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>

#include "components/containers/stack_panel.h"
#include "core/range.h"
#include "platform/control.h"
#include "platform/message_bus.h"

class QTimer;

namespace tavlo {

// "ImageSlider": a stack panel whose panels each show one picture, played on
// a timer in preview with an indicator over them. Kept for old pages: the
// catalogue no longer offers it.
class TFeskImageSlider : public TFeskStackPanel, public IMultiPanelContainer {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,IndicatorColor")
  Q_PROPERTY(tavlo::TRange* PlayInterval READ PlayInterval WRITE SetPlayInterval)
  Q_PROPERTY(tavlo::TImageSliderIndicatorType IndicatorType READ IndicatorType WRITE SetIndicatorType)
  Q_PROPERTY(quint32 IndicatorColor READ IndicatorColor WRITE SetIndicatorColor)
  Q_PROPERTY(bool IsAutoPlay READ IsAutoPlay WRITE SetIsAutoPlay)
  Q_PROPERTY(tavlo::TImageSliderIndicatorDirection IndicatorDirection READ IndicatorDirection WRITE
                 SetIndicatorDirection)

 public:
  using TIndexChange = std::function<void(int AIndex)>;

  // The marks and arrows over the pictures in preview.
  class TSliderIndicator : public TControl {
   public:
    static constexpr float kSwipeDistance = 20;

    explicit TSliderIndicator(TFeskImageSlider* ASlider);

    int Count() const { return FCount; }
    void SetCount(int Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    // Hands out the live list by reference, so copy it before doing anything that may rebuild the
    // rectangles.
    const QList<QRectF>& IndicatorRects() const { return FIndicatorRects; }
    void SetIndicatorType(TImageSliderIndicatorType Value);
    void SetIndicatorColor(quint32 Value);
    void SetIndicatorDirection(TImageSliderIndicatorDirection Value);
    QRectF BackRect() const { return FBackRect; }
    QRectF NextRect() const { return FNextRect; }
    // Holds a single target: a second assignment replaces the first. It starts empty, and calling
    // an empty std::function throws, so test it before the call.
    TIndexChange OnIndexChange;

   protected:
    void Paint(QPainter* painter) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
    void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
    void DoMouseLeave() override;

   private:
    TFeskComponent* ComUnder(QPointF ALocal) const;

    // A plain pointer that does not turn null when the slider is destroyed, so the indicator must
    // not use it after that.
    TFeskImageSlider* FSlider;
    QRectF FBackRect;
    QRectF FNextRect;
    int FCount = 0;
    // Index 0 does not prove that an item exists: count and index both start at 0, so check the
    // count first.
    int FItemIndex = 0;
    QList<QRectF> FIndicatorRects;
    // The defaults for type, colour and direction repeat those of the slider's own fields; change
    // them in both places, or a new indicator starts out different from its slider.
    TImageSliderIndicatorType FIndicatorType = TImageSliderIndicatorType::SiCircle;
    quint32 FIndicatorColor = 0xFFFFFFFFu;
    TImageSliderIndicatorDirection FIndicatorDirection = TImageSliderIndicatorDirection::sidBottom;
    bool FIsShowLeftSkip = false;
    bool FIsShowRightSkip = false;
    QPointF FDownPosition;
    bool FCanGest = false;
  };

  TFeskImageSlider(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskImageSlider() override;

  // The slider keeps ownership through a unique_ptr, so callers must not delete the result or hold
  // it longer than the slider lives.
  TRange* PlayInterval() const { return FPlayInterval.get(); }
  void SetPlayInterval(const TRange* Value);
  TImageSliderIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TImageSliderIndicatorType Value);
  quint32 IndicatorColor() const { return FIndicatorColor; }
  void SetIndicatorColor(quint32 Value);
  bool IsAutoPlay() const { return FIsAutoPlay; }
  void SetIsAutoPlay(bool Value);
  TImageSliderIndicatorDirection IndicatorDirection() const { return FIndicatorDirection; }
  void SetIndicatorDirection(TImageSliderIndicatorDirection Value);

  TFeskComponent* AppendItem() override;
  // One picture per file, as one undo step; the list is emptied.
  void AppendImage(QStringList& AFiles);
  // The assist bar's "Import image...": picked picture files appended.
  void ImportImages();
  // The assist bar's delete: the current picture's panel, as one undo step;
  // the only panel stays and loses its pictures instead.
  void DeleteCurrentImage();
  void Start();
  void Pause();
  void Stop();
  void SwitchToItem(int AIndex);

  // Preview state, for tests.
  QTimer* PlayTimer() const { return FPlayTimer.get(); }
  TSliderIndicator* SliderIndicator() const { return FSliderIndicator; }
  bool IsCanStart() const { return FIsCanStart; }

  // IAssistToolbarCom
  TFeskComAssistActionKinds GetKinds() override { return FAssistActionKinds; }
  void SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) override;
  // IMultiPanelContainer: panels came back or went away through undo.
  void Refresh() override;

  void doAfterNewComCreated() override;
  void doAfterInteractionFinish(bool ByTerminate) override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void doSetIsPreview(bool Value) override;

 private:
  void SetupPanel(TFeskComponent* APanel);
  void OnComAddedToPanel(TFeskComponent* APanel, TFeskComponent* ACom);
  void OnOuterItemIndexChange(TFeskStackPanel* AOuter);
  void OnIndicatorIndexChange(int AIndex);
  void SetPicturesActive(bool Value);
  TFeskStackPanel* EnclosingStackPanel() const;
  bool OuterShowsSelf(TFeskStackPanel* AOuter) const;

  bool FIsAutoPlay = true;
  TSliderIndicator* FSliderIndicator = nullptr;
  // QTimer is only forward-declared here, so the slider's destructor has to be defined where the
  // full type is known; an inline one would not compile.
  std::unique_ptr<QTimer> FPlayTimer;
  TImageSliderIndicatorType FIndicatorType = TImageSliderIndicatorType::SiCircle;
  quint32 FIndicatorColor = 0xFFFFFFFFu;
  TImageSliderIndicatorDirection FIndicatorDirection = TImageSliderIndicatorDirection::sidBottom;
  // Starts false while FIsAutoPlay starts true, so the two can disagree and neither stands in for
  // the other.
  bool FIsCanStart = false;
  std::unique_ptr<TRange> FPlayInterval;
  // QPointer turns null by itself when the panel is destroyed, so test it before each use.
  QPointer<TFeskStackPanel> FOuterStack;
  // Declared last and therefore destroyed first, while the interval, the timer and the other
  // members above still exist.
  platform::Subscription FMessageID;
};

}  // namespace tavlo
