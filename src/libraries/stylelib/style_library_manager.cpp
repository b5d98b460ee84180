/*
 * Keeps the style libraries of the signed-in account: it loads them or seeds them on disk, selects
 * the one on show, edits libraries and styles, and passes sync work to the cloud manager. A login
 * message sets the current user and leads to Load, which fills the index and selects a library,
 * and registered listeners then hear an announcement. The index lists the libraries and is shared
 * with the cloud manager, while the current library holds what is on show. Folders derive from the
 * current user, so that must be set before anything is loaded or saved.
 */
#include "libraries/stylelib/style_library_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <sstream>

#include "account/user_manager.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/group_commands.h"
#include "core/undo_manager.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/local_clock.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/sys_utils.h"
#include "foundation/user_manager.h"
#include "libraries/stylelib/style_cloud_manager.h"
#include "libraries/stylelib/style_library_utils.h"
#include "libraries/common/lib_archive.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// The holder is a function-local static, built on the first call, so its creation does not depend
// on the initialisation order of other globals. The pointer inside can be emptied and filled
// again.
std::unique_ptr<TComStyleLibraryManager>& StyleManagerInstance() {
  static std::unique_ptr<TComStyleLibraryManager> instance;
  return instance;
}

TLogger& StyleLog() { return TLogger::GetInstance(); }

QString StyleWhatText(const std::exception& AError) { return QString::fromUtf8(AError.what()); }

// Subfolders do not count: a folder that holds nothing but library folders gives false, and so
// does a missing one. Hidden files do count.
bool HasStyleFilesDirectly(const QString& AFolder) {
  return !QDir(AFolder).entryList(QDir::Files | QDir::Hidden).isEmpty();
}

// Appends just when the attribute is missing, because an XML element must not carry the same
// attribute twice.
void SetOrAddStyleAttr(pugi::xml_node ANode, const char* AName, const QString& AValue) {
  pugi::xml_attribute attr = ANode.attribute(AName);
  if (!attr) attr = ANode.append_attribute(AName);
  attr.set_value(AValue.toUtf8().constData());
}

// Turns a failed save into an exception, so that DoExtractStyle handles it in the same catch block
// as its other errors.
void WriteStyleFileOrRaise(const QString& APath, const QByteArray& AData) {
  QString error;
  if (!SaveFileAtomically(APath, AData, &error)) RaiseOlvarError(error);
}

}  // namespace

// Builds the manager on first use and again after Reset. A reference taken before Reset is
// dangling afterwards, so call this anew instead of storing the result.
TComStyleLibraryManager& TComStyleLibraryManager::I() {
  if (!StyleManagerInstance()) StyleManagerInstance() = std::make_unique<TComStyleLibraryManager>();
  return *StyleManagerInstance();
}

void TComStyleLibraryManager::Reset() { StyleManagerInstance().reset(); }

// Unlike I(), this gives null when there is no manager and does not create one.
TComStyleLibraryManager* TComStyleLibraryManager::Existing() { return StyleManagerInstance().get(); }

// The cloud manager gets a raw pointer to the index, so later loads refill that same object
// instead of replacing it. Members initialise in declaration order, not in the order written here,
// so FLibraryIndex has to be declared ahead of FCloudManager.
TComStyleLibraryManager::TComStyleLibraryManager()
    : FLibraryIndex(std::make_unique<TStyleLibraryIndex>(GetComStyleLibraryPath())),
      FCloudManager(std::make_unique<TComStyleLibraryCloudManager>(FLibraryIndex.get())) {
  RegistePropMap();
  WatchUserManager();
}

// Unregisters so that no later login message reaches a destroyed object. Deleting a null prompt
// has no effect, so no check is needed.
TComStyleLibraryManager::~TComStyleLibraryManager() {
  delete FPrompt.data();
  if (FUserManager) FUserManager->Observable().UnRegObserver(this);
}

// Runs in the constructor and again from ValidateLoad, which picks up a user manager made after
// this object. The early return prevents a second registration.
void TComStyleLibraryManager::WatchUserManager() {
  if (FUserManager) return;
  // The user manager is made at start-up; a program without accounts has none.
  FUserManager = account::ExistingUserManager();
  if (FUserManager) FUserManager->Observable().RegObserver(this);
}

