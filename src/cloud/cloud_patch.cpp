/*
 * Builds the MD5 index of a project ZIP, cuts a patch of named entries out of it and merges a
 * patch back in. ZipReader reads archives under the container limits, and ZipWriter assembles the
 * new one in memory, so a target file is touched only once the bytes are complete. A merge checks
 * the patch's names, puts its upgraded entries into the writer, and then adds the local entries
 * whose names are still free; that order is what lets the patch win. Details of a failure go to
 * the log, while callers mostly get one general message per operation.
 */
#include "cloud/cloud_patch.h"

#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "cloud/cloud_support.h"
#include "document/container_limits.h"
#include "document/format_upgrade.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/zip_reader.h"

namespace tavlo {

using namespace cloud;

namespace {


void LogTagged(const char* ATag, const QString& AText) {
  TLogger::GetInstance().Error(QString::fromLatin1(ATag) + QStringLiteral(": ") + AText);
}

QByteArray ReadWholeFile(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EOlvarError(QStringLiteral("Cannot read \"%1\": %2").arg(AFileName, file.errorString()));
  }
  return file.readAll();
}

// A ZIP archive read from bytes, under the caps of a project container:
// every entry stopped at its declared size, all of them counted together.
class ZipReader {
 public:
  explicit ZipReader(const QByteArray& ABytes) : FReader(TZipReader::FromBytes(ABytes, Caps())) {}
  static ZipReader FromFile(const QString& APath) { return ZipReader(TZipReader::FromFile(APath, Caps())); }

