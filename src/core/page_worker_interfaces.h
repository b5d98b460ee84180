#pragma once

// The page editor as the components, groups, the property panel and the
// worker parameters reach it. The editor implements every interface here;
// components never include the editor itself.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <QtCore/qnamespace.h>
#include <functional>

#include "core/editor_types.h"

class QObject;

namespace tavlo {

class TControl;
class TFeskComponent;
class TFeskGroup;
class TFeskMaster;
class TFeskRootGroup;
class TFeskPage;
class TFeskPageDocument;
class TUndoManager;
class IUndoValue;
class TFeskComState;

// What the editor is doing; the ordinals are stored.
TAVLO_ENUM(TPageWorkerStatus, WsInitialling, WsNormal, WsLoadingPage, WsClearingPage, WsPreview,
           WsDestroy, WsChangePage)

// The kind of change the editor's content-changed event reports.
TAVLO_ENUM(TPageContentChangedType, CcComCreated, CcComDeleted, CcComDeletedAll,
           CcComProperyChanged, CcContentPropChanged, CcUndo)

// An editor a component opens on the page (the freehand drawing editor).
class IComponentEditor {
 public:
  virtual ~IComponentEditor() = default;
  // Binds the editor to the component and shows it.
  virtual void ShowEditor(TFeskComponent* ACom) = 0;
  virtual void CloseEditor() = 0;
  // Fits the editor to the page after the page changed size.
  virtual void AdjustEditorSize() = 0;
};

// How components tell the editor about themselves.
class IWorkerEditor {
 public:
  virtual ~IWorkerEditor() = default;
  // The property panel re-reads these properties of the component (only while
  // the editor is idle and the change does not come from the panel).
  virtual void NotifyPropertiesChange(TFeskComponent* ACom, const QStringList& APropNames) = 0;
  // Refreshes the selection display; true when the selected set changed.
  virtual void UpdateSelection(bool AIsRaiseEvent) = 0;
  virtual void DispatchLibraryChange(TLibType LibType) = 0;
  virtual void DisplayPropertiesInInspector(const QString& APropName, bool AIsShow,
                                            bool AIsUpdateAtOnce) = 0;
  virtual void EnabledPropertiesInInspector(const QString& APropName, bool AIsEnabaled) = 0;
  virtual IComponentEditor* GetCurrentComponentEditor() = 0;
  // Not owned; a released editor is dropped by the editor.
  virtual void SetCurrentComponentEditor(IComponentEditor* AEditor) = 0;
};

// The page editor layer a component lives on.
class IPageWorkerLayer {
 public:
  virtual ~IPageWorkerLayer() = default;
  virtual IWorkerEditor* GetWorkerEditor() = 0;
  // None without a page.
  virtual TFeskPageDocument* GetPageDocument() = 0;
  // 1 is 100 %.
  virtual float GetScaleValue() = 0;
  virtual TFeskPlatform GetPageDocumentPlatform() = 0;
  // Rounded to whole numbers, halves upward.
  virtual QSize GetLayerContentSize() = 0;
  virtual QSize GetLayerSize() = 0;
  virtual bool GetIsPreview() = 0;
  virtual TFeskPage* GetCurrentPage() = 0;
  virtual TFeskRootGroup* GetContentGroup() = 0;
  // Whether the topmost unlocked component of the active group at the absolute
  // point is the single selected one.
  virtual bool IsTopComOnPos(QPointF AMousePos) = 0;
  // The visible work area in content coordinates.
  virtual QRectF GetActualVisualWorkContentRect() = 0;
};

// How the worker parameters report a changed setting.
class IPageWorkerParams {
 public:
  virtual ~IPageWorkerParams() = default;
  virtual void ApplyParamChange() = 0;
  virtual void ApplySnapAlignLinesColor() = 0;
  virtual void ApplyFreezeState() = 0;
  virtual void ApplyIsDispalyLinkArea() = 0;
  virtual void ApplyIsDisplayLinkAreaWhenHover() = 0;
  virtual void ApplyIsDisplayCommentComs() = 0;
};

// The editor's selection frame as components use it.
class IFeskSelectFrame {
 public:
  virtual ~IFeskSelectFrame() = default;
  virtual TControl* AsControl() = 0;
  // Whether the frame takes a press with this button and shift state.
  virtual bool HitAvailable(Qt::MouseButton button, Qt::KeyboardModifiers shift) = 0;
  // Fits the frame to the selected components of the active group.
  virtual void Refresh() = 0;
  virtual void SetVisible(bool AValue) = 0;
  // Set by a component before it hands the frame a press.
  virtual bool GetIsMouseDownDispatchedFromCom() = 0;
  virtual void SetIsMouseDownDispatchedFromCom(bool AValue) = 0;
  // A press handed over, in the frame's coordinates.
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) = 0;
};

