/*
 * Takes a team project through its first upload, the later synchronisations, its page locks,
 * conversion and publishing. EnterpriseSync saves the file and branches on SyncID: an empty one
 * leads to EnterprisePush, otherwise EnterpriseCheck, DoExtractSyncData, an optional pull, DoMerge
 * and AfterMerge follow one another through callbacks. These steps share FWork, which holds the
 * change lists and the temporary files, and EndSync drops it, resets the operation state and
 * resumes the backups. What the service sends reaches the project file only once it has accepted
 * the push or the merge. Questions and messages go through GetTeamSyncUi.
 */
#include "team/project_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "cloud/publish_result.h"
#include "core/document_interfaces.h"
#include "core/enum_names.h"
#include "document/backup_manager.h"
#include "document/container_limits.h"
#include "document/fesk_document.h"
#include "document/file_failures.h"
#include "document/format_upgrade.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/project_file.h"
#include "document/project_images.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"
#include "document/upgrade_xml.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/local_clock.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "foundation/url_helper.h"
#include "foundation/zip_reader.h"
#include "platform/main_thread.h"
#include "team/enterprise_file_manager.h"
#include "team/enterprise_sync_dialog.h"
#include "team/lock_release.h"
#include "team/sync_manager.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// The default answers: modal dialogs, so an Ask call returns only when the user has decided.
class TDesktopTeamSyncUi final : public ITeamSyncUi {
 public:
  TSyncAnswer AskSync(TEnterpriseSyncState AState, const TSyncCheckInfo& AInfo, const QString& ATitle) override {
    TFrm_EnterpriseSyncDlg dialog(MainForm());
    dialog.SetSyncState(AState);
    // A push has no check result to show; EnterprisePush passes an empty one.
    if (AState != TEnterpriseSyncState::ssPush) dialog.SetSyncCheckInfo(AInfo);
    dialog.SetProjectName(ATitle);
    TSyncAnswer answer;
    // The other two fields are filled in even when the dialog was cancelled, so callers must look
    // at Ok first.
    answer.Ok = dialog.ShowModal() == modal::mrOk;
    answer.UseMine = dialog.IsUseMine();
    answer.Comments = dialog.GetSyncComments();
    return answer;
  }
  bool AskTooLarge(const QString& AText) override {
    TAlert::YesNo(AText);
    return TAlert::ModalResult == modal::mrYes;
  }
  void Alert(const QString& AText) override { TAlert::Ok(AText); }
  void Toast(const QString& AText) override { TToast::ShowToast(AText); }
};

// The team help page needs no sign-in: the token stays out of the address.
QString TeamHelpURL() {
  QUrl url(TURLHelper::EnterpriseURL().FTeamHelpURL);
  QUrlQuery query(url);
  query.removeAllQueryItems(QStringLiteral("sid"));
  url.setQuery(query);
  return url.toString();
}

// Skipping empty parts makes "a,,b" two IDs and an empty string none.
QStringList SplitIDs(const QString& APagesID) { return APagesID.split(QLatin1Char(','), Qt::SkipEmptyParts); }

// Not owned; null selects the desktop implementation.
ITeamSyncUi* gTeamSyncUi = nullptr;

// Makes sure the folder exists but only invents a path in it; the file itself is the caller's to
// write and to remove.
QString TeamTempFile(const QString& AExtension) {
  const QString folder = TeamSyncWorkFolder();
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + GetGUID() + AExtension;
}

void WriteTeamTempFile(const QString& APath, const QByteArray& ABytes) {
  QFile::remove(APath);
  // QSaveFile puts the bytes under the final name only with commit(), so a full disk or a short
  // write leaves no partial file at APath.
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size() || !file.commit())
    throw EInOutError(QStringLiteral("Cannot write \"%1\"").arg(APath), 0);
}

// Only these two kinds mean that a limit was exceeded; the other zip errors get the general text.
bool IsSizeRefusal(const EZipError& AError) {
  return AError.Kind() == EZipError::TKind::TooLarge || AError.Kind() == EZipError::TKind::TooManyEntries;
}

// The toast when the service's data cannot be taken: a package beyond what a
// project may hold says so.
QString RefusedDataText(const std::exception& AError) {
  const auto* zip = dynamic_cast<const EZipError*>(&AError);
  if (zip == nullptr || !IsSizeRefusal(*zip)) return Msg(M::msgEnterpriseProjectMergeFailedHint);
  const auto size = [](std::uint64_t ABytes) {
    // IEC units without decimals: 536870912 bytes read "512 MiB". The C locale keeps the form the
    // same on each system.
    return QLocale::c().formattedDataSize(static_cast<qint64>(ABytes), 0, QLocale::DataSizeIecFormat);
  };
  return Msg(M::msgEnterpriseProjectMergeFailedHint) + QLatin1Char(' ') +
         FormatArgs(Msg(M::msgEnterpriseProjectMergeTooLarge),
                    {size(ContainerLimits().MaxTotalSize), size(ContainerLimits().MaxEntrySize)});
}

// Adds the entries of the pulled patch in the file APulled to the container
// APatch, read and upgraded one at a time and kept packed.
void AddPulledEntries(QByteArray& APatch, const QString& APulled) {
  std::unique_ptr<IDocumentStrategy> target = GetProjectManagerFactory().CreateDocumentStrategy();
  // Opens APatch in place, so entries DoMerge has already put there are kept beside the pulled
  // ones.
  target->BeforeSave(APatch, TDocumentOpenMode::omReadWrite);
  QStringList pictureFiles;
  const QStringList updated = UpgradePeerPatchFile(
      APulled, [&](const QString& AName, const QByteArray& ABytes) { AddPackedResource(*target, AName, ABytes); },
      &pictureFiles);
  // The picture list is complete only when all entries have been read, and the container must
  // still be open to take the pictures.
  ImportUpgradePictures(*target, updated, pictureFiles);
  target->AfterSave();
}

// The ordered type writes the keys as added here: add, update, remove.
nlohmann::ordered_json SetJson(const TSyncInfo& AInfo) {
  const auto list = [](const QStringList& AIDs) {
    // Made an array explicitly, so that an empty list is written as [] and not as null.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString& id : AIDs) array.push_back(id.toStdString());
    return array;
  };
  nlohmann::ordered_json object;
  object["add"] = list(AInfo.AddPages);
  object["update"] = list(AInfo.UpdatePages);
  object["remove"] = list(AInfo.RemovePages);
  return object;
}

