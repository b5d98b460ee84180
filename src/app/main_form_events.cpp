// The main window's handlers of the events of what it owns or uses: the
// application status, the open project, the components of the shown page, the
// page editor's orientation and shell, the page properties, and the release of
// the window's services.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/open_project_record.h"
#include "app/main_form_design.h"
#include "app/main_form_team_projects.h"
#include "app/main_form_user_libs.h"
#include "app/main_manager.h"
#include "app/multi_instance_manager.h"
#include "app/open_editors.h"
#include "app/panels/project_panel.h"
#include "app/startup.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/image_kind.h"
#include "core/app_status.h"
#include "core/cloud_sync_service.h"
#include "core/export_app_resource.h"
#include "core/function_modules.h"
#include "core/undo_manager.h"
#include "editor/overlays/clip_scrolls.h"
#include "document/backup_manager.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/project_properties.h"
#include "document/recent_projects.h"
#include "editor/page_cache.h"
#include "editor/page_routines.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/file_utils.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/runtime_options.h"
#include "properties/colors_manager.h"
#include "properties/prop_state_manager.h"
#include "toolkit/alert.h"
#include "toolkit/splitter.h"

namespace tavlo::app {

namespace {

constexpr int kOldTempFileDays = 7;
constexpr int kLeftPanelMinWidth = 210;

}  // namespace

void TFrm_Main::BindWindowEventHandlers() {}

// Act_Group serves two buttons through its Tag: while it is visible, 0 enables Btn_Group and 1
// enables Btn_UnGroup, and while it is hidden both are off. Btn_TransToRepeater likewise takes its
// enabled state from the action's visibility, whereas Btn_Save follows the action's enabled state.
// A button that is not found is skipped.
void TFrm_Main::ApplyActionStatesToButtons() {
  if (FActions == nullptr) return;
  const auto enable = [this](const char* button, bool enabled) {
    if (QWidget* control = Control(QString::fromLatin1(button))) control->setEnabled(enabled);
  };
  QAction* group = FActions->Action("Act_Group");
  const bool groupShown = group->isVisible();
  const int groupTag = group->property("Tag").toInt();
  enable("Btn_Save", FActions->Action("Act_ProjectSave")->isEnabled());
  enable("Btn_Group", groupShown && groupTag == 0);
  enable("Btn_UnGroup", groupShown && groupTag == 1);
  enable("Btn_TransToRepeater", FActions->Action("Act_TranstoRepeater")->isVisible());
}

// Routes the group's creation and deletion events to the window, where OnComCreated and
// OnBeforeDeleteCom keep the page's link sources in step with its components.
void TFrm_Main::BindGroupEvents(TFeskGroup* AGroup) {
  AGroup->SetOnComCreated([this](TFeskGroup* group, TFeskComponent* created, bool withChildren) {
    OnComCreated(group, created, withChildren);
  });
  AGroup->SetOnBeforeDeleteCom([this](TFeskComponent* com, bool isUpdateInteraction) {
    OnBeforeDeleteCom(com, isUpdateInteraction);
  });
  AGroup->SetOnBeforeDeleteSelComs([this](const TFeskComList& coms) { OnBeforeDeleteSelComs(coms); });
}

// -- application status --

void TFrm_Main::OnAppStatusChange() {
  const TFeskAppStatus status = GetAppStatusManager().AppStatus();
  if (status == TFeskAppStatus::asQuitApp) Timer_Idel->stop();
  if (FProjectManager != nullptr && FProjectManager->Display() != nullptr) {
    // Exporting, preview and suspension pause the project's display. Any other status, quitting
    // included, counts as normal here.
    const bool suspended = status == TFeskAppStatus::asExporting || status == TFeskAppStatus::asPreview ||
                           status == TFeskAppStatus::asSuspend;
    FProjectManager->Display()->SetProjectStatus(suspended ? TProjectStatus::psSuspended : TProjectStatus::psNormal);
    if (TBackupManager* backups = FProjectManager->BackupManager()) {
      // Backups are stricter than the display: they run only in the normal status and outside
      // viewer mode, so they are also off while quitting, when the display is set to psNormal.
      backups->SetBackupEnable(!IsViewerMode() && status == TFeskAppStatus::asNormal);
    }
  }
  // The list and its shortcuts stop at once, before a busy task can process
  // input; the next pass works the rules out again.
  if (FActions != nullptr) FActions->SetSuspended(status != TFeskAppStatus::asNormal);
  RequestActionsUpdate();
}

// -- project events --

void TFrm_Main::DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (APage == nullptr || worker == nullptr) return;
  // Editors are committed, dragging stopped and the selection dropped for every mode, before the
  // switch below saves, clears or replaces the page.
  CommitOpenEditors(worker, this);
  TMainManager manager(*this);
  manager.StopPageWorkerDragging();
  if (TFeskGroup* root = worker->GetRootGroup()) root->SelNone(true);
  // APage need not be the page in the editor. Saving and clearing act on the editor's content, so
  // they are limited to the case where the two match.
  const bool isCurrent = worker->GetCurrentPage() == APage;
  // The guide lines go into the page with the components once the rulers
  // load them from it.
  switch (AMode) {
    case TPageChangeMode::PmOnlySave:
      if (isCurrent) worker->SavePageComsData(false);
      break;
    case TPageChangeMode::PmRemove:
      if (isCurrent) worker->SavePageComsData(false);
      // This runs for a removed page that is not shown as well, because components on the shown
      // page may still link to it. The editor is cleared last, after the save and the link update
      // have used its content.
      ClearCurrentPageAllComsLinkTargetByPageID(worker, APage->ID());
      RepaintPageWorker();
      if (isCurrent) worker->Clear(false, false);
      break;
    case TPageChangeMode::PmRename:
      manager.UpdatePageWorkStatus(false, false);
      break;
    case TPageChangeMode::PmReload:
      if (!worker->GetIsPreview()) worker->Reload();
      break;
    case TPageChangeMode::PmNone:
      // PmNone is the plain switch to another page. Choosing the page already shown ends here, so
      // it is not loaded a second time.
      if (isCurrent) return;
      OutlineTreeBeforePageSwitch();
      // In preview the editor does not load the page, yet the project panel and the focus still
      // follow the switch.
      if (!worker->GetIsPreview()) worker->LoadPage(APage, false, true);
      if (FMainProjectPanel) FMainProjectPanel->OnPageChange(APage);
      if (IFeskSelectFrame* frame = worker->GetSelFrame()) frame->AsControl()->setFocus();
      break;
  }
}

