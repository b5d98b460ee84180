// The main window's project life cycle: creating, opening and closing the one
// open project, with the save query, the hand-off to the personal cloud and the
// parked open of a busy window.

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include "assets/icons/icon_manager.h"
#include "assets/autofit/auto_fit_manager.h"
#include "app/main_actions.h"
#include "app/main_facade.h"
#include "core/function_modules.h"
#include "app/main_form.h"
#include "app/open_project_record.h"
#include "app/page_status_label.h"
#include "core/interactive_manager.h"
#include "app/main_form_team.h"
#include "app/main_form_team_projects.h"
#include "app/multi_instance_manager.h"
#include "app/open_editors.h"
#include "app/panels/project_panel.h"
#include "app/dialogs/new_project_dialog.h"
#include "app/startup.h"
#include "core/app_status.h"
#include "core/cloud_sync_service.h"
#include "core/export_app_resource.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "properties/sync_button.h"
#include "document/recent_projects.h"
#include "document/team_services.h"
#include "editor/overlays/image_crop_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/alert.h"
#include "toolkit/splitter.h"

namespace tavlo::app {

namespace {

// Lower bound that ShowProjectLayout puts on the stored width of the left panel: a stored 150
// opens at 210, a stored 320 stays 320.
constexpr int kLeftPanelMinWidth = 210;
// CreateNewProject writes this over whatever background the dialog returned; with all four bytes
// full it is opaque white.
constexpr TAlphaColor kNewProjectBackground = 0xFFFFFFFF;

// Looks at the end of the name and ignores case: "Plan.TVLP" passes, "Plan.tvlp.bak" does not.
// DoOpenProjectFromFile asks this before it touches the file or the open project.
bool EndsWithProjectExtension(const QString& AFileName) {
  return AFileName.endsWith(QLatin1String("tvlp"), Qt::CaseInsensitive) ||
         AFileName.endsWith(QLatin1String("tvlt"), Qt::CaseInsensitive);
}

// The name an alert shows for a project file: a team copy ("tvlt", this case
// only) by its project's title.
QString ProjectFileTitle(const QString& AFileName) {
  return AFileName.endsWith(QLatin1String("tvlt")) ? GetTeamServices().GetFileTitleName(AFileName) : AFileName;
}

void AlertFileNotFound(const QString& AFileName) {
  TAlert::Ok(FormatArgs(MessageStrs()[TFeskMessageID::msgProjectFileNotFound], {ProjectFileTitle(AFileName)}));
}

// Restores the status it set, also when the sequence raises.
class TAppStatusScope {
 public:
  // The status is kept because the restore call needs the same value again. Two scopes can be
  // alive at once: CloseProject starts its closing scope inside the opening scope of
  // DoOpenProjectFromFile.
  explicit TAppStatusScope(TFeskAppStatus AStatus) : FStatus(AStatus) { GetAppStatusManager().SetAppStatus(AStatus); }
  ~TAppStatusScope() { GetAppStatusManager().RestoreAppStatus(FStatus); }
  // A copy would run the destructor a second time for a single SetAppStatus call.
  TAppStatusScope(const TAppStatusScope&) = delete;
  TAppStatusScope& operator=(const TAppStatusScope&) = delete;

