#pragma once

// The editor's main window.
//
// Layout plan. Every control keeps its design name as its object name; sizes in
// pixels. Docking follows platform::TAlignLayout (outer edges first, then the
// ordinary edges in child order, then Client).
//
//   TFrm_Main "Tavlo", maximised, normal size 1200 x 700
//   |- Rect_Toolbar (Top, 50; hidden until the first show)
//   |   |- Lay_Left_Toolbar (Left, 300)        project and file buttons
//   |   |- Lay_Toolbar_center (Client)         editing buttons; Btn_QRCode
//   |- Lay_Output (Bottom, 0)                  room for output notices
//   |- Lay_MainLayout (Client)
//       |- Rect_LeftPanel (Left, LeftPanelExpandWidth; fill 0xFFE5E5E5)
//       |   |- Lay_AD (MostBottom, 0, hidden)
//       |   |- Lay_Libs (Bottom, ProjectSpliterPosition)
//       |   |   |- Lay_LibsBar (Top, 30)        TFrame_LibButtonBar
//       |   |   |- Pnl_ResourceMain (Client)
//       |   |       |- Pnl_Coms (Client)       CalloutRectangle_Coms:
//       |   |       |                          Edt_SearchCom (Top, 30),
//       |   |       |                          Lst_BasicComs (Top, 32),
//       |   |       |                          the drawer (Client, seven categories)
//       |   |       |- Pnl_Icons, Pnl_Master, Pnl_MyLibs (Client; filled elsewhere)
//       |   |- LSSplitter_Project (Bottom, 6; min 270, max avail - 138)
//       |   |- Lay_Project_Container (Client)  TFrame_ProjectPanel
//       |- Splitter_Left (Left, 4; 210..400)
//       |- Lay_RightPanel (Right, 300)
//       |   |- Splitter_OutlineTree (Bottom, 4)
//       |   |- Lay_Property (Client)
//       |       |- Rect_PropertyTitle (Top, 30; fill 0xFFD9D9D9):
//       |       |     Tx_SelComName (Client), Rect_LayoutRight (Right, 30) with
//       |       |     Img_Max and Img_Restore
//       |       |- Pnl_Right (Client)          FPropLayout (PropertyWindowEmbedHeight or 400)
//       |       |- Pnl_Help (Client, hidden)
//       |- Splitter_Right (Right, 4; 100..600)
//       |- Lay_WorkMain (Client)
//           |- Lay_WorkArea (Client)
//               |- Rect_StatusBar (Bottom, 26): Lab_PageWokeStatus (Client),
//               |     Lab_GroupChain (Left, 200), Btn_Setting, SBtn_PropPanel,
//               |     Btn_ShowComLinksFlag, Btn_ShowEditGroupBackground (Right, 26 each),
//               |     Lay_Scale (Right, 70)
//               |- FPageWorkContainer (Client) the page work container
//   Timer_Idel: the idle timer, disabled, interval 0.

#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/editor_records.h"
#include "core/editor_types.h"
#include "document/project_events.h"
#include "foundation/observer.h"
#include "foundation/option_types.h"
#include "platform/message_bus.h"
#include "toolkit/fesk_form.h"

class QLabel;
class QLineEdit;
class QTimer;
class QAction;
class QActionGroup;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QMenu;

namespace tavlo {

class TOutlineTreeView;
class TSyncButton;
class TFeskLinkDragManager;
struct TTriggerRecord;

class IFeskPageWorker;
class TFeskCacheAdapter;
class TScrollClipManager;
class TFormatPainterLayer;
class IPageWorkerLayer;
class TFeskComponent;
class TFeskGroup;
class TInteractiveEntry;
class TInteractiveTargetComSelector;
class TFeskComModel;
class TPercentComboEdit;
class TFeskReviewMessageIcon;
class TFeskPageWorkContainer;
class TFeskPageWorker;
class TImageCropManager;
struct TFeskProjectParams;
enum class TFeskProjectType : int;
class TFeskDrawerGroup;
class TFrame_LibButtonBar;
class TLSListBox;
class TLSSplitter;
class TLsSearchEdit;
class TProjectManager;
class TFeskPreviewController;
class TFrameStartup;
class __TFeskLink;

namespace app {

class TPageStatusLabel;
class TOpenProjectRecord;
class TFeskPropPanelContainer;
class TFrame_ProjectPanel;
class TLinkAniLayer;
class TMainFlowChart;
class TMainTeam;
class TMainTeamProjects;
class TMainFormUpdate;
class TMainMindMap;
class TMainExport;
class TMainUserLibs;
class TMainFormCloud;
class TMainDesign;
class TMainFormPublish;
class TMainActions;
struct TActionRuleState;

class TFrm_Main : public TFeskForm, public IObserver, public IProjectEvents {
  Q_OBJECT
 public:
  // AppInit's steps by name, in their order; only those this program has.
  static const QStringList& AppInitStepNames();
  // Watches AppInit: called with each step's name before the step runs (timing,
  // diagnostics). An exception it raises fails the step.
  using TAppInitStepHook = std::function<void(const QString& step)>;
  // test seam: watches the start-up steps and makes one fail.
  static void SetAppInitStepHook(TAppInitStepHook hook);

