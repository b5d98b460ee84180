#pragma once

// The transparent layer over the whole main window during one link drag: it
// takes every pointer move and the release, and draws the rubber-band curve
// from the drag button to the pointer and the drop candidate's highlight.

#include <QPointF>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPainter;

namespace tavlo {

class TPageLinkSniffer : public QWidget {
 public:
  using TAnchorMove = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, float X, float Y)>;
  using TNotify = std::function<void(QObject* Sender)>;

  static constexpr QRgb kSnifferActive = 0xFFFF461F;
  static constexpr QRgb kSnifferIdle = 0xFF41C7D6;

  explicit TPageLinkSniffer(QWidget* AForm);

  // Window coordinates.
  QPointF StartPos() const { return FLinkStartPos; }
  void SetStartPos(QPointF Value);
  QPointF AnchorPos() const { return FLinkAnchorPos; }
  void SetAnchorPos(QPointF Value);
  // The drop candidate and its highlight rectangle (window coordinates).
  QObject* ActiveItem() const { return FActiveItem; }
  bool ActiveEnabled() const { return FActiveEnabled; }
  QRectF ActiveRect() const { return FActiveRect; }
  void SetActive(QObject* AItem, const QRectF& ARect);
  void ClearActive();
  int StackPanelSniffIndex = -1;
  // The child targets of a stack panel candidate (numbered squares) or of a
  // content panel candidate (rows titled with the children's aliases), in
  // window coordinates; the one at StackPanelSniffIndex is marked.
  void SetPanelTargets(const QList<QRectF>& ARects, const QStringList& ATitles, bool AIsContentRows);
  const QList<QRectF>& PanelRects() const { return FPanelRects; }
  // Takes the pointer for the rest of the drag.
  void Start();
  // The stroke colour of the curve now (with its 80 % alpha).
  QColor StrokeColor() const;

  TAnchorMove OnAnchorMove;
  TNotify OnStop;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PaintPanelTargets(QPainter* APainter);

  QPointF FLinkStartPos;
  QPointF FLinkAnchorPos;
  QObject* FActiveItem = nullptr;
  bool FActiveEnabled = false;
  QRectF FActiveRect;
  QList<QRectF> FPanelRects;
  QStringList FPanelTitles;
  bool FPanelIsContentRows = false;
};

}  // namespace tavlo
