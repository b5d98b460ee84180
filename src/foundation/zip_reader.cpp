/*
 * Opens a ZIP archive from memory or a file through libzip and hands out its entries under the
 * caller's caps. Opening reads the whole directory into Entries, in libzip's order, so one index
 * works for the list, for Find and for libzip itself. Both ways of reading end in InflateZipEntry,
 * which adds to the one Inflated count the reader keeps, so the total cap spans all its reads.
 * Opening checks only the number of entries: a caller that extracts to disk calls
 * RequireConfinedNames itself, and RequireDeclaredWithinCaps if it wants oversized archives
 * refused up front.
 */
#include "foundation/zip_reader.h"

#include <sys/stat.h>
#include <zip.h>

#include <QFile>
#include <algorithm>
#include <string_view>

namespace tavlo {

namespace {

// One rule for UTF-16 and UTF-8 names: everything it looks at is ASCII.
template <class Char>
bool IsSafeName(std::basic_string_view<Char> name) {
  if (name.empty() || name.front() == Char('/')) return false;
  for (const Char c : name)
    if (c == Char('\\') || c == Char(':') || c == Char(0)) return false;
  // Every part between slashes, without copying it: an open checks every name.
  for (std::size_t start = 0;;) {
    const std::size_t slash = name.find(Char('/'), start);
    const auto part = name.substr(start, slash == name.npos ? name.npos : slash - start);
    // A part of one or two characters, all dots, is "." or ".."; "..." passes. "a//b" has an empty
    // part and "a/" ends with one, so a folder name must lose its final slash before it comes
    // here.
    if (part.empty() || (part.size() <= 2 && part.find_first_not_of(Char('.')) == part.npos)) return false;
    if (slash == name.npos) return true;
    // After a final slash, start equals the length; find and substr accept that and give an empty
    // part, which is refused.
    start = slash + 1;
  }
}

[[noreturn]] void Refuse(EZipError::TKind AKind, const QString& AName, const QString& AWhy) {
  throw EZipError(AKind, AName, AWhy.arg(AName));
}

// Both values go into one arg call, so a "%2" inside an entry name stays plain text instead of
// taking the detail.
[[noreturn]] void RefuseDamaged(const QString& AName, const QString& ADetail) {
  throw EZipError(EZipError::TKind::Damaged, AName,
                  QStringLiteral("Damaged archive entry \"%1\": %2").arg(AName, ADetail), ADetail);
}

// Closes the entry on every way out, including an exception from AWrite. unique_ptr does not call
// it for null, so a failed open is not closed.
struct TFileCloser {
  void operator()(zip_file_t* AFile) const { zip_fclose(AFile); }
};

}  // namespace

bool IsSafeEntryName(const QString& name) {
  // The length is passed along, so a NUL inside the name is seen and refused rather than ending
  // the name early.
  return IsSafeName(
      std::u16string_view(reinterpret_cast<const char16_t*>(name.constData()), static_cast<std::size_t>(name.size())));
}

bool IsSafeEntryName(QByteArrayView utf8) {
  return IsSafeName(std::string_view(utf8.data(), static_cast<std::size_t>(utf8.size())));
}

void InflateZipEntry(zip* AArchive, std::uint64_t AIndex, const QString& AName, std::uint64_t ADeclared,
                     std::uint64_t AMaxEntry, std::uint64_t AMaxTotal, std::uint64_t& AInflated,
                     const TZipWrite& AWrite) {
  using K = EZipError::TKind;
  // The middle test comes first so that the subtraction cannot wrap, and subtracting avoids an
  // overflowing sum. With a total cap of 100 and 70 already inflated, 30 more pass and 31 are
  // refused.
  if (ADeclared > AMaxEntry || AInflated > AMaxTotal || ADeclared > AMaxTotal - AInflated) {
    Refuse(K::TooLarge, AName, QStringLiteral("Archive entry \"%1\" is too large"));
  }
  std::unique_ptr<zip_file_t, TFileCloser> file(zip_fopen_index(AArchive, AIndex, 0));
  // There is no entry handle yet, so the error text comes from the archive; later failures are
  // read from the handle.
  if (file == nullptr) RefuseDamaged(AName, QString::fromUtf8(zip_strerror(AArchive)));
  const auto failure = [&] { return QString::fromUtf8(zip_error_strerror(zip_file_get_error(file.get()))); };
  char buffer[64 * 1024];
  std::uint64_t left = ADeclared;
  while (left > 0) {
    // Asks for no more than is still due: an entry of 150000 bytes is read in requests of at most
    // 65536, and the last one cannot pass the declared end. A declared size of 0 skips the loop
    // and goes straight to the probe.
    const zip_int64_t got = zip_fread(file.get(), buffer, std::min<std::uint64_t>(left, sizeof buffer));
    if (got < 0) RefuseDamaged(AName, failure());
    // Zero means the data ended while declared bytes were still due.
    if (got == 0) RefuseDamaged(AName, QStringLiteral("the data is damaged"));
    left -= static_cast<std::uint64_t>(got);
    // Counted before AWrite runs, so the bytes stay charged to the archive even when AWrite throws
    // or the entry later proves damaged.
    AInflated += static_cast<std::uint64_t>(got);
    AWrite(buffer, static_cast<qsizetype>(got));
  }
  // libzip checks the CRC only at the end, and inflates on past the declared
  // size until then: one byte more is enough to know.
  char probe = 0;
  const zip_int64_t beyond = zip_fread(file.get(), &probe, 1);
  if (beyond > 0) Refuse(K::PastDeclared, AName, QStringLiteral("Archive entry \"%1\" is larger than it declares"));
  // A wrong CRC shows up here, after AWrite has received the whole entry, so a receiver must drop
  // what it took when this throws.
  if (beyond < 0) RefuseDamaged(AName, failure());
}

struct TZipReader::TImpl {
  QByteArray Bytes;  // what an archive opened from memory reads
  zip_t* Archive = nullptr;
  TZipCaps Caps;
  QList<TZipEntry> Entries;
  std::uint64_t Inflated = 0;

