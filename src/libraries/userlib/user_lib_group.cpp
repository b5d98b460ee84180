/*
 * Keeps the libraries of one account in step between the account's index.xml and two lists in
 * memory. FUserLibList owns the library objects; FShowUserList points to the shown ones among them
 * and must never outlive them. Load fills both lists, and the changing methods reread the index,
 * alter one element and save it before they touch the lists, so a failed save leaves the lists as
 * they were. Texts and file choices for the user go through UserLibPrompts, whose functions can be
 * replaced.
 */
#include "libraries/userlib/user_lib_group.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <pugixml.hpp>

#include "document/container_limits.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "foundation/user_manager.h"
#include "foundation/xml_utils.h"
#include "libraries/common/account_folder.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

pugi::xml_node FindLibNode(const pugi::xml_node& ALibs, const QString& AID) {
  const QByteArray id = AID.toUtf8();
  for (pugi::xml_node node : ALibs.children("lib")) {
    // The comparison is byte for byte and the first match wins. Without a match callers get a null
    // node, which they must test before use.
    if (id == node.attribute("id").value()) return node;
  }
  return {};
}

// The file choosers report a cancelled dialog as an empty string or list. MainForm() is asked at
// each call, so the prompts can be built before the main window exists.
TUserLibPrompts DefaultPrompts() {
  TUserLibPrompts prompts;
  prompts.Toast = [](const QString& AText) { TToast::ShowToast(AText); };
  prompts.Alert = [](const QString& AText) { TAlert::Ok(AText); };
  prompts.ChoosePackage = [] {
    QFileDialog dialog(MainForm(), QString(), QString(), QStringLiteral("Tavlo LibFile (*.fskl *.fskb)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("fskl"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  prompts.ChoosePictures = [] {
    QFileDialog dialog(MainForm(), QString(), QString(), QStringLiteral("Image Files (*.jpg *.png *.jpeg)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return QStringList();
    return dialog.selectedFiles();
  };
  prompts.ChooseExportFile = [](const QString& AName) {
    QFileDialog dialog(MainForm(), QString(), AName, QStringLiteral("Tavlo LibFile(*.fskl)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("fskl"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  prompts.Confirm = [](const QString& AText) {
    TAlert::YesNo(AText, Msg(TFeskMessageID::msgPrompt));
    // The answer is read from ModalResult once the alert has closed; 6 and 1 both count as
    // agreement.
    return TAlert::ModalResult == 6 || TAlert::ModalResult == 1;
  };
  return prompts;
}

bool SignedIn() { return GetUserManager().CheckLogin(false); }

}  // namespace

// Returned by reference so that single prompts can be replaced for the whole process. RebuildIndex
// accepts an empty Alert.
TUserLibPrompts& UserLibPrompts() {
  static TUserLibPrompts prompts = DefaultPrompts();
  return prompts;
}

// These three give an empty text when nobody is signed in, and new index entries then carry empty
// owner fields.
QString UserLibCurrentUserID() { return SignedIn() ? GetUserManager().CurrentUserID() : QString(); }
QString UserLibCurrentUserEmail() { return SignedIn() ? GetUserManager().CurrentUserEmail() : QString(); }
QString UserLibCurrentUserNickName() { return SignedIn() ? GetUserManager().CurrentUserNickName() : QString(); }

// In test mode no path is set yet, so EnsureIndex does nothing here. The index is created by Load,
// after SetTestModeFeskData.
TFeskUserLibGroup::TFeskUserLibGroup(bool AIsTestMode) : FIsTestMode(AIsTestMode) { EnsureIndex(); }

TFeskUserLibGroup::~TFeskUserLibGroup() { Clear(); }

void TFeskUserLibGroup::SetTestModeFeskData(const QString& APath) { FTestPath = APath; }

// Worked out anew at each call, so signing in or out changes the folder at once while the lists
// still hold the previous libraries. Load must follow such a change.
QString TFeskUserLibGroup::GetPath() const {
  if (FIsTestMode) return FTestPath;
  return AccountFolderPath(GetMyLibsPath(), UserLibCurrentUserEmail());
}

QString TFeskUserLibGroup::GetIndexPath() const {
  const QString path = GetPath();
  return path.isEmpty() ? QString() : path + QStringLiteral("/index.xml");
}

// Only the existence of the index is tested: a damaged file counts as present and is dealt with in
// Load. False means there is no folder or the new index could not be saved.
bool TFeskUserLibGroup::EnsureIndex() const {
  const QString path = GetPath();
  if (path.isEmpty()) return false;
  QDir().mkpath(path);
  if (QFileInfo::exists(GetIndexPath())) return true;
  pugi::xml_document doc;
  doc.append_child("libs");
  return SaveUserLibXml(doc, GetIndexPath());
}

void TFeskUserLibGroup::Clear() {
  // The borrowed pointers go first, so the list of shown libraries never refers to deleted
  // objects. Pointers obtained from FindLib are invalid afterwards.
  FShowUserList.clear();
  qDeleteAll(FUserLibList);
  FUserLibList.clear();
}

// Returns true on every path; an account without a folder or with an unreadable index shows as
// empty lists.
bool TFeskUserLibGroup::Load() {
  Clear();
  const QString path = GetPath();
  if (path.isEmpty()) return true;
  EnsureIndex();
  pugi::xml_document doc;
  if (!LoadUserLibXml(doc, GetIndexPath())) {
    const QString copy = path + QStringLiteral("/Index_") + UserLibNow().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) +
                         QStringLiteral(".xml");
    // QFile::copy does not overwrite, and two attempts within the same second would use the same
    // name.
    QFile::remove(copy);
    // Without a saved copy the damaged index is left untouched and nothing is rebuilt over it.
    if (!QFile::copy(GetIndexPath(), copy)) return true;
    RebuildIndex(path);
    if (!LoadUserLibXml(doc, GetIndexPath())) return true;
  }
  const pugi::xml_node libs = doc.document_element();
  for (pugi::xml_node node : libs.children("lib")) {
    const QString id = QString::fromUtf8(node.attribute("id").value());
    // The identifier names a folder of the account: one plain name only.
    if (!IsSafeEntryName(id) || id.contains(u'/')) continue;
    try {
      auto lib = std::make_unique<TFeskUserLibAsset>(id, this, libs);
      // Libraries skipped here are freed by the unique_ptr, and so is one whose Load throws,
      // because it has not entered a list yet.
      if (lib->UserLibInfo().FIsDeleted || !lib->CheckUserLib()) continue;
      // A hidden library is kept without loading its contents; ShowLib loads it when it is first
      // shown.
      if (lib->UserLibInfo().FIsShow) {
        lib->Load();
        FShowUserList << lib.get();
      }
      // Ownership passes to FUserLibList only now, after the last step that is expected to throw.
      FUserLibList << lib.release();
    } catch (const std::exception&) {
      // That library only is dropped.
    }
  }
  SortByName(FUserLibList);
  SortByName(FShowUserList);
  return true;
}

// Recovers what the library folders themselves tell: the folder name becomes the identifier, and
// name and description come from the folder's own index. Everything else gets the values of a new
// library, so a hidden library is shown again, its libid is empty and the current user becomes the
// owner.
void TFeskUserLibGroup::RebuildIndex(const QString& APath) {
  pugi::xml_document doc;
  pugi::xml_node libs = doc.append_child("libs");
  const QStringList folders = QDir(APath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& folder : folders) {
    pugi::xml_document own;
    // A folder without a readable index of its own is passed over and keeps its files.
    if (!LoadUserLibXml(own, APath + u'/' + folder + QStringLiteral("/index.xml"))) continue;
    const pugi::xml_node root = own.document_element();
    if (QString::fromUtf8(root.name()) != QLatin1String("lib")) continue;
    AppendNewLibNode(libs, folder, GetEncodedAttr(root, "name"), GetEncodedAttr(root, "description"), QString(),
                     UserLibCurrentUserID(), UserLibCurrentUserEmail(), UserLibCurrentUserNickName());
  }
  if (SaveUserLibXml(doc, GetIndexPath())) {
    if (UserLibPrompts().Alert) UserLibPrompts().Alert(Msg(TFeskMessageID::msgUserLibIndexRebuiltHint));
  }
}

void TFeskUserLibGroup::SortByName(QList<TFeskUserLibAsset*>& AList) {
  // Among equal names the later library comes first.
  std::reverse(AList.begin(), AList.end());
  // The stable sort keeps the reversed order among equals: A1, B, A2 becomes A2, B, A1 and then
  // A2, A1, B, where A1 and A2 share a name. QString compares by character code, so "Zeta" comes
  // before "alpha".
  std::stable_sort(AList.begin(), AList.end(), [](const TFeskUserLibAsset* A, const TFeskUserLibAsset* B) {
    return A->Name() < B->Name();
  });
}

void TFeskUserLibGroup::Sort() {
  SortByName(FUserLibList);
  SortByName(FShowUserList);
}

// With an ALibID already in the index the existing entry and folder are reused; otherwise a new
// identifier is made. A missing path or an unusable index gives an empty result, while trouble
// with the folder or thumbnail throws.
QString TFeskUserLibGroup::Add(const TFeskUserLibEntry& ALibEntry, const QString& ALibID) {
  const QString path = GetPath();
  pugi::xml_document doc;
  if (path.isEmpty() || !LoadUserLibXml(doc, GetIndexPath())) return {};
  pugi::xml_node libs = doc.document_element();
  QString id;
  if (!ALibID.isEmpty()) {
    const QByteArray cloud = ALibID.toUtf8();
    for (pugi::xml_node node : libs.children("lib")) {
      if (cloud == node.attribute("libid").value()) {
        id = QString::fromUtf8(node.attribute("id").value());
        break;
      }
    }
    // An identifier that is no plain folder name is treated like no match, so the library gets a
    // new entry and folder.
    if (!IsSafeEntryName(id) || id.contains(u'/')) id.clear();
  }
  if (id.isEmpty()) {
    id = GetGUID();
    AppendNewLibNode(libs, id, ALibEntry.Name, ALibEntry.Description, ALibID, UserLibCurrentUserID(),
                     UserLibCurrentUserEmail(), UserLibCurrentUserNickName());
    // Saved only for a new entry; a reused one keeps its attributes as they are.
    if (!SaveUserLibXml(doc, GetIndexPath())) return {};
  }
  const QString folder = path + u'/' + id;
  QDir().mkpath(folder);
  if (!QDir().mkpath(folder + QStringLiteral("/thumbs")) || !QDir().mkpath(folder + QStringLiteral("/images"))) {
    throw EOlvarError(QStringLiteral("Cannot create ") + folder);
  }
  // The caller's picture is copied when one is given, otherwise the built-in one is written, so a
  // completed Add leaves a thumb.png.
  if (!ALibEntry.ThumbPath.isEmpty()) {
    if (!CopyLibFile(ALibEntry.ThumbPath, folder + QStringLiteral("/thumb.png"))) {
      throw EFileNotFoundError(ALibEntry.ThumbPath);
    }
  } else if (!WriteDefaultLibThumb(folder)) {
    throw EOlvarError(QStringLiteral("Cannot write ") + folder + QStringLiteral("/thumb.png"));
  }
  // Gives the folder an index without components, also when the folder is reused.
  WriteNewLibIndex(folder, id, ALibEntry.Name, ALibEntry.Description);
  // The object of a reused identifier is replaced, so pointers to the old one become invalid. It
  // leaves both lists before it is deleted.
  if (TFeskUserLibAsset* old = FindLib(id)) {
    FShowUserList.removeOne(old);
    FUserLibList.removeOne(old);
    delete old;
  }
  auto lib = std::make_unique<TFeskUserLibAsset>(id, this);
  lib->Load();
  // The raw pointer goes into the owning list before release gives it up, so both lists hold the
  // same object.
  FUserLibList << lib.get();
  FShowUserList << lib.release();
  Sort();
  return id;
}

// The group keeps ownership of the returned library. Exceptions from Add pass through to the
// caller.
TFeskUserLibAsset* TFeskUserLibGroup::CreateLib(const QString& ALibName, const QString& ALibDescription) {
  return FindLib(Add({ALibName, ALibDescription, QString()}, QString()));
}

// There are three outcomes. With AIsDeleteXmlNode the entry and the object both go. Without it, an
// ordinary library keeps an entry marked deleted and loses its object, while a public one keeps
// both, hidden and emptied. After true, AUserLib is valid only in that last case.
bool TFeskUserLibGroup::RemoveLib(TFeskUserLibAsset* AUserLib, bool AIsDeleteXmlNode) {
  if (AUserLib == nullptr || !FUserLibList.contains(AUserLib)) return false;
  // The library's own removal comes first; if it fails, the index and the lists stay unchanged.
  if (!AUserLib->DeleteLib()) return false;
  pugi::xml_document doc;
  if (!LoadUserLibXml(doc, GetIndexPath())) return false;
  pugi::xml_node node = FindLibNode(doc.document_element(), AUserLib->ID());
  if (!node) return false;
  const bool isPublic = AUserLib->UserLibInfo().FIsPublicLib;
  if (AIsDeleteXmlNode) {
    doc.document_element().remove_child(node);
  } else {
    SetAttrBool(node, QStringLiteral("show"), false);
    SetAttrBool(node, QStringLiteral("isneeddownload"), true);
    if (isPublic) {
      // A public library is not marked deleted, so it stays in the list and can be offered again.
      SetAttrBool(node, QStringLiteral("isaddpubliclib"), false);
      SetAttrBool(node, QStringLiteral("ismotified"), true);
    } else {
      SetAttrBool(node, QStringLiteral("isdeleted"), true);
    }
  }
  if (!SaveUserLibXml(doc, GetIndexPath())) return false;
  FShowUserList.removeOne(AUserLib);
  if (!isPublic || AIsDeleteXmlNode) {
    FUserLibList.removeOne(AUserLib);
    delete AUserLib;
  } else {
    AUserLib->Clear();
    // Must follow the save, because the flags just written are read back from the index.
    AUserLib->ReadInfoFromIndex();
  }
  return true;
}

bool TFeskUserLibGroup::EditLibInfo(const QString& ALibGuid, const QString& AName, bool AIsThumbMotified,
                                    const QString& ADescription) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr) return false;
  // The library is updated before the account index, so false can still be returned after this
  // step has run.
  lib->EditInfo(AName, ADescription);
  pugi::xml_document doc;
  if (!LoadUserLibXml(doc, GetIndexPath())) return false;
  pugi::xml_node node = FindLibNode(doc.document_element(), ALibGuid);
  if (!node) return false;
  SetEncodedAttr(node, "name", AName);
  SetEncodedAttr(node, "description", ADescription);
  SetAttrBool(node, QStringLiteral("ismotified"), true);
  // The flag is only ever set here. Changing just the name later leaves an earlier thumbnail mark
  // in place.
  if (AIsThumbMotified) SetAttrBool(node, QStringLiteral("isthumbmotified"), true);
  if (!SaveUserLibXml(doc, GetIndexPath())) return false;
  // The copy in memory follows the saved index, so readers see the new values without another
  // Load.
  TFeskUserLibInfo& info = lib->UserLibInfo();
  info.FName = AName;
  info.FDescription = ADescription;
  info.FIsMotified = true;
  if (AIsThumbMotified) info.FIsThumbMotified = true;
  return true;
}

bool TFeskUserLibGroup::ShowLib(const QString& ALibGuid, bool AIsShow) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  pugi::xml_document doc;
  if (lib == nullptr || !LoadUserLibXml(doc, GetIndexPath())) return false;
  pugi::xml_node node = FindLibNode(doc.document_element(), ALibGuid);
  if (!node) return false;
  SetAttrBool(node, QStringLiteral("show"), AIsShow);
  if (!SaveUserLibXml(doc, GetIndexPath())) return false;
  lib->UserLibInfo().FIsShow = AIsShow;
  if (AIsShow) {
    // Showing a library that is already shown must not list it twice.
    if (!FShowUserList.contains(lib)) {
      if (!lib->IsLoaded()) lib->ReLoad();
      FShowUserList << lib;
      SortByName(FShowUserList);
    }
  } else {
    // Hiding removes just the borrowed pointer; the object stays loaded and owned, and pointers to
    // it remain valid.
    FShowUserList.removeOne(lib);
  }
  return true;
}

bool TFeskUserLibGroup::GetLibShowState(const QString& ALibGuid) const {
  const TFeskUserLibAsset* lib = FindLib(ALibGuid);
  return lib != nullptr && lib->UserLibInfo().FIsShow;
}

// Searches hidden libraries too. The result is borrowed and lasts until the library is removed,
// replaced or reloaded.
TFeskUserLibAsset* TFeskUserLibGroup::FindLib(const QString& ALibGuid) const {
  for (TFeskUserLibAsset* lib : FUserLibList) {
    if (lib->ID() == ALibGuid) return lib;
  }
  return nullptr;
}

// The index is read afresh instead of being written from memory, so entries changed on disk since
// Load survive. The flag in memory is set only once the save has succeeded.
bool TFeskUserLibGroup::MarkLibModified(const QString& ALibGuid) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  pugi::xml_document doc;
  if (lib == nullptr || !LoadUserLibXml(doc, GetIndexPath())) return false;
  pugi::xml_node node = FindLibNode(doc.document_element(), ALibGuid);
  if (!node) return false;
  SetAttrBool(node, QStringLiteral("ismotified"), true);
  if (!SaveUserLibXml(doc, GetIndexPath())) return false;
  lib->UserLibInfo().FIsMotified = true;
  return true;
}

}  // namespace tavlo
