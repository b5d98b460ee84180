// What the library service's answers mean for the libraries on disk and in
// memory: the bookkeeping of the group and the packages of one library.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "foundation/xml_utils.h"
#include "libraries/common/lib_archive.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"

namespace tavlo {

namespace {

// Ids are compared as UTF-8 bytes, so the match is exact and case sensitive. With no match the
// returned node is empty, which callers test with "!node".
pugi::xml_node FindLibElement(const pugi::xml_node& ALibs, const QString& AID) {
  const QByteArray id = AID.toUtf8();
  for (pugi::xml_node node : ALibs.children("lib")) {
    if (id == node.attribute("id").value()) return node;
  }
  return {};
}

void SetText(pugi::xml_node& ANode, const char* AName, const QString& AValue) {
  SetAttrStr(ANode, QString::fromLatin1(AName), AValue);
}
void SetFlag(pugi::xml_node& ANode, const char* AName, bool AValue) {
  SetAttrBool(ANode, QString::fromLatin1(AName), AValue);
}

// Serialises the document into memory as UTF-8, so BuildPatchPackage can pack a trimmed index that
// is not written to disk by itself.
QByteArray XmlBytes(const pugi::xml_document& ADoc) {
  std::ostringstream out;
  ADoc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

// The entry name of a file of the library in "templib.zip": decided by its
// path inside the library folder only, never by the folders above it.
QString PackageEntryName(const QString& ARelative) {
  // Sub-folders are flattened to at most one level: "images/a.png" stays as it is,
  // "old/thumbs/b.png" becomes "thumbs/b.png", and "docs/c.xml" becomes "c.xml". The folder part
  // is tested without the file name, so a file called "thumbs.xml" in the root keeps its plain
  // name.
  const QString name = QFileInfo(ARelative).fileName();
  const QString folders = ARelative.left(ARelative.size() - name.size());
  // This is a substring test and "thumbs" is tried first, so a path holding both words goes to
  // "thumbs/".
  if (folders.contains(QLatin1String("thumbs"))) return QStringLiteral("thumbs/") + name;
  if (folders.contains(QLatin1String("images"))) return QStringLiteral("images/") + name;
  return name;
}

// The folder's own files first, then each sub-folder in turn.
void CollectPackageFiles(const QDir& ARoot, const QString& AFolder, QList<TLibArchiveFile>& AFiles) {
  const QDir folder(AFolder);
  // Links are left out here and for the sub-folders below, so the walk cannot leave the library
  // folder through one or run in a circle. Sorting by name gives the entries a repeatable order.
  const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo& file : files) {
    // Packages are written into the library folder itself, such as "templib.zip", and must not be
    // packed into the next one. The suffix test is case sensitive.
    if (file.fileName().endsWith(QLatin1String(".zip"))) continue;
    AFiles << TLibArchiveFile{PackageEntryName(ARoot.relativeFilePath(file.filePath())), file.filePath(), {}};
  }
  const QFileInfoList subs =
      folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo& sub : subs) CollectPackageFiles(ARoot, sub.filePath(), AFiles);
}

void RemoveLogged(const QString& APath) {
  if (QFileInfo::exists(APath) && !QFile::remove(APath)) {
    TLogger::GetInstance().Error(QStringLiteral("Cannot delete ") + APath);
  }
}

}  // namespace

// ---- the library's packages ------------------------------------------------------

bool TFeskUserLibAsset::CompressLib(const QString& APath) const {
  // An old package that cannot be deleted ends the call before any file is collected, so the
  // caller does not take the stale file for a new one.
  if (QFileInfo::exists(APath) && !QFile::remove(APath)) return false;
  QList<TLibArchiveFile> files;
  CollectPackageFiles(QDir(GetPath()), GetPath(), files);
  QString error;
  if (!WriteLibArchive(APath, files, &error)) {
    // A failed write may leave part of an archive behind; it is removed so that nobody finds a
    // half package under this name.
    QFile::remove(APath);
    TLogger::GetInstance().Error(QStringLiteral("Cannot pack the library: ") + error);
    return false;
  }
  return true;
}