bool TFrm_Main::DoProjectBeforeSaveAs(const QString& AFilename) {
  // Saving under the project's own name, compared without regard to case, needs no question to the
  // other instances: this window is the one that has the file open.
  if (FProjectManager != nullptr &&
      AFilename.toLower() == FProjectManager->FileName().toLower()) {
    return true;
  }
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  if (instances == nullptr) return true;
  // Another instance may have opened the file since this one last looked.
  instances->RefreshServiceState();
  // Returning false after the alert refuses the name. Without an instance manager there is nobody
  // to ask, and the save is allowed.
  if (!instances->IsProjectOpened(AFilename)) return true;
  TAlert::Ok(FormatArgs(MessageStrs()[TFeskMessageID::msgProjectIsOpenedError], {QFileInfo(AFilename).fileName()}));
  return false;
}

void TFrm_Main::DoProjectAfterSaveAs(const QString& AOldFilename) {
  if (FProjectManager == nullptr) return;
  const QString current = FProjectManager->FileName();
  if (TMultiInstanceManager* instances = GetMultiInstanceManager()) {
    // The old name is given up before the new one is claimed, so other instances stop seeing the
    // old file as open. A project saved for the first time has no old name, and empty names are
    // not reported.
    if (!AOldFilename.isEmpty()) instances->SetCloseProject(AOldFilename);
    if (!current.isEmpty()) instances->SetOpenProject(current);
  }
  TAppOption& option = GetAppOption();
  // The new name is stored in the options at once, then passed to the open record and the team
  // projects, so that all of them refer to the same file.
  option.OpenProjectFilename = current;
  option.Save();
  FOpenRecord->SetProject(current);
  if (FTeamProjects != nullptr) FTeamProjects->FileNameChanged();
}

