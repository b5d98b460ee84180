#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/editor_records.h"
#include "core/editor_types.h"
#include "core/page_worker_interfaces.h"
#include "foundation/option_types.h"
#include "foundation/sys_utils.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"
#include "editor/size_move_control.h"

class QMenu;
class QGraphicsSceneContextMenuEvent;
class QTimer;

namespace tavlo {

class TFeskPageWorkScrollArea;
class TFeskPageWorkerContent;
class TPageWorkerSizer;
class TFeskShellFrame;
class TFeskWorkerParams;
class TSnapAlignLine;
class TCommandBase;
class TGroupCmd;
// Overlays of later work; their pointers stay none until they are built.
class TFeskSelectFrame;
class TFeskEditGroupMaskLayer;
class TScrollViewController;
class TFeskLinkTargetPageThumbPanel;
class TFeskTopLayer;
class TFeskTextInputer;
class TCurvedLineAdujster;
class TAssistToolbar;
class IIconAssetData;
class ISvgAssetData;
class TFeskLinkDragButtonBar;
class TFeskAbstractPage;
class IUserLibComTarget;
struct TSnapAlignRec;
// Property assignment and keyboard.
class IUndoValue;
class TFeskComState;
enum class TPosDirection;

// Where auto-scrolling goes: the axes, and right or down when IsForward (one
// flag for both axes).
struct TAutoScrollDirections {
  TDirections Orientation;
  bool IsForward = false;
};

// The page editor surface: one page of the project at a time, its components
// as a tree under the root group, and the editing state of that page. It lives
// in the client item of a TFeskPageWorkScrollArea; scene coordinates are the
// absolute ones, and the zoom is the scale of this item.
//
// Events are public std::function members, raised only when assigned; the
// sender is the page worker unless said otherwise.
class TFeskPageWorker : public TSizeMoveControl,
                        public IWorkerEditor,
                        public IPageWorkerLayer,
                        public IPageWorkerParams,
                        public IFeskPageWorker {
  Q_OBJECT
 public:
  // AOwner must be a TFeskPageWorkScrollArea; anything else raises
  // "TFeskPageWorker must be created in a TScrollArea container." and nothing
  // is created.
  TFeskPageWorker(QObject* AOwner, const TFeskProjectParams& AProjectParams,
                  const QSizeF& AViewAreaSize);
  ~TFeskPageWorker() override;

  // Events.
  std::function<void(QObject* Sender)> OnSelectedItemChange;  // sender: the selection list or none
  std::function<void(QObject* Sender, const QStringList& PropNames)> OnComPropChange;
  std::function<void(QObject* Sender, const QString& PropName, bool Visible, bool IsUpdateAtOnce)>
      OnComVisibleChangeFromInspector;
  std::function<void(QObject* Sender, const QString& PropName, bool Enable)>
      OnComEnableChangeFromInspector;
  std::function<void(TLibType LibType)> OnLibraryChange;
  std::function<void(QObject* Sender, float OldValue, float NewValue)> OnZoomChange;
  std::function<void(QObject* Sender)> OnScrollChange;
  std::function<void(QObject* Sender, const QList<TFeskComponent*>& Items)> OnGroupChainChange;
  std::function<void(QObject* Sender, bool Visible, int CloseResult)> OnTextInputerVisibleChange;
  std::function<void(QObject* Sender, float OldContentWidth, float OldContentHeight,
                     float NewContentWidth, float NewContentHeight)>
      OnContentSizeChanged;
  std::function<void(QObject* Sender, TFeskScreenOrientation NewOrientation)> OnOrientationChanged;
  std::function<void(QObject* Sender)> OnContentSizeChanging;
  std::function<void(QObject* Sender, TPageContentChangedType eventType)> OnContentChanged;
  std::function<void(QObject* Sender)> OnChangeClipManagerVisible;
  std::function<void(QObject* Sender, TFeskPage* APage)> OnAfterPageLoad;
  std::function<void(QObject* Sender, TFeskPage* APage)> OnBeforePageLoad;
  std::function<void(QObject* Sender, const QString& AComID, const QString& TargetPageID)>
      OnSkipToTargetPage;
  std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X,
                     float Y, bool& Missed)>
      OnArrowCurveAdjusterNotSelfAreaMouseDown;
  std::function<void(QObject* Sender, TFeskComponent* SelCom, int ActionKind)> OnAssistActionExecute;
  // The assist toolbar over the page's view.
  TAssistToolbar* AssistToolbar() const { return FAssistToolbar; }
  void RefreshAssistToolbar();
  void UpdateAssistToolbarPos();
  void HideAssistToolbar();
  std::function<void(QObject* Sender, TFeskGroup* AGroup, bool& CanGoon, bool IsAddtoUndo)>
      OnBeforeEditGroup;
  std::function<void(QObject* Sender, TFeskGroup* AGroup, bool& CanGoon, bool IsAddtoUndo)>
      OnAfterEndEditGroup;
  std::function<void(QObject* Sender)> OnComLinkFlagVisibleChanged;
  std::function<void(QObject* Sender)> OnRotateScreen;
  std::function<void(QObject* Sender, const QString& ErrorMsg)> OnError;
  std::function<void(QObject* Sender)> OnComInteractiveDataChanged;
  std::function<void(QObject* Sender)> OnPreviewStopReadyFinished;
  std::function<void(QObject* Sender)> OnShellFrameChanged;