 private:
  TFeskAppStatus FStatus;
};

}  // namespace

void TFrm_Main::BindProjectActions() {
  TMainActions& actions = *FActions;
  actions.Bind(QStringLiteral("Act_ProjectNewExecute"),
               [this] { CreateNewProject(TFeskProjectType::ptPersonalProject); });
  actions.Bind(QStringLiteral("Act_ProjectOpenExecute"), [this] { OpenProjectFromFile(); });
  actions.Bind(QStringLiteral("Act_ProjectCloseExecute"), [this] {
    // Recorded before the close because a close that first goes through the cloud returns false
    // here. DoCloseProjectCallBack then finds _ctCustom and shows the start screen itself.
    GetCloudProjectSyncManager().CallBackParamWhenCloseProject().BuilderParams(TProjectCloseTrigger::_ctCustom,
                                                                              QString());
    if (CloseProject(true)) ShowStartScreen(false);
  });
}

void TFrm_Main::OpenStartupProject() {
  // Viewer mode takes its path from the restore parameters and does not look at the startup path.
  // Both routes ask for the alert, so a missing file is reported; outside viewer mode an empty
  // path simply opens nothing.
  if (IsViewerMode()) {
    OpenProjectFromFile(ViewerRestoreParams().ProjectPath, true);
    return;
  }
  const QString path = StartupProjectPath();
  if (!path.isEmpty()) OpenProjectFromFile(path, true);
}

void TFrm_Main::UpdateCaption() {
  // Works without a project too: ReleaseProjectManager leaves the pointer null, and the title then
  // falls back to the program name, as it does for an empty caption.
  const QString caption = FProjectManager != nullptr ? FProjectManager->GetProjectCaption() : QString();
  setWindowTitle(caption.isEmpty() ? QStringLiteral("Tavlo") : caption);
}

void TFrm_Main::CreateNewProject(TFeskProjectType AProjectType) {
  TFrm_NewProject2 dialog(this);
  dialog.SetProjectPlatform(GetAppOption().Project().LastChoosedPlatform);
  dialog.SetNewProjectType(AProjectType);
  const int result = dialog.ShowModal();
  // Two results lead on: Ok builds a project from the dialog's parameters, the template result
  // opens the chosen file as an unnamed project. After another result the open project is
  // untouched, since nothing has been closed yet.
  if (result == modal::mrOk) {
    TFeskProjectParams params = dialog.GetProjectParams();
    params.FBackgroundColor = kNewProjectBackground;
    CreateProject(params, true, AProjectType);
  } else if (result == TFrm_NewProject2::kTemplateResult) {
    OpenAsNewProject(dialog.FilePath(), AProjectType == TFeskProjectType::ptTeamProject);
  }
}

// May run twice for one request. On the first run a personal project can go to the cloud,
// CloseProject returns false and the method stops; DoCloseProjectCallBack later calls it again
// with the recorded parameters and IsQuery false, so the user is not asked twice.
void TFrm_Main::CreateProject(const TFeskProjectParams& AParams, bool IsQuery, TFeskProjectType AProjectType) {
  ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
  cloud.CallBackParamWhenCloseProject().BuilderParams(TProjectCloseTrigger::_ctCreateNew, AParams, AProjectType);
  if (!CloseProject(IsQuery)) return;
  // Set after the close, not before: DoNormalCloseProject reads the current type to decide whether
  // the outgoing project is synchronised.
  SetCurrentProjectType(AProjectType);
  CreateProjectTree();
  TFrame_ProjectPanel* panel = FMainProjectPanel;
  if (!FProjectManager->CreateNew(panel->findChild<QWidget*>(QStringLiteral("Lay_Tree")),
                                  Control(QStringLiteral("Pnl_Master")), AParams)) {
    // The old project is gone by now, so a failed creation leaves the window without one; the
    // manager made by CreateProjectTree is dropped rather than kept half built.
    ReleaseProjectManager();
    return;
  }
  AfterCreateProject();
  UpdateCaption();
  // Stays null without a display or an open page; the worker is then shown with no page loaded.
  TFeskPage* page = FProjectManager->Display() != nullptr ? FProjectManager->Display()->GetCurrentOpenPage() : nullptr;
  CreatePageWorker(AParams);
  if (FFeskPageWorker != nullptr && page != nullptr) FFeskPageWorker->LoadPage(page, false, false);
  FPageWorkContainer->ShowWorker();
  if (AProjectType == TFeskProjectType::ptPersonalProject) cloud.MarkProjectStateToCreateNew();
  AfterNewProjectCreated();
  RequestActionsUpdate();
}

// Opens the file by the normal route, then takes back the traces that route left under its path:
// the entry with the instance manager, the stored file name and the open record. The project stays
// open but has no file name.
void TFrm_Main::OpenAsNewProject(const QString& AFileName, bool AIsTeamProject) {
  DoOpenProjectFromFile(AFileName, false);
  // The open reports no result, so success is read from the manager. After a refused, parked or
  // failed open there is no manager or it holds another file, and that project must keep its name.
  if (FProjectManager == nullptr || FProjectManager->FileName() != AFileName) return;
  if (TMultiInstanceManager* instances = GetMultiInstanceManager()) instances->SetCloseProject(AFileName);
  FProjectManager->SetFileName(QString(), AIsTeamProject);
  GetAppOption().OpenProjectFilename.clear();
  FOpenRecord->SetProject({});
  UpdateCaption();
}

void TFrm_Main::OpenProjectFromFile() {
  QString chosen;
  {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Tavlo Project(*.tvlp)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    chosen = dialog.selectedFiles().constFirst();
  }
  // The dialog is gone with its name completer's pop-up, which would
  // otherwise still count as an open pop-up and stop the opening.
  DoOpenProjectFromFile(chosen, true);
}

void TFrm_Main::OpenProjectFromFile(const QString& AFileName, bool IsAlert) {
  // isFile is false for a folder as well as for a missing path; both end in the alert, or in
  // silence when IsAlert is false.
  if (QFileInfo(AFileName).isFile()) {
    DoOpenProjectFromFile(AFileName, true);
  } else if (IsAlert) {
    AlertFileNotFound(AFileName);
  }
}

void TFrm_Main::OpenProjectFromExample(const QString& AFileName, bool IsAlert) {
  if (QFileInfo(AFileName).isFile()) {
    // Goes through OpenAsNewProject, so the example is not added to the recent files and the
    // project does not keep the example's path.
    OpenAsNewProject(AFileName, false);
  } else if (IsAlert) {
    AlertFileNotFound(AFileName);
  }
}

void TFrm_Main::DoOpenProjectFromFile(const QString& AFileName, bool AAddToRecent) {
  // The refusals from here down to the format check come before anything is closed, so a call that
  // ends in one of them leaves the open project as it was.
  if (!EndsWithProjectExtension(AFileName)) {
    TAlert::Ok(FormatArgs(MessageStrs()[TFeskMessageID::msgProjectExtensionError], {QStringLiteral("tvlp")}));
    return;
  }
  TFeskAppStatusManager& status = GetAppStatusManager();
  const QWidget* modal = QApplication::activeModalWidget();
  // During a preview, under a dialog other than this window or with a pop-up open, the call ends
  // without a message and without parking the file.
  if (status.AppStatus() == TFeskAppStatus::asPreview || (modal != nullptr && modal != this) ||
      QApplication::activePopupWidget() != nullptr) {
    return;
  }
  if (status.AppStatus() == TFeskAppStatus::asExporting) {
    TAlert::YesNo(MessageStrs()[TFeskMessageID::msgMainIsExportingStatus]);
    return;
  }
  // A busy window (opening, closing, or a task under a veil) opens the file once it is done.
  if (status.AppStatus() == TFeskAppStatus::asOpeningProject ||
      status.AppStatus() == TFeskAppStatus::asClosingProject || status.AppStatus() == TFeskAppStatus::asSuspend) {
    status.SetFilePath(AFileName);
    // The parked call starts again from the top, so the checks are made afresh against the state
    // the window has by then.
    status.SetStatusProc([this](const QString& file) {
      GetAppStatusManager().SetStatusProc(nullptr);
      DoOpenProjectFromFile(file, true);
    });
    return;
  }
  // Compares the path text exactly. It stands before the question to the instance manager because
  // this window registers its own file there once it is open.
  if (FProjectManager != nullptr && FProjectManager->FileName() == AFileName) return;
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  if (instances != nullptr && instances->IsProjectOpened(AFileName)) {
    TAlert::Ok(FormatArgs(MessageStrs()[TFeskMessageID::msgProjectIsOpenedError], {ProjectFileTitle(AFileName)}));
    return;
  }

  // A file that is no project is refused before the open project is closed.
  if (QFileInfo(AFileName).isReadable() && !TProjectManager::ValidateFileFormat(AFileName)) {
    TLogger::GetInstance().Error(QStringLiteral("Open project error. Not a project file. Filename: ") + AFileName);
    TAlert::Ok(MessageStrs()[TFeskMessageID::msgProjectFileFormatInvalid]);
    return;
  }

  bool opened = false;
  {
    TAppStatusScope busy(TFeskAppStatus::asOpeningProject);
    ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
    cloud.CallBackParamWhenCloseProject().BuilderParams(TProjectCloseTrigger::_ctOpenFile, AFileName);
    // False means that the close was refused or that the project's synchronisation has taken over.
    // In the second case the path recorded just above brings the open back through
    // DoCloseProjectCallBack; by then no project is left, and this call returns true at once.
    if (!CloseProject(true)) return;
    CreateProjectTree();
    TFrame_ProjectPanel* panel = FMainProjectPanel;
    if (!FProjectManager->OpenProject(panel->findChild<QWidget*>(QStringLiteral("Lay_Tree")),
                                      Control(QStringLiteral("Pnl_Master")), AFileName,
                                      AAddToRecent && !IsViewerMode())) {
      // The project manager has told the user why.
      ReleaseProjectManager();
      Lab_PageWokeStatus->clear();  // it named the project closed for this open
      UpdateCaption();
      ShowStartScreen(false);
      return;
    }
    opened = true;
    AfterCreateProject();
    TFeskDocument* document = FProjectManager->GetDocument();
    // The parameters come from the document, so a worker can be made here only after OpenProject
    // has read the file. One that already exists is kept.
    if (FFeskPageWorker == nullptr) CreatePageWorker(document->ProjectParam().Params);
    if (IMasterDisplay* masters = FProjectManager->Masters()) masters->RefreshMasters();
    GetIconManager().BuildLibrary();
    IProjectDisplay* display = FProjectManager->Display();
    // A viewer starts at the first page. This has to precede the reading of the current page
    // below, which then hands that page to the worker.
    if (IsViewerMode() && display != nullptr && document->GetFirstPage() != nullptr) {
      display->OpenPage(document->GetFirstPage());
    }
    TFeskPage* page = display != nullptr ? display->GetCurrentOpenPage() : nullptr;
    if (FFeskPageWorker != nullptr && page != nullptr) FFeskPageWorker->LoadPage(page, false, false);
    ShowProjectLayout();
    if (!cloud.IsRuning()) {
      // Other commands may run meanwhile; the busy status parks further opens
      // and CloseProject refuses, so none of them pulls the project away.
      FIsProcessingOpenEvents = true;
      // Cleared by a destructor so that an exception out of processEvents cannot leave the flag
      // set, after which CloseProject would keep refusing.
      struct TClearFlag {
        bool& flag;
        ~TClearFlag() { flag = false; }
      } clear{FIsProcessingOpenEvents};
      QCoreApplication::processEvents();
    }
    // Both conditions are asked again because the events just processed may have started a
    // synchronisation or released the manager.
    if (!cloud.IsRuning() && FProjectManager != nullptr) {
      if (display != nullptr && FFeskPageWorker != nullptr && FFeskPageWorker->GetCurrentPage() != nullptr) {
        display->EnsurePageVisualArea(FFeskPageWorker->GetCurrentPage());
      }
      if (GetCurrentProjectType() == TFeskProjectType::ptPersonalProject) {
        cloud.CheckSyncInfo(TSyncTrigger::stOpen);
      }
      TAppOption& option = GetAppOption();
      // From here the path counts as open in three places: the saved settings, the open record and
      // the instance manager. TAfterClose in DoNormalCloseProject clears the same three.
      option.OpenProjectFilename = AFileName;
      option.Save();
      FOpenRecord->SetProject(AFileName);
      if (instances != nullptr) instances->SetOpenProject(AFileName);
    }
  }
  if (opened && IsViewerMode()) delete Control(QStringLiteral("PreviewCtrl"));
  // The rules saw the busy status during the open; they look again now.
  RequestActionsUpdate();
}

// Makes an empty manager and hands it to the parts that work with it. FOwnedProjectManager owns
// it, FProjectManager is the plain pointer the rest uses. The caller must follow with CreateNew or
// OpenProject, and with ReleaseProjectManager if that fails.
void TFrm_Main::CreateProjectTree() {
  ReleaseProjectManager();
  FOwnedProjectManager = std::make_unique<TProjectManager>();
  FProjectManager = FOwnedProjectManager.get();
  // The badge belonged to the project before; the new one sets its own.
  if (FSyncStateBtn != nullptr) FSyncStateBtn->SetSyncState(TSyncState::SyNone);
  // Reads the member instead of capturing the new pointer: ReleaseProjectManager sets the member
  // to null before the manager is destroyed, so a report arriving during the teardown stops at the
  // check.
  FProjectManager->SetOnSyncStateChange([this](TEnterpriseProjectSyncState) {
    if (FSyncStateBtn == nullptr || FProjectManager == nullptr || FProjectManager->GetDocument() == nullptr) return;
    FSyncStateBtn->SetSyncState(FProjectManager->GetDocument()->GetIsModified() ? TSyncState::SyChange
                                                                                : TSyncState::SyFinish);
  });
  if (FPageWorkContainer != nullptr) FPageWorkContainer->ScrollArea()->SetProjectManager(FProjectManager);
  GetMain().SetProjectManager(FProjectManager);
  // A run-time cast across to the interface; if the window does not implement it, the result is
  // null and no events are registered.
  if (auto* events = dynamic_cast<IProjectSimpleEvents*>(static_cast<QObject*>(this))) {
    FProjectManager->Events()->RegisterEvents(events);
  }
  if (FMainProjectPanel) FMainProjectPanel->SetProjectManager(FProjectManager);
  if (IsViewerMode()) {
    // Applied here because both callers load or create the project only after this method, so the
    // settings are in force from the start.
    FProjectManager->SetIsUseBackup(false);
    FProjectManager->SetIsReadOnly(true);
  }
}

// Both callers come here once CreateNew or OpenProject has succeeded. A missing display costs only
// the pop-up menu; the other steps still run.
void TFrm_Main::AfterCreateProject() {
  if (FProjectManager != nullptr && FProjectManager->Display() != nullptr) {
    FProjectManager->Display()->SetPopupMenu(Pop_Projects);
  }
  if (FMainProjectPanel) FMainProjectPanel->AfterCreateProjectAction();
  ApplyLibsPanelLimits();
  BindSyncControls();
  if (FTeam != nullptr) FTeam->AfterCreateProject();
  if (FTeamProjects != nullptr) FTeamProjects->AfterCreateProject();
}

void TFrm_Main::ShowProjectLayout() {
  TAppOption& option = GetAppOption();
  QWidget* left = Control(QStringLiteral("Rect_LeftPanel"));
  left->resize(std::max(option.LeftPanelExpandWidth, kLeftPanelMinWidth), left->height());
  left->show();
  Splitter_Left->show();
  option.IsLeftPanelVisible = true;
  UpdateCaption();
  FPageWorkContainer->ShowWorker();
  RequestActionsUpdate();
}

bool TFrm_Main::CloseProjectOnExit() {
  // Without page work there is nothing to ask about and the exit may go on. After a close that
  // went through the cloud, the callback closes the window again, and that second pass finds no
  // project left.
  if (FPageWorker == nullptr) return true;
  GetCloudProjectSyncManager().CallBackParamWhenCloseProject().BuilderParams(TProjectCloseTrigger::_ctExit,
                                                                            QString());
  return CloseProject(true);
}

bool TFrm_Main::CloseProject(bool IsQuery) {
  // The recorded reason is for this close only: unless the close now waits for
  // the synchronisation, whose callback reads it, it is spent, so a later close
  // never carries out an earlier request (such as opening a file again).
  struct TSpendReason {
    ~TSpendReason() {
      ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
      // This object is declared first and so destroyed last, after the cloud branch has had its
      // chance to start a synchronisation. Only then does IsRuning tell whether the reason is
      // still needed.
      if (!cloud.IsRuning()) cloud.CallBackParamWhenCloseProject() = TCallBackParamWhenCloseProject();
    }
  } spend;
  // Nothing may close the project while its own open is still under way.
  if (FIsProcessingOpenEvents) return false;
  TAutoFitManager::I().Hide();
  // Nothing open counts as closed, which lets CreateProject and DoOpenProjectFromFile carry on in
  // an empty window.
  if (FProjectManager == nullptr || FPageWorker == nullptr) return true;
  // What is being typed counts before the question whether to save.
  CommitOpenEditors(FPageWorker, this);
  TAppStatusScope busy(TFeskAppStatus::asClosingProject);
  // Passing false also keeps this path out of the cloud branch of DoNormalCloseProject, so a close
  // without a query ends here and now.
  if (!IsQuery || IsViewerMode()) return DoNormalCloseProject(false);
  // Bit 0 says that the close may go on, bit 1 that the project is saved or unchanged. So 3 closes
  // and may synchronise, 1 closes without synchronising, and 0 or 2 keeps the project open.
  const quint8 code = FProjectManager->CloseProject();
  const bool saved = (code & 2) != 0;
  if ((code & 1) == 0) return false;
  return DoNormalCloseProject(saved);
}

bool TFrm_Main::DoNormalCloseProject(bool ASavedOrUnchanged) {
  if (FImageCropManager != nullptr) FImageCropManager->Stop();
  ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
  // False from this branch is no refusal: the project stays open while the cloud works, and
  // DoCloseProjectCallBack closes it afterwards. The lock held there, and the false it passes on,
  // keep that second close from starting another synchronisation.
  if (GetCurrentProjectType() == TFeskProjectType::ptPersonalProject && !IsViewerMode() && !cloud.IsLocked() &&
      ASavedOrUnchanged) {
    DoSyncPersonalProjectWhenClose();
    return false;
  }
  if (FTeam != nullptr && !FTeam->ContinueCloseProject(ASavedOrUnchanged)) return false;
  // Copied now because the manager is freed before TAfterClose needs the name.
  const QString fileName = FProjectManager->FileName();
  TAppOption& option = GetAppOption();
  // Its destructor runs on return, after the project is released, and also when one of the steps
  // below raises. A project without a file name skips the instance manager.
  struct TAfterClose {
    TFrm_Main* form;
    QString fileName;
    ~TAfterClose() {
      if (TMultiInstanceManager* instances = GetMultiInstanceManager(); instances != nullptr && !fileName.isEmpty()) {
        instances->SetCloseProject(fileName);
      }
      if (form->FSyncStateBtn != nullptr) form->FSyncStateBtn->SetSyncState(TSyncState::SyNone);
      TAppOption& settings = GetAppOption();
      settings.OpenProjectFilename.clear();
      settings.Save();
      form->FOpenRecord->SetProject({});
      if (form->FTeamProjects != nullptr) form->FTeamProjects->AfterCloseProject();
      form->RequestActionsUpdate();
    }
  } after{this, fileName};
  if (FTeamProjects != nullptr) FTeamProjects->BeforeCloseProject();
  Timer_Idel->stop();
  GetInteractiveManager().ClearTrashPool();
  // The page work closes first, while the project whose pages it shows still exists.
  ClosePageWork();
  ReleaseProjectManager();
  SwitchEditLayout(false);
  UpdateCaption();
  // Stored before TAfterClose runs, whose Save then writes both widths along with the cleared file
  // name.
  option.LeftPanelExpandWidth = RoundHalfEvenInt(Control(QStringLiteral("Rect_LeftPanel"))->width());
  option.RightPanelExpandWidth = RoundHalfEvenInt(Control(QStringLiteral("Lay_RightPanel"))->width());
  return true;
}

void TFrm_Main::ReleaseProjectManager() {
  // Taken first, so an error below still frees the manager and nobody keeps it.
  std::unique_ptr<TProjectManager> manager = std::move(FOwnedProjectManager);
  // With no project open this ends at once, so CreateProjectTree can call it unconditionally.
  if (FProjectManager == nullptr) return;
  // The phone preview serves this project: it ends with it.
  GetFunctionModules().StopMobilePreview();
  // The local pointer keeps the manager alive to the end of this method; by then the members and
  // parts below have let go of it.
  FProjectManager = nullptr;
  if (FMainProjectPanel) FMainProjectPanel->SetProjectManager(nullptr);
  GetMain().SetProjectManager(nullptr);
  if (FPageWorkContainer != nullptr) FPageWorkContainer->ScrollArea()->SetProjectManager(nullptr);
  GetHistoryProjectManager().SetCurrentProjectFileName(QString());
}

void TFrm_Main::DoSyncPersonalProjectWhenClose() {
  if (GetCurrentProjectType() != TFeskProjectType::ptPersonalProject) return;
  GetCloudProjectSyncManager().CheckSyncInfo(TSyncTrigger::stClose, [this] { DoCloseProjectCallBack(); });
}

void TFrm_Main::DoCloseProjectCallBack() {
  ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
  cloud.Locked();
  // Copied before the close, because CloseProject resets the shared record on its way out once no
  // synchronisation is running.
  const TCallBackParamWhenCloseProject params = cloud.CallBackParamWhenCloseProject();
  bool closed = false;
  {
    // Unlocked on every path: a lock left behind would skip every later sync.
    struct TUnlock {
      ICloudProjectSyncManager& cloud;
      ~TUnlock() { cloud.UnLocked(); }
    } unlock{cloud};
    closed = CloseProject(false);
  }
  // If the close was refused, the recorded request is dropped with it.
  if (!closed) return;
  switch (params.FCloseTrigger) {
    case TProjectCloseTrigger::_ctCreateNew:
      // The user has already answered for the old project, hence no second query.
      CreateProject(params.FProjectParams, false, params.FProjectType);
      break;
    case TProjectCloseTrigger::_ctOpenFile:
      OpenProjectFromFile(params.FOpenFileName, true);
      break;
    case TProjectCloseTrigger::_ctExit:
      // The window closes from a later turn of the event loop, not inside the cloud's callback.
      // With the window as context, the timer does not fire if the window is destroyed first.
      QTimer::singleShot(10, this, [this] { close(); });
      break;
    case TProjectCloseTrigger::_ctCustom:
      ShowStartScreen(false);
      break;
    case TProjectCloseTrigger::_ctLogout:
      // Logging out comes with the account service.
      break;
  }
}

}  // namespace tavlo::app
