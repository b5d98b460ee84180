/*
 * Brings style and asset libraries from two older folder layouts into the current account's
 * folder. First-generation libraries are copied into the second-generation folders, and each
 * second-generation library without a marker file then gets a new identifier, an entry in the
 * account index and a copy in the account folder. The marker compatible.dat, written into the
 * source folder at the end, keeps a library from being converted again. Template files are
 * additionally rewritten in the copy. Errors are logged and do not reach the caller.
 */
#include "libraries/userlib/user_assets_compatible.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/app_folders.h"
#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"
#include "libraries/common/account_folder.h"
#include "libraries/userlib/user_lib_files.h"

namespace tavlo {

namespace {

// The names of the subfolders that both older layouts use, one for each kind of library.
const char* const kKinds[] = {"coms", "templates", "images"};

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

// Copies every file below AFrom into ATo (symbolic links left out).
bool CopyFolder(const QString& AFrom, const QString& ATo) {
  // Makes the target even when the source holds no files, so an empty library still gets its
  // folder.
  if (!QDir().mkpath(ATo)) return false;
  const QDir from(AFrom);
  QDirIterator it(AFrom, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Keeps the place below the source: "images/a.png" under AFrom goes to "images/a.png" under
    // ATo. The first failure stops the copy and leaves what was copied so far, so the caller has
    // to clean up.
    const QString target = ATo + u'/' + from.relativeFilePath(path);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !CopyLibFile(path, target)) return false;
  }
  return true;
}

// The full paths of the direct subfolders, sorted by name; empty when AKindPath does not exist, so
// callers need no check.
QStringList LibraryFolders(const QString& AKindPath) {
  QStringList folders;
  for (const QString& name : QDir(AKindPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
    folders << AKindPath + u'/' + name;
  }
  return folders;
}

// The component files directly in ADirName: ".xml" exactly, "index.xml" left out.
QStringList ComponentFiles(const QString& ADirName) {
  QStringList files;
  for (const QString& name : QDir(ADirName).entryList(QDir::Files, QDir::Name)) {
    // The index describes the components and is no component itself; leaving it out keeps it from
    // being listed in its own index.
    if (name.endsWith(QLatin1String(".xml")) && name != QLatin1String("index.xml")) files << name;
  }
  return files;
}

// Lets the window repaint during a long conversion. User input is held back, but timers and queued
// calls can run here.
void LetPendingMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

QString TUserAssetsCompatible::FirstGenerationPath() { return DataHome() + QStringLiteral("/Tavlo/libs"); }
QString TUserAssetsCompatible::SecondGenerationPath() { return DataHome() + QStringLiteral("/Tavlo2/libs"); }
QString TUserAssetsCompatible::TargetPath() const { return AccountFolderPath(GetMyLibsPath(), FUserEmail); }

// A first-generation kind folder is enough for true, even an empty one; a second-generation
// library counts as long as it has no marker.
bool TUserAssetsCompatible::CanUpdateAsset() const {
  if (QFileInfo(FirstGenerationPath()).isDir()) {
    for (const char* kind : kKinds) {
      if (QFileInfo(FirstGenerationPath() + u'/' + QLatin1String(kind)).isDir()) return true;
    }
  }
  for (const char* kind : kKinds) {
    for (const QString& folder : LibraryFolders(SecondGenerationPath() + u'/' + QLatin1String(kind))) {
      if (!QFileInfo::exists(folder + QStringLiteral("/compatible.dat"))) return true;
    }
  }
  return false;
}

// Returns true even after a logged error, so the result does not tell whether libraries were
// converted.
bool TUserAssetsCompatible::ExecUpdateAsset() {
  try {
    // Has to come first: its copies land in the second-generation folders, and the loop below
    // converts them along with the rest.
    CopyFirstGeneration();
    for (const char* kind : {"coms", "images", "templates"}) ConvertSecondGeneration(QLatin1String(kind));
  } catch (const std::exception& error) {
    TLogger::GetInstance().Error(QString::fromUtf8(error.what()));
  }
  return true;
}

void TUserAssetsCompatible::CopyFirstGeneration() {
  if (!QFileInfo(FirstGenerationPath()).isDir()) return;
  for (const char* kind : kKinds) {
    const QString from = FirstGenerationPath() + u'/' + QLatin1String(kind);
    if (!QFileInfo(from).isDir()) continue;
    const QString to = SecondGenerationPath() + u'/' + QLatin1String(kind);
    for (const QString& folder : LibraryFolders(from)) {
      const QString base = QFileInfo(folder).completeBaseName() + QStringLiteral(" Merge");
      QString name = base;
      // Finds a free name so that an existing library is not mixed with the copy. "Icons" becomes
      // "Icons Merge", then "Icons Merge1", then "Icons Merge2".
      for (int n = 1; QFileInfo::exists(to + u'/' + name); ++n) name = base + QString::number(n);
      CopyFolder(folder, to + u'/' + name);
      LetPendingMessagesRun();
    }
  }
}

void TUserAssetsCompatible::ConvertSecondGeneration(const QString& AKind) {
  const QString account = TargetPath();
  // Without an account folder the paths below would start at the root of the file system.
  if (account.isEmpty()) return;
  for (const QString& folder : LibraryFolders(SecondGenerationPath() + u'/' + AKind)) {
    const QString marker = folder + QStringLiteral("/compatible.dat");
    if (QFileInfo::exists(marker)) continue;
    const QString name = QFileInfo(folder).fileName();
    // The copy is stored under a fresh identifier, so two libraries of the same name do not
    // collide; the name itself is kept in the index.
    const QString id = GetGUID();
    const QString target = account + u'/' + id;
    try {
      QDir().mkpath(account);
      pugi::xml_document index;
      const QString indexPath = account + QStringLiteral("/index.xml");
      // The first library of an account starts a new index. An index that exists but cannot be
      // loaded is left untouched, and the library stays unmarked for a later run.
      if (!QFileInfo::exists(indexPath)) index.append_child("libs");
      else if (!LoadUserLibXml(index, indexPath)) continue;
      AppendNewLibNode(index.document_element(), id, name, QString(), QString(), FUserID, FUserEmail, FUserName);
      if (!SaveUserLibXml(index, indexPath)) continue;
      if (!QDir().mkpath(target + QStringLiteral("/thumbs")) || !QDir().mkpath(target + QStringLiteral("/images"))) continue;
      WriteDefaultLibThumb(target);
      WriteNewLibIndex(target, id, name, QString());

      // The skeleton of the library index: a root with the identifier and name but no components,
      // which DoMakeCompatible_2_2 fills in. The same text is the content of the marker.
      pugi::xml_document lib;
      pugi::xml_node root = lib.append_child("lib");
      root.append_attribute("id") = id.toUtf8().constData();
      SetEncodedAttr(root, "name", name);
      root.append_attribute("description") = "";
      root.append_attribute("version") = "1";
      std::ostringstream text;
      lib.save(text, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
      const QString libText = QString::fromStdString(text.str());

      // The index is written into the source folder first, so that CopyFolder carries it to the
      // target with the other files.
      bool done = DoMakeCompatible_2_2(folder, libText) && CopyFolder(folder, target);
      if (done) {
        QFile::remove(target + QStringLiteral("/zodido.property"));
        // The index was needed in the source only for the copy.
        QFile::remove(folder + QStringLiteral("/index.xml"));
        // Written last, so a conversion that was cut short has no marker and is tried again; being
        // later than the copy, it also stays out of the target.
        done = SaveFileAtomically(marker, libText.toUtf8());
      }
      if (!done) {
        // Its account-index element stays and is skipped at loading.
        QDir(target).removeRecursively();
        QFile::remove(marker);
      } else if (AKind == QLatin1String("templates")) {
        // Runs on the copy, so the source keeps its old format. It must follow the indexing, which
        // reads the name and createDate attributes that the rewritten files no longer have.
        DoMakeTemplateCompatible_2_2(target);
      }
    } catch (const std::exception& error) {
      TLogger::GetInstance().Error(QString::fromUtf8(error.what()));
    }
    LetPendingMessagesRun();
  }
}

// Writes an index.xml into ADirName with one component element for each file that loads. The index
// starts from AIndexData or, when that is empty, from the index already in the folder. Returns
// false when the start cannot be parsed or the result cannot be saved.
bool TUserAssetsCompatible::DoMakeCompatible_2_2(const QString& ADirName, const QString& AIndexData) {
  if (!QFileInfo(ADirName).isDir()) return false;
  try {
    pugi::xml_document index;
    const bool parsed = AIndexData.isEmpty() ? LoadUserLibXml(index, ADirName + QStringLiteral("/index.xml"))
                                             : bool(LoadXmlText(index, AIndexData));
    if (!parsed || !index.document_element()) return false;
    pugi::xml_node root = index.document_element();
    for (const QString& name : ComponentFiles(ADirName)) {
      const QString path = ADirName + u'/' + name;
      pugi::xml_document file;
      // A file that does not load gets no element, and removing it keeps it out of the copy made
      // afterwards.
      if (!LoadUserLibXml(file, path)) {
        QFile::remove(path);
        continue;
      }
      const pugi::xml_node fileRoot = file.document_element();
      const QString created = QString::fromUtf8(fileRoot.attribute("createDate").value());
      pugi::xml_node node = root.append_child("component");
      // The identifier is the file name without its four characters ".xml": "button.xml" gives
      // "button".
      node.append_attribute("id") = name.chopped(4).toUtf8().constData();
      SetEncodedAttr(node, "name", QString::fromUtf8(fileRoot.attribute("name").value()));
      node.append_attribute("isdeleted") = "False";
      // A file without a createDate attribute gets the current time.
      node.append_attribute("createtime") =
          (created.isEmpty() ? FormatUserLibTime(UserLibNow()) : created).toUtf8().constData();
    }
    return SaveUserLibXml(index, ADirName + QStringLiteral("/index.xml"));
  } catch (const std::exception&) {
    return false;
  }
}

// Rewrites template files in place as ComponentLib sheets. Returns true only when at least one
// file was rewritten and nothing failed; files saved before a failure stay rewritten.
bool TUserAssetsCompatible::DoMakeTemplateCompatible_2_2(const QString& ADirName) {
  bool rewritten = false;
  try {
    for (const QString& name : ComponentFiles(ADirName)) {
      const QString path = ADirName + u'/' + name;
      pugi::xml_document file;
      if (!LoadUserLibXml(file, path)) continue;
      const pugi::xml_node zodido = file.document_element().child("zodido");
      // A file whose root has no such child is not in the old format and stays as it is.
      if (!zodido) continue;
      pugi::xml_document sheet;
      pugi::xml_node root = sheet.append_child("ComponentLib");
      root.append_attribute("version") = zodido.attribute("version").value();
      root.append_attribute("minAllowVersion") = "4.3";
      root.append_attribute("platform") = zodido.attribute("platform").value();
      root.append_attribute("pageID") = GetGUID().toUtf8().constData();
      root.append_attribute("projectID") = GetGUID().toUtf8().constData();
      // Lifts the controls to the top level: three children of "controls" become three direct
      // children of the new root. Without a "controls" element the loop does nothing and the sheet
      // is saved with no children.
      for (pugi::xml_node child : zodido.child("controls").children()) root.append_copy(child);
      if (!SaveUserLibXml(sheet, path)) return false;
      rewritten = true;
    }
  } catch (const std::exception&) {
    return false;
  }
  return rewritten;
}

}  // namespace tavlo