// The editor's single curve-editing overlay of arrows and lines.
class ICurvedLineAdujster {
 public:
  virtual ~ICurvedLineAdujster() = default;
  virtual TControl* AsControl() = 0;
  // The connector being adjusted, or none.
  virtual TFeskComponent* GetArrow() = 0;
  virtual void SetArrow(TFeskComponent* AArrow) = 0;
  // The connector's rectangle in page coordinates.
  virtual QRectF GetArrowRect() = 0;
  virtual void SetArrowRect(const QRectF& AValue) = 0;
  virtual bool GetIsControlPointVisible() = 0;
  virtual void SetIsControlPointVisible(bool AValue) = 0;
  // Handles in absolute coordinates; setting one repaints.
  virtual QPointF GetStartAbsolutePoint() = 0;
  virtual QPointF GetEndAbsolutePoint() = 0;
  virtual QPointF GetControlAbsolutePoint() = 0;
  virtual void SetStartAbsolutePoint(QPointF AValue) = 0;
  virtual void SetEndAbsolutePoint(QPointF AValue) = 0;
  virtual void SetControlAbsolutePoint(QPointF AValue) = 0;
  // Whether one of its handles is being dragged.
  virtual bool IsDraggingPoint() = 0;
  // Raised while a handle is dragged, and when the drag ends.
  virtual void SetOnChanging(std::function<void()> AEvent) = 0;
  virtual void SetOnChanged(std::function<void()> AEvent) = 0;
  virtual void ShowSelf() = 0;
  virtual void CloseSelf() = 0;
  // The line's menu when the point (in the adjuster's coordinates) is on it,
  // else the page's.
  virtual void ShowPopupMenu(QPointF APoint) = 0;
};

// The page editor object behind a component's layer, with the operations and
// state the component and group classes use. A component's page worker is
// its layer cast to this (PageWorkerOf); other layers have none.
class IFeskPageWorker {
 public:
  virtual ~IFeskPageWorker() = default;

  // State.
  virtual TPageWorkerStatus GetWorkerStatus() = 0;
  virtual TFeskGroup* GetActiveGroup() = 0;
  virtual TFeskRootGroup* GetRootGroup() = 0;
  virtual bool GetIsPreview() = 0;
  virtual float GetScaleValue() = 0;
  // The device system the shell frame draws.
  virtual TShellOS GetShellOS() { return TShellOS::SoIOS; }
  virtual TFeskPage* GetCurrentPage() = 0;
  // How far components inset their inner rectangle for snapping; 0 off the editor.
  virtual int GetSnapAlignMargin() { return 0; }
  virtual TUndoManager* GetUndoManager() = 0;
  virtual IFeskSelectFrame* GetSelFrame() = 0;
  virtual ICurvedLineAdujster* GetCurveAdjuster() = 0;
  // The editor's own control: overlays in its zoomed coordinates are its children.
  virtual TControl* GetWorkerControl() = 0;
  // True while content-panel data loads: no triggers, no states applied.
  virtual bool GetIsLoadingContentPanelData() = 0;
  virtual void SetIsLoadingContentPanelData(bool AValue) = 0;
  // Set by a component while it writes a property by name.
  virtual bool GetIsValueFromInspector() = 0;
  virtual void SetIsValueFromInspector(bool AValue) = 0;

  // The page's modified flags, as the undo manager keeps them in step.
  virtual bool GetCurrentPageIsSpecialModified() = 0;
  virtual void SetCurrentPageIsModified(bool AValue) = 0;

  // Raises the content-changed event when it is assigned.
  virtual void DoContentChanged(TPageContentChangedType AType) = 0;