  // Accessors and small setters.
  TFeskWorkerParams* Params() const { return FParams.get(); }
  bool IsLoaded() const { return FIsLoaded; }
  TFeskShellFrame* ShellFrame() const { return FShellFrame; }
  const TFeskProjectParams& ProjectParams() const { return FProjectParams; }
  TFeskPageWorkerContent* Content() const { return FContent; }
  TPageWorkerSizer* PageWorkerSizer() const { return FPageWorkerSizer; }
  // The scroll area the editor was made in; none once it is gone.
  TFeskPageWorkScrollArea* ScrollArea() const;
  TPageWorkerStatus WorkerStatus() const { return FWorkerStatus; }
  TControl* RotateButton() const { return FRotateButton; }
  const QStringList& ZoomRangeList() const { return FZoomRangeList; }
  const QStringList& ScaleList() const { return FScaleList; }
  bool IsShowComLinkFlag() const { return FIsShowComLinkFlag; }
  bool IsProportionLocked() const { return FIsProportionLocked; }
  bool IsAllowOverContentBounds() const { return FIsAllowOverContentBounds; }
  int SnapAlignTolerance() const { return FSnapAlignTolerance; }
  int SnapAlignMargin() const { return FSnapAlignMargin; }
  QSizeF ViewAreaSize() const { return FViewAreaSize; }
  bool ScrollClipWorkerVisible() const { return FScrollClipWorkerVisible; }
  // The container's guide value list, not owned; none until a container gives it.
  QList<TGuideLineValue>* GuideLineList() const { return FGuideLineList; }
  void SetGuideLineList(QList<TGuideLineValue>* Value) { FGuideLineList = Value; }
  QMenu* ComPopupMenu() const { return FComPopupMenu; }
  QMenu* PageContentPopupMenu() const { return FPageContentPopupMenu; }

  // Stores the page only (loading is LoadPage) and watches its release; set
  // FCurrentPage through here only.
  void SetCurrentPage(TFeskPage* Value);
  void ResetProjectParams(const TFeskProjectParams& AProjectPasrams);
  void SetPageContentPopupMenu(QMenu* Value);
  void SetScaleList(const QStringList& AValue);
  // test seam: raises the clip manager event on phone and pad projects.
  void SetScrollClipWorkerVisible(bool Value);
  // test seam: the rotation button state without a snapshot.
  void SetRotateButtonEnabled(bool Value);
  // test seam: snapshots hide the button through their own switches.
  void SetRotateButtonVisible(bool Value);
  void SetOnRotateScreen(std::function<void(QObject* Sender)> AHandler);
  void DoResizeGraffitiEdit();

  // The visible part of the page.
  QRectF ScrollAreaAbsoluteRect();
  QRectF ScrollAreaAbsoluteClientRect();

  // IWorkerEditor
  void NotifyPropertiesChange(TFeskComponent* ACom, const QStringList& APropNames) override;
  void DispatchLibraryChange(TLibType LibType) override;
  void DisplayPropertiesInInspector(const QString& APropName, bool AIsShow,
                                    bool AIsUpdateAtOnce) override;
  void EnabledPropertiesInInspector(const QString& APropName, bool AIsEnabaled) override;
  IComponentEditor* GetCurrentComponentEditor() override { return FCurrentComponentEditor; }
  void SetCurrentComponentEditor(IComponentEditor* AEditor) override;

  // IPageWorkerLayer
  IWorkerEditor* GetWorkerEditor() override { return this; }
  TFeskPageDocument* GetPageDocument() override;
  float GetScaleValue() override { return FScaleValue; }
  int GetSnapAlignMargin() override { return FSnapAlignMargin; }
  TFeskPlatform GetPageDocumentPlatform() override { return FProjectParams.FeskPlatform; }
  QSize GetLayerContentSize() override;
  QSize GetLayerSize() override;
  bool GetIsPreview() override { return FIsPreview; }
  TFeskPage* GetCurrentPage() override { return FCurrentPage; }
  TFeskRootGroup* GetContentGroup() override { return FRootGroup; }
  QRectF GetActualVisualWorkContentRect() override;

  // IPageWorkerParams
  void ApplyParamChange() override;
  void ApplyFreezeState() override;
  void ApplyIsDispalyLinkArea() override;
  void ApplyIsDisplayLinkAreaWhenHover() override;
  void ApplyIsDisplayCommentComs() override;

