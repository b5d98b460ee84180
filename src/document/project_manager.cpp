/*
 * Keeps one project open at a time: reads and checks its container file, builds the document from
 * the bytes, attaches backups and displays, and takes everything down again. OpenProject and
 * CreateNew turn exceptions into prompts and a bool, while DoOpenProject and DoCreateNew carry out
 * the steps and free a half-built project on failure. Notifications and the backup timer stay off
 * until the displays are loaded. Modified marks travel from a page to its module, and from the
 * main module on to the project events and the team sync state. The last methods merge pages from
 * the team service into a container and move the team copy after a title change.
 */
#include "document/project_manager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <pugixml.hpp>

#include "core/document_interfaces.h"
#include "document/backup_manager.h"
#include "document/container_limits.h"
#include "document/document_globals.h"
#include "document/document_notify_sinks.h"
#include "document/fesk_document.h"
#include "document/file_failures.h"
#include "document/format_upgrade.h"
#include "document/format_version.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/project_displays.h"
#include "document/project_events.h"
#include "document/project_file.h"
#include "document/project_fragment.h"
#include "document/project_images.h"
#include "document/project_manager_dialogs.h"
#include "document/project_manager_factory.h"
#include "document/project_properties.h"
#include "document/recent_projects.h"
#include "document/team_index_info.h"
#include "document/team_services.h"
#include "foundation/assertions.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "foundation/user_manager.h"
#include "platform/main_thread.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {

const QString& kIndexEntry = TFeskDocument::kIndexEntry;

// The accounts layer's team role erGuest, as IUserManager reports it.
constexpr int kTeamRoleGuest = 3;

// Why a project file could not be read, as the user is told.
[[noreturn]] void RaiseReadError(int errorCode) {
  // The cases need no break: each raise helper leaves by throwing. Only the default case adds the
  // system's own text for the code, as the first two messages already name the cause.
  switch (LastErrorTypeOf(errorCode)) {
    case TLastErrorType::ertPermissionError:
      RaiseIngoreInfoError(Msg(TFeskMessageID::msgProjectReadErrorByPermission));
    case TLastErrorType::ertIsBeingUsed:
      RaiseIngoreInfoError(Msg(TFeskMessageID::msgProjectReadErrorByFileIsOccupied));
    default:
      RaiseOlvarError(Msg(TFeskMessageID::msgProjectReadFileError) + QStringLiteral("\r\n") +
                      QString::fromLocal8Bit(std::strerror(errorCode)));
  }
}

// Walks the tree depth first and raises AMax in place. Width and height are maximised separately,
// so the result may fit no single page: pages of 800x600 and 400x1000 give 800x1000.
void CollectMaxSize(TFeskAbstractNode* ANode, bool AOnlyPageSize, QPoint& AMax) {
  if (ANode == nullptr) return;
  if (ANode->NodeDataType() == TNodeDataType::ndtPageData) {
    if (auto* page = dynamic_cast<TFeskPage*>(ANode)) {
      if (TFeskPageDocument* doc = page->GetPageDocument()) {
        QSize size;
        if (AOnlyPageSize) {
          size = doc->GetPageSize();
        } else {
          // Only the extent of the rectangle counts; its position is dropped, so content lying far
          // from the origin does not enlarge the result by its offset.
          const QRect rect = doc->GetValidRectWithXML();
          size = QSize(rect.width(), rect.height());
        }
        AMax.setX(std::max(AMax.x(), size.width()));
        AMax.setY(std::max(AMax.y(), size.height()));
      }
    }
  }
  // Runs for every node type, also for a page without a document, because pages can hang below
  // modules and below other pages.
  for (TFeskAbstractNode* child : ANode->GetNodeItems()) CollectMaxSize(child, AOnlyPageSize, AMax);
}

// Opens the bytes as a ZIP archive for reading and asks ATest of it; a stream
// that is empty or no archive gives false.
bool TestArchive(const QByteArray& AStream, bool (*ATest)(IDocumentStrategy&)) {
  if (AStream.isEmpty()) return false;
  try {
    // BeforeSave takes a non-const reference, so the caller's bytes are not handed over directly.
    // The copy is declared before the archive and is therefore destroyed after it, also when ATest
    // throws.
    QByteArray copy = AStream;
    TProjectDefaultDocumentStrategy zip;
    zip.BeforeSave(copy, TDocumentOpenMode::omRead);
    const bool result = ATest(zip);
    zip.AfterSave();
    return result;
  } catch (...) {
    // Callers ask a yes-or-no question about bytes of unknown origin, so any failure to open or
    // read them is simply a no.
    return false;
  }
}

}  // namespace

// Cuts at the last dot only and trims blanks afterwards: "C:/work/Plan .v2.tvlp" gives "Plan .v2",
// and ".tvlp" gives an empty name.
QString TProjectManager::GetFileNameWithoutExtension(const QString& AFilename) {
  QString name = QFileInfo(AFilename).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return TrimBlanks(name);
}

