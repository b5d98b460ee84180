#pragma once

#include <QWidget>

#include "platform/alpha_color.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

// One side of the border picker: a strip that a press toggles. Only a
// selected side has a stroke, so an unselected side is not drawn.
class TRectangleBorderShower : public QWidget {
  Q_OBJECT
 public:
  TRectangleBorderShower(bool isVert, QWidget* parent = nullptr);

  bool IsVert() const { return FIsVert; }
  bool Hovered() const { return FHovered; }
  bool Selected() const { return FSelected; }
  // Raises OnSelected when the state changes.
  void SetSelected(bool Value);
  // The stroke colour by state; 0 when the side has no stroke.
  TAlphaColor StrokeColor() const;

  TNotifyEvent OnSelected;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SetHovered(bool value);

  bool FHovered = false;
  bool FSelected = true;
  bool FIsVert;
};

// The drop-down face of the picker: a white square with the four sides drawn
// dashed 12 pixels inside, each over its strip.
class TRectanglePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TRectanglePanel(QWidget* parent = nullptr);

  TRectangleBorderShower* LeftBorder() const { return FLeftBorder; }
  TRectangleBorderShower* TopBorder() const { return FTopBorder; }
  TRectangleBorderShower* RightBorder() const { return FRightBorder; }
  TRectangleBorderShower* BottomBorder() const { return FBottomBorder; }

  // Raised when any side is toggled.
  TNotifyEvent OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TRectangleBorderShower* AddShower(bool isVert);
  TRectangleBorderShower* FLeftBorder;
  TRectangleBorderShower* FTopBorder;
  TRectangleBorderShower* FRightBorder;
  TRectangleBorderShower* FBottomBorder;
};

// Picks the sides of a rectangle's border: a 20 x 20 face whose click opens a
// 100 x 100 drop-down panel below it, and closes it again. The sides travel
// as bits: left 1, top 2, right 4, bottom 8.
class TRectangleBorderModeSelector : public QWidget {
  Q_OBJECT
 public:
  explicit TRectangleBorderModeSelector(QWidget* parent = nullptr);

  int GetBorder() const;
  // Sets the four sides; each side that changes raises the change chain.
  void SetBorder(int Value);
  QWidget* Popup() const { return FPopup; }
  TRectanglePanel* Panel() const { return FPanel; }
  bool IsDroppedDown() const;

  TNotifyEvent OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* FPopup;
  TRectanglePanel* FPanel;
};

}  // namespace tavlo