// Applies the service's answer to the library: removes the components it lists for deletion, then
// packs those it wants uploaded. A true result does not mean that a patch file exists, because
// there may be nothing to send and BuildPatchPackage reports its own errors only to the log.
bool TFeskUserLibAsset::AfterGetUserLibSyncInfoComplete(const QStringList& ADeleteFileNames,
                                                         const QStringList& AUploadFileNames) {
  // Both lists are checked in full before the first removal, so one bad identifier refuses the
  // answer while the library is still unchanged. The identifiers matter because BuildPatchPackage
  // turns them into entry names such as id + ".xml".
  for (const QStringList* ids : {&ADeleteFileNames, &AUploadFileNames}) {
    for (const QString& id : *ids) {
      if (IsSafeUserLibID(id)) continue;
      TLogger::GetInstance().Error(
          QStringLiteral("Library sync answer refused: the component identifier \"%1\" is not a plain name").arg(id));
      return false;
    }
  }
  Load();
  for (const QString& id : ADeleteFileNames) {
    // An identifier without a component, or a removal that fails, stops the call before a patch is
    // built. Components removed earlier in the list stay removed.
    TFeskUserLibComAsset* com = FindComAsset(id);
    if (com == nullptr || !Remove(com)) return false;
  }
  BuildPatchPackage(AUploadFileNames);
  return true;
}

// Writes the patch archive: an index cut down to the uploaded components, the library thumbnail if
// it changed, and for each component its pictures, its thumbnail and its source.
void TFeskUserLibAsset::BuildPatchPackage(const QStringList& AUploadFileNames) {
  const QString target = GetUploadPatchPath();
  // The old patch goes first, even when nothing needs uploading, so that a patch from an earlier
  // exchange is not left to be sent again.
  RemoveLogged(target);
  if (AUploadFileNames.isEmpty() && !FUserLibInfo->FIsThumbMotified) return;
  pugi::xml_document index;
  if (!LoadUserLibXml(index, GetIndexPath())) return;
  pugi::xml_node root = index.document_element();
  // Nodes are gathered first and removed after the loop, because removing a child while iterating
  // over its siblings would break the iteration.
  QList<pugi::xml_node> drop;
  for (pugi::xml_node node : root.children("component")) {
    const QString id = QString::fromUtf8(node.attribute("id").value());
    // With an empty upload list every component is dropped. This is the case where only the
    // thumbnail changed, and the patch then carries an index without components plus "thumb.png".
    if (AUploadFileNames.isEmpty() || !AUploadFileNames.contains(id)) drop << node;
  }
  for (auto it = drop.rbegin(); it != drop.rend(); ++it) root.remove_child(*it);
  QList<TLibArchiveFile> files;
  // The index entry is given as bytes with an empty source path, since the trimmed version exists
  // only in memory. The library's own index file keeps all its components.
  files << TLibArchiveFile{QStringLiteral("index.xml"), QString(), XmlBytes(index)};
  if (FUserLibInfo->FIsThumbMotified && QFileInfo(GetThumbFile()).isFile()) {
    files << TLibArchiveFile{QStringLiteral("thumb.png"), GetThumbFile(), {}};
  }
  // Two components may use the same picture. The set lets each name added through this helper
  // enter the archive once, and the first source wins.
  QSet<QString> names;
  const auto add = [&](const QString& AName, const QString& ASource) {
    if (names.contains(AName)) return;
    names.insert(AName);
    files << TLibArchiveFile{AName, ASource, {}};
  };
  for (const QString& id : AUploadFileNames) {
    const TFeskUserLibComAsset* com = FindComAsset(id);
    // A component that is unknown or has no source file is skipped as a whole, so its pictures and
    // thumbnail are not packed either.
    if (com == nullptr || !QFileInfo(com->SourcePath()).isFile()) continue;
    pugi::xml_document source;
    if (LoadUserLibXml(source, com->SourcePath())) {
      // Pictures are found through the URL elements at any depth of the component's source. If the
      // source cannot be parsed, the pictures are left out but the source file itself is still
      // packed below.
      for (const pugi::xpath_node& found : source.select_nodes("//URL")) {
        const QString text = QString::fromUtf8(found.node().text().get());
        if (text.isEmpty()) continue;
        // Only a picture of this library: "images" and one file name.
        const QString file = LibImageFile(GetPath(), text);
        if (!file.isEmpty() && QFileInfo(file).isFile()) add(QStringLiteral("images/") + QFileInfo(file).fileName(), file);
      }
    }
    if (QFileInfo(com->ThumbPath()).isFile()) add(QStringLiteral("thumbs/") + id + QStringLiteral(".png"), com->ThumbPath());
    add(id + QStringLiteral(".xml"), com->SourcePath());
  }
  QString error;
  if (!WriteLibArchive(target, files, &error)) {
    TLogger::GetInstance().Error(QStringLiteral("Cannot build the library patch: ") + error);
  }
}