// The helpers receive this while the manager is still being constructed, so their constructors may
// store the pointer but must not rely on members set up later, such as the alert and the team
// project made in the body.
TProjectManager::TProjectManager(QObject* AOwner)
    : QObject(AOwner),
      FDialogs(&DesktopProjectManagerDialogs()),
      FEventsAdapter(std::make_unique<TProjectEventAdapter>(this)),
      FFragment(std::make_unique<TProjectFragment>(this)),
      FPropertities(std::make_unique<TProjectPropertities>(this)) {
  FPromptAlert = GetProjectManagerFactory().CreateProjectAlert();
  FTeamProject = GetTeamServices().CreateTeamProject(this);
}

// The team project, which was given this manager, goes first while the document still exists.
// Exceptions from freeing are logged here because one that left a destructor would end the
// process.
TProjectManager::~TProjectManager() {
  FTeamProject.reset();
  try {
    SetBackupTimerEnabled(false);
    FreeProject();
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("TProjectManager.Destroy ") + QString::fromUtf8(e.what()));
  }
  FEventsAdapter.reset();
  FPromptAlert.reset();
}

// Null brings the desktop dialogs back, so FDialogs is never null and CloseProject can use it
// unchecked. Only the pointer is kept: the object passed in must outlive its use here.
void TProjectManager::SetDialogs(IProjectManagerDialogs* ADialogs) {
  FDialogs = ADialogs != nullptr ? ADialogs : &DesktopProjectManagerDialogs();
}

void TProjectManager::SetWorkerStatus(TWorkerStatus Value) {
  // The first busy status wins. While psOpening is set, a request for another busy status is
  // ignored; only psNormal ends it, and after that a new one can be set.
  if (Value == TWorkerStatus::psNormal || FWorkerStatus == TWorkerStatus::psNormal) FWorkerStatus = Value;
}

// Without a project tree display the answer is false, even when no work is running.
bool TProjectManager::CanWork() const {
  return FWorkerStatus == TWorkerStatus::psNormal && FProjectDisplay != nullptr &&
         IsProjectStatusIdle(FProjectDisplay->GetProjectStatus());
}

// True as well when there is no document, so CloseProject asks its save question in that case too.
bool TProjectManager::CanSave() const { return FDocument == nullptr || FDocument->GetIsModified(); }

// True for a project that never had a file, and for one whose file has since disappeared from
// disk.
bool TProjectManager::CanSaveAs() const { return FFileName.isEmpty() || !QFileInfo::exists(FFileName); }

void TProjectManager::PromptAlert(const QString& AText) {
  if (FPromptAlert) FPromptAlert->Alert(AText);
}

QString TProjectManager::GetDefaultProjectName() { return Msg(TFeskMessageID::msgProject); }

QString TProjectManager::GetDefaultHomePageName() { return Msg(TFeskMessageID::msgHome); }

QString TProjectManager::GetName() const {
  return FDocument ? FDocument->ProjectParam().Title : GetDefaultProjectName();
}

QString TProjectManager::GetID() const { return FDocument ? FDocument->ProjectParam().ID : QString(); }

QString TProjectManager::GetFileNameWithoutExtension() const {
  return FFileName.isEmpty() ? GetDefaultProjectName() : GetFileNameWithoutExtension(FFileName);
}

// A team project is shown by its title in braces, for example "{ Plan }", since its file name is
// not what the user chose. Any other project is shown by its file name without extension, or by
// the default name before the first save.
QString TProjectManager::GetProjectCaption() const {
  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject)
    return FDocument ? QStringLiteral("{ ") + FDocument->ProjectParam().Title + QStringLiteral(" }") : QString();
  return GetFileNameWithoutExtension();
}

bool TProjectManager::GetIsTeamProject() const { return FDocument && FDocument->IsTeamProject(); }

void TProjectManager::SetFileName(const QString& AFilename, bool AIsTeamProject) {
  if (AIsTeamProject) {
    // Turning a project into a team project belongs to the team layer.
    GetTeamServices().EnterpriseUpdateToTeamFile(this, true);
    return;
  }
  FFileName = AFilename;
  // A new name means the file on disk no longer matches the project, so the document is marked
  // modified and CanSave answers true.
  if (FDocument) FDocument->SetIsModified(true);
}

// ---------------------------------------------------------------------------
// File format

bool TProjectManager::ValidateFileFormat(IDocumentStrategy& AZip) {
  try {
    // Having the index entry is enough to count as a project container. The index is not parsed
    // here, so a damaged one passes this test and fails later, when the document is opened.
    return AZip.IsExist(kIndexEntry);
  } catch (...) {
    return false;
  }
}

bool TProjectManager::ValidateFileFormat(const QByteArray& AStream) {
  // TestArchive takes a plain function pointer, which only a lambda without captures converts to.
  // The argument type picks the strategy overload, so this does not call itself.
  return TestArchive(AStream, [](IDocumentStrategy& zip) { return ValidateFileFormat(zip); });
}