void TFrm_Main::DoProjectMasterMouseEvent(QObject*, TMasterMouseEvent AMouseEvent) {
  // A press starts a drag from the master list: the drop surface covers the
  // page until the drop. The list keeps the mouse while the button is held.
  if (AMouseEvent == TMasterMouseEvent::evtMouseDown && FFeskPageWorker != nullptr) FFeskPageWorker->ShowTopLayer();
}

void TFrm_Main::DoProjectCreateMasterEvent(TFeskMasterPage* AMasterPage) {
  if (AMasterPage == nullptr || FFeskPageWorker == nullptr) return;
  // 24 px inside the visible top-left corner of the page.
  QPointF place(24, 24);
  if (TFeskPageWorkScrollArea* area = FFeskPageWorker->ScrollArea()) {
    const QSizeF scroll = area->GetPosValue();
    const QPointF inset = FFeskPageWorker->Content()->Position();
    // The scroll position is turned into page coordinates by taking off the content's inset.
    // Scrolled by 100 with an inset of 40, x becomes 100 - 40 + 24 = 84. An axis that is not
    // scrolled keeps the plain 24, and each axis is decided by itself.
    if (scroll.width() > 0) place.setX(RoundHalfEvenInt(scroll.width()) - inset.x() + 24);
    if (scroll.height() > 0) place.setY(RoundHalfEvenInt(scroll.height()) - inset.y() + 24);
  }
  // The press on the list showed the drop surface; no drag follows a double click.
  FFeskPageWorker->HideTopLayer();
  TMainManager(*this).InsertMaster(AMasterPage->ID(), place);
}

void TFrm_Main::DoProjectPageEvent(TFeskAbstractNode*, TFeskPageEvent) {}

// Handles both ends of a save. Before it, the editor's components and the guide lines are written
// into the project so that the save includes them. After it, the status, the caption and the undo
// manager's saved mark are brought up to date.
void TFrm_Main::DoProjectSaveEvent(TProjectSaveEvent ASaveEvent, TProjectSaveStorageType AStorageType) {
  TMainManager manager(*this);
  if (ASaveEvent == TProjectSaveEvent::evtBeforeSave) {
    if (FFeskPageWorker != nullptr) {
      // The argument is true only for the save that belongs to closing the project.
      FFeskPageWorker->SavePageComsData(AStorageType == TProjectSaveStorageType::sstCloseProject);
    }
    SaveGuideLines();
    manager.UpdatePageWorkStatus(true, true);
    return;
  }
  manager.UpdatePageWorkStatus(true, false);
  UpdateCaption();
  // The undo manager marks its current state as saved only when nothing is left to save. If
  // CanSave still holds after the event, the earlier mark stays.
  if (FProjectManager != nullptr && !FProjectManager->CanSave() && FFeskPageWorker != nullptr) {
    if (TUndoManager* undo = FFeskPageWorker->GetUndoManager()) undo->SetProjectSaveState();
  }
}

void TFrm_Main::DoProjectBuildPageThumbEvent() {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || worker->GetCurrentPage() == nullptr) return;
  TFeskPage* page = worker->GetCurrentPage();
  if (!page->IsNeedMakeThumb()) return;
  const TFeskPlatform platform = worker->GetPageDocumentPlatform();
  // On these three platforms an empty page still gets a painted thumbnail. On the others a page
  // without components has its thumbnail removed and nothing is painted.
  const bool keepsEmptyThumb = platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad ||
                               platform == TFeskPlatform::MtDesktop;
  if (!keepsEmptyThumb && worker->GetRootGroup()->Items().isEmpty()) {
    page->SetThumb(nullptr);
    return;
  }
  TLogger::GetInstance().Debug(QStringLiteral("make page : ") + page->Title() + QStringLiteral(" thumb."));
  // The components are written to the page before painting, so page data and thumbnail describe
  // the same state.
  worker->SavePageComsData(false);
  QImage thumb;
  try {
    thumb = worker->CreatePageThumb();
  } catch (const std::exception&) {
    // A page that cannot be painted goes without a thumbnail.
    thumb = QImage();
  }
  // A null image, whether from a failed or an empty painting, clears the thumbnail just as an
  // empty page does.
  page->SetThumb(thumb.isNull() ? nullptr : &thumb);
}

