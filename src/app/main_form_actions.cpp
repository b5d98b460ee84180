// The main window's action list: creation, handlers, and the update pass that
// runs once per idle tick.

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "assets/autofit/auto_fit_manager.h"
#include "app/action_rules.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/app_setting_dialog.h"
#include "app/dialogs/com_fragment.h"
#include "app/dialogs/project_history_dialog.h"
#include "app/dialogs/short_cuts_dialog.h"
#include "app/dialogs/text_search_replace_dialog.h"
#include "app/dialogs/user_feedback_dialog.h"
#include "app/main_actions.h"
#include "app/main_form_update.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_form_app_export.h"
#include "app/main_form_cloud.h"
#include "app/main_form_export.h"
#include "app/main_form_flowchart.h"
#include "app/main_form_team.h"
#include "app/main_form_team_members.h"
#include "app/main_form_team_revisions.h"
#include "app/main_form_team_projects.h"
#include "app/service_notes.h"
#include "app/main_form_mind_map.h"
#include "app/main_form_design.h"
#include "app/main_form_user_libs.h"
#include "app/open_editors.h"
#include "app/panels/project_panel.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_invisual_interactive_com.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/table_interfaces.h"
#include "components/basic/image_kind.h"
#include "components/basic/picture_widget_kinds.h"
#include "components/containers/fesk_master.h"
#include "core/app_status.h"
#include "core/cloud_sync_service.h"
#include "core/function_modules.h"
#include "core/page_worker_interfaces.h"
#include "editor/page_worker.h"
#include "core/undo_manager.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/recent_projects.h"
#include "editor/overlays/table_editor.h"
#include "foundation/app_option.h"
#include "foundation/shell.h"
#include "foundation/user_manager.h"
#include "properties/colors_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

namespace {

// Re-arms the idle tick after anything that can change what the rules see:
// input, windows shown or hidden, activation and focus. Code that changes the
// editor's state without input asks through RequestActionsUpdate.
class TActionsIdleWatcher : public QObject {
 public:
  // The timer is also the QObject parent, so the watcher is destroyed together with it and timer_
  // stays valid for as long as the filter can be called.
  explicit TActionsIdleWatcher(QTimer* timer) : QObject(timer), timer_(timer) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::FocusIn:
        // Calling start() on a running QTimer stops and restarts it, so a burst of mouse moves
        // leaves the pending shot alone and ends in one timeout.
        if (!timer_->isActive()) timer_->start();
        break;
      default:
        break;
    }
    // The base implementation returns false, so each event still reaches its target. Returning
    // true here would swallow input for the whole application.
    return QObject::eventFilter(watched, event);
  }

 private:
  QTimer* timer_;
};

// Compares the type ID instead of casting, so an exact match is needed: a group with any other ID
// counts as not closed. Null, as for a component with no parent group, gives false.
bool IsClosedGroupKind(const TFeskGroup* group) {
  if (group == nullptr) return false;
  const QString& type = group->TypeID();
  return type == QLatin1String("AlertWindow") || type == QLatin1String("SlidingDrawer") ||
         type == QLatin1String("PopupMenu") || type == QLatin1String("CompositeComboBox");
}