// Replaces the library's index file with the one from the service. Empty text, unreadable XML, a
// root other than "lib" or an identifier that is not a plain name leaves the old file in place.
// The components in memory are not refreshed here; the group's methods that call this do it
// afterwards.
bool TFeskUserLibAsset::AfterUploadUserLibPatchComplete(const QString& ANewIndex) {
  pugi::xml_document doc;
  const QByteArray text = ANewIndex.toUtf8();
  if (ANewIndex.isEmpty() || !doc.load_buffer(text.constData(), static_cast<size_t>(text.size()))) return false;
  if (QString::fromUtf8(doc.document_element().name()) != QLatin1String("lib")) return false;
  const QString unsafe = UnsafeUserLibComponentID(doc.document_element());
  if (!unsafe.isEmpty()) {
    TLogger::GetInstance().Error(
        QStringLiteral("Library index refused: the component identifier \"%1\" is not a plain name").arg(unsafe));
    return false;
  }
  return SaveUserLibXml(doc, GetIndexPath());
}

// Merges a downloaded patch into the library: files are written over the local ones, while the
// index only gains components it did not have. Existing index entries are not changed or removed
// by the patch.
bool TFeskUserLibAsset::AfterDownloadUserLibPatch(const QByteArray& AStream) {
  pugi::xml_document index;
  if (!LoadUserLibXml(index, GetIndexPath())) return false;
  // Everything is read and checked before anything is written.
  QList<QPair<QString, QByteArray>> entries;
  // Reading every entry into memory first means that a damaged archive or a bad identifier is
  // refused while the library folder is still untouched.
  try {
    const TLibArchive archive = TLibArchive::OpenBytes(AStream);
    archive.Check();
    for (const QString& name : archive.Names()) {
      // Names ending in a slash are folder entries without data; the folders needed are created
      // when their files are written.
      if (name.endsWith(u'/')) continue;
      entries << qMakePair(name, archive.Read(name));
      if (name != QLatin1String("index.xml")) continue;
      pugi::xml_document patch;
      const QByteArray& data = entries.last().second;
      if (!patch.load_buffer(data.constData(), static_cast<size_t>(data.size()))) continue;
      const QString unsafe = UnsafeUserLibComponentID(patch.document_element());
      if (!unsafe.isEmpty()) {
        throw ELibArchiveError(QStringLiteral("A component identifier is not a plain name: ") + unsafe);
      }
    }
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Library patch refused: ") + QString::fromUtf8(e.what()));
    return false;
  }
  pugi::xml_node root = index.document_element();
  bool indexChanged = false;
  for (const auto& [name, data] : entries) {
    if (name == QLatin1String("index.xml")) {
      pugi::xml_document patch;
      if (!patch.load_buffer(data.constData(), static_cast<size_t>(data.size()))) continue;
      // Identifiers already in the local index win over those of the patch. Each added one joins
      // the set, so a duplicate inside the patch is also taken once: local a, b and patch b, c, c
      // add a single c.
      QSet<QByteArray> present;
      for (pugi::xml_node node : root.children("component")) present.insert(node.attribute("id").value());
      for (pugi::xml_node node : patch.document_element().children("component")) {
        const QByteArray id = node.attribute("id").value();
        if (id.isEmpty() || present.contains(id)) continue;
        present.insert(id);
        pugi::xml_node added = root.append_child("component");
        // An attribute missing in the patch is still written, with empty text, because value() of
        // an absent attribute is an empty string. The owner falls back to 0 in the same way.
        for (const char* attr : {"id", "name", "isdeleted", "createtime"}) {
          added.append_attribute(attr) = node.attribute(attr).value();
        }
        added.append_attribute("owner") = node.attribute("owner").as_int(0);
      }
      indexChanged = true;
      continue;
    }
    // The library's thumbnail is not taken from a patch, in whatever folder of the archive it
    // lies, so the local one stays.
    if (QFileInfo(name).fileName() == QLatin1String("thumb.png")) continue;
    const QString target = GetPath() + u'/' + name;
    // Entries such as "images/a.png" need their sub-folder, which a library without pictures may
    // not have yet.
    QDir().mkpath(QFileInfo(target).path());
    if (!SaveFileAtomically(target, data)) return false;
  }
  // The index is saved after the files, so a file that cannot be written leaves the old index,
  // which does not yet name the new components. Files written before the failure stay on disk.
  if (indexChanged && !SaveUserLibXml(index, GetIndexPath())) return false;
  ReLoad();
  return true;
}