  explicit TFrm_Main(QWidget* parent = nullptr);
  ~TFrm_Main() override;

  // The window's creation sequence. False when AppInit failed: the error has been
  // shown and reported, and the program must end with a failure code without
  // saving anything.
  bool FormCreate();
  // Tasks of the first show; runs once, from showEvent.
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void FormResize();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  void Timer_IdelTimer();

  // Editing layout: on while a page editor exists.
  void SwitchEditLayout(bool on);
  // The library area's size state and its limits (see LibsAreaHeight).
  void SetLibsPanelExpandState(TLibsExpandState state);
  void ApplyLibsPanelLimits();
  void SwitchLibrary(TLibType type);
  void SetRulerMode(TFeskRulerMode mode);
  // Editing of the current page is refused while set (a team page locked by
  // somebody else); cleared for any other project.
  void SetPageLocked(bool locked);
  bool PageIsLocked() const { return FPageIsLocked; }

  // Binds a component's events to the window; with AIsRecursive every component
  // of a group, at any depth, too.
  void BindComEvents(TFeskComponent* ACom, bool AIsRecursive);

  // IObserver: language and recent-project changes.
  void DoObserverNotify(TMessage* msg) override;

  // Height of the library area in the normal state for the room avail (the
  // splitter's parent less the splitter) and the library bar's height.
  static int LibsAreaHeight(float avail, float barHeight, int projectSpliterPosition);

  // The page editor, none while no project is open; the window reaches it through
  // the editor's interfaces.
  IFeskPageWorker* PageWorker() const { return FPageWorker; }
  IPageWorkerLayer* PageWorkerLayer() const { return FPageWorkerLayer; }
  void SetPageWorker(IFeskPageWorker* worker, IPageWorkerLayer* layer);
  void RepaintPageWorker();
  // A page the editor could not load.
  void ShowPageErrorHint();

  TProjectManager* ProjectManager() const { return FProjectManager; }
  void SetProjectManager(TProjectManager* manager) { FProjectManager = manager; }
  bool ShowStartScreenWanted() const { return startScreenWanted_; }
  QSizeF WorkerFixViewAreaSize() const { return FWorkerFixViewAreaSize; }
  QTimer* TimerIdel() const { return Timer_Idel; }
  const QString& TimerIdelTag() const { return timerIdelTag_; }
  TFeskDrawerGroup* ComDrawer() const;
  TFrame_LibButtonBar* LibsButtonBar() const;
  TFrame_ProjectPanel* MainProjectPanel() const;
  QWidget* PropLayout() const { return FPropLayout; }
  TLibType CurrentLibType() const { return FCurrentLibType; }
  // A named control of the layout plan; null for an unknown name.
  template <typename T = QWidget>
  T* Control(const QString& name) const {
    return findChild<T*>(name);
  }
  // Kept rather than searched by name: a search walks both side panels'
  // controls first, and the labels are set on every page load and selection.
  QWidget* StatusBar() const { return Rect_StatusBar; }
  TPageStatusLabel* PageWorkStatusLabel() const { return Lab_PageWokeStatus; }
  QLabel* SelComNameLabel() const { return Tx_SelComName; }
  // The action list's ruler-mode actions; null before the list is made.
  QAction* ActRulerModePixel() const;
  QAction* ActRulerModePercent() const;

  // -- actions and their rules --
  // The action list, made by FormCreate; null before.
  TMainActions* Actions() const { return FActions; }
  // The editor's state as the action rules read it.
  TActionRuleState ActionRuleState() const;
  // Asks for an update pass on the next idle tick; requests before it coalesce.
  void RequestActionsUpdate();
  // One update pass: evaluates the rules once and shows the states.
  void ActionListUpdate();
  // In viewer mode the preview of the opened project starts with the window.
  void StartViewerPreview();
  // Update passes run so far (for tests and measurements).
  int ActionListUpdateCount() const { return FActionListUpdateCount; }
  // Gives Ctrl+F5 and the sync commands to the current project type's sync.
  void BindSyncControls();