bool TProjectManager::ValidateFileFormat(const QString& AFilename) {
  // A folder or a missing path is an ordinary no and is not logged; a file that exists but cannot
  // be read is logged below.
  if (!QFileInfo(AFilename).isFile()) return false;
  try {
    return ValidateFileFormat(ReadProjectFile(AFilename));
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("ValidateFileFormat ") + QString::fromUtf8(e.what()));
    return false;
  }
}

bool TProjectManager::ValidateEnterpriseFileFormat(IDocumentStrategy& AZip) {
  try {
    if (!ValidateFileFormat(AZip)) return false;
    QByteArray index;
    AZip.LoadResource(kIndexEntry, index);
    pugi::xml_document doc;
    TFeskDocument::ParseIndex(doc, index);
    // The project is an enterprise one when "enterprise" is a direct child of the index's root
    // element; the same name deeper in the tree does not count.
    return static_cast<bool>(doc.document_element().child("enterprise"));
  } catch (...) {
    return false;
  }
}

bool TProjectManager::ValidateEnterpriseFileFormat(const QByteArray& AStream) {
  return TestArchive(AStream, [](IDocumentStrategy& zip) { return ValidateEnterpriseFileFormat(zip); });
}

void TProjectManager::LoadProjectFile(const QString& AFilename) {
  // Cleared first so that a failed load leaves no bytes of the previous project behind.
  FMemoryStream.clear();
  // The read-only attribute is the owner's write permission here.
  if (!FReadonly && QFileInfo::exists(AFilename)) {
    // The result of setPermissions is not used; the permissions are read again below, which also
    // covers a file that was writable from the start.
    QFile::setPermissions(AFilename, QFile::permissions(AFilename) | QFileDevice::WriteOwner);
    if (!(QFile::permissions(AFilename) & QFileDevice::WriteOwner))
      RaiseIngoreInfoError(Msg(TFeskMessageID::msgProjectReadErrorByReadonly));
  }
  const bool readOnly = FReadonly || AFilename.trimmed() == GetDemoFilename();
  // Read the whole file and close it at once: no handle stays open while the
  // project is open, and saves replace the file atomically.
  const QFileInfo info(AFilename);
  // Checked before reading, so an oversized file is refused without being pulled into memory. A
  // file of exactly the limit is still accepted.
  if (info.isFile() && static_cast<std::uint64_t>(info.size()) > ContainerLimits().MaxTotalSize)
    RaiseErrorText(Msg(TFeskMessageID::msgProjectFileFormatInvalid));
  QByteArray bytes;
  try {
    bytes = ReadWholeFile(AFilename, !readOnly);
  } catch (const EFileNotFoundError&) {
    // A missing file is sent through the same mapping as the other read failures, under the
    // matching system error code.
    RaiseReadError(ENOENT);
  } catch (const EInOutError& e) {
    RaiseReadError(e.ErrorCode());
  }
  if (!ValidateFileFormat(bytes)) RaiseErrorText(Msg(TFeskMessageID::msgProjectFileFormatInvalid));
  // The bytes and the name are taken over together, and only after validation, so a rejected file
  // never becomes the current file name.
  FMemoryStream = bytes;
  FFileName = AFilename;
}

// ---------------------------------------------------------------------------
// Document, backups, displays

void TProjectManager::CreateDocument() {
  // The document holds plain pointers to the two sinks, so it must be destroyed before them. For
  // the same reason the new sinks are registered only after the new document exists.
  FDocument.reset();
  FDocumentNotify.reset();
  FDocumentUpdateNotify.reset();
  FDocument = std::make_unique<TFeskDocument>();
  FDocument->ProjectParam().ID = GetGUID();
  FDocument->GetMainModule()->SetTitle(GetDefaultProjectName());
  FDocument->ProjectParam().Title = GetDefaultProjectName();
  FDocument->GetTrashModule()->SetTitle(Msg(TFeskMessageID::msgProjectPageTrash));
  FDocument->ProjectParam().ProjectType = GetCurrentProjectType();
  FDocumentUpdateNotify = std::make_unique<TDocumentUpdateNotify>(this);
  FDocument->RegisterUpdateNotify(FDocumentUpdateNotify.get());
  FDocumentNotify = std::make_unique<TDocumentNotify>(this);
  FDocument->RegisterDocumentNotify(FDocumentNotify.get());
  // The caller must call RestartNotification once pages and displays are in place; until then
  // loading would be reported as a series of changes.
  FDocument->SuspendNotification();
}

