/*
 * Splits a slider into a base class that owns the value, colours, mouse handling and storage, and
 * two subclasses that supply the geometry. The mouse handlers ask PressValue or DragValue for the
 * value at a local point, put it in FProgress and repaint; DrawCom then hands over to DrawSlider,
 * which turns the value back into a knob position. The three overrides of a subclass therefore
 * have to agree on direction and scale.
 */
#pragma once

#include <QPointF>
#include <memory>

#include "components/base/com_window_hooks.h"
#include "components/base/fesk_component.h"
#include "core/range.h"
#include "foundation/named_enum.h"

namespace tavlo {

class TFeskFactory;

// A value added here shares the circle and square formulas in PressValue and DragValue, but gets
// no knob until both DrawSlider switches have a case for it.
TAVLO_ENUM(TSliderShapeType, SCircle, SIncisive, SSquare)

// A track with a knob showing a value from 0 to 100; dragged in preview
// through the window's mouse hooks. Horizontal and vertical kinds differ only
// in their geometry.
class TFeskSliderBase : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "TrackColor,SliderColor")
  Q_PROPERTY(tavlo::TFeskComStatus2 Status READ Status WRITE SetStatus)
  Q_PROPERTY(tavlo::TRange* Progress READ Progress WRITE SetProgress)
  Q_PROPERTY(quint32 TrackColor READ TrackColor WRITE SetTrackColor)
  Q_PROPERTY(quint32 SliderColor READ SliderColor WRITE SetSliderColor)
  Q_PROPERTY(tavlo::TSliderShapeType SliderShapeType READ SliderShapeType WRITE SetSliderShapeType)

 public:
  TFeskSliderBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                  int AZOrder);
  ~TFeskSliderBase() override;

  // The slider's own range, kept for its whole life: SetProgress copies into it and does not
  // replace it.
  TRange* Progress() const { return FProgress.get(); }
  void SetProgress(const TRange* Value);
  TAlphaColor TrackColor() const { return FTrackColor; }
  void SetTrackColor(TAlphaColor Value);
  TAlphaColor SliderColor() const { return FSliderColor; }
  void SetSliderColor(TAlphaColor Value);
  TSliderShapeType SliderShapeType() const { return FSliderShapeType; }
  void SetSliderShapeType(TSliderShapeType Value);
  bool IsDragging() const { return FMousestate; }

  void SetStatus(TFeskComStatus2 Value) override;
  void doSetIsPreview(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

  // The window's hooks, in its coordinates.
  void FormMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void FormMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, float X, float Y);
  void FormMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);

 protected:
  void DrawCom() override;
  // The value a press or a drag at a local point gives.
  virtual float PressValue(QPointF APoint) const = 0;
  // The point may lie outside the slider, whereas PressValue gets points within LocalRect.
  virtual float DragValue(QPointF APoint) const = 0;
  // The colours already reflect the status, so an override need not test it.
  virtual void DrawSlider(TCanvas& ACanvas, TAlphaColor ATrack, TAlphaColor AKnob) = 0;

 private:
  void Hook();
  void UnHook();

  std::unique_ptr<TRange> FProgress;
  // True from an accepted press until the next release or until the hooks are removed.
  bool FMousestate = false;
  TAlphaColor FTrackColor = 0xFF666666u;
  TAlphaColor FSliderColor = 0xFF666666u;
  TSliderShapeType FSliderShapeType = TSliderShapeType::SIncisive;
  TComWindowHooks FHooks;
};

// The value grows from left to right.
class TFeskHSliderEx : public TFeskSliderBase {
  Q_OBJECT

 public:
  TFeskHSliderEx(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

 protected:
  void DoConstruct() override;
  float PressValue(QPointF APoint) const override;
  float DragValue(QPointF APoint) const override;
  void DrawSlider(TCanvas& ACanvas, TAlphaColor ATrack, TAlphaColor AKnob) override;
};

// The value grows downwards: 0 puts the knob at the top, 100 at the bottom.
class TFeskVSliderEx : public TFeskSliderBase {
  Q_OBJECT

 public:
  TFeskVSliderEx(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

 protected:
  void DoConstruct() override;
  float PressValue(QPointF APoint) const override;
  float DragValue(QPointF APoint) const override;
  void DrawSlider(TCanvas& ACanvas, TAlphaColor ATrack, TAlphaColor AKnob) override;
};

void RegisterSliderKinds(TFeskFactory& AFactory);

}  // namespace tavlo