 private:
  void CreateActions();
  void BindActionHandlers();
  void Act_ProjectSaveExecute();
  void Act_LoginExecute();
  // Shows the stored link-mark option on the status-bar button.
  void OnComLinkFlagVisibleChanged();

  TMainActions* FActions = nullptr;
  QTimer* FActionsIdleTimer = nullptr;
  QObject* FActionsIdleWatcher = nullptr;
  int FActionListUpdateCount = 0;

 public:
  // -- end of actions and their rules --

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AppInit();
  void BuildForm();
  void CreateComDrawer();
  void InitiaLeftPanel();
  void InitiaRightPanel();
  void InitPropertyPanel();
  void InitWorkArea();
  void InitServices();
  void InitSplitters();
  // The personal-cloud state button inside Btn_SyncProject (not in viewer mode).
  void InitSyncManager();
  // Sizes the library area and sets its splitter for the state.
  void PlaceLibsArea(int height, TLibsExpandState state);
  void DoRuningAdditionTaskWhenFormShow();
  void ShowRecoveryNotice();
  void FormDestroy();

  TProjectManager* FProjectManager = nullptr;
  IFeskPageWorker* FPageWorker = nullptr;
  IPageWorkerLayer* FPageWorkerLayer = nullptr;
  QPointer<TFrame_ProjectPanel> FMainProjectPanel;
  TSyncButton* FSyncStateBtn = nullptr;  // owned by Btn_SyncProject
  TMainFormCloud* FCloud = nullptr;      // child object
  TMainFormPublish* FPublish = nullptr;  // child object
  QPointer<TFrame_LibButtonBar> FLibsButtonBar;
  QPointer<TFeskDrawerGroup> FFeskComDrawer;
  QPointer<QWidget> FPropLayout;
  TLSListBox* Lst_BasicComs = nullptr;
  TLsSearchEdit* Edt_SearchCom = nullptr;
  TLSSplitter* Splitter_Left = nullptr;
  TLSSplitter* Splitter_Right = nullptr;
  TLSSplitter* LSSplitter_Project = nullptr;
  TLSSplitter* Splitter_OutlineTree = nullptr;
  // Named in the layout plan.
  QWidget* Rect_StatusBar = nullptr;
  TPageStatusLabel* Lab_PageWokeStatus = nullptr;
  QLabel* Tx_SelComName = nullptr;
  QTimer* Timer_Idel = nullptr;
  QString timerIdelTag_;
  QActionGroup* rulerModeGroup_ = nullptr;

  TLibType FCurrentLibType = TLibType::LtCom;
  QSizeF FWorkerFixViewAreaSize;
  bool FUserLibHasLoaded = false;
  bool FCanStartPreview = true;
  bool FPreviewStartPending = false;  // F5 while the last preview was winding down
  bool FCanStartApp = false;
  bool FFirstShowTerthingNotify = false;
  bool FIsNeedResizeScrollChange = false;
  bool FIsRuningSwitchLeftPanel = false;
  bool FPageIsLocked = false;
  bool FMousePress = false;
  // The wheel event last run through the hooks; its copies sent on to the
  // receiver's parents run them no second time.
  QPointer<QWidget> FLastWheelReceiver;
  const QEvent* FLastWheelEvent = nullptr;  // compared only, never used
  quint64 FLastWheelTime = 0;
  QPointF FLastWheelGlobal;
  QPoint FLastWheelDelta;
  bool FLastWheelHandled = false;
  bool FKeyPress = false;
  bool shown_ = false;
  bool created_ = false;
  bool startScreenWanted_ = false;
  std::vector<platform::Subscription> subscriptions_;

  // -- publishing --
 public:
  void Act_CloudProjectShareExecute();
  void Act_CloudProjectManageExecute();

  // -- page editor --
 public:
  // Makes the page editor for a created or opened project, with the editor
  // settings of the moment, and wires it to the window; at most one exists.
  void CreatePageWorker(const TFeskProjectParams& AParams);
  // Frees the page editor of a closed project.
  void ClosePageWork();
  TFeskPageWorkContainer* PageWorkContainer() const { return FPageWorkContainer; }
  // The editor CreatePageWorker made; none otherwise.
  TFeskPageWorker* FeskPageWorker() const { return FFeskPageWorker; }