// Keeps the order of first appearance: a, b joined with b, c gives a, b, c.
QStringList UniqueJoin(const QStringList& AFirst, const QStringList& ASecond) {
  QStringList result;
  for (const QString& id : AFirst + ASecond)
    if (!result.contains(id)) result << id;
  return result;
}

// Puts the sync ID into the container's index, so a reload keeps it even when
// the server's index did not carry it.
void SetContainerSyncID(QByteArray& AContainer, const QString& ASyncID) {
  std::unique_ptr<IDocumentStrategy> zip = GetProjectManagerFactory().CreateDocumentStrategy();
  zip->BeforeSave(AContainer, TDocumentOpenMode::omReadWrite);
  try {
    QByteArray bytes;
    zip->LoadResource(TFeskDocument::kIndexEntry, bytes);
    pugi::xml_document index;
    TFeskDocument::ParseIndex(index, bytes);
    // Both the node and its attribute may be absent, so each is created when it is not found.
    pugi::xml_node team = index.document_element().child("enterprise");
    if (!team) team = index.document_element().append_child("enterprise");
    const std::string id = ASyncID.toStdString();
    if (pugi::xml_attribute attribute = team.attribute("syncid")) attribute.set_value(id.c_str());
    else team.append_attribute("syncid").set_value(id.c_str());
    zip->AddResource(TFeskDocument::kIndexEntry, WritePageXml(index));
  } catch (...) {
    // Pairs with the BeforeSave above on the error path as well; the caller still gets the
    // exception.
    zip->AfterSave();
    throw;
  }
  zip->AfterSave();
}

}  // namespace

// Removes work files that an interrupted run left behind. A synchronisation under way keeps its
// files in the same folder, so this must not run beside one.
void CleanTeamSyncWorkFiles() {
  const QString folder = TeamSyncWorkFolder();
  if (GetTempPath().isEmpty() || !QFileInfo(folder).isDir()) return;
  // Only plain files of this folder; a link is removed, never followed.
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden))
    QFile::remove(info.filePath());
}

// AAskAgain goes in as the preset and comes back as the user's choice; the callers store it in the
// matching option.
void ITeamSyncUi::PromptOk(const QString& AText, const QString& AHelpText, const QString& AHelpURL, bool& AAskAgain) {
  TAlert::PromptAgain({TDialogButtonType::BtOk}, AText, AAskAgain, AHelpText, AHelpURL, QString());
}

bool ITeamSyncUi::PromptYesNo(const QString& AText, bool& AAskAgain) {
  return TAlert::PromptAgain({TDialogButtonType::BtYes, TDialogButtonType::BtNo}, AText, AAskAgain, QString(),
                             QString(), QString()) == modal::mrYes;
}

void ITeamSyncUi::ShowPublishResult(TProjectManager* AManager, const TPublishProjectParam& AParam) {
  TFrm_ReleaseAlert::Show(AManager, AParam,
                          [](const THtmlOptions& AOptions, const QString& AProjectID, const QString& APassword,
                             TForm_ShareOptions::TSuccessProc ASuccess, TForm_ShareOptions::TFailProc AFail) {
                            TSyncManager::SubmitHTMLConfigByCurrentProject(AOptions, AProjectID, APassword,
                                                                           std::move(ASuccess), std::move(AFail));
                          });
}

// The object must stay alive for as long as it is set; nullptr goes back to the desktop dialogs.
void SetTeamSyncUi(ITeamSyncUi* AUi) { gTeamSyncUi = AUi; }

ITeamSyncUi& GetTeamSyncUi() {
  static TDesktopTeamSyncUi desktop;
  return gTeamSyncUi != nullptr ? *gTeamSyncUi : desktop;
}

// A synchronisation's state; its work files go with it.
struct TProjectHelper::TSyncWork {
  TSyncWork() = default;
  // Two copies would hold the same paths, and the first one to go would delete the files under the
  // other.
  TSyncWork(const TSyncWork&) = delete;
  TSyncWork& operator=(const TSyncWork&) = delete;
  // An empty path is skipped. Clearing one is therefore how a step says that its file is gone or
  // was never written.
  ~TSyncWork() {
    for (const QString& path : {IndexCopyPath, DiffFilePath, PatchFilePath, PulledFile})
      if (!path.isEmpty()) QFile::remove(path);
  }

  TSyncCheckInfo CheckInfo;
  QString Choose;
  QString Comments;
  TPublishProc PublishProc;
  // The remote lists name what has to change at the service: DoMerge takes their added and updated
  // pages out of the document.
  TSyncInfo PageLocal, PageRemote, MasterLocal, MasterRemote;
  QString IndexCopyPath, DiffFilePath, PatchFilePath;
  // The file of what the pull brought; merged into the project file only once
  // the merge succeeded.
  QString PulledFile;
  // The service may send a bare index instead of an archive; DoMerge must not unpack that, and
  // AfterMerge passes the mark on.
  bool PulledIsIndexFile = false;
};

TProjectHelper::TProjectHelper(TProjectManager* AManager) : FManager(AManager) {}

TFullScreenAlertWindow* TProjectHelper::Veil() const { return FVeil.data(); }

TProjectHelper::~TProjectHelper() {
  // The veil is made with the main form as its parent and may have gone with it, hence the test.
  if (FVeil) delete FVeil.data();
}

// A veil that is already up is replaced, so its text is the latest one.
void TProjectHelper::EnterpriseShowAlert(const QString& AHint) {
  if (FVeil) delete FVeil.data();
  // Set before the test for a main form, so the state is recorded even when there is no window to
  // cover.
  FVeilShown = true;
  if (MainForm() == nullptr) return;
  FVeil = new TFullScreenAlertWindow(MainForm());
  FVeil->SetPrompt(AHint, QString());
  FVeil->show();
}

void TProjectHelper::EnterpriseHideAlert() {
  FVeilShown = false;
  if (FVeil) FVeil->hide();
}

void TProjectHelper::NotifyState(bool ANeedSync) {
  FManager->NotifyEnterpriseSyncState(ANeedSync ? TEnterpriseProjectSyncState::psNeedSync
                                                : TEnterpriseProjectSyncState::psNone);
}