// Messages of other types are ignored. A repeated login message for the same address does not load
// again, since the old and new addresses match. After a logout ClearAccount has emptied the
// address, so the same user signing in again differs from the previous value and does load.
void TComStyleLibraryManager::DoObserverNotify(TMessage* AMsg) {
  auto* message = dynamic_cast<TUserMessage*>(AMsg);
  if (message == nullptr) return;
  const QString previous = FCurrentUser;
  FCurrentUser = GetUserManager().CurrentUserEmail();
  StyleLog().Info(QStringLiteral("Check user login state : ") + FCurrentUser);
  if (message->LoginStatus == TLoginStatus::LsLogout || FCurrentUser.isEmpty()) {
    ClearAccount();
  } else if (FCurrentUser != previous) {
    Load();
  }
}

// Announces the same action as a load, so listeners redraw from the emptied index and library.
void TComStyleLibraryManager::ClearAccount() {
  FLibraryIndex->Clear();
  FCurrentUser.clear();
  if (FCurrentLibrary) FCurrentLibrary->Clear();
  Announce(TComStyleLibraryActionType::atLoadLibrarys);
}

// One entry per owner: a second registration by the same owner is dropped and the first callback
// stays. To change a callback, unregister first.
void TComStyleLibraryManager::RegisterChanges(const void* AOwner, TStyleLibraryChangeEvent AEvent) {
  for (const TListener& listener : FChangeEventList) {
    if (listener.Owner == AOwner) return;
  }
  FChangeEventList.push_back({AOwner, std::move(AEvent)});
}

void TComStyleLibraryManager::UnRegisterChangeEvent(const void* AOwner) {
  std::erase_if(FChangeEventList, [AOwner](const TListener& listener) { return listener.Owner == AOwner; });
}

// Walks a copy of the list, so a callback may register or unregister listeners without disturbing
// the loop. A listener added during the round is first called at the next announcement.
void TComStyleLibraryManager::Announce(TComStyleLibraryActionType AAction) {
  const std::vector<TListener> listeners = FChangeEventList;
  for (const TListener& listener : listeners) {
    // A listener unregistered by an earlier one is not called.
    const bool registered = std::any_of(FChangeEventList.begin(), FChangeEventList.end(),
                                        [&](const TListener& l) { return l.Owner == listener.Owner; });
    if (registered && listener.Event) listener.Event(this, AAction);
  }
}

// Callers append a library identifier straight to this path, so it has to end with a slash.
QString TComStyleLibraryManager::AccountFolder() const {
  return StyleAccountFolder(GetComStyleLibraryPath(), FCurrentUser);
}

QString TComStyleLibraryManager::DefaultPackageFile() const {
  if (!FDefaultPackageFile.isEmpty()) return FDefaultPackageFile;
  return GetResourceDataPath() + QStringLiteral("/comStyleLibrarys.zip");
}

// Covers a login that took place before this manager was watching, for which no message will
// arrive: the address is fetched directly. It does nothing once a load has run, a user is known or
// the index holds libraries.
void TComStyleLibraryManager::ValidateLoad() {
  WatchUserManager();
  if (FIsLoaded || !FCurrentUser.isEmpty() || FLibraryIndex->Count() > 0) return;
  const QString email = GetUserManager().CurrentUserEmail();
  if (email.isEmpty()) return;
  FCurrentUser = email;
  Load();
}

// EnsureLibraries comes first because it may write the index file that Reload then reads. The
// folder is created afterwards as well, since installing the defaults can stop before making it.
void TComStyleLibraryManager::Load() {
  const QString folder = AccountFolder();
  EnsureLibraries(folder);
  QDir().mkpath(folder);
  try {
    FLibraryIndex->Reload(folder);
  } catch (const std::exception& error) {
    StyleLog().Error(QStringLiteral("TStylelibraryIndex.Load : ") + StyleWhatText(error));
  }
  if (FLibraryIndex->Count() > 0) {
    QString last = GetAppOption().ComStyleLibrary().LastUsedLibrary().Get(FCurrentUser);
    // A remembered library that is no longer in the index falls back to the empty identifier,
    // which stands for all libraries together.
    if (FLibraryIndex->ItemByID(last) == nullptr) last.clear();
    SelectLibrary(last);
    Announce(TComStyleLibraryActionType::atLoadLibrarys);
  } else {
    // Nothing is announced here because AddLibrary, which this ends in, selects the new library
    // and announces it itself.
    CreateDefaultLibrary();
  }
  FIsLoaded = true;
}

