#pragma once

// Real ZIP archives in memory, through libzip, for tests, stand-ins and benchmarks.

#include <zip.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdlib>
#include <cstring>

namespace tavlo::test {

using ZipEntries = QList<QPair<QString, QByteArray>>;

// The bytes of a kept in-memory source that an archive was written to; frees it.
inline QByteArray TakeZipSourceBytes(zip_source_t* ATarget) {
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(ATarget, &st);
  QByteArray out(static_cast<qsizetype>(st.size), Qt::Uninitialized);
  zip_source_open(ATarget);
  zip_source_read(ATarget, out.data(), st.size);
  zip_source_close(ATarget);
  zip_source_free(ATarget);
  return out;
}

// A ZIP archive of the entries (Deflate), in order; a name ending with "/" is a folder.
inline QByteArray MakeZipBytes(const ZipEntries& AEntries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* za = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  zip_source_keep(target);
  for (const auto& [name, bytes] : AEntries) {
    if (name.endsWith(QLatin1Char('/'))) {
      zip_dir_add(za, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    void* copy = std::malloc(static_cast<size_t>(bytes.size()) + 1);
    std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    zip_source_t* source = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
    zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  }
  zip_close(za);
  return TakeZipSourceBytes(target);
}

// The entries of a ZIP archive, in order; empty when it cannot be read.
inline ZipEntries ReadZipBytes(const QByteArray& ABytes) {
  ZipEntries entries;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(ABytes.constData(), static_cast<zip_uint64_t>(ABytes.size()), 0, &error);
  zip_t* za = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (za == nullptr) {
    if (source != nullptr) zip_source_free(source);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (st.size > 0) zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    entries << qMakePair(QString::fromUtf8(st.name), bytes);
  }
  zip_discard(za);
  return entries;
}

}  // namespace tavlo::test
