#pragma once

// The handles beside a selected component's link areas that the user drags
// onto a page or a component to set the link's target, and the small panel
// that shows a link's target page.

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/control.h"

namespace tavlo {

class __TFeskLink;
class TInteractiveEntry;
class TFeskPage;
class TFeskAbstractPage;

// The round (page link) or square (include link) handle. Also used without a
// bar in the rows of the property panel's link list.
class TFeskLinkDragButton : public TControl {
  Q_OBJECT
 public:
  using TDragMouseDown = std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                            float X, float Y)>;
  using TNotify = std::function<void(QObject* Sender)>;

  explicit TFeskLinkDragButton(QGraphicsItem* AOwner);
  ~TFeskLinkDragButton() override;

  __TFeskLink* Link() const { return FLink; }
  void SetLink(__TFeskLink* Value);
  TInteractiveEntry* Entry() const { return FEntry; }
  void SetEntry(TInteractiveEntry* Value);
  bool IsHovered() const { return FIsHovered; }
  TDragMouseDown OnDragMouseDown;
  TNotify OnDragMouseEnter;
  TNotify OnDragMouseLeave;
  bool IsDragToPageAllowed = true;
  bool IsDragToComAllowed = true;

  // The colours the handle is painted with now.
  QRgb StrokeColor() const;
  QRgb FillColor() const;
  // Paints the handle into a painter whose origin is the button's corner.
  void PaintButton(QPainter* painter) const;
  // A host that shows the button outside any scene (the rows of the link
  // list) hands the pointer on through these and tells where its centre is
  // on the screen.
  void HostMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
    MouseDown(button, shift, point);
  }
  void HostMouseEnter() { MouseEnter(); }
  void HostMouseLeave() { DoMouseLeave(); }
  std::function<QPoint()> HostGlobalCentre;

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseEnter() override;
  void DoMouseLeave() override;

 private:
  QPointer<__TFeskLink> FLink;
  QPointer<TInteractiveEntry> FEntry;
  bool FIsHovered = false;
};

// A 13 x 13 carrier of one handle; a child of the selection frame, scaled by
// 1/zoom so that it keeps its screen size.
class TFeskLinkDragButtonBar : public TControl {
  Q_OBJECT
 public:
  static constexpr float kBarSize = 13;

  TFeskLinkDragButtonBar(QGraphicsItem* AOwner, TFeskPage* ACurrentPage);
  ~TFeskLinkDragButtonBar() override;

  __TFeskLink* Link() const { return FLink; }
  void SetLink(__TFeskLink* Value);
  TInteractiveEntry* InteractiveEntry() const { return FInteractiveEntry; }
  void SetInteractiveEntry(TInteractiveEntry* Value);
  TFeskPage* CurrentPage() const { return FCurrentPage; }
  bool IsCanShow() const { return FIsCanShow; }
  void SetIsCanShow(bool Value) { FIsCanShow = Value; }
  TFeskLinkDragButton* DragBtn() const { return FDragBtn; }
  void SetScale(float Sx, float Sy);

 private:
  TFeskLinkDragButton* FDragBtn = nullptr;
  QPointer<__TFeskLink> FLink;
  QPointer<TInteractiveEntry> FInteractiveEntry;
  TFeskPage* FCurrentPage = nullptr;
  bool FIsCanShow = true;
};

// The title and thumbnail of a link's target page; a click opens the page.
class TFeskLinkTargetPageThumbPanel : public TControl {
  Q_OBJECT
 public:
  using TSkipToTargetPageEvent = std::function<void(QObject* Sender, const QString& AComID, const QString& APageID)>;

  explicit TFeskLinkTargetPageThumbPanel(QGraphicsItem* AOwner);
  void ShowThumb(TFeskAbstractPage* ATargetPage, QPointF Pos);
  void HideThumb();
  TFeskAbstractPage* TargetPage() const { return FTargetPage; }
  QString Title() const { return FTitle; }
  const QImage& Thumb() const { return FThumb; }
  TSkipToTargetPageEvent OnSkip;

 protected:
  void Paint(QPainter* painter) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

 private:
  TFeskAbstractPage* FTargetPage = nullptr;
  QString FTitle;
  QImage FThumb;
};

}  // namespace tavlo