// ---- the group's bookkeeping -----------------------------------------------------

bool TFeskUserLibGroup::ChangeLibNode(const QString& ALibGuid, const std::function<void(pugi::xml_node&)>& AChange) {
  // The one route by which the methods below edit a library's entry in the group's index: read the
  // file, change the node, save the file. AChange runs only when the entry was found. Callers
  // update the in-memory info only after true, so that memory does not run ahead of the disk.
  pugi::xml_document doc;
  if (GetPath().isEmpty() || !LoadUserLibXml(doc, GetIndexPath())) return false;
  pugi::xml_node node = FindLibElement(doc.document_element(), ALibGuid);
  if (!node) return false;
  AChange(node);
  return SaveUserLibXml(doc, GetIndexPath());
}

// Records a finished publication: the library takes the service's identifier and version and
// counts as shared and unmodified.
bool TFeskUserLibGroup::AfterPublishComplete(const QString& ALibGuid, const QString& ALibID,
                                             const QString& ALibVersion) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr || !ChangeLibNode(ALibGuid, [&](pugi::xml_node& n) {
        SetText(n, "libid", ALibID);
        SetText(n, "version", ALibVersion);
        SetFlag(n, "ismotified", false);
        SetFlag(n, "share", true);
      }))
    return false;
  TFeskUserLibInfo& info = lib->UserLibInfo();
  info.FLibID = ALibID;
  info.FVersion = ALibVersion;
  info.FIsMotified = false;
  info.FIsShared = true;
  return true;
}

// Takes the library back to its unpublished state. Clearing the cloud identifier also stops
// FindByCloudID from matching it, and the version starts again at "1".
bool TFeskUserLibGroup::AfterUnpublishUserLibComplete(const QString& ALibGuid) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr || !ChangeLibNode(ALibGuid, [&](pugi::xml_node& n) {
        SetText(n, "libid", QString());
        SetText(n, "version", QStringLiteral("1"));
        SetFlag(n, "ismotified", false);
        SetFlag(n, "share", false);
      }))
    return false;
  TFeskUserLibInfo& info = lib->UserLibInfo();
  info.FLibID.clear();
  info.FVersion = QStringLiteral("1");
  info.FIsMotified = false;
  info.FIsShared = false;
  return true;
}

