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

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/editor_types.h"
#include "foundation/observer.h"
#include "foundation/option_types.h"
#include "platform/message_bus.h"
#include "toolkit/fesk_form.h"

class QLabel;
class QLineEdit;
class QTimer;
class QAction;
class QActionGroup;
class QMenu;

namespace tavlo {

class IFeskPageWorker;
class IPageWorkerLayer;
class TFeskComponent;
class TFeskComModel;
class TPercentComboEdit;
class TFeskPageWorkContainer;
class TFeskPageWorker;
struct TFeskProjectParams;
class TFeskDrawerGroup;
class TFrame_LibButtonBar;
class TLSListBox;
class TLSSplitter;
class TLsSearchEdit;
class TProjectManager;

namespace app {

class TFrame_ProjectPanel;
class TMainActions;
struct TActionRuleState;

class TFrm_Main : public TFeskForm, public IObserver {
  Q_OBJECT
 public:
  // AppInit's steps by name, in their order; only those this program has.
  static const QStringList& AppInitStepNames();
  // Watches AppInit: called with each step's name before the step runs (timing,
  // diagnostics). An exception it raises fails the step.
  using TAppInitStepHook = std::function<void(const QString& step)>;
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
  void FormFocusChanged(QWidget* focused);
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
  QAction* ActRulerModePixel() const { return Act_RulerModePixel; }
  QAction* ActRulerModePercent() const { return Act_RulerModePercent; }

  // -- actions and their rules --
  // The action list, made by FormCreate; null before.
  TMainActions* Actions() const { return FActions; }
  // The editor's state as the action rules read it.
  TActionRuleState ActionRuleState() const;
  // Asks for an update pass on the next idle tick; requests before it coalesce.
  void RequestActionsUpdate();
  // One update pass: evaluates the rules once and shows the states.
  void ActionListUpdate();
  // Update passes run so far (for tests and measurements).
  int ActionListUpdateCount() const { return FActionListUpdateCount; }
  // Gives Ctrl+F5 and the sync commands to the current project type's sync.
  void BindSyncControls();

 private:
  void CreateActions();
  void BindActionHandlers();
  void Act_ProjectSaveExecute();
  void Act_LoginExecute();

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
  // Sizes the library area and sets its splitter for the state.
  void PlaceLibsArea(int height, TLibsExpandState state);
  void DoRuningAdditionTaskWhenFormShow();
  void ShowRecoveryNotice();
  void FormDestroy();

  TProjectManager* FProjectManager = nullptr;
  IFeskPageWorker* FPageWorker = nullptr;
  IPageWorkerLayer* FPageWorkerLayer = nullptr;
  QPointer<TFrame_ProjectPanel> FMainProjectPanel;
  QPointer<TFrame_LibButtonBar> FLibsButtonBar;
  QPointer<TFeskDrawerGroup> FFeskComDrawer;
  QPointer<QWidget> FPropLayout;
  TLSListBox* Lst_BasicComs = nullptr;
  TLsSearchEdit* Edt_SearchCom = nullptr;
  TLSSplitter* Splitter_Left = nullptr;
  TLSSplitter* Splitter_Right = nullptr;
  TLSSplitter* LSSplitter_Project = nullptr;
  TLSSplitter* Splitter_OutlineTree = nullptr;
  QTimer* Timer_Idel = nullptr;
  QString timerIdelTag_;
  QAction* Act_RulerModePixel = nullptr;
  QAction* Act_RulerModePercent = nullptr;
  QActionGroup* rulerModeGroup_ = nullptr;

  TLibType FCurrentLibType = TLibType::LtCom;
  QSizeF FWorkerFixViewAreaSize;
  bool FUserLibHasLoaded = false;
  bool FCanStartPreview = true;
  bool FCanStartApp = false;
  bool FFirstShowTerthingNotify = false;
  bool FIsNeedResizeScrollChange = false;
  bool FIsRuningSwitchLeftPanel = false;
  bool FPageIsLocked = false;
  bool FMousePress = false;
  bool FKeyPress = false;
  bool shown_ = false;
  bool created_ = false;
  bool startScreenWanted_ = false;
  std::vector<platform::Subscription> subscriptions_;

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
  friend class TMainManager;
  void BindPageWorkerEvents();
  // Detaches and frees the editor without writing its page back.
  void FreePageWorker();
  TFeskPageWorkContainer* FPageWorkContainer = nullptr;
  TFeskPageWorker* FFeskPageWorker = nullptr;  // owned
  // -- end of page editor --

  // -- project life cycle --
 public:

 private:
  void BindProjectActions();

 public:
  // -- end of project life cycle --

  // -- window events, menus and toolbar --
 public:

 private:
  void BindWindowEventHandlers();

 public:
  // -- end of window events, menus and toolbar --

  // -- keyboard, mouse and edit commands --
 public:

 private:
  void BindEditCommandActions();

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
  void SavePanelWidths();
  void ShowMainMenu();
  bool IsFullScreen() const { return FIsFullScreen; }
  void Act_FullScreenExecute();
  void Lay_LeftPanelResize();
  void Lay_RightPanelResize();
  void Lay_WorkAreaResize();

  TFeskComponent* GetSingleSelectedCom() const;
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

 public:
  // -- end of library list, view commands and panel toggles --

  // -- property side panel and page links --
 public:

 private:
  void BindPropertyPanelActions();

 public:
  // -- end of property side panel and page links --

  // -- inserting and pasting --
 public:

 private:
  void BindInsertActions();

 public:
  // -- end of inserting and pasting --
};

}  // namespace app
}  // namespace tavlo
