/*
 * Keeps the component list of a user library in step with its folder on disk: an index.xml, a
 * sheet per component, and the thumbs and images folders. The component list comes from that
 * index, while the library's own details come from the account index held by the group. Adding and
 * renaming write new files under fresh identifiers first and the index after them, so that a
 * failed index write can be undone by deleting those files. Changes to components are then
 * reported to the group through MarkLibModified. Picture import only hands paths to a callback,
 * which does any adding.
 */
#include "libraries/userlib/user_lib_asset.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <pugixml.hpp>

#include "core/stored_values.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// "." + the suffix of the file, or nothing.
QString DotSuffix(const QString& APath) {
  // Off Windows, QFileInfo takes a backslash for an ordinary character, so "a.b\c" would yield the
  // suffix "b\c"; after the replacement it yields none.
  const QString suffix = QFileInfo(QString(APath).replace(u'\\', u'/')).suffix();
  return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// Encodes in memory first, so an image that cannot be encoded, such as a null one, fails before
// the target file is touched.
bool SavePng(const QImage& AImage, const QString& APath) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!AImage.save(&buffer, "PNG")) return false;
  return SaveFileAtomically(APath, bytes);
}

// Compares identifiers as exact UTF-8 bytes and returns the first match. The empty node returned
// otherwise tests false, which callers rely on in their conditions.
pugi::xml_node FindComponentNode(const pugi::xml_node& ARoot, const QString& AID) {
  const QByteArray id = AID.toUtf8();
  for (pugi::xml_node node : ARoot.children("component")) {
    if (id == node.attribute("id").value()) return node;
  }
  return {};
}

// The "%d" of a language text filled with a number.
QString FormatNumber(const QString& AText, int ANumber) {
  QString text = AText;
  // Only the first placeholder is filled: "%d of %d" with 3 becomes "3 of %d". A text without one
  // comes back unchanged.
  const qsizetype at = text.indexOf(QLatin1String("%d"));
  if (at >= 0) text.replace(at, 2, QString::number(ANumber));
  return text;
}

}  // namespace

TFeskUserLibAsset::TFeskUserLibAsset(const QString& ALibID, TFeskUserLibGroup* AGroup)
    : FGroup(AGroup), FUserLibInfo(std::make_unique<TFeskUserLibInfo>()) {
  FUserLibInfo->FID = ALibID.isEmpty() ? GetGUID() : ALibID;
  ReadInfoFromIndex();
}

// Takes the parsed index so that a caller creating several libraries need not parse the file again
// for each.
TFeskUserLibAsset::TFeskUserLibAsset(const QString& ALibID, TFeskUserLibGroup* AGroup, const pugi::xml_node& ALibs)
    : FGroup(AGroup), FUserLibInfo(std::make_unique<TFeskUserLibInfo>()) {
  FUserLibInfo->FID = ALibID.isEmpty() ? GetGUID() : ALibID;
  ReadInfo(ALibs);
}

TFeskUserLibAsset::~TFeskUserLibAsset() { Clear(); }

void TFeskUserLibAsset::ReadInfoFromIndex() {
  pugi::xml_document doc;
  // Without a group, or with an unreadable account index, the information keeps its present
  // values. GetPath and whatever builds on it do need a group.
  if (FGroup != nullptr && LoadUserLibXml(doc, FGroup->GetIndexPath())) ReadInfo(doc.document_element());
}