void TProjectManager::DoCreateBackupManager() {
  FBackupManager.reset();
  FBackupManager = TBackupFactory::CreateBackupManager(this);
  // Starts disabled: the callbacks below write FDocument, which is not ready while a project is
  // still being opened or created.
  FBackupManager->SetBackupEnable(false);
  FBackupManager->SetBackupCallback([this](QByteArray& AStream) {
    // The backups dialog shows the pages' pictures: the open page's is made first.
    Events()->DoProjectBuildPageThumbEvent();
    // A backup is always a personal project.
    TFeskProjectType& type = FDocument->ProjectParam().ProjectType;
    const TFeskProjectType former = type;
    // Write sees the changed type directly in the live document, so it has to be put back on both
    // ways out. A failed backup that skipped this would leave an open team project marked as
    // personal.
    type = TFeskProjectType::ptPersonalProject;
    try {
      FDocument->Write(AStream, true, false);
    } catch (...) {
      type = former;
      throw;
    }
    type = former;
  });
  // Second step of the same backup: for a team project the team data is also cleared from the
  // index inside the finished stream.
  FBackupManager->SetBackupAfterCallback([this](QByteArray& AStream) {
    if (GetIsTeamProject()) ClearStreamIndexTeamInfo(AStream);
  });
  FBackupManager->SetLoadCompleteCallback([] {});
}

// Does nothing without a backup manager, so FreeProject and the failure paths can call it at any
// stage.
void TProjectManager::SetBackupTimerEnabled(bool AValue) {
  if (FBackupManager) FBackupManager->SetBackupEnable(AValue);
}

void TProjectManager::CreateProjectTree(QWidget* AParent) {
  // The old tree is destroyed before its successor is made. A factory without a tree function
  // leaves FProjectDisplay null, which is a valid state that the other methods check for.
  FProjectDisplay.reset();
  const TProjectDisplayFactory& factory = GetProjectDisplayFactory();
  if (!factory.CreateProjectTree) return;
  FProjectDisplay = factory.CreateProjectTree(this, AParent);
  if (!FProjectDisplay) return;
  FProjectDisplay->SetPageZoomerParent(MainForm());
  FProjectDisplay->SetOnChange([this] { DoProjectTreeChange(); });
  if (AParent != nullptr) AParent->update();
}

void TProjectManager::CreateMasterDisplay(QWidget* AMasterParent) {
  FMasterDisplay.reset();
  const TProjectDisplayFactory& factory = GetProjectDisplayFactory();
  // Unlike the project tree, this display is not made at all without a parent widget.
  if (AMasterParent == nullptr || !factory.CreateMasterDisplay) return;
  FMasterDisplay = factory.CreateMasterDisplay(this, AMasterParent);
  if (FMasterDisplay) FMasterDisplay->RefreshMasters();
}

void TProjectManager::CreateTrashDisplay(QWidget* AParent) {
  FTrashDisplay.reset();
  const TProjectDisplayFactory& factory = GetProjectDisplayFactory();
  if (AParent == nullptr || !factory.CreateTrashDisplay) return;
  FTrashDisplay = factory.CreateTrashDisplay(this, AParent);
}

void TProjectManager::DoProjectTreeChange() {
  if (!FProjectDisplay) return;
  // The selection is refreshed first, because the event passes on what GetSelectedPages returns.
  FProjectDisplay->RefreshSelectedPages();
  FEventsAdapter->DoPageSelectedChange(FProjectDisplay->GetSelectedPages());
}

// Can be called in any state, including twice in a row. FFileName is deliberately left alone here:
// DoCreateNew clears it itself, and a successful load replaces it.
void TProjectManager::FreeProject() {
  SetBackupTimerEnabled(false);
  // The displays look at the document; they go first.
  FProjectDisplay.reset();
  FMasterDisplay.reset();
  FTrashDisplay.reset();
  // The backup callback dereferences FDocument, so the manager must be gone before the document
  // is.
  FBackupManager.reset();
  FDocument.reset();
  FDocumentNotify.reset();
  FDocumentUpdateNotify.reset();
  FMemoryStream.clear();
  // The records are keyed by module pointers, which mean nothing once the document has been
  // destroyed.
  FModuleChanges.clear();
  FCloseProc = nullptr;
}

// ---------------------------------------------------------------------------
// Opening and creating

bool TProjectManager::OpenProject(QWidget* AParent, QWidget* AMasterParent, const QString& AFilename,
                                  bool IsAddHistory) {
  TLogger::GetInstance().Info(QStringLiteral("Open project. Filename: ") + AFilename);
  auto logError = [&](const QString& message) {
    TLogger::GetInstance().Error(QStringLiteral("Open project error. msg: ") + message +
                                 QStringLiteral(" Filename: ") + AFilename);
  };
  const QString module = QStringLiteral("TProjectManager.OpenProject");
  // EIngoreInfoError and EDamagedDataError are logged and shown but not submitted; the other two
  // are submitted as well. Damaged data and general exceptions show the plain "format invalid"
  // message, since their own text would tell the user little.
  try {
    DoOpenProject(AParent, AMasterParent, AFilename, IsAddHistory);
    ReportPagesWithoutData();
    return true;
  } catch (const EIngoreInfoError& e) {
    logError(e.Message());
    PromptAlert(e.Message());
  } catch (const EDamagedDataError& e) {
    logError(e.Message());
    PromptAlert(Msg(TFeskMessageID::msgProjectFileFormatInvalid));
  } catch (const EOlvarError& e) {
    logError(e.Message());
    TFeskLogger::Submit(module, e.Message());
    PromptAlert(e.Message());
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    logError(message);
    TFeskLogger::Submit(module, message);
    PromptAlert(Msg(TFeskMessageID::msgProjectFileFormatInvalid));
  }
  return false;
}