void TFrm_Main::DoProjectModifiedChangeEvent() {
  if (FProjectManager == nullptr) return;
  GetFunctionModules().RefreshMobilePreview();
  ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
  // Only a personal project is marked for synchronisation, and only while the cloud is available.
  // The mobile preview is refreshed for every kind of project.
  if (GetCurrentProjectType() == TFeskProjectType::ptPersonalProject && cloud.IsAvailable()) {
    cloud.MarkProjectStateToChange();
  }
}

void TFrm_Main::DoProjectCloseEvent() { CloseProject(false); }

// Called twice around a reload. The first call suspends the application and empties the editor, so
// it holds nothing of the old document. The second lifts that suspension and binds the window to
// the reloaded project again, so a first call without the second would leave the application
// suspended.
void TFrm_Main::DoProjectReloadEvent(TProjectReloadEvent AReloadEvent) {
  TFeskAppStatusManager& status = GetAppStatusManager();
  if (AReloadEvent == TProjectReloadEvent::evtBeforeReload) {
    status.SetAppStatus(TFeskAppStatus::asSuspend);
    if (FFeskPageWorker != nullptr) FFeskPageWorker->Clear(false, false);
    return;
  }
  status.RestoreAppStatus(TFeskAppStatus::asSuspend);
  BindSyncControls();
  UpdateCaption();
  if (FProjectManager != nullptr) FProjectManager->SetCloseProc(nullptr);
  if (FTeamProjects != nullptr) FTeamProjects->AfterReload();
}

void TFrm_Main::DoProjectClearCurrentPageEvent() {
  if (FFeskPageWorker != nullptr) FFeskPageWorker->Clear(false, false);
}

// Fills the active group with one picture: creates the image, takes its natural size, fits its
// width to the group and makes the page taller if the picture needs it.
void TFrm_Main::DoProjectCreateImagePageEvent(TFeskPage*, const QString& AFilename) {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || worker->GetActiveGroup() == nullptr) return;
  TUndoManager* undo = worker->GetUndoManager();
  // Keeps undo off while the picture is placed. The destructor turns it on again at every way out,
  // including the early return for a failed creation.
  struct TUndoOff {
    TUndoManager* undo;
    explicit TUndoOff(TUndoManager* u) : undo(u) {
      if (undo != nullptr) undo->SetEnable(false);
    }
    ~TUndoOff() {
      if (undo != nullptr) undo->SetEnable(true);
    }
  } off(undo);
  TFeskGroup* group = worker->GetActiveGroup();
  // The cast gives null when no component was created or when it is not an image, and the page
  // then stays as it is.
  auto* image = dynamic_cast<TFeskImage*>(group->CreateNewCom(QStringLiteral("Image"), QPointF(0, 0), false, QString()));
  if (image == nullptr) return;
  image->SetURL(AFilename);
  // Auto-size once gives the image the picture's size.
  image->SetIsAutoSize(true);
  image->SetIsAutoSize(false);
  // The width comes after the auto-size step, which would otherwise replace it with the picture's
  // own width.
  image->SetWidth(group->Width());
  const QSize pageSize = FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr
                             ? FProjectManager->GetDocument()->ProjectParam().Params.FDefaultPageSize
                             : QSize();
  // Only a picture taller than the default page changes the content size: with a page height of
  // 800, one of 1200 makes the content 1200 high, and one of 600 leaves it alone. Without a
  // document, QSize() has a height of -1, so any real picture sets the size.
  if (image->Height() > pageSize.height()) {
    worker->SetContentSize(QSizeF(group->Width(), image->Height()), false);
  }
  image->SetPoisition(0, 0);
}

void TFrm_Main::DoPageSelectedChange(const QList<TFeskAbstractNode*>&) {}

// -- the shown page's components --

