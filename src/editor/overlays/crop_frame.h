#pragma once

// The transparent layer the image crop and break tools lay over the main
// window: a crop rectangle with eight grips, or the dashed cut lines through
// the pointer. It changes no component; it reports what the user submitted.
// Coordinates are the layer's own (the main window's client coordinates).

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <array>
#include <functional>

#include "foundation/named_enum.h"

class QKeyEvent;
class QWheelEvent;

namespace tavlo {

TAVLO_ENUM(TCropType, ctCrop, ctBreak)
// BmVH: both cuts; BmV: one horizontal cut (pieces above each other); BmH: one
// vertical cut (pieces side by side).
TAVLO_ENUM(TBreakMode, BmVH, BmV, BmH, BmCancel)
TAVLO_ENUM(TCropMode, CmCrop, CmClone, CmCopy, CmCancel)

class TCropFrame : public QWidget {
  Q_OBJECT
 public:
  enum class TState { none, Cmove, resizeAll, resizeH, resizeW };
  using TCropEvent = std::function<void(QRectF ARect, bool Submit)>;
  using TBreakEvent = std::function<void(QPointF APoint, TBreakMode AMode, bool Submit)>;

  static constexpr int kGripCount = 8;
  static constexpr int kMoveFocus = 8;

  explicit TCropFrame(QWidget* AParent);

  QRectF CropRect() const { return FCropRect; }
  void SetCropRect(const QRectF& Value);
  QRectF ActivityRect() const { return FActivityRect; }
  void SetActivityRect(const QRectF& Value);
  QRectF BitmapRect() const { return FBitmapRect; }
  void SetBitmapRect(const QRectF& Value) { FBitmapRect = Value; }
  float ScaleValue() const { return FScaleValue; }
  void SetScaleValue(float Value);
  TCropType CropType() const { return FCropType; }
  void SetCropType(TCropType Value);
  TBreakMode BreakMode() const { return FBreakMode; }
  void SetBreakMode(TBreakMode Value);
  QPointF BreakPoint() const { return FBreakPoint; }
  void SetBreakPoint(QPointF Value);
  bool IsSuspended() const { return FIsSuspended; }
  void SetIsSuspended(bool Value);
  // A picture copy the manager hands over; freed when the layer hides.
  const QImage& Bitmap() const { return FBitmap; }
  void SetBitmap(const QImage& Value) { FBitmap = Value; }

  TState State() const { return FState; }
  int FocusIndex() const { return FFocusIndex; }
  const QString& Info() const { return FInfo; }
  QRectF GripRect(int AIndex) const { return FCtrPoints[static_cast<size_t>(AIndex)]; }
  // Which cut lines show now (break mode, not suspended).
  bool HortLineVisible() const;
  bool VertLineVisible() const;

  TCropEvent OnEndCrop;
  TBreakEvent OnBreak;
  // The manager's own handling, after the layer's.
  std::function<void()> OnLayerResize;
  std::function<void(QWheelEvent*)> OnLayerWheel;
  std::function<void()> OnLayerMouseMove;
  std::function<void()> OnLayerMouseUp;
  std::function<void(QKeyEvent*)> OnLayerKeyDown;
  std::function<void(QKeyEvent*)> OnLayerKeyUp;

  // Reduces the rectangle to the picture's size and moves it inside.
  QRectF KeptInPicture(QRectF ARect) const;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void RebuildGrips();
  void DragTo(QPointF APoint, Qt::KeyboardModifiers AModifiers);
  void ShowCursorFor(QPointF APoint);
  void PaintCrop(class QPainter& APainter);
  void PaintBreakLines(class QPainter& APainter);

  TCropType FCropType = TCropType::ctCrop;
  QRectF FCropRect;
  QRectF FActivityRect;
  QRectF FBitmapRect;
  float FScaleValue = 1;
  std::array<QRectF, kGripCount> FCtrPoints{};
  TState FState = TState::none;
  int FFocusIndex = -1;
  QPointF FStartPoint;
  bool FIsButtonDown = false;
  bool FCanCrop = false;
  QString FInfo;
  QPointF FBreakPoint;
  TBreakMode FBreakMode = TBreakMode::BmVH;
  bool FIsSuspended = false;
  // Enter or Escape went down on the layer: a release whose press chose the
  // menu item that started the tool ends nothing.
  bool FEndKeyDown = false;
  QImage FBitmap;
};

}  // namespace tavlo
