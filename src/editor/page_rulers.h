#pragma once

// The two rulers along the top and the left of the work area, their corner and
// the scales inside them that move with the page.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "foundation/option_types.h"
#include "platform/alpha_color.h"

class QMenu;

namespace tavlo {

class TFeskPageWorkContainer;
class TGuideLineButton;
class TRuler;

// The scale of a ruler: white, with ticks and labels; the guide handles are
// its children, so they move with it.
class TRulerContent : public QWidget {
  Q_OBJECT
 public:
  TRulerContent(TRuler* ARuler, TFeskPageWorkContainer* AContainer);
  TRuler* Ruler() const { return FRuler; }
  TAlphaColor RulerEdgeColor() const { return FRulerEdgeColor; }
  void SetRulerEdgeColor(TAlphaColor Value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TRuler* FRuler;
  TFeskPageWorkContainer* FContainer;
  TAlphaColor FRulerEdgeColor = 0xFFB9B9B9;
};

// A ruler: grey, clipping its scale; a drag out of it makes a guide line
// across it (the top ruler makes horizontal ones, the left ruler vertical ones).
class TRuler : public QWidget {
  Q_OBJECT
 public:
  TRuler(TFeskPageWorkContainer* AContainer, bool AIsHori, QWidget* AParent);
  bool IsHori() const { return FIsHori; }
  TRulerContent* Content() const { return FContent; }
  bool IsLocked() const { return FIsLocked; }
  void SetIsLocked(bool Value) { FIsLocked = Value; }
  // The container's ruler menu, which both rulers share.
  QMenu* PopupMenu() const;

  // The scale's mouse events.
  void ScaleMouseDown(QMouseEvent* event);
  void ScaleMouseMove(QMouseEvent* event);
  void ScaleMouseUp(QMouseEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The ends of a ruler that its scale does not reach (beside the scroll
  // bars) open the same menu as the scale.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TFeskPageWorkContainer* FContainer;
  bool FIsHori;
  bool FIsDrag = false;
  bool FIsLocked = false;
  TRulerContent* FContent;
  // The guide the drag made; it takes the rest of the drag.
  QPointer<TGuideLineButton> FHandedTo;
};

// The square where the two rulers meet.
class TRulerCorner : public QWidget {
  Q_OBJECT
 public:
  explicit TRulerCorner(QWidget* AParent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Owns the rulers and their corner; shows, hides and repaints them.
class TFeskRulerManager : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRulerSize = 20;
  explicit TFeskRulerManager(TFeskPageWorkContainer* AContainter);

  TRulerCorner* RulerCorner() const { return FRulerCorner; }
  TRuler* HoriRuler() const { return FHoriRuler; }
  TRuler* VertRuler() const { return FVertRuler; }
  QWidget* TopLay() const { return FTopLay; }
  TFeskRulerMode RulerMode() const { return FRulerMode; }
  void SetRulerMode(TFeskRulerMode Value);
  TAlphaColor RulerEdgeColor() const { return FRulerEdgeColor; }
  void SetRulerEdgeColor(TAlphaColor Value);
  bool IsShow() const { return FIsShow; }
  // Shows or hides the top row, the left ruler and both default buttons.
  void SetIsShow(bool Value);
  void Repaint();
  void Close() {}

 private:
  TFeskPageWorkContainer* FContainer;
  TFeskRulerMode FRulerMode = TFeskRulerMode::rmPixel;
  bool FIsShow = true;
  QWidget* FTopLay;
  TRulerCorner* FRulerCorner;
  TRuler* FHoriRuler;
  TRuler* FVertRuler;
  TAlphaColor FRulerEdgeColor = 0xFFB9B9B9;
};

// One tick of a ruler scale as painted: its position (a pixel centre), where
// it starts across the ruler (it ends at the ruler's far side), its colour and
// its label, empty for none. Pure, so the rules can be checked without pixels.
struct TRulerTick {
  double Pos = 0;
  double From = 0;
  TAlphaColor Color = 0;
  QString Label;
};
QList<TRulerTick> RulerTicks(bool AIsHori, TFeskRulerMode AMode, double AZoom, double AOrigin, double AStep,
                             double ALength);

}  // namespace tavlo
