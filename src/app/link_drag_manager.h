#pragma once

// Runs a link drag: hooks the link drag buttons, follows the pointer over the
// project tree, the canvas and the outline, and applies the drop.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/undo_object.h"
#include "core/interactive_target_select.h"
#include "core/page_links.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "editor/overlays/link_target_indicator.h"
#include "editor/overlays/outline_tree.h"
#include "editor/overlays/page_link_sniffer.h"
#include "editor/page_worker.h"

class QGraphicsView;
class QWidget;

namespace tavlo {

class TFeskComponent;
class TFeskComState;
class TFeskPage;
class TFeskPageWorker;
class TProjectManager;
class TInteractiveEntry;
class TFeskLinkDragButton;
class TFeskLinkDragButtonBar;
class TPageLinkSniffer;
class TOutlineTreeItem;

class TFeskLinkDragManager : public QObject {
 public:
  using TFeskLinkPropChangeEvent_ls =
      std::function<void(const QList<TFeskComponent*>& Sender, const QString& PropName, const QVariant& Value,
                         int LinkIndex, bool IsRemoveAction, TFeskComState* State, const IUndoValuePtr& UndoValue,
                         bool IsUpdateSelection)>;
  using TNotify = std::function<void(QObject* Sender)>;

  // The window the sniffer covers and the view of the canvas.
  TFeskLinkDragManager(QWidget* AForm);
  ~TFeskLinkDragManager() override;

  void SetPageWorker(TFeskPageWorker* Value);
  TFeskPageWorker* PageWorker() const { return FPageWorker; }
  void SetProjectManager(TProjectManager* Value) { FProjectManager = Value; }
  void SetCanvasView(QGraphicsView* Value);
  bool ProjectPanelVisible() const { return FProjectPanelVisible; }
  void SetProjectPanelVisible(bool Value) { FProjectPanelVisible = Value; }
  // Answers whether the current page may be changed; none means yes.
  std::function<bool()> IsPageEditable;

  void HookButtonBar(TFeskComponent* ASelCom, const QList<TFeskLinkDragButtonBar*>& ALinkDragButtonList);
  void HookButtons(TFeskComponent* ASelCom, const QList<TFeskLinkDragButton*>& ALinkDragBtnItems);
  void HideLinkTargetIndicator();
  // Arrows from the component to its link's page in the project tree and to
  // the components its interactions aim at.
  void ShowLinkTargetIndicator(TFeskComponent* ASourceCom, const TTriggerRecord& ATrigger, bool IsShowPageTarget,
                               bool IsShowComTarget);
  const std::vector<std::unique_ptr<TFeskLinkTargetIndicator>>& IndicatorList() const { return FIndicatorList; }
  // The titles of the first three commands the source runs on ATarget.
  static QString GetCmdText(TFeskComponent* ASourceCom, TFeskComponent* ATarget);
  void UpdateStartPos();
  void UpdateComLink(const QString& ANewTargetID, const QString& ANewTargetTitle);
  TPageLinkSniffer* LinkSniffer() const { return FLinkSniffer; }
  TFeskLinkDragButton* CurrentButton() const { return FCurrentLnkDragBtn; }
  // The canvas component the pointer was last over during the drag.
  TFeskComponent* BeforActiveItem() const { return FBeforActiveItem; }

  TFeskLinkPropChangeEvent_ls OnLinkPropertyChange;
  TInteractiveTargetSelectEvent OnInteractiveTargetSelect;
  TNotify OnLinkDragManagerStart;
  TNotify OnLinkDragManagerEnd;
  // Asks for the no-target prompt; the window shows it.
  std::function<void()> OnNoTarget;

  void DragButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void SnifferAnchorMove(QPointF P);
  void SnifferStop();

 private:
  void DoHookButton(TFeskLinkDragButton* AButton);
  void SetInteractiveTarget(const QString& ATargetID);
  // The child panel of a stack or content panel candidate under P.
  void UpdateStackPanelSniffIndex(QPointF P);
  // The stack or content panel a candidate is, if any.
  TFeskComponent* PanelCandidate() const;
  QPointF ComFormTopLeft(TFeskComponent* ACom) const;
  QPointF ButtonCentre(TFeskLinkDragButton* AButton) const;
  TFeskLinkTargetIndicator* NewLinkTargetIndicator();
  void ShowPageTargetIndicator(TFeskComponent* ASourceCom, const __TFeskLink* ALink, QPointF AStart);

  QWidget* FForm;
  QPointer<TFeskComponent> FSelCom;
  QPointer<TProjectManager> FProjectManager;  // a closed project's manager goes away first
  QPointer<TFeskPageWorker> FPageWorker;
  QPointer<QGraphicsView> FView;
  QPointer<TPageLinkSniffer> FLinkSniffer;
  QPointer<TFeskLinkDragButton> FCurrentLnkDragBtn;
  QList<QPointer<TFeskLinkDragButton>> FLinkDragButtonItems;
  bool FProjectPanelVisible = true;
  std::vector<std::unique_ptr<TFeskLinkTargetIndicator>> FIndicatorList;
  TLinkTargetIndicatorLineMode FLinkTargetIndicatorLineMode = TLinkTargetIndicatorLineMode::imShowNear;
  // The drop candidate: one of a page, a canvas component or an outline row.
  TFeskPage* FCandidatePage = nullptr;
  QPointer<TFeskComponent> FCandidateCom;
  QPointer<TOutlineTreeItem> FCandidateRow;
  QPointer<TFeskComponent> FBeforActiveItem;
};

}  // namespace tavlo