 private:
  friend class TMainUserLibs;
  friend class TMainManager;
  void BindPageWorkerEvents();
  // Detaches and frees the editor without writing its page back.
  void FreePageWorker();
  TFeskPageWorkContainer* FPageWorkContainer = nullptr;
  TFeskPageWorker* FFeskPageWorker = nullptr;  // owned
  // -- end of page editor --

  // -- outline panel (main_form_outline.cpp) --
 public:
  TOutlineTreeView* OutlineTree() const { return FOutlineTreeView; }
  void OutlineTreeAfterPageLoad();
  void OutlineTreeBeforePageSwitch();
  void OutlineTreeTakeWorker(TFeskPageWorker* AWorker);
  void OutlineTreeExpandChanged(TLibsExpandState AState);

 private:
  void CreateOutlineTree(QWidget* ARightPanel);
  TOutlineTreeView* FOutlineTreeView = nullptr;
  class TOutlinePanelSizer* FOutlineSizer = nullptr;

  // -- link dragging (main_form_outline.cpp) --
 public:
  TFeskLinkDragManager* LinkDragManager() const { return FLinkDragManager; }
  // The pointer entered a link area of a component on the canvas.
  void ComLinkEnter(TFeskComponent* ACom, const TTriggerRecord& ATrigger);
  void ComLinkLeave();

 private:
  void HookLinkDragButtons();
  void HideLinkArrows();
  TFeskLinkDragManager* FLinkDragManager = nullptr;  // child QObject

  // -- scroll clip of phone and pad pages --
 public:
  TScrollClipManager* ScrollClipManager() const { return FScrollClipMananger; }
  TFormatPainterLayer* FormatPainterLayer() const { return FFormatPainterLayer; }
  TLinkAniLayer* LinkAniLayout() const { return FLinkAniLayout; }
  // The format painter: opened by its action, closed by its layer, Escape, a
  // resize or the window's closing.
  void FormatPainterStart();
  void CloseFormatPainter();
  bool IsFormatPainterOpen() const;

 private:
  // Gives a phone or pad page editor to the clip manager and takes its reports.
  void BindScrollClip(TFeskPageWorker* AWorker);
  void OnClipAreaRectChanged(const QRectF& ANewValue);
  TScrollClipManager* FScrollClipMananger = nullptr;  // child object
  TFormatPainterLayer* FFormatPainterLayer = nullptr;  // child widget, over the whole window
  TLinkAniLayer* FLinkAniLayout = nullptr;  // child widget of the work area, then of the work container
  // -- end of scroll clip --

  // -- project life cycle --
 public:
  // The new-project dialog, then a new project of that type (or the template
  // or sample it chose, as a new unsaved project).
  void CreateNewProject(TFeskProjectType AProjectType);
  // The open dialog; the chosen file opens as DoOpenProjectFromFile with recording.
  void OpenProjectFromFile();
  // Opens an existing file with recording; a missing one alerts when IsAlert.
  void OpenProjectFromFile(const QString& AFileName, bool IsAlert);
  // Opens a sample as a new, unsaved project without a file name.
  void OpenProjectFromExample(const QString& AFileName, bool IsAlert);
  // The opening sequence; a request during another open or close waits for it.
  void DoOpenProjectFromFile(const QString& AFileName, bool AAddToRecent);
  // True when the project is closed or none was open; false when the user
  // cancelled or the close waits for a synchronisation that finishes it.
  bool CloseProject(bool IsQuery);
  // Hands the close to the personal cloud; it closes once synchronised.
  void DoSyncPersonalProjectWhenClose();
  // A fresh project manager for a project about to be created or opened.
  void CreateProjectTree();
  void AfterCreateProject();
  // "Tavlo" without a project, else the project's caption.
  void UpdateCaption();

 private:
  void BindProjectActions();
  // Creates the project from the dialog's parameters (or the recorded ones).
  void CreateProject(const TFeskProjectParams& AParams, bool IsQuery, TFeskProjectType AProjectType);
  // Opens a template or sample file as a new project without a file name.
  void OpenAsNewProject(const QString& AFileName, bool AIsTeamProject);
  bool DoNormalCloseProject(bool ASavedOrUnchanged);
  // The window's close: the open project closes with its save query first.
  bool CloseProjectOnExit();
  // The first show opens the viewer's project or the command line's file.
  void OpenStartupProject();
  void ReleaseProjectManager();
  // What a close that waited for a synchronisation does once it ran.
  void DoCloseProjectCallBack();
  // The left panel and caption once a project is shown.
  void ShowProjectLayout();
  bool FIsProcessingOpenEvents = false;
  std::unique_ptr<TProjectManager> FOwnedProjectManager;
  // This instance's record of its open project, for the notice after a lost run.
  std::unique_ptr<TOpenProjectRecord> FOpenRecord;
  // Renders the page image cache's misses through this window's editor.
  std::unique_ptr<TFeskCacheAdapter> FCacheAdapter;

