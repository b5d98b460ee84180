// Library packages: export and import of ".fskl" and legacy ".fskb" files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "libraries/common/lib_archive.h"
#include "libraries/userlib/user_assets_compatible.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_files.h"
#include "libraries/userlib/user_lib_group.h"

namespace tavlo {

namespace {

// The trimmed "LibType" of a "zodido.property" text.
QString LegacyLibType(const QByteArray& AProperties) {
  for (const QByteArray& raw : AProperties.split('\n')) {
    const QString line = QString::fromUtf8(raw);
    const qsizetype equal = line.indexOf(u'=');
    // Requiring a position above 0 skips lines without "=" and lines with an empty key. The value
    // runs from the first "=", and trimming also drops a trailing carriage return: "LibType =
    // LtImage\r" gives "LtImage". The first match wins.
    if (equal > 0 && line.left(equal).trimmed() == QLatin1String("LibType")) return line.mid(equal + 1).trimmed();
  }
  // An empty result matches none of the accepted types, so the import refuses the file.
  return {};
}

}  // namespace

bool TFeskUserLibGroup::ExportLib(const QString& ALibGuid, const QString& AFileName) {
  const TFeskUserLibAsset* lib = FindLib(ALibGuid);
  // An unknown identifier gives false without touching the target file name.
  return lib != nullptr && WriteFolderArchive(lib->GetPath(), AFileName);
}

TFeskUserLibAsset* TFeskUserLibGroup::ImportLib() {
  // Without a chooser installed the name stays empty, which ends the import silently just as an
  // empty choice does.
  const QString file = UserLibPrompts().ChoosePackage ? UserLibPrompts().ChoosePackage() : QString();
  if (file.isEmpty() || !QFileInfo(file).isFile()) return nullptr;
  return ImportLibFile(file);
}

// Works in two stages: the first reads and checks the archive without creating anything, the
// second adds a library and fills its folder. Null means failure, and the user has then been told
// by a toast.
TFeskUserLibAsset* TFeskUserLibGroup::ImportLibFile(const QString& AFileName) {
  TUserLibPrompts& prompts = UserLibPrompts();
  const QFileInfo info(AFileName);
  // The file name alone picks the branch: whatever does not end in ".fskl" has to qualify as a
  // legacy package by its property entry.
  const bool isPackage = info.fileName().endsWith(QLatin1String(".fskl"));
  QString description;
  QString libType;
  // Declared outside the first try block because the second stage extracts from the same opened
  // archive.
  std::unique_ptr<TLibArchive> archive;
  try {
    archive = std::make_unique<TLibArchive>(TLibArchive::OpenFile(AFileName));
    // Every entry must be safe before anything is created.
    archive->Check();
    bool sound = false;
    if (isPackage) {
      if (archive->Contains(QStringLiteral("index.xml")) && archive->Contains(QStringLiteral("thumb.png"))) {
        const QByteArray index = archive->Read(QStringLiteral("index.xml"));
        pugi::xml_document doc;
        if (doc.load_buffer(index.constData(), static_cast<size_t>(index.size()))) {
          const pugi::xml_node root = doc.document_element();
          // The index has to parse, have a root named "lib" and carry an id with a hyphen: "ab-12"
          // passes, "ab12" does not.
          sound = QString::fromUtf8(root.name()) == QLatin1String("lib") &&
                  QString::fromUtf8(root.attribute("id").value()).contains(u'-');
          description = GetEncodedAttr(root, "description");
          const QString unsafe = UnsafeUserLibComponentID(root);
          if (!unsafe.isEmpty()) {
            // Lands in the catch below, like any other refusal, so the user sees the general
            // failure text and not the identifier.
            throw ELibArchiveError(QStringLiteral("A component identifier is not a plain name: ") + unsafe);
          }
        }
      }
    } else if (archive->Contains(QStringLiteral("zodido.property"))) {
      libType = LegacyLibType(archive->Read(QStringLiteral("zodido.property")));
      sound = libType == QLatin1String("LtCustomCom") || libType == QLatin1String("LtTemplete") ||
              libType == QLatin1String("LtImage");
    }
    if (!sound) throw ELibArchiveError(QStringLiteral("Not a library package"));
  } catch (const ELibArchiveError&) {
    prompts.Toast(Msg(TFeskMessageID::msgUserLibImportLibFailedHint));
    return nullptr;
  }
  try {
    // The new library is named after the file, not after anything in the index: "my.icons.fskl"
    // becomes "my.icons". For legacy files the description is still empty here.
    const QString id = Add({info.completeBaseName(), description, QString()}, QString());
    TFeskUserLibAsset* lib = FindLib(id);
    if (lib == nullptr) throw EOlvarError(QStringLiteral("Cannot create a library"));
    const QString folder = lib->GetPath();
    if (QFileInfo(folder).isDir()) {
      try {
        archive->ExtractAll(folder);
      } catch (const ELibArchiveError&) {
        // Refused while inflating: the library made for it goes again.
        RemoveLib(lib, true);
        prompts.Toast(Msg(TFeskMessageID::msgUserLibImportLibFailedHint));
        return nullptr;
      }
    }
    if (!isPackage) {
      // Runs on the extracted files, so it has to follow ExtractAll. The template step is tried
      // only when the general conversion has succeeded.
      if (TUserAssetsCompatible::DoMakeCompatible_2_2(folder, QString()) && libType == QLatin1String("LtTemplete")) {
        TUserAssetsCompatible::DoMakeTemplateCompatible_2_2(folder);
      }
      QFile::remove(folder + QStringLiteral("/zodido.property"));
      QFile::remove(folder + QStringLiteral("/compatible.dat"));
    }
    // Add made the library before the package's files were in its folder, so it is reloaded last,
    // after extraction and conversion.
    lib->ReLoad();
    return lib;
  } catch (const std::exception&) {
    prompts.Toast(Msg(TFeskMessageID::msgImportFail));
    return nullptr;
  }
}

}  // namespace tavlo