// A file lying directly in the account folder is taken as the sign of an existing index, and
// nothing is touched. With library folders but no such file, the index is rebuilt from them. The
// packaged defaults are installed when the folder is missing or the rebuild reports nothing.
void TComStyleLibraryManager::EnsureLibraries(const QString& AFolder) {
  if (QFileInfo::exists(AFolder) && HasStyleFilesDirectly(AFolder)) return;
  // Library folders whose account index was lost are listed again, not
  // hidden behind a fresh set of defaults.
  if (QFileInfo::exists(AFolder)) {
    TStyleLibraryIndex rebuilt(AFolder);
    if (rebuilt.RebuildFromFolders(FCurrentUser)) {
      try {
        rebuilt.Save();
        StyleLog().Info(QStringLiteral("Style library index rebuilt from its library folders: ") + AFolder);
      } catch (const std::exception& error) {
        StyleLog().Error(QStringLiteral("TStyleLibraryIndex.Save : ") + StyleWhatText(error));
      }
      return;
    }
  }
  InstallDefaultLibraries(AFolder);
}

// Copies the packaged libraries into the account folder, each under a fresh identifier, and writes
// an index of those that were extracted. The package's own index is read before any folder is
// made, so an unreadable package leaves the disk unchanged.
void TComStyleLibraryManager::InstallDefaultLibraries(const QString& AFolder) {
  StyleLog().Info(QStringLiteral("Check default comStyleLibrarys is exist."));
  const QString packagePath = DefaultPackageFile();
  std::unique_ptr<TLibArchive> package;
  TStyleLibraryIndex index(AFolder);
  try {
    package = std::make_unique<TLibArchive>(TLibArchive::OpenFile(packagePath));
    index.LoadFromBytes(package->Read(QStringLiteral("index.xml")));
  } catch (const std::exception&) {
    StyleLog().Error(QStringLiteral("Default comStyleLibrarys is not valid zip file!"));
    return;
  }
  QDir().mkpath(AFolder);
  // The record pointers are copied first because index.Remove in the loop changes the list being
  // walked.
  std::vector<TLibraryRec*> records(index.LibraryList().begin(), index.LibraryList().end());
  for (TLibraryRec* rec : records) {
    const QString oldID = rec->ID;
    const QString newID = GetGUID();
    bool extracted = false;
    if (IsSafeStyleLibraryID(oldID)) {
      extracted = DoExtractStyle(AFolder, *package, oldID, newID);
    } else {
      StyleLog().Error(QStringLiteral("Default style library skipped, its identifier names no folder: ") + oldID);
    }
    if (extracted) {
      // The record keeps its old identifier until extraction has worked, because index.Remove in
      // the other branch finds it by that one.
      rec->ID = newID;
    } else {
      index.Remove(oldID);
    }
  }
  // No index is written when nothing was extracted. Otherwise the default name goes to whichever
  // library stands first after the removals.
  if (index.Count() > 0) {
    index.Items(0)->Name = Msg(TFeskMessageID::msgComStyleLibraryDefaultLibraryName);
    try {
      index.Save();
    } catch (const std::exception& error) {
      StyleLog().Error(QStringLiteral("TStyleLibraryIndex.Save : ") + StyleWhatText(error));
    }
  }
  StyleLog().Info(QStringLiteral("Extract default comStyleLibrarys successful!"));
}