// Probes one component by casts and queries and returns the answers as plain values. com must not
// be null, because RepeatID(), ParentGroup() and others are called on it without a test. The facts
// are not exclusive; one component may set several of them.
TSelectedComFacts FactsOf(TFeskComponent* com) {
  TSelectedComFacts c;
  auto* image = dynamic_cast<TFeskImage*>(com);
  auto* fit = dynamic_cast<IImageFit*>(com);
  auto* group = dynamic_cast<TFeskGroup*>(com);
  c.IsImage = image != nullptr;
  c.IsCoverFlow = dynamic_cast<TFeskCoverFlow*>(com) != nullptr;
  // Asks TFeskImage only, while CanImageFit below goes through the IImageFit interface. The two
  // can therefore differ for a component that implements the interface but is not a TFeskImage.
  c.HasPicture = image != nullptr && image->IsLoadImage();
  c.SupportsImageFit = fit != nullptr;
  c.CanImageFit = fit != nullptr && fit->IsLoadImage();
  // Two ways to qualify: the component's own class, or a group that reports it of itself. Testing
  // the class alone would miss such groups.
  c.IsInvisualInteractive =
      dynamic_cast<TFeskInvisualInteractiveCom*>(com) != nullptr || (group != nullptr && group->IsInvisualInteractiveCom());
  c.SupportsTable = dynamic_cast<ITable*>(com) != nullptr;
  c.IsRepeaterChild = !com->RepeatID().isEmpty();
  c.IsMaster = dynamic_cast<TFeskMaster*>(com) != nullptr;
  c.IsGroup = group != nullptr;
  c.IsComposite = dynamic_cast<ICompositeCom*>(com) != nullptr;
  // Reads c.IsMaster, so it has to stay below the line that sets it; moved up, it would see the
  // default value. An editable group that is the root group, or that is also a master, gives false
  // here although IsGroup is true.
  c.CanEditGroup = group != nullptr && group->EditMode() != TModeGroupEditMode::emReadonly && !group->IsRootGroup() &&
                   !c.IsMaster;
  c.CanTransToOtherCom = com->IsCanTransToOtherCom();
  // Looks at the parent, not at com itself: a component inside a SlidingDrawer sets the flag,
  // while a SlidingDrawer placed in an ordinary group does not.
  c.InClosedGroupKind = IsClosedGroupKind(com->ParentGroup());
  c.ZOrder = com->ZOrder();
  return c;
}

}  // namespace

// Builds the action list once. The order matters: the actions must exist before handlers are bound
// to them, and the timer before the watcher that holds it. The last call queues the first update
// pass, so the rules are applied without waiting for input.
void TFrm_Main::CreateActions() {
  // A second call would create another action list, timer and application-wide filter, and every
  // handler would be bound again.
  if (FActions != nullptr) return;
  FActions = new TMainActions(this);
  // Qt honours an action's shortcut only while the action belongs to a widget, so each one is
  // added to the window itself and does not depend on being in a menu or on a button.
  for (int i = 0; i < kMainActionCount; ++i) addAction(FActions->ActionAt(i));
  BindActionHandlers();
  FActionsIdleTimer = new QTimer(this);
  FActionsIdleTimer->setObjectName(QStringLiteral("ActionsIdleTimer"));
  // Single shot with a zero interval fires once, when control returns to the event loop and
  // pending events are handled. A repeating zero timer would keep the loop busy without end.
  FActionsIdleTimer->setSingleShot(true);
  FActionsIdleTimer->setInterval(0);
  connect(FActionsIdleTimer, &QTimer::timeout, this, [this] { ActionListUpdate(); });
  FActionsIdleWatcher = new TActionsIdleWatcher(FActionsIdleTimer);
  // Installed on the application object and not on this window, so that events going to dialogs,
  // popups and child widgets re-arm the tick as well.
  qApp->installEventFilter(FActionsIdleWatcher);
  CreateMainMenus();
  RequestActionsUpdate();
}