// The first "lib" element with this identifier wins. Attributes it lacks read as empty text, false
// or 0, so they overwrite earlier values instead of keeping them.
void TFeskUserLibAsset::ReadInfo(const pugi::xml_node& ALibs) {
  const QByteArray id = ID().toUtf8();
  for (pugi::xml_node lib : ALibs.children("lib")) {
    if (id != lib.attribute("id").value()) continue;
    TFeskUserLibInfo& info = *FUserLibInfo;
    const auto text = [&](const char* AName) { return QString::fromUtf8(lib.attribute(AName).value()); };
    const auto flag = [&](const char* AName) { return GetAttrBool(lib, QString::fromLatin1(AName), false); };
    info.FName = GetEncodedAttr(lib, "name");
    info.FDescription = GetEncodedAttr(lib, "description");
    info.FVersion = text("version");
    info.FOwnerID = text("ownerid");
    info.FOwnerName = GetEncodedAttr(lib, "ownername");
    info.FOwnerEmail = text("owneremail");
    info.FIsShared = flag("share");
    info.FShareCount = GetAttrInt(lib, QStringLiteral("sharecount"), 0);
    info.FIsMotified = flag("ismotified");
    info.FIsShow = flag("show");
    info.FIsDeleted = flag("isdeleted");
    info.FLibID = text("libid");
    info.FIsNeedDownLoad = flag("isneeddownload");
    info.FIsCloudDeleted = flag("isclouddeleted");
    info.FIsPublicLib = flag("ispubliclib");
    info.FIsAddPublicLib = flag("isaddpubliclib");
    info.FPreviewURL = text("previewurl");
    info.FIsThumbMotified = flag("isthumbmotified");
    return;
  }
}

// False means "already loaded", not failure. An unreadable index also counts as loaded, with an
// empty list, so trying again takes Clear or ReLoad.
bool TFeskUserLibAsset::Load() {
  if (FIsLoaded) return false;
  ReadComponents();
  FIsLoaded = true;
  return true;
}

void TFeskUserLibAsset::ReadComponents() {
  pugi::xml_document doc;
  if (!LoadUserLibXml(doc, GetIndexPath())) return;
  for (pugi::xml_node node : doc.document_element().children("component")) {
    // Remove and Rename leave their old entries in the index with this flag set, so they must be
    // passed over here.
    if (GetAttrBool(node, QStringLiteral("isdeleted"), false)) continue;
    const QString id = QString::fromUtf8(node.attribute("id").value());
    // An empty identifier is not logged here; Load turns it down below.
    if (!id.isEmpty() && !IsSafeUserLibID(id)) {
      TLogger::GetInstance().Error(
          QStringLiteral("Library component refused: its identifier \"%1\" is not a plain name (%2)").arg(id, GetIndexPath()));
      continue;
    }
    // Owned by the unique_ptr until it joins the list, so a component that Load refuses is freed
    // by the continue. Load supplies only the identifier, thumbnail and search entry; the
    // remaining details come from the index node.
    auto com = std::make_unique<TFeskUserLibComAsset>(this);
    if (!com->Load(id)) continue;
    TFeskComponentInfo& info = com->ComponentInfo();
    info.FName = GetEncodedAttr(node, "name");
    info.FIsDeleted = false;
    info.FCreateTime = ParseUserLibTime(QString::fromUtf8(node.attribute("createtime").value()));
    info.FOwner = GetAttrInt(node, QStringLiteral("owner"), 0);
    FAssetList << com.release();
  }
  Sort(TUserLibSortType::stSortByLibTime);
}

// Destroys all component objects, so pointers to them must not be used afterwards. Clear has to
// come first: it resets FIsLoaded, without which Load would return at once.
bool TFeskUserLibAsset::ReLoad() {
  Clear();
  ReadInfoFromIndex();
  FIsStale = false;
  return Load();
}

bool TFeskUserLibAsset::ReLoadIfStale() { return FIsStale && ReLoad(); }

void TFeskUserLibAsset::Clear() {
  // The list holds raw pointers, which QList does not delete by itself.
  qDeleteAll(FAssetList);
  FAssetList.clear();
  FIsLoaded = false;
}

bool TFeskUserLibAsset::CheckUserLib() const { return QFileInfo(GetPath()).isDir(); }

bool TFeskUserLibAsset::CheckPermission() const { return !FUserLibInfo->FIsPublicLib; }

QString TFeskUserLibAsset::GetPath() const { return FGroup->GetPath() + u'/' + ID(); }
QString TFeskUserLibAsset::GetIndexPath() const { return GetPath() + QStringLiteral("/index.xml"); }
QString TFeskUserLibAsset::GetThumbFile() const { return GetPath() + QStringLiteral("/thumb.png"); }
QString TFeskUserLibAsset::GetUploadPatchPath() const { return GetPath() + QStringLiteral("/upload.zip"); }

