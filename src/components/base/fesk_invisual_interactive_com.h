#pragma once

#include <QRectF>

#include "components/base/fesk_childable_group.h"
#include "components/base/text_interfaces.h"

namespace tavlo {

// The base of the components outside the page's visible layout (pop-ups,
// drawers, alert windows, timers). In the editor they show as a 46 x 46 marker
// with the caption below it, and open to their editing area while edited or
// used in preview.
class TFeskInvisualInteractiveCom : public TFeskCreateChildableGroup, public IComTextInputer {
  Q_OBJECT
 public:
  TFeskInvisualInteractiveCom(TFeskGroup* AParentGroup, const QString& AComTypeID,
                              IPageWorkerLayer* APageLayer, int AZOrder);

  virtual void Open();
  virtual void Close();
  bool IsOpened() const { return FIsOpened; }
  // The marker's place while open.
  const QRectF& OldBound() const { return FOldBound; }

  bool IsInvisualInteractiveCom() const override { return true; }
  void doSetIsEditing(bool Value) override;
  // Entering preview clips the children; leaving unclips and closes.
  void doSetIsPreview(bool Value) override;
  void UpdatePropsEnabled() override;
  void doBeforeInteractionStart() override;
  bool doBeforeSkipPage() override;
  void doAfterNewComCreated() override;

  // IComTextInputer
  bool IsMultiLineInput() override { return false; }
  QPointF GetInputerPos() override { return QPointF(0, 0); }
  QString GetInputerText() override { return Caption(); }
  void SetInputerText(const QString& Value) override { SetCaption(Value); }
  QString GetInputPropName() override { return QStringLiteral("Caption"); }
  bool GetInputerFlag() override { return true; }
  bool IsInputAtPoint(float X, float Y) override { return true; }

 protected:
  void DrawCom() override;

 private:
  // Shown in preview, visible in the editor.
  void ShowChild(TFeskComponent* AChild, bool Value);

  bool FIsOpened = false;
  QRectF FOldBound;
};

}  // namespace tavlo
