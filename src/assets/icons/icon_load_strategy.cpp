#include "assets/icons/icon_load_strategy.h"

#include <QFile>
#include <zip.h>

#include "document/container_limits.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

[[noreturn]] void RaiseIconZipError(const QString& what, zip_error_t* error) {
  throw EOlvarError(what + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(error)));
}

}  // namespace

TIconLoadStrategy::~TIconLoadStrategy() { Release(); }

void TIconLoadStrategy::Release() {
  QMutexLocker lock(&FLoadCritical);
  if (FZipFile) zip_discard(FZipFile);
  FZipFile = nullptr;
  FResStream.clear();
}

void TIconLoadStrategy::SetFilename(const QString& path) {
  Release();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EOlvarError(QStringLiteral("Cannot open icon package %1").arg(path));
  QByteArray bytes = file.readAll();
  file.close();

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
  zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    if (source) zip_source_free(source);
    const QString message = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw EOlvarError(QStringLiteral("Invalid icon package %1: %2").arg(path, message));
  }
  zip_error_fini(&error);
  {
    QMutexLocker lock(&FLoadCritical);
    FResStream = std::move(bytes);
    FZipFile = archive;
  }
  try {
    FLibDocument.reset();
    auto document = std::make_unique<TIconLibDocument>();
    document->LoadFromStream(ReadEntry(QStringLiteral("index.xml")));
    FLibDocument = std::move(document);
  } catch (...) {
    Release();
    throw;
  }
}

void TIconLoadStrategy::ExtractAssetStream(const QString& name, QByteArray& target) {
  target = ReadEntry(name);
}

QByteArray TIconLoadStrategy::ReadEntry(const QString& name) {
  QMutexLocker lock(&FLoadCritical);
  if (!FZipFile) throw EOlvarError(QStringLiteral("Icon package is not open"));
  if (!IsSafeEntryName(name)) throw EOlvarError(QStringLiteral("Invalid icon entry name \"%1\"").arg(name));
  const QByteArray utf8 = name.toUtf8();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(FZipFile, utf8.constData(), 0, &st) != 0)
    RaiseIconZipError(QStringLiteral("Cannot read \"%1\"").arg(name), zip_get_error(FZipFile));
  const std::uint64_t limit = ContainerLimits().MaxEntrySize;
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > limit)
    throw EOlvarError(QStringLiteral("Icon entry \"%1\" is too large").arg(name));
  zip_file_t* file = zip_fopen_index(FZipFile, st.index, 0);
  if (!file) RaiseIconZipError(QStringLiteral("Cannot read \"%1\"").arg(name), zip_get_error(FZipFile));
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(st.size) + 1);
  zip_uint64_t got = 0;
  for (;;) {
    // One byte of room beyond the declared size shows an entry that inflates past it.
    const zip_int64_t n = zip_fread(file, bytes.data() + got, static_cast<zip_uint64_t>(bytes.size()) - got);
    if (n < 0) {
      const QString message = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
      zip_fclose(file);
      throw EOlvarError(QStringLiteral("Cannot read \"%1\": %2").arg(name, message));
    }
    if (n == 0) break;
    got += static_cast<zip_uint64_t>(n);
    if (got > st.size) {
      zip_fclose(file);
      throw EOlvarError(QStringLiteral("Icon entry \"%1\" is larger than it declares").arg(name));
    }
  }
  zip_fclose(file);
  bytes.resize(static_cast<qsizetype>(got));
  return bytes;
}

}  // namespace tavlo
