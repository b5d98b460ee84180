#pragma once

// The one ZIP helper of every library store: packages read from a file or
// from memory, their entries listed and read, folders or chosen files written
// deflated, and packages from outside extracted only when every entry is safe.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <limits>
#include <memory>

#include "foundation/errors.h"

namespace tavlo {

// An archive that cannot be read, or one that is refused; the message says why.
class ELibArchiveError : public EOlvarError {
 public:
  using EOlvarError::EOlvarError;
};

// More entries than this refuse an archive.
inline constexpr int kMaxLibArchiveEntries = 20000;

// A ZIP archive opened for reading. Entry names are given with "\" read as
// "/" (packages made elsewhere may use either).
class TLibArchive {
 public:
  // Raises ELibArchiveError when the file is missing or not a ZIP archive.
  static TLibArchive OpenFile(const QString& APath);
  // The same for an archive held in memory (the archive keeps its own copy).
  static TLibArchive OpenBytes(const QByteArray& AData);

  TLibArchive(TLibArchive&&) noexcept;
  TLibArchive& operator=(TLibArchive&&) noexcept;
  ~TLibArchive();

  // Every entry's name in archive order; folder entries end with "/".
  QStringList Names() const;
  // True when a file entry of that name exists.
  bool Contains(const QString& AName) const;
  // The bytes of one file entry. Raises ELibArchiveError when it is missing, a
  // symbolic link, or declares or inflates more than its declared size,
  // ContainerLimits().MaxEntrySize or AMaxBytes; every read and extraction
  // of the archive counts together against ContainerLimits().MaxTotalSize.
  QByteArray Read(const QString& AName, std::uint64_t AMaxBytes = std::numeric_limits<std::uint64_t>::max()) const;
  // Raises ELibArchiveError naming the first entry that refuses the archive:
  // a name that is not a plain relative path, a symbolic link, more than
  // kMaxLibArchiveEntries entries, or sizes past ContainerLimits().
  void Check() const;
  // Check(), then inflates every entry into a staging folder beside AFolder
  // and, only when all were read, moves them into AFolder (created when
  // missing), replacing files of the same names. Raises ELibArchiveError;
  // a refused or damaged archive writes nothing into AFolder.
  void ExtractAll(const QString& AFolder) const;

 private:
  struct TImpl;
  explicit TLibArchive(std::unique_ptr<TImpl> AImpl);
  std::unique_ptr<TImpl> FImpl;
};

// One entry to write: the file Source, or Data when Source is empty.
struct TLibArchiveFile {
  QString Name;  // relative, "/" between parts
  QString Source;
  QByteArray Data;
};

// Every regular file below AFolder (hidden ones included, symbolic links
// skipped) named relative to it, in name order.
QList<TLibArchiveFile> LibArchiveFolderFiles(const QString& AFolder);

// A deflated ZIP of AFiles. Raises ELibArchiveError when a source cannot be read.
QByteArray BuildLibArchive(const QList<TLibArchiveFile>& AFiles);

// Writes BuildLibArchive(AFiles) to AZipFile through QSaveFile: false with the
// reason in *AError on any failure, an existing AZipFile left whole.
bool WriteLibArchive(const QString& AZipFile, const QList<TLibArchiveFile>& AFiles, QString* AError = nullptr);
// The same for every file below AFolder.
bool WriteFolderArchive(const QString& AFolder, const QString& AZipFile, QString* AError = nullptr);

}  // namespace tavlo