// Ties handler names to closures. Those that capture this read FPageWorker, FFeskPageWorker and
// FProjectManager when the action runs, not when it is bound, so they follow later changes of
// project or page editor and have to test for null each time.
void TFrm_Main::BindActionHandlers() {
  TMainActions& actions = *FActions;
  const auto bind = [&actions](const char* handler, std::function<void()> run) {
    actions.Bind(QString::fromLatin1(handler), std::move(run));
  };
  bind("Act_ExportControlFragmentExecute", [this] {
    if (FFeskPageWorker == nullptr) return;
    CommitOpenEditors(FFeskPageWorker, this);
    TComFragment fragment;
    fragment.SetPageWorker(FFeskPageWorker);
    fragment.ExportFragment();
  });
  // From a shortcut or the menu bar the components land under the pointer.
  bind("Act_ImportControlFragmentExecute", [this] {
    if (FFeskPageWorker == nullptr) return;
    TComFragment fragment;
    fragment.SetPageWorker(FFeskPageWorker);
    fragment.ImportFragment(QCursor::pos());
  });
  bind("Act_ReplaceExecute", [this] {
    if (FFeskPageWorker == nullptr || FProjectManager == nullptr) return;
    TFrm_TextSearchAndReplace dialog(this);
    dialog.SetPageWorker(FFeskPageWorker);
    dialog.SetProjectManager(FProjectManager);
    dialog.ShowModal();
  });
  bind("Act_SelAllComExecute", [this] {
    if (FPageWorker == nullptr || FPageWorker->GetActiveGroup() == nullptr) return;
    // A table in cell mode selects all its cells.
    if (ITable* table = SelectedCellModeTable(FPageWorker->GetActiveGroup())) {
      // Selecting the cells replaces selecting the components: the return below keeps SelAll()
      // from running on the group that holds the table.
      table->SelectAll();
      return;
    }
    FPageWorker->GetActiveGroup()->SelAll();
  });
  bind("Act_UnSelAllComExecute", [this] {
    if (FPageWorker != nullptr && FPageWorker->GetActiveGroup() != nullptr) FPageWorker->GetActiveGroup()->SelNone(true);
  });
  // Only a single selected picture or cover flow takes a new one.
  bind("Act_ImageComInsertPictureExecute", [this] {
    TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
    // The size test also protects front() on the next line, which must not be called on an empty
    // list.
    if (active == nullptr || active->SelItems().size() != 1) return;
    TFeskComponent* selected = active->SelItems().front();
    // At most one cast is expected to match; a selected component of another kind fails both and
    // the command does nothing.
    if (auto* image = qobject_cast<TFeskImage*>(selected)) image->LoadImage();
    if (auto* cover = qobject_cast<TFeskCoverFlow*>(selected)) cover->LoadImage();
  });
  bind("Act_UndoExecute", [] { GetMain().EditAction().Undo(); });
  bind("Act_RedoExecute", [] { GetMain().EditAction().Redo(); });
  bind("Act_ProjectSaveExecute", [this] { Act_ProjectSaveExecute(); });
  bind("Act_ProjectSaveAsExecute", [] { GetMain().ProjectAction().SaveAs(); });
  bind("Act_RulerModePixelExecute", [this] { SetRulerMode(TFeskRulerMode::rmPixel); });
  bind("Act_RulerModePercentExecute", [this] { SetRulerMode(TFeskRulerMode::rmPercent); });
  bind("Act_ExitExecute", [this] { close(); });
  bind("Act_CleanRecentExecute", [] { GetHistoryProjectManager().CleanAll(); });
  bind("Act_TutorialExecute", [] { GetMain().HelpAction().OpenHelp(); });
  bind("Act_LoginExecute", [this] { Act_LoginExecute(); });
  bind("Act_shortCutsExecute", [this] {
    TFrm_ShortCuts dialog(this);
    dialog.ShowModal();
  });
  bind("Act_Display_SettingExecute", [this] {
    TFrmAppSetting dialog(this);
    // The callback has to be set before ShowModal(), which does not return until the dialog
    // closes. Capturing this is fine because the dialog is a local that ends before the handler
    // does.
    dialog.FOnComLinkFlagVisibleChanged = [this] { OnComLinkFlagVisibleChanged(); };
    dialog.SetPageWorker(FFeskPageWorker);
    dialog.FProjectManager = FProjectManager;
    dialog.FPageWorkerContainer = FPageWorkContainer;
    dialog.SwitchAppSetting(TSettingType::StPage);
    dialog.ShowModal();
  });
  if (auto* setting = Control<TLSSpeedButton>(QStringLiteral("Btn_Setting"))) {
    QAction* action = actions.Action("Act_Display_Setting");
    // The click goes through the action instead of calling the handler, so the button and the menu
    // share one path and the enabled state worked out by the rules also holds for the button.
    setting->OnClick = [action](QObject*) {
      if (action->isEnabled()) action->trigger();
    };
  }
  bind("Act_ProjectHistoryExecute", [this] {
    if (FPageWorker != nullptr && FPageWorker->GetActiveGroup() != nullptr) FPageWorker->GetActiveGroup()->SelNone(true);
    // The callback passes the chosen backup's file name to OpenProjectFromFile, so opening it is
    // left to the window and the history dialog needs no knowledge of how that is done.
    ShowProjectBackups(
        FProjectManager, [this](const QString& AFileName) { OpenProjectFromFile(AFileName, true); }, this);
  });
  bind("Act_CheckForUpdateExecute", [this] {
    if (FUpdates != nullptr) FUpdates->Act_CheckForUpdateExecute();
  });
  bind("Act_AboutExecute", [] {
    TFrm_About dialog;
    dialog.ShowModal();
  });
  bind("Act_UserFeedbackExecute", [this] {
    IUserManager& users = GetUserManager();
    // A failed login check ends the command. The nickname is read only after it, since before a
    // login there may be no current user to name.
    if (!users.CheckLogin(true)) return;
    TFrm_UserFeedback dialog(this);
    dialog.SetUserNickName(users.CurrentUserNickName());
    dialog.ShowModal();
  });
  BindProjectActions();
  BindWindowEventHandlers();
  BindEditCommandActions();
  BindViewActions();
  BindPropertyPanelActions();
  BindInsertActions();
  BindImageToolActions();
  BindPreviewActions();
  // The parts receive the window and are built after FActions, so they can bind their own handlers
  // to it. ActionRuleState later reads FTeam and FUserLibs behind null tests.
  FFlowChart = new TMainFlowChart(*this);
  FTeam = new TMainTeam(*this);
  new TMainTeamMembers(*this);
  FTeamProjects = new TMainTeamProjects(*this);
  FMindMap = new TMainMindMap(*this);
  FExport = new TMainExport(*this);
  FUserLibs = new TMainUserLibs(*this);
  FDesign = new TMainDesign(*this);
  BindAppExportActions(*this);
  BindTeamRevisionActions(*this);
  const auto& rows = MainActionTable();
  for (const TMainActionRow& row : rows) {
    if (row.Neighbour != TActionNeighbour::WebPage) continue;
    // The closure keeps a reference to the table's own row, not to a loop copy, so the table must
    // stay in place as long as the actions live. The address is looked up at each click; rows with
    // an empty one are reported by ActionRuleState through AddressMissing.
    actions.Bind(MainActionHandlerName(row), [&row] { OpenURL(MainActionAddress(row)); });
  }

  // The ruler actions are one checked group showing the stored mode.
  const bool percent = GetAppOption().Worker().RulerMode == TFeskRulerMode::rmPercent;
  // Both actions are made checkable before one of them is checked below. It is the group that
  // makes them exclusive; with no group, checking one would not clear the other.
  for (QAction* action : {ActRulerModePixel(), ActRulerModePercent()}) {
    action->setCheckable(true);
    if (rulerModeGroup_ != nullptr) rulerModeGroup_->addAction(action);
  }
  (percent ? ActRulerModePercent() : ActRulerModePixel())->setChecked(true);
}

