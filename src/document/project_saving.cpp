// Saving and reloading of the project manager.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <cerrno>

#include "document/backup_manager.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/file_failures.h"
#include "document/project_displays.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "document/project_manager_dialogs.h"
#include "document/team_services.h"
#include "foundation/assertions.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {


QString SaveErrorHelpURL() {
  return GetServiceSettings().DocBase + QStringLiteral("/help/save-error");
}

}  // namespace

bool TProjectManager::Save() { return DoSave(TProjectSaveStorageType::sstNormal); }

bool TProjectManager::SaveAs() { return DoSaveAs(TProjectSaveStorageType::sstNormal); }

// The test for a missing file comes first, so an unmodified project whose file has vanished is
// still written, through DoSaveAs. Otherwise false means that the manager is busy, that nothing is
// modified or that the write failed; only a failed write shows a message.
bool TProjectManager::DoSave(TProjectSaveStorageType AStorageType) {
  TLogger::GetInstance().Info(QStringLiteral("project Save. Filename: ") + FFileName);
  if (CanSaveAs()) return DoSaveAs(AStorageType);
  if (!CanSaveNow()) return false;
  try {
    SaveToCurrentFile(AStorageType);
  } catch (const std::exception&) {
    ShowSaveError(std::current_exception(), QStringLiteral("TProjectManager.Save"));
    return false;
  }
  // A renamed team project moves to the name its new title gives.
  MoveToTeamFilePath(true);
  return true;
}

// Tries the cheap write of changed entries first, then a full write, and at the end checks the
// resulting container. Errors pass on to DoSave, which shows them.
void TProjectManager::SaveToCurrentFile(TProjectSaveStorageType AStorageType) {
  if (!CanSaveNow()) return;
  SetWorkerStatus(TWorkerStatus::psSaving);
  // The backup timer was not stopped here, so EndSave is told not to start it.
  const auto finish = [&] { EndSave(AStorageType, false); };
  try {
    FEventsAdapter->DoProjectSaveEvent(TProjectSaveEvent::evtBeforeSave, AStorageType);
    FProjectDisplay->BeforeSave();
    bool written = false;
    // Rewriting single entries needs a usable container to start from; a damaged memory copy goes
    // straight to the full write.
    if (ValidateFileFormat(FMemoryStream)) {
      try {
        // Only the changed entries are rewritten, straight into the file.
        FDocument->WriteFile(FMemoryStream, FFileName, false, true);
        written = true;
      } catch (const std::exception& e) {
        // A failure here is only logged, because the full write below is still to come; the user
        // hears of an error only when that fails too.
        TLogger::GetInstance().Error(QStringLiteral("Save in place failed, writing in full: ") +
                                     QString::fromUtf8(e.what()));
      }
    }
    if (!written) DoSaveAsForError();
  } catch (...) {
    finish();
    throw;
  }
  // Must come before the check below: DoSaveProject returns without writing unless CanWork holds,
  // and the manager is not idle until this has run.
  finish();
  // The file holds exactly these bytes (the write replaces it whole), so they
  // are checked without reading the file again.
  if (!ValidateFileFormat(FMemoryStream)) DoSaveProject(FFileName, AStorageType);
}

void TProjectManager::EndSave(TProjectSaveStorageType AStorageType, bool AEnableBackups) {
  // The display and the event receiver are told while the save still counts as running; EndWork
  // makes the manager idle after them.
  EndWork(
      [&] {
        if (FProjectDisplay) FProjectDisplay->AfterSave();
        FEventsAdapter->DoProjectSaveEvent(TProjectSaveEvent::evtAfterSave, AStorageType);
      },
      AEnableBackups);
}

void TProjectManager::DoSaveAsForError() {
  QByteArray stream;
  FDocument->WriteFile(stream, FFileName, true, true);
  // Assigned only after the write has succeeded, so a failed full write leaves the former memory
  // copy in place.
  FMemoryStream = stream;
}

