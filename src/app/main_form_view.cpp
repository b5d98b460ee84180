// The main window's view commands (zoom, grid, full screen, orientation, the
// library and right-hand panels) and its chrome: side-panel toggles,
// splitters, toolbar popups, status-bar buttons and the project-tree menu.

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/com_library_list.h"
#include "app/lib_button_bar.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/page_focus.h"
#include "app/main_manager.h"
#include "app/open_editors.h"
#include "app/outline_panel_sizer.h"
#include "app/panels/panel_pictures.h"
#include "app/panels/project_tree.h"
#include "app/toolbar_button.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/page_worker_interfaces.h"
#include "document/document_globals.h"
#include "document/project_displays.h"
#include "document/project_fragment.h"
#include "document/project_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/deferred_call.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "interactions/preview/preview_controller.h"
#include "platform/align_layout.h"
#include "properties/percent_combo_edit.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"
#include "toolkit/list_box.h"
#include "toolkit/search_data.h"
#include "app/link_drag_manager.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"
#include "toolkit/splitter.h"

namespace tavlo::app {

namespace {

// The narrowest width the left panel gets when it is shown again.
constexpr int kLeftPanelShowMin = 210;
constexpr int kMainMenuDelayMs = 20;
constexpr char kPictureNameProperty[] = "PictureName";

// Runs a handler after each resize of a widget.
class TResizeHook : public QObject {
 public:
  // The widget becomes the hook's parent and deletes it, so callers create one with new and keep
  // no pointer.
  TResizeHook(QWidget* AWidget, std::function<void()> AProc) : QObject(AWidget), FProc(std::move(AProc)) {
    AWidget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter runs before the widget's own resize handling, but Qt has already stored the new
    // geometry, so a handler can read width() and get the new value.
    if (event->type() == QEvent::Resize && FProc) FProc();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FProc;
};

// The full-screen button's two pictures: four corners pointing out, or in.
QPixmap FullScreenPicture(bool AExit) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.4));
  // The two values only swap places, so their sum is 8 in both pictures and each stroke below is 4
  // long.
  const qreal a = AExit ? 6 : 2;
  const qreal b = AExit ? 2 : 6;
  for (const QPointF& corner : {QPointF(1, 1), QPointF(15, 1), QPointF(1, 15), QPointF(15, 15)}) {
    // Both signs point from the corner towards the middle: 1 at the left and top, -1 at the right
    // and bottom.
    const qreal sx = corner.x() < 8 ? 1 : -1;
    const qreal sy = corner.y() < 8 ? 1 : -1;
    // For the corner (1, 1), the entering picture has its tip there and strokes to (5, 1) and (1,
    // 5). The leaving picture moves the tip in to (6, 6) and draws back to (2, 6) and (6, 2).
    const QPointF tip = corner + QPointF(sx * (AExit ? 5 : 0), sy * (AExit ? 5 : 0));
    p.drawLine(tip, tip + QPointF(sx * (AExit ? -1 : 1) * (a + b) / 2, 0));
    p.drawLine(tip, tip + QPointF(0, sy * (AExit ? -1 : 1) * (a + b) / 2));
  }
  return picture;
}


// The project-tree menu: item, caption, and the tree command it runs.
struct TProjectMenuRow {
  // Becomes the action's object name, by which ChangePopPageItemStatus finds the item again; the
  // two must match.
  const char* Name;
  TFeskMessageID Caption;
  // Used twice: it is run when the item is chosen, and the display is asked whether it can run
  // when the menu opens.
  TProjectAction Action;
};