void TProjectManager::ReportPagesWithoutData() {
  if (!FDocument || FDocument->PagesWithoutData().isEmpty()) return;
  QStringList titles;
  // An ID is looked up among the pages first and then among the masters. If neither knows it, or
  // the title is empty, the ID itself is listed so that no affected page goes unmentioned.
  for (const QString& id : FDocument->PagesWithoutData()) {
    const TFeskAbstractNode* node = FDocument->FindAllPageByID(id);
    if (node == nullptr) node = FDocument->FindMasterByID(id);
    titles.append(node != nullptr && !node->Title().isEmpty() ? node->Title() : id);
  }
  PromptAlert(QStringLiteral("The project file holds no content for these pages; they are shown empty: ") +
              titles.join(QStringLiteral(", ")));
}

void TProjectManager::DoOpenProject(QWidget* AParent, QWidget* AMasterParent, const QString& AFilename,
                                    bool IsAddHistory) {
  const QString filename = AFilename;  // AFilename may be FFileName itself
  FEventsAdapter->DoProjectClearCurrentPageEvent();
  // The former project is gone before the new file is even read, so a failed open leaves no
  // project open rather than the old one.
  FreeProject();
  if (FPromptAlert && FPromptAlert->IsOpenProjectShowPrompt(filename))
    FPromptAlert->ShowOpenPropInfo(Msg(TFeskMessageID::msgProjectLoadingProjectAlert));
  SetWorkerStatus(TWorkerStatus::psOpening);
  // Shared by the success and the failure path, so the loading panel is taken down either way.
  const auto hidePanel = [this] {
    if (FPromptAlert) FPromptAlert->HideOpenPropInfo();
  };
  try {
    LoadProjectFile(filename);
    CreateDocument();
    DoCreateBackupManager();
    SetBackupTimerEnabled(false);
    FDocument->SetOpenPlatform(TDocumentOpenPlatform::opDesktop);
    FDocument->Open(FMemoryStream, TDocumentOpenMode::omReadWrite, GetFileNameWithoutExtension(FFileName.trimmed()));
    FBackupManager->LoadBackups();
    if (FDocument->IsNeedUpgradePageData() || FDocument->IsNeedUpdateIndexData()) {
      // Whether the backup or the save fails, the cause goes to the log and the user gets one
      // common message. The raise then reaches the outer handler, which frees the project: it is
      // not kept open in a half-upgraded state.
      try {
        // The file on disk is backed up before it is rewritten in the new
        // format, also when only the index changes.
        FDocumentUpdateNotify->BackupBeforeUpgrade();
        DoSaveProject(FFileName, TProjectSaveStorageType::sstProjectUpgrade);
      } catch (const std::exception& e) {
        TLogger::GetInstance().Error(QStringLiteral("Upgrade save error. msg: ") + QString::fromUtf8(e.what()));
        RaiseOlvarError(Msg(TFeskMessageID::msgProjectOpenErrorBySaveAs));
      }
      // Whatever state the upgrade save left the timer in, backups stay off until the displays are
      // loaded.
      SetBackupTimerEnabled(false);
    }
    // Done whether or not an upgrade ran, but after the checks above have decided on one.
    FDocument->PageParam().Version = QString::fromLatin1(kCurrentPageVersion);
    FDocument->ProjectParam().Version = QString::fromLatin1(kCurrentIndexVersion);
    CreateProjectTree(AParent);
    if (FProjectDisplay) FProjectDisplay->LoadProject(true);
    CreateTrashDisplay(AParent);
    CreateMasterDisplay(AMasterParent);
    // Must follow CreateProjectTree, as it sets the status on that display and does nothing
    // without one.
    UpdateProjectStatus();
    // Reached only after the file has loaded, so an unreadable file does not enter the history.
    // The ending is compared case-sensitively: "a.tvlp" is added, "a.TVLP" is not.
    if (IsAddHistory && (filename.endsWith(QStringLiteral("tvlp")) || filename.endsWith(QStringLiteral("tvlt"))))
      AddToRecentProjects(FFileName);
    FDocument->RestartNotification();
    SetBackupTimerEnabled(true);
  } catch (...) {
    // Freeing comes first: with the backup manager gone, EndWork cannot switch backups on for a
    // project that failed to open. The exception then goes on to OpenProject for the prompt.
    FreeProject();
    EndWork(hidePanel);
    throw;
  }
  EndWork(hidePanel);
}

void TProjectManager::EndWork(const std::function<void()>& AEnd, bool AEnableBackups) {
  // The work is done in a destructor so that the status returns to normal even if AEnd throws;
  // otherwise the manager would stay busy and CanWork would keep answering false. Backups are
  // switched on after the status is normal again.
  struct TIdleAgain {
    TProjectManager* manager;
    bool enableBackups;
    ~TIdleAgain() {
      manager->SetWorkerStatus(TWorkerStatus::psNormal);
      if (enableBackups) manager->SetBackupTimerEnabled(true);
    }
  } idle{this, AEnableBackups};
  AEnd();
}