void TProjectManager::DoSaveProject(const QString& AFilename, TProjectSaveStorageType AStorageType) {
  // A project may also be written while it is being opened. SetWorkerStatus then leaves psOpening
  // standing, since it takes a new status only from psNormal. In any other busy state this returns
  // without an error, so callers must test CanWork themselves.
  if (!(CanWork() || FWorkerStatus == TWorkerStatus::psOpening)) return;
  // Keeps the timer from starting a backup in the middle of the write; finish starts it again on
  // both paths.
  SetBackupTimerEnabled(false);
  SetWorkerStatus(TWorkerStatus::psSaving);
  const auto finish = [&] { EndSave(AStorageType, true); };
  try {
    FEventsAdapter->DoProjectSaveEvent(TProjectSaveEvent::evtBeforeSave, AStorageType);
    if (FProjectDisplay) FProjectDisplay->BeforeSave();
    // An existing target is replaced only once the new file is complete, so
    // it is not deleted first.
    const QString folder = QFileInfo(AFilename).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) throw EInOutError(QStringLiteral("Cannot create the folder ") + folder, errno);
    // A personal project takes its title from the new file name, so saving as "Plan.tvlp" gives
    // the title "Plan"; a team project keeps its own, trimmed. This precedes WriteFile so that the
    // file carries the title. An upgrade is no renaming and leaves the title alone.
    if (AStorageType != TProjectSaveStorageType::sstProjectUpgrade) {
      const QString title = FDocument->IsTeamProject() ? FDocument->ProjectParam().Title.trimmed()
                                                       : GetFileNameWithoutExtension(AFilename);
      FDocument->GetMainModule()->SetTitle(title);
      FDocument->ProjectParam().Filename_2_2_8_version.clear();
    }
    QByteArray stream;
    FDocument->WriteFile(stream, AFilename, true, true);
    // The memory copy is replaced only by this read, so a failed write leaves it as it was.
    LoadProjectFile(AFilename);
  } catch (...) {
    finish();
    throw;
  }
  // Runs before the check, so an error raised there finds the manager idle again.
  finish();
  // The memory copy was just read back from the file.
  if (!ValidateFileFormat(FMemoryStream))
    RaiseOlvarError(Msg(TFeskMessageID::msgProjectSaveAsValidateFileError));
  if (AStorageType != TProjectSaveStorageType::sstProjectUpgrade) AddToRecentProjects(FFileName);
}

bool TProjectManager::DoSaveAs(TProjectSaveStorageType AStorageType) {
  TLogger::GetInstance().Info(QStringLiteral("project SaveAs. Filename: ") + FFileName);
  // A team project has its one place; no dialog asks for it.
  QString target;
  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject) target = GetTeamServices().TeamFilePath(this);
  // When the team services give no path, the dialog is asked after all; an empty answer from it
  // means cancelled.
  if (target.isEmpty()) target = ChooseSaveFileName();
  if (target.isEmpty()) return false;
  if (!CheckFileName(GetFileNameWithoutExtension(target), false)) {
    PromptAlert(Msg(TFeskMessageID::msgEnterpriseProjectTreeRenameInvalid));
    return false;
  }
  // Asked after the dialog, because other work may begin while it is open. DoSaveProject would
  // return silently when busy, and this method would then report success.
  if (!CanWork()) return false;
  // Kept before the save, which may change FFileName; the receiver is told the old name
  // afterwards.
  const QString formerName = FFileName;
  try {
    // The receiver can refuse the target, and then hears no after event. Once it agrees, the after
    // event follows on success and on failure.
    if (!FEventsAdapter->DoProjectBeforeSaveAs(target)) return false;
    try {
      DoSaveProject(target, AStorageType);
    } catch (...) {
      FEventsAdapter->DoProjectAfterSaveAs(formerName);
      throw;
    }
    FEventsAdapter->DoProjectAfterSaveAs(formerName);
    return true;
  } catch (const std::exception&) {
    ShowSaveError(std::current_exception(), QStringLiteral("TProjectManager.SaveAs"));
    return false;
  }
}

QString TProjectManager::ChooseSaveFileName() {
  const QString proposed =
      (GetName().isEmpty() || !FDocument ? GetDefaultProjectName() : FDocument->GetMainModule()->Title()) +
      QStringLiteral(".tvlp");
  QString path = FDialogs->AskSaveFileName(proposed);
  if (path.isEmpty()) return {};
  // A relative name is taken from the program's folder.
  path = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path));
  // Only the project suffix counts as one: "Plan.v2" becomes "Plan.v2.tvlp", while "PLAN.TVLP"
  // stays as it is.
  if (!path.endsWith(QStringLiteral(".tvlp"), Qt::CaseInsensitive)) path += QStringLiteral(".tvlp");
  return path;
}

void TProjectManager::ShowSaveError(std::exception_ptr AError, const QString& AModule) {
  QString message;
  try {
    // Raising the stored exception again lets the handlers below sort it by type. An
    // EIngoreInfoError is shown but not submitted as a report, an EOlvarError is both, and other
    // errors are first sorted by FailureTypeOf.
    std::rethrow_exception(AError);
  } catch (const EIngoreInfoError& e) {
    message = e.Message();
  } catch (const EOlvarError& e) {
    message = e.Message();
    TFeskLogger::Submit(AModule, message);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    switch (FailureTypeOf(e)) {
      case TLastErrorType::ertPermissionError:
        message = Msg(TFeskMessageID::msgProjectSaveErrorByPermission);
        break;
      case TLastErrorType::ertIsBeingUsed:
        message = Msg(TFeskMessageID::msgProjectSaveErrorByIsBeingUsed);
        break;
      case TLastErrorType::ertNotEnoughDiskSpace:
        message = Msg(TFeskMessageID::msgProjectSaveErrorByNotEnoughDiskSpace);
        break;
      case TLastErrorType::ertOutOfMemory:
        message = Msg(TFeskMessageID::msgProjectSaveErrorByOutOfMemory);
        break;
      case TLastErrorType::ertOther:
        TFeskLogger::Submit(AModule, text);
        TLogger::GetInstance().Error(AModule + QStringLiteral(" ") + text);
        FDialogs->ShowAlertWithLink(Msg(TFeskMessageID::msgProjectSaveError), Msg(TFeskMessageID::msgScanViewHelp),
                                    SaveErrorHelpURL());
        // The box with the help link has already told the user, so the prompt at the end is
        // skipped.
        return;
    }
    // The report gets the technical text as well; the user sees only the message.
    TFeskLogger::Submit(AModule, message + QStringLiteral(" ") + text);
  }
  // An exception that carries no text ends the save without a prompt.
  if (!message.isEmpty()) {
    TLogger::GetInstance().Error(message);
    PromptAlert(message);
  }
}