using M = TFeskMessageID;
using A = TProjectAction;
// The order here is the order in the menu. The same table creates the items and later enables
// them, so a new row needs no further code for either. The separator before the lock items is
// placed at the row with paLockPage, so the team rows have to stay together after it.
const TProjectMenuRow kProjectMenuRows[] = {
    {"Mu_ProjectNewPage", M::msgProjectNewPage, A::paNewPage},
    {"Mu_InsertPage", M::msgProjectInsertNewPage, A::paInsertPage},
    {"Mu_ProjectNewChildPage", M::msgProjectNewChildPage, A::paNewChildPage},
    {"Mu_ProjectNewModule", M::msgProjectNewModule, A::paNewModule},
    {"Mu_ProjectNewChildModule", M::msgProjectNewChildModule, A::paNewChildModule},
    {"Mu_ProjectClassifyModule", M::msgProjectClassifyNewModule, A::paNewClassfiyModule},
    {"Mu_ProjectDelete", M::msgDelete, A::paDelete},
    {"Mu_ProjectClone", M::msgClone, A::paClone},
    {"Mu_ProjectRename", M::msgRename, A::paRename},
    {"Mu_ProjectCopy", M::msgCopy, A::paCopy},
    {"Mu_ProjectCopyTo", M::msgProjectCopyTo, A::paCopyTo},
    {"Mu_ProjectCut", M::msgCut, A::paCut},
    {"Mu_ProjectMoveTo", M::msgProjectMoveTo, A::paMoveTo},
    {"Mu_ProjectPaste", M::msgPaste, A::paPaste},
    {"Mu_ProjectCloneSingle", M::msgProjectCloneSinglePage, A::paCloneSingle},
    {"Mu_ProjectCopySingle", M::msgProjectCopySinglePage, A::paCopySingle},
    {"Mu_ImportFragment", M::msgFragmentImportProject, A::paImportFragment},
    {"Mu_ProjectLockPage", M::msgEnterpriseActionLockPage, A::paLockPage},
    {"Mu_ProjectUnLockPage", M::msgEnterpriseActionUnLockPage, A::paUnLockPage},
    {"Mu_ProjectUnLockAllPages", M::msgEnterpriseActionUnLockAllPages, A::paUnlockAllPages},
};

// Shortcut texts shown at the right of the tree menu's items.
const std::pair<const char*, const char*> kProjectMenuShortcuts[] = {
    {"Mu_ProjectPageBack", "Alt+Left"},   {"Mu_ProjectPageForward", "Alt+Right"},
    {"Mu_ProjectNewPage", "Ctrl+Enter"},  {"Mu_ProjectNewModule", "Ctrl+Shift+Enter"},
    {"Mu_ProjectRename", "F2"},           {"Mu_ProjectClone", "Ctrl+D"},
    {"Mu_ProjectDelete", "Del"},          {"Mu_ProjectCopy", "Ctrl+C"},
    {"Mu_ProjectCut", "Ctrl+X"},          {"Mu_ProjectPaste", "Ctrl+V"},
};

// Null in two cases, without a manager and when the display is missing or no project tree, so
// callers test the result.
TFeskProjectTree* ProjectTreeOf(TProjectManager* AManager) {
  return AManager != nullptr ? dynamic_cast<TFeskProjectTree*>(AManager->Display()) : nullptr;
}

}  // namespace

// The name serves as object name and as the key of the picture, so a button with a new name needs
// a picture known under it.
TLSSpeedButton* ToolbarButton(QWidget* AParent, const QString& AName, platform::TAlignLayout AAlign) {
  auto* button = new TLSSpeedButton(AParent);
  button->setObjectName(AName);
  button->resize(36, 36);
  button->SetBitmap(PanelPicture(AName));
  platform::SetControlAlign(button, AAlign);
  return button;
}

