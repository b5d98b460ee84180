#pragma once

// The one object that holds the open project: its file, the in-memory copy of
// that file, the document built from it, the backups and the displays. The
// main window makes one per project it opens or creates and frees it when the
// project closes.

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "core/editor_records.h"
#include "core/enum_names.h"
#include "document/page_tree.h"

class QWidget;

namespace tavlo {

class IDocumentStrategy;
class IMasterDisplay;
class IProjectAlert;
class IProjectDisplay;
class IProjectManagerDialogs;
class ITrashDisplay;
class TBackupManager;
class TDocumentNotify;
class TDocumentUpdateNotify;
class TFeskDocument;
class TProjectEventAdapter;
class TProjectFragment;
class TProjectPropertities;
enum class TProjectSaveStorageType : int;
enum class TTemplateType : int;

// What the manager is doing; a status other than psNormal is only taken from
// psNormal, so a nested operation never overwrites the enclosing one.
TAVLO_ENUM(TWorkerStatus, psNormal, psOpening, psSaving, psBackuping, psRestore, psWorking)

// Synchronisation state of a team project as the team layer reports it.
enum class TEnterpriseProjectSyncState : int { psNone, psNeedSync };
// Whether a team synchronisation is running.
enum class TEnterpriseProjectSyncOperation : int { psoNone, psoSync };
class ITeamProject;

// Close codes of CloseProject.
inline constexpr quint8 kCloseCancelled = 0;
inline constexpr quint8 kCloseWithoutSave = 1;
inline constexpr quint8 kCloseDone = 3;

class TProjectManager : public QObject {
 public:
  // Asks the registered project factory for the prompt alert (it raises
  // "Instantiation class is empty" when none is registered).
  explicit TProjectManager(QObject* AOwner = nullptr);
  ~TProjectManager() override;
  TProjectManager(const TProjectManager&) = delete;
  TProjectManager& operator=(const TProjectManager&) = delete;

  // Opens a project file: AParent receives the page tree and the trash, AMasterParent
  // the masters list. Errors are shown and reported; false after any of them.
  bool OpenProject(QWidget* AParent, QWidget* AMasterParent, const QString& AFilename, bool IsAddHistory);
  // A new, never-saved project.
  bool CreateNew(QWidget* AParent, QWidget* AMasterParent, const TFeskProjectParams& AParams);
  bool Save();
  bool SaveAs();
  // kCloseCancelled (stays open), kCloseWithoutSave, or kCloseDone (saved or unchanged).
  quint8 CloseProject();
  // Reloads from the file with a synchronisation backup first; errors are shown.
  bool ReloadProject();
  // Reloads from the file; errors pass on.
  void ReloadProjectThrowException(bool ForceBackup);

  // No document, or the document is modified.
  bool CanSave() const;
  // Never saved, or the file vanished.
  bool CanSaveAs() const;
  // Idle, with a page tree that is idle too.
  bool CanWork() const;
  bool CanSaveNow() const { return CanWork() && CanSave(); }

  // Team conversion is the team services' (EnterpriseUpdateToTeamFile); for a
  // personal project the name is taken and the document marked modified.
  void SetFileName(const QString& AFilename, bool AIsTeamProject);

  QString GetName() const;
  QString GetID() const;
  const QString& FileName() const { return FFileName; }
  QString GetFileNameWithoutExtension() const;
  // The file name without folder and extension, trimmed of blanks and control characters.
  static QString GetFileNameWithoutExtension(const QString& AFilename);
  // The window title: "{ title }" for a team project, else the file name.
  QString GetProjectCaption() const;
  bool GetIsTeamProject() const;
  TFeskDocument* GetDocument() const { return FDocument.get(); }
  static QString GetDefaultProjectName();
  static QString GetDefaultHomePageName();

  TWorkerStatus GetWorkerStatus() const { return FWorkerStatus; }
  void SetWorkerStatus(TWorkerStatus Value);

  // A ZIP container holding "Main.tvlk". Any error gives false.
  static bool ValidateFileFormat(IDocumentStrategy& AZip);
  static bool ValidateFileFormat(const QByteArray& AStream);
  static bool ValidateFileFormat(const QString& AFilename);
  // A valid container whose index has an "enterprise" element.
  static bool ValidateEnterpriseFileFormat(IDocumentStrategy& AZip);
  static bool ValidateEnterpriseFileFormat(const QByteArray& AStream);