 public:
  // -- end of project life cycle --

  // -- window events, menus and toolbar --
 public:
  // The open project's events (the project manager's adapter forwards them).
  void DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) override;
  // False when the file is open in another running instance (after an alert).
  bool DoProjectBeforeSaveAs(const QString& AFilename) override;
  void DoProjectAfterSaveAs(const QString& AOldFilename) override;
  void DoProjectMasterMouseEvent(QObject* Sender, TMasterMouseEvent AMouseEvent) override;
  void DoProjectCreateMasterEvent(TFeskMasterPage* AMasterPage) override;
  void DoProjectPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent) override;
  void DoProjectSaveEvent(TProjectSaveEvent ASaveEvent, TProjectSaveStorageType AStorageType) override;
  void DoProjectBuildPageThumbEvent() override;
  void DoProjectModifiedChangeEvent() override;
  void DoProjectCloseEvent() override;
  void DoProjectReloadEvent(TProjectReloadEvent AReloadEvent) override;
  void DoProjectClearCurrentPageEvent() override;
  void DoProjectCreateImagePageEvent(TFeskPage* APage, const QString& AFilename) override;
  void DoPageSelectedChange(const QList<TFeskAbstractNode*>& PageArray) override;

  // The application status changed: the page tree, backups and the action
  // list follow it.
  void OnAppStatusChange();
  // The active group's component events; a group's own children report to
  // the same handlers.
  void OnComCreated(TFeskGroup* AGroup, TFeskComponent* ACom, bool AIsSetComEventsIncludeChildren);
  void OnBeforeDeleteCom(TFeskComponent* ACom, bool AIsUpdateInteraction);
  void OnBeforeDeleteSelComs(const QList<TFeskComponent*>& AComs);
  // The page editor's orientation and device shell.
  void OnOrientationChanged(TFeskScreenOrientation ANewOrientation);
  void OnShellFrameChanged();
  // Page properties from the side panel, for the shown page or, after a
  // confirmation, for all pages. IsSuccess tells whether the change was handled.
  void OnPagePropApplyChange(const TPageProperties& AOption, TPageProps AProps, bool IsApplyToAll,
                             bool& IsSuccess);
  // Follows a project made through the new-project dialog.
  void AfterNewProjectCreated();
  // Run once as the window goes: frees what the window set up and clears old
  // temporary files.
  void ReleaseServices();

 private:
  void BindWindowEventHandlers();
  // Gives a group's creation and deletion events to the window.
  void BindGroupEvents(TFeskGroup* AGroup);
  // Toolbar buttons that stand for an action show its state.
  void ApplyActionStatesToButtons();
  bool FServicesReleased = false;

 public:
  // -- end of window events, menus and toolbar --

  // -- keyboard, mouse and edit commands --
 public:
  // The component type a single letter drops under the mouse ("b" a button);
  // empty for any other text.
  static QString GetSingleLetterComType(const QString& AChar);
  // Puts the keyboard focus into the search box of the library shown.
  void FocusLibrarySearch();
  // Shortcut groups. Enable turns the editing shortcuts on, and paste, select
  // all and the grid switches with them; while the text inputer shows it turns
  // everything off instead. DisableEdit turns the editing set off; DisableAll
  // that and the four others.
  void EnableEditShortCuts();
  void DisableEditShortCuts();
  void DisableAllShortCuts();
  // True from a key's handling until its release; from a press until its release.
  bool KeyPressed() const { return FKeyPress; }

  // -- preview (main_form_preview.cpp) --
  // F5: starts the preview once the interactions are idle.
  void Act_PreviewExecute();
  void StartPreview();
  // Stops a started preview; false when none runs.
  bool StopPreview();
  TFeskPreviewController* PreviewController() const;
  // The flow-chart screen's opener (main_form_flowchart.cpp), made with the actions.
  TMainFlowChart* FlowChart() const { return FFlowChart; }
  // The update check and the installer kept for after the close.
  TMainFormUpdate* Updates() const { return FUpdates; }
  // The mind map's opener (main_form_mind_map.cpp), made with the actions.
  TMainMindMap* MindMap() const { return FMindMap; }
  // The exports' side of the window (main_form_export.cpp), made with the actions.
  TMainExport* Export() const { return FExport; }
  // The user libraries' side of the window (main_form_user_libs.cpp), made with the actions.
  TMainUserLibs* UserLibs() const { return FUserLibs; }
  // The design-system panel's side of the window (main_form_design.cpp).
  TMainDesign* Design() const { return FDesign; }
  bool CanStartPreview() const { return FCanStartPreview; }