// Unpacks one library and returns true, or removes its partly written folder and returns false,
// whereupon the caller drops the record. With old identifier A and new identifier B, the entry
// A/styles/s1.xml becomes B/styles/s1.xml under the account folder.
bool TComStyleLibraryManager::DoExtractStyle(const QString& AFolder, const TLibArchive& APackage,
                                             const QString& AOldID, const QString& ANewID) {
  const QString libFolder = AFolder + ANewID + QLatin1Char('/');
  try {
    const QByteArray indexBytes = APackage.Read(AOldID + QStringLiteral("/index.xml"));
    pugi::xml_document doc;
    if (!doc.load_buffer(indexBytes.constData(), static_cast<size_t>(indexBytes.size()))) {
      RaiseOlvarError(AOldID + QStringLiteral("/index.xml"));
    }
    if (!QDir().mkpath(libFolder + QStringLiteral("styles")) || !QDir().mkpath(libFolder + QStringLiteral("thumbs"))) {
      RaiseUnknownError();
    }
    // Taken once, so that the styles of this library share one creation time.
    const QString timeText = StyleCreateTimeToText(LocalNow());
    pugi::xml_node root = doc.document_element();
    // Unusable styles are gathered here and removed after the loop, since removing the node being
    // visited would break the step to its next sibling.
    std::vector<pugi::xml_node> skipped;
    for (pugi::xml_node style = root.first_child(); style; style = style.next_sibling()) {
      if (style.type() != pugi::node_element) continue;
      const QString styleID = QString::fromUtf8(style.attribute("id").value());
      if (!IsSafeStyleLibraryID(styleID)) {
        StyleLog().Error(QStringLiteral("Default style skipped, its identifier names no file: ") + styleID);
        skipped.push_back(style);
        continue;
      }
      // Values from the package are overwritten, not kept: the copies start as the current user's,
      // neither deleted nor synced.
      SetOrAddStyleAttr(style, "owner", FCurrentUser);
      SetOrAddStyleAttr(style, "isdeleted", QStringLiteral("False"));
      SetOrAddStyleAttr(style, "isSync", QStringLiteral("False"));
      SetOrAddStyleAttr(style, "createtime", timeText);
      // An exception while reading or writing either file gives up the whole library, not just
      // this style.
      for (const auto& [folder, ext] : {std::pair{QStringLiteral("styles"), QStringLiteral(".xml")},
                                         std::pair{QStringLiteral("thumbs"), QStringLiteral(".png")}}) {
        const QString name = AOldID + QLatin1Char('/') + folder + QLatin1Char('/') + styleID + ext;
        WriteStyleFileOrRaise(libFolder + folder + QLatin1Char('/') + styleID + ext, APackage.Read(name));
      }
    }
    // The files of these styles were not copied, so their entries must go too, or the new index
    // would list styles without files.
    for (const pugi::xml_node& style : skipped) root.remove_child(style);
    SetOrAddStyleAttr(root, "id", ANewID);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    // Written last, after the style and thumbnail files it lists.
    WriteStyleFileOrRaise(libFolder + QStringLiteral("index.xml"), QByteArray::fromStdString(out.str()));
    return true;
  } catch (const std::exception& error) {
    StyleLog().Error(QStringLiteral("Default style library not extracted: ") + StyleWhatText(error));
    // The folder is named by a newly made identifier, so this clears what this call wrote and no
    // earlier library.
    QDir(libFolder).removeRecursively();
    return false;
  }
}

// Points the current library at the given identifier and reads it from disk; an empty one shows
// the account folder as a whole. It does not announce, so callers can finish their own work first;
// SwitchLibrary adds the announcement.
void TComStyleLibraryManager::SelectLibrary(const QString& AIDGiven) {
  // An identifier from the index names a folder only when it may.
  QString AID = AIDGiven;
  // A refused identifier falls back to showing all libraries, so it does not become part of a
  // path.
  if (!AID.isEmpty() && !IsSafeStyleLibraryID(AID)) {
    StyleLog().Error(QStringLiteral("Style library not shown, its identifier names no folder: ") + AID);
    AID.clear();
  }
  const QString folder = AccountFolder() + AID;
  if (FCurrentLibrary) {
    // The existing object is refilled, so a pointer to the library itself stays valid across a
    // switch. Path and identifier are set before Load.
    FCurrentLibrary->SetLibraryPath(folder);
    FCurrentLibrary->SetID(AID);
    try {
      FCurrentLibrary->Load();
    } catch (const std::exception&) {
      // Logged by the library; what was read stays.
    }
  } else {
    try {
      FCurrentLibrary = FLibraryIndex->GetStyleLibrary(AID);
    } catch (const std::exception&) {
      FCurrentLibrary.reset();
    }
  }
  FLibraryIndex->SetSelectedItem(FLibraryIndex->ItemByID(AID));
  // Load reads this back for the same user at the next sign-in.
  GetAppOption().ComStyleLibrary().LastUsedLibrary().Push(FCurrentUser, AID);
}

void TComStyleLibraryManager::SwitchLibrary(const QString& ALibraryID) {
  SelectLibrary(ALibraryID);
  Announce(TComStyleLibraryActionType::atSwitchLibrary);
}

