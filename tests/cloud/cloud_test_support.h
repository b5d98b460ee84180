/*
 * Puts archives on disk and reads them back, leaving the bytes to MakeZipBytes and ReadZipBytes. A
 * file that cannot be opened is not written and raises nothing; when reading, it gives no entries.
 */
#pragma once

// Real ZIP files for the cloud tests, through libzip.

#include <QFile>
#include <QStringList>

#include "support/zip_bytes.h"

namespace tavlo::test {

inline void WriteZip(const QString& APath, const ZipEntries& AEntries) {
  QFile file(APath);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(MakeZipBytes(AEntries));
}

inline ZipEntries ReadZip(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ReadZipBytes(file.readAll());
}

inline QStringList ZipNames(const ZipEntries& AEntries) {
  QStringList names;
  for (const auto& entry : AEntries) names << entry.first;
  return names;
}

}  // namespace tavlo::test