// Null until CreateActions has built the list, as is its percent counterpart, so callers that may
// run earlier have to test the result.
QAction* TFrm_Main::ActRulerModePixel() const {
  return FActions != nullptr ? FActions->Action("Act_RulerModePixel") : nullptr;
}

QAction* TFrm_Main::ActRulerModePercent() const {
  return FActions != nullptr ? FActions->Action("Act_RulerModePercent") : nullptr;
}

// Keeps the save action and its button disabled while Save() runs, so neither can start a second
// save if the first one lets events through, for example by showing a dialog. FActions must exist;
// the button may be absent.
void TFrm_Main::Act_ProjectSaveExecute() {
  QAction* save = FActions->Action("Act_ProjectSave");
  QWidget* button = Control(QStringLiteral("Btn_Save"));
  save->setEnabled(false);
  if (button != nullptr) button->setEnabled(false);
  // The destructor enables both again on every way out of the function, an exception from Save()
  // included. It must be declared before that call.
  struct TEnableAgain {
    QAction* action;
    QWidget* button;
    ~TEnableAgain() {
      action->setEnabled(true);
      if (button != nullptr) button->setEnabled(true);
    }
  } again{save, button};
  GetMain().ProjectAction().Save();
}

// The settings dialog changed the link-mark option while no page editor was open.
void TFrm_Main::OnComLinkFlagVisibleChanged() {
  if (auto* button = Control<TLSSpeedButton>(QStringLiteral("Btn_ShowComLinksFlag"))) {
    // The button is set from the stored option and not toggled, so a repeated notification leaves
    // it in the same state.
    button->SetIsChecked(GetAppOption().Worker().IsShowComLinkFlag);
  }
}