// Fills in the identifier and owner of the caller's record, overwriting what was there. A failed
// save does not stop the addition, but an error elsewhere is logged and raised again for the
// caller.
void TComStyleLibraryManager::AddLibrary(TLibraryRec& ALib) {
  try {
    ALib.ID = GetGUID();
    ALib.OwnerEmail = FCurrentUser;
    FLibraryIndex->AppendLibrary(ALib);
    if (!FCurrentLibrary) FCurrentLibrary = std::make_unique<TStyleLibrary>();
    FCurrentLibrary->Clear();
    FCurrentLibrary->SetID(ALib.ID);
    FCurrentLibrary->SetName(ALib.Name);
    FCurrentLibrary->SetDescription(ALib.Description);
    FCurrentLibrary->SetLibraryPath(AccountFolder() + ALib.ID);
    try {
      // Both saves come before SelectLibrary, which reads the library back from disk.
      FLibraryIndex->Save();
      FCurrentLibrary->Save();
    } catch (const std::exception&) {
      // Logged where it failed; the library is made all the same.
    }
    SelectLibrary(ALib.ID);
    Announce(TComStyleLibraryActionType::atAddLibrary);
  } catch (const std::exception& error) {
    StyleLog().Error(QStringLiteral("TComStyleLibraryManager.AddLibrary : ") + StyleWhatText(error));
    RaiseOlvarError(StyleWhatText(error));
  }
}

void TComStyleLibraryManager::CreateDefaultLibrary() {
  TLibraryRec rec;
  rec.Name = Msg(TFeskMessageID::msgComStyleLibraryDefaultLibraryName);
  AddLibrary(rec);
}

// The new name and description go to three places: the index record, the library's own file, and
// the current library if it is the one changed.
void TComStyleLibraryManager::UpdateLibrary(const TLibraryRec& ALibRec) {
  TLibraryRec* rec = nullptr;
  // Looks the record up by LibID, then by ID. If neither is found, nothing changes and nobody is
  // told.
  if (!FLibraryIndex->LibraryList().TryGetValue(ALibRec.LibID, rec)) rec = FLibraryIndex->ItemByID(ALibRec.ID);
  if (rec == nullptr) return;
  rec->Name = ALibRec.Name;
  rec->Description = ALibRec.Description;
  rec->SetIsModify(true);
  // This is a separate object from the current library, which is why the one on show gets its own
  // update below.
  if (auto library = FLibraryIndex->GetStyleLibrary(rec->ID)) {
    library->SetName(rec->Name);
    library->SetDescription(rec->Description);
    library->Save();
  }
  if (FCurrentLibrary && FCurrentLibrary->ID() == rec->ID) {
    FCurrentLibrary->SetName(rec->Name);
    FCurrentLibrary->SetDescription(rec->Description);
  }
  FLibraryIndex->Save();
  Announce(TComStyleLibraryActionType::atChangeLibrary);
}

void TComStyleLibraryManager::AddComStyle(TFeskComponent* ACom) {
  if (ACom == nullptr) return;
  QString targetID;
  // The style goes into the library on show. While all are shown the identifier is empty, and the
  // first library in the index takes it.
  if (FCurrentLibrary && !FCurrentLibrary->ID().isEmpty()) {
    targetID = FCurrentLibrary->ID();
  } else if (FLibraryIndex->Count() > 0) {
    targetID = FLibraryIndex->Items(0)->ID;
  }
  if (targetID.isEmpty()) return;
  std::unique_ptr<TStyleLibrary> library = FLibraryIndex->GetStyleLibrary(targetID);
  if (!library) return;
  // The entry is given a pointer to the library. Being declared later it is also destroyed
  // earlier, so it does not outlive it on an early return.
  auto owned = std::make_unique<TComStyleEntry>(library.get());
  try {
    BuilderComStyleEntry(ACom, *owned);
  } catch (const std::exception& error) {
    StyleLog().Error(QStringLiteral("TComStyleLibraryManager.AddComStyle : ") + StyleWhatText(error));
    return;
  }
  owned->SetOwner(FCurrentUser);
  // Ownership moves to the library on the next line; this plain pointer stays usable until the
  // style is removed from its list.
  TComStyleEntry* entry = owned.get();
  library->AppendComStyle(std::move(owned));
  try {
    const QImage thumb = MakeComshot(ACom, *entry);
    if (!QDir().mkpath(library->ThumbsPath())) RaiseUnknownError();
    if (thumb.isNull() || !thumb.save(entry->ThumbFile(), "PNG")) {
      RaiseOlvarError(QStringLiteral("Cannot write ") + entry->ThumbFile());
    }
    std::unique_ptr<TComStyleEntry> copy = entry->Clone();
    entry->SaveToFile();
    if (TLibraryRec* rec = FLibraryIndex->ItemByID(targetID)) rec->SetIsModify(true);
    // The current library gets a clone, because each of the two library objects owns its entries.
    if (FCurrentLibrary) FCurrentLibrary->AppendComStyle(std::move(copy));
  } catch (const std::exception&) {
    // Undoes the append. The path is read first because RemoveStyle may free the entry. The
    // exception then goes on to the caller, whereas a failure to build the entry is just logged.
    const QString thumbFile = entry->ThumbFile();
    if (TComStyleList* list = library->FilterByComTypeID(entry->ComTypeID())) list->RemoveStyle(entry->StyleID());
    QFile::remove(thumbFile);
    throw;
  }
  library->Save();
  FLibraryIndex->Save();
  Announce(TComStyleLibraryActionType::atAddStyle);
}

