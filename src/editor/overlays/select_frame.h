#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

#include "components/base/table_interfaces.h"
#include "core/page_worker_interfaces.h"
#include "editor/size_move_control.h"
#include "platform/canvas.h"

class QGraphicsSceneContextMenuEvent;
class QKeyEvent;
class QMenu;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneHoverEvent;

namespace tavlo {

class THander;
class TGaper;

class TFeskComponent;
class TFeskGroup;
class TFeskPageWorker;
class TFeskPageWorkScrollArea;
namespace table_views {
class TTableEditor;
}

// The rectangle drawn around the selected components of the page editor's
// active group. Dragging its body moves the selection, its eight grips resize
// it, Alt-dragging duplicates it, Shift or Ctrl clicks add and remove
// components, and Ctrl-clicking a link flag opens the link's target page. The
// components follow the frame only on release, which records one undo step.
// Its position and size are in the page content's coordinates.
class TFeskSelectFrame : public TSizeMoveControl, public IFeskSelectFrame {
  Q_OBJECT
  // A double click on the adjusted connector is the frame's.
  friend class TCurvedLineAdujster;

 public:
  using TNotifyEvent = std::function<void(QObject* Sender)>;

  explicit TFeskSelectFrame(QGraphicsItem* parent = nullptr);
  ~TFeskSelectFrame() override;

  TFeskPageWorker* PageWorker() const { return FPageWorker; }
  void SetPageWorker(TFeskPageWorker* Value) { FPageWorker = Value; }

  // IFeskSelectFrame
  TControl* AsControl() override { return this; }
  bool HitAvailable(Qt::MouseButton button, Qt::KeyboardModifiers shift) override;
  void Refresh() override;
  void SetVisible(bool AValue) override { TControl::SetVisible(AValue); }
  bool GetIsMouseDownDispatchedFromCom() override { return FIsMouseDownDispatchedFromCom; }
  void SetIsMouseDownDispatchedFromCom(bool AValue) override {
    FIsMouseDownDispatchedFromCom = AValue;
  }
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;

  void HideFrame();
  void ConfirmSizeModeAndMinSize();
  // A typed "X", "Y", "Width" or "Height" of the whole selection.
  void ChangeSelComBound(const QString& APropName, int Value);
  void SetIsPreview(bool Value);
  bool IsPreview() const { return FIsPreview; }
  // Whether the absolute point lies in a grip's hit rectangle, whatever the
  // size modes allow.
  bool IsSizeHotContainPoint(QPointF AbsolutePos);
  TFeskGroup* GetActiveGroup() const;
  TFeskComponent* GetSelOneCom() const;
  // The table editing overlay, a hidden child filling the frame.
  table_views::TTableEditor* TableEditor() const { return FTableEditor; }
  THander* Hander() const { return FHander; }
  // The repeater's gap handle, a hidden child.
  TGaper* Gaper() const { return FGaper; }
  void SetMouseDownState(bool Value);
  void UpdateRestrictSizeRect();

  bool AllComsIsFixedSize() const { return FAllComsIsFixedSize; }
  bool Cloning() const { return FCloning; }
  bool IsMouseDown() const { return FIsMouseDown; }
  QPointF MousePos() const { return FMousePos; }
  // The component menu, shown on a right click; not owned.
  QMenu* PopupMenu() const;
  void SetPopupMenu(QMenu* Value);
  const TNotifyEvent& OnFocused() const { return FOnFocused; }
  void SetOnFocused(TNotifyEvent Value) { FOnFocused = std::move(Value); }

  // Which edges the active grip moves.
  bool IsLeftSizingDirection() const { return FCanSize_L || FCanSize_LB || FCanSize_LT; }
  bool IsRightSizingDirection() const { return FCanSize_R || FCanSize_RB || FCanSize_RT; }
  bool IsTopSizingDirection() const { return FCanSize_T || FCanSize_LT || FCanSize_RT; }
  bool IsBottomSizingDirection() const { return FCanSize_B || FCanSize_LB || FCanSize_RB; }
  bool IsHoriSizingDirection() const { return IsLeftSizingDirection() || IsRightSizingDirection(); }
  bool IsVertSizingDirection() const { return IsTopSizingDirection() || IsBottomSizingDirection(); }

  // Snapping (select_frame_snap.cpp). The frame's position for a drag of
  // (dX, dY) from the press point, pulled onto the page editor's candidates
  // and the grid; W, H: the frame's size.
  QPointF GetSnapMovePos(bool IgnoreSnap, float dX, float dY, float W, float H);
  // The point the active grip takes for the pointer at (X, Y), both in frame
  // coordinates; the grip follows the pointer only where the result is (X, Y).
  QPointF GetSnapSizePoint(bool IgnoreSnap, float X, float Y, float W, float H);