  // An absolute (scene) point in the editor's own coordinates.
  virtual QPointF WorkerPointFromAbsolute(QPointF AAbsolutePoint) = 0;
  // Presses handed over, in the editor's own coordinates.
  virtual void WorkerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               QPointF point) = 0;
  virtual void ShowTopLayer() = 0;
  // The end of a drag from a panel; editors without a top layer do nothing.
  virtual void HideTopLayer() {}
  virtual void TopLayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                 QPointF point) = 0;
  // A press outside the curve adjuster, in the sender's coordinates.
  virtual void CurveAdjusterNotSelfAreaMouseDownProc(QObject* Sender, Qt::MouseButton Button,
                                                     Qt::KeyboardModifiers Shift, float X, float Y,
                                                     bool& Missed) = 0;

  // The topmost component at a point of the page content; the flags drop the
  // hit-test, visibility and shown-state filters.
  virtual TFeskComponent* GetTopMostCom(float RelativelyContentX, float RelativelyContentY,
                                        bool IsIgnoreHitTest, bool IsIgnoreVisible,
                                        bool IsIgnoreIShow) = 0;
  virtual TFeskComponent* GetTopMostCom2(float RelativelyContentX, float RelativelyContentY,
                                         bool IsIgnoreHitTest) = 0;
  // The page client area's scroll offset (horizontal, vertical) as the preview records it.
  virtual QPointF GetClipAreaScrollValue() = 0;
  virtual void SetClipAreaScrollValue(QPointF AValue) = 0;

  // Layout of children within a resized group.
  virtual QPointF VerifyComPos(float posX, float PosY, float W, float H) = 0;
  virtual QRectF GetComsAvailablePositionArea() = 0;
  virtual void RecordComLayoutRatios(TFeskComponent* Com, float OffsetX, float OffsetY,
                                     TControl* control) = 0;
  virtual void AdjustComBound(TFeskComponent* Com, float OffsetX, float OffsetY,
                              TControl* AControl) = 0;

  // Appends to the editor's list of all children of master instances.
  virtual void CacheAllMasterChildItems(const QList<TFeskComponent*>& AComList) = 0;

  // Grouping. ResultComList may be none.
  virtual void UnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup,
                       QList<TFeskComponent*>* ResultComList) = 0;
  virtual void UnGroupItem(TFeskGroup* AGroup, bool IsAddUndo,
                           QList<TFeskComponent*>* ResultComList, bool IsSelComsAfterUnGroup) = 0;
  virtual TFeskGroup* Group(bool IsAddUndo, const QString& ANewGroupID) = 0;
  virtual TFeskGroup* GroupItem(QList<TFeskComponent*>& ASelItems, bool IsAddUndo,
                                const QString& ANewGroupID) = 0;
  virtual TFeskMaster* Master(bool IsAddUndo, const QString& ANewGroupID) = 0;
  virtual void UnMaster(bool IsAddUndo, bool IsSelComsAfterUnMaster,
                        QList<TFeskComponent*>* ResultComList) = 0;
  // Master on an existing master page: the selection becomes an instance of
  // AMasterID again, no new master page is made (a missing page: as Master).
  virtual TFeskMaster* MasterOfPage(bool IsAddUndo, const QString& ANewGroupID,
                                    const QString& AMasterID) = 0;
  // Editing a group in place.
  virtual void EditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) = 0;
  virtual void EndEditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) = 0;
  virtual void EndEditAllGroup() = 0;
  virtual bool ActiveGroupIsInEdit() = 0;
  // An empty routine in the editor; kept because groups call it.
  virtual void OffsetSelection(float X, float Y, bool IsChange) = 0;

  // The in-place text editor: close (a result other than 1 drops the edit),
  // and detach from its component.
  virtual void HideTextInputer(int CloseResult) = 0;
  virtual void ClearTextInputer() = 0;

  // Components by key, for the undo commands: the group path is the chain of
  // group IDs from the root ("" for the root group).
  virtual TFeskComponent* GetComByGroupIDPath(const QString& AGroupIDPath, const QString& AComID,
                                              bool ACreateIfNotExist) = 0;
  // Selects the listed components (comma-separated IDs) in the group at the path.
  virtual void SelComsInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComIDs) = 0;
  // Creates components from component XML in the group at the path; ComList may be none.
  virtual void CreateComInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComXML,
                                         QList<TFeskComponent*>* ComList) = 0;

  // Interactions.
  virtual void RemoveComInteractive(TFeskComponent* ACom) = 0;
  virtual void ClearInvalidInteractiveTarget(const QList<TFeskComponent*>& AComList) = 0;
  virtual void StartOnLoadInteraction(TFeskGroup* AGroup) = 0;
  // Tells the interaction panel that a component's interaction data changed.
  virtual void UpdateInteractiveFaceData() = 0;
  virtual void BeforeStopPreviewAction() = 0;

  virtual void Clear(bool ADelayFreeCom, bool NeedSave) = 0;
  // Refreshes the frame, the assist toolbar, the group mask and the link bars
  // and marks the page modified.
  virtual void updateAssistToolbar() = 0;
  // Lays the scroll-view controller over the scroll view whose content is edited.
  virtual void RefreshScrollViewController() = 0;

  // Assigns a published property to the components as the property panel
  // does, as one undo step.
  virtual void AssignComPropValue(const QList<TFeskComponent*>& AComList, const QString& PropName,
                                  bool IsUpdateComSelection, IUndoValue* UndoValue, TFeskComState* State,
                                  const QVariant& Value) = 0;
  // A repeater is being edited (no undo steps are recorded meanwhile).
  virtual bool GetIsEditingRepeater() = 0;
};

// A component's page worker: its layer when that is the page editor, else none.
inline IFeskPageWorker* PageWorkerOf(IPageWorkerLayer* layer) {
  return dynamic_cast<IFeskPageWorker*>(layer);
}

// Tells the page editor, when there is one, that the page's content changed.
inline void ContentChanged(IFeskPageWorker* worker, TPageContentChangedType type) {
  if (worker != nullptr) worker->DoContentChanged(type);
}

}  // namespace tavlo
