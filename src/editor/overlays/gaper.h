#pragma once

#include <QPointer>
#include <functional>

#include "core/editor_types.h"
#include "core/gaper_interface.h"
#include "editor/size_move_control.h"
#include "platform/canvas.h"

namespace tavlo {

class IRepeater;

// The gap handle: a child of the selection frame that a selected repeater
// places over the stretch under the pointer (a cell's end or a gap). A drag
// of its near edge moves it and resizes the cell; a drag of its far edge
// resizes it, which is the gap. On release the repeater takes the result.
class TGaper : public TSizeMoveControl, public IGaper {
  Q_OBJECT
 public:
  explicit TGaper(QGraphicsItem* parent = nullptr);

  // IGaper
  void Init(float AHoriGap, float AVertGap) override;
  void SetReferencePoint(float Value) override { FReferencePoint = Value; }
  float GripSize() override { return GetGripSize2(); }
  void UpdateBounds(TGaperMode AMode, const QRectF& ABounds, float AMinPos, TGaperDownMode APosMode) override;

  TGaperMode Mode() const { return FMode; }
  TGaperDownMode DownPos() const { return FDownPos; }
  float MinPos() const { return FMinPos; }
  float ReferencePoint() const { return FReferencePoint; }
  float HoriGap() const { return FHoriGap; }
  float VertGap() const { return FVertGap; }
  bool IsPressed() const { return FIsMouseDown; }
  void ShowSelf() { SetVisible(true); }
  void HideSelf() { SetVisible(false); }
  // The selection frame hands a press, the moves and the release of one
  // drag over with these; points are in the handle's coordinates.
  void DispatchMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF APoint);
  void DispatchMouseMove(Qt::KeyboardModifiers Shift, QPointF APoint);
  void DispatchMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF APoint);
  IRepeater* RepeaterObj() const;
  void SetRepeaterObj(IRepeater* Value);
  // Raised after every release of a drag that had a mode.
  std::function<void()> OnChanged;

  QRectF boundingRect() const override;
  // The rectangle of the size label, straddling the far edge.
  QRectF LabelRect(const QString& AText) const;

 protected:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void Paint(QPainter* painter) override;
  float GetGripSize2() override { return FGripSize; }
  bool ConfirmActiveGrip() override;
  void UpdateHotGrips(QPointF point) override;

 private:
  bool IsNearEdge() const { return FDownPos == TGaperDownMode::dpLeft || FDownPos == TGaperDownMode::dpTop; }

  TBrush FFill;
  TStrokeBrush FStroke;
  TGaperMode FMode = TGaperMode::gmNone;
  float FVertGap = 0;
  float FHoriGap = 0;
  float FMinPos = 0;
  TGaperDownMode FDownPos = TGaperDownMode::dpTop;
  QPointF FOldPos;
  IRepeater* FRepeaterObj = nullptr;
  // Forgets the repeater when its object goes.
  QPointer<QObject> FRepeaterObject;
  float FReferencePoint = 0;
};

}  // namespace tavlo
