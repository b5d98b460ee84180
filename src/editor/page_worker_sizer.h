#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include "editor/size_move_control.h"
#include "platform/canvas.h"

class QKeyEvent;
class QTimer;

namespace tavlo {

class TFeskPageWorker;

// The handle with which the user drags the page's right edge, bottom edge or
// corner. The page worker shows it over itself at the mouse-down that starts a
// resize; every sizing step resizes the page at once, a label in the middle of
// the view shows the page size, and with the pointer held near or below the
// view's bottom the page grows downwards by itself (auto-grow) while the view
// follows. It hides itself at mouse-up.
class TPageWorkerSizer : public TSizeMoveControl {
  Q_OBJECT
 public:
  // Sizing stops here: no point at or beyond it is taken.
  static constexpr float MaxSizingPos = 5000;
  static constexpr int AutoGrowInterval = 50;

  explicit TPageWorkerSizer(TFeskPageWorker* AOwner);
  ~TPageWorkerSizer() override;

  bool CtrlPress() const { return FCtrlPress; }
  QPointF MouseMovePos() const { return FMouseMovePos; }
  bool IsAutoGrowing() const;
  QTimer* AutoGrowTimer() const { return FTimer; }
  // One step of the auto-grow timer: 10 pixels more page, and the view
  // follows by 10 (30 with Ctrl).
  void AutoGrowStep();

  // The absolute rectangle widened by the grips.
  QRectF GetAbsoluteRect();
  // The size label: its rectangle in local coordinates and its text.
  QRectF SizeLabelRect();
  QString SizeLabelText() const;

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void KeyDown(int Key, Qt::KeyboardModifiers Shift);
  void KeyUp(int Key, Qt::KeyboardModifiers Shift);
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

  void DoSetSize(QSizeF size) override;
  float GetGripSize2() override;
  bool ConfirmActiveGrip() override;
  void UpdateHotGrips(QPointF point) override;

 private:
  friend class TFeskPageWorker;  // hands over the mouse-down that starts sizing
  void StartAutoGrow();
  void StopAutoGrow();
  float Zoom() const;

  TFeskPageWorker* FPageWorker;
  QTimer* FTimer = nullptr;  // child object
  QPointF FMouseMovePos;
  TBrush FBlackFill{TBrushKind::Solid, 0xFF000000};
  bool FCtrlPress = false;
};

}  // namespace tavlo
