/*
 * Reads, checks, unpacks and builds ZIP archives in memory and on disk. Opening copies the entry
 * list out of the reader with normalised names, and lookups, Check and ExtractAll work on that
 * list, while Inflate goes back to the reader for contents by the same index. Reader errors are
 * turned into ELibArchiveError on the way out. For writing, BuildLibArchive makes the whole
 * archive in memory first, and the file functions then save it and report failure by return value
 * instead of by exception.
 */
#include "libraries/common/lib_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <optional>

#include "document/container_limits.h"
#include "foundation/zip_reader.h"

namespace tavlo {

namespace {

// Joins reason and name into one message, such as "No archive entry: a.txt"; without a name the
// reason stands alone. It never returns, so callers need no code after it.
[[noreturn]] void Refuse(const QString& AWhy, const QString& AName = QString()) {
  throw ELibArchiveError(AName.isEmpty() ? AWhy : AWhy + QStringLiteral(": ") + AName);
}

// Turns "a\b.txt" into "a/b.txt", so lookups, checks and extraction see one separator.
QString NormalName(const QString& AName) {
  QString name = AName;
  name.replace(u'\\', u'/');
  return name;
}

}  // namespace

struct TLibArchiveEntryInfo {
  QString Name;  // normalised
  bool IsFolder = false;
  bool IsLink = false;
  std::uint64_t Size = 0;
  bool SizeKnown = false;
};
using TEntryInfo = TLibArchiveEntryInfo;

struct TLibArchive::TImpl {
  // Empty when the archive holds more entries than the cap: Check() refuses it.
  std::optional<TZipReader> Reader;
  // Kept in the reader's order, because an index into this list is also passed to Reader->ReadTo.
  // Sorting or filtering it would read the wrong entry.
  QList<TEntryInfo> Entries;

  void ReadEntries() {
    Entries.reserve(Reader->Count());
    for (const TZipEntry& entry : Reader->Entries()) {
      TEntryInfo info;
      info.Name = NormalName(entry.Name);
      // The trailing slash is tested after normalising, so an entry named "a\" counts as a folder
      // too.
      info.IsFolder = entry.IsFolder || info.Name.endsWith(u'/');
      info.IsLink = entry.IsLink;
      info.Size = entry.Size;
      info.SizeKnown = entry.SizeKnown;
      Entries << info;
    }
  }

  // Finds file entries only and returns -1 when there is none. If a name occurs twice, the first
  // in archive order is found.
  qsizetype IndexOf(const QString& AName) const {
    QString name = AName;
    name.replace(u'\\', u'/');
    for (qsizetype i = 0; i < Entries.size(); ++i) {
      if (!Entries[i].IsFolder && Entries[i].Name == name) return i;
    }
    return -1;
  }

  // Inflates entry i, calling AWrite with each piece: stopped at its declared
  // size, and counted with every other entry read from this archive.
  void Inflate(qsizetype i, const TZipWrite& AWrite, std::uint64_t AMaxBytes) {
    // An archive past the entry cap has no reader, only blank entries, so there is nothing to read
    // from.
    if (!Reader) Refuse(QStringLiteral("Too many archive entries"));
    try {
      Reader->ReadTo(i, AWrite, AMaxBytes);
    } catch (const EZipError& e) {
      const QString& name = Entries[i].Name;
      // Both size failures get the same message; every other kind of reader error is reported as
      // damage.
      switch (e.Kind()) {
        case EZipError::TKind::TooLarge:
        case EZipError::TKind::PastDeclared:
          Refuse(QStringLiteral("Archive entry too large"), name);
        default:
          Refuse(QStringLiteral("Damaged archive entry"), name);
      }
    }
  }
};

// The move operations and destructor are defined here because unique_ptr needs the complete TImpl
// to destroy it, and the header only declares that type.
TLibArchive::TLibArchive(std::unique_ptr<TImpl> AImpl) : FImpl(std::move(AImpl)) {}
TLibArchive::TLibArchive(TLibArchive&&) noexcept = default;
TLibArchive& TLibArchive::operator=(TLibArchive&&) noexcept = default;
TLibArchive::~TLibArchive() = default;

TLibArchive TLibArchive::OpenFile(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) Refuse(QStringLiteral("Cannot read archive"), APath);
  const QByteArray data = file.readAll();
  try {
    return OpenBytes(data);
  } catch (const ELibArchiveError&) {
    // Raised again so that the message names the file, which OpenBytes does not know. An archive
    // past the entry cap does not come this way: it opens, and Check refuses it later.
    Refuse(QStringLiteral("Not a ZIP archive"), APath);
  }
}

