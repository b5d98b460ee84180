/*
 * Declares the overlay that edits an arrow's points and the drag states it passes through. The
 * owner sets the arrow, the points and the two change callbacks, then calls ShowSelf; pointer
 * input moves the points, and the owner reads them back in scene coordinates. The arrow is not
 * written to from here, so the callbacks have to carry the new shape over to it.
 */
#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>

#include "components/base/fesk_component.h"
#include "core/page_worker_interfaces.h"
#include "foundation/named_enum.h"
#include "platform/control.h"

#include <QMenu>

namespace tavlo {

class TFeskPageWorker;

// DgNone means no handle is held; the others name the one point that follows the pointer.
TAVLO_ENUM(TDragType, DgNone, DgControlPoint, DgStartPoint, DgEndPoint)

// The page editor's single curve-editing overlay: handles on the start, end
// and control points of the selected arrow or line. It is a child of the
// editor's content, so its parent's coordinates are the page's; the points
// are kept in those coordinates so that showing it over another part of the
// page moves nothing.
class TCurvedLineAdujster : public TControl, public ICurvedLineAdujster {
  Q_OBJECT
 public:
  TCurvedLineAdujster(TFeskPageWorker* APageWorker, QGraphicsItem* AParent);
  ~TCurvedLineAdujster() override;

  // ICurvedLineAdujster
  TControl* AsControl() override { return this; }
  TFeskComponent* GetArrow() override { return FArrow; }
  // Sets the target alone. The points and the control handle's visibility are set separately.
  void SetArrow(TFeskComponent* AArrow) override { FArrow = AArrow; }
  QRectF GetArrowRect() override { return FArrowRect; }
  void SetArrowRect(const QRectF& AValue) override { FArrowRect = AValue; }
  bool GetIsControlPointVisible() override { return FIsControlPointVisible; }
  void SetIsControlPointVisible(bool AValue) override;
  QPointF GetStartAbsolutePoint() override;
  QPointF GetEndAbsolutePoint() override;
  QPointF GetControlAbsolutePoint() override;
  void SetStartAbsolutePoint(QPointF AValue) override;
  void SetEndAbsolutePoint(QPointF AValue) override;
  void SetControlAbsolutePoint(QPointF AValue) override;
  // Called on every pointer move of a drag, so it should be cheap; the callback below is called
  // once, at the release.
  void SetOnChanging(std::function<void()> AEvent) override { FOnChanging = std::move(AEvent); }
  void SetOnChanged(std::function<void()> AEvent) override { FOnChanged = std::move(AEvent); }
  void ShowSelf() override;
  void CloseSelf() override;
  void ShowPopupMenu(QPointF APoint) override;

  void SetComPopupMenu(QMenu* AMenu) { FComPopupMenu = AMenu; }
  void SetPagePopupMenu(QMenu* AMenu) { FPagePopupMenu = AMenu; }
  TDragType DragType() const { return FDragType; }
  // True from the press on a handle until its release.
  bool IsDraggingPoint() override { return FDragType != TDragType::DgNone; }
  bool IsControlPointHot() const { return FIsControlPointHot; }
  bool IsStartPointHot() const { return FIsStartPointHot; }
  bool IsEndPointHot() const { return FIsEndPointHot; }

  // Hit rectangles in the adjuster's own coordinates.
  float GetHandleRadius() const;
  QRectF GetStartPointRect() const { return HandleRect(FStartPoint); }
  QRectF GetEndPointRect() const { return HandleRect(FEndPoint); }
  QRectF GetControlPointRect() const { return HandleRect(FControlPoint); }

  // Called for a press that hit neither a handle nor the arrow.
  std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X,
                     float Y, bool& Missed)>
      NotSelfAreaMouseDown;

 protected:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DblClick() override;
  void Paint(QPainter* painter) override;

 private:
  QRectF HandleRect(QPointF AContentPoint) const;
  // The two conversions are inverses and just shift by the overlay's position: with the overlay at
  // (100, 40), content point (130, 50) is local (30, 10).
  QPointF ToLocal(QPointF AContentPoint) const { return AContentPoint - Position(); }
  QPointF ToContent(QPointF ALocal) const { return ALocal + Position(); }
  QPointF ScreenPointOf(QPointF ALocal) const;
  bool IsCurvedArrow() const;

  // Points in the parent's (page content) coordinates.
  QPointF FStartPoint;
  QPointF FEndPoint;
  QPointF FControlPoint;
  TDragType FDragType = TDragType::DgNone;
  bool FIsControlPointHot = false;
  bool FIsStartPointHot = false;
  bool FIsEndPointHot = false;
  // When false, the control handle is neither painted nor open to a press.
  bool FIsControlPointVisible = true;
  // Becomes null by itself if the component is deleted while the overlay still refers to it, hence
  // the null tests before use.
  QPointer<TFeskComponent> FArrow;
  // Not owned, and a plain pointer: it does not clear itself, so the page worker must outlive the
  // overlay's use of it.
  TFeskPageWorker* FPageWorker = nullptr;
  // Last press position, in local coordinates.
  QPointF FMousePoint;
  QRectF FArrowRect;
  QPointer<QMenu> FComPopupMenu;
  QPointer<QMenu> FPagePopupMenu;
  std::function<void()> FOnChanging;
  std::function<void()> FOnChanged;
};

}  // namespace tavlo