  // zip_discard closes without writing anything. The destructor body runs before the members are
  // destroyed, so Bytes still exists while libzip lets go of it.
  ~TImpl() {
    if (Archive != nullptr) zip_discard(Archive);
  }

  void ReadDirectory() {
    const zip_int64_t count = zip_get_num_entries(Archive, 0);
    if (count < 0) Refuse(EZipError::TKind::NotZip, QString(), QStringLiteral("Not a ZIP archive"));
    // Tested before the reserve, because the count comes from the archive. Default caps have
    // MaxEntries 0 and so refuse an archive with even one entry.
    if (count > Caps.MaxEntries) {
      throw EZipError(EZipError::TKind::TooManyEntries, QString(), QStringLiteral("Too many archive entries"));
    }
    Entries.reserve(static_cast<qsizetype>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
      const auto index = static_cast<zip_uint64_t>(i);
      TZipEntry entry;
      zip_stat_t st;
      zip_stat_init(&st);
      // When the lookup fails the entry is still added, with an empty name and unknown size, since
      // skipping it would shift every later index. ReadTo refuses such an entry.
      if (zip_stat_index(Archive, index, 0, &st) == 0) {
        if (st.valid & ZIP_STAT_NAME) entry.Name = QString::fromUtf8(st.name);
        entry.SizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
        entry.Size = entry.SizeKnown ? st.size : 0;
      }
      entry.IsFolder = entry.Name.endsWith(u'/');
      zip_uint8_t system = 0;
      zip_uint32_t attributes = 0;
      if (zip_file_get_external_attributes(Archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
        // Unix keeps the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, and its type
        // bits 0xA000 mean a symbolic link.
        entry.IsLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
      }
      Entries << entry;
    }
  }
};

TZipReader::TZipReader(std::unique_ptr<TImpl> AImpl) : FImpl(std::move(AImpl)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete TImpl to
// delete it. A moved-from reader holds null and may only be assigned to or destroyed.
TZipReader::TZipReader(TZipReader&&) noexcept = default;
TZipReader& TZipReader::operator=(TZipReader&&) noexcept = default;
TZipReader::~TZipReader() = default;

TZipReader TZipReader::FromBytes(const QByteArray& ABytes, const TZipCaps& ACaps) {
  auto impl = std::make_unique<TImpl>();
  impl->Bytes = ABytes;
  impl->Caps = ACaps;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(impl->Bytes.constData(), static_cast<zip_uint64_t>(impl->Bytes.size()), 0, &error);
  if (source != nullptr) impl->Archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  // Copied before zip_error_fini releases the text.
  const QString why = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  if (impl->Archive == nullptr) {
    // A successful open takes over the source; after a failed one it is still ours to free.
    if (source != nullptr) zip_source_free(source);
    throw EZipError(EZipError::TKind::NotZip, QString(), QStringLiteral("Not a ZIP archive: ") + why);
  }
  impl->ReadDirectory();
  return TZipReader(std::move(impl));
}

TZipReader TZipReader::FromFile(const QString& APath, const TZipCaps& ACaps) {
  auto impl = std::make_unique<TImpl>();
  impl->Caps = ACaps;
  int error = 0;
  impl->Archive = zip_open(QFile::encodeName(APath).constData(), ZIP_RDONLY, &error);
  if (impl->Archive == nullptr) {
    throw EZipError(EZipError::TKind::NotZip, QString(), QStringLiteral("Not a ZIP archive: ") + APath);
  }
  impl->ReadDirectory();
  return TZipReader(std::move(impl));
}

qsizetype TZipReader::Count() const { return FImpl->Entries.size(); }

const TZipEntry& TZipReader::Entry(qsizetype AIndex) const { return FImpl->Entries.at(AIndex); }

const QList<TZipEntry>& TZipReader::Entries() const { return FImpl->Entries; }

qsizetype TZipReader::Find(const QString& AName, Qt::CaseSensitivity ACase) const {
  // libzip's own table: a package of thousands of icons is searched per icon.
  const zip_int64_t at = zip_name_locate(FImpl->Archive, AName.toUtf8().constData(),
                                         ACase == Qt::CaseInsensitive ? ZIP_FL_NOCASE : 0);
  // A folder counts as not found, even when AName carries its final slash.
  if (at < 0 || at >= FImpl->Entries.size() || FImpl->Entries[static_cast<qsizetype>(at)].IsFolder) return -1;
  return static_cast<qsizetype>(at);
}

void TZipReader::RequireConfinedNames() const {
  for (const TZipEntry& entry : FImpl->Entries) {
    // "icons/" is checked as "icons", while a bare "/" becomes empty and is refused.
    const QString name = entry.IsFolder ? entry.Name.chopped(1) : entry.Name;
    if (!IsSafeEntryName(name)) {
      throw EZipError(EZipError::TKind::UnsafeName, entry.Name, QStringLiteral("Unsafe archive entry: ") + entry.Name);
    }
    // A link with a harmless name can still point outside the folder, so the name check alone is
    // not enough.
    if (entry.IsLink) {
      throw EZipError(EZipError::TKind::UnsafeName, entry.Name,
                      QStringLiteral("Symbolic link in archive: ") + entry.Name);
    }
  }
}

void TZipReader::RequireDeclaredWithinCaps() const {
  std::uint64_t declared = 0;
  for (const TZipEntry& entry : FImpl->Entries) {
    // Entries of unknown size add 0 here and are refused when read. With a total cap of 100, sizes
    // 60 and 50 raise the error on the second, at 110.
    declared += entry.Size;
    if (entry.Size > FImpl->Caps.MaxEntryBytes || declared > FImpl->Caps.MaxTotalBytes)
      Refuse(EZipError::TKind::TooLarge, entry.Name, QStringLiteral("Archive entry \"%1\" is too large"));
  }
}

void TZipReader::ReadTo(qsizetype AIndex, const TZipWrite& AWrite, std::uint64_t AMaxBytes) {
  const TZipEntry& entry = FImpl->Entries.at(AIndex);
  if (!entry.SizeKnown) RefuseDamaged(entry.Name, QStringLiteral("its size is unknown"));
  InflateZipEntry(FImpl->Archive, static_cast<std::uint64_t>(AIndex), entry.Name, entry.Size,
                  std::min(AMaxBytes, FImpl->Caps.MaxEntryBytes), FImpl->Caps.MaxTotalBytes, FImpl->Inflated, AWrite);
}

QByteArray TZipReader::Read(qsizetype AIndex, std::uint64_t AMaxBytes) {
  const TZipEntry& entry = FImpl->Entries.at(AIndex);
  QByteArray bytes;
  // The declared size is within the caps here or refused at once; pages
  // reserved and never written cost nothing.
  if (entry.SizeKnown && entry.Size <= std::min(AMaxBytes, FImpl->Caps.MaxEntryBytes) &&
      entry.Size < static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max() / 2)) {
    bytes.reserve(static_cast<qsizetype>(entry.Size));
  }
  ReadTo(AIndex, [&](const char* AData, qsizetype ASize) { bytes.append(AData, ASize); }, AMaxBytes);
  return bytes;
}

std::uint64_t TZipReader::Inflated() const { return FImpl->Inflated; }

// The reader still owns the archive and discards it when destroyed, so the caller must not close
// it.
zip* TZipReader::Archive() const { return FImpl->Archive; }

}  // namespace tavlo
