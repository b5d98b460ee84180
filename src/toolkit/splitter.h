#pragma once

#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include "platform/align_layout.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

class TLSSplitter;

// The grip in the middle of a splitter: a coloured bar with a triangle pointing
// where the neighbouring panel would collapse or expand.
class TSplitterGrip : public QWidget {
  Q_OBJECT
 public:
  explicit TSplitterGrip(TLSSplitter* splitter);
  bool Hovered() const { return hovered_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TLSSplitter* splitter_;
  bool hovered_ = false;
};

// A thin bar between an edge-docked panel and the rest of its parent; dragging it
// resizes that panel between MinSize and MaxSize.
class TLSSplitter : public QWidget {
  Q_OBJECT
 public:
  using TAlignLayout = platform::TAlignLayout;
  explicit TLSSplitter(QWidget* parent = nullptr);

  TAlignLayout Align() const { return platform::ControlAlign(this); }
  void SetAlign(TAlignLayout align);
  float MinSize() const { return minSize_; }
  void SetMinSize(float value) { minSize_ = value; }
  float MaxSize() const { return maxSize_; }
  void SetMaxSize(float value) { maxSize_ = value; }
  bool ShowGrip() const { return showGrip_; }
  void SetShowGrip(bool value);
  int GripHeight() const { return gripHeight_; }
  void SetGripHeight(int value);
  int GripWidth() const { return gripWidth_; }
  void SetGripWidth(int value);
  TAlphaColor GripColor() const { return gripColor_; }
  void SetGripColor(TAlphaColor value);
  TAlphaColor GripHoverColor() const { return gripHoverColor_; }
  void SetGripHoverColor(TAlphaColor value);
  bool DragAvailable() const { return dragAvailable_; }
  void SetDragAvailable(bool value);
  TAlphaColor Fill() const { return fill_; }
  void SetFill(TAlphaColor value);

  TNotifyEvent OnChange;
  TNotifyEvent OnDblClick;

  TSplitterGrip* Grip() const { return grip_; }
  // The triangle the grip shows now, in grip coordinates (empty for no triangle).
  QPolygonF GripTriangle() const;
  bool Pressed() const { return pressed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TSplitterGrip;
  void UpdateCursor();
  void PlaceGrip();
  QWidget* FindNeighbour() const;
  float CalcNewSize(QPointF pos, float* split) const;
  void Relayout();

  bool pressed_ = false;
  QPointer<QWidget> control_;
  QPointF downPos_;
  float minSize_ = 20;
  float maxSize_ = 0;
  float newSize_ = 0;
  float oldSize_ = 0;
  float split_ = 0;
  bool showGrip_ = true;
  TSplitterGrip* grip_;
  int gripHeight_ = 40;
  int gripWidth_ = 0;
  TAlphaColor gripColor_ = 0xFF41C7D6;
  TAlphaColor gripHoverColor_ = 0xFF41C7D6;
  bool dragAvailable_ = true;
  TAlphaColor fill_ = 0xFFE0E0E0;
};

}  // namespace tavlo