void TFrm_Main::Act_LoginExecute() {
  IUserManager& users = GetUserManager();
  // Only a successful login hides the action; after a failed check it stays available for another
  // try.
  if (users.CheckLogin(true)) FActions->SetRuleVisible(MainActionIndex("Act_Login"), false);
}

// Requests made before the timer fires collapse into one: five calls in a single handler lead to
// one ActionListUpdate. Before CreateActions has made the timer, a request does nothing.
void TFrm_Main::RequestActionsUpdate() {
  if (FActionsIdleTimer != nullptr && !FActionsIdleTimer->isActive()) FActionsIdleTimer->start();
}

void TFrm_Main::BindSyncControls() {
  if (FActions != nullptr) FActions->BindSyncControls(GetCurrentProjectType());
}

// Takes a snapshot of all the rules need, so that EvaluateActionRules works on plain values and
// does not query the window. Whatever cannot be asked, such as the selection without a page
// worker, keeps the default from TActionRuleState.
TActionRuleState TFrm_Main::ActionRuleState() const {
  TActionRuleState s;
  const QWidget* modal = QApplication::activeModalWidget();
  // The main window does not count as a modal form over itself; only another modal widget sets the
  // flag.
  s.ModalFormShown = modal != nullptr && modal != this;
  s.StatusNormal = GetAppStatusManager().AppStatus() == TFeskAppStatus::asNormal;
  s.ImageToolRunning = ImageToolRunning();
  s.HasWorker = FPageWorker != nullptr;
  s.HasProject = FProjectManager != nullptr;
  s.PageLocked = FPageIsLocked;
  s.HasPropPanel = FPropLayout != nullptr;
  s.ColourPopupOpen = GetColorsManager().GetIsPopup();
  s.IsViewerMode = IsViewerMode();
  s.IsTeamProject = GetCurrentProjectType() == TFeskProjectType::ptTeamProject;
  if (FPageWorker != nullptr) {
    s.IsPreview = FPageWorker->GetIsPreview();
    if (TUndoManager* undo = FPageWorker->GetUndoManager()) {
      s.CanUndo = undo->GetCanUndo();
      s.CanRedo = undo->GetCanRedo();
    }
    if (TFeskGroup* active = FPageWorker->GetActiveGroup()) {
      const TFeskComList& sel = active->SelItems();
      s.ItemCount = static_cast<int>(active->Items().size());
      s.SelCount = static_cast<int>(sel.size());
      // The single-component facts are filled for exactly one selected component. With three
      // selected, one of them a master, SelCount is 3 and SelHasMaster is true, but C keeps its
      // defaults.
      if (sel.size() == 1) s.C = FactsOf(sel.front());
      s.SelHasMaster = std::any_of(sel.begin(), sel.end(),
                                   [](TFeskComponent* com) { return dynamic_cast<TFeskMaster*>(com) != nullptr; });
      s.ActiveIsRoot = active->IsRootGroup();
      s.ActiveAllowEmpty = active->IsAllowEmpty();
      s.ActiveInEdit = FPageWorker->ActiveGroupIsInEdit();
      // The factory is asked only about a non-empty selection; with nothing selected the flag
      // keeps its default.
      if (!sel.isEmpty()) s.CanTransToRepeater = TFeskFactory::CanTranstlateToRepeater(sel);
    }
    if (FFeskPageWorker != nullptr) s.HasCopiedStyle = FFeskPageWorker->CurrentSourceStyleCom() != nullptr;
    s.HasPopupPanelKind = FeskFactory().HasKind(QStringLiteral("PopupPanel"));
    s.HasRepeaterKind = FeskFactory().HasKind(QStringLiteral("Repeater"));
  }
  s.CloudManagerShown = FSyncStateBtn != nullptr;
  // The sync manager is queried only when the sync button exists, so the line above must be
  // evaluated first.
  s.CloudRunning = s.CloudManagerShown && GetCloudProjectSyncManager().IsRuning();
  if (FProjectManager != nullptr) {
    s.CanSave = FProjectManager->CanSave();
    if (TFeskDocument* document = FProjectManager->GetDocument()) {
      s.HasDocument = true;
      s.HasSyncID = !document->EnterpriseParams().SyncID.isEmpty();
      s.IsMobilePlatform = document->ProjectParam().Params.IsMobilePlatform();
    }
  }
  // The window and the facade carry out their own actions; the other parts
  // join as they are built.
  s.Available[static_cast<size_t>(TActionNeighbour::Window)] = true;
  // Available is indexed by the enumerator's value. A new TActionNeighbour needs its own entry in
  // this block, otherwise it keeps the default and MaskUnavailableActions works from that.
  s.Available[static_cast<size_t>(TActionNeighbour::NoHandler)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::View)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::WebPage)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Fragments)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Replace)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::LifeCycle)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Editing)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Guides)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Preview)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::AutoFit)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::FlowChart)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::MindMap)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Export)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Print)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::TreeExport)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::HtmlExport)] = true;
  s.AutoFitResourceCount = TAutoFitManager::I().GetResourceCount();
  s.Available[static_cast<size_t>(TActionNeighbour::ShortcutList)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::About)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Settings)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Feedback)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::Backups)] = true;
  s.Available[static_cast<size_t>(TActionNeighbour::UpdateCheck)] = FUpdates != nullptr && !IsViewerMode();
  s.MobilePreviewAvailable = GetFunctionModules().IsMobilePreviewAvailable();
  s.Available[static_cast<size_t>(TActionNeighbour::UserLibrary)] = FUserLibs != nullptr && FUserLibs->IsAvailable();
  s.Available[static_cast<size_t>(TActionNeighbour::Account)] = !IsViewerMode() && GetUserManager().IsAvailable();
  // Needs the cloud part, a window outside viewer mode and an available user manager. The last two
  // are the same conditions as for Account, so the personal cloud is never available without it.
  s.Available[static_cast<size_t>(TActionNeighbour::PersonalCloud)] =
      FCloud != nullptr && FCloud->IsAvailable() && !IsViewerMode() && GetUserManager().IsAvailable();
  s.Available[static_cast<size_t>(TActionNeighbour::Team)] = !IsViewerMode() && TMainTeam::CommandsAvailable();
  s.TeamSyncing = FTeam != nullptr && FTeam->IsSyncing();
  // Reads the PersonalCloud entry, so it has to come after that one is set. Publishing thus
  // inherits its conditions and adds only the FPublish test.
  s.Available[static_cast<size_t>(TActionNeighbour::CloudPublish)] =
      FPublish != nullptr && s.Available[static_cast<size_t>(TActionNeighbour::PersonalCloud)];
  const auto& rows = MainActionTable();
  // Bit i belongs to row i of MainActionTable: if the web page row at index 7 has no address, bit
  // 7 is set. The row's index is therefore part of the contract with whoever reads AddressMissing.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Neighbour == TActionNeighbour::WebPage && MainActionAddress(rows[i]).isEmpty()) {
      s.AddressMissing.set(i);
    }
  }
  return s;
}