// The handlers look at FFeskPageWorker when they run and not when they are bound, because there
// may be no open page at either time.
void TFrm_Main::BindViewActions() {
  CreateViewControls();
  const auto bind = [this](const char* handler, std::function<void()> run) {
    FActions->Bind(QString::fromLatin1(handler), std::move(run));
  };
  // Shared by both zoom steps. The flag is set only while the step runs, so code called from
  // within it can tell a command from other changes of scale.
  const auto zoom = [this](void (TFeskPageWorker::*step)()) {
    if (FFeskPageWorker == nullptr || FFeskPageWorker->GetIsPreview()) return;
    FZoomByAction = true;
    (FFeskPageWorker->*step)();
    FZoomByAction = false;
  };
  bind("Act_ZoomInExecute", [zoom] { zoom(&TFeskPageWorker::ZoomIn); });
  bind("Act_ZoomOutExecute", [zoom] { zoom(&TFeskPageWorker::ZoomOut); });
  // Goes straight to the worker: unlike the two steps it does not set FZoomByAction and is not
  // held back in preview.
  bind("Act_ZoomNoneExecute", [this] {
    if (FFeskPageWorker != nullptr) FFeskPageWorker->ZoomNone();
  });
  bind("Act_DisplayGridExecute", [this] {
    if (FFeskPageWorker == nullptr) return;
    TFeskWorkerParams* params = FFeskPageWorker->Params();
    params->SetIsShowGrid(!params->IsShowGrid());
    // Read back from the parameters, so the option stores the value they really hold after the
    // change.
    GetAppOption().Worker().IsShowGrid = params->IsShowGrid();
  });
  bind("Act_AlignGridExecute", [this] {
    if (FFeskPageWorker == nullptr) return;
    TFeskWorkerParams* params = FFeskPageWorker->Params();
    params->SetIsSnapToGrid(!params->IsSnapToGrid());
    GetAppOption().Worker().IsSnapToGrid = params->IsSnapToGrid();
  });
  bind("Act_FullScreenExecute", [this] { Act_FullScreenExecute(); });
  bind("Act_ChangeScreenOrintExecute", [this] { DoChangeScreenOrientation(); });
  bind("Act_Display_ProjectPanelExecute", [this] { SwitchFuncPanel(TFuncPanelType::fpProject); });
  bind("Act_RightSwitchLibExecute", [this] {
    // Components, icons, user libraries, masters, and round again.
    static constexpr TLibType kNext[] = {TLibType::LtIcon, TLibType::LtUserLibs, TLibType::LtCom, TLibType::LtMaster};
    // The table is indexed by the ordinal of the current kind and holds its successor. It has to
    // follow the order of the enumeration and needs one entry for each kind.
    SwitchLibrary(kNext[Ord(FCurrentLibType)]);
  });
  // A kind chosen in the component search lands where a library double click puts it.
  Edt_SearchCom->OnSearchResult = [this](ISearchData* AData) {
    if (AData == nullptr) return;
    // Only the key of the chosen kind is passed on; the focus then leaves the search box for the
    // page.
    InsertLibraryComponent(AData->GetKey());
    FocusPageAfterInsert(FFeskPageWorker);
  };
}