void TComStyleLibraryManager::RemoveComStyle(TComStyleEntry* AComStyle) {
  if (AComStyle == nullptr) return;
  // A style without an owner may be removed by any user; one with an owner just by that owner.
  if (!AComStyle->Owner().isEmpty() && AComStyle->Owner() != FCurrentUser) {
    TAlert::Ok(Msg(TFeskMessageID::msgComStyleLibraryCanNotDeleteOtherUsersStyle));
    return;
  }
  // The given style may be freed below: keep what is needed.
  const QString libID = AComStyle->LibID();
  const QString styleID = AComStyle->StyleID();
  const QString typeID = AComStyle->ComTypeID();
  const QString styleFile = AComStyle->FileName();
  const QString thumbFile = AComStyle->ThumbFile();
  if (libID.isEmpty()) return;  // an empty identifier would name all libraries
  std::unique_ptr<TStyleLibrary> library = FLibraryIndex->GetStyleLibrary(libID);
  if (!library) return;
  TComStyleList* list = library->FilterByComTypeID(typeID);
  // The files are deleted after the entry was found and taken out, so an unknown style leaves the
  // disk as it was.
  if (list == nullptr || !list->RemoveStyle(styleID)) return;
  QFile::remove(thumbFile);
  QFile::remove(styleFile);
  bool ownedByCurrent = false;
  if (FCurrentLibrary) {
    if (TComStyleList* shown = FCurrentLibrary->FilterByComTypeID(typeID)) {
      int index = -1;
      // Compares addresses, not identifiers: the caller may hold the current library's own entry
      // or a separate object for the same style. This must be settled before the removal.
      if (shown->ContainerStyleID(styleID, index)) ownedByCurrent = shown->GetItemByIndex(index) == AComStyle;
      std::unique_ptr<TComStyleEntry> removed;
      shown->RemoveStyle(styleID, &removed);
    }
  }
  // A separate object lives on, so it is marked for whoever holds it. The current library's own
  // entry was released in the block above and must not be touched here.
  if (!ownedByCurrent) AComStyle->SetIsDeleted(true);
  if (TLibraryRec* rec = FLibraryIndex->ItemByID(libID)) rec->SetIsModify(true);
  library->Save();
  FLibraryIndex->Save();
  Announce(TComStyleLibraryActionType::atRemoveStyle);
}

void TComStyleLibraryManager::ApplyStyle2Com(const QList<TFeskComponent*>& AComs, TComStyleEntry* AStyle) {
  if (AStyle == nullptr || AComs.isEmpty()) return;
  try {
    // Collects one command per component, so that three styled components are undone in a single
    // step.
    auto composite = std::make_unique<TCmdArray>();
    AStyle->LoadFromFile();
    for (int i = 0; i < AComs.size(); ++i) {
      // The last argument is true for the final component alone: with three components, at index
      // 2.
      composite->AddCommand(ApplyStyleToCom(AComs[i], *AStyle, i == AComs.size() - 1));
    }
    if (TFeskGroup* group = AComs.first()->ParentGroup()) group->RefreshSels();
    if (FUndoManager != nullptr) FUndoManager->AddCommand(std::move(composite));
  } catch (const std::exception& error) {
    StyleLog().Error(QStringLiteral("TComStyleLibraryManager.ApplyStyle2Com : ") + StyleWhatText(error));
  }
  // Reached after success and after a caught error, so the content loaded for this call is dropped
  // either way.
  AStyle->Clear();
}

}  // namespace tavlo