  // Largest width and height over the pages of ANodes and below: page sizes, or
  // the content rectangles of the page documents.
  QPoint GetMaxValidSize(const TFeskNodeList& ANodes, bool IsOnlyCalculationWorkerSpaceSize) const;  // test seam: kept for the tests.

  // Team synchronisation: merges downloaded data into the file AFilename and
  // writes it over FileName(); the caller reloads. Errors pass on.
  bool UpdatePagesData(const QString& AFilename, QByteArray& AStream, bool AIsIndexFile,
                       const QStringList& ARemovePages);
  // Upgrades the pages inside the container in AStream; nullptr on any error.
  QByteArray* UpdatePagesDataToStream(QByteArray* AStream);  // test seam: kept for the tests.
  // The same merge on a copy of the file in memory: AContainer receives the
  // downloaded data; nothing is written. Errors pass on.
  void UpdatePagesDataInStream(QByteArray& AContainer, QByteArray& AStream, bool AIsIndexFile,
                               const QStringList& ARemovePages);
  // The same with the downloaded data in the file AFile, never held whole: an
  // index is read up to an entry's cap, an archive one entry at a time, its
  // pages held to the page limits and upgraded as they are read.
  void UpdatePagesDataFromFile(QByteArray& AContainer, const QString& AFile, bool AIsIndexFile,
                               const QStringList& ARemovePages);

  // The document reports that a node's modified flag changed.
  virtual void SetPageItemModifiedChange(TFeskAbstractNode* PageItem);

  // Shows the text through the prompt alert.
  void PromptAlert(const QString& AText);
  // Tells the user which pages of the project just opened had no content in
  // the file.
  void ReportPagesWithoutData();
  IProjectAlert* GetPromptAlert() const { return FPromptAlert.get(); }
  // The save and close questions; the desktop dialogs unless replaced (not owned).
  IProjectManagerDialogs& Dialogs() const { return *FDialogs; }
  void SetDialogs(IProjectManagerDialogs* ADialogs);  // test seam: kept for the tests.

  bool IsUseBackup() const { return FIsUseBackup; }
  void SetIsUseBackup(bool Value) { FIsUseBackup = Value; }
  // Opened for reading only: the file's write permission is neither changed nor needed.
  bool IsReadOnly() const { return FReadonly; }
  void SetIsReadOnly(bool Value) { FReadonly = Value; }
  TBackupManager* BackupManager() const { return FBackupManager.get(); }
  IProjectDisplay* Display() const { return FProjectDisplay.get(); }
  IMasterDisplay* Masters() const { return FMasterDisplay.get(); }
  ITrashDisplay* TrashDisplay() const { return FTrashDisplay.get(); }
  TProjectEventAdapter* Events() const { return FEventsAdapter.get(); }
  // The whole project file as last read or written.
  const QByteArray& MemoryStream() const { return FMemoryStream; }
  TProjectFragment* Fragment() const { return FFragment.get(); }
  TProjectPropertities* Propertities() const { return FPropertities.get(); }
  // Packs the saved project (one fragment and thumbnail per page, the page index
  // and the project file) and hands it to the template service; errors are shown.
  void UploadTemplate(TTemplateType ATemplateType);
  // Writes the upload archive to AArchive; errors pass on.
  void BuildTemplateArchive(const QString& AArchive);

  using TSyncStateChangeProc = std::function<void(TEnterpriseProjectSyncState)>;
  const TSyncStateChangeProc& OnSyncStateChange() const { return FOnSyncStateChange; }
  void SetOnSyncStateChange(TSyncStateChangeProc Value) { FOnSyncStateChange = std::move(Value); }
  TEnterpriseProjectSyncState EnterpriseSyncState() const { return FEnterpriseSyncState; }
  void SetEnterpriseSyncState(TEnterpriseProjectSyncState Value) { FEnterpriseSyncState = Value; }
  // Sets the state and tells OnSyncStateChange.
  void NotifyEnterpriseSyncState(TEnterpriseProjectSyncState Value);
  // psNeedSync while the team data is modified, else the state last set.
  TEnterpriseProjectSyncState SyncState() const;
  TEnterpriseProjectSyncOperation SyncOperationState() const { return FSyncOperationState; }
  void SetSyncOperationState(TEnterpriseProjectSyncOperation Value) { FSyncOperationState = Value; }
  // The team layer's object of this project; null without a team service.
  ITeamProject* TeamProject() const { return FTeamProject.get(); }
  // The backup timer stops and runs again around a synchronisation.
  void PauseBackups() { SetBackupTimerEnabled(false); }
  void ResumeBackups() { SetBackupTimerEnabled(true); }
  using TCloseProc = std::function<void(QObject*)>;
  const TCloseProc& CloseProc() const { return FCloseProc; }
  void SetCloseProc(TCloseProc Value) { FCloseProc = std::move(Value); }

