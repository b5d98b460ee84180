#pragma once

#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"

namespace tavlo {

// An on/off switch: flips on a press in preview and raises "atSwitchOn" or
// "atSwitchOff" for the entry under the pointer.
class TFeskAbstractSwitch : public TFeskComponent, public IInnerInteractiveCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "OnColor,OffColor")
  Q_PROPERTY(bool IsOpen READ IsOpen WRITE SetIsOpen)
  Q_PROPERTY(quint32 OnColor READ OnColor WRITE SetOnColor)
  Q_PROPERTY(quint32 OffColor READ OffColor WRITE SetOffColor)

 public:
  TFeskAbstractSwitch(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                      int AZOrder);

  bool IsOpen() const { return FOn; }
  void SetIsOpen(bool Value);
  TAlphaColor OnColor() const { return FOnColor; }
  void SetOnColor(TAlphaColor Value);
  TAlphaColor OffColor() const { return FOffColor; }
  void SetOffColor(TAlphaColor Value);

  void DoToggleSwitchInPreview() override;
  void GetSourceEvents(TEventRecoList& AList) override;
  void GetTargetEvents(TEventRecoList& AList) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;

  bool FOn = true;
  TAlphaColor FOnColor = 0;
  TAlphaColor FOffColor = 0;
};

// A square track with the "ON" half at the right, "OFF" at the left.
class TFeskAndroidSwitch : public TFeskAbstractSwitch {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)

 public:
  using TFeskAbstractSwitch::TFeskAbstractSwitch;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// A pill with a round knob at the right when on.
class TFeskIosSwitch : public TFeskAbstractSwitch {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor")
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)

 public:
  using TFeskAbstractSwitch::TFeskAbstractSwitch;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

}  // namespace tavlo