// Toolbar buttons already present under their name are reused and missing ones are made; the click
// handlers are set either way. Call it once per window, because the resize hooks are added at each
// call and would then run twice.
void TFrm_Main::CreateViewControls() {
  QWidget* leftToolbar = Control(QStringLiteral("Lay_Left_Toolbar"));
  QWidget* centerToolbar = Control(QStringLiteral("Lay_Toolbar_center"));
  auto* mainMenuButton = Control<TLSSpeedButton>(QStringLiteral("Btn_Tavlo"));
  if (mainMenuButton == nullptr) {
    mainMenuButton = ToolbarButton(leftToolbar, QStringLiteral("Btn_Tavlo"), platform::TAlignLayout::Left);
  }
  // The menu opens shortly after the click, when the button has finished handling it.
  mainMenuButton->OnClick = [this](QObject*) { CallByTimeOut(kMainMenuDelayMs, [this] { ShowMainMenu(); }, this); };
  auto* fullScreen = Control<TLSSpeedButton>(QStringLiteral("Btn_FullScreen"));
  if (fullScreen == nullptr) {
    fullScreen = ToolbarButton(centerToolbar, QStringLiteral("Btn_FullScreen"), platform::TAlignLayout::Right);
  }
  fullScreen->OnClick = [this](QObject*) { Act_FullScreenExecute(); };
  auto* layExpand = Control<TLSSpeedButton>(QStringLiteral("Btn_LayExpand"));
  if (layExpand == nullptr) {
    layExpand = ToolbarButton(centerToolbar, QStringLiteral("Btn_LayExpand"), platform::TAlignLayout::Right);
  }
  layExpand->OnClick = [this](QObject*) { ToggleSidePanels(); };
  // The window starts outside full screen. Property, picture and hint belong together, and
  // Act_FullScreenExecute changes all three at every switch.
  fullScreen->setProperty(kPictureNameProperty, QStringLiteral("fullscreen_light"));
  fullScreen->SetBitmap(FullScreenPicture(false));
  GetHintManager().SetHint(fullScreen, MessageStrs()[TFeskMessageID::msgFullscreen] + QStringLiteral(" (F11)"));
  // Finds the expand button by name, so it comes after that button was made.
  UpdateLayoutButton();
  // One resize serves two purposes: the list of basic components is arranged anew, then the limits
  // of the library panel are applied.
  new TResizeHook(Control(QStringLiteral("Rect_LeftPanel")), [this] {
    Lay_LeftPanelResize();
    ApplyLibsPanelLimits();
  });
  new TResizeHook(Control(QStringLiteral("Lay_RightPanel")), [this] { Lay_RightPanelResize(); });
  Splitter_Left->OnDblClick = [this](QObject*) { Splitter_LeftDblClick(); };
  Splitter_Right->OnDblClick = [this](QObject*) { Splitter_RightDblClick(); };
  Splitter_Left->OnChange = [this](QObject*) {
    ResetPageWorkerLayout();
    // Saves the width while the splitter is moved, so that SetLeftPanelHidden can bring the panel
    // back at this size.
    GetAppOption().LeftPanelExpandWidth = RoundHalfEvenInt(Control(QStringLiteral("Rect_LeftPanel"))->width());
  };
  if (FPageWorkContainer != nullptr) {
    // A changed view hides the link arrows first and then centres the page again.
    FPageWorkContainer->OnScrollResize = [this](TFeskPageWorkScrollArea*) {
      HideLinkArrows();
      TMainManager(*this).CenterPageWorker(true);
    };
  }

  // This button and the next are not made here: the window must already contain them, as they are
  // used without a test.
  auto* linkFlags = Control<TLSSpeedButton>(QStringLiteral("Btn_ShowComLinksFlag"));
  linkFlags->OnCheckChanged = [this, linkFlags](QObject*) {
    TWorkerData& worker = GetAppOption().Worker();
    // One button drives two options, the link flags and the marks of interactive targets, so the
    // two stay equal.
    worker.IsShowComLinkFlag = linkFlags->IsChecked();
    worker.IsShowComInteractiveTargetFlag = linkFlags->IsChecked();
    if (FFeskPageWorker != nullptr) FFeskPageWorker->SetIsShowComLinkFlag(linkFlags->IsChecked());
    // Switching off also removes an indicator that is on show at that moment.
    if (!linkFlags->IsChecked() && FLinkDragManager != nullptr) FLinkDragManager->HideLinkTargetIndicator();
  };
  auto* groupBackground = Control<TLSSpeedButton>(QStringLiteral("Btn_ShowEditGroupBackground"));
  groupBackground->OnCheckChanged = [this, groupBackground](QObject*) {
    if (FFeskPageWorker == nullptr) return;
    const auto state = groupBackground->IsChecked() ? TFreezeState::FsLightVisible : TFreezeState::FsInvisible;
    GetAppOption().Worker().GroupFreezeBgTransparency = state;
    FFeskPageWorker->Params()->SetFreezeState(state);
  };

  // The menu is built once and kept; its texts and states are refreshed at each opening.
  if (Pop_Projects == nullptr) {
    Pop_Projects = new QMenu(this);
    Pop_Projects->setObjectName(QStringLiteral("Pop_Projects"));
    const auto add = [this](const char* name, const QString& caption) {
      auto* action = Pop_Projects->addAction(caption);
      // The name is the only handle by which the item is found later.
      action->setObjectName(QString::fromLatin1(name));
      return action;
    };
    for (auto [name, caption, step] : {std::tuple{"Mu_ProjectPageBack", TFeskMessageID::msgBack, -1},
                                       std::tuple{"Mu_ProjectPageForward", TFeskMessageID::msgForward, 1}}) {
      QAction* item = add(name, MessageStrs()[caption]);
      // The plain caption is kept aside because the visible text gets a shortcut appended.
      // Building the text from itself would add the shortcut once more at each opening.
      item->setProperty("Caption", item->text());
      // The sign gives the direction, -1 for back and 1 for forward. The loop further down
      // connects the items by this property.
      item->setProperty("Navigate", step);
    }
    Pop_Projects->addSeparator();
    for (const TProjectMenuRow& row : kProjectMenuRows) {
      // The separator gets a name so that it can be hidden together with the lock items outside
      // team projects.
      if (row.Action == TProjectAction::paLockPage) Pop_Projects->addSeparator()->setObjectName(QStringLiteral("Mu_Sp_LockPage"));
      QAction* item = add(row.Name, MessageStrs()[row.Caption]);
      item->setProperty("Caption", item->text());
      const TProjectAction projectAction = row.Action;
      connect(item, &QAction::triggered, this, [this, projectAction] {
        // Project and display are looked up when the item is chosen, since the menu lives longer
        // than one project.
        if (FProjectManager != nullptr && FProjectManager->Display() != nullptr) {
          FProjectManager->Display()->ExecuteAction(projectAction);
        }
      });
    }
    // Created hidden and hidden again at each opening. It has to exist all the same, because
    // ChangePopPageItemStatus uses it by name without a test.
    add("Mu_ProjectImportPicturePages", QString())->setVisible(false);
    QAction* exportPages = add("Mu_ExportFragment", MessageStrs()[TFeskMessageID::msgFragmentExportProject]);
    connect(exportPages, &QAction::triggered, this, [this] {
      if (FProjectManager == nullptr || FProjectManager->Fragment() == nullptr) return;
      // Editors still open are committed first, so that the export contains what was just typed.
      CommitOpenEditors(FPageWorker, this);
      FProjectManager->Fragment()->ExportFragment();
    });
    for (QAction* item : Pop_Projects->actions()) {
      const int step = item->property("Navigate").toInt();
      // An item without the property reads as 0, which leaves only the back and forward items to
      // be connected.
      if (step == 0) continue;
      connect(item, &QAction::triggered, this, [this, step] {
        if (TFeskProjectTree* tree = ProjectTreeOf(FProjectManager)) {
          step < 0 ? tree->OpenPreviousPage() : tree->OpenNextPage();
        }
      });
    }
    // Runs just before the menu appears, so the states fit the current selection and project each
    // time.
    connect(Pop_Projects, &QMenu::aboutToShow, this, [this] {
      if (FProjectManager == nullptr) return;
      if (TFeskProjectTree* tree = ProjectTreeOf(FProjectManager)) tree->SetPopupMenuHasShow(true);
      ChangePopPageItemStatus();
    });
  }
}

