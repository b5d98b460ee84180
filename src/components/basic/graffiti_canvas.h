#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <memory>

#include "components/basic/graffiti_kind.h"
#include "core/page_worker_interfaces.h"
#include "platform/control.h"

class QGraphicsProxyWidget;

namespace tavlo {

class TCustomToolBar;
class TLSSpeedButton;
class TGraffitiDrawSurface;

// The answer of the border crossing when there is none.
inline constexpr QPointF kNoGraffitiCrossing{-1, -1};
// Where the segment from A (inside ARect) to B (outside) crosses the border.
QPointF GraffitiBorderCrossing(QPointF A, QPointF B, const QRectF& ARect);

// The drawing editor of a Graffiti: a grey mask over the page editor with a
// white drawing surface lying over the component and erase, cancel and OK
// buttons under it. It lives in the page editor's zoomed coordinates.
class TGraffitiCanvas : public TControl, public IComponentEditor {
  Q_OBJECT
 public:
  TGraffitiCanvas(TFeskComponent* AOwner, std::shared_ptr<IGraffitiCallback> ACallback);
  ~TGraffitiCanvas() override;

  // IComponentEditor
  void ShowEditor(TFeskComponent* ACom) override;
  // Hands the points back unless cancelled, unregisters, and frees the editor
  // once control returns to the event loop. Only the first call does anything.
  void CloseEditor() override;
  void AdjustEditorSize() override;

  const QRectF& DrawRectangle() const { return FDrawRect; }
  void SetDrawRectangle(const QRectF& Value);
  const TGraffitiPointList& PointList() const { return FPointList; }
  // Takes the component's points, shifted by minus the indent.
  void SetPointList(const TGraffitiPointList* Value);
  bool IsDraw() const { return FIsDraw; }
  TCustomToolBar* ToolBar() const { return FToolbar; }
  QGraphicsProxyWidget* ToolBarItem() const { return FToolbarItem; }
  TLSSpeedButton* OkButton() const { return FOkBtn; }
  TLSSpeedButton* CancelButton() const { return FCancelBtn; }
  TLSSpeedButton* EraseButton() const { return FEraseBtn; }
  // test seam: the surface that takes the strokes.
  TControl* DrawSurface() const;
  bool IsClosing() const { return FTimer.isActive(); }

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

 private:
  friend class TGraffitiDrawSurface;
  void SurfacePaint(QPainter* painter);
  void SurfaceMouseDown(QPointF point);
  void SurfaceMouseMove(QPointF point);
  void SurfaceMouseUp();
  // The points lie in the editor's coordinates, the indent left of and above
  // the surface's, so that they show where the component shows them.
  float Indent() const;
  void AddSurfacePoint(QPointF ASurfacePoint, int AType);
  void Erase();
  void StartClose(bool ACancel);
  TLSSpeedButton* AddButton(const QString& APicture, const QString& AHint);

  std::shared_ptr<IGraffitiCallback> FCallback;
  QPointer<TFeskComponent> FComponent;
  bool FIsDraw = false;
  bool FIsMoveOverZone = false;
  QRectF FDrawRect;
  TGraffitiPointList FPointList;
  TGraffitiDrawSurface* FFreeDrawRectangle = nullptr;
  QPointF FPrveDrawPoint;
  TCustomToolBar* FToolbar = nullptr;
  QGraphicsProxyWidget* FToolbarItem = nullptr;
  TLSSpeedButton* FOkBtn = nullptr;
  TLSSpeedButton* FCancelBtn = nullptr;
  TLSSpeedButton* FEraseBtn = nullptr;
  QTimer FTimer;
  QString FTimerTag;
  bool FIsClosed = false;
};

}  // namespace tavlo
