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

#include "document/container_limits.h"

namespace tavlo {

namespace {

[[noreturn]] void Refuse(const QString& AWhy, const QString& AName = QString()) {
  throw ELibArchiveError(AName.isEmpty() ? AWhy : AWhy + QStringLiteral(": ") + AName);
}

QString NormalName(const char* AName) {
  QString name = QString::fromUtf8(AName);
  name.replace(u'\\', u'/');
  return name;
}

}  // namespace

struct TLibArchiveEntryInfo {
  QString Name;  // normalised
  bool IsFolder = false;
  bool IsLink = false;
  zip_uint64_t Size = 0;
  bool SizeKnown = false;
};
using TEntryInfo = TLibArchiveEntryInfo;

struct TLibArchive::TImpl {
  QByteArray Data;  // the bytes the archive reads from, when opened from memory
  zip_t* Archive = nullptr;
  QList<TEntryInfo> Entries;

  ~TImpl() {
    if (Archive != nullptr) zip_discard(Archive);
  }

  void ReadEntries() {
    const zip_int64_t count = zip_get_num_entries(Archive, 0);
    // Past the cap the names are not read at all: Check() refuses by count.
    if (count < 0 || count > kMaxLibArchiveEntries) {
      Entries.clear();
      Entries.resize(count < 0 ? 0 : static_cast<qsizetype>(std::min<zip_int64_t>(count, kMaxLibArchiveEntries + 1)));
      return;
    }
    Entries.reserve(static_cast<qsizetype>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
      const auto index = static_cast<zip_uint64_t>(i);
      TEntryInfo info;
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(Archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_NAME)) {
        info.Name = NormalName(st.name);
        info.SizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
        info.Size = st.size;
      }
      info.IsFolder = info.Name.endsWith(u'/');
      zip_uint8_t opsys = 0;
      zip_uint32_t attributes = 0;
      if (zip_file_get_external_attributes(Archive, index, 0, &opsys, &attributes) == 0 &&
          opsys == ZIP_OPSYS_UNIX) {
        info.IsLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
      }
      Entries << info;
    }
  }

  qsizetype IndexOf(const QString& AName) const {
    QString name = AName;
    name.replace(u'\\', u'/');
    for (qsizetype i = 0; i < Entries.size(); ++i) {
      if (!Entries[i].IsFolder && Entries[i].Name == name) return i;
    }
    return -1;
  }

  // Inflates entry i, calling AWrite with each piece; refuses past the caps.
  template <class Write>
  void Inflate(qsizetype i, std::uint64_t& ATotal, Write AWrite) const {
    const TEntryInfo& info = Entries[i];
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(Archive, static_cast<zip_uint64_t>(i), 0),
                                                           zip_fclose);
    if (file == nullptr) Refuse(QStringLiteral("Damaged archive entry"), info.Name);
    const TContainerLimits& limits = ContainerLimits();
    std::uint64_t entryBytes = 0;
    char buffer[65536];
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
      if (got < 0) Refuse(QStringLiteral("Damaged archive entry"), info.Name);
      if (got == 0) break;
      entryBytes += static_cast<std::uint64_t>(got);
      ATotal += static_cast<std::uint64_t>(got);
      if (entryBytes > limits.MaxEntrySize || ATotal > limits.MaxTotalSize) {
        Refuse(QStringLiteral("Archive entry too large"), info.Name);
      }
      AWrite(buffer, got);
    }
  }
};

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
    Refuse(QStringLiteral("Not a ZIP archive"), APath);
  }
}