void TFrm_Main::ResetPageWorkerLayout() {
  if (FFeskPageWorker != nullptr) FFeskPageWorker->ResetChildLayout();
}

// -- view commands --

void TFrm_Main::InitZoomComboBox() {
  // The box is made at the first call; later calls only bring the shown value and the scale list
  // up to date.
  if (PercentComboEdit == nullptr) {
    QWidget* scale = Control(QStringLiteral("Lay_Scale"));
    PercentComboEdit = new TPercentComboEdit(scale);
    PercentComboEdit->setObjectName(QStringLiteral("PercentComboEdit"));
    platform::SetControlAlign(PercentComboEdit, platform::TAlignLayout::Client);
    PercentComboEdit->OnChangeProc = [this](int value) {
      // The box works in percent and the worker with a factor: 150 becomes 1.5.
      if (FFeskPageWorker != nullptr) FFeskPageWorker->SetScaleValue(static_cast<float>(value) / 100.0f);
    };
    PercentComboEdit->show();
  }
  if (FFeskPageWorker == nullptr) return;
  // Rounded and not cut off, because a factor held as float can lie slightly below its percent
  // value and would then show one percent less.
  PercentComboEdit->SetValue(static_cast<int>(std::lround(FFeskPageWorker->GetScaleValue() * 100.0f)));
  // Gives the worker the entries of the box, so both use the same list of scales.
  FFeskPageWorker->SetScaleList(PercentComboEdit->Items());
}