TLibArchive TLibArchive::OpenBytes(const QByteArray& AData) {
  auto impl = std::make_unique<TImpl>();
  const TContainerLimits& limits = ContainerLimits();
  try {
    impl->Reader = TZipReader::FromBytes(AData, {limits.MaxEntrySize, limits.MaxTotalSize, kMaxLibArchiveEntries});
  } catch (const EZipError& e) {
    // Too many entries is not an error yet. With the cap at 20000, the list gets 20001 blank
    // entries, just enough for the count test in Check to fail.
    if (e.Kind() != EZipError::TKind::TooManyEntries) Refuse(QStringLiteral("Not a ZIP archive"));
    // Past the cap the names are not read at all: Check() refuses by count.
    impl->Entries.resize(kMaxLibArchiveEntries + 1);
    return TLibArchive(std::move(impl));
  }
  impl->ReadEntries();
  return TLibArchive(std::move(impl));
}

QStringList TLibArchive::Names() const {
  QStringList names;
  names.reserve(FImpl->Entries.size());
  for (const TEntryInfo& info : FImpl->Entries) names << info.Name;
  return names;
}

bool TLibArchive::Contains(const QString& AName) const { return FImpl->IndexOf(AName) >= 0; }

QByteArray TLibArchive::Read(const QString& AName, std::uint64_t AMaxBytes) const {
  const qsizetype i = FImpl->IndexOf(AName);
  if (i < 0) Refuse(QStringLiteral("No archive entry"), AName);
  if (FImpl->Entries[i].IsLink) Refuse(QStringLiteral("Symbolic link in archive"), AName);
  QByteArray bytes;
  const std::uint64_t declared = FImpl->Entries[i].Size;
  // The declared size comes from the archive, so memory is reserved up front only when it fits
  // both limits. Otherwise the buffer grows as pieces arrive, and Inflate decides whether to
  // refuse.
  if (declared <= std::min<std::uint64_t>(AMaxBytes, ContainerLimits().MaxEntrySize)) {
    bytes.reserve(static_cast<qsizetype>(declared));
  }
  FImpl->Inflate(i, [&](const char* AData, qsizetype ASize) { bytes.append(AData, ASize); }, AMaxBytes);
  return bytes;
}

void TLibArchive::Check() const {
  const QList<TEntryInfo>& entries = FImpl->Entries;
  // Comes before the loop because the blank entries of an archive past the cap would otherwise be
  // judged by name and give a misleading reason.
  if (entries.size() > kMaxLibArchiveEntries) Refuse(QStringLiteral("Too many archive entries"));
  const TContainerLimits& limits = ContainerLimits();
  std::uint64_t total = 0;
  for (const TEntryInfo& info : entries) {
    QString name = info.Name;
    // A folder's final slash is dropped for the name test, so "a/b/" is judged as "a/b".
    if (info.IsFolder) name.chop(1);
    if (!IsSafeEntryName(name)) Refuse(QStringLiteral("Unsafe archive entry"), info.Name);
    if (info.IsLink) Refuse(QStringLiteral("Symbolic link in archive"), info.Name);
    // Without a known size the sums below would prove nothing, so such an entry is refused.
    if (!info.SizeKnown) Refuse(QStringLiteral("Damaged archive entry"), info.Name);
    total += info.Size;
    // Tested after each addition, so the error names the entry that crosses the limit. These are
    // declared sizes; Inflate applies the limits again to the real bytes.
    if (info.Size > limits.MaxEntrySize || total > limits.MaxTotalSize) {
      Refuse(QStringLiteral("Archive entry too large"), info.Name);
    }
  }
}