TLibArchive TLibArchive::OpenBytes(const QByteArray& AData) {
  auto impl = std::make_unique<TImpl>();
  impl->Data = AData;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(impl->Data.constData(),
                                                  static_cast<zip_uint64_t>(impl->Data.size()), 0, &error);
  if (source != nullptr) impl->Archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (impl->Archive == nullptr) {
    if (source != nullptr) zip_source_free(source);
    Refuse(QStringLiteral("Not a ZIP archive"));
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

QByteArray TLibArchive::Read(const QString& AName) const {
  const qsizetype i = FImpl->IndexOf(AName);
  if (i < 0) Refuse(QStringLiteral("No archive entry"), AName);
  if (FImpl->Entries[i].IsLink) Refuse(QStringLiteral("Symbolic link in archive"), AName);
  QByteArray bytes;
  std::uint64_t total = 0;
  FImpl->Inflate(i, total, [&](const char* AData, zip_int64_t ASize) { bytes.append(AData, ASize); });
  return bytes;
}

void TLibArchive::Check() const {
  const QList<TEntryInfo>& entries = FImpl->Entries;
  if (entries.size() > kMaxLibArchiveEntries) Refuse(QStringLiteral("Too many archive entries"));
  const TContainerLimits& limits = ContainerLimits();
  std::uint64_t total = 0;
  for (const TEntryInfo& info : entries) {
    QString name = info.Name;
    if (info.IsFolder) name.chop(1);
    if (!IsSafeEntryName(name)) Refuse(QStringLiteral("Unsafe archive entry"), info.Name);
    if (info.IsLink) Refuse(QStringLiteral("Symbolic link in archive"), info.Name);
    if (!info.SizeKnown) Refuse(QStringLiteral("Damaged archive entry"), info.Name);
    total += info.Size;
    if (info.Size > limits.MaxEntrySize || total > limits.MaxTotalSize) {
      Refuse(QStringLiteral("Archive entry too large"), info.Name);
    }
  }
}

void TLibArchive::ExtractAll(const QString& AFolder) const {
  Check();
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
  std::uint64_t total = 0;
  for (qsizetype i = 0; i < FImpl->Entries.size(); ++i) {
    const TEntryInfo& info = FImpl->Entries[i];
    if (info.IsFolder) {
      folders << info.Name.chopped(1);
      if (!QDir().mkpath(stage + u'/' + folders.last())) Refuse(QStringLiteral("Cannot create"), info.Name);
      continue;
    }
    const QString path = stage + u'/' + info.Name;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) Refuse(QStringLiteral("Cannot create"), info.Name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) Refuse(QStringLiteral("Cannot write"), info.Name);
    FImpl->Inflate(i, total, [&](const char* AData, zip_int64_t ASize) {
      if (out.write(AData, ASize) != ASize) Refuse(QStringLiteral("Cannot write"), info.Name);
    });
    if (!out.flush()) Refuse(QStringLiteral("Cannot write"), info.Name);
    if (!files.contains(info.Name)) files << info.Name;
  }
  // Everything was read: move it in.
  if (!QDir().mkpath(target)) Refuse(QStringLiteral("Cannot create"), target);
  for (const QString& folder : std::as_const(folders)) {
    if (!QDir().mkpath(target + u'/' + folder)) Refuse(QStringLiteral("Cannot create"), folder);
  }
  for (const QString& name : std::as_const(files)) {
    const QString to = target + u'/' + name;
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) Refuse(QStringLiteral("Cannot create"), name);
    const QFileInfo existing(to);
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
  std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> keep(buffer, zip_source_free);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) Refuse(QStringLiteral("Cannot build archive"));
  // Sources stay readable until the archive is closed.
  QList<QByteArray> contents;
  contents.reserve(AFiles.size());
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
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    if (source == nullptr) fail(QStringLiteral("Cannot add"), file.Name);
    const zip_int64_t index =
        zip_file_add(archive, file.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      fail(QStringLiteral("Cannot add"), file.Name);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) fail(QStringLiteral("Cannot build archive"), QString());
  QByteArray result;
  if (zip_source_open(buffer) != 0) Refuse(QStringLiteral("Cannot build archive"));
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
    bytes = BuildLibArchive(AFiles);
  } catch (const ELibArchiveError& error) {
    if (AError != nullptr) *AError = error.Message();
    return false;
  }
  QSaveFile out(AZipFile);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    if (AError != nullptr) *AError = out.errorString() + QStringLiteral(": ") + AZipFile;
    out.cancelWriting();
    return false;
  }
  return true;
}

bool WriteFolderArchive(const QString& AFolder, const QString& AZipFile, QString* AError) {
  if (!QFileInfo(AFolder).isDir()) {
    if (AError != nullptr) *AError = QStringLiteral("No folder: ") + AFolder;
    return false;
  }
  return WriteLibArchive(AZipFile, LibArchiveFolderFiles(AFolder), AError);
}

}  // namespace tavlo