// Notes that the library is gone from the cloud and hides it, while its entry and its files stay.
// The cloud identifier is kept as well. A public library also loses its "added" mark; for other
// libraries that mark is left alone.
bool TFeskUserLibGroup::MarkCloudDeleted(TFeskUserLibAsset* ALib) {
  const bool isPublic = ALib->UserLibInfo().FIsPublicLib;
  if (!ChangeLibNode(ALib->ID(), [&](pugi::xml_node& n) {
        SetFlag(n, "share", false);
        SetText(n, "sharecount", QStringLiteral("0"));
        SetFlag(n, "show", false);
        SetFlag(n, "isclouddeleted", true);
        if (isPublic) SetFlag(n, "isaddpubliclib", false);
      }))
    return false;
  TFeskUserLibInfo& info = ALib->UserLibInfo();
  info.FIsShared = false;
  info.FIsShow = false;
  info.FShareCount = 0;
  info.FIsCloudDeleted = true;
  if (isPublic) info.FIsAddPublicLib = false;
  FShowUserList.removeOne(ALib);
  return true;
}

bool TFeskUserLibGroup::AfterCheckSyncInfo(const QString& ALibGuid, TUserLibCloudState AState) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr) return false;
  // The empty change still reads, finds and saves the entry, so the result tells whether the
  // library's record is present and writable.
  if (AState != TUserLibCloudState::csDelete) return ChangeLibNode(ALibGuid, [](pugi::xml_node&) {});
  return MarkCloudDeleted(lib);
}

bool TFeskUserLibGroup::AfterCheckLocalPublicLib(const QString& ALibGuid, TUserLibCloudState AState) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr) return false;
  if (AState != TUserLibCloudState::csDelete) return ChangeLibNode(ALibGuid, [](pugi::xml_node&) {});
  // The deletion is recorded before the library is removed. If RemoveLib fails, the entry is
  // already marked as deleted in the cloud and hidden.
  if (!MarkCloudDeleted(lib)) return false;
  return RemoveLib(lib, true);
}

bool TFeskUserLibGroup::AfterCheckDownloadPublicLibComplete(const QString& ALibGuid) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr || !ChangeLibNode(ALibGuid, [&](pugi::xml_node& n) {
        SetFlag(n, "isaddpubliclib", true);
        SetFlag(n, "isclouddeleted", false);
      }))
    return false;
  lib->UserLibInfo().FIsAddPublicLib = true;
  lib->UserLibInfo().FIsCloudDeleted = false;
  return true;
}

bool TFeskUserLibGroup::AfterRemovePublicLibComplete(const QString& ALibGuid) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr || !ChangeLibNode(ALibGuid, [&](pugi::xml_node& n) {
        SetFlag(n, "isaddpubliclib", false);
        SetFlag(n, "share", false);
      }))
    return false;
  lib->UserLibInfo().FIsAddPublicLib = false;
  lib->UserLibInfo().FIsShared = false;
  // Removal comes last because the lines above still write through lib. Note that the second
  // argument is false here, but true in AfterCheckLocalPublicLib.
  return RemoveLib(lib, false);
}

bool TFeskUserLibGroup::AfterDownloadUserLibComplete(const QString& ALibGuid, const QByteArray& AStream) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr) return false;
  try {
    // The package is unpacked before any flag changes, so a refused one leaves "isneeddownload"
    // set and the library still waiting for its download.
    TLibArchive::OpenBytes(AStream).ExtractAll(lib->GetPath());
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Library package refused: ") + QString::fromUtf8(e.what()));
    return false;
  }
  // The components held in memory belong to the files before the download, so they are dropped
  // before the new ones are loaded.
  lib->Clear();
  lib->Load();
  if (!ChangeLibNode(ALibGuid, [&](pugi::xml_node& n) {
        SetFlag(n, "share", true);
        SetFlag(n, "ismotified", false);
        SetFlag(n, "isneeddownload", false);
      }))
    return false;
  TFeskUserLibInfo& info = lib->UserLibInfo();
  info.FIsNeedDownLoad = false;
  info.FIsShared = true;
  info.FIsMotified = false;
  if (info.FIsPublicLib) ShowLib(ALibGuid, true);
  // Tested after ShowLib, so a public library is judged by the state that call left. A library
  // that is not shown must not stay in the list of shown ones.
  if (!info.FIsShow) FShowUserList.removeOne(lib);
  return true;
}