// One update pass: snapshot, rules, masking, then the results go to the actions, and after them to
// the buttons and the project panel. All steps use the same snapshot, so they cannot disagree
// about the selection or the project.
void TFrm_Main::ActionListUpdate() {
  if (FActions == nullptr) return;
  ++FActionListUpdateCount;
  const TActionRuleState state = ActionRuleState();
  // The evaluation also gets the rule states already held by FActions, so its result may build on
  // the previous pass and not on the snapshot alone.
  const TMainActionStates rules = EvaluateActionRules(state, FActions->RuleStates());
  // Both sets are handed over, the plain rule results and the ones masked by availability, so that
  // a missing neighbour does not overwrite what the rules decided.
  FActions->ApplyStates(rules, MaskUnavailableActions(state, rules));
  ApplyServiceNotes(*FActions, state);
  // Has to follow ApplyStates; run earlier, the buttons would show the states of the previous
  // pass.
  ApplyActionStatesToButtons();
  if (FMainProjectPanel) FMainProjectPanel->SetButtonEnabledState();
  // Binds the sync controls when a project exists and they were never bound, or were bound for
  // another project type, as after switching to a team project. The comparison keeps ordinary
  // passes from binding them again.
  if (state.HasProject && (!FActions->SyncControlsBound() || FActions->SyncControlsType() != GetCurrentProjectType())) {
    BindSyncControls();
  }
}

}  // namespace tavlo::app