  // The area the frame paints and takes the mouse in: the grips stick out.
  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  bool contains(const QPointF& point) const override;

  TBrush SelGripFill;
  TBrush SelFill;
  TBrush SizeLabelFill;
  TStrokeBrush SelGripStroke;
  TStrokeBrush SelStroke;

 protected:
  // TSizeMoveControl
  float GetGripSize2() override;
  bool ConfirmActiveGrip() override;
  void UpdateHotGrips(QPointF point) override;
  bool IsKeepRatio() override;

  // TControl
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void DblClick() override;
  void MouseEnter() override;
  void DoMouseLeave() override;
  void Paint(QPainter* painter) override;
  // True when the frame used the key.
  bool KeyDown(int Key, Qt::KeyboardModifiers Shift);
  bool PointInObjectLocal(QPointF point) const;

  // Keeps the event's buttons and maps its point with the frame's present place.
  void TakeMouseEvent(QGraphicsSceneMouseEvent* event);
  // Where a local point lies on the screen, through the view that shows it.
  QPointF ScreenPointOf(QPointF point) const;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

 private:
  enum class TGrip { L, T, R, B, LT, RT, RB, LB };
  QPointF GripPoint(TGrip grip) const;
  QRectF GripHotRect(TGrip grip);
  bool& HotFlag(TGrip grip);
  bool& CanSizeFlag(TGrip grip);
  // The grips the selection offers (free multiple selection or the first
  // component's size modes).
  bool GripAvailable(TGrip grip) const;
  bool AnyGripHot() const;
  bool AnyEdgeHot() const { return FHot_L || FHot_T || FHot_R || FHot_B; }
  bool IsPosChangeByHotPoint() const;
  bool TestCanMove();
  // Lays the selected components out in the frame by the ratios Refresh recorded.
  void LayOutSelection();
  void DoUpdateHotGrips(QPointF point);
  void UpdateLinkFlagHover(QPointF point);
  void UpdatePreviewCursor(QPointF point);
  void DoFrameDblClick();
  float Zoom() const;
  // The alignment point, the grid point or a mix of the two, as the settings
  // ask, rounded; Free where neither kind of snapping is on.
  QPointF CombineSnapPoints(QPointF Free, QPointF AlignPt, QPointF GridPt) const;

  // Painting (select_frame_paint.cpp).
  void DrawBackground(TCanvas& canvas, const QRectF& R);
  void DrawBorder(TCanvas& canvas, const QRectF& R);
  void DrawGrips(TCanvas& canvas, bool isArrow);
  void SetGripColor(bool hot);
  void DrawSizeLabel(TCanvas& canvas);
  QString SizeLabelText();
  // The label's box, centred in the frame; it is drawn only when it fits.
  QRectF SizeLabelRect(const QString& text);
  bool SizeLabelFits(const QRectF& box);

  TFeskPageWorker* FPageWorker = nullptr;
  bool FShowHovered = false;
  bool FAllComsIsFixedSize = false;
  bool FHot_LT_Old = false, FHot_LB_Old = false, FHot_RT_Old = false, FHot_RB_old = false;
  TNotifyEvent FOnFocused;
  bool FCloning = false;
  bool FIsPreview = false;
  QPointF FMousePos;
  QPointF FScreenMouseDownPos;
  QPointF FDownPosOfPageWorker;
  QPointF FOldPositionPoint;
  bool FIsHoveredLinkFlag = false;
  QString FIsHoveredLinkTargetPageID;
  bool FIsMoving = false;
  bool FOriginIsMouseDown = false;
  bool FIsMouseDownDispatchedFromCom = false;

  QPointer<QObject> FPopupMenu;  // a menu
  // The buttons of the event being handled.
  Qt::MouseButtons FButtons;
  bool FIsMouseCaptured = false;
  bool FIsDoubleClickPress = false;
  table_views::TTableEditor* FTableEditor = nullptr;  // a child item
  THander* FHander = nullptr;                         // a child item
  TGaper* FGaper = nullptr;                           // a child item
  // A press was handed to the gap handle, which takes the drag until release.
  bool FIsGaperDragging = false;
  // Parks the gap handle and lets a single selected repeater place it for
  // the pointer; the cursor it asks for, or Qt::ArrowCursor.
  Qt::CursorShape PlaceGaper(QPointF point);
  // Tells a single selected repeater and its handle of a press.
  void TriggerRepeaterMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point);
  // One selected component that supports IWideSelBorderCom, or none.
  TFeskComponent* WideSelBorderCom() const;
  // The single selected table, or none.
  ITable* SelTable() const;
  void HandleTableClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point);
};

// The page work scroll area that holds the page editor whose content control
// this is; raises std::bad_cast when the content is not in one.

}  // namespace tavlo
