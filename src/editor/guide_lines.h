#pragma once

// Guide lines of the work container: the handles that sit in the rulers, the
// lines over the page, the two buttons new lines are dragged from, the value
// label shown while one is dragged and the layer that carries the lines.

#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/editor_records.h"
#include "platform/alpha_color.h"

class QLabel;

namespace tavlo {

class TFeskPageWorkContainer;
class TGuideLine;

// What the handles and the default buttons share: the shape, the colours and
// the lock.
class TGuideLineBaseButton : public QWidget {
  Q_OBJECT
 public:
  TGuideLineBaseButton(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent);

  TFeskPageWorkContainer* Container() const { return FContainer; }
  // True: the handle of a vertical line, in the top ruler.
  bool IsHori() const { return FIsHori; }
  bool IsLocked() const { return FIsLocked; }
  virtual void SetIsLocked(bool Value);
  bool IsShow() const { return FIsShow; }
  void SetIsShow(bool Value);
  // The page lock of team projects: no drag starts while it holds.
  bool IsPageLocked() const { return FIsPageLocked; }
  void SetIsPageLocked(bool Value) { FIsPageLocked = Value; }
  // Called before painting.
  virtual void UpdateFillColor() {}
  // Centres the button along its ruler at Value (ruler coordinates).
  virtual void SetCenter(float Value);
  // The centre along the ruler, in its parent's coordinates.
  float Center() const;

  TAlphaColor FillColor = 0xFF41C7D6;
  TAlphaColor StrokeColor = 0xFF1E828C;
  float FillOpacity = 0.7f;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // A mouse-made context menu opens on the release instead.
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The pointer's position along the ruler, in the parent's coordinates.

  TFeskPageWorkContainer* FContainer;
  bool FIsHori;
  bool FHovered = false;
  bool FIsShow = true;
  bool FIsLocked = false;
  bool FIsPageLocked = false;
  bool FIsDrag = false;
  QPointF FMouseDownPos;  // global
  QPainterPath FPath;
};

// The handle of one guide line; owns its line.
class TGuideLineButton : public TGuideLineBaseButton {
  Q_OBJECT
 public:
  TGuideLineButton(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent);
  ~TGuideLineButton() override;

  TGuideLine* Line() const { return FLine; }
  // The guide's page offset (unzoomed page units).
  float AbsoluteOffsetValue() const { return FAbsolueOffsetValue; }
  void UpdateAbsoluteOffset();
  void SetAbsoluteOffsetValue(float Value) { FAbsolueOffsetValue = Value; }
  void SetIsLocked(bool Value) override;
  void UpdateFillColor() override;
  void SetCenter(float Value) override;
  bool IsDragging() const { return FIsDrag; }

  // The drag, also when handed over by a ruler or a default button; points
  // are global.
  void StartDrag(QPointF globalPos);
  void DragMove(QPointF globalPos);
  void EndDrag(QPointF globalPos);
  // Inside the content area; outside it the guide is hidden and goes on release.
  bool IsInContentArea() const;
  // Places the line at the handle's centre.
  void PlaceLine();

  std::function<void(TGuideLineButton* Sender)> OnRemove;

  // Handlers the line shares.
  void HandlePress(QMouseEvent* event);
  void HandleMove(QMouseEvent* event);
  void HandleRelease(QMouseEvent* event);

 protected:
  void mousePressEvent(QMouseEvent* event) override { HandlePress(event); }
  void mouseMoveEvent(QMouseEvent* event) override { HandleMove(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { HandleRelease(event); }

 private:
  QPointer<TGuideLine> FLine;
  float FAbsolueOffsetValue = 0;
  float FDragCenter = 0;  // the centre when the drag started
};

// A button on a ruler from which new guide lines are dragged.
class TGuideLineDefaultButton : public TGuideLineBaseButton {
  Q_OBJECT
 public:
  TGuideLineDefaultButton(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent);
  void UpdateFillColor() override;
  // The guide this button's drag made, none before the pointer moved far enough.
  TGuideLineButton* DraggedGuide() const { return FGuide; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FCaptured = false;
  QPointer<TGuideLineButton> FGuide;
};

// The line of a guide: a 5 px strip over the page with a 1 px line along its middle.
class TGuideLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kThickness = 5;
  TGuideLine(TGuideLineButton* AButton, bool AIsHori, QWidget* AParent);

  bool IsHori() const { return FIsHori; }
  TGuideLineButton* Button() const { return FButton; }
  // The centre along the axis, in the layer's coordinates.
  float Value() const { return FValue; }
  void SetValue(float Value);
  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor Value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void LayerChanged();
  // The page view when a press at AGlobal lies on a sizing grip of the
  // selection, which then takes the press instead of the line.
  QWidget* GripViewAt(QPointF AGlobal) const;
  void PassToView(QMouseEvent* event);
  bool FIsHori;
  TGuideLineButton* FButton;
  QPointer<QWidget> FPassedTo;
  float FValue = 0;
  TAlphaColor FColor = 0xFF41C7D6;
};

// The layer over the page view that carries the lines; only the lines take the
// mouse, the rest of it lets every event through to the page.
class TGuidLineContainer : public QWidget {
  Q_OBJECT
 public:
  explicit TGuidLineContainer(QWidget* AParent);
  // The mask follows the shown lines.
  void UpdateMask();
};

// The small label with the dragged guide's distance from the page origin.
class TGuideLineValueShower : public QWidget {
  Q_OBJECT
 public:
  TGuideLineValueShower(TFeskPageWorkContainer* AContainer, QWidget* AParent);
  // Only in pixel mode: updates, raises and shows.
  void Pop(const TGuideLineValue& AValue);
  void Update(const TGuideLineValue& AValue);
  void Close() { hide(); }
  QString Text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TFeskPageWorkContainer* FContainer;
  QLabel* FLab;
  TGuideLineValue FValue;
};

}  // namespace tavlo