// The end of a run, good or bad. With AFailed the project is marked as still needing
// synchronisation; otherwise the state is left alone, and a caller that has succeeded reports it
// separately.
void TProjectHelper::EndSync(bool AFailed, const QString& AToast) {
  EnterpriseHideAlert();
  // Deletes the work files and the lists. References into FWork are invalid from here on, so a
  // caller that needs PublishProc afterwards copies it first.
  FWork.reset();
  if (AFailed) NotifyState(true);
  FManager->SetSyncOperationState(TEnterpriseProjectSyncOperation::psoNone);
  FManager->ResumeBackups();
  if (!AToast.isEmpty()) GetTeamSyncUi().Toast(AToast);
}

// Wraps a step of the synchronisation, mostly one that runs in a callback, where an exception
// would have no caller to handle it. It is logged and turned into a failed end with a toast.
void TProjectHelper::RunGuarded(const std::function<void()>& AStep) {
  // The component the synchronisation was started for has been destroyed. FHasComponent tells this
  // apart from a run that was started without one.
  if (FHasComponent && FComponent.isNull()) {
    EndSync(true);
    return;
  }
  try {
    AStep();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Team sync failed: ") + QString::fromUtf8(e.what()));
    EndSync(true, Msg(M::msgEnterpriseProjectSyncFailedHint));
  }
}

void TProjectHelper::ContinueClose(bool ADeferred) {
  // Held in a local, because the manager that owns the original may be freed while the call is
  // still running.
  TProjectManager::TCloseProc proc = FManager->CloseProc();
  if (!proc) return;
  if (TFeskDocument* document = FManager->GetDocument()) document->EnterpriseParams().IsModified = false;
  // The close frees the manager and this object: nothing may follow it here.
  if (ADeferred) platform::CallLater(FManager, 1, [proc] { proc(nullptr); });
  else proc(nullptr);
}

// ---------------------------------------------------------------------------

void TProjectHelper::EnterpriseSync(QObject* AComponent, TPublishProc APublishProc) {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  // Only one synchronisation at a time; a second call is dropped silently and its publish step
  // with it.
  if (FManager->SyncOperationState() == TEnterpriseProjectSyncOperation::psoSync) return;
  FComponent = AComponent;
  FHasComponent = AComponent != nullptr;
  if (FManager->FileName().isEmpty() || !QFileInfo::exists(FManager->FileName())) {
    // The save-as of a team project writes its copy in the copies folder.
    if (!FManager->SaveAs()) RaiseOlvarError(Msg(M::msgEnterpriseProjectSyncFailedHint));
  }
  // The push and the check read the file on disk and not the document in memory, so unsaved
  // changes have to be written first.
  if (FManager->CanSave() && !FManager->Save()) return;
  FManager->SetSyncOperationState(TEnterpriseProjectSyncOperation::psoSync);
  // No SyncID means that the service has never had this project.
  if (document->EnterpriseParams().SyncID.isEmpty()) {
    EnterprisePush(std::move(APublishProc));
  } else {
    EnterpriseCheck(std::move(APublishProc));
  }
}

void TProjectHelper::EnterprisePush(TPublishProc APublishProc) {
  if (FManager->CanSaveAs()) {
    FManager->SetSyncOperationState(TEnterpriseProjectSyncOperation::psoNone);
    return;
  }
  TFeskDocument* document = FManager->GetDocument();
  const ITeamSyncUi::TSyncAnswer answer = GetTeamSyncUi().AskSync(TEnterpriseSyncState::ssPush, {}, FManager->GetName());
  if (!answer.Ok) {
    // No veil, work data or paused backups exist yet at this point, so resetting the operation
    // state is enough.
    FManager->SetSyncOperationState(TEnterpriseProjectSyncOperation::psoNone);
    return;
  }
  RunGuarded([&] {
    FWork = std::make_unique<TSyncWork>();
    FWork->PublishProc = APublishProc;
    // The first upload makes its user the author of the project and of the pages. If page 1 is
    // already theirs and page 2 is not, only page 2 is changed, and the file is saved again; if
    // everything is theirs, the save is skipped.
    const int user = LoggedInUserIDAsInt();
    bool changed = false;
    if (document->EnterpriseParams().Author != user) {
      document->EnterpriseParams().Author = user;
      changed = true;
    }
    for (TFeskPage* page : document->GetAllPagesWithoutHide(false)) {
      if (page->Author() == user) continue;
      page->SetAuthor(user);
      changed = true;
    }
    if (changed) {
      // Listeners must not take this internal change of authors for an edit. The mark itself is
      // needed for the Save that follows.
      document->SuspendNotification();
      document->SetIsModified(true);
      document->RestartNotification();
      if (!FManager->Save()) {
        EndSync(true, Msg(M::msgEnterpriseProjectSyncFailedHint));
        return;
      }
    }
    EnterpriseShowAlert(Msg(M::msgEnterpriseProjectPushHint));
    // Sends the file on disk, which is why the new authors had to be saved before.
    FEnterpriseSync.Push(this, answer.Comments, FManager->FileName(),
                         [this](const QString& AID, const QString* AFile, const TEnterpriseCallBackInfo& AResult) {
                           AfterPushIndex(AID, AFile, AResult);
                         });
  });
}

void TProjectHelper::AfterPushIndex(const QString& ASyncID, const QString* AFile,
                                    const TEnterpriseCallBackInfo& AResult) {
  EnterpriseHideAlert();
  // A push without an index file is a failure too, as there would be nothing to merge into the
  // project.
  if (AResult.Code != 0 || AFile == nullptr) {
    EndSync(true, AResult.ServerMessage);
    return;
  }
  try {
    // The ID comes from the service and is checked before it is written into the container.
    if (!TEnterpriseFileManager::IsSafeID(ASyncID)) RaiseOlvarError(QStringLiteral("The service's project ID is unusable."));
    // The changes are made in memory, and the file is written only after the result has been
    // validated. An exception on the way leaves the project file as it was.
    QByteArray container = ReadProjectFile(FManager->FileName());
    QByteArray index = ReadPeerIndexFile(*AFile);
    FManager->GetDocument()->EnterpriseUpdateIndexData(container, index);
    SetContainerSyncID(container, ASyncID);
    if (!TProjectManager::ValidateFileFormat(container)) RaiseOlvarError(QStringLiteral("Merged container invalid."));
    WriteWholeFile(FManager->FileName(), container);
    FManager->GetDocument()->EnterpriseParams().SyncID = ASyncID;
    FManager->ReloadProjectThrowException(false);
    NotifyState(false);
    // Copied because EndSync drops FWork.
    const TPublishProc publish = FWork ? FWork->PublishProc : TPublishProc();
    EndSync(false);
    if (publish) publish();
    else GetTeamSyncUi().Toast(Msg(M::msgEnterpriseProjectPushSucceedHint));
    // Takes the page locks last, when the document carries the SyncID that the lock request needs.
    AfterPush();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("EnterprisePush update main.tvlk Failed. ") + QString::fromUtf8(e.what()));
    EndSync(true, Msg(M::msgEnterpriseProjectSyncFailedHint));
  }
}