// The group path is tested first because an empty one would turn GetPath into "/" + ID, a folder
// at the root of the file system.
bool TFeskUserLibAsset::IsAvailable() const { return !FGroup->GetPath().isEmpty() && CheckUserLib() && CheckPermission(); }

bool TFeskUserLibAsset::AddComEntry(const TFeskUserLibComAssetEntry& AEntry) { return Add(AEntry) != nullptr; }

// Writes the thumbnail, then the pictures, then the sheet, and lists the component in the index
// only once all of them exist. The in-memory object is created last, from the files just written.
TFeskUserLibComAsset* TFeskUserLibAsset::Add(const TFeskUserLibComAssetEntry& AComAsset) {
  if (FGroup->GetPath().isEmpty() || !CheckUserLib()) return nullptr;
  const QString folder = GetPath();
  const QString id = GetGUID();
  const QString thumb = folder + QStringLiteral("/thumbs/") + id + QStringLiteral(".png");
  const QString source = folder + u'/' + id + QStringLiteral(".xml");
  QStringList written;
  try {
    QFile::remove(thumb);
    if (!QDir().mkpath(folder + QStringLiteral("/thumbs")) || !SavePng(AComAsset.Thumb, thumb)) {
      throw EOlvarError(QString());
    }
    written << thumb;
    pugi::xml_document doc;
    if (!LoadXmlText(doc, AComAsset.Source)) throw EOlvarError(QString());
    // Each reference gets its own copy under a new GUID, so "C:\pics\cat.png" becomes
    // images/<GUID>.png and the sheet is pointed at it. Two references to one picture give two
    // files, so Remove can delete a component's pictures without touching those of another.
    for (const pugi::xpath_node& found : doc.select_nodes("//URL")) {
      pugi::xml_node url = found.node();
      const QString text = QString::fromUtf8(url.text().get());
      if (text.isEmpty()) continue;
      const QString name = GetGUID() + DotSuffix(text);
      const QString copy = folder + QStringLiteral("/images/") + name;
      if (!QDir().mkpath(folder + QStringLiteral("/images")) || !QFileInfo(text).isFile() || !CopyLibFile(text, copy)) {
        throw EFileNotFoundError(text);
      }
      written << copy;
      url.text().set(LibImageReference(name).toUtf8().constData());
    }
    if (!SaveUserLibXml(doc, source)) throw EOlvarError(QString());
    written << source;
  } catch (const EOlvarError&) {
    // Rethrowing with a bare throw keeps the exception's actual type and message; other standard
    // exceptions are turned into an EOlvarError without text.
    throw;
  } catch (const std::exception&) {
    throw EOlvarError(QString());
  }
  const QDateTime now = UserLibNow();
  const QString owner = UserLibCurrentUserID();
  pugi::xml_document index;
  bool indexed = LoadUserLibXml(index, GetIndexPath());
  if (indexed) {
    pugi::xml_node node = index.document_element().append_child("component");
    node.append_attribute("id") = id.toUtf8().constData();
    SetEncodedAttr(node, "name", AComAsset.Name);
    node.append_attribute("isdeleted") = "False";
    node.append_attribute("createtime") = FormatUserLibTime(now).toUtf8().constData();
    // An empty or non-numeric user ID converts to 0, which CheckPermission treats as added by
    // nobody in particular.
    node.append_attribute("owner") = owner.toInt();
    indexed = SaveUserLibXml(index, GetIndexPath());
  }
  if (!indexed) {
    // Loading follows the index: a component it does not list would be lost.
    for (const QString& file : std::as_const(written)) QFile::remove(file);
    throw EOlvarError(QStringLiteral("Cannot write ") + GetIndexPath());
  }
  auto com = std::make_unique<TFeskUserLibComAsset>(this);
  if (!com->Load(id)) throw EOlvarError(QStringLiteral("load failure"));
  TFeskUserLibComAsset* added = com.release();
  FAssetList << added;
  FGroup->MarkLibModified(ID());
  // Filled with the values just written to the index, including the same time stamp, so the list
  // matches what a later load would read.
  TFeskComponentInfo& info = added->ComponentInfo();
  info.FName = AComAsset.Name;
  info.FIsDeleted = false;
  info.FCreateTime = now;
  info.FOwner = owner.toInt();
  Sort(TUserLibSortType::stSortByLibTime);
  return added;
}