void TLibArchive::ExtractAll(const QString& AFolder) const {
  Check();
  // Cleaning removes a trailing slash, so "/a/lib/" gives the parent "/a" and the name "lib", and
  // staging goes to "/a/.lib-staging-" plus a random ending. The folder and what is left in it are
  // removed when staging goes out of scope, also after an exception.
  const QString target = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath());
  const QFileInfo targetInfo(target);
  if (!QDir().mkpath(targetInfo.absolutePath())) Refuse(QStringLiteral("Cannot create"), targetInfo.absolutePath());
  // Beside the target, so that moving in is a rename on the same file system.
  QTemporaryDir staging(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                        QStringLiteral("-staging-XXXXXX"));
  if (!staging.isValid()) Refuse(QStringLiteral("Cannot create a staging folder beside"), target);
  const QString stage = staging.path();
  QStringList files;
  QStringList folders;
  for (qsizetype i = 0; i < FImpl->Entries.size(); ++i) {
    const TEntryInfo& info = FImpl->Entries[i];
    if (info.IsFolder) {
      folders << info.Name.chopped(1);
      if (!QDir().mkpath(stage + u'/' + folders.last())) Refuse(QStringLiteral("Cannot create"), info.Name);
      continue;
    }
    const QString path = stage + u'/' + info.Name;
    // Archives need not list the folders of their files, so each file's parent is created here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) Refuse(QStringLiteral("Cannot create"), info.Name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) Refuse(QStringLiteral("Cannot write"), info.Name);
    FImpl->Inflate(
        i,
        [&](const char* AData, qsizetype ASize) {
          if (out.write(AData, ASize) != ASize) Refuse(QStringLiteral("Cannot write"), info.Name);
        },
        std::numeric_limits<std::uint64_t>::max());
    // Writes are buffered, so a full disk may show only at the flush. Failing here keeps a short
    // file from being moved into the target.
    if (!out.flush()) Refuse(QStringLiteral("Cannot write"), info.Name);
    // A repeated name overwrites the staged file, so the last one wins. It is listed once, because
    // a second rename would no longer find its source.
    if (!files.contains(info.Name)) files << info.Name;
  }
  // Everything was read: move it in.
  if (!QDir().mkpath(target)) Refuse(QStringLiteral("Cannot create"), target);
  // Folder entries are created separately so that empty folders arrive as well.
  for (const QString& folder : std::as_const(folders)) {
    if (!QDir().mkpath(target + u'/' + folder)) Refuse(QStringLiteral("Cannot create"), folder);
  }
  for (const QString& name : std::as_const(files)) {
    const QString to = target + u'/' + name;
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) Refuse(QStringLiteral("Cannot create"), name);
    const QFileInfo existing(to);
    // QFile::rename does not overwrite, so an existing file goes first. exists() is false for a
    // link whose target is gone, hence the separate link test. A folder of that name cannot be
    // removed this way and ends in a refusal.
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(to)) Refuse(QStringLiteral("Cannot replace"), to);
    if (!QFile::rename(stage + u'/' + name, to)) Refuse(QStringLiteral("Cannot write"), to);
  }
}

QList<TLibArchiveFile> LibArchiveFolderFiles(const QString& AFolder) {
  QList<TLibArchiveFile> files;
  const QDir root(AFolder);
  QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files << TLibArchiveFile{root.relativeFilePath(path), path, {}};
  }
  // The iterator promises no order; sorting gives the same folder the same entry order each time.
  // The comparison is by character code, so "B" comes before "a".
  std::sort(files.begin(), files.end(),
            [](const TLibArchiveFile& A, const TLibArchiveFile& B) { return A.Name < B.Name; });
  return files;
}