// Writes the index alone to a temporary file, so the check need not send the project. The caller
// has to remove it: FWork does so for a synchronisation, the callback for a mere state check.
QString TProjectHelper::MakeIndexCopy() {
  QByteArray container = ReadProjectFile(FManager->FileName());
  std::optional<QByteArray> index = FManager->GetDocument()->EnterpriseGetMainIndexFilePath(container);
  if (!index) RaiseOlvarError(Msg(M::msgEnterpriseProjectCheckSyncInfoFailedHint));
  const QString path = TeamTempFile(QStringLiteral(".tvlk"));
  WriteTeamTempFile(path, *index);
  return path;
}

void TProjectHelper::EnterpriseCheck(TPublishProc APublishProc) {
  if (FManager->CanSaveAs()) {
    EndSync(false);
    return;
  }
  EnterpriseGetPagesLockInfo();
  EnterpriseShowAlert(Msg(M::msgEnterpriseProjectCheckHint));
  // Keeps backups away from the file during the run; EndSync resumes them.
  FManager->PauseBackups();
  // Created outside the guarded step, so the index copy has an owner as soon as its path is known.
  FWork = std::make_unique<TSyncWork>();
  FWork->PublishProc = APublishProc;
  RunGuarded([&] {
    FWork->IndexCopyPath = MakeIndexCopy();
    FEnterpriseSync.Check(this, FWork->IndexCopyPath, FManager->GetDocument()->EnterpriseParams().SyncID,
                          [this](const TSyncCheckInfo& AInfo, const QString& APath, const TPublishProc& AProc,
                                 const TEnterpriseCallBackInfo& AResult) {
                            EnterpriseAfterCheckComplete(AInfo, APath, AProc, AResult);
                          },
                          APublishProc);
  });
}

void TProjectHelper::EnterpriseAfterCheckComplete(const TSyncCheckInfo& AInfo, const QString& AFilePath,
                                                  const TPublishProc& APublishProc,
                                                  const TEnterpriseCallBackInfo& AResult) {
  // Three outcomes: code 2 is handled as nothing to synchronise, 0 goes on with the differences in
  // AInfo, and other codes end the run with the service's message.
  EnterpriseHideAlert();
  QFile::remove(AFilePath);
  // The copy has just been removed, so FWork need not try again.
  if (FWork) FWork->IndexCopyPath.clear();
  if (FHasComponent && FComponent.isNull()) {
    EndSync(true);
    return;
  }
  if (AResult.Code == 2) {
    NotifyState(false);
    EndSync(false);
    EnterpriseGetPagesLockInfo();
    if (APublishProc) APublishProc();
    else GetTeamSyncUi().Toast(Msg(M::msgEnterpriseProjectSyncSucceedHint));
    // A waiting close goes on only if no publish step was asked for. It may free this object, so
    // only the return can follow.
    if (!APublishProc) ContinueClose(false);
    return;
  }
  if (AResult.Code != 0) {
    EndSync(true);
    GetTeamSyncUi().Alert(AResult.ServerMessage);
    return;
  }
  RunGuarded([&] {
    // The user is asked only if there is something to upload or a conflict to settle. A plain
    // download goes straight on as "mine" with no comment; without a conflict that choice does not
    // alter the page lists.
    if (!AInfo.IsNeedUploadData() && !AInfo.PageHasConflict() && !AInfo.MasterHasConflict()) {
      EnterpriseShowAlert(Msg(M::msgEnterpriseProjectSyncHint));
      // Keeps the state before the merge, which is about to rewrite the project file.
      if (FManager->BackupManager()) FManager->BackupManager()->ForceBackup(TBackupMode::bmNormal);
      FManager->PauseBackups();
      DoExtractSyncData(true, QString(), APublishProc, AInfo);
      return;
    }
    const ITeamSyncUi::TSyncAnswer answer = GetTeamSyncUi().AskSync(TEnterpriseSyncState::ssSync, AInfo, FManager->GetName());
    if (!answer.Ok) {
      EndSync(false);
      // Declining the synchronisation does not hold up a close that waits for it. It is deferred
      // because this still runs inside RunGuarded.
      if (!APublishProc) ContinueClose(true);
      return;
    }
    EnterpriseShowAlert(Msg(M::msgEnterpriseProjectSyncHint));
    if (FManager->BackupManager()) FManager->BackupManager()->ForceBackup(TBackupMode::bmNormal);
    FManager->PauseBackups();
    DoExtractSyncData(answer.UseMine, answer.Comments, APublishProc, AInfo);
  });
}

