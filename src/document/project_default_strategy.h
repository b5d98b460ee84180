#pragma once

// The project container: a ZIP archive held in memory. Entry names are found
// without regard to ASCII case through one folded-name index per open archive,
// so two entries whose names differ only in case, and names that would leave
// their folder, make the open fail. Replacing an entry deletes it and adds the
// new bytes; entries left alone are copied into the result without
// recompression. A writable archive reads the opened bytes where they are and
// is written into one buffer that becomes the result.

#include <QHash>
#include <QList>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/document_interfaces.h"

struct zip;
struct zip_source;

namespace tavlo {

struct TArchiveBytes;

// An entry as the container stores it: the compressed bytes and what
// inflating and checking them needs.
struct TStoredEntry {
  QByteArray Data;
  std::uint64_t Size = 0;  // declared uncompressed size
  std::uint32_t Crc = 0;
  bool Deflated = false;   // else stored as is
};

// The entry's bytes; raises EOlvarError "Invalid project file: ..." naming
// APath when they inflate past the declared size or fail their CRC.
QByteArray InflateStoredEntry(const TStoredEntry& AEntry, const QString& APath);

class TProjectDefaultDocumentStrategy : public IDocumentStrategy {
 public:
  TProjectDefaultDocumentStrategy();
  ~TProjectDefaultDocumentStrategy() override;
  TProjectDefaultDocumentStrategy(const TProjectDefaultDocumentStrategy&) = delete;
  TProjectDefaultDocumentStrategy& operator=(const TProjectDefaultDocumentStrategy&) = delete;

  void BeforeSave(QByteArray& stream, TDocumentOpenMode openMode) override;
  void AfterSave() override;
  void LoadResource(const QString& path, QByteArray& stream) override;
  void AddResource(const QString& path, const QByteArray& stream) override;
  void RemoveResource(const QString& path) override;
  bool IsExist(const QString& path) override;
  QStringList GetFileNames() override;

  // Adds the entries of the container AContainer that this one lacks (all of
  // them, or those named in ANames) with their stored bytes unchanged: the
  // compressed data, CRC and sizes as they are. An entry that cannot be copied
  // so (an encrypted one) is left out and logged.
  void AddEntriesRaw(const QByteArray& AContainer, const QStringList& ANames = {});
  // The entry as stored, without inflating it; false for an entry that cannot
  // be handed out so (added while open, encrypted, another method).
  bool LoadStoredResource(const QString& APath, TStoredEntry& AEntry);

  // The next AfterSave of a writable container also replaces AFilename with
  // the result, atomically and synced, from the one buffer the archive is
  // written into; a failure there raises EInOutError and leaves the file and
  // the stream as they were. AfterSave and Discard forget the target.
  void SetSaveTarget(const QString& AFilename) { FSaveTarget = AFilename; }

  bool IsOpen() const { return FZipFile != nullptr; }
  // Uncompressed bytes read from the archive since it was opened, counted as
  // they are inflated (also those of an entry that was then refused).
  std::uint64_t InflatedBytes() const { return FInflated; }

 private:
  std::int64_t Locate(const QString& path) const;
  void RequireOpen() const;
  void Discard();
  // Raises EIngoreInfoError when the container would break the size caps.
  void CheckWriteLimits();
  [[noreturn]] static void RefuseWrite(const QString& reason);
  // Fills FIndex from the archive's directory; refuses duplicate and unsafe names.
  void IndexEntries();
  // The archive and entry an entry's bytes are read from.
  std::pair<zip*, std::uint64_t> ReadSource(std::int64_t index) const;

  zip* FZipFile = nullptr;
  zip_source* FSource = nullptr;
  std::unique_ptr<TArchiveBytes> FArchiveBytes;  // a writable archive's own source
  QString FSaveTarget;
  QByteArray* FStream = nullptr;
  QByteArray FOpenedBytes;  // keeps the bytes the archive reads alive
  bool FWritable = false;
  struct TRawSource {
    zip* Archive;
    QByteArray Bytes;
  };
  QList<TRawSource> FRawSources;  // containers entries were copied from raw, open until closing
  QHash<std::int64_t, std::pair<zip*, std::uint64_t>> FRawAdded;  // those entries, by index
  QHash<std::int64_t, QByteArray> FAdded;  // entries added while open, by index
  QHash<QByteArray, std::int64_t> FIndex;  // ASCII-folded UTF-8 name to entry index
  std::uint64_t FInflated = 0;
  // The entry read last, kept so that reading it again (the index, once to parse
  // it and once for the data store) does not inflate it twice.
  std::int64_t FLastReadIndex = -1;
  QByteArray FLastRead;
};

// A new container holding the named entries of AContainer as they are stored.
QByteArray CopyEntriesRaw(const QByteArray& AContainer, const QStringList& ANames);

}  // namespace tavlo