void TFrm_Main::OnComCreated(TFeskGroup*, TFeskComponent* ACom, bool AIsSetComEventsIncludeChildren) {
  // A new component gets its event bindings first, then its links are added to the page's link
  // sources. OnBeforeDeleteCom takes them out again with the final argument false.
  BindComEvents(ACom, AIsSetComEventsIncludeChildren);
  if (FFeskPageWorker != nullptr) {
    UpdateComLinkSourceInPage(FProjectManager, FFeskPageWorker->GetCurrentPage(), ACom, true);
  }
  // The link-drag button shows after a delay once link dragging exists.
}

void TFrm_Main::OnBeforeDeleteCom(TFeskComponent* ACom, bool AIsUpdateInteraction) {
  TFeskPageWorker* worker = FFeskPageWorker;
  // While the editor clears a page its components go away but the page itself remains, so their
  // interactions and link sources must not be removed as if the user had deleted them.
  if (!AIsUpdateInteraction || worker == nullptr || ACom == nullptr ||
      worker->GetWorkerStatus() == TPageWorkerStatus::WsClearingPage) {
    return;
  }
  worker->RemoveComInteractive(ACom);
  UpdateComLinkSourceInPage(FProjectManager, worker->GetCurrentPage(), ACom, false);
}

void TFrm_Main::OnBeforeDeleteSelComs(const QList<TFeskComponent*>& AComs) {
  // Each component goes through the single-deletion path with the interaction update forced on.
  // The property state manager is closed once, after the whole list.
  for (TFeskComponent* com : AComs) OnBeforeDeleteCom(com, true);
  GetPropStateManager().Close();
}

// -- page editor --

void TFrm_Main::OnOrientationChanged(TFeskScreenOrientation) {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || worker->GetCurrentPage() == nullptr) return;
  FScrollClipMananger->Reset();
  TFeskPageDocument* document = worker->GetCurrentPage()->GetPageDocument();
  const QSize size = document->GetPageSize();
  // The clip area is set back to the whole page, since one made for the former orientation need
  // not fit. A page of 800 by 600 gets the rectangle from 0, 0 with that width and height.
  document->SetClipArea(QRectF(0, 0, size.width(), size.height()));
}

void TFrm_Main::OnShellFrameChanged() { TMainManager(*this).CenterPageWorker(false); }

// Applies the chosen page properties to the shown page or, after a question, to the whole project.
// AProps names the fields of AOption that count; the others are left alone. IsSuccess stays false
// only when there is no page to work on, and an empty AProps succeeds without a reload.
void TFrm_Main::OnPagePropApplyChange(const TPageProperties& AOption, TPageProps AProps, bool IsApplyToAll,
                                      bool& IsSuccess) {
  IsSuccess = false;
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || worker->GetCurrentPage() == nullptr) return;
  // The components are written to the page first, so that edits not yet stored are in it when
  // Reload runs at the end.
  worker->SavePageComsData(false);
  IsSuccess = true;
  if (AProps.Empty()) return;
  if (IsApplyToAll) {
    TAlert::YesNo(MessageStrs()[TFeskMessageID::msgPagePropertyApplyAllTips],
                  MessageStrs()[TFeskMessageID::msgPrompt]);
    // Any answer other than yes leaves both the project's properties and the editor's parameters
    // untouched.
    if (TAlert::ModalResult != modal::mrYes) return;
    if (FProjectManager != nullptr && FProjectManager->Propertities() != nullptr) {
      FProjectManager->Propertities()->SetPagePropertites(AOption, true, AProps);
    }
    // The editor works with its own copy of the project parameters, so the new defaults are set
    // there as well as in the project. An empty font family is skipped even when selected, which
    // keeps the current font.
    TFeskProjectParams params = worker->ProjectParams();
    if (AProps.Contains(TPageProp::PageColor)) params.FBackgroundColor = AOption.BackgroundColor;
    if (AProps.Contains(TPageProp::FontSize)) params.FDefaultFontSize = AOption.FontSize;
    if (AProps.Contains(TPageProp::FontFamily) && !AOption.FontFamily.isEmpty()) {
      params.FDefaultFontFamily = AOption.FontFamily;
    }
    if (AProps.Contains(TPageProp::PageSize)) params.FDefaultPageSize = AOption.PageSize;
    worker->ResetProjectParams(params);
    worker->Reload();
    return;
  }
  TFeskPage* page = worker->GetCurrentPage();
  TFeskPageDocument* document = page->GetPageDocument();
  if (AProps.Contains(TPageProp::PageColor)) document->SetBackgroundColor(AOption.BackgroundColor);
  if (AProps.Contains(TPageProp::FontFamily) && !AOption.FontFamily.isEmpty()) {
    document->SetFontFamily(AOption.FontFamily);
  }
  if (AProps.Contains(TPageProp::FontSize)) document->SetFontSize(AOption.FontSize);
  const TFeskPlatform platform = worker->GetPageDocumentPlatform();
  // Mobile and pad pages keep their size here even when PageSize is among the chosen properties.
  if (AProps.Contains(TPageProp::PageSize) && platform != TFeskPlatform::MtMobile &&
      platform != TFeskPlatform::MtPad) {
    document->SetPageSize(AOption.PageSize);
  }
  // The document was changed directly, so the page is marked as modified here for the change to
  // count as unsaved.
  page->SetIsModified(true);
  worker->Reload();
}