void TProjectHelper::DoExtractSyncData(bool AUseMine, const QString& AComments, const TPublishProc& APublishProc,
                                       const TSyncCheckInfo& AInfo) {
  if (!FWork) FWork = std::make_unique<TSyncWork>();
  TFeskDocument* document = FManager->GetDocument();
  // Either limit is enough to ask, the bytes of the file or the number of pages. A "no" ends as a
  // failure, so the project stays marked as needing synchronisation.
  if (QFileInfo(FManager->FileName()).size() > kLargeProjectBytes || document->GetAllPageCount() > kLargeProjectPages) {
    if (!GetTeamSyncUi().AskTooLarge(Msg(M::msgCloudProjectIsTooLarge))) {
      EndSync(true);
      return;
    }
  }
  TSyncWork& work = *FWork;
  work.CheckInfo = AInfo;
  work.Comments = AComments;
  work.PublishProc = APublishProc;
  work.PageLocal = AInfo.PageLocalInfo;
  work.PageRemote = AInfo.PageRemoteInfo;
  // A conflict adds the lists of the chosen side to those that are undisputed. If p1 has to be
  // updated locally anyway and the chosen side's LocalInfo updates p2, PageLocal ends up with
  // both; the remote lists and the masters are joined the same way.
  if (AInfo.PageHasConflict()) {
    const TSyncConflictPagesInfo& extra =
        AUseMine ? AInfo.PageConflictInfo.MinSyncInfo : AInfo.PageConflictInfo.TheirsSyncInfo;
    work.PageLocal = TSyncInfo::Union(AInfo.PageLocalInfo, extra.LocalInfo);
    work.PageRemote = TSyncInfo::Union(AInfo.PageRemoteInfo, extra.RemoteInfo);
  }
  work.MasterLocal = AInfo.MasterLocalInfo;
  work.MasterRemote = AInfo.MasterRemoteInfo;
  if (AInfo.MasterHasConflict()) {
    const TSyncConflictPagesInfo& extra =
        AUseMine ? AInfo.MasterConflictInfo.MinSyncInfo : AInfo.MasterConflictInfo.TheirsSyncInfo;
    work.MasterLocal = TSyncInfo::Union(AInfo.MasterLocalInfo, extra.LocalInfo);
    work.MasterRemote = TSyncInfo::Union(AInfo.MasterRemoteInfo, extra.RemoteInfo);
  }
  // The service gets the final decision as a file: page and master, each with local and remote,
  // each of these with its three ID lists. The pull and the merge send the same file.
  nlohmann::ordered_json diff;
  diff["page"]["local"] = SetJson(work.PageLocal);
  diff["page"]["remote"] = SetJson(work.PageRemote);
  diff["master"]["local"] = SetJson(work.MasterLocal);
  diff["master"]["remote"] = SetJson(work.MasterRemote);
  work.DiffFilePath = TeamTempFile(QStringLiteral(".json"));
  WriteTeamTempFile(work.DiffFilePath, QByteArray::fromStdString(diff.dump()));
  work.Choose = AUseMine ? QStringLiteral("mine") : QStringLiteral("theirs");
  // With nothing to download the merge starts at once; otherwise it waits for AfterPull.
  if (AInfo.IsNeedDownloadData()) {
    FEnterpriseSync.GetPages(this, document->EnterpriseParams().SyncID, AComments, work.Choose, AInfo.BaseVersion,
                             work.DiffFilePath,
                             [this](const QString* AFile, bool AIsIndexFile, const TEnterpriseCallBackInfo& AResult) {
                               RunGuarded([&] { AfterPull(AFile, AIsIndexFile, AResult); });
                             });
  } else {
    DoMerge();
  }
}

void TProjectHelper::AfterPull(const QString* AFile, bool AIsIndexFile, const TEnterpriseCallBackInfo& AResult) {
  if (AResult.Code != 0) {
    EndSync(true, AResult.ServerMessage);
    return;
  }
  // Code 0 without a file means that nothing was brought, and the merge goes on without it.
  if (AFile != nullptr) {
    // The download stays on disk, where the merge reads it once more.
    const QString kept = TeamTempFile(QStringLiteral(".pulled"));
    if (!QFile::rename(*AFile, kept)) RaiseOlvarError(QStringLiteral("Cannot keep \"%1\"").arg(*AFile));
    // From here on FWork removes the file when the run ends, whatever its outcome.
    FWork->PulledFile = kept;
    FWork->PulledIsIndexFile = AIsIndexFile;
  }
  DoMerge();
}

// Packs what the service has to receive and asks it to merge. If PageRemote adds p3 and updates
// p1, the patch holds p3 and p1 from the document, followed by the entries that were pulled.
void TProjectHelper::DoMerge() {
  TSyncWork& work = *FWork;
  try {
    work.PatchFilePath = TeamTempFile(QStringLiteral(".zip"));
    const QStringList pages = UniqueJoin(work.PageRemote.AddPages, work.PageRemote.UpdatePages);
    const QStringList masters = UniqueJoin(work.MasterRemote.AddPages, work.MasterRemote.UpdatePages);
    QByteArray patch;
    FManager->GetDocument()->ExtractPagesData(patch, pages, masters);
    // The pulled pages go along in the current format; an index is no archive.
    if (!work.PulledFile.isEmpty() && !work.PulledIsIndexFile) AddPulledEntries(patch, work.PulledFile);
    if (!patch.isEmpty()) WriteTeamTempFile(work.PatchFilePath, patch);
    else work.PatchFilePath.clear();
  } catch (const std::exception& e) {
    TFeskLogger::Submit(QStringLiteral("TProjectHelper.DoExtractSyncData MakePathZip"), QString::fromUtf8(e.what()));
    // Caught here and not by RunGuarded, so that a package over the limits gets the text that
    // names them.
    EndSync(true, RefusedDataText(e));
    return;
  }
  FEnterpriseSync.Merge(this, FManager->GetDocument()->EnterpriseParams().SyncID, work.Comments, work.Choose,
                        work.CheckInfo.BaseVersion, work.DiffFilePath, work.PatchFilePath,
                        [this](const QString* AFile, bool AIsIndexFile, const TEnterpriseCallBackInfo& AResult) {
                          RunGuarded([&] { AfterMerge(AFile, AIsIndexFile, AResult); });
                        });
}