  zip_t* Archive() const { return FReader.Archive(); }
  zip_uint64_t Count() const { return static_cast<zip_uint64_t>(FReader.Count()); }
  QString Name(zip_uint64_t AIndex) const {
    const QString& name = FReader.Entry(static_cast<qsizetype>(AIndex)).Name;
    if (name.isEmpty()) throw EOlvarError(QStringLiteral("Unreadable entry name"));
    return name;
  }
  QByteArray Read(zip_uint64_t AIndex) const { return FReader.Read(static_cast<qsizetype>(AIndex)); }
  // The entry's index, or -1.
  zip_int64_t Locate(const QString& AName) const {
    // Without ZIP_FL_NOCASE the lookup is exact in case, so "main.tvlk" does not find "Main.tvlk".
    return zip_name_locate(FReader.Archive(), AName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
  }

 private:
  explicit ZipReader(TZipReader AReader) : FReader(std::move(AReader)) {}
  static TZipCaps Caps() {
    const TContainerLimits& limits = ContainerLimits();
    return {limits.MaxEntrySize, limits.MaxTotalSize, limits.MaxEntries};
  }
  // Mutable so that const methods such as Read can work on the reader, whose position and state
  // may change while reading.
  mutable TZipReader FReader;
};

// A new ZIP archive written into memory; entries are copied from other
// archives as they are stored there (deflated), or deflated from bytes.
class ZipWriter {
 public:
  // Opening the archive hands it the one reference to FTarget. The extra zip_source_keep at the
  // end gives this object a reference of its own, without which the buffer would vanish in
  // zip_close before Finish could read it. A throwing constructor runs no destructor, so the
  // failure path frees the source by hand, and it copies the error text before zip_error_fini
  // releases it.
  ZipWriter() {
    zip_error_t error;
    zip_error_init(&error);
    FTarget = zip_source_buffer_create(nullptr, 0, 0, &error);
    FArchive = FTarget != nullptr ? zip_open_from_source(FTarget, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (FArchive == nullptr) {
      if (FTarget != nullptr) zip_source_free(FTarget);
      const QString text = QString::fromUtf8(zip_error_strerror(&error));
      zip_error_fini(&error);
      throw EOlvarError(QStringLiteral("Cannot create a ZIP archive: ") + text);
    }
    zip_error_fini(&error);
    zip_source_keep(FTarget);
  }
  // After a successful Finish, FArchive is null and just the buffer is released. Otherwise
  // zip_discard drops the unwritten archive together with its own reference to the buffer.
  ~ZipWriter() {
    if (FArchive != nullptr) zip_discard(FArchive);
    if (FTarget != nullptr) zip_source_free(FTarget);
  }
  // A copy would release the same libzip handles a second time.
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool Has(const QString& AName) const { return FNames.contains(AName); }

  // ZIP_FL_COMPRESSED passes the stored bytes on without inflating them. libzip reads them only
  // when the archive is closed, so AFrom must stay open until Finish has returned.
  void CopyFrom(const ZipReader& AFrom, zip_uint64_t AIndex, const QString& AName) {
    zip_source_t* source = zip_source_zip(FArchive, AFrom.Archive(), AIndex, ZIP_FL_COMPRESSED, 0, 0);
    if (source == nullptr) throw EOlvarError(QStringLiteral("Cannot copy \"%1\": %2").arg(AName, Error()));
    Add(AName, source);
  }

  void AddBytes(const QString& AName, const QByteArray& ABytes) {
    // libzip reads the buffer at close, when ABytes may be gone, so it gets its own copy. The copy
    // must come from malloc because the final argument 1 makes libzip release it with free. At
    // least one byte is requested, since malloc(0) may return null and would look like a lack of
    // memory.
    void* copy = std::malloc(static_cast<size_t>(std::max<qsizetype>(ABytes.size(), 1)));
    if (copy == nullptr) throw EOlvarError(QStringLiteral("Out of memory"));
    std::memcpy(copy, ABytes.constData(), static_cast<size_t>(ABytes.size()));
    zip_source_t* source = zip_source_buffer(FArchive, copy, static_cast<zip_uint64_t>(ABytes.size()), 1);
    if (source == nullptr) {
      // No source was made, so the copy still belongs to this method.
      std::free(copy);
      throw EOlvarError(QStringLiteral("Cannot add \"%1\": %2").arg(AName, Error()));
    }
    Add(AName, source);
  }

  // Closes the archive and hands out its bytes.
  QByteArray Finish() {
    // The copying and deflating happen in this call, so a bad source entry can surface here rather
    // than in CopyFrom. If it fails, the handle stays valid and the destructor discards it.
    if (zip_close(FArchive) != 0) {
      const QString text = Error();
      throw EOlvarError(QStringLiteral("Cannot write the ZIP archive: ") + text);
    }
    // zip_close has freed the handle; clearing it keeps the destructor from discarding it again.
    // Nothing can be added from here on.
    FArchive = nullptr;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(FTarget, &st) != 0 || zip_source_open(FTarget) != 0) {
      throw EOlvarError(QStringLiteral("Cannot read the written ZIP archive"));
    }
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(FTarget, bytes.data(), st.size);
    zip_source_close(FTarget);
    // The array starts uninitialised, so a short read must be refused or arbitrary bytes would be
    // handed out.
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) {
      throw EOlvarError(QStringLiteral("Cannot read the written ZIP archive"));
    }
    return bytes;
  }

 private:
  // zip_file_add takes over ASource only when it succeeds, hence the free on failure. No overwrite
  // flag is given, so a name already in the archive is an error; callers ask Has first where
  // duplicates may occur.
  void Add(const QString& AName, zip_source_t* ASource) {
    const zip_int64_t index = zip_file_add(FArchive, AName.toUtf8().constData(), ASource, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(ASource);
      throw EOlvarError(QStringLiteral("Cannot add \"%1\": %2").arg(AName, Error()));
    }
    // Level 0 selects libzip's default level for the method.
    zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    FNames.insert(AName);
  }
  QString Error() const { return FArchive != nullptr ? QString::fromUtf8(zip_strerror(FArchive)) : QString(); }