bool TFeskUserLibGroup::AfterUploadUserLibPatchComplete(const QString& ALibGuid, const QString& AVersion,
                                                        const QString& ANewIndex) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  // The library's own index is replaced first. If it is refused, the group's entry keeps its old
  // version and modified marks.
  if (lib == nullptr || !lib->AfterUploadUserLibPatchComplete(ANewIndex)) return false;
  if (!ChangeLibNode(ALibGuid, [&](pugi::xml_node& n) {
        SetText(n, "version", AVersion);
        SetFlag(n, "ismotified", false);
        SetFlag(n, "isthumbmotified", false);
      }))
    return false;
  return lib->ReLoad();
}

// First half of a sync: checks that the new index is readable, marks the library as modified, then
// removes and packs components. The new index is not saved here and the version is not used;
// CommitUserLibSync takes both when the exchange ends.
bool TFeskUserLibGroup::AfterGetUserLibSyncInfoComplete(const QString& ALibGuid, const QString& AVersion,
                                                        const QStringList& AUploadFileNames,
                                                        const QStringList& ADeleteFileNames,
                                                        const QString& ANewIndex) {
  Q_UNUSED(AVersion);
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr) return false;
  pugi::xml_document check;
  const QByteArray text = ANewIndex.toUtf8();
  if (ANewIndex.isEmpty() || !check.load_buffer(text.constData(), static_cast<size_t>(text.size()))) return false;
  // Until the exchange ends the library counts as modified: a chain that stops is repeated.
  if (!MarkLibModified(ALibGuid)) return false;
  // The order of the two lists changes here: this method takes uploads first, the library's method
  // takes deletions first. Both are string lists, so the compiler would not notice a swap, and
  // components to upload would be deleted.
  return lib->AfterGetUserLibSyncInfoComplete(ADeleteFileNames, AUploadFileNames);
}

// Second half of a sync: saves the new index, copies its name and description with the new version
// into the group's entry, and clears the modified mark. That mark goes only after the library's
// index is saved, so a failure before that leaves the sync to be repeated.
bool TFeskUserLibGroup::CommitUserLibSync(const QString& ALibGuid, const QString& AVersion, const QString& ANewIndex) {
  TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr || !lib->AfterUploadUserLibPatchComplete(ANewIndex)) return false;
  pugi::xml_document index;
  if (!LoadUserLibXml(index, lib->GetIndexPath())) return false;
  const pugi::xml_node root = index.document_element();
  if (!ChangeLibNode(ALibGuid, [&](pugi::xml_node& n) {
        SetEncodedAttr(n, "name", GetEncodedAttr(root, "name"));
        SetEncodedAttr(n, "description", GetEncodedAttr(root, "description"));
        SetText(n, "version", AVersion);
        SetFlag(n, "ismotified", false);
      }))
    return false;
  // Memory is rebuilt from the files only once both of them are saved.
  lib->Clear();
  lib->ReadInfoFromIndex();
  lib->Load();
  return true;
}