void TProjectHelper::AfterMerge(const QString* AFile, bool AIsIndexFile, const TEnterpriseCallBackInfo& AResult) {
  EnterpriseHideAlert();
  if (AResult.Code != 0) {
    EndSync(true, AResult.ServerMessage);
    return;
  }
  TSyncWork& work = *FWork;
  // A page removed on either side has to leave the local file.
  const QStringList removals = UniqueJoin(work.PageLocal.RemovePages, work.PageRemote.RemovePages);
  // Pull and merge change the file once, only now that the service took the
  // merge; both are read from their files entry by entry.
  try {
    QByteArray container = ReadProjectFile(FManager->FileName());
    bool changed = false;
    // The pulled data goes in first and the merge result on top, so the latter wins where both
    // carry the same entry. The removals are applied only with the second step.
    if (!work.PulledFile.isEmpty()) {
      FManager->UpdatePagesDataFromFile(container, work.PulledFile, work.PulledIsIndexFile, {});
      changed = true;
    }
    if (AFile != nullptr) {
      FManager->UpdatePagesDataFromFile(container, *AFile, AIsIndexFile, removals);
      changed = true;
    }
    if (changed) {
      // The file on disk stays untouched unless the combined container is valid.
      if (!TProjectManager::ValidateFileFormat(container)) RaiseOlvarError(Msg(M::msgEnterpriseProjectMergeFailedHint));
      WriteWholeFile(FManager->FileName(), container);
    }
  } catch (const EZipError& e) {
    // Other zip errors go on to RunGuarded, which shows the general failure text.
    if (!IsSizeRefusal(e)) throw;
    TLogger::GetInstance().Error(QStringLiteral("Team sync failed: ") + QString::fromUtf8(e.what()));
    EndSync(true, RefusedDataText(e));
    return;
  }
  // Copied before EndSync drops FWork and, with it, what work refers to.
  const TPublishProc publish = work.PublishProc;
  // The project is about to be closed, so reloading it would be wasted. The file already holds the
  // merged state.
  if (!publish && FManager->CloseProc()) {
    EndSync(false);
    ContinueClose(false);
    return;
  }
  FManager->ReloadProjectThrowException(false);
  NotifyState(false);
  EndSync(false);
  EnterpriseGetPagesLockInfo();
  if (publish) publish();
  else GetTeamSyncUi().Toast(Msg(M::msgEnterpriseProjectSyncSucceedHint));
}

// FStateCheckPending covers the delay as well as the request: it is set here, dropped when the
// check starts, and set again until the service has answered.
void TProjectHelper::ScheduleStateCheck(int ADelayMs) {
  FStateCheckPending = true;
  platform::CallLater(this, ADelayMs, [this] { EnterpriseCheckProjectSyncState(); });
}

// Finds out whether the project differs from the service's, without changing the file or asking
// the user.
void TProjectHelper::EnterpriseCheckProjectSyncState() {
  FStateCheckPending = false;
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  if (document->EnterpriseParams().SyncID.isEmpty() || FManager->CanSaveAs()) {
    // Never uploaded: every page is the user's (no request), or nothing could be edited.
    if (document->EnterpriseParams().SyncID.isEmpty()) EnterpriseGetPagesLockInfo();
    NotifyState(true);
    return;
  }
  // A synchronisation under way answers for itself.
  if (FWork) return;
  EnterpriseGetPagesLockInfo();
  FManager->PauseBackups();
  QString copy;
  try {
    copy = MakeIndexCopy();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Team state check failed: ") + QString::fromUtf8(e.what()));
    // No request has gone out, so no callback will resume the backups.
    FManager->ResumeBackups();
    NotifyState(true);
    return;
  }
  FStateCheckPending = true;
  FEnterpriseSync.Check(this, copy, document->EnterpriseParams().SyncID,
                        [this](const TSyncCheckInfo&, const QString& APath, const TPublishProc&,
                               const TEnterpriseCallBackInfo& AResult) {
                          FStateCheckPending = false;
                          QFile::remove(APath);
                          // Only code 2 counts as being in step, so a check that failed also shows
                          // the project as needing synchronisation.
                          NotifyState(AResult.Code != 2);
                          // A synchronisation begun meanwhile relies on the pause, and its own
                          // EndSync will lift it.
                          if (!FWork) FManager->ResumeBackups();
                        },
                        {});
}

// Without a document the call still goes out, with an empty ID and version 0.
void TProjectHelper::EnterpriseCheckNewVersion(TFeskEnterpriseSync::TNewVersionProc ACallBackProc) {
  TFeskDocument* document = FManager->GetDocument();
  const QString id = document != nullptr ? document->EnterpriseParams().SyncID : QString();
  const int version = document != nullptr ? document->EnterpriseParams().SyncVersion : 0;
  FEnterpriseSync.CheckNewVersion(this, id, version, std::move(ACallBackProc));
}

// --- page locks -------------------------------------------------------------

void TProjectHelper::SetPagesLockRequest(const QString& APagesID) { SetPagesLockRequestFlag(FManager, APagesID, true); }

void TProjectHelper::FreePagesLockRequest(const QString& APagesID) {
  SetPagesLockRequestFlag(FManager, APagesID, false);
}

// IDs that no longer exist are skipped, and so is the root, which is no page.
void TProjectHelper::SetPagesLockIsMine(const QString& APagesID) {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  TFeskAbstractNode* root = document->GetMainModule();
  for (const QString& id : SplitIDs(APagesID))
    if (TFeskAbstractNode* node = root->FindNodeByID(id); node != nullptr && node != root) node->SetLockInfoIsMine();
}

// The answer goes to ACallBackProc or, without one, to ApplyPagesLockInfo. For a project that was
// never uploaded the nodes are marked at once; no request is made and the callback is not called.
void TProjectHelper::EnterpriseGetPagesLockInfo(TFeskEnterpriseSync::TLockListProc ACallBackProc) {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  const QString syncID = document->EnterpriseParams().SyncID;
  if (syncID.isEmpty()) {
    // Never uploaded: nobody else can hold a page.
    for (TFeskAbstractNode* node : document->GetMainModule()->GetAllVisibleNodes(false)) node->SetLockInfoIsMine();
    return;
  }
  if (!ACallBackProc)
    ACallBackProc = [this](const QList<TEnterprisePageLockInfo>* ALocks, const TEnterpriseCallBackInfo& AResult) {
      ApplyPagesLockInfo(ALocks, AResult);
    };
  // A release of this project's locks still on its way (it was closed and
  // opened again) would free what the service lists as ours now.
  AfterLockReleases(syncID, this, [this, syncID, proc = std::move(ACallBackProc)] {
    FEnterpriseSync.GetPagesLockInfo(this, syncID, proc);
  });
}

void TProjectHelper::ApplyPagesLockInfo(const QList<TEnterprisePageLockInfo>* ALocks,
                                        const TEnterpriseCallBackInfo& AResult) {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  TFeskAbstractNode* root = document->GetMainModule();
  // The reset comes first, because the list names only the pages that are locked: one whose lock
  // has gone would otherwise keep its old holder. After a failed answer the nodes stay at this
  // default.
  for (TFeskAbstractNode* node : root->GetAllVisibleNodes(false)) node->SetDefaultLockInfo(true);
  if (AResult.Code != 0 || ALocks == nullptr) return;
  for (const TEnterprisePageLockInfo& lock : *ALocks)
    if (TFeskAbstractNode* node = root->FindNodeByID(lock.PageID); node != nullptr && node != root)
      node->SetLockEidtorInfo(lock);
}