void TFeskUserLibAsset::TakeOff(TFeskUserLibComAsset* AComAsset) {
  FAssetList.removeOne(AComAsset);
  delete AComAsset;
}

bool TFeskUserLibAsset::Remove(TFeskUserLibComAsset* AComAsset) {
  // The list is searched by pointer value, so a pointer that is not in this library is refused
  // before anything is read through it.
  if (AComAsset == nullptr || !FAssetList.contains(AComAsset)) return false;
  if (!AComAsset->CheckAsset()) {
    // Only marked here, since reloading now would delete AComAsset while the caller still holds
    // it.
    FIsStale = true;
    return false;
  }
  if (!CheckUserLib() || !QFileInfo::exists(GetIndexPath())) return false;
  pugi::xml_document index;
  if (LoadUserLibXml(index, GetIndexPath())) {
    if (pugi::xml_node node = FindComponentNode(index.document_element(), AComAsset->ID())) {
      // The entry is flagged, not erased, so the index still knows the identifier.
      SetAttrBool(node, QStringLiteral("isdeleted"), true);
      SaveUserLibXml(index, GetIndexPath());
    }
  }
  pugi::xml_document source;
  // The sheet is read before it is deleted because it alone names the component's pictures.
  // References that LibImageFile does not resolve are left alone.
  if (LoadUserLibXml(source, AComAsset->SourcePath())) {
    for (const pugi::xpath_node& found : source.select_nodes("//URL")) {
      const QString text = QString::fromUtf8(found.node().text().get());
      if (text.isEmpty()) continue;
      const QString file = LibImageFile(GetPath(), text);
      if (!file.isEmpty()) QFile::remove(file);
    }
  }
  QFile::remove(AComAsset->ThumbPath());
  QFile::remove(AComAsset->SourcePath());
  // Has to follow every use of AComAsset, since it deletes the object.
  TakeOff(AComAsset);
  return FGroup->MarkLibModified(ID());
}