void TFrm_Main::Act_FullScreenExecute() {
  // No updates switched off around the change: the new size comes later from
  // the window system, and switching them on again marks every control dirty.
  const Qt::WindowStates kept = windowState() & ~Qt::WindowFullScreen;
  // The form's own flag decides the direction, not the window state, which the window system may
  // change only later.
  FIsFullScreen = !FIsFullScreen;
  if (FIsFullScreen) {
    // Without the full-screen bit, which was masked out above, so leaving cannot lead back into
    // full screen. A window that was maximised before comes back maximised.
    FWindowStateBeforeFullScreen = kept;
    setWindowState(Qt::WindowFullScreen);
  } else {
    setWindowState(FWindowStateBeforeFullScreen);
  }
  if (auto* button = Control<TLSSpeedButton>(QStringLiteral("Btn_FullScreen"))) {
    button->setProperty(kPictureNameProperty,
                        FIsFullScreen ? QStringLiteral("no_fullscreen_light") : QStringLiteral("fullscreen_light"));
    button->SetBitmap(FullScreenPicture(FIsFullScreen));
    const TFeskMessageID hint = FIsFullScreen ? TFeskMessageID::msgExitFullscreen : TFeskMessageID::msgFullscreen;
    GetHintManager().SetHint(button, MessageStrs()[hint] + QStringLiteral(" (F11)"));
  }
  if (FPreviewController != nullptr) FPreviewController->SetIsFullScreen(FIsFullScreen);
  if (FPageWorkContainer != nullptr) FWorkerFixViewAreaSize = FPageWorkContainer->GetViewAreaWithRuler();
}

void TFrm_Main::DoChangeScreenOrientation() {
  if (FFeskPageWorker == nullptr || FFeskPageWorker->GetCurrentPage() == nullptr ||
      !FFeskPageWorker->ProjectParams().IsMobilePlatform()) {
    return;
  }
  // The present orientation chooses both the text of the refusal and the new value.
  const bool portrait = FFeskPageWorker->GetScreenOrientation() == TFeskScreenOrientation::MoPortrait;
  TFeskRootGroup* root = FFeskPageWorker->GetRootGroup();
  // Only an empty page can be turned. With items on it the user gets a message, and the
  // orientation stays as it is.
  if (root != nullptr && !root->Items().isEmpty()) {
    TAlert::Ok(MessageStrs()[portrait ? TFeskMessageID::msgMainRotateToLandscape : TFeskMessageID::msgMainRotateToPortrait]);
    return;
  }
  FFeskPageWorker->SetScreenOrientation(portrait ? TFeskScreenOrientation::MoLandscape : TFeskScreenOrientation::MoPortrait);
}

// The two panels exclude each other; a type that is neither of them hides both.
void TFrm_Main::SwitchFuncPanel(TFuncPanelType AType) {
  Control(QStringLiteral("Pnl_Right"))->setVisible(AType == TFuncPanelType::fpProject);
  Control(QStringLiteral("Pnl_Help"))->setVisible(AType == TFuncPanelType::fpHelp);
  FCurrentFuncPanelType = AType;
}

