#include "assets/icons/icon_load_strategy.h"

#include <QFile>
#include <limits>

#include "document/container_limits.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

// A package holds its index and one picture per icon: far more icons than any
// set has (the shipped ones hold a few hundred, the icon fonts a few thousand).
constexpr qsizetype kMaxIconPackageEntries = 10000;

}  // namespace

TIconLoadStrategy::~TIconLoadStrategy() { Release(); }

void TIconLoadStrategy::Release() {
  QMutexLocker lock(&FLoadCritical);
  FReader.reset();
}

void TIconLoadStrategy::SetFilename(const QString& path) {
  Release();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EOlvarError(QStringLiteral("Cannot open icon package %1").arg(path));
  const QByteArray bytes = file.readAll();
  file.close();
  std::unique_ptr<TZipReader> reader;
  try {
    // Icons are read again and again while a package is open: each stops at
    // its declared size, and the total is not capped over a session.
    reader = std::make_unique<TZipReader>(TZipReader::FromBytes(
        bytes, {ContainerLimits().MaxEntrySize, std::numeric_limits<std::uint64_t>::max(), kMaxIconPackageEntries}));
  } catch (const EZipError& e) {
    throw EOlvarError(QStringLiteral("Invalid icon package %1: %2").arg(path, e.Message()));
  }
  {
    QMutexLocker lock(&FLoadCritical);
    FReader = std::move(reader);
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
  if (!FReader) throw EOlvarError(QStringLiteral("Icon package is not open"));
  if (!IsSafeEntryName(name)) throw EOlvarError(QStringLiteral("Invalid icon entry name \"%1\"").arg(name));
  const qsizetype index = FReader->Find(name);
  if (index < 0) throw EOlvarError(QStringLiteral("Cannot read \"%1\": No such file").arg(name));
  try {
    return FReader->Read(index);
  } catch (const EZipError& e) {
    switch (e.Kind()) {
      case EZipError::TKind::TooLarge:
        throw EOlvarError(QStringLiteral("Icon entry \"%1\" is too large").arg(name));
      case EZipError::TKind::PastDeclared:
        throw EOlvarError(QStringLiteral("Icon entry \"%1\" is larger than it declares").arg(name));
      default:
        throw EOlvarError(QStringLiteral("Cannot read \"%1\": %2").arg(name, e.Message()));
    }
  }
}

}  // namespace tavlo
