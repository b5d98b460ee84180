#include "document/project_default_strategy.h"

#include <zip.h>
#include <zlib.h>

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "document/container_limits.h"
#include "document/file_failures.h"
#include "foundation/errors.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

constexpr zip_uint32_t kDeflateLevel = 1;

[[noreturn]] void RaiseZipError(const QString& what, zip_error_t* error) {
  throw EOlvarError(what + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(error)));
}

[[noreturn]] void RaiseFormatError(const QString& what) {
  throw EOlvarError(QStringLiteral("Invalid project file: ") + what);
}

QString SizeText(std::uint64_t bytes) {
  return QLocale::c().formattedDataSize(static_cast<qint64>(bytes), 0, QLocale::DataSizeIecFormat);
}

// The container's own rule: ASCII letters match without regard to case, every
// other byte exactly.
QByteArray FoldName(QByteArray name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// Folder entries that other tools add ("TVLB/") are harmless; their name
// without the slash must be safe like any other.
bool IsSafeStoredName(const QString& name) {
  return IsSafeEntryName(name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name);
}

}  // namespace

// The bytes behind a writable archive: reads come from the opened bytes, which
// are neither copied nor changed; a close writes the new archive into Out, one
// growing buffer that is then handed out as it is.
struct TArchiveBytes {
  QByteArray In;
  QByteArray Out;
  zip_uint64_t ReadAt = 0;
  qsizetype WriteAt = 0;
  enum { Unchanged, Written, Removed } Result = Unchanged;
  zip_error_t Error;
  TArchiveBytes() { zip_error_init(&Error); }
  ~TArchiveBytes() { zip_error_fini(&Error); }
  TArchiveBytes(const TArchiveBytes&) = delete;
  TArchiveBytes& operator=(const TArchiveBytes&) = delete;
};