void TProjectManager::UpdateProjectStatus() {
  if (!FProjectDisplay) return;
  // Both checks only ever set read-only and never lift it. The demo project is recognised by its
  // path regardless of case.
  if (FFileName.toLower() == GetDemoFilename().toLower())
    FProjectDisplay->SetProjectStatus(TProjectStatus::psReadonly);
  // The order matters: viewer mode ends the test before the login is looked at, and the role is
  // asked only of a logged-in user. A guest loses the display's functions as well as write access.
  if (!IsViewerMode() && GetUserManager().CheckLogin(false) &&
      GetUserManager().CurrentUserTeamRole() == kTeamRoleGuest) {
    FProjectDisplay->SetProjectStatus(TProjectStatus::psReadonly);
    FProjectDisplay->SetFunctionEnabled(false);
  }
}

void TProjectManager::NotifyEnterpriseSyncState(TEnterpriseProjectSyncState Value) {
  // Stored before the listener runs, so a listener that calls SyncState sees the new value.
  FEnterpriseSyncState = Value;
  if (FOnSyncStateChange) FOnSyncStateChange(Value);
}

TEnterpriseProjectSyncState TProjectManager::SyncState() const {
  // Local changes outrank the last reported state: while IsModified is set the answer is
  // psNeedSync, whatever NotifyEnterpriseSyncState stored.
  if (FDocument && FDocument->EnterpriseParams().IsModified) return TEnterpriseProjectSyncState::psNeedSync;
  return FEnterpriseSyncState;
}

void TProjectManager::AddToRecentProjects(const QString& AFilename) { GetHistoryProjectManager().AddProject(AFilename); }

bool TProjectManager::CreateNew(QWidget* AParent, QWidget* AMasterParent, const TFeskProjectParams& AParams) {
  // DoCreateNew has already freed the half-built project when an exception arrives here, so only
  // the prompt and the report are left to do.
  try {
    DoCreateNew(AParent, AMasterParent, AParams);
    return true;
  } catch (const std::exception& e) {
    PromptAlert(Msg(TFeskMessageID::msgProjectCreateError));
    TFeskLogger::Submit(QStringLiteral("TProjectManager.CreateNew"), QString::fromUtf8(e.what()));
    return false;
  }
}

void TProjectManager::DoCreateNew(QWidget* AParent, QWidget* AMasterParent, const TFeskProjectParams& AParams) {
  // Sent before FreeProject, so listeners can still reach the project that is closing.
  FEventsAdapter->DoProjectCloseEvent();
  FreeProject();
  try {
    // FreeProject keeps the old name. Left in place, it would make the new project look as if it
    // already had a file.
    FFileName.clear();
    CreateDocument();
    FDocument->ProjectParam().Params = AParams;
    TFeskPage* page = FDocument->AddPage(FDocument->GetMainModule(), GetDefaultHomePageName());
    // A new team project starts as never synchronised: empty SyncID, version 0 and IsModified set,
    // so SyncState answers psNeedSync at once. The default title from CreateDocument is replaced
    // on both the project and the main module.
    if (page != nullptr && FDocument->ProjectParam().ProjectType == TFeskProjectType::ptTeamProject) {
      page->SetLockInfoIsMine();
      TFeskEnterpriseParam& team = FDocument->EnterpriseParams();
      team.Author = LoggedInUserIDAsInt();
      team.SyncID.clear();
      team.SyncVersion = 0;
      team.IsModified = true;
      team.CreateTime = QDateTime::currentDateTime();
      FDocument->ProjectParam().Title = AParams.FProjectTitle;
      FDocument->GetMainModule()->SetTitle(AParams.FProjectTitle);
    }
    DoCreateBackupManager();
    SetBackupTimerEnabled(false);
    CreateProjectTree(AParent);
    if (FProjectDisplay) FProjectDisplay->LoadProject(true);
    CreateTrashDisplay(AParent);
    CreateMasterDisplay(AMasterParent);
    // Same order as in an open: the home page and the displays come first, then notifications,
    // then backups.
    FDocument->RestartNotification();
    SetBackupTimerEnabled(true);
  } catch (...) {
    FreeProject();
    throw;
  }
}

// ---------------------------------------------------------------------------
// Closing and the modified state

