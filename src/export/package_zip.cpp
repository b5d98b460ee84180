/*
 * Packs folders and single files into ZIP archives through libzip, and unpacks an archive held in
 * memory through TZipReader. Each writing function opens its archive into a TArchive guard, queues
 * the entries and then closes it; libzip reads the source files and writes the archive at that
 * close, so the sources must stay in place until then. Leaving early by a return or an exception
 * makes the guard discard the queued changes. Unpacking takes two passes over the entries: the
 * first checks names and sizes, the second writes the files.
 */
#include "export/package_zip.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "export/export_names.h"
#include "foundation/errors.h"
#include "foundation/zip_reader.h"

namespace tavlo {

namespace {

// The libzip text is read from AArchive, so a caller that passes one must still hold it open.
[[noreturn]] void Fail(const QString& AWhat, const QString& APath, zip_t* AArchive = nullptr) {
  QString text = AWhat + QStringLiteral(": ") + APath;
  if (AArchive != nullptr) text += QStringLiteral(" (") + QString::fromUtf8(zip_strerror(AArchive)) + u')';
  throw EOlvarError(text);
}

// Discards an archive that was not closed.
struct TArchive {
  zip_t* Archive = nullptr;
  ~TArchive() {
    if (Archive != nullptr) zip_discard(Archive);
  }
  // Writes the archive out; it is gone afterwards either way.
  bool Close() {
    // A failed zip_close leaves the archive open, so the pointer is kept: the caller can still
    // read the error text from it, and the destructor then discards it. After a success libzip has
    // freed the archive, and clearing the pointer prevents a second release.
    const bool done = zip_close(Archive) == 0;
    if (!done) return false;
    Archive = nullptr;
    return true;
  }
};

// Null on failure. No archive exists then to hold an error text, so callers that raise do so
// without passing one.
zip_t* OpenForWriting(const QString& AZipFile, int AFlags) {
  int error = 0;
  return zip_open(QFile::encodeName(AZipFile).constData(), AFlags, &error);
}

void AddFile(zip_t* AArchive, const QString& ASource, const QString& AEntryName, const QString& AZipFile) {
  zip_source_t* source = zip_source_file(AArchive, QFile::encodeName(ASource).constData(), 0, -1);
  if (source == nullptr) Fail(QStringLiteral("Cannot read"), ASource, AArchive);
  // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing on it.
  const zip_int64_t index =
      zip_file_add(AArchive, AEntryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  // The archive takes over the source only when the add succeeds; after a failure it still belongs
  // to this function and must be freed here.
  if (index < 0) {
    zip_source_free(source);
    Fail(QStringLiteral("Cannot add to"), AZipFile, AArchive);
  }
  zip_set_file_compression(AArchive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
}

// The entry's name as a relative path of plain parts, or empty when it is not one.
QString SafeEntryPath(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(QChar(0))) return {};
  // Empty parts vanish and the rest is joined again: "a//b/" becomes "a/b", while "a/../b" gives
  // the empty result that the caller refuses.
  const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (part == QLatin1String("..") || part == QLatin1String(".")) return {};
  }
  return parts.join(u'/');
}

}  // namespace

void ZipFolder(const QString& AFolder, const QString& AZipFile) {
  TArchive zip{OpenForWriting(AZipFile, ZIP_CREATE | ZIP_TRUNCATE)};
  if (zip.Archive == nullptr) Fail(QStringLiteral("Cannot create"), AZipFile);
  const QDir root(AFolder);
  // Only files are listed, so a folder without files leaves no entry in the archive.
  QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    AddFile(zip.Archive, path, root.relativeFilePath(path), AZipFile);
  }
  if (!zip.Close()) Fail(QStringLiteral("Cannot write"), AZipFile, zip.Archive);
}