void TFrm_Main::Lay_LeftPanelResize() {
  if (Lst_BasicComs == nullptr) return;
  const int count = Lst_BasicComs->count();
  const int columns = BasicColumnsForPanelWidth(Control(QStringLiteral("Rect_LeftPanel"))->width(), count);
  SetListColumns(Lst_BasicComs, columns);
  // Rounds up, so that a last row only partly filled still counts: 10 items in 3 columns give (10
  // + 2) / 3 = 4 rows. It needs at least one column.
  const int rows = (count + columns - 1) / columns;
  // The list gets the full height of its rows, while its width is left alone.
  Lst_BasicComs->resize(Lst_BasicComs->width(), kBasicComItemHeight * rows);
}

void TFrm_Main::Lay_RightPanelResize() {
  if (FOutlineSizer != nullptr) FOutlineSizer->RightPanelResized();
}

void TFrm_Main::ShowMainMenu() {
  auto* menu = findChild<QMenu*>(QStringLiteral("Pop_MainHot"));
  QWidget* button = Control(QStringLiteral("Btn_Tavlo"));
  if (menu != nullptr && button != nullptr) PopupUnderButton(button, menu);
}

// -- side panels and popups --

bool TFrm_Main::LeftPanelShown() const { return Control(QStringLiteral("Rect_LeftPanel"))->isVisibleTo(this); }
// Asks, like LeftPanelShown, whether the panel would be visible if the window were. Plain
// isVisible() would answer false for both panels before the window is first shown, and the layout
// button and options would follow a wrong state.
bool TFrm_Main::RightPanelShown() const { return Control(QStringLiteral("Lay_RightPanel"))->isVisibleTo(this); }

// Keeps the option, the panel, the layout button and the link drag manager in step, so the panel
// should be hidden or shown through here and not directly.
void TFrm_Main::SetLeftPanelHidden(bool AHide) {
  TAppOption& option = GetAppOption();
  option.IsLeftPanelVisible = !AHide;
  QWidget* left = Control(QStringLiteral("Rect_LeftPanel"));
  if (AHide) {
    // Taken before the panel is hidden, for the next time it is shown.
    option.LeftPanelExpandWidth = left->width();
  } else {
    // A stored width of 150 is raised to 210, while 320 is used as it is.
    left->resize(std::max(kLeftPanelShowMin, option.LeftPanelExpandWidth), left->height());
  }
  // The splitter stays: a double click on it brings the panel back.
  left->setVisible(!AHide);
  // Reads the panels' visibility, so it has to follow the change above.
  UpdateLayoutButton();
  if (FLinkDragManager != nullptr) FLinkDragManager->SetProjectPanelVisible(!AHide);
}

void TFrm_Main::SetRightPanelHidden(bool AHide) {
  GetAppOption().IsRightPanelVisible = !AHide;
  // Only the visibility changes; unlike on the left, no width is stored.
  Control(QStringLiteral("Lay_RightPanel"))->setVisible(!AHide);
  UpdateLayoutButton();
}

void TFrm_Main::UpdateLayoutButton() {
  QWidget* button = Control(QStringLiteral("Btn_LayExpand"));
  if (button == nullptr) return;
  // 1 as soon as one panel is shown. A click on the button then hides what is left, and only when
  // both are hidden does it bring both back.
  const int tag = LeftPanelShown() || RightPanelShown() ? 1 : 0;
  button->setProperty("Tag", tag);
  GetHintManager().SetHint(button,
                           MessageStrs()[tag == 1 ? TFeskMessageID::msgMainHideSidebar : TFeskMessageID::msgMainShowSidebar]);
}

// Records the state that a double click on a splitter has just produced, so callers change the
// panel first. ToggleSidePanels does not record it.
void TFrm_Main::StorePanelLayout() {
  FPanelLayRec.LeftVisible = LeftPanelShown();
  FPanelLayRec.RightVisible = RightPanelShown();
}

void TFrm_Main::ToggleSidePanels() {
  QWidget* button = Control(QStringLiteral("Btn_LayExpand"));
  // Read once, before the first change, because SetLeftPanelHidden sets the tag anew. With only
  // the left panel shown, the tag is 0 after hiding it, and a second reading would open the right
  // one.
  const bool hide = button != nullptr && button->property("Tag").toInt() == 1;
  SetLeftPanelHidden(hide);
  SetRightPanelHidden(hide);
  ResetPageWorkerLayout();
}