// Fills the entry of a library found in the account's cloud list. Only the record is made here;
// "isneeddownload" stays set until AfterDownloadUserLibComplete has unpacked the contents.
bool TFeskUserLibGroup::RecordCloudLib(TFeskUserLibAsset* ALib, const TFeskUserLibSyncInfo& AInfo) {
  // An empty address never counts as the user's own, even if no user is known.
  const bool own = !AInfo.OwnerEmail.isEmpty() && AInfo.OwnerEmail == UserLibCurrentUserEmail();
  if (!ChangeLibNode(ALib->ID(), [&](pugi::xml_node& n) {
        SetText(n, "libid", AInfo.LibID);
        SetText(n, "version", AInfo.Version);
        if (AInfo.isPublic) SetFlag(n, "ispubliclib", true);
        if (!AInfo.OwnerEmail.isEmpty()) {
          SetText(n, "owneremail", AInfo.OwnerEmail);
          if (own) {
            SetText(n, "sharecount", QString::number(AInfo.SharedCount));
          } else {
            // The cloud list gives only the owner's address, so an identifier and name already in
            // the entry could belong to someone else and are cleared.
            SetText(n, "ownerid", QString());
            SetText(n, "ownername", QString());
          }
        }
        SetFlag(n, "share", true);
        SetFlag(n, "isneeddownload", true);
      }))
    return false;
  TFeskUserLibInfo& info = ALib->UserLibInfo();
  info.FLibID = AInfo.LibID;
  info.FVersion = AInfo.Version;
  if (AInfo.isPublic) info.FIsPublicLib = true;
  if (!AInfo.OwnerEmail.isEmpty()) {
    info.FOwnerEmail = AInfo.OwnerEmail;
    if (own) {
      info.FShareCount = AInfo.SharedCount;
    } else {
      info.FOwnerID.clear();
      info.FOwnerName.clear();
    }
  }
  info.FIsShared = true;
  info.FIsNeedDownLoad = true;
  return true;
}

// Writes a public library's record to the index and then to memory. AKeepShow leaves the current
// visibility alone, otherwise the library is hidden. ANeedDownload can only set the download mark;
// false leaves a pending download as it is.
bool TFeskUserLibGroup::RecordPublicLib(TFeskUserLibAsset* ALib, const TFeskPublicLibInfo& AInfo, bool AKeepShow,
                                        bool ANeedDownload) {
  if (!ChangeLibNode(ALib->ID(), [&](pugi::xml_node& n) {
        // The name arrives encoded and is stored as it came, while the owner name arrives plain
        // and is encoded on writing. Memory holds both as plain text, hence DecodeLibText for the
        // name only.
        SetText(n, "name", AInfo.Name);
        SetText(n, "libid", AInfo.LibID);
        SetText(n, "version", AInfo.Version);
        SetText(n, "ownerid", AInfo.OwnerID);
        SetEncodedAttr(n, "ownername", AInfo.OwnerName);
        SetText(n, "owneremail", AInfo.OwnerEmail);
        SetFlag(n, "share", true);
        if (ANeedDownload) SetFlag(n, "isneeddownload", true);
        if (!AKeepShow) SetFlag(n, "show", false);
        SetFlag(n, "isclouddeleted", false);
        SetFlag(n, "ispubliclib", true);
        SetFlag(n, "isaddpubliclib", AInfo.IsAdd);
        SetText(n, "previewurl", AInfo.PreviewURL);
      }))
    return false;
  TFeskUserLibInfo& info = ALib->UserLibInfo();
  info.FName = DecodeLibText(AInfo.Name);
  info.FLibID = AInfo.LibID;
  info.FVersion = AInfo.Version;
  info.FOwnerID = AInfo.OwnerID;
  info.FOwnerName = AInfo.OwnerName;
  info.FOwnerEmail = AInfo.OwnerEmail;
  info.FIsShared = true;
  if (ANeedDownload) info.FIsNeedDownLoad = true;
  if (!AKeepShow) {
    info.FIsShow = false;
    FShowUserList.removeOne(ALib);
  }
  info.FIsAddPublicLib = AInfo.IsAdd;
  info.FIsPublicLib = true;
  info.FPreviewURL = AInfo.PreviewURL;
  return true;
}