  zip_source_t* FTarget = nullptr;
  zip_t* FArchive = nullptr;
  QSet<QString> FNames;
};

// Matches the folder name anywhere in the entry name, not just at its start.
bool IsThumbnail(const QString& AName) { return AName.contains(QLatin1String(kThumbnailFolderName)); }

// Throws at the first name that fails. Names are compared in folded form, so "Pages/A" followed by
// "pages/a" is refused at the second, as is an exact repeat.
void CheckPatchNames(const ZipReader& APatch) {
  QSet<QString> folded;
  for (zip_uint64_t i = 0; i < APatch.Count(); ++i) {
    const QString name = APatch.Name(i);
    if (!IsSafePatchEntryName(name)) throw EOlvarError(QStringLiteral("Unsafe entry name in the patch: ") + name);
    QString lower = name;
    for (QChar& c : lower) {
      // Letters beyond ASCII are left as they are, so two names that differ in the case of such a
      // letter count as different.
      if (c.unicode() < 128) c = c.toLower();
    }
    if (folded.contains(lower)) throw EOlvarError(QStringLiteral("Entry names equal but for case: ") + name);
    folded.insert(lower);
  }
}

}  // namespace

// The file is really created, which reserves the name. Auto-removal is off, so it outlives this
// object and the caller has to delete it.
QString NewTemporaryName() {
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
  file.setAutoRemove(false);
  if (!file.open()) throw EOlvarError(QStringLiteral("Cannot create a temporary file: ") + file.errorString());
  return file.fileName();
}

bool IsSafePatchEntryName(const QString& AName) {
  if (AName.isEmpty() || AName.startsWith(QLatin1Char('/')) || AName.contains(QLatin1Char('\\'))) return false;
  // Refuses drive forms such as "C:x", which have no leading slash to give them away.
  if (AName.size() >= 2 && AName.at(1) == QLatin1Char(':')) return false;
  for (const QString& part : AName.split(QLatin1Char('/'))) {
    // Compares whole parts: "a/../b" is refused, while "a..b" passes.
    if (part == QLatin1String("..")) return false;
  }
  return true;
}

// Hashes the inflated content of each entry, so compressing a project differently leaves its MD5
// values unchanged. The index keeps the archive's order, leaving out thumbnails and folder
// entries.
TFileIndexResult RetrievalMD5(const QString& AFileName) {
  try {
    const QByteArray bytes = ReadWholeFile(AFileName);
    ZipReader zip(bytes);
    TFileIndexResult result;
    nlohmann::ordered_json index = nlohmann::ordered_json::array();
    for (zip_uint64_t i = 0; i < zip.Count(); ++i) {
      const QString name = zip.Name(i);
      if (IsThumbnail(name)) continue;
      if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) continue;
      const QByteArray data = zip.Read(i);
      const QByteArray md5 = QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper();
      index.push_back({{"name", name.toStdString()}, {"MD5", md5.toStdString()}});
      // Only the entry at the root of the archive matches. Without one, or without the attributes,
      // MainName and MainID stay empty and the index is still returned.
      if (name == QLatin1String("Main.tvlk")) {
        pugi::xml_document doc;
        if (!doc.load_buffer(data.constData(), static_cast<size_t>(data.size()))) {
          throw EOlvarError(QStringLiteral("Main.tvlk is no XML document"));
        }
        result.MainName = QString::fromUtf8(doc.document_element().attribute("name").value());
        result.MainID = QString::fromUtf8(doc.document_element().attribute("ID").value());
      }
    }
    result.IndexJson = QString::fromStdString(index.dump());
    return result;
  } catch (const std::exception& e) {
    LogTagged("TZIPManager.RetrievalMD5", QStringLiteral("Get MD5 error : ") + ErrorText(e));
    throw EOlvarError(Msg(TFeskMessageID::msgCloudFileIndexError));
  }
}

