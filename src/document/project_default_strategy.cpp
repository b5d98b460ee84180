#include "document/project_default_strategy.h"

#include <zip.h>
#include <zlib.h>

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "document/container_limits.h"
#include "document/file_failures.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/side_work.h"
#include "foundation/zip_reader.h"

namespace tavlo {

namespace {

constexpr zip_uint32_t kDeflateLevel = 1;

[[noreturn]] void RaiseFormatError(const QString& what) {
  throw EOlvarError(QStringLiteral("Invalid project file: ") + what);
}

QString SizeText(std::uint64_t bytes) {
  return QLocale::c().formattedDataSize(static_cast<qint64>(bytes), 0, QLocale::DataSizeIecFormat);
}

// Whether an entry whose directory record is st can be handed out in its
// stored form: inflated and checked by the program itself later.
bool IsPlainlyStored(const zip_stat_t& st) {
  constexpr zip_uint64_t needed =
      ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
  return (st.valid & needed) == needed && st.encryption_method == ZIP_EM_NONE &&
         (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE);
}

// ---- Encrypted entries, copied record for record ----
// libzip copies an encrypted entry only by decrypting it, and its raw copy
// loses what the encryption header is checked against; so such an entry's
// local record and directory record are carried over byte for byte, after
// the entries libzip wrote. An archive of more than 65,535 entries has ZIP64
// end records; entries placed beyond 4 GiB (which the size limits rule out)
// are not handled.

constexpr quint32 kLocalSig = 0x04034b50;
constexpr quint32 kCentralSig = 0x02014b50;
constexpr quint32 kEndSig = 0x06054b50;
constexpr quint32 kEnd64Sig = 0x06064b50;
constexpr quint32 kEnd64LocatorSig = 0x07064b50;
constexpr quint32 kDescriptorSig = 0x08074b50;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kEnd64Size = 56;
constexpr qsizetype kEnd64LocatorSize = 20;
constexpr qsizetype kCentralSize = 46;
constexpr qsizetype kLocalSize = 30;

quint32 Le16(const QByteArray& b, qsizetype at) {
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}
quint32 Le32(const QByteArray& b, qsizetype at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
quint64 Le64(const QByteArray& b, qsizetype at) { return quint64(Le32(b, at)) | quint64(Le32(b, at + 4)) << 32; }
void PutLe16(QByteArray& b, qsizetype at, quint32 v) {
  b[at] = char(v & 0xff);
  b[at + 1] = char((v >> 8) & 0xff);
}
void PutLe32(QByteArray& b, qsizetype at, quint32 v) {
  PutLe16(b, at, v & 0xffff);
  PutLe16(b, at + 2, v >> 16);
}
void PutLe64(QByteArray& b, qsizetype at, quint64 v) {
  PutLe32(b, at, quint32(v & 0xffffffffu));
  PutLe32(b, at + 4, quint32(v >> 32));
}

// Where an archive's directory lies, from its end records.
struct TArchiveEnd {
  qsizetype RecordsAt = 0;  // the first end record (the ZIP64 one where there is one)
  qsizetype Entries = 0;
  qsizetype DirectoryAt = 0;
  qsizetype DirectorySize = 0;
  QByteArray Comment;
};

// The end records of an archive; nothing when there are none or they do not
// add up.
std::optional<TArchiveEnd> ReadArchiveEnd(const QByteArray& b) {
  for (qsizetype at = b.size() - kEndSize; at >= 0 && at >= b.size() - kEndSize - 0xffff; --at) {
    if (Le32(b, at) != kEndSig || at + kEndSize + Le16(b, at + 20) != b.size()) continue;
    TArchiveEnd end;
    end.RecordsAt = at;
    end.Entries = Le16(b, at + 10);
    end.DirectorySize = Le32(b, at + 12);
    end.DirectoryAt = Le32(b, at + 16);
    end.Comment = b.mid(at + kEndSize);
    if (at >= kEnd64LocatorSize && Le32(b, at - kEnd64LocatorSize) == kEnd64LocatorSig) {
      const quint64 record = Le64(b, at - kEnd64LocatorSize + 8);
      if (record > quint64(at - kEnd64LocatorSize - kEnd64Size)) return std::nullopt;
      const auto r = qsizetype(record);
      if (Le32(b, r) != kEnd64Sig) return std::nullopt;
      const quint64 entries = Le64(b, r + 32), size = Le64(b, r + 40), start = Le64(b, r + 48);
      if (entries > quint64(b.size()) || size > quint64(b.size()) || start > quint64(b.size())) return std::nullopt;
      end.RecordsAt = r;
      end.Entries = qsizetype(entries);
      end.DirectorySize = qsizetype(size);
      end.DirectoryAt = qsizetype(start);
    }
    if (end.DirectoryAt + end.DirectorySize > end.RecordsAt) return std::nullopt;
    return end;
  }
  return std::nullopt;
}

struct TRawRecords {
  QByteArray Local;    // local header, data and data descriptor
  QByteArray Central;  // directory record, its offset to be set
};

// The records of the entry at AIndex of the archive in ABytes; nothing when
// they cannot be told apart safely.
std::optional<TRawRecords> RawRecordsOf(const QByteArray& ABytes, std::uint64_t AIndex) {
  const std::optional<TArchiveEnd> archive = ReadArchiveEnd(ABytes);
  if (!archive) return std::nullopt;
  const qsizetype end = archive->RecordsAt;
  qsizetype at = archive->DirectoryAt;
  if (AIndex >= std::uint64_t(archive->Entries)) return std::nullopt;
  for (std::uint64_t i = 0;; ++i) {
    if (at < 0 || at + kCentralSize > end || Le32(ABytes, at) != kCentralSig) return std::nullopt;
    const qsizetype length =
        kCentralSize + Le16(ABytes, at + 28) + Le16(ABytes, at + 30) + Le16(ABytes, at + 32);
    if (at + length > end) return std::nullopt;
    if (i < AIndex) {
      at += length;
      continue;
    }
    const quint32 flags = Le16(ABytes, at + 8);
    const quint32 packed = Le32(ABytes, at + 20);
    const quint32 size = Le32(ABytes, at + 24);
    const quint32 local = Le32(ABytes, at + 42);
    if (packed == 0xffffffffu || size == 0xffffffffu || local == 0xffffffffu) return std::nullopt;
    const qsizetype head = qsizetype(local);
    if (head + kLocalSize > end || Le32(ABytes, head) != kLocalSig) return std::nullopt;
    const qsizetype dataEnd = head + kLocalSize + Le16(ABytes, head + 26) + Le16(ABytes, head + 28) + qsizetype(packed);
    if (dataEnd > end) return std::nullopt;
    qsizetype recordEnd = dataEnd;
    if (flags & 0x8) {
      recordEnd += dataEnd + 4 <= end && Le32(ABytes, dataEnd) == kDescriptorSig ? 16 : 12;
      if (recordEnd > end) return std::nullopt;
    }
    return TRawRecords{ABytes.mid(head, recordEnd - head), ABytes.mid(at, length)};
  }
}

// AArchive (what libzip wrote; empty for no entries) with the records appended,
// with ZIP64 end records when the entries are more than 65,535. False, with
// AArchive untouched, when an entry would start beyond 4 GiB.
bool AppendRawRecords(QByteArray& AArchive, const QList<TRawRecords>& ARecords, const QByteArray& AComment) {
  QByteArray head, directory, comment = AComment;
  qsizetype count = 0;
  if (!AArchive.isEmpty()) {
    const std::optional<TArchiveEnd> archive = ReadArchiveEnd(AArchive);
    if (!archive) return false;
    count = archive->Entries;
    head = AArchive.left(archive->DirectoryAt);
    directory = AArchive.mid(archive->DirectoryAt, archive->DirectorySize);
    comment = archive->Comment;
  }
  for (const TRawRecords& records : ARecords) {
    QByteArray central = records.Central;
    if (head.size() >= 0xffffffffLL) return false;
    PutLe32(central, 42, quint32(head.size()));
    head += records.Local;
    directory += central;
    ++count;
  }
  if (comment.size() > 0xffff) return false;
  const bool large = count > 0xfffe || head.size() >= 0xffffffffLL || directory.size() >= 0xffffffffLL;
  QByteArray records;
  if (large) {
    QByteArray end64(kEnd64Size, '\0');
    PutLe32(end64, 0, kEnd64Sig);
    PutLe64(end64, 4, quint64(kEnd64Size - 12));
    PutLe16(end64, 12, 45);
    PutLe16(end64, 14, 45);
    PutLe64(end64, 24, quint64(count));
    PutLe64(end64, 32, quint64(count));
    PutLe64(end64, 40, quint64(directory.size()));
    PutLe64(end64, 48, quint64(head.size()));
    QByteArray locator(kEnd64LocatorSize, '\0');
    PutLe32(locator, 0, kEnd64LocatorSig);
    PutLe64(locator, 8, quint64(head.size() + directory.size()));
    PutLe32(locator, 16, 1);
    records = end64 + locator;
  }
  QByteArray endRecord(kEndSize, '\0');
  PutLe32(endRecord, 0, kEndSig);
  PutLe16(endRecord, 8, large ? 0xffff : quint32(count));
  PutLe16(endRecord, 10, large ? 0xffff : quint32(count));
  PutLe32(endRecord, 12, large ? 0xffffffffu : quint32(directory.size()));
  PutLe32(endRecord, 16, large ? 0xffffffffu : quint32(head.size()));
  PutLe16(endRecord, 20, quint32(comment.size()));
  AArchive = head + directory + records + endRecord + comment;
  return true;
}

// Folder entries that other tools add ("TVLB/") are harmless; their name
// without the slash must be safe like any other.
bool IsSafeStoredName(QByteArrayView name) {
  return IsSafeEntryName(name.endsWith('/') ? name.chopped(1) : name);
}

}  // namespace

// The bytes behind the archive a close writes: it starts empty, and the new
// archive goes into Out, one growing buffer that is then handed out as it is.
struct TArchiveBytes {
  QByteArray In;
  QByteArray Out;
  qsizetype Expected = 0;  // about the size of the result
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
      bytes.Out.reserve(std::max(bytes.In.size(), bytes.Expected) + 64 * 1024);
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

// An archive read once, with the bytes it reads kept alive for as long as
// entries refer to it.
struct TProjectArchive {
  QByteArray Bytes;
  zip* Archive = nullptr;
  TProjectArchive() = default;
  TProjectArchive(const TProjectArchive&) = delete;
  TProjectArchive& operator=(const TProjectArchive&) = delete;
  ~TProjectArchive() {
    if (Archive) zip_discard(Archive);
  }
};

namespace {

// Opens ABytes (read only; flags 0 for the error an empty one gives).
std::shared_ptr<TProjectArchive> OpenArchive(const QByteArray& ABytes, int AFlags) {
  auto archive = std::make_shared<TProjectArchive>();
  archive->Bytes = ABytes;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive->Bytes.constData(),
                                                  static_cast<zip_uint64_t>(archive->Bytes.size()), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    throw EOlvarError(QStringLiteral("Out of memory"));
  }
  archive->Archive = zip_open_from_source(source, AFlags, &error);
  if (!archive->Archive) {
    const QString message = QStringLiteral("Invalid project file: ") + QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    zip_source_free(source);
    throw EOlvarError(message);
  }
  zip_error_fini(&error);
  return archive;
}

// Reads entry AIndex of AArchive inflated, stopped at ADeclared bytes.
// AInflated counts what is inflated against the total cap.
QByteArray ReadArchiveEntry(zip* AArchive, std::uint64_t AIndex, const QString& APath, std::uint64_t ADeclared,
                            std::uint64_t& AInflated) {
  const TContainerLimits& limits = ContainerLimits();
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(ADeclared, 64ull * 1024 * 1024)));
  try {
    InflateZipEntry(AArchive, AIndex, APath, ADeclared, limits.MaxEntrySize, limits.MaxTotalSize, AInflated,
                    [&](const char* AData, qsizetype ASize) { bytes.append(AData, ASize); });
  } catch (const EZipError& e) {
    switch (e.Kind()) {
      case EZipError::TKind::PastDeclared:
        RaiseFormatError(QStringLiteral("entry \"%1\" is larger than it declares").arg(APath));
      case EZipError::TKind::TooLarge:
        RaiseFormatError(QStringLiteral("entry \"%1\" is too large").arg(APath));
      default:
        RaiseFormatError(QStringLiteral("cannot read \"%1\": %2").arg(APath, e.Detail()));
    }
  }
  return bytes;
}

// The entries a save packs: on pool threads ahead of libzip, which takes them
// one after another as it writes them. Each is packed from its own copy of
// the bytes (shared, not copied), so the entries keep theirs until the write
// succeeded.
struct TPendingPacks {
  using TPacked = std::shared_ptr<const TStoredEntry>;
  std::vector<qsizetype> Entries;  // in the strategy's entry list
  std::vector<TPacked> Taken;
  std::unique_ptr<TSideWork<TPacked>> Work;
  explicit TPendingPacks(std::vector<qsizetype> AEntries, std::shared_ptr<const std::vector<QByteArray>> APlains)
      : Entries(std::move(AEntries)), Taken(Entries.size()) {
    // Deflating is slow next to copying entries as they are: even a single
    // entry is better packed on a thread while libzip copies the others.
    Work = std::make_unique<TSideWork<TPacked>>(
        static_cast<qsizetype>(Entries.size()),
        [plains = std::move(APlains)](qsizetype i) {
          return std::make_shared<const TStoredEntry>(PackStoredEntry(plains->at(static_cast<size_t>(i))));
        },
        3);
  }
  const TPacked& Get(qsizetype APart) {
    TPacked& packed = Taken[static_cast<size_t>(APart)];
    if (!packed) packed = Work->Take(APart);
    return packed;
  }
};

// An entry the program added, deflated, handed to libzip to copy as it is:
// packed before, or one of the save's pending packs.
struct TPackedSource {
  std::shared_ptr<const TStoredEntry> Entry;
  TPendingPacks* Pending = nullptr;
  qsizetype Part = 0;
  time_t Mtime = 0;
  zip_uint64_t At = 0;
  zip_error_t Error;
  TPackedSource() { zip_error_init(&Error); }
  ~TPackedSource() { zip_error_fini(&Error); }
  TPackedSource(const TPackedSource&) = delete;
  TPackedSource& operator=(const TPackedSource&) = delete;
  // Nothing may be thrown back into libzip.
  const TStoredEntry* Resolve() {
    if (Entry) return Entry.get();
    try {
      return Pending->Get(Part).get();
    } catch (...) {
      zip_error_set(&Error, ZIP_ER_MEMORY, 0);
      return nullptr;
    }
  }
};

zip_int64_t PackedSourceCommand(void* AState, void* AData, zip_uint64_t ALength, zip_source_cmd_t ACommand) {
  auto* source = static_cast<TPackedSource*>(AState);
  switch (ACommand) {
    case ZIP_SOURCE_OPEN:
      source->At = 0;
      return source->Resolve() ? 0 : -1;
    case ZIP_SOURCE_READ: {
      const TStoredEntry* entry = source->Resolve();
      if (!entry) return -1;
      const auto size = static_cast<zip_uint64_t>(entry->Data.size());
      const zip_uint64_t n = std::min(ALength, size - std::min(source->At, size));
      if (n > 0) std::memcpy(AData, entry->Data.constData() + source->At, n);
      source->At += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, AData, ALength, &source->Error);
      if (!st) return -1;
      const TStoredEntry* entry = source->Resolve();
      if (!entry) return -1;
      zip_stat_init(st);
      st->size = entry->Size;
      st->comp_size = static_cast<zip_uint64_t>(entry->Data.size());
      st->crc = entry->Crc;
      st->comp_method = entry->Deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
      st->encryption_method = ZIP_EM_NONE;
      st->mtime = source->Mtime;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                  ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->Error, AData, ALength);
    case ZIP_SOURCE_FREE:
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
      zip_error_set(&source->Error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

TProjectDefaultDocumentStrategy::TProjectDefaultDocumentStrategy() = default;

TProjectDefaultDocumentStrategy::~TProjectDefaultDocumentStrategy() { Discard(); }

void TProjectDefaultDocumentStrategy::Discard() {
  FEntries.clear();
  FIndex.clear();
  FResult.clear();
  FComment.clear();
  FHasEntries = false;
  FOpen = false;
  FSaveTarget.clear();
  FStream = nullptr;
  FLastReadIndex = -1;
  FLastRead.clear();
  FWritable = false;
  FChanged = false;
}

void TProjectDefaultDocumentStrategy::BeforeSave(QByteArray& stream, TDocumentOpenMode openMode) {
  if (FOpen) throw EOlvarError(QStringLiteral("zip object is not freed."));
  const bool writable = openMode == TDocumentOpenMode::omReadWrite;
  // Bytes this container produced and nobody changed since (a change would
  // have detached the caller's array from ours) need no second reading.
  const bool same = FHasEntries && !stream.isEmpty() && stream.constData() == FResult.constData() &&
                    stream.size() == FResult.size();
  if (!same) {
    Discard();
    // An empty stream is a new container; only a writable one may start so.
    if (!stream.isEmpty() || !writable) ReadArchive(stream);
    FResult = stream;
    FHasEntries = true;
  }
  FLastReadIndex = -1;
  FLastRead.clear();
  FInflated = 0;
  FWritable = writable;
  FChanged = false;
  FStream = &stream;
  FOpen = true;
}

void TProjectDefaultDocumentStrategy::TEntry::TakeRecord(const struct zip_stat& st) {
  Stored = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE;
  Encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  Plainly = IsPlainlyStored(st);
  Crc = st.crc;
}

void TProjectDefaultDocumentStrategy::ReadArchive(const QByteArray& stream) {
  const std::shared_ptr<TProjectArchive> archive = OpenArchive(stream, stream.isEmpty() ? 0 : ZIP_RDONLY);
  zip* za = archive->Archive;
  int commentLength = 0;
  const char* comment = zip_get_archive_comment(za, &commentLength, ZIP_FL_ENC_RAW);
  if (comment && commentLength > 0) FComment = QByteArray(comment, commentLength);
  const zip_int64_t count = zip_get_num_entries(za, 0);
  FEntries.reserve(static_cast<qsizetype>(count));
  FIndex.reserve(static_cast<qsizetype>(count));
  // Declared sizes first: a container announcing more than the caps is refused
  // before anything is inflated. Reading checks the real sizes again.
  const TContainerLimits& limits = ContainerLimits();
  std::uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    TEntry entry;
    entry.Archive = archive;
    entry.Index = static_cast<std::uint64_t>(i);
    zip_stat_t st;
    if (zip_stat_index(za, entry.Index, 0, &st) == 0) {
      if (st.valid & ZIP_STAT_NAME) entry.Name = QByteArray(st.name);
      entry.TakeRecord(st);
      if (st.valid & ZIP_STAT_SIZE) {
        if (st.size > limits.MaxEntrySize || total + st.size > limits.MaxTotalSize)
          RaiseFormatError(QStringLiteral("entry \"%1\" is too large").arg(QString::fromUtf8(entry.Name)));
        entry.Size = st.size;
        total += st.size;
      }
    }
    FEntries.append(std::move(entry));
  }
  for (qsizetype i = 0; i < FEntries.size(); ++i) {
    const QByteArray& raw = FEntries[i].Name;
    // Names are checked here, not only when we add them: an entry that would
    // leave its folder must not reach the next save or an extraction.
    if (!IsSafeStoredName(raw))
      RaiseFormatError(QStringLiteral("unsafe entry name \"%1\"").arg(QString::fromUtf8(raw)));
    // Readers disagree on which copy counts, and a save would keep both.
    const qsizetype known = FIndex.size();
    qsizetype& slot = FIndex[TFoldedName{raw}];
    if (FIndex.size() == known)
      RaiseFormatError(QStringLiteral("duplicate entry name \"%1\"").arg(QString::fromUtf8(raw)));
    slot = i;
  }
}

void TProjectDefaultDocumentStrategy::CheckWriteLimits() {
  // The caps an open enforces, checked before anything is written: a file
  // beyond them could not be opened again, nor its backups.
  const TContainerLimits& limits = ContainerLimits();
  std::uint64_t total = 0;
  for (const TEntry& entry : std::as_const(FEntries)) {
    if (entry.Removed) continue;
    if (entry.Size > limits.MaxEntrySize) {
      const QString what = QString::fromUtf8(entry.Name);
      Discard();
      RefuseWrite(QStringLiteral("one of its parts (\"%1\") would be larger than %2")
                      .arg(what, SizeText(limits.MaxEntrySize)));
    }
    total += entry.Size;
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

QByteArray TProjectDefaultDocumentStrategy::WriteEntries() {
  // A new archive takes every entry: those read from an archive as they are
  // stored there, those added in the form packed for them. Nothing has to be
  // read back from what was last written.
  TArchiveBytes bytes;
  bytes.Expected = FResult.size();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_function_create(ArchiveBytesCommand, &bytes, &error);
  zip* za = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
  if (!za) {
    const QString message =
        QStringLiteral("Cannot write the project: ") + QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (target) zip_source_free(target);
    throw EOlvarError(message);
  }
  zip_error_fini(&error);
  const auto fail = [&](const QString& message) {
    zip_discard(za);
    throw EOlvarError(message);
  };
  std::vector<qsizetype> toPack;
  auto plains = std::make_shared<std::vector<QByteArray>>();
  for (qsizetype i = 0; i < FEntries.size(); ++i) {
    const TEntry& entry = FEntries[i];
    if (entry.Removed || entry.Archive || entry.Packed) continue;
    toPack.push_back(i);
    plains->push_back(entry.Plain);
  }
  TPendingPacks pending(std::move(toPack), std::move(plains));
  qsizetype part = 0;
  QList<TRawRecords> encrypted;
  const auto leaveOut = [](const TEntry& entry, const QString& why) {
    TLogger::GetInstance().Warn(
        QStringLiteral("Entry \"%1\" cannot be copied unchanged, left out: %2").arg(QString::fromUtf8(entry.Name), why));
  };
  for (TEntry& entry : FEntries) {
    if (entry.Removed) continue;
    if (entry.Archive && entry.Encrypted) {
      if (std::optional<TRawRecords> records = RawRecordsOf(entry.Archive->Bytes, entry.Index))
        encrypted.append(std::move(*records));
      else
        leaveOut(entry, QStringLiteral("encrypted, in a form that cannot be copied"));
      continue;
    }
    zip_source_t* source = nullptr;
    bool stored = entry.Stored;
    if (entry.Archive) {
      source = zip_source_zip(za, entry.Archive->Archive, entry.Index, ZIP_FL_COMPRESSED, 0, 0);
      if (!source) {
        TLogger::GetInstance().Warn(QStringLiteral("Entry \"%1\" cannot be copied unchanged, left out: %2")
                                        .arg(QString::fromUtf8(entry.Name), QString::fromUtf8(zip_strerror(za))));
        continue;
      }
    } else {
      auto* state = new TPackedSource;
      state->Entry = entry.Packed;
      if (!entry.Packed) {
        state->Pending = &pending;
        state->Part = part++;
      }
      // Packing always deflates.
      stored = entry.Packed && !entry.Packed->Deflated;
      state->Mtime = static_cast<time_t>(entry.Mtime);
      source = zip_source_function(za, PackedSourceCommand, state);
      if (!source) {
        delete state;
        fail(QStringLiteral("Out of memory"));
      }
    }
    const zip_int64_t index = zip_file_add(za, entry.Name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      fail(QStringLiteral("Cannot add \"%1\": %2").arg(QString::fromUtf8(entry.Name), QString::fromUtf8(zip_strerror(za))));
    }
    // Left at the default, libzip would deflate an entry stored as is; a
    // compressed one it keeps as it comes.
    if (stored) zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    if (entry.Archive) {
      // What another tool recorded with the entry goes along with it.
      zip* from = entry.Archive->Archive;
      zip_uint8_t system = 0;
      zip_uint32_t attributes = 0;
      if (zip_file_get_external_attributes(from, entry.Index, 0, &system, &attributes) == 0)
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, system, attributes);
      zip_uint32_t length = 0;
      const char* comment = zip_file_get_comment(from, entry.Index, &length, ZIP_FL_ENC_RAW);
      if (comment && length > 0)
        zip_file_set_comment(za, static_cast<zip_uint64_t>(index), comment, static_cast<zip_uint16_t>(length), 0);
    }
  }
  if (!FComment.isEmpty())
    zip_set_archive_comment(za, FComment.constData(), static_cast<zip_uint16_t>(FComment.size()));
  if (zip_close(za) != 0) {
    const QString message =
        QStringLiteral("Cannot write the project: ") + QString::fromUtf8(zip_error_strerror(zip_get_error(za)));
    zip_discard(za);
    throw EOlvarError(message);
  }
  // What was added is kept packed only: a large save does not hold every page
  // twice.
  for (size_t k = 0; k < pending.Entries.size(); ++k) {
    TEntry& entry = FEntries[pending.Entries[k]];
    entry.Packed = pending.Get(static_cast<qsizetype>(k));
    entry.Plain = QByteArray();
  }
  // libzip removes an archive left without entries; the result is empty then.
  QByteArray result = bytes.Result == TArchiveBytes::Written ? std::move(bytes.Out) : QByteArray();
  if (!encrypted.isEmpty() && !AppendRawRecords(result, encrypted, FComment)) {
    TLogger::GetInstance().Warn(
        QStringLiteral("%1 encrypted entries cannot be copied unchanged, left out: the archive is too large")
            .arg(encrypted.size()));
  }
  return result;
}

void TProjectDefaultDocumentStrategy::Compact() {
  // Removed entries are dropped only once they are many: dropping them moves
  // the later ones, and the name index has to follow.
  const qsizetype removed = FEntries.size() - FIndex.size();
  if (removed <= 64 + FIndex.size() / 4) return;
  FEntries.removeIf([](const TEntry& entry) { return entry.Removed; });
  FIndex.clear();
  for (qsizetype i = 0; i < FEntries.size(); ++i) FIndex.insert(TFoldedName{FEntries[i].Name}, i);
}

void TProjectDefaultDocumentStrategy::AfterSave() {
  if (!FOpen) return;
  FOpen = false;
  QByteArray* stream = std::exchange(FStream, nullptr);
  const QString target = std::exchange(FSaveTarget, QString());
  if (!FWritable) return;
  CheckWriteLimits();
  QByteArray result = FResult;  // nothing changed: the archive stands as opened
  if (FChanged) {
    try {
      result = WriteEntries();
    } catch (...) {
      Discard();
      throw;
    }
  }
  // An archive with no entries is written as nothing at all; keep it a valid
  // empty ZIP so the stream can be opened again.
  if (result.isEmpty()) result = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
  // An open refuses a file larger than the total before reading it.
  if (static_cast<std::uint64_t>(result.size()) > ContainerLimits().MaxTotalSize) {
    Discard();
    RefuseWrite(QStringLiteral("it would be larger than %1").arg(SizeText(ContainerLimits().MaxTotalSize)));
  }
  if (!target.isEmpty()) {
    try {
      WriteWholeFile(target, result);
    } catch (...) {
      Discard();
      throw;
    }
  }
  if (FChanged) Compact();
  FLastReadIndex = -1;
  FLastRead.clear();
  FResult = result;
  *stream = result;
}

void TProjectDefaultDocumentStrategy::RequireOpen() const {
  if (!FOpen) throw EOlvarError(QStringLiteral("zip object is not opened."));
}

std::int64_t TProjectDefaultDocumentStrategy::Find(const TNameIndex& index, const QString& path) {
  QByteArray name = path.toUtf8();
  if (name.isEmpty() || name.contains('\0')) return -1;
  return index.value(TFoldedName{std::move(name)}, -1);
}

std::int64_t TProjectDefaultDocumentStrategy::Locate(const QString& path) const {
  RequireOpen();
  return Find(FIndex, path);
}

std::function<bool(const QString&)> TProjectDefaultDocumentStrategy::EntryFinder() const {
  RequireOpen();
  return [index = FIndex](const QString& path) { return Find(index, path) >= 0; };
}

bool TProjectDefaultDocumentStrategy::IsExist(const QString& path) { return Locate(path) >= 0; }

void TProjectDefaultDocumentStrategy::LoadResource(const QString& path, QByteArray& stream) {
  const std::int64_t index = Locate(path);
  if (index < 0) throw EOlvarError(QStringLiteral("File not found in the project: ") + path);
  const TEntry& entry = FEntries[static_cast<qsizetype>(index)];
  if (!entry.Archive) {
    if (entry.Packed) {
      stream = InflateStoredEntry(*entry.Packed, path);
      FInflated += entry.Packed->Size;
    } else {
      stream = entry.Plain;
    }
    return;
  }
  if (index == FLastReadIndex) {
    stream = FLastRead;
    return;
  }
  QByteArray bytes = ReadArchiveEntry(entry.Archive->Archive, entry.Index, path,
                                      std::min(entry.Size, ContainerLimits().MaxEntrySize), FInflated);
  // Large entries are not kept: nothing reads them twice in a row.
  constexpr qsizetype kMaxKeptRead = 8 * 1024 * 1024;
  FLastReadIndex = bytes.size() <= kMaxKeptRead ? index : -1;
  FLastRead = FLastReadIndex >= 0 ? bytes : QByteArray();
  stream = bytes;
}

void TProjectDefaultDocumentStrategy::RequireWritable(const char* AWhat, const QString& APath) const {
  RequireOpen();
  if (!FWritable) throw EOlvarError(QStringLiteral("Cannot %1 \"%2\": Read-only archive").arg(QLatin1String(AWhat), APath));
}

void TProjectDefaultDocumentStrategy::AddResource(const QString& path, const QByteArray& stream) {
  RequireWritable("add", path);
  if (!IsSafeEntryName(path)) throw EOlvarError(QStringLiteral("Invalid entry name: ") + path);
  RemoveResource(path);
  TEntry entry;
  entry.Name = path.toUtf8();
  entry.Size = static_cast<std::uint64_t>(stream.size());
  entry.Plain = stream;
  entry.Mtime = static_cast<std::int64_t>(std::time(nullptr));
  FIndex.insert(TFoldedName{entry.Name}, FEntries.size());
  FEntries.append(std::move(entry));
  FChanged = true;
}

void TProjectDefaultDocumentStrategy::AddPackedResource(const QString& path, const QByteArray& stream) {
  auto packed = std::make_shared<const TStoredEntry>(PackStoredEntry(stream));
  AddResource(path, QByteArray());
  TEntry& entry = FEntries.last();
  entry.Size = packed->Size;
  entry.Packed = std::move(packed);
}

void TProjectDefaultDocumentStrategy::RemoveResource(const QString& path) {
  const std::int64_t index = Locate(path);
  if (index < 0) return;
  RequireWritable("remove", path);
  TEntry& entry = FEntries[static_cast<qsizetype>(index)];
  entry.Removed = true;
  entry.Archive.reset();
  entry.Plain.clear();
  entry.Packed.reset();
  FIndex.remove(TFoldedName{entry.Name});
  if (index == FLastReadIndex) {
    FLastReadIndex = -1;
    FLastRead.clear();
  }
  FChanged = true;
}

QStringList TProjectDefaultDocumentStrategy::GetFileNames() {
  RequireOpen();
  QStringList names;
  names.reserve(FIndex.size());
  for (const TEntry& entry : std::as_const(FEntries))
    if (!entry.Removed) names << QString::fromUtf8(entry.Name);
  return names;
}

void TProjectDefaultDocumentStrategy::AddEntriesRaw(const QByteArray& AContainer, const QStringList& ANames) {
  RequireWritable("add", QStringLiteral("entries"));
  if (AContainer.isEmpty()) return;
  const std::shared_ptr<TProjectArchive> other = OpenArchive(AContainer, ZIP_RDONLY);
  QSet<TFoldedName> wanted;
  for (const QString& name : ANames) wanted.insert(TFoldedName{name.toUtf8()});
  const zip_int64_t count = zip_get_num_entries(other->Archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(other->Archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      continue;
    const QByteArray raw(st.name);
    if (!IsSafeStoredName(raw)) continue;
    const TFoldedName key{raw};
    if ((!wanted.isEmpty() && !wanted.contains(key)) || FIndex.contains(key)) continue;
    // The stored form itself: libzip neither inflates nor deflates it again;
    // an encrypted one is carried over record for record.
    TEntry entry;
    entry.Name = raw;
    entry.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    entry.Archive = other;
    entry.Index = static_cast<std::uint64_t>(i);
    entry.TakeRecord(st);
    FIndex.insert(key, FEntries.size());
    FEntries.append(std::move(entry));
    FChanged = true;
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

TStoredEntry TProjectDefaultDocumentStrategy::TEntry::StoredForm() const {
  TStoredEntry stored;
  stored.Size = Size;
  stored.Crc = Crc;
  stored.Deflated = !Stored;
  stored.Archive = Archive;
  stored.Index = Index;
  return stored;
}

std::function<QList<TProjectDefaultDocumentStrategy::TListedEntry>()> TProjectDefaultDocumentStrategy::EntryLister()
    const {
  RequireOpen();
  return [entries = FEntries] {
    QList<TListedEntry> listed;
    listed.reserve(entries.size());
    for (const TEntry& entry : entries) {
      if (entry.Removed) continue;
      TListedEntry item{QString::fromUtf8(entry.Name), std::nullopt};
      // What the directory said when the entry was read: an open hands out
      // most of its entries so.
      if (entry.Archive && entry.Plainly) item.Stored = entry.StoredForm();
      listed.append(std::move(item));
    }
    return listed;
  };
}

TStoredEntry PackStoredEntry(const QByteArray& ABytes) {
  TStoredEntry entry;
  entry.Size = static_cast<std::uint64_t>(ABytes.size());
  entry.Crc = static_cast<std::uint32_t>(
      crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(ABytes.constData()), ABytes.size()));
  entry.Deflated = true;
  z_stream z{};
  // The parameters libzip deflates with, at the container's level; like
  // libzip, every entry is deflated, even where that gains nothing.
  if (deflateInit2(&z, static_cast<int>(kDeflateLevel), Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EOlvarError(QStringLiteral("Out of memory"));
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(ABytes.size()))), Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ABytes.constData()));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  int result = Z_OK;
  qsizetype fed = 0;
  // zlib counts in 32 bits: larger entries go in parts.
  constexpr qsizetype kPart = qsizetype(1) << 30;
  while (result == Z_OK) {
    if (z.avail_in == 0 && fed < ABytes.size()) {
      const qsizetype part = std::min(kPart, ABytes.size() - fed);
      z.avail_in = static_cast<uInt>(part);
      fed += part;
    }
    z.avail_out = static_cast<uInt>(std::min<qsizetype>(kPart, out.size() - static_cast<qsizetype>(z.total_out)));
    result = deflate(&z, fed < ABytes.size() ? Z_NO_FLUSH : Z_FINISH);
  }
  const auto produced = static_cast<qsizetype>(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw EOlvarError(QStringLiteral("Cannot compress an entry of the project"));
  out.truncate(produced);
  // Kept packed for as long as the container lives: without the room deflating
  // reserved for the worst case.
  out.squeeze();
  entry.Data = std::move(out);
  return entry;
}

QByteArray InflateStoredEntry(const TStoredEntry& AEntry, const QString& APath) {
  if (AEntry.Size > ContainerLimits().MaxEntrySize)
    RaiseFormatError(QStringLiteral("entry \"%1\" is too large").arg(APath));
  if (AEntry.Archive && AEntry.Data.isEmpty()) {
    // libzip inflates it and checks its CRC.
    std::uint64_t inflated = 0;
    QByteArray bytes = ReadArchiveEntry(AEntry.Archive->Archive, AEntry.Index, APath, AEntry.Size, inflated);
    if (static_cast<std::uint64_t>(bytes.size()) != AEntry.Size)
      RaiseFormatError(QStringLiteral("cannot read \"%1\": the data is damaged").arg(APath));
    return bytes;
  }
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

void AddPackedResource(IDocumentStrategy& AContainer, const QString& APath, const QByteArray& ABytes) {
  if (auto* packing = dynamic_cast<TProjectDefaultDocumentStrategy*>(&AContainer)) {
    packing->AddPackedResource(APath, ABytes);
  } else {
    AContainer.AddResource(APath, ABytes);
  }
}

}  // namespace tavlo
