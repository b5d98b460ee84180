#pragma once

// The one owner of the signed-in account's style libraries: follows the
// login, installs the default libraries for a new account, adds, removes and
// applies styles, adds libraries, and tells its listeners of every change.
// Main thread only.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/observer.h"
#include "libraries/stylelib/style_library_data.h"

namespace tavlo {

class TComStyleLibraryCloudManager;
class TFeskComponent;
class TFullScreenAlertWindow;
class TLibArchive;
class TUndoManager;
class TUserManager;

class TComStyleLibraryManager : public IObserver {
 public:
  // The single instance, made on first use.
  static TComStyleLibraryManager& I();
  // Frees the instance (tests); the next I() makes a new one.
  static void Reset();
  // The instance when one was made; nullptr otherwise.
  static TComStyleLibraryManager* Existing();

  TComStyleLibraryManager();
  ~TComStyleLibraryManager() override;

  // IObserver: the user manager's login messages.
  void DoObserverNotify(TMessage* AMsg) override;

  // One listener per owner; a second registration of an owner is ignored.
  void RegisterChanges(const void* AOwner, TStyleLibraryChangeEvent AEvent);
  void UnRegisterChangeEvent(const void* AOwner);

  void Load();
  // Loads the signed-in account's libraries when nothing is loaded yet.
  void ValidateLoad();
  void SwitchLibrary(const QString& ALibraryID);
  // ALib receives the new identifier and owner. Raises (logged) on failure.
  void AddLibrary(TLibraryRec& ALib);
  void CreateDefaultLibrary();
  void UpdateLibrary(const TLibraryRec& ALibRec);
  // A failure while painting or writing takes the style out again and raises.
  void AddComStyle(TFeskComponent* ACom);
  // AComStyle belongs to the current library (which frees it) or to the caller.
  void RemoveComStyle(TComStyleEntry* AComStyle);
  // One undo step for all components; failures are logged, not raised.
  void ApplyStyle2Com(const QList<TFeskComponent*>& AComs, TComStyleEntry* AStyle);

  using TFail = std::function<void(const QString& AError)>;
  using TIDs = std::function<void(const QString& ALocalID, const QString& ACloudID)>;
  // Deletes the library, in the cloud first when it has a cloud identifier.
  void RemoveLibrary(QObject* AOwner, const TLibraryRec& ALibRec, TFail AFail, TIDs ASuccess);
  // All libraries of the account with the service, under a veil.
  void SyncAll();
  void SyncLibrary(QObject* AOwner, TLibraryRec& ALibRec, TFail AFail, TIDs ASuccess);
  TComStyleLibraryCloudManager& CloudManager() { return *FCloudManager; }
  // The veil while all libraries synchronise; none otherwise.
  TFullScreenAlertWindow* Veil() const;
  // "Now" for the name of a library made when none remains (tests fix it).
  void SetClock(std::function<QDateTime()> AClock) { FClock = std::move(AClock); }

  TStyleLibraryIndex& LibraryIndex() { return *FLibraryIndex; }
  TStyleLibrary* CurrentLibrary() const { return FCurrentLibrary.get(); }
  const QString& CurrentUser() const { return FCurrentUser; }
  void SetCurrentUser(const QString& V) { FCurrentUser = V; }
  TUndoManager* UndoManager() const { return FUndoManager; }
  void SetUndoManager(TUndoManager* V) { FUndoManager = V; }
  bool IsLoaded() const { return FIsLoaded; }
  // The account folder of the current user, with "/".
  QString AccountFolder() const;
  // The package of default libraries; "comStyleLibrarys.zip" in the program's
  // data folder unless set.
  QString DefaultPackageFile() const;
  void SetDefaultPackageFile(const QString& AFile) { FDefaultPackageFile = AFile; }

 private:
  struct TListener {
    const void* Owner;
    TStyleLibraryChangeEvent Event;
  };
  void Announce(TComStyleLibraryActionType AAction);
  void SelectLibrary(const QString& AID);
  void ClearAccount();
  void WatchUserManager();
  // The defaults, or the index rebuilt from library folders that lost it.
  void EnsureLibraries(const QString& AFolder);
  void InstallDefaultLibraries(const QString& AFolder);
  void ReloadAfterSync(bool AAnnounce);
  bool DoExtractStyle(const QString& AFolder, const TLibArchive& APackage, const QString& AOldID,
                      const QString& ANewID);

  std::unique_ptr<TStyleLibrary> FCurrentLibrary;
  std::unique_ptr<TStyleLibraryIndex> FLibraryIndex;
  std::vector<TListener> FChangeEventList;
  QString FCurrentUser;
  TUndoManager* FUndoManager = nullptr;
  bool FIsLoaded = false;
  QPointer<TUserManager> FUserManager;
  QString FDefaultPackageFile;
  std::unique_ptr<TComStyleLibraryCloudManager> FCloudManager;
  QPointer<QObject> FPrompt;  // a TFullScreenAlertWindow
  std::function<QDateTime()> FClock;
};

}  // namespace tavlo