namespace {

TFeskUserLibAsset* FindByCloudID(const QList<TFeskUserLibAsset*>& AList, const QString& ALibID) {
  // Unpublished libraries have an empty cloud identifier, so without this test an empty one would
  // match the first of them.
  if (ALibID.isEmpty()) return nullptr;
  for (TFeskUserLibAsset* lib : AList) {
    if (lib->UserLibInfo().FLibID == ALibID) return lib;
  }
  return nullptr;
}

}  // namespace

// Matches the account's cloud list with the local libraries by cloud identifier: unknown ones are
// created and marked for download, known ones are updated. Local libraries missing from the list
// are not touched, and an empty list gives false.
bool TFeskUserLibGroup::AfterGetAllCloudUserLibInfoComplete(const QList<TFeskUserLibSyncInfo>& ALibInfoList) {
  bool result = false;
  for (const TFeskUserLibSyncInfo& entry : ALibInfoList) {
    TFeskUserLibAsset* lib = FindByCloudID(FUserLibList, entry.LibID);
    if (lib == nullptr) {
      const QString id = Add({DecodeLibText(entry.Name), DecodeLibText(entry.Description), QString()}, entry.LibID);
      if (TFeskUserLibAsset* created = FindLib(id)) result = RecordCloudLib(created, entry);
    } else if (!lib->UserLibInfo().FIsAddPublicLib && lib->UserLibInfo().FIsPublicLib) {
      const TFeskUserLibInfo& info = lib->UserLibInfo();
      TFeskPublicLibInfo own;
      own.LibID = info.FLibID;
      own.Name = EncodeLibText(info.FName);
      own.Description = EncodeLibText(info.FDescription);
      own.Version = info.FVersion;
      own.ShareCount = info.FShareCount;
      own.OwnerID = info.FOwnerID;
      own.OwnerEmail = info.FOwnerEmail;
      own.OwnerName = info.FOwnerName;
      own.IsAdd = true;
      own.PreviewURL = info.FPreviewURL;
      result = RecordPublicLib(lib, own, true, false);
      if (result) lib->ReLoad();
    } else {
      // For other known libraries only the share count in memory follows the cloud; the index file
      // is not written.
      lib->UserLibInfo().FShareCount = entry.SharedCount;
      result = true;
    }
  }
  if (result) SortByName(FUserLibList);
  return result;
}

bool TFeskUserLibGroup::AfterGetAllPublicLibInfoComplete(const QList<TFeskPublicLibInfo>& ALibInfoList) {
  bool result = false;
  for (const TFeskPublicLibInfo& entry : ALibInfoList) {
    if (TFeskUserLibAsset* lib = FindByCloudID(FUserLibList, entry.LibID)) {
      // A known library keeps its visibility and is not marked for another download.
      result = RecordPublicLib(lib, entry, true, false);
      continue;
    }
    const QString id = Add({DecodeLibText(entry.Name), DecodeLibText(entry.Description), QString()}, entry.LibID);
    TFeskUserLibAsset* created = FindLib(id);
    if (created == nullptr) continue;
    const bool own = !entry.OwnerEmail.isEmpty() && entry.OwnerEmail == UserLibCurrentUserEmail();
    // A new library needs its contents downloaded. It is hidden unless the current user owns it,
    // in which case the visibility given by Add stays.
    result = RecordPublicLib(created, entry, own, true);
  }
  if (result) Sort();
  return result;
}

// Packs the library into "templib.zip" inside its own folder and returns that path, or an empty
// string if the library is unknown or the package cannot be written.
QString TFeskUserLibGroup::CompressLib(const QString& ALibGuid) {
  const TFeskUserLibAsset* lib = FindLib(ALibGuid);
  if (lib == nullptr) return {};
  const QString path = lib->GetPath() + QStringLiteral("/templib.zip");
  if (QFileInfo::exists(path) && !QFile::remove(path)) return {};
  return lib->CompressLib(path) ? path : QString();
}

}  // namespace tavlo