QByteArray BuildLibArchive(const QList<TLibArchiveFile>& AFiles) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) {
    zip_error_fini(&error);
    Refuse(QStringLiteral("Cannot build archive"));
  }
  // The buffer outlives the archive, so the written bytes can be read back.
  zip_source_keep(buffer);
  // Releases the extra reference taken above on every way out, after zip_close or zip_discard has
  // dropped the archive's own.
  std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> keep(buffer, zip_source_free);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) Refuse(QStringLiteral("Cannot build archive"));
  // Sources stay readable until the archive is closed.
  QList<QByteArray> contents;
  contents.reserve(AFiles.size());
  // The archive is a raw pointer and Refuse throws, so it must be discarded first. Use this while
  // the archive is open and plain Refuse once zip_close has succeeded.
  auto fail = [&](const QString& AWhy, const QString& AName) {
    zip_discard(archive);
    Refuse(AWhy, AName);
  };
  for (const TLibArchiveFile& file : AFiles) {
    if (file.Source.isEmpty()) {
      contents << file.Data;
    } else {
      QFile in(file.Source);
      if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read"), file.Source);
      contents << in.readAll();
      if (in.error() != QFileDevice::NoError) fail(QStringLiteral("Cannot read"), file.Source);
    }
    const QByteArray& bytes = contents.last();
    // The final 0 tells libzip not to take over the memory. It only borrows the bytes and reads
    // them in zip_close, which is why contents must live until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    if (source == nullptr) fail(QStringLiteral("Cannot add"), file.Name);
    // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry instead of failing.
    const zip_int64_t index =
        zip_file_add(archive, file.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive owns the source only after a successful add, so on failure it is freed here.
      zip_source_free(source);
      fail(QStringLiteral("Cannot add"), file.Name);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  // A failed zip_close leaves the archive open, so fail can still discard it.
  if (zip_close(archive) != 0) fail(QStringLiteral("Cannot build archive"), QString());
  QByteArray result;
  if (zip_source_open(buffer) != 0) Refuse(QStringLiteral("Cannot build archive"));
  // Seeking to the end and asking for the position gives the size; the second seek returns to the
  // start for reading.
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  if (size > 0) {
    result.resize(static_cast<qsizetype>(size));
    if (zip_source_read(buffer, result.data(), static_cast<zip_uint64_t>(size)) != size) {
      zip_source_close(buffer);
      Refuse(QStringLiteral("Cannot build archive"));
    }
  }
  zip_source_close(buffer);
  return result;
}

bool WriteLibArchive(const QString& AZipFile, const QList<TLibArchiveFile>& AFiles, QString* AError) {
  QByteArray bytes;
  try {
    // Built before the target is opened, so an unreadable source never touches the disk.
    bytes = BuildLibArchive(AFiles);
  } catch (const ELibArchiveError& error) {
    if (AError != nullptr) *AError = error.Message();
    return false;
  }
  QSaveFile out(AZipFile);
  // The order matters: commit, which replaces the target, is reached only when every byte was
  // written.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    if (AError != nullptr) *AError = out.errorString() + QStringLiteral(": ") + AZipFile;
    out.cancelWriting();
    return false;
  }
  return true;
}

bool WriteFolderArchive(const QString& AFolder, const QString& AZipFile, QString* AError) {
  // A missing folder would otherwise yield no files and look like an empty archive rather than an
  // error.
  if (!QFileInfo(AFolder).isDir()) {
    if (AError != nullptr) *AError = QStringLiteral("No folder: ") + AFolder;
    return false;
  }
  return WriteLibArchive(AZipFile, LibArchiveFolderFiles(AFolder), AError);
}

}  // namespace tavlo