  // IFeskPageWorker
  TPageWorkerStatus GetWorkerStatus() override { return FWorkerStatus; }
  TFeskGroup* GetActiveGroup() override { return FActiveGroup; }
  TFeskRootGroup* GetRootGroup() override { return FRootGroup; }
  TUndoManager* GetUndoManager() override { return FUndoManager.get(); }
  ICurvedLineAdujster* GetCurveAdjuster() override;
  TControl* GetWorkerControl() override { return this; }
  bool GetIsLoadingContentPanelData() override { return FIsLoadingContentPanelData; }
  void SetIsLoadingContentPanelData(bool AValue) override { FIsLoadingContentPanelData = AValue; }
  bool GetIsValueFromInspector() override { return FIsValueFromInspector; }
  void SetIsValueFromInspector(bool AValue) override { FIsValueFromInspector = AValue; }
  bool GetCurrentPageIsSpecialModified() override;
  void SetCurrentPageIsModified(bool AValue) override;
  void DoContentChanged(TPageContentChangedType AType) override;
  QPointF WorkerPointFromAbsolute(QPointF AAbsolutePoint) override;
  void WorkerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void CacheAllMasterChildItems(const QList<TFeskComponent*>& AComList) override;
  void UnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup,
               QList<TFeskComponent*>* ResultComList) override;
  void UnGroupItem(TFeskGroup* AGroup, bool IsAddUndo, QList<TFeskComponent*>* ResultComList,
                   bool IsSelComsAfterUnGroup) override;
  void OffsetSelection(float X, float Y, bool IsChange) override;
  void ClearTextInputer() override;
  void StartOnLoadInteraction(TFeskGroup* AGroup) override;
  void BeforeStopPreviewAction() override;

  // -- load, save and clear --
  bool LoadPage(TFeskPage* APage, bool DelayFreeCom, bool NeedSave);
  void doLoad(TFeskPage* APage, bool DelayFreeCom, bool NeedSave);
  void Reload();
  bool SavePageComsData(bool AEndGroupEdit);
  void Clear(bool ADelayFreeCom, bool NeedSave) override;
  void ClearInvalidInteractiveTarget(const QList<TFeskComponent*>& AComList) override;
  void ClearMasterChildInvalidTargets();
  void RemoveComInteractive(TFeskComponent* ACom) override;
  // -- end of load, save and clear --

  // -- selection and lookup, geometry --
  void UpdateSelection(bool IsTrigerChangeEvent) override;
  TFeskComponent* GetComByGroupIDPath(const QString& AGroupIDPath, const QString& AComID,
                                      bool ACreateIfNotExist) override;
  void SelComsInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComIDs) override;
  void CreateComInSpecifiedGroup(const QString& AGroupIDPath, const QString& AComXML,
                                 QList<TFeskComponent*>* ComList) override;
  // Return on the canvas and double clicks on a selected component start
  // editing it: its text, or its children when it is a group.
  void ExecuteReturnKey();
  void EditComAfterReturnKey(TFeskComponent* ACom);
  void EditComAfterDblClick(TFeskComponent* ACom, float X, float Y);
  void EnterGroupForEdit(TFeskGroup* AGroup);
  void ShowTextInputer();
  TFeskTextInputer* TextInputer() const { return FTextInputer; }
  // Gives the keyboard to the selection frame when it shows.
  void FocusSelectFrame();
  void HideTextInputer(int CloseResult) override;
  // A press anywhere (absolute coordinates) closes the text editor unless it
  // lies inside it.
  void HideTextInputerWithPoint(float X, float Y);
  // True when the single selection is an arrow or line and the adjuster opened.
  bool ShowArrowCurveAdjuster();
  void ShowPageWorkerSizer();
  // test seam: the sizer hides itself at mouse-up.
  void HidePageWorkerSizer();
  void CurveAdjusterNotSelfAreaMouseDownProc(QObject* Sender, Qt::MouseButton Button,
                                             Qt::KeyboardModifiers Shift, float X, float Y,
                                             bool& Missed) override;
  void ResetChildLayout();
  void updateAssistToolbar() override;
  // Shows the scroll-view controller over the scroll view whose content is
  // the active group, and hides it for any other group.
  void RefreshScrollViewController() override;
  bool GetIsEditingRepeater() override { return IsEditingRepeater; }
  void HideScrollViewController();
  TScrollViewController* ScrollViewController() const { return FScrolViewController; }
  QString GetComsText(bool IsWhole, bool IsIncludeHideCom, const QRectF& AbsoluteRect);
  // test seam: the size the active group's components cover.
  QSizeF GetActiveGroupComsExtent();
  QRectF GetComsAvailablePositionArea() override;
  QPointF VerifyComPos(float posX, float PosY, float W, float H) override;
  QPointF LimitPosToAvailableArea(float X, float Y, float W, float H);
  QPointF LimitPosToRect(QPointF ATopLeft, QPointF ABottomRight, float X, float Y, float W,
                         float H);
  // test seam: the union of the top-level components' alignment bounds.
  QRectF GetComsValidBound();
  // test seam: the editor's area widened by the grips.
  QRectF GetAbsoluteRect();
  TFeskComponent* GetTopMostCom(float RelativelyContentX, float RelativelyContentY,
                                bool IsIgnoreHitTest, bool IsIgnoreVisible,
                                bool IsIgnoreIShow) override;
  TFeskComponent* GetTopMostCom2(float RelativelyContentX, float RelativelyContentY,
                                 bool IsIgnoreHitTest) override;
  QPointF GetClipAreaScrollValue() override { return FClipAreaScrollValue; }
  void SetClipAreaScrollValue(QPointF AValue) override { FClipAreaScrollValue = AValue; }
  bool IsTopComOnPos(QPointF AMousePos) override;
  void RecordComLayoutRatios(TFeskComponent* Com, float OffsetX, float OffsetY,
                             TControl* control) override;
  void AdjustComBound(TFeskComponent* Com, float OffsetX, float OffsetY,
                      TControl* AControl) override;
 protected:
  // A double click outside the page content reaches the active group.
  void DblClick() override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
 private:
  // Where the last double click was, in the editor's coordinates.
  QPointF FDblClickPoint;
 public:
  // -- end of selection and lookup, geometry --

  // -- page size and content --
  // Raises "Invalid page size." when exactly one side is 0; (0, 0) takes the
  // shell frame's sizes.
  void SetContentSize(const QSizeF& Value, bool IsLoading);
  QSizeF GetContentSize();
  // Resizes to a shell size (the page sizer, the preview).
  void RefreshSize(QPointF ASize);
  void DoAdjustSize(const QSizeF& AShellSize, const QSizeF& AOldContentSize);
  void ApplyPageSizeOnLoad(const QSizeF& APageSize);
  TAlphaColor ContentBorderColor() const { return FContentBorderColor; }
  // True only while SetContentSize lays the page out.
  bool IsCanChangeContentSize() const { return FIsCanChangeContentSize; }
  void SetScreenOrientation(TFeskScreenOrientation Value);
  TFeskScreenOrientation GetScreenOrientation();
  QSizeF ConvertMobilePageSizeByOrientation(TFeskScreenOrientation Orientation, QSizeF DSize);
  void ApplyScreenOrientation();
  void SetViewAreaSize(const QSizeF& Value);
  // Makes FRotateButton (a scene item with the "mobile_screen_rotate" picture,
  // visible) as a child of the page worker; its click raises OnRotateScreen.
  // Its hint is the item's tool tip.
  void CreateRotateButton();
  void PlaceRotateButton();
  void AttachTopLayerToScrollArea();
  void DoShellFrameChange(TFeskShellFrame* Sender);
  // The shell frame's style and system; the setters also keep them here.
  TShellDrawMode GetShellDrawMode();
  TShellOS GetShellOS() override;
  void SetShellDrawMode(TShellDrawMode Value);
  void SetShellOS(TShellOS Value);
  // Phone and pad: the strip along the bottom as high as the frame's bottom;
  // desktop: the margins right of and below the page; elsewhere nothing.
  bool IsMousePointInWorkerEdgeOnly(QPointF APoint);
  void CreateSnapAlignLines();
  // Left, right, centre, top, bottom and middle; empty before they are made.
  QList<TSnapAlignLine*> SnapAlignLines() const;
  void ApplySnapAlignLinesColor() override;
  void UpdateSnapAlignLinesThickness();
  void RepaintComsInPreview(TFeskGroup* AGroup);
 protected:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  // Keeps the shell frame at the editor's size.
  void Resize() override;
 private:
  friend class TPageWorkerSizer;  // sizes by the padding, hovers through the grips
  friend class TFeskTextInputer;  // defers the link-drag buttons after a text edit
  bool FIsCanChangeContentSize = false;
 public:
  // -- end of page size and content --

  // -- selection frame --
  // Makes FSelFrame on the content, hidden, for this page worker.
  void CreateSelectFrame();
  void CreateTextInputer();
  IFeskSelectFrame* GetSelFrame() override;
  // Stores the component menu; the curve adjuster and the selection frame take it.
  void SetComPopupMenu(QMenu* Value);
  // -- preview state --
  // Enters or leaves the preview state; the editor takes the keyboard focus.
  void SetIsPreview(bool Value);
  // Closes the text editor, ends group editing and clears the selection.
  void PrepareForPreview();
  // The preview flag of a group and of everything below it.
  void SetIsPreviewOfGroup(TFeskGroup* AGroup, bool Value);
  // Sets a command parameter in the first behaviour of every event whose
  // target is ATargetCom, on every component of the page.
  void UpdateComInteractiveCmdParam(TFeskComponent* ATargetCom, const QString& ACommandName,
                                    const QVariant& AValue, const QString& AParamName);
  // Loads a page in preview state; running interactions are terminated first
  // and the page loads once they stopped. Raises outside preview state.
  void LoadPageInPreviewState(TFeskPage* APage, std::function<void()> AfterProc, bool NeedSave,
                              bool DelayFreeCom, int ADelay);
  void doLoadPageInPreviewState(TFeskPage* APage, std::function<void()> AfterProc, bool NeedSave,
                                bool DelayFreeCom, int ADelay);
  // Every component at every depth back to its default states, or to the
  // properties it had before interactions changed them.
  void RestoreComsState(TFeskGroup* AGroup);
  void RestoreComsPropsForInteraction(TFeskGroup* AGroup);
  // -- end of preview state --
 private:
  // Every component finished its preview actions.
  void PreviewStopReady();

 public:
  // Opens the page menu at a point of the page that nothing above it took.
  bool ShowPagePopupMenu(QPoint AScreenPos);
 protected:
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
 public:
  // -- end of selection frame --

  // -- zoom and scrolling --
  // Zooms to the value clamped to the zoom range, keeping the view's centre,
  // or the selection, in view; OnZoomChange follows every call.
  void ZoomTo(float AValue);
  void SetScaleValue(float Value) { ZoomTo(Value); }
  void ZoomIn();
  void ZoomOut();
  void ZoomNone();
  // The zoom of the next step of FScaleList, the smaller one when IsZoomOut.
  float GetNextZoomStep(bool IsZoomOut);
  float GetMinZoom();
  float GetMaxZoom();
  // "N%" to N / 100; 0 when the rest is no number.
  static float PercentTextToScale(const QString& AText);
  // The scroll area's bars moved.
  void Scroll();
  void ScrollToSelFrame();

  // Link drag bars beside the single selected component's link areas, and the
  // target page thumbnail (page_worker_link_bars.cpp).
  void CreateLinkDragButtonbars();
  void RefreshLinkDragButtonbars();
  void ResetLinkDragButtonbars(bool isNeedDelay);
  void LayoutLinkDragButtonbars();
  void HideLinkDragButtonbars();
  void RemoveLinkDragButtonbars();
  void ShowLinkTargetPageThumbPanel(TFeskAbstractPage* TargetPage, QPointF Pos);
  void HideLinkTargetPagePanel();
  const QList<TFeskLinkDragButtonBar*>& LinkDragButtonbarList() const { return FLinkDragButtonbarList; }
  bool IsAllLinkItemsHoriLayout() const { return FIsAllLinkItemsHoriLayout; }
  TFeskLinkTargetPageThumbPanel* LinkTargetPagethumbPanel() const { return FLinkTargetPagethumbPanel; }
  bool IsShowLinkDragButtonByMouseMove() const { return _FIsShowLinkDragButtonByMouseMove; }
  void SetIsShowLinkDragButtonByMouseMove(bool Value) { _FIsShowLinkDragButtonByMouseMove = Value; }
  // The next single selection shows its link bars a moment later.
  void SetIsDelayDisplayLinkDragBtn(bool Value) { _FIsDelayDisplayLinkDragBtn = Value; }
  bool IsDelayDisplayLinkDragBtn() const { return _FIsDelayDisplayLinkDragBtn; }
  // Raised after the bars were made anew, so the window can hook their buttons.
  std::function<void(QObject* Sender)> OnLinkDragButtonbarsCreated;
  // Starts or stops scrolling while the selection frame is dragged near the
  // view's edge; MousePoint is in the frame's coordinates.
  bool AutoScrollByDrag(QPointF MousePoint, float OffsetX, float OffsetY);
  void StartAutoScroll();
  void StopAutoScroll();
  void AutoScrollStep();
  bool IsAutoScrolling() const { return FIsAutoScrolling; }
  const TAutoScrollDirections& AutoScrollDirections() const { return FAutoScrollDirections; }
  QTimer* AutoScrollTimer() const { return FAutoScrollTimer; }
  // Hand-drag mode: the view follows the mouse and nothing on the page takes it.
  void SetIsDragging(bool Value);
  bool IsDragging() const { return FIsDragging; }
  // The content's hand drag, run by its mouse handlers after their own
  // handling; points are absolute. The press gives the content the pointer and
  // scroll positions to drag from.
  void HandDragMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF AbsolutePoint,
                         QPointF& MouseOriPos, QPointF& DragedBasePosition);
  void HandDragMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift,
                         QPointF AbsolutePoint, QPointF MouseOriPos, QPointF DragedBasePosition);
  void HandDragMouseUp();
  // Handlers of the scroll-view controller's events.
  void ScrollViewControllerScrollBefore(float NewHValue, float NewVValue, float OldHValue,
                                        float OldVValue);
  void ScrollViewControllerChangeContentSize(QSizeF& ASize);
  void ScrollViewControllerScroll(float NewHValue, float NewVValue, float OldHValue, float OldVValue);
  QPointF ScrollViewControllerBeforeValue() const { return FScrollViewControllerBeforeValue; }
  // Whether the component lies inside the page's clip area.
  // test seam: the clip-area test on its own.
  bool ComInClipAreaInPreview(TFeskComponent* ACom);

 private:
  // The open or closed hand over the page while it is dragged.
  void ShowDragHand(bool AClosed);
  QPointF FScrollViewControllerBeforeValue;

 public:
  // -- end of zoom and scrolling --

  // -- grouping and masters --
  // Groups the active group's selection; the new group, or none when nothing
  // could be grouped.
  TFeskGroup* Group(bool IsAddUndo, const QString& ANewGroupID) override;
  // Groups components of one group (the first one's parent) at the place of
  // the item above the topmost of them; empties ASelItems.
  TFeskGroup* GroupItem(QList<TFeskComponent*>& ASelItems, bool IsAddUndo,
                        const QString& ANewGroupID) override;
  // Dissolves the single selected group.
  void DoUnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup, QList<TFeskComponent*>* ResultComList);
  // Dissolves AGroup: its children take its place in their order, keeping
  // their absolute positions.
  void DoUnGroupItem(TFeskGroup* AGroup, bool IsAddUndo, QList<TFeskComponent*>* ResultComList,
                     bool IsSelComsAfterUnGroup);
  // Turns the active group's selection into a master instance and its master page.
  TFeskMaster* Master(bool IsAddUndo, const QString& ANewGroupID) override;
  // Breaks the single selected master instance into its children.
  void UnMaster(bool IsAddUndo, bool IsSelComsAfterUnMaster,
                QList<TFeskComponent*>* ResultComList) override;
  TFeskMaster* MasterOfPage(bool IsAddUndo, const QString& ANewGroupID,
                            const QString& AMasterID) override;
  // Raises OnComInteractiveDataChanged (the interaction undo steps call it).
  void UpdateInteractiveFaceData() override;
 private:
  // AComs that are children of AParent, by z-order, each once.
  static QList<TFeskComponent*> SortedChildren(TFeskGroup* AParent,
                                               const QList<TFeskComponent*>& AComs);
  static std::unique_ptr<TGroupCmd> NewGroupCmd(TGroupType AType,
                                                const QList<TFeskComponent*>& AComs);
  // Moves the sorted children of AParent into a new group of the type, placed
  // where the item above the topmost of them was, keeping their places on the
  // page. Nothing is deleted, so interactions aimed at them stay.
  TFeskGroup* WrapComs(TFeskGroup* AParent, const QList<TFeskComponent*>& ASorted,
                       const QString& ATypeID, const QString& ANewGroupID);
  // Moves AGroup's children into its parent at its place and frees it. A plain
  // group also hands on its comment flag and shows and frees its children.
  void DissolveGroup(TFeskGroup* AGroup, bool IsSelect, QList<TFeskComponent*>* ResultComList,
                     TGroupCmd* ACmd, bool AAsGroup);
  // Hands a structural undo step to the page's stack.
  void AddUndoCommand(std::unique_ptr<TCommandBase> ACmd);
 public:
  // -- end of grouping and masters --

  // -- group editing and master instances --
  // Enters AGroup to edit its children in place: it becomes the active group
  // and everything outside the entered groups fades. A read-only group, or
  // one the before-edit handler refuses, is not entered. AUnGroup is the group
  // the undo step is recorded for (AGroup when none).
  void EditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) override;
  // Leaves AGroup: its parent becomes the active group with AGroup selected,
  // and its siblings take their own look again.
  void EndEditGroup(TFeskGroup* AGroup, bool IsAddUndo, TFeskGroup* AUnGroup) override;
  // Leaves every entered group, innermost first.
  void EndEditAllGroup() override;
  // The active group is being edited and is not the root group.
  bool ActiveGroupIsInEdit() override;
  // The entered groups, outermost first, and the components faded meanwhile.
  const QList<TFeskComponent*>& GroupChainItems() const { return FGroupChainItems; }
  const QList<TFeskComponent*>& FreezeComItems() const { return FFreezeComItems; }
  // A picture of the group at scale 1, taken with nothing selected; the group
  // is then selected alone in the active group.
  QImage CaptureGroupAndSelectIt(TFeskGroup* AGroup);
  // The editor's own handlers of OnBeforeEditGroup and OnAfterEndEditGroup:
  // a master instance is entered only when the user agrees, and the master
  // takes the instance's content when it is left.
  void DoBeforeEditGroup(QObject* Sender, TFeskGroup* AGroup, bool& CanGoon, bool IsAddtoUndo);
  void DoAfterEndEditGroup(QObject* Sender, TFeskGroup* AGroup, bool& CanGoon, bool IsAddtoUndo);
  // Asks before a master that other pages use is edited (unless the user
  // turned the prompt off); false when refused or without a master.
  bool ConfirmEditMaster(TFeskMaster* AMaster);
  // Writes the instance's content into its master page, marks the pages
  // using it modified and shows the page again with the instance selected.
  void UpdateMasterFromInstance(TFeskMaster* AMaster);
 private:
  void FreezeComsOutsideGroup(TFeskGroup* AGroup);
  void FreezeOutsideGroupChain(TFeskGroup* AGroup);
  void FreezeCom(TFeskComponent* ACom);
  void ApplyFreezeLook(TFeskComponent* ACom);
  void UnfreezeGroupSiblings(TFeskGroup* AGroup);
  void UnfreezeCom(TFeskComponent* ACom);
 public:
  // -- end of group editing and master instances --

  // -- top layer and group mask --
  // Both are made hidden with the editor and freed with it.
  void CreateEditGroupMaskLayer();
  void CreateScrollViewController();
  void CreateAssistToolbar();
  void CreateTopLayer();
  void FreeTopLayerAndMask();
  TFeskTopLayer* TopLayer() const { return FTopLayer; }
  TFeskEditGroupMaskLayer* EditGroupMaskLayer() const { return FEditGroupMaskLayer; }
  // Moves the top layer over the scroll area's client part and shows it.
  void ShowTopLayer() override;
  // Hides it and ends the editor's hold on the mouse.
  void HideTopLayer() override;
  // Passes a press (editor coordinates) on to the top layer.
  void TopLayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                         QPointF point) override;
  // The scroll area's client part changed size: the top layer takes it and
  // the mask keeps filling it.
  void ReAlignTopLayers(QSizeF AClientSize);
  // While a group other than the root is edited, shows the mask over the
  // editor's parent with a hole over the group's content shrunk by 1; with
  // the root group active, hides it. IsUpdateOnly leaves a hidden mask alone.
  void RefreshEditGroupMaskLayer(bool IsUpdateOnly);
  // Hides the mask and empties its hole.
  void HideEditGroupMaskLayer();
  // -- end of top layer and group mask --

  // -- property assignment and keyboard --
  // Applies a value from the property panel to the components (kept inside
  // the placement area) as one undo step. With a state, only the state
  // changes. An error stops the assignment: what was applied stays, is
  // recorded for undo, logged and reported through OnError.
  void AssignComPropValue(const QList<TFeskComponent*>& AComList, const QString& PropName,
                          bool IsUpdateComSelection, IUndoValue* UndoValue, TFeskComState* State,
                          const QVariant& Value) override;
  // With force the names reach the panel even while a panel value is applied.
  void NotifyPropertiesChange(TFeskComponent* ACom, const QStringList& PropNameArray, bool force);
  // Toggles the style on every selected text component as the first one decides.
  void SetSelectedTextComponentFontStyle(TFontStyle FontStyle);
  void SetIsShowComLinkFlag(bool Value);
  // Arrow keys: one pixel or one grid step.
  void MoveCom(TPosDirection Direction, bool IsSnapGridStep);
  // Left and Up shrink, Right and Down grow by one pixel.
  void SizeComByOnePixel(TPosDirection Direction);
  void SetComPropSizeIncrease();
  void SetComPropSizeDecrease();
  void ChangeComsTextSize(bool IsIncrease);
 private:
  using TUndoValueLists = QList<QList<TUndoKeyValue>>;
  QVariant VerfiyValue(const QString& PropName, const QVariant& Value, const QRectF& ARefBounds);
  void RecordUndoValuesBefore(const QList<TFeskComponent*>& AComList, const QString& PropName,
                              IUndoValue* UndoValue, TUndoValueLists& AResult);
  void RecordUndoValuesAfter(const QList<TFeskComponent*>& AComList,
                             const TUndoValueLists& AUndoLists);
  void SetOneComPropValue(TFeskComponent* ACom, const QString& PropName, TFeskComState* State,
                          const QVariant& Value);
  void doSetMultiComBoundByWhole(const QString& PropName, const QVariant& Value);
 public:
  // -- end of property assignment and keyboard --

  // -- snapping --
  // Candidates for a moved frame R (relative to the active group's offset):
  // page centre, edges and margins, guide lines, and the edges, centres,
  // spacings and inner rectangles of the unselected components.
  void BuildMoveSnapAlignList(const QRectF& R);
  // Candidates for the dragged grip at (Px, Py), both relative to the active
  // group's offset; Dir: 1 horizontal, 2 vertical, 3 both.
  void BuildSizeSnapAlignList(const QRectF& R, int Dir, float Px, float Py);
  bool HasSnapAlignValues() const { return !FSnapAlignList.isEmpty(); }
  bool IsSnapAlignHori() const;
  // Whether the extents of R and the component overlap or touch.
  // Places and shows the lines the candidates ask for; sizing shows only the
  // left and top lines.
  void ShowSnapAlignLines(bool IsSizing);
  void HideSnapAlignlines();
  // The candidates of the last computation, in the order they were found.
  const QList<TSnapAlignRec*>& SnapAlignList() const { return FSnapAlignList; }
  void ClearSnapAlignList();
  // A drag or grip press indexes the other components of the active group
  // once; each move then looks only at those within the snap distance.
  void BeginSnapDrag();
  // Indexes at the press, with snapping on, so that no move pays for it.
  void IndexSnapCandidates();
  void EndSnapDrag();
 private:
  struct TSnapCandidates;
  struct TSnapCandidatesFree {
    void operator()(TSnapCandidates* ACandidates) const;
  };
  // The index of the drag under way, or a fresh one outside a drag.
  const TSnapCandidates& SnapCandidates();
  std::unique_ptr<TSnapCandidates, TSnapCandidatesFree> FSnapCandidates;
  bool FIsSnapDragging = false;
  void AddSnapAlignRec(double Value, TAlign Align, bool IsShowLine = true);
  // From the active group's coordinates to the content's.
  void ShiftSnapAlignList(QPointF AOffset);
  bool IsSnapAlignWithin(double A, double B) const;
  bool IsSnapAlignWithinHalf(double A, double B) const;
  void AddGuideSnapAlignRecs(float X, float Y, bool IsMoving, float Width, float Height);
  struct TSnapAlignRecFree {
    void operator()(TSnapAlignRec* ARec) const;
  };
  // Owns what FSnapAlignList lists; emptied with it at each computation.
  std::vector<std::unique_ptr<TSnapAlignRec, TSnapAlignRecFree>> FSnapAlignRecs;
 public:
  // -- end of snapping --

  // -- clipboard --
  // Copies the active group's selection to the clipboard as a component
  // sheet; false without an active group or a selection (the clipboard then
  // stays as it was).
  bool CopyComToClipboard();
  // The current page as a 160 x 160 picture, centred with its aspect kept;
  // phone, pad and desktop pages with their background, the others cut to
  // their components. Editing marks stay out of it.
  QImage CreatePageThumb();
  // The device shell of a picture into ARect (picture units) at AScale:
  // phone, pad, web and desktop pages only.
  void PaintShellFrame(QPainter& ACanvas, const QRectF& ARect, float AScale);
  // The HTML-use picture of APage (the current page when none), loading it
  // and the current page again when it is another one. None on any error,
  // which is logged.
  QImage CreateScreenShotByScale(float AScale, TFeskPage* APage, bool AOnlyContent, bool IsBgTransparent,
                                 bool IsAddBorder, bool IsIncludeOutComs, bool IsIncludeCommentComs,
                                 bool IsIncludeOutCommentComs);
  // Left, Top: the left and top frame widths; Right, Bottom: left + right and top + bottom.
  QRectF ShellFramePadding() const { return FShellFramePadding; }
  bool IsShowShellFrame() const { return FIsShowShellFrame; }
  // Pastes the clipboard's sheet into the active group (see TCopyHelper::Paste);
  // nothing when the group refuses new children. The caller records the undo step.
  void PasteComFromClipboard(QList<TFeskComponent*>& List, bool IsAutoLocalPoint, QPointF AOffSetPos);
  // Puts a picture of the selection at scale 1 on the clipboard; nothing
  // without a selection. IsCopyContent changes nothing.
  void CopyComBitmapToClipoard(bool IsCopyContent);
  // Adds the active group's selection to the library as a library sheet with
  // a thumbnail (the snapshot clears the selection). False when nothing was
  // added: no selection, a library that is not available, or a failure, which
  // shows its alert.
  bool AddComToUserLib(IUserLibComTarget* AAssetComLib, const QString& AComname);
  // Adds a picture file to the library as one image at its own size, named
  // after the file. The page is left as it was, with nothing selected.
  bool AddImageToUserLib(IUserLibComTarget* AAssetComLib, const QString& AFileName);
  // The style source of the format painter: the single selected component at
  // the last copy.
  TFeskComponent* CurrentSourceStyleCom() const;
  // Style copying: the source is the single selected component; a paste copies
  // its style-copyable properties onto the targets in one undo step.
  void StartCopyStyle();
  void PasteComStyleFromCurrent();
  void CopyComStyle(TFeskComponent* ASourceCom, const QList<TFeskComponent*>& ADestComList,
                    bool IsNotifyPropertiesChange);
  // An icon of a library onto every listed component that shows one, in one undo step.
  void SetComsIconAsset(IIconAssetData& Asset, const QList<TFeskComponent*>& ASelComList);
  void SetComsIconAsset(const ISvgAssetData& Asset, const QList<TFeskComponent*>& ASelComList);
  void ApplyBitmapIconAsset(IIconAssetData& Asset, const QList<TFeskComponent*>& ASelComList);
  void ApplySvgIconAsset(const ISvgAssetData& Asset, const QList<TFeskComponent*>& ASelComList);
  // False on a team project's page this user does not hold.
  bool IsCurrentPageEditable();
  // -- end of clipboard --

 protected:
  void DoMouseLeave() override;
  float GetGripSize2() override;
  bool ConfirmActiveGrip() override;
  void UpdateHotGrips(QPointF point) override;

 private:
  class TCurrentPageWatch;
  static QGraphicsItem* ClientItemOf(QObject* AOwner);
  void DoUndoHappened();
  // The shown page was freed: forget it without any other clean-up.
  void CurrentPageReleased();

 protected:
  // Fields in the order of the class's table.
  IComponentEditor* FCurrentComponentEditor = nullptr;
  std::unique_ptr<TFeskWorkerParams> FParams;
  bool FIsLoaded = false;
  TFeskShellFrame* FShellFrame = nullptr;  // child item
  TFeskProjectParams FProjectParams;
  TFeskSelectFrame* FSelFrame = nullptr;
  TFeskEditGroupMaskLayer* FEditGroupMaskLayer = nullptr;
  TScrollViewController* FScrolViewController = nullptr;
  TFeskLinkTargetPageThumbPanel* FLinkTargetPagethumbPanel = nullptr;
  // Left, Top: the left and top frame widths; Right, Bottom: left + right and
  // top + bottom.
  QRectF FShellFramePadding;
  TFeskPage* FCurrentPage = nullptr;
  bool FIsPreview = false;
  bool FIsShowShellFrame = false;
  TFeskPageWorkerContent* FContent = nullptr;  // child item
  TFeskTopLayer* FTopLayer = nullptr;
  TPageWorkerSizer* FPageWorkerSizer = nullptr;  // child item
  QList<TFeskComponent*> FGroupChainItems;
  QList<TFeskComponent*> FFreezeComItems;
  QMenu* FComPopupMenu = nullptr;
  QMenu* FPageContentPopupMenu = nullptr;
  QMenu* FOldComPopupMenu = nullptr;
  TFeskTextInputer* FTextInputer = nullptr;  // a widget over the main form; owned
  bool FIsAllowOverContentBounds = false;
  QSizeF FViewAreaSize;
  TCurvedLineAdujster* FArrowCurveAdjuster = nullptr;
  int FSnapAlignTolerance = 0;
  QList<TSnapAlignRec*> FSnapAlignList;  // the candidates in order; FSnapAlignRecs owns them
  QTimer* FAutoScrollTimer = nullptr;
  bool FIsAutoScrolling = false;
  TAutoScrollDirections FAutoScrollDirections;
  bool FScrollClipWorkerVisible = false;
  float FOldWidth = 0;
  float FOldHeight = 0;
  std::unique_ptr<TUndoManager> FUndoManager;
  TPageWorkerStatus FWorkerStatus = TPageWorkerStatus::WsInitialling;
  bool FIsValueFromInspector = false;
  bool FIsDragging = false;
  QList<TGuideLineValue>* FGuideLineList = nullptr;  // the container's
  int FSnapAlignMargin = 0;
  QStringList FZoomRangeList;
  TAlphaColor FContentBorderColor = 0;
  QList<TFeskLinkDragButtonBar*> FLinkDragButtonbarList;
  bool _FIsShowLinkDragButtonByMouseMove = false;
  bool _FIsDelayDisplayLinkDragBtn = false;
  TFeskComponent* _FSelComForCreateLinkDragButtonbars = nullptr;
  bool FIsAllLinkItemsHoriLayout = false;
  TBrush FShellFrameFill;
  TBrush FWhiteFill;
  TStrokeBrush FShellFrameStroke;
  TAssistToolbar* FAssistToolbar = nullptr;  // owned; cleared when its parent view frees it first
  TShellDrawMode FShellDrawMode = TShellDrawMode::SmWireframe;
  TShellOS FShellOS = TShellOS::SoIOS;
  bool FIsShowComLinkFlag = false;
  TControl* FRotateButton = nullptr;  // child item; phone and pad projects only
  TFeskPage* FOldPageBeforePreivew = nullptr;
  float FScaleValue = 0;
  QStringList FScaleList;
  bool FIsProportionLocked = false;
  // Cleared by Qt when the component is freed.
  QPointer<QObject> FCurrentSourceStyleCom;
  QList<TFeskComponent*> FAllMasterChildItems;
  TFeskRootGroup* FRootGroup = nullptr;  // child item of the content
  TFeskGroup* FActiveGroup = nullptr;

 public:
  TSnapAlignLine* LeftSnapAlignLine = nullptr;
  TSnapAlignLine* RightSnapAlignLine = nullptr;
  TSnapAlignLine* CenterSnapAlignLine = nullptr;
  TSnapAlignLine* TopSnapAlignLine = nullptr;
  TSnapAlignLine* BottomSnapAlignLine = nullptr;
  TSnapAlignLine* MiddleAlignLine = nullptr;
  QPointF FClipAreaScrollValue;
  bool IsEditingRepeater = false;
  bool IsEditingScrollBox = false;

 private:
  QPointer<TFeskPageWorkScrollArea> FScrollArea;
  bool FIsLoadingContentPanelData = false;
  std::unique_ptr<TCurrentPageWatch> FCurrentPageWatch;
};

}  // namespace tavlo