 private:
  void BindPreviewActions();
  void PreviewBeforeStart(QObject* Sender);
  void OnPreviewControllerEndAfter(QObject* Sender);
  void OnTriggerLinkEvent(TFeskComponent* ACom, __TFeskLink* ALink);
  QPointer<TFeskPreviewController> FPreviewController;
  TMainFlowChart* FFlowChart = nullptr;  // child object
  TMainTeam* FTeam = nullptr;  // child object
  TMainTeamProjects* FTeamProjects = nullptr;  // child object
  TMainFormUpdate* FUpdates = nullptr;   // child object
  TMainMindMap* FMindMap = nullptr;      // child object
  TMainExport* FExport = nullptr;  // child object
  TMainUserLibs* FUserLibs = nullptr;  // child object
  TMainDesign* FDesign = nullptr;  // child object
  struct TPreviewStatusData {
    bool FullScreen = false;
    bool ShowGuide = false;
    bool ShowRule = false;
  } FPreviewStattusData;

 public:
  bool MousePressed() const { return FMousePress; }

 private:
  class TKeyMouseFilter;
  void BindEditCommandActions();
  void BindEditCommandHandlers();
  // Paste style, the format painter and the conversions of the selection.
  void BindQuickActionHandlers();
  void CreateFormatPainterLayer();
  void FormatPainterClosed();
  // The window's own handling of keys, the mouse and focus, run before the
  // controls; true when the event is used up.
  bool KeyMouseEventFilter(QObject* watched, QEvent* event);
  bool ShortcutOverride(QWidget* receiver, QKeyEvent* event);
  void KeyDown(QWidget* receiver, QKeyEvent* event);
  void KeyUp(QWidget* receiver, QKeyEvent* event);
  void MouseDown(QWidget* receiver, QMouseEvent* event);
  void MouseMove(QWidget* receiver, QMouseEvent* event);
  void MouseUp(QWidget* receiver, QMouseEvent* event);
  bool MouseWheel(QWidget* receiver, QWheelEvent* event);
  void FocusMoved(QWidget* focused);
  void SelectionFrameFocusChanged(bool AFocused);
  // The window's activation: the selection frame takes the focus with the
  // editing shortcuts; leaving the window turns every shortcut group off.
  void ActivationShortCuts(bool AActive);
  // The focused control's own handling of an event.
  bool RunStandardHandling(QWidget* receiver, QEvent* event);
  // The enabled action whose shortcut the key is, none when the list is suspended.
  QAction* ActionForKey(const QKeyEvent* event) const;
  void EscapeStep();
  void SpaceStep();
  void LetterStep(const QString& AChar);
  bool MouseInScrollArea() const;
  void SetShortCutsInUse(const std::vector<const char*>& names, bool inUse);
  // Edit commands.
  void Act_DeleteComExecute();
  void Act_CloneComExecute();
  void Act_EditGroupExecute();
  void Act_GroupExecute();
  void Act_RemarkExecute();
  void ImageComFit(void (*AFit)(TFeskComponent*));
  void Act_ImageComFitToActualSizeExecute();

  QObject* FKeyMouseFilter = nullptr;
  bool FInStandardHandling = false;
  // The focused control asked for the coming key before any shortcut.
  bool FControlClaimsKey = false;
  bool FCurrentPageNodeEnsureInViewAllowed = true;

 public:
  // -- end of keyboard, mouse and edit commands --

  // -- library list, view commands and panel toggles --
 public:
  enum class TFuncPanelType { fpProject, fpHelp };
  using TComModelList = std::vector<TFeskComModel*>;
  using TClassifyList = std::map<TFeskComsClassify, TComModelList>;