// The pages carry a request mark until the answer is there. A caller that passes its own callback
// has to clear it with FreePagesLockRequest, as the default one does.
void TProjectHelper::EnterpriseLockPages(const QString& APagesID, TFeskEnterpriseSync::TPagesProc ACallBackProc) {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  SetPagesLockRequest(APagesID);
  if (!ACallBackProc)
    ACallBackProc = [this](const QString& AIDs, const TEnterpriseCallBackInfo& AResult) {
      if (AResult.Code != 0) {
        GetTeamSyncUi().Toast(AResult.ServerMessage);
      } else {
        SetPagesLockIsMine(AIDs);
        // A synchronisation under way keeps its veil.
        if (!FWork) EnterpriseHideAlert();
        TAppOption& option = GetAppOption();
        if (option.IsPromptLockPage) {
          // The hint is shown until the user declines to see it again; that choice is saved at
          // once.
          bool askAgain = true;
          GetTeamSyncUi().PromptOk(Msg(M::msgEnterpriseProjectHelperPageStartEditHint), {}, {}, askAgain);
          option.IsPromptLockPage = askAgain;
          option.Save();
        }
      }
      FreePagesLockRequest(AIDs);
    };
  const QString syncID = document->EnterpriseParams().SyncID;
  // Taken before a pending release of the project's locks lands, the lock would go with it.
  AfterLockReleases(syncID, this, [this, syncID, APagesID, proc = std::move(ACallBackProc)] {
    FEnterpriseSync.LockPage(this, syncID, APagesID, proc);
  });
}

void TProjectHelper::EnterpriseUnLockPages(const QString& APagesID) {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  SetPagesLockRequest(APagesID);
  FEnterpriseSync.UnLockPage(
      this, document->EnterpriseParams().SyncID, APagesID,
      [this](const QString& AIDs, const TEnterpriseCallBackInfo& AResult) {
        if (AResult.Code != 0) {
          // Fetched anew, since the document may have been replaced or closed while the request
          // was on its way.
          GetTeamSyncUi().Toast(AResult.ServerMessage);
        } else if (TFeskDocument* current = FManager->GetDocument()) {
          TFeskAbstractNode* root = current->GetMainModule();
          for (const QString& id : SplitIDs(AIDs))
            if (TFeskAbstractNode* node = root->FindNodeByID(id); node != nullptr && node != root)
              node->SetDefaultLockInfo(true);
          TAppOption& option = GetAppOption();
          if (option.IsPromptUnLockPage) {
            bool askAgain = true;
            GetTeamSyncUi().PromptOk(Msg(M::msgEnterpriseProjectHelperPageEndEditHint), {}, {}, askAgain);
            option.IsPromptUnLockPage = askAgain;
            option.Save();
          }
        }
        // Runs after success and failure alike, or the pages would stay marked as waiting.
        FreePagesLockRequest(AIDs);
      });
}

void TProjectHelper::EnterpriseFreeUserAllLockPages(bool AIsNeedGetLockInfo) {
  TFeskDocument* document = FManager->GetDocument();
  // A project unknown to the service holds no locks there.
  if (document == nullptr || document->EnterpriseParams().SyncID.isEmpty()) return;
  TSyncManager::FreeUserAllLockPages(this, document->EnterpriseParams().SyncID,
                                     [this, AIsNeedGetLockInfo](const TEnterpriseCallBackInfo& AInfo) {
                                       // The lock marks are read again only after a confirmed
                                       // release; a failed one changes nothing here.
                                       if (AIsNeedGetLockInfo && AInfo.Code == 0) EnterpriseGetPagesLockInfo();
                                     });
}

// After the first upload its author takes the locks of the visible nodes in one request, with the
// IDs joined as "a,b,c".
void TProjectHelper::AfterPush() {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  QStringList ids;
  for (const TFeskAbstractNode* node : document->GetMainModule()->GetAllVisibleNodes(false)) ids << node->ID();
  if (ids.isEmpty()) return;
  // Has its own callback because the default one would show the start-of-editing hint, although
  // the user did not ask for these locks.
  EnterpriseLockPages(ids.join(QLatin1Char(',')), [this](const QString& AIDs, const TEnterpriseCallBackInfo& AResult) {
    if (AResult.Code != 0) {
      GetTeamSyncUi().Toast(AResult.ServerMessage);
    } else {
      SetPagesLockIsMine(AIDs);
      if (!FWork) EnterpriseHideAlert();
    }
    FreePagesLockRequest(AIDs);
  });
}

// --- conversion -------------------------------------------------------------

void TProjectHelper::ReopenPersonalProject(const QString& AFileName) {
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  // Needed when the SaveAs had already switched the manager to the team file before the upgrade
  // failed.
  if (FManager->FileName() != AFileName) FManager->SetFileName(AFileName, false);
  // The document in memory carries team data: the file alone is what counts.
  FManager->ReloadProjectThrowException(false);
}