// -- life of the window --

void TFrm_Main::AfterNewProjectCreated() {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker != nullptr) RememberInitPageSize(worker, FProjectManager);
  TMainManager(*this).UpdateWorkAreaColors();
  if (FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr) {
    GetAppOption().Project().LastChoosedPlatform = FProjectManager->GetDocument()->ProjectParam().Params.FeskPlatform;
  }
  if (QWidget* expand = Control(QStringLiteral("Btn_LayExpand"))) expand->show();
  TAppOption& option = GetAppOption();
  QWidget* left = Control(QStringLiteral("Rect_LeftPanel"));
  // Widens a panel that is too narrow and leaves a wider one alone: 150 becomes 210, while 300
  // stays. The panel, its splitter and the stored option are then all set to visible together.
  if (left->width() < kLeftPanelMinWidth) left->resize(kLeftPanelMinWidth, left->height());
  left->show();
  Splitter_Left->show();
  option.IsLeftPanelVisible = true;
}

void TFrm_Main::ReleaseServices() {
  // The flag is set before any work, so a repeated or nested call returns at once and nothing is
  // released twice.
  if (FServicesReleased) return;
  FServicesReleased = true;
  // Steps for the start screen, side panel, clipboard, cursor, link dragging,
  // team files, update check, user libraries and cloud join as those exist.
  // The colour store is saved here; the process frees it after the window's
  // controls, which may still hold it.
  try {
    GetColorsManager().Save();
  } catch (...) {
    TLogger::GetInstance().Error(QStringLiteral("The colour store was not saved at exit."));
  }
  SaveAndFreeCacheManager();
  if (FUserLibs != nullptr) FUserLibs->Release();
  // Clears the callback and trigger button that the design manager holds, before the window's
  // controls are destroyed.
  if (FDesign != nullptr) FDesign->Release();
  if (FProjectManager != nullptr) {
    // The owner of the project frees it; nothing here may reach it any more.
    if (GetMain().ProjectManager() == FProjectManager) GetMain().SetProjectManager(nullptr);
    // The project history must no longer name a current file once the window has let go of the
    // project.
    GetHistoryProjectManager().SetCurrentProjectFileName(QString());
    FProjectManager = nullptr;
  }
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  if (instances != nullptr && instances->IsNeedCleanTemp()) {
    for (const QString& folder : {GetTempPath(), GetUpdatePath()}) {
      // Each folder has its own try block, so a failure in the first still lets the second be
      // cleaned. Files older than kOldTempFileDays, 7 days, are the ones to go.
      try {
        DeleteOldFiles(folder, kOldTempFileDays);
      } catch (...) {
        // What cannot be deleted now goes at a later exit.
      }
    }
  }
  // An empty name would stand for the documents folder.
  if (IsViewerMode() && !ViewerRestoreParams().PreviewDir.isEmpty()) {
    // A failure to delete the preview folder is dropped, so it cannot interrupt the closing of the
    // window.
    try {
      DeleteDirectory(ViewerRestoreParams().PreviewDir, true);
    } catch (...) {
    }
  }
}

}  // namespace tavlo::app