quint8 TProjectManager::CloseProject() {
  // Cancelled is the starting value, so a project whose display is busy cannot be closed. The
  // method only decides and returns a code; it does not free the project.
  quint8 code = kCloseCancelled;
  if (FProjectDisplay == nullptr || IsProjectStatusIdle(FProjectDisplay->GetProjectStatus())) {
    code = kCloseDone;
    if (CanSave()) {
      const int answer = FDialogs->AskYesNoCancel(Msg(TFeskMessageID::msgMainSaveProjectQuery),
                                                  Msg(TFeskMessageID::msgSave));
      // A save that fails counts as cancelled, so the project stays open and the changes are not
      // lost.
      if (answer == IProjectManagerDialogs::mrYes)
        code = DoSave(TProjectSaveStorageType::sstCloseProject) ? kCloseDone : kCloseCancelled;
      else if (answer == IProjectManagerDialogs::mrNo)
        code = kCloseWithoutSave;
      else
        code = kCloseCancelled;
    }
    // Runs for every answer, also when the user cancels the closing.
    if (FProjectDisplay) FProjectDisplay->UpdateLastOpenPage();
  }
  if (code == kCloseWithoutSave || code == kCloseDone)
    TLogger::GetInstance().Info(QStringLiteral("close project. Filename: ") + FFileName);
  return code;
}

void TProjectManager::SetPageItemModifiedChange(TFeskAbstractNode* PageItem) {
  if (PageItem == nullptr || !FDocument) return;
  TFeskMainModule* mainModule = FDocument->GetMainModule();
  // False while FollowModuleModified is setting a module's own mark. A call caused by that skips
  // the bookkeeping, which would otherwise run into itself, but still reaches the main module part
  // below.
  if (FIsReceivingModifyChange) {
    if (FProjectDisplay) FProjectDisplay->UpdatePageModified(PageItem);
    // The page must belong to one of the document's three modules; a root that is none of them,
    // such as that of a detached page, raises an error.
    TFeskAbstractNode* root = PageItem->GetRootNode();
    TFeskAbstractNode* module = nullptr;
    if (root == mainModule)
      module = mainModule;
    else if (root == FDocument->GetMasterModule())
      module = FDocument->GetMasterModule();
    else if (root == FDocument->GetTrashModule())
      module = FDocument->GetTrashModule();
    else
      RaiseUnknownError();
    FollowModuleModified(module, PageItem);
    if (module == mainModule && FProjectDisplay) FProjectDisplay->UpdatePageModified(mainModule);
  }
  if (PageItem == mainModule) {
    FEventsAdapter->DoProjectModifiedChangeEvent();
    if (FDocument->IsTeamProject()) {
      TFeskEnterpriseParam& team = FDocument->EnterpriseParams();
      // The team mark is only raised here, never lowered: a main module that becomes clean after a
      // local save may still have changes the team has not received.
      if (mainModule->IsModified()) team.IsModified = true;
      if (team.IsModified && FOnSyncStateChange) FOnSyncStateChange(TEnterpriseProjectSyncState::psNeedSync);
    }
  }
}

// Keeps, for each module, the IDs of the changed pages, and clears the module's mark once all of
// them are clean again. With pages A and B changed the record is {A, B}; when A becomes clean, B
// still holds the mark, and when B follows, the record is emptied and the module is marked
// unmodified.
void TProjectManager::FollowModuleModified(TFeskAbstractNode* AModule, TFeskAbstractNode* APageItem) {
  std::set<QString>& changes = FModuleChanges[AModule];
  bool markAs = true;
  if (APageItem->IsModified()) {
    // A module clean until now starts a new record; one marked modified out
    // of sight (nothing recorded) counts as changed itself.
    if (!AModule->IsModified()) changes.clear();
    else if (changes.empty()) changes.insert(AModule->ID());
    changes.insert(APageItem->ID());
  } else if (APageItem == AModule) {
    // The module itself was marked clean, so its record is obsolete; its mark is already right and
    // is not set again.
    changes.clear();
    return;
  } else {
    // With nothing recorded there is no proof that this page was the reason for the module's mark,
    // so the mark stays.
    if (!AModule->IsModified() || changes.empty()) return;
    // A recorded page that can no longer be found was removed from the module, which is a change
    // in itself. It keeps the module modified, as does the module's own ID in the record.
    for (const QString& id : changes) {
      const TFeskAbstractNode* node = id == AModule->ID() ? AModule : AModule->FindNodeByID(id);
      if (node == nullptr || node == AModule || node->IsModified()) return;
    }
    changes.clear();
    markAs = false;
  }
  // Switched off around SetIsModified so that the notification it causes is not recorded as a new
  // change. It must be restored on both ways out, or later page changes would no longer reach
  // their modules.
  FIsReceivingModifyChange = false;
  try {
    AModule->SetIsModified(markAs);
  } catch (...) {
    FIsReceivingModifyChange = true;
    throw;
  }
  FIsReceivingModifyChange = true;
}

// ---------------------------------------------------------------------------
// Sizes and team synchronisation

QPoint TProjectManager::GetMaxValidSize(const TFeskNodeList& ANodes, bool IsOnlyCalculationWorkerSpaceSize) const {
  // The result for an empty list, or for nodes without any loaded page document.
  QPoint result(0, 0);
  for (TFeskAbstractNode* node : ANodes) CollectMaxSize(node, IsOnlyCalculationWorkerSpaceSize, result);
  return result;
}