 protected:
  // Reads the whole file into the memory copy; refuses files it cannot use.
  void LoadProjectFile(const QString& AFilename);
  void CreateDocument();
  void DoCreateBackupManager();
  void SetBackupTimerEnabled(bool AValue);
  void CreateProjectTree(QWidget* AParent);
  void CreateMasterDisplay(QWidget* AMasterParent);
  void CreateTrashDisplay(QWidget* AParent);
  void DoProjectTreeChange();
  void FreeProject();
  void DoOpenProject(QWidget* AParent, QWidget* AMasterParent, const QString& AFilename, bool IsAddHistory);
  void DoCreateNew(QWidget* AParent, QWidget* AMasterParent, const TFeskProjectParams& AParams);
  void UpdateProjectStatus();
  void UpgradePagesInStream(QByteArray& AStream);
  // A team project's copy moves to where its title and IDs put it: a rename
  // onto a free target; a failure keeps the old file and name. True when moved.
  bool MoveToTeamFilePath(bool AOnlyWhenTitleChanged);
  void AddToRecentProjects(const QString& AFilename);

  // Saving and reloading.
  bool DoSave(TProjectSaveStorageType AStorageType);
  void SaveToCurrentFile(TProjectSaveStorageType AStorageType);
  // The tree and the receiver hear that a save ended; the manager is idle again.
  void EndSave(TProjectSaveStorageType AStorageType, bool AEnableBackups);
  void DoSaveAsForError();
  void DoSaveProject(const QString& AFilename, TProjectSaveStorageType AStorageType);
  bool DoSaveAs(TProjectSaveStorageType AStorageType);
  QString ChooseSaveFileName();
  void ShowSaveError(std::exception_ptr AError, const QString& AModule);
  void DoReopenProject(QWidget* AParent, QWidget* AMasterParent);
  // Ends an operation: runs AEnd, then the status is psNormal again (and the
  // backup timer runs again when asked) even when AEnd raises.
  void EndWork(const std::function<void()>& AEnd, bool AEnableBackups = false);
  // Notes why the module is modified, or clears it when every change that
  // marked it has been taken back.
  void FollowModuleModified(TFeskAbstractNode* AModule, TFeskAbstractNode* APageItem);

 private:
  QString FFileName;
  QByteArray FMemoryStream;
  TWorkerStatus FWorkerStatus = TWorkerStatus::psNormal;
  std::unique_ptr<TFeskDocument> FDocument;
  std::unique_ptr<TBackupManager> FBackupManager;
  std::unique_ptr<IProjectDisplay> FProjectDisplay;
  std::unique_ptr<IMasterDisplay> FMasterDisplay;
  std::unique_ptr<ITrashDisplay> FTrashDisplay;
  std::unique_ptr<IProjectAlert> FPromptAlert;
  IProjectManagerDialogs* FDialogs = nullptr;
  bool FIsReceivingModifyChange = true;
  // Per module marked modified: the nodes whose changes marked it since it was
  // last clean, by identifier; the module's own identifier when it was marked
  // itself. Undo clears the module only when all of them are clean again.
  std::map<const TFeskAbstractNode*, std::set<QString>> FModuleChanges;
  bool FIsUseBackup = true;
  std::unique_ptr<TProjectEventAdapter> FEventsAdapter;
  bool FReadonly = false;
  TEnterpriseProjectSyncState FEnterpriseSyncState = TEnterpriseProjectSyncState::psNone;
  TSyncStateChangeProc FOnSyncStateChange;
  TCloseProc FCloseProc;
  TEnterpriseProjectSyncOperation FSyncOperationState = TEnterpriseProjectSyncOperation::psoNone;
  // Last: it goes first, and its requests with it.
  std::unique_ptr<ITeamProject> FTeamProject;
  // The document's sinks; the document holds them by plain pointer.
  std::unique_ptr<TDocumentNotify> FDocumentNotify;
  std::unique_ptr<TDocumentUpdateNotify> FDocumentUpdateNotify;
  std::unique_ptr<TProjectFragment> FFragment;
  std::unique_ptr<TProjectPropertities> FPropertities;
};

}  // namespace tavlo
