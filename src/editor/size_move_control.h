#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "platform/control.h"

namespace tavlo {

// Base of the editor controls resized by dragging grips: four corners (LT, LB,
// RT, RB) and four edge midpoints (L, B, R, T). It turns a pointer point into a
// new position and size for the grip being dragged, within a minimum size and
// an optional restriction rectangle, optionally keeping the width/height ratio
// at corners. Descendants drive it from their own mouse handlers: on press set
// FMouseDownPos/FOldMouseDownPos and call ConfirmActiveGrip; while dragging call
// SizeByActiveGrips; on release ClearActiveGrips and commit when Sizing.
//
// Relative mode: the point is where the pointer is, and the left and top edges
// move by its travel since the press. Absolute mode: the point is the exact
// local coordinate the dragged edge must take (a snapped value).
class TSizeMoveControl : public TControl {
  Q_OBJECT
 public:
  explicit TSizeMoveControl(QGraphicsItem* parent = nullptr);
  ~TSizeMoveControl() override;

  float GripSize2() { return GetGripSize2(); }
  QSizeF MinSize() const { return FMinSize; }
  void SetMinSize(const QSizeF& value) { FMinSize = value; }
  bool Sizing() const { return FSizing; }
  bool RestrictSize() const { return FRestrictSize; }
  void SetRestrictSize(bool value) { FRestrictSize = value; }
  bool RestrictSizeWithParentControl() const { return FRestrictSizeWithParentControl; }
  void SetRestrictSizeWithParentControl(bool value) { FRestrictSizeWithParentControl = value; }
  QRectF RestrictSizeRect() const { return FRestrictSizeRect; }
  void SetRestrictSizeRect(const QRectF& value) { FRestrictSizeRect = value; }

  // Enlarges a grip's hit rectangle on every side by
  // min(Width, Height) - 6 * GetGripSize2, clamped to 0..3.
  void InflateGripHotRect(QRectF& rect);
  // The grip square of half side GetGripSize2 centred on a local point.
  QRectF GripRectAt(QPointF center);
  // The parent's local rectangle, or the explicit restriction rectangle.
  QRectF GetRestrictRect() const;

  // One sizing step per active grip, in the order LT, LB, RT, RB, L, R, T, B.
  void SizeByActiveGrips(QPointF point, bool relative);
  void SizeByL(QPointF point, bool relative);
  void SizeByT(QPointF point, bool relative);
  void SizeByR(QPointF point, bool relative);
  void SizeByB(QPointF point, bool relative);
  void SizeByLT(QPointF point, bool relative);
  void SizeByLB(QPointF point, bool relative);
  void SizeByRT(QPointF point, bool relative);
  void SizeByRB(QPointF point, bool relative);

  void CalcLeftEdge(QPointF point, bool relative, QSizeF& size, QPointF& pos) const;
  void CalcTopEdge(QPointF point, bool relative, QSizeF& size, QPointF& pos) const;
  void CalcRightEdge(QPointF point, bool relative, QSizeF& size, QPointF& pos) const;
  void CalcBottomEdge(QPointF point, bool relative, QSizeF& size, QPointF& pos) const;
  // The relatively larger side wins and the other grows to FRatio; a size is
  // returned unchanged while no ratio is known.
  QSizeF FitSizeToRatio(QSizeF size) const;
  // Marks Sizing, sets the size, then the position.
  void ApplySizeAndPos(QPointF pos, QSizeF size);
  bool IsAnyGripActive() const;
  void ClearActiveGrips();

 protected:
  virtual void DoSetSize(QSizeF size) { SetSize(size); }
  // The grip half size in local units.
  virtual float GetGripSize2() = 0;
  // On press: marks the grip containing FMouseDownPos; false when none does.
  virtual bool ConfirmActiveGrip() = 0;
  // While hovering: hot flags, repaint and cursor.
  virtual void UpdateHotGrips(QPointF point) = 0;
  virtual bool IsKeepRatio() { return false; }

  bool FRestrictSize = true;
  bool FRestrictSizeWithParentControl = true;
  QSizeF FMinSize{4, 4};
  bool FCanSize = true;
  bool FCanMove = false;
  bool FIsMouseDown = false;
  bool FSizing = false;
  float FGripSize = 3;
  bool FIsProportionSizing = false;
  QPointF FOldMouseDownPos;
  QPointF FMouseDownPos;
  float FRatio = 0;
  bool FCanSize_LT = false, FCanSize_LB = false, FCanSize_RT = false, FCanSize_RB = false;
  bool FCanSize_L = false, FCanSize_B = false, FCanSize_R = false, FCanSize_T = false;
  bool FHot_LT = false, FHot_LB = false, FHot_RT = false, FHot_RB = false;
  bool FHot_L = false, FHot_B = false, FHot_R = false, FHot_T = false;
  QRectF FRestrictSizeRect;

 private:
  enum class TCorner { LT, LB, RT, RB };
  void SizeByCorner(TCorner corner, QPointF point, bool relative);
  void Finish(QPointF point, QPointF pos, QSizeF size);
};

}  // namespace tavlo