void TFrm_Main::Splitter_LeftDblClick() {
  // The current state is passed as the wish to hide, which makes this a switch: a shown panel is
  // hidden, a hidden one shown.
  SetLeftPanelHidden(LeftPanelShown());
  StorePanelLayout();
  ResetPageWorkerLayout();
}

void TFrm_Main::Splitter_RightDblClick() {
  SetRightPanelHidden(RightPanelShown());
  StorePanelLayout();
  ResetPageWorkerLayout();
}

void TFrm_Main::PopupUnderButton(QWidget* AButton, QMenu* AMenu) {
  // The menu's top-left corner goes to the button's lower-left corner in screen coordinates.
  AMenu->popup(AButton->mapToGlobal(QPoint(0, AButton->height())));
}

// Sets all rows by the general rule first and corrects the exceptions after it, so the order of
// the two parts matters.
void TFrm_Main::ChangePopPageItemStatus() {
  if (Pop_Projects == nullptr) return;
  IProjectDisplay* display = FProjectManager != nullptr ? FProjectManager->Display() : nullptr;
  // The result is used without a test, so each name asked for here must have been created in
  // CreateViewControls.
  const auto item = [this](const char* name) { return Pop_Projects->findChild<QAction*>(QString::fromLatin1(name)); };
  // Without a display the answer is false, which disables all rows of the table.
  const auto can = [display](TProjectAction action) { return display != nullptr && display->CanExecuteAction(action); };
  for (const TProjectMenuRow& row : kProjectMenuRows) item(row.Name)->setEnabled(can(row.Action));
  // Moving goes with cutting; single clones and copies show or hide.
  item("Mu_ProjectMoveTo")->setEnabled(item("Mu_ProjectCut")->isEnabled());
  // The loop may have disabled this item. It is enabled again because here the answer decides
  // whether the item is visible at all.
  item("Mu_ProjectCloneSingle")->setEnabled(true);
  item("Mu_ProjectCloneSingle")->setVisible(can(TProjectAction::paCloneSingle));
  item("Mu_ProjectCopySingle")->setEnabled(true);
  item("Mu_ProjectCopySingle")->setVisible(can(TProjectAction::paCopySingle));
  item("Mu_ProjectImportPicturePages")->setVisible(false);
  item("Mu_ExportFragment")->setEnabled(display != nullptr);
  // Outside team projects the lock items disappear together with their separator and are not
  // merely disabled.
  const bool team = display != nullptr && GetCurrentProjectType() == TFeskProjectType::ptTeamProject;
  for (const char* name : {"Mu_ProjectLockPage", "Mu_ProjectUnLockPage", "Mu_ProjectUnLockAllPages", "Mu_Sp_LockPage"}) {
    item(name)->setVisible(team);
  }
  TFeskProjectTree* tree = ProjectTreeOf(FProjectManager);
  // Disabled when there is no project tree as well as when its page history has nothing earlier.
  item("Mu_ProjectPageBack")->setEnabled(tree != nullptr && tree->PageNavigation().GetCanPrevious());
  item("Mu_ProjectPageForward")->setEnabled(tree != nullptr && tree->PageNavigation().GetCanNext());
  for (const auto& [name, text] : kProjectMenuShortcuts) {
    // The text is rebuilt from the stored caption at every opening: a caption "Rename" becomes
    // "Rename", a tab and "F2", however often the menu was open before.
    QAction* shortcutItem = item(name);
    shortcutItem->setProperty("shortcut2", QString::fromLatin1(text));
    shortcutItem->setProperty("shortcut2.WordWrap", false);
    // Shown after a tab, not registered: the tree handles these keys itself.
    shortcutItem->setText(shortcutItem->property("Caption").toString() + QLatin1Char('\t') + QString::fromLatin1(text));
  }
}

}  // namespace tavlo::app