// Builds a complete second set of files under a new identifier, switches the index over to it, and
// only then deletes the old set. Until the index is saved the old files are untouched, so undoing
// means deleting what is in "made".
bool TFeskUserLibAsset::Rename(TFeskUserLibComAsset* AComAsset, const QString& AName) {
  if (AComAsset == nullptr || !FAssetList.contains(AComAsset) || !AComAsset->CheckAsset() || !CheckUserLib() ||
      !QFileInfo::exists(GetIndexPath())) {
    return false;
  }
  const QString folder = GetPath();
  const QString oldID = AComAsset->ID();
  const QString newID = GetGUID();
  QStringList made;     // removed again on failure
  QStringList retired;  // removed once everything is written
  const auto fail = [&] {
    for (const QString& file : std::as_const(made)) QFile::remove(file);
    return false;
  };
  pugi::xml_document source;
  if (!LoadUserLibXml(source, AComAsset->SourcePath())) return false;
  for (const pugi::xpath_node& found : source.select_nodes("//URL")) {
    pugi::xml_node url = found.node();
    const QString text = QString::fromUtf8(url.text().get());
    if (text.isEmpty()) continue;
    const QString file = LibImageFile(folder, text);
    // A reference without a file keeps its text in the new sheet and does not stop the renaming.
    if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
    const QString name = GetGUID() + DotSuffix(file);
    const QString copy = folder + QStringLiteral("/images/") + name;
    if (!CopyLibFile(file, copy)) return fail();
    made << copy;
    // A file named by two references is copied twice and listed here twice; the second removal
    // merely finds nothing.
    retired << file;
    url.text().set(LibImageReference(name).toUtf8().constData());
  }
  pugi::xml_node root = source.document_element();
  pugi::xml_node control = root.child("control");
  // The control sits either directly under the root or inside a "ComponentLib" child. pugixml
  // returns an empty node for a missing child, so the chained call needs no check in between.
  if (!control) control = root.child("ComponentLib").child("control");
  if (control) {
    // Components keep their caption as a child element; an older attribute follows too.
    const QString stored = TextToStored(AName);
    SetChildStr(control, QStringLiteral("caption"), stored);
    if (pugi::xml_attribute caption = control.attribute("caption")) caption.set_value(stored.toUtf8().constData());
  }
  const QString newSource = folder + u'/' + newID + QStringLiteral(".xml");
  if (!SaveUserLibXml(source, newSource)) return fail();
  made << newSource;
  const QString oldThumb = AComAsset->ThumbPath();
  if (QFileInfo::exists(oldThumb)) {
    const QString newThumb = folder + QStringLiteral("/thumbs/") + newID + QStringLiteral(".png");
    if (!CopyLibFile(oldThumb, newThumb)) return fail();
    made << newThumb;
    retired << oldThumb;
  }
  const QDateTime now = UserLibNow();
  pugi::xml_document index;
  if (!LoadUserLibXml(index, GetIndexPath())) return fail();
  // Flagging the old entry and appending the new one go into a single save, so the index is not
  // written with only one of the two changes.
  if (pugi::xml_node old = FindComponentNode(index.document_element(), oldID)) {
    SetAttrBool(old, QStringLiteral("isdeleted"), true);
  }
  pugi::xml_node node = index.document_element().append_child("component");
  node.append_attribute("id") = newID.toUtf8().constData();
  SetEncodedAttr(node, "name", AName);
  node.append_attribute("isdeleted") = "False";
  node.append_attribute("createtime") = FormatUserLibTime(now).toUtf8().constData();
  if (!SaveUserLibXml(index, GetIndexPath())) return fail();
  // The old path must be taken before Load below, which changes the identifier that SourcePath is
  // built from.
  retired << AComAsset->SourcePath();
  for (const QString& file : std::as_const(retired)) QFile::remove(file);
  // The same object takes on the new identifier, so FAssetList and pointers held elsewhere stay
  // valid.
  AComAsset->Load(newID);
  TFeskComponentInfo& info = AComAsset->ComponentInfo();
  info.FName = AName;
  info.FIsDeleted = false;
  info.FCreateTime = now;
  info.FOwner = UserLibCurrentUserID().toInt();
  const bool marked = FGroup->MarkLibModified(ID());
  Sort(TUserLibSortType::stSortByLibTime);
  return marked;
}

// Searches the components in memory only, so it finds nothing before Load.
TFeskUserLibComAsset* TFeskUserLibAsset::FindComAsset(const QString& AGuid) const {
  for (TFeskUserLibComAsset* com : FAssetList) {
    if (com->ID() == AGuid) return com;
  }
  return nullptr;
}

// Counts the components in memory, so a library that is not loaded counts 0. ImportPictureFiles
// compares the result with kMaxUserLibComs.
int TFeskUserLibAsset::GetAvailableComCount() const {
  return static_cast<int>(std::count_if(FAssetList.cbegin(), FAssetList.cend(),
                                        [](const TFeskUserLibComAsset* com) { return !com->ComponentInfo().FIsDeleted; }));
}

// Names sort A to Z regardless of case; any other sort type puts the newest first. The sort is
// stable, so components with equal keys keep their current order.
void TFeskUserLibAsset::Sort(TUserLibSortType ASortType) {
  if (ASortType == TUserLibSortType::stSortByLibName) {
    std::stable_sort(FAssetList.begin(), FAssetList.end(), [](const TFeskUserLibComAsset* A, const TFeskUserLibComAsset* B) {
      return QString::compare(A->Name(), B->Name(), Qt::CaseInsensitive) < 0;
    });
  } else {
    std::stable_sort(FAssetList.begin(), FAssetList.end(), [](const TFeskUserLibComAsset* A, const TFeskUserLibComAsset* B) {
      return A->ComponentInfo().FCreateTime > B->ComponentInfo().FCreateTime;
    });
  }
}