// Turns the open personal project into a new team project in a file of its own. The document is
// changed in memory and then saved under another name, so the personal file keeps the state saved
// just before; if that does not succeed, the personal file is opened again.
void TProjectHelper::EnterpriseUpdateToTeamFile(bool AIsAlert) {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr) return;
  if (FManager->CanSaveAs()) {
    GetTeamSyncUi().Toast(Msg(M::msgCloudSyncIsNewProjectAlert));
    return;
  }
  TAppOption& option = GetAppOption();
  if (AIsAlert) {
    if (option.IsPromptUpdateToTeamFile) {
      bool askAgain = true;
      // A "no" leaves before the option is stored, so the choice about asking again is kept only
      // with a "yes".
      if (!GetTeamSyncUi().PromptYesNo(Msg(M::msgEnterpriseProjectHelperProjectUpdateToTeamFileHint), askAgain)) return;
      option.IsPromptUpdateToTeamFile = askAgain;
      option.Save();
    }
    EnterpriseShowAlert(Msg(M::msgEnterpriseProjectHelperProjectUpdatingHint));
  }
  if (FManager->CanSave() && !FManager->Save()) {
    EnterpriseHideAlert();
    return;
  }
  // Remembered for the way back and for telling whether SaveAs really chose another file.
  const QString personalFile = FManager->FileName();
  bool saved = false;
  try {
    const QDateTime now = LocalNow();
    TFeskEnterpriseParam& team = document->EnterpriseParams();
    team.Author = LoggedInUserIDAsInt();
    // With the ID empty and the version at 0, the next synchronisation is a first push.
    team.SyncID.clear();
    team.SyncVersion = 0;
    team.IsModified = true;
    team.CreateTime = now;
    // A std::function with a name, since the lambda calls itself for the nodes below. It starts
    // the history of every node anew: dates, author, last editor and version.
    const std::function<void(TFeskAbstractNode*)> reset = [&](TFeskAbstractNode* ANode) {
      for (TFeskAbstractNode* node : ANode->AllNodeItems()) {
        node->SetCreateDate(now);
        node->SetAuthor(team.Author);
        node->SetModifiedDate(now);
        node->SetIsDeleted(false);
        node->SetIsDataModified(true);
        node->SetSyncVersion(0);
        node->SetLastEditor(node->Author());
        reset(node);
      }
    };
    reset(document->GetMainModule());
    reset(document->GetMasterModule());
    // The team project is a separate project, so it must not share the ID of the personal one.
    document->ProjectParam().ID = GetGUID();
    document->ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
    document->SetIsModified(true);
    // Saving under the old name counts as not saved, which leads to the recovery below.
    saved = FManager->SaveAs() && FManager->FileName() != personalFile;
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Upgrade to a team project failed: ") + QString::fromUtf8(e.what()));
    GetTeamSyncUi().Alert(QString::fromUtf8(e.what()));
  }
  if (!saved) {
    // Nothing of the team data may reach the personal file with a later Save.
    EnterpriseHideAlert();
    try {
      ReopenPersonalProject(personalFile);
    } catch (const std::exception& e) {
      // Only logged: for an exception the user has already seen the message about the upgrade.
      TLogger::GetInstance().Error(QStringLiteral("Reopening the personal project failed: ") +
                                   QString::fromUtf8(e.what()));
    }
    return;
  }
  EnterpriseHideAlert();
  FManager->ReloadProject();
  if (AIsAlert && option.IsPromptUpdateToTeamFileSucceed) {
    bool askAgain = true;
    GetTeamSyncUi().PromptOk(Msg(M::msgEnterpriseProjectHelperProjectUpdateSucceedHint),
                             Msg(M::msgEnterpriseProjectHelperKnowMore), TeamHelpURL(), askAgain);
    option.IsPromptUpdateToTeamFileSucceed = askAgain;
    option.Save();
  }
}

// Makes a personal project from the bytes of a team project. A container that is valid but no team
// project comes back unchanged; an empty, invalid or failing one gives no value.
std::optional<QByteArray> TProjectHelper::TeamProjectExportPersonalProject(const QByteArray& ATeamProjectStream,
                                                                           bool AIsRestID) {
  if (ATeamProjectStream.isEmpty()) return std::nullopt;
  if (!TProjectManager::ValidateEnterpriseFileFormat(ATeamProjectStream)) {
    if (TProjectManager::ValidateFileFormat(ATeamProjectStream)) return ATeamProjectStream;
    return std::nullopt;
  }
  try {
    // Only the index carries team data; the pages stay byte for byte.
    QByteArray result = ATeamProjectStream;
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(result, TDocumentOpenMode::omReadWrite);
    QByteArray bytes;
    zip.LoadResource(TFeskDocument::kIndexEntry, bytes);
    pugi::xml_document index;
    TFeskDocument::ParseIndex(index, bytes);
    pugi::xml_node root = index.document_element();
    // Without AIsRestID the copy keeps the project ID of the team project.
    if (AIsRestID) upgrade::SetAttr(root, "ID", GetGUID());
    upgrade::SetAttr(root.child("params").child("projectParam"), "projectType",
                     EnumToName(TFeskProjectType::ptPersonalProject));
    // Takes the SyncID and the other team data out with the node.
    upgrade::RemoveChildren(root, "enterprise");
    zip.AddResource(TFeskDocument::kIndexEntry, WritePageXml(index));
    // Has to come before the validation, which reads result and needs the finished container.
    zip.AfterSave();
    if (!TProjectManager::ValidateFileFormat(result)) return std::nullopt;
    return result;
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Team project export failed: ") + QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

// --- publishing -------------------------------------------------------------

void TProjectHelper::EnterprisePublishAndSync() {
  // FPublishInfo doubles as the sign that a publish is running; a second click is ignored until
  // its answer has come.
  if (FManager->GetDocument() == nullptr || FPublishInfo) return;
  if (FManager->SyncState() == TEnterpriseProjectSyncState::psNeedSync) {
    // The publish step runs only when the synchronisation succeeded.
    EnterpriseSync(nullptr, [this] { EnterprisePublish(); });
    return;
  }
  EnterprisePublish();
}

void TProjectHelper::EnterprisePublish() {
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr || FPublishInfo) return;
  // Kept in a member because the request holds only the bare pointer and must find the object
  // alive when it answers.
  FPublishInfo = std::make_unique<TProjectInfo>();
  FPublishInfo->FID = document->EnterpriseParams().SyncID;
  FPublishInfo->SetIsPublished(false);
  FPublishInfo->FPlatform = document->ProjectParam().Params.FeskPlatform;
  EnterpriseShowAlert(Msg(M::msgEnterpriseProjectPublishHint));
  TSyncManager::PublishedProject(
      this, FPublishInfo.get(),
      [this](TProjectInfo* AProject) {
        // The project info goes with this answer.
        const std::unique_ptr<TProjectInfo> info = std::move(FPublishInfo);
        EnterpriseHideAlert();
        if (AProject == nullptr) return;
        TPublishProjectParam param;
        param.ID = AProject->FID;
        param.Key = AProject->Key();
        param.URL = AProject->ShareURL();
        param.ShareURL = AProject->ShareURL();
        param.Password = AProject->Password();
        param.Platform = AProject->FPlatform;
        param.IsTeamProject = true;
        GetTeamSyncUi().ShowPublishResult(FManager, param);
      },
      [this](const QString& AText, TProjectInfo*) {
        // Emptied on failure too, or no further publish could start.
        const std::unique_ptr<TProjectInfo> info = std::move(FPublishInfo);
        EnterpriseHideAlert();
        GetTeamSyncUi().Toast(AText);
      });
}

}  // namespace tavlo