void UnzipBytesInto(const QByteArray& AZip, const QString& AFolder, qsizetype AMaxEntries) {
  const auto unpacked = static_cast<std::uint64_t>(kMaxUnpackedBytes);
  std::optional<TZipReader> archive;
  try {
    archive = TZipReader::FromBytes(AZip, {unpacked, unpacked, AMaxEntries});
  } catch (const EZipError& e) {
    if (e.Kind() == EZipError::TKind::TooManyEntries) Fail(QStringLiteral("Too many entries in the archive"), AFolder);
    Fail(QStringLiteral("Damaged icon archive"), AFolder);
  }
  // Every name is checked before anything is written.
  QStringList paths;
  std::uint64_t total = 0;
  for (const TZipEntry& entry : archive->Entries()) {
    if (entry.Name.isEmpty() || !entry.SizeKnown) Fail(QStringLiteral("Damaged icon archive"), AFolder);
    const QString relative = SafeEntryPath(entry.Name);
    const QString path = relative.isEmpty() ? QString() : AFolder + u'/' + relative;
    if (path.isEmpty() || !IsPathUnder(AFolder, path)) Fail(QStringLiteral("Refused icon archive entry"), entry.Name);
    // The sum cannot wrap round unnoticed: total is within the limit before the addition, and an
    // entry large enough to overflow it fails the test on its own size. Two entries of 600 MiB
    // each pass singly but stop here at 1200 of 1024 MiB.
    total += entry.Size;
    if (entry.Size > unpacked || total > unpacked) Fail(QStringLiteral("Icon archive too large"), AFolder);
    // A folder keeps an empty place in the list, so that index i means the same entry here and in
    // ReadTo. Folders are made only as parents of files.
    paths << (entry.IsFolder ? QString() : path);
  }
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString& path = paths[i];
    if (path.isEmpty()) continue;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) Fail(QStringLiteral("Cannot create"), path);
    // The folders just made may not bend the path elsewhere.
    if (!IsPathUnder(AFolder, path)) Fail(QStringLiteral("Refused icon archive entry"), path);
    QFile out(path);
    // NewOnly refuses a file that already exists, so two entries with the same path fail at the
    // second.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) Fail(QStringLiteral("Cannot write"), path);
    try {
      archive->ReadTo(i, [&](const char* AData, qsizetype ASize) {
        if (out.write(AData, ASize) != ASize) Fail(QStringLiteral("Cannot write"), path);
      });
    } catch (const EZipError& e) {
      out.remove();
      Fail(QString::fromUtf8(e.what()), path);
    }
    if (!out.flush()) Fail(QStringLiteral("Cannot write"), path);
  }
}

bool ZipSingleFile(const QString& ASource, const QString& AEntryName, unsigned AMode, const QString& AZipFile) {
  // libzip writes a temporary file beside the target and renames it at the close.
  TArchive zip{OpenForWriting(AZipFile, ZIP_CREATE | ZIP_TRUNCATE)};
  if (zip.Archive == nullptr) return false;
  zip_source_t* source = zip_source_file(zip.Archive, QFile::encodeName(ASource).constData(), 0, -1);
  if (source == nullptr) Fail(QStringLiteral("Cannot read"), ASource, zip.Archive);
  const zip_int64_t index = zip_file_add(zip.Archive, AEntryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  zip_set_file_compression(zip.Archive, at, ZIP_CM_DEFLATE, 0);
  // A regular file with its permission bits, in the upper half as Unix tools read it.
  const zip_uint32_t attributes = (0100000u | (AMode & 07777u)) << 16;
  // For AMode 0755 the value is 0x81ED0000: the regular-file bit 0x8000 and the mode 0x1ED, both
  // moved up by 16 bits.
  if (zip_file_set_external_attributes(zip.Archive, at, 0, ZIP_OPSYS_UNIX, attributes) != 0) return false;
  return zip.Close();
}

void AddFileToZip(const QString& AZipFile, const QString& ASource, const QString& AEntryName) {
  // Without ZIP_CREATE a missing archive is not made; the open fails and the error is raised.
  TArchive zip{OpenForWriting(AZipFile, 0)};
  if (zip.Archive == nullptr) Fail(QStringLiteral("Cannot open"), AZipFile);
  AddFile(zip.Archive, ASource, AEntryName, AZipFile);
  if (!zip.Close()) Fail(QStringLiteral("Cannot write"), AZipFile, zip.Archive);
}

}  // namespace tavlo