// Changes only the library's own index file. Name() keeps its value, since the information in
// memory is read from the account index.
bool TFeskUserLibAsset::EditInfo(const QString& AName, const QString& ADescription) {
  pugi::xml_document index;
  if (!LoadUserLibXml(index, GetIndexPath())) return false;
  pugi::xml_node root = index.document_element();
  SetEncodedAttr(root, "name", AName);
  SetEncodedAttr(root, "description", ADescription);
  return SaveUserLibXml(index, GetIndexPath());
}

bool TFeskUserLibAsset::ShowLib(bool AIsShow) { return FGroup->ShowLib(ID(), AIsShow); }

bool TFeskUserLibAsset::DeleteLib() {
  QDir folder(GetPath());
  // A folder that is already gone counts as deleted.
  return !folder.exists() || folder.removeRecursively();
}

void TFeskUserLibAsset::ImportPictures(const std::function<void(const QString&)>& AProc) {
  // The prompt is a replaceable callback; when none is set this acts like a cancelled choice.
  const QStringList files = UserLibPrompts().ChoosePictures ? UserLibPrompts().ChoosePictures() : QStringList();
  if (!files.isEmpty()) ImportPictureFiles(files, AProc);
}

bool TFeskUserLibAsset::ImportPictureFiles(const QStringList& AFiles,
                                           const std::function<void(const QString&)>& AProc) {
  TUserLibPrompts& prompts = UserLibPrompts();
  // Too large a choice is refused whole, not cut down: 100 files pass, 101 import nothing.
  if (AFiles.size() > kMaxImportPictures) {
    prompts.Alert(Msg(TFeskMessageID::msgUserLibImportMaxPicturesHint));
    return false;
  }
  bool handed = false;
  bool full = false;
  try {
    auto veil = std::make_unique<TFullScreenAlertWindow>(nullptr);
    veil->SetPrompt(FormatNumber(Msg(TFeskMessageID::msgImportImageTitle), 1), QString());
    veil->show();
    veil->raise();
    // The loop below occupies this thread, so pending messages are run here and on each turn to
    // let the veil appear and update.
    LetPendingMessagesRun();
    for (qsizetype i = 0; i < AFiles.size(); ++i) {
      veil->SetPrompt(FormatNumber(Msg(TFeskMessageID::msgImportImageCount), static_cast<int>(AFiles.size())),
                      FormatNumber(Msg(TFeskMessageID::msgImportImageProgress), static_cast<int>(i + 1)));
      LetPendingMessagesRun();
      // Counted anew on every turn because AProc may add components. With 498 present and five
      // files, if each call adds one, two are handed on and the third turn stops at 500.
      if (GetAvailableComCount() >= kMaxUserLibComs) {
        // The veil is taken away first so that it does not cover the alert.
        veil.reset();
        prompts.Alert(Msg(TFeskMessageID::msgUserLibExceedMaxComsHint));
        full = true;
        break;
      }
      AProc(AFiles[i]);
      // Set only after AProc returns. If a later file throws, the result is still true because
      // earlier ones were handed on.
      handed = true;
    }
    veil.reset();
    // An import cut short by a full library still ends with the completed toast if any file got
    // through; the failure toast is for a library that was full from the start. An empty file list
    // shows neither.
    if (handed) {
      prompts.Toast(Msg(TFeskMessageID::msgImportCompleted));
    } else if (full) {
      prompts.Toast(Msg(TFeskMessageID::msgImportFail));
    }
  } catch (const std::exception&) {
    // Leaving the try block has already destroyed the veil, so this alert is not hidden behind it.
    prompts.Alert(Msg(TFeskMessageID::msgAssetImportImagesError));
  }
  return handed;
}

}  // namespace tavlo