namespace {

zip_int64_t ArchiveBytesCommand(void* AState, void* AData, zip_uint64_t ALength, zip_source_cmd_t ACommand) {
  auto& bytes = *static_cast<TArchiveBytes*>(AState);
  const auto inSize = static_cast<zip_uint64_t>(bytes.In.size());
  switch (ACommand) {
    case ZIP_SOURCE_OPEN:
      bytes.ReadAt = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const zip_uint64_t n = std::min(ALength, inSize - std::min(bytes.ReadAt, inSize));
      if (n > 0) std::memcpy(AData, bytes.In.constData() + bytes.ReadAt, n);
      bytes.ReadAt += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, AData, ALength, &bytes.Error);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = inSize;
      st->comp_size = inSize;
      st->comp_method = ZIP_CM_STORE;
      st->encryption_method = ZIP_EM_NONE;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&bytes.Error, AData, ALength);
    case ZIP_SOURCE_FREE:
      return 0;  // the strategy owns the state
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t at = zip_source_seek_compute_offset(bytes.ReadAt, inSize, AData, ALength, &bytes.Error);
      if (at < 0) return -1;
      bytes.ReadAt = static_cast<zip_uint64_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(bytes.ReadAt);
    case ZIP_SOURCE_BEGIN_WRITE:
      // Most of a save is the entries it copies unchanged: room for all of
      // them at once spares growing the buffer.
      bytes.Out.clear();
      bytes.Out.reserve(bytes.In.size() + 64 * 1024);
      bytes.WriteAt = 0;
      return 0;
    case ZIP_SOURCE_WRITE: {
      const auto end = static_cast<zip_uint64_t>(bytes.WriteAt) + ALength;
      if (end > static_cast<zip_uint64_t>(std::numeric_limits<qsizetype>::max() / 2)) {
        zip_error_set(&bytes.Error, ZIP_ER_MEMORY, 0);
        return -1;
      }
      const auto size = static_cast<qsizetype>(end);
      if (size > bytes.Out.capacity()) bytes.Out.reserve(std::max(size, bytes.Out.capacity() + bytes.Out.capacity() / 2));
      if (size > bytes.Out.size()) bytes.Out.resize(size);
      if (ALength > 0) std::memcpy(bytes.Out.data() + bytes.WriteAt, AData, ALength);
      bytes.WriteAt = size;
      return static_cast<zip_int64_t>(ALength);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
      const zip_int64_t at = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(bytes.WriteAt),
                                                            static_cast<zip_uint64_t>(bytes.Out.size()), AData, ALength,
                                                            &bytes.Error);
      if (at < 0) return -1;
      bytes.WriteAt = static_cast<qsizetype>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(bytes.WriteAt);
    case ZIP_SOURCE_COMMIT_WRITE:
      bytes.Result = TArchiveBytes::Written;
      return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
      bytes.Out.clear();
      return 0;
    case ZIP_SOURCE_REMOVE:
      bytes.Out.clear();
      bytes.Result = TArchiveBytes::Removed;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
      zip_error_set(&bytes.Error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

TProjectDefaultDocumentStrategy::TProjectDefaultDocumentStrategy() = default;

TProjectDefaultDocumentStrategy::~TProjectDefaultDocumentStrategy() { Discard(); }

void TProjectDefaultDocumentStrategy::Discard() {
  // Entries copied raw read from the other archives: this one goes first.
  if (FZipFile) zip_discard(FZipFile);
  for (const TRawSource& raw : std::as_const(FRawSources)) zip_discard(raw.Archive);
  if (FSource) zip_source_free(FSource);
  FZipFile = nullptr;
  FSource = nullptr;
  FArchiveBytes.reset();
  FSaveTarget.clear();
  FStream = nullptr;
  FOpenedBytes.clear();
  FRawSources.clear();
  FRawAdded.clear();
  FAdded.clear();
  FIndex.clear();
  FLastReadIndex = -1;
  FLastRead.clear();
  FWritable = false;
  FInflated = 0;
}

void TProjectDefaultDocumentStrategy::BeforeSave(QByteArray& stream, TDocumentOpenMode openMode) {
  if (FZipFile) throw EOlvarError(QStringLiteral("zip object is not freed."));
  FLastReadIndex = -1;
  FLastRead.clear();
  FWritable = openMode == TDocumentOpenMode::omReadWrite;
  zip_error_t error;
  zip_error_init(&error);
  // The archive reads the caller's bytes without a copy; our reference keeps
  // them alive whatever the caller does with its array. A writable one writes
  // into a buffer of its own.
  FOpenedBytes = stream;
  if (FWritable) {
    FArchiveBytes = std::make_unique<TArchiveBytes>();
    FArchiveBytes->In = FOpenedBytes;
    FSource = zip_source_function_create(ArchiveBytesCommand, FArchiveBytes.get(), &error);
  } else {
    FSource = zip_source_buffer_create(FOpenedBytes.constData(), static_cast<zip_uint64_t>(stream.size()), 0, &error);
  }
  if (!FSource) {
    zip_error_fini(&error);
    Discard();
    throw EOlvarError(QStringLiteral("Out of memory"));
  }
  // The archive takes a reference; ours keeps the source alive after closing
  // so the written result can be taken.
  zip_source_keep(FSource);
  int flags = FWritable ? ZIP_CREATE : ZIP_RDONLY;
  if (!FWritable && stream.isEmpty()) flags = 0;
  FZipFile = zip_open_from_source(FSource, flags, &error);
  if (!FZipFile) {
    const QString message =
        QStringLiteral("Invalid project file: ") + QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    zip_source_free(FSource);  // the reference the failed open did not take
    Discard();                 // and our own one
    throw EOlvarError(message);
  }
  zip_error_fini(&error);
  FStream = &stream;

  // Declared sizes first: a container announcing more than the caps is refused
  // before anything is inflated. Reading checks the real sizes again.
  const TContainerLimits& limits = ContainerLimits();
  std::uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(FZipFile, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(FZipFile, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    if (!(st.valid & ZIP_STAT_SIZE)) continue;
    if (st.size > limits.MaxEntrySize || total + st.size > limits.MaxTotalSize) {
      const QString name = QString::fromUtf8(st.name ? st.name : "");
      Discard();
      RaiseFormatError(QStringLiteral("entry \"%1\" is too large").arg(name));
    }
    total += st.size;
  }
  IndexEntries();
}

void TProjectDefaultDocumentStrategy::IndexEntries() {
  const zip_int64_t count = zip_get_num_entries(FZipFile, 0);
  FIndex.reserve(static_cast<qsizetype>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(FZipFile, static_cast<zip_uint64_t>(i), 0);
    const QString name = QString::fromUtf8(raw ? raw : "");
    // Names are checked here, not only when we add them: an entry that would
    // leave its folder must not reach the next save or an extraction.
    if (!raw || !IsSafeStoredName(name)) {
      Discard();
      RaiseFormatError(QStringLiteral("unsafe entry name \"%1\"").arg(name));
    }
    const QByteArray key = FoldName(QByteArray(raw));
    if (FIndex.contains(key)) {
      // Readers disagree on which copy counts, and a save would keep both.
      Discard();
      RaiseFormatError(QStringLiteral("duplicate entry name \"%1\"").arg(name));
    }
    FIndex.insert(key, i);
  }
}

void TProjectDefaultDocumentStrategy::CheckWriteLimits() {
  // The caps an open enforces, checked before anything is written: a file
  // beyond them could not be opened again, nor its backups.
  const TContainerLimits& limits = ContainerLimits();
  std::uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(FZipFile, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    std::uint64_t size = 0;
    if (const auto added = FAdded.constFind(i); added != FAdded.constEnd()) {
      size = static_cast<std::uint64_t>(added.value().size());
    } else {
      zip_stat_t st;
      if (zip_stat_index(FZipFile, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        continue;  // deleted
      size = st.size;
    }
    if (size > limits.MaxEntrySize) {
      const char* name = zip_get_name(FZipFile, static_cast<zip_uint64_t>(i), 0);
      const QString what = QString::fromUtf8(name ? name : "");
      Discard();
      RefuseWrite(QStringLiteral("one of its parts (\"%1\") would be larger than %2")
                      .arg(what, SizeText(limits.MaxEntrySize)));
    }
    total += size;
    if (total > limits.MaxTotalSize) {
      Discard();
      RefuseWrite(QStringLiteral("it would be larger than %1").arg(SizeText(limits.MaxTotalSize)));
    }
  }
}

void TProjectDefaultDocumentStrategy::RefuseWrite(const QString& reason) {
  throw EIngoreInfoError(QStringLiteral("The project cannot be saved: ") + reason +
                         QStringLiteral(", more than a project file may hold. Nothing was written."));
}

void TProjectDefaultDocumentStrategy::AfterSave() {
  if (!FZipFile) return;
  if (!FWritable) {
    Discard();
    return;
  }
  CheckWriteLimits();
  if (zip_close(FZipFile) != 0) {
    zip_error_t* error = zip_get_error(FZipFile);
    const QString message =
        QStringLiteral("Cannot write the project: ") + QString::fromUtf8(zip_error_strerror(error));
    Discard();
    throw EOlvarError(message);
  }
  FZipFile = nullptr;
  // Nothing changed: libzip wrote nothing and the archive stands as opened.
  QByteArray result;
  switch (FArchiveBytes->Result) {
    case TArchiveBytes::Unchanged:
      result = FOpenedBytes;
      break;
    case TArchiveBytes::Written:
      result = std::move(FArchiveBytes->Out);
      break;
    case TArchiveBytes::Removed:
      break;
  }
  // An archive with no entries is written as nothing at all; keep it a valid
  // empty ZIP so the stream can be opened again.
  if (result.isEmpty()) {
    result = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
  }
  // An open refuses a file larger than the total before reading it.
  if (static_cast<std::uint64_t>(result.size()) > ContainerLimits().MaxTotalSize) {
    Discard();
    RefuseWrite(QStringLiteral("it would be larger than %1").arg(SizeText(ContainerLimits().MaxTotalSize)));
  }
  if (!FSaveTarget.isEmpty()) {
    try {
      WriteWholeFile(FSaveTarget, result);
    } catch (...) {
      Discard();
      throw;
    }
  }
  *FStream = result;
  Discard();
}

void TProjectDefaultDocumentStrategy::RequireOpen() const {
  if (!FZipFile) throw EOlvarError(QStringLiteral("zip object is not opened."));
}

std::pair<zip*, std::uint64_t> TProjectDefaultDocumentStrategy::ReadSource(std::int64_t index) const {
  if (const auto raw = FRawAdded.constFind(index); raw != FRawAdded.constEnd()) return raw.value();
  return {FZipFile, static_cast<std::uint64_t>(index)};
}

std::int64_t TProjectDefaultDocumentStrategy::Locate(const QString& path) const {
  RequireOpen();
  const QByteArray name = path.toUtf8();
  if (name.isEmpty() || name.contains('\0')) return -1;
  return FIndex.value(FoldName(name), -1);
}

bool TProjectDefaultDocumentStrategy::IsExist(const QString& path) { return Locate(path) >= 0; }

void TProjectDefaultDocumentStrategy::LoadResource(const QString& path, QByteArray& stream) {
  const std::int64_t index = Locate(path);
  if (index < 0) throw EOlvarError(QStringLiteral("File not found in the project: ") + path);
  // libzip cannot read back what was added since the archive was opened.
  if (const auto added = FAdded.constFind(index); added != FAdded.constEnd()) {
    stream = added.value();
    return;
  }
  if (index == FLastReadIndex) {
    stream = FLastRead;
    return;
  }
  const TContainerLimits& limits = ContainerLimits();
  const auto [archive, entry] = ReadSource(index);
  // libzip checks the CRC only at the end: an entry inflating far past what
  // it declares is stopped as soon as it passes that size.
  std::uint64_t declared = limits.MaxEntrySize;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, entry, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) declared = st.size;
  zip_file_t* file = zip_fopen_index(archive, entry, 0);
  if (!file) RaiseZipError(QStringLiteral("Cannot read \"%1\"").arg(path), zip_get_error(archive));
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(declared, 64ull * 1024 * 1024)));
  char buffer[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      const QString message = QStringLiteral("Invalid project file: cannot read \"%1\": %2")
                                  .arg(path, QString::fromUtf8(zip_error_strerror(zip_file_get_error(file))));
      zip_fclose(file);
      throw EOlvarError(message);
    }
    if (n == 0) break;
    FInflated += static_cast<std::uint64_t>(n);
    const auto size = static_cast<std::uint64_t>(bytes.size()) + static_cast<std::uint64_t>(n);
    if (size > declared) {
      zip_fclose(file);
      RaiseFormatError(QStringLiteral("entry \"%1\" is larger than it declares").arg(path));
    }
    if (size > limits.MaxEntrySize || FInflated > limits.MaxTotalSize) {
      zip_fclose(file);
      RaiseFormatError(QStringLiteral("entry \"%1\" is too large").arg(path));
    }
    bytes.append(buffer, static_cast<qsizetype>(n));
  }
  zip_fclose(file);
  // Large entries are not kept: nothing reads them twice in a row.
  constexpr qsizetype kMaxKeptRead = 8 * 1024 * 1024;
  FLastReadIndex = bytes.size() <= kMaxKeptRead ? index : -1;
  FLastRead = FLastReadIndex >= 0 ? bytes : QByteArray();
  stream = bytes;
}

void TProjectDefaultDocumentStrategy::AddResource(const QString& path, const QByteArray& stream) {
  RequireOpen();
  if (!IsSafeEntryName(path)) throw EOlvarError(QStringLiteral("Invalid entry name: ") + path);
  RemoveResource(path);
  // libzip reads the added bytes only when the archive is closed; the source
  // owns its own copy.
  void* copy = nullptr;
  if (!stream.isEmpty()) {
    copy = std::malloc(static_cast<size_t>(stream.size()));
    if (!copy) throw EOlvarError(QStringLiteral("Out of memory"));
    std::memcpy(copy, stream.constData(), static_cast<size_t>(stream.size()));
  }
  zip_source_t* source = zip_source_buffer(FZipFile, copy, static_cast<zip_uint64_t>(stream.size()), 1);
  if (!source) {
    std::free(copy);
    RaiseZipError(QStringLiteral("Cannot add \"%1\"").arg(path), zip_get_error(FZipFile));
  }
  const QByteArray name = path.toUtf8();
  const zip_int64_t index = zip_file_add(FZipFile, name.constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    RaiseZipError(QStringLiteral("Cannot add \"%1\"").arg(path), zip_get_error(FZipFile));
  }
  // libzip's default is the slowest level; on the index and page XML it
  // takes several times as long for a few per cent fewer bytes, and the
  // entry is deflated again on every save that changes it.
  zip_set_file_compression(FZipFile, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel);
  FAdded.insert(index, stream);
  FIndex.insert(FoldName(name), index);
}

void TProjectDefaultDocumentStrategy::RemoveResource(const QString& path) {
  const std::int64_t index = Locate(path);
  if (index < 0) return;
  if (zip_delete(FZipFile, static_cast<zip_uint64_t>(index)) != 0)
    RaiseZipError(QStringLiteral("Cannot remove \"%1\"").arg(path), zip_get_error(FZipFile));
  FAdded.remove(index);
  FRawAdded.remove(index);
  if (index == FLastReadIndex) {
    FLastReadIndex = -1;
    FLastRead.clear();
  }
  FIndex.remove(FoldName(path.toUtf8()));
}

QStringList TProjectDefaultDocumentStrategy::GetFileNames() {
  RequireOpen();
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(FZipFile, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(FZipFile, static_cast<zip_uint64_t>(i), 0);
    if (name) names << QString::fromUtf8(name);
  }
  return names;
}

void TProjectDefaultDocumentStrategy::AddEntriesRaw(const QByteArray& AContainer, const QStringList& ANames) {
  RequireOpen();
  if (AContainer.isEmpty()) return;
  zip_error_t error;
  zip_error_init(&error);
  // Only read, so no copy; the reference below keeps the bytes until closing.
  zip_source_t* source =
      zip_source_buffer_create(AContainer.constData(), static_cast<zip_uint64_t>(AContainer.size()), 0, &error);
  zip* other = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!other) {
    const QString message =
        QStringLiteral("Invalid project file: ") + QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (source) zip_source_free(source);
    throw EOlvarError(message);
  }
  zip_error_fini(&error);
  FRawSources.append({other, AContainer});
  QSet<QByteArray> wanted;
  for (const QString& name : ANames) wanted.insert(FoldName(name.toUtf8()));
  const zip_int64_t count = zip_get_num_entries(other, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(other, static_cast<zip_uint64_t>(i), 0);
    if (!raw || !IsSafeStoredName(QString::fromUtf8(raw))) continue;
    const QByteArray key = FoldName(QByteArray(raw));
    if ((!wanted.isEmpty() && !wanted.contains(key)) || FIndex.contains(key)) continue;
    // The stored form itself: libzip neither inflates nor deflates it again.
    zip_source_t* copy = zip_source_zip(FZipFile, other, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED, 0, 0);
    if (!copy) {
      TLogger::GetInstance().Warn(QStringLiteral("Entry \"%1\" cannot be copied unchanged, left out: %2")
                                      .arg(QString::fromUtf8(raw), QString::fromUtf8(zip_strerror(FZipFile))));
      continue;
    }
    const zip_int64_t index = zip_file_add(FZipFile, raw, copy, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(copy);
      RaiseZipError(QStringLiteral("Cannot add \"%1\"").arg(QString::fromUtf8(raw)), zip_get_error(FZipFile));
    }
    // Left at the default, libzip would deflate an entry stored as is; any
    // compressed one it keeps as it comes.
    zip_stat_t st;
    if (zip_stat_index(other, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_METHOD) &&
        st.comp_method == ZIP_CM_STORE)
      zip_set_file_compression(FZipFile, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    FRawAdded.insert(index, {other, static_cast<std::uint64_t>(i)});
    FIndex.insert(key, index);
  }
}

QByteArray CopyEntriesRaw(const QByteArray& AContainer, const QStringList& ANames) {
  QByteArray result;
  if (ANames.isEmpty()) return result;
  TProjectDefaultDocumentStrategy target;
  target.BeforeSave(result, TDocumentOpenMode::omReadWrite);
  target.AddEntriesRaw(AContainer, ANames);
  target.AfterSave();
  return result;
}

bool TProjectDefaultDocumentStrategy::LoadStoredResource(const QString& APath, TStoredEntry& AEntry) {
  const std::int64_t index = Locate(APath);
  if (index < 0 || FAdded.contains(index) || FRawAdded.contains(index)) return false;
  const auto entry = static_cast<zip_uint64_t>(index);
  zip_stat_t st;
  zip_stat_init(&st);
  constexpr zip_uint64_t needed =
      ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
  if (zip_stat_index(FZipFile, entry, 0, &st) != 0 || (st.valid & needed) != needed) return false;
  if (st.encryption_method != ZIP_EM_NONE || (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE))
    return false;
  zip_file_t* file = zip_fopen_index(FZipFile, entry, ZIP_FL_COMPRESSED);
  if (!file) return false;
  QByteArray data(static_cast<qsizetype>(st.comp_size), Qt::Uninitialized);
  const zip_int64_t read = data.isEmpty() ? 0 : zip_fread(file, data.data(), st.comp_size);
  zip_fclose(file);
  if (read < 0 || static_cast<zip_uint64_t>(read) != st.comp_size)
    RaiseFormatError(QStringLiteral("cannot read \"%1\"").arg(APath));
  AEntry.Data = std::move(data);
  AEntry.Size = st.size;
  AEntry.Crc = st.crc;
  AEntry.Deflated = st.comp_method == ZIP_CM_DEFLATE;
  return true;
}

QByteArray InflateStoredEntry(const TStoredEntry& AEntry, const QString& APath) {
  if (AEntry.Size > ContainerLimits().MaxEntrySize)
    RaiseFormatError(QStringLiteral("entry \"%1\" is too large").arg(APath));
  // One byte more than declared shows an entry inflating past its size
  // without inflating any further.
  QByteArray bytes(static_cast<qsizetype>(AEntry.Size) + 1, Qt::Uninitialized);
  std::uint64_t produced = 0;
  if (AEntry.Deflated) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw EOlvarError(QStringLiteral("Out of memory"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AEntry.Data.constData()));
    z.avail_in = static_cast<uInt>(AEntry.Data.size());
    z.next_out = reinterpret_cast<Bytef*>(bytes.data());
    z.avail_out = static_cast<uInt>(bytes.size());
    const int result = inflate(&z, Z_FINISH);
    produced = z.total_out;
    inflateEnd(&z);
    if (produced > AEntry.Size)
      RaiseFormatError(QStringLiteral("entry \"%1\" is larger than it declares").arg(APath));
    if (result != Z_STREAM_END) RaiseFormatError(QStringLiteral("cannot read \"%1\"").arg(APath));
  } else {
    produced = static_cast<std::uint64_t>(AEntry.Data.size());
    if (produced > AEntry.Size)
      RaiseFormatError(QStringLiteral("entry \"%1\" is larger than it declares").arg(APath));
    std::memcpy(bytes.data(), AEntry.Data.constData(), static_cast<size_t>(produced));
  }
  bytes.truncate(static_cast<qsizetype>(produced));
  const auto crc = static_cast<std::uint32_t>(
      crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size()));
  if (produced != AEntry.Size || crc != AEntry.Crc)
    RaiseFormatError(QStringLiteral("cannot read \"%1\": the data is damaged").arg(APath));
  return bytes;
}

}  // namespace tavlo