namespace tavlo {

void TComStyleLibraryManager::RemoveLibrary(QObject* AOwner, const TLibraryRec& ALibRec, TFail AFail, TIDs ASuccess) {
  FCloudManager->DeleteCloudLib(
      AOwner, ALibRec, std::move(AFail), [this, ASuccess](const QString& ALocalID, const QString& ACloudID) {
        // Passes false because the change is announced on the next line, before the caller's own
        // callback runs.
        ReloadAfterSync(false);
        Announce(TComStyleLibraryActionType::atChangeLibrary);
        if (ASuccess) ASuccess(ALocalID, ACloudID);
      });
}

// Gives null once the prompt has been deleted, so callers must check.
TFullScreenAlertWindow* TComStyleLibraryManager::Veil() const {
  return qobject_cast<TFullScreenAlertWindow*>(FPrompt.data());
}

// Covers the main window with a veil while the cloud manager works, and reuses one that is still
// up. The three callbacks handle the end, an error and the progress by library name; the first two
// take the veil down.
void TComStyleLibraryManager::SyncAll() {
  if (!FPrompt) {
    auto* veil = new TFullScreenAlertWindow(MainForm());
    FPrompt = veil;
    veil->show();
    veil->raise();
    veil->SetPrompt(QString(), Msg(TFeskMessageID::msgComStyleLibrarySyncCheck));
  }
  FCloudManager->SyncAllLibs(
      [this] {
        try {
          // A failed save is logged but does not stop the refresh or the removal of the veil.
          FLibraryIndex->Save();
        } catch (const std::exception& error) {
          StyleLog().Error(QStringLiteral("TComStyleLibraryManager.SyncAll : ") + StyleWhatText(error));
        }
        ReloadAfterSync(true);
        delete FPrompt.data();
      },
      [this](const QString& AError) {
        // The veil goes first, so that the message is not shown beneath it.
        delete FPrompt.data();
        TAlert::Ok(AError);
      },
      [this](const QString& AName) {
        if (!Veil()) return;
        Veil()->SetPrompt(Msg(TFeskMessageID::msgUserLibSyncHint), AName);
        // Lets the veil repaint while the sync runs. User input is held back, so a click cannot
        // start another action in the middle of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
}

void TComStyleLibraryManager::SyncLibrary(QObject* AOwner, TLibraryRec& ALibRec, TFail AFail, TIDs ASuccess) {
  FCloudManager->SyncLib(AOwner, ALibRec, std::move(AFail), [this, ASuccess](const QString& ALocalID, const QString& ACloudID) {
    try {
      FLibraryIndex->Load();
    } catch (const std::exception& error) {
      StyleLog().Error(QStringLiteral("TComStyleLibraryManager.SyncLibrary : ") + StyleWhatText(error));
    }
    // The library on show is read again just when the sync can have changed it: when all are shown
    // or it is the synced one.
    if (FCurrentLibrary && (FCurrentLibrary->IsAll() || FCurrentLibrary->ID() == ALocalID)) {
      SelectLibrary(FCurrentLibrary->ID());
    }
    Announce(TComStyleLibraryActionType::atChangeLibrary);
    if (ASuccess) ASuccess(ALocalID, ACloudID);
  });
}

// Restores a valid selection after libraries came or went. It first makes sure there is at least
// one, then moves to the first if the current one has vanished, or else reads the current one
// again.
void TComStyleLibraryManager::ReloadAfterSync(bool AAnnounce) {
  if (FLibraryIndex->Count() == 0) {
    const QDateTime now = FClock ? FClock() : LocalNow();
    TLibraryRec rec;
    // The time makes the name distinct: on 5 March 2030 at 14:07:09 it ends in 03052030140709.
    // FClock, when set, replaces the local clock.
    rec.Name = Msg(TFeskMessageID::msgComStyleLibraryInfoNew) + QLatin1Char(' ') +
               now.toString(QStringLiteral("MMddyyyyhhmmss"));
    AddLibrary(rec);
  }
  const QString current = FCurrentLibrary ? FCurrentLibrary->ID() : QString();
  if (!current.isEmpty() && FLibraryIndex->ItemByID(current) == nullptr) {
    // Items(0) exists because an empty index was given a library above. SwitchLibrary makes its
    // own announcement, whatever AAnnounce says, hence the return.
    SwitchLibrary(FLibraryIndex->Items(0)->ID);
    return;
  }
  SelectLibrary(current);
  if (AAnnounce) Announce(TComStyleLibraryActionType::atChangeLibrary);
}

}  // namespace tavlo