  // Rebuilds the drawer and fills every library list from the models.
  void BuildComLibraryLists(const TComModelList& AModels);
  // The models by category, in their order; a model without a category is left out.
  static TClassifyList GetClassifyList(const TComModelList& AModels);
  void CreateListBoxItems(TLSListBox* AList, const TComModelList& AModels);
  void LstLibraryComsMouseDown(TLSListBox* AList, QPointF AScreenPos);
  void LstLibraryComsMouseUp(TLSListBox* AList);
  // APos in the list's viewport.
  void Lst_ComsDblClick(TLSListBox* AList, QPointF APos);
  void Lst_ComsResize(TLSListBox* AList);
  TLSListBox* BasicComList() const { return Lst_BasicComs; }
  // The drawer's lists in category order.
  QList<TLSListBox*> DrawerComLists() const;
  QRectF ListBoxMouseDownPosRange() const { return FListBoxMouseDownPosRange; }

  void InitZoomComboBox();
  TPercentComboEdit* ZoomComboBox() const { return PercentComboEdit; }
  void SwitchFuncPanel(TFuncPanelType AType);
  TFuncPanelType CurrentFuncPanelType() const { return FCurrentFuncPanelType; }
  void DoChangeScreenOrientation();
  void ShowMainMenu();
  // The main, help and export menus with their toolbar buttons; the recent and
  // language submenus; the window's captions and hints.
  void CreateMainMenus();
  void UpdateRecentMenu();
  bool GetRecentMemuEnable() const;
  void OnMenuItem_Recent_Click(QAction* AItem);
  void RebuildLanguageMenu();
  void InitStringResource();
  void InitHints();
  void InitToolbarHints();
  // The user avatar, its notice badge and the account service's events.
  void CreateUserAvatar();
  void SetAvatarHint();
  void UserAvatarClick();
  void OnUserLoginStateChange();
  void OnUserInfoRefreshed();
  bool OnBeforeLogout();
  void OnNoticesChanged();
  void ShowNoticeCount(int ACount);
  void HideNoticeCount();
  TFeskReviewMessageIcon* UserAvatar() const { return Btn_UserAvatar; }
  // A window maximised before a minimise comes back maximised.
  void KeepMaximisedAcrossMinimise(QEvent* AEvent);
  QMenu* MainHotPopup() const { return Pop_MainHot; }
  QMenu* HelpPopup() const { return Pop_Help; }
  bool IsFullScreen() const { return FIsFullScreen; }
  void Act_FullScreenExecute();
  void Lay_LeftPanelResize();
  void Lay_RightPanelResize();

  void SetLeftPanelHidden(bool AHide);
  void SetRightPanelHidden(bool AHide);
  bool LeftPanelShown() const;
  bool RightPanelShown() const;
  void UpdateLayoutButton();
  void StorePanelLayout();
  void ToggleSidePanels();
  void Splitter_LeftDblClick();
  void Splitter_RightDblClick();
  void PopupUnderButton(QWidget* AButton, QMenu* AMenu);
  // The project-tree menu's item states for the open project.
  void ChangePopPageItemStatus();
  QMenu* ProjectsPopup() const { return Pop_Projects; }

 private:
  void BindViewActions();
  void CreateViewControls();
  void ResetPageWorkerLayout();
  void CancelOtherListBoxSelection(TLSListBox* AList);
  void InsertLibraryComponent(const QString& ATypeID);

  QRectF FListBoxMouseDownPosRange;
  TPercentComboEdit* PercentComboEdit = nullptr;
  bool FZoomByAction = false;
  bool FIsFullScreen = false;
  Qt::WindowStates FWindowStateBeforeFullScreen;
  struct TPanelLayoutRecord {
    bool LeftVisible = true;
    bool RightVisible = true;
  } FPanelLayRec;
  TFuncPanelType FCurrentFuncPanelType = TFuncPanelType::fpProject;
  QMenu* Pop_Projects = nullptr;
  QMenu* Pop_MainHot = nullptr;
  QMenu* Pop_Help = nullptr;
  QMenu* Popup_Export = nullptr;
  TFeskReviewMessageIcon* Btn_UserAvatar = nullptr;
  QWidget* Rect_NoticeState = nullptr;
  Qt::WindowStates FOldWindowState;

 public:
  // -- end of library list, view commands and panel toggles --

  // -- property side panel and page links --
 public:
  // The property side panel in FPropLayout; made by AppInit.
  TFeskPropPanelContainer* PropPanelContainer() const;
  // One action's shortcut state while shortcuts are suspended.
  struct TActionObject {
    QPointer<QAction> Action;
    bool IsEnabled = false;
  };

