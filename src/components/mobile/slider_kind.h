#pragma once

#include <QPointF>
#include <memory>

#include "components/base/com_window_hooks.h"
#include "components/base/fesk_component.h"
#include "core/range.h"

namespace tavlo {

// A phone slider: a line coloured up to a round knob; dragged in preview
// through the window's mouse hooks, which exist exactly while in preview.
class TFeskSlider : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TRange* Progress READ Progress WRITE SetProgress)

 public:
  TFeskSlider(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskSlider() override;

  TRange* Progress() const { return FProgress.get(); }
  void SetProgress(const TRange* Value);
  bool IsDragging() const { return FMousestate; }
  bool IsHooked() const { return FHooks.IsHooked(); }

  void doSetIsPreview(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

  // The progress a press at local x gives, and a drag to it.
  float PressProgress(qreal AX) const;
  float DragProgress(qreal AX) const;

  // The window's hooks, in its coordinates.
  void DoPreviewMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void DoPreviewMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, float X, float Y);
  void DoPreviewMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  void UnhookPreviewMouse();

  std::unique_ptr<TRange> FProgress;
  bool FMousestate = false;
  TComWindowHooks FHooks;
};

}  // namespace tavlo