void TProjectManager::UpgradePagesInStream(QByteArray& AStream) {
  std::unique_ptr<IDocumentStrategy> strategy = GetProjectManagerFactory().CreateDocumentStrategy();
  strategy->BeforeSave(AStream, TDocumentOpenMode::omReadWrite);
  QStringList pictureFiles;
  // The pages come from the team service.
  const QStringList updated = UpgradePeerPagesData(strategy.get(), &pictureFiles);
  // The pictures the converters wrote travel inside the downloaded pages, or
  // the local open would clear their paths.
  ImportUpgradePictures(*strategy, updated, pictureFiles);
  // Closes the session that BeforeSave opened on AStream. The page upgrade and the picture import
  // both work through that session, so they have to come before this call.
  strategy->AfterSave();
}

// Gives back the caller's own pointer on success, so ownership does not change. Null stands for a
// null argument as well as for a failed upgrade.
QByteArray* TProjectManager::UpdatePagesDataToStream(QByteArray* AStream) {
  if (AStream == nullptr) return nullptr;
  try {
    UpgradePagesInStream(*AStream);
    return AStream;
  } catch (...) {
    return nullptr;
  }
}

bool TProjectManager::UpdatePagesData(const QString& AFilename, QByteArray& AStream, bool AIsIndexFile,
                                      const QStringList& ARemovePages) {
  // All changes are made to a copy in memory, and the file is written only after they have
  // succeeded, so a failed update leaves the disk untouched. Failures arrive as exceptions; the
  // return value is true whenever the method returns.
  QByteArray copy = ReadProjectFile(AFilename);
  UpdatePagesDataInStream(copy, AStream, AIsIndexFile, ARemovePages);
  WriteWholeFile(FFileName, copy);
  return true;
}

void TProjectManager::UpdatePagesDataInStream(QByteArray& AContainer, QByteArray& AStream, bool AIsIndexFile,
                                              const QStringList& ARemovePages) {
  AssertTrue(FDocument != nullptr, QStringLiteral("No project is open."));
  // Only page data needs converting; an index is passed on as it is.
  if (!AIsIndexFile) UpgradePagesInStream(AStream);
  FDocument->EnterpriseUpdatePagesData(AContainer, AStream, AIsIndexFile, ARemovePages);
}

void TProjectManager::UpdatePagesDataFromFile(QByteArray& AContainer, const QString& AFile, bool AIsIndexFile,
                                              const QStringList& ARemovePages) {
  AssertTrue(FDocument != nullptr, QStringLiteral("No project is open."));
  if (AIsIndexFile) {
    QByteArray index = ReadPeerIndexFile(AFile);
    FDocument->EnterpriseUpdatePagesData(AContainer, index, true, ARemovePages);
    return;
  }
  // The pages are not gathered in a stream here as UpdatePagesDataInStream does: the callback lets
  // UpgradePeerPatchFile hand them to the sink. Pictures are imported after that, because their
  // URL texts are replaced in pages that must already be in the container.
  FDocument->EnterpriseUpdatePagesData(
      AContainer,
      [&](IDocumentStrategy& AZip, const TFeskDocument::TEntrySink& ASink) {
        QStringList pictureFiles;
        const QStringList updated = UpgradePeerPatchFile(AFile, ASink, &pictureFiles);
        // The pictures the converters wrote go into the project with the pages.
        ImportUpgradePictures(AZip, updated, pictureFiles);
      },
      ARemovePages);
}

bool TProjectManager::MoveToTeamFilePath(bool AOnlyWhenTitleChanged) {
  if (!FDocument || GetCurrentProjectType() != TFeskProjectType::ptTeamProject || FFileName.isEmpty()) return false;
  // With this flag set, a copy whose file title still equals the project title stays where it is,
  // even if the team layer would now choose another folder.
  if (AOnlyWhenTitleChanged &&
      FDocument->ProjectParam().Title == GetTeamServices().GetFileTitleName(FFileName))
    return false;
  const QString target = GetTeamServices().TeamFilePath(this);
  // Absolute paths are compared, so a relative and a full spelling of the same file do not lead to
  // a move onto itself.
  if (target.isEmpty() || QFileInfo(target).absoluteFilePath() == QFileInfo(FFileName).absoluteFilePath()) return false;
  // Never over another file: that copy belongs to someone.
  if (QFileInfo::exists(target)) return false;
  QDir().mkpath(QFileInfo(target).absolutePath());
  // A folder that could not be created shows up here as a failed rename. QFile::rename does not
  // overwrite an existing file either, which covers one that appears after the check above.
  if (!QFile::rename(FFileName, target)) {
    TLogger::GetInstance().Error(QStringLiteral("Moving the team copy failed: ") + FFileName);
    return false;
  }
  // The old name is kept for the event, which tells listeners what the project was called before.
  // FFileName changes only after the rename has succeeded, so each earlier return leaves it
  // pointing at the real file.
  const QString former = FFileName;
  FFileName = target;
  AddToRecentProjects(FFileName);
  FEventsAdapter->DoProjectAfterSaveAs(former);
  return true;
}

}  // namespace tavlo