QString ExtractPatch(const QString& AFileName, const QStringList& ANames) {
  // Declared outside the try block so that the handler can delete a half-written file; it is empty
  // until the name has been reserved.
  QString target;
  try {
    const QByteArray bytes = ReadWholeFile(AFileName);
    ZipReader zip(bytes);
    ZipWriter patch;
    for (const QString& name : ANames) {
      // A name listed twice would make the writer throw, so the repeat is skipped. Names the
      // project lacks are skipped too.
      if (patch.Has(name)) continue;
      const zip_int64_t index = zip.Locate(name);
      if (index < 0) continue;
      patch.CopyFrom(zip, static_cast<zip_uint64_t>(index), name);
    }
    const QByteArray result = patch.Finish();
    target = NewTemporaryName();
    QFile file(target);
    // The flush is part of the test because a full disk may show up only when buffered data is
    // written. On a throw, the QFile is closed by unwinding before the handler removes the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(result) != result.size() ||
        !file.flush()) {
      throw EOlvarError(QStringLiteral("Cannot write the patch: ") + file.errorString());
    }
    return target;
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("Extract patch error : ") + ErrorText(e));
    if (!target.isEmpty()) QFile::remove(target);
    throw EOlvarError(Msg(TFeskMessageID::msgCloudExtractPatchError));
  }
}

// Returns true or throws; there is no false result.
bool MergePatch(const QString& AFileName, const QString& APatchFile, const nlohmann::ordered_json& ARemoved) {
  const char* kTag = "TZIPManager.Meger";
  // An empty file is an empty patch.
  const bool hasPatch = QFileInfo(APatchFile).size() > 0;
  // The names come from the service: refuse a patch that could write outside
  // its entries, or holds more entries than a project may, before anything
  // else happens.
  try {
    if (hasPatch) CheckPatchNames(ZipReader::FromFile(APatchFile));
  } catch (const std::exception& e) {
    LogTagged(kTag, QStringLiteral("Meger ZIP patch error : ") + ErrorText(e));
    throw EOlvarError(Msg(TFeskMessageID::msgCloudMergerPatchError));
  }
  // The patch's entries, one at a time, its pages upgraded: sizes are refused
  // by what the directory declares before anything is inflated.
  ZipWriter merged;
  // Has to run before the local entries are added, because the loop below skips whatever name the
  // writer already holds.
  try {
    if (hasPatch) {
      UpgradePeerPatchFile(APatchFile,
                           [&merged](const QString& AName, const QByteArray& ABytes) { merged.AddBytes(AName, ABytes); });
    }
  } catch (const std::exception& e) {
    LogTagged(kTag, QStringLiteral("Upgrade Patch error : ") + ErrorText(e));
    // Rethrown unchanged, unlike the other failures here, so the caller sees the upgrade's own
    // message.
    throw;
  }
  // Tells the log which half failed: building the merged archive or replacing the file.
  const char* stage = "Meger old source to ZIP error : ";
  try {
    // Items that are no objects, or have no string "name", are ignored. The set filters local
    // entries only, so a name that is both removed and in the patch stays, with the patch's
    // content.
    QSet<QString> removed;
    if (ARemoved.is_array()) {
      for (const auto& item : ARemoved) {
        if (!item.is_object()) continue;
        const auto name = item.find("name");
        if (name != item.end() && name->is_string()) removed.insert(QString::fromStdString(name->get<std::string>()));
      }
    }
    const QByteArray local = ReadWholeFile(AFileName);
    ZipReader fromLocal(local);
    for (zip_uint64_t i = 0; i < fromLocal.Count(); ++i) {
      const QString name = fromLocal.Name(i);
      // With local entries A, B and C, a patch holding B, and C removed, the result is the patch's
      // B followed by the local A.
      if (IsThumbnail(name) || removed.contains(name) || merged.Has(name)) continue;
      merged.CopyFrom(fromLocal, i, name);
    }
    const QByteArray result = merged.Finish();
    stage = "Replace file error : ";
    // The old file stays until the complete result has reached the disk.
    QString error;
    // Read while the old file still exists, so that the replacement can be given the same
    // permissions.
    const QFileDevice::Permissions permissions = QFileInfo(AFileName).permissions();
    if (!SaveFileAtomically(AFileName, result, &error, permissions)) throw EOlvarError(error);
    return true;
  } catch (const std::exception& e) {
    LogTagged(kTag, QString::fromLatin1(stage) + ErrorText(e));
    LogTagged(kTag, QStringLiteral("Meger ZIP patch error : ") + ErrorText(e));
    throw EOlvarError(Msg(TFeskMessageID::msgCloudMergerPatchError));
  }
}

}  // namespace tavlo