// ---------------------------------------------------------------------------
// Reloading

bool TProjectManager::ReloadProject() {
  try {
    ReloadProjectThrowException(true);
    return true;
  } catch (const std::exception& e) {
    TFeskLogger::Submit(QStringLiteral("TProjectManager.ReloadProject"), QString::fromUtf8(e.what()));
    PromptAlert(Msg(TFeskMessageID::msgProjectReloadError));
    return false;
  }
}

void TProjectManager::ReloadProjectThrowException(bool ForceBackup) {
  // Without a file on disk there is nothing to reload, so the open document is left as it is.
  if (CanSaveAs()) return;
  FEventsAdapter->DoProjectPageChangeEvent(FProjectDisplay ? FProjectDisplay->GetCurrentOpenPage() : nullptr,
                                           TPageChangeMode::PmOnlySave);
  QWidget* parent = FProjectDisplay ? FProjectDisplay->GetParent() : nullptr;
  QWidget* masterParent = FMasterDisplay ? FMasterDisplay->GetParent() : nullptr;
  // Without a backup there is nothing to fall back on, so an error of the reopen goes straight to
  // the caller.
  if (!ForceBackup) {
    DoReopenProject(parent, masterParent);
    return;
  }
  TBackupEntry* entry = FBackupManager ? FBackupManager->ForceBackup(TBackupMode::bmSynchronize) : nullptr;
  // No backup, no reload: the file and the document have not been touched at this point.
  if (entry == nullptr) {
    PromptAlert(Msg(TFeskMessageID::msgProjectReloadErrorByFailedBackup));
    return;
  }
  // The entry dies with the backup manager, which the reopen replaces.
  const QString backupFile = entry->BackupFilename();
  // A QPointer turns null when its widget is deleted, so the second attempt cannot be given a
  // dangling parent.
  const QPointer<QWidget> keptParent = parent;
  const QPointer<QWidget> keptMasterParent = masterParent;
  try {
    DoReopenProject(parent, masterParent);
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Reload project error, restoring the backup. msg: ") +
                                 QString::fromUtf8(e.what()));
    // The failed reopen released the document and the backup manager: put
    // the backup's content back over the file and open that.
    WriteWholeFile(FFileName, ReadWholeFile(backupFile));
    // This is the last attempt; if it fails too, the error passes on to the caller.
    DoReopenProject(keptParent.data(), keptMasterParent.data());
  }
}

void TProjectManager::DoReopenProject(QWidget* AParent, QWidget* AMasterParent) {
  FEventsAdapter->DoProjectReloadEvent(TProjectReloadEvent::evtBeforeReload);
  try {
    // The menu and the trash state are taken from the present displays and handed to those that
    // exist after DoOpenProject, so both must be read before it.
    QPointer<QMenu> menu = FProjectDisplay ? FProjectDisplay->GetPopupMenu() : nullptr;
    std::unique_ptr<TTrashDisplayMemento> trashState =
        FTrashDisplay ? FTrashDisplay->SaveStateToMemento() : nullptr;
    if (FProjectDisplay) FProjectDisplay->UpdateLastOpenPage();
    // A team copy whose sync ID or title changed takes its new name first.
    MoveToTeamFilePath(false);
    // FFileName is read only after the move above, so a renamed team copy is opened under its new
    // name.
    DoOpenProject(AParent, AMasterParent, FFileName, true);
    if (FProjectDisplay && menu) FProjectDisplay->SetPopupMenu(menu.data());
    if (FTrashDisplay && trashState) FTrashDisplay->RestoreStateByMemento(trashState.get());
  } catch (...) {
    // Whoever heard evtBeforeReload must hear evtAfterReload, also when the reopen fails.
    FEventsAdapter->DoProjectReloadEvent(TProjectReloadEvent::evtAfterReload);
    throw;
  }
  FEventsAdapter->DoProjectReloadEvent(TProjectReloadEvent::evtAfterReload);
  // Reached only after a successful reopen. FTeamProject is null without a team service, hence the
  // last test.
  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject && !IsViewerMode() && FTeamProject)
    FTeamProject->ScheduleStateCheck(100);
}

}  // namespace tavlo
