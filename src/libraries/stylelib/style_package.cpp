/*
 * Packs files from disk into a ZIP archive and unpacks an archive held in memory into a map from
 * entry name to bytes, both through libzip. Writing checks that the sources exist and then hands
 * them to libzip, which reads their contents when the archive is closed. Reading passes names
 * through SafeEntryPath and counts the unpacked bytes as they arrive. Failures in both directions
 * are raised as EOlvarError.
 */
#include "libraries/stylelib/style_package.h"

#include <zip.h>

#include <QFile>
#include <QStringList>
#include <memory>

#include "foundation/errors.h"

namespace tavlo {

namespace {

// A default package holds a few libraries of small files.
constexpr qint64 kMaxUnpackedBytes = 256LL * 1024 * 1024;
constexpr zip_int64_t kMaxEntries = 100000;

[[noreturn]] void Fail(const QString& AWhat, const QString& APath) { throw EOlvarError(AWhat + QStringLiteral(": ") + APath); }

// Returns the name with empty parts dropped, or an empty string for a name to refuse.
// "icons//a.png" gives "icons/a.png"; "../a.png", "/a.png" and "C:/a.png" give an empty string,
// and the reader then skips the entry.
QString SafeEntryPath(const char* AName) {
  const QString name = QString::fromUtf8(AName);
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0))) return {};
  const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (part == QLatin1String("..") || part == QLatin1String(".") || part.contains(u':')) return {};
  }
  return parts.join(u'/');
}

}  // namespace

void WriteStylePackage(const QString& APath, const std::vector<TPackageFile>& AFiles) {
  // Runs before zip_open, so a missing source raises while there is no archive to discard.
  for (const TPackageFile& file : AFiles) {
    if (!QFile::exists(file.SourceFile)) Fail(QStringLiteral("Cannot read"), file.SourceFile);
  }
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(APath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) Fail(QStringLiteral("Cannot create"), APath);
  for (const TPackageFile& file : AFiles) {
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(file.SourceFile).constData(), 0, -1);
    const zip_int64_t index =
        source == nullptr ? -1
                          : zip_file_add(archive, file.EntryName.toUtf8().constData(), source,
                                         ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
    // to free.
    if (index < 0) {
      if (source != nullptr) zip_source_free(source);
      zip_discard(archive);
      Fail(QStringLiteral("Cannot add"), file.SourceFile);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive allocated, so it must still be discarded.
    zip_discard(archive);
    Fail(QStringLiteral("Cannot write"), APath);
  }
}

std::map<QString, QByteArray> ReadStylePackage(const QByteArray& AZip) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(AZip.constData(), static_cast<zip_uint64_t>(AZip.size()), 0, &error);
  zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (archive == nullptr) {
    if (source != nullptr) zip_source_free(source);
    throw EOlvarError(QStringLiteral("not a ZIP package"));
  }
  // The archive reads from AZip's buffer without a copy of its own. The guard is declared before
  // the entry handles, so those close first.
  std::unique_ptr<zip_t, void (*)(zip_t*)> guard(archive, zip_discard);
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0 || count > kMaxEntries) throw EOlvarError(QStringLiteral("too many entries in the package"));
  std::map<QString, QByteArray> entries;
  qint64 total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    const QString name = SafeEntryPath(st.name);
    if (name.isEmpty() || QString::fromUtf8(st.name).endsWith(u'/')) continue;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0),
                                                            zip_fclose);
    if (!entry) throw EOlvarError(QStringLiteral("unreadable entry ") + name);
    QByteArray data;
    char buffer[65536];
    for (;;) {
      const zip_int64_t got = zip_fread(entry.get(), buffer, sizeof buffer);
      if (got < 0) throw EOlvarError(QStringLiteral("unreadable entry ") + name);
      if (got == 0) break;
      total += got;
      // The declared sizes may lie: count what is unpacked.
      if (total > kMaxUnpackedBytes) throw EOlvarError(QStringLiteral("the package unpacks too large"));
      data.append(buffer, static_cast<qsizetype>(got));
    }
    // Names that become equal after cleaning share one key, and the later entry wins.
    entries[name] = data;
  }
  return entries;
}

}  // namespace tavlo