 private:
  friend class TMainManager;
  void BindPropertyPanelActions();
  void CreatePropPanelContainer();
  // The panels' titles follow a language switch.
  void PropPanelLanguageChanged();
  // The editor's selection, property and inspector reports reach the side panel.
  void BindPropertyPanelEvents();
  QPointer<TFeskPropPanelContainer> FPropPanelContainer;
  std::vector<TActionObject> FActionEnableList;

 public:
  // -- end of property side panel and page links --

  // -- inserting and pasting --
 public:

 private:
  void BindInsertActions();
  // The new editor's top layer takes drops from the library lists.
  void BindInsertPageWorkerEvents();

 public:
  // -- end of inserting and pasting --

  // -- page menus, rulers and guide lines --
 public:
  QMenu* ComsPopup() const { return Pop_coms; }
  QMenu* WorkPageContentPopup() const { return Pop_WorkPageContent; }
  QMenu* RulerPopup() const { return Pop_Ruler; }
  QMenu* GuideLinePopup() const { return Pop_GuideLine; }
  // The menus' handlers, run as each opens.
  void OnPop_comsPopupProc();
  void Pop_WorkPageContentPopup();
  void Pop_GuideLinePopup();
  void UpdateMasterActionEnabled();
  // Guide lines shown or hidden; showing them shows the rulers too.
  void SetShowGuideLines(bool AValue);
  // Rulers shown or hidden with the guide lines; AIsRestoreGuideLines brings
  // back guide lines that were shown before they were hidden.
  void SetShowRuler(bool AShow, bool AIsRestoreGuideLines);
  // Writes the guide lines into the page they were loaded from; a page whose
  // guides were never loaded keeps what it stores.
  void SaveGuideLines();
  // Shows the current page's stored guide lines.
  void LoadGuideLines();
  // The screen point where the component or page menu last opened.
  QPoint ComPopupMenuMousePos() const { return FComPopupMenuMousePos; }

 private:
  void CreatePageMenus();
  void BindPageMenuActions();
  void BindPageWorkerMenus();
  void UpdateGuideCaptions();
  void OnGuideLineValueChanged();
  void ImportFragmentAtMenuPoint();
  QMenu* Pop_coms = nullptr;
  QMenu* Pop_WorkPageContent = nullptr;
  QMenu* Pop_Ruler = nullptr;
  QMenu* Pop_GuideLine = nullptr;
  QPoint FComPopupMenuMousePos;
  QPointer<TFeskComponent> FLockComInCurrentPos;
  // The page whose guides the container shows; compared, never followed.
  const void* FGuideLinesPage = nullptr;

 public:
  // -- end of page menus, rulers and guide lines --

  // -- image crop and break --
 public:
  // Created on first use; lives as long as the window.
  TImageCropManager* ImageCropManager();
  bool ImageToolRunning() const;
  // Crop or break the component with the action list suspended until the tool ends.
  void DoCropImage(TFeskComponent* ACom);
  void doBreakImage(TFeskComponent* ACom);

 private:
  void BindImageToolActions();
  void StartImageTool(TFeskComponent* ACom, bool ABreak);
  TImageCropManager* FImageCropManager = nullptr;  // child object

 public:
  // -- end of image crop and break --

  // -- interaction targets --
 public:
  // The one selector the target-select handler runs; made on first use and
  // kept by a child object of the window.
  TInteractiveTargetComSelector* InteractiveTargetComSelector();
  // A source's entry linked to the component ANewTargetID (a link dropped on
  // the canvas, a pick in the interaction panel); one undo step when added.
  void OnInteractiveTargetSelect(QObject* Sender, TFeskComponent* ASourceCom, const QVariant& AValue,
                                 const QString& AParamName, const QString& ANewTargetID,
                                 TInteractiveEntry* AEntry);
  // The interaction panel works on this editor and hands picked targets here.
  void BindInteractivePanel(TFeskPageWorker* AWorker);

 public:
  // -- end of interaction targets --

  // -- start screen --
 public:
  // The start page fills the window while no project is open, outside the
  // viewer, when a user is logged in or no account service exists.
  bool StartScreenAllowed() const;
  void CreateStartScreen();
  void ShowStartScreen(bool AIsFirst);
  void HideStartScreen();
  // The sample project opens 100 ms later.
  void OnUserOpenDemoEvent(const QString& AFileName);
  TFrameStartup* FrameStartup() const { return FFrameStartup; }

 private:
  // After a project was created or opened: the page goes and a new article is asked for.
  void StartScreenAfterProjectOpened();
  TFrameStartup* FFrameStartup = nullptr;  // child widget

 public:
  // -- end of start screen --
};

}  // namespace app
}  // namespace tavlo
